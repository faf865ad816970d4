// sharpen_filter.cpp — the sharpen and smooth filter and its tables.
#include "editing/sharpen/sharpen_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "formats/raster/picture_drawing.h"

namespace editing {

namespace {
// Sharpens or smooths a 24-bit picture by comparing each channel byte with a blurred copy.
// SharpenPicture makes the blurred copy with the passes SoftenPlanFor gives, has
// BuildSharpenTables turn the sliders into lookup tables, and lets ApplySharpenTables run them
// over a working copy. Only the finished working copy replaces the caller's pixels.
int RoundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace

TSharpenTables BuildSharpenTables(int P, int Pmax, int S, int Smax, bool equal) {
    TSharpenTables t;
    const double b = Pmax > 0 ? P * 100.0 / Pmax : 0;
    const double q = Pmax > 0 ? (100 - b) / (6.0 * Pmax) : 0;
    for (int d = -255; d <= 255; ++d) {
        const int a = std::abs(d);
        // The weight rises from b at no difference to 100 at 6 * Pmax. With P 25 of 60 and S 12, d
        // = 10 gives 41.67 + 1.62, rounded to 43, and T is 10 * 43 * 12 / 400 = 12.9, rounded to
        // 13.
        const int w = 6 * Pmax >= a ? RoundHalfEven(b + a * q) : 100;
        t.W1[d + 255] = w;
        t.T[d + 255] = RoundHalfEven(static_cast<double>(d * w * S) / 100 / 4);
    }
    const int Ps = Smax > 0 ? S * 100 / Smax : 0;
    const int R = 2 * P;
    for (int a = 0; a <= 255; ++a) {
        if (equal)
            t.K[a] = 100 - Ps;
        else if (R > 0 && a <= R)
            t.K[a] = 100 - RoundHalfEven(Ps * (100 - a * 100.0 / R) / 100);
        else
            t.K[a] = 100;
    }
    return t;
}

TSoftenPlan SoftenPlanFor(int e) {
    static const int passes[] = {1, 2, 3, 4, 6, 8, 10, 15};
    const int i = std::clamp(e, kSharpenEdgeMin, kSharpenEdgeMax) - 1;
    return {passes[i], i == 0 ? 1 : 0};
}

void ApplySharpenTables(TBitmap& picture, const TBitmap& blurred, const TSharpenTables& t, bool smoothing,
                        const TSharpenRows& rows) {
    const int w = picture.Width(), h = picture.Height();
    // Points at the entry for no difference, so that c - soft[i], from -255 to 255, can index it
    // directly.
    const int* T = t.T.data() + 255;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        const std::uint8_t* soft = blurred.ScanLine(y);
        const int n = 3 * w;
        if (smoothing) {
            for (int i = 0; i < n; ++i) {
                const int c = row[i], cb = soft[i];
                const int k = t.K[std::abs(c - cb)];
                row[i] = static_cast<std::uint8_t>((c * k + cb * (100 - k)) / 100);
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const int c = row[i];
                row[i] = static_cast<std::uint8_t>(std::clamp(c + T[c - soft[i]], 0, 255));
            }
        }
        if (rows) rows(y + 1);
    }
}

bool SharpenPicture(TBitmap& picture, const TSharpenSettings& s, const TSharpenRows& rows) {
    try {
        // Comes before the off test, so even a record that is off leaves the picture 24-bit; the
        // filter counts on 3 bytes per pixel.
        picture.SetPixelFormat(pf24bit);
        if (IsSharpenSettingsOff(s) || picture.Width() == 0 || picture.Height() == 0) return true;
        TBitmap result;
        result.Assign(&picture);
        TBitmap blurred;
        blurred.Assign(&picture);
        const TSoftenPlan plan = SoftenPlanFor(s.EdgeContrast);
        for (int i = 0; i < plan.passes; ++i) formats::SoftenBitmap(blurred, plan.strength);
        const TSharpenTables t = BuildSharpenTables(s.Sensitivity, kSharpenSensitivityMax, s.Strength,
                                                    kSharpenStrengthMax, s.EqualSmoothing != 0);
        ApplySharpenTables(result, blurred, t, s.UseSmoothing != 0, rows);
        picture.Assign(&result);
        return true;
    } catch (...) {  // out of memory or stopped on the way: the caller's picture stays as it was
        return false;
    }
}

}  // namespace editing
