// favourites_model.h — the tree of favourites the organiser shows and the menu is built from,
// with the disk operations that keep the favourites folder in step with it: add, create
// folder, rename, delete to the trash and move. Free of widgets: the window mirrors it and
// shows the messages it answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "browser/favourites/favourites_files.h"

namespace browser {

inline constexpr const char* kFavoritesRootText = "Favorites:";

// A node: the root (a folder standing for the favourites folder), a folder, or a favourite
// shown by its link's name without ".lnk".
struct FavoriteNode {
    std::string text;
    bool folder = false;
    FavoriteNode* parent = nullptr;
    std::vector<std::unique_ptr<FavoriteNode>> children;
    int IndexInParent() const;
};

// What a message box must say after an operation; kind as the question dialog's types.
enum class FavoritesMessageKind { None, Warning, Error, Information };
struct FavoritesResult {
    bool ok = false;
    FavoritesMessageKind kind = FavoritesMessageKind::None;
    std::string message;
    FavoriteNode* node = nullptr;  // the node made or moved
    bool closeWindow = false;      // the organiser must close (its tree no longer matches the disk)
};

enum class FavoritePlacement { Before, FirstChild };

// One line of the favourites menu: the chain of captions from the top, the kind of the last one
// and, for a favourite, its link file.
struct FavoriteMenuLine {
    std::vector<std::string> parts;
    bool favourite = false;
    std::string linkFile;
};

class FavoritesModel {
public:
    FavoritesModel();
    // The favourites folder (made with its parents when missing); the tree becomes the root alone.
    bool SetFavoritesFolder(const std::string& folder);
    const std::string& Folder() const { return folder_; }

    // The tree below the root from the folder's contents in the order of "Favorites.ini".
    void LoadFavorites();
    // Writes "Favorites.ini" from the tree.
    bool SaveOrder() const;
    // One entry per node in tree order (the root first): folders without "/", favourites'
    // link files.
    std::vector<std::string> OrderEntries() const;

    FavoriteNode& Root() { return *root_; }
    const FavoriteNode& Root() const { return *root_; }
    // Every node, depth first, the root first.
    std::vector<FavoriteNode*> Nodes() const;
    // The folder a node stands for, with "/" (a favourite: the folder it lies in, plus its text).
    std::string NodePath(const FavoriteNode& node) const;
    // The file or folder on disk: a folder without "/", a favourite's link file.
    std::string ItemPath(const FavoriteNode& node) const;
    // The folder node for a folder path (the favourites folder gives the root); null when none.
    FavoriteNode* FindFolderNode(const std::string& folder);

    // Adds a favourite for `folder` at the end of the root.
    FavoritesResult AddFavorite(const std::string& folder);
    // Makes "New Folder" (or "New Folder (n)") inside the folder node `parent`.
    FavoritesResult CreateFolder(FavoriteNode& parent);
    // Renames the item on disk within its folder and then the node.
    FavoritesResult Rename(FavoriteNode& node, const std::string& newText);
    // Sends the item to the trash and removes the node (and its children).
    FavoritesResult Delete(FavoriteNode& node);
    // Moves the node before `target` or into the folder `target` as its first child, renaming
    // on disk (with " (n)" retries); on a failure the tree is left as it was.
    FavoritesResult Move(FavoriteNode& node, FavoriteNode& target, FavoritePlacement placement);

    // The lines of the favourites menu, in tree order (root left out).
    std::vector<FavoriteMenuLine> MenuLines() const;

private:
    FavoriteNode* AddPath(const std::string& relative, bool favourite);
    std::unique_ptr<FavoriteNode> Detach(FavoriteNode& node);
    void Attach(std::unique_ptr<FavoriteNode> node, FavoriteNode& parent, std::size_t index);

    std::string folder_;
    std::unique_ptr<FavoriteNode> root_;
};

// The texts of the organiser's boxes that the window needs besides the operations' own.
std::string FavoritesWarningAddText(const std::string& folder);
inline constexpr const char* kFavoritesInvalidCharacters =
    "Item could not be renamed because it contains invalid characters.\r\r            \\/:*?\"<>|";

}  // namespace browser
