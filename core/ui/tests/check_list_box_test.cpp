// check_list_box_test.cpp — the check-list box: check-column hit testing, the check cycle,
// the disabled colour, and the mouse and key behaviour of a real box.
#include "core/ui/check_list_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

#include "platform/vcl/forms/forms.h"

namespace core {
namespace {

// One hit test: a mouse position x against a line that runs from left up to but not including
// right. With rtl set, the check column lies at the right end of the line instead of the left.
struct ColumnCase {
    int x, left, right;
    bool rtl, inside;
};
// The cases sit on both sides of each edge. Left to right, offsets 0 to 14 hit and 15 misses, and
// the column moves with left, so 20 in a line starting at 10 is offset 10. Right to left in a line
// ending at 100, 86 to 99 hit, while 85 and 100 miss.
const ColumnCase kColumnCases[] = {
    {0, 0, 100, false, true},   {14, 0, 100, false, true},   {15, 0, 100, false, false},
    {50, 0, 100, false, false}, {-1, 0, 100, false, false},  {99, 0, 100, true, true},
    {86, 0, 100, true, true},   {85, 0, 100, true, false},   {100, 0, 100, true, false},
    {20, 10, 110, false, true}, {25, 10, 110, false, false},
};

TEST(CheckListRules, CheckColumnHitTest) {
    for (const auto& c : kColumnCases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " rtl=" << c.rtl);
        EXPECT_EQ(InCheckColumn(c.x, c.left, c.right, kCheckColumnWidth, c.rtl), c.inside);
    }
}

// With grayed allowed the order is unchecked, grayed, checked, unchecked. Without it, a line that
// is already grayed still has a way out: it becomes checked.
TEST(CheckListRules, CheckCycle) {
    struct Case {
        TCheckBoxState from;
        bool grayed;
        TCheckBoxState to;
    };
    const Case cases[] = {{cbUnchecked, false, cbChecked}, {cbUnchecked, true, cbGrayed},
                          {cbChecked, false, cbUnchecked}, {cbChecked, true, cbUnchecked},
                          {cbGrayed, false, cbChecked},    {cbGrayed, true, cbChecked}};
    for (const auto& c : cases) EXPECT_EQ(NextCheckState(c.from, c.grayed), c.to);
}

// Each channel is (3 * first + second) / 4 with the fraction dropped: black on white gives 255 / 4
// = 63, and 200 against 0 gives 150.
TEST(CheckListRules, DisabledColourIsThreeQuartersForeground) {
    EXPECT_EQ(DisabledLineColor(clBlack, clWhite), RGB(63, 63, 63));
    EXPECT_EQ(DisabledLineColor(RGB(200, 100, 0), RGB(0, 0, 255)), RGB(150, 75, 63));
}

// Text of 90 plus a column of 15 makes 105 and needs the hint in a width of 107; 104 does not. The
// hint starts one pixel before the column ends, at 14, three pixels above the line, and is 210
// wide for text of 200.
TEST(CheckListRules, HintRectangleOverAWideLine) {
    EXPECT_TRUE(LineNeedsHint(90, 15, 107));
    EXPECT_FALSE(LineNeedsHint(89, 15, 107));
    EXPECT_EQ(WideLineHintRect(Rect(0, 20, 100, 36), 200, 15), Rect(14, 17, 224, 35));
}

class CheckListBox : public testing::Test {
protected:
    // Thirty lines overfill a box 150 high, so the scrolling test has somewhere to scroll. The
    // wait for exposure comes last because the tests send mouse events at positions taken from the
    // laid-out list.
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 100, 300, 200);
        box = NewControl<TCheckListBoxFix>(form.get(), form.get(), "List", 0, 0, 200, 150);
        for (int i = 0; i < 30; ++i) box->Items().Add("Line " + std::to_string(i));
        // Check clicks and ordinary clicks are recorded apart, so a test can tell a toggle from a
        // selection.
        box->OnClickCheck = [this](TObject*, int i) { checks.push_back(i); };
        box->OnClick = [this](TObject*) { ++clicks; };
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    QWidget* Viewport() { return box->QtList()->viewport(); }
    // Five pixels in falls inside the check column of a left-to-right line. The point is used as a
    // viewport position.
    QPoint CheckPoint(int line) {
        const TRect r = box->ItemRect(line);
        return QPoint(r.Left + 5, (r.Top + r.Bottom) / 2);
    }
    // Sixty pixels in is well past the check column, so a click here lands on the text.
    QPoint TextPoint(int line) {
        const TRect r = box->ItemRect(line);
        return QPoint(r.Left + 60, (r.Top + r.Bottom) / 2);
    }

