// splitter.cpp — the splitter with its grip.
#include "controls/xp/splitter.h"

#include <QMouseEvent>

#include <algorithm>

#include "controls/xp/xp_graphics.h"
#include "platform/vcl/forms/forms.h"

namespace controls {

// Works out the look of a draggable splitter bar and moves the pane beside it. Free functions turn
// the client size and colour settings into a grip rectangle, dots, arrow segments and shades.
// Paint calls them afresh on each run, so nothing about the geometry is stored. The mouse handlers
// share dragging_ and dragStart_: a left press starts a drag, and the move or release handler
// turns the distance into a MoveBy call. MoveBy asks ResizedControl for the neighbouring pane and
// changes that pane's size.
SplitterGrip SplitterGripFor(int clientWidth, int clientHeight, bool upright, bool smallHandle) {
    SplitterGrip g;
    g.upright = upright;
    if (upright) {
        g.length = clientHeight / 3;
        if (smallHandle) g.length /= 2;
        const int top = clientHeight / 2 - g.length / 2;
        g.rect = Rect(0, top, clientWidth, top + g.length);
        g.line = clientWidth / 2 - 1;
    } else {
        g.length = clientWidth / 3;
        if (smallHandle) g.length /= 2;
        const int left = clientWidth / 2 - g.length / 2;
        g.rect = Rect(left, 0, left + g.length, clientHeight);
        g.line = clientHeight / 2 - 1;
    }
    g.margin = std::max(g.length / 6, 10);
    g.arrows = g.length > 24;
    return g;
}

// Walks along the grip in steps of three: a white dot, a black dot, then a gap. Both ends stay
// free by g.margin, so a grip of length 33 with margin 10 uses j = 11 to 22 and gets four pairs.
// With the minimum margin of 10, a grip shorter than 22 gets no dots.
std::vector<GripDot> SplitterGripDots(const SplitterGrip& g) {
    std::vector<GripDot> dots;
    int k = 0;
    for (int j = 0; j < g.length; ++j) {
        if (!(j > g.margin && j < g.length - g.margin)) continue;
        // k counts only positions inside the margins, so the pattern starts with a white dot
        // whatever the margin is.
        const int phase = k++ % 3;
        if (phase == 2) continue;
        TPoint p = g.upright ? Point(g.line, g.rect.Top + j) : Point(g.rect.Left + j, g.line);
        if (phase == 0) {
            dots.push_back({p, clWhite});
        } else {
            p = g.upright ? Point(p.X + 1, p.Y + 1) : Point(p.X, p.Y + 1);
            dots.push_back({p, clBlack});
        }
    }
    return dots;
}

// Builds each arrow from three shrinking lines whose end points are both part of the line. With
// base 40 on an upright grip they cover rows 40 to 44, 41 to 43 and 42, each one column further
// right.
std::vector<GripSegment> SplitterArrowSegments(const SplitterGrip& g) {
    std::vector<GripSegment> out;
    if (!g.arrows) return out;
    const int lengths[3] = {5, 3, 1};
    if (g.upright) {
        // Pointing right, the tip column two pixels right of the grip line.
        for (int base : {g.rect.Top + g.margin - 2, g.rect.Bottom - g.margin + 6})
            for (int i = 0; i < 3; ++i)
                out.push_back({Point(g.line + i, base + i), Point(g.line + i, base + i + lengths[i] - 1)});
    } else {
        // Pointing down, on the grip line.
        for (int base : {g.rect.Left + g.margin - 6, g.rect.Right - g.margin + 2})
            for (int i = 0; i < 3; ++i)
                out.push_back({Point(base + i, g.line + i), Point(base + i + lengths[i] - 1, g.line + i)});
    }
    return out;
}

SplitterColors SplitterColorsFor(bool hover, TColor color, TColor colorMouseOver, TColor colorHandle,
                                 TColor colorHandleBright) {
    // System colours are resolved to RGB first, because the blends below work on the colour's
    // components.
    const TColor b = ColorToRGB(hover ? colorMouseOver : color);
    const TColor h = ColorToRGB(hover ? colorHandleBright : colorHandle);
    return {b, BlendColors(b, clWhite, 60), BlendColors(b, clBlack, 30),
            h, BlendColors(h, clWhite, 60), BlendColors(h, clBlack, 30)};
}

// ---------------------------------------------------------------------------

TMySplitter::TMySplitter(TComponent* AOwner) : TCustomControl(AOwner) {
    SetSelfPainted(true);
    SetAlign(alLeft);
    InitSize(3, 100);
    SetCursor(crHSplit);
    setMouseTracking(true);
}

void TMySplitter::SetColorMouseOver(TColor c) {
    if (c == colorMouseOver_) return;
    colorMouseOver_ = c;
    Repaint();
}
void TMySplitter::SetColorHandle(TColor c) {
    if (c == colorHandle_) return;
    colorHandle_ = c;
    Repaint();
}
void TMySplitter::SetColorHandleBright(TColor c) {
    if (c == colorHandleBright_) return;
    colorHandleBright_ = c;
    Repaint();
}
// The grip is recalculated in every Paint, so a repaint is enough to show the new length.
void TMySplitter::SetSmallHandle(bool v) {
    if (v == smallHandle_) return;
    smallHandle_ = v;
    Repaint();
}

// A splitter without a parent form counts as active as long as it is enabled itself.
bool TMySplitter::Active() const {
    if (!Enabled()) return false;
    const TForm* form = ParentForm();
    return !form || form->isEnabled();
}

void TMySplitter::enterEvent(QEnterEvent* e) {
    TCustomControl::enterEvent(e);
    // Recorded even while the splitter is inactive; Paint combines it with Active() before
    // choosing the hover colours.
    mouseOver_ = true;
    Repaint();
    if (OnMouseEnter) OnMouseEnter(this);
}

void TMySplitter::leaveEvent(QEvent* e) {
    TCustomControl::leaveEvent(e);
    mouseOver_ = false;
    Repaint();
    if (OnMouseLeave) OnMouseLeave(this);
}

void TMySplitter::Paint() {
    TCanvas& c = Canvas();
    const SplitterColors col =
        SplitterColorsFor(mouseOver_ && Active(), Color(), colorMouseOver_, colorHandle_, colorHandleBright_);
    const int w = ClientWidth(), h = ClientHeight();
    // Draws a two-pixel bevel over a filled face: the outer ring pairs the face colour with black,
    // the inner one, a pixel further in, pairs the light and dark shades.
    auto raised = [&](TRect r, TColor face, TColor light, TColor dark) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(face);
        c.FillRect(r);
        FrameRing(c, r, face, clBlack);
        FrameRing(c, Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), light, dark);
    };
    raised(Rect(0, 0, w, h), col.bar, col.barLight, col.barDark);
    const SplitterGrip g = SplitterGripFor(w, h, Upright(), smallHandle_);
    // Integer division leaves no grip when the long side is under 3 pixels, or under 6 with the
    // small handle; the bar alone is then drawn.
    if (g.length <= 0) return;
    raised(g.rect, col.handle, col.handleLight, col.handleDark);
    for (const GripDot& d : SplitterGripDots(g)) c.SetPixels(d.at.X, d.at.Y, d.color);
    for (const GripSegment& s : SplitterArrowSegments(g)) {
        c.Brush().SetColor(clBlack);
        // The segment's end point is included but FillRect stops before its right and bottom
        // edges, hence the added 1.
        c.FillRect(Rect(s.from.X, s.from.Y, s.to.X + 1, s.to.Y + 1));
    }
}

