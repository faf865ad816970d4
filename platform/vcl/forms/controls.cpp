// controls.cpp — components, control geometry and layout, look, focus and input events.
#include "platform/vcl/forms/controls.h"

#include <cxxabi.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <typeinfo>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/program_application.h"

// ---------------------------------------------------------------------------
// Cursors

Qt::CursorShape QtCursorShape(TCursor cursor) {
    switch (cursor) {
        case crNone:
            return Qt::BlankCursor;
        case crCross:
            return Qt::CrossCursor;
        case crIBeam:
            return Qt::IBeamCursor;
        case crSizeNESW:
            return Qt::SizeBDiagCursor;
        case crSizeNS:
            return Qt::SizeVerCursor;
        case crSizeNWSE:
            return Qt::SizeFDiagCursor;
        case crSizeWE:
            return Qt::SizeHorCursor;
        case crUpArrow:
            return Qt::UpArrowCursor;
        case crHourGlass:
        case crSQLWait:
            return Qt::WaitCursor;
        case crDrag:
        case crMultiDrag:
            return Qt::DragCopyCursor;
        case crNoDrop:
        case crNo:
            return Qt::ForbiddenCursor;
        case crHSplit:
            return Qt::SplitHCursor;
        case crVSplit:
            return Qt::SplitVCursor;
        case crAppStart:
            return Qt::BusyCursor;
        case crHelp:
            return Qt::WhatsThisCursor;
        case crHandPoint:
            return Qt::PointingHandCursor;
        case crSizeAll:
            return Qt::SizeAllCursor;
        default:
            return Qt::ArrowCursor;
    }
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : QWidget(nullptr), TComponent(AOwner) {
    // A change of the font by the program detaches it from the parent's: parentFont_ drops, and
    // later changes of the parent's font pass this control by. ApplyParentLook raises
    // settingParentFont_ while it copies the parent's font, so that the copy does not count as
    // such a change.
    font_.OnChange = [this] {
        if (!settingParentFont_) parentFont_ = false;
        FontChanged();
    };
    setFocusPolicy(Qt::NoFocus);
}

// Owned components go first, then the event filters and the inner widget, then the entry in the
// parent's list. The filters come off before the delete so that events sent while the inner widget
// is destroyed do not reach the eventFilter of a half-destroyed control.
TControl::~TControl() {
    MarkDestroying();
    DestroyComponents();
    if (viewport_) viewport_->removeEventFilter(this);
    viewport_ = nullptr;
    if (inner_) {
        inner_->removeEventFilter(this);
        delete inner_;
        inner_ = nullptr;
    }
    if (parent_) {
        TWinControl* p = parent_;
        parent_ = nullptr;
        p->RemoveControl(this);
    }
}

bool TControl::InDesignState() const {
    // A control counts as being designed until its form's constructed_ is set, and Realign
    // meanwhile uses the default anchors in place of its own. A control outside a form is not in
    // this state.
    const TForm* f = ParentForm();
    return f && !f->constructed_;
}

TForm* TControl::ParentForm() const {
    // The search starts at the control itself, so a form returns itself; the key handlers compare
    // the result with this to avoid reporting a key to the form twice. The result is null when the
    // chain of parents reaches no form.
    const TControl* c = this;
    while (c) {
        if (auto* f = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(f);
        c = c->parent_;
    }
    return nullptr;
}

int TControl::Left() const {
    if (isWindow()) return frameGeometry().x();
    // A child's position counts from its parent's client area, Qt's from the widget it sits in, so
    // ClientOffset is taken off here and added back in SetGeometryChecked: with an offset of 2, a
    // Qt x of 12 reads as Left 10.
    return geometry().x() - (parent_ ? parent_->ClientOffset().x() : 0);
}
int TControl::Top() const {
    if (isWindow()) return frameGeometry().y();
    return geometry().y() - (parent_ ? parent_->ClientOffset().y() : 0);
}
int TControl::Width() const {
    return isWindow() ? frameGeometry().width() : width();
}
int TControl::Height() const {
    return isWindow() ? frameGeometry().height() : height();
}
int TControl::ClientWidth() const {
    return width();
}
int TControl::ClientHeight() const {
    return height();
}
void TControl::SetClientWidth(int v) {
    // The border, Width minus ClientWidth, is kept: from Width 216 and ClientWidth 200, asking for
    // 300 gives 216 - 200 + 300 = 316. The constraints in SetBounds can still change the outcome.
    SetBounds(Left(), Top(), Width() - ClientWidth() + v, Height());
}
void TControl::SetClientHeight(int v) {
    SetBounds(Left(), Top(), Width(), Height() - ClientHeight() + v);
}

TPoint TControl::ClientToScreen(TPoint p) const {
    return FromQPoint(mapToGlobal(ToQPoint(p)));
}
TPoint TControl::ScreenToClient(TPoint p) const {
    return FromQPoint(mapFromGlobal(ToQPoint(p)));
}

void TControl::SetGeometryChecked(const QRect& r) {
    const QSize old = handledSize_;
    if (isWindow()) {
        // A window's Left/Top/Width/Height are its frame; Qt places the client area.
        const QRect frame = frameGeometry();
        const QRect client = geometry();
        // Qt's resize takes the client size, so the frame's share comes off first: with a frame of
        // 216 x 239 around a client area of 200 x 200, a request for 316 x 339 resizes to 300 x
        // 300. Qt's move already places the corner of the frame.
        const int extraW = frame.width() - client.width();
        const int extraH = frame.height() - client.height();
        move(r.topLeft());
        resize(std::max(0, r.width() - extraW), std::max(0, r.height() - extraH));
    } else {
        setGeometry(parent_ ? r.translated(parent_->ClientOffset()) : r);
    }
    // Qt holds back the resize event of a hidden widget until it is shown. Handling the new size
    // here lays out the children without waiting for that.
    if (size() != old) SizeChanged();
}

// Sizes asked for by the program come through here: negative ones become 0, the constraints are
// applied, and the result becomes the new anchor origin unless a layout is placing the control. An
// aligned control then has its parent lay out again, and a form as parent gets its auto-size step.
void TControl::SetBounds(int left, int top, int width, int height) {
    const TSize s = ApplyConstraints(constraints_, std::max(0, width), std::max(0, height));
    SetGeometryChecked(QRect(left, top, s.cx, s.cy));
    if (!placing_) RecordAnchorOrigin();
    NotifyParentRealign();
    if (auto* f = dynamic_cast<TForm*>(parent_)) f->DoAutoSize();
}

void TControl::InitSize(int width, int height) {
    resize(width, height);
    // Marking the starting size as handled keeps it from being reported through OnResize when the
    // held-back resize event arrives. SizeChanged is thereby passed over, so the inner widget is
    // fitted here.
    handledSize_ = size();
    if (inner_) inner_->setGeometry(rect());
}

void TControl::PlaceAt(const TRect& r) {
    // Realign places children this way, past SetBounds, and placing_ covers a SetBounds that a
    // resize handler may make meanwhile. No new anchor origin is recorded, so anchors keep
    // measuring from the bounds the program last chose and rounding does not add up over many
    // resizes.
    placing_ = true;
    SetGeometryChecked(ToQRect(r));
    placing_ = false;
}

void TControl::SizeChanged() {
    handledSize_ = size();
    if (inner_) inner_->setGeometry(rect());
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->Realign();
    if (OnResize) OnResize(this);
}

void TControl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A resize made by Qt, such as the user dragging a window's edge, is noticed here; a size that
    // has been handled already is passed over.
    if (size() != handledSize_) SizeChanged();
}

void TControl::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
}

