// snap_form_test.cpp — the snapping arithmetic case by case, the snapping area, and the
// base form's timers, form reference and placeholder replacement.
#include "core/ui/snap_form.h"
#include "core/ui/window_machinery.h"
#include "platform/vcl/forms/modal_runner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/stdctrls.h"

namespace core {
namespace {

// The drag cases snap against edges at 0 and 1000 across and at 0 and 800 down. The landing places
// in kDrags are worked out from these numbers, so the two must be changed together.
const TRect kArea = Rect(0, 0, 1000, 800);

// One drag: each move proposes the window's current place moved by (dx, dy), as the
// window system does while the user pulls at the caption.
struct Move {
    // The offset counts from where the window landed after the previous move, not from where the
    // drag began. A held window thus brings only its newest step, and the total pull has to be
    // kept in SnapState.
    int dx, dy;
    int left, top;  // where the window lands
};

// The name labels a failure through SCOPED_TRACE. snappedAfter is a bit set with one bit per edge,
// such as 1u << seLeft, and is compared with SnapState::Snapped once, after the last move.
struct DragCase {
    const char* name;
    TRect start;
    std::vector<Move> moves;
    std::uint8_t snappedAfter;
};

// An edge within 16 px is pulled flush, one edge per move, so a corner needs two moves. A held
// edge lets go once the gathered pull exceeds 25. In the held row the pull runs 10, 15, 20, 25,
// 30: 25 still holds, 30 releases and the window lands at 30. Outwards it runs 4, -6, -16, -26 and
// releases at -26. For the right edge, 790 + 200 = 990 is 10 short of 1000, so the left side moves
// to 800.
const DragCase kDrags[] = {
    {"left edge 10 px inside snaps flush", Bounds(10, 300, 200, 100), {{0, 0, 0, 300}}, 1u << seLeft},
    {"left edge 12 px outside snaps flush", Bounds(-12, 300, 200, 100), {{0, 0, 0, 300}}, 1u << seLeft},
    {"17 px away does not snap", Bounds(17, 300, 200, 100), {{0, 0, 17, 300}}, 0},
    {"16 px away snaps", Bounds(16, 300, 200, 100), {{0, 0, 0, 300}}, 1u << seLeft},
    {"held until the pull passes 25, then lands where the drag put it",
     Bounds(10, 300, 200, 100),
     {{0, 0, 0, 300}, {5, 0, 0, 300}, {5, 0, 0, 300}, {5, 0, 0, 300}, {5, 0, 30, 300}},
     0},
    {"pulled outwards: held, then released past the edge",
     Bounds(4, 300, 200, 100),
     {{0, 0, 0, 300}, {-10, 0, 0, 300}, {-10, 0, 0, 300}, {-10, 0, -26, 300}, {-10, 0, -36, 300}},
     0},
    {"right edge snaps to the area's right edge",
     Bounds(790, 300, 200, 100),
     {{0, 0, 800, 300}},
     1u << seRight},
    {"bottom edge snaps", Bounds(400, 690, 200, 100), {{0, 0, 400, 700}}, 1u << seBottom},
    {"a corner snaps over two moves",
     Bounds(8, 9, 200, 100),
     {{0, 0, 0, 9}, {0, 0, 0, 0}},
     (1u << seLeft) | (1u << seTop)},
    {"as wide as the area: left snaps, right never does",
     Bounds(5, 300, 1000, 100),
     {{0, 0, 0, 300}},
     1u << seLeft},
    {"nearly as wide: the right edge stays off while left holds",
     Bounds(3, 300, 995, 100),
     {{0, 0, 0, 300}, {0, 0, 0, 300}},
     1u << seLeft},
};

TEST(SnapArithmetic, DragsSnapHoldAndRelease) {
    for (const auto& c : kDrags) {
        SCOPED_TRACE(c.name);
        // One state lives through the whole drag, because it carries the pull from move to move;
        // each row starts with a fresh one.
        SnapState s;
        TRect window = c.start;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            SCOPED_TRACE(i);
            TRect r = window;
            OffsetRect(r, c.moves[i].dx, c.moves[i].dy);
            SnapMovingRect(s, r, kArea);
            EXPECT_EQ(r.Left, c.moves[i].left);
            EXPECT_EQ(r.Top, c.moves[i].top);
            // Snapping may shift the rectangle but must not resize it.
            EXPECT_EQ(r.Width(), c.start.Width());
            EXPECT_EQ(r.Height(), c.start.Height());
            // The next move starts from the landed place. In the held row each of the four 5 px
            // steps therefore proposes 5, and only the sum kept in SnapState can show that the
            // pull has reached 30.
            window = r;
        }
        EXPECT_EQ(s.Snapped, c.snappedAfter);
        // Opposite edges exclude each other. A window as wide as the area touches both sides at
        // once, yet only one may be marked.
        EXPECT_FALSE(s.IsSnapped(seLeft) && s.IsSnapped(seRight));
        EXPECT_FALSE(s.IsSnapped(seTop) && s.IsSnapped(seBottom));
    }
}

TEST(SnapArithmetic, ANewDragFromASnappedEdgeIsNotHeld) {
    SnapState s;
    TRect r = Bounds(10, 300, 200, 100);
    SnapMovingRect(s, r, kArea);
    ASSERT_EQ(r.Left, 0);
    // Without this call the 5 px step below would be held at 0, as in the held row of kDrags.
    // After it the window lands at 5 and then at 10, although both places are within the 16 px
    // that would otherwise snap.
    SnapNewDrag(s);  // button released, mouse over the caption
    TRect next = r;
    OffsetRect(next, 5, 0);
    SnapMovingRect(s, next, kArea);
    EXPECT_EQ(next.Left, 5);
    OffsetRect(next, 5, 0);
    SnapMovingRect(s, next, kArea);
    EXPECT_EQ(next.Left, 10);
}

TEST(SnapArithmetic, SwitchedOffNothingMoves) {
    SnapState s;
    s.SnapEnabled = false;
    // The window is 3 and 4 px from the edges, well inside snapping range, so an unchanged
    // rectangle shows that the switch alone stopped it.
    TRect r = Bounds(3, 4, 200, 100);
    SnapMovingRect(s, r, kArea);
    EXPECT_EQ(r, Bounds(3, 4, 200, 100));
    EXPECT_EQ(s.Snapped, 0);
}

TEST(SnapArithmetic, AreaOffsetFromTheOrigin) {
    // A work area that leaves out a panel at the top.
    SnapState s;
    // The top is 12 px from the area's 28 and so snaps. Measured from 0 it would be 40 px away and
    // would stay put.
    TRect r = Bounds(500, 40, 200, 100);
    SnapMovingRect(s, r, Rect(0, 28, 1000, 800));
    EXPECT_EQ(r.Top, 28);
}

TEST(SnapArea, FirstMonitorGivesTheWorkAreaOthersTheirFullRectangle) {
    // The monitors meet at x = 1920, which belongs to the second one: a cursor at 1919 is still on
    // the first.
    const std::vector<TRect> monitors = {Rect(0, 0, 1920, 1080), Rect(1920, 0, 3200, 1024)};
    // The work area is 40 px shorter than the first monitor. The cursor at (1919, 1079) lies below
    // it but still on that monitor, and gets the work area all the same.
    const TRect work = Rect(0, 0, 1920, 1040);
    struct Case {
        TPoint cursor;
        TRect area;
    } cases[] = {
        {{100, 100}, work},       {{2000, 10}, monitors[1]}, {{1919, 1079}, work},
        {{1920, 0}, monitors[1]}, {{-5, -5}, work},  // on no monitor
        {{5000, 50}, work},                          // on no monitor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.X << "," << c.cursor.Y);
        EXPECT_EQ(SnapAreaFor(c.cursor, monitors, work), c.area);
    }
}

TEST(SnapForm, DistancesAndReleaseMargin) {
    TSnapForm form(nullptr);
    EXPECT_EQ(form.Snapping().SnapDistanceX, 16);
    EXPECT_EQ(form.Snapping().ReleaseDistanceX, 25);
    EXPECT_EQ(form.Snapping().ReleaseDistanceY, 25);
    form.SetSnapDistance(10, 20);
    form.SetReleaseMargin(4, 5);
    // The release distance is the snap distance plus the margin plus 1: 10 + 4 + 1 = 15 across and
    // 20 + 5 + 1 = 26 down.
    EXPECT_EQ(form.Snapping().ReleaseDistanceX, 15);
    EXPECT_EQ(form.Snapping().ReleaseDistanceY, 26);
}

TEST(SnapForm, MovesSnapToTheWorkAreaUnderTheCursor) {
    TSnapForm form(nullptr);
    // WMMoving chooses its area by the cursor, so the cursor has to be inside the work area before
    // the first move.
    Mouse->SetCursorPos(CenterPoint(Screen->WorkAreaRect()));
    const TRect work = Screen->WorkAreaRect();
    // The left side is 10 px from its edge and snaps; the top is 100 px away and stays.
    const TRect moved = form.WMMoving(Bounds(work.Left + 10, work.Top + 100, 200, 100));
    EXPECT_EQ(moved, Bounds(work.Left, work.Top + 100, 200, 100));
    EXPECT_TRUE(form.Snapping().IsSnapped(seLeft));
    // Switching off also drops the pull gathered for the snapped edge, so nothing of this drag is
    // carried over.
    form.SetSnapEnabled(false);
    EXPECT_EQ(form.Snapping().Drift[seLeft], 0);
    EXPECT_EQ(form.WMMoving(Bounds(work.Left + 3, work.Top + 3, 200, 100)),
              Bounds(work.Left + 3, work.Top + 3, 200, 100));
}

TEST(SnapForm, SuspendCountsNestAndAnExtraResumeKeepsTheTimerIdle) {
    TSnapForm form(nullptr);
    EXPECT_EQ(form.KeepEnabledTimer(), nullptr);
    // The first true makes the timer and leaves the count at 0. From then on each false adds one
    // and each true takes one away: 1, 2, 1, 0, and -1 for the unmatched call. Callers therefore
    // have to pair them.
    form.SetKeepEnabled(true);
    ASSERT_NE(form.KeepEnabledTimer(), nullptr);
    EXPECT_EQ(form.KeepEnabledTimer()->Interval(), 250u);
    EXPECT_EQ(form.KeepEnabledSuspendCount(), 0);
    form.SetKeepEnabled(false);
    form.SetKeepEnabled(false);
    form.SetKeepEnabled(true);
    EXPECT_EQ(form.KeepEnabledSuspendCount(), 1);
    form.SetKeepEnabled(true);
    EXPECT_EQ(form.KeepEnabledSuspendCount(), 0);
    TTimer* timer = form.KeepEnabledTimer();
    form.SetKeepEnabled(true);  // unmatched: the count goes below 0
    EXPECT_EQ(form.KeepEnabledSuspendCount(), -1);
    EXPECT_EQ(form.KeepEnabledTimer(), timer);  // never made twice

    form.SetKeepInFront(true);
    ASSERT_NE(form.KeepInFrontTimer(), nullptr);
    EXPECT_EQ(form.KeepInFrontTimer()->Interval(), 300u);
}

class ShownForm : public testing::Test {
protected:
    // The ASSERT macros need a void function. A failed one leaves only this helper, and the
    // calling test runs on with the failure recorded.
    void ShowActive(TForm& form) {
        form.Show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ASSERT_TRUE(Application->Active());
    }
};

TEST_F(ShownForm, KeepEnabledReenablesOnlyWhileTheCountIsZero) {
    TSnapForm form(nullptr);
    ShowActive(form);
    form.SetKeepEnabled(true);
    // The count goes from 0 to 1, so the first tick leaves the disabled form alone. The matching
    // true brings it back to 0 and the next tick enables the form. A tick's result tells whether
    // it did anything.
    form.SetKeepEnabled(false);
    form.SetEnabled(false);
    EXPECT_FALSE(form.KeepEnabledTick());
    EXPECT_FALSE(form.isEnabled());
    form.SetKeepEnabled(true);
    EXPECT_TRUE(form.KeepEnabledTick());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(form.KeepEnabledTick());  // enabled: nothing to do
}

// A keep-enabled form open when a modal run begins is blocked by it (Qt blocks rather than
// disables); its tick lets it join the modal run, so it takes input again.
TEST_F(ShownForm, KeepEnabledFreesAFormBlockedByAModalRun) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    TSnapForm box(nullptr);
    ShowActive(box);
    box.SetKeepEnabled(true);
    TForm modal(nullptr);
    // The answer is registered before ShowModal, which does not return until the modal form is
    // closed. The checks run in the callback because the block lasts only as long as the modal
    // run.
    responder.Answer("TForm", mrOk, [&](TForm&) {
        ASSERT_TRUE(IsWindowBlockedByModal(&box));
        EXPECT_TRUE(box.KeepEnabledTick());
        EXPECT_FALSE(IsWindowBlockedByModal(&box));
        EXPECT_FALSE(box.KeepEnabledTick());  // free already: nothing to do
    });
    modal.ShowModal();
}

