// tree_view_nodes.cpp — TTreeNode: one node of a TTreeView (see tree_view.h).
#include <QFontMetrics>
#include <QTreeWidget>

#include "platform/vcl/forms/tree_view.h"

// ---------------------------------------------------------------------------
// TTreeNode

std::string TTreeNode::Text() const {
    // Forwards node operations to the QTreeWidgetItem that holds the node's text, open state and
    // place in the tree, while the child, bold and state-image flags are kept here and shown
    // through the tree's ApplyLook. Neighbours are found by walking Qt items and mapping them back
    // with the tree's NodeOf. Text, expansion and deletion changes raise the tree's quiet_ counter
    // around the Qt call and lower it afterwards, so the two must stay paired.
    return item_->text(0).toStdString();
}

void TTreeNode::SetText(const std::string& text) {
    ++tree_->quiet_;
    item_->setText(0, QString::fromStdString(text));
    --tree_->quiet_;
}

void TTreeNode::SetHasChildren(bool v) {
    hasChildren_ = v;
    tree_->ApplyLook(this);
}

void TTreeNode::SetStateIndex(int index) {
    stateIndex_ = index;
    tree_->ApplyLook(this);
}

void TTreeNode::SetBold(bool v) {
    bold_ = v;
    tree_->ApplyLook(this);
}

bool TTreeNode::Expanded() const {
    return item_->isExpanded();
}

// An open node raises no events. A handler can refuse through allow, and children it adds are
// still reached because Count() is read afterwards. A refusal by a descendant does not change the
// result.
bool TTreeNode::Expand(bool recurse) {
    if (!Expanded()) {
        bool allow = true;
        if (tree_->OnExpanding) tree_->OnExpanding(tree_, this, allow);
        if (!allow) return false;
        ++tree_->quiet_;
        item_->setExpanded(true);
        --tree_->quiet_;
        if (tree_->OnExpanded) tree_->OnExpanded(tree_, this);
    }
    if (recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
    return true;
}

// Descendants close first, so they may already be closed when this node's own handler refuses.
bool TTreeNode::Collapse(bool recurse) {
    if (recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
    if (!Expanded()) return true;
    bool allow = true;
    if (tree_->OnCollapsing) tree_->OnCollapsing(tree_, this, allow);
    if (!allow) return false;
    ++tree_->quiet_;
    item_->setExpanded(false);
    --tree_->quiet_;
    if (tree_->OnCollapsed) tree_->OnCollapsed(tree_, this);
    return true;
}

bool TTreeNode::Selected() const {
    return tree_->tree_->currentItem() == item_;
}

void TTreeNode::SetSelected(bool v) {
    if (v)
        tree_->SetSelected(this);
    else if (Selected())
        tree_->SetSelected(nullptr);
}

// A top-level node has no parent item and gives 0; its child gives 1.
int TTreeNode::Level() const {
    int level = 0;
    for (auto* p = item_->parent(); p; p = p->parent()) ++level;
    return level;
}

TTreeNode* TTreeNode::Parent() const {
    return tree_->NodeOf(item_->parent());
}

int TTreeNode::Count() const {
    return item_->childCount();
}

TTreeNode* TTreeNode::Item(int index) const {
    return tree_->NodeOf(item_->child(index));
}

int TTreeNode::Index() const {
    QTreeWidgetItem* p = item_->parent();
    return p ? p->indexOfChild(item_) : tree_->tree_->indexOfTopLevelItem(item_);
}

TTreeNode* TTreeNode::GetNextSibling() const {
    QTreeWidgetItem* p = item_->parent();
    const int i = Index() + 1;
    return tree_->NodeOf(p ? p->child(i) : tree_->tree_->topLevelItem(i));
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    QTreeWidgetItem* p = item_->parent();
    const int i = Index() - 1;
    if (i < 0) return nullptr;
    return tree_->NodeOf(p ? p->child(i) : tree_->tree_->topLevelItem(i));
}

// Tells only whether every ancestor is open; a node scrolled out of view still counts.
bool TTreeNode::IsVisible() const {
    for (auto* p = item_->parent(); p; p = p->parent())
        if (!p->isExpanded()) return false;
    return true;
}

void TTreeNode::DeleteChildren() {
    ++tree_->quiet_;
    // Children are announced while their items still exist, before they are detached and deleted.
    for (int i = 0; i < item_->childCount(); ++i) tree_->NotifyDeletion(item_->child(i));
    qDeleteAll(item_->takeChildren());
    item_->setExpanded(false);  // a node without children is not open; expanding lists it again
    --tree_->quiet_;
    SetHasChildren(false);
}

void TTreeNode::Delete() {
    // Deleting the item destroys this node too, so the tree pointer is copied first; no member may
    // be read after that.
    TTreeView* tree = tree_;
    ++tree->quiet_;
    tree->NotifyDeletion(item_);
    delete item_;  // the item owns this node
    --tree->quiet_;
}

void TTreeNode::MakeVisible() {
    for (auto* p = item_->parent(); p; p = p->parent()) tree_->NodeOf(p)->Expand();
    tree_->tree_->scrollToItem(item_);
}

TRect TTreeNode::DisplayRect(bool textOnly) const {
    if (!IsVisible()) return Rect(0, 0, 0, 0);
    const QRect r = tree_->tree_->visualItemRect(item_);
    if (!r.isValid()) return Rect(0, 0, 0, 0);
    // QRect::bottom() is inclusive while the result's bottom is exclusive: top 20 and height 16
    // give bottom() 35, returned as 36.
    if (!textOnly) return Rect(0, r.top(), tree_->ClientWidth(), r.bottom() + 1);
    int left = r.left();
    if (!item_->icon(0).isNull()) left += tree_->tree_->iconSize().width() + 4;
    QFont f = tree_->tree_->font();
    // Measured with the node's own weight, since bold text is wider.
    f.setBold(bold_);
    const int width = QFontMetrics(f).horizontalAdvance(item_->text(0)) + 6;
    return Rect(left, r.top(), left + width, r.bottom() + 1);
}

bool TTreeNode::EditText() {
    if (!tree_->AllowEdit(item_)) return false;
    tree_->SetSelected(this);
    tree_->tree_->editItem(item_, 0);
    return true;
}
