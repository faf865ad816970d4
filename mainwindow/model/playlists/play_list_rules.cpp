// play_list_rules.cpp — the picker's and the creator's decisions.
#include "mainwindow/model/playlists/play_list_rules.h"

#include <algorithm>
#include <unordered_map>

#include "mainwindow/model/playlists/play_list_file.h"
#include "platform/vcl/base/sysutils.h"

namespace mainwindow {

// Makes the texts, sizes and choices of the picker and the creator from plain values, so the
// windows only have to show them. Creator lines have the form that ListFolderPlayLists writes, and
// the line helpers take the name and the title out of it again, so both sides must change
// together. The unchanged test and the tag import work on parallel lists, where one index stands
// for the same picture.
std::string PickerEntryCaption(int count, const std::string& title) {
    return "( " + std::to_string(count) + " files )  -  " + title;
}

std::string PickerFolderLine(const std::string& folder) {
    return "In folder:(" + ExtractFileName(ExcludeTrailingPathDelimiter(folder)) + ")";
}

bool IsOtherFolderEntry(const std::string& entryFolder, const std::string& pickerFolder) {
    // Folders compare exactly: two spellings are two folders here.
    return IncludeTrailingPathDelimiter(entryFolder) != IncludeTrailingPathDelimiter(pickerFolder);
}

PickerLayout LayoutPickerEntries(int entryCount, int widestCaption, int boxClientWidth) {
    PickerLayout layout;
    layout.boxClientHeight = std::min(entryCount, kPickerVisibleEntries) * kPickerEntryHeight;
    layout.boxClientWidth = boxClientWidth;
    // The box only grows, and only for captions below the limit: a width of 300 and a caption of
    // 340 below that limit give 350. A caption at or above the limit leaves the width as it was.
    if (widestCaption > boxClientWidth && widestCaption < kPickerWidestCaption)
        layout.boxClientWidth = widestCaption + 10;
    return layout;
}

std::vector<std::string> CreatorComboItems(const std::string& folder) {
    // This line stays only when the folder has no play lists; otherwise ListFolderPlayLists
    // replaces it.
    std::vector<std::string> items{kNoSavedPlayLists};
    ListFolderPlayLists(folder, items);
    return items;
}

int CreatorComboIndexFor(const std::vector<std::string>& items, const std::string& wantedName) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (CreatorLineName(items[i]) == wantedName) return static_cast<int>(i);
    // Without a match the last line is chosen. For an empty vector this gives -1, but
    // CreatorComboItems returns at least one line.
    return static_cast<int>(items.size()) - 1;
}

std::string CreatorLineName(const std::string& line) {
    const auto close = line.find(')');
    if (close == std::string::npos || line.empty()) return line;
    // With the bracket at position 0, close - 1 would wrap around and substr would return the rest
    // of the line instead of nothing.
    return close == 0 ? std::string() : line.substr(1, close - 1);
}

std::string CreatorLineTitle(const std::string& line) {
    if (!IsSavedPlayListLine(line)) return kEnterPlayListDescription;
    const auto close = line.find(')');
    if (close == std::string::npos) return {};
    const std::string rest = line.substr(close + 1);
    // Drops the two spaces after the bracket: "(a.plylst)  Trip" gives "Trip". The size check is
    // needed because substr throws when it starts beyond the end.
    return rest.size() <= 2 ? std::string() : rest.substr(2);
}

bool IsSavedPlayListLine(const std::string& line) {
    return line != kNoSavedPlayLists;
}

bool IsPlayListUnchanged(const CreatorSnapshot& snapshot, const CreatorSnapshot& now) {
    // Equal sizes are settled first, so the loop can use one index for both snapshots.
    if (snapshot.tags.size() != now.tags.size() || snapshot.files.size() != now.files.size()) return false;
    for (std::size_t i = 0; i < now.tags.size(); ++i) {
        if (snapshot.tags[i] != now.tags[i]) return false;
        // Names are compared only at tagged places, so a different file at an untagged place is no
        // change. Two tagged files that swapped places are one, since the order counts.
        if (now.tags[i] && (i >= now.files.size() || snapshot.files[i] != now.files[i])) return false;
    }
    return snapshot.title == now.title && snapshot.preview == now.preview;
}

std::vector<bool> ImportMainWindowTags(ImportTagsMode mode, const std::vector<std::string>& creatorPaths,
                                       const std::vector<bool>& creatorTags, const std::vector<bool>& ownTags,
                                       const std::vector<std::string>& mainPaths,
                                       const std::vector<bool>& mainTags) {
    std::vector<bool> tags = creatorTags;
    tags.resize(creatorPaths.size(), false);
    std::unordered_map<std::string, std::size_t> at;
    // If a path occurs twice, emplace keeps its first index, and only that entry can be changed by
    // the import.
    for (std::size_t i = 0; i < creatorPaths.size(); ++i) at.emplace(creatorPaths[i], i);
    for (std::size_t m = 0; m < mainPaths.size(); ++m) {
        const auto it = at.find(mainPaths[m]);
        // Creator pictures that the main window does not list are never reached, so they keep
        // their tags in all three modes.
        if (it == at.end()) continue;
        const std::size_t i = it->second;
        const bool taggedThere = m < mainTags.size() && mainTags[m];
        switch (mode) {
            case ImportTagsMode::OwnTags:
                tags[i] = i < ownTags.size() && ownTags[i];
                break;
            case ImportTagsMode::MainWindowOnly:
                tags[i] = taggedThere;
                break;
            case ImportTagsMode::AddMainWindow:
                // This mode only adds: a picture untagged in the main window keeps the tag it has
                // in the creator.
                if (taggedThere) tags[i] = true;
                break;
        }
    }
    return tags;
}

CreatorCounters CreatorCounterCaptions(int taggedCount, int selectedCount, int fileCount) {
    return {"Tagged: " + std::to_string(taggedCount), "Selected: " + std::to_string(selectedCount),
            "Total: " + std::to_string(fileCount), "Play List Files: " + std::to_string(taggedCount)};
}

}  // namespace mainwindow
