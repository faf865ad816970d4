// window_helpers.cpp — window, input and control helpers over Qt.
#include "core/ui/window_helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "core/ui/window_controls.h"
#include "core/ui/window_machinery.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/forms/tree_view.h"
#include "platform/vcl/graphics/bitmap.h"

namespace core {

namespace {
// Provides window, input and text-measuring helpers on top of Qt; those that take a pointer do
// nothing when it is null. The queries for new input compare the running counts from ReceivedInput
// with a value remembered in a static of their own, so asking also uses up the news and the next
// caller gets false until more arrives. The width helpers measure text on a scratch bitmap in the
// control's font and then apply the result to the Qt view. This property name links FixControlSize
// with IsFixedControlSize.
constexpr const char* kFixedSizeProperty = "k7FixedSize";
}

void SetCursorImmediately(TControl* control, TCursor cursor) {
    if (!control) return;
    control->SetCursor(cursor);
    // Moving the mouse to where it is makes the window system show the new cursor now.
    QCursor::setPos(QCursor::pos());
}

bool RaiseWindowIfBelow(QWidget* window, QWidget* other) {
    // A window that is disabled or blocked by a modal form is not raised, so this cannot lift it
    // over the form that blocks it.
    if (!window || !other || window == other || !IsWindowEnabledNow(window)) return false;
    QWidget* top = window->window();
    QWidget* otherTop = other->window();
    if (top == otherTop) {
        // Inside one window the stacking is known: later siblings lie above.
        QWidget* parent = window->parentWidget();
        if (!parent || other->parentWidget() != parent) return false;
        const auto& kids = parent->children();
        // Qt keeps siblings in stacking order, so with window at index 1 and other at 3 the window
        // lies below and is raised; the other way round nothing changes.
        if (kids.indexOf(other) <= kids.indexOf(window)) return false;
        window->raise();
        return true;
    }
    // The order of separate top-level windows is not looked up, so a visible other window is
    // enough to raise this one, and true does not prove that it was below.
    if (!otherTop->isVisible()) return false;
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) top->raise();
    return true;
}

void SetAppWindowStyle(QWidget* window) {
    if (!window || !window->isWindow()) return;
    Qt::WindowFlags f = window->windowFlags();
    // Window types share bits, so the masked value is compared as a whole; testing the Tool bits
    // alone would also match other types.
    if ((f & Qt::WindowType_Mask) != Qt::Tool) return;
    // setWindowFlags hides the window, so its visibility is noted first and restored afterwards.
    const bool visible = window->isVisible();
    window->setWindowFlags((f & ~Qt::WindowType_Mask) | Qt::Window);
    if (visible) window->show();
}

void RepaintControlTree(TWinControl* control) {
    if (!control) return;
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl* child = control->Controls(i);
        child->Invalidate();
        // Descendants are handled between a child's Invalidate and its Repaint. The control passed
        // in first is not repainted itself, only what it contains.
        if (auto* w = dynamic_cast<TWinControl*>(child)) RepaintControlTree(w);
        child->Repaint();
        child->Update();
    }
}

void SetRedraw(QWidget* window, bool on) {
    if (window) window->setUpdatesEnabled(on);
}

// No scaling of layouts exists to honour it yet; the mark is kept for the one that will.
void FixControlSize(TControl* control) {
    if (control) control->setProperty(kFixedSizeProperty, true);
}

bool IsFixedControlSize(const TControl* control) {
    return control && control->property(kFixedSizeProperty).toBool();
}

bool IsMouseOverProgramWindow() {
    QWidget* w = QApplication::widgetAt(QCursor::pos());
    if (!w) return false;
    QWidget* top = w->window();
    // The widget under the mouse may belong to a top-level window that is not a form on the Screen
    // list; that one does not count.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i) == top) return true;
    return false;
}

std::size_t DrainControlMessages(TWinControl* control) {
    if (!control) return 0;
    // The control's own posted messages go first and only they are counted; the Qt events sent
    // afterwards, where 0 means every type, are not in the result.
    const std::size_t n = DeliverPostedMessages(control);
    QCoreApplication::sendPostedEvents(control, 0);
    // A control without a separate inner widget returns itself, and its queue was just emptied.
    if (control->InnerWidget() != control) QCoreApplication::sendPostedEvents(control->InnerWidget(), 0);
    return n;
}

// Qt reads input from the window system only while events are handled; the program's
// long jobs handle them (ProcessMessages) between their steps, and these questions ask
// what arrived meanwhile.
bool IsInputQueued() {
    // Starts at 0, so the first call reports any input since the program began. If the sum is 5 at
    // one call and 5 at the next, the second answers false; at 7 it is true once more.
    static std::uint64_t seen = 0;
    const InputCounts& c = ReceivedInput();
    const std::uint64_t now = c.Keys + c.Buttons + c.Wheels + c.Moves;
    const bool arrived = now != seen;
    seen = now;
    return arrived;
}

bool IsUserInputPending() {
    static std::uint64_t seen = 0;
    const InputCounts& c = ReceivedInput();
    // Mouse moves are left out, unlike in IsInputQueued, so merely moving the mouse does not
    // count. The separate static keeps the two functions from using up each other's news.
    const std::uint64_t now = c.Keys + c.Buttons + c.Wheels;
    const bool arrived = now != seen;
    seen = now;
    return arrived;
}

