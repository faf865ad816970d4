// print_crop_rules_test.cpp — the crop panel's plain rules: the cropped-area label, the
// aspect from the lock buttons, the thumbnail's size, turn and place in a slot, the crop
// rebuilt at new display scales, and which slots take the selected slot's crop.
#include <gtest/gtest.h>

#include "publishing/print_slots/panel_info.h"
#include "publishing/print_slots/print_crop_rules.h"

namespace publishing {
namespace {

TEST(PrintCropRules, CroppedAreaLabel) {
    EXPECT_EQ(CroppedAreaText(TRect(0, 0, 640, 480)),
              "Cropped Area: (Left:1, Top:1, Right:640, Bottom:480)\nWidth:640, Height:480");
    EXPECT_EQ(CroppedAreaText(TRect(10, 20, 110, 70)),
              "Cropped Area: (Left:11, Top:21, Right:110, Bottom:70)\nWidth:100, Height:50");
}

TEST(PrintCropRules, AspectFromLockButtons) {
    EXPECT_EQ(CropAspectFor(true, false, 6, 4), 0);
    EXPECT_EQ(CropAspectFor(true, true, 6, 4), 0);
    EXPECT_DOUBLE_EQ(CropAspectFor(false, false, 6, 4), 1.5);
    EXPECT_DOUBLE_EQ(CropAspectFor(false, true, 6, 4), 4.0 / 6.0);
    EXPECT_DOUBLE_EQ(CropAspectFor(false, false, 5, 0), 5.0);  // no division by zero
}

TEST(PrintCropRules, ThumbnailTurnsWhenCropAndSlotDiffer) {
    struct Case {
        int cw, ch;
        double aspect;
        bool turned;
    };
    const Case cases[] = {
        {300, 200, 0.75, true},   // wider than tall in a portrait slot: thumbnail B
        {300, 200, 1.5, false},   // landscape in landscape
        {200, 300, 1.5, true},    // taller than wide in a landscape slot
        {200, 300, 0.75, false},  // portrait in portrait
        {200, 200, 0.75, false},  // a square never turns
        {300, 200, 1.0, false},   // a square slot never turns
    };
    for (const Case& c : cases)
        EXPECT_EQ(CropThumbnailTurned(c.cw, c.ch, c.aspect), c.turned)
            << c.cw << "x" << c.ch << " " << c.aspect;
}

TEST(PrintCropRules, ThumbnailSizeFitsSlotOrSwappedSlot) {
    // A portrait slot of 60 x 80 (aspect 0.75): a 300 x 200 crop is fitted into 80 x 60 and
    // later turned, so it fills the slot's height.
    TSize s = CropThumbnailSize(300, 200, 60, 80, 0.75);
    EXPECT_EQ(s.cx, 80);
    EXPECT_EQ(s.cy, 53);
    // The same crop in a landscape slot of 80 x 60 fits without swapping.
    s = CropThumbnailSize(300, 200, 80, 60, 80.0 / 60.0);
    EXPECT_EQ(s.cx, 80);
    EXPECT_EQ(s.cy, 53);
    // A portrait crop in a portrait slot.
    s = CropThumbnailSize(200, 400, 60, 80, 0.75);
    EXPECT_EQ(s.cx, 40);
    EXPECT_EQ(s.cy, 80);
    // Degenerate sizes stay at least 1 x 1.
    s = CropThumbnailSize(0, 0, 0, 0, 1.0);
    EXPECT_GE(s.cx, 1);
    EXPECT_GE(s.cy, 1);
}

TEST(PrintCropRules, ThumbnailOffsetCentredOrTopLeft) {
    EXPECT_EQ(CropThumbnailOffset(80, 53, 80, 60, true), TPoint(0, 3));  // 7 / 2 toward zero
    EXPECT_EQ(CropThumbnailOffset(80, 53, 80, 60, false), TPoint(0, 0));
    EXPECT_EQ(CropThumbnailOffset(41, 80, 60, 80, true), TPoint(9, 0));
}

TEST(PrintCropRules, RestoredCropRoundsHalvesToEven) {
    TCropInfo info;
    info.Left = 5, info.Top = 7, info.Right = 105, info.Bottom = 77;
    // Scale 0.5: 2.5 -> 2, 3.5 -> 4, 52.5 -> 52, 38.5 -> 38.
    EXPECT_EQ(DisplayCropFromInfo(info, 0.5, 0.5), TRect(2, 4, 52, 38));
    // Scale 1.5: 7.5 -> 8, 10.5 -> 10, 157.5 -> 158, 115.5 -> 116.
    EXPECT_EQ(DisplayCropFromInfo(info, 1.5, 1.5), TRect(8, 10, 158, 116));
}

TEST(PrintCropRules, DuplicateSlotsTakeTheCropOnlyWhenAsked) {
    EXPECT_TRUE(SlotTakesCrop(true, false, "/p/a.jpg", "/p/a.jpg"));
    EXPECT_TRUE(SlotTakesCrop(true, false, "/p/a.jpg", "/p/b.jpg"));  // the selected slot always
    EXPECT_FALSE(SlotTakesCrop(false, false, "/p/a.jpg", "/p/a.jpg"));
    EXPECT_TRUE(SlotTakesCrop(false, true, "/p/a.jpg", "/p/a.jpg"));
    EXPECT_TRUE(SlotTakesCrop(false, true, "/p/Ä.JPG", "/p/ä.jpg"));  // letter case ignored
    EXPECT_FALSE(SlotTakesCrop(false, true, "/p/a.jpg", "/p/b.jpg"));
    EXPECT_FALSE(SlotTakesCrop(false, true, "", ""));  // an empty slot is no duplicate
}

}  // namespace
}  // namespace publishing
