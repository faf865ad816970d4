// burn_plan.cpp — the burn wizard's folder sizes, totals, page order and texts.
#include "publishing/burn_select/burn_plan.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace publishing {

namespace {

// Leaves an empty line between two paragraphs of a message. It is a plain C string, so one side of
// each "+" must already be a std::string; hence the explicit std::string(kCR2) in some texts.
constexpr const char* kCR2 = "\r\r";

// The product is formed in double, so large totals cannot overflow an integer. In the default
// rounding mode halves go to the even number: 100.5 gives 100 and 101.5 gives 102. `of` must not
// be zero.
int RoundPercent(std::int64_t totalKB, std::int64_t of) {
    return static_cast<int>(std::nearbyint(static_cast<double>(totalKB) * 100.0 / static_cast<double>(of)));
}

}  // namespace

// The number is padded to six characters so that short sizes line up: 1536 KB gives "  1.50MB",
// with two leading spaces. Larger numbers simply grow wider.
std::string FolderSizeCaption(std::int64_t kb) {
    char text[48];
    std::snprintf(text, sizeof text, "%6.2fMB", static_cast<double>(kb) / 1024.0);
    return text;
}

TSpaceLine SpaceLineFor(std::int64_t totalKB) {
    TSpaceLine line;
    line.percent700 = RoundPercent(totalKB, kCdKB);
    line.percentDvd = RoundPercent(totalKB, kDvdKB);
    // Tests the rounded percentage, so a total that exceeds the CD by less than half a percent
    // still counts as 100 and is not red.
    line.red = line.percent700 > 100;
    if (line.red)
        line.text = std::to_string(line.percent700) + "% of 700MB CD, or " + std::to_string(line.percentDvd) +
                    "% of 4.7GB DVD";
    else
        line.text =
            std::to_string(static_cast<std::int64_t>(std::nearbyint(static_cast<double>(totalKB) / 1024.0))) +
            "MB of space is required on the CD.";
    return line;
}

void TBurnPlan::FillFolderItems(const std::string& parent) {
    items.clear();
    // ListSubFolders is a callback that may be unset; the item list is then simply empty.
    const std::vector<std::string> folders = selection.disk.ListSubFolders
                                                 ? selection.disk.ListSubFolders(parent, false)
                                                 : std::vector<std::string>{};
    for (std::string f : folders) {
        while (!f.empty() && f.back() == '/') f.pop_back();
        // Only the last part of the path is kept: "/Photos/Trips/" loses its final slash and
        // becomes "Trips". Without any slash, npos + 1 wraps to 0 and the whole name is taken.
        items.push_back({f.substr(f.find_last_of('/') + 1)});
    }
    SyncTicks();
}

// The selection keeps its own list of ticked names, rebuilt here from the items. After changing an
// item's `ticked`, call this before asking the selection for files or sizes, or it works with the
// old ticks.
void TBurnPlan::SyncTicks() {
    selection.tickedItems.clear();
    for (const TBurnFolderItem& item : items)
        if (item.ticked) selection.tickedItems.push_back(item.name);
}

// Measures each folder by difference. The files are collected once with nothing ticked, then once
// for each folder with that folder alone ticked, and the growth over the first result is the
// folder's size. The user's ticks are put aside meanwhile and restored at the end. This takes one
// collection more than there are folders, so it is the costly step of the plan.
void TBurnPlan::FillFolderSizes() {
    const bool includeMain = !selection.choices.WebMode();
    std::vector<bool> ticks;
    // Saves each tick and clears it in one step; the baseline below must be taken with no folder
    // ticked.
    for (TBurnFolderItem& item : items) ticks.push_back(std::exchange(item.ticked, false));
    selected.clear();
    SyncTicks();
    std::vector<std::string> files;
    // The baseline: the block count of the main folder alone. In web gallery mode the main folder
    // is not included.
    mainSectors = selection.CollectBurnFiles(false, includeMain, files, nullptr);
    for (std::string& f : files) selected.push_back({std::move(f), 0});
    const std::size_t mainCount = selected.size();
    for (std::size_t n = 0; n < items.size(); ++n) {
        items[n].ticked = true;
        SyncTicks();
        std::vector<std::string> scratch;
        const std::int64_t blocks = selection.CollectBurnFiles(false, includeMain, scratch, nullptr);
        // The main folder's files come first in the scratch list; they are listed once, under 0.
        for (std::size_t i = mainCount; i < scratch.size(); ++i)
            selected.push_back({std::move(scratch[i]), static_cast<int>(n + 1)});
        // A block counts as 2 KB. With 100 blocks for the main folder and 612 with this folder
        // ticked, the folder has 512 blocks, which is 1024 KB and the caption "  1.00MB".
        items[n].sizeKB = (blocks - mainSectors) * 2;
        items[n].caption = FolderSizeCaption(items[n].sizeKB);
        // Unticked again before the next round, otherwise the next folder's size would include
        // this one.
        items[n].ticked = false;
    }
    for (std::size_t n = 0; n < items.size(); ++n) items[n].ticked = ticks[n];
    SyncTicks();
}

