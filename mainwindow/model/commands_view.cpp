// commands_view.cpp — the rules of the view commands.
#include "mainwindow/model/commands_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mainwindow {

namespace {
int ClampSize(int size) {
    return std::clamp(size, 1, kThumbnailSizes);
}
}  // namespace

CellSize ThumbnailCell(int size, ThumbnailShape shape) {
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
    return static_cast<Command>(static_cast<int>(Command::ThumbSize1) + ClampSize(size) - 1);
}

int ThumbnailSizeOf(Command c) {
    const int i = static_cast<int>(c) - static_cast<int>(Command::ThumbSize1);
    return i >= 0 && i < kThumbnailSizes ? i + 1 : 0;
}

ManyRowsResult ToggleManyRows(int stripBottom, int oneRowHeight, int windowHeight) {
    if (oneRowHeight <= 0) return {stripBottom, false};
    if (stripBottom != oneRowHeight) return {oneRowHeight, false};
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
    return static_cast<ZoomStep>(p - kZoomTrackMin);
}

std::string_view MagnifyText(double scale, std::array<char, 16>& buffer) {
    const int n = std::snprintf(buffer.data(), buffer.size(), "%ld%%", std::lround(scale * 100.0));
    return {buffer.data(), static_cast<std::size_t>(std::max(0, n))};
}

int ScrollToCentre(int pointInShown, int shownSize, int loadedSize, double zoomScale, int clientSize) {
    if (shownSize <= 0) return 0;
    const double inLoaded = static_cast<double>(pointInShown) * loadedSize / shownSize;
    return std::max(0, static_cast<int>(std::lround(inLoaded * zoomScale)) - clientSize / 2);
}

}  // namespace mainwindow
