// redeye_fix.cpp — crop, outline mask, feather map and the fix of the red-eye window.
#include "editing/redeye/redeye_fix.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "editing/redeye/pixel_lines.h"

namespace editing {

// Turns a click and a hand-drawn outline into recoloured pixels. The click is mapped to the photo
// and a crop is cut round it; the outline's points, in crop coordinates, become a mask, a region
// and a feather map; FixRedEye then reads the unfixed crop and writes a fixed copy. The feather
// map is indexed in mask coordinates, so each lookup subtracts MaskOrigin, and moving an outline
// means moving Region and MaskOrigin together. Since the source is never changed, the fix can be
// run again with other settings without adding up.
TRedEyeAdjust AdjustForNewOutline(const TRedEyeAdjust& current) {
    TRedEyeAdjust a = current;
    a.Shade = 0;
    a.ColorWeight = kRedEyeColorWeightMax;
    a.HiLight = 0;
    a.Feather = kRedEyeFeatherMin;
    return a;
}

// Scales each axis on its own and rounds to the nearest pixel: x = 50 on a control 200 wide
// showing a picture 1000 wide gives 250. A control size of 0 falls back to scale 1, which avoids a
// division by zero. The result is not limited to the picture.
TPoint RedEyeClickToPicture(int cx, int cy, int controlWidth, int controlHeight, int pictureWidth,
                            int pictureHeight) {
    const double sx = controlWidth > 0 ? static_cast<double>(pictureWidth) / controlWidth : 1.0;
    const double sy = controlHeight > 0 ? static_cast<double>(pictureHeight) / controlHeight : 1.0;
    return {static_cast<int>(std::nearbyint(cx * sx)), static_cast<int>(std::nearbyint(cy * sy))};
}

// Near a border the crop gets smaller instead of shifting: with p.X = 100 in a picture 3000 wide
// it spans 0 to 600, the right edge excluded.
TRect RedEyeCropRect(TPoint p, int pictureWidth, int pictureHeight) {
    return {std::max(0, p.X - kRedEyeCropReach), std::max(0, p.Y - kRedEyeCropReach),
            std::min(pictureWidth, p.X + kRedEyeCropReach), std::min(pictureHeight, p.Y + kRedEyeCropReach)};
}

void TRedEyeOutline::Clear() {
    Region = {};
    Mask.SetSize(0, 0);
    MaskOrigin = {};
    FeatherMap.clear();
}

bool BuildRedEyeOutline(const std::vector<TPoint>& points, TRedEyeOutline& outline) {
    // Cleared first, so the early return below leaves no remains of an earlier outline.
    outline.Clear();
    if (points.size() < 4) return false;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const TPoint& p : points) {
        minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
    std::vector<TPoint> shifted;
    shifted.reserve(points.size());
    // Moves the smallest x and y to 0, the mask's own coordinates.
    for (const TPoint& p : points) shifted.push_back({p.X - minX, p.Y - minY});

    TBitmap& mask = outline.Mask;
    mask.SetPixelFormat(pf24bit);
    // One of the two extra pixels makes the range inclusive, the other leaves a white column at
    // the right and a white row at the bottom. Points from x = 10 to 14 give width 6: columns 0 to
    // 4 can be drawn on, column 5 stays white.
    mask.SetSize(maxX - minX + 2, maxY - minY + 2);
    FillRegion(mask, TScanRegion::Rectangle(Rect(0, 0, mask.Width(), mask.Height())), clWhite);
    // The line is drawn as well as the filling, so the pixels under the drawn outline belong to
    // the region whatever the polygon fill does at its edge.
    DrawPolyline(mask, shifted, clBlack);
    FillRegion(mask, TScanRegion::Polygon(shifted), clBlack);

    // The region is read back from the mask: every pixel that is not the colour of the
    // bottom-left one (a corner the drawing never reaches).
    const TColor outside = mask.PixelColor(0, mask.Height() - 1);
    TScanRegion region;
    for (int y = 0; y < mask.Height(); ++y) {
        int start = -1;
        // Goes one step past the last column, where `in` is false, so a run that touched the right
        // border would still be closed.
        for (int x = 0; x <= mask.Width(); ++x) {
            const bool in = x < mask.Width() && mask.PixelColor(x, y) != outside;
            if (in && start < 0) start = x;
            if (!in && start >= 0) {
                region.AddRun(y, start, x);
                start = -1;
            }
        }
    }
    if (region.Empty()) {
        outline.Clear();
        return false;
    }
    // Has to come before the offset below, because the map is calculated in mask coordinates while
    // the stored region is in crop coordinates.
    outline.FeatherMap = CalculateFeatherMap(mask, region);
    region.Offset(minX, minY);
    outline.Region = std::move(region);
    outline.MaskOrigin = {minX, minY};
    return true;
}

// Marks the region's frame in grey 128 on the mask itself, so one byte tells the three kinds of
// pixel apart: 255 outside, 128 on the frame, 0 inside. The frame is painted black again at the
// end.
TFCache CalculateFeatherMap(TBitmap& mask, const TScanRegion& region, int featherMax) {
    const int w = mask.Width(), h = mask.Height();
    const auto at = [w](int x, int y) { return static_cast<std::size_t>(y) * w + x; };
    TFCache map(static_cast<std::size_t>(w) * h, 25500);
    if (w == 0 || h == 0) return map;
    const TScanRegion frame = region.Frame();
    FrameRegion(mask, region, RGB(128, 128, 128));

    // Each outline pixel lowers the cells of the square rings round it to (ring + 1) x 100 for
    // rings 0 .. featherMax: a cell ends at the lowest such value, which is the chessboard
    // distance to the nearest outline pixel. Two passes give that distance exactly.
    constexpr int kFar = INT_MAX / 2;
    // Half of INT_MAX, so that adding 1 to a cell not yet reached cannot overflow.
    std::vector<int> dist(map.size(), kFar);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask.ScanLine(y)[3 * x] == 128) dist[at(x, y)] = 0;
    // The forward pass takes distances from the left and the three upper neighbours, which this
    // scan order has already settled; the backward pass below does the same from the right and the
    // three lower ones.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int& d = dist[at(x, y)];
            if (x > 0) d = std::min(d, dist[at(x - 1, y)] + 1);
            if (y > 0) {
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < w) d = std::min(d, dist[at(x + dx, y - 1)] + 1);
            }
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            int& d = dist[at(x, y)];
            if (x < w - 1) d = std::min(d, dist[at(x + 1, y)] + 1);
            if (y < h - 1) {
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < w) d = std::min(d, dist[at(x + dx, y + 1)] + 1);
            }
        }
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = mask.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const std::size_t i = at(x, y);
            // Tested before the distance, since white pixels next to the frame have small
            // distances too but must stay 0. Inside, distance 3 gives 400, and cells farther than
            // featherMax keep 25500.
            if (row[3 * x] == 255)
                map[i] = 0;
            else if (dist[i] <= featherMax)
                map[i] = (dist[i] + 1) * 100;
        }
    }
    // One 3 x 3 mean inside the region (cells beyond the mask count as 0); 0 elsewhere. A sum
    // over nine never lies half-way, so rounding to nearest needs no tie rule.
    TFCache smooth(map.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!region.Contains(x, y)) continue;
            std::int64_t sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h) sum += map[at(nx, ny)];
                }
            // On a straight vertical edge a frame pixel averages three cells each of 0, 100 and
            // 200: (900 + 4) / 9 = 100, so it keeps its value.
            smooth[at(x, y)] = static_cast<std::int32_t>((sum + 4) / 9);
        }
    FillRegion(mask, frame, clBlack);
    return smooth;
}