// Uses the sizes that FillFolderSizes stored, so a changed tick needs no new collection.
std::int64_t TBurnPlan::TickedSumKB() const {
    std::int64_t sum = 0;
    for (const TBurnFolderItem& item : items)
        if (item.ticked) sum += item.sizeKB;
    return sum;
}

std::vector<std::string> TBurnPlan::FilesToCover() const {
    std::vector<std::string> files;
    for (const TSelectedBurnFile& s : selected) {
        // Files of the main folder are always covered, the others only while their folder is
        // ticked. The bound check matters because FillFolderItems replaces the items but leaves
        // `selected` alone, so an old folder number can lie beyond the new list; such files are
        // left out.
        const bool ticked = s.folder == 0 || (s.folder <= static_cast<int>(items.size()) &&
                                              items[static_cast<std::size_t>(s.folder - 1)].ticked);
        if (ticked) files.push_back(s.path);
    }
    return files;
}

TSpaceLine TBurnPlan::UpdateTotal() {
    // Done first, so that the selection works from the same ticks as the sum below.
    SyncTicks();
    // mainSectors counts 2 KB blocks, hence the factor 2; the other terms are in KB already. With
    // 1024 KB ticked, 100 main blocks, no viewer and an overhead of 400 KB, the total is 1024 +
    // 200 + 400 = 1624 KB.
    totalKB = TickedSumKB() + 2 * mainSectors + (selection.choices.IncludeViewer() ? viewerKB + cacheKB : 0) +
              selection.FileSystemOverheadKB();
    TSpaceLine line = SpaceLineFor(totalKB);
    percent700 = line.percent700;
    return line;
}

// Page 3 belongs to the current folder mode alone, and page 5 is skipped when all files are
// burned. Web galleries go 1, 2, 6, 7, 8, 9, and the all files mode goes 1, 2, 4, 6, 7, 8, 9. Page
// 9 and unknown pages answer themselves.
int NextPage(int page, int mode) {
    switch (page) {
        case 1:
            return 2;
        case 2:
            return mode == kBurnCurrentFolder ? 3 : mode == kBurnWebGalleries ? 6 : 4;
        case 3:
            return 4;
        case 4:
            return mode == kBurnAnyFolderAllFiles ? 6 : 5;
        case 5:
            return 6;
        case 6:
            return 7;
        case 7:
        case 8:
            return page + 1;
        default:
            return page;
    }
}

// Undoes the mode's jumps in NextPage, so a change to one function needs the matching change in
// the other. Page 1 stays where it is.
int PrevPage(int page, int mode, bool excludedShown) {
    switch (page) {
        case 1:
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return mode == kBurnCurrentFolder ? 3 : 2;
        case 5:
            return 4;
        case 6:
            return mode == kBurnWebGalleries ? 2 : mode == kBurnAnyFolderAllFiles ? 4 : 5;
        case 7:
            return 6;
        case 8:
            // Page 7 is visited on the way back only if it was shown and the mode lists excluded
            // files; otherwise 8 goes straight to 6.
            return excludedShown && ModeListsExcluded(mode) ? 7 : 6;
        case 9:
            return 8;
        default:
            return page;
    }
}

// These are the two modes that burn viewable files only, so only they can leave files out.
bool ModeListsExcluded(int mode) {
    return mode == kBurnCurrentFolder || mode == kBurnAnyFolder;
}

// True only when page 6 is reached from an earlier page: 2 to 6 answers true, while 8 back to 6
// answers false and the sizes already measured can stay.
bool FillsSizesOnEntry(int fromPage, int toPage) {
    return toPage == 6 && fromPage < 6;
}

