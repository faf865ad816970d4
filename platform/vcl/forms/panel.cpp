// panel.cpp — TPanel.
#include "platform/vcl/forms/extctrls.h"

#include <algorithm>

// Draws a captioned panel and works out the room its frame leaves for aligned children. FrameWidth
// adds up the layers that Paint draws from the outside in, and AlignRect takes that sum off each
// side of the client area. The setters that can change the frame therefore realign the children as
// well as repaint, while those that touch just the caption repaint.
TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetColor(clBtnFace);
    InitSize(185, 41);
}

// With a border width of 2, a single border and two bevels of width 1, this gives 2 + 1 + 1 + 1 =
// 5.
int TPanel::FrameWidth() const {
    int w = borderWidth_ + (borderStyle_ == bsSingle ? 1 : 0);
    if (bevelOuter_ != bvNone) w += bevelWidth_;
    if (bevelInner_ != bvNone) w += bevelWidth_;
    return w;
}

TRect TPanel::AlignRect() {
    const int f = FrameWidth();
    TRect r = ClientRect();
    // A panel smaller than its frame gets an empty rectangle, not an inverted one.
    r = Rect(r.Left + f, r.Top + f, std::max(r.Left + f, r.Right - f), std::max(r.Top + f, r.Bottom - f));
    return r;
}

void TPanel::Paint() {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(r);
    if (borderStyle_ == bsSingle) {
        c.Brush().SetColor(clWindowFrame);
        c.FrameRect(r);
        // This one pixel is the bsSingle part of FrameWidth; the two must stay equal.
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    r = DrawBevelFrame(c, r, bevelOuter_, bevelWidth_);
    r = Rect(r.Left + borderWidth_, r.Top + borderWidth_, r.Right - borderWidth_, r.Bottom - borderWidth_);
    r = DrawBevelFrame(c, r, bevelInner_, bevelWidth_);
    if (showCaption_ && !Caption().empty()) {
        c.Brush().SetStyle(bsClear);
        c.Font().Assign(Font());
        unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
        if (alignment_ == taCenter) flags |= DT_CENTER;
        if (alignment_ == taRightJustify) flags |= DT_RIGHT;
        TRect tr = r;
        DrawText(c, Caption(), tr, flags);
    }
    // Runs last, so the handler draws over the finished panel.
    if (OnPaint) OnPaint(this);
}

void TPanel::SetBevelInner(TBevelCut b) {
    bevelInner_ = b;
    Realign();
    update();
}
void TPanel::SetBevelOuter(TBevelCut b) {
    bevelOuter_ = b;
    Realign();
    update();
}
void TPanel::SetBevelWidth(int w) {
    bevelWidth_ = std::max(1, w);
    Realign();
    update();
}
void TPanel::SetBorderWidth(int w) {
    borderWidth_ = std::max(0, w);
    Realign();
    update();
}
void TPanel::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    Realign();
    update();
}
void TPanel::SetAlignment(TAlignment a) {
    alignment_ = a;
    update();
}
void TPanel::SetShowCaption(bool v) {
    showCaption_ = v;
    update();
}