void TControl::RecordAnchorOrigin() {
    if (!parent_) {
        originValid_ = false;
        return;
    }
    // Bounds and parent size are stored as a pair, so that AlignLayout can relate the present area
    // to the one the bounds were made for. Without a parent there is nothing to measure from;
    // Realign records an origin when it meets a child that has none.
    origin_.bounds = BoundsRect();
    origin_.parentSize = parent_->AlignRect().Size();
    originValid_ = true;
}

void TControl::NotifyParentRealign() {
    if (parent_ && align_ != alNone && !placing_) parent_->Realign();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    // The bounds are read while the old parent's offset still applies and set again under the new
    // one, so Left and Top keep their numbers in the new parent.
    const TRect keep = BoundsRect();
    if (parent_) {
        TWinControl* old = parent_;
        parent_ = nullptr;
        old->RemoveControl(this);
    }
    parent_ = parent;
    if (parent_) {
        // The window-type bits are dropped so that the widget becomes an embedded child and not a
        // window of its own; the other flags carry over.
        const Qt::WindowFlags keepFlags = windowFlags() & ~Qt::WindowType_Mask;
        setParent(parent_->ClientWidget(), keepFlags);
        SetGeometryChecked(ToQRect(keep));
        parent_->AddControl(this);
        ApplyParentLook();
        // Qt hides a widget when its parent changes, so the wish kept in visible_ has to be
        // applied again.
        QWidget::setVisible(visible_);
        RecordAnchorOrigin();
        if (align_ != alNone) parent_->Realign();
    } else {
        QWidget::setVisible(false);
        setParent(nullptr);
    }
}

