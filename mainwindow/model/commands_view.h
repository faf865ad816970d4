// commands_view.h — the rules behind the view commands of the main window: the seven
// thumbnail sizes in three shapes, one or many rows of thumbnails, the strip coming back
// after it was hidden, the zoom track bar's positions, the mouse wheel and the start-up size.
#pragma once

#include <array>

#include "mainwindow/model/commands.h"

namespace mainwindow {

enum class ThumbnailShape { Landscape, Portrait, Square };

inline constexpr int kThumbnailSizes = 7;
// Cell heights and border thicknesses of sizes 1 to 7.
inline constexpr std::array<int, kThumbnailSizes> kThumbnailCellHeights = {40, 58, 74, 93, 118, 150, 200};
inline constexpr std::array<int, kThumbnailSizes> kThumbnailBorders = {8, 12, 15, 18, 23, 30, 40};

struct CellSize {
    int width = 0, height = 0;
    bool operator==(const CellSize&) const = default;
};
// Size 1..7 (clamped) in a shape: the height times 1.333, over 1.333 or equal, rounded.
CellSize ThumbnailCell(int size, ThumbnailShape shape);
int ThumbnailBorder(int size);
// The size the start-up picks for a work-area width: 640 → 2, 800 → 3, 1024 → 4,
// 1280..9000 → 5, anything else 3.
int StartupThumbnailSize(int workAreaWidth);
// The size command of size 1..7, and back (0 for a command that is none).
Command ThumbnailSizeCommand(int size);
int ThumbnailSizeOf(Command c);

// The many-rows toggle: with one row shown (the strip's bottom is the one-row height) the
// whole rows that fit in 75% of the window (at least one); otherwise one row again.
struct ManyRowsResult {
    int stripHeight = 0;
    bool manyRows = false;
};
ManyRowsResult ToggleManyRows(int stripBottom, int oneRowHeight, int windowHeight);

// The strip's height when it is shown again: one lower than 16 pixels comes back at the
// height the thumbnail view asked for at its last size change.
int StripHeightWhenShown(int stripHeight, int lastControlHeight);

// Wheel delta → photos to move: delta / 120 toward zero; positive goes back.
int WheelSteps(int delta);

// The zoom track bar: positions -2..6 → the zoom factors (eighth … twelve times).
enum class ZoomStep { Eighth, Fourth, Half, x1, x2, x4, x6, x9, x12 };
inline constexpr int kZoomTrackMin = -2;
inline constexpr int kZoomTrackMax = 6;
inline constexpr int kZoomTrackStart = 1;
ZoomStep ZoomStepForPosition(int position);
// "100%" for a scale of 1.0 (scale times 100, rounded).
std::string_view MagnifyText(double scale, std::array<char, 16>& buffer);

// The loaded picture's point under a click on the fitted view, where the picture is centred,
// shrunk to fit when larger and, with enlarge, grown to fit when smaller.
struct PicturePoint {
    double x = 0, y = 0;
};
PicturePoint LoadedPointOfClick(int x, int y, int viewWidth, int viewHeight, int loadedWidth,
                                int loadedHeight, bool enlarge);
// Centring on a point of the loaded picture in the zoom view: its zoomed position minus half
// the client size (never below 0).
int ScrollToCentre(double loadedCoordinate, double zoomScale, int clientSize);

}  // namespace mainwindow
