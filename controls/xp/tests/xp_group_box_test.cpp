// xp_group_box_test.cpp — the group box's frame and client area, the radio group's layout,
// its ItemIndex and exclusivity, and pictures of both on a gradient panel.
#include "controls/xp/xp_group_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "controls/xp/xp_panel.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace controls;

namespace {

// Checks the group box geometry and colour rules as plain functions first, then drives real
// controls on a form. The rule tests pass sizes and compare rectangles, so they need no window.
// The radio group tests share a form with three lines and a click counter, send mouse clicks to
// the group's buttons, and read the result back through ItemIndex and the buttons' checked states,
// which have to agree. The last tests tie both halves together by comparing laid-out controls with
// the same geometry functions.
TEST(GroupBoxRules, FrameAndClientArea) {
    EXPECT_EQ(GroupFrameRect(200, 100, 14), Rect(0, 6, 200, 100));
    EXPECT_EQ(GroupClientRect(200, 100, 14, true), Rect(2, 16, 198, 98));
    EXPECT_EQ(GroupClientRect(200, 100, 14, false), Rect(1, 15, 199, 99));
    EXPECT_EQ(GroupCaptionLeft(200, 50, false), 8);
    EXPECT_EQ(GroupCaptionLeft(200, 50, true), 142);
}

// The last two flags decide together. Only a disabled group with the final flag set takes its
// shades from the second colour; with that flag off, a disabled group keeps the inner shade of an
// enabled one.
TEST(GroupBoxRules, FrameColoursFollowEnabledState) {
    const auto on = GroupFrameColorsFor(RGB(100, 100, 100), clSilver, true, true);
    EXPECT_EQ(on.outer, BlendColors(RGB(100, 100, 100), clWhite, 60));
    EXPECT_EQ(on.inner, BlendColors(RGB(100, 100, 100), clBlack, 35));
    const auto off = GroupFrameColorsFor(RGB(100, 100, 100), clSilver, false, true);
    EXPECT_EQ(off.outer, BlendColors(clSilver, clBlack, 10));
    EXPECT_EQ(off.inner, BlendColors(clSilver, clBlack, 50));
    EXPECT_EQ(GroupFrameColorsFor(RGB(100, 100, 100), clSilver, false, false).inner,
              BlendColors(RGB(100, 100, 100), clBlack, 35));
}

TEST(RadioLayout, ColumnsFillTopToBottomFirst) {
    // Three items in two columns: two in the first, one in the second, (Width − 10) div 2 wide.
    const auto r = ArrangeRadioButtons(3, 2, 210, 100, 15, false, 210);
    ASSERT_EQ(r.size(), 3u);
    // Worked through: space is 80, so h is 40 for the two rows and top is 16. The items land at
    // (8, 16), (8, 56) and (108, 16), each 100 wide. An odd space would push top down by the
    // integer half of its remainder, which is 0.
    const int space = 100 - 15 - 5, h = space / 2, top = 15 + 1 + (space % 2) / 2;
    EXPECT_EQ(r[0], Bounds(8, top, 100, h));
    EXPECT_EQ(r[1], Bounds(8, top + h, 100, h));
    EXPECT_EQ(r[2], Bounds(108, top, 100, h));
    // Mirroring keeps the sizes and flips each left edge within the width of 210: 8 becomes 102
    // and 108 becomes 2, so the first column ends up on the right.
    const auto m = ArrangeRadioButtons(3, 2, 210, 100, 15, true, 210);
    EXPECT_EQ(m[0].Left, 210 - 8 - 100);
    EXPECT_EQ(m[2].Left, 210 - 108 - 100);
}

TEST(RadioLayout, ColumnsAreClamped) {
    EXPECT_EQ(ClampRadioColumns(0), 1);
    EXPECT_EQ(ClampRadioColumns(20), 16);
    EXPECT_EQ(ClampRadioColumns(3), 3);
}

// Shows a form holding a three-line radio group. The click handler captures this, so an instance
// has to stay where it was built; copying or moving it would leave the handler counting into the
// old object.
struct RadioForm {
    TForm form{nullptr};
    TxpRadioGroup* group;
    int clicks = 0;
    RadioForm() {
        form.SetBounds(100, 100, 300, 200);
        group = NewControl<TxpRadioGroup>(&form, &form, "RG", 10, 10, 200, 120);
        group->SetCaption("Size");
        for (const char* s : {"Small", "Medium", "Large"}) group->Items().Add(s);
        group->OnClick = [this](TObject*) { ++clicks; };
        form.Show();
        QApplication::setActiveWindow(&form);
    }
    // Counts over the buttons themselves instead of trusting ItemIndex, so a second button left
    // checked by mistake shows up as 2.
    int CheckedCount() const {
        int n = 0;
        for (int i = 0; i < group->ButtonCount(); ++i) n += group->Buttons(i)->Checked();
        return n;
    }
};

TEST(RadioGroup, ButtonsFollowItems) {
    RadioForm f;
    ASSERT_EQ(f.group->ButtonCount(), 3);
    EXPECT_EQ(f.group->Buttons(1)->Caption(), "Medium");
    EXPECT_EQ(f.group->ItemIndex(), -1);
    EXPECT_EQ(f.CheckedCount(), 0);
    // The form is already showing here, so the new line's button has to be created and made
    // visible at run time, not just when the form first appears.
    f.group->Items().Add("Huge");
    EXPECT_EQ(f.group->ButtonCount(), 4);
    EXPECT_TRUE(f.group->Buttons(3)->Visible());
}

TEST(RadioGroup, ClickingChecksExactlyOne) {
    RadioForm f;
    // The repeated 1 at the end clicks a button that is already checked: four clicks, but only
    // three changes, hence the count of 3 below.
    for (int i : {0, 2, 1, 1}) {
        QTest::mouseClick(f.group->Buttons(i), Qt::LeftButton, {},
                          QPoint(6, f.group->Buttons(i)->Height() / 2));
        EXPECT_EQ(f.group->ItemIndex(), i);
        EXPECT_EQ(f.CheckedCount(), 1);
        EXPECT_TRUE(f.group->Buttons(i)->Checked());
    }
    EXPECT_EQ(f.clicks, 3) << "clicking the checked button again changes nothing";
}

TEST(RadioGroup, ItemIndexIsClampedAndMinusOneClearsAll) {
    RadioForm f;
    // With three lines the highest index is 2, so 7 is pulled back to 2 and does not clear the
    // choice.
    f.group->SetItemIndex(7);
    EXPECT_EQ(f.group->ItemIndex(), 2);
    EXPECT_TRUE(f.group->Buttons(2)->Checked());
    f.group->SetItemIndex(0);
    EXPECT_EQ(f.CheckedCount(), 1);
    f.group->SetItemIndex(-1);
    EXPECT_EQ(f.CheckedCount(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.group->Buttons(i)->WindowTabStop());
}

TEST(RadioGroup, DeletingTheSelectedLastLineMovesItemIndex) {
    RadioForm f;
    f.group->SetItemIndex(2);
    // Two lines remain after the delete, so index 2 no longer exists; the choice moves to the new
    // last line, 1, and is not dropped to -1.
    f.group->Items().Delete(2);
    EXPECT_EQ(f.group->ItemIndex(), 1);
    EXPECT_TRUE(f.group->Buttons(1)->Checked());
    EXPECT_EQ(f.CheckedCount(), 1);
}

class LockedGroup : public TxpRadioGroup {
public:
    using TxpRadioGroup::TxpRadioGroup;
    bool CanModify() override { return false; }
};

TEST(RadioGroup, ARefusingGroupIgnoresClicks) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    auto* g = NewControl<LockedGroup>(&form, &form, "RG", 10, 10, 200, 120);
    g->Items().Add("A");
    g->Items().Add("B");
    g->SetItemIndex(0);
    form.Show();
    QTest::mouseClick(g->Buttons(1), Qt::LeftButton, {}, QPoint(6, g->Buttons(1)->Height() / 2));
    EXPECT_EQ(g->ItemIndex(), 0);
    EXPECT_TRUE(g->Buttons(0)->Checked());
}

TEST(GroupBox, ChildrenAlignBelowTheCaption) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    auto* box = NewControl<TxpGroupBox>(&form, &form, "GB", 10, 10, 200, 120);
    auto* inner = NewControl<TPanel>(&form, box, "P", 0, 0, 10, 10);
    inner->SetAlign(alClient);
    form.Show();
    // The panel starts at 10 by 10 and is stretched by alClient. The caption height is asked of
    // the box because it depends on the font, so a fixed number would tie the test to one machine.
    EXPECT_EQ(inner->BoundsRect(), GroupClientRect(200, 120, box->CaptionTextHeight(), true));
}

