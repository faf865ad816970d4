// xp_list_box_test.cpp — the XP list boxes: the check-click mode's mouse sequences, the space
// cycle, what survives a new list window, items added, replaced and moved, columns and tab
// width, the right-to-left check column, the hint of clipped items, the drawing rules and the
// errors; and the check-list rules the program's check-list boxes share.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <string>
#include <vector>

#include "controls/xp/check_list_rules.h"
#include "controls/xp/xp_list_box.h"
#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"

using namespace controls;

namespace {

// Drives the check list boxes through real mouse and key events and compares the resulting check
// states, selection, scroll position and order of events. The form here fills a Tjunk list with
// numbered lines and has its handlers append to one shared events list, so a test can compare the
// whole sequence, not just counts. Clicks go to the viewport of the inner list window, at points
// worked out from the item's current rectangle. The handlers capture this, so an instance must not
// be copied or moved. Other tests call the shared column, cycle and hint rules directly, or paint
// the lists and read pixels.
struct ListForm {
    TForm form{nullptr};
    Tjunk* box;
    std::vector<std::string> events;
    explicit ListForm(int items = 30) {
        form.SetBounds(100, 100, 260, 200);
        box = NewControl<Tjunk>(&form, &form, "LB", 10, 10, 200, 120);
        for (int i = 0; i < items; ++i) box->Items().Add("item " + std::to_string(i));
        box->OnClickCheck = [this](TObject*, int i) { events.push_back("check:" + std::to_string(i)); };
        box->OnItemClick = [this](TObject*) { events.push_back("click"); };
        box->OnItemDblClick = [this](TObject*) { events.push_back("dblclick"); };
        form.Show();
        QApplication::setActiveWindow(&form);
    }
    QWidget* Viewport() const { return box->ListWindow()->viewport(); }
    // A point of item i in the list's viewport: on its check box or on its text.
    QPoint At(int i, bool onCheck) const {
        // The rectangle is in viewport coordinates and shifts with scrolling, so a point has to be
        // fetched after the top index is set and used before the list scrolls again.
        const QRect r = box->ListWindow()->visualItemRect(box->ListWindow()->item(i));
        return QPoint(onCheck ? r.left() + 6 : r.left() + 60, r.center().y());
    }
};

}  // namespace

TEST(CheckListRules, ColumnsCycleAndHint) {
    // The column covers 15 pixels from the item's edge: 14 is still inside and 15 is out. Right to
    // left it is measured from the other end, so 190 of 200 is inside and 10 is not.
    EXPECT_TRUE(InCheckColumn(14, 0, 200, kCheckColumnWidth, false));
    EXPECT_FALSE(InCheckColumn(15, 0, 200, kCheckColumnWidth, false));
    EXPECT_TRUE(InCheckColumn(190, 0, 200, kCheckColumnWidth, true));
    EXPECT_FALSE(InCheckColumn(10, 0, 200, kCheckColumnWidth, true));
    EXPECT_EQ(NextCheckState(cbUnchecked, true), cbGrayed);
    EXPECT_EQ(NextCheckState(cbGrayed, true), cbChecked);
    EXPECT_EQ(NextCheckState(cbChecked, true), cbUnchecked);
    EXPECT_EQ(ListColumnWidth(121, 4), 30);  // (121 + 1) div 4
    // (1 + 1) div 4 would be 0; the width is held at 1 or more so that a very narrow list still
    // has a usable column.
    EXPECT_EQ(ListColumnWidth(1, 4), 1);
    EXPECT_EQ(ClampTabWidth(-5), 0);
    // Text of 90 plus 15 for the check column makes 105, more than the 100 available, so a hint is
    // needed; 80 plus 15 makes 95 and fits.
    EXPECT_TRUE(LineNeedsHint(90, 15, 100));
    EXPECT_FALSE(LineNeedsHint(80, 15, 100));
}

