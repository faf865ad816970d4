// panel_layout.cpp — the panel arithmetic of the main window.
#include "mainwindow/model/panel_layout.h"

#include <cstdlib>

namespace mainwindow {

// Pixel arithmetic for the panels, plus a small state object for resizing. The free functions keep
// no state and leave it to the caller to apply their results. ResizeBurst carries state between
// calls: LoopEntered records the starting size, Resized marks the refits that were put off, and
// LoopLeft turns both into one answer and clears the mark.
int FittedFilesListHeight(int filesPanelHeight, int listTop) {
    return filesPanelHeight - listTop - 4;
}

int LimitedFoldersHeight(int listsHeight, int foldersHeight, int splitterMinSize) {
    if (listsHeight - foldersHeight >= splitterMinSize) return -1;
    // With lists 400, folders 350 and a minimum of 100, only 50 would remain, so the answer is 400
    // - 100 - 10 = 290.
    return listsHeight - splitterMinSize - 10;
}

int RestoredListsWidth(int width) {
    return width < 16 ? 100 : width;
}

int ToggledCommentHeight(int height) {
    return height == 120 ? 75 : 120;
}

bool IsFilesListDragAttempt(int pressX, int pressY, int x, int y) {
    return std::abs(x - pressX) >= kFilesListDragDistance || std::abs(y - pressY) >= kFilesListDragDistance;
}

TileCopies TilesFor(int textureWidth, int textureHeight, int wantedWidth, int wantedHeight) {
    if (textureWidth >= wantedWidth && textureHeight >= wantedHeight && textureWidth > 0 && textureHeight > 0)
        return {1, 1, true};
    if (textureWidth <= 0 || textureHeight <= 0) textureWidth = textureHeight = 1;
    const auto ceilDiv = [](int a, int b) { return a <= 0 ? 0 : (a + b - 1) / b; };
    // A 30-pixel texture for a wanted 100 gives (100 + 29) / 30 = 4, plus one spare copy, so 5.
    return {ceilDiv(wantedWidth, textureWidth) + 1, ceilDiv(wantedHeight, textureHeight) + 1, false};
}

bool ResizeBurst::Resized(bool fittedViewShows) {
    const bool now = !inLoop_ && fittedViewShows;
    // Also set outside a loop while the fitted view is not showing; the mark then lasts until the
    // next LoopLeft.
    if (!now) relayout = true;
    return now;
}

void ResizeBurst::LoopEntered(int width, int height) {
    inLoop_ = true;
    startWidth_ = width;
    startHeight_ = height;
}

bool ResizeBurst::LoopLeft(int width, int height) {
    inLoop_ = false;
    const bool refit = relayout || width != startWidth_ || height != startHeight_;
    relayout = false;
    return refit;
}

}  // namespace mainwindow
