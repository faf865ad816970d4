// application.cpp — Application, Screen and Mouse over QApplication, QScreen and QCursor.
#include "platform/vcl/forms/application.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/forms/cursors.h"
#include "platform/vcl/forms/forms.h"

namespace {

// Binds the application, screen and mouse objects to Qt. An event filter on the QApplication sees
// events before their targets: it turns input into messages for OnMessage, times the tool tips and
// arms the idle pass. Errors go from HandleException through a queue to a box opened from the
// message loop. TScreen asks Qt anew for monitors and focus, keeping just its form list and the
// cursor set. The QApplication must exist before TApplication::Instance is first called, or the
// filter is not installed.
TWinControl* WinControlOf(QObject* o) {
    for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
        if (auto* c = dynamic_cast<TWinControl*>(w)) return c;
    return nullptr;
}

// Climbs from the widget itself to the nearest control, windowed or not, since an event often
// arrives at an inner Qt widget of a control. Null, a non-widget and a widget outside any control
// give null.
TControl* ControlOf(QObject* o) {
    for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
        if (auto* c = dynamic_cast<TControl*>(w)) return c;
    return nullptr;
}

// The masks keep the low 16 bits of each coordinate, so a negative one stays in its own half: (-1,
// 2) becomes 0x0002FFFF.
LPARAM PackPoint(const QPoint& p) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(p.y() & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(p.x() & 0xFFFF));
}

// The bits add up: the left button held with Ctrl gives 0x0001 | 0x0008 = 0x0009.
WPARAM MouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
    WPARAM w = 0;
    if (b & Qt::LeftButton) w |= 0x0001;
    if (b & Qt::RightButton) w |= 0x0002;
    if (m & Qt::ShiftModifier) w |= 0x0004;
    if (m & Qt::ControlModifier) w |= 0x0008;
    if (b & Qt::MiddleButton) w |= 0x0010;
    return w;
}

}  // namespace

// The application-wide event filter: OnMessage for input, activation, idle passes and
// the tool-tip timing.
class TApplication::EventFilter : public QObject {
public:
    // Single shot, so each arming brings at most one tip.
    explicit EventFilter(TApplication& app) : app_(app) {
        hintTimer_.setSingleShot(true);
        QObject::connect(&hintTimer_, &QTimer::timeout, this, [this] { ShowPendingHint(); });
    }

    // Returning true keeps the event from its target. Hints and the idle pass are handled before
    // OnMessage is looked at, so they work without such a handler.
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type t = e->type();
        switch (t) {
            case QEvent::ApplicationActivate:
                // The filter sees events of every object in the application; the test for qApp
                // lets the handler run just for the application's own activation.
                if (watched == qApp && app_.OnActivate) app_.OnActivate(&app_);
                break;
            case QEvent::ApplicationDeactivate:
                if (watched == qApp) {
                    CancelHint();
                    if (app_.OnDeactivate) app_.OnDeactivate(&app_);
                }
                break;
            case QEvent::ToolTip:
                return true;  // tool tips run on our own timing below
            case QEvent::StatusTip:
                // The menu item under the mouse (an empty tip when it leaves the item). The event
                // climbs the parents of its target: each pass sets the same text.
                app_.SetHint(static_cast<QStatusTipEvent*>(e)->tip().toStdString());
                break;
            case QEvent::Enter:
            case QEvent::Leave:
                if (t == QEvent::Leave && watched == hintWidget_) CancelHint();
                // Most controls see no mouse moves without a button held; entering and leaving
                // them still tells what the pointer is over now.
                if (watched->isWidgetType()) PointerOver(QApplication::widgetAt(QCursor::pos()));
                break;
            default:
                break;
        }
        // The idle pass is itself started by a timer. If timer events armed it, each pass would
        // bring on the next and OnIdle would run without pause even when it reports done.
        if (t != QEvent::Timer && t != QEvent::Paint && t != QEvent::UpdateRequest && t != QEvent::MetaCall &&
            t != QEvent::DeferredDelete)
            app_.ArmIdle();

