// crop_handles.cpp — the corner handle brackets.
#include "controls/crop/crop_handles.h"

#include "core/base/bitmap_helpers.h"

namespace controls {

namespace {
// Draws a bracket pixel by pixel on a yellow background and recolours finished brackets by
// brightness. Each pixel is measured from the bracket's two outer sides, so one set of rules
// serves all four corners. Tinting works in place and recolours the yellow background too, so a
// caller must take the shape from the bitmap first.
constexpr int kSize = 27;
constexpr int kArm = 9;
}  // namespace

std::unique_ptr<TBitmap> CropHandleBitmap(int corner) {
    auto b = std::make_unique<TBitmap>(kSize, kSize, pf24bit);
    const bool top = corner == 1 || corner == 2;
    const bool left = corner == 1 || corner == 4;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Distance into the arm from the bracket's outer sides.
            const int dx = left ? x : kSize - 1 - x;
            const int dy = top ? y : kSize - 1 - y;
            const bool inArm = dx < kArm || dy < kArm;
            TColor c = clYellow;
            if (inArm) {
                const bool outer = dx == 0 || dy == 0;
                // The outer test wins over this one. For corner 1, pixel (8, 12) has dx 8 and dy
                // 12 and turns gray, while (0, 12) has dx 0 and turns white.
                const bool inner = (dx == kArm - 1 && dy >= kArm - 1) || (dy == kArm - 1 && dx >= kArm - 1) ||
                                   x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
                c = outer ? clWhite : inner ? clGray : clSilver;
            }
            b->SetPixelColor(x, y, c);
        }
    b->SetPixelColor(0, kSize - 1, clYellow);  // the key, also where the lower-left bracket turns
    b->SetTransparentColor(clYellow);
    b->Changed();
    return b;
}

void TintHandleBitmap(TBitmap& bitmap, TColor color) {
    bitmap.SetPixelFormat(pf24bit);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor p = bitmap.PixelColor(x, y);
            const int l = core::Luma(GetRValue(p), GetGValue(p), GetBValue(p));
            // A luma of 255 gives the colour itself and 0 gives black, so the bevel's shading
            // survives the tint.
            bitmap.SetPixelColor(
                x, y,
                RGB(GetRValue(color) * l / 255, GetGValue(color) * l / 255, GetBValue(color) * l / 255));
        }
    bitmap.Changed();
}

}  // namespace controls
