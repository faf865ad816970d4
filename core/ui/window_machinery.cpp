// window_machinery.cpp — the program-wide filter of input to disabled and blocked windows.
#include "core/ui/window_machinery.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include "core/ui/question_dialog.h"
#include "platform/vcl/base/byte_io.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/keys.h"

namespace core {

namespace {

// Filters key and mouse input for the whole program with two filters that InstallWindowMachinery
// sets up once the application object exists. The Qt filter counts input, turns keys and clicks on
// disabled or blocked windows into message values and passes them to FilterDisabledWindowMessage;
// a message that comes back as WM_NULL is swallowed. The native xcb filter does the same job for
// presses that Qt drops before its own filters see them. Clicks end in ActivateModalForms, keys in
// a beep. Both filters share the beep slot, while the counters are fed by the Qt filter alone.
std::function<void()>& BeepSlot() {
    static std::function<void()> beep;
    return beep;
}

void SystemBeep() {
    if (BeepSlot())
        BeepSlot()();
    else
        QApplication::beep();
}

InputCounts& Counts() {
    static InputCounts counts;
    return counts;
}

// Qt hands a key or mouse event to the QWindow first and then to a widget, so counting widgets
// alone keeps one press from counting twice. The same reason makes the repeat test below
// necessary.
void Count(QObject* watched, QEvent* e) {
    if (!watched->isWidgetType()) return;
    // Qt offers an ignored event to the parents as well, as the same event: counted once.
    static const QEvent* last = nullptr;
    static quint64 lastStamp = 0;
    static QEvent::Type lastType = QEvent::None;
    auto* input = static_cast<QInputEvent*>(e);
    // The address alone does not identify an event, because a new event may be built where the
    // last one lay; time stamp and type must match as well.
    if (e == last && input->timestamp() == lastStamp && e->type() == lastType) return;
    last = e;
    lastStamp = input->timestamp();
    lastType = e->type();
    InputCounts& c = Counts();
    switch (e->type()) {
        case QEvent::KeyPress:
            ++c.Keys;
            break;
        case QEvent::MouseButtonPress:
        // Qt sends a double click in place of the second press, so it counts as a press: two quick
        // clicks raise Buttons by 2.
        case QEvent::MouseButtonDblClick:
            ++c.Buttons;
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) ++c.PrimaryPresses;
            break;
        case QEvent::Wheel:
            ++c.Wheels;
            break;
        case QEvent::MouseMove:
            ++c.Moves;
            break;
        default:
            break;
    }
}

bool IsMouseDownMessage(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDOWN || m == WM_RBUTTONDBLCLK ||
           m == WM_MBUTTONDOWN || m == WM_MBUTTONDBLCLK;
}

// Whether `ancestor` owns `window` through Qt parents or transient parents.
bool OwnedBy(const QWidget* window, const QWidget* ancestor) {
    for (const QWidget* p = window->parentWidget(); p; p = p->parentWidget())
        if (p->window() == ancestor) return true;
    // A window may be tied to its owner at window-system level without a widget parent. Without a
    // native window on either side there is nothing to compare, and the answer is false.
    if (const QWindow* h = window->windowHandle()) {
        const QWindow* a = ancestor->windowHandle();
        for (const QWindow* t = h->transientParent(); t && a; t = t->transientParent())
            if (t == a) return true;
    }
    return false;
}

// The program-wide filter: the Qt side of FilterDisabledWindowMessage.
class DisabledInputFilter : public QObject {
public:
    explicit DisabledInputFilter(QObject* parent) : QObject(parent) {}
    // Returns true, which stops delivery, just for swallowed keys. Clicks keep their WM_SETCURSOR
    // message and go on to Qt.
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::Wheel || t == QEvent::MouseMove) Count(watched, e);
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::MouseButtonPress &&
            t != QEvent::MouseButtonDblClick)
            return false;
        Count(watched, e);
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        // Cheap test first: most input reaches enabled windows.
        if (IsWindowChainEnabled(w)) return false;

        DisabledWindowServices services;
        // The chain was tested a few lines above, so the answer is fixed here instead of walking
        // the parents again.
        services.ChainEnabled = [] { return false; };
        services.Beep = SystemBeep;
        services.ActivateModal = [] { ActivateModalForms(); };
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool alt = k->modifiers() & Qt::AltModifier;
            // The control acts on the key-up notification, which is swallowed too.
            message = t == QEvent::KeyPress ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : CN_KEYUP;
            wParam = VirtualKeyFromQt(k->key(), k->modifiers() & Qt::KeypadModifier);
            lParam = 1;
        } else {
            // A click on a disabled window: only the top-level window's state counts, as
            // a disabled control inside an enabled window just ignores the click.
            if (IsWindowEnabledNow(w->window())) return false;
            auto* m = static_cast<QMouseEvent*>(e);
            const UINT down = m->button() == Qt::RightButton    ? WM_RBUTTONDOWN
                              : m->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                                : WM_LBUTTONDOWN;
            message = WM_SETCURSOR;
            // The cast to 16 bits keeps the sign of HTERROR out of the upper half: a right click
            // (0x0204) with -2 (0xFFFE) gives 0x0204FFFE.
            lParam = static_cast<LPARAM>((static_cast<std::uint32_t>(down) << 16) |
                                         static_cast<std::uint16_t>(HTERROR));
        }
        FilterDisabledWindowMessage(message, wParam, lParam, services);
        return message == WM_NULL;
    }
};