    std::unique_ptr<TForm> form;
    TCheckListBoxFix* box = nullptr;
    std::vector<int> checks;
    int clicks = 0;
};

// The line goes straight into the Qt list, so the box never gave it a state. Reading it must fall
// back to unchecked, and an index past the end must read as false too.
TEST_F(CheckListBox, LineWithoutStateReadsUnchecked) {
    box->QtList()->addItem("added behind the box's back");
    EXPECT_FALSE(box->Checked(box->Count() - 1));
    EXPECT_EQ(box->State(box->Count() - 1), cbUnchecked);
    EXPECT_FALSE(box->Checked(1000));
}

TEST_F(CheckListBox, StateIsKeptPerLineThroughDeletes) {
    box->SetChecked(3, true);
    box->SetState(4, cbGrayed);
    box->Items().Delete(0);
    EXPECT_TRUE(box->Checked(2));
    EXPECT_EQ(box->State(3), cbGrayed);
    EXPECT_FALSE(box->Checked(3));
}

TEST_F(CheckListBox, ClickOnCheckBoxTogglesClickOnTextSelects) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CheckPoint(2));
    EXPECT_TRUE(box->Checked(2));
    EXPECT_EQ(checks, std::vector<int>{2});
    checks.clear();
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, TextPoint(5));
    EXPECT_TRUE(checks.empty());
    EXPECT_FALSE(box->Checked(5));
    EXPECT_EQ(box->ItemIndex(), 5);
    EXPECT_EQ(box->FocusedItem(), 5);
}

TEST_F(CheckListBox, RightClickOnCheckBoxToggles) {
    QTest::mouseClick(Viewport(), Qt::RightButton, {}, CheckPoint(1));
    EXPECT_TRUE(box->Checked(1));
}

TEST_F(CheckListBox, DoubleClickOnCheckBoxTogglesOnce) {
    int dbl = 0;
    box->OnDblClick = [&](TObject*) { ++dbl; };
    // What the window system delivers for a double click: press, release, press, double
    // click, release, the presses close together.
    const QPoint p = CheckPoint(3);
    // The timestamps are set by hand so that the double click does not depend on how fast the
    // machine runs the test.
    auto send = [&](QEvent::Type t, quint64 ms) {
        QMouseEvent e(t, p, Viewport()->mapToGlobal(p), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        e.setTimestamp(ms);
        QApplication::sendEvent(Viewport(), &e);
    };
    send(QEvent::MouseButtonPress, 10000);
    send(QEvent::MouseButtonRelease, 10050);
    send(QEvent::MouseButtonPress, 10100);
    send(QEvent::MouseButtonDblClick, 10100);
    send(QEvent::MouseButtonRelease, 10150);
    // The second press and the double-click event both follow the first toggle closely, and
    // neither may undo it. OnDblClick stays silent on the check column.
    EXPECT_EQ(checks, std::vector<int>{3});
    EXPECT_TRUE(box->Checked(3));
    EXPECT_EQ(dbl, 0);
    send(QEvent::MouseButtonPress, 20000);  // a later single click toggles again
    EXPECT_FALSE(box->Checked(3));
}

TEST_F(CheckListBox, CheckedNotSelectedKeepsSelectionAndScroll) {
    box->SetCheckedNotSelected(true);
    box->SetItemIndex(1);
    box->SetTopIndex(4);
    const int top = box->TopIndex();
    clicks = 0;
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CheckPoint(top + 2));
    EXPECT_TRUE(box->Checked(top + 2));
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->TopIndex(), top);
    EXPECT_EQ(clicks, 0);
}

