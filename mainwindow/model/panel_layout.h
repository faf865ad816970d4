// panel_layout.h — the arithmetic of the main window's panels: the files list's height in its
// panel, the folders panel's limit, the width the files list comes back with, the comment
// panel's two heights, the drag distance of the files-list hint, the copies of a background
// texture and the one refit at the end of a burst of resizes.
#pragma once

namespace mainwindow {

// The files list's height: its panel's height less its top less 4 pixels.
int FittedFilesListHeight(int filesPanelHeight, int listTop);
// PListsResize: the folders panel's new height, or -1 when it may stay (the files part keeps at
// least the splitter's minimum size).
int LimitedFoldersHeight(int listsHeight, int foldersHeight, int splitterMinSize);
// The width of the right-hand lists when they are shown again: 100 when they had shrunk below 16.
int RestoredListsWidth(int width);
// The caption editor's window-size button: 120 becomes 75, any other height 120.
int ToggledCommentHeight(int height);
// The files-list drag hint shows once the pointer is 23 or more pixels away from the press
// point horizontally or vertically.
bool IsFilesListDragAttempt(int pressX, int pressY, int x, int y);
inline constexpr int kFilesListDragDistance = 23;

// The tiled background: how many copies of a texture go across and down for a wanted size
// (a texture of zero width or height counts as 1 x 1); 1 x 1 when the texture already covers it.
struct TileCopies {
    int across = 1, down = 1;
    bool copyWhole = false;  // the texture is at least as large as wanted
};
TileCopies TilesFor(int textureWidth, int textureHeight, int wantedWidth, int wantedHeight);

// The fitted view during a size-move loop: every resize marks the layout; the refit happens once,
// when the loop has ended (the window system's loop ends 200 ms after the last resize here).
class ResizeBurst {
public:
    // A resize: true when the picture is refitted now (outside a size-move loop).
    bool Resized(bool fittedViewShows);
    void LoopEntered(int width, int height);
    // The loop ended with the window at this size: true when the picture is refitted once.
    bool LoopLeft(int width, int height);
    bool InLoop() const { return inLoop_; }
    bool relayout = false;  // a resize happened that the picture was not refitted for

private:
    bool inLoop_ = false;
    int startWidth_ = 0, startHeight_ = 0;
};
inline constexpr int kSizeMoveEndMs = 200;

}  // namespace mainwindow