// Finds the pane by position: the first visible sibling with the same alignment whose edge exactly
// meets the splitter's edge on the docked side. A gap or overlap of even one pixel rules a sibling
// out, and null makes MoveBy do nothing.
TControl* TMySplitter::ResizedControl() const {
    TWinControl* p = Parent();
    if (!p) return nullptr;
    for (int i = 0; i < p->ControlCount(); ++i) {
        TControl* c = p->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align()) continue;
        const TRect r = c->BoundsRect();
        switch (Align()) {
            case alLeft:
                if (r.Right == Left()) return c;
                break;
            case alRight:
                if (r.Left == Left() + Width()) return c;
                break;
            case alTop:
                if (r.Bottom == Top()) return c;
                break;
            case alBottom:
                if (r.Top == Top() + Height()) return c;
                break;
            default:
                break;
        }
    }
    return nullptr;
}

void TMySplitter::MoveBy(int delta) {
    TControl* pane = ResizedControl();
    if (!pane || delta == 0) return;
    const bool grows = Align() == alLeft || Align() == alTop;
    // A pane docked right or bottom shrinks as the bar moves right or down: at width 200, a delta
    // of 15 gives 185, while a left pane would get 215.
    int size = (Upright() ? pane->Width() : pane->Height()) + (grows ? delta : -delta);
    // The minimum is applied before OnCanResize, so the handler is asked about the limited size.
    size = std::max(size, minSize_);
    bool accept = true;
    if (OnCanResize) OnCanResize(this, size, accept);
    if (!accept) return;
    if (Upright())
        pane->SetWidth(size);
    else
        pane->SetHeight(size);
    if (OnMoved) OnMoved(this);
}

void TMySplitter::mousePressEvent(QMouseEvent* e) {
    TCustomControl::mousePressEvent(e);
    if (e->button() != Qt::LeftButton || !Active()) return;
    dragging_ = true;
    // Global coordinates are needed because the splitter can move during the drag, which would
    // shift positions measured relative to it.
    dragStart_ = e->globalPosition().toPoint();
}

void TMySplitter::mouseMoveEvent(QMouseEvent* e) {
    TCustomControl::mouseMoveEvent(e);
    if (!dragging_ || resizeStyle_ != rsUpdate) return;
    const QPoint now = e->globalPosition().toPoint();
    const int delta = Upright() ? now.x() - dragStart_.x() : now.y() - dragStart_.y();
    MoveBy(delta);
    // Makes the next delta count from here. Pointer positions 100, 105 and 112 give moves of 5 and
    // 7; keeping the old start would add 12 the second time.
    dragStart_ = now;
}

void TMySplitter::mouseReleaseEvent(QMouseEvent* e) {
    TCustomControl::mouseReleaseEvent(e);
    if (!dragging_) return;
    dragging_ = false;
    // The other styles move once, at the end of the drag (no line or pattern is drawn over
    // the panes; the move itself shows where the bar went).
    if (resizeStyle_ != rsUpdate) {
        // For these styles mouseMoveEvent leaves dragStart_ alone, so it still holds the press
        // position and the difference is the whole drag.
        const QPoint now = e->globalPosition().toPoint();
        MoveBy(Upright() ? now.x() - dragStart_.x() : now.y() - dragStart_.y());
    }
}

}  // namespace controls
