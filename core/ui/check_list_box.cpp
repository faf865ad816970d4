// check_list_box.cpp — the check-list box with hints.
#include "core/ui/check_list_box.h"

#include "controls/xp/xp_list_box.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include "platform/vcl/forms/application.h"

namespace core {

namespace {
// The line's check state lives in the list item beside the caller's object, so that it
// moves with the line through inserts, deletes and moves.
constexpr int kStateRole = Qt::UserRole + 7;
}  // namespace

// ---------------------------------------------------------------------------

// Sees the viewport's mouse before the control's own handling (the filter installed last
// runs first).
class TCheckListBoxFix::Filter : public QObject {
public:
    // The reference is not owned. The box passes itself as the parent too, but its destructor
    // deletes the filter early.
    Filter(TCheckListBoxFix& owner, QObject* parent) : QObject(parent), box_(owner) {}
    bool eventFilter(QObject*, QEvent* e) override { return box_.ViewportEvent(e); }

private:
    TCheckListBoxFix& box_;
};

TCheckListBoxFix::TCheckListBoxFix(TComponent* AOwner) : TListBox(AOwner) {
    // Every line is drawn here: the check column first, then the text or the user's drawing.
    SetStyle(lbOwnerDrawFixed);
    // DrawLine takes the base class's draw handler. The unqualified OnDrawItem that DrawLine calls
    // is a separate one for the user's drawing; were they the same, every line would recurse.
    TListBox::OnDrawItem = [this](TWinControl* c, int i, TRect r, TOwnerDrawState s) {
        DrawLine(c, i, r, s);
    };
    filter_ = new Filter(*this, this);
    QtList()->viewport()->installEventFilter(filter_);
    QtList()->viewport()->setMouseTracking(true);
    QtList()->verticalScrollBar()->installEventFilter(filter_);
    // Scrolling by keyboard or from code also moves the lines away from under the hint, and this
    // signal catches it where no wheel event comes through the filter.
    QObject::connect(QtList()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideHint(); });

    hintWindow_ = controls::MakeItemHintWindow(this);
    hintTimer_ = new QTimer(this);
    hintTimer_->setSingleShot(true);
    QObject::connect(hintTimer_, &QTimer::timeout, this, [this] { HideHint(); });
    // Sets the first line height; later font changes come through FontChanged.
    UpdateLineHeight();
}

TCheckListBoxFix::~TCheckListBoxFix() {
    hintTimer_->stop();
    // The filter calls into this box: it goes now, before the base classes take the Qt list
    // (whose viewport and scroll bar still send events while they are destroyed) down.
    QtList()->viewport()->removeEventFilter(filter_);
    QtList()->verticalScrollBar()->removeEventFilter(filter_);
    // Deleting a QObject takes it out of its parent's child list, so the QObject destructor of the
    // box does not delete it a second time.
    delete filter_;
    filter_ = nullptr;
}

bool TCheckListBoxFix::Checked(int index) const {
    return State(index) == cbChecked;
}

void TCheckListBoxFix::SetChecked(int index, bool value) {
    SetState(index, value ? cbChecked : cbUnchecked);
}

// A bad index reads as cbUnchecked, while SetState throws for the same index. A line whose state
// was never set holds an invalid QVariant and also reads as cbUnchecked.
TCheckBoxState TCheckListBoxFix::State(int index) const {
    if (index < 0 || index >= Count()) return cbUnchecked;
    const QVariant v = QtList()->item(index)->data(kStateRole);
    return v.isValid() ? static_cast<TCheckBoxState>(v.toInt()) : cbUnchecked;
}

void TCheckListBoxFix::SetState(int index, TCheckBoxState value) {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    QListWidgetItem* item = QtList()->item(index);
    const QVariant old = item->data(kStateRole);
    // An equal stored value returns without a repaint. A line with nothing stored yet goes on even
    // for cbUnchecked, so its first call always writes.
    if (old.isValid() && old.toInt() == int(value)) return;
    item->setData(kStateRole, int(value));
    RepaintLine(index);
}

