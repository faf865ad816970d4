// crop_rules_test.cpp — the crop window's presets, orientation rule, ratio and coordinates text.
#include <gtest/gtest.h>

#include "editing/crop/crop_rules.h"

namespace editing {
namespace {

// Checks the crop rules without a window. The preset tests feed a picture's size to a
// CropAspectChoice and read back the flip, the lock and the ratio, which is the same path the crop
// window takes when an entry is picked. The other tests fix the preset list, the caption and
// coordinate texts, and the width limit for the full-size view.
struct PresetCase {
    int index;
    int width, height;  // the picture
    bool flip;
    double ratio;  // width / height of the locked crop rectangle
};

// Every preset on a landscape and a portrait picture: the box follows the picture's
// orientation, so the rectangle always has the picture's shape.
TEST(CropPresets, FlipRuleAndRatioFollowThePicture) {
    // Preset 3 holds the upright pair 420:594, so a 640 x 480 picture flips it to 594 / 420 while
    // a 480 x 640 one keeps it. Square pictures and a height of 0 do not flip.
    const PresetCase cases[] = {
        {0, 640, 480, false, 1.0},         {0, 480, 640, false, 1.0},
        {1, 640, 480, false, 1.333},       {1, 480, 640, true, 1000.0 / 1333},
        {2, 640, 480, false, 1.25},        {3, 640, 480, true, 594.0 / 420},
        {3, 480, 640, false, 420.0 / 594}, {5, 800, 600, true, 297.0 / 210},
        {7, 640, 480, false, 20.0 / 16},   {12, 480, 640, true, 4.0 / 6},
        {12, 640, 480, false, 6.0 / 4},    {13, 300, 600, true, 0.7},
        {11, 500, 500, false, 7.0 / 5},    {11, 500, 0, false, 7.0 / 5},
    };
    for (const auto& c : cases) {
        CropAspectChoice choice;
        // Unlocked first, so the Locked() check below proves that choosing a preset locks again.
        choice.SetLocked(false);
        EXPECT_TRUE(choice.ChoosePreset(c.index, c.width, c.height));
        SCOPED_TRACE(CropAspectPresets[static_cast<std::size_t>(c.index)].Text);
        EXPECT_EQ(choice.Flip(), c.flip) << c.width << "x" << c.height;
        EXPECT_TRUE(choice.Locked());
        EXPECT_NEAR(choice.Ratio(), c.ratio, 1e-9);
    }
}

TEST(CropPresets, ListHasTheFourteenTextsAndStartsOnStandard) {
    ASSERT_EQ(CropAspectPresets.size(), 14u);
    EXPECT_STREQ(CropAspectPresets[0].Text, "Square");
    EXPECT_STREQ(CropAspectPresets[12].Text, "4x6 in.");
    EXPECT_STREQ(CropAspectPresets[13].Text, "3.5x5 in.");
    // The last preset is shared by the whole program, so this holds only while nothing run earlier
    // in the process has changed it.
    EXPECT_EQ(LastCropAspect(), 1);
    EXPECT_STREQ(CropAspectPresets[LastCropAspect()].Text, "Standard 1.33 Aspect");
}

TEST(CropPresets, UnknownIndexKeepsThePairUnlockFreesAndFlipTurns) {
    CropAspectChoice choice;
    choice.ChoosePreset(12, 640, 480);
    EXPECT_FALSE(choice.ChoosePreset(-1, 480, 640));
    EXPECT_FALSE(choice.ChoosePreset(14, 480, 640));
    EXPECT_EQ(choice.First(), 6);
    EXPECT_EQ(choice.Second(), 4);
    EXPECT_FALSE(choice.Flip());  // kept with the pair
    choice.SetFlip(true);
    EXPECT_NEAR(choice.Ratio(), 4.0 / 6, 1e-12);
    choice.SetLocked(false);
    // A ratio of 0 stands for a free rectangle; the crop window passes it to its control as it is.
    EXPECT_EQ(choice.Ratio(), 0.0);
}

TEST(CropText, CoordinatesCountFromOneWithExclusiveEdges) {
    EXPECT_EQ(CropAreaText(Rect(0, 0, 640, 480)),
              "Crop Area: (Left:1, Top:1, Right:640, Bottom:480)\rWidth:640, Height:480");
    // Left 10 counted from zero is column 11 counted from one. The right edge 110 is exclusive, so
    // the last column inside is 109, shown as 110; the width is 110 - 10 = 100.
    EXPECT_EQ(CropAreaText(Rect(10, 20, 110, 70)),
              "Crop Area: (Left:11, Top:21, Right:110, Bottom:70)\rWidth:100, Height:50");
    EXPECT_EQ(CropCaption("/home/me/Pictures/beach.jpg"), "Cropping [ beach.jpg ]");
    EXPECT_EQ(CropCaption("beach.jpg"), "Cropping [ beach.jpg ]");
}

TEST(CropFullSize, EightyPixelsOrLessAreRefused) {
    EXPECT_FALSE(CanCropAtFullSize(80));
    EXPECT_FALSE(CanCropAtFullSize(1));
    EXPECT_TRUE(CanCropAtFullSize(81));
}

}  // namespace
}  // namespace editing
