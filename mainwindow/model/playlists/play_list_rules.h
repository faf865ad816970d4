// play_list_rules.h — the decisions of the play-list picker and creator windows as plain
// functions: the picker's entry texts and layout, the creator's list of saved play lists, its
// snapshot and change test, and the import of the main window's tags.
#pragma once

#include <string>
#include <vector>

namespace mainwindow {

// ---- Picker ----
inline constexpr int kPickerEntryHeight = 50;
inline constexpr int kPickerVisibleEntries = 8;
inline constexpr int kPickerWidestCaption = 600;

// "( " + count + " files )  -  " + title.
std::string PickerEntryCaption(int count, const std::string& title);
// "In folder:(" + the last folder name of `folder` + ")".
std::string PickerFolderLine(const std::string& folder);
// True when the entry's folder is not the picker's own folder (a sub-folder entry, or a search hit).
bool IsOtherFolderEntry(const std::string& entryFolder, const std::string& pickerFolder);

// The scroll box's client height for n entries, and the client width it is widened to for the
// widest caption (caption text width plus its left position); the width stays when the caption
// fits or is 600 pixels or wider.
struct PickerLayout {
    int boxClientHeight = 0;
    int boxClientWidth = 0;
};
PickerLayout LayoutPickerEntries(int entryCount, int widestCaption, int boxClientWidth);

// ---- Creator ----
inline constexpr const char* kNoSavedPlayLists = "<No Saved Play Lists>";
inline constexpr const char* kEnterPlayListDescription = "Enter Play List Description";
inline constexpr const char* kDefaultPlayListTitle = "Sample Title for play list";

// The combo's items for a folder: its play-list lines, or the one placeholder when it has none.
std::vector<std::string> CreatorComboItems(const std::string& folder);
// The item to select for a wanted name: the first whose name equals it exactly, else the last.
int CreatorComboIndexFor(const std::vector<std::string>& items, const std::string& wantedName);
// The bare file name of a combo line: the text between its first character and its first ")"
// (the whole text when it has none).
std::string CreatorLineName(const std::string& line);
// The title of a combo line: the text after its first ")" without the two blanks that follow;
// "Enter Play List Description" for the placeholder.
std::string CreatorLineTitle(const std::string& line);
// Whether a combo line names a saved play list (not the placeholder).
bool IsSavedPlayListLine(const std::string& line);

// What the change test compares: per display position the tag and the file (data index) there,
// and the title and preview texts.
struct CreatorSnapshot {
    std::vector<bool> tags;
    std::vector<int> files;
    std::string title;
    std::string preview;
};
// Unchanged when the count, every position's tag and, where tagged, its file, and both texts are
// the snapshot's.
bool IsPlayListUnchanged(const CreatorSnapshot& snapshot, const CreatorSnapshot& now);

// The creator's "Import Tags" choices (CBTags items in order).
enum class ImportTagsMode { OwnTags = 0, MainWindowOnly = 1, AddMainWindow = 2 };
inline constexpr const char* kImportTagsItems[] = {
    "Only Use Play List Tags", "Only Use Tags From Main Window", "Add Tags From Main Window"};
// The creator's tags after an import: for each file of the main window that the creator also lists
// (same full path), by the mode: its own tag; the main window's tag; tagged when tagged there, else
// unchanged. Files the main window does not list keep their tags. All vectors are by data index.
std::vector<bool> ImportMainWindowTags(ImportTagsMode mode, const std::vector<std::string>& creatorPaths,
                                       const std::vector<bool>& creatorTags, const std::vector<bool>& ownTags,
                                       const std::vector<std::string>& mainPaths,
                                       const std::vector<bool>& mainTags);

// The creator's counter captions.
struct CreatorCounters {
    std::string tagged, selected, total, playListFiles;
};
CreatorCounters CreatorCounterCaptions(int taggedCount, int selectedCount, int fileCount);

}  // namespace mainwindow