TEST(XpCheckListBox, MouseSequencesFollowTheCheckClickMode) {
    // One mouse sequence and its outcome. Item 10 is selected beforehand and item 12 is the one
    // clicked, so a selectedAfter of 10 means the click left the selection alone. The events must
    // match exactly, in order.
    struct Case {
        const char* what;
        bool checkedNotSelected;
        bool onCheck;
        bool doubleClick;
        bool checkedAfter;
        int selectedAfter;
        std::vector<std::string> events;
    };
    // Without the mode, a double click on the check box toggles twice and ends unchecked, with two
    // check events. With the mode on, the second press is ignored: one check event, the item stays
    // checked and no click is reported.
    const Case kCases[] = {
        {"click on the check box", false, true, false, true, 12, {"check:12", "click"}},
        {"click on the text", false, false, false, false, 12, {"click"}},
        {"double click on the check box",
         false,
         true,
         true,
         false,
         12,
         {"check:12", "click", "dblclick", "check:12", "click"}},
        {"double click on the text", false, false, true, false, 12, {"click", "dblclick", "click"}},
        {"mode: click on the check box", true, true, false, true, 10, {"check:12"}},
        {"mode: click on the text", true, false, false, false, 12, {"click"}},
        {"mode: double click on the check box", true, true, true, true, 10, {"check:12"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A fresh form for each case keeps checks, selection and recorded events from leaking into
        // the next one.
        ListForm f;
        f.box->SetCheckedNotSelected(c.checkedNotSelected);
        f.box->SetTopIndex(8);
        f.box->ItemSelectedFocus(10);
        // Read after the selection is set, since selecting may itself scroll. From here on the
        // mouse alone could move the list, and it must not.
        const int top = f.box->TopIndex();
        const QPoint p = f.At(12, c.onCheck);
        if (c.doubleClick) {
            // Qt delivers a double click as press, release, double-click and release, so the first
            // click and the closing release are sent separately around the double-click event.
            QTest::mouseClick(f.Viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(f.Viewport(), Qt::LeftButton, {}, p);
            QTest::mouseRelease(f.Viewport(), Qt::LeftButton, {}, p);
        } else {
            QTest::mouseClick(f.Viewport(), Qt::LeftButton, {}, p);
        }
        EXPECT_EQ(f.box->IsItemChecked(12), c.checkedAfter);
        EXPECT_EQ(f.box->ItemIndex(), c.selectedAfter);
        EXPECT_EQ(f.box->IsItemSelected(c.selectedAfter), true);
        EXPECT_EQ(f.box->TopIndex(), top);
        EXPECT_EQ(f.events, c.events);
    }
}

TEST(XpCheckListBox, SpaceCyclesTheCurrentItem) {
    ListForm f(3);
    f.box->SetAllowGrayed(true);
    f.box->ItemSelectedFocus(1);
    // The key goes to the inner list window, not the box around it, so that is the widget that
    // needs the focus.
    f.box->ListWindow()->setFocus();
    std::vector<TCheckBoxState> states;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(f.box->ListWindow(), Qt::Key_Space);
        states.push_back(f.box->CheckStateOf(1));
    }
    // Starting from unchecked, four presses run through the full cycle of three and begin it
    // again, which proves the wrap from cbUnchecked back to cbGrayed.
    EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked, cbGrayed}));
    EXPECT_EQ(f.events, (std::vector<std::string>(4, "check:1")));
}

TEST(XpCheckListBox, ANewListWindowKeepsTextsDataStatesAndPositions) {
    ListForm f;
    f.box->Items().PutTag(3, 333);
    f.box->SetCheckState(3, cbChecked);
    f.box->SetCheckState(4, cbGrayed);
    // The top index is set before the selection. Item 7 is already in view with 5 at the top, so
    // selecting it does not scroll the list away from 5.
    f.box->SetTopIndex(5);
    f.box->SetItemIndex(7);
    const int windows = f.box->WindowsMade();
    // Texts, tags, check states, top index and selection all have to be carried over to the new
    // window; the counter proves that a new one was really made, without which the checks below
    // would show nothing.
    f.box->SetMultiSelect(true);  // a style change makes a new window
    EXPECT_EQ(f.box->WindowsMade(), windows + 1);
    EXPECT_EQ(f.box->Items().Count(), 30);
    EXPECT_EQ(f.box->Items()[3], "item 3");
    EXPECT_EQ(f.box->Items().Tags(3), 333);
    EXPECT_EQ(f.box->CheckStateOf(3), cbChecked);
    EXPECT_EQ(f.box->CheckStateOf(4), cbGrayed);
    EXPECT_EQ(f.box->CheckStateOf(5), cbUnchecked);
    EXPECT_EQ(f.box->TopIndex(), 5);
    EXPECT_EQ(f.box->ItemIndex(), 7);
}

TEST(XpCheckListBox, AddedReplacedAndMovedItemsComeBackUncheckedWithTheirData) {
    ListForm f(3);
    const int at = f.box->Items().Add("new");
    EXPECT_EQ(f.box->CheckStateOf(at), cbUnchecked);
    f.box->Items().PutTag(1, 77);
    f.box->SetCheckState(1, cbChecked);
    // Replacing the text keeps the tag but drops the check state, so a caller that wants the tick
    // to survive a rename has to set it again.
    f.box->Items().Put(1, "renamed");
    EXPECT_EQ(f.box->Items()[1], "renamed");
    EXPECT_EQ(f.box->Items().Tags(1), 77);
    EXPECT_EQ(f.box->CheckStateOf(1), cbUnchecked);
    // Checked again because the replacement cleared it; otherwise the unchecked result after the
    // move would prove nothing.
    f.box->SetCheckState(1, cbChecked);
    f.box->Items().Move(1, 3);
    EXPECT_EQ(f.box->Items()[3], "renamed");
    EXPECT_EQ(f.box->Items().Tags(3), 77);
    EXPECT_EQ(f.box->CheckStateOf(3), cbUnchecked);
    EXPECT_THROW(f.box->Items()[9], EListError);
    // Caught by hand because the message text matters too, not just the type. ADD_FAILURE is
    // reached only if no exception is thrown.
    try {
        f.box->IsItemSelected(-2);
        ADD_FAILURE();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (-2)");
    }
    EXPECT_THROW(f.box->Items().Insert(99, "x"), Exception);
}

