// favourites_window.cpp — the favourites organiser window.
#include "browser/favourites/ui/favourites_window.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTreeWidget>

#include "browser/favourites/ui/favourites_menu.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_panel.h"
#include "core/base/shell_links.h"
#include "core/files/folder_lists.h"
#include "core/ui/question_dialog.h"
#include "platform/os/path_tools.h"
#include "platform/os/shortcuts.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace browser {

namespace {

// Format that marks a drag begun by StartNodeDrag; TreeDragEnter refuses drags without it.
const char* const kNodeMime = "application/x-k7tolvaro-favourite";
// Height of the bands at the top and bottom of the tree in which DragOver scrolls.
constexpr int kEdgeScrollPixels = 20;
constexpr int kDragHintNumber = 71;
const char* const kDragHintText =
    "You can drag and drop items anywhere.\r\rTIP: For EASE-OF-USE, you can drag items over folder icons and "
    "the "
    "folder will AUTO-OPEN. Also as you drag near the TOP or BOTTOM, the window will AUTO-SCROLL for you.";

std::uint8_t DialogType(FavoritesMessageKind kind) {
    switch (kind) {
        case FavoritesMessageKind::Error:
            return core::mtError;
        case FavoritesMessageKind::Information:
            return core::mtInformation;
        default:
            return core::mtWarning;
    }
}

}  // namespace

// ---- The tree ----

FavoritesTreeView::FavoritesTreeView(TComponent* AOwner) : TTreeView(AOwner) {
    SetAcceptDrops(true);
}

// Runs one whole drag. exec returns only when the drag has ended, so dragged_ is set for just that
// time and the enter, move and drop handlers use it to recognise the tree's own drag. The text in
// the mime data is not read back; the drop takes its source from dragged_.
void FavoritesTreeView::StartNodeDrag(TTreeNode* node) {
    if (!node || !node->Parent()) return;  // the root stays where it is
    dragged_ = node;
    auto* mime = new QMimeData;  // owned by the drag
    mime->setData(kNodeMime, QByteArray::fromStdString(node->Text()));
    auto* drag = new QDrag(QtTree()->viewport());  // a Qt child, freed below
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    drag->deleteLater();
    // OnNodeDropped has already run by now and may have rebuilt the tree, so node must not be
    // dereferenced here.
    dragged_ = nullptr;
}

void FavoritesTreeView::DragOver(int x, int y) {
    QScrollBar* bar = QtTree()->verticalScrollBar();
    // Each call moves the bar by one step, and setValue keeps it within its range. With a client
    // height of 330, y from 0 to 19 scrolls up and y from 311 scrolls down.
    if (y < kEdgeScrollPixels)
        bar->setValue(bar->value() - 1);
    else if (y > ClientHeight() - kEdgeScrollPixels)
        bar->setValue(bar->value() + 1);
    // Looked up after the scroll, so it is the node now under the pointer. Only its button or
    // state icon opens it; resting on the label does not, which leaves the label free as a drop
    // target.
    TTreeNode* node = GetNodeAt(x, y);
    const THitTest hit = GetHitTestInfoAt(x, y);
    if (node && !node->Expanded() && node->Count() > 0 && (hit == htOnButton || hit == htOnStateIcon))
        node->Expand();
}

