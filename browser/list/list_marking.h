// list_marking.h — how a thumbnail list marks its selected and checked cells: the graded rings
// around a cell (split into the checked and the selected colour when an item is both), the
// dotted overlay and the six checked frames of cells with captions, and the cell's check box.
// Drawn on a copy of the cell each time, so the cells kept in RAM and in the store stay clean.
#pragma once

#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/geometry.h"

namespace browser {

// G(C, x): each of C's red, green and blue values v becomes min(255, trunc(v x (0.85 x + 0.3))).
TColor GradedColor(TColor color, double x);
// The colour of ring i (1 = outermost) of `rings`: G(color, i / rings).
TColor RingColor(TColor color, int i, int rings);

struct TclvMarkRings {
    int Rings = 0;            // L
    TColor Color = clYellow;  // C, for a plain marking
    bool Split = false;       // selected and checked: top and left in Checked, right and bottom in Selected
    TColor Checked = clBlue;
    TColor Selected = clYellow;
    std::vector<TRect> Protected;  // the mark corners the rings leave alone
};
// Draws L rings into a 24- or 32-bit bitmap: ring i is the frame (i-1, i-1, w-i+1, h-i+1).
void DrawMarkRings(TBitmap& bitmap, const TclvMarkRings& rings);

// The dotted overlay of a marked cell with captions: every pixel of `area` whose x + y (within the
// area) is odd takes `dot` (an 8-bit bitmap gets the dot's blue value as its palette index).
void DrawDottedOverlay(TBitmap& bitmap, const TRect& area, TColor dot);
// The six frames of a checked cell with captions while clvCheckedBorder is on: frame i (1..6) is
// (i-1, i-1, w-i+1, h-i+1) in G(color, i / 6).
void DrawCheckedFrames(TBitmap& bitmap, TColor color);

// The cell's check box in `box` (10 x 10): filled white, framed in black 1 and 2 pixels outside,
// and when checked a black tick of two parallel strokes.
void DrawCheckBox(TCanvas& canvas, const TRect& box, bool checked);

}  // namespace browser