        const bool input = t == QEvent::KeyPress || t == QEvent::KeyRelease ||
                           t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                           t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove || t == QEvent::Wheel;
        if (!input || !watched->isWidgetType()) return false;
        // Qt offers an event that a widget ignored to its parents as well; the program
        // sees it once, where it first arrived: keys at the focused widget (or the
        // window when nothing has the focus), the mouse at the innermost widget.
        auto* w = static_cast<QWidget*>(watched);
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
            QWidget* focus = QApplication::focusWidget();
            if (focus ? w != focus : !w->isWindow()) return false;
        } else if (t == QEvent::Wheel) {
            if (w->childAt(static_cast<QWheelEvent*>(e)->position().toPoint())) return false;
        } else if (w->childAt(static_cast<QMouseEvent*>(e)->position().toPoint())) {
            return false;
        }

        if (t == QEvent::MouseMove) {
            // Menus give their hints through status tips (above).
            if (!InMenu(w)) app_.HintMouseMove(ControlOf(w));
            TrackHint(w, static_cast<QMouseEvent*>(e));
        }
        // Acting on a widget ends its tip and any pending one; releasing a button or key does not.
        if (t == QEvent::MouseButtonPress || t == QEvent::KeyPress || t == QEvent::Wheel) CancelHint();

        if (!app_.OnMessage) return false;
        TMsg msg;
        msg.hwnd = WinControlOf(watched);
        // A widget outside any windowed control has no window to name in the message, so its event
        // goes on to Qt untouched.
        if (!msg.hwnd) return false;
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool alt = k->modifiers() & Qt::AltModifier;
            msg.message =
                t == QEvent::KeyPress ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            msg.wParam = VirtualKeyFromQt(k->key(), k->modifiers() & Qt::KeypadModifier);
            // Bit 30 marks an auto-repeated key, so a handler can tell it from the first press.
            msg.lParam = k->isAutoRepeat() ? 0x40000001 : 1;
        } else if (t == QEvent::Wheel) {
            auto* w = static_cast<QWheelEvent*>(e);
            msg.message = WM_MOUSEWHEEL;
            // The delta is signed. Narrowing it to 16 bits before the shift keeps the sign from
            // spilling upward: -120 becomes 0xFF88 in the high half, with the buttons and modifier
            // keys in the low half.
            msg.wParam = (static_cast<WPARAM>(static_cast<std::uint16_t>(w->angleDelta().y())) << 16) |
                         MouseKeys(w->buttons(), w->modifiers());
            // The wheel message carries screen coordinates, while the mouse messages below use
            // those of the window in hwnd.
            msg.lParam = PackPoint(w->globalPosition().toPoint());
        } else {
            auto* m = static_cast<QMouseEvent*>(e);
            // Index into the three tables below. A move has no button of its own and does not use
            // it.
            const int b = m->button() == Qt::RightButton ? 1 : m->button() == Qt::MiddleButton ? 2 : 0;
            static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
            static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
            static constexpr UINT kDbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
            msg.message = t == QEvent::MouseMove            ? WM_MOUSEMOVE
                          : t == QEvent::MouseButtonPress   ? kDown[b]
                          : t == QEvent::MouseButtonRelease ? kUp[b]
                                                            : kDbl[b];
            msg.wParam = MouseKeys(m->buttons(), m->modifiers());
            // The event's own position is relative to the watched widget, which may lie inside
            // hwnd, so the point goes through screen coordinates to reach the right origin.
            msg.lParam = PackPoint(msg.hwnd->mapFromGlobal(m->globalPosition().toPoint()));
        }
        return app_.FilterMessage(msg);
    }

    // The widget under the pointer changed: its control's long hint becomes the application's
    // hint, and the tip of the nearest widget with one is timed.
    void PointerOver(QWidget* w) {
        // A null widget, with the pointer outside the program, passes on and clears the hint;
        // menus leave early because status tips serve them.
        if (w && InMenu(w)) return;
        app_.HintMouseMove(ControlOf(w));
        QWidget* tip = w;
        while (tip && tip->toolTip().isEmpty() && !tip->isWindow()) tip = tip->parentWidget();
        if (!tip || tip->toolTip().isEmpty() || !app_.showHint_) {
            if (hintWidget_ && hintWidget_ != tip) CancelHint();
            return;
        }
        // Moving between children that share this tip's widget must not restart its pause.
        if (tip == hintWidget_) return;
        const bool active = QToolTip::isVisible();
        hintWidget_ = tip;
        // While a tip is already showing, the next one comes after the short pause, so sweeping
        // along a toolbar does not wait the full time each time.
        hintTimer_.start(active ? app_.hintShortPause_ : app_.hintPause_);
    }

    // A mouse move restarts the hint timer only when the mouse really moved.
    void TrackHint(QWidget* w, QMouseEvent* m) {
        const QPoint g = m->globalPosition().toPoint();
        if (g == lastMousePos_) return;
        lastMousePos_ = g;
        if (!app_.showHint_ || w->toolTip().isEmpty()) {
            if (hintWidget_ && hintWidget_ != w) CancelHint();
            return;
        }
        // A tip already open for this widget stays. Before it opens, each real move starts the
        // pause again, so it appears once the mouse rests.
        if (w == hintWidget_ && QToolTip::isVisible()) return;
        const bool active = QToolTip::isVisible();
        hintWidget_ = w;
        hintTimer_.start(active ? app_.hintShortPause_ : app_.hintPause_);
    }

    void ShowPendingHint() {
        // Things may have changed during the pause: the widget may be gone or hints switched off,
        // so the conditions are tested again.
        if (!hintWidget_ || !app_.showHint_) return;
        // No tip over an open menu (a drop-down shows under the button that opened it).
        if (QApplication::activePopupWidget()) return;
        if (!hintWidget_->underMouse() &&
            !hintWidget_->rect().contains(hintWidget_->mapFromGlobal(QCursor::pos())))
            return;
        ShowTip(hintWidget_, hintWidget_->toolTip());
    }

    void ShowHintNow(QWidget* w, const QString& text) {
        // A pending tip would otherwise replace this one a moment later. This way round also skips
        // the tests of ShowPendingHint, including the one for hints being switched on.
        hintTimer_.stop();
        hintWidget_ = w;
        ShowTip(w, text);
    }

    // The tip as OnShowHint leaves it, broken to its width.
    void ShowTip(QWidget* w, const QString& tip) {
        std::string text = tip.toStdString();
        THintInfo info;
        info.CursorPos = info.HintPos = FromQPoint(QCursor::pos());
        // PrepareHint may change the text, the position and the limits, so measuring comes after
        // it; false means no tip at all.
        if (!app_.PrepareHint(ControlOf(w), text, info)) return;
        const QFontMetrics metrics(QToolTip::font());
        // Widths are measured in the tool tip's own font, the one the text will be drawn in.
        const std::string shown = WrapHintText(text, info.HintMaxWidth, [&](const std::string& s) {
            return metrics.horizontalAdvance(QString::fromStdString(s));
        });
        // With -1 Qt picks the display time itself, from the length of the text.
        QToolTip::showText(ToQPoint(info.HintPos), QString::fromStdString(shown), w, {},
                           info.HideTimeout > 0 ? info.HideTimeout : -1);
    }

    static bool InMenu(const QWidget* w) {
        for (; w; w = w->parentWidget())
            if (qobject_cast<const QMenu*>(w) || qobject_cast<const QMenuBar*>(w)) return true;
        return false;
    }

    void CancelHint() {
        hintTimer_.stop();
        // Without a hint widget a visible tip was not started here and is left alone.
        if (hintWidget_ && QToolTip::isVisible()) QToolTip::hideText();
        // Forgetting the widget lets the same one be timed afresh when the pointer comes back.
        hintWidget_ = nullptr;
    }