// X11 only: keys and clicks that reach a window blocked by a modal window.
class BlockedWindowNativeFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !message) return false;
        // Every xcb event is at least 32 bytes long.
        const X11Input in = ParseX11InputEvent(static_cast<const std::uint8_t*>(message), 32);
        if (in.kind == X11Input::None) return false;
        QWidget* target = nullptr;
        // internalWinId answers 0 for a widget without a native window, where winId would create
        // one just for this comparison.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->internalWinId() == in.window) target = w;
        if (!target || !IsWindowBlockedByModal(target)) return false;
        if (in.kind == X11Input::KeyPress) {
            if (!IsSilentX11Keycode(in.keycode)) SystemBeep();
        } else {
            ActivateModalForms();
        }
        return false;  // Qt drops it for the blocked window itself
    }
};

std::uint32_t ReadU32(const std::uint8_t* b) {
    return GetU32LE(b);
}

}  // namespace

X11Input ParseX11InputEvent(const std::uint8_t* bytes, std::size_t size) {
    X11Input in;
    if (!bytes || size < 32) return in;
    // The top bit marks an event sent by another client with SendEvent; masked off, 0x84 is read
    // as a button press (4) too.
    const std::uint8_t type = bytes[0] & 0x7F;
    constexpr std::uint8_t kKeyPress = 2, kButtonPress = 4, kGenericEvent = 35;
    constexpr std::uint16_t kXiButtonPress = 4;
    if (type == kKeyPress || type == kButtonPress) {
        // response type, detail, sequence, time, root, event window …
        in.kind = type == kKeyPress ? X11Input::KeyPress : X11Input::ButtonPress;
        in.keycode = bytes[1];
        // The fields before the event window take 1 + 1 + 2 + 4 + 4 = 12 bytes.
        in.window = ReadU32(bytes + 12);
    } else if (type == kGenericEvent) {
        // response type, extension, sequence, length, event type, device, time, detail,
        // root, event window …
        const std::uint16_t event = static_cast<std::uint16_t>(bytes[8] | bytes[9] << 8);
        if (event != kXiButtonPress) return in;
        in.kind = X11Input::ButtonPress;
        // Here the event window follows 1 + 1 + 2 + 4 + 2 + 2 + 4 + 4 + 4 = 24 bytes. It still
        // lies within the 32 bytes that the size test guarantees.
        in.window = ReadU32(bytes + 24);
    }
    return in;
}

// X key codes name physical keys, so this list is separate from the virtual-key ranges in
// IsSilentDisabledKey. The codes of the numeric keypad are not in it, and those keys beep.
bool IsSilentX11Keycode(std::uint8_t keycode) {
    switch (keycode) {
        case 37:   // Control_L
        case 105:  // Control_R
        case 50:   // Shift_L
        case 62:   // Shift_R
        case 64:   // Alt_L
        case 108:  // Alt_R
        case 66:   // Caps_Lock
        case 77:   // Num_Lock
        case 78:   // Scroll_Lock
        case 110:  // Home
        case 111:  // Up
        case 112:  // Prior
        case 113:  // Left
        case 114:  // Right
        case 115:  // End
        case 116:  // Down
        case 117:  // Next
            return true;
        default:
            return false;
    }
}

bool IsSilentDisabledKey(WPARAM key) {
    return (key >= 16 && key <= 18) || key == 20 || (key >= 33 && key <= 41) || key == 144 || key == 145 ||
           (key >= 160 && key <= 165);
}

void FilterDisabledWindowMessage(UINT& message, WPARAM& wParam, LPARAM& lParam,
                                 const DisabledWindowServices& services) {
    if (message == WM_SETCURSOR) {
        // Going through a signed 16-bit value restores the sign: 0xFFFE becomes -2 and compares
        // equal to HTERROR.
        const auto hit = static_cast<std::int16_t>(lParam & 0xFFFF);
        const auto cause = static_cast<UINT>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF);
        if (hit == HTERROR && IsMouseDownMessage(cause) && services.ActivateModal) services.ActivateModal();
        return;
    }
    // Plain key-up messages pass, but the notification range below includes CN_KEYUP. That is why
    // the Qt filter reports a release as CN_KEYUP: as WM_KEYUP it would get through.
    const bool keyMessage =
        message >= WM_KEYDOWN && message <= 0x108 && message != WM_KEYUP && message != WM_SYSKEYUP;
    const bool keyNotification = message >= CN_KEYDOWN && message <= CN_KEYDOWN + 8;
    if (keyMessage || keyNotification) SwallowDisabledWindowKey(message, wParam, lParam, services);
}

