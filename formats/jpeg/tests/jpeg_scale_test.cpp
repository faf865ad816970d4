// jpeg_scale_test.cpp — the DCT reduction chosen for a fitted size: the largest whose decoded
// size (rounded up, as the decoder rounds) still covers the fit.
#include <gtest/gtest.h>

#include "formats/jpeg/jpeg_scale.h"

namespace {

TEST(JpegScaleCovering, LargestReductionThatStillCovers) {
    struct Case {
        int w, h;
        unsigned fitW, fitH;
        int scale;
    };
    const Case cases[] = {
        {4000, 3000, 500, 375, 3},  // exactly an eighth
        {4000, 3000, 501, 375, 2},  // one pixel more: a quarter
        {4001, 3001, 501, 376, 3},  // the decoder rounds up
        {4000, 3000, 2000, 1500, 1},
        {4000, 3000, 2001, 1500, 0},
        {100, 100, 100, 100, 0},  // shown at full size
        {1, 1, 1, 1, 3},          // an eighth of one pixel is still one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " -> " << c.fitW << "x" << c.fitH);
        EXPECT_EQ(formats::JpegScaleCovering(c.w, c.h, c.fitW, c.fitH), c.scale);
    }
}

}  // namespace
