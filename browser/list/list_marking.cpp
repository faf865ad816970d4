// list_marking.cpp — the marking of selected and checked cells and the check box.
#include "browser/list/list_marking.h"

#include <algorithm>
#include <cmath>

namespace browser {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// ColorToRGB turns system colours into real ones first, because their raw values hold no channels.
// A TColor keeps red in its low byte, so 0x00FFFF splits into r=255, g=255, b=0.
Rgb RgbOf(TColor color) {
    const TColor c = ColorToRGB(color);
    return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
            static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

// Writes pixels of 8-, 24- and 32-bit bitmaps, skipping protected areas.
class PixelWriter {
public:
    // Both the bitmap and the vector are held, not copied, so they must outlive the writer. A null
    // `keep` means no area is protected.
    PixelWriter(TBitmap& bitmap, const std::vector<TRect>* keep) : bitmap_(bitmap), keep_(keep) {
        switch (bitmap.PixelFormat()) {
            case pf8bit:
                bytes_ = 1;
                break;
            case pf24bit:
                bytes_ = 3;
                break;
            case pf32bit:
                bytes_ = 4;
                break;
            default:
                // Zero marks a format whose pixels cannot be addressed here. Put does not test for
                // it, so callers must check Usable first.
                bytes_ = 0;
        }
    }
    bool Usable() const { return bytes_ > 0; }
    void Put(int x, int y, Rgb c) {
        // Clipping happens per pixel, so Row, Column and Frame may be given coordinates that run
        // off the bitmap.
        if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return;
        if (keep_)
            for (const TRect& r : *keep_)
                if (r.Contains(TPoint(x, y))) return;
        std::uint8_t* p = bitmap_.ScanLine(y) + static_cast<std::ptrdiff_t>(x) * bytes_;
        if (bytes_ == 1) {
            p[0] = c.b;
            return;
        }
        // Pixels lie in memory as blue, green, red. In a 32-bit bitmap the fourth byte keeps its
        // old value.
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
    void Row(int y, int x0, int x1, Rgb c) {  // x0..x1 inclusive
        for (int x = x0; x <= x1; ++x) Put(x, y, c);
    }
    void Column(int x, int y0, int y1, Rgb c) {
        for (int y = y0; y <= y1; ++y) Put(x, y, c);
    }
    // The edges are inclusive: in a bitmap 100 wide, ring 1 runs from x=0 to 99 and ring 2 from 1
    // to 98. Once the rings have used up the bitmap nothing is drawn: at width 10, ring 6 would
    // have l=5 and r=4.
    void Frame(int i, Rgb c) {  // the frame (i-1, i-1, w-i+1, h-i+1)
        const int l = i - 1, t = i - 1, r = bitmap_.Width() - i, b = bitmap_.Height() - i;
        if (r < l || b < t) return;
        Row(t, l, r, c);
        Row(b, l, r, c);
        Column(l, t, b, c);
        Column(r, t, b, c);
    }

private:
    TBitmap& bitmap_;
    const std::vector<TRect>* keep_;
    int bytes_ = 0;
};

}  // namespace

TColor GradedColor(TColor color, double x) {
    const Rgb c = RgbOf(color);
    const double f = 0.85 * x + 0.3;
    // The factor runs from 0.3 at x=0 to 1.15 at x=1, so bright channels would overflow a byte
    // without the cap: 255 * 1.15 is 293 and becomes 255. There is no lower cap, so x must not be
    // negative.
    auto grade = [f](std::uint8_t v) { return std::min<long>(255, static_cast<long>(std::trunc(v * f))); };
    return static_cast<TColor>(grade(c.r) | (grade(c.g) << 8) | (grade(c.b) << 16));
}

TColor RingColor(TColor color, int i, int rings) {
    // The cast keeps the division from truncating to 0 for every ring but the last. Ring 1 of 6
    // has the factor 0.4417 and turns 255 into 112, so the rings brighten inwards.
    return GradedColor(color, rings > 0 ? static_cast<double>(i) / rings : 1.0);
}

void DrawMarkRings(TBitmap& bitmap, const TclvMarkRings& rings) {
    PixelWriter px(bitmap, &rings.Protected);
    if (!px.Usable()) return;
    const int w = bitmap.Width(), h = bitmap.Height();
    for (int i = 1; i <= rings.Rings; ++i) {
        const int l = i - 1, t = i - 1, r = w - i, b = h - i;
        // Later rings are smaller still, so the first one that does not fit ends the loop.
        if (r < l || b < t) break;
        if (!rings.Split) {
            px.Frame(i, RgbOf(RingColor(rings.Color, i, rings.Rings)));
            continue;
        }
        // Drawn as one line round the ring: up the left edge and along the top in the checked
        // colour, then down the right edge and back along the bottom in the selected colour.
        const Rgb checked = RgbOf(RingColor(rings.Checked, i, rings.Rings));
        const Rgb selected = RgbOf(RingColor(rings.Selected, i, rings.Rings));
        // The four runs are shortened so that they meet without overlapping: both left corners
        // take the checked colour and both right corners the selected one.
        px.Column(l, t, b, checked);
        px.Row(t, l, r - 1, checked);
        px.Column(r, t, b - 1, selected);
        px.Row(b, l + 1, r, selected);
    }
}

void DrawDottedOverlay(TBitmap& bitmap, const TRect& area, TColor dot) {
    PixelWriter px(bitmap, nullptr);
    if (!px.Usable()) return;
    const Rgb c = RgbOf(dot);
    const int x0 = std::max(0, area.Left), y0 = std::max(0, area.Top);
    const int x1 = std::min(bitmap.Width(), area.Right), y1 = std::min(bitmap.Height(), area.Bottom);
    // The start is shifted by one where needed to land on an odd sum, counted from the area's own
    // corner even if that was clipped. With Left=-3, x0 is 0 and on the first row the shift is 0,
    // as 0+3 is already odd.
    for (int y = y0; y < y1; ++y)
        for (int x = x0 + ((x0 - area.Left + y - area.Top + 1) & 1); x < x1; x += 2) px.Put(x, y, c);
}

void DrawCheckedFrames(TBitmap& bitmap, TColor color) {
    PixelWriter px(bitmap, nullptr);
    if (!px.Usable()) return;
    constexpr int kFrames = 6;
    for (int i = 1; i <= kFrames; ++i) px.Frame(i, RgbOf(RingColor(color, i, kFrames)));
}

void DrawCheckBox(TCanvas& canvas, const TRect& box, bool checked) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(box);
    canvas.Brush().SetColor(clBlack);
    // FrameRect draws with the brush, hence the switch to black. A box of 20..30 is painted out to
    // 18..32, so the caller needs two free pixels around it.
    canvas.FrameRect(Rect(box.Left - 1, box.Top - 1, box.Right + 1, box.Bottom + 1));
    canvas.FrameRect(Rect(box.Left - 2, box.Top - 2, box.Right + 2, box.Bottom + 2));
    if (!checked) return;
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetWidth(1);
    const int midX = (box.Left + box.Right) / 2;
    const int midY = (box.Top + box.Bottom) / 2;
    for (int k = 0; k < 2; ++k) {
        // The second stroke is the first moved down one pixel, which thickens the tick. For a box
        // from (20, 20) to (30, 30) the first runs (28, 21), (24, 27), (21, 25).
        const TPoint tick[3] = {TPoint(box.Right - 2, box.Top + 1 + k),
                                TPoint(midX - 1, box.Bottom - 2 + k - 1), TPoint(box.Left + 1, midY + k)};
        canvas.Polyline(tick, 3);
    }
}

}  // namespace browser
