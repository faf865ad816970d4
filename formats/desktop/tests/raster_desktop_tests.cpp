// raster_desktop_tests.cpp — the desktop's file icons.
#include <gtest/gtest.h>

#include "formats/desktop/raster_desktop.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/color.h"

using namespace formats;

namespace {

// Checks the fallback of GetFileIconBitmap: a missing path gives false, yet the key colour is
// reported, the target is a full 32-pixel square of it and the mask is white.
TEST(FileIconBitmap, MissingFileGivesAKeyColouredSquareAndAWhiteMask) {
    TBitmap icon, mask;
    TColor key = 0;
    EXPECT_FALSE(GetFileIconBitmap("/no/such/file.jpg", icon, &mask, true, key, true));
    EXPECT_EQ(key, RGB(0x10, 0x84, 0x20));
    ASSERT_EQ(icon.Width(), 32);
    ASSERT_EQ(icon.Height(), 32);
    EXPECT_EQ(icon.PixelFormat(), pf24bit);
    EXPECT_EQ(icon.PixelColor(0, 0), key);
    EXPECT_EQ(icon.PixelColor(31, 31), key);
    ASSERT_EQ(mask.Width(), 32);
    EXPECT_EQ(mask.PixelColor(15, 15), clWhite);

    // An empty name, the small size and no mask: still false, with a 16-pixel bitmap.
    TBitmap small;
    EXPECT_FALSE(GetFileIconBitmap("", small, nullptr, false, key, false));
    EXPECT_EQ(small.Width(), 16);
}

}  // namespace
