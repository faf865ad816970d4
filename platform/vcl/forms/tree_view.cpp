// tree_view.cpp — TTreeView over QTreeWidget (see tree_view.h).
#include "platform/vcl/forms/tree_view.h"

#include <algorithm>
#include <set>

#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Runs a tree view on a QTreeWidget whose items own their nodes: a NodeItem holds the node, the
// node points back through item_, and deleting the item deletes both. What the user does arrives
// through Qt signals or through the overrides in Widget and Delegate, and is passed to methods of
// the view that ask the handlers and undo or block what they refuse. quiet_ is a counter raised
// around the view's own changes, and the signal methods return at once while it is above zero.
// ApplyLook carries a node's flags, bold font and state image over to its item.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The item that owns its node: the node lives exactly as long as its Qt item.
class NodeItem : public QTreeWidgetItem {
public:
    explicit NodeItem(TTreeNode* node) : node_(node) {}
    TTreeNode* Node() const { return node_.get(); }

private:
    std::unique_ptr<TTreeNode> node_;
};

}  // namespace

// ---------------------------------------------------------------------------
class TTreeView::Widget : public QTreeWidget {
public:
    Widget(TTreeView& owner, QWidget* parent) : QTreeWidget(parent), owner_(owner) {}

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        // Refusing here stops the edit before Qt creates an editor, whether a key, a click or a
        // call in the program asked for it.
        if (!owner_.AllowEdit(itemFromIndex(index))) return false;
        return QTreeWidget::edit(index, trigger, event);
    }
    // The base class is not called in these four, so Qt's own moving of items by drag and drop
    // does not run and the view's virtual methods decide alone.
    void dragEnterEvent(QDragEnterEvent* e) override { owner_.TreeDragEnter(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { owner_.TreeDragMove(e); }
    void dragLeaveEvent(QDragLeaveEvent* e) override { owner_.TreeDragLeave(e); }
    void dropEvent(QDropEvent* e) override { owner_.TreeDrop(e); }

private:
    TTreeView& owner_;
};

// Hands the edited text to OnEdited before it becomes the node's text.
class TTreeView::Delegate : public QStyledItemDelegate {
public:
    Delegate(TTreeView& owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line) return;
        // The model is not written here. The base class would store the typed text directly,
        // before OnEdited had a chance to change it.
        owner_.Edited(owner_.tree_->itemFromIndex(index), line->text().toStdString());
    }

private:
    TTreeView& owner_;
};

// ---------------------------------------------------------------------------
// TTreeView

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner) {
    auto* widget = new Widget(*this, this);  // a Qt child of the control
    tree_ = widget;
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // setItemDelegate takes no ownership; the delegate is freed as a Qt child of the tree.
    tree_->setItemDelegate(new Delegate(*this, tree_));
    tree_->setIconSize(QSize(16, 16));
    tree_->setDragEnabled(false);
    tree_->setDropIndicatorShown(false);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The column grows with its contents instead of filling the view, so long rows bring up the
    // horizontal scroll bar rather than being cut short.
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    tree_->setIndentation(19);
    QObject::connect(tree_, &QTreeWidget::itemExpanded, this,
                     [this](QTreeWidgetItem* i) { ItemExpanded(i); });
    QObject::connect(tree_, &QTreeWidget::itemCollapsed, this,
                     [this](QTreeWidgetItem* i) { ItemCollapsed(i); });
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* c, QTreeWidgetItem* p) { CurrentChanged(c, p); });
    SetInnerWidget(tree_);
    SetTabStop(true);
    SetColor(clWindow);
    InitSize(121, 97);
}

TTreeView::~TTreeView() {
    // Handlers are dropped first because clearing the tree can still send signals, and their owner
    // may be half destroyed by now. Nodes still present therefore go without OnDeletion; a caller
    // that needs it calls ClearNodes beforehand.
    OnExpanding = nullptr;
    OnExpanded = nullptr;
    OnCollapsing = nullptr;
    OnCollapsed = nullptr;
    OnChanging = nullptr;
    OnChange = nullptr;
    OnEditing = nullptr;
    OnEdited = nullptr;
    OnDeletion = nullptr;
    ++quiet_;
    tree_->blockSignals(true);
    tree_->clear();  // the nodes go with their items, while this object is still whole
}

