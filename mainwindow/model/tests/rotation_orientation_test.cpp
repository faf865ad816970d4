// rotation_orientation_test.cpp — the orientation table of the rotate-files command and the
// composition with the orientation a photo has now.
#include <gtest/gtest.h>

#include "mainwindow/model/rotation_orientation.h"

using namespace mainwindow;

TEST(RotationOrientation, TheTableForAPhotoShownAsStored) {
    struct Case {
        QuarterTurn turn;
        int manipulation;
        int orientation;
    };
    for (const Case& c :
         {Case{QuarterTurn::Right, 0, 6}, Case{QuarterTurn::Left, 0, 8}, Case{QuarterTurn::None, 1, 4},
          Case{QuarterTurn::Right, 1, 5}, Case{QuarterTurn::Left, 1, 7}, Case{QuarterTurn::None, 2, 2},
          Case{QuarterTurn::Right, 2, 7}, Case{QuarterTurn::Left, 2, 5}, Case{QuarterTurn::None, 3, 3},
          Case{QuarterTurn::Right, 3, 8}, Case{QuarterTurn::Left, 3, 6}}) {
        SCOPED_TRACE(static_cast<int>(c.turn) * 10 + c.manipulation);
        EXPECT_EQ(OrientationForRequest({c.turn, c.manipulation}), c.orientation);
        // No orientation, or a value outside 1..8, counts as shown as stored.
        EXPECT_EQ(ComposeOrientation(0, {c.turn, c.manipulation}), c.orientation);
        EXPECT_EQ(ComposeOrientation(9, {c.turn, c.manipulation}), c.orientation);
    }
    EXPECT_TRUE(RotationRequest{}.Empty());
}

TEST(RotationOrientation, ThePresentOrientationIsComposedNotOverwritten) {
    const RotationRequest right{QuarterTurn::Right, 0}, left{QuarterTurn::Left, 0};
    const RotationRequest mirror{QuarterTurn::None, kManipulationMirror};
    // Shown turned right and turned right again: upside down.
    EXPECT_EQ(ComposeOrientation(6, right), 3);
    EXPECT_EQ(ComposeOrientation(6, left), 1);
    EXPECT_EQ(ComposeOrientation(8, right), 1);
    EXPECT_EQ(ComposeOrientation(3, right), 8);
    EXPECT_EQ(ComposeOrientation(2, mirror), 1);
    // Every orientation: four right turns come back, a mirror twice comes back, and each request
    // undone by its inverse.
    for (int o = 1; o <= 8; ++o) {
        int turned = o;
        for (int i = 0; i < 4; ++i) turned = ComposeOrientation(turned, right);
        EXPECT_EQ(turned, o);
        EXPECT_EQ(ComposeOrientation(ComposeOrientation(o, mirror), mirror), o);
        EXPECT_EQ(ComposeOrientation(ComposeOrientation(o, right), left), o);
        EXPECT_EQ(OrientationOfMatrix(MatrixOfOrientation(o)), o);
    }
}
