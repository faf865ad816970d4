// overlay_render.cpp — one overlay onto the picture (text or logo, then the merge) and the
// redraw of a whole set or of the current overlay's area.
#include "editing/overlays/overlay_render.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/base/bitmap_helpers.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/drawtext_quality.h"
#include "platform/vcl/graphics/graphic.h"

namespace editing {

namespace {

// Draws overlays into a 24-bit picture. RenderOverlay saves the pixels under the box, draws the
// text or logo over them, then mixes saved and drawn pixels by strength, transparency and
// feathering, and last marks overflowing text with red bars. RenderOverlaySet starts from the
// clean base picture and calls it for the whole set or for what touches the current box. Both
// write to the caller's result and flags and reach the outside through the service callbacks.
// Pixels are three bytes, blue first, while a TColor has red in its lowest byte.
void PutPixel(std::uint8_t* p, TColor c) {
    p[0] = static_cast<std::uint8_t>((c >> 16) & 255);
    p[1] = static_cast<std::uint8_t>((c >> 8) & 255);
    p[2] = static_cast<std::uint8_t>(c & 255);
}

// An exact match on the low 24 bits of the colour; the bits above them are ignored.
bool IsColour(const std::uint8_t* p, TColor c) {
    return p[0] == ((c >> 16) & 255) && p[1] == ((c >> 8) & 255) && p[2] == (c & 255);
}

void Fill(TBitmap& b, TColor c) {
    for (int y = 0; y < b.Height(); ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < b.Width(); ++x) PutPixel(row + 3 * x, c);
    }
}

// The 3 * x offsets used throughout rely on this format.
void New24(TBitmap& b, int w, int h) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
}

// `dst` becomes the area of `src` (24-bit); pixels outside `src` get `fill`.
void CopyArea(const TBitmap& src, const TRect& area, TBitmap& dst, TColor fill) {
    New24(dst, area.Width(), area.Height());
    Fill(dst, fill);
    for (int y = 0; y < dst.Height(); ++y) {
        const int sy = area.Top + y;
        if (sy < 0 || sy >= src.Height()) continue;
        // Columns are relative to the area: with Left -10, width 50 and a source 30 wide, columns
        // 10 to 39 are copied from source columns 0 to 29 and the others keep the fill.
        const int x0 = std::max(0, -area.Left), x1 = std::min(dst.Width(), src.Width() - area.Left);
        if (x1 > x0)
            std::memcpy(dst.ScanLine(y) + 3 * x0, src.ScanLine(sy) + 3 * (area.Left + x0),
                        3 * std::size_t(x1 - x0));
    }
}

// `src` onto `dst` with its top-left at the area's, clipped to `dst` and to the area.
void PutArea(TBitmap& dst, const TRect& area, const TBitmap& src) {
    // The smaller of both sizes, so a source that doesn't match the area is never read beyond its
    // end.
    const int h = std::min(area.Height(), src.Height()), w = std::min(area.Width(), src.Width());
    for (int y = 0; y < h; ++y) {
        const int dy = area.Top + y;
        if (dy < 0 || dy >= dst.Height()) continue;
        const int x0 = std::max(0, -area.Left), x1 = std::min(w, dst.Width() - area.Left);
        if (x1 > x0)
            std::memcpy(dst.ScanLine(dy) + 3 * (area.Left + x0), src.ScanLine(y) + 3 * x0,
                        3 * std::size_t(x1 - x0));
    }
}

struct FeatherEdges {
    bool top, bottom, left, right;
};
// Rows stand in the order of kFeatherNames, since one feather index picks from both; keep them in
// step.
constexpr FeatherEdges kFeatherEdges[kFeatherItemCount] = {
    {false, false, false, false}, {true, true, true, true},    {true, false, false, false},
    {false, false, true, false},  {false, false, false, true}, {false, true, false, false},
    {true, true, true, false},    {true, true, false, true},   {true, false, true, true},
    {false, true, true, true},    {true, false, false, true},  {true, false, true, false},
    {true, true, false, false},   {false, true, true, false},  {false, false, true, true},
    {false, true, false, true}};

