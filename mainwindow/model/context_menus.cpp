// context_menus.cpp — the compositions of the right-click menus and the home-folder texts.
#include "mainwindow/model/context_menus.h"

#include "core/base/text_helpers.h"

namespace mainwindow {

namespace {

using K = ContextEntryKind;

// The entry stores a view of the name, not a copy, so the text must outlive it; the callers here
// pass string literals. The name has to match a main menu entry exactly.
ContextEntry Copy(std::string_view name) {
    return {K::Copy, name};
}
ContextEntry Separator() {
    return {K::Separator, {}};
}
// Levels count downwards from the named item, so 1 takes its direct children and 2 takes their
// children as well.
ContextEntry WithSubItems(std::string_view name, int levels) {
    ContextEntry e = Copy(name);
    e.subLevels = levels;
    return e;
}
ContextEntry Plain(std::string_view name) {
    ContextEntry e = Copy(name);
    e.noImage = true;
    e.unchecked = true;
    return e;
}

}  // namespace

// Both menus share their beginning and end and differ in the view items in the middle. The list is
// built anew on each call, so a caller may change its copy freely.
std::vector<ContextEntry> ListPopupEntries(bool forThumbnails) {
    std::vector<ContextEntry> e = {
        Copy("ProgramOptions1"),
        {K::BrowseCopy, "Browse1"},
        Copy("RefreshFilesList1"),
        Copy("MFilterFileTypesDisplayed1"),
        Copy("MZarnellPlayList"),
        Separator(),
        Copy("MCDBurn"),
        Copy("MDuplicates"),
        Copy("PrintContactSheets1"),
        Copy("AutoWebPageCreation1"),
        Separator(),
    };
    if (forThumbnails) {
        e.push_back(Plain("ViewHideThumbnailsAtTop1"));
        e.push_back(WithSubItems("ThumbnailSizeShape1", 1));
        e.push_back(Copy("MThumbNailCheckBoxes1"));
    } else {
        e.push_back(Plain("ViewHideFilesListAtRight1"));
    }
    // Uses its own kind because the item gets a new caption and image, while Tags1 only supplies
    // the sub-items, all of which lie one level below it.
    ContextEntry tags{K::TagFunctions, "Tags1"};
    tags.subLevels = 1;
    tags.image = kTagFunctionsImage;
    e.push_back(tags);
    ContextEntry sort = WithSubItems("MSortFilesList1", 1);
    // The main menu lists MSortFilesList1 without children, so the flag asks for its sort items to
    // be rebuilt. The folder menu sets a separate flag for its own sort item.
    sort.rebuildSortMenus = true;
    e.push_back(sort);
    e.push_back(Separator());
    for (std::string_view n :
         {"MDelete", "MRename", "MPrintCustom", "MStartFullScreenZarnell", "Properties2"})
        e.push_back(Copy(n));
    return e;
}

std::vector<ContextEntry> FoldersPopupEntries() {
    ContextEntry sort = WithSubItems("MSortFoldersList1", 1);
    sort.rebuildFolderSortMenus = true;
    return {
        Copy("ProgramOptions1"),
        Copy("RefreshFilesList1"),
        Copy("MRefreshFoldersList"),
        Copy("MFilterFileTypesDisplayed1"),
        Copy("MZarnellPlayList"),
        Separator(),
        Plain("ViewHideFilesListAtRight1"),
        Separator(),
        sort,
        Copy("mNewFolder"),
        Copy("mDeleteFolder"),
        Copy("MRenameFolder"),
        Copy("mParentFolder"),
        Copy("MExplore"),
    };
}

std::vector<ContextEntry> PicturePopupEntries() {
    // Two levels are needed here because items such as RotateRight1 sit below MRotates, which is
    // itself a child of Edit1; with one level the nested items would be lost.
    ContextEntry edit = WithSubItems("Edit1", 2);
    edit.image = 50;
    ContextEntry comments = WithSubItems("TextComments1", 2);
    comments.image = 15;
    return {
        Copy("Properties2"),
        Copy("ProgramOptions1"),
        {K::BrowseCopy, "Browse1"},
        Copy("MFilterFileTypesDisplayed1"),
        Copy("MRevert"),
        Copy("SaveFileAs1"),
        Copy("MDelete"),
        Copy("MRename"),
        Copy("MCDBurn"),
        Separator(),
        Copy("MStartFullScreenZarnell"),
        Copy("ViewToggleZoomModeorFitToScreenMode1"),
        edit,
        comments,
        Copy("MOpenPreviewComparisonWindow"),
        Copy("MPrintCustom"),
        Copy("MWallPaper2"),
        Copy("MPhotoQuilt"),
        Copy("PrintContactSheets1"),
        Copy("AutoWebPageCreation1"),
        Copy("MPuzzleFun"),
        Separator(),
        Copy("Play2"),
        Copy("Stop1"),
        Copy("Previous1"),
        Copy("Next1"),
        Separator(),
        Copy("ViewAllSidePanels2"),
        Copy("HideAllSidePanels2"),
    };
}

// ---- The home folder ----

namespace {

constexpr const char* kSetText =
    "SET HOME FOLDER:\rWhen K7 - Tolvaro runs, it loads the folder of images located where the K7 - Tolvaro "
    "program is located by default.\r\rYou can change this default action by setting the current viewing "
    "folder "
    "as the Home startup folder. If you choose to  make the current folder the Home folder, then when K7 - "
    "Tolvaro runs the next time, it will load this folder instead of the default folder.";
constexpr const char* kLoadText =
    "LOAD HOME FOLDER:\rThis loads the Home Folder into the main K7 - Tolvaro window.";
constexpr const char* kNoteText =
    "NOTE: You can always change this Home folder at any time by using the FILE or FAVORITES menu and then "
    "choosing the HOME FOLDER option.\r\rChoose action you want to take:";

}  // namespace

HomeFolderQuestion AskHomeFolderTexts(bool onlySet) {
    // Each button string holds a caption, a bar and an explanation. Keep the bar when editing the
    // wording.
    const std::string set = "+&Set Home Folder|Set the current folder as the Home startup folder";
    const std::string cancel = "-&Cancel|Don't do anything at this time";
    if (onlySet)
        return {"Set Home Folder",
                "Please decide if you want the current folder used as your Home Folder.",
                std::string(kSetText) + "\r\r" + kNoteText,
                {set, cancel}};
    // The button order is a contract with HomeFolderAnswerOf, which reads 1 as Set and 2 as Load.
    // Moving a button here without changing that function would turn one choice into another.
    return {
        "Home Folder (Set / Load)",
        "Please decide if you want the current folder used as your Home Folder OR if you want to load the "
        "Home Folder.",
        std::string(kSetText) + "\r\r" + kLoadText + "\r\r" + kNoteText,
        {set, "&Load Home Folder|Display the Home Folder in the main K7 - Tolvaro window.", cancel}};
}

// Button numbers start at 1. The same number can mean different things: 2 is Load in the full
// question but Cancel when onlySet is true, so pass the same onlySet that built the texts. Other
// numbers, including 0 and 3, count as Cancel, which leaves the home folder alone.
HomeFolderAnswer HomeFolderAnswerOf(bool onlySet, int button) {
    if (button == 1) return HomeFolderAnswer::Set;
    if (!onlySet && button == 2) return HomeFolderAnswer::Load;
    return HomeFolderAnswer::Cancel;
}

// ---- Favourites ----

std::string MissingFavoriteText(const std::string& location) {
    // The recased location is for display; the caller's string is unchanged and remains the one to
    // use for file access.
    return "Could not find the Favorites folder for:\r\r   Location:" + core::ProperCase(location) +
           "\r\rMaybe that folder has been deleted, renamed or moved AFTER you had created the Favorites "
           "entry "
           "for it.";
}

}  // namespace mainwindow
