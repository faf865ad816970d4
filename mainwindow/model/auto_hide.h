// auto_hide.h — the rules by which the main window hides and shows its main menu, its button
// bar, the mouse cursor in a full-screen show and its status bar, as plain state machines: the
// window feeds them pointer positions, timer ticks and menu loops and carries out the actions
// they answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mainwindow {

// ---- The main menu ----

enum class MenuAction { None, Attach, Detach };

// What the pointer rules look at, all in screen pixels.
struct MenuPointerFacts {
    int x = 0, y = 0;                  // the pointer
    int left = 0, top = 0, width = 0;  // the window's outer rectangle
    int frameHeight = 0;               // the frame above the caption
    int captionHeight = 0;             // 0 for a window without border
    bool borderless = false;
    int menuHeight = 0;   // the menu bar's height
    int menuBottom = -1;  // the menu bar's bottom edge, -1 when unknown
    bool applicationActive = true;
    bool primaryButtonDown = false;
};

class MenuAutoHide {
public:
    // Auto-hide on is the menu item's Tag 0.
    bool autoHideOn = true;
    int AutoHideTag() const { return autoHideOn ? 0 : 1; }
    bool wantedShown = false;
    bool startupPending = true;
    int menuLoopDepth = 0;
    bool shownByPointer = false;
    bool hidePending = false;
    long long hideStart = 0;
    bool glimpseDone = false;
    // Whether the menu is attached now (the window keeps it in step with what it did).
    bool attached = false;

    // Set menu shown: remembered always, applied unless start-up is pending.
    MenuAction SetShown(bool shown);
    // The deferred start-up: the wanted state, then shown when auto-hide is on. Answers
    // whether the glimpse restarts (auto-hide on).
    bool FinishStartup(std::vector<MenuAction>& actions);
    // "Enable/Disable Auto-Hide Main Menu": switched off shows the menu.
    MenuAction ToggleAutoHide();
    // Pointer rules 1 (show) and 2 (arm) for a pointer position at tick `now` (ms).
    MenuAction PointerMoved(const MenuPointerFacts& facts, long long now);
    // Rule 3: every message that passes the hook; a hide armed more than 199 ms ago detaches.
    MenuAction MessagePassed(long long now);
    // Alt pressed in the main window: the menu stays.
    MenuAction AltPressed();
    // TimerGlimpse fired (once): detaches unless a menu is open or auto-hide went off.
    MenuAction GlimpseFired();
    void MenuLoopEntered() { ++menuLoopDepth; }
    void MenuLoopLeft() {
        if (menuLoopDepth > 0) --menuLoopDepth;
    }

private:
    MenuAction Apply(bool shown);
};

// ---- The button bar ----

enum class BarAction { None, Expand, Collapse };

// One step of the bar's animation: the bar's height and the scroller's top.
struct BarStep {
    int height = 0;
    int scrollerTop = 0;
    bool operator==(const BarStep&) const = default;
};

inline constexpr int kCollapsedBarHeight = 10;
inline constexpr int kBarAnimationSleepMs = 30;

class ButtonBarAutoHide {
public:
    bool onStrip = false;
    int countdown = -1;  // -1 off, else Timer3 ticks since the pointer left the expanded bar

    void StripEntered() { onStrip = true; }
    void StripLeft() { onStrip = false; }
    // The hook's pointer rules: away from the expanded bar starts the countdown, on it stops it.
    void PointerAwayFromBar();
    void PointerOnBar() { countdown = -1; }
    // Timer3 (250 ms): expand from the strip, or count and collapse on the fifth tick. Nothing
    // when "Auto Hide" is unchecked.
    BarAction Tick(bool autoHideChecked, int barHeight);
    // What the window does once it expanded or collapsed.
    void Expanded() { countdown = -1; }
    void Collapsing() { onStrip = false; }
};

// The four steps of the expansion (expanded height `tag`, strip height) and of the collapse
// (from `height`).
std::vector<BarStep> ExpandSteps(int tag, int stripHeight);
std::vector<BarStep> CollapseSteps(int height);

// ---- The cursor in a full-screen show ----

enum class CursorAction { None, Hide, Show };

class CursorIdle {
public:
    bool moved = true;
    int idleTicks = 0;
    int lastX = -1, lastY = -1;
    bool hidden = false;

    // The pointer moved: it is shown again (Show when it was hidden).
    CursorAction PointerMoved();
    // One Timer3 tick with the pointer at (x, y).
    CursorAction Tick(bool menuOpen, bool fullScreenShow, int x, int y);

private:
    CursorAction Switch(bool hide);
};

// ---- The status bar ----

// A request to show or hide the status bar; from message 0x422: lParam 0 hides, 1 shows, wParam
// non-zero forces; other values do nothing (not valid).
struct StatusBarRequest {
    bool valid = false;
    bool visible = false;
    bool force = false;
};
StatusBarRequest StatusBarMessage(std::intptr_t wParam, std::intptr_t lParam);

// The state the status bar takes for a request (visible, force) while `shown`; nothing changes
// when it answers `shown`. Hidden, it is shown only while a menu is open or when forced.
bool StatusBarWanted(const StatusBarRequest& request, bool shown, int menuLoopDepth);
inline bool StatusBarWanted(bool shown, bool visible, bool force, int menuLoopDepth) {
    return StatusBarWanted({.valid = true, .visible = visible, .force = force}, shown, menuLoopDepth);
}

// ShowUpdatingProgress's state: a hold and a 64-bit call counter.
class UpdatingProgress {
public:
    enum class Bar { Keep, Show, Hide };
    struct Step {
        Bar bar = Bar::Keep;
        bool repaint = false;  // every tenth call
        std::string text;      // for the first panel
    };
    bool held = false;
    std::uint64_t calls = 0;
    Step Call(const std::string& text, int n, bool applicationActive);
};

}  // namespace mainwindow
