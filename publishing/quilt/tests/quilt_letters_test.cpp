// The typewriter-letter tiles: their order, the replaced letters and the overprinted drawing.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <algorithm>

#include "publishing/quilt/quilt_letters.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

TEST(QuiltLetters, PairOrderAndReplacementSigns) {
    const auto pairs = QuiltLetterPairs();
    ASSERT_EQ(pairs.size(), 351u);
    EXPECT_EQ(pairs[0], "AA");  // tile 1: A over A
    EXPECT_EQ(pairs[1], "BA");
    EXPECT_EQ(pairs[25], "ZA");
    EXPECT_EQ(pairs[26], "BB");  // tile 27: B over B
    EXPECT_EQ(pairs[350], "ZZ");
    const auto has = [&](char c) {
        return std::count_if(pairs.begin(), pairs.end(),
                             [&](const std::string& p) { return p.find(c) != p.npos; });
    };
    for (const char gone : {'O', 'Y', 'J', 'Q', 'G'}) EXPECT_EQ(has(gone), 0) << gone;
    EXPECT_EQ(has('|'), 26);  // every pair with the 15th letter shows the bar instead
    EXPECT_EQ(
        std::string({QuiltLetter(7), QuiltLetter(10), QuiltLetter(15), QuiltLetter(17), QuiltLetter(25)}),
        "-+|./");
}

TEST(QuiltLetters, CourierNewComesAsLiberationMono) {
    ASSERT_TRUE(testing_support::FontInstalled("Liberation Mono"));
    QFont font("Courier New");
    EXPECT_EQ(QFontInfo(font).family().toStdString(), "Liberation Mono");
}

// Black pixels of a tile.
int Ink(const TBitmap& tile) {
    const auto rgb = testing_support::BitmapToRgb(tile);
    int ink = 0;
    for (std::size_t i = 0; i < rgb.rgb.size(); i += 3) ink += rgb.rgb[i] < 128;
    return ink;
}

TEST(QuiltLetters, TwoCharactersOverprintOnWhite) {
    const auto aa = DrawQuiltLetterTile("AA", 24, 32);
    ASSERT_EQ(aa->Width(), 24);
    ASSERT_EQ(aa->Height(), 32);
    const auto a = DrawQuiltLetterTile(std::string("A"), 24, 32);
    const auto ia = DrawQuiltLetterTile("|A", 24, 32);
    EXPECT_GT(Ink(*a), 20);
    // The same glyph twice in the same place: only its smoothed edge darkens.
    EXPECT_NEAR(Ink(*aa), Ink(*a), Ink(*a) / 8);
    EXPECT_GT(Ink(*ia), Ink(*a));          // the bar adds to the A
    EXPECT_LT(Ink(*ia), 24 * 32 * 3 / 4);  // on a white ground
}

}  // namespace
}  // namespace publishing
