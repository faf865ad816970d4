// xp_check_test.cpp — the check control's state machine and events, the radio button's
// group rule, and the look of transparent check boxes over gradient panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_panel.h"
#include "platform/vcl/forms/forms.h"

using namespace controls;

namespace {

// Gives the pixel as a TColor, so that expectations can use RGB(), BlendColors() and the cl
// constants directly.
TColor Pixel(const QImage& img, int x, int y) {
    return FromQColor(img.pixelColor(x, y));
}

// A shown, active form with one check box whose handlers write into `events` in the order they
// fire. Tests read this log to see which events came as well as how many. The handlers hold
// `this`, so the fixture must not be copied or moved.
struct CheckForm {
    TForm form{nullptr};
    TxpCheckBox* box;
    std::vector<std::string> events;
    CheckForm() {
        form.SetBounds(100, 100, 240, 120);
        box = NewControl<TxpCheckBox>(&form, &form, "CB", 10, 10, 120, 17);
        box->SetCaption("&Smooth");
        // The state is read while OnClick runs, so the entry shows the new state: 0 unchecked, 1
        // checked, 2 grayed.
        box->OnClick = [this](TObject*) { events.push_back("click:" + std::to_string(box->State())); };
        box->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            events.push_back("down");
        };
        box->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
        form.Show();
        QApplication::setActiveWindow(&form);
    }
};

// Clicks a new box several times and compares the state after each one. With AllowGrayed the round
// is unchecked, grayed, checked and back to unchecked; without it the grayed step is left out.
TEST(CheckControl, MouseCyclesThroughTheStates) {
    struct Case {
        bool allowGrayed;
        std::vector<TCheckBoxState> after;  // state after each click
    };
    const Case cases[] = {
        {false, {cbChecked, cbUnchecked, cbChecked}},
        {true, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.allowGrayed);
        CheckForm f;
        f.box->SetAllowGrayed(c.allowGrayed);
        for (TCheckBoxState s : c.after) {
            QTest::mouseClick(f.box, Qt::LeftButton, {}, QPoint(5, 8));
            EXPECT_EQ(f.box->State(), s);
        }
        // Three clicks must leave six entries and four clicks eight: a "down" and a "click" for
        // each.
        EXPECT_EQ(f.events.size(), c.after.size() * 2) << "one mouse-down and one click a press, no mouse-up";
        for (const auto& e : f.events) EXPECT_NE(e, "up");
    }
}

// OnClick follows the change of state and not the mouse, so assignments from code fire it too.
// Code that sets a state inside such a handler has to reckon with being called again.
TEST(CheckControl, WhichStateChangesFireOnClick) {
    CheckForm f;
    f.box->SetState(cbUnchecked);
    EXPECT_TRUE(f.events.empty()) << "the current state fires nothing";
    f.box->SetChecked(true);
    f.box->SetState(cbGrayed);
    f.box->SetState(cbUnchecked);
    EXPECT_EQ(f.events, (std::vector<std::string>{"click:1", "click:2", "click:0"}));
    // A radio button becoming unchecked fires no OnClick.
    auto* r = NewControl<TxpRadioButton>(&f.form, &f.form, "RB", 10, 40, 100, 17);
    int radioClicks = 0;
    r->OnClick = [&](TObject*) { ++radioClicks; };
    // Of these two changes the first is counted and the second is not. Otherwise a group would
    // report two clicks for each choice, one from the button that was switched off.
    r->SetChecked(true);
    r->SetChecked(false);
    EXPECT_EQ(radioClicks, 1);
}