private:
    TApplication& app_;
    QTimer hintTimer_;
    // Turns null by itself when the widget is destroyed, which can happen between arming the timer
    // and its timeout.
    QPointer<QWidget> hintWidget_;
    QPoint lastMousePos_;
};

TApplication& TApplication::Instance() {
    // Made once and kept for the whole run; the forms it owns are freed when the
    // QApplication goes (below), while widgets can still be destroyed.
    static TApplication* instance = new TApplication;
    return *instance;
}

namespace {
// Qt's post routines are plain functions without arguments, so this one finds the application
// through Instance.
void FreeApplicationForms() {
    TApplication::Instance().DestroyOwnedForms();
}
}  // namespace

TApplication::TApplication() : TComponent(nullptr) {
    filter_ = std::make_unique<EventFilter>(*this);
    // This runs once, at the first Instance call, and is not tried again. Without a QApplication
    // by then, neither the filter nor the freeing of the forms is set up.
    if (qApp) {
        qApp->installEventFilter(filter_.get());
        qAddPostRoutine(FreeApplicationForms);
    }
    // The filter is the parent and frees the timer. An interval of 0 lets it fire once the waiting
    // events have been handled.
    idleTimer_ = new QTimer(filter_.get());
    idleTimer_->setSingleShot(true);
    idleTimer_->setInterval(0);
    QObject::connect(idleTimer_, &QTimer::timeout, filter_.get(), [this] { IdlePass(); });
}

