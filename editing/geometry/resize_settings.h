// resize_settings.h — TResizeSettings, the record that carries a resize between the resize window,
// the batch and the headless re-apply, with the rules of the resize window as plain functions:
// the dimension limits, the aspect and zoom arithmetic, the zoom spin steps, the screen size, the
// enabled states of the window's control groups and the choice between the resampler and the
// smooth drawing road.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace editing {

struct TResizeSettings {
    std::int32_t Width = -1;        // new width in pixels; -1 = not set
    std::int32_t Height = -1;       // new height in pixels; -1 = not set
    std::int32_t ZoomPercent = -1;  // percent of the current size; -1 = not set
    bool UseDimensions = false;     // Width and Height, else ZoomPercent
    bool DimensionsOnly = false;    // change the bitmap's size without scaling its content
    bool KeepAspect = true;         // fit into the requested box keeping the aspect ratio
    bool UseScreenSize = false;
    std::int32_t Smoothing = -1;     // 0 none, 1 mild, 2 full; -1 = not set
    std::int32_t EnlargeFilter = 1;  // item of the enlarge list ("Reed (Best Overall)")
    // Filled in by interactive callers with a method of their own window; the resize itself
    // never calls it.
    std::function<void(int percent)> OnProgress;
};

void InitResizeSettings(TResizeSettings& settings);
// Nothing to do: neither usable dimensions nor a zoom percentage.
bool IsResizeSettingsEmpty(const TResizeSettings& settings);

inline constexpr int kMinDimension = 1;
inline constexpr int kMaxDimension = 15000;
// Into 1..15000.
int ClampDimension(std::int64_t value);
// The text's integer value (0 for a text that is no number), clamped, as decimal text.
std::string ClampDimensionText(std::string_view text);

// The enlarge list, in item order.
inline constexpr const char* kEnlargeFilterItems[] = {
    "GENERIC (Fast - Pixelated)",
    "Reed (Best Overall)",
    "B-Spline (Total Smoothing)",
    "Triangle (Good for line angles)",
    "LancZos - Advanced",
    "Mitchell - Advanced",
    "Bell - Advanced",
    "Hermite - Advanced",
};
// The resampler's filter number of an enlarge-list item: 0 for item 0 (no filter: the smooth
// road), 1 (Box) for an item outside the list.
int ResampleFilterOfItem(int item);

// ---- Window arithmetic ----

// The other side of a size that keeps the aspect ratio of current width x height.
int AspectHeightFor(int newWidth, int currentWidth, int currentHeight);
int AspectWidthFor(int newHeight, int currentWidth, int currentHeight);
// round(width x 100 / current width); 100 for a current width of 0.
int ZoomPercentFor(int width, int currentWidth);
// The zoom spin button's steps to multiples of ten, clamped into 1..15000.
int ZoomStepDown(int zoom);
int ZoomStepUp(int zoom);

struct TScreenSizeChoice {
    int width = 0, height = 0;
    bool warnAspect = false;  // "KEEP ASPECT RATIO" advice is due
};
// The size "Use Screen Size" gives on a screen of screenW x screenH.
TScreenSizeChoice ScreenSizeFor(bool batch, bool keepAspect, int currentWidth, int currentHeight, int screenW,
                                int screenH);

// What UpdateControlStates decides from the window's choices.
struct TResizeControlFacts {
    bool screenSize = false;
    int zoom = 100;  // value of the zoom edit
    bool batch = false;
    bool useZoomOption = false;  // "Use ZOOM Factor" chosen (batch only)
    bool dimensionsOnly = false;
};
struct TResizeControlStates {
    bool enlargeLabels = true;  // the "Shrinking Options" and "Enlarging Options" captions
    bool resizeList = true;     // the enlarge filter list
    bool smoothing = true;      // the smoothing choice
    bool dimensions = true;     // width and height edits with their spin buttons
    bool zoom = true;           // the zoom edit with its spin button
    bool option = true;         // "Adjustment to use"
};
TResizeControlStates ResizeControlStates(const TResizeControlFacts& facts);

// The close-time check of the window (not for Cancel).
enum class TResizeCloseCheck { Accept, BadDimensions, AskAboutSmoothing };
TResizeCloseCheck CheckResizeClose(int newWidth, int newHeight, int currentWidth, int currentHeight,
                                   int smoothingItem);

// ---- The road of one resize ----

enum class TResizeRoad { Fail, DimensionsOnly, Resample, Smooth };
struct TResizePlan {
    TResizeRoad road = TResizeRoad::Fail;
    int width = 0, height = 0;
    int filter = 0;     // resampler filter number (Resample)
    int smoothing = 0;  // level for the smooth road
};
// The plan for a picture of width x height: the target size (fitted with KeepAspect), then the
// resampler when the record's filter is not 0, the window's enlarge list is enabled and the
// picture grows on a side; else the smooth road. `listItem` is the list's item index.
TResizePlan PlanResize(const TResizeSettings& settings, int width, int height, bool listEnabled,
                       int listItem);

}  // namespace editing