// The release posts the click as a message instead of running it, so the state changes once
// DeliverPostedMessages has run. Tests and callers that look straight after the release still see
// the old state.
TEST(CheckControl, SpaceTogglesOnRelease) {
    CheckForm f;
    f.box->SetFocus();
    QTest::keyPress(f.box, Qt::Key_Space);
    EXPECT_TRUE(f.box->SpaceDown());
    EXPECT_TRUE(f.box->PressedLook());
    // Emptying the queue here shows that the press has posted nothing; without it, a click wrongly
    // queued by the press would go unnoticed until later.
    DeliverPostedMessages(f.box);
    EXPECT_EQ(f.box->State(), cbUnchecked) << "not on the press";
    QTest::keyRelease(f.box, Qt::Key_Space);
    EXPECT_FALSE(f.box->SpaceDown());
    EXPECT_EQ(f.box->State(), cbUnchecked) << "the click is deferred";
    DeliverPostedMessages(f.box);
    EXPECT_EQ(f.box->State(), cbChecked);
    // Another key's release ends the space press without a click.
    QTest::keyPress(f.box, Qt::Key_Space);
    QTest::keyRelease(f.box, Qt::Key_A);
    DeliverPostedMessages(f.box);
    // Unlike the push button, where releasing another key ends a space press with a click, this
    // control drops it.
    EXPECT_EQ(f.box->State(), cbChecked);
}

TEST(CheckControl, AcceleratorFocusesAndToggles) {
    CheckForm f;
    auto* r = NewControl<TxpRadioButton>(&f.form, &f.form, "RB", 10, 40, 100, 17);
    r->SetCaption("&Fast");
    r->Show();
    auto* other = NewControl<TxpCheckBox>(&f.form, &f.form, "CB2", 10, 70, 100, 17);
    other->SetCaption("Other");
    other->SetFocus();
    // The key goes to the third control, so both the focus on the box and its new state must come
    // from the accelerator in "&Smooth".
    QTest::keyClick(other, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(f.box->Focused());
    EXPECT_EQ(f.box->State(), cbChecked);
    // Checked beforehand, so that the accelerator has nothing left to switch and the focus is its
    // whole effect.
    r->SetChecked(true);
    other->SetFocus();
    QTest::keyClick(other, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(r->Focused()) << "a checked radio button only takes the focus";
    EXPECT_TRUE(r->Checked());
}

// The group is made of the radio buttons under one parent: A, B and C share `group`, while D sits
// on the form itself and keeps its check.
TEST(RadioButton, CheckingOneUnchecksItsSiblings) {
    TForm form(nullptr);
    auto* group = NewControl<TTransControl>(&form, &form, "Group", 0, 0, 200, 100);
    auto* a = NewControl<TxpRadioButton>(&form, group, "A", 0, 0, 100, 17);
    auto* b = NewControl<TxpRadioButton>(&form, group, "B", 0, 20, 100, 17);
    auto* c = NewControl<TxpRadioButton>(&form, group, "C", 0, 40, 100, 17);
    auto* outside = NewControl<TxpRadioButton>(&form, &form, "D", 0, 120, 100, 17);
    outside->SetChecked(true);
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(c->Checked());
    EXPECT_TRUE(outside->Checked()) << "another parent is another group";
    // WindowTabStop is the effective stop and moves with the check, so that Tab enters the group
    // at its checked button. The TabStop property keeps the value it was given, as the last line
    // shows for A.
    EXPECT_TRUE(b->WindowTabStop());
    EXPECT_FALSE(a->WindowTabStop()) << "only the checked one keeps a tab stop";
    EXPECT_TRUE(a->TabStop());
}

TEST(RadioButton, ClickOnlyChecksAndKeyboardFocusChecks) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 100);
    auto* a = NewControl<TxpRadioButton>(&form, &form, "A", 0, 0, 100, 17);
    auto* b = NewControl<TxpRadioButton>(&form, &form, "B", 0, 20, 100, 17);
    int clicks = 0;
    a->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    QApplication::setActiveWindow(&form);
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(5, 8));
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(a->Checked());
    EXPECT_EQ(clicks, 1) << "a click on a checked radio button fires nothing";
    // Focus that does not come from a mouse press checks the button at once, and that in turn
    // unchecks A.
    b->SetFocus();
    EXPECT_TRUE(b->Checked()) << "the focus arriving by keyboard checks it";
    EXPECT_FALSE(a->Checked());
}

// The circle grows with the font between two limits. A 40-pixel font is cut to the control's
// height less 2, and a 5-pixel font still gives 9. Negative heights are the Windows way to state
// the character height.
TEST(RadioButton, CircleDiameterFollowsFontAndHeight) {
    TxpRadioButton r(nullptr);
    r.Font().SetHeight(-40);
    EXPECT_EQ(r.CircleDiameter(), r.Height() - 2);
    r.Font().SetHeight(-5);
    EXPECT_EQ(r.CircleDiameter(), 9);
}

