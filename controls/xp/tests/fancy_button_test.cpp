// fancy_button_test.cpp — the fancy button's effect ranges, presets, rings, supersampling,
// shaped hit test, group behaviour and size limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_panel.h"
#include "platform/vcl/forms/forms.h"

using namespace controls;

namespace {

// Reads one pixel as a TColor; alpha is lost on the way, so the test for a clear corner asks the
// image directly.
TColor Pixel(const QImage& img, int x, int y) {
    return FromQColor(img.pixelColor(x, y));
}

// Each assignment that changes the stored value notifies once, after limiting. The button type has
// an event of its own and leaves the general counter alone.
TEST(FancyEffect, SettersClampAndNotify) {
    TDsEffect e;
    int changes = 0;
    e.OnEffectChange = [&](TObject*) { ++changes; };
    e.SetCornerRadius(150);
    EXPECT_EQ(e.CornerRadius(), 150);
    e.SetCornerRadius(201);
    // A radius above 200 is not cut back to 200 but becomes 400, while a negative one becomes 0.
    EXPECT_EQ(e.CornerRadius(), 400);
    e.SetCornerRadius(-5);
    EXPECT_EQ(e.CornerRadius(), 0);
    e.SetFrameWidth(1);
    EXPECT_EQ(e.FrameWidth(), 3);
    e.SetFrameWidth(3);
    // Three radius changes and the frame going to 3 make four. The second call passes the 3
    // already stored, because 1 had been raised to it.
    EXPECT_EQ(changes, 4) << "an unchanged value fires nothing";
    int typeChanges = 0;
    e.OnButtonTypeChange = [&](TObject*) { ++typeChanges; };
    e.SetButtonType(btApply);
    EXPECT_EQ(typeChanges, 1);
    EXPECT_EQ(changes, 4);
}

// Ring 0 is the outermost. The normal edge follows a quarter circle: ring i of n lies sqrt(n x n -
// (n - i) x (n - i)) / n of the way from the frame colour to the face colour, so the shading is
// steep outside and flat inside.
TEST(FancyRings, ProfileRunsFromFrameToFace) {
    const auto rings = FancyRingColors(4, clWhite, clBlack, etNormal);
    ASSERT_EQ(rings.size(), 4u);
    EXPECT_EQ(rings[0], clBlack) << "the outer ring has the frame colour";
    // sqrt(16 - 1) / 4 of the way: 0.968 x 255 = 247.
    EXPECT_EQ(rings[3], RGB(247, 247, 247));
    // For four rings the share is 0.66 at ring 1 and 0.87 at ring 2, so brightness rises inwards.
    EXPECT_LT(GetRValue(rings[1]), GetRValue(rings[2]));
    // Bubble band: bright across the middle of the frame, and never a division by zero.
    const auto bubble = FancyRingColors(5, RGB(200, 200, 200), RGB(0, 0, 0), etBubbleBlend);
    EXPECT_GT(GetRValue(bubble[2]), GetRValue(bubble[0]));
    // Bands one and two rings wide leave the bubble profile hardly any room; for two rings only
    // the count is checked, not the colours.
    for (TEdgeType e : {etBubbleBlend, etBubbleFrame}) {
        const auto one = FancyRingColors(1, clWhite, RGB(10, 20, 30), e);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0], RGB(10, 20, 30)) << "a single ring is the last ring: the plain profile";
        const auto two = FancyRingColors(2, clWhite, RGB(10, 20, 30), e);
        ASSERT_EQ(two.size(), 2u);
    }
}

// Smoothing draws the face enlarged, by 3 for a small button and by 2 for a larger one, which
// limits the work; without smoothing the factor is 1.
TEST(FancyButton, ScaleAndSizeLimit) {
    EXPECT_EQ(FancyScale(true, 60, 20), 3);
    EXPECT_EQ(FancyScale(true, 200, 60), 2);
    EXPECT_EQ(FancyScale(false, 60, 20), 1);
    TDsFancyButton b(nullptr);
    b.SetBounds(0, 0, 500, 30);
    // Only the width of 500 exceeds the limit of 400; the height passes through unchanged.
    EXPECT_EQ(b.Width(), 400);
    EXPECT_EQ(b.Height(), 30);
}

