// The VCR bar's scale and button-state rules.
#include <gtest/gtest.h>

#include <vector>

#include "mainwindow/model/vcr_bar_rules.h"

namespace mainwindow {
namespace {

// The scale is the monitor's factor times the step's. The monitor gives width / 1280, capped at
// 1.25, or 1.0 without a parent, and the steps give 1, 0.7 and 0.4. So 1600 at step 1 is 1.25 *
// 0.7 = 0.875, and 329 * 0.875 = 287.875 becomes 288.
TEST(VcrBarRules, ScaleBySizeStepAndMonitor) {
    const struct {
        int monitor;
        bool parent;
        int step;
        int width;  // of the 329-pixel skin
    } cases[] = {
        {1600, true, 0, 411},                         // 1.25
        {1600, true, 1, 288},                         // 0.875 → 287.875
        {1600, true, 2, 164},                         // 0.5 → 164.5, half to even
        {1280, true, 0, 329},  {1024, true, 0, 263},  // 0.8 → 263.2
        {2560, true, 0, 411},                         // capped at 1.25
        {1600, false, 0, 329},                        // no parent: 1.0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monitor * 10 + c.step);
        const double scale = VcrScreenFactor(c.monitor, c.parent) * VcrSizeFactor(c.step);
        EXPECT_EQ(VcrScaled(329, scale), c.width);
    }
    EXPECT_TRUE(VcrDrawsUnscaled(1.0));
    // Scales close to 1 count as 1, so a slight deviation does not cause a scaled drawing.
    EXPECT_TRUE(VcrDrawsUnscaled(1.04));
    EXPECT_FALSE(VcrDrawsUnscaled(0.7));
    // The steps form a ring: after the smallest size comes the full one again.
    EXPECT_EQ(NextVcrSizeStep(0), 1);
    EXPECT_EQ(NextVcrSizeStep(1), 2);
    EXPECT_EQ(NextVcrSizeStep(2), 0);
}

TEST(VcrBarRules, StatesDrawOnlyOnChange) {
    // The unknown state differs from each real one, so the first call must report a drawing.
    int tag = kVcrUnknown;
    EXPECT_TRUE(VcrSetUp(tag));
    EXPECT_FALSE(VcrSetUp(tag));
    EXPECT_TRUE(VcrSetHover(tag));
    EXPECT_FALSE(VcrSetHover(tag));
    EXPECT_TRUE(VcrSetPressed(tag));
    EXPECT_FALSE(VcrSetHover(tag));  // a pressed button keeps its picture
    EXPECT_EQ(tag, kVcrPressed);
}

TEST(VcrBarRules, HoverKeepsPressedPlayAndStop) {
    // Play is index 1 and Forward index 3. Index 4 is pressed too, but is neither Play nor Stop,
    // so it goes back up when the mouse moves to Forward.
    std::array<int, kVcrButtonCount> tags = {kVcrHover, kVcrPressed, kVcrUp, kVcrUp, kVcrPressed, kVcrUp};
    std::array<bool, kVcrButtonCount> draw{};
    VcrHoverOver(tags, int(VcrButton::Forward), draw);
    EXPECT_EQ(tags,
              (std::array<int, kVcrButtonCount>{kVcrUp, kVcrPressed, kVcrUp, kVcrHover, kVcrUp, kVcrUp}));
    // Only buttons whose state changed are marked for drawing: 0 lost its hover, 3 gained it, and
    // 4 was released.
    EXPECT_EQ(draw, (std::array<bool, kVcrButtonCount>{true, false, false, true, true, false}));
    VcrHoverOver(tags, int(VcrButton::Play), draw);  // pressed Play: no hover picture
    EXPECT_EQ(tags[int(VcrButton::Play)], kVcrPressed);
    EXPECT_FALSE(draw[int(VcrButton::Play)]);
    VcrHoverOver(tags, -1, draw);  // over the skin
    EXPECT_EQ(tags[int(VcrButton::Forward)], kVcrUp);
}

TEST(VcrBarRules, CheckerboardGreysEverySecondPixel) {
    // Five pixels of three bytes take 15 bytes, so the stride of 16 leaves one padding byte per
    // row.
    const int w = 5, h = 3, stride = 16;
    std::vector<std::uint8_t> px(std::size_t(stride) * h, 7);
    VcrGreyCheckerboard(px.data(), w, h, stride);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SCOPED_TRACE(y * 10 + x);
            // A pixel turns grey where column and row are both even or both odd, such as (0,0),
            // (2,0) and (1,1). The rest keep their 7.
            const bool grey = (x % 2) == (y % 2);
            EXPECT_EQ(px[std::size_t(y) * stride + 3 * x + 1], grey ? 192 : 7);
        }
    EXPECT_EQ(px[15], 7);  // the row's padding is left alone
}

}  // namespace
}  // namespace mainwindow
