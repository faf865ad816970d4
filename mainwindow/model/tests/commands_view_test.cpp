// commands_view_test.cpp — the view commands' rules as tables: cell sizes by size and shape,
// many rows, the strip coming back, the wheel and the zoom track bar.
#include <gtest/gtest.h>

#include "mainwindow/model/commands_view.h"

using namespace mainwindow;

TEST(ThumbnailSizes, CellsFollowTheSizeAndShapeTables) {
    struct Case {
        int size, landscape, portrait;
    };
    for (const Case& c : {Case{1, 53, 30}, Case{2, 77, 44}, Case{3, 99, 56}, Case{4, 124, 70},
                          Case{5, 157, 89}, Case{6, 200, 113}, Case{7, 267, 150}}) {
        const int h = kThumbnailCellHeights[static_cast<std::size_t>(c.size - 1)];
        EXPECT_EQ(ThumbnailCell(c.size, ThumbnailShape::Landscape), (CellSize{c.landscape, h})) << c.size;
        EXPECT_EQ(ThumbnailCell(c.size, ThumbnailShape::Portrait), (CellSize{c.portrait, h})) << c.size;
        EXPECT_EQ(ThumbnailCell(c.size, ThumbnailShape::Square), (CellSize{h, h})) << c.size;
    }
    // Size 3 turned from landscape to portrait keeps its height.
    EXPECT_EQ(ThumbnailCell(3, ThumbnailShape::Portrait), (CellSize{56, 74}));
    EXPECT_EQ(ThumbnailBorder(1), 8);
    EXPECT_EQ(ThumbnailBorder(7), 40);
    EXPECT_EQ(ThumbnailCell(0, ThumbnailShape::Square), (CellSize{40, 40}));  // clamped
    for (int s = 1; s <= 7; ++s) EXPECT_EQ(ThumbnailSizeOf(ThumbnailSizeCommand(s)), s);
    EXPECT_EQ(ThumbnailSizeOf(Command::Play), 0);
}

TEST(ThumbnailSizes, StartupSizeFollowsTheWorkAreaWidth) {
    for (auto [width, size] :
         {std::pair{640, 2}, {800, 3}, {1024, 4}, {1280, 5}, {9000, 5}, {9001, 3}, {1100, 3}})
        EXPECT_EQ(StartupThumbnailSize(width), size) << width;
}

TEST(ThumbnailStrip, ManyRowsToggleAndTheStripComingBack) {
    const ManyRowsResult many = ToggleManyRows(100, 100, 800);
    EXPECT_TRUE(many.manyRows);
    EXPECT_EQ(many.stripHeight, 600);
    const ManyRowsResult one = ToggleManyRows(many.stripHeight, 100, 800);
    EXPECT_FALSE(one.manyRows);
    EXPECT_EQ(one.stripHeight, 100);
    EXPECT_EQ(ToggleManyRows(100, 100, 100).stripHeight, 100);  // at least one row
    EXPECT_EQ(StripHeightWhenShown(10, 118), 118);
    EXPECT_EQ(StripHeightWhenShown(16, 118), 16);
}

TEST(Wheel, NotchesTowardZeroPositiveGoesBack) {
    for (auto [delta, steps] : {std::pair{120, 1}, {360, 3}, {-120, -1}, {60, 0}, {-60, 0}, {-250, -2}})
        EXPECT_EQ(WheelSteps(delta), steps) << delta;
}

TEST(ZoomTrackBar, PositionsGiveTheZoomSteps) {
    EXPECT_EQ(ZoomStepForPosition(-2), ZoomStep::Eighth);
    EXPECT_EQ(ZoomStepForPosition(-1), ZoomStep::Fourth);
    EXPECT_EQ(ZoomStepForPosition(0), ZoomStep::Half);
    EXPECT_EQ(ZoomStepForPosition(1), ZoomStep::x1);
    EXPECT_EQ(ZoomStepForPosition(2), ZoomStep::x2);
    EXPECT_EQ(ZoomStepForPosition(3), ZoomStep::x4);
    EXPECT_EQ(ZoomStepForPosition(4), ZoomStep::x6);
    EXPECT_EQ(ZoomStepForPosition(5), ZoomStep::x9);
    EXPECT_EQ(ZoomStepForPosition(6), ZoomStep::x12);
    std::array<char, 16> buffer{};
    EXPECT_EQ(MagnifyText(1.0, buffer), "100%");
    EXPECT_EQ(MagnifyText(0.125, buffer), "13%");
    EXPECT_EQ(MagnifyText(12.0, buffer), "1200%");
}

TEST(DoubleClick, TheClickedPointComesToTheCentre) {
    // A 2000 x 1000 picture shrunk into an 800 x 600 view: 800 x 400, 100 pixels from the top.
    const PicturePoint p = LoadedPointOfClick(200, 300, 800, 600, 2000, 1000, false);
    EXPECT_DOUBLE_EQ(p.x, 500.0);
    EXPECT_DOUBLE_EQ(p.y, 500.0);
    // At scale 1 in an 800 x 600 client the scroll bars go to 100 and 200.
    EXPECT_EQ(ScrollToCentre(p.x, 1.0, 800), 100);
    EXPECT_EQ(ScrollToCentre(p.y, 1.0, 600), 200);
    EXPECT_EQ(ScrollToCentre(p.x, 2.0, 800), 600);
    // A click beside the picture is taken at its edge; a small picture not enlarged stays 1:1.
    EXPECT_DOUBLE_EQ(LoadedPointOfClick(0, 0, 800, 600, 2000, 1000, false).y, 0.0);
    const PicturePoint small = LoadedPointOfClick(400, 300, 800, 600, 200, 100, false);
    EXPECT_DOUBLE_EQ(small.x, 100.0);
    EXPECT_DOUBLE_EQ(small.y, 50.0);
    EXPECT_DOUBLE_EQ(LoadedPointOfClick(0, 0, 800, 600, 0, 0, true).x, 0.0);
}