// Gives null for a null item and for an item that is not a NodeItem, such as the tree's invisible
// root.
TTreeNode* TTreeView::NodeOf(QTreeWidgetItem* item) const {
    auto* n = dynamic_cast<NodeItem*>(item);
    return n ? n->Node() : nullptr;
}

namespace {
NodeItem* NewItem(TTreeNode* node, const std::string& text) {
    auto* item = new NodeItem(node);  // owned by its parent item or the tree once inserted
    item->setText(0, Q(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    return item;
}
}  // namespace

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text) {
    auto* node = new TTreeNode(this, nullptr);  // owned by its item from here on
    NodeItem* item = NewItem(node, text);
    // Node and item must be linked before ApplyLook, which reaches the item through the node.
    node->item_ = item;
    ++quiet_;
    if (parent) {
        parent->item_->addChild(item);
        // The flag stays set if the children later go one by one; ApplyLook turns it into the
        // expand button.
        parent->hasChildren_ = true;
        ApplyLook(parent);
    } else {
        tree_->addTopLevelItem(item);
    }
    --quiet_;
    ApplyLook(node);
    return node;
}

TTreeNode* TTreeView::AddChildFirst(TTreeNode* parent, const std::string& text) {
    auto* node = new TTreeNode(this, nullptr);  // owned by its item from here on
    NodeItem* item = NewItem(node, text);
    node->item_ = item;
    ++quiet_;
    if (parent) {
        parent->item_->insertChild(0, item);
        parent->hasChildren_ = true;
        ApplyLook(parent);
    } else {
        tree_->insertTopLevelItem(0, item);
    }
    --quiet_;
    ApplyLook(node);
    return node;
}

TTreeNode* TTreeView::Insert(TTreeNode* before, const std::string& text) {
    if (!before) return AddChild(nullptr, text);
    auto* node = new TTreeNode(this, nullptr);  // owned by its item from here on
    NodeItem* item = NewItem(node, text);
    node->item_ = item;
    ++quiet_;
    // Qt reports no parent for a top-level item, hence the two ways in. The new item takes the
    // index of `before` and pushes it down: with `before` at 2, the new one becomes 2 and `before`
    // 3.
    if (QTreeWidgetItem* p = before->item_->parent())
        p->insertChild(p->indexOfChild(before->item_), item);
    else
        tree_->insertTopLevelItem(tree_->indexOfTopLevelItem(before->item_), item);
    --quiet_;
    ApplyLook(node);
    return node;
}

void TTreeView::ClearNodes() {
    ++quiet_;
    // All nodes are announced while the tree is still complete, so a handler can read texts and
    // parents. The selection then goes without OnChange, as quiet_ is raised.
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) NotifyDeletion(tree_->topLevelItem(i));
    tree_->clear();
    --quiet_;
}

int TTreeView::TopCount() const {
    return tree_->topLevelItemCount();
}

TTreeNode* TTreeView::TopItem(int index) const {
    return NodeOf(tree_->topLevelItem(index));
}

// A parent comes before its children, and nodes under collapsed parents are included. The list is
// built anew on each call and its pointers do not outlive the nodes.
std::vector<TTreeNode*> TTreeView::AllNodes() const {
    std::vector<TTreeNode*> out;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        out.push_back(NodeOf(item));
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) walk(tree_->topLevelItem(i));
    return out;
}

TTreeNode* TTreeView::Selected() const {
    return NodeOf(tree_->currentItem());
}

void TTreeView::SetSelected(TTreeNode* node) {
    QTreeWidgetItem* item = node ? node->item_ : nullptr;
    if (tree_->currentItem() == item) return;
    if (!item) {
        // Clearing does not ask OnChanging. With CurrentChanged silenced, OnChange is fired by
        // hand below.
        ++quiet_;
        tree_->setCurrentItem(nullptr);
        tree_->clearSelection();
        --quiet_;
        if (OnChange) OnChange(this, nullptr);
        return;
    }
    tree_->setCurrentItem(item);  // asks OnChanging and fires OnChange
}

void TTreeView::BeginUpdate() {
    // Calls nest: after two BeginUpdate the first EndUpdate leaves the count at 1 and painting
    // off, and the second turns it on. A surplus EndUpdate is ignored.
    if (updating_++ == 0) tree_->setUpdatesEnabled(false);
}