// Weight of the overlay at pos, from 0 for none to 1 for full. With size 100 and width 10, a start
// edge gives 0 at pos 0 and 0.5 at 5; an end edge gives 1 at 90, 0.5 at 95 and 0.1 at 99. Where
// both zones overlap, the two weights are multiplied.
double EdgeFactor(bool start, bool end, int size, int pos, int width) {
    if (width <= 0) return 1.0;
    const double a = start && pos < width ? double(pos) / width : 1.0;
    if (end && size - width < pos) return double(size - pos) / width * a;
    return a;
}

// Only ever lowers ok, so the caller sets it to true before the first turn.
void Turn(TPicture& picture, bool clockwise, bool& ok) {
    bool done = false;
    core::RotatePicture90(picture, clockwise, done);
    ok = ok && done;
}

void ApplyFont(TCanvas& canvas, const TAdjustText& o, int size, TColor colour) {
    TFont& f = canvas.Font();
    f.SetName(o.FontName);
    f.SetSize(size);
    f.SetCharset(o.FontCharSet);
    // Keeps the four style bits the record defines.
    f.SetStyle(o.FontStyle & 15);
    f.SetColor(colour);
}

}  // namespace

const char* const kFeatherNames[kFeatherItemCount] = {"NO Feathering",
                                                      "Feather All",
                                                      "Feather Top",
                                                      "Feather Left",
                                                      "Feather Right",
                                                      "Feather Bottom",
                                                      "Feather Top,Left,Bottom",
                                                      "Feather Top Right,Bottom",
                                                      "Feather Top,Left,Right",
                                                      "Feather Bottom,Left,Right",
                                                      "Feather Top,Right",
                                                      "Feather Top,Left",
                                                      "Feather Top,Bottom",
                                                      "Feather Left,Bottom",
                                                      "Feather Left,Right",
                                                      "Feather Bottom,Right"};

// The row is the picture's byte u, the column the overlay's byte o, so the merge needs one lookup
// per channel. Strengths count double as percentages: 25 and 25 with u = 200 and o = 100 give
// (10000 + 5000) / 100 = 150. With 0 and 50 the overlay passes unchanged; sums above 50 brighten
// and are cut at 255.
TStrengthTable BuildStrengthTable(int strengthMain, int strengthOverlay) {
    const int M = std::clamp(strengthMain, 0, 50), O = std::clamp(strengthOverlay, 0, 50);
    TStrengthTable t{};
    for (int u = 0; u < 256; ++u)
        for (int o = 0; o < 256; ++o)
            t[u * 256 + o] = static_cast<std::uint8_t>(std::clamp((2 * M * u + 2 * O * o) / 100, 0, 255));
    return t;
}

double FeatherFactorX(int featherIndex, int width, int x, int featherWidth) {
    // An index outside the list means no feathering, which also keeps the table access in range.
    if (featherIndex <= 0 || featherIndex >= kFeatherItemCount) return 1.0;
    const FeatherEdges& e = kFeatherEdges[featherIndex];
    return EdgeFactor(e.left, e.right, width, x, featherWidth);
}

double FeatherFactorY(int featherIndex, int height, int y, int featherHeight) {
    if (featherIndex <= 0 || featherIndex >= kFeatherItemCount) return 1.0;
    const FeatherEdges& e = kFeatherEdges[featherIndex];
    return EdgeFactor(e.top, e.bottom, height, y, featherHeight);
}

