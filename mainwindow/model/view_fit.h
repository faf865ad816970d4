// view_fit.h — the arithmetic of the picture view: when the fitted copy is rebuilt and at
// what size, where the zoomed picture sits, the view area the slide-show button bar is
// placed in, its corner placing rules and the corner zones under the cursor.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mainwindow {

// A size fitted into a box: FitSizeKeepAspect or FitSizeNoEnlarge of the core services.
using SizeFitter = std::function<void(std::uint32_t w, std::uint32_t h, std::uint32_t boxW,
                                      std::uint32_t boxH, std::uint32_t& newW, std::uint32_t& newH)>;

struct FitRequest {
    int pictureWidth = 0, pictureHeight = 0;  // the loaded picture
    int viewWidth = 0, viewHeight = 0;        // Image1
    bool enlargeToFit = false;
    bool zoomMode = false;
    std::string currentFile;
    std::string fittedFileName;         // empty: stale
    int destWidth = 0, destHeight = 0;  // ImageDest's bitmap now
};

struct FitPlan {
    bool emptyPicture = false;  // width or height 0: nothing more happens
    int targetWidth = 0, targetHeight = 0;
    bool rebuild = false;        // ImageDest takes the target size
    bool draw = false;           // ... and the picture is drawn into it (not in zoom mode)
    std::string fittedFileName;  // the value FittedFileName takes
};

// PrepareFittedPicture's choices: the target size with `enlarge` (enlarging or shrinking)
// or `noEnlarge`; a rebuild when the copy was made for another file, is stale or has
// another size. In zoom mode the copy takes the size but is not drawn and stays stale.
FitPlan PlanFittedPicture(const FitRequest& request, const SizeFitter& enlarge, const SizeFitter& noEnlarge);
// The same with the program's own fitters (keeping the aspect; not enlarging), as the view and the
// show's pre-cache fit.
FitPlan PlanFittedPicture(const FitRequest& request);

struct Offset {
    int x = 0, y = 0;
    bool operator==(const Offset&) const = default;
};

// CenterZoomImage: half the free width when no horizontal scroll bar shows (else 0), half
// the free height when no vertical one shows (else 0).
Offset ZoomImageOffset(int clientWidth, int clientHeight, int imageWidth, int imageHeight,
                       bool horizontalBarShown, bool verticalBarShown);

struct ViewArea {
    int top = 0, width = 0, height = 0;
    bool operator==(const ViewArea&) const = default;
};

// The zoom view's area for the button bar: the scroll box less a visible vertical scroll
// bar's width and a visible horizontal one's height, each plus two border widths when the
// box has a single border.
struct ScrollBoxMetrics {
    int top = 0, width = 0, height = 0;
    bool verticalBarShown = false;
    int verticalBarWidth = 0;
    bool horizontalBarShown = false;
    int horizontalBarHeight = 0;
    bool singleBorder = false;
    int borderWidth = 0;
};
ViewArea ZoomViewArea(const ScrollBoxMetrics& box);

struct BarPlacementInput {
    ViewArea area;
    int barWidth = 0, barHeight = 0;
    int horizontal = 0;  // 0 left, 1 right
    int vertical = 0;    // 0 top, 1 bottom
    bool closing = false;
    bool firstShowingDone = false;
    bool popupEnabled = false;  // the slide-show controls pop-up
    bool movieShown = false;
    bool barVisible = false;
};

struct BarPlacement {
    enum class Action { Unchanged, Hide, Place };
    Action action = Action::Unchanged;
    int left = 0, top = 0;
    bool show = false;    // with Place: the bar is shown
    bool hint18 = false;  // the bar was visible and is now hidden
};

// PlaceButtonBar's rules: too narrow (under two bars) hides a bar at the left, and keeps
// one at the right where it is when the area is also under 1.5 bars wide and two bars
// high; too low alike for a bar at the top. Otherwise the bar goes to its corner and is
// shown after the first showing while the pop-up is enabled, except at the bottom while
// a movie is shown.
BarPlacement PlaceButtonBar(const BarPlacementInput& in);

struct CursorZoneResult {
    enum class Action { Place, Hold, Hide };
    Action action = Action::Hide;
    int horizontal = 0, vertical = 0;  // with Place
};

// ShowButtonBarNearCursor: a corner zone is a bar's width from the left or right edge and
// a bar's height from the top or bottom (right and bottom win when they overlap). In a
// corner the bar is placed there, or held where it is while the primary button is down;
// elsewhere it is hidden.
CursorZoneResult ButtonBarZone(int x, int y, int viewWidth, int viewHeight, int barWidth, int barHeight,
                               bool primaryButtonDown);

}  // namespace mainwindow
