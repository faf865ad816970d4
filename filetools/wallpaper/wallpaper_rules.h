// wallpaper_rules.h — the rules of the wallpaper window: what each style offers, how the picture
// is composed for the desktop and the preview, and the file the wallpaper is written to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace filetools {

enum class TWallPaperStyle { Center = 0, Tile = 1, Stretch = 2 };

// The check boxes that shape the result, with their enabled states.
struct TWallPaperChecks {
    bool resize = false, resizeEnabled = false;
    bool aspect = false, aspectEnabled = false;
    bool digital = false, digitalEnabled = false;
    bool reduce256 = false;
    // The picture is smaller than its fitted size: enlarging with digital zoom is offered.
    bool canEnlarge = false;
};

struct TWallPaperSize {
    int width = 1, height = 1;
};

// The style choice: the boxes each style offers for a picture on a screen (reduce256 kept).
TWallPaperChecks ChooseWallPaperStyle(TWallPaperStyle style, TWallPaperChecks checks, TWallPaperSize picture,
                                      TWallPaperSize screen);
// "Resize To Fit" clicked (its tick already changed): "Digital Zoom" follows.
void WallPaperResizeClicked(TWallPaperChecks& checks);

// How the composition treats a picture of `picture` size.
struct TWallPaperPlan {
    bool keepAspect = true;
    bool centring = false;  // the resized picture centred on a screen of the desktop colour
    bool resize = false;
    bool reed = false;  // resampled with the Reed filter instead of smoothly resized
    TWallPaperSize target;
};
TWallPaperPlan PlanWallPaper(TWallPaperStyle style, const TWallPaperChecks& checks, TWallPaperSize picture,
                             TWallPaperSize screen);

// The composed wallpaper A (24-bit, or 8-bit when reduced to 256 colours). `tooLarge` is told
// when the picture could not be copied to 24 bits (the half-size copy is used then). False when
// nothing could be made.
bool ComposeWallPaper(TPicture& picture, TWallPaperStyle style, const TWallPaperChecks& checks,
                      TWallPaperSize screen, TColor desktopColour, TBitmap& result,
                      const std::function<void()>& tooLarge = {});
// The screen as the desktop shows A: a screen-sized 24-bit bitmap.
void ComposeScreenPreview(TBitmap& wallpaper, TWallPaperStyle style, TWallPaperSize screen,
                          TColor desktopColour, TBitmap& screenBitmap);

// "Tolvaro_WallPaper.BMP" in the shared data folder.
inline constexpr const char* kWallPaperFileName = "Tolvaro_WallPaper.BMP";
std::string WallPaperFilePath();

}  // namespace filetools