void FavoritesTreeView::TreeDragEnter(QDragEnterEvent* e) {
    // The format alone is not enough: another tree of this kind could offer it, but dragged_ is
    // set only in the tree where the drag began.
    if (!dragged_ || !e->mimeData()->hasFormat(kNodeMime)) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void FavoritesTreeView::TreeDragMove(QDragMoveEvent* e) {
    if (!dragged_) {
        e->ignore();
        return;
    }
    const QPoint p = e->position().toPoint();
    DragOver(p.x(), p.y());
    e->acceptProposedAction();
}

void FavoritesTreeView::TreeDrop(QDropEvent* e) {
    TTreeNode* source = dragged_;
    const QPoint p = e->position().toPoint();
    TTreeNode* target = GetNodeAt(p.x(), p.y());
    if (!source || !target || target == source) {
        e->ignore();
        return;
    }
    // The event is settled before the callback, because the handler may show a question and
    // replace all tree nodes. Neither source nor target is used after it.
    e->acceptProposedAction();
    if (OnNodeDropped) OnNodeDropped(source, target);
}

// ---- The window ----

TFZarnellFavorites::TFZarnellFavorites(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellFavorites");
    SetCaption("Organize Favorites");
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetClientWidth(460);
    SetClientHeight(400);

    Panel1 = NewControl<controls::TxpPanel>(this, this, "Panel1", 0, 330, 460, 70);
    Panel1->SetAlign(alBottom);
    LDescription = NewControl<TLabel>(this, Panel1, "LDescription", 8, 6, 440, 16);
    LDescription->SetCaption("Description:");
    STComment = NewControl<TLabel>(this, Panel1, "STComment", 8, 26, 440, 38);
    STComment->SetAutoSize(false);
    STComment->SetWordWrap(true);
    STComment->SetBounds(8, 26, 440, 38);

    Panel2 = NewControl<controls::TxpPanel>(this, this, "Panel2", 320, 0, 140, 330);
    Panel2->SetAlign(alRight);
    // Holds the addresses of the member pointers, so the loop below can both create each button
    // and store it in its field.
    const struct {
        controls::TxpButton** button;
        const char* name;
        const char* caption;
    } kButtons[] = {{&BCreate, "BCreate", "Create Folder"},
                    {&BRename, "BRename", "Rename"},
                    {&BMove, "BMove", "Move to Folder..."},
                    {&BDelete, "BDelete", "Delete"},
                    {&BClose, "BClose", "Close"}};
    int top = 10;
    for (const auto& b : kButtons) {
        *b.button = NewControl<controls::TxpButton>(this, Panel2, b.name, 10, top, 120, 28);
        (*b.button)->SetCaption(b.caption);
        // Tops run 10, 46, 82, 118. The step after BDelete is 0 because BClose gets its own place
        // at the bottom just after the loop.
        top += b.button == &BDelete ? 0 : 36;
    }
    BClose->SetTop(290);
    BCreate->OnClick = [this](TObject*) { CreateFolderClick(); };
    BRename->OnClick = [this](TObject*) { RenameClick(); };
    BMove->OnClick = [this](TObject*) { MoveClick(); };
    BDelete->OnClick = [this](TObject*) { DeleteClick(); };
    BClose->OnClick = [this](TObject*) { Close(); };

    TreeView1 = NewControl<FavoritesTreeView>(this, this, "TreeView1", 0, 0, 320, 330);
    TreeView1->SetAlign(alClient);
    TreeView1->SetColor(clAqua);
    TreeView1->SetHideSelection(false);
    TreeView1->OnChange = [this](TObject*, TTreeNode*) { SelectionChanged(); };
    // Only nodes with a parent may collapse, so the root stays open; the same test keeps its label
    // from being edited.
    TreeView1->OnCollapsing = [](TObject*, TTreeNode* node, bool& allow) { allow = node && node->Parent(); };
    TreeView1->OnEditing = [](TObject*, TTreeNode* node, bool& allow) { allow = node && node->Parent(); };
    TreeView1->OnEdited = [this](TObject*, TTreeNode* node, std::string& text) { TreeEdited(node, text); };
    TreeView1->OnNodeDropped = [this](TTreeNode* source, TTreeNode* target) { DropNode(source, target); };
    TreeView1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        controls::ShowNoviceHint(0, 0, kDragHintNumber, {}, STComment, kDragHintText);
        // Remembers where a left press began; (-1, -1) means that no drag can start from this
        // press.
        downPoint_ = button == mbLeft ? TPoint{x, y} : TPoint{-1, -1};
    };
    TreeView1->OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
        if (downPoint_.X < 0 || !(shift & ssLeft)) return;
        // The drag starts once the horizontal and vertical distances together reach Qt's
        // threshold. With a threshold of 10 and a press at (50, 40), moving to (56, 43) gives 9
        // and does nothing, while (56, 44) gives 10 and starts it.
        if (std::abs(x - downPoint_.X) + std::abs(y - downPoint_.Y) < QApplication::startDragDistance())
            return;
        // Reset first, since StartNodeDrag does not return until the drag is over and a later
        // mouse move must not start a second one from the same press.
        downPoint_ = {-1, -1};
        TreeView1->StartNodeDrag(TreeView1->Selected());
    };
    TreeView1->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { downPoint_ = {-1, -1}; };

    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        // While a line edit has the focus, Escape is left to it, so cancelling a label edit does
        // not close the window.
        if (key == VK_ESCAPE && !qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            key = 0;
            Close();
        }
    };
    // Every show reads the favourites again, so selection and open folders from an earlier show
    // are not kept: the root is selected and opened instead.
    OnShow = [this](TObject*) {
        LoadFavorites();
        if (TTreeNode* root = TreeView1->GetFirstNode()) {
            TreeView1->SetSelected(root);
            root->Expand();
        }
        SelectionChanged();
    };
    Rebuild(nullptr);
}

