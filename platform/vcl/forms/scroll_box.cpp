// scroll_box.cpp — TScrollBox.
#include "platform/vcl/forms/extctrls.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

// Shows its content through a Qt scroll area whose inner widget is sized to reach the farthest
// unaligned child. UpdateScrollRange works out that size, and the event filter runs it again,
// followed by a realign, whenever the viewport is resized.
TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner) {
    scroll_ = new QScrollArea(this);
    area_ = new QWidget;  // owned by the scroll area
    scroll_->setWidget(area_);
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->installEventFilter(this);
    SetInnerWidget(scroll_);
    SetColor(clBtnFace);
    InitSize(185, 41);
    SetBorderStyle(bsSingle);
    UpdateScrollRange();
}

// Aligned children fill the visible viewport, not the larger scrolled area.
TRect TScrollBox::AlignRect() {
    const QSize vp = scroll_->viewport()->size();
    return Rect(0, 0, vp.width(), vp.height());
}

void TScrollBox::SetBorderStyle(TBorderStyle s) {
    borderStyle_ = s;
    scroll_->setFrameShape(s == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TScrollBox::SetAutoScroll(bool v) {
    autoScroll_ = v;
    UpdateScrollRange();
}

int TScrollBox::HorzScrollPosition() const {
    return scroll_->horizontalScrollBar()->value();
}
void TScrollBox::SetHorzScrollPosition(int v) {
    scroll_->horizontalScrollBar()->setValue(v);
}
int TScrollBox::VertScrollPosition() const {
    return scroll_->verticalScrollBar()->value();
}
void TScrollBox::SetVertScrollPosition(int v) {
    scroll_->verticalScrollBar()->setValue(v);
}

void TScrollBox::UpdateScrollRange() {
    // Resizing the area can show or hide a scroll bar, which resizes the viewport and comes back
    // here through eventFilter.
    if (updating_) return;
    updating_ = true;
    const QSize vp = scroll_->viewport()->size();
    // Starting from the viewport keeps the area at least that large. In a 185 wide viewport, a
    // child at 150 with width 100 makes it 250.
    int w = vp.width();
    int h = vp.height();
    if (autoScroll_) {
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            // Aligned children take their size from the viewport, so they must not widen the
            // range.
            if (!c->Visible() || c->Align() != alNone) continue;
            w = std::max(w, c->Left() + c->Width());
            h = std::max(h, c->Top() + c->Height());
        }
    }
    if (area_->size() != QSize(w, h)) area_->resize(w, h);
    updating_ = false;
}

void TScrollBox::ScrollInView(TControl* control) {
    if (control) scroll_->ensureWidgetVisible(control, 0, 0);
}

bool TScrollBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize) {
        UpdateScrollRange();
        Realign();
    }
    return TWinControl::eventFilter(watched, e);
}