// Defined here because the unique_ptr to the filter needs the complete EventFilter class to delete
// it.
TApplication::~TApplication() = default;

void TApplication::DestroyOwnedForms() {
    // Cleared first, so code that runs while the forms are destroyed finds no pointer to a dead
    // main form.
    mainForm_ = nullptr;
    DestroyComponents();
}

// Returns at once when nothing is waiting, unlike HandleMessage, which sleeps until an event
// comes.
void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Forms released with Release go now, as the class library frees them here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::HandleMessage() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // The null receiver means every object with a deferred deletion posted, not one form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::Run() {
    if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
    // Closing the last window must not end the loop; Terminate does that.
    qApp->setQuitOnLastWindowClosed(false);
    ArmIdle();
    // QCoreApplication::exit has no effect on a loop not yet started, so a Terminate called during
    // start-up is remembered in the flag and the loop is not entered.
    if (!terminated_) QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    // exit, not quit: Qt's quit first closes every top-level window and gives up when one refuses,
    // and a form always refuses the window system's close (it runs its own Close instead). The
    // end of the message loop is the main form's decision alone; the other forms go with it.
    QCoreApplication::exit(0);
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
}

std::string TApplication::ExeName() const {
    return QCoreApplication::applicationFilePath().toStdString();
}

bool TApplication::Active() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void TApplication::SetHintHidePause(int ms) {
    hintHidePause_ = ms;
}

void TApplication::SetHintColor(TColor c) {
    hintColor_ = c;
    // Works on a copy of the current palette, so the other tool tip colours stay as they are.
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, ToQColor(c));
    QToolTip::setPalette(pal);
}

void TApplication::CancelHint() {
    filter_->CancelHint();
}

void TApplication::ActivateHint(TControl* control, const std::string& hint) {
    if (control) filter_->ShowHintNow(control->InnerWidget(), QString::fromStdString(hint));
}

bool TApplication::FilterMessage(TMsg& msg) {
    if (!OnMessage) return false;
    // Starts as false, so a handler that does not touch it lets the event through.
    bool handled = false;
    OnMessage(msg, handled);
    return handled;
}

void TApplication::ArmIdle() {
    // An armed timer is left alone, so a burst of events leads to one pass. Without an OnIdle
    // handler nothing is armed; one assigned later is picked up at the next event.
    if (OnIdle && idleTimer_ && !idleTimer_->isActive()) idleTimer_->start();
}

// The error goes to stderr in any case but the silent one. After that OnException, when set, takes
// the place of the error box, even if it throws itself.
void TApplication::HandleException(TObject* Sender, const std::exception& e, const std::string& doing) {
    // The silent exception: it ends the handler that raised it, and nothing more is said.
    if (dynamic_cast<const EAbort*>(&e)) return;
    if (doing.empty())
        std::fprintf(stderr, "K7 - Tolvaro: error: %s\n", e.what());
    else
        std::fprintf(stderr, "K7 - Tolvaro: error while %s: %s\n", doing.c_str(), e.what());
    if (OnException) {
        try {
            OnException(Sender, e);
        } catch (const std::exception& again) {
            // The handler of errors failed too: its text is all that is left to tell.
            std::fprintf(stderr, "K7 - Tolvaro: error in the error handler: %s\n", again.what());
        }
        return;
    }
    ShowException(e, doing);
}