// The weight climbs linearly with the map value until the feather width is reached. With feather
// 5, a value of 200 gives 200 / 100 / 5 = 0.4 and anything above 400 gives 1; with feather 1 every
// value above 0 gives 1. Points off the mask, or a map whose size does not match it, count as 0.
double FeatherWeight(const TRedEyeOutline& outline, int x, int y, int feather) {
    const int mx = x - outline.MaskOrigin.X, my = y - outline.MaskOrigin.Y;
    const int w = outline.Mask.Width(), h = outline.Mask.Height();
    std::int32_t b = 0;
    if (mx >= 0 && my >= 0 && mx < w && my < h && outline.FeatherMap.size() == std::size_t(w) * h)
        b = outline.FeatherMap[static_cast<std::size_t>(my) * w + mx];
    const int f = std::max(1, feather);
    if (b > (f - 1) * 100) return 1.0;
    const double weight = b / 100.0 / f;
    return weight > 0.9999 ? 1.0 : weight;
}

TColor ShadedEyeColor(TColor eyeColor, int shade) {
    if (shade == 0) return eyeColor;
    // Channel 128 becomes 28 at shade -10, and at shade 20 the sum 328 is cut to 255.
    const auto lift = [shade](int c) { return std::clamp(c + 10 * shade, 0, 255); };
    return RGB(lift(GetRValue(eyeColor)), lift(GetGValue(eyeColor)), lift(GetBValue(eyeColor)));
}

