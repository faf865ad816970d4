// splitter.h — TMySplitter, the bar between two panes: dragging it resizes the pane aligned on
// its side (minimum size, OnCanResize, OnMoved), and it paints a 3-D bar with a raised grip in
// its middle, a dotted grip line, two small arrowheads on long grips and a hover colour. The
// grip geometry and the colours are plain functions that tests call directly.
#pragma once

#include <functional>

#include "platform/vcl/forms/controls.h"

namespace controls {

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

// ---- The rules, free of widgets ----

struct SplitterGrip {
    bool upright = true;  // an alLeft / alRight bar
    int length = 0;       // L
    TRect rect;           // the raised grip
    int line = 0;         // x (upright) or y (lying) of the dotted line
    int margin = 0;       // m: no dots within m of either end
    bool arrows = false;  // L above 24
};
SplitterGrip SplitterGripFor(int clientWidth, int clientHeight, bool upright, bool smallHandle);

// The dots of the grip line: each a pixel and its colour (white or black).
struct GripDot {
    TPoint at;
    TColor color;
};
std::vector<GripDot> SplitterGripDots(const SplitterGrip& grip);

// The three black lines of each arrowhead (5, 3 and 1 pixels), as segments from..to inclusive.
struct GripSegment {
    TPoint from, to;
};
std::vector<GripSegment> SplitterArrowSegments(const SplitterGrip& grip);

struct SplitterColors {
    TColor bar, barLight, barDark;
    TColor handle, handleLight, handleDark;
};
// hover: the mouse is over an active splitter.
SplitterColors SplitterColorsFor(bool hover, TColor color, TColor colorMouseOver, TColor colorHandle,
                                 TColor colorHandleBright);

// ---- The control ----

class TMySplitter : public TCustomControl {
public:
    explicit TMySplitter(TComponent* AOwner);

    TColor ColorMouseOver() const { return colorMouseOver_; }
    void SetColorMouseOver(TColor c);
    TColor ColorHandle() const { return colorHandle_; }
    void SetColorHandle(TColor c);
    TColor ColorHandleBright() const { return colorHandleBright_; }
    void SetColorHandleBright(TColor c);
    bool SmallHandle() const { return smallHandle_; }
    void SetSmallHandle(bool v);
    TResizeStyle ResizeStyle() const { return resizeStyle_; }
    void SetResizeStyle(TResizeStyle s) { resizeStyle_ = s; }
    // The smallest size the resized pane keeps.
    int MinSize() const { return minSize_; }
    void SetMinSize(int v) { minSize_ = v < 1 ? 1 : v; }

    // Enabled, and the nearest form is enabled (a form behind a modal dialog shows no hover).
    bool Active() const;
    bool MouseOver() const { return mouseOver_; }
    // The pane this splitter resizes: the sibling aligned on its side that touches it.
    TControl* ResizedControl() const;
    // Moves the splitter by delta pixels (right or down positive) as a drag would.
    void MoveBy(int delta);

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // NewSize: the pane's proposed size; Accept false refuses the move.
    std::function<void(TObject* Sender, int& NewSize, bool& Accept)> OnCanResize;
    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool Upright() const { return Align() == alLeft || Align() == alRight; }
    TColor colorMouseOver_ = 0xFF0000;
    TColor colorHandle_ = clBtnFace;
    TColor colorHandleBright_ = clBtnHighlight;
    bool mouseOver_ = false;
    bool smallHandle_ = false;
    TResizeStyle resizeStyle_ = rsPattern;
    int minSize_ = 30;
    bool dragging_ = false;
    QPoint dragStart_;
};

}  // namespace controls