void TControl::SetAlign(TAlign align) {
    if (align_ == align) return;
    const TAlign old = align_;
    align_ = align;
    // The parent lays out both when alignment begins and when it ends, since the siblings give or
    // gain space. A control that leaves alignment then anchors from the bounds it has after that
    // layout.
    if (parent_ && (old != alNone || align != alNone)) parent_->Realign();
    if (align_ == alNone) RecordAnchorOrigin();
}

void TControl::SetAnchors(TAnchors anchors) {
    anchors_ = anchors;
    RecordAnchorOrigin();
}

void TControl::SetConstraints(const TSizeConstraints& c) {
    constraints_ = c;
    const TSize s = ApplyConstraints(c, Width(), Height());
    if (s.cx != Width() || s.cy != Height()) SetBounds(Left(), Top(), s.cx, s.cy);
}

void TControl::SetVisible(bool v) {
    const bool changed = visible_ != v;
    visible_ = v;
    // Without a parent the wish is just kept in visible_, because Qt would open the widget as a
    // window of its own; SetParent applies it later.
    if (parent_) QWidget::setVisible(v);
    if (changed && parent_ && align_ != alNone) parent_->Realign();
    if (auto* f = dynamic_cast<TForm*>(parent_)) f->DoAutoSize();
}

void TControl::SetEnabled(bool v) {
    enabled_ = v;
    setEnabled(v);
}

void TControl::SetCaption(const std::string& text) {
    if (caption_ == text) return;
    caption_ = text;
    CaptionChanged();
}

void TControl::SetHint(const std::string& hint) {
    hint_ = hint;
    ApplyHint();
}

bool TControl::ShowHint() const {
    if (parentShowHint_ && parent_) return parent_->ShowHint();
    return showHint_;
}

void TControl::SetShowHint(bool v) {
    showHint_ = v;
    parentShowHint_ = false;
    ApplyHint();
}

void TControl::SetParentShowHint(bool v) {
    parentShowHint_ = v;
    ApplyHint();
}

void TControl::ApplyHint() {
    // Hints are handed to Qt as tool tips, an empty one meaning none, so a change has to visit the
    // children that follow this control. The inner widget needs its own copy because it covers the
    // control under the mouse.
    const QString tip = ShowHint() ? QString::fromStdString(GetShortHint(hint_)) : QString();
    setToolTip(tip);
    if (inner_) inner_->setToolTip(tip);
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i)
            if (w->Controls(i)->parentShowHint_) w->Controls(i)->ApplyHint();
}

void TControl::SetParentFont(bool v) {
    parentFont_ = v;
    if (v) ApplyParentLook();
}

TColor TControl::Color() const {
    if (parentColor_ && parent_) return parent_->Color();
    return color_;
}

void TControl::SetColor(TColor color) {
    color_ = color;
    parentColor_ = false;
    ColorChanged();
}

void TControl::SetParentColor(bool v) {
    parentColor_ = v;
    ColorChanged();
}

void TControl::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    if (cursor == crDefault) {
        unsetCursor();
        if (inner_) inner_->unsetCursor();
    } else {
        setCursor(QtCursorOf(cursor));
        if (inner_) inner_->setCursor(QtCursorOf(cursor));
    }
}

void TControl::ApplyParentLook() {
    if (!parent_) return;
    if (parentFont_) {
        settingParentFont_ = true;
        font_.Assign(parent_->Font());
        settingParentFont_ = false;
        FontChanged();
    }
    ColorChanged();
    ApplyHint();
}

