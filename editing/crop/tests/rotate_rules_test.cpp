// rotate_rules_test.cpp — free rotation settings, the drag round the centre, the grid and the
// rotate-files choices.
#include <gtest/gtest.h>

#include <numbers>

#include "editing/crop/rotate_rules.h"

namespace editing {
namespace {

TEST(RotateSettings, ZeroIsDefaultAndPreviousStartsEmpty) {
    TRotateSettings s{450, 0x123456};
    EXPECT_FALSE(IsRotateSettingsEmpty(s));
    InitRotateSettings(s);
    EXPECT_EQ(s, (TRotateSettings{0, 0}));
    EXPECT_TRUE(IsRotateSettingsEmpty(s));
    EXPECT_TRUE(IsRotateSettingsEmpty(TRotateSettings{0, 0xFFFFFF}));
    EXPECT_EQ(PreviousRotateSettings(), (TRotateSettings{0, 0}));
}

TEST(RotateAngle, SliderTurnsThePictureTheOtherWay) {
    EXPECT_DOUBLE_EQ(ViewAngleOf(900), -90.0);
    EXPECT_DOUBLE_EQ(ViewAngleOf(-75), 7.5);
    EXPECT_EQ(RotateAngleText(-90.0), "Angle = -90.0\u00B0");
    EXPECT_EQ(RotateAngleText(ViewAngleOf(0)), "Angle = 0.0\u00B0");
    EXPECT_EQ(RotateAngleText(ViewAngleOf(-75)), "Angle = 7.5\u00B0");
}

// A quarter turn clockwise on the screen (from the right of the centre to below it) from 0
// sets the slider to 900: the view then shows -90 degrees, the picture turned clockwise.
TEST(RotateDragTest, QuarterTurnClockwiseSets900) {
    RotateDrag drag;
    const int w = 400, h = 300;
    EXPECT_FALSE(drag.Move(0, 0, w, h).has_value());
    drag.Press(w / 2 + 100, h / 2, w, h, 0.0);
    ASSERT_TRUE(drag.Dragging());
    EXPECT_EQ(drag.Move(w / 2 + 100, h / 2, w, h), 0);
    EXPECT_EQ(drag.Move(w / 2, h / 2 + 100, w, h), 900);
    EXPECT_EQ(RotateAngleText(ViewAngleOf(*drag.Move(w / 2, h / 2 + 100, w, h))), "Angle = -90.0\u00B0");
    // Counter-clockwise from the same press: above the centre.
    EXPECT_EQ(drag.Move(w / 2, h / 2 - 100, w, h), -900);
    drag.Release();
    EXPECT_FALSE(drag.Move(w / 2, h / 2 + 100, w, h).has_value());
}

TEST(RotateDragTest, StartAngleAddsAndLargeAnglesWrap) {
    // Started at -90 (slider 900), a further quarter turn clockwise reaches 1800.
    EXPECT_EQ(DragSliderPosition(0, std::numbers::pi / 2, -90.0), 1800);
    // Beyond a full turn the angle is brought back by whole turns, keeping its sign rule.
    EXPECT_EQ(DragSliderPosition(0, 0, 370.0), 3500);    // 370 -> -350
    EXPECT_EQ(DragSliderPosition(0, 0, -370.0), -3500);  // -370 -> 350
    EXPECT_EQ(DragSliderPosition(0, 0, 360.0), -0);
}

TEST(RotateGrid, BaseWrapsWithinTheStep) {
    EXPECT_EQ(ShiftGridBase(0, -1), 19);
    EXPECT_EQ(ShiftGridBase(19, 1), 0);
    EXPECT_EQ(ShiftGridBase(5, 1), 6);
    EXPECT_EQ(ShiftGridBase(5, -1), 4);
}

TEST(RotatePreview, FitsIntoTheBoxKeepingAspectAndEnlarging) {
    EXPECT_EQ(FitRotatePreview(6000, 4000), (TSize{400, 267}));
    EXPECT_EQ(FitRotatePreview(100, 200), (TSize{200, 400}));
    EXPECT_EQ(FitRotatePreview(50, 50), (TSize{400, 400}));
    EXPECT_EQ(FitRotatePreview(0, 10), (TSize{1, 1}));
}

TEST(RotateFiles, ItemsMapToTheChoiceAndNoneNoneIsRefused) {
    struct Case {
        int direction, other, save;
        std::optional<TRotateFilesChoice> want;
    };
    const Case cases[] = {
        {1, 1, 0, TRotateFilesChoice{1, 2, 0}},  // Rotate Left + Mirror
        {2, 0, 1, TRotateFilesChoice{2, 0, 1}},
        {0, 2, 0, TRotateFilesChoice{0, 1, 0}},  // Flip
        {0, 3, 1, TRotateFilesChoice{0, 3, 1}},
        {0, 0, 0, std::nullopt},
        {0, 0, 1, std::nullopt},
        {3, 0, 0, std::nullopt},
        {1, 4, 0, std::nullopt},
        {1, 0, 2, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapRotateFilesItems(c.direction, c.other, c.save), c.want)
            << c.direction << "/" << c.other << "/" << c.save;
}

}  // namespace
}  // namespace editing
