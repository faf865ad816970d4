// commands_view.cpp — the rules of the view commands.
#include "mainwindow/model/commands_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mainwindow {

namespace {
// Callers subtract 1 to index the seven-element tables, so this keeps the index within 0 to 6:
// size 0 is treated as 1, and size 9 as 7.
int ClampSize(int size) {
    return std::clamp(size, 1, kThumbnailSizes);
}
}  // namespace

CellSize ThumbnailCell(int size, ThumbnailShape shape) {
    // Size 4 has height 93: Landscape gives 93 * 1.333 = 123.97, so 124 wide, and Portrait gives
    // 93 / 1.333 = 69.77, so 70 wide.
    const int h = kThumbnailCellHeights[static_cast<std::size_t>(ClampSize(size) - 1)];
    switch (shape) {
        case ThumbnailShape::Landscape:
            return {static_cast<int>(std::lround(h * 1.333)), h};
        case ThumbnailShape::Portrait:
            return {static_cast<int>(std::lround(h / 1.333)), h};
        case ThumbnailShape::Square:
            break;
    }
    return {h, h};
}

int ThumbnailBorder(int size) {
    return kThumbnailBorders[static_cast<std::size_t>(ClampSize(size) - 1)];
}

int StartupThumbnailSize(int workAreaWidth) {
    if (workAreaWidth == 640) return 2;
    if (workAreaWidth == 800) return 3;
    if (workAreaWidth == 1024) return 4;
    if (workAreaWidth >= 1280 && workAreaWidth <= 9000) return 5;
    return 3;
}

Command ThumbnailSizeCommand(int size) {
    // Relies on ThumbSize1 to ThumbSize7 being consecutive and ascending in Command, as does
    // ThumbnailSizeOf; inserting a command between them breaks both.
    return static_cast<Command>(static_cast<int>(Command::ThumbSize1) + ClampSize(size) - 1);
}

int ThumbnailSizeOf(Command c) {
    const int i = static_cast<int>(c) - static_cast<int>(Command::ThumbSize1);
    return i >= 0 && i < kThumbnailSizes ? i + 1 : 0;
}

ManyRowsResult ToggleManyRows(int stripBottom, int oneRowHeight, int windowHeight) {
    // Also guards the division below against a row height of zero.
    if (oneRowHeight <= 0) return {stripBottom, false};
    if (stripBottom != oneRowHeight) return {oneRowHeight, false};
    // With a window of 800 and rows of 110, 600 / 110 gives 5 rows and a strip of 550. The next
    // call sees 550, not 110, and returns to one row.
    const int rows = std::max(1, static_cast<int>(windowHeight * 0.75) / oneRowHeight);
    return {oneRowHeight * rows, true};
}

int StripHeightWhenShown(int stripHeight, int lastControlHeight) {
    return stripHeight < 16 ? lastControlHeight : stripHeight;
}

int WheelSteps(int delta) {
    return delta / 120;
}  // C++ division truncates toward zero

ZoomStep ZoomStepForPosition(int position) {
    const int p = std::clamp(position, kZoomTrackMin, kZoomTrackMax);
    // The enumerators must stay in track order: position 1 becomes index 3, which is x1.
    return static_cast<ZoomStep>(p - kZoomTrackMin);
}

std::string_view MagnifyText(double scale, std::array<char, 16>& buffer) {
    const int n = std::snprintf(buffer.data(), buffer.size(), "%ld%%", std::lround(scale * 100.0));
    // The view borrows the caller's buffer, so reusing the buffer changes the text. A formatting
    // error gives an empty view.
    return {buffer.data(), static_cast<std::size_t>(std::max(0, n))};
}

PicturePoint LoadedPointOfClick(int x, int y, int viewWidth, int viewHeight, int loadedWidth,
                                int loadedHeight, bool enlarge) {
    if (loadedWidth <= 0 || loadedHeight <= 0 || viewWidth <= 0 || viewHeight <= 0) return {};
    double scale = std::min(static_cast<double>(viewWidth) / loadedWidth,
                            static_cast<double>(viewHeight) / loadedHeight);
    if (scale > 1.0 && !enlarge) scale = 1.0;
    const double left = (viewWidth - loadedWidth * scale) / 2.0,
                 top = (viewHeight - loadedHeight * scale) / 2.0;
    // A 1600x800 picture in an 800x600 view has scale 0.5 and top margin 100. A click at (400, 50)
    // maps to (800, -100), and clamping moves it to the picture's edge at (800, 0).
    return {std::clamp((x - left) / scale, 0.0, static_cast<double>(loadedWidth)),
            std::clamp((y - top) / scale, 0.0, static_cast<double>(loadedHeight))};
}

int ScrollToCentre(double loadedCoordinate, double zoomScale, int clientSize) {
    return std::max(0, static_cast<int>(std::lround(loadedCoordinate * zoomScale)) - clientSize / 2);
}

}  // namespace mainwindow
