// tag_ranges_test.cpp — Shift-click blocks in either direction, the block choices, the tag
// commands, and the one-line scroll of the files list.
#include <gtest/gtest.h>

#include "mainwindow/model/tag_ranges.h"

using namespace mainwindow;

// Both ends belong to the block, so 5 to 12 counts 12 - 5 + 1 = 8 files and a block on one file
// counts 1. The clicked order is lost on purpose: first is the smaller index.
TEST(TagRanges, ShiftBlocksInEitherDirectionAreTheSameEightFiles) {
    EXPECT_EQ(OrderedBlock(5, 12), (TagBlock{5, 12}));
    EXPECT_EQ(OrderedBlock(12, 5), (TagBlock{5, 12}));
    EXPECT_EQ(OrderedBlock(12, 5).Count(), 8);
    EXPECT_EQ(OrderedBlock(3, 3).Count(), 1);
}

TEST(TagRanges, BlockChoicesChangeOnlyTheBlock) {
    std::vector<bool> start(16, false);
    // Inside the block 5 to 12 three files are tagged (5, 7, 12) and five are not. Hence Check
    // changes 5, Uncheck 3 and Flip 8. Files 0 and 13 are tagged outside it, and 13 would reveal
    // an end that is off by one.
    for (int i : {0, 5, 7, 12, 13}) start[static_cast<std::size_t>(i)] = true;
    const TagBlock block = OrderedBlock(12, 5);
    struct Case {
        TagChoice choice;
        int changed;
    };
    for (const Case c : {Case{TagChoice::Check, 5}, Case{TagChoice::Uncheck, 3}, Case{TagChoice::Flip, 8},
                         Case{TagChoice::Cancel, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        // Each choice works on a fresh copy, so the counts do not depend on the order of the
        // cases.
        std::vector<bool> tags = start;
        EXPECT_EQ(ApplyTagChoice(tags, block, c.choice), c.changed);
        for (int i = 0; i < 16; ++i) {
            const auto u = static_cast<std::size_t>(i);
            const bool inside = i >= 5 && i <= 12;
            // Inside the block the expected tag comes from TagAfter, which ties the single-file
            // rule to the block operation. Outside it the starting tag must survive.
            EXPECT_EQ(tags[u], inside ? TagAfter(c.choice, start[u]) : start[u]) << i;
        }
    }
    // Flip inverts each file by itself: the tagged ones of the block are untagged.
    std::vector<bool> tags = start;
    ApplyTagChoice(tags, block, TagChoice::Flip);
    EXPECT_FALSE(tags[5]);
    EXPECT_TRUE(tags[6]);
    EXPECT_FALSE(tags[12]);
}

TEST(TagRanges, BlockPastTheListIsCut) {
    std::vector<bool> tags(4, false);
    // The block may reach past the list. Of 2 to 9 only files 2 and 3 exist, and the result counts
    // just the tags that changed.
    EXPECT_EQ(ApplyTagChoice(tags, {2, 9}, TagChoice::Check), 2);
    EXPECT_EQ(tags, (std::vector<bool>{false, false, true, true}));
}

TEST(TagRanges, TagCommands) {
    std::vector<bool> tags{true, false, true};
    // The three commands run on the same vector, each starting from the result of the one before.
    ApplyTagAll(tags, TagAllCommand::Flip);
    EXPECT_EQ(tags, (std::vector<bool>{false, true, false}));
    ApplyTagAll(tags, TagAllCommand::All);
    EXPECT_EQ(tags, (std::vector<bool>{true, true, true}));
    ApplyTagAll(tags, TagAllCommand::None);
    EXPECT_EQ(tags, (std::vector<bool>{false, false, false}));
    // An empty list is valid input and stays empty.
    std::vector<bool> empty;
    ApplyTagAll(empty, TagAllCommand::All);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(CheckedCaption(0), "Checked: 0");
}

TEST(TagRanges, BlockQuestionNamesBothEnds) {
    EXPECT_EQ(
        BlockQuestionShortText(8),
        "You have the choice of CHECKING/TAGGING the 8 file(s) you just blocked off (highlighted) with the "
        "SHIFT key.");
    const std::string text = BlockQuestionLongText("e.jpg", "l.jpg", 8);
    // The long text is searched only for the part that names the ends and the count. Its line
    // breaks are lone \r characters.
    EXPECT_NE(text.find("Start At:  e.jpg\rEnd At :  l.jpg\rHighlighted Files : 8\r\r"), std::string::npos);
}

// The arguments act as the top row, the selected row and the number of rows that fit. The result
// is a step of -1, 0 or 1 lines, never a jump: row 14 lies five rows below a ten-row view and
// still gives 1.
TEST(TagRanges, KeepSelectionScrollsOneLine) {
    EXPECT_EQ(KeepSelectionScroll(0, 9, 10), 1);   // the last visible row
    EXPECT_EQ(KeepSelectionScroll(0, 14, 10), 1);  // below
    // Reaching the top row scrolls up by one so that the row before the selection comes into view.
    // This needs a row above, which is why top row 0 gives 0 in the next check.
    EXPECT_EQ(KeepSelectionScroll(4, 4, 10), -1);  // the top row
    EXPECT_EQ(KeepSelectionScroll(0, 0, 10), 0);   // nothing above the first row
    EXPECT_EQ(KeepSelectionScroll(0, 5, 10), 0);
    EXPECT_EQ(KeepSelectionScroll(0, 5, 1), 0);  // fewer than two rows fit
}
