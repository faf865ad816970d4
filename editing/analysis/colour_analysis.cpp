// colour_analysis.cpp — histograms, exposure rises, black and white points, the histogram
// drawing and the colour-cast analysis.
#include "editing/analysis/colour_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "core/base/size_fitting.h"
#include "editing/colour/colour_settings.h"
#include "editing/colour_pass/colour_pass.h"
#include "formats/raster/picture_drawing.h"

namespace editing {

// Shared state that FindColorCastInRows writes once every row has been read. Each analysis
// overwrites it, so a reader gets the means of whichever picture was analysed last.
TMeanColor ImageMeans;

namespace {

// A 24-bit view of the picture: itself, or a converted copy kept in `copy`.
const TBitmap& As24Bit(const TBitmap& picture, TBitmap& copy) {
    // The result refers either to the caller's picture or to `copy`, so both must outlive its use.
    if (picture.PixelFormat() == pf24bit) return picture;
    copy.Assign(&picture);
    copy.SetPixelFormat(pf24bit);
    return copy;
}

void Put(TBitmap& b, int x, int y, TColor c) {
    // Clipping here lets the drawing code overshoot: tall bars and channel ticks may run past the
    // top row.
    if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return;
    std::uint8_t* p = b.ScanLine(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(GetBValue(c));
    p[1] = static_cast<std::uint8_t>(GetGValue(c));
    p[2] = static_cast<std::uint8_t>(GetRValue(c));
}

// A vertical line in column x from y0 toward y1, y1 itself left out (as a pen's line).
void VLine(TBitmap& b, int x, int y0, int y1, TColor c) {
    // With y0 equal to y1 nothing is drawn, so callers pass an end one step beyond the last pixel
    // they want.
    const int step = y1 >= y0 ? 1 : -1;
    for (int y = y0; y != y1; y += step) Put(b, x, y, c);
}

void HLine(TBitmap& b, int y, TColor c) {
    for (int x = 0; x < b.Width(); ++x) Put(b, x, y, c);
}

TColor Grey(int level) {
    return RGB(level, level, level);
}

}  // namespace

THistograms CountHistograms(const TBitmap& picture) {
    THistograms h;
    TBitmap copy;
    const TBitmap& b = As24Bit(picture, copy);
    const int w = b.Width(), ht = b.Height();
    for (int y = 0; y < ht; ++y) {
        const std::uint8_t* p = b.ScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int B = p[0], G = p[1], R = p[2];
            // The weights add up to 256, so white gives 256 * 255 >> 8 = 255 and the index stays
            // inside the array.
            ++h.luma[(77 * R + 151 * G + 28 * B) >> 8];
            ++h.red[R];
            ++h.green[G];
            ++h.blue[B];
        }
    }
    h.pixels = static_cast<std::int64_t>(w) * ht;
    return h;
}

std::uint32_t DistinctCountMean(const THistogram& h) {
    // The set drops repeated counts, so many empty levels weigh as one zero. A one-colour picture
    // of 900 pixels has the counts 0 and 900, mean 450. The array has 256 entries, so the set is
    // never empty and the division holds.
    const std::set<std::uint32_t> distinct(h.begin(), h.end());
    std::uint64_t sum = 0;
    for (std::uint32_t v : distinct) sum += v;
    return static_cast<std::uint32_t>(sum / distinct.size());
}

int BlackPointOf(const THistogram& luma, std::int64_t pixels) {
    // Below 1000 pixels the threshold is 0; the separate non-zero test in the loop then keeps
    // empty levels from qualifying.
    const std::int64_t t = pixels / 1000;
    int j = 0;
    while (j < 255 && !(luma[j] != 0 && luma[j] >= t)) ++j;
    return j;
}

int WhitePointDistanceOf(const THistogram& luma, std::int64_t pixels) {
    const std::int64_t t = pixels / 1000;
    int j = 255;
    while (j > 0 && !(luma[j] != 0 && luma[j] >= t)) --j;
    return 255 - j;
}

std::string FormatPercent2(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

void THistogramAnalysis::Reset() {
    // Puts -1 back into both kinds, so the next Draw of each kind records a new reference.
    First = {};
    UnderExposedPercent = OverExposedPercent = 0;
}

THistogramPanel THistogramAnalysis::Draw(const TBitmap& picture, THistogramKind kind, int panelHeight,
                                         int gammaSlider, double markedPercent) {
    THistogramPanel panel;
    const std::int64_t n = std::abs(static_cast<std::int64_t>(picture.Width()) * picture.Height());
    // Leaving here keeps an empty picture from being recorded as the first histogram, and the
    // percentages and points keep their earlier values.
    if (n == 0) return panel;
    const THistograms h = CountHistograms(picture);

    const std::uint32_t meanLuma = DistinctCountMean(h.luma);
    const std::uint32_t meanChannels =
        (DistinctCountMean(h.red) + DistinctCountMean(h.green) + DistinctCountMean(h.blue)) / 3;

    TFirst& first = First[kind];
    std::int64_t blackRise = 0, whiteRise = 0;
    // Later draws are compared with this stored reference, not with the previous draw, so rises do
    // not add up over repeated renders.
    if (first.black < 0) {
        first.black = h.luma[0];
        first.white = h.luma[255];
        panel.first = true;
    } else {
        // Widened to signed 64 bits before subtracting, because the counts are unsigned and a fall
        // must come out negative.
        blackRise = static_cast<std::int64_t>(h.luma[0]) - first.black;
        whiteRise = static_cast<std::int64_t>(h.luma[255]) - first.white;
    }

    BlackPoint = BlackPointOf(h.luma, n);
    WhitePointDistance = WhitePointDistanceOf(h.luma, n);

    // At least 17 rows keep span at 2 or more and baseline at 1 or more; both are divisors below.
    const int H = std::max(panelHeight, 17);
    const int span = H - 15;
    // Gives pixels counted per drawn row, so a level with the mean count is about span rows high.
    // The integer mean can be 0 in a tiny picture, hence the fallback of 1.
    const auto scaleOf = [span](std::uint32_t mean) {
        if (mean == 0) return 1.0;
        return std::max(static_cast<double>(mean) / span, 1.0 / span);
    };
    const double sL = scaleOf(meanLuma), sC = scaleOf(meanChannels);

    TBitmap& d = *panel.drawing;
    d.SetPixelFormat(pf24bit);
    d.SetSize(256, H);
    for (int y = 0; y < H; ++y) std::fill_n(d.ScanLine(y), 3 * 256, 0);

    // Cleared on every draw, so a percentage returns to 0 once the rise is gone.
    UnderExposedPercent = OverExposedPercent = 0;
    panel.deteriorationText = "Overall deterioration: " + FormatPercent2(markedPercent) + "%";

    const int baseline = H - 16;
    // The comparison below is strict: with 100,000 pixels the limit is 9, and it takes 10 more
    // pixels to turn the bar red, shown as 0.01%.
    const double riseLimit = kExposureRiseShare * static_cast<double>(n);
    const std::array<const THistogram*, 3> channels{&h.red, &h.green, &h.blue};
    const std::array<TColor, 3> channelColours{clRed, clLime, clBlue};
    for (int j = 0; j < 256; ++j) {
        TColor bar = clWhite;
        if (!panel.first && (j == 0 || j == 255)) {
            const std::int64_t rise = j == 0 ? blackRise : whiteRise;
            if (rise > 0 && static_cast<double>(rise) > riseLimit) {
                const double percent = 100.0 * static_cast<double>(rise) / static_cast<double>(n);
                bar = clRed;
                if (j == 0) {
                    UnderExposedPercent = percent;
                    panel.showUnder = true;
                    panel.underText = FormatPercent2(percent) + "%";
                } else {
                    OverExposedPercent = percent;
                    panel.showOver = true;
                    panel.overText = FormatPercent2(percent) + "%";
                }
            }
        }
        const int height = std::min(static_cast<int>(std::trunc(h.luma[j] / sL)), H);
        // The extra step makes a height of 0 still draw one pixel on the baseline. With H = 80 and
        // all 900 pixels in one level, 900 / (450 / 65) = 130 is cut to 80 and the bar runs off
        // the top.
        VLine(d, j, baseline, baseline - height - 1, bar);

        for (std::size_t c = 0; c < 3; ++c) {
            const THistogram& ch = *channels[c];
            const auto level = [&](int k) { return std::min(static_cast<int>(std::trunc(ch[k] / sC)), H); };
            // Averages the level with the two before it, each already cut to H; the first two
            // levels lack those neighbours and stand alone. A lone spike cut to 80 therefore shows
            // as 26 at its own level and the next two.
            const int b = j < 2 ? level(j) : (level(j - 2) + level(j - 1) + level(j)) / 3;
            if (b < 1) continue;
            // Six rows ending at baseline - b + 1, which cannot fall below the baseline as b is at
            // least 1. Where ticks overlap, blue covers green and green covers red.
            VLine(d, j, baseline - b - 4, baseline - b + 2, channelColours[c]);
        }
    }

    HLine(d, H - 15, clBlack);
    HLine(d, H - 14, clWhite);
    for (int j = 0; j < 256; ++j) VLine(d, j, H - 1, H - 8, Grey(j));

    // Slider position 9 gives an exponent of 1.0, a straight diagonal; 29 gives 3.0.
    const double g = gammaSlider / 10.0 + 0.1;
    for (int k = 0; k < 256; ++k) {
        const double F = k / 255.0;
        const int c = k == 0 ? 0 : ClampByte(std::pow(F, g) * baseline);
        // Converts the curve height back to a grey level, so the ramp moves in steps of 1 /
        // baseline. With H = 80, level 200 has height 50 of 64 and grey 199.
        const int grey = static_cast<int>(std::nearbyint(static_cast<double>(c) / baseline * 255));
        // Shares row H - 7 with the plain ramp drawn earlier and overwrites it there, so this loop
        // has to come second.
        VLine(d, k, H - 7, H - 14, Grey(std::clamp(grey, 0, 255)));
        Put(d, k, baseline - c, clLime);
    }
    panel.drawn = true;
    return panel;
}

// ---- Colour cast --------------------------------------------------------------------------------

void NormalizeColorRef(TColor& color) {
    double r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    // Changes the three values in place; they stay real numbers until the rounding below. 29, 26,
    // 24 becomes 255, 229, 211.
    NormalizeChroma(r, g, b);
    const auto level = [](double v) { return std::clamp(static_cast<int>(std::nearbyint(v)), 0, 255); };
    color = RGB(level(r), level(g), level(b));
}

std::int64_t FindColorCastInRows(int width, int height,
                                 const std::function<const std::uint8_t*(int y)>& row) {
    if (width <= 0 || height <= 0) return -1;
    // One bin for each 8 x 8 x 8 block of colours, 32 steps per channel.
    std::vector<std::uint32_t> bins(32 * 32 * 32, 0);
    std::int64_t sumR = 0, sumG = 0, sumB = 0, count = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = row(y);
        if (!p) return -1;  // the picture could not be read: no answer, the means stay
        for (int x = 0; x < width; ++x, p += 3) {
            const int B = p[0], G = p[1], R = p[2];
            sumR += R, sumG += G, sumB += B;
            ++count;
            const int m = (R + G + B) / 3;
            const int dr = std::abs(R - m), dg = std::abs(G - m), db = std::abs(B - m);
            // Both limits matter: 240, 180, 120 strays by 60, 0 and 60 from its mean, each under
            // 65, but the sum of 120 rules it out. 200, 180, 160 passes with a sum of 40.
            const bool neutralHighlight = dr < 65 && dg < 65 && db < 65 && dr + dg + db < 120 && R >= 101 &&
                                          R <= 252 && G >= 101 && G <= 252 && B >= 101 && B <= 252;
            if (neutralHighlight) ++bins[(R / 8) * 1024 + (G / 8) * 32 + B / 8];
        }
    }
    // Taken over all pixels, not just the qualifying ones, and set before the later -1 exits, so a
    // dark picture still gets its means. The integer division drops the fraction: 198.7 becomes
    // 198.
    ImageMeans.red = static_cast<double>(sumR / count);
    ImageMeans.green = static_cast<double>(sumG / count);
    ImageMeans.blue = static_cast<double>(sumB / count);

    struct Entry {
        std::int64_t weighted;
        int r, g, b;
        int roundedWeight;
    };
    std::vector<Entry> entries;
    for (int r = 0; r < 32; ++r)
        for (int g = 0; g < 32; ++g)
            for (int b = 0; b < 32; ++b) {
                const std::uint32_t c = bins[r * 1024 + g * 32 + b];
                if (c == 0) continue;
                const int d = (r + g + b) / 3;
                // The weight runs from just above 1 up to 6 for an exactly neutral bin, so greyer
                // bins count for more. Bin 25, 22, 20 has mean 22 and spread 5, giving 5 / 6 + 1 =
                // 1.83.
                const double w = 120.0 / (std::abs(d - r) + std::abs(d - g) + std::abs(d - b) + 1) / 24.0 + 1;
                entries.push_back({static_cast<std::int64_t>(std::nearbyint(c * w)), r, g, b,
                                   static_cast<int>(std::nearbyint(w))});
            }
    // The cut below goes by position, so equal weights need a fixed order for the result to be
    // repeatable.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.weighted != b.weighted) return a.weighted < b.weighted;
        if (a.r != b.r) return a.r < b.r;
        if (a.g != b.g) return a.g < b.g;
        if (a.b != b.b) return a.b < b.b;
        return a.roundedWeight < b.roundedWeight;
    });
    // The rarer half (and one more) are taken for stray colours.
    if (entries.size() > 1) entries.erase(entries.begin(), entries.begin() + (entries.size() / 2 + 1));
    std::int64_t total = 0, mr = 0, mg = 0, mb = 0;
    for (const Entry& e : entries) {
        total += e.weighted;
        mr += e.r * e.weighted;
        mg += e.g * e.weighted;
        mb += e.b * e.weighted;
    }
    if (entries.empty() || total == 0) return -1;
    // The averages are still bin numbers from 0 to 31; NormalizeColorRef brings them to full
    // scale.
    TColor cast = RGB(static_cast<int>(mr / total) + 4, static_cast<int>(mg / total) + 4,
                      static_cast<int>(mb / total) + 4);
    NormalizeColorRef(cast);
    // An RGB value is never negative, so it cannot be confused with -1.
    return static_cast<std::int64_t>(cast);
}

