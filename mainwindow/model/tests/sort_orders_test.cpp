// sort_orders_test.cpp — the files list's orders and the partial file-name rules.
#include <gtest/gtest.h>

#include "mainwindow/model/sort_orders.h"

using namespace mainwindow;

// The rows are a sample of the order numbers. The last column checks a chain, from order number to
// list mode to the scan that mode needs: 13 gives the dimensions mode and a Dimensions scan, 16 an
// Exif date mode and an Exif scan, while name and size orders need none.
TEST(SortOrders, EachOrderHasItsNameAndListMode) {
    struct Case {
        int order;
        const char* name;
        browser::TSortMode mode;
        SortScan scan;
    };
    const Case kCases[] = {
        {0, "Random File Order", browser::smFileRandom, SortScan::None},
        {1, "Checkmarked Files To Front", browser::smFileCheckedAsc, SortScan::None},
        {3, "Filename Ascending", browser::smFileNameAsc, SortScan::None},
        {8, "PARTial Filename Descending", browser::smFileNamePartialDesc, SortScan::None},
        {12, "File Size Descending", browser::smFileSizeDesc, SortScan::None},
        {13, "Image Dimensions Ascending", browser::smImageDimensionsAsc, SortScan::Dimensions},
        {16, "Camera EXIF Date Descending", browser::smExifDateDesc, SortScan::Exif},
        {18, "Camera EXIF Make/Model Descending", browser::smExifMakeModelDesc, SortScan::Exif},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(SortOrderName(c.order), c.name);
        EXPECT_EQ(SortModeForOrder(c.order), c.mode);
        EXPECT_EQ(ScanForMode(SortModeForOrder(c.order)), c.scan);
    }
    // A number without an order is not an error. Its name is empty, and its mode falls back to
    // ascending file names.
    EXPECT_EQ(SortOrderName(19), "");
    EXPECT_EQ(SortModeForOrder(-1), browser::smFileNameAsc);
    // Lines of a hint are separated by a lone \r, and the folder hint also indents its second line
    // by three blanks, so both belong to the expected text.
    EXPECT_EQ(SortButtonHint(3), "SORT files list. Currently sorted by:\rFilename Ascending");
    EXPECT_EQ(FolderSortButtonHint(1), "SORT folders list. Currently sorted by:\r   Folder's modified DATE");
}

TEST(SortOrders, ScanWindowOpensAfterTwoSecondsAndUpdatesEvery25Files) {
    // The limit is strict: 2000 is still too early and 2001 is due. With the flag set, even 5000
    // does not make it due.
    EXPECT_FALSE(ScanWindowDue(2000, false));
    EXPECT_TRUE(ScanWindowDue(2001, false));
    EXPECT_FALSE(ScanWindowDue(5000, true));
    // An update is due on multiples of 25, zero included, and only with the flag set. So 50
    // passes, 30 does not, and 25 fails for its flag alone.
    EXPECT_TRUE(ScanUpdateDue(0, true));
    EXPECT_TRUE(ScanUpdateDue(50, true));
    EXPECT_FALSE(ScanUpdateDue(30, true));
    EXPECT_FALSE(ScanUpdateDue(25, false));
    // The bracket holds the difference of the two numbers, 200 - 50 = 150, so it counts down as
    // the second one grows.
    EXPECT_EQ(ScanStatusText(200, 50, "a.jpg"), "Scanning:[150]  a.jpg");
    const ScanTexts exif = ScanWindowTexts(SortScan::Exif);
    EXPECT_EQ(exif.caption, "Scanning Image's Exif Camera Info...");
    EXPECT_EQ(exif.cancelCaption, "Stop Scanning Exif Camera Info");
    EXPECT_NE(ScanWindowTexts(SortScan::Dimensions).hint.find("IMAGE DIMENSIONS"), std::string::npos);
}

TEST(PartialSamples, EveryStepthNameWithoutFolderAndExtensionPaddedToTheLongest) {
    std::vector<std::string> names;
    for (int i = 0; i < 230; ++i) names.push_back("/p/IMG_" + std::to_string(1000 + i) + ".JPG");
    // Index 4 is a multiple of the step, so this name is sure to be sampled, as samples[1]. Its 13
    // characters set the width, and the 8 of IMG_1000 get five blanks.
    names[4] = "/p/LONGER_NAME_4.JPG";
    const auto samples = PartialSamples(names);
    // Indexes 0, 4, 8 up to 228 are taken, which makes 228 / 4 + 1 = 58.
    ASSERT_EQ(samples.size(), 58u);  // step 230 div 50 = 4
    EXPECT_EQ(samples[0], "IMG_1000     ");
    EXPECT_EQ(samples[1], "LONGER_NAME_4");
    EXPECT_EQ(samples[2], "IMG_1008     ");
    // Fewer than 100 names: all of them.
    EXPECT_EQ(PartialSamples(std::vector<std::string>(99, "/a/b.c")).size(), 99u);
    EXPECT_TRUE(PartialSamples({}).empty());
}

TEST(PartialSlices, SliceAndHighlightOfASample) {
    // The start counts from 1: characters 3 to 5 of IMG_1020 are G, _ and 1. The highlight's
    // column counts from 0, so the same start gives column 2.
    EXPECT_EQ(PartialSlice("IMG_1020", 3, 3), "G_1");
    const SliceSpan span = HighlightSpan(8, 3, 3);
    EXPECT_EQ(span.column, 2);
    EXPECT_EQ(span.count, 3);
    // A start beyond a short name: blanks as its slice, nothing highlighted.
    EXPECT_EQ(PartialSlice("AB   ", 5, 3), "   ");
    EXPECT_EQ(HighlightSpan(2, 5, 3).count, 0);
    // Cut at the line's end.
    EXPECT_EQ(HighlightSpan(8, 7, 5).count, 2);
}

TEST(PartialSlices, ASelectionGivesStartAndLengthInEitherDirection) {
    struct Case {
        int startColumn, endColumn, start, length;
    };
    const Case kCases[] = {
        {4, 8, 5, 4},  // characters 5 to 8, dragged forward
        {8, 4, 5, 4},  // the same, columns given the other way
        {6, 6, 7, 1},  // a click without selection
        {0, 0, 1, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.startColumn);
        // Selection columns count from 0 and the start from 1, so the start is the smaller column
        // plus one. The length is the distance between the columns but at least 1, which turns a
        // plain click into a one-character slice.
        const PartialSlicePick pick = SliceFromSelection(c.startColumn, c.endColumn);
        EXPECT_EQ(pick.start, c.start);
        EXPECT_EQ(pick.length, c.length);
    }
}
