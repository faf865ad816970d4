// context_menus.h — what the main window's right-click menus hold: each is rebuilt from copies of
// main-menu items every time it pops up, in the order given here, so that captions, shortcuts,
// hints, images and click handlers stay those of the main menu. Also the texts of the home-folder
// question and of a favourite whose folder is gone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mainwindow {

enum class ContextEntryKind {
    Copy,          // a copy of the named main-menu item
    Separator,     // a new "-" item
    BrowseCopy,    // a copy of the named item filled with a copy of the browse menu
    TagFunctions,  // the new item "Tag Functions (CheckBoxes)" with copies of the sub-items of Tags1
};

struct ContextEntry {
    ContextEntryKind kind = ContextEntryKind::Copy;
    std::string_view name;
    int subLevels = 0;       // levels of sub-items copied with it (0 none)
    bool noImage = false;    // copied without its image
    bool unchecked = false;  // copied unchecked
    int image = -1;          // an image of its own (-1 keeps the item's)
    bool rebuildSortMenus = false;
    bool rebuildFolderSortMenus = false;
    bool operator==(const ContextEntry&) const = default;
};

// The files list's menu (forThumbnails false) and the thumbnail strip's.
std::vector<ContextEntry> ListPopupEntries(bool forThumbnails);
// The folder tree's menu.
std::vector<ContextEntry> FoldersPopupEntries();
// The block the picture's menu generates between its two dividers.
std::vector<ContextEntry> PicturePopupEntries();
// The caption and image of the tag functions item.
inline constexpr const char* kTagFunctionsCaption = "Tag Functions (CheckBoxes)";
inline constexpr int kTagFunctionsImage = 71;

// ---- The home folder ----

struct HomeFolderQuestion {
    std::string caption, shortText, longText;
    std::vector<std::string> buttons;
};
// OnlySet: Set or Cancel; otherwise Set, Load or Cancel.
HomeFolderQuestion AskHomeFolderTexts(bool onlySet);
enum class HomeFolderAnswer { Cancel, Set, Load };
HomeFolderAnswer HomeFolderAnswerOf(bool onlySet, int button);

// ---- Favourites ----

// "Could not find the Favorites folder for:" with the location, each word capitalised.
std::string MissingFavoriteText(const std::string& location);

}  // namespace mainwindow