TEST(TransparentLook, CheckBoxShowsThePanelGradientUnderIt) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 240, 140);
    auto* panel = NewControl<TxpPanel>(&form, &form, "P", 0, 0, 200, 100);
    // Without a bevel the gradient covers the panel's whole 200 by 100 area, the same rectangle
    // that is passed to GradientBands below.
    panel->SetBevelOuter(bvNone);
    panel->SetBlendColorStart(RGB(0, 0, 255));
    panel->SetBlendColorEnd(RGB(255, 255, 0));
    auto* box = NewControl<TxpCheckBox>(&form, panel, "CB", 20, 40, 150, 17);
    box->SetCaption("");
    box->SetChecked(true);
    auto* opaque = NewControl<TxpCheckBox>(&form, panel, "CB2", 20, 70, 150, 17);
    opaque->SetCaption("");
    opaque->SetTransparent(false);
    opaque->SetColor(RGB(10, 200, 30));
    form.Show();
    // Grabbing the panel paints its children too, so the picture shows what the transparent box
    // leaves visible.
    const QImage img = panel->grab().toImage();
    const auto bands =
        GradientBands(Rect(0, 0, 200, 100), RGB(0, 0, 255), RGB(255, 255, 0), fdBottomToTop, 0);
    // The box covers rows 40 to 56. Each band is one row high and they run from the top down, so y
    // is also the index. Column 100 is inside the control but right of its square, and the empty
    // caption leaves it bare.
    for (int y = 40; y < 57; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(Pixel(img, 100, y), bands[static_cast<std::size_t>(y)].color) << "gradient beside the box";
    }
    const TRect b = box->BoxRect();
    // BoxRect is in the check box's own coordinates; 20 and 40 are its place on the panel.
    EXPECT_EQ(Pixel(img, 20 + b.Left, 40 + b.Top), RGB(28, 81, 128)) << "the box's outline";
    EXPECT_EQ(Pixel(img, 20 + b.Left + 5, 40 + b.Top + 8), RGB(0, 160, 0)) << "the check mark";
    EXPECT_EQ(Pixel(img, 100, 75), RGB(10, 200, 30)) << "an opaque box fills its colour";
}

TEST(TransparentLook, DisabledColourOfTheBox) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 240, 140);
    form.SetColor(RGB(230, 230, 230));
    auto* box = NewControl<TxpCheckBox>(&form, &form, "CB", 10, 10, 150, 17);
    box->SetDisabledColor(dcSpecific);
    box->SetDisabledFaceColor(RGB(100, 140, 180));
    box->SetChecked(true);
    box->SetEnabled(false);
    form.Show();
    const QImage img = box->grab().toImage();
    const TRect b = box->BoxRect();
    // The inside of the square is the disabled face moved 15 % towards black: RGB(85, 119, 153).
    EXPECT_EQ(Pixel(img, b.Left + 2, b.Top + 2), BlendColors(RGB(100, 140, 180), clBlack, 15));
    EXPECT_EQ(Pixel(img, b.Left, b.Top), clBlack);
    EXPECT_EQ(Pixel(img, b.Left + 5, b.Top + 8), BlendColors(RGB(100, 140, 180), clWhite, 70)) << "pale mark";
    // An opaque control keeps its own colour as the disabled face.
    box->SetTransparent(false);
    box->SetColor(RGB(50, 60, 70));
    // DisabledColor is still dcSpecific here, but being opaque comes first, so the specific colour
    // is not used.
    EXPECT_EQ(box->GetDisabledFace(), RGB(50, 60, 70));
}

// The alignment names the caption's side, so a left-justified caption puts the square at the
// right. One pixel stays free at the outer edge either way.
TEST(TransparentLook, LeftJustifiedBoxSitsAtTheRightEdge) {
    TxpCheckBox box(nullptr);
    box.SetAlignment(taLeftJustify);
    EXPECT_EQ(box.BoxRect().Right, box.Width() - 1);
    box.SetAlignment(taRightJustify);
    EXPECT_EQ(box.BoxRect().Left, 1);
}

}  // namespace
