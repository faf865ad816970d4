// panel_info.cpp — the slot's settings and the fit and orientation rules.
#include "publishing/print_slots/panel_info.h"

#include <algorithm>
#include <cmath>

namespace publishing {

namespace {
TCropInfo NoCropArea() {
    TCropInfo c;
    c.Left = c.Top = c.Right = c.Bottom = -1.0;
    return c;
}
constexpr double kZeroTolerance = 0.005;
}  // namespace

void InitPanelInfo(TPanelInfo& info, int width, int height, bool aspectFlipped) {
    info.CropRect = TRect(-1, -1, 10, 10);
    info.DisplayCropRect = TRect(0, 0, width, height);
    info.PreviousCropArea = NoCropArea();
    info.CropInfo =
        TCropInfo{0, 0, static_cast<double>(width), static_cast<double>(height), width, height, 1.0, 1.0};
    info.AspectLocked = true;
    info.Mirrored = info.Flipped = false;
    info.AspectFlipped = aspectFlipped;
    info.Edits.Reset();
}

void ResetPhotoSettings(TPanelInfo& info) {
    // Only Top changes in the three crops, so their other sides keep the previous photo's numbers
    // and mean nothing until a new crop is stored.
    info.CropRect.Top = -1;
    info.CropInfo.Top = -1.0;
    info.DisplayCropRect.Top = -1;
    info.AspectLocked = true;
    info.Mirrored = info.Flipped = false;
    info.Edits.Reset();
    info.PreviousCropArea = NoCropArea();
}

bool AspectMatches(double cropWidth, double cropHeight, double slotWidth, double slotHeight) {
    cropWidth = std::max(cropWidth, 1.0);
    cropHeight = std::max(cropHeight, 1.0);
    slotWidth = std::max(slotWidth, 1.0);
    slotHeight = std::max(slotHeight, 1.0);
    const double crop = cropWidth / cropHeight;
    // The second ratio lets a turned crop pass: 120 x 80 gives 1.5, a 4 x 6 slot turned gives 6 /
    // 4 = 1.5, and the difference is 0.
    return std::abs(crop / (slotWidth / slotHeight) - 1) < 0.012 ||
           std::abs(crop / (slotHeight / slotWidth) - 1) < 0.012;
}

bool OrientationDiffers(bool turned, double width, double height, double photoWidth, double photoHeight) {
    if (height == 0) height = 1;
    if (photoHeight == 0) photoHeight = 1;
    const double c = width / height, d = photoWidth / photoHeight;
    const bool differs = (c > 1 && d < 1) || (c < 1 && d > 1);
    // This must come before turned is applied: differs is false for a square, and reversing it
    // would report true.
    if (c == 1 || d == 1) return false;
    return turned ? !differs : differs;
}

CropArea SlotCropArea(const TCropInfo& crop, int imageWidth, int imageHeight) {
    const bool unset =
        crop.Top < 0 || std::abs(crop.Right) < kZeroTolerance || std::abs(crop.Bottom) < kZeroTolerance;
    if (unset) return {0, 0, static_cast<double>(imageWidth), static_cast<double>(imageHeight)};
    CropArea a{crop.Left, crop.Top, crop.Right, crop.Bottom};
    // Ordering the sides first keeps Width and Height from going negative, and the clamping below
    // preserves that order.
    if (a.Right < a.Left) std::swap(a.Left, a.Right);
    if (a.Bottom < a.Top) std::swap(a.Top, a.Bottom);
    if (imageWidth > 0 && imageHeight > 0) {
        // A crop taken on another size of the photo never reaches outside this one.
        const double w = imageWidth, h = imageHeight;
        a = {std::clamp(a.Left, 0.0, w), std::clamp(a.Top, 0.0, h), std::clamp(a.Right, 0.0, w),
             std::clamp(a.Bottom, 0.0, h)};
    }
    return a;
}

TRect DisplayCropFromInfo(const TCropInfo& crop, double scaleX, double scaleY) {
    // In the default rounding mode halves go to the even number, 2.5 to 2 and 3.5 to 4.
    auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    return TRect(round(crop.Left * scaleX), round(crop.Top * scaleY), round(crop.Right * scaleX),
                 round(crop.Bottom * scaleY));
}

bool SlotFitsPerfectly(const TPanelInfo& info, const TSpotRect& spot, int imageWidth, int imageHeight) {
    const CropArea a = SlotCropArea(info.CropInfo, imageWidth, imageHeight);
    return AspectMatches(a.Width(), a.Height(), spot.Width(), spot.Height());
}

}  // namespace publishing
