// exclusion_editor.cpp — the rows of the exclusion window and their comparison with the store.
#include "duplicates/exclusions/exclusion_editor.h"

#include "core/base/path_helpers.h"
#include "platform/vcl/base/sysutils.h"

namespace duplicates {

namespace {

// Keeps the exclusion and inclusion folders as plain rows for editing and turns them back into
// flagged folder lists for comparing and saving. Load fills the rows from the store, the edit
// methods change only the rows, and nothing is stored until Save. Changed and Save both go through
// Collect, so what is compared is what would be written. In rows_, index 0 holds the exclusions
// and index 1 the inclusions.
std::vector<ExcludeRow> RowsOf(const TStringList& list) {
    std::vector<ExcludeRow> rows;
    for (int i = 0; i < list.Count(); ++i)
        rows.push_back({list.Get(i), (list.Tags(i) & kFolderWithSubFolders) != 0});
    return rows;
}

void Fill(const std::vector<ExcludeRow>& rows, TStringList& list) {
    PrepareFolderList(list);
    for (const auto& r : rows) {
        std::intptr_t flags = r.withSubFolders ? kFolderWithSubFolders : 0;
        // The drive-relative flag is not kept in the row but worked out from the text each time,
        // so it follows an edited path: "photos/" gets it, "/photos/" does not.
        if (!r.folder.empty() && r.folder[0] != '/') flags |= kFolderDriveRelative;
        AddFolderEntry(list, r.folder, flags);
    }
}

bool SameList(const TStringList& a, const TStringList& b) {
    // Equal counts are needed before the loop may index both lists. Entries are compared by
    // position, so the same folders in another order count as different.
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a.Get(i) != b.Get(i) || a.Tags(i) != b.Tags(i)) return false;
    return true;
}

}  // namespace

std::string TooManyFoldersText() {
    return "Too many folders specified. You are limited to " + std::to_string(kMaxFolderListEntries) +
           " folders in the list!";
}

void SearchExcludeEditor::Load() {
    TStringList exclusions, inclusions;
    PrepareFolderList(exclusions);
    PrepareFolderList(inclusions);
    LoadSearchExclusions(exclusions, inclusions);
    rows_[0] = RowsOf(exclusions);
    rows_[1] = RowsOf(inclusions);
}

bool SearchExcludeEditor::AddFolder(ExcludeList list, const std::string& folder) {
    auto& rows = rows_[Index(list)];
    // The limit holds for each list separately; at the limit the rows stay as they are and the
    // caller gets false.
    if (static_cast<int>(rows.size()) >= kMaxFolderListEntries) return false;
    rows.push_back({core::AddTrailingBackslash(folder), false});
    return true;
}

bool SearchExcludeEditor::DeleteRow(ExcludeList list, int index) {
    auto& rows = rows_[Index(list)];
    if (index < 0 || index >= static_cast<int>(rows.size())) return false;
    rows.erase(rows.begin() + index);
    return true;
}

void SearchExcludeEditor::SetWithSubFolders(ExcludeList list, int index, bool value) {
    auto& rows = rows_[Index(list)];
    if (index >= 0 && index < static_cast<int>(rows.size()))
        rows[static_cast<std::size_t>(index)].withSubFolders = value;
}

void SearchExcludeEditor::EditRow(ExcludeList list, int index, const std::string& text) {
    auto& rows = rows_[Index(list)];
    const std::string folder = Trim(text);
    // Text that is blank after trimming leaves the old folder in place instead of emptying the
    // row.
    if (folder.empty() || index < 0 || index >= static_cast<int>(rows.size())) return;
    rows[static_cast<std::size_t>(index)].folder = core::AddTrailingBackslash(folder);
}

void SearchExcludeEditor::Collect(TStringList& exclusions, TStringList& inclusions) const {
    exclusions.Clear();
    inclusions.Clear();
    Fill(rows_[0], exclusions);
    Fill(rows_[1], inclusions);
}

bool SearchExcludeEditor::Changed() const {
    TStringList exclusions, inclusions, storedExclusions, storedInclusions;
    Collect(exclusions, inclusions);
    PrepareFolderList(storedExclusions);
    PrepareFolderList(storedInclusions);
    // The store is read afresh rather than tracking edits, so a change that was undone by hand
    // counts as no change.
    LoadSearchExclusions(storedExclusions, storedInclusions);
    return !SameList(exclusions, storedExclusions) || !SameList(inclusions, storedInclusions);
}

SaveResult SearchExcludeEditor::Save() const {
    TStringList exclusions, inclusions;
    Collect(exclusions, inclusions);
    return SaveSearchExclusions(exclusions, inclusions);
}

}  // namespace duplicates