void TControl::FontChanged() {
    const QFont f = font_.ToQFont();
    setFont(f);
    QPalette pal = palette();
    const QColor text = ToQColor(font_.Color());
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, text);
    setPalette(pal);
    if (inner_) {
        inner_->setFont(f);
        inner_->setPalette(pal);
    }
    ColorChanged();
    // Children that follow the parent's font copy it through ApplyParentLook, which calls their
    // FontChanged in turn. One change thus runs down the tree and stops at a child with a font of
    // its own.
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i)
            if (w->Controls(i)->parentFont_) w->Controls(i)->ApplyParentLook();
    AdjustSize();
}

void TControl::ColorChanged() {
    ApplyLook();
}

void TControl::ApplyLook() {
    // A control that follows its parent's colour is not filled, so what the parent painted stays
    // visible behind it. Base, the background of text fields and lists, is set only for a control
    // with a colour of its own.
    const bool own = !parentColor_ || !parent_;
    QPalette pal = palette();
    const QColor c = ToQColor(Color());
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    setAutoFillBackground(own);
    if (inner_) {
        QPalette ip = inner_->palette();
        ip.setColor(QPalette::Window, c);
        if (own) ip.setColor(QPalette::Base, c);
        ip.setColor(QPalette::Button, c);
        inner_->setPalette(ip);
    }
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i)
            if (w->Controls(i)->parentColor_) w->Controls(i)->ApplyLook();
    update();
}

void TControl::BringToFront() {
    raise();
    // Qt's stacking order and the parent's list change together: the last entry of the list is the
    // frontmost control.
    if (parent_) parent_->MoveToEnd(this, true);
}

void TControl::SendToBack() {
    lower();
    if (parent_) parent_->MoveToEnd(this, false);
}

void TControl::Invalidate() {
    update();
    if (inner_) inner_->update();
}

void TControl::Repaint() {
    repaint();
    if (inner_) inner_->repaint();
}

void TControl::Update() {
    // Pending paints are carried out now.
    if (isVisible()) repaint();
}

bool TControl::Focused() const {
    return InnerWidget()->hasFocus();
}

bool TControl::CanFocus() const {
    // A focus policy of none rules the control out at once. Otherwise the control and its whole
    // chain of parents must be visible and enabled, and its form shown. SetFocus throws when this
    // fails, so a caller that is not sure should ask here first.
    if (InnerWidget()->focusPolicy() == Qt::NoFocus) return false;
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_ || !c->enabled_) return false;
    const TForm* f = ParentForm();
    return !f || f->Visible();
}

void TControl::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    InnerWidget()->setFocus(Qt::OtherFocusReason);
}

int TControl::TabOrder() const {
    if (!parent_) return -1;
    // Siblings that are no tab stops are not counted: in a list of label, edit and button, with
    // the label no tab stop, the button has order 1.
    int n = 0;
    for (const TControl* c : parent_->controls_) {
        if (c == this) return n;
        if (c->tabStop_) ++n;
    }
    return -1;
}

void TControl::SetTabOrder(int order) {
    if (!parent_) return;
    auto& list = parent_->controls_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Insert before the order-th tab stop; the Controls order otherwise stays.
    int n = 0;
    // With tab stops A, B, C, giving C the order 1 takes it out, passes A, stops at B and leaves
    // A, C, B. An order past the last tab stop, or a negative one, puts the control at the end.
    auto it = list.begin();
    for (; it != list.end(); ++it) {
        if ((*it)->tabStop_) {
            if (n == order) break;
            ++n;
        }
    }
    list.insert(it, this);
    parent_->RebuildTabChain();
}

void TControl::SetTabStop(bool v) {
    tabStop_ = v;
    QWidget* w = InnerWidget();
    // Losing the tab stop leaves a focusable widget reachable by mouse, while one that took no
    // focus before keeps refusing it.
    if (v)
        w->setFocusPolicy(Qt::StrongFocus);
    else if (w->focusPolicy() != Qt::NoFocus)
        w->setFocusPolicy(Qt::ClickFocus);
    if (parent_) parent_->RebuildTabChain();
}

void TControl::SetMessageHandler(UINT msg, std::function<void(TMessage&)> handler) {
    messageTable_[msg] = std::move(handler);
}

void TControl::ClearMessageHandler(UINT msg) {
    messageTable_.erase(msg);
}