bool IsMouseButtonDown(bool nowOnly) {
    static std::uint64_t seen = 0;
    const std::uint64_t presses = ReceivedInput().PrimaryPresses;
    const bool pressedSince = presses != seen;
    // Updated even when nowOnly is set, so such a call also uses up a press that a later call
    // would have reported.
    seen = presses;
    // The primary button arrives as the left one (the desktop swaps them itself).
    const bool down = QGuiApplication::mouseButtons() & Qt::LeftButton;
    // A quick click may be over before this is asked; the press count still reveals it unless the
    // caller wants only the present state.
    return down || (!nowOnly && pressedSince);
}

bool IsMouseButtonHeld() {
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

bool IsCtrlDown() {
    return QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
}

bool IsAltDown() {
    return QGuiApplication::keyboardModifiers() & Qt::AltModifier;
}

void ShowHintAtCursor(TControl* control, const std::string& hint, int pause) {
    if (!control) return;
    if (control->Hint() != hint) Application->CancelHint();
    control->SetHint(hint);
    if (pause <= 0) {
        Application->ActivateHint(control, hint);
        return;
    }
    // The control can be destroyed during the pause. It is also the timer's context object, which
    // cancels the call in that case.
    QPointer<QWidget> guard(control);
    QTimer::singleShot(pause, control, [guard, control, hint] {
        if (!guard) return;
        const QPoint p = control->mapFromGlobal(QCursor::pos());
        // After the pause the hint appears only if the mouse is still over the control.
        if (control->rect().contains(p)) Application->ActivateHint(control, hint);
    });
}

int VerticalScrollBarWidth() {
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int FitComboDropDownWidth(TComboBox* combo) {
    if (!combo) return 0;
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(combo->Font());
    int widest = 0;
    TStrings& items = combo->Items();
    for (int i = 0; i < items.Count(); ++i)
        widest = std::max(widest, scratch.Canvas().TextWidth(items.Get(i)));
    int width = widest + 8;
    // More items than visible rows bring a scroll bar that would cover text. With a widest text of
    // 100, 12 items, 8 rows and a 16 pixel bar the width is 100 + 8 + 16 = 124.
    if (items.Count() > combo->DropDownCount()) width += VerticalScrollBarWidth();
    combo->QtCombo()->view()->setMinimumWidth(width);
    return width;
}

int SetListBoxHorizontalExtent(TListBox* list) {
    if (!list) return 0;
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(list->Font());
    TStrings& items = list->Items();
    int widest = 0;
    std::string piece;
    auto measure = [&] {
        if (piece.empty()) return;
        TRect r = Rect(0, 0, 2000, 400000);
        // DT_CALCRECT draws nothing and shrinks the rectangle to the text, so its width is that of
        // the longest line in the batch. DT_NOPREFIX keeps & as an ordinary character.
        DrawText(scratch.Canvas(), piece, r, DT_CALCRECT | DT_NOPREFIX);
        widest = std::max(widest, r.Width());
        piece.clear();
    };
    for (int i = 0; i < items.Count(); ++i) {
        const std::string item = items.Get(i);
        // Items are joined into batches of at most 8000 bytes, 2 of them for each line break. A
        // batch of 7990 and an item of 9 make 8001, so the batch is measured first.
        if (!piece.empty() && piece.size() + 2 + item.size() > 8000) measure();
        if (!piece.empty()) piece += "\r\n";
        // A longer item is measured by its first 8000 bytes only.
        piece += item.substr(0, 8000);
    }
    // The loop measures only when a batch is full, so the last one is still waiting here; for an
    // empty list this does nothing.
    measure();
    const int border = list->QtList()->frameWidth();
    const int extent = std::max(widest, 50) + VerticalScrollBarWidth() + 2 * border;
    // The list scrolls as far as its widest item reaches.
    QListWidget* q = list->QtList();
    const int h = q->fontMetrics().height() + 2;
    // The width is stored on each existing item, so items added later need another call.
    for (int i = 0; i < q->count(); ++i) q->item(i)->setSizeHint(QSize(extent, h));
    q->setProperty("k7HorizontalExtent", extent);
    return extent;
}

void SetTreeNodeBold(TTreeNode* node, bool bold) {
    if (node) node->SetBold(bold);
}

void SetStatusPanelText(StatusBar* bar, int index, const std::string& text) {
    if (!bar || index < 0 || index >= bar->Panels().Count()) return;
    controls::TStatusPanel* panel = bar->Panels()[index];
    panel->SetText(text);
    // Width follows the text plus 15 pixels, so the panel also shrinks when a shorter text is set.
    panel->SetWidth(bar->Canvas().TextWidth(text) + 15);
    bar->Repaint();
}

std::string BarsToLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Line breaks already in the text are dropped and only bars make new ones: "a|b", a line
        // feed and "c" become "a", a break and "bc".
        if (c == '\r' || c == '\n') continue;
        if (c == '|')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

void MemoBarsToLineBreaks(TMemo* memo) {
    if (!memo) return;
    memo->SetText(BarsToLineBreaks(memo->Text()));
    // The caret goes back to the start after the new text is in, with nothing selected.
    memo->SetSelStart(0);
    memo->SetSelLength(0);
}

}  // namespace core
