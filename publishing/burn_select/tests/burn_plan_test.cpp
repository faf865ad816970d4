// burn_plan_test.cpp — the wizard's numbers and rules: space lines, folder captions, page order per
// job kind, the volume name, the slide delay and the folder sizes.
#include <gtest/gtest.h>

#include <map>

#include "publishing/burn_select/burn_plan.h"

using namespace publishing;

namespace {

// Red follows the rounded percentage, not the raw size: 720,000 KB is more than kCdKB but comes to
// 100.4%, shown as 100 and still black, while 724,000 KB gives 101 and turns red. The DVD share
// rounds to the nearest number, 15.7 to 16.
TEST(SpaceLine, BlackUpToAFullCdRedBeyond) {
    struct Case {
        std::int64_t kb;
        int cd, dvd;
        bool red;
        const char* text;
    };
    const Case cases[] = {
        {720000, 100, 16, false, "703MB of space is required on the CD."},
        {724000, 101, 16, true, "101% of 700MB CD, or 16% of 4.7GB DVD"},
        {0, 0, 0, false, "0MB of space is required on the CD."},
        {716800 * 3, 300, 47, true, "300% of 700MB CD, or 47% of 4.7GB DVD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kb);
        const TSpaceLine line = SpaceLineFor(c.kb);
        EXPECT_EQ(line.percent700, c.cd);
        EXPECT_EQ(line.percentDvd, c.dvd);
        EXPECT_EQ(line.red, c.red);
        EXPECT_EQ(line.text, c.text);
    }
}

// The width of six is a minimum that pads small sizes with blanks: 1,536 KB is 1.50 MB with two
// blanks before it. 5,120.00 needs seven characters and is not cut.
TEST(FolderCaption, TwoDecimalsSixWide) {
    EXPECT_EQ(FolderSizeCaption(0), "  0.00MB");
    EXPECT_EQ(FolderSizeCaption(1536), "  1.50MB");
    EXPECT_EQ(FolderSizeCaption(5 * 1024 * 1024), "5120.00MB");
}

// Next and Prev from every page, one row per job kind.
TEST(PageFlow, PagesPerJobKind) {
    struct Case {
        int mode;
        int next[9];
        int prev[9];
    };
    //                    from page:  1  2  3  4  5  6  7  8  9
    const Case cases[] = {
        {kBurnCurrentFolder, {2, 3, 4, 5, 6, 7, 8, 9, 9}, {1, 1, 2, 3, 4, 5, 6, 7, 8}},
        {kBurnAnyFolder, {2, 4, 4, 5, 6, 7, 8, 9, 9}, {1, 1, 2, 2, 4, 5, 6, 7, 8}},
        {kBurnAnyFolderAllFiles, {2, 4, 4, 6, 6, 7, 8, 9, 9}, {1, 1, 2, 2, 4, 4, 6, 6, 8}},
        {kBurnWebGalleries, {2, 6, 4, 5, 6, 7, 8, 9, 9}, {1, 1, 2, 2, 4, 2, 6, 6, 8}},
    };
    // The rows also hold pages a job kind jumps over, such as page 3 for web galleries, so both
    // functions must answer for every page. At the ends they stay put: Prev of 1 is 1 and Next of
    // 9 is 9.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        for (int page = 1; page <= 9; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(NextPage(page, c.mode), c.next[page - 1]);
            EXPECT_EQ(PrevPage(page, c.mode, true), c.prev[page - 1]);
        }
    }
    // Page 7 is passed over on the way back when it was not shown in this job; with true, the
    // table above expects 7 for this job kind.
    EXPECT_EQ(PrevPage(8, kBurnCurrentFolder, false), 6);
    EXPECT_TRUE(ModeListsExcluded(kBurnAnyFolder));
    EXPECT_FALSE(ModeListsExcluded(kBurnAnyFolderAllFiles));
    EXPECT_FALSE(ModeListsExcluded(kBurnWebGalleries));
}

TEST(VolumeName, ForbiddenLettersBecomeBlanksAndElevenStay) {
    struct Case {
        const char* typed;
        const char* clean;
    };
    // "My:Holiday;2004" is cut right after the blank that replaced the semicolon, so a trailing
    // blank stays. The umlauts take two bytes each in UTF-8: five fill 10 of the 11 places, and
    // the sixth is dropped whole instead of being split.
    const Case cases[] = {{"My:Holiday;2004", "My Holiday "},
                          {"Tolvaro", "Tolvaro"},
                          {"a/b\\c*d?e|", "a b c d e "},
                          {"ÄÖÜäöüß", "ÄÖÜäö"}};
    for (const Case& c : cases) EXPECT_EQ(CleanVolumeName(c.typed), c.clean) << c.typed;
}