// Gives depth + 1 shadow positions, farthest first, ending at the text's own position. The text is
// shifted where needed so that no position is negative. Index 2 with depth 3 puts the text at 0,3
// and the shadows at 3,0, 2,1, 1,2 and 0,3.
TShadowPlan PlanShadow(int index, int depth) {
    struct Geometry {
        TPoint s, t;
    };
    constexpr Geometry kGeometry[4] = {
        {{1, 1}, {0, 0}}, {{-1, -1}, {1, 1}}, {{1, -1}, {0, 1}}, {{-1, 1}, {1, 0}}};
    const Geometry& g = kGeometry[std::clamp(index, 0, 3)];
    const int d = std::max(0, depth);
    TShadowPlan plan;
    plan.text = {d * g.t.X, d * g.t.Y};
    TPoint p{d * (g.s.X + g.t.X), d * (g.s.Y + g.t.Y)};
    for (int i = 0; i <= d; ++i) {
        plan.shadows.push_back(p);
        p = {p.X - g.s.X, p.Y - g.s.Y};
    }
    return plan;
}

// Overflow is measured on the unturned page, so the side has to be turned along with the text: for
// text running upwards, the end of a line is the top of the box and the last line is at its right.
TBoxSide OverflowBarSide(int direction, bool horizontal) {
    switch (direction) {
        case 1:
            return horizontal ? TBoxSide::Top : TBoxSide::Right;
        case 2:
            return horizontal ? TBoxSide::Bottom : TBoxSide::Left;
        default:
            return horizontal ? TBoxSide::Right : TBoxSide::Bottom;
    }
}

TRect OverflowBar(const TRect& b, TBoxSide side) {
    constexpr int kBar = 5;
    switch (side) {
        case TBoxSide::Left:
            // The limit keeps the bar inside a box narrower than 5 pixels.
            return {b.Left, b.Top, std::min(b.Right, b.Left + kBar), b.Bottom};
        case TBoxSide::Top:
            return {b.Left, b.Top, b.Right, std::min(b.Bottom, b.Top + kBar)};
        case TBoxSide::Right:
            return {std::max(b.Left, b.Right - kBar), b.Top, b.Right, b.Bottom};
        case TBoxSide::Bottom:
            return {b.Left, std::max(b.Top, b.Bottom - kBar), b.Right, b.Bottom};
    }
    return b;
}

TOverflow TestOverflow(int mode, const TRect& measured, int boxWidth, int boxHeight, int cWidth,
                       int descent) {
    TOverflow r;
    if (mode != kOverflowCheck && mode != kOverflowCheckNoDescenders) return r;
    r.horizontal = measured.Right >= boxWidth + cWidth;
    // With a box 40 high and a descent of 5, a measured bottom of 44 overflows in the plain check
    // but not in the one that forgives descenders.
    r.vertical = measured.Bottom > boxHeight + (mode == kOverflowCheckNoDescenders ? descent : 0);
    return r;
}

