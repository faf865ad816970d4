// cell_layout.h — the cell geometry of a thumbnail list: how the thumbnail size, the border
// thickness and the captions setting become the image list that fixes the control's cells, the
// item spacing, the margins, the cell and border bitmaps and the size a one-row strip or a
// one-column list wants; and where a cell's image and check box lie inside an item's box.
//
// Plain arithmetic: the list measures what depends on the control (its default spacing with
// captions, the scroll-bar sizes) and passes it in.
#pragma once

#include "platform/vcl/forms/comctrls.h"
#include "platform/vcl/graphics/geometry.h"

namespace browser {

struct TclvLayoutInput {
    int Width = 133;  // thumbnail size
    int Height = 100;
    int BorderThickness = 0;  // clvBorderThickness; 0 chooses the border from the thumbnail size
    bool ShowCaptions = false;
    bool SpacingSettable = true;  // the control accepts an explicit icon spacing
    int CaptionOffset = 0;        // measured on the first showing, added to the spacing
    TSize DefaultSpacing{0, 0};   // the control's own spacing for a W x H image list
    TIconArrangement Arrangement = iaTop;
    int HorzScrollBarHeight = 0;
    int VertScrollBarWidth = 0;
};

struct TclvCellLayout {
    int Width = 0, Height = 0;  // thumbnail size W x H
    int Border = 0;             // B
    int CellImageWidth = 0;
    int Margin = 0;                  // M, on each side of the cell image
    int SpacingX = 0, SpacingY = 0;  // SX, SY
    int ColumnSpacing = 0;
    int IconOffsetX = 0, IconOffsetY = 0;  // OX, OY: the image's place relative to the item box
    TSize ImageListSize;                   // the large-image list that fixes the control's cells
    bool ExplicitSpacing = false;          // IconSpacing is set on the control; else its default is used
    TSize IconSpacing;
    int CellBitmapWidth = 0, CellBitmapHeight = 0;
    int BorderBitmapHeight = 0;  // the border bitmap: cell bitmap width x (H + B)
    int WantedWidth = -1;        // arrangement iaTop: the width that shows one column
    int WantedHeight = -1;       // arrangement iaLeft: the height that shows one row
};

// B: the thickness when above 0, else round(0.2 x min(W, H)); an odd result is made even.
int CellBorderWidth(int width, int height, int borderThickness);

TclvCellLayout ComputeCellLayout(const TclvLayoutInput& in);

// Where the cell bitmap is drawn for the item whose box (client coordinates) is `itemBox`:
// centred in the spacing box, widened by the margin, without captions moved down by B/2. Not
// clipped to the client area.
TRect CellImageRect(const TclvCellLayout& layout, const TRect& itemBox, bool showCaptions);
// The 10 x 10 check box of an item near the bottom-left corner of its thumbnail.
TRect CheckBoxRect(const TclvCellLayout& layout, const TRect& itemBox, bool showCaptions,
                   bool spacingSettable);

}  // namespace browser
