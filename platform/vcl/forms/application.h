// application.h — the program-wide objects Application, Screen and Mouse: the message
// loop (ProcessMessages, Run, Terminate, OnIdle, OnMessage), form creation, hint timing,
// the list of forms, monitors and the program-wide cursor.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/hint_info.h"

class TForm;
class QTimer;

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
// Msg describes a queued message or an input event (WM_KEYDOWN, WM_LBUTTONDOWN …,
// hwnd = the control it is for); Handled = true drops it.
using TMessageEvent = std::function<void(TMsg& Msg, bool& Handled)>;

class TApplication : public TComponent {
public:
    // The one instance (made on first use, after the QApplication).
    static TApplication& Instance();
    ~TApplication() override;

    // Handles the events waiting now (posted messages, input, timers, paints), then returns.
    void ProcessMessages();
    // Runs the event loop until Terminate (or the main form closes).
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Waits for the next event and handles it (and whatever else is waiting).
    void HandleMessage();

    TForm* MainForm() const { return mainForm_; }
    void SetMainForm(TForm* form) { mainForm_ = form; }
    // Creates a form owned by the application; the first one becomes MainForm.
    template <class T, class... Args>
    T* CreateForm(Args&&... args) {
        T* form = new T(this, std::forward<Args>(args)...);  // owned by the application
        form->AfterConstruction();
        if (!mainForm_) mainForm_ = form;
        return form;
    }

    std::string Title() const { return title_; }
    void SetTitle(const std::string& title);
    // The running program's path.
    std::string ExeName() const;
    bool Active() const;

    // Tool tips: ShowHint switches every control's hint off or on; the pauses time them.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v) { showHint_ = v; }
    int HintPause() const { return hintPause_; }
    void SetHintPause(int ms) { hintPause_ = ms; }
    int HintShortPause() const { return hintShortPause_; }
    void SetHintShortPause(int ms) { hintShortPause_ = ms; }
    int HintHidePause() const { return hintHidePause_; }
    void SetHintHidePause(int ms);
    TColor HintColor() const { return hintColor_; }
    void SetHintColor(TColor c);
    // Hides the tool tip that shows now.
    void CancelHint();
    // Shows `hint` for `control` at the mouse now (a tool tip at the cursor).
    void ActivateHint(TControl* control, const std::string& hint);
    // The tool tip `text` for `control` as OnShowHint leaves it (the hide pause and no width
    // limit to begin with); false when no tip is to show.
    bool PrepareHint(TControl* control, std::string& text, THintInfo& info);

    // The long hint of what the mouse is over: the control under it (or its nearest parent
    // with a hint), or the menu item under it while a menu is open. OnHint runs when it changes.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    // A mouse move over `control`: its long hint becomes Hint.
    void HintMouseMove(const TControl* control);
    TNotifyEvent OnHint;
    // Runs before every tool tip shows.
    TShowHintEvent OnShowHint;

    // OnIdle runs whenever the event queue is empty; it is asked again at once while it
    // leaves Done false, and after the next event when it sets Done true (the default).
    TIdleEvent OnIdle;
    TMessageEvent OnMessage;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    // Exceptions that no event handler caught (they are caught where the event loop hands
    // the event over: TProgramApplication, the posted messages, the idle pass) come to
    // HandleException: their text and what the program was doing (`doing`, "clicking "OK"
    // in "Find"") go to standard error, then to OnException when it is set, else to
    // ShowException. The program goes on.
    std::function<void(TObject* Sender, const std::exception& e)> OnException;
    void HandleException(TObject* Sender, const std::exception& e, const std::string& doing = {});
    // The error box, shown once the failing handler has been left (never from inside a paint
    // or a mouse press), one at a time; the same error again while its box is open is not
    // shown twice.
    void ShowException(const std::exception& e, const std::string& doing);
    // The box itself: the program's standard error box, installed with its first window.
    // Unset, the text on standard error is all.
    std::function<void(const std::string& message, const std::string& doing)> ExceptionBox;

    // Offers a posted message or input event to OnMessage; true when it was handled there.
    bool FilterMessage(TMsg& msg);
    // Arms the idle pass (events arriving call it; so does Run).
    void ArmIdle();
    // Frees the forms the application owns (when the QApplication goes).
    void DestroyOwnedForms();

private:
    TApplication();
    class EventFilter;
    friend class EventFilter;
    void IdlePass();
    std::unique_ptr<EventFilter> filter_;
    QTimer* idleTimer_ = nullptr;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    std::string title_;
    bool showHint_ = true;
    int hintPause_ = 500;
    int hintShortPause_ = 50;
    int hintHidePause_ = 2500;
    TColor hintColor_ = clInfoBk;
    std::string hint_;
    bool wasActive_ = false;
    void ShowPendingExceptions();
    struct PendingError {
        std::string message, doing;
    };
    std::vector<PendingError> pendingErrors_;
    PendingError shownError_;
    bool errorBoxPosted_ = false;
    bool showingError_ = false;
};

// ---------------------------------------------------------------------------
class TMonitor {
public:
    int MonitorNum = 0;
    bool Primary = false;
    TRect BoundsRect;
    TRect WorkareaRect;
    int Left() const { return BoundsRect.Left; }
    int Top() const { return BoundsRect.Top; }
    int Width() const { return BoundsRect.Width(); }
    int Height() const { return BoundsRect.Height(); }
};

enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

class TScreen {
public:
    static TScreen& Instance();

    int FormCount() const { return static_cast<int>(forms_.size()); }
    TForm* Forms(int index) const { return forms_.at(static_cast<std::size_t>(index)); }
    // The form whose window is active, or nullptr.
    TForm* ActiveForm() const;
    TControl* ActiveControl() const;

    // Monitors as the window system reports them now (the primary one first).
    int MonitorCount() const;
    TMonitor Monitors(int index) const;
    std::vector<TMonitor> AllMonitors() const;
    // The widest and the tallest of the monitors, each side on its own ({0, 0} without one).
    TSize LargestMonitorSize() const;
    // The monitor that holds the point; when none does, the nearest one (mdNearest),
    // the primary one (mdPrimary), or a MonitorNum of -1 (mdNull).
    TMonitor MonitorFromPoint(TPoint p, TMonitorDefaultTo fallback = mdNearest) const;
    TMonitor MonitorFromWindow(const TControl* window, TMonitorDefaultTo fallback = mdNearest) const;
    TMonitor MonitorFromRect(const TRect& r, TMonitorDefaultTo fallback = mdNearest) const;

    // The primary screen's size and work area; the desktop spans every monitor.
    int Width() const;
    int Height() const;
    TRect WorkAreaRect() const;
    TRect DesktopRect() const;
    int PixelsPerInch() const { return 96; }

    // The program-wide cursor: crDefault lets each control show its own.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    void AddForm(TForm* form);
    void RemoveForm(TForm* form);

private:
    TScreen() = default;
    std::vector<TForm*> forms_;
    TCursor cursor_ = crDefault;
};

class TMouse {
public:
    static TMouse& Instance();
    TPoint CursorPos() const;
    void SetCursorPos(TPoint p);
    int WheelScrollLines() const;
};

// Application->…, Screen->…, Mouse->… as in the class library.
template <class T>
struct TGlobalRef {
    T* operator->() const { return &T::Instance(); }
    T& operator*() const { return T::Instance(); }
};
inline constexpr TGlobalRef<TApplication> Application{};
inline constexpr TGlobalRef<TScreen> Screen{};
inline constexpr TGlobalRef<TMouse> Mouse{};