TEST_F(ShownForm, WithOwnerTheTimersFollowTheMainFormsState) {
    // A form owned by a component that is not a control follows the main form.
    TSnapForm mainForm(nullptr);
    // mainForm is a local of this test, so the earlier main form is remembered here and put back
    // before mainForm is destroyed.
    TForm* previousMain = Application->MainForm();
    Application->SetMainForm(&mainForm);
    TComponent owner(nullptr);
    {
        TSnapForm form(&owner);
        ShowActive(form);
        EXPECT_EQ(form.OwnerWindow(), &mainForm);
        form.KeepInFrontWithOwner = true;
        form.SetKeepInFront(true);
        // With KeepInFrontWithOwner set, a disabled owner window stops the tick, and the interval
        // stays at 300.
        mainForm.SetEnabled(false);
        EXPECT_FALSE(form.KeepInFrontTick());
        EXPECT_EQ(form.KeepInFrontTimer()->Interval(), 300u);
        mainForm.SetEnabled(true);
        EXPECT_TRUE(form.KeepInFrontTick());
        // After a tick that acted the interval may lie anywhere from 300 to 549, so only the range
        // is checked.
        EXPECT_GE(form.KeepInFrontTimer()->Interval(), 300u);
        EXPECT_LT(form.KeepInFrontTimer()->Interval(), 550u);

        form.KeepEnabledWithOwner = true;
        form.SetKeepEnabled(true);
        form.SetEnabled(false);
        // Both forms are disabled now. Although the suspend count is 0, the tick leaves the form
        // alone until the main form is enabled again.
        mainForm.SetEnabled(false);
        EXPECT_FALSE(form.KeepEnabledTick());
        mainForm.SetEnabled(true);
        EXPECT_TRUE(form.KeepEnabledTick());
    }
    Application->SetMainForm(previousMain);
    TSnapForm ownerless(nullptr);
    EXPECT_EQ(ownerless.OwnerWindow(), nullptr);
}