// Queues the error instead of opening the box here, so the failing handler can finish first. An
// error with the same message and activity as the one on screen or one waiting is dropped: a timer
// that fails every second gives one box, not a pile.
void TApplication::ShowException(const std::exception& e, const std::string& doing) {
    if (!ExceptionBox) return;
    PendingError error{e.what(), doing};
    const auto same = [&](const PendingError& x) {
        return x.message == error.message && x.doing == error.doing;
    };
    if ((showingError_ && same(shownError_)) ||
        std::any_of(pendingErrors_.begin(), pendingErrors_.end(), same))
        return;
    pendingErrors_.push_back(std::move(error));
    // One posted call empties the whole queue, so three different errors in a row post it once.
    if (errorBoxPosted_) return;
    errorBoxPosted_ = true;
    QTimer::singleShot(0, filter_.get(), [this] { ShowPendingExceptions(); });
}

void TApplication::ShowPendingExceptions() {
    // Cleared before the box opens, so an error raised during its loop can post again. That nested
    // call returns at the next test, and the loop below shows the error after the current box
    // closes.
    errorBoxPosted_ = false;
    if (showingError_) return;  // the open box's loop takes the rest in turn
    showingError_ = true;
    // The box is tested on each turn, as code run while the last one was open may have unset it.
    while (!pendingErrors_.empty() && ExceptionBox) {
        // Copied before the erase, which destroys the queue's own entry; ShowException also
        // compares new errors with this copy.
        shownError_ = pendingErrors_.front();
        pendingErrors_.erase(pendingErrors_.begin());
        try {
            ExceptionBox(shownError_.message, shownError_.doing);
        } catch (const std::exception& again) {
            std::fprintf(stderr, "K7 - Tolvaro: the error box failed: %s\n", again.what());
        }
    }
    // With the shown error forgotten, the same failure can be reported again later.
    shownError_ = {};
    showingError_ = false;
}

void TApplication::IdlePass() {
    if (!OnIdle) return;
    // A handler that leaves this alone gets no further pass until another event arrives.
    bool done = true;
    try {
        OnIdle(this, done);
    } catch (const std::exception& e) {
        HandleException(this, e, "working between other events");
    }
    // Not done: another pass as soon as the queue is empty again. Done: the next
    // event re-arms the pass (the event filter).
    if (!done) idleTimer_->start();
}

// ---------------------------------------------------------------------------
// TScreen

TScreen& TScreen::Instance() {
    static TScreen* instance = new TScreen;  // kept for the whole run
    return *instance;
}

// The list holds plain pointers and does not own the forms, so a form must be removed before it is
// destroyed.
void TScreen::AddForm(TForm* form) {
    forms_.push_back(form);
}

void TScreen::RemoveForm(TForm* form) {
    std::erase(forms_, form);
}

// An active window that is not in the form list, such as a Qt dialog, gives null.
TForm* TScreen::ActiveForm() const {
    QWidget* w = QApplication::activeWindow();
    for (TForm* f : forms_)
        if (f == w) return f;
    return nullptr;
}

TControl* TScreen::ActiveControl() const {
    return ControlOf(QApplication::focusWidget());
}

// The primary monitor is put first, so it has number 0 and MonitorNum equals the index in the
// result. Without any screen the list is empty.
std::vector<TMonitor> TScreen::AllMonitors() const {
    std::vector<TMonitor> out;
    QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<QScreen*> order;
    if (primary) order.push_back(primary);
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary) order.push_back(s);
    for (QScreen* s : order) {
        TMonitor m;
        m.MonitorNum = static_cast<int>(out.size());
        m.Primary = s == primary;
        m.BoundsRect = FromQRect(s->geometry());
        m.WorkareaRect = FromQRect(s->availableGeometry());
        out.push_back(m);
    }
    return out;
}

// Width and height are each the largest found, not those of one monitor: 1920 x 1080 beside 1080 x
// 1920 gives 1920 x 1920.
TSize TScreen::LargestMonitorSize() const {
    TSize largest{0, 0};
    for (const TMonitor& m : AllMonitors()) {
        largest.cx = std::max(largest.cx, m.Width());
        largest.cy = std::max(largest.cy, m.Height());
    }
    return largest;
}

int TScreen::MonitorCount() const {
    return static_cast<int>(AllMonitors().size());
}

TMonitor TScreen::Monitors(int index) const {
    // An index out of range throws std::out_of_range; a negative one turns into a huge unsigned
    // value and throws too.
    return AllMonitors().at(static_cast<std::size_t>(index));
}

