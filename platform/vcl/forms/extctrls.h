// extctrls.h — TPanel, TBevel, TImage, TPaintBox, TScrollBox and TTimer.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/graphics/graphic.h"

class QScrollArea;
class QTimer;

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// Draws a bevel frame of `width` pixels inside `r` (raised: light top-left, dark
// bottom-right; lowered: the reverse) and returns the rectangle inside it.
TRect DrawBevelFrame(TCanvas& canvas, TRect r, TBevelCut cut, int width);

// ---------------------------------------------------------------------------
// A container with an optional border, two bevels and a centred caption. Its aligned
// children share the area inside border and bevels.
class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut b);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut b);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int w);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int w);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool v);

    TRect AlignRect() override;

protected:
    void Paint() override;
    void CaptionChanged() override { update(); }

private:
    int FrameWidth() const;
    TBevelCut bevelInner_ = bvNone;
    TBevelCut bevelOuter_ = bvRaised;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TBorderStyle borderStyle_ = bsNone;
    TAlignment alignment_ = taCenter;
    bool showCaption_ = true;
};

// ---------------------------------------------------------------------------
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* AOwner);
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape s);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle s);

protected:
    void Paint() override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

// ---------------------------------------------------------------------------
// Shows a picture: at its own size from the top-left, centred (Center), scaled to the
// control (Stretch), or scaled keeping its proportions (Proportional: only ever
// shrunk, unless Stretch is also set).
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);

    TPicture& Picture() { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool v);
    // Transparent: a picture's transparent parts show what lies behind the control.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    // Where the picture is painted in the control.
    TRect DestRect();

protected:
    void Paint() override;
    void AdjustSize() override;

private:
    TPicture picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool proportional_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
};

// ---------------------------------------------------------------------------
// A surface the program paints in OnPaint.
class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* AOwner);
};

// ---------------------------------------------------------------------------
// A scrolled container: children sit on the scrolled area, which grows to hold them
// (the class library's AutoScroll).
class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* AOwner);

    QWidget* ClientWidget() override { return area_; }
    TRect AlignRect() override;
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool v);
    int HorzScrollPosition() const;
    void SetHorzScrollPosition(int v);
    int VertScrollPosition() const;
    void SetVertScrollPosition(int v);
    // Makes the scrolled area big enough for every child (called after layout changes).
    void UpdateScrollRange();
    void ScrollInView(TControl* control);
    QScrollArea* QtScrollArea() const { return scroll_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QScrollArea* scroll_;
    QWidget* area_;
    TBorderStyle borderStyle_ = bsSingle;
    bool autoScroll_ = true;
    bool updating_ = false;
};