TEST(XpCheckListBox, ColumnsAndTabWidth) {
    ListForm f(3);
    f.box->SetWidth(121);
    const int windows = f.box->WindowsMade();
    // Going from no columns to several needs a new window. Changing 3 to 4 afterwards only sets
    // another column width, so the window count stays put.
    f.box->SetColumns(3);
    EXPECT_EQ(f.box->WindowsMade(), windows + 1);
    EXPECT_EQ(f.box->AppliedColumnWidth(), 40);  // (121 + 0) div 3
    f.box->SetColumns(4);
    EXPECT_EQ(f.box->WindowsMade(), windows + 1);
    EXPECT_EQ(f.box->AppliedColumnWidth(), 30);  // (121 + 1) div 4
    f.box->SetTabWidth(-5);
    EXPECT_EQ(f.box->TabWidth(), 0);
    EXPECT_EQ(f.box->Items().Count(), 3);
}

TEST(XpCheckListBox, RightToLeftPutsTheCheckColumnAtTheRightEnd) {
    ListForm f(3);
    f.box->SetRightToLeft(true);
    const TRect r = f.box->ItemBounds(1);
    EXPECT_TRUE(f.box->InItemCheckColumn(r.Right - 5, 1));
    EXPECT_FALSE(f.box->InItemCheckColumn(r.Left + 5, 1));
    QWidget* vp = f.Viewport();
    // ItemBounds is in the box's coordinates while the click is sent to the viewport, so the point
    // has to be converted first.
    const QPoint right = vp->mapFrom(f.box, QPoint(r.Right - 5, (r.Top + r.Bottom) / 2));
    QTest::mouseClick(vp, Qt::LeftButton, {}, right);
    EXPECT_TRUE(f.box->IsItemChecked(1));
}

TEST(XpCheckListBox, OnlyAClippedItemShowsItsHint) {
    ListForm f(2);
    // Eighty wide letters cannot fit in a box 200 pixels wide, while the other line easily does.
    f.box->Items().Put(1, std::string(80, 'W'));
    f.box->SetHintText(true);
    std::vector<int> moves;
    f.box->OnDateSize = [&](TObject*, int i) { moves.push_back(i); };
    const TRect shortItem = f.box->ItemBounds(0), longItem = f.box->ItemBounds(1);
    f.box->ListMouseMove(0, shortItem.Left + 30, shortItem.Top + 3);
    EXPECT_FALSE(f.box->HintShowing());
    f.box->ListMouseMove(0, longItem.Left + 30, longItem.Top + 3);
    EXPECT_TRUE(f.box->HintShowing());
    f.box->ListMouseMove(0, longItem.Left + 30, longItem.Top + 3);  // the same place: nothing
    f.box->ListMouseMove(0, shortItem.Left + 31, shortItem.Top + 3);
    EXPECT_FALSE(f.box->HintShowing());
    // Four moves give three entries: repeating the same coordinates is not reported, but returning
    // to the first item is.
    EXPECT_EQ(moves, (std::vector<int>{0, 1, 0}));
}

TEST(XpCheckListBox, AStandardListDrawsItsOwnItemsAndTheTransparentOneShowsItsParent) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    auto* panel = NewControl<TPanel>(&form, &form, "P", 0, 0, 300, 200);
    panel->SetColor(clRed);
    // Without a bevel the panel's face is red throughout, so red seen inside a list can only come
    // from behind it.
    panel->SetBevelOuter(bvNone);
    auto* standard = NewControl<TxpCheckListBox>(&form, panel, "S", 10, 10, 120, 80);
    auto* trans = NewControl<TxpCheckListBoxTrans>(&form, panel, "T", 150, 10, 120, 80);
    int handlerCalls = 0;
    // A standard list must not call this handler even though it is assigned, so the count has to
    // stay 0 after painting.
    standard->OnDrawItem = [&](TWinControl*, int, TRect, TOwnerDrawState) { ++handlerCalls; };
    for (auto* b : {static_cast<TxpCheckListBox*>(standard), static_cast<TxpCheckListBox*>(trans)})
        b->Items().Add("a");
    form.Show();
    QApplication::processEvents();
    // The parent is grabbed with its children: what each list shows over the panel.
    const QImage shot = panel->grab().toImage();
    EXPECT_EQ(handlerCalls, 0);
    // Item bounds are relative to each list, so the list's own Left and Top are added below to
    // find the pixel in the panel's picture.
    const TRect item = standard->ItemBounds(0);
    const TRect titem = trans->ItemBounds(0);
    // Right of the text, inside the item: the list's own colour, and the parent's red behind the
    // transparent one.
    const QColor own =
        shot.pixelColor(standard->Left() + item.Right - 8, standard->Top() + (item.Top + item.Bottom) / 2);
    const QColor behind =
        shot.pixelColor(trans->Left() + titem.Right - 8, trans->Top() + (titem.Top + titem.Bottom) / 2);
    EXPECT_NE(FromQColor(own), clRed);
    EXPECT_EQ(FromQColor(behind), clRed);
}
