// resize_settings.cpp — the resize record and the resize window's rules.
#include "editing/geometry/resize_settings.h"

#include <algorithm>
#include <cmath>

#include "core/base/size_fitting.h"
#include "core/base/text_helpers.h"

namespace editing {

// Holds the rules of a resize as plain functions that keep no state between calls. One group
// serves the window: it clamps typed values, derives the other side or the zoom, steps the zoom,
// and decides which controls are enabled and whether the window may close. PlanResize then turns a
// settings record and a picture size into the plan that ResizeByPlan carries out. The two groups
// do not call each other, so PlanResize checks the requested size itself.
void InitResizeSettings(TResizeSettings& settings) {
    settings = TResizeSettings{};
}

// Only -1 counts as unset, and with UseDimensions only the width is looked at. Other unusable
// values pass here and get the Fail road from PlanResize.
bool IsResizeSettingsEmpty(const TResizeSettings& settings) {
    if (settings.UseDimensions) return settings.Width == -1;
    return settings.ZoomPercent == -1;
}

// Clamps in 64 bits before narrowing, so 5000000000 becomes 15000 instead of wrapping around. The
// zoom steps use the same limits for percentages.
int ClampDimension(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, kMinDimension, kMaxDimension));
}

std::string ClampDimensionText(std::string_view text) {
    return std::to_string(ClampDimension(core::TextToInt(text)));
}

int ResampleFilterOfItem(int item) {
    // Items 1..7 in list order: Reed, B-Spline, Triangle, Lanczos3, Mitchell, Bell, Hermite.
    static constexpr int kFilters[] = {0, 7, 5, 8, 4, 6, 2, 3};
    // An index such as -1 gives filter 1, not 0, so PlanResize still chooses the resampler for it.
    if (item < 0 || item >= static_cast<int>(std::size(kFilters))) return 1;
    return kFilters[item];
}

