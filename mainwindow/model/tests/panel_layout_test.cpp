// The panel arithmetic of the main window.
#include <gtest/gtest.h>

#include "mainwindow/model/panel_layout.h"

namespace mainwindow {
namespace {

TEST(PanelLayout, FilesListAndFoldersLimits) {
    EXPECT_EQ(FittedFilesListHeight(271, 44), 223);
    EXPECT_EQ(LimitedFoldersHeight(479, 200, 100), -1);
    EXPECT_EQ(LimitedFoldersHeight(479, 379, 100), -1);  // exactly the minimum stays
    EXPECT_EQ(LimitedFoldersHeight(479, 380, 100), 369);
    EXPECT_EQ(LimitedFoldersHeight(150, 140, 100), 40);
    // The files list hidden and shown comes back at least 100 pixels wide when it had shrunk.
    EXPECT_EQ(RestoredListsWidth(0), 100);
    EXPECT_EQ(RestoredListsWidth(15), 100);
    EXPECT_EQ(RestoredListsWidth(16), 16);
    EXPECT_EQ(RestoredListsWidth(258), 258);
    EXPECT_EQ(ToggledCommentHeight(120), 75);
    EXPECT_EQ(ToggledCommentHeight(75), 120);
    EXPECT_EQ(ToggledCommentHeight(300), 120);
}

TEST(PanelLayout, DragHintAtTwentyThreePixels) {
    EXPECT_FALSE(IsFilesListDragAttempt(100, 100, 122, 122));
    EXPECT_TRUE(IsFilesListDragAttempt(100, 100, 123, 100));
    EXPECT_TRUE(IsFilesListDragAttempt(100, 100, 100, 77));
    EXPECT_FALSE(IsFilesListDragAttempt(100, 100, 78, 90));
}

TEST(PanelLayout, TileCopies) {
    const TileCopies whole = TilesFor(2000, 1500, 1600, 1000);
    EXPECT_TRUE(whole.copyWhole);
    const TileCopies t = TilesFor(128, 128, 1600, 1000);
    EXPECT_FALSE(t.copyWhole);
    EXPECT_EQ(t.across, 14);  // ceiling(12.5) + 1
    EXPECT_EQ(t.down, 9);     // ceiling(7.8) + 1
    const TileCopies even = TilesFor(100, 100, 1600, 1000);
    EXPECT_EQ(even.across, 17);
    EXPECT_EQ(even.down, 11);
    const TileCopies empty = TilesFor(0, 50, 10, 5);
    EXPECT_EQ(empty.across, 11);
    EXPECT_EQ(empty.down, 6);
}

TEST(PanelLayout, OneRefitPerResizeBurst) {
    ResizeBurst b;
    // Outside a size-move loop the fitted view refits at once.
    EXPECT_TRUE(b.Resized(true));
    EXPECT_FALSE(b.relayout);
    EXPECT_FALSE(b.Resized(false));
    EXPECT_TRUE(b.relayout);
    b.relayout = false;

    int refits = 0;
    b.LoopEntered(800, 600);
    for (int i = 0; i < 25; ++i) refits += b.Resized(true) ? 1 : 0;
    refits += b.LoopLeft(900, 650) ? 1 : 0;
    EXPECT_EQ(refits, 1);
    EXPECT_FALSE(b.relayout);
    // A loop that only moved the window refits nothing.
    b.LoopEntered(900, 650);
    EXPECT_FALSE(b.LoopLeft(900, 650));
}

}  // namespace
}  // namespace mainwindow
