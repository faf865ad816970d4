// bevel.cpp — TBevel and the bevel frame.
#include "platform/vcl/forms/extctrls.h"

// Draws raised, sunken and etched edges from thin strips in the button highlight and shadow
// colours. DrawBevelFrame paints nested one-pixel rings and returns the rectangle left inside
// them. The bevel control's setters store a value and ask for a repaint; Paint then picks two
// colours from the style and draws the shape, using DrawBevelFrame only for the box.
TRect DrawBevelFrame(TCanvas& canvas, TRect r, TBevelCut cut, int width) {
    if (cut == bvNone || width <= 0) return r;
    const TColor light = cut == bvRaised ? clBtnHighlight : clBtnShadow;
    const TColor dark = cut == bvRaised ? clBtnShadow : clBtnHighlight;
    for (int i = 0; i < width; ++i) {
        // Stops once the rings have used up the area, so a large width cannot draw outside the
        // original rectangle.
        if (r.Width() <= 0 || r.Height() <= 0) break;
        if (cut != bvSpace) {
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor(light);
            canvas.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
            canvas.FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
            canvas.Brush().SetColor(dark);
            canvas.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
            canvas.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
        }
        // bvSpace shrinks the rectangle too, without painting: a 50 by 50 area with width 2
        // returns (2, 2, 48, 48).
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    return r;
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitSize(50, 50);
}

void TBevel::SetShape(TBevelShape s) {
    shape_ = s;
    update();
}
void TBevel::SetStyle(TBevelStyle s) {
    style_ = s;
    update();
}

void TBevel::Paint() {
    TCanvas& c = Canvas();
    const TRect r = ClientRect();
    const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    c.Brush().SetStyle(bsSolid);
    auto line = [&](TColor col, const TRect& lr) {
        c.Brush().SetColor(col);
        c.FillRect(lr);
    };
    switch (shape_) {
        case bsBox:
            DrawBevelFrame(c, r, style_ == bsLowered ? bvLowered : bvRaised, 1);
            break;
        case bsFrame:
            c.Brush().SetColor(first);
            // Two frames one pixel apart make an etched line; the second is drawn over the first
            // where they cross.
            c.FrameRect(Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1));
            c.Brush().SetColor(second);
            c.FrameRect(Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom));
            break;
        case bsTopLine:
            line(first, Rect(0, 0, r.Right, 1));
            line(second, Rect(0, 1, r.Right, 2));
            break;
        case bsBottomLine:
            // The pair fills the last two rows: with a height of 50, rows 48 and 49.
            line(first, Rect(0, r.Bottom - 2, r.Right, r.Bottom - 1));
            line(second, Rect(0, r.Bottom - 1, r.Right, r.Bottom));
            break;
        case bsLeftLine:
            line(first, Rect(0, 0, 1, r.Bottom));
            line(second, Rect(1, 0, 2, r.Bottom));
            break;
        case bsRightLine:
            line(first, Rect(r.Right - 2, 0, r.Right - 1, r.Bottom));
            line(second, Rect(r.Right - 1, 0, r.Right, r.Bottom));
            break;
        case bsSpacer:
            break;
    }
}
