// smaller_rules_test.cpp — the estimate over the window's cases, the status texts, the limit
// boxes and the portrait measure.
#include <gtest/gtest.h>

#include "filetools/smaller/smaller_rules.h"

using namespace filetools;

namespace {

// Checks the rules as the window uses them: a choice goes through SmallerLimits, and the result is
// compared with expected texts and numbers. The tests share no state, and each starts from the
// default choice or from limits written out in full.
TEST(SmallerRules, FactorsAndEstimates) {
    struct Case {
        int quality;
        double factor;
    };
    // 70 is halfway between 50 and 90, so its factor is 4.0 - 2.7 * 0.5 = 2.65; 96 and 97 are held
    // at the factor of 95.
    const Case factors[] = {{95, 1.0}, {90, 1.3},  {70, 2.65}, {50, 4.0},
                            {30, 5.2}, {10, 10.0}, {96, 1.0},  {97, 1.0}};
    for (const auto& c : factors) {
        SCOPED_TRACE(c.quality);
        EXPECT_NEAR(QualitySizeFactor(c.quality), c.factor, 1e-9);
    }
    TSmallerChoice fine;  // 640x480 Fine-F
    EXPECT_EQ(SmallerEstimate(SmallerLimits(fine)).text, "74K - 106K per image.");
    TSmallerChoice none;
    none.dimension = kDimensionNoLimit;
    const auto unlimited = SmallerLimits(none);
    EXPECT_EQ(unlimited.maxWidth, 0);
    EXPECT_EQ(unlimited.maxHeight, 0);
    // 100 / 1.3 = 76.9 and 100 / 5.2 = 19.2 round to 77 and 19.
    EXPECT_EQ(SmallerEstimate(unlimited).text, "SF=100K, F=77K, M=25K, L=19K");
    EXPECT_EQ(SmallerEstimate(unlimited).fontSize, 8);
    EXPECT_EQ(SmallerStatusText(unlimited), "Larger images will NOT be reduced.");
}

TEST(SmallerRules, CustomSizeWithOneLimit) {
    TSmallerChoice c;
    c.dimension = kDimensionCustom;
    c.limitWidth = false;
    const auto l = SmallerLimits(c);
    EXPECT_EQ(l.maxWidth, 0);
    EXPECT_EQ(l.maxHeight, 600);
    TSmallerLimits square{600, 600, l.quality};
    EXPECT_EQ(SmallerEstimate(l).text, SmallerEstimate(square).text);
    EXPECT_EQ(SmallerStatusText(l), "Larger images will have their heights reduced to 600");
    // Changes nothing yet, because the height box is still checked; the call after both are off
    // restores the width.
    LimitBoxClicked(c, false);  // the height box too: the width box comes back
    c.limitHeight = false;
    LimitBoxClicked(c, false);
    EXPECT_TRUE(c.limitWidth);
    // One below the minimum of 32, while the height stays at a valid 600.
    c.customWidth = 31;
    EXPECT_FALSE(CustomSizeAcceptable(c));
}

TEST(SmallerRules, PortraitIsMeasuredUpright) {
    TSmallerLimits l{640, 480, 90};
    int w = 0, h = 0;
    MeasuredSize(1200, 1600, l, w, h);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 640);
    MeasuredSize(300, 200, l, w, h);  // already small: kept
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
}

}  // namespace