void SwallowDisabledWindowKey(UINT& message, WPARAM& wParam, LPARAM& lParam,
                              const DisabledWindowServices& services) {
    // Without a ChainEnabled function the message is left as it is, just as for an enabled chain.
    if (!services.ChainEnabled || services.ChainEnabled()) return;
    // The component notifications are missing here on purpose of the result: they are swallowed
    // without a sound, so a release does not beep after its press.
    const bool keystroke =
        message == WM_KEYDOWN || message == WM_CHAR || message == WM_SYSKEYDOWN || message == WM_SYSCHAR;
    if (keystroke && !IsSilentDisabledKey(wParam) && services.Beep) services.Beep();
    message = WM_NULL;
    wParam = 0;
    lParam = 0;
}

// The top-level window decides, so a child control gives the same answer as its window. Null, the
// modal window itself and windows it owns are not blocked, and a hidden modal window blocks
// nothing.
bool IsWindowBlockedByModal(const QWidget* window) {
    if (!window) return false;
    const QWidget* top = window->window();
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || top == modal) return false;
    // Tool tips and popups are never blocked.
    if (top->windowType() == Qt::ToolTip || top->windowType() == Qt::Popup) return false;
    return !OwnedBy(top, modal);
}

bool IsWindowEnabledNow(const QWidget* window) {
    return window && window->isEnabled() && !IsWindowBlockedByModal(window);
}

// Null counts as enabled, so a message without a window is not swallowed; IsWindowEnabledNow
// answers false for null.
bool IsWindowChainEnabled(const QWidget* window) {
    if (!window) return true;
    // Qt's isEnabled already answers for the whole parent chain up to the window.
    return window->isEnabled() && !IsWindowBlockedByModal(window);
}

bool IsWindowChainEnabled(const TControl* window) {
    if (!window) return true;
    for (const TControl* c = window; c; c = c->Parent())
        if (!c->Enabled()) return false;
    // The cast selects the QWidget overload. Without it this function would call itself without
    // end.
    return IsWindowChainEnabled(static_cast<const QWidget*>(window));
}

QWidget* FindModalDialogWindow() {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isModal()) continue;
        // Forms are left out because ActivateModalForms raises them from the screen's list. When
        // several other dialogs are open, the last one in Qt's list is the answer.
        if (dynamic_cast<TForm*>(w)) continue;
        found = w;
    }
    return found;
}

std::vector<QWidget*> ActivateModalForms() {
    std::vector<QWidget*> activated;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TForm* f = Screen->Forms(i);
        if (!f->Modal() || !f->isVisible() || !f->isEnabled()) continue;
        f->raise();
        f->activateWindow();
        activated.push_back(f);
    }
    // The dialog comes after the forms because each raise puts its window above the earlier ones;
    // raised first, it would end up behind them.
    if (QWidget* dialog = FindModalDialogWindow()) {
        dialog->raise();
        dialog->activateWindow();
        activated.push_back(dialog);
    }
    return activated;
}

void ShowStandardErrorBox(const std::string& message, const std::string& doing) {
    ShowMultiAsk({.caption = "ERROR...",
                  .shortText = message,
                  .longText = doing.empty() ? std::string("The program goes on.")
                                            : "This happened while " + doing + ".\r\rThe program goes on.",
                  .type = mtError,
                  .buttons = {"-&Ok"}});
}

void InstallWindowMachinery() {
    static DisabledInputFilter* filter = nullptr;
    // Without an application object nothing is remembered, so a later call can still install the
    // filters.
    if (filter || !qApp) return;
    filter = new DisabledInputFilter(qApp);  // owned by the application
    qApp->installEventFilter(filter);
    // A box that was set before this call is kept.
    if (!Application->ExceptionBox) Application->ExceptionBox = ShowStandardErrorBox;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // installNativeEventFilter does not take ownership, so the object must outlive its use; a
        // static one does.
        static BlockedWindowNativeFilter native;  // lives as long as the program
        qApp->installNativeEventFilter(&native);
    }
}

const InputCounts& ReceivedInput() {
    return Counts();
}

void SetDisabledKeyBeep(std::function<void()> beep) {
    BeepSlot() = std::move(beep);
}

}  // namespace core
