// size_fitting_test.cpp — fitting picture sizes into boxes, and screen capture off X11.
#include "core/base/size_fitting.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/vcl/graphics/bitmap.h"

namespace core {
namespace {

struct FitCase {
    std::uint32_t w, h, boxW, boxH;
    std::uint32_t keepW, keepH;    // FitSizeKeepAspect
    std::uint32_t noEnlW, noEnlH;  // FitSizeNoEnlarge
    bool fits;
};

const FitCase kFits[] = {
    {4000, 3000, 160, 120, 160, 120, 160, 120, false},
    {3000, 4000, 160, 120, 90, 120, 90, 120, false},
    {100, 50, 400, 400, 400, 200, 100, 50, true},
    {1, 10000, 10, 10, 1, 10, 1, 10, false},  // never 0 wide
    {10000, 1, 10, 10, 10, 1, 10, 1, false},
    {640, 480, 0, 0, 65535, 49151, 640, 480, true},  // a 0 x 0 box counts as 65535 x 65535
    {0, 0, 50, 30, 30, 30, 1, 1, true},              // a 0 x 0 picture counts as 1 x 1
    {300, 200, 300, 100, 150, 100, 150, 100, false},
    {300, 200, 150, 200, 150, 100, 150, 100, false},
    {200, 300, 100, 300, 100, 150, 100, 150, false},
    {5, 2, 3, 100, 3, 1, 3, 1, false},  // 1.2 rounds to 1
    {5, 2, 5, 1, 2, 1, 2, 1, false},    // 2.5 rounds to 2 (ties to even)
    {7, 2, 7, 1, 4, 1, 4, 1, false},    // 3.5 rounds to 4 (ties to even)
    {1000, 1000, 500, 500, 500, 500, 500, 500, false},
    {4294967295u, 1, 100, 100, 100, 1, 100, 1, false},
};

TEST(FitSize, Table) {
    for (const auto& c : kFits) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH);
        std::uint32_t w = 0, h = 0;
        FitSizeKeepAspect(c.w, c.h, c.boxW, c.boxH, w, h);
        EXPECT_EQ(w, c.keepW);
        EXPECT_EQ(h, c.keepH);
        bool fits = !c.fits;
        FitSizeNoEnlarge(c.w, c.h, c.boxW, c.boxH, w, h, fits);
        EXPECT_EQ(w, c.noEnlW);
        EXPECT_EQ(h, c.noEnlH);
        EXPECT_EQ(fits, c.fits);
    }
}

TEST(FitSize, TheSideThatMatchesTheBoxKeepsThePictureSideExactly) {
    // The other side then comes from the picture, not from a rounded ratio.
    std::uint32_t w = 0, h = 0;
    FitSizeKeepAspect(1001, 333, 2000, 333, w, h);
    EXPECT_EQ(h, 333u);
    EXPECT_EQ(w, 1001u);
}

TEST(ScreenCapture, EmptyRectangleDoesNothingAndOnlyX11GivesPixels) {
    TBitmap bitmap(3, 3);
    EXPECT_FALSE(CaptureScreenRect(0, 0, 0, 10, bitmap));
    EXPECT_EQ(bitmap.Width(), 3);
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    EXPECT_EQ(CaptureScreenRect(10, 10, 40, 30, bitmap), x11);
    EXPECT_EQ(bitmap.Width(), 40);
    EXPECT_EQ(bitmap.Height(), 30);
    EXPECT_FALSE(AreMouseButtonsSwapped());
}

}  // namespace
}  // namespace core