void TTreeView::EndUpdate() {
    if (updating_ > 0 && --updating_ == 0) tree_->setUpdatesEnabled(true);
}

void TTreeView::CustomSort(const TTVCompare& compare) {
    if (!compare) return;
    // Taking items out of the tree loses their expanded state and can move the current item, so
    // both are noted here and restored once all levels are back in place. The comparator must not
    // add or delete nodes, as raw item pointers are held meanwhile.
    std::set<QTreeWidgetItem*> expanded;
    for (TTreeNode* n : AllNodes())
        if (n->Expanded()) expanded.insert(n->item_);
    QTreeWidgetItem* current = tree_->currentItem();
    ++quiet_;
    tree_->blockSignals(true);
    std::function<void(QTreeWidgetItem*)> sortChildren = [&](QTreeWidgetItem* parent) {
        // Compared while still in place, so that a comparator may look at levels and parents.
        QList<QTreeWidgetItem*> children;
        for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->child(i));
        std::stable_sort(children.begin(), children.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
            return compare(NodeOf(a), NodeOf(b)) < 0;
        });
        parent->takeChildren();
        parent->addChildren(children);
        // Deeper levels are sorted after this one is back in the tree, so the comparator finds a
        // full chain of parents there too.
        for (QTreeWidgetItem* c : children) sortChildren(c);
    };
    sortChildren(tree_->invisibleRootItem());
    for (QTreeWidgetItem* item : expanded) item->setExpanded(true);
    if (current) tree_->setCurrentItem(current);
    tree_->blockSignals(false);
    --quiet_;
    for (TTreeNode* n : AllNodes()) ApplyLook(n);
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
    return NodeOf(tree_->itemAt(x, y));
}

THitTest TTreeView::GetHitTestInfoAt(int x, int y) const {
    QTreeWidgetItem* item = tree_->itemAt(x, y);
    if (!item) return htNowhere;
    const QRect r = tree_->visualItemRect(item);
    // The row's rectangle starts after the indentation, and the expand button lies in the last
    // step before it. With an indentation of 19 and a left edge of 38, x from 19 to 37 is the
    // button if the node has one, and anything smaller is indent.
    if (x < r.left()) {
        const bool hasButton = item->childCount() > 0 || NodeOf(item)->HasChildren();
        return hasButton && x >= r.left() - tree_->indentation() ? htOnButton : htOnIndent;
    }
    // The 4 pixels take in the gap after the icon: with a left edge of 38 and icons 16 wide, x
    // below 58 is the state icon.
    if (!item->icon(0).isNull() && x < r.left() + tree_->iconSize().width() + 4) return htOnStateIcon;
    const TRect text = NodeOf(item)->DisplayRect(true);
    return x < text.Right ? htOnItem : htOnRight;
}

int TTreeView::Indent() const {
    return tree_->indentation();
}

void TTreeView::SetIndent(int v) {
    tree_->setIndentation(v);
}

void TTreeView::SetStateImages(TImageList* images) {
    stateImages_ = images;
    // ApplyLook refills the icons when their number differs from the list's, so without this a new
    // list of equal length would go on showing the old pictures. The list is not owned and must
    // stay alive while it is set.
    icons_.clear();
    ApplyImages();
}

void TTreeView::SetHideSelection(bool v) {
    hideSelection_ = v;
    QPalette p = tree_->palette();
    // Giving the inactive colours the active values keeps the selected row equally marked when the
    // tree loses the focus.
    if (!v) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
    }
    tree_->setPalette(p);
}

int TTreeView::ScrollX() const {
    return tree_->horizontalScrollBar()->value();
}

void TTreeView::SetScrollX(int x) {
    tree_->horizontalScrollBar()->setValue(x);
}

int TTreeView::ClientWidth() const {
    return tree_->viewport()->width();
}

int TTreeView::ClientHeight() const {
    return tree_->viewport()->height();
}

void TTreeView::TreeDragEnter(QDragEnterEvent* e) {
    e->ignore();
}

void TTreeView::TreeDragMove(QDragMoveEvent* e) {
    e->ignore();
}

void TTreeView::TreeDragLeave(QDragLeaveEvent* e) {
    e->accept();
}

void TTreeView::TreeDrop(QDropEvent* e) {
    e->ignore();
}