// Items 0 to 9 stand for 1 to 10 seconds and the last three for 15, 30 and 60. An index on either
// side of the list, -1 or 13, falls back to 5. One-digit numbers are followed by three blanks,
// two-digit ones by a single blank.
TEST(SlideDelay, ItemsAndSeconds) {
    const auto items = SlideDelayItems();
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[0], "1   Second Delay");
    EXPECT_EQ(items[9], "10 Second Delay");
    EXPECT_EQ(items[12], "60 Second Delay");
    struct Case {
        int item, seconds;
    };
    for (const Case c : {Case{0, 1}, {4, 5}, {9, 10}, {10, 15}, {11, 30}, {12, 60}, {-1, 5}, {13, 5}})
        EXPECT_EQ(SlideDelaySeconds(c.item), c.seconds) << c.item;
}

TEST(ModeHints, BrowseActionOnlyForAnyFolder) {
    EXPECT_FALSE(WhatToBurnHint(0).browseAction);
    EXPECT_TRUE(WhatToBurnHint(1).browseAction);
    EXPECT_TRUE(WhatToBurnHint(2).browseAction);
    EXPECT_FALSE(WhatToBurnHint(3).browseAction);
    EXPECT_NE(WhatToBurnHint(0).text.find("CURRENT viewing folder. ONLY files"), std::string::npos);
    EXPECT_NE(WhatToBurnHint(3).text.find("\r\rNOTE: If you don't have any web galleries"),
              std::string::npos);
    // 724,000 KB / 1,024 is 707.03, shown as 707MB.
    const TBigJobTexts big = BigJobQuestion(724000);
    EXPECT_EQ(big.shortText,
              "You are about to burn a CD with a large amount of data. 707MB\r\r"
              "Do you wish to continue with CD burning process?");
}

// Folders of a fixed size each (one file of `kb` KB less one byte, so exactly kb/2 blocks).
TEST(FolderSizes, EachItemAloneAndTheFilesNumberedByItem) {
    // Each size is one byte short of a block boundary, so no extra block is added: 4,095 bytes
    // take 2 blocks, 2,047 take 1 and 8,191 take 4.
    std::map<std::string, std::int64_t> sizes = {
        {"/m/a.jpg", 4095}, {"/m/A/x.jpg", 2047}, {"/m/B/y.jpg", 8191}};
    TBurnPlan plan;
    plan.selection.mainFolder = "/m/";
    plan.selection.disk.ListFiles = [&](const std::string& folder, std::uint16_t) {
        TBurnListing l;
        for (const auto& [f, size] : sizes)
            if (f.rfind(folder, 0) == 0 && f.find('/', folder.size()) == std::string::npos) {
                l.files.push_back(f);
                l.sizes.push_back(size);
            }
        return l;
    };
    plan.selection.disk.ListSubFolders = [](const std::string& folder, bool) {
        return folder == "/m/" ? std::vector<std::string>{"/m/A/", "/m/B/"} : std::vector<std::string>{};
    };
    plan.FillFolderItems("/m/");
    ASSERT_EQ(plan.items.size(), 2u);
    EXPECT_EQ(plan.items[0].caption, "0MB");
    // Only B is ticked, so the test can tell whether sizing every item alone disturbs the user's
    // ticks.
    plan.items[1].ticked = true;
    plan.FillFolderSizes();
    // This figure is in blocks, while the items' sizes below are in KB.
    EXPECT_EQ(plan.mainSectors, 2);
    EXPECT_EQ(plan.items[0].sizeKB, 2);
    EXPECT_EQ(plan.items[1].sizeKB, 8);
    // 8 KB is 0.0078 MB, which rounds up to 0.01.
    EXPECT_EQ(plan.items[1].caption, "  0.01MB");
    EXPECT_TRUE(plan.items[1].ticked);  // the ticks are back
    // The list holds the files of unticked items too, numbered by item with 0 for the main folder;
    // FilesToCover then leaves out A's file because A is not ticked.
    ASSERT_EQ(plan.selected.size(), 3u);
    EXPECT_EQ(plan.selected[1].folder, 1);
    EXPECT_EQ(plan.selected[2].folder, 2);
    EXPECT_EQ(plan.FilesToCover(), (std::vector<std::string>{"/m/a.jpg", "/m/B/y.jpg"}));
    plan.UpdateTotal();
    // B's 8 KB, the main folder's 2 blocks of 2 KB and the file system's share; A's 2 KB must not
    // appear. The overhead is asked of the same selection, so the test does not depend on its
    // exact size.
    EXPECT_EQ(plan.totalKB, 8 + 2 * 2 + plan.selection.FileSystemOverheadKB());
}

}  // namespace
