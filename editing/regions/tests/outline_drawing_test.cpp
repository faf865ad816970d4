// outline_drawing_test.cpp — the drawn outline: freehand points pushed a pixel outward, lines
// and circles as rubber bands until committed, the horizontal / vertical snap, the ALT-key
// commits and the closing on release.
#include <gtest/gtest.h>

#include "editing/regions/outline_drawing.h"

namespace editing {
namespace {

using Points = std::vector<TPoint>;

TEST(OutlineDrawing, FreehandKeepsEveryPointPushedOutward) {
    TOutlineDrawing d;
    d.Start({10, 10});
    const TOutlineSketch s = d.Move({20, 10});
    EXPECT_FALSE(s.ellipse);
    EXPECT_EQ(d.Points(), (Points{{10, 10}, {21, 10}}));
    d.Move({21, 5});  // only y differs from the previous point
    EXPECT_EQ(d.Points().back(), TPoint(21, 4));
    const auto closed = d.Finish({10, 20});
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->front(), TPoint(10, 10));
    EXPECT_EQ(closed->back(), TPoint(10, 10));
    EXPECT_EQ(closed->size(), 5u);
}

TEST(OutlineDrawing, LinesAreRubberBandsUntilCommitted) {
    TOutlineDrawing d;
    d.Start({0, 0});
    std::optional<TPoint> cursor;
    ASSERT_TRUE(d.AltKey('S', {0, 0}, cursor));
    EXPECT_EQ(d.SubMode(), sdStraight);
    const TOutlineSketch band = d.Move({30, 40});
    EXPECT_EQ(band.points.size(), 2u);
    EXPECT_EQ(d.Points().size(), 1u);  // nothing kept
    // ALT-S completes the line at the cursor and starts the next one there.
    ASSERT_TRUE(d.AltKey('S', {30, 40}, cursor));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(*cursor, TPoint(31, 41));
    EXPECT_EQ(d.Points(), (Points{{0, 0}, {31, 41}, {31, 41}}));
    EXPECT_EQ(d.SubMode(), sdStraight);
    // ALT-F finishes line mode.
    ASSERT_TRUE(d.AltKey('F', {60, 40}, cursor));
    EXPECT_EQ(d.SubMode(), sdFreehand);
    EXPECT_FALSE(d.AltKey('F', {60, 40}, cursor));  // freehand has no F
}

TEST(OutlineDrawing, LevelLinesSnapToTheLastCommittedPoint) {
    EXPECT_EQ(TOutlineDrawing::SnapLevel({12, 40}, {10, 10}), TPoint(10, 40));  // mostly down
    EXPECT_EQ(TOutlineDrawing::SnapLevel({40, 12}, {10, 10}), TPoint(40, 10));  // mostly across
    TOutlineDrawing d;
    d.Start({10, 10});
    std::optional<TPoint> cursor;
    d.AltKey('V', {10, 10}, cursor);
    const TOutlineSketch band = d.Move({13, 50});
    ASSERT_EQ(band.points.size(), 2u);
    EXPECT_EQ(band.points[1], TPoint(10, 51));
    ASSERT_TRUE(d.AltKey('V', {13, 50}, cursor));
    EXPECT_EQ(*cursor, TPoint(10, 51));
}

TEST(OutlineDrawing, CirclesAnchorAtTheFirstPoint) {
    TOutlineDrawing d;
    d.Start({5, 5});
    d.Move({8, 8});
    std::optional<TPoint> cursor;
    d.AltKey('C', {8, 8}, cursor);
    const TOutlineSketch s = d.Move({25, 15});
    EXPECT_TRUE(s.ellipse);
    EXPECT_EQ(s.points, (Points{{5, 5}, {25, 15}}));
    EXPECT_EQ(d.Points().size(), 1u);
    const auto closed = d.Finish({25, 15});
    ASSERT_TRUE(closed);
    EXPECT_EQ((*closed)[0], TPoint(5, 5));
    EXPECT_EQ((*closed)[1], TPoint(25, 15));
}

TEST(OutlineDrawing, TooFewPointsMakeNoOutline) {
    TOutlineDrawing d;
    d.Start({5, 5});
    EXPECT_FALSE(d.Finish({6, 6}));
    TOutlineDrawing none;
    EXPECT_FALSE(none.Finish({1, 1}));
}

}  // namespace
}  // namespace editing
