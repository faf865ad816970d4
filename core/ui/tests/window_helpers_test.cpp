// window_helpers_test.cpp — raising, widths of combo and list boxes, memo bars, status
// panels, and the questions about input since the last look.
#include "core/ui/window_helpers.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "core/ui/snap_form.h"
#include "core/ui/window_controls.h"
#include "core/ui/window_machinery.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/forms/tree_view.h"
#include "platform/vcl/graphics/bitmap.h"

namespace core {
namespace {

TEST(WindowHelpers, RaisingADisabledWindowDoesNothing) {
    TSnapForm a(nullptr), b(nullptr);
    a.Show();
    // b is shown after a and so lies above it, which gives the calls below something to raise.
    b.Show();
    a.SetEnabled(false);
    EXPECT_FALSE(RaiseWindowIfBelow(&a, &b));
    a.SetEnabled(true);
    EXPECT_TRUE(RaiseWindowIfBelow(&a, &b));
    // A window is not below itself, so there is nothing to raise.
    EXPECT_FALSE(RaiseWindowIfBelow(&a, &a));
}

TEST(WindowHelpers, ComboDropDownWidthFollowsTheWidestItem) {
    TSnapForm form(nullptr);
    auto* combo = NewControl<TComboBox>(&form, &form, "C", 0, 0, 100, 21);
    // With no items the widest text counts as 0, which leaves the fixed 8 px that are added to
    // each result.
    EXPECT_EQ(FitComboDropDownWidth(combo), 8);  // empty
    TBitmap scratch(1, 1);
    // Text width depends on the font, so the scratch canvas takes the combo's font before it
    // measures the expected width.
    scratch.Canvas().Font().Assign(combo->Font());
    combo->Items().Add("short");
    combo->Items().Add("a much longer item text");
    EXPECT_EQ(FitComboDropDownWidth(combo), scratch.Canvas().TextWidth("a much longer item text") + 8);
    combo->SetDropDownCount(1);  // more items than the list shows: room for its scroll bar
    EXPECT_EQ(FitComboDropDownWidth(combo),
              scratch.Canvas().TextWidth("a much longer item text") + 8 + VerticalScrollBarWidth());
}

TEST(WindowHelpers, ListBoxExtentIsAtLeast50PlusScrollBarAndBorders) {
    TSnapForm form(nullptr);
    auto* list = NewControl<TListBox>(&form, &form, "L", 0, 0, 100, 100);
    // This much is added to the text width: one scroll bar and the border on both sides. The text
    // part is at least 50, which is what an empty list gets, while 120 wide letters go well past
    // it.
    const int frame = VerticalScrollBarWidth() + 2 * list->QtList()->frameWidth();
    EXPECT_EQ(SetListBoxHorizontalExtent(list), 50 + frame);
    const std::string wide(120, 'W');
    list->Items().Add("x");
    list->Items().Add(wide);
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(list->Font());
    EXPECT_EQ(SetListBoxHorizontalExtent(list), scratch.Canvas().TextWidth(wide) + frame);
}

TEST(WindowHelpers, MemoBarsJoinLinesThenBreakAtBars) {
    // The existing line break goes first, which joins the text to a|bc, and only then does the bar
    // become a break. In the other sequence the new breaks would be removed as well.
    EXPECT_EQ(BarsToLineBreaks("a|b\r\nc"), "a\r\nbc");
    EXPECT_EQ(BarsToLineBreaks("||"), "\r\n\r\n");
    TSnapForm form(nullptr);
    auto* memo = NewControl<TMemo>(&form, &form, "M", 0, 0, 100, 100);
    memo->Lines().Add("a|b");
    memo->Lines().Add("c");
    // The caret is moved off the start, so that the 0 checked below comes from the call and not
    // from a fresh memo.
    memo->SetSelStart(2);
    MemoBarsToLineBreaks(memo);
    ASSERT_EQ(memo->Lines().Count(), 2);
    EXPECT_EQ(memo->Lines().Get(0), "a");
    EXPECT_EQ(memo->Lines().Get(1), "bc");
    EXPECT_EQ(memo->SelStart(), 0);
    EXPECT_EQ(memo->SelLength(), 0);
}

TEST(WindowHelpers, StatusPanelIsAsWideAsItsTextPlus15) {
    TSnapForm form(nullptr);
    auto* bar = NewControl<StatusBar>(&form, &form, "S", 0, 0, 300, 19);
    bar->Panels().Add();
    bar->Panels().Add();
    SetStatusPanelText(bar, 0, "Ready");
    EXPECT_EQ(bar->Panels()[0]->Text(), "Ready");
    EXPECT_EQ(bar->Panels()[0]->Width(), bar->Canvas().TextWidth("Ready") + 15);
    // The bar has panels 0 and 1 only; an index past them has to be ignored.
    SetStatusPanelText(bar, 3, "no such panel");
}

TEST(WindowHelpers, FixedSizeMark) {
    TSnapForm form(nullptr);
    auto* edit = NewControl<TEdit>(&form, &form, "E", 0, 0, 100, 21);
    EXPECT_FALSE(IsFixedControlSize(edit));
    FixControlSize(edit);
    EXPECT_TRUE(IsFixedControlSize(edit));
}

TEST(WindowHelpers, TreeNodeBoldSetsAndClearsAndIgnoresNoNode) {
    TSnapForm form(nullptr);
    auto* tree = NewControl<TTreeView>(&form, &form, "T", 0, 0, 100, 100);
    TTreeNode* node = tree->AddChild(nullptr, "Photos");
    SetTreeNodeBold(node, true);
    EXPECT_TRUE(node->Bold());
    SetTreeNodeBold(node, false);
    EXPECT_FALSE(node->Bold());
    SetTreeNodeBold(nullptr, true);  // no node: nothing happens
}

TEST(InputSinceLastLook, ClicksKeysAndMoves) {
    // The machinery is installed before the form gets its first event, so that the input below can
    // be noticed.
    InstallWindowMachinery();
    TSnapForm form(nullptr);
    auto* edit = NewControl<TEdit>(&form, &form, "E", 0, 0, 100, 21);
    form.Show();
    // The results are dropped on purpose. Each question uses up the input it reports, so asking
    // once clears what showing the form or an earlier test left behind.
    IsInputQueued();
    IsUserInputPending();
    IsMouseButtonDown(false);

    QTest::mouseMove(&form, QPoint(50, 50));
    QTest::mouseMove(&form, QPoint(60, 60));
    EXPECT_FALSE(IsUserInputPending());  // a mere move
    // Moves count here though not for IsUserInputPending, which reports clicks and keys. The
    // second look finds nothing because the first one took the moves.
    EXPECT_TRUE(IsInputQueued());
    EXPECT_FALSE(IsInputQueued());

    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_TRUE(IsMouseButtonDown(false));  // released already, but pressed since the last look
    EXPECT_FALSE(IsMouseButtonDown(false));
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_FALSE(IsMouseButtonDown(true));  // only now counts (and the look is taken)
    EXPECT_FALSE(IsMouseButtonDown(false));
    // IsUserInputPending keeps a record of its own: the looks taken by IsMouseButtonDown have not
    // used up the clicks for it, but its own first look does.
    EXPECT_TRUE(IsUserInputPending());
    EXPECT_FALSE(IsUserInputPending());

    edit->SetFocus();
    QTest::keyClick(edit->QtEdit(), Qt::Key_A);
    EXPECT_TRUE(IsUserInputPending());
    // mouseClick and keyClick both press and release, so no button is held by now, and the A was
    // sent without Ctrl or Alt.
    EXPECT_FALSE(IsMouseButtonHeld());
    EXPECT_FALSE(IsCtrlDown());
    EXPECT_FALSE(IsAltDown());
}

}  // namespace
}  // namespace core
