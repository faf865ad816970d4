// wallpaper_rules.cpp — the style rules and the composition of the wallpaper.
#include "filetools/wallpaper/wallpaper_rules.h"

#include <algorithm>

#include "core/base/bitmap_helpers.h"
#include "core/base/size_fitting.h"
#include "editing/geometry/resize_picture.h"
#include "formats/gif/gif_graphic.h"
#include "formats/raster/raster_rows.h"
#include "formats/raster/resampling.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/graphics/canvas.h"

namespace filetools {

namespace {

// Decides what the wallpaper window offers for a picture and builds the bitmap the desktop will
// show. ChooseWallPaperStyle turns style and sizes into check boxes, PlanWallPaper turns the boxes
// into a target size and a method, and ComposeWallPaper carries the plan out, first resizing, then
// centring, then reducing colours. ComposeScreenPreview takes the finished wallpaper and imitates
// how the desktop places it. No state is kept between calls, so the caller holds the boxes and
// passes them in each time.
constexpr int kReedFilter = 7;
constexpr std::uint8_t kFullSmoothing = 2;

// The largest size with the picture's proportions that fits the screen, so 800x200 on 1024x768
// gives 1024x256. The casts to unsigned need sizes that are not negative.
TWallPaperSize Fitted(TWallPaperSize picture, TWallPaperSize screen) {
    std::uint32_t w = 0, h = 0;
    core::FitSizeKeepAspect(
        static_cast<std::uint32_t>(picture.width), static_cast<std::uint32_t>(picture.height),
        static_cast<std::uint32_t>(screen.width), static_cast<std::uint32_t>(screen.height), w, h);
    return {static_cast<int>(w), static_cast<int>(h)};
}

// Only switches boxes on, so `c` must start clear. Both conditions can hold at once: 2000x100
// against 1024x768 is too low and too wide. An exact match leaves everything off.
void Compare(TWallPaperChecks& c, TWallPaperSize picture, TWallPaperSize with) {
    if (picture.width < with.width || picture.height < with.height) {
        c.resize = c.resizeEnabled = true;
        c.digital = c.digitalEnabled = true;
        c.canEnlarge = true;
    }
    if (picture.width > with.width || picture.height > with.height) c.resize = c.resizeEnabled = true;
}

void Fill(TBitmap& bitmap, int width, int height, TColor colour) {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    bitmap.Canvas().Brush().SetColor(colour);
    bitmap.Canvas().FillRect(TRect(0, 0, width, height));
}

// A resized to the plan's target, smoothly or with the Reed filter, into `out` (24-bit).
bool ResizeTo(TBitmap& a, const TWallPaperPlan& plan, TBitmap& out) {
    TPicture source;
    source.Assign(&a);
    if (plan.reed) {
        std::string temp;
        if (formats::ResamplePicture(source, out, false, {}, temp, false, plan.target.width,
                                     plan.target.height, kReedFilter) != formats::kResampleOk)
            return false;
        return true;
    }
    TPicture work;
    int error = 0;
    // The resized picture is read back from `source`, not from `work`.
    editing::SmoothResizePicture(kFullSmoothing, source, work, plan.target.width, plan.target.height, error);
    if (error != 0) return false;
    return core::BitmapToBitmap24(source.Bitmap(), out, false);
}

}  // namespace

TWallPaperChecks ChooseWallPaperStyle(TWallPaperStyle style, TWallPaperChecks checks, TWallPaperSize picture,
                                      TWallPaperSize screen) {
    // Starting from clear boxes drops the ticks of the previous style, so nothing offered for one
    // style lingers in the next.
    TWallPaperChecks c;
    c.reduce256 = checks.reduce256;
    c.aspect = checks.aspect;
    const TWallPaperSize fitted = Fitted(picture, screen);
    switch (style) {
        case TWallPaperStyle::Center:
            Compare(c, picture, fitted);
            c.aspect = true;
            break;
        case TWallPaperStyle::Tile:
            c.aspect = true;
            break;
        case TWallPaperStyle::Stretch:
            Compare(c, picture, screen);
            // This must follow Compare, which enables the box. A stretched picture that differs
            // from the screen has to be resized, so the tick stays on and cannot be changed.
            c.resizeEnabled = false;
            c.aspect = c.aspectEnabled = true;
            break;
    }
    return c;
}

void WallPaperResizeClicked(TWallPaperChecks& checks) {
    // The digital tick itself is left alone, so it returns as it was. PlanWallPaper ignores it
    // while resizing is off.
    checks.digitalEnabled = checks.resize && checks.canEnlarge;
}

TWallPaperPlan PlanWallPaper(TWallPaperStyle style, const TWallPaperChecks& checks, TWallPaperSize picture,
                             TWallPaperSize screen) {
    TWallPaperPlan plan;
    const bool stretchResize = style == TWallPaperStyle::Stretch && checks.resize;
    // The aspect box counts only for a stretched picture that is resized; in the other cases the
    // proportions are kept whatever it says.
    plan.keepAspect = stretchResize ? checks.aspect : true;
    plan.centring = stretchResize && plan.keepAspect;
    plan.resize = checks.resize;
    plan.reed = checks.resize && checks.digital;
    plan.target = plan.keepAspect ? Fitted(picture, screen) : screen;
    if (!plan.resize) plan.target = picture;
    return plan;
}

bool ComposeWallPaper(TPicture& picture, TWallPaperStyle style, const TWallPaperChecks& checks,
                      TWallPaperSize screen, TColor desktopColour, TBitmap& result,
                      const std::function<void()>& tooLarge) {
    TBitmap a;
    // When the full copy fails, a half-size picture is tried instead, with each side at least 1. A
    // failure there ends the call with `result` untouched.
    if (!core::PictureToBitmap24(picture, a, false)) {
        if (tooLarge) tooLarge();
        TPicture half, work;
        half.Assign(&picture);
        int error = 0;
        editing::SmoothResizePicture(kFullSmoothing, half, work, std::max(1, picture.Width() / 2),
                                     std::max(1, picture.Height() / 2), error);
        if (error != 0 || !core::BitmapToBitmap24(half.Bitmap(), a, false)) return false;
    }
    const TWallPaperPlan plan =
        PlanWallPaper(style, checks, {std::max(1, a.Width()), std::max(1, a.Height())}, screen);
    if (plan.resize) {
        TBitmap b;
        if (!ResizeTo(a, plan, b)) return false;
        if (plan.centring) {
            // The resized picture is in `b` by now, so `a` can be refilled as the background. A
            // 1024x256 picture on 1024x768 is drawn from row 256.
            Fill(a, screen.width, screen.height, desktopColour);
            a.Canvas().Draw((screen.width - plan.target.width) / 2, (screen.height - plan.target.height) / 2,
                            &b);
        } else {
            core::BitmapToBitmap24(b, a, false);
        }
    }
    // Reduction comes last so that the palette also covers the desktop colour around a centred
    // picture. If the final copy fails, the 24-bit bitmap is kept and the call still succeeds.
    if (a.PixelFormat() == pf24bit && checks.reduce256) {
        formats::TGIFGraphic gif;
        TBitmap& g = gif.EnsureBitmap();
        g.Assign(&a);
        std::int32_t code = 0;
        formats::TGIFGraphic::ColorCountToCode(256, false, code);
        gif.ReduceColors(code, true, 128);
        TPicture reduced, copy;
        reduced.Assign(&gif.EnsureBitmap());
        if (formats::CopyPictureExact(reduced, copy)) a.Assign(&copy.Bitmap());
    }
    result.Assign(&a);
    return true;
}

void ComposeScreenPreview(TBitmap& wallpaper, TWallPaperStyle style, TWallPaperSize screen,
                          TColor desktopColour, TBitmap& s) {
    Fill(s, screen.width, screen.height, desktopColour);
    // The lower limit of 1 keeps the tiling loops moving, as a step of 0 would never end.
    const int aw = std::max(1, wallpaper.Width()), ah = std::max(1, wallpaper.Height());
    switch (style) {
        case TWallPaperStyle::Center:
            s.Canvas().Draw((screen.width - aw) / 2, (screen.height - ah) / 2, &wallpaper);
            break;
        case TWallPaperStyle::Tile:
            // Copies from the top-left corner; the screen shows the top-left part of the tiling.
            for (int y = 0; y < screen.height; y += ah)
                for (int x = 0; x < screen.width; x += aw) s.Canvas().Draw(x, y, &wallpaper);
            break;
        case TWallPaperStyle::Stretch:
            core::BitmapToBitmap24(wallpaper, s, false);
            break;
    }
}

std::string WallPaperFilePath() {
    return os::CommonDataFolder() + kWallPaperFileName;
}

}  // namespace filetools