TFZarnellFavorites::~TFZarnellFavorites() {
    // Every form writes the order file from its tree when it goes, the hidden ones too.
    model_.SaveOrder();
    // model_ and the maps are destroyed before the base class is, so a selection change raised by
    // the tree after this point must not reach SelectionChanged.
    TreeView1->OnChange = nullptr;
}

void TFZarnellFavorites::SetFavoritesFolder(const std::string& Folder, int FolderImage, int ItemImage,
                                            TImageList* images) {
    // Emptied before the model changes folder, so that Rebuild finds no old expanded or selected
    // nodes. Their addresses could otherwise match new nodes by chance.
    toModel_.clear();
    toTree_.clear();
    model_.SetFavoritesFolder(Folder);
    folderImage_ = FolderImage;
    itemImage_ = ItemImage;
    if (images) TreeView1->SetStateImages(images);
    Rebuild(nullptr);
}

void TFZarnellFavorites::LoadFavorites() {
    // The model's nodes are made anew: nothing of the old tree may be looked up any more.
    toModel_.clear();
    toTree_.clear();
    model_.LoadFavorites();
    Rebuild(&model_.Root());
}

bool TFZarnellFavorites::AddFavorite(const std::string& Folder) {
    const FavoritesResult r = model_.AddFavorite(Folder);
    // Rebuilt before Report, so the tree is already up to date behind the message. A null r.node
    // makes Rebuild keep the current selection.
    Rebuild(r.node);
    return Report(r);
}

void TFZarnellFavorites::FillFavoritesMenu(TMenuItem* ParentItem, int FolderImage, int ItemImage,
                                           std::vector<std::string>& LinkPaths, const TNotifyEvent& OnClick) {
    browser::FillFavoritesMenu(model_, ParentItem, FolderImage, ItemImage, LinkPaths, OnClick);
}

std::string TFZarnellFavorites::NodePath(TTreeNode* node) const {
    const FavoriteNode* n = ModelNodeOf(node);
    return n ? model_.NodePath(*n) : std::string();
}

TTreeNode* TFZarnellFavorites::TreeNodeOf(const FavoriteNode* node) const {
    auto it = toTree_.find(node);
    return it == toTree_.end() ? nullptr : it->second;
}

// Compares addresses without dereferencing them, so null or an unknown node simply gives null.
// Callers use that as their test for "nothing selected".
FavoriteNode* TFZarnellFavorites::ModelNodeOf(TTreeNode* node) const {
    auto it = toModel_.find(node);
    return it == toModel_.end() ? nullptr : it->second;
}

// Adds the node before its children, since each child needs its parent's tree node. Both maps are
// filled together and must stay exact inverses of each other.
void TFZarnellFavorites::AddTreeNodes(TTreeNode* parent, FavoriteNode& node) {
    TTreeNode* t = TreeView1->AddChild(parent, node.text);
    t->SetData(node.folder ? 1 : 0);
    t->SetStateIndex(node.folder ? folderImage_ : itemImage_);
    toModel_[t] = &node;
    toTree_[&node] = t;
    for (auto& c : node.children) AddTreeNodes(t, *c);
}