TEST_F(CheckListBox, SpaceTogglesSelectedLineAfterUsersKeyPress) {
    box->SetItemIndex(6);
    box->SetFocus();
    QTest::keyClick(box->QtList(), Qt::Key_Space);
    EXPECT_TRUE(box->Checked(6));
    // The handler swallows the blank by setting it to 0. The line stays checked only if the
    // handler runs before the toggle and the toggle respects the change.
    box->OnKeyPress = [](TObject*, char& k) {
        if (k == ' ') k = 0;
    };
    QTest::keyClick(box->QtList(), Qt::Key_Space);
    EXPECT_TRUE(box->Checked(6));
}

TEST_F(CheckListBox, AllowGrayedCyclesThroughGrayed) {
    box->SetAllowGrayed(true);
    box->ToggleClickCheck(0);
    EXPECT_EQ(box->State(0), cbGrayed);
    box->ToggleClickCheck(0);
    EXPECT_EQ(box->State(0), cbChecked);
    box->ToggleClickCheck(0);
    EXPECT_EQ(box->State(0), cbUnchecked);
}

TEST_F(CheckListBox, WideLineShowsHintAndEveryMoveReportsTheLine) {
    box->Items().Put(2, std::string(120, 'W'));
    box->SetHintText(true);
    std::vector<int> moves;
    box->OnDateSize = [&](TObject*, int i) { moves.push_back(i); };
    // The test points are in viewport coordinates, but HandleHintMove takes those of the box, so
    // the viewport's offset is added.
    const QPoint off = Viewport()->mapTo(box, QPoint(0, 0));
    const QPoint p = TextPoint(2) + off;
    box->HandleHintMove(Point(p.x(), p.y()));
    EXPECT_TRUE(box->HintShowing());
    EXPECT_EQ(box->HintWindow()->text().size(), 120);
    box->HandleHintMove(Point(p.x() + 3, p.y()));  // same line, new position
    box->HandleHintMove(Point(p.x() + 3, p.y()));  // same position: nothing
    EXPECT_EQ(moves, (std::vector<int>{2, 2}));
    const QPoint q = TextPoint(3) + off;
    box->HandleHintMove(Point(q.x(), q.y()));  // a short line hides it
    EXPECT_FALSE(box->HintShowing());
    box->HandleHintMove(Point(p.x(), p.y()));
    EXPECT_TRUE(box->HintShowing());
    QTest::keyClick(box->QtList(), Qt::Key_Down);
    EXPECT_FALSE(box->HintShowing());
}

TEST_F(CheckListBox, DisabledBoxDrawsBlendedText) {
    box->Items().Put(0, "MMMMMMMM");
    box->SetChecked(1, true);
    box->SetState(2, cbGrayed);
    box->SetItemIndex(3);
    box->grab().toImage().save("/tmp/check_list_box.png");
    box->SetEnabled(false);
    const QImage img = box->grab().toImage();
    img.save("/tmp/check_list_box_disabled.png");
    // No pixel of the text is pure black: it is blended towards the background.
    const TRect r = box->ItemRect(0);
    const QPoint off = Viewport()->mapTo(box, QPoint(0, 0));
    int darkest = 255;
    for (int x = r.Left + kCheckColumnWidth + 2; x < r.Left + 80; ++x)
        for (int y = r.Top; y < r.Bottom; ++y)
            darkest = std::min(darkest, qGray(img.pixel(x + off.x(), y + off.y())));
    // Black blended a quarter towards white is about 63, so the lower bound rules out undimmed
    // text. The upper bound proves that text was drawn at all.
    EXPECT_GT(darkest, 40);
    EXPECT_LT(darkest, 200);
}

}  // namespace
}  // namespace core
