// preview_layout.h — where the preview windows go and what they show about themselves: the tiling
// grid of the "Previews" menu, the placement of a comparison, the first size of a preview, the zoom
// view's entry point, and the texts of the menu entries and the pixel readout.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/graphics/geometry.h"

namespace mainwindow {

// ---- Tiling ----
struct TileGrid {
    int columns = 0, rows = 0;
    bool operator==(const TileGrid&) const = default;
};
// The grid for n windows, grown one step at a time from 1 x 1: while rows x columns < n a row is
// added when there are fewer rows than columns, else a column. n = 0 gives 0 x 0.
TileGrid TilePreviewGrid(int n);
// The n rectangles, (width / columns) x (height / rows) each, row by row from the area's top-left.
std::vector<TRect> TilePreviewRects(int n, TPoint origin, int width, int height);

// ---- Comparison placement ----
// The windows of a comparison: the compared preview(s) first, then the comparison window.
struct ComparisonPlacement {
    TRect first;       // the preview Tag1
    TRect second;      // the preview Tag2 (mode 0 only)
    TRect comparison;  // the comparison window
};
// Mode 0 two pictures, mode 1 one picture against black or white. `workWidth` and `workHeight` are
// the work area of the main window's monitor; `start` is the top-left corner of the monitor under
// the cursor and `rightEdge` the right edge of its work area. Every window is w = width / 2 wide
// and h = height / 2 (mode 0) or height (mode 1) high, placed left to right, going back to the left
// edge and down by h when the next would pass the right edge; the comparison window is w wide in
// mode 1 and the whole width in mode 0.
ComparisonPlacement PlaceComparison(int mode, int workWidth, int workHeight, TPoint start, int rightEdge);

// ---- Sizes and the zoom view ----
// The size a new ordinary preview takes on its first showing: the remembered one when a preview
// was closed in this run and the stored size is not 0 in area, else the form's own.
TSize PreviewStartSize(bool rememberedFlag, int storedWidth, int storedHeight, int formWidth, int formHeight);

// The zoom view's scroll position when the zoom mode is entered at the mouse point `mouse` of the
// fit view: trunc(mouse x (picture / fit) x scale) - client div 2 (a fit size of 0 counts as 1).
int ZoomEntryScroll(int mouse, int pictureSize, int fitSize, double scale, int clientSize);

// The zoom slider's range and the position a new preview starts at (x2).
inline constexpr int kPreviewZoomMin = -2;
inline constexpr int kPreviewZoomMax = 6;
inline constexpr int kPreviewZoomStart = 2;

// ---- Texts ----
// "View " + the file name with every "&" doubled, so that no accelerator is formed.
std::string PreviewMenuCaption(const std::string& file);
// A View entry's caption back to the file name (the leading "View " dropped, "&&" made "&").
std::string PreviewFileOfCaption(const std::string& caption);
// "X:" x ",  Y:" y "     RGB(%3d:%3d:%3d)".
std::string PixelReadout(int x, int y, int red, int green, int blue);

}  // namespace mainwindow