namespace {
// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace

// For a current 800 x 600 a new width of 400 gives 300. The result is not clamped: width 1 for a
// 4000 x 100 picture gives 0.
int AspectHeightFor(int newWidth, int currentWidth, int currentHeight) {
    if (currentWidth <= 0 || currentHeight <= 0) return newWidth;
    return RoundHalfEven(newWidth / (static_cast<double>(currentWidth) / currentHeight));
}

int AspectWidthFor(int newHeight, int currentWidth, int currentHeight) {
    if (currentWidth <= 0 || currentHeight <= 0) return newHeight;
    return RoundHalfEven(newHeight * (static_cast<double>(currentWidth) / currentHeight));
}

int ZoomPercentFor(int width, int currentWidth) {
    if (currentWidth <= 0) return 100;
    return RoundHalfEven(width * 100.0 / currentWidth);
}

// Integer division drops the units after the step: 100 gives 90 and 87 gives 70. From 10 downwards
// the clamp gives 1.
int ZoomStepDown(int zoom) {
    int next = ClampDimension((zoom - 10) / 10 * 10);
    if (next == zoom) next = ClampDimension((zoom - 20) / 10 * 10);
    return next;
}

// Adding 19 before dropping the units gives 90 for 80 and 100 for 87. At 15000 the clamp holds the
// value.
int ZoomStepUp(int zoom) {
    int next = ClampDimension((zoom + 19) / 10 * 10);
    if (next == zoom) next = ClampDimension((zoom + 39) / 10 * 10);
    return next;
}

TScreenSizeChoice ScreenSizeFor(bool batch, bool keepAspect, int currentWidth, int currentHeight, int screenW,
                                int screenH) {
    TScreenSizeChoice c{screenW, screenH, false};
    if (batch) return c;
    if (!keepAspect) {
        c.warnAspect = true;
        return c;
    }
    if (currentWidth <= 0 || currentHeight <= 0 || screenW <= 0 || screenH <= 0) return c;
    // The side that hits the screen first keeps the screen's size. On 1920 x 1080, a 4000 x 3000
    // picture (1.33 against 1.78) becomes 1440 x 1080, and a 4000 x 1000 one becomes 1920 x 480.
    const double r = static_cast<double>(currentWidth) / currentHeight;
    if (r > static_cast<double>(screenW) / screenH)
        c.height = RoundHalfEven(screenW / r);
    else
        c.width = RoundHalfEven(screenH * r);
    return c;
}

// Later blocks override earlier ones, so their order matters. Outside a batch the zoom enables
// either the filter list (100 and up) or the smoothing; a batch keeps both enabled.
TResizeControlStates ResizeControlStates(const TResizeControlFacts& f) {
    TResizeControlStates s;
    s.dimensions = s.zoom = s.option = !f.screenSize;
    if (f.zoom > 99) {
        s.resizeList = true;
        s.smoothing = f.batch;
    } else {
        s.smoothing = true;
        s.resizeList = f.batch;
    }
    if (f.batch && !f.screenSize) {
        if (f.useZoomOption)
            s.dimensions = false;
        else
            s.zoom = false;
    }
    if (f.dimensionsOnly) {
        s.enlargeLabels = false;
        if (!f.batch) s.resizeList = s.smoothing = false;
    }
    return s;
}

TResizeCloseCheck CheckResizeClose(int newWidth, int newHeight, int currentWidth, int currentHeight,
                                   int smoothingItem) {
    // Stricter than ClampDimension, which lets 1 through. This test comes first, so a bad size is
    // reported before any question about smoothing.
    if (newWidth < 2 || newHeight < 2) return TResizeCloseCheck::BadDimensions;
    const bool shrinks = !(newWidth >= currentWidth && newHeight >= currentHeight);
    if (smoothingItem == 0 && shrinks) return TResizeCloseCheck::AskAboutSmoothing;
    return TResizeCloseCheck::Accept;
}

TResizePlan PlanResize(const TResizeSettings& s, int width, int height, bool listEnabled, int listItem) {
    TResizePlan plan;
    std::int64_t nw, nh;
    if (s.UseDimensions) {
        nw = s.Width;
        nh = s.Height;
    } else {
        // The product is formed in 64 bits so that a large size times a large zoom cannot
        // overflow. Half of 333 is 166.5, which rounds to 166.
        nw = RoundHalfEven(static_cast<double>(std::int64_t(width) * s.ZoomPercent) / 100.0);
        nh = RoundHalfEven(static_cast<double>(std::int64_t(height) * s.ZoomPercent) / 100.0);
    }
    // The plan still has its Fail road here. This catches unset values of -1 and zooms that round
    // to nothing, such as 4 pixels at 10 percent.
    if (nw < 1 || nh < 1 || width < 1 || height < 1) return plan;
    if (s.KeepAspect) {
        std::uint32_t fw = 0, fh = 0;
        core::FitSizeKeepAspect(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                static_cast<std::uint32_t>(std::min<std::int64_t>(nw, 65535)),
                                static_cast<std::uint32_t>(std::min<std::int64_t>(nh, 65535)), fw, fh);
        nw = fw;
        nh = fh;
    }
    plan.width = static_cast<int>(nw);
    plan.height = static_cast<int>(nh);
    if (s.DimensionsOnly) {
        plan.road = TResizeRoad::DimensionsOnly;
        return plan;
    }
    // EnlargeFilter acts only as a switch; the filter itself comes from listItem. Item 0 yields
    // filter 0 and falls through to the smooth road.
    if (s.EnlargeFilter != 0 && listEnabled && (nw > width || nh > height)) {
        plan.filter = ResampleFilterOfItem(listItem);
        if (plan.filter != 0) {
            plan.road = TResizeRoad::Resample;
            return plan;
        }
    }
    plan.road = TResizeRoad::Smooth;
    // An unset level of -1 or one out of range becomes 0.
    plan.smoothing = (s.Smoothing >= 0 && s.Smoothing <= 2) ? s.Smoothing : 0;
    return plan;
}

}  // namespace editing
