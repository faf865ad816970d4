// transform_render.cpp — the shared samplers and limits, the perspective and the shear.
#include "editing/geometry/transform_render.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/base/size_fitting.h"

namespace editing {

namespace {

// Draws the perspective tilt and the shear of a 24-bit bitmap, with the fitting, filling and
// averaging helpers they need. Both renders work backwards: they choose an output size, fill the
// destination with the background, then find the source point of each output pixel and leave the
// fill where that point lies outside the picture. Filling must come before rows are written, since
// it also sizes the destination. The perspective copies single pixels in a preview and averages
// areas in full quality; the shear copies whole pixels, then optionally adds the fractional shift.
// Rounding follows the floating-point mode, by default halves to even: 2.5 gives 2.
int Round(float v) {
    return static_cast<int>(std::nearbyint(v));
}
int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Negative sides become 0 before the cast; as unsigned values they would turn into sizes of up to
// four billion.
void Fit(int w, int h, int boxW, int boxH, int& outW, int& outH) {
    std::uint32_t fw = 0, fh = 0;
    core::FitSizeKeepAspect(
        static_cast<std::uint32_t>(std::max(w, 0)), static_cast<std::uint32_t>(std::max(h, 0)),
        static_cast<std::uint32_t>(std::max(boxW, 0)), static_cast<std::uint32_t>(std::max(boxH, 0)), fw, fh);
    outW = static_cast<int>(fw);
    outH = static_cast<int>(fh);
}

// The callback is optional, and calling an empty std::function would throw.
void Report(const TRenderContext& c, int percent) {
    if (c.progress) c.progress(percent);
}

}  // namespace

std::uint8_t ClampByte(int v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void LimitPixelCount(int& width, int& height) {
    // Multiplied as double because the product of two large ints can overflow.
    const double pixels = static_cast<double>(width) * height;
    if (pixels <= kEnlargedPixelLimit) return;
    // The square root splits the reduction over both sides: 4000 x 3000 is twice the limit, so f
    // is about 1.414 and the result is 2828 x 2121.
    const double f = std::sqrt(pixels / kEnlargedPixelLimit);
    width = Round(width / f);
    height = Round(height / f);
}

void MakeFilledDestination(TBitmap& dest, int width, int height, TColor colour) {
    // With the width at 0 there are no old pixels to convert or keep while the format and height
    // change.
    dest.SetWidth(0);
    dest.SetPixelFormat(pf24bit);
    // A side of 0 or less becomes 1, so the bitmap can be larger than the size asked for.
    dest.SetHeight(std::max(height, 1));
    dest.SetWidth(std::max(width, 1));
    const TColor rgb = ColorToRGB(colour);
    const std::uint8_t b = static_cast<std::uint8_t>(GetBValue(rgb)),
                       g = static_cast<std::uint8_t>(GetGValue(rgb)),
                       r = static_cast<std::uint8_t>(GetRValue(rgb));
    for (int y = 0; y < dest.Height(); ++y) {
        std::uint8_t* p = dest.ScanLine(y);
        for (int x = 0; x < dest.Width(); ++x, p += 3) p[0] = b, p[1] = g, p[2] = r;
    }
}

void AreaSample(const TAreaSampleRequest& request, const TRowTable& rows, std::uint8_t* bgr) {
    const bool wrap = request.wrap;
    const int width = request.width, height = request.height;
    const float x = request.x, y = request.y;
    const float boxW = std::max(request.boxW, 1.0f), boxH = std::max(request.boxH, 1.0f);
    std::uint8_t& b = bgr[0];
    std::uint8_t& g = bgr[1];
    std::uint8_t& r = bgr[2];
    const float x0 = std::min(x, x + boxW), x1 = std::max(x, x + boxW);
    const float y0 = std::min(y, y + boxH), y1 = std::max(y, y + boxH);
    // Truncation toward zero, as the weights below expect.
    const int ix0 = static_cast<int>(x0), ix1 = static_cast<int>(x1);
    const int iy0 = static_cast<int>(y0), iy1 = static_cast<int>(y1);
    // Cover of the first and last column: x = 2.25 with boxW = 1.5 ends at 3.75, so columns 2 and
    // 3 both weigh 0.75. A box ending on a whole number gives its last column weight 0.
    const float wx0 = 1 - (x0 - ix0), wx1 = x1 - ix1;
    const float wy0 = 1 - (y0 - iy0), wy1 = y1 - iy1;
    if (iy0 > height || ix0 > width) return;
    // With size 10, index 12 reads 2, while 25 is still too large after one turn and reads 9.
    const auto wrapIndex = [](int i, int size) {
        if (i < size) return i;
        return i - size < size ? i - size : size - 1;
    };
    float sb = 0, sg = 0, sr = 0, sw = 0;
    for (int row = iy0; row <= iy1; ++row) {
        // Negative indexes are left out even with wrap, which applies to the far edges.
        if (row < 0) continue;
        int ry = row;
        if (ry >= height) {
            if (!wrap) continue;
            ry = wrapIndex(ry, height);
        }
        const std::uint8_t* line = rows[static_cast<std::size_t>(ry)];
        float wrow = 1;
        // Two separate tests, because a box from -0.5 to 0.5 starts and ends in row 0 and takes
        // both factors.
        if (row == iy0) wrow *= wy0;
        if (row == iy1) wrow *= wy1;
        for (int col = ix0; col <= ix1; ++col) {
            if (col < 0) continue;
            int cx = col;
            if (cx >= width) {
                if (!wrap) continue;
                cx = wrapIndex(cx, width);
            }
            float w = wrow;
            if (col == ix0) w *= wx0;
            if (col == ix1) w *= wx1;
            const std::uint8_t* p = line + 3 * cx;
            sb += w * p[0];
            sg += w * p[1];
            sr += w * p[2];
            sw += w;
        }
    }
    // A box that covered no pixel has zero sums; dividing by 1 gives black instead of 0 / 0.
    if (sw == 0) sw = 1;
    b = ClampByte(Round(sb / sw));
    g = ClampByte(Round(sg / sw));
    r = ClampByte(Round(sr / sw));
}

// ---- Perspective ----

namespace {

struct PointF {
    float x = 0, y = 0;
};

}  // namespace

// Projects the four corners to get the outline, sizes the output from it, then maps output pixels
// back through depths derived from that outline. Going from output to source leaves no holes where
// the picture is magnified.
void RenderPerspective(const TRenderContext& c, const TPerspectiveInput& in, TBitmap& source, TBitmap& dest) {
    const float D = kViewerDistance;
    const int W = source.Width(), H = source.Height();
    const float cx = static_cast<float>(in.adjustHorz - W / 2);
    const float cy = static_cast<float>(in.adjustVert - H / 2);
    const auto project = [&](float x, float y, float z) {
        // A depth of 250 doubles a point's distance from the centre (500 / 250), and -500 halves
        // it. At exactly 500 the divisor would be 0, so a finite factor is used.
        const float f = (D - z == 0) ? z + 1 : D / (D - z);
        return PointF{(x + cx) * f, (y + cy) * f};
    };
    const PointF TL = project(0, 0, static_cast<float>(in.depthTopLeft));
    const PointF TR = project(static_cast<float>(W - 1), 0, static_cast<float>(in.depthTopRight));
    const PointF BR = project(static_cast<float>(W - 1), static_cast<float>(H - 1),
                              static_cast<float>(in.depthBottomRight));
    const PointF BL = project(0, static_cast<float>(H - 1), static_cast<float>(in.depthBottomLeft));
    const float minX = std::min({TL.x, TR.x, BR.x, BL.x}), maxX = std::max({TL.x, TR.x, BR.x, BL.x});
    const float minY = std::min({TL.y, TR.y, BR.y, BL.y}), maxY = std::max({TL.y, TR.y, BR.y, BL.y});
    const float originX = static_cast<float>(Round(minX)), originY = static_cast<float>(Round(minY));
    const float extentW = maxX - minX + 1, extentH = maxY - minY + 1;

    int boxW = c.boxWidth, boxH = c.boxHeight;
    if (c.fullQuality && c.allowEnlarge) {
        // Opposite sides are compared in rounded tenths of a pixel; the larger ratio u tells how
        // strongly the tilt stretches the picture.
        const float lv =
            static_cast<float>(Round(10 * std::max(std::fabs(TR.y - BR.y) + 1, std::fabs(TL.y - BL.y) + 1)));
        const float sv =
            static_cast<float>(Round(10 * std::min(std::fabs(TR.y - BR.y) + 1, std::fabs(TL.y - BL.y) + 1)));
        const float lh =
            static_cast<float>(Round(10 * std::max(std::fabs(BL.x - BR.x) + 1, std::fabs(TL.x - TR.x) + 1)));
        const float sh =
            static_cast<float>(Round(10 * std::min(std::fabs(BL.x - BR.x) + 1, std::fabs(TL.x - TR.x) + 1)));
        const float u = std::max(sv > 0 ? lv / sv : 1.0f, sh > 0 ? lh / sh : 1.0f);
        // Halfway between the source size and that size times u: W = 400 with u = 2 gives 600.
        boxW = Round(W * (1 + u) / 2);
        boxH = Round(H * (1 + u) / 2);
        LimitPixelCount(boxW, boxH);
    }
    int outW = 0, outH = 0;
    // Times 10 keeps one decimal of the extents through the conversion to int, for a closer aspect
    // ratio.
    Fit(Round(extentW * 10), Round(extentH * 10), boxW, boxH, outW, outH);
    const float sX = extentW == 0 ? static_cast<float>(outW) : outW / extentW;
    const float sY = extentH == 0 ? static_cast<float>(outH) : outH / extentH;

    MakeFilledDestination(dest, outW, outH, c.background);
    const TRowTable src = RowsOf(source);
    // The per-column and per-row depths, and the source point of an output pixel.
    const auto columnDepth = [&](float u) {
        // Compares the outline's height at this column with its left edge, which counts as depth
        // 0. A right edge twice as tall gives 500 * (1 - 1/2) = 250 there, and sourceOf then
        // halves the distances again.
        const float hc = ((1 - u) * BL.y + u * BR.y) - ((1 - u) * TL.y + u * TR.y);
        return hc == 0 ? 0.0f : D * (1 - std::fabs(TL.y - BL.y) / std::fabs(hc));
    };
    const auto rowDepth = [&](float v) {
        // The same for widths, with the bottom edge as depth 0.
        const float wr = ((1 - v) * TR.x + v * BR.x) - ((1 - v) * TL.x + v * BL.x);
        return wr == 0 ? 0.0f : D * (1 - std::fabs(BR.x - BL.x) / std::fabs(wr));
    };
    const auto sourceOf = [&](int col, int row, float zc, float zr) {
        const float z = zc + zr;
        // Reverses project: the output pixel becomes an outline position, is scaled by (D - z) / D
        // and loses the centre offset.
        return PointF{(originX + col / sX) * (D - z) / D - cx, (originY + row / sY) * (D - z) / D - cy};
    };
    const auto fraction = [](int i, int size) {
        // A single row or column has no span to divide by and takes 1. An index equal to size goes
        // a little past 1, for the neighbour beyond the last pixel.
        return size == 1 ? 1.0f : static_cast<float>(i) / (size - 1);
    };
    // Column depths do not depend on the row, so they are computed once; the extra entry serves
    // col + 1 at the last column.
    std::vector<float> zcOf(static_cast<std::size_t>(outW) + 1);
    for (int col = 0; col <= outW; ++col)
        zcOf[static_cast<std::size_t>(col)] = columnDepth(fraction(col, outW));

    for (int row = 0; row < outH; ++row) {
        const float v = fraction(row, outH);
        const float zr = rowDepth(v), zrNext = rowDepth(fraction(row + 1, outH));
        std::uint8_t* line = dest.ScanLine(row);
        for (int col = 0; col < outW; ++col) {
            const PointF s = sourceOf(col, row, zcOf[static_cast<std::size_t>(col)], zr);
            // Besides keeping the background, this test holds the rounded indexes below within
            // 0..W-1 and 0..H-1.
            if (s.x < 0 || s.x > W - 1 || s.y < 0 || s.y > H - 1) continue;
            std::uint8_t* p = line + 3 * col;
            if (!c.fullQuality) {
                const std::uint8_t* q = src[static_cast<std::size_t>(Round(s.y))] + 3 * Round(s.x);
                p[0] = q[0], p[1] = q[1], p[2] = q[2];
            } else {
                // The distance to the diagonal neighbour's source point is the area this pixel
                // covers: where the picture shrinks to a third, about 3 x 3 source pixels are
                // averaged.
                const PointF n = sourceOf(col + 1, row + 1, zcOf[static_cast<std::size_t>(col) + 1], zrNext);
                AreaSample({.width = W,
                            .height = H,
                            .x = s.x,
                            .y = s.y,
                            .boxW = std::fabs(n.x - s.x),
                            .boxH = std::fabs(n.y - s.y)},
                           src, p);
            }
        }
        Report(c, Round(100 * v));
    }
    dest.Changed();
}

// ---- Shear ----

void RenderShear(const TRenderContext& c, const TShearInput& in, TBitmap& source, TBitmap& dest) {
    const int W = source.Width(), H = source.Height();
    const int sh = in.horz, sv = in.vert;
    const int shearedW = W + std::abs(sh), shearedH = H + std::abs(sv);
    int outW = 0, outH = 0;
    if (!c.fullQuality) {
        Fit(shearedW, shearedH, c.boxWidth, c.boxHeight, outW, outH);
    } else {
        // Dividing by the larger growth keeps both sides within the source's: 400 x 300 with horz
        // = 100 needs 500 x 300, m is 1.25, and the output is 400 x 240.
        const float m = std::max(static_cast<float>(shearedW) / W, static_cast<float>(shearedH) / H);
        if (c.allowEnlarge) {
            outW = shearedW, outH = shearedH;
            LimitPixelCount(outW, outH);
        } else {
            outW = Round(shearedW / m);
            outH = Round(shearedH / m);
        }
    }
    const float kx = static_cast<float>(outW) / shearedW, ky = static_cast<float>(outH) / shearedH;
    const int destW = Round(shearedW * kx), destH = Round(shearedH * ky);
    MakeFilledDestination(dest, destW, destH, c.background);
    const int W2 = dest.Width(), H2 = dest.Height();
    const float shPlus = static_cast<float>(std::max(sh, 0)), svPlus = static_cast<float>(std::max(sv, 0));

    const TRowTable src = RowsOf(source);
    for (int row = 0; row < H2; ++row) {
        const float p = static_cast<float>(row + 1) / H2;
        std::uint8_t* line = dest.ScanLine(row);
        // The 0.1 keeps a quotient such as 6.9999 from being cut to 6 where 7 is meant.
        const int baseRow = static_cast<int>(row / ky + 0.1f);
        for (int col = 0; col < W2; ++col) {
            const float q = static_cast<float>(col + 1) / W2;
            // At unit scale with horz = 100, rows near the top read about col - 100, so the
            // picture starts near column 100 there, while the bottom row has p = 1 and starts at
            // 0. With horz = -100, shPlus is 0 and the slant runs the other way.
            const int sc = static_cast<int>(static_cast<int>(col / kx + 0.1f) + p * sh - shPlus);
            const int sr = static_cast<int>(baseRow + q * sv - svPlus);
            if (sc < 0 || sc > W - 2 || sr < 0 || sr > H - 2) continue;
            const std::uint8_t* s = src[static_cast<std::size_t>(sr)] + 3 * sc;
            std::uint8_t* d = line + 3 * col;
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
        }
        Report(c, Round(100.0f * (row + 1) / H2));
    }
    if (!in.smooth) {
        dest.Changed();
        return;
    }
    // The whole-pixel result is the source of the fractional shift.
    TBitmap copy;
    // Reading from dest itself would pick up pixels this loop has already shifted.
    copy.Assign(&dest);
    const TRowTable first = RowsOf(copy);
    for (int row = 0; row < H2; ++row) {
        const float p = static_cast<float>(row + 1) / H2;
        std::uint8_t* line = dest.ScanLine(row);
        for (int col = 0; col < W2; ++col) {
            const float q = static_cast<float>(col + 1) / W2;
            // Works in hundredths of a pixel. The first pass cut off the shift's fraction and %
            // 100 recovers it: 12.37 becomes 1237 and adds 37. A negative value leaves a negative
            // remainder, which moves the point back.
            const int e = static_cast<int>(100 * (p * sh + col - shPlus));
            const int f = static_cast<int>(100 * (q * sv + row - svPlus));
            const int X = 100 * col + e % 100, Y = 100 * row + f % 100;
            // Points outside the copy or in its last row or column keep the pixel of the first
            // pass.
            if (Y < 0 || Y >= 100 * (H2 - 1) || X < 0 || X >= 100 * (W2 - 1)) continue;
            std::uint8_t* d = line + 3 * col;
            SampleSubPixel(X + 50, Y + 50, W2, H2, first, d[0], d[1], d[2]);
        }
        // With smoothing on, the percentage climbs from the start a second time.
        Report(c, Round(100.0f * (row + 1) / H2));
    }
    dest.Changed();
}

}  // namespace editing
