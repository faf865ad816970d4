// exclusion_editor.h — what the window that edits the two search lists does, free of widgets: the
// rows of each list with their sub-folder marks, adding (at most 150 rows), deleting, editing a row
// in place, and on closing whether the rows differ from the stored lists and saving them.
#pragma once

#include <string>
#include <vector>

#include "duplicates/exclusions/search_exclusions.h"

namespace duplicates {

inline constexpr const char* kExcludeWindowCaption =
    "List of Folders to EXCLUDE or INCLUDE while searching for Duplicates";
inline constexpr const char* kExcludeListCaption =
    "Folders To EXCLUDE (Folders to IGNORE while searching files)";
inline constexpr const char* kIncludeListCaption =
    "Folders To INCLUDE (Folders searched even if it's parent folder is EXCLUDED)";
inline constexpr const char* kExcludeCheckedText = "Checked folders EXCLUDE their sub-folders as well";
inline constexpr const char* kIncludeCheckedText = "Checked folders DO NOT EXCLUDE their sub-folders as well";
inline constexpr const char* kEditNoteText =
    "NOTE: You can edit a folder in the list by clicking on the folder TWICE (slowly)";
inline constexpr const char* kPickFolderCaption = "Pick a Folder to Exclude";
inline constexpr const char* kDeleteFirstText = "Please click on a folder to delete first!";
inline constexpr const char* kSaveCaption = "Edited list...";
inline constexpr const char* kSaveQuestion = "Do you wish to SAVE your changes to the list of folders.";
inline constexpr const char* kExcludeHelpKey = "dupsexclude";
// "Too many folders specified. You are limited to 150 folders in the list!"
std::string TooManyFoldersText();

struct ExcludeRow {
    std::string folder;  // ending in "/"; a drive-relative entry does not start with "/"
    bool withSubFolders = false;
    bool operator==(const ExcludeRow&) const = default;
};

enum class ExcludeList { Exclusions = 0, Inclusions = 1 };

class SearchExcludeEditor {
public:
    // Both lists as stored (the exclusions with the defaults), sorted.
    void Load();

    const std::vector<ExcludeRow>& Rows(ExcludeList list) const { return rows_[Index(list)]; }
    // Appends an unmarked row for the folder (a final "/" added); false when the list has 150 rows.
    bool AddFolder(ExcludeList list, const std::string& folder);
    // False when `index` names no row (nothing selected).
    bool DeleteRow(ExcludeList list, int index);
    void SetWithSubFolders(ExcludeList list, int index, bool value);
    // The row's folder becomes the edited text (trimmed, a final "/" added); an empty text leaves it.
    void EditRow(ExcludeList list, int index, const std::string& text);

    // The rows as the routines of the lists take them: sorted, without duplicates.
    void Collect(TStringList& exclusions, TStringList& inclusions) const;
    // Whether the rows differ from the lists stored now (read again): in count, texts or marks.
    bool Changed() const;
    SaveResult Save() const;

private:
    static int Index(ExcludeList list) { return static_cast<int>(list); }
    std::vector<ExcludeRow> rows_[2];
};

}  // namespace duplicates