std::int64_t FindColorCast(const TBitmap& picture) {
    if (picture.Width() == 0 || picture.Height() == 0) return -1;
    std::uint32_t w = 0, h = 0;
    core::FitSizeKeepAspect(static_cast<std::uint32_t>(std::abs(picture.Width())),
                            static_cast<std::uint32_t>(std::abs(picture.Height())), 300, 300, w, h);
    TBitmap scaled;
    try {
        TBitmap copy;
        // For a 24-bit picture this is the caller's own bitmap, so source must only be read from.
        TBitmap& source = const_cast<TBitmap&>(As24Bit(picture, copy));
        scaled.SetPixelFormat(pf24bit);
        scaled.SetSize(static_cast<int>(w), static_cast<int>(h));
        if (formats::SmoothDrawPicture(true, false, &scaled, source, nullptr,
                                       TRect(0, 0, static_cast<int>(w), static_cast<int>(h)),
                                       formats::kDrawSmoothAlways) != 0)
            return -1;
    } catch (...) {  // a picture too large to scale has no cast to offer
        return -1;
    }
    // The row reader steps three bytes per pixel, so the format has to be 24-bit at this point.
    if (scaled.PixelFormat() != pf24bit) scaled.SetPixelFormat(pf24bit);
    return FindColorCastInRows(scaled.Width(), scaled.Height(),
                               [&scaled](int y) -> const std::uint8_t* { return scaled.ScanLine(y); });
}

}  // namespace editing
