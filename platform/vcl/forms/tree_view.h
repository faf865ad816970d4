// tree_view.h — TTreeView and TTreeNode: the class library's tree view over a QTreeWidget.
//
// A node has a text, a Data integer, a HasChildren flag (a node may show its expand button
// before it has any children, so that children can be listed when it is first expanded), a
// state image (drawn from StateImages in front of the text), a sort integer of its own and a
// bold flag. Expanding and collapsing, by the user or by the program, ask OnExpanding and
// OnCollapsing first and are undone when the handler refuses; selection changes ask OnChanging.
// Texts are edited in place (F2 or a second click) unless ReadOnly or OnEditing refuses; OnEdited
// may change or restore the text. Nodes belong to the tree: a TTreeNode pointer stays valid until
// the node is deleted.
//
// Coordinates: client coordinates are those of the tree's viewport (the area the scroll bars
// leave), which the control's mouse events also use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/imglist.h"

#include <QIcon>

class QTreeWidget;
class QTreeWidgetItem;
class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QDropEvent;
class TTreeView;

enum THitTest { htNowhere, htOnItem, htOnButton, htOnStateIcon, htOnIndent, htOnRight };

class TTreeNode {
public:
    TTreeView* TreeView() const { return tree_; }

    std::string Text() const;
    void SetText(const std::string& text);
    std::intptr_t Data() const { return data_; }
    void SetData(std::intptr_t data) { data_ = data; }
    // Whether the node shows an expand button; adding a child sets it, DeleteChildren clears it.
    bool HasChildren() const { return hasChildren_; }
    void SetHasChildren(bool v);
    // -1: no state image.
    int StateIndex() const { return stateIndex_; }
    void SetStateIndex(int index);
    // A free integer for the owner's comparators (the folder tree keeps a date there).
    std::int64_t SortValue() const { return sortValue_; }
    void SetSortValue(std::int64_t v) { sortValue_ = v; }
    bool Bold() const { return bold_; }
    void SetBold(bool v);

    bool Expanded() const;
    // Expanding or collapsing asks the tree's handlers; false when refused.
    bool Expand(bool recurse = false);
    bool Collapse(bool recurse = false);
    void SetExpanded(bool v) { v ? Expand() : Collapse(); }
    bool Selected() const;
    void SetSelected(bool v);
    bool Focused() const { return Selected(); }

    int Level() const;
    TTreeNode* Parent() const;
    int Count() const;
    TTreeNode* Item(int index) const;
    // Place among the siblings.
    int Index() const;
    TTreeNode* GetFirstChild() const { return Count() > 0 ? Item(0) : nullptr; }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    bool IsVisible() const;

    // Also closes the node (without asking the handlers).
    void DeleteChildren();
    // Deletes the node and its children; the pointer is invalid afterwards.
    void Delete();
    void MakeVisible();
    // The node's row (textOnly: the text's own rectangle), in client coordinates; empty when the
    // node is not shown.
    TRect DisplayRect(bool textOnly) const;
    // Starts editing the text in place; false when not allowed.
    bool EditText();

    QTreeWidgetItem* QtItem() const { return item_; }

private:
    friend class TTreeView;
    TTreeNode(TTreeView* tree, QTreeWidgetItem* item) : tree_(tree), item_(item) {}
    TTreeView* tree_;
    QTreeWidgetItem* item_;
    std::intptr_t data_ = 0;
    bool hasChildren_ = false;
    int stateIndex_ = -1;
    std::int64_t sortValue_ = 0;
    bool bold_ = false;
};

using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& Allow)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, std::string& S)>;
// < 0 when a goes first, > 0 when b does, 0 when equal (their order is kept).
using TTVCompare = std::function<int(const TTreeNode* a, const TTreeNode* b)>;

class TTreeView : public TWinControl {
public:
    explicit TTreeView(TComponent* AOwner);
    ~TTreeView() override;

