// cell_layout.cpp — the cell geometry of a thumbnail list.
#include "browser/list/cell_layout.h"

#include <algorithm>
#include <cmath>

namespace browser {

namespace {

// The control lays an icon out 26 pixels narrower and 16 pixels lower than its spacing.
constexpr int kSpacingExtraX = 26;
constexpr int kSpacingExtraY = 16;
// Without a settable spacing the border shares the control's own gaps and stays thin.
constexpr int kMaxBorderUnsettable = 14;

}  // namespace

int CellBorderWidth(int width, int height, int borderThickness) {
    int b = borderThickness > 0 ? borderThickness
                                : static_cast<int>(std::nearbyint(0.2 * std::min(width, height)));
    if (b % 2 != 0) ++b;
    return b;
}

TclvCellLayout ComputeCellLayout(const TclvLayoutInput& in) {
    TclvCellLayout l;
    l.Width = std::max(1, in.Width);
    l.Height = std::max(1, in.Height);
    l.Border = CellBorderWidth(l.Width, l.Height, in.BorderThickness);
    l.SpacingY = l.Height;
    l.CellImageWidth = l.Width;

    if (in.SpacingSettable && !in.ShowCaptions) {
        // An image list that, with the control's own extra room, gives the spacing
        // (W + caption offset, H + B + 2): cells touch, with room for the border rows.
        l.ImageListSize = TSize(std::max(1, l.Width - kSpacingExtraX + in.CaptionOffset),
                                std::max(1, l.Height - kSpacingExtraY + l.Border + 2));
        l.ExplicitSpacing = true;
        l.IconSpacing = TSize(l.Width + in.CaptionOffset, l.Height + l.Border + 2);
        l.SpacingX = l.Width;
        l.ColumnSpacing = l.IconSpacing.cy;
    } else {
        // The control's own spacing for a W x H image list, as measured by the list.
        l.ImageListSize = TSize(l.Width, l.Height);
        l.ExplicitSpacing = false;
        l.IconSpacing = in.DefaultSpacing;
        l.SpacingX = std::max(l.Width, in.DefaultSpacing.cx);
        l.ColumnSpacing = in.DefaultSpacing.cy;
    }

    l.Margin = in.ShowCaptions ? 0 : std::max(0, (l.SpacingX - l.CellImageWidth) / 2);
    if (!in.SpacingSettable) l.Border = std::min(l.Border, kMaxBorderUnsettable);

    l.CellBitmapWidth = l.CellImageWidth + 2 * l.Margin;
    l.CellBitmapHeight = l.Height;
    l.BorderBitmapHeight = l.Height + l.Border;

    if (in.Arrangement == iaLeft) {
        l.WantedHeight = in.ShowCaptions ? in.HorzScrollBarHeight + l.ColumnSpacing
                                         : in.HorzScrollBarHeight + l.CellBitmapHeight + l.Border + 6;
    } else {
        l.WantedWidth = in.ShowCaptions ? in.VertScrollBarWidth + l.SpacingX + 6
                                        : in.VertScrollBarWidth + l.CellBitmapWidth + 8;
    }
    return l;
}

TRect CellImageRect(const TclvCellLayout& layout, const TRect& itemBox, bool showCaptions) {
    const int left =
        itemBox.Left - layout.IconOffsetX + (layout.SpacingX - layout.CellImageWidth) / 2 - layout.Margin;
    int top = itemBox.Top - layout.IconOffsetY + (layout.SpacingY - layout.Height) / 2;
    if (!showCaptions) top += layout.Border / 2;
    return Bounds(left, top, layout.CellImageWidth + 2 * layout.Margin, layout.Height);
}

TRect CheckBoxRect(const TclvCellLayout& layout, const TRect& itemBox, bool showCaptions,
                   bool spacingSettable) {
    constexpr int kSide = 10;
    const TRect image = CellImageRect(layout, itemBox, showCaptions);
    const int imageLeft = image.Left + layout.Margin;  // the cell image itself, not its margins
    if (showCaptions) {
        const int bottom = itemBox.Top + layout.Height + 1;
        return Rect(imageLeft - 3, bottom - kSide, imageLeft + 7, bottom);
    }
    int left = imageLeft + 4;
    if (!spacingSettable) left -= layout.Margin - layout.Border / 2 - 3;
    const int bottom = image.Bottom - 3;
    return Rect(left, bottom - kSide, left + kSide, bottom);
}

}  // namespace browser