void TCheckListBoxFix::ItemSelectedFocus(int index) {
    SetItemIndex(index);
    focusedItem_ = index;
}

// Where the viewport's origin lies in the box's own client coordinates. Add it to go from viewport
// to client, as the mouse handling does, and subtract it to go back.
QPoint TCheckListBoxFix::ViewportOffset() const {
    return QtList()->viewport()->mapTo(const_cast<TCheckListBoxFix*>(this), QPoint(0, 0));
}

// Takes x in client coordinates, but the line's rectangle is relative to the viewport, so the
// offset comes off first: with an offset of 2, x = 10 is tested as 8. The direction flag goes
// along because the column sits at the right edge in right-to-left layout.
bool TCheckListBoxFix::IsOnCheckBox(int x, int index) const {
    if (index < 0 || index >= Count()) return false;
    const TRect r = ItemRect(index);  // viewport coordinates
    const int vx = x - ViewportOffset().x();
    return InCheckColumn(vx, r.Left, r.Right, kCheckColumnWidth, rightToLeft_);
}

// The path for user toggles, by mouse or space bar. The new state is stored before OnClickCheck
// runs, so a handler that asks for State sees the result. SetState and SetChecked raise no event.
void TCheckListBoxFix::ToggleClickCheck(int index) {
    if (index < 0 || index >= Count()) return;
    SetState(index, NextCheckState(State(index), allowGrayed_));
    if (OnClickCheck) OnClickCheck(this, index);
}

void TCheckListBoxFix::SetFlat(bool v) {
    if (flat_ == v) return;
    flat_ = v;
    QtList()->viewport()->update();
}

void TCheckListBoxFix::SetHintText(bool v) {
    hintText_ = v;
    if (!v) HideHint();
}

void TCheckListBoxFix::SetRightToLeft(bool v) {
    rightToLeft_ = v;
    QtList()->setLayoutDirection(v ? Qt::RightToLeft : Qt::LeftToRight);
    QtList()->viewport()->update();
}

bool TCheckListBoxFix::HintShowing() const {
    return hintWindow_->isVisible();
}

void TCheckListBoxFix::HideHint() {
    hintTimer_->stop();
    hintWindow_->hide();
}

// Shows the full text of a line too wide for the list, laid over that line. The point is in client
// coordinates.
void TCheckListBoxFix::HandleHintMove(TPoint client) {
    if (!hintText_) {
        HideHint();
        return;
    }
    const int index = ItemAtPos(client, true);
    // A repeat of the last position is ignored, so a hint that has timed out does not come back
    // while the mouse rests. The Leave event resets lastMouse_, which lets the same point count
    // again on the next entry.
    if ((client.X == lastMouse_.X && client.Y == lastMouse_.Y) || index < 0) return;
    lastMouse_ = client;
    const std::string text = Items()[index];
    const QFontMetrics boxMetrics(QtList()->font());
    const int textWidth = boxMetrics.horizontalAdvance(QString::fromStdString(text));
    if (LineNeedsHint(textWidth, kCheckColumnWidth, QtList()->viewport()->width())) {
        hintWindow_->setFont(QtList()->font());
        // The width is measured with the hint window's font, so that font has to be set before
        // this.
        const int hintWidth =
            QFontMetrics(hintWindow_->font()).horizontalAdvance(QString::fromStdString(text));
        const QPoint off = ViewportOffset();
        // This rectangle is relative to the viewport. The viewport offset makes it client
        // coordinates, and ClientToScreen then gives the screen position that the hint window is
        // placed at.
        TRect r = WideLineHintRect(ItemRect(index), hintWidth, kCheckColumnWidth);
        const TPoint tl = ClientToScreen(Point(r.Left + off.x(), r.Top + off.y()));
        hintWindow_->setText(QString::fromStdString(text));
        hintWindow_->setGeometry(tl.X, tl.Y, r.Width(), r.Height());
        hintWindow_->show();
        hintWindow_->raise();
        // Starting a running timer restarts it, so each further move over a wide line gives the
        // hint its full pause again.
        hintTimer_->start(Application->HintHidePause());
    } else {
        HideHint();
    }
    // Raised for each new mouse position over a line, whether or not the line needed a hint.
    if (OnDateSize) OnDateSize(this, index);
    lastHintItem_ = index;
}