TEST(GroupBox, PicturesOnAGradientPanel) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 460, 200);
    auto* panel = NewControl<TxpPanel>(&form, &form, "Back", 0, 0, 460, 200);
    panel->SetAlign(alClient);
    auto* box = NewControl<TxpGroupBox>(&form, panel, "GB", 10, 10, 200, 120);
    box->SetCaption("Options");
    auto* check = NewControl<TxpCheckBox>(&form, box, "C", 10, 30, 150, 17);
    check->SetCaption("Keep the originals");
    auto* off = NewControl<TxpGroupBox>(&form, panel, "GB2", 10, 140, 200, 50);
    off->SetCaption("Disabled");
    off->SetEnabled(false);
    auto* group = NewControl<TxpRadioGroup>(&form, panel, "RG", 230, 10, 220, 120);
    group->SetCaption("Size");
    group->SetColumns(2);
    for (const char* s : {"Small", "Medium", "Large"}) group->Items().Add(s);
    group->SetItemIndex(1);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage img = form.grab().toImage();
    img.save("/tmp/xp_group_boxes.png");
    // The frame line stops under the caption: at the caption's middle there is no frame colour.
    const int y = GroupFrameRect(200, 120, box->CaptionTextHeight()).Top;
    const QImage boxImg = box->grab().toImage();
    EXPECT_NE(FromQColor(boxImg.pixelColor(4, y)), FromQColor(boxImg.pixelColor(4, y + 20)));
    // Three items in two columns put two in the first, so item 2 opens the second. Each column is
    // (220 - 10) / 2 = 105 wide, which puts its left edge at 113.
    EXPECT_EQ(group->Buttons(2)->Left(), 8 + (220 - 10) / 2);
}

}  // namespace