// The flag beside the text is true exactly for the two modes whose text offers browsing for a
// folder. Any mode not named in the cases gets the web gallery text.
TModeHint WhatToBurnHint(int mode) {
    const std::string viewable = "ONLY files that are viewable or playable by K7 - Tolvaro will be burned.";
    const std::string browse =
        "NOTE: You can also click the green action button at the upper right corner of this message to "
        "BROWSE "
        "NOW for any folder.";
    switch (mode) {
        case kBurnCurrentFolder:
            return {
                "You have selected to burn ONLY VIEWABLE files from the CURRENT viewing folder. " + viewable +
                    kCR2 +
                    "NOTE: You can select ALL FILES if you don't want to exclude ANY files from the burn.",
                false};
        case kBurnAnyFolder:
            return {"You have selected to burn ONLY VIEWABLE files from ANY FOLDER that you choose. " +
                        viewable + kCR2 + browse,
                    true};
        case kBurnAnyFolderAllFiles:
            return {
                "You have selected to burn ALL FILES from ANY FOLDER that you choose. If you don't want to "
                "waste extra space on the CD and only need files that are viewable or playable by K7 - "
                "Tolvaro, then select ONLY VIEWABLE." +
                    std::string(kCR2) + browse,
                true};
        default:
            return {
                "You have selected to burn Web Galleries. Later in the wizard you can select which web "
                "gallery "
                "folders you want to burn." +
                    std::string(kCR2) +
                    "NOTE: If you don't have any web galleries created yet, you can do so by clicking on the "
                    "\"Auto Web Page Gallery Creation\" button",
                false};
    }
}

std::string GalleryIncompleteText(const std::string& name, int status) {
    const char* reason = nullptr;
    switch (status) {
        case kGalleryMissingFolders:
            reason = "It doesn't contain the expected sub-folders.";
            break;
        case kGalleryNoImages:
            reason = "There are NO images in the Web Gallery.";
            break;
        case kGalleryTooFewThumbnails:
            reason = "There are more images in the Web Gallery than are in the webthumbs sub-folder.";
            break;
        case kGalleryNoPages:
            reason = "It doesn't contain any of the expected web page(HTML) files.";
            break;
        default:
            // An empty text means that the status is none of the four faults, so there is nothing
            // to report.
            return {};
    }
    return "The Web Gallery \"" + name + "\" is not complete. " + reason +
           " You will need to re-build this web gallery." + kCR2 +
           "This web gallery will NOT be able to be selected.";
}

std::string ExcludedLine(const std::string& file) {
    return file + "           - (Not viewable by " + "K7 - Tolvaro" + ")";
}

TBigJobTexts BigJobQuestion(std::int64_t totalKB) {
    // Integer division drops the remainder: 4500000 KB gives "4394MB".
    const std::string mb = std::to_string(totalKB / 1024) + "MB";
    const std::string go = "Do you wish to continue with CD burning process?";
    return {
        "Burning a large amount of data...",
        "You are about to burn a CD with a large amount of data. " + mb + kCR2 + go,
        mb + " of available space is required on the CD in order to burn all the data to the CD." + kCR2 +
            "Blank DVDs can hold up to 4.7GB(4700MB) or 8.54GB(8540MB) depending on if the DVD media is dual "
            "layer." +
            kCR2 +
            "If you do not place a CD/DVD large enough to hold all the data, then the burn process will "
            "fail." +
            kCR2 +
            "NOTE: When the burn fails, your CD/DVD blank will not be ruined. You may use it again for "
            "another burn." +
            kCR2 + go};
}

std::string CleanVolumeName(const std::string& name) {
    std::string clean = name;
    // Each forbidden character becomes one space, so the length does not change: "a/b:c" turns
    // into "a b c".
    for (char& c : clean)
        if (std::string_view("/\\;:?*&<>|").find(c) != std::string_view::npos) c = ' ';
    if (clean.size() > 11) {
        // The limit is 11 bytes, not characters. Ten ASCII letters followed by a two-byte letter
        // make 12 bytes; byte 11 is the second half of that letter, so the cut moves back to 10
        // and the whole letter is dropped.
        std::size_t cut = 11;
        // Never cut a character of several bytes in two.
        while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) --cut;
        clean.resize(cut);
    }
    return clean;
}

std::string VolumeNameWarning() {
    // The characters and the limit of 11 are written out again here; keep them the same as in
    // CleanVolumeName.
    return std::string("Your volume name contains invalid letters. Please do NOT use (/\\;:?*&<>|).") + kCR2 +
           "Also, you can only have 11 characters in the volume name.";
}

// Translates a position in the SlideDelayItems list into seconds: 0 gives 1, 9 gives 10, 10 gives
// 15 and 12 gives 60. Any other index, such as -1 for no selection, gives 5.
int SlideDelaySeconds(int itemIndex) {
    if (itemIndex >= 0 && itemIndex <= 9) return itemIndex + 1;
    switch (itemIndex) {
        case 10:
            return 15;
        case 11:
            return 30;
        case 12:
            return 60;
        default:
            return 5;
    }
}

// The order must match SlideDelaySeconds, which knows only the position. The one-digit entries
// carry two extra spaces after the number.
std::vector<std::string> SlideDelayItems() {
    std::vector<std::string> items;
    for (int s = 1; s <= 9; ++s) items.push_back(std::to_string(s) + "   Second Delay");
    for (int s : {10, 15, 30, 60}) items.push_back(std::to_string(s) + " Second Delay");
    return items;
}

}  // namespace publishing
