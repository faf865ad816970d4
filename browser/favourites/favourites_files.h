// favourites_files.h — the favourites folder on disk: the order file "Favorites.ini", the
// listing of the folder, the rule that merges the two, the name a new favourite gets, the
// rewrite of favourites after a folder was renamed, and the file manager's bookmarks.
//
// Paths use "/"; the favourites folder is given with a trailing "/". A favourite is a
// shortcut "<name>.lnk" (a symbolic link) to a folder; sub-folders of the favourites folder
// group favourites.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace browser {

inline constexpr const char* kFavoritesIniName = "Favorites.ini";
inline constexpr const char* kFavoritesSection = "Favorites";
inline constexpr int kFavoritesDefaultMaxCount = 200;
inline constexpr int kFavoriteNameLimit = 60;  // characters, not bytes

// One file or folder of the favourites folder, by its full path (a folder without its
// trailing "/").
struct FavoriteEntry {
    std::string path;
    bool folder = false;
    bool operator==(const FavoriteEntry&) const = default;
};

// The ordered entries of "Favorites.ini": keys "1" up to "MaxCount" (200 when missing or 0),
// values not blank after trimming. An unreadable file reads as empty.
std::vector<std::string> ReadFavoritesOrder(const std::string& favoritesFolder);
// Replaces "Favorites.ini" as a whole (one atomic write): the keys "1".."n" and "MaxCount".
// A read-only file is made writable first. False when it could not be written.
bool WriteFavoritesOrder(const std::string& favoritesFolder, const std::vector<std::string>& entries);

// Every file and folder below the favourites folder (recursively; the order file itself and
// links are listed as files), sorted by path.
std::vector<FavoriteEntry> ListFavoritesFolder(const std::string& favoritesFolder);
// The merge: ordered entries found in the listing (compared exactly) keep their order and take
// the listing's folder mark; the others are dropped; what is left of the listing follows in
// sorted order.
std::vector<FavoriteEntry> MergeFavorites(std::vector<FavoriteEntry> listing,
                                          const std::vector<std::string>& order);

// The name of a new favourite for `folder`: its last part (blanks kept), or for the root the
// drive part with "/", ":" and "\" blanked, trimmed, plus " - "; cut to 60 characters.
std::string FavoriteNameFor(const std::string& folder);
// The first free link file for `name` in `parentFolder` (with "/"): name + ".lnk", then
// name + " (n).lnk" for n = 2..100; empty when all are taken.
std::string FreeFavoriteLinkFile(const std::string& parentFolder, const std::string& name);

// The program's favourites folder: "Favorites/" in the settings folder.
std::string FavoritesFolder();

// Whether anything (a file, folder or link, even a dangling one) has this path.
bool PathTaken(const std::string& path);

// Called before each favourite is looked at: the caption and the percentage done.
using FavoritesProgress = std::function<void(const std::string& caption, int percent)>;
// Points every favourite whose stored target lies inside oldFolder (equal to it or below it,
// compared exactly at a folder boundary) at the same place inside newFolder. Answers how many
// were rewritten.
int UpdateFavoritesAfterFolderRename(const std::string& favoritesFolder, const std::string& oldFolder,
                                     const std::string& newFolder, const FavoritesProgress& progress = {});
// The same for the program's favourites folder (the rename monitor's call).
int UpdateFavoritesAfterFolderRename(const std::string& oldFolder, const std::string& newFolder,
                                     const FavoritesProgress& progress);

// A folder the file manager keeps as a bookmark.
struct Bookmark {
    std::string folder;  // without trailing "/" (except "/")
    std::string label;   // the bookmark's own name, else the folder's name
};
// The file:// lines of a bookmarks file ("file:///a%20b Label"), percent-decoded; other
// schemes are skipped.
std::vector<Bookmark> ParseBookmarks(const std::string& text);
// The bookmarks file of this user: $XDG_CONFIG_HOME/gtk-3.0/bookmarks (~/.config when unset).
std::string BookmarksFilePath();
// False when the file cannot be read (the caller leaves the bookmarks out).
bool ReadBookmarks(const std::string& file, std::vector<Bookmark>& bookmarks);

}  // namespace browser
