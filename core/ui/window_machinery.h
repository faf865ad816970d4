// window_machinery.h — what key and mouse input does to windows that are disabled or
// blocked by a modal window: keys are thrown away (with a beep for real keystrokes), a
// click brings the program's modal windows back to the front. Installed once for the
// whole program as an application-wide event filter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/forms/messages.h"

class QWidget;
class TControl;
class TForm;

namespace core {

// The class library's component notifications of keys (its CN_BASE + the key message).
inline constexpr UINT CN_BASE = 0xBC00;
inline constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
inline constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
inline constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
inline constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
inline constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
// The hit-test code of a disabled window in WM_SETCURSOR.
inline constexpr int HTERROR = -2;

// Whether the window chain of a message is enabled, and how to beep; the Qt filter
// passes its own, tests pass recording fakes.
struct DisabledWindowServices {
    std::function<bool()> ChainEnabled;
    std::function<void()> Beep;
    std::function<void()> ActivateModal;
};

// Runs on every message before it reaches its window: a click on a disabled window
// (WM_SETCURSOR with HTERROR caused by a button press) re-activates the modal windows;
// key messages to a disabled window chain are turned into a null message. The four
// values may be changed in place.
void FilterDisabledWindowMessage(UINT& message, WPARAM& wParam, LPARAM& lParam,
                                 const DisabledWindowServices& services);
// Turns a key message of a disabled window chain into a null message, beeping for
// keystrokes other than the modifier, lock and navigation keys.
void SwallowDisabledWindowKey(UINT& message, WPARAM& wParam, LPARAM& lParam,
                              const DisabledWindowServices& services);
// Whether a key code (or character code) is one that never beeps when swallowed.
bool IsSilentDisabledKey(WPARAM key);

// True when the control and each of its parents up to its form are enabled, and the
// form itself is neither disabled nor blocked by a modal window.
bool IsWindowChainEnabled(const TControl* window);
bool IsWindowChainEnabled(const QWidget* window);
// Whether a top-level window is blocked by an open modal window (Qt blocks the other
// windows of the program instead of disabling them).
bool IsWindowBlockedByModal(const QWidget* window);
// The window's own enabled state as the window system sees it: enabled and not blocked.
bool IsWindowEnabledNow(const QWidget* window);

// Brings every open modal form (visible and enabled, in the screen's form order) back
// to the front and activates it, then the modal window that is not a form of ours (a
// file dialog), when there is one. Answers the windows activated, in order.
std::vector<QWidget*> ActivateModalForms();
// The modal window of the program that is not one of its forms, or nullptr.
QWidget* FindModalDialogWindow();

// The program's standard error box for an exception that left an event handler: its text,
// and what the program was doing.
void ShowStandardErrorBox(const std::string& message, const std::string& doing);

// Installs the filter for the whole program (once; later calls do nothing), and makes the
// standard error box the application's ExceptionBox. The base form installs it when the
// first window is made.
void InstallWindowMachinery();
// The input the program has received, counted by the installed filter: a serial number
// per kind, so that each question about new input remembers what it saw last.
struct InputCounts {
    std::uint64_t Keys = 0;     // key presses
    std::uint64_t Buttons = 0;  // mouse button presses and double clicks
    std::uint64_t Wheels = 0;
    std::uint64_t Moves = 0;           // mouse moves
    std::uint64_t PrimaryPresses = 0;  // presses of the primary (left) button
};
const InputCounts& ReceivedInput();

// Input that X11 sends to a window blocked by a modal window never reaches Qt's event
// filters (Qt drops it); a native filter reads the event's bytes instead.
struct X11Input {
    enum Kind { None, KeyPress, ButtonPress } kind = None;
    std::uint32_t window = 0;  // the X window the event is for
    std::uint8_t keycode = 0;
};
// The key or button press in the bytes of an xcb event (core events, and the XInput 2
// button presses Qt asks for); None for anything else.
X11Input ParseX11InputEvent(const std::uint8_t* bytes, std::size_t size);
// Whether the key of an X key code (the evdev codes of Linux keyboards) is one that
// never beeps: Shift, Ctrl, Alt, the lock keys and the navigation keys.
bool IsSilentX11Keycode(std::uint8_t keycode);

// Replaces the beep of swallowed keys (tests count beeps); an empty function restores
// the system beep.
void SetDisabledKeyBeep(std::function<void()> beep);

}  // namespace core