// Called by the filter before the control sees the event: true swallows it, false lets it go on to
// the list.
bool TCheckListBoxFix::ViewportEvent(QEvent* e) {
    switch (e->type()) {
        case QEvent::Wheel:
        case QEvent::KeyPress:
            HideHint();
            return false;
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint() + ViewportOffset();
            HandleHintMove(Point(p.x(), p.y()));
            return false;
        }
        case QEvent::MouseButtonPress: {
            HideHint();
            if (!Enabled()) return false;
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = m->position().toPoint() + ViewportOffset();
            const int index = ItemAtPos(Point(p.x(), p.y()), true);
            // Any mouse button toggles a check box.
            if (index >= 0 && IsOnCheckBox(p.x(), index)) {
                // Qt delivers the second press of a double click as a press of its own:
                // a double click on a check box toggles it once, not twice.
                const qint64 now = static_cast<qint64>(m->timestamp());
                const bool second = index == lastCheckPressItem_ &&
                                    now - lastCheckPressTime_ < QApplication::doubleClickInterval();
                lastCheckPressItem_ = second ? -1 : index;
                lastCheckPressTime_ = now;
                // The second press is swallowed in the same mode as the first, so the list never
                // gets half of a pair.
                if (second) return checkedNotSelected_;
                ToggleClickCheck(index);
                if (checkedNotSelected_) {
                    // The press never reaches the list, so neither the selection nor the
                    // scroll position moves; the user's OnMouseDown still hears of it.
                    if (OnMouseDown) {
                        // Buttons other than right and middle are reported as mbLeft.
                        const TMouseButton b = m->button() == Qt::RightButton    ? mbRight
                                               : m->button() == Qt::MiddleButton ? mbMiddle
                                                                                 : mbLeft;
                        OnMouseDown(this, b, ShiftStateFromQt(m->modifiers(), m->buttons()), p.x(), p.y());
                    }
                    return true;
                }
            } else {
                // A press elsewhere breaks the pair, so the next press on a check box toggles
                // however soon it comes.
                lastCheckPressItem_ = -1;
            }
            if (index >= 0) {
                focusedItem_ = index;
                // Read after any toggle above, so this holds the new state when the press was on
                // the check box.
                focusedItemChecked_ = State(index);
            }
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            // The press before it already toggled: a double click on a check box toggles
            // once, and is not a double click on the line.
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = m->position().toPoint() + ViewportOffset();
            const int index = ItemAtPos(Point(p.x(), p.y()), true);
            return index >= 0 && IsOnCheckBox(p.x(), index);
        }
        default:
            return false;
    }
}

bool TCheckListBoxFix::HandleKeyDown(QKeyEvent* e) {
    HideHint();
    // The base class goes first, and a key it consumes never toggles a line.
    if (TListBox::HandleKeyDown(e)) return true;
    if (e->key() == Qt::Key_Space && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // With no line selected, an index of -1 makes this do nothing, yet the key still counts as
        // handled. Shift+Space toggles as well; only Ctrl and Alt are excluded.
        ToggleClickCheck(ItemIndex());
        return true;
    }
    return false;
}

bool TCheckListBoxFix::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::Enter:
            if (OnMouseEnter) OnMouseEnter(this);
            break;
        case QEvent::Leave:
            HideHint();
            lastMouse_ = Point(-1, -1);
            if (OnMouseExit) OnMouseExit(this);
            break;
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            HideHint();
            break;
        default:
            break;
    }
    return TListBox::event(e);
}

void TCheckListBoxFix::FontChanged() {
    TListBox::FontChanged();
    UpdateLineHeight();
}

