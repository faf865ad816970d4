// auto_hide.cpp — the menu, button-bar, cursor and status-bar rules of the main window.
#include "mainwindow/model/auto_hide.h"

namespace mainwindow {

// ---- The main menu ----

MenuAction MenuAutoHide::Apply(bool shown) {
    // `attached` changes here, before the window has done anything, so the caller must carry out
    // the action it gets. Asking for the present state answers None, which prevents a double
    // attach.
    if (shown == attached) return MenuAction::None;
    attached = shown;
    return shown ? MenuAction::Attach : MenuAction::Detach;
}

MenuAction MenuAutoHide::SetShown(bool shown) {
    wantedShown = shown;
    if (startupPending) return MenuAction::None;
    return Apply(shown);
}

// Can add two actions, to be carried out in order: with the menu attached but not wanted, Detach
// and then Attach. Clearing glimpseDone lets GlimpseFired act again.
bool MenuAutoHide::FinishStartup(std::vector<MenuAction>& actions) {
    startupPending = false;
    if (const MenuAction a = Apply(wantedShown); a != MenuAction::None) actions.push_back(a);
    if (!autoHideOn) return false;
    if (const MenuAction a = Apply(true); a != MenuAction::None) actions.push_back(a);
    glimpseDone = false;
    return true;
}

MenuAction MenuAutoHide::ToggleAutoHide() {
    autoHideOn = !autoHideOn;
    if (autoHideOn) return MenuAction::None;
    // Otherwise a hide armed earlier would still detach the menu at a later message.
    hidePending = false;
    return Apply(true);
}

MenuAction MenuAutoHide::PointerMoved(const MenuPointerFacts& f, long long now) {
    // An open menu is the user's: nothing hides under it.
    if (startupPending || f.primaryButtonDown || menuLoopDepth > 0) return MenuAction::None;
    const bool withinWidth = f.x >= f.left && f.x < f.left + f.width;
    // With a frame of 4 and a caption of 20 the band reaches 34 pixels below the top edge; a
    // borderless window has only its frame height.
    const int showBand = f.borderless ? f.frameHeight : f.frameHeight + f.captionHeight + 10;
    // 1. Show: the pointer at the window's top edge.
    if (f.applicationActive && withinWidth && f.y >= f.top && f.y <= f.top + showBand) {
        hidePending = false;
        shownByPointer = true;
        return Apply(true);
    }
    // 2. Arm: away from the menu it showed.
    if (autoHideOn && attached && shownByPointer) {
        const int menuBottom =
            f.menuBottom >= 0 ? f.menuBottom : f.top + f.frameHeight + f.captionHeight + f.menuHeight;
        // 16 pixels of slack: with the menu's bottom at 60, y = 76 does not arm the hide and 77
        // does.
        if (f.y < f.top || !withinWidth || f.y > menuBottom + 16) {
            // Further moves keep the first start time, so a moving pointer does not put off the
            // hide.
            if (!hidePending) {
                hidePending = true;
                hideStart = now;
            }
        }
    }
    return MenuAction::None;
}

// Armed at 1000, the hide waits at 1199 and is due at 1200. If a menu is open then, it is dropped,
// and a later pointer move has to arm it again.
MenuAction MenuAutoHide::MessagePassed(long long now) {
    if (!hidePending || now - hideStart <= 199) return MenuAction::None;
    hidePending = false;
    if (menuLoopDepth > 0) return MenuAction::None;
    return Apply(false);
}

MenuAction MenuAutoHide::AltPressed() {
    shownByPointer = false;
    hidePending = false;
    return Apply(true);
}

MenuAction MenuAutoHide::GlimpseFired() {
    if (glimpseDone) return MenuAction::None;
    // Set before the checks, so a glimpse that finds a menu open is used up too.
    glimpseDone = true;
    if (menuLoopDepth > 0 || !autoHideOn) return MenuAction::None;
    shownByPointer = false;
    return Apply(false);
}

// ---- The button bar ----

void ButtonBarAutoHide::PointerAwayFromBar() {
    onStrip = false;
    // Starts only from -1, so repeated calls do not restart a running count.
    if (countdown == -1) countdown = 0;
}

BarAction ButtonBarAutoHide::Tick(bool autoHideChecked, int barHeight) {
    if (onStrip)
        return autoHideChecked && barHeight <= kCollapsedBarHeight ? BarAction::Expand : BarAction::None;
    // From 0, four ticks answer None and the fifth collapses. The count is not reset here, so
    // Collapse is repeated each tick until the bar is low enough or the count is switched off.
    if (barHeight > kCollapsedBarHeight && countdown >= 0) {
        ++countdown;
        if (countdown > 4 && autoHideChecked) return BarAction::Collapse;
    }
    return BarAction::None;
}

// For tag 40 and strip 10 the heights are 20, 30, 40, 50 and the tops -30, -20, -10, 0.
// Multiplying before dividing makes the last step exact.
std::vector<BarStep> ExpandSteps(int tag, int stripHeight) {
    std::vector<BarStep> steps;
    for (int i = 1; i <= 4; ++i) steps.push_back({tag * i / 4 + stripHeight, tag * i / 4 - tag});
    return steps;
}

// Height 50 gives 50, 37, 25, 12 with tops 0, -13, -25, -38; the steps end at a quarter, not at
// the collapsed height.
std::vector<BarStep> CollapseSteps(int height) {
    std::vector<BarStep> steps;
    for (int n = 4; n >= 1; --n) steps.push_back({height * n / 4, height * n / 4 - height});
    return steps;
}

// ---- The cursor ----

CursorAction CursorIdle::Switch(bool hide) {
    if (hide == hidden) return CursorAction::None;
    hidden = hide;
    return hide ? CursorAction::Hide : CursorAction::Show;
}

CursorAction CursorIdle::PointerMoved() {
    moved = true;
    return Switch(false);
}

CursorAction CursorIdle::Tick(bool menuOpen, bool fullScreenShow, int x, int y) {
    CursorAction action = CursorAction::None;
    if (moved) {
        idleTicks = 0;
    } else if (idleTicks > 6 && !menuOpen && fullScreenShow) {
        if (x == lastX && y == lastY) {
            action = Switch(true);
        } else {
            action = Switch(false);
            idleTicks = 0;
        }
        lastX = x;
        lastY = y;
    } else {
        ++idleTicks;
    }
    moved = false;
    return action;
}

// ---- The status bar ----

bool StatusBarWanted(const StatusBarRequest& request, bool shown, int menuLoopDepth) {
    // `valid` is not looked at here: an invalid request has visible false and would read as a
    // hide, so check it beforehand.
    if (!request.visible) return false;
    if (shown) return true;
    return request.force || menuLoopDepth > 0;
}

StatusBarRequest StatusBarMessage(std::intptr_t wParam, std::intptr_t lParam) {
    if (lParam != 0 && lParam != 1) return {};
    return {true, lParam == 1, wParam != 0};
}

UpdatingProgress::Step UpdatingProgress::Call(const std::string& text, int n, bool applicationActive) {
    Step step;
    if (n == 0 && applicationActive) {
        step.bar = Bar::Show;
        calls = 0;
    } else if (n == -2) {
        held = true;
    } else if (n == -3) {
        held = false;
    } else if (n == -1 && !held) {
        step.bar = Bar::Hide;
    }
    // Counted after the reset above, so the call that shows the bar is number 1 and the first
    // repaint comes nine calls later.
    ++calls;
    step.repaint = calls % 10 == 0;
    // The hold, release and end calls carry no percentage to show.
    if (n >= 0) step.text = "Updating " + text + std::to_string(n) + "%";
    return step;
}

}  // namespace mainwindow
