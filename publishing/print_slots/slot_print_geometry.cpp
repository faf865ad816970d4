// slot_print_geometry.cpp — the arithmetic of printing one slot.
#include "publishing/print_slots/slot_print_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/base/size_fitting.h"
#include "platform/vcl/base/sysutils.h"

namespace publishing {

namespace {
// Turns a slot's crop and its place on the page into whole pixels for printing. CropPixelRect
// gives the cut, CropNeedsQuarterTurn compares the cut size with the spot, and FitPictureInSpot
// centres the picture in a rectangle such as SpotPageRect returns. Round takes halves to even in
// the default rounding mode: 10.5 gives 10, 11.5 gives 12.
int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace

const std::vector<std::string>& ResizeMethodNames() {
    static const std::vector<std::string> names = {"GENERIC (Fast - Pixelated)",
                                                   "Reed (Slow - Best on Photos)",
                                                   "B-Spline (Total Smoothing)",
                                                   "Triangle (Good for some line-art)",
                                                   "LancZos - Advanced",
                                                   "Mitchell - Advanced",
                                                   "Bell - Advanced",
                                                   "Hermite - Advanced"};
    return names;
}

int ResizeFilterOfItem(int item) {
    // Runs parallel to ResizeMethodNames: a new or moved item must change in both lists. An item
    // out of range gets the default item's filter, 7.
    static const int filters[] = {0, 7, 5, 8, 4, 6, 2, 3};
    if (item < 0 || item >= static_cast<int>(std::size(filters))) return filters[kDefaultResizeItem];
    return filters[item];
}

TRect CropPixelRect(const CropArea& crop, int photoWidth, int photoHeight) {
    const int w = std::max(photoWidth, 1), h = std::max(photoHeight, 1);
    // Stopping at w - 1 leaves room for right to be at least left + 1, so the later clamps never
    // get a lower bound above the upper one.
    int left = std::clamp(Round(crop.Left), 0, w - 1);
    int top = std::clamp(Round(crop.Top), 0, h - 1);
    int right = std::clamp(Round(crop.Right), left + 1, w);
    int bottom = std::clamp(Round(crop.Bottom), top + 1, h);
    return TRect(left, top, right, bottom);
}

bool CropNeedsQuarterTurn(int cutWidth, int cutHeight, const TSpotRect& spot) {
    const double sw = spot.Width(), sh = spot.Height();
    return (cutWidth > cutHeight && sh > sw) || (cutHeight > cutWidth && sw > sh);
}

TRect SpotPageRect(const TSpotRect& spot, int dpiX, int dpiY) {
    // Sides are rounded rather than sizes, so two spots sharing an edge share its pixel.
    return TRect(Round(dpiX * spot.Left), Round(dpiY * spot.Top), Round(dpiX * spot.Right),
                 Round(dpiY * spot.Bottom));
}

TRect FitPictureInSpot(int cutWidth, int cutHeight, const TRect& spotRect, int dpiX, int dpiY) {
    const int G = std::max(spotRect.Right - spotRect.Left, 1);
    const int E = std::max(spotRect.Bottom - spotRect.Top, 1);
    const double I = std::max(cutWidth, 1);
    double H = std::max(cutHeight, 1);
    // Within the tolerance the height is rebuilt from the spot's ratio: 1500 x 1005 in 1800 x 1200
    // becomes 1500 x 1000 and leaves no margin.
    if (AspectMatches(I, H, G, E)) H = I / (static_cast<double>(G) / E);
    std::uint32_t fitW = 0, fitH = 0;
    const double ratio = dpiY > 0 ? static_cast<double>(dpiX) / dpiY : 1.0;
    core::FitSizeKeepAspect(static_cast<std::uint32_t>(std::max(Round(I * ratio), 1)),
                            static_cast<std::uint32_t>(std::max(std::trunc(H), 1.0)), G, E, fitW, fitH);
    // Halving drops an odd pixel, which goes to the picture: 99 left over gives 49 per side.
    const int dx = (G - static_cast<int>(fitW)) / 2, dy = (E - static_cast<int>(fitH)) / 2;
    return TRect(spotRect.Left + dx, spotRect.Top + dy, spotRect.Left + G - dx, spotRect.Top + E - dy);
}

std::string ProcessingStatusText(int remaining, const std::string& fileName) {
    return "Processing:[ Photo:" + std::to_string(remaining) + " ] " + ExtractFileName(fileName);
}

std::string SlotPrintErrorText(int result, const std::string& fileName, const std::string& bandText) {
    return "Error (" + std::to_string(result) + ") printing \"" + ExtractFileName(fileName) + "\".\r\r" +
           bandText;
}

}  // namespace publishing
