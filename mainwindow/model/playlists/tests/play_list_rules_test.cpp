// play_list_rules_test.cpp — the picker's entry texts and layout, and the creator's combo lines,
// change test and tag import.
#include <gtest/gtest.h>

#include "mainwindow/model/playlists/play_list_rules.h"
#include "tests/harness/fixtures.h"

using namespace mainwindow;

TEST(PlayListRules, PickerTextsAndLayout) {
    EXPECT_EQ(PickerEntryCaption(3, "Trip"), "( 3 files )  -  Trip");
    EXPECT_EQ(PickerFolderLine("/photos/2024 trip/"), "In folder:(2024 trip)");
    EXPECT_TRUE(IsOtherFolderEntry("/photos/sub/", "/photos/"));
    // A missing closing slash doesn't make it another folder.
    EXPECT_FALSE(IsOtherFolderEntry("/photos", "/photos/"));
    struct Case {
        int entries, widest, width, height, newWidth;
    };
    // Height is 50 for each entry up to eight: 8 gives 400, and 12 stays at 400. A caption of 450
    // in a box of 400 widens it to 460, ten pixels beyond the caption. At 600 the width is left at
    // 400, which pins the limit as exclusive.
    for (const Case c :
         {Case{1, 100, 400, 50, 400}, Case{8, 100, 400, 400, 400}, Case{12, 100, 400, 400, 400},
          Case{3, 450, 400, 150, 460}, Case{3, 600, 400, 150, 400}}) {
        const PickerLayout l = LayoutPickerEntries(c.entries, c.widest, c.width);
        EXPECT_EQ(l.boxClientHeight, c.height) << c.entries;
        EXPECT_EQ(l.boxClientWidth, c.newWidth) << c.widest;
    }
}

TEST(PlayListRules, ComboLinesGiveNameAndTitle) {
    // The title has brackets of its own, so the name must end at the first ")" and not at the
    // last.
    EXPECT_EQ(CreatorLineName("(Zarnell2.plylst)  Summer (beach)"), "Zarnell2.plylst");
    EXPECT_EQ(CreatorLineTitle("(Zarnell2.plylst)  Summer (beach)"), "Summer (beach)");
    EXPECT_EQ(CreatorLineName("<No Saved Play Lists>"), "<No Saved Play Lists>");
    EXPECT_EQ(CreatorLineTitle("<No Saved Play Lists>"), "Enter Play List Description");
    EXPECT_FALSE(IsSavedPlayListLine("<No Saved Play Lists>"));
    const std::vector<std::string> items{"(a.plylst)  A", "(b.plylst)  B"};
    EXPECT_EQ(CreatorComboIndexFor(items, "a.plylst"), 0);
    EXPECT_EQ(CreatorComboIndexFor(items, ""), 1);  // none wanted: the last one
    // The comparison is case-sensitive: "A.plylst" matches nothing and falls back to the last
    // item, index 1.
    EXPECT_EQ(CreatorComboIndexFor(items, "A.plylst"), 1);

    testing_support::TempDir dir;
    EXPECT_EQ(CreatorComboItems(dir.Path()), (std::vector<std::string>{"<No Saved Play Lists>"}));
    dir.Write("Zarnell1.plylst", "[General]\r\nTitle=One\r\n");
    EXPECT_EQ(CreatorComboItems(dir.Path()), (std::vector<std::string>{"(Zarnell1.plylst)  One"}));
}

TEST(PlayListRules, TheChangeTestLooksAtTaggedPlacesTitleAndPreview) {
    // Positions 0 and 1 are tagged and show files 2 and 0; position 2 is untagged, so its file may
    // differ without counting as a change.
    const CreatorSnapshot base{{true, true, false}, {2, 0, 1}, "T", "p.jpg"};
    struct Case {
        const char* what;
        CreatorSnapshot now;
        bool unchanged;
    };
    const Case kCases[] = {
        {"same", base, true},
        {"untagged files moved", {{true, true, false}, {2, 0, 3}, "T", "p.jpg"}, true},
        {"tagged files swapped", {{true, true, false}, {0, 2, 1}, "T", "p.jpg"}, false},
        {"a tag added", {{true, true, true}, {2, 0, 1}, "T", "p.jpg"}, false},
        {"another count", {{true, true}, {2, 0}, "T", "p.jpg"}, false},
        {"title", {{true, true, false}, {2, 0, 1}, "T ", "p.jpg"}, false},
        {"preview", {{true, true, false}, {2, 0, 1}, "T", "P.jpg"}, false},
    };
    // The case's text is printed on failure, as the loop alone wouldn't tell which row broke.
    for (const Case& c : kCases) EXPECT_EQ(IsPlayListUnchanged(base, c.now), c.unchanged) << c.what;
}

TEST(PlayListRules, ImportTagsFollowsItsTable) {
    // Creator files a..d; the main window lists b, c and d (d tagged, b tagged, c not) and x.
    const std::vector<std::string> creator{"/f/a", "/f/b", "/f/c", "/f/d"};
    const std::vector<bool> now{true, false, true, false};
    const std::vector<bool> own{true, true, false, false};
    // The order differs from the creator's and /f/x is unknown there, so tags must be matched by
    // path, never by index.
    const std::vector<std::string> main{"/f/d", "/f/b", "/f/c", "/f/x"};
    const std::vector<bool> mainTags{true, true, false, true};
    struct Case {
        ImportTagsMode mode;
        std::vector<bool> expected;
    };
    // File a is not in the main window and stays tagged in each row. For b, c and d the own tags
    // give true, false, false; the main window's give true, false, true; adding keeps c's current
    // tag and sets b and d, so all are true.
    const Case kCases[] = {
        {ImportTagsMode::OwnTags, {true, true, false, false}},
        {ImportTagsMode::MainWindowOnly, {true, true, false, true}},
        {ImportTagsMode::AddMainWindow, {true, true, true, true}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ImportMainWindowTags(c.mode, creator, now, own, main, mainTags), c.expected)
            << static_cast<int>(c.mode);
    // Three different numbers go in, so the 2 proves that this caption follows the tagged count.
    EXPECT_EQ(CreatorCounterCaptions(2, 1, 9).playListFiles, "Play List Files: 2");
}
