// button_glyphs_test.cpp — the shared glyph set: every drawn index gives a real picture of the
// set's size, no two pictures are near copies of each other, indexes without a picture are
// clear, and the shared lists hold the pictures at their indexes with greyed disabled looks.
#include "core/ui/button_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/ui/shared_images.h"
#include "platform/vcl/forms/imglist.h"
#include "tests/harness/bitmaps.h"

namespace core {
namespace {

using testing_support::OpaquePixels;

// Pixels that differ clearly in colour or in coverage.
int DifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const bool shownP = qAlpha(p) >= 128, shownQ = qAlpha(q) >= 128;
            if (shownP != shownQ) {
                ++n;
            } else if (shownP) {
                const int d = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                              std::abs(qBlue(p) - qBlue(q));
                if (d > 60) ++n;
            }
        }
    return n;
}

TEST(ButtonGlyphs, EveryDrawnIndexIsAPictureOfTheSetsSizeWithATransparentSurround) {
    const auto drawn = DrawnButtonGlyphs();
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(),
                               [](const auto& a, const auto& b) { return a.index < b.index; }));
    for (const ButtonGlyphEntry& e : drawn) {
        SCOPED_TRACE(std::to_string(e.index) + ": " + std::string(e.what));
        EXPECT_GE(e.index, 0);
        EXPECT_LT(e.index, kButtonGlyphCount);
        const QImage g = ButtonGlyph(e.index);
        EXPECT_EQ(g.size(), QSize(kButtonGlyphSize, kButtonGlyphSize));
        const int shown = OpaquePixels(g);
        EXPECT_GE(shown, 40) << "too little to recognise";
        EXPECT_LT(shown, kButtonGlyphSize * kButtonGlyphSize) << "no transparent surround";
    }
}

TEST(ButtonGlyphs, NoTwoPicturesAreNearCopies) {
    const auto drawn = DrawnButtonGlyphs();
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            SCOPED_TRACE(std::string(drawn[i].what) + " / " + std::string(drawn[j].what));
            EXPECT_GE(DifferentPixels(ButtonGlyph(drawn[i].index), ButtonGlyph(drawn[j].index)), 20);
        }
}

TEST(ButtonGlyphs, IndexesWithoutAPictureAreClear) {
    for (int index :
         {-1, 0, 58, 59, 62, 80, 95, 101, 103, kButtonGlyphCount - 1, kButtonGlyphCount, 100000}) {
        SCOPED_TRACE(index);
        const QImage g = ButtonGlyph(index);
        EXPECT_EQ(g.size(), QSize(kButtonGlyphSize, kButtonGlyphSize));
        EXPECT_EQ(OpaquePixels(g), 0);
    }
}

TEST(ButtonGlyphs, TheSharedListsHoldEachPictureAtItsIndexAndItsDisabledLook) {
    TFZarnellU4 u4(nullptr);
    EXPECT_EQ(u4.ImageList1->Width(), kButtonGlyphSize);
    EXPECT_EQ(u4.ImageList1->Height(), kButtonGlyphSize);
    for (const ButtonGlyphEntry& e : DrawnButtonGlyphs()) {
        SCOPED_TRACE(std::string(e.what));
        const QImage& listed = u4.ImageList1->Image(e.index);
        EXPECT_EQ(DifferentPixels(listed, ButtonGlyph(e.index)), 0);
        // The engraved look: still a picture, but not the coloured one.
        const QImage& disabled = u4.ImageListDisabled->Image(e.index);
        EXPECT_GE(OpaquePixels(disabled), 10);
        EXPECT_GE(DifferentPixels(disabled, listed), 10);
    }
}

}  // namespace
}  // namespace core