// Choosing a button type overwrites properties set earlier, so the order of the calls matters: a
// caption assigned before the type is lost.
TEST(FancyButton, TypesPresetCaptionAndLook) {
    TForm form(nullptr);
    form.AfterConstruction();
    auto* help = NewControl<TDsFancyButton>(&form, &form, "B", 0, 0, 75, 25);
    help->SetCaption("Whatever");
    help->FancyEffects().SetButtonType(btHelp);
    EXPECT_EQ(help->Caption(), "Help");
    EXPECT_EQ(help->Hint(), "Help tips");
    EXPECT_TRUE(help->ShowHint());
    auto* tool = NewControl<TDsFancyButton>(&form, &form, "T", 100, 0, 75, 25);
    tool->SetCaption("Tool");
    tool->FancyEffects().SetButtonType(btToolButton);
    EXPECT_EQ(tool->Caption(), "");
    // The tool button becomes square, going from 75 x 25 to 25 x 25.
    EXPECT_EQ(tool->Width(), 25);
    EXPECT_EQ(tool->Height(), 25);
    auto* apply = NewControl<TDsFancyButton>(&form, &form, "A", 0, 40, 75, 25);
    apply->FancyEffects().SetButtonType(btApply);
    // The type alone does not lock the colour; a later change holds until ApplyPreset puts the
    // preset's look back.
    apply->FancyEffects().SetFaceColor(clRed);
    apply->ApplyPreset();
    EXPECT_EQ(apply->FancyEffects().FaceColor(), clLime) << "the preset puts its face colour back";
    EXPECT_EQ(apply->FancyEffects().Shape(), btnCapsule);
    EXPECT_EQ(apply->Font().Color(), clBlack);
    const QImage face = apply->RenderFace();
    // (37, 12) is the centre of the 75 x 25 face, far from the edge rings, so it shows nearly pure
    // clLime.
    const TColor middle = Pixel(face, 37, 12);
    EXPECT_EQ(GetRValue(middle), 0);
    EXPECT_GT(GetGValue(middle), 240) << "green in the middle";
    EXPECT_EQ(face.pixelColor(0, 0).alpha(), 0) << "clear outside the capsule";
}

// Two mechanisms keep the corners out: the widget tree must not find the button there, and the
// button must reject a click that reaches it anyway.
TEST(FancyButton, CapsuleCornersPassTheMouseOn) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* panel = NewControl<TxpPanel>(&form, &form, "P", 0, 0, 200, 100);
    auto* b = NewControl<TDsFancyButton>(&form, panel, "B", 10, 10, 80, 30);
    b->FancyEffects().SetShape(btnCapsule);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    EXPECT_FALSE(b->InsideOutline(1, 1));
    EXPECT_TRUE(b->InsideOutline(40, 15));
    // Panel coordinates: the button starts at (10, 10), so (11, 11) is its own (1, 1) and (50, 25)
    // its (40, 15).
    EXPECT_EQ(panel->childAt(11, 11), nullptr) << "the corner belongs to the panel";
    EXPECT_EQ(panel->childAt(50, 25), b);
    // QTest addresses the button itself and does not look up the widget under the point, so this
    // click tests the button's own outline check.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(clicks, 1);
}

// Buttons under one parent with the same nonzero GroupIndex act as radio buttons. A second click
// on the pressed one raises it only when AllowAllUp is set.
TEST(FancyButton, GroupButtonsKeepOneDown) {
    for (bool allowAllUp : {false, true}) {
        SCOPED_TRACE(allowAllUp);
        TForm form(nullptr);
        form.SetBounds(0, 0, 200, 100);
        auto* a = NewControl<TDsFancyButton>(&form, &form, "A", 0, 0, 60, 25);
        auto* b = NewControl<TDsFancyButton>(&form, &form, "B", 70, 0, 60, 25);
        a->SetGroupIndex(1);
        b->SetGroupIndex(1);
        // Set on b after both joined the group; reading it from a shows that the setting was
        // spread to the other member.
        b->SetAllowAllUp(allowAllUp);
        EXPECT_EQ(a->AllowAllUp(), allowAllUp) << "the group shares AllowAllUp";
        form.Show();
        QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(30, 12));
        EXPECT_TRUE(a->Down());
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 12));
        EXPECT_TRUE(b->Down());
        EXPECT_FALSE(a->Down()) << "pressing the second raises the first";
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 12));
        EXPECT_EQ(b->Down(), !allowAllUp);
    }
    TDsFancyButton single(nullptr);
    single.SetDown(true);
    EXPECT_FALSE(single.Down()) << "no group, no down state";
}

// The form's result has to be set before OnClick runs, so that a handler can read or replace it.
TEST(FancyButton, ModalResultBeforeOnClickAndDisabledIgnoresTheMouse) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* b = NewControl<TDsFancyButton>(&form, &form, "B", 0, 0, 75, 25);
    b->SetModalResult(mrCancel);
    // A start value other than mrCancel, so the check cannot pass without the handler having run.
    TModalResult seen = -1;
    int clicks = 0;
    b->OnClick = [&](TObject*) {
        seen = form.ModalResult();
        ++clicks;
    };
    form.Show();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(37, 12));
    EXPECT_EQ(seen, mrCancel);
    b->SetEnabled(false);
    EXPECT_EQ(b->GlyphState(), kGlyphDisabled);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(37, 12));
    EXPECT_EQ(clicks, 1);
}

// At 3 px high the frame rings from above and below meet, the extreme case for the bubble profile.
// Smoothing is off, so the face is drawn at the button's own size.
TEST(FancyButton, VeryLowButtonWithBubbleEdgesPaints) {
    TForm form(nullptr);
    auto* b = NewControl<TDsFancyButton>(&form, &form, "B", 0, 0, 40, 3);
    b->SetSmoothing(false);
    b->FancyEffects().SetEdgeType(etBubbleFrame);
    const QImage face = b->RenderFace();
    EXPECT_EQ(face.width(), 40);
    b->grab();  // paints without failing
}

}  // namespace