// Makes the tree view anew from the model. Tree nodes do not survive this but model nodes can, so
// open folders and the selection are noted as model nodes first and looked up again afterwards.
// Any TTreeNode pointer held by a caller is invalid after the call.
void TFZarnellFavorites::Rebuild(const FavoriteNode* select) {
    std::vector<const FavoriteNode*> expanded;
    for (const auto& [t, n] : toModel_)
        if (t->Expanded()) expanded.push_back(n);
    if (!select) select = ModelNodeOf(TreeView1->Selected());
    const auto alive = model_.Nodes();
    // A noted node may have been deleted from the model, so its address is checked against the
    // current nodes before use.
    auto isAlive = [&](const FavoriteNode* n) {
        return std::find(alive.begin(), alive.end(), n) != alive.end();
    };

    TreeView1->BeginUpdate();
    // The maps go before the tree nodes: if clearing raises OnChange, SelectionChanged then finds
    // no model node and just disables the buttons.
    toModel_.clear();
    toTree_.clear();
    TreeView1->ClearNodes();
    AddTreeNodes(nullptr, model_.Root());
    for (const FavoriteNode* n : expanded)
        if (isAlive(n))
            if (TTreeNode* t = TreeNodeOf(n)) t->Expand();
    TreeView1->EndUpdate();
    if (select && isAlive(select))
        if (TTreeNode* t = TreeNodeOf(select)) {
            t->MakeVisible();
            TreeView1->SetSelected(t);
        }
    // Called outright because the selection may not have changed while the model has, or there may
    // be nothing left to select.
    SelectionChanged();
}

// Sets buttons and description for four cases: nothing selected, the root (create only), a folder
// (all four buttons) and a favourite (all but create). The caption and colour are reset first, or
// the red warning of a previous favourite would remain.
void TFZarnellFavorites::SelectionChanged() {
    LDescription->SetCaption("Description:");
    LDescription->Font().SetColor(clBlack);
    const FavoriteNode* n = ModelNodeOf(TreeView1->Selected());
    if (!n) {
        for (auto* b : {BCreate, BRename, BMove, BDelete}) b->SetEnabled(false);
        STComment->SetCaption("");
        return;
    }
    if (!n->parent) {
        BCreate->SetEnabled(true);
        for (auto* b : {BRename, BMove, BDelete}) b->SetEnabled(false);
        STComment->SetCaption("Root of Favorites:");
    } else if (n->folder) {
        for (auto* b : {BCreate, BRename, BMove, BDelete}) b->SetEnabled(true);
        STComment->SetCaption("Folder used to organize your Favorites: items");
    } else {
        BCreate->SetEnabled(false);
        for (auto* b : {BRename, BMove, BDelete}) b->SetEnabled(true);
        const std::string link = model_.ItemPath(*n);
        // The text comes from reading the shortcut, the red warning from the separate
        // ResolveShortcut call below, so a target can be displayed together with the warning. The
        // other values that call fills in are not used.
        const auto data = os::ReadShortcut(link);
        STComment->SetCaption(data ? data->target : "ERROR: Could not find where the item points to.");
        std::string target, description, stored;
        int status = 0;
        if (!core::ResolveShortcut(link, target, description, status, stored, true, 1)) {
            LDescription->SetCaption("Description: Favorite points to missing folder");
            LDescription->Font().SetColor(clRed);
        }
    }
}

// An empty message shows no dialog. The return value is r.ok even when the window has been asked
// to close.
bool TFZarnellFavorites::Report(const FavoritesResult& r) {
    if (!r.message.empty()) core::AskMessageDlg(r.message, DialogType(r.kind), core::mbOK);
    if (r.closeWindow) Close();
    return r.ok;
}

void TFZarnellFavorites::CreateFolderClick() {
    FavoriteNode* n = ModelNodeOf(TreeView1->Selected());
    if (!n || !n->folder) return;
    const FavoritesResult r = model_.CreateFolder(*n);
    if (!r.ok) {
        Report(r);
        return;
    }
    Rebuild(r.node);
    // The new folder's tree node exists only since Rebuild, so it is looked up now. Its label
    // opens for editing at once, and the name typed goes through TreeEdited to the model.
    if (TTreeNode* t = TreeNodeOf(r.node)) {
        t->MakeVisible();
        t->EditText();
    }
}

