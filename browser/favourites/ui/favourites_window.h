// favourites_window.h — TFZarnellFavorites, "Organize Favorites": the favourites tree the user
// arranges by drag and drop, with Create Folder, Rename, Move to Folder..., Delete and Close.
// Created without showing it, it is also the engine the main window adds a favourite with and
// builds its "Favorites" menu from. Its destruction writes "Favorites.ini" from the tree.
//
// The tree's logic and every disk operation live in FavoritesModel; this window mirrors the
// model into the tree view, asks the questions and shows the messages.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "browser/favourites/favourites_model.h"
#include "core/ui/snap_form.h"
#include "platform/vcl/forms/tree_view.h"

class TLabel;
class TImageList;
class TMenuItem;
class QMimeData;
namespace controls {
class TxpButton;
class TxpPanel;
}  // namespace controls

namespace browser {

// The organiser's tree: drags its own nodes, scrolls near its top and bottom edges and opens
// collapsed folders under the pointer while dragging; a drop is handed to OnNodeDropped.
class FavoritesTreeView : public TTreeView {
public:
    explicit FavoritesTreeView(TComponent* AOwner);
    std::function<void(TTreeNode* source, TTreeNode* target)> OnNodeDropped;
    // One step of a drag over client point (x, y): edge scrolling and auto-open.
    void DragOver(int x, int y);
    void StartNodeDrag(TTreeNode* node);

protected:
    void TreeDragEnter(QDragEnterEvent* e) override;
    void TreeDragMove(QDragMoveEvent* e) override;
    void TreeDrop(QDropEvent* e) override;

private:
    TTreeNode* dragged_ = nullptr;
};

class TFZarnellFavorites : public core::TSnapForm {
public:
    explicit TFZarnellFavorites(TComponent* AOwner);
    ~TFZarnellFavorites() override;

    // Images are indexes into `images` (the program's image list; null shows none).
    void SetFavoritesFolder(const std::string& Folder, int FolderImage, int ItemImage,
                            TImageList* images = nullptr);
    void LoadFavorites();
    // Adds a favourite for Folder; a failure shows the warning. True when added.
    bool AddFavorite(const std::string& Folder);
    void FillFavoritesMenu(TMenuItem* ParentItem, int FolderImage, int ItemImage,
                           std::vector<std::string>& LinkPaths, const TNotifyEvent& OnClick);
    std::string NodePath(TTreeNode* node) const;

    // The buttons and the drop, callable directly.
    void CreateFolderClick();
    void RenameClick();
    void DeleteClick();
    void MoveClick();
    void DropNode(TTreeNode* source, TTreeNode* target);

    FavoritesModel& Model() { return model_; }
    TTreeNode* TreeNodeOf(const FavoriteNode* node) const;
    FavoriteNode* ModelNodeOf(TTreeNode* node) const;

    controls::TxpPanel* Panel1 = nullptr;
    controls::TxpPanel* Panel2 = nullptr;
    FavoritesTreeView* TreeView1 = nullptr;
    controls::TxpButton* BCreate = nullptr;
    controls::TxpButton* BRename = nullptr;
    controls::TxpButton* BMove = nullptr;
    controls::TxpButton* BDelete = nullptr;
    controls::TxpButton* BClose = nullptr;
    TLabel* STComment = nullptr;
    TLabel* LDescription = nullptr;

private:
    void Rebuild(const FavoriteNode* select);
    void AddTreeNodes(TTreeNode* parent, FavoriteNode& node);
    void SelectionChanged();
    void TreeEdited(TTreeNode* node, std::string& text);
    // Shows an operation's message and closes when it asks to; true when it went well.
    bool Report(const FavoritesResult& r);

    FavoritesModel model_;
    int folderImage_ = -1;
    int itemImage_ = -1;
    std::map<TTreeNode*, FavoriteNode*> toModel_;
    std::map<const FavoriteNode*, TTreeNode*> toTree_;
    TPoint downPoint_{-1, -1};
};

}  // namespace browser