TMonitor TScreen::MonitorFromRect(const TRect& r, TMonitorDefaultTo fallback) const {
    const auto all = AllMonitors();
    // The monitor sharing the largest area with the rectangle.
    int best = -1;
    long long bestArea = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        TRect cut;
        if (IntersectRect(cut, all[i].BoundsRect, r)) {
            const long long area = static_cast<long long>(cut.Width()) * cut.Height();
            // Strictly larger, so of two equal shares the earlier monitor wins, and the primary is
            // the earliest.
            if (area > bestArea) {
                bestArea = area;
                best = static_cast<int>(i);
            }
        }
    }
    if (best >= 0) return all[best];
    // With no overlap at all the centre of the rectangle stands in for it, and the fallback
    // decides.
    return MonitorFromPoint(CenterPoint(r), fallback);
}

TMonitor TScreen::MonitorFromPoint(TPoint p, TMonitorDefaultTo fallback) const {
    const auto all = AllMonitors();
    for (const auto& m : all)
        if (m.BoundsRect.Contains(p)) return m;
    // MonitorNum -1 marks that no monitor was found; with no screens this is the answer whatever
    // the fallback.
    if (all.empty() || fallback == mdNull) {
        TMonitor none;
        none.MonitorNum = -1;
        return none;
    }
    if (fallback == mdPrimary) return all.front();
    long long bestDistance = LLONG_MAX;
    TMonitor best = all.front();
    for (const auto& m : all) {
        // Distance to the nearest edge, 0 when the point lies within the monitor's span on this
        // axis. Right is the first column outside, hence the + 1: with Right at 1920, x = 1920 is
        // one pixel away.
        const long long dx = p.X < m.BoundsRect.Left     ? m.BoundsRect.Left - p.X
                             : p.X >= m.BoundsRect.Right ? p.X - m.BoundsRect.Right + 1
                                                         : 0;
        const long long dy = p.Y < m.BoundsRect.Top       ? m.BoundsRect.Top - p.Y
                             : p.Y >= m.BoundsRect.Bottom ? p.Y - m.BoundsRect.Bottom + 1
                                                          : 0;
        // Squared distances order the same way as real ones, so no root is needed.
        const long long d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = m;
        }
    }
    return best;
}

TMonitor TScreen::MonitorFromWindow(const TControl* window, TMonitorDefaultTo fallback) const {
    // Without a window the screen origin is looked up instead.
    if (!window) return MonitorFromPoint(TPoint(0, 0), fallback);
    const QWidget* top = window->window();
    // The whole top-level window counts, with its frame, not just the control passed in.
    return MonitorFromRect(FromQRect(top->frameGeometry()), fallback);
}

int TScreen::Width() const {
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen the size is 0; the rectangles below are then default ones.
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

TRect TScreen::WorkAreaRect() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? FromQRect(s->availableGeometry()) : TRect();
}

TRect TScreen::DesktopRect() const {
    QScreen* s = QGuiApplication::primaryScreen();
    // The virtual geometry spans all the screens of the desktop, so its left or top may be
    // negative.
    return s ? FromQRect(s->virtualGeometry()) : TRect();
}

// Qt stacks override cursors, and each set needs its own restore. At most one entry is kept here:
// going from the default to one cursor, then another, then back is one set, one change and one
// restore. Setting the same cursor twice does nothing.
void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    const bool had = cursor_ != crDefault;
    cursor_ = cursor;
    if (cursor == crDefault) {
        if (had) QGuiApplication::restoreOverrideCursor();
    } else if (had) {
        QGuiApplication::changeOverrideCursor(QtCursorOf(cursor));
    } else {
        QGuiApplication::setOverrideCursor(QtCursorOf(cursor));
    }
}

// ---------------------------------------------------------------------------
// TMouse

TMouse& TMouse::Instance() {
    static TMouse instance;
    return instance;
}

TPoint TMouse::CursorPos() const {
    return FromQPoint(QCursor::pos());
}
void TMouse::SetCursorPos(TPoint p) {
    QCursor::setPos(ToQPoint(p));
}
int TMouse::WheelScrollLines() const {
    return QApplication::wheelScrollLines();
}
