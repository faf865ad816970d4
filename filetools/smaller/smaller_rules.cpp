// smaller_rules.cpp — the choices, estimate and measured size of reduced copies.
#include "filetools/smaller/smaller_rules.h"

#include <cmath>
#include <cstdint>

#include "core/base/size_fitting.h"

namespace filetools {

namespace {

// Turns the window's choice into pixel limits and a quality, then derives the estimate, the status
// text and the measured size from those limits. SmallerLimits comes first, and a side of 0 in its
// result means no limit on that side. Nothing is kept between calls, and only LimitBoxClicked
// changes the choice it is given.
struct QualityStep {
    int quality;
    double factor;
};
// Must stay in descending quality, since QualitySizeFactor reads neighbours as the upper and lower
// end of an interval.
constexpr QualityStep kSteps[] = {{95, 1.0}, {90, 1.3}, {50, 4.0}, {30, 5.2}, {10, 10.0}};
// Indexed by the choice's position, so kQualityCustom must equal the number of entries.
constexpr int kQualities[] = {95, 90, 50, 30};
constexpr int kWidths[] = {1024, 800, 640, 320}, kHeights[] = {768, 600, 480, 200};

int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

TSmallerLimits SmallerLimits(const TSmallerChoice& c) {
    TSmallerLimits l;
    // A dimension that matches neither branch keeps both limits at 0, which is how
    // kDimensionNoLimit works.
    if (c.dimension >= 0 && c.dimension < kDimensionCustom) {
        l.maxWidth = kWidths[c.dimension];
        l.maxHeight = kHeights[c.dimension];
    } else if (c.dimension == kDimensionCustom) {
        l.maxWidth = c.limitWidth ? c.customWidth : 0;
        l.maxHeight = c.limitHeight ? c.customHeight : 0;
    }
    l.quality = c.quality >= 0 && c.quality < kQualityCustom ? kQualities[c.quality] : c.customQuality;
    return l;
}

double QualitySizeFactor(int q) {
    if (q >= kSteps[0].quality) return kSteps[0].factor;
    for (std::size_t i = 0; i + 1 < std::size(kSteps); ++i) {
        const QualityStep upper = kSteps[i], lower = kSteps[i + 1];
        if (q < lower.quality || q > upper.quality) continue;
        // Integer division drops the fraction: 75 lies between 50 and 90, so p = 2500 / 40 = 62
        // and the factor is 4.0 - 2.7 * 0.62 = 2.326.
        const int p = (q - lower.quality) * 100 / (upper.quality - lower.quality);
        return lower.factor - (lower.factor - upper.factor) * p / 100;
    }
    return kSteps[std::size(kSteps) - 1].factor;
}

TSmallerEstimate SmallerEstimate(const TSmallerLimits& l) {
    int w = l.maxWidth, h = l.maxHeight;
    // One missing limit is taken as equal to the other, so the estimate assumes a square.
    if (w == 0) w = h;
    if (h == 0) h = w;
    if (w == 0 && h == 0)
        return {"SF=100K, F=" + std::to_string(Round(100 / 1.3)) + "K, M=" +
                    std::to_string(Round(100 / 4.0)) + "K, L=" + std::to_string(Round(100 / 5.2)) + "K",
                8};
    // The base is 180K for 480000 pixels at factor 1.0. For 640x480 at quality 90, e is about
    // 88.6, giving 74K - 106K.
    const double e = 180 / QualitySizeFactor(l.quality) / 480000 * w * h;
    return {std::to_string(Round(e / 1.2)) + "K - " + std::to_string(Round(e * 1.2)) + "K per image.", 10};
}

std::string SmallerStatusText(const TSmallerLimits& l) {
    const std::string w = std::to_string(l.maxWidth), h = std::to_string(l.maxHeight);
    if (l.maxWidth && l.maxHeight)
        return "Larger images will be reduced to " + w + "x" + h + " or " + h + "x" + w;
    if (l.maxWidth) return "Larger images will have their widths reduced to " + w;
    if (l.maxHeight) return "Larger images will have their heights reduced to " + h;
    return "Larger images will NOT be reduced.";
}

bool CustomSizeAcceptable(const TSmallerChoice& c) {
    return c.dimension != kDimensionCustom || (c.customWidth >= 32 && c.customHeight >= 32);
}

void LimitBoxClicked(TSmallerChoice& c, bool widthBox) {
    if (!c.limitWidth && !c.limitHeight) (widthBox ? c.limitHeight : c.limitWidth) = true;
}

void MeasuredSize(int width, int height, const TSmallerLimits& l, int& newWidth, int& newHeight) {
    const auto fit = [&](int boxW, int boxH, std::uint32_t& w, std::uint32_t& h) {
        bool fits = false;
        core::FitSizeNoEnlarge(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                               static_cast<std::uint32_t>(boxW), static_cast<std::uint32_t>(boxH), w, h,
                               fits);
    };
    std::uint32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    fit(l.maxWidth, l.maxHeight, w1, h1);
    fit(l.maxHeight, l.maxWidth, w2, h2);
    // With limits 640x480, a 1200x1600 picture fits as 360x480 or 480x640, and the second wins.
    // Equal widths keep the first.
    const bool second = w2 > w1;
    newWidth = static_cast<int>(second ? w2 : w1);
    newHeight = static_cast<int>(second ? h2 : h1);
}

}  // namespace filetools
