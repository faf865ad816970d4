// xp_radio_images_test.cpp — the keyboard focus in a radio group that has no item chosen, the
// tab stops a focused group hands its buttons, the circle's place in a group, and a button whose
// image list changes or goes away.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/graphics/bitmap.h"

using namespace controls;

TEST(XpRadioGroup, FocusChecksNothingWithoutAChosenItemAndHandsTabStopsByCheckState) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 240, 160);
    auto* group = NewControl<TxpRadioGroup>(&form, &form, "RG", 10, 10, 200, 120);
    for (const char* item : {"One", "Two", "Three"}) group->Items().Add(item);
    form.Show();
    QApplication::setActiveWindow(&form);
    ASSERT_EQ(group->ButtonCount(), 3);
    group->Buttons(1)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(group->ItemIndex(), -1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(group->Buttons(i)->Checked()) << i;

    group->SetItemIndex(2);
    group->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(group->Buttons(0)->WindowTabStop());
    EXPECT_FALSE(group->Buttons(1)->WindowTabStop());
    EXPECT_TRUE(group->Buttons(2)->WindowTabStop());
    // With an item chosen, the keyboard focus checks the button it lands on.
    group->Buttons(0)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(group->ItemIndex(), 0);
}

TEST(XpRadioButton, TheCircleSitsFurtherLeftInAGroup) {
    EXPECT_EQ(RadioCircleLeft(taRightJustify, 100, 13, true), 0);
    EXPECT_EQ(RadioCircleLeft(taLeftJustify, 100, 13, false), 85);
    EXPECT_EQ(RadioCircleLeft(taLeftJustify, 100, 13, true), 80);
}

TEST(XpButton, AnImageListThatChangesOrGoesIsFollowed) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 100);
    auto* button = NewControl<TxpButton>(&form, &form, "B", 10, 10, 100, 30);
    auto* list = new TImageList(nullptr);
    TBitmap glyph;
    glyph.SetSize(16, 16);
    glyph.Canvas().Brush().SetColor(clRed);
    glyph.Canvas().FillRect(Rect(0, 0, 16, 16));
    list->Add(&glyph);
    button->SetImages(list);
    button->SetImageIndex(0);
    int otherCalls = 0;
    const int other = list->AddListener([&](TImageList*, bool) { ++otherCalls; });
    form.Show();
    QApplication::processEvents();
    list->Add(&glyph);  // a change reaches every listener
    EXPECT_EQ(otherCalls, 1);
    list->RemoveListener(other);
    delete list;
    EXPECT_EQ(button->Images(), nullptr);
    const QImage face = button->grab().toImage();  // paints with its glyph strip
    EXPECT_FALSE(face.isNull());
}