TRedEyePixelResult FixRedEyePixel(const TRedEyePixelRequest& pixel, const TRedEyeAdjust& adjust) {
    const int r = pixel.r, g = pixel.g, b = pixel.b;
    const double weight = pixel.weight;
    const int maxLum = pixel.maxLum;
    const TColor eye = pixel.eye;
    // The highlight part works with channels of at least 1; the tint below uses the unclamped
    // ones.
    const int r1 = std::clamp(r, 1, 255), g1 = std::clamp(g, 1, 255), b1 = std::clamp(b, 1, 255);
    const int L = RedEyeLum(r1, g1, b1);
    // The tint: the eye colour scaled by the pixel's own luminance, mixed in by the colour
    // weight and the feather weight.
    const int w = RedEyeLum(r, g, b);
    const int o =
        std::clamp(static_cast<int>(std::trunc(adjust.ColorWeight * 100.0 / kRedEyeColorWeightMax)), 0, 100);
    // Percent of tint for this pixel: colour weight 60 at feather weight 0.4 gives 24.
    const int u = std::clamp(static_cast<int>(std::trunc(o * weight)), 0, 100);
    // At u = 100 the pixel's own hue is gone and only its luminance counts: w = 100 with an eye
    // channel of 128 gives 100 * 128 / 255 = 50.
    const auto tint = [&](int c, int e) { return ((100 - u) * c + u * (w * e / 255)) / 100; };
    const int tr = tint(r, GetRValue(eye)), tg = tint(g, GetGValue(eye)), tb = tint(b, GetBValue(eye));
    // The highlight share: pixels within HiLight levels of the brightest go grey.
    const int H = adjust.HiLight;
    // With HiLight 50 and a brightest value of 200, a pixel at 180 gets 50 + 180 - 200 = 30
    // percent grey. For HiLight above 100 the share can exceed 100, which makes the tint's part
    // negative; the clamp in `mix` keeps the channel in range.
    const int hShare = maxLum - L < H ? H + L - maxLum : 0;
    const int G = std::clamp(L + L * H / 100, 0, 255);
    const int f = static_cast<int>(std::nearbyint(100 * weight));
    const auto mix = [&](int c1, int t) {
        // The grey fades into the pixel's own channel where the feather weight is low, so
        // highlights blend at the edge as the tint does.
        const int grey = (G * f + (100 - f) * c1) / 100;
        return std::clamp((grey * hShare + (100 - hShare) * t) / 100, 0, 255);
    };
    return {.r = mix(r1, tr), .g = mix(g1, tg), .b = mix(b1, tb)};
}

bool FixRedEye(const TBitmap& source, TBitmap& target, const TRedEyeOutline& outline,
               const TRedEyeAdjust& adjust) {
    // Copied before any check, so on a false return the target still holds the unfixed crop.
    target.Assign(&source);
    target.SetPixelFormat(pf24bit);
    if (outline.Empty()) return false;
    const TRect box = outline.Region.Bounds();
    // The outline may have been dragged partly off the crop, so its box is cut to the source.
    const int left = std::max(0, box.Left), top = std::max(0, box.Top);
    const int right = std::min(source.Width(), box.Right), bottom = std::min(source.Height(), box.Bottom);
    if (left >= right || top >= bottom) return false;
    const int mw = outline.Mask.Width(), mh = outline.Mask.Height();
    const auto mapValue = [&](int x, int y) -> std::int32_t {
        const int mx = x - outline.MaskOrigin.X, my = y - outline.MaskOrigin.Y;
        if (mx < 0 || my < 0 || mx >= mw || my >= mh) return 0;
        return outline.FeatherMap[static_cast<std::size_t>(my) * mw + mx];
    };
    // Checked before the first call of mapValue, which indexes the map without a size test.
    if (outline.FeatherMap.size() != std::size_t(mw) * mh) return false;

    // A separate pass, because the highlight share of the first pixel already needs the brightest
    // value of them all. It stays -1 when no pixel has a map value above 0.
    int maxLum = -1;
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = source.ScanLine(y);
        // Rows store blue, green, red, hence the index + 2 for red here and when writing below.
        for (int x = left; x < right; ++x)
            if (mapValue(x, y) > 0)
                maxLum = std::max(maxLum, RedEyeLum(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    if (maxLum < 0) return false;
    const TColor eye = ShadedEyeColor(adjust.EyeColor, adjust.Shade);
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* in = source.ScanLine(y);
        std::uint8_t* out = target.ScanLine(y);
        for (int x = left; x < right; ++x) {
            if (mapValue(x, y) <= 0) continue;
            const TRedEyePixelResult fixed =
                FixRedEyePixel({.r = in[3 * x + 2],
                                .g = in[3 * x + 1],
                                .b = in[3 * x],
                                .weight = FeatherWeight(outline, x, y, adjust.Feather),
                                .maxLum = maxLum,
                                .eye = eye},
                               adjust);
            out[3 * x] = static_cast<std::uint8_t>(fixed.b);
            out[3 * x + 1] = static_cast<std::uint8_t>(fixed.g);
            out[3 * x + 2] = static_cast<std::uint8_t>(fixed.r);
        }
    }
    return true;
}

}  // namespace editing
