// form_helpers_test.cpp — the disabled image list and the repaint of every form.
#include "core/desktop/form_helpers.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/bitmap_helpers.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/color.h"

namespace core {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a small image list, converts it with MakeDisabledImageList and compares single pixels
// with colours computed from the button face. Fill24 writes tightly packed bytes into a 24-bit
// bitmap, so the source pixels are known exactly.
void Fill24(TBitmap& b, const Bytes& bgr) {
    ASSERT_EQ(bgr.size(), std::size_t(3 * b.Width() * b.Height()));
    // Copied row by row through ScanLine, because bitmap rows may be padded and need not lie
    // directly one after another.
    for (int y = 0; y < b.Height(); ++y)
        std::memcpy(b.ScanLine(y), bgr.data() + 3 * b.Width() * y, 3 * b.Width());
}

TEST(MakeDisabledBitmap, ImageListGetsTheDisabledLookOfEveryImage) {
    TImageList source(nullptr);
    source.SetSize(2, 3);
    for (int i = 0; i < 2; ++i) {
        TBitmap image(2, 3, pf24bit);
        // 2 x 3 pixels of 3 bytes make 18 bytes, all 255: a white image.
        Fill24(image, Bytes(18, 255));
        image.SetPixelColor(0, 1, i == 0 ? clBlack : clWhite);
        source.Add(&image);
    }
    TImageList disabled(nullptr);
    MakeDisabledImageList(source, disabled);
    ASSERT_EQ(disabled.Count(), 2);
    EXPECT_EQ(disabled.Width(), 2);
    EXPECT_EQ(disabled.Height(), 3);
    const TColor face = ColorToRGB(clBtnFace);
    const TColor dark = BlendColors(face, clBlack, 25);
    const QImage first = disabled.Image(0);
    EXPECT_EQ(first.pixelColor(0, 1), QColor(GetRValue(dark), GetGValue(dark), GetBValue(dark)));
    // The second image had no dark pixel: its inside is the button face.
    const QImage second = disabled.Image(1);
    EXPECT_EQ(second.pixelColor(1, 1), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));

    TImageList empty(nullptr);
    // The target still holds two images from the first call, so a count of 0 shows that it is
    // emptied.
    MakeDisabledImageList(empty, disabled);
    EXPECT_EQ(disabled.Count(), 0);
}

TEST(ProgramGlobals, UpdateAllFormsWithoutForms) {
    // There is no expectation: the test passes when the call returns.
    UpdateAllForms(nullptr);
}

}  // namespace
}  // namespace core