void RenderOverlay(TBitmap& R, const TAdjustText& o, const TAAdjustText& set,
                   const TOverlayRenderServices& sv, TOverlayRenderFlags& flags) {
    const TRect B = o.TextRect;
    if (B.Width() <= 0 || B.Height() <= 0 || R.Width() <= 0 || R.Height() <= 0) return;
    const bool T = o.TransparentBack && (!o.UseLogo || o.LogoUseTrans);
    int d = o.ShadowEffects ? o.ShadowDepth : 0;
    int fontSize = o.FontSize, ml = o.ML, mr = o.MR;
    if (set.BaseWidth > 0 && set.BaseHeight > 0 && o.Relative && o.FontSizeRelative > 0) {
        // Lengths are brought to the picture's scale: at a relative size of 2, a 20 point font is
        // drawn at 10 and a shadow depth of 4 becomes 2. RescaleOverlaySet leaves 1.0 here, so its
        // result isn't scaled twice.
        fontSize = static_cast<int>(std::trunc(fontSize / o.FontSizeRelative));
        d = static_cast<int>(std::trunc(d / o.FontSizeRelative));
        ml = static_cast<int>(std::trunc(ml / o.FontSizeRelative));
        mr = static_cast<int>(std::trunc(mr / o.FontSizeRelative));
    }

    TBitmap U;
    // Has to come before anything is written to R: transparent pixels and feathered edges are
    // restored from this copy.
    CopyArea(R, B, U, clBlack);
    TPicture Wp, Kp;
    TColor key = o.LogoBackColor;
    bool overflowH = false, overflowV = false;

    if (!o.UseLogo) {
        TBitmap& W = Wp.Bitmap();
        if (T)
            CopyArea(R, B, W, o.FontColorBack);
        else {
            New24(W, B.Width(), B.Height());
            Fill(W, o.FontColorBack);
        }
        const bool vertical = o.DirectionIndex == 1 || o.DirectionIndex == 2;
        bool turned = vertical;
        if (vertical) {
            // The page is turned one way, written on horizontally and later turned back the other
            // way, which leaves the text vertical.
            Turn(Wp, o.DirectionIndex == 1, turned);
            // If the turn fails, the page is rebuilt at the box's own size and the text is drawn
            // horizontally; turned stays false, so nothing is turned back.
            if (!turned) {
                if (sv.ShowImageTooLargeError) sv.ShowImageTooLargeError();
                CopyArea(R, B, Wp.Bitmap(), o.FontColorBack);
                if (!T) Fill(Wp.Bitmap(), o.FontColorBack);
            }
        }
        TBitmap& Wt = Wp.Bitmap();
        // Gets the same text as the page, but on a plain FontColorBack ground. The merge reads
        // from it which pixels the text left alone, which the page can't tell when it holds a copy
        // of the picture.
        TBitmap& K = Kp.Bitmap();
        New24(K, Wt.Width(), Wt.Height());
        Fill(K, o.FontColorBack);
        const int boxW = Wt.Width(), boxH = Wt.Height();

        unsigned format = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
        if (o.JustifyIndex == 1) format |= DT_CENTER;
        if (o.JustifyIndex == 2) format |= DT_RIGHT;
        const std::string text = ExpandMacros(o.SText, sv.Macros);
        // Smoothing is this drawing's own choice; the desktop's setting is never touched.
        const TTextQuality quality = o.Smoothing ? TTextQuality::Antialiased : TTextQuality::NonAntialiased;
        for (TCanvas* c : {&Wt.Canvas(), &K.Canvas()}) {
            ApplyFont(*c, o, fontSize, o.FontColor);
            // No background is painted behind the letters, so the ground of both bitmaps stays as
            // it was prepared.
            c->Brush().SetStyle(bsClear);
            c->SetBkMode(TRANSPARENT);
        }
        const QFontMetrics fm(Wt.Canvas().Font().ToQFont());
        const int cWidth = fm.rightBearing(QChar('e'));
        const int descent = fm.descent();
        auto draw = [&](TPoint at, TColor colour) {
            for (TCanvas* c : {&Wt.Canvas(), &K.Canvas()}) c->Font().SetColor(colour);
            // Both sides move with the position, so the shadow, outline and text passes have the
            // same width and break lines alike. The 1000 extra rows keep a line crossing the
            // bottom edge inside the rectangle; the bitmap cuts it off.
            TRect rect(at.X + ml, at.Y, at.X + boxW - mr, at.Y + boxH + 1000);
            TRect measured = rect;
            // DT_CALCRECT only measures and overwrites the rectangle, hence the copy.
            DrawText(Wt.Canvas(), text, measured, format | DT_CALCRECT);
            TRect r1 = rect, r2 = rect;
            DrawTextQuality(Wt.Canvas(), text, r1, format, quality);
            DrawTextQuality(K.Canvas(), text, r2, format, quality);
            if (sv.OnTextDrawn) sv.OnTextDrawn(rect, colour);
            const TOverflow of = TestOverflow(set.OverflowMode, measured, boxW, boxH, cWidth, descent);
            // Collected over all passes, so a shadow or outline that leaves the box counts as
            // overflow as well.
            overflowH = overflowH || of.horizontal;
            overflowV = overflowV || of.vertical;
        };
        const TShadowPlan plan = PlanShadow(o.ShadowDirectionIndex, d);
        // Later passes cover earlier ones, so the order must stay shadows, outline, text.
        for (const TPoint& p : plan.shadows) draw(p, o.ShadowColor);
        if (o.Outline)
            for (const TPoint step : {TPoint{0, -1}, TPoint{0, 1}, TPoint{-1, 0}, TPoint{1, 0}})
                draw({plan.text.X + step.X, plan.text.Y + step.Y}, o.OutlineColor);
        draw(plan.text, o.FontColor);
        if (vertical && turned) {
            bool back = true;
            Turn(Wp, o.DirectionIndex != 1, back);
            Turn(Kp, o.DirectionIndex != 1, back);
        }
        PutArea(R, B, Wp.Bitmap());
        key = o.FontColorBack;
    } else {
        const std::string file = sv.ResolveLogo ? sv.ResolveLogo(o.LogoFile) : o.LogoFile;
        TBitmap L;
        // A logo that cannot be found or read leaves the picture under its box as it was.
        if (file.empty() || !sv.LoadLogo || !sv.LoadLogo(file, L) || L.Width() <= 0 || L.Height() <= 0)
            return;
        if (L.PixelFormat() != pf24bit) {
            TBitmap copy;
            if (!core::BitmapToBitmap24(L, copy, false)) return;
            L.Assign(&copy);
        }
        // The logo's bottom-left pixel is its key colour, read before the steps below can change
        // pixels.
        const TColor k0 = L.PixelColor(0, L.Height() - 1);
        if (o.LogoUseTrans) {
            core::SnapToTransparentColor(L, std::clamp(o.TransparentTolerance, 0, 75));
            if (!o.TransparentBack) core::ReplaceTransparentColor(L, o.LogoBackColor, 0);
        }
        TBitmap box;
        New24(box, B.Width(), B.Height());
        const TRect whole(0, 0, B.Width(), B.Height());
        if (o.LogoUseTrans && o.TransparentBack) {
            TBitmap under, scaled;
            // The picture under the box is first scaled to the logo's own size, so that both
            // bitmaps match pixel for pixel when they are drawn together into the box. A 400 x 200
            // logo in a 100 x 50 box gets a 400 x 200 background.
            CopyArea(R, B, under, clBlack);
            New24(scaled, L.Width(), L.Height());
            formats::SmoothDrawPicture(true, false, &scaled, under, nullptr,
                                       TRect(0, 0, L.Width(), L.Height()), 2);
            formats::SmoothDrawToBitmap(
                {.keyColour = k0, .secondBitmap = &scaled, .make24Bit = true, .rect = whole, .method = 2},
                &box, L);
        } else {
            formats::SmoothDrawPicture(true, false, &box, L, nullptr, whole, 2);
        }
        PutArea(R, B, box);
        if (o.LogoUseTrans && o.TransparentBack) {
            const int kx = B.Left, ky = B.Bottom - 1;
            // Read back from the picture after the logo is in place, at the box's last row. When
            // that corner lies outside the picture, clNone switches the colour test off.
            key = kx >= 0 && kx < R.Width() && ky >= 0 && ky < R.Height() ? R.PixelColor(kx, ky) : clNone;
        }
    }

    const int uw = U.Width(), uh = U.Height();
    // The feather amount is a percentage of the box: 10 on a box 200 wide fades over 20 pixels.
    const int fw = static_cast<int>(std::nearbyint(o.FeatherAmount * uw / 100.0));
    const int fh = static_cast<int>(std::nearbyint(o.FeatherAmount * uh / 100.0));
    if (R.Height() < B.Bottom) flags.BoxOutside = true;
    const TStrengthTable table = BuildStrengthTable(o.OpaqueV, std::min(o.OpaqueV2, 50));
    const TBitmap* K = o.UseLogo ? nullptr : &Kp.Bitmap();
    for (int y = 0; y < uh; ++y) {
        const int py = B.Top + y;
        if (py < 0) continue;
        if (py >= R.Height()) {
            flags.BoxOutside = true;
            continue;
        }
        const double fy = FeatherFactorY(o.FeatherIndex, uh, y, fh);
        std::uint8_t* rrow = R.ScanLine(py);
        const std::uint8_t* urow = U.ScanLine(y);
        const std::uint8_t* krow = K && y < K->Height() ? K->ScanLine(y) : nullptr;
        for (int x = 0; x < uw; ++x) {
            const int px = B.Left + x;
            if (px < 0 || px >= R.Width()) continue;
            const std::uint8_t* u = urow + 3 * x;
            std::uint8_t* out = rrow + 3 * px;
            // Text is judged by its mask K; a logo has none, so the pixel just drawn into the
            // picture is used.
            const std::uint8_t* m = krow && x < K->Width() ? krow + 3 * x : out;
            // Decided before the channel loop, because for a logo m is the very pixel that loop
            // overwrites.
            const bool keyed = T && key != clNone && IsColour(m, key);
            const double f = FeatherFactorX(o.FeatherIndex, uw, x, fw) * fy;
            for (int ch = 0; ch < 3; ++ch) {
                const int b = keyed ? u[ch] : table[u[ch] * 256 + out[ch]];
                // A weight of 1 gives the merged value and 0 the saved picture: b = 200 over u =
                // 100 at 0.25 gives 50 + 75 = 125.
                out[ch] = static_cast<std::uint8_t>(
                    std::clamp(static_cast<int>(std::nearbyint(b * f + (1 - f) * u[ch])), 0, 255));
            }
        }
    }

    // The bars come after the merge so that strength and feathering can't fade them.
    if (overflowH || overflowV) {
        flags.Overflowed = true;
        if (sv.OnOverflow) sv.OnOverflow();
        TRect bars[2];
        int count = 0;
        if (overflowH) bars[count++] = OverflowBar(B, OverflowBarSide(o.DirectionIndex, true));
        if (overflowV) bars[count++] = OverflowBar(B, OverflowBarSide(o.DirectionIndex, false));
        for (int i = 0; i < count; ++i)
            for (int y = std::max(0, bars[i].Top); y < std::min(R.Height(), bars[i].Bottom); ++y)
                for (int x = std::max(0, bars[i].Left); x < std::min(R.Width(), bars[i].Right); ++x)
                    PutPixel(R.ScanLine(y) + 3 * x, clRed);
    }
}