TEST(SnapForm, DestroyingClearsTheFormReference) {
    TSnapForm* reference = nullptr;
    {
        TSnapForm form(nullptr);
        reference = &form;
        // The form keeps the address of the variable, not its value, and writes null there when it
        // is destroyed. The variable is declared outside the block because it must outlive the
        // form.
        form.SetFormReference(&reference);
        EXPECT_TRUE(form.HasFormReference());
    }
    EXPECT_EQ(reference, nullptr);
}

TEST(Placeholder, ReplacedWhateverItsCase) {
    // Matching ignores case, but the text around a match keeps its own, so "about" stays in lower
    // case. Two placeholders side by side are both replaced.
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"About $QX", "About Tolvaro"},   {"about $qx and $Qx", "about Tolvaro and Tolvaro"},
        {"nothing here", "nothing here"}, {"", ""},
        {"$QX$QX", "TolvaroTolvaro"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplacePlaceholder(c.text, "$QX", "Tolvaro"), c.result) << c.text;
    // A replacement that holds the placeholder ends instead of growing for ever.
    EXPECT_EQ(ReplacePlaceholder("a $QX b", "$QX", "[$qx]"), "a [$qx] b");
    EXPECT_EQ(ReplacePlaceholder("abc", "", "x"), "abc");
}

