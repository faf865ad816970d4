// favourites_menu.h — the main window's "Favorites" menu built from the favourites tree and
// the file manager's bookmarks.
#pragma once

#include <string>
#include <vector>

#include "browser/favourites/favourites_model.h"
#include "platform/vcl/forms/menus.h"

namespace browser {

inline constexpr const char* kBookmarksMenuCaption = "[ Explorer Favorites ]";
inline constexpr const char* kUnknownTarget = "<UNKNOWN>";

// Adds an item chain under ParentItem for every node of the tree (folders carry FolderImage,
// favourites ItemImage, OnClick, the shortcut's target as hint or "<UNKNOWN>", and as tag the
// index of their link file, which is appended to LinkPaths); then, when the bookmarks file can
// be read and holds bookmarks, the sub-item "[ Explorer Favorites ]" with one item per bookmark
// (its LinkPaths entry is the folder itself, not a link). ParentItem is enabled only when it has
// items. New items are owned by ParentItem's owner.
void FillFavoritesMenu(const FavoritesModel& model, TMenuItem* ParentItem, int FolderImage, int ItemImage,
                       std::vector<std::string>& LinkPaths, const TNotifyEvent& OnClick,
                       const std::string& bookmarksFile = BookmarksFilePath());

}  // namespace browser