void TTreeView::SetAcceptDrops(bool v) {
    tree_->setAcceptDrops(v);
    // Qt sends drag events to the viewport, which hands them on to the view, so the flag is needed
    // there as well.
    tree_->viewport()->setAcceptDrops(v);
}

void TTreeView::FontChanged() {
    TWinControl::FontChanged();
    for (TTreeNode* n : AllNodes()) ApplyLook(n);
}

void TTreeView::ApplyLook(TTreeNode* node) {
    if (!node) return;
    QTreeWidgetItem* item = node->item_;
    ++quiet_;
    item->setChildIndicatorPolicy(node->hasChildren_ ? QTreeWidgetItem::ShowIndicator
                                                     : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    QFont f = item->font(0);
    // The font is written only on a difference, so a node that was never bold carries no font of
    // its own.
    if (f.bold() != node->bold_) {
        f.setBold(node->bold_);
        item->setFont(0, f);
    }
    if (stateImages_ && static_cast<int>(icons_.size()) != stateImages_->Count()) {
        icons_.clear();
        for (int i = 0; i < stateImages_->Count(); ++i) icons_.push_back(stateImages_->Icon(i));
    }
    // An index of -1, or one past the end of the list, falls through to an empty icon.
    if (stateImages_ && node->stateIndex_ >= 0 && node->stateIndex_ < static_cast<int>(icons_.size()))
        item->setIcon(0, icons_[static_cast<std::size_t>(node->stateIndex_)]);
    else
        item->setIcon(0, QIcon());
    --quiet_;
}

void TTreeView::ApplyImages() {
    for (TTreeNode* n : AllNodes()) ApplyLook(n);
}

void TTreeView::ItemExpanded(QTreeWidgetItem* item) {
    TTreeNode* node = NodeOf(item);
    if (quiet_ || !node) return;
    bool allow = true;
    if (OnExpanding) OnExpanding(this, node, allow);
    // Qt has already expanded the item when its signal arrives, so a refusal folds it again, under
    // quiet_ so that OnCollapsing is not asked about it. The handler may add children but must not
    // delete this node, which is used afterwards.
    if (!allow) {
        ++quiet_;
        item->setExpanded(false);
        --quiet_;
        return;
    }
    if (OnExpanded) OnExpanded(this, node);
}

void TTreeView::ItemCollapsed(QTreeWidgetItem* item) {
    TTreeNode* node = NodeOf(item);
    if (quiet_ || !node) return;
    bool allow = true;
    if (OnCollapsing) OnCollapsing(this, node, allow);
    if (!allow) {
        ++quiet_;
        item->setExpanded(true);
        --quiet_;
        return;
    }
    if (OnCollapsed) OnCollapsed(this, node);
}

void TTreeView::CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (quiet_) return;
    TTreeNode* node = NodeOf(current);
    bool allow = true;
    // Losing the current item altogether is not put to OnChanging, but OnChange still reports it
    // with a null node.
    if (OnChanging && node) OnChanging(this, node, allow);
    if (!allow) {
        ++quiet_;
        tree_->setCurrentItem(previous);
        --quiet_;
        return;
    }
    // Qt can move the current item without selecting it. Selected reads the current item, so the
    // highlight is made to follow.
    if (current) current->setSelected(true);
    if (OnChange) OnChange(this, node);
}

bool TTreeView::AllowEdit(QTreeWidgetItem* item) {
    TTreeNode* node = NodeOf(item);
    // A read-only tree refuses without running OnEditing.
    if (!node || readOnly_) return false;
    bool allow = true;
    if (OnEditing) OnEditing(this, node, allow);
    return allow;
}

void TTreeView::Edited(QTreeWidgetItem* item, std::string text) {
    TTreeNode* node = NodeOf(item);
    if (!node) return;
    // The handler gets the local copy by reference, and what it leaves there is stored: putting
    // the old text back cancels the edit.
    if (OnEdited) OnEdited(this, node, text);
    node->SetText(text);
}

// Announces a whole branch from the bottom up and deletes nothing itself, so each node is still
// valid in NodeDeleting and in OnDeletion after it.
void TTreeView::NotifyDeletion(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) NotifyDeletion(item->child(i));
    if (TTreeNode* n = NodeOf(item)) {
        NodeDeleting(n);
        if (OnDeletion) OnDeletion(this, n);
    }
}
