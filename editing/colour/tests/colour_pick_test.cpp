// colour_pick_test.cpp — the picked colour: the 3 x 3 mean with the centre counted twice inside
// the picture and at its edge, the click point divided by the zoom, and the refusal below 100 %.
#include <gtest/gtest.h>

#include <memory>

#include "editing/colour/colour_pick.h"

namespace editing {
namespace {

// 4 x 3, red = 10 x (x + 1) + y, green 0, blue = 100.
std::unique_ptr<TBitmap> Fixture() {
    auto owned = std::make_unique<TBitmap>();
    TBitmap& b = *owned;
    b.SetPixelFormat(pf24bit);
    b.SetSize(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = 100, p[1] = 0, p[2] = static_cast<std::uint8_t>(10 * (x + 1) + y);
        }
    return owned;
}

int Red(TColor c) {
    return static_cast<int>(c & 0xFF);
}

TEST(ColourPick, MeanCountsTheCentreTwice) {
    const auto fixture = Fixture();
    const TBitmap& b = *fixture;
    // Centre (1, 1) = 21; the block: 10 11 12 / 20 21 22 / 30 31 32 (columns 0..2) = 189.
    EXPECT_EQ(Red(MeanColorAround(b, 1, 1)), (21 + 189) / 10);
    // Corner (0, 0) = 10; inside: 10, 11, 20, 21 = 62.
    EXPECT_EQ(Red(MeanColorAround(b, 0, 0)), (10 + 62) / 5);
    // Last column, last row (3, 2) = 42; inside: 31 32 41 42 = 146.
    EXPECT_EQ(Red(MeanColorAround(b, 3, 2)), (42 + 146) / 5);
    EXPECT_EQ(MeanColorAround(b, 1, 1) >> 16, 100);
    EXPECT_EQ(MeanColorAround(b, 4, 0), static_cast<TColor>(-1));
}

TEST(ColourPick, TheViewPointIsDividedByTheZoom) {
    const auto fixture = Fixture();
    const TBitmap& b = *fixture;
    bool refused = true;
    EXPECT_EQ(ColorAtViewPoint(b, TPoint(1, 1), 1, refused), MeanColorAround(b, 1, 1));
    EXPECT_FALSE(refused);
    EXPECT_EQ(ColorAtViewPoint(b, TPoint(5, 3), 2, refused), MeanColorAround(b, 2, 1));
    EXPECT_EQ(ColorAtViewPoint(b, TPoint(7, 5), 2, refused), MeanColorAround(b, 3, 2));
    EXPECT_EQ(ColorAtViewPoint(b, TPoint(1, 1), 0, refused), static_cast<TColor>(-1));
    EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace editing
