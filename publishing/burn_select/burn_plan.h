// burn_plan.h — the burn wizard's logic without its window: the folder list with each folder's
// size, the job's total against a 700 MB CD and a 4.7 GB DVD, the order of the wizard's pages by
// job kind, the volume-name rule, the slide delay and the wizard's fixed texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "publishing/burn_select/burn_selection.h"

namespace publishing {

inline constexpr std::int64_t kCdKB = 716800;    // 700 MB
inline constexpr std::int64_t kDvdKB = 4590208;  // 4.7 GB
inline constexpr std::int64_t kViewerKB = 7168;  // the viewer's own files on the disc

// One line of the wizard's folder list.
struct TBurnFolderItem {
    std::string name;
    bool ticked = false;
    std::int64_t sizeKB = 0;
    std::string caption = "0MB";
};

// A file of the job with the folder item it came from (0: the main folder, n: the n-th item).
struct TSelectedBurnFile {
    std::string path;
    int folder = 0;
};

// The size of a folder item as the list shows it: MB with two decimals, six characters wide.
std::string FolderSizeCaption(std::int64_t kb);

// What the gauges and the space line show for a job of `totalKB`.
struct TSpaceLine {
    int percent700 = 0;
    int percentDvd = 0;
    std::string text;
    bool red = false;
};
TSpaceLine SpaceLineFor(std::int64_t totalKB);

class TBurnPlan {
public:
    TBurnSelection selection;
    std::vector<TBurnFolderItem> items;
    std::vector<TSelectedBurnFile> selected;
    std::int64_t mainSectors = 0;
    std::int64_t viewerKB = 0;
    std::int64_t cacheKB = 0;
    std::int64_t totalKB = 0;
    int percent700 = 0;

    // The folder list afresh: every folder of `parent` (one level, sorted), unticked.
    void FillFolderItems(const std::string& parent);
    // Each item's size alone, and the list of every file the job could take.
    void FillFolderSizes();
    // The ticked items' names into the selection.
    void SyncTicks();
    std::int64_t TickedSumKB() const;
    // The files the disc's thumbnail cache covers: the main folder's and the ticked items'.
    std::vector<std::string> FilesToCover() const;
    // TotalKB and Percent700 from the ticks, the cache size and the file system's overhead.
    TSpaceLine UpdateTotal();
};

// ---- The pages ----
inline constexpr int kFirstPage = 1;
inline constexpr int kLastPage = 9;
// The page Next leads to from pages 1 to 5 and 8; from page 6 and 7 the wizard checks first.
int NextPage(int page, int mode);
// The page Prev leads to; `excludedShown`: the excluded-files page was passed in this job.
int PrevPage(int page, int mode, bool excludedShown);
// Whether the excluded-files list is filled and shown for the job kind.
bool ModeListsExcluded(int mode);
// Whether page 6 is entered from the front through FillFolderSizes.
bool FillsSizesOnEntry(int fromPage, int toPage);

// ---- Texts ----
struct TModeHint {
    std::string text;
    bool browseAction = false;
};
TModeHint WhatToBurnHint(int mode);
// The message of an incomplete gallery (status 0 to 3); empty for a complete one.
std::string GalleryIncompleteText(const std::string& name, int status);
std::string ExcludedLine(const std::string& file);
struct TBigJobTexts {
    std::string caption, shortText, longText;
};
TBigJobTexts BigJobQuestion(std::int64_t totalKB);

// ---- Values ----
// Each of / \ ; : ? * & < > | becomes a blank, and the name is cut to 11 characters.
std::string CleanVolumeName(const std::string& name);
std::string VolumeNameWarning();
// The seconds of the delay list's item: 1 to 10, 15, 30, 60; 5 when none is chosen.
int SlideDelaySeconds(int itemIndex);
// The delay list's items.
std::vector<std::string> SlideDelayItems();

}  // namespace publishing