void TControl::Dispatch(TMessage& message) {
    // A message without a handler, or with an empty one, goes to DefaultHandler, which answers 0.
    // Perform takes this same path directly and returns the Result.
    auto it = messageTable_.find(message.Msg);
    if (it != messageTable_.end() && it->second) {
        auto handler = it->second;  // a handler may replace itself
        handler(message);
    } else {
        DefaultHandler(message);
    }
}

void TControl::DefaultHandler(TMessage& message) {
    message.Result = 0;
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    Dispatch(m);
    return m.Result;
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::SetInnerWidget(QWidget* inner) {
    inner_ = inner;
    inner_->setParent(this);
    inner_->setGeometry(rect());
    // Keys, focus and mouse events of the wrapped widget reach the control through this filter. A
    // scroll area receives the mouse on its viewport, a separate widget, so that one is watched
    // too. The focus proxy hands focus given to the control on to the inner widget.
    inner_->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(inner_)) {
        viewport_ = area->viewport();
        viewport_->installEventFilter(this);
    }
    setFocusProxy(inner_);
    inner_->show();
    FontChanged();
}

void TControl::Paint() {
    if (OnPaint) OnPaint(this);
}

void TControl::paintEvent(QPaintEvent* e) {
    if (!selfPainted_) {
        QWidget::paintEvent(e);
        return;
    }
    QPainter painter(this);
    // The canvas is tied to a painter that lives no longer than this event, so it must be detached
    // before the return. Font and brush are set for each paint, so that what the last Paint left
    // in them does not carry over.
    canvas_.AttachPainter(&painter);
    canvas_.Font().Assign(font_);
    canvas_.Brush().SetColor(Color());
    Paint();
    canvas_.Detach();
}

// ---- Input ----

namespace {

TMouseButton ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::RightButton:
            return mbRight;
        case Qt::MiddleButton:
            return mbMiddle;
        default:
            return mbLeft;
    }
}

// The character a key press types, as the class library's OnKeyPress gets it (Enter,
// Esc, Backspace and Tab as their control codes), or 0 for keys that type nothing
// or more than one byte of UTF-8.
char KeyChar(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return '\r';
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
            return '\t';
        default:
            break;
    }
    const QByteArray t = e->text().toUtf8();
    if (t.size() == 1) return t[0];
    return 0;
}

}  // namespace

bool TControl::FromChild(const QPoint& pos) const {
    // A position over a child belongs to that child or has come through the event filter, so the
    // mouse methods do not report it again for this control.
    return childAt(pos) != nullptr;
}

namespace {
QPoint EventPos(QEvent* e) {
    if (e->type() == QEvent::Wheel) return static_cast<QWheelEvent*>(e)->position().toPoint();
    return static_cast<QMouseEvent*>(e)->position().toPoint();
}
bool IsMouse(QEvent::Type t) {
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
           t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove || t == QEvent::Wheel;
}
}  // namespace

// An exception of a mouse handler is caught here, inside the control's own event handling: on its
// way to TProgramApplication::notify it would pass through Qt's dispatch of the mouse event.
bool TControl::HandleMouse(QEvent* e, QWidget* source) {
    try {
        return RunMouseHandlers(e, source);
    } catch (...) {
        HandleEventException(source, e->type());
        return false;
    }
}

