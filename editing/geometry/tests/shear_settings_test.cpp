// shear_settings_test.cpp — the 3D / shear record's defaults and the perspective sliders' ratio
// arithmetic.
#include <gtest/gtest.h>

#include "editing/geometry/shear_settings.h"

namespace editing {
namespace {

// The two ignored fields are changed together first, then one compared field at a time.
TEST(ShearSettings, DefaultIgnoresRenderModeAndFishEyeZoom) {
    TShearSettings s;
    InitShearSettings(s);
    EXPECT_TRUE(IsDefaultShearSettings(s));
    s.RenderMode = 0;
    s.FishEyeZoom = 1234;
    EXPECT_TRUE(IsDefaultShearSettings(s));
    s.ShearHorz = 0.25f;
    EXPECT_FALSE(IsDefaultShearSettings(s));
    // Without this reset ShearHorz would still be 0.25 and the AutoCrop check would pass for the
    // wrong reason.
    InitShearSettings(s);
    s.AutoCrop = true;
    EXPECT_FALSE(IsDefaultShearSettings(s));
    EXPECT_EQ(s.EffectAmount, 500);
    EXPECT_EQ(s.FishEyeAmount, 300);
}

// Position -200 gives |1 / (-5 - 1)| = 1/6 and depth 500 - 3000 = -2500; position 200 gives ratio
// 6 and 500 - 83.33, rounded to 417.
TEST(ShearSettings, SliderRatiosAndDepths) {
    struct Case {
        int position;
        double ratio;
        int depth;
    } const cases[] = {
        {0, 1.0, 0}, {40, 2.0, 250}, {200, 6.0, 417}, {-40, 0.5, -500}, {-200, 1.0 / 6, -2500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_NEAR(SliderToRatio(c.position), c.ratio, 1e-12);
        EXPECT_EQ(DepthOfRatio(SliderToRatio(c.position)), c.depth);
    }
}

TEST(ShearSettings, FractionsCarryPositionsBetweenSizes) {
    EXPECT_EQ(PositionOfFraction(6000, 0.5f), 3000);
    EXPECT_EQ(RescalePosition(6000, 350, 700), 3000);
    // A slider with maximum 0 has no fraction to carry, so the result is 0 instead of a division
    // by zero.
    EXPECT_EQ(RescalePosition(6000, 350, 0), 0);
    EXPECT_EQ(PositionOfFraction(-100, 0.5f), -50);
}

}  // namespace
}  // namespace editing