void TCheckListBoxFix::UpdateLineHeight() {
    // The line height follows the font: the text height of "Wg", at least the check box's.
    const int h = QFontMetrics(QtList()->font()).height();
    // The extra pixel keeps the line taller than the box: for a box height of 13, a font height of
    // 10 gives 14, and one of 18 stays 18.
    SetItemHeight(std::max(h, kCheckBoxHeight + 1));
}

void TCheckListBoxFix::RepaintLine(int index) {
    if (index < 0 || index >= Count()) return;
    QtList()->viewport()->update(QtList()->visualItemRect(QtList()->item(index)));
}

// The fill comes before the frames, which would otherwise be painted over. FrameRect draws with
// the brush, so the frame colour is set there and not on the pen.
void TCheckListBoxFix::DrawCheck(TCanvas& c, const TRect& box, TCheckBoxState state, bool enabled) {
    const TColor frame = enabled ? clBtnShadow : clGrayText;
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(state == cbGrayed ? clBtnFace : (enabled ? clWindow : clBtnFace));
    c.FillRect(box);
    c.Brush().SetColor(flat_ ? frame : clBtnText);
    c.FrameRect(box);
    if (flat_) {
        c.Brush().SetColor(clBtnShadow);
        c.FrameRect(Rect(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1));
    }
    if (state != cbUnchecked) {
        c.Pen().SetColor(state == cbGrayed || !enabled ? clGrayText : clWindowText);
        c.Pen().SetWidth(1);
        // The classic seven-pixel tick, three pixels thick.
        const int x = box.Left + 3, y = box.Top + 5;
        // For a box at (0, 0) the first stroke runs from (3, 5) through (5, 7) to (10, 4); the
        // next two repeat it one and two pixels lower.
        for (int t = 0; t < 3; ++t) {
            c.MoveTo(x, y + t);
            c.LineTo(x + 2, y + 2 + t);
            c.LineTo(x + 7, y - 3 + t);
        }
    }
}

// Draws one line in two parts: the check column in the list's own colour, then the rest, by the
// user's handler if there is one.
void TCheckListBoxFix::DrawLine(TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    TCanvas& c = Canvas();
    const bool enabled = Enabled();
    // The check column, in front of the text; the selection look stays on the text part.
    TRect column = rect;
    if (rightToLeft_)
        column.Left = rect.Right - kCheckColumnWidth;
    else
        column.Right = rect.Left + kCheckColumnWidth;
    c.Brush().SetColor(Color());
    c.Brush().SetStyle(bsSolid);
    c.FillRect(column);
    // Centres the box in the column. Integer division puts an odd spare pixel on the right or at
    // the bottom.
    const int ox = (kCheckColumnWidth - kCheckBoxWidth) / 2;
    const int oy = (column.Height() - kCheckBoxHeight) / 2;
    DrawCheck(c, Bounds(column.Left + ox, column.Top + oy, kCheckBoxWidth, kCheckBoxHeight), State(index),
              enabled);
    if (rightToLeft_)
        rect.Right -= kCheckColumnWidth;
    else
        rect.Left += kCheckColumnWidth;

    const bool selected = state & odSelected;
    // The disabled flag is added here so that both the colour choice below and the user's handler
    // see it.
    if (!enabled) state |= odDisabled;
    c.Brush().SetColor(selected ? clHighlight : Color());
    c.FillRect(rect);
    TColor text = selected ? clHighlightText : Font().Color();
    if (state & odDisabled)
        text = selected ? DisabledLineColor(clHighlightText, clHighlight)
                        : DisabledLineColor(Font().Color(), Color());
    c.Font().SetColor(text);
    // The handler starts with the background filled, the font colour chosen and a rectangle that
    // leaves out the check column. No default text is drawn after it.
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    // A clear brush lets the text go over the background already filled. DT_NOPREFIX shows an
    // ampersand as it is instead of underlining the next letter.
    c.Brush().SetStyle(bsClear);
    TRect tr = rect;
    tr.Left += 2;
    DrawText(c, Items()[index], tr,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (rightToLeft_ ? DT_RIGHT | DT_RTLREADING : 0u));
}

}  // namespace core