bool TControl::RunMouseHandlers(QEvent* e, QWidget* source) {
    if (!enabled_ || !IsMouse(e->type())) return false;
    // Positions in the control's own coordinates, whichever widget got the event.
    const QPoint local = source == this ? EventPos(e) : source->mapTo(this, EventPos(e));
    switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = local;
            // Qt delivers the second press of a double click as a plain press before the
            // double-click event; the timing marks it ssDouble as the class library does.
            TShiftState shift = ShiftStateFromQt(m->modifiers(), m->buttons());
            const qint64 now = static_cast<qint64>(m->timestamp());
            // A press is double when the same button comes again within Qt's interval and close to
            // the last place. secondPress_ keeps a third quick press from pairing with the second,
            // so four quick presses read single, double, single, double.
            if (m->button() == lastPressButton_ &&
                now - lastPressTime_ <= QApplication::doubleClickInterval() &&
                (p - lastPressPos_).manhattanLength() <= QApplication::startDragDistance() && !secondPress_) {
                shift |= ssDouble;
                secondPress_ = true;
            } else {
                secondPress_ = false;
            }
            lastPressButton_ = m->button();
            lastPressTime_ = now;
            lastPressPos_ = p;
            if (m->button() == Qt::LeftButton) clickPending_ = true;
            if (OnMouseDown) OnMouseDown(this, ButtonOf(m->button()), shift, p.x(), p.y());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = local;
            // A click is a left press followed by a release inside the control. A release outside
            // clears the flag without a click, and a control whose ClicksFromMouse is false, such
            // as TSpeedButton, gets no click from here.
            if (m->button() == Qt::LeftButton && clickPending_) {
                clickPending_ = false;
                if (ClicksFromMouse() && rect().contains(p)) Click();
            }
            if (OnMouseUp)
                OnMouseUp(this, ButtonOf(m->button()), ShiftStateFromQt(m->modifiers(), m->buttons()), p.x(),
                          p.y());
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            // The press that came with it has been reported; the release makes no click.
            auto* m = static_cast<QMouseEvent*>(e);
            clickPending_ = false;
            if (m->button() == Qt::LeftButton) DblClick();
            return false;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = local;
            if (OnMouseMove) OnMouseMove(this, ShiftStateFromQt(m->modifiers(), m->buttons()), p.x(), p.y());
            return false;
        }
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(e);
            // The result tells the caller whether the event is used up. A wheel handler can claim
            // it through handled, while the press, release and move branches answer false, so the
            // wrapped Qt widget still acts on them.
            if (!OnMouseWheel) return false;
            bool handled = false;
            const QPoint g = w->globalPosition().toPoint();
            OnMouseWheel(this, ShiftStateFromQt(w->modifiers(), w->buttons()), w->angleDelta().y(),
                         TPoint(g.x(), g.y()), handled);
            return handled;
        }
        default:
            return false;
    }
}

bool TControl::HandleKeyDown(QKeyEvent* e) {
    // With KeyPreview on, a key goes to the form first, then to this control, then to
    // HandleKeyPress. The handlers get key by reference and claim it by setting it to 0: the later
    // steps are skipped and the wrapped widget does not see the press.
    Word key = VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier);
    const TShiftState shift = ShiftStateFromQt(e->modifiers());
    // A key without a virtual-key code (a letter such as "é" or "日" from the keyboard layout or
    // an input method) only types its text: a handler cannot have taken a code it never got.
    if (key != 0) {
        TForm* form = ParentForm();
        if (form && form != this && form->KeyPreview() && form->OnKeyDown) {
            form->OnKeyDown(form, key, shift);
            if (key == 0) return true;
        }
        if (OnKeyDown) {
            OnKeyDown(this, key, shift);
            if (key == 0) return true;
        }
    }
    return HandleKeyPress(e);
}

bool TControl::HandleKeyPress(QKeyEvent* e) {
    const char original = KeyChar(e);
    char ch = original;
    if (ch != 0) {
        TForm* form = ParentForm();
        if (form && form != this && form->KeyPreview() && form->OnKeyPress) {
            form->OnKeyPress(form, ch);
            if (ch == 0) return true;
        }
        if (OnKeyPress) {
            OnKeyPress(this, ch);
            if (ch == 0) return true;
        }
        if (ch != original) {
            // The handler typed another character: the wrapped widget gets that one.
            QKeyEvent replaced(QEvent::KeyPress, 0, e->modifiers(),
                               QString(QChar(static_cast<unsigned char>(ch))));
            QCoreApplication::sendEvent(InnerWidget(), &replaced);
            return true;
        }
    }
    const Word key = VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier);
    // Enter and Escape reach the form's DialogKey when no handler claimed them, Ctrl and Alt are
    // up and the control does not want the key itself, as TComboBox does while its list is open.
    if ((key == VK_RETURN || key == VK_ESCAPE) &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !WantsDialogKey(key)) {
        if (TForm* form = ParentForm()) return form->DialogKey(key, this);
    }
    return false;
}

bool TControl::HandleKeyUp(QKeyEvent* e) {
    Word key = VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier);
    const TShiftState shift = ShiftStateFromQt(e->modifiers());
    TForm* form = ParentForm();
    if (form && form != this && form->KeyPreview() && form->OnKeyUp) {
        form->OnKeyUp(form, key, shift);
        if (key == 0) return true;
    }
    if (OnKeyUp) {
        OnKeyUp(this, key, shift);
        if (key == 0) return true;
    }
    return false;
}