TEST(SnapForm, ReplaceTextInControlsReachesCaptionsHintsAndMenuItems) {
    TSnapForm form(nullptr);
    form.SetCaption("$QX options");
    auto* panel = NewControl<TPanel>(&form, &form, "Panel1", 0, 0, 100, 50);
    // The label sits in the panel and not directly on the form, so its new text proves that the
    // walk goes down through nested controls.
    auto* label = NewControl<TLabel>(&form, panel, "Label1", 5, 5, 80, 13);
    label->SetCaption("Welcome to $qx");
    label->SetHint("The $Qx label");
    auto* memo = NewControl<TMemo>(&form, &form, "Memo1", 0, 60, 100, 50);
    memo->SetText("line $QX");
    // Declared after the form, the menu is destroyed before its owner.
    TPopupMenu menu(&form);
    auto* item = new TMenuItem(&form);  // owned by the form
    item->SetCaption("&Open $QX");
    item->SetHint("opens $qx files");
    menu.Items()->Add(item);

    // The walk starts at the form itself, whose own caption is replaced along with the texts below
    // it.
    form.ReplaceTextInControls("$QX", "Tolvaro", &form);
    EXPECT_EQ(form.Caption(), "Tolvaro options");
    EXPECT_EQ(label->Caption(), "Welcome to Tolvaro");
    EXPECT_EQ(label->Hint(), "The Tolvaro label");
    EXPECT_EQ(memo->Text(), "line Tolvaro");
    EXPECT_EQ(item->Caption(), "&Open Tolvaro");
    EXPECT_EQ(item->Hint(), "opens Tolvaro files");
}

}  // namespace
}  // namespace core