    // ---- Nodes ----
    // parent null: a top-level node.
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    TTreeNode* AddChildFirst(TTreeNode* parent, const std::string& text);
    // A sibling placed just before `before` (null: appended at the top level).
    TTreeNode* Insert(TTreeNode* before, const std::string& text);
    void ClearNodes();
    int TopCount() const;
    TTreeNode* TopItem(int index) const;
    TTreeNode* GetFirstNode() const { return TopCount() > 0 ? TopItem(0) : nullptr; }
    // Every node, depth first, in display order.
    std::vector<TTreeNode*> AllNodes() const;
    int NodeCount() const { return static_cast<int>(AllNodes().size()); }

    TTreeNode* Selected() const;
    // Selecting asks OnChanging; null clears the selection.
    void SetSelected(TTreeNode* node);

    // Structure changes between BeginUpdate and EndUpdate paint once at the end.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }

    // Sorts the children of every node (and the top level) with the comparator, keeping which
    // nodes are expanded and which is selected; no handler is asked.
    void CustomSort(const TTVCompare& compare);

    // ---- Hit tests (client coordinates) ----
    TTreeNode* GetNodeAt(int x, int y) const;
    THitTest GetHitTestInfoAt(int x, int y) const;

    // ---- Look ----
    int Indent() const;
    void SetIndent(int v);
    TImageList* StateImages() const { return stateImages_; }
    void SetStateImages(TImageList* images);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool v);
    bool ShowLines() const { return showLines_; }
    void SetShowLines(bool v) { showLines_ = v; }  // Qt's styles draw no lines
    bool ToolTips() const { return toolTips_; }
    void SetToolTips(bool v) { toolTips_ = v; }
    // The horizontal scroll position in pixels.
    int ScrollX() const;
    void SetScrollX(int x);
    // Whether Expand scrolls to show the expanded children (on by default).
    bool AutoExpandScroll() const { return autoScroll_; }
    void SetAutoExpandScroll(bool v) { autoScroll_ = v; }

    // ---- Events ----
    TTVExpandingEvent OnExpanding;
    TTVExpandedEvent OnExpanded;
    TTVExpandingEvent OnCollapsing;
    TTVExpandedEvent OnCollapsed;
    TTVChangingEvent OnChanging;
    TTVChangedEvent OnChange;
    TTVEditingEvent OnEditing;
    TTVEditedEvent OnEdited;
    // A node is about to be deleted (its children first).
    TTVExpandedEvent OnDeletion;

    QTreeWidget* QtTree() const { return tree_; }
    int ClientWidth() const override;
    int ClientHeight() const override;

protected:
    // Drag and drop over the tree's viewport; the defaults refuse.
    virtual void TreeDragEnter(QDragEnterEvent* e);
    virtual void TreeDragMove(QDragMoveEvent* e);
    virtual void TreeDragLeave(QDragLeaveEvent* e);
    virtual void TreeDrop(QDropEvent* e);
    // Drops reach the tree only while this is on.
    void SetAcceptDrops(bool v);

    // A node is about to go (its children first), before OnDeletion.
    virtual void NodeDeleting(TTreeNode* node) { (void)node; }

    void FontChanged() override;

private:
    class Widget;
    class Delegate;
    friend class TTreeNode;
    friend class Widget;
    friend class Delegate;

    TTreeNode* NodeOf(QTreeWidgetItem* item) const;
    void ApplyLook(TTreeNode* node);
    void ApplyImages();
    // The Qt view expanded or collapsed an item; the handlers are asked and a refusal undone.
    void ItemExpanded(QTreeWidgetItem* item);
    void ItemCollapsed(QTreeWidgetItem* item);
    void CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    bool AllowEdit(QTreeWidgetItem* item);
    void Edited(QTreeWidgetItem* item, std::string text);
    void NotifyDeletion(QTreeWidgetItem* item);

    QTreeWidget* tree_ = nullptr;  // a Qt child of the control
    TImageList* stateImages_ = nullptr;
    std::vector<QIcon> icons_;  // the state images as icons, made once per image list
    int updating_ = 0;
    int quiet_ = 0;  // programmatic Qt changes that ask no handler
    bool readOnly_ = false;
    bool hideSelection_ = true;
    bool showLines_ = true;
    bool toolTips_ = true;
    bool autoScroll_ = true;
};