bool TControl::eventFilter(QObject* watched, QEvent* e) {
    if (watched == inner_) {
        switch (e->type()) {
            case QEvent::KeyPress: {
                auto* k = static_cast<QKeyEvent*>(e);
                if (k->isAutoRepeat() && !enabled_) return true;
                return HandleKeyDown(k);
            }
            case QEvent::KeyRelease:
                return HandleKeyUp(static_cast<QKeyEvent*>(e));
            case QEvent::FocusIn: {
                auto r = static_cast<QFocusEvent*>(e)->reason();
                // Focus that moves because a window was activated or a popup opened does not count
                // as entering or leaving, so a switch to another window and back fires neither
                // OnEnter nor OnExit.
                if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && OnEnter) OnEnter(this);
                return false;
            }
            case QEvent::FocusOut: {
                auto r = static_cast<QFocusEvent*>(e)->reason();
                if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && OnExit) OnExit(this);
                return false;
            }
            case QEvent::ContextMenu:
                if (popupMenu_) {
                    const QPoint g = static_cast<QContextMenuEvent*>(e)->globalPos();
                    popupMenu_->Popup(g.x(), g.y());
                    return true;
                }
                return false;
            default:
                if (!IsMouse(e->type())) return false;
                // What the scrolled area left unhandled climbs here; it was reported there.
                if (viewport_ && viewport_->geometry().contains(EventPos(e))) return false;
                return HandleMouse(e, inner_);
        }
    }
    // The viewport is watched for the mouse alone: RunMouseHandlers turns down other event types,
    // and keys and focus come through inner_.
    if (watched == viewport_ && viewport_) return HandleMouse(e, viewport_);
    return QWidget::eventFilter(watched, e);
}

bool TControl::event(QEvent* e) {
    return QWidget::event(e);
}

// A mouse event belongs to the control under the mouse alone: it is not handed on to
// the parent control as Qt would do with an event a widget leaves unaccepted.
void TControl::mousePressEvent(QMouseEvent* e) {
    if (!FromChild(e->position().toPoint())) HandleMouse(e, this);
    e->accept();
}
void TControl::mouseReleaseEvent(QMouseEvent* e) {
    if (!FromChild(e->position().toPoint())) HandleMouse(e, this);
    e->accept();
}
void TControl::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!FromChild(e->position().toPoint())) HandleMouse(e, this);
    e->accept();
}
void TControl::mouseMoveEvent(QMouseEvent* e) {
    if (!FromChild(e->position().toPoint())) HandleMouse(e, this);
    e->accept();
}
void TControl::wheelEvent(QWheelEvent* e) {
    // Qt hands a wheel that the widget under the mouse left unaccepted to its parents, and so
    // does the class library: each control up to the form gets its OnMouseWheel until one
    // handles it. A wheel over our own scrolled area was reported to us there already.
    const QPoint at = e->position().toPoint();
    const bool reported = viewport_ && viewport_->rect().contains(viewport_->mapFrom(this, at));
    if (!reported && HandleMouse(e, this))
        e->accept();
    else
        e->ignore();
}

void TControl::keyPressEvent(QKeyEvent* e) {
    // Keys a child left unhandled climb to the parent in Qt; the class library gives
    // them to the focused control only (the form sees them through KeyPreview).
    if (QApplication::focusWidget() != this && !(isWindow() && !QApplication::focusWidget())) {
        e->ignore();
        return;
    }
    if (HandleKeyDown(e)) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TControl::keyReleaseEvent(QKeyEvent* e) {
    // As with key presses, a control without the focus passes the release on, apart from a window
    // while no widget has the focus. Otherwise a key released in a child would be reported by its
    // parents as well.
    if (QApplication::focusWidget() != this && !(isWindow() && !QApplication::focusWidget())) {
        e->ignore();
        return;
    }
    if (HandleKeyUp(e)) {
        e->accept();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void TControl::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // This serves controls that take the focus themselves; with an inner widget the focus proxy
    // sends it there, and eventFilter makes the same report.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && OnEnter)
        OnEnter(this);
}

void TControl::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && OnExit)
        OnExit(this);
}