void TFZarnellFavorites::RenameClick() {
    if (TTreeNode* t = TreeView1->Selected()) t->EditText();
}

// text is both input and output: what it holds on return becomes the label. No Rebuild is done, as
// the node being edited would be destroyed during its own event.
void TFZarnellFavorites::TreeEdited(TTreeNode* node, std::string& text) {
    FavoriteNode* n = ModelNodeOf(node);
    if (!n) return;
    const FavoritesResult r = model_.Rename(*n, text);
    if (!r.ok) text = n->text;  // the label goes back
    Report(r);
}

void TFZarnellFavorites::DeleteClick() {
    TTreeNode* t = TreeView1->Selected();
    FavoriteNode* n = ModelNodeOf(t);
    if (!n || !n->parent) return;
    // The wording depends on the children, not on the node's kind, so an empty folder gets the
    // same question as a single favourite.
    const int answer =
        n->children.empty()
            ? core::AskYesNo(false, "Delete favorite...",
                             "Do you wish to DELETE \"" + n->text + "\" from your Favorites: list?", "",
                             core::mtConfirmation)
            : core::AskYesNo(false, "Delete favorite folder...",
                             "Do you wish to DELETE \"" + n->text +
                                 "\", including ALL items contained inside of it, from your Favorites: list?",
                             "", core::mtWarning);
    if (answer != mrYes) return;
    // The parent is taken before the deletion, as n must not be used after it. It becomes the new
    // selection.
    FavoriteNode* next = n->parent;
    const FavoritesResult r = model_.Delete(*n);
    if (Report(r)) Rebuild(next);
}

void TFZarnellFavorites::MoveClick() {
    FavoriteNode* n = ModelNodeOf(TreeView1->Selected());
    if (!n) {
        core::AskMessageDlg("You need to select an item BEFORE you can move it.", core::mtInformation,
                            core::mbOK);
        return;
    }
    if (!n->parent) return;
    std::string folder;
    // The window is disabled while the folder dialog is open, so n and the tree cannot be changed
    // from here in the meantime.
    SetEnabled(false);
    const bool picked = core::BrowseForFolder("Select folder to move to...", model_.Folder(), folder);
    SetEnabled(true);
    if (!picked) return;
    // The dialog picks a folder on disk, which may have no node in the loaded tree. The window
    // then closes, and the next show loads the favourites again.
    FavoriteNode* target = model_.FindFolderNode(folder);
    if (!target) {
        core::AskMessageDlg("Favorites: list is out of sync.", core::mtWarning, core::mbOK);
        Close();
        return;
    }
    const FavoritesResult r = model_.Move(*n, *target, FavoritePlacement::FirstChild);
    // Done whether or not the move went well; n stays selected, and its folder is scrolled into
    // view at its new place.
    Rebuild(n);
    Report(r);
}

void TFZarnellFavorites::DropNode(TTreeNode* source, TTreeNode* target) {
    // Both are turned into model nodes at once, because Rebuild below destroys the tree nodes
    // passed in. The root cannot be moved, hence the parent test.
    FavoriteNode* s = ModelNodeOf(source);
    FavoriteNode* t = ModelNodeOf(target);
    if (!s || !t || s == t || !s->parent) return;
    // Dropping onto a favourite puts the source in front of it without asking. A folder can mean
    // two things, so the user chooses: 1 keeps Before, 2 makes the source its first child, and any
    // other answer leaves everything as it was.
    FavoritePlacement placement = FavoritePlacement::Before;
    if (t->folder) {
        const int choice = core::ShowMultiAsk(
            "Reposition, or Insert into the folder...", "",
            "You are dropping onto a Folder. You can either:\r\r       1. Reposition the item in front of "
            "the "
            "folder\r       2. Move the item inside of the folder\r\rPlease make your choice:",
            core::mtInformation, 3, "+&Reposition", "&Move Inside", "-&Cancel");
        if (choice == 2)
            placement = FavoritePlacement::FirstChild;
        else if (choice != 1)
            return;
    }
    const FavoritesResult r = model_.Move(*s, *t, placement);
    Rebuild(s);
    Report(r);
}

}  // namespace browser
