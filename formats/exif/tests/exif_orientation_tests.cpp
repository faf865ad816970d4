// exif_orientation_tests.cpp — bitmap turns and the upright turn by EXIF orientation.
#include <gtest/gtest.h>

#include "formats/exif/exif_orientation.h"
#include "formats/exif/exif_reader.h"
#include "formats/exif/tests/exif_builder.h"
#include "platform/vcl/graphics/bitmap.h"

using namespace formats;

namespace {

// A W x H bitmap whose pixel (x, y) holds the colour RGB(x, y, 7).
std::unique_ptr<TBitmap> Numbered(int w, int h, TPixelFormat format = pf24bit) {
    // Position is coded in the colour, so a pixel that lands in the wrong place shows up as a
    // wrong colour.
    auto b = std::make_unique<TBitmap>(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->SetPixelColor(x, y, RGB(x, y, 7));
    return b;
}

}  // namespace

// Where stored pixel (x, y) of a W x H picture lands for each orientation.
struct TurnCase {
    // The EXIF value, 2 to 8. The value 1 is left out of the table because it moves nothing.
    int orientation;
    // True for the quarter turns and transpositions, 5 to 8, where width and height change places.
    bool swaps;
    // nx and ny give the column and row in the turned picture, while w and h remain the size of
    // the stored one.
    int (*nx)(int x, int y, int w, int h);
    int (*ny)(int x, int y, int w, int h);
};
// Worked for orientation 6 on a 5 x 3 picture: stored (0, 0) lands at (2, 0) and stored (4, 2) at
// (0, 4), in a result 3 wide and 5 high.
const TurnCase kTurnCases[] = {
    {2, false, [](int x, int, int w, int) { return w - 1 - x; }, [](int, int y, int, int) { return y; }},
    {3, false, [](int x, int, int w, int) { return w - 1 - x; },
     [](int, int y, int, int h) { return h - 1 - y; }},
    {4, false, [](int x, int, int, int) { return x; }, [](int, int y, int, int h) { return h - 1 - y; }},
    {5, true, [](int, int y, int, int) { return y; }, [](int x, int, int, int) { return x; }},  // transpose
    {6, true, [](int, int y, int, int h) { return h - 1 - y; }, [](int x, int, int, int) { return x; }},
    {7, true, [](int, int y, int, int h) { return h - 1 - y; },
     [](int x, int, int w, int) { return w - 1 - x; }},
    {8, true, [](int, int y, int, int) { return y; }, [](int x, int, int w, int) { return w - 1 - x; }},
};

// Colours are compared with an untouched bitmap of the same format and not with RGB(x, y, 7),
// because a 16-bit pixel cannot hold each 24-bit colour exactly.
TEST(BitmapTurns, EveryOrientationMovesPixelsWhereItShould) {
    for (TPixelFormat format : {pf24bit, pf32bit, pf16bit}) {
        for (const TurnCase& c : kTurnCases) {
            SCOPED_TRACE("orientation " + std::to_string(c.orientation) + " format " +
                         std::to_string(format));
            const int w = 5, h = 3;  // odd sizes: the middle column and row stay put
            const auto src = Numbered(w, h, format);
            auto bp = Numbered(w, h, format);
            TBitmap& b = *bp;
            ASSERT_TRUE(TurnBitmapByOrientation(b, c.orientation));
            ASSERT_EQ(b.Width(), c.swaps ? h : w);
            ASSERT_EQ(b.Height(), c.swaps ? w : h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(b.PixelColor(c.nx(x, y, w, h), c.ny(x, y, w, h)), src->PixelColor(x, y))
                        << x << "," << y;
        }
    }
}

// ok is an output that each call must set itself: it starts as true before the refused one-bit
// bitmap and is still false when the empty bitmap must turn it to true. An empty bitmap counts as
// success, since there is nothing to move.
TEST(BitmapTurns, UnsupportedFormatsAndEmptyBitmaps) {
    TBitmap mono(4, 4, pf1bit);
    bool ok = true;
    RotateBitmapQuarter(true, ok, mono);
    EXPECT_FALSE(ok);
    MirrorBitmap(ok, mono);
    EXPECT_FALSE(ok);
    TBitmap empty;
    RotateBitmapQuarter(false, ok, empty);
    EXPECT_TRUE(ok);
    auto eight = Numbered(3, 2, pf8bit);
    RotateBitmapQuarter(true, ok, *eight);
    EXPECT_TRUE(ok);
    EXPECT_EQ(eight->Width(), 2);
}

// The orientation lives in three places: the tag in the block, the variable and the flag. A
// successful turn clears all of them, so that the picture cannot be turned a second time; a failed
// one clears only the last two.
TEST(ExifOrientationTurn, TurnsOnceAndZeroesTheTag) {
    exif_test::BlockBuilder bb(false);
    bb.Ifd0(bb.Short(274, 6));
    TExifBlock block{true, 0, bb.Build()};
    // The size can be filled in only now, because the data is built inside the initialiser above.
    block.Size = static_cast<std::int32_t>(block.Data.size());
    auto bp = Numbered(400, 300);
    TBitmap& b = *bp;
    std::int32_t orientation = 6;
    bool flag = true;
    int decodes = 0;
    // The bitmap is handed over through a callback. Counting its calls shows that the picture is
    // requested once for the turn and not at all when the flag is off.
    EXPECT_TRUE(ApplyOrientationToBitmap(&block, orientation, flag, [&] {
        ++decodes;
        return &b;
    }));
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(b.Width(), 300);
    EXPECT_EQ(b.Height(), 400);
    // By the rule for orientation 6, stored (0, 0) goes to column 300 - 1 - 0 = 299 in row 0.
    EXPECT_EQ(b.PixelColor(299, 0), RGB(0, 0, 7));  // the former left column is the top row
    EXPECT_EQ(orientation, 0);
    EXPECT_FALSE(flag);
    ExifTagValues v;
    ASSERT_TRUE(ReadExifTag(block.Data, kExifTiffOffset, 274, v));
    EXPECT_EQ(v.FirstValue, 0);
    // The flag is off now: a second call does nothing.
    EXPECT_TRUE(ApplyOrientationToBitmap(&block, orientation, flag, [&] {
        ++decodes;
        return &b;
    }));
    EXPECT_EQ(decodes, 1);

    // A failed turn still clears the orientation but leaves the block alone.
    TBitmap mono(4, 2, pf1bit);
    TExifBlock block2{true, 0, bb.Build()};
    orientation = 8;
    flag = true;
    // One-bit bitmaps cannot be turned, which makes this the failing case.
    EXPECT_FALSE(ApplyOrientationToBitmap(&block2, orientation, flag, [&] { return &mono; }));
    EXPECT_EQ(orientation, 0);
    EXPECT_FALSE(flag);
    ASSERT_TRUE(ReadExifTag(block2.Data, kExifTiffOffset, 274, v));
    // Still the 6 that the builder wrote, neither zeroed nor replaced by the 8 passed in.
    EXPECT_EQ(v.FirstValue, 6);
}
