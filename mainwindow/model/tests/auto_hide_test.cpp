// The menu, button-bar, cursor and status-bar rules of the main window.
#include <gtest/gtest.h>

#include "mainwindow/model/auto_hide.h"

namespace mainwindow {
namespace {

// A 1000-pixel-wide window at (100, 50) with a 4-pixel frame, a 20-pixel caption and a
// 22-pixel menu whose bottom edge lies at 96.
MenuPointerFacts At(int x, int y) {
    // The numbers fit together: 50 + 4 + 20 + 22 = 96, and the right edge is 1100. Fields not set
    // here keep their defaults, under which the pointer rules run; tests for a held button, an
    // inactive program or a borderless window change them afterwards.
    MenuPointerFacts f;
    f.x = x;
    f.y = y;
    f.left = 100;
    f.top = 50;
    f.width = 1000;
    f.frameHeight = 4;
    f.captionHeight = 20;
    f.menuHeight = 22;
    f.menuBottom = 96;
    return f;
}

// Skips the startup phase, in which SetShown only remembers the wish, and begins with the menu
// detached, so an Attach in a test comes from the call under test.
MenuAutoHide Running() {
    MenuAutoHide m;
    m.startupPending = false;
    m.attached = false;
    return m;
}

TEST(MenuAutoHide, PointerRulesByPositionAndTick) {
    const struct {
        const char* what;
        int x, y;
        long long moveAt;     // the move's tick
        long long messageAt;  // a later message's tick
        bool attachedAfterMove;
        bool armed;
        bool attachedAfterMessage;
    } cases[] = {
        {"top edge shows", 500, 50, 0, 10, true, false, true},
        {"end of the show band", 500, 84, 0, 10, true, false, true},
        {"just below the band: nothing", 500, 85, 0, 10, false, false, false},
        {"left of the window", 99, 60, 0, 10, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object per row, so no armed hide or attached menu carries over.
        MenuAutoHide m = Running();
        m.PointerMoved(At(c.x, c.y), c.moveAt);
        EXPECT_EQ(m.attached, c.attachedAfterMove);
        EXPECT_EQ(m.hidePending, c.armed);
        // Nothing is armed in these rows, so a passing message must neither show nor hide the
        // menu.
        m.MessagePassed(c.messageAt);
        EXPECT_EQ(m.attached, c.attachedAfterMessage);
    }

    // Shown by the pointer, then away from the menu: armed, hidden only after 199 ms.
    const struct {
        const char* what;
        int x, y;
        bool arms;
    } away[] = {
        {"within 16 pixels below the menu", 500, 112, false},
        {"17 pixels below the menu", 500, 113, true},
        {"above the window", 500, 49, true},
        {"right of the window", 1100, 60, true},
    };
    for (const auto& a : away) {
        SCOPED_TRACE(a.what);
        MenuAutoHide m = Running();
        // y 55 lies in the show band, so each row starts with a menu that the pointer itself
        // brought up; only such a menu is hidden again by moving away.
        EXPECT_EQ(m.PointerMoved(At(500, 55), 1000), MenuAction::Attach);
        EXPECT_TRUE(m.shownByPointer);
        m.PointerMoved(At(a.x, a.y), 2000);
        EXPECT_EQ(m.hidePending, a.arms);
        // The remaining checks presume an armed hide, which this row does not have.
        if (!a.arms) continue;
        // An armed hide keeps its first tick.
        m.PointerMoved(At(a.x, a.y < 50 ? a.y - 1 : a.y + 1), 2100);
        EXPECT_EQ(m.hideStart, 2000);
        // Counted from tick 2000, not from the second move at 2100: 199 ms have passed here and
        // the menu stays, while 200 ms at the next message detach it.
        EXPECT_EQ(m.MessagePassed(2199), MenuAction::None);
        EXPECT_TRUE(m.attached);
        EXPECT_EQ(m.MessagePassed(2200), MenuAction::Detach);
        EXPECT_FALSE(m.attached);
        EXPECT_FALSE(m.hidePending);
    }
}

TEST(MenuAutoHide, ReturningToTheTopCancelsAndAltKeepsTheMenu) {
    MenuAutoHide m = Running();
    m.PointerMoved(At(500, 55), 0);
    m.PointerMoved(At(500, 300), 10);
    ASSERT_TRUE(m.hidePending);
    // Back in the show band before the wait is over, which must drop the hide armed at tick 10.
    m.PointerMoved(At(500, 52), 100);
    EXPECT_FALSE(m.hidePending);
    // Tick 1000 is long past the wait, so None shows that the hide was cancelled and not merely
    // delayed.
    EXPECT_EQ(m.MessagePassed(1000), MenuAction::None);

    // Alt: shown and no longer shown by the pointer, so moving away arms nothing.
    MenuAutoHide alt = Running();
    EXPECT_EQ(alt.AltPressed(), MenuAction::Attach);
    alt.PointerMoved(At(500, 400), 0);
    EXPECT_FALSE(alt.hidePending);
    EXPECT_EQ(alt.MessagePassed(5000), MenuAction::None);
    EXPECT_TRUE(alt.attached);

    // A held button, an inactive program or an open menu: no rule runs.
    MenuAutoHide held = Running();
    MenuPointerFacts f = At(500, 55);
    // The pointer is in the show band, where the move would otherwise attach the menu, so None can
    // only come from the held button.
    f.primaryButtonDown = true;
    EXPECT_EQ(held.PointerMoved(f, 0), MenuAction::None);
    // Released again so that the next call tests the inactive program alone.
    f.primaryButtonDown = false;
    f.applicationActive = false;
    EXPECT_EQ(held.PointerMoved(f, 0), MenuAction::None);
    MenuAutoHide open = Running();
    open.PointerMoved(At(500, 55), 0);
    open.PointerMoved(At(500, 400), 0);
    open.MenuLoopEntered();
    // The hide was armed at tick 0 and its wait is over by 500; the open menu alone holds it back.
    EXPECT_EQ(open.MessagePassed(500), MenuAction::None);
    EXPECT_TRUE(open.attached);
}

TEST(MenuAutoHide, BorderlessWindowShowsOnTheFrameOnly) {
    MenuAutoHide m = Running();
    MenuPointerFacts f = At(500, 55);
    f.borderless = true;
    f.captionHeight = 0;
    // y 55 attaches the menu of a framed window, but here the band ends at top plus frame, 50 + 4
    // = 54.
    EXPECT_EQ(m.PointerMoved(f, 0), MenuAction::None);
    f.y = 54;
    EXPECT_EQ(m.PointerMoved(f, 0), MenuAction::Attach);
}

TEST(MenuAutoHide, StartupRemembersThenShowsAndTheGlimpseHides) {
    MenuAutoHide m;
    m.attached = false;
    // While startup is pending the call returns None and stores the wish; the later call replaces
    // the earlier one.
    EXPECT_EQ(m.SetShown(true), MenuAction::None);
    EXPECT_EQ(m.SetShown(false), MenuAction::None);
    EXPECT_FALSE(m.wantedShown);
    std::vector<MenuAction> actions;
    // Startup shows the menu although hidden was the last wish, and returns true because a glimpse
    // is to follow. GlimpseFired then ends it with a Detach, once.
    EXPECT_TRUE(m.FinishStartup(actions));
    EXPECT_EQ(actions, std::vector<MenuAction>{MenuAction::Attach});
    EXPECT_EQ(m.GlimpseFired(), MenuAction::Detach);
    EXPECT_TRUE(m.glimpseDone);
    EXPECT_EQ(m.GlimpseFired(), MenuAction::None);

    // A menu open during the glimpse keeps the menu, and the glimpse does not retry.
    MenuAutoHide open;
    std::vector<MenuAction> ignored;
    open.FinishStartup(ignored);
    open.MenuLoopEntered();
    EXPECT_EQ(open.GlimpseFired(), MenuAction::None);
    open.MenuLoopLeft();
    EXPECT_EQ(open.GlimpseFired(), MenuAction::None);
    EXPECT_TRUE(open.attached);

    // Auto-hide off at start: the wanted state only, no glimpse.
    MenuAutoHide off;
    off.autoHideOn = false;
    off.SetShown(true);
    std::vector<MenuAction> offActions;
    EXPECT_FALSE(off.FinishStartup(offActions));
    // The menu is attached because SetShown(true) asked for it; the false result above means that
    // no glimpse follows.
    EXPECT_TRUE(off.attached);
}

TEST(MenuAutoHide, SwitchingAutoHideOffShowsTheMenu) {
    MenuAutoHide m = Running();
    // The tag runs opposite to the setting: 0 while auto-hide is on, 1 while it is off.
    EXPECT_EQ(m.AutoHideTag(), 0);
    EXPECT_EQ(m.ToggleAutoHide(), MenuAction::Attach);
    EXPECT_EQ(m.AutoHideTag(), 1);
    // Off: moving away from a menu shown by the pointer never arms.
    m.PointerMoved(At(500, 55), 0);
    m.PointerMoved(At(500, 500), 0);
    EXPECT_FALSE(m.hidePending);
    // Switching auto-hide on again does not hide the menu at once.
    EXPECT_EQ(m.ToggleAutoHide(), MenuAction::None);
    EXPECT_TRUE(m.attached);
}

TEST(ButtonBarAutoHide, CollapsesOnTheFifthTickOnlyWithAutoHide) {
    ButtonBarAutoHide bar;
    bar.PointerAwayFromBar();
    // Leaving the bar starts the countdown at 0; the four ticks that follow do nothing and the
    // fifth collapses the bar.
    EXPECT_EQ(bar.countdown, 0);
    for (int tick = 1; tick <= 4; ++tick) EXPECT_EQ(bar.Tick(true, 44), BarAction::None) << tick;
    EXPECT_EQ(bar.Tick(true, 44), BarAction::Collapse);

    ButtonBarAutoHide off;
    off.PointerAwayFromBar();
    // Ten times the usual wait, to show that the countdown has no effect while auto-hide is off.
    for (int tick = 1; tick <= 50; ++tick) EXPECT_EQ(off.Tick(false, 44), BarAction::None) << tick;

    // Back on the bar stops the countdown; a collapsed bar does not count.
    ButtonBarAutoHide back;
    back.PointerAwayFromBar();
    back.Tick(true, 44);
    back.PointerOnBar();
    // One tick had already counted; ten more would pass the fifth if returning to the bar had not
    // stopped it.
    for (int tick = 1; tick <= 10; ++tick) EXPECT_EQ(back.Tick(true, 44), BarAction::None);
    back.PointerAwayFromBar();
    for (int tick = 1; tick <= 10; ++tick) EXPECT_EQ(back.Tick(true, kCollapsedBarHeight), BarAction::None);
}

TEST(ButtonBarAutoHide, TheStripExpandsWithinOneTick) {
    ButtonBarAutoHide bar;
    bar.StripEntered();
    EXPECT_EQ(bar.Tick(true, kCollapsedBarHeight), BarAction::Expand);
    // The pointer is still on the strip, so it is the switched-off auto-hide that prevents the
    // expansion.
    EXPECT_EQ(bar.Tick(false, kCollapsedBarHeight), BarAction::None);
    EXPECT_EQ(bar.Tick(true, 44), BarAction::None);  // already expanded
    bar.StripLeft();
    EXPECT_EQ(bar.Tick(true, kCollapsedBarHeight), BarAction::None);

    // Both animations take four steps of 11, a quarter of the height 44. Expanding starts from 10,
    // so its first number runs from 21 to 54 while the second rises from -33 to 0. Collapsing
    // begins at the full 44 and its last step is 11.
    EXPECT_EQ(ExpandSteps(44, 10), (std::vector<BarStep>{{21, -33}, {32, -22}, {43, -11}, {54, 0}}));
    EXPECT_EQ(CollapseSteps(44), (std::vector<BarStep>{{44, 0}, {33, -11}, {22, -22}, {11, -33}}));
}

TEST(CursorIdle, HidesInFullScreenAfterSevenIdleTicksAtRest) {
    CursorIdle c;
    EXPECT_EQ(c.Tick(false, true, 5, 5), CursorAction::None);  // moved: reset
    for (int tick = 1; tick <= 7; ++tick) EXPECT_EQ(c.Tick(false, true, 5, 5), CursorAction::None) << tick;
    // The first check after the wait finds the position changed since the last one.
    EXPECT_EQ(c.Tick(false, true, 5, 5), CursorAction::None);
    // A second full wait with an unchanged position; only the check after it may hide the cursor,
    // 17 ticks after the start.
    for (int tick = 1; tick <= 7; ++tick) c.Tick(false, true, 5, 5);
    EXPECT_EQ(c.Tick(false, true, 5, 5), CursorAction::Hide);
    EXPECT_TRUE(c.hidden);
    EXPECT_EQ(c.Tick(false, true, 5, 5), CursorAction::None);  // one call per change
    EXPECT_EQ(c.PointerMoved(), CursorAction::Show);
    EXPECT_EQ(c.PointerMoved(), CursorAction::None);

    CursorIdle windowed;
    // 40 ticks are well over the 17 that hid the cursor above. The second argument is false here;
    // below it is the first one, true, that prevents hiding.
    for (int tick = 1; tick <= 40; ++tick) EXPECT_EQ(windowed.Tick(false, false, 5, 5), CursorAction::None);
    CursorIdle menu;
    for (int tick = 1; tick <= 40; ++tick) EXPECT_EQ(menu.Tick(true, true, 5, 5), CursorAction::None);
}

TEST(StatusBarRules, MenuLoopsForceAndMessage) {
    EXPECT_FALSE(StatusBarWanted(false, true, false, 0));  // a menu click outside a menu loop
    EXPECT_TRUE(StatusBarWanted(false, true, false, 1));
    EXPECT_TRUE(StatusBarWanted(false, true, true, 0));
    EXPECT_TRUE(StatusBarWanted(true, true, false, 0));
    // A false second argument wins over everything else, even with the bar shown and two menu
    // loops running.
    EXPECT_FALSE(StatusBarWanted(true, false, false, 2));

    const StatusBarRequest hide = StatusBarMessage(0, 0);
    EXPECT_TRUE(hide.valid);
    EXPECT_FALSE(hide.visible);
    const StatusBarRequest show = StatusBarMessage(1, 1);
    EXPECT_TRUE(show.visible);
    EXPECT_TRUE(show.force);
    // The second value is accepted as 0 or 1, the latter setting force; 2 makes the request
    // invalid.
    EXPECT_FALSE(StatusBarMessage(0, 2).valid);
}

TEST(UpdatingProgress, HoldKeepsTheBarAndTenthCallsRepaint) {
    UpdatingProgress p;
    UpdatingProgress::Step s = p.Call("database ", 0, true);
    EXPECT_EQ(s.bar, UpdatingProgress::Bar::Show);
    // The blank before the number belongs to the label passed in, which must bring its own.
    EXPECT_EQ(s.text, "Updating database 0%");
    // -2 sets the hold and leaves the bar alone. While it lasts -1 cannot hide the bar; -3
    // releases it, and the next -1 hides.
    EXPECT_EQ(p.Call("x", -2, true).bar, UpdatingProgress::Bar::Keep);
    EXPECT_EQ(p.Call("x", -1, true).bar, UpdatingProgress::Bar::Keep);  // held
    p.Call("x", -3, true);
    EXPECT_EQ(p.Call("x", -1, true).bar, UpdatingProgress::Bar::Hide);
    EXPECT_EQ(p.Call("x", 0, false).bar, UpdatingProgress::Bar::Keep);  // not active

    UpdatingProgress counted;
    int repaints = 0;
    // Repaints fall on every tenth call, so 30 calls give 3.
    for (int i = 1; i <= 30; ++i) repaints += counted.Call("a", i, true).repaint ? 1 : 0;
    EXPECT_EQ(repaints, 3);
    EXPECT_EQ(counted.Call("a", 0, true).repaint, false);  // the counter starts again
}

}  // namespace
}  // namespace mainwindow