void TControl::contextMenuEvent(QContextMenuEvent* e) {
    if (popupMenu_) {
        popupMenu_->Popup(e->globalPos().x(), e->globalPos().y());
        e->accept();
        return;
    }
    QWidget::contextMenuEvent(e);
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    MarkDestroying();
    // Messages still posted to this control are withdrawn first, since delivering one later would
    // use a destroyed object.
    RemoveAllPostedMessages(this);
    DestroyComponents();
    // Children owned elsewhere go with their parent, as in the class library.
    while (!controls_.empty()) delete controls_.back();
}

void TWinControl::AddControl(TControl* c) {
    if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) controls_.push_back(c);
    RebuildTabChain();
}

void TWinControl::RemoveControl(TControl* c) {
    auto it = std::find(controls_.begin(), controls_.end(), c);
    if (it == controls_.end()) return;
    const bool aligned = c->Align() != alNone;
    controls_.erase(it);
    // The caller may have cleared parent_ already, as SetParent and ~TControl do, so it is reset
    // only while it still points here.
    if (c->parent_ == this) c->parent_ = nullptr;
    if (aligned && !Destroying()) Realign();
}

void TWinControl::MoveToEnd(TControl* c, bool front) {
    auto it = std::find(controls_.begin(), controls_.end(), c);
    if (it == controls_.end()) return;
    controls_.erase(it);
    if (front)
        controls_.push_back(c);
    else
        controls_.insert(controls_.begin(), c);
    if (c->Align() != alNone) Realign();
}

void TWinControl::RebuildTabChain() {
    TForm* form = ParentForm();
    if (!form || Destroying()) return;
    std::vector<QWidget*> chain;
    // The walk covers the whole form depth first, so the tab stops inside a container come right
    // after the container itself. Qt's order is then set pair by pair: a chain A, B, C links A to
    // B, then B to C.
    std::function<void(TWinControl*)> walk = [&](TWinControl* w) {
        for (TControl* c : w->controls_) {
            if (c->tabStop_) chain.push_back(c->InnerWidget());
            if (auto* cw = dynamic_cast<TWinControl*>(c)) walk(cw);
        }
    };
    walk(form);
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

TRect TWinControl::AlignRect() {
    return FromQRect(ClientWidget()->rect());
}

void TWinControl::EnableAlign() {
    // alignDisabled_ is a count, so disabling can nest: layout stays off until it is back at 0,
    // and a Realign asked for meanwhile runs then. A surplus call does not take the count below 0.
    if (alignDisabled_ > 0) --alignDisabled_;
    if (alignDisabled_ == 0 && alignPending_) Realign();
}

void TWinControl::Realign() {
    if (Destroying()) return;
    // A Realign that arrives during a layout, for instance from a child's resize handler, just
    // sets alignPending_, and the running loop makes another pass. Three passes are the limit, so
    // handlers that keep changing sizes cannot hold the loop forever.
    if (alignDisabled_ > 0 || aligning_) {
        alignPending_ = true;
        return;
    }
    aligning_ = true;
    const bool design = InDesignState();
    for (int pass = 0; pass < 3; ++pass) {
        alignPending_ = false;
        std::vector<TAlignItem> items;
        items.reserve(controls_.size());
        for (TControl* c : controls_) {
            TAlignItem it;
            it.align = c->align_;
            it.anchors = design ? kDefaultAnchors : c->anchors_;
            it.bounds = c->BoundsRect();
            if (!c->originValid_) c->RecordAnchorOrigin();
            it.origin = c->origin_;
            it.constraints = c->constraints_;
            it.visible = c->visible_;
            items.push_back(it);
        }
        const TRect area = AlignRect();
        const auto placed = AlignLayout(area, items);
        // PlaceAt can run OnResize handlers that change controls_, so the loop walks a copy whose
        // indexes still match items and placed. Children already in place are left alone, which
        // spares them a needless resize.
        const std::vector<TControl*> snapshot = controls_;
        for (std::size_t i = 0; i < snapshot.size() && i < placed.size(); ++i)
            if (placed[i] != items[i].bounds) snapshot[i]->PlaceAt(placed[i]);
        if (!alignPending_) break;
    }
    aligning_ = false;
}

void TWinControl::resizeEvent(QResizeEvent* e) {
    TControl::resizeEvent(e);
}

// ---------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
    // This makes paintEvent call Paint with the canvas attached in place of QWidget's own
    // painting.
    SetSelfPainted(true);
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
    SetSelfPainted(true);
}
