// cool_track_bar_paint.cpp — the XP track bar's face: groove, ticks, arrows and border. The
// thumb is a child widget and paints itself over it.
#include <algorithm>

#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_panel.h"

namespace controls {

namespace {

// Paints a region as its separate rectangles. The brush is left solid and in the given colour, so
// later code has to set its own.
void FillRegion(TCanvas& c, const QRegion& region, TColor color) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(color);
    // QRect's right() and bottom() name the last pixel inside, while Rect takes the edge after it.
    // A rectangle 5 wide at x = 10 has right() 14 and needs 15.
    for (const QRect& r : region) c.FillRect(Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
}

// Changes the pen's colour and position but leaves its style and width alone; the caller must have
// set a solid pen, or nothing shows.
void Line(TCanvas& c, TPoint a, TPoint b, TColor color) {
    c.Pen().SetColor(color);
    c.MoveTo(a.X, a.Y);
    c.LineTo(b.X, b.Y);
}

}  // namespace

void TxpCoolTrackBar::Paint() {
    // Goes first, so that the face is drawn on top of what the base class paints.
    TTransControl::Paint();
    TCanvas& c = Canvas();
    // The regions are built on demand and must exist before DrawArrows fills them.
    if (!arrowsBuilt_) BuildArrowRegions();
    const int tw = Thumb()->Width();
    const bool horizontal = orientation_ == trHorizontal;
    // Kept as doubles so that the halves below are rounded once, at the end, instead of being cut
    // off early.
    const double w = Width(), h = Height();

    // The groove: two dark rounded rectangles under a light one, one and two pixels down right.
    c.Pen().SetStyle(psClear);
    c.Brush().SetStyle(bsSolid);
    // The thickness follows the thumb's width in both orientations. With tw = 25 and a height of
    // 40 the groove runs from 17 to 22. The far end stops 2 pixels early because the last of the
    // three rectangles is shifted by 2 and then ends at the margin.
    const TRect g = horizontal ? Rect(marginLT_, RoundEven(h / 2 - tw / 15.0 - 1), Width() - marginRB_ - 2,
                                      RoundEven(h / 2 + tw / 15.0))
                               : Rect(RoundEven(w / 2 - tw / 15.0) - 1, marginLT_,
                                      RoundEven(w / 2 + tw / 15.0), Height() - marginRB_ - 2);
    const TColor grooveColors[] = {darkColor_, darkColor_, lightColor_};
    // The light rectangle comes last; the dark ones remain visible as an edge at its upper left.
    for (int i = 0; i < 3; ++i) {
        c.Brush().SetColor(grooveColors[i]);
        c.RoundRect(g.Left + i, g.Top + i, g.Right + i, g.Bottom + i, 15, 15);
    }

    // Ticks at the thumb's centre for every frequency-th value.
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    const CoolTrackGeometry geo = Geometry();
    // The counter is wider than int, so adding frequency_ near the largest int cannot overflow.
    // The loop needs a positive frequency_ to end. max gets a tick only if a whole number of steps
    // reaches it: 0 to 50 in steps of 20 gives 0, 20 and 40.
    for (long long v = min_; v <= max_; v += frequency_) {
        const int centre = geo.TickCentre(static_cast<int>(v));
        // Three lines side by side, light, face and dark, make each tick three pixels wide with a
        // relief edge.
        const TColor colors[] = {lightColor_, clBtnFace, darkColor_};
        for (int d = -1; d <= 1; ++d) {
            const int at = centre + d;
            const TColor color = colors[d + 1];
            if (horizontal) {
                // A horizontal bar has ticks below the groove alone; a vertical one has them on
                // both sides, running outwards.
                const int y0 = RoundEven(h / 2 + 4);
                Line(c, Point(at, y0), Point(at, y0 + tickLength_), color);
            } else {
                const int x0 = RoundEven(w / 2 - 4);
                const int x1 = RoundEven(w / 2 + 3);
                Line(c, Point(x0, at), Point(x0 - tickLength_, at), color);
                Line(c, Point(x1, at), Point(x1 + tickLength_, at), color);
            }
        }
    }

    c.Pen().SetMode(pmCopy);
    c.Pen().SetStyle(psClear);
    DrawArrows(c);

    // The border comes last, so it covers ticks or arrows that reach the control's edge. The
    // second frame swaps the colours of the first.
    if (border_) {
        TRect r = ClientRect();
        Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
        Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
    }
}

void TxpCoolTrackBar::DrawArrows(TCanvas& c) {
    const TPoint cursor = CursorClient();
    // The hit test is asked twice, for the pressed and for the hovered look, each time for both
    // arrows at the present cursor position. The look therefore depends on where the cursor is at
    // the time of painting.
    const auto [pressedFirst, pressedSecond] = ArrowHit(true, cursor.X, cursor.Y);
    const auto [hotFirst, hotSecond] = ArrowHit(false, cursor.X, cursor.Y);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    if (!showHandles_) return;
    const bool horizontal = orientation_ == trHorizontal;
    for (int which = 0; which < 2; ++which) {
        const bool first = which == 0;
        // A copy, so the clamping below leaves the stored corners as they are.
        std::array<TPoint, 3> p = first ? arrows_.first : arrows_.second;
        for (TPoint& q : p) {
            // Keeps the outline inside the control when the margin is smaller than the arrow: a
            // tip at -5 moves to 0. The inner max keeps the upper limit from dropping below 0 in a
            // control without size, which std::clamp does not allow.
            q.X = std::clamp(q.X, 0, std::max(0, Width() - 1));
            q.Y = std::clamp(q.Y, 0, std::max(0, Height() - 1));
        }
        const bool pressed = first ? pressedFirst : pressedSecond;
        const bool hovered = first ? hotFirst : hotSecond;
        TColor fill =
            Enabled() ? BlendColors(colorHandles_, clBlack, 15) : BlendColors(GetDisabledFace(), clBlack, 10);
        // A pressed arrow does not also turn hot, and a disabled one shows no hover.
        if (!pressed && hovered && Enabled()) fill = BlendColors(colorHandles_, clWhite, 75);
        FillRegion(c, first ? firstArrowRgn_ : secondArrowRgn_, fill);

        // Swapping the two colours turns the raised edge into a sunken one.
        const TColor raisedA = pressed ? lightColor_ : darkColor_;
        const TColor raisedB = pressed ? darkColor_ : lightColor_;
        // The light falls from the upper left. On the first arrow the side from the tip back to
        // corner 0 faces it; on the second the base does. This holds for both orientations because
        // the corner order is the same.
        if (first) {
            Line(c, p[0], p[1], raisedA);
            Line(c, p[1], p[2], raisedA);
            Line(c, p[2], p[0], raisedB);
        } else {
            Line(c, p[0], p[1], raisedB);
            Line(c, p[1], p[2], raisedA);
            Line(c, p[2], p[0], raisedA);
        }
        // An inner triangle just inside the outline: base corners move 2 pixels along the base and
        // 1 towards the tip, the tip moves 1 back. Corners (20,9), (20,31), (9,20) become (19,11),
        // (19,29), (10,20).
        std::array<TPoint, 3> in;
        if (horizontal && first)
            in = {Point(p[0].X - 1, p[0].Y + 2), Point(p[1].X - 1, p[1].Y - 2), Point(p[2].X + 1, p[2].Y)};
        else if (horizontal)
            in = {Point(p[0].X + 1, p[0].Y + 2), Point(p[1].X + 1, p[1].Y - 2), Point(p[2].X - 1, p[2].Y)};
        else if (first)
            in = {Point(p[0].X + 2, p[0].Y - 1), Point(p[1].X - 2, p[1].Y - 1), Point(p[2].X, p[2].Y + 1)};
        else
            in = {Point(p[0].X + 2, p[0].Y + 1), Point(p[1].X - 2, p[1].Y + 1), Point(p[2].X, p[2].Y - 1)};
        Line(c, in[0], in[1], clSilver);
        Line(c, in[1], in[2], clSilver);
        Line(c, in[2], in[0], clSilver);
    }
    // Puts back the clear pen that Paint had set before the call.
    c.Pen().SetStyle(psClear);
}

}  // namespace controls