void RenderOverlaySet(const TBitmap& base, TBitmap& result, const TAAdjustText& set, int current, bool all,
                      const TOverlayRenderServices& sv, TOverlayRenderFlags& flags) {
    const int count = static_cast<int>(set.Overlays.size());
    auto status = [&](const std::string& s) {
        if (sv.Status) sv.Status(s);
    };
    auto draw = [&](int n) {
        status("Processing overlay #" + std::to_string(n + 1));
        RenderOverlay(result, set.Overlays[std::size_t(n)], set, sv, flags);
    };
    if (all) {
        // RenderOverlay only sets flags and never clears them, so the overflow result of an
        // earlier full redraw is dropped here.
        flags.Overflowed = false;
        result.Assign(&base);
        if (result.PixelFormat() != pf24bit) result.SetPixelFormat(pf24bit);
        for (int n = 0; n < count; ++n) draw(n);
        status("Ready...");
        return;
    }
    if (current < 0 || current >= count) return;
    // A result of another size can't be patched, so it starts again as a 24-bit copy of the base.
    if (result.Width() != base.Width() || result.Height() != base.Height()) {
        result.Assign(&base);
        result.SetPixelFormat(pf24bit);
    }
    const TRect box = set.Overlays[std::size_t(current)].TextRect;
    TBitmap clean;
    // Wipes the current box back to the base picture before anything is redrawn there. Without
    // this the overlay would be merged with its own earlier image.
    CopyArea(base, box, clean, clBlack);
    PutArea(result, box, clean);
    for (int n = 0; n < count; ++n) {
        TRect common;
        // Only overlays that share pixels with the wiped box need drawing again; the current one
        // is left for last and so lies on top, whatever its place in the set.
        if (n != current && IntersectRect(common, box, set.Overlays[std::size_t(n)].TextRect)) draw(n);
    }
    status("Ready...");
    draw(current);
    status("Ready...");
}

}  // namespace editing
