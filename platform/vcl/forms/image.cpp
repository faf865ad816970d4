// image.cpp — TImage and TPaintBox.
#include "platform/vcl/forms/extctrls.h"

#include <algorithm>

// Draws a picture in a control, placed and scaled by the stretch, proportional and centre flags. A
// change of the picture refits the control when autoSize_ is on and asks for a repaint; Paint then
// takes the target rectangle from DestRect, so the flag setters need no more than an update.
TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitSize(105, 105);
    picture_.OnChange = [this](TPicture*) {
        AdjustSize();
        update();
    };
}

void TImage::SetStretch(bool v) {
    stretch_ = v;
    update();
}
void TImage::SetCenter(bool v) {
    center_ = v;
    update();
}
void TImage::SetProportional(bool v) {
    proportional_ = v;
    update();
}
void TImage::SetTransparent(bool v) {
    transparent_ = v;
    if (TGraphic* g = picture_.Graphic()) g->SetTransparent(v);
    update();
}
void TImage::SetAutoSize(bool v) {
    autoSize_ = v;
    AdjustSize();
}

void TImage::AdjustSize() {
    // A picture without a size leaves the bounds alone, so the control does not shrink to nothing.
    if (!autoSize_ || picture_.Width() <= 0 || picture_.Height() <= 0) return;
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

TRect TImage::DestRect() {
    const int pw = picture_.Width();
    const int ph = picture_.Height();
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    int w = pw;
    int h = ph;
    const bool tooBig = pw > cw || ph > ch;
    // Without stretch_, a proportional picture is scaled down but never up. A 200 x 100 picture in
    // a 100 x 100 control gets scale 0.5 and becomes 100 x 50; centring then moves it down by 25.
    if (proportional_ && pw > 0 && ph > 0 && (stretch_ || tooBig)) {
        // The largest size of the picture's shape that fits the control.
        const double scale = std::min(double(cw) / pw, double(ch) / ph);
        w = std::max(1, static_cast<int>(pw * scale));
        h = std::max(1, static_cast<int>(ph * scale));
    } else if (stretch_) {
        w = cw;
        h = ch;
    }
    TRect r = Rect(0, 0, w, h);
    if (center_) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImage::Paint() {
    TCanvas& c = Canvas();
    TGraphic* g = picture_.Graphic();
    if (g && !g->Empty()) {
        // Transparency is brought in line before drawing, since the graphic may have been replaced
        // after SetTransparent ran.
        if (g->Transparent() != transparent_) g->SetTransparent(transparent_);
        c.StretchDraw(DestRect(), g);
    }
    if (OnPaint) OnPaint(this);
}

// ---------------------------------------------------------------------------

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitSize(105, 105);
}
