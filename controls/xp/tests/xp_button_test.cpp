// xp_button_test.cpp — the XP push button's face, rounded shape, mouse and keyboard state
// machine, Default and Cancel keys, accelerators and modal result.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "controls/xp/xp_button.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace controls;

namespace {

// The common dialog for the input tests: a Default button, a Cancel button, a plain one with an
// accelerator, and an edit, with a click counter for each button. It ends shown and active, since
// the focus checks need an active window. Tests make a new one whenever counters must start at
// zero.
struct ButtonForm {
    TForm form{nullptr};
    TxpButton* ok;
    TxpButton* cancel;
    TxpButton* other;
    TEdit* edit;
    int okClicks = 0, cancelClicks = 0, otherClicks = 0;
    ButtonForm() {
        form.SetBounds(100, 100, 320, 160);
        form.SetColor(RGB(200, 210, 220));
        ok = NewControl<TxpButton>(&form, &form, "BOk", 10, 10, 75, 25);
        ok->SetCaption("&OK");
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        cancel = NewControl<TxpButton>(&form, &form, "BCancel", 90, 10, 75, 25);
        cancel->SetCaption("Cancel");
        cancel->SetCancel(true);
        other = NewControl<TxpButton>(&form, &form, "BOther", 170, 10, 75, 25);
        other->SetCaption("&Delete");
        edit = NewControl<TEdit>(&form, &form, "E", 10, 60, 100, 21);
        // The handlers hold `this`, so the fixture must stay where it was built; a copied or moved
        // one would still count into the old object.
        ok->OnClick = [this](TObject*) { ++okClicks; };
        cancel->OnClick = [this](TObject*) { ++cancelClicks; };
        other->OnClick = [this](TObject*) { ++otherClicks; };
        form.Show();
        QApplication::setActiveWindow(&form);
    }
};

// Renders the face into a bitmap, without showing the form, and reads single rows of a 75 by 25
// button. Column 10 is clear of the rounded corners, and rows 0 and 24 are the outer lines.
TEST(XpButton, FaceFollowsTheParentColour) {
    TForm form(nullptr);
    form.SetColor(RGB(40, 120, 200));
    auto* b = NewControl<TxpButton>(&form, &form, "B", 0, 0, 75, 25);
    TBitmap face;
    b->PaintFace(face);
    EXPECT_EQ(face.PixelColor(10, 2), RGB(251, 251, 251)) << "near-white at the top";
    // BlendColors takes the weight of its second colour, so three quarters of this shade is
    // silver: a linear mix of RGB(40, 120, 200) with 192 gives RGB(154, 174, 194).
    EXPECT_EQ(face.PixelColor(10, 22), BlendColors(RGB(40, 120, 200), clSilver, 75)) << "shade at the bottom";
    EXPECT_EQ(face.PixelColor(10, 24), clBlack) << "outer bottom line";
    EXPECT_EQ(face.PixelColor(10, 0), RGB(40, 120, 200)) << "outer top line in the face colour";
    b->SetColor(RGB(10, 10, 10));
    EXPECT_FALSE(b->ParentColor()) << "setting Color turns ParentColor off";
    b->PaintFace(face);
    EXPECT_EQ(face.PixelColor(10, 22), BlendColors(RGB(10, 10, 10), clSilver, 75));
    // Brings the form's colour back before the default look is tested. Row 0 showed the face
    // colour earlier, so black there now must come from the default frame, which is two rows
    // thick.
    b->SetParentColor(true);
    b->SetDefault(true);
    b->PaintFace(face);
    EXPECT_EQ(face.PixelColor(10, 0), clBlack) << "the default look frames the button in black";
    EXPECT_EQ(face.PixelColor(10, 1), clBlack);
}

// DisabledFaceColor counts only under dcSpecific, which is why both are set. The shading is the
// reverse of an enabled face: the top row leans 10 % to black, RGB(90, 135, 180) here, and the
// bottom row 10 % to white, which makes the button look sunken.
TEST(XpButton, DisabledFaceIsFaintAndEmbossed) {
    TForm form(nullptr);
    auto* b = NewControl<TxpButton>(&form, &form, "B", 0, 0, 75, 25);
    b->SetDisabledColor(dcSpecific);
    b->SetDisabledFaceColor(RGB(100, 150, 200));
    b->SetEnabled(false);
    EXPECT_EQ(b->GlyphState(), kGlyphDisabled);
    TBitmap face;
    b->PaintFace(face);
    EXPECT_EQ(face.PixelColor(10, 2), BlendColors(RGB(100, 150, 200), clBlack, 10));
    EXPECT_EQ(face.PixelColor(10, 22), BlendColors(RGB(100, 150, 200), clWhite, 10));
}

// The two setters treat bad values differently. A margin below -1 is raised to -1, while an image
// index below -1 is ignored and the previous 3 stays.
TEST(XpButton, PropertySettersKeepTheirRanges) {
    TxpButton b(nullptr);
    b.SetMargin(-2);
    EXPECT_EQ(b.Margin(), -1);
    b.SetImageIndex(3);
    b.SetImageIndex(-2);
    EXPECT_EQ(b.ImageIndex(), 3);
    EXPECT_EQ(b.Width(), 75);
    EXPECT_EQ(b.Height(), 25);
}

TEST(XpButton, RoundedCornersAreOutsideTheShape) {
    ButtonForm f;
    const QRegion& r = f.ok->ButtonRegion();
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
    // The last pixel of a 75 by 25 button is (74, 24), so this is the opposite corner.
    EXPECT_FALSE(r.contains(QPoint(74, 24)));
    EXPECT_TRUE(r.contains(QPoint(37, 12)));
    EXPECT_TRUE(r.contains(QPoint(0, 12)));
    // Qt's hit test passes the corner to the form under it.
    EXPECT_EQ(f.form.childAt(10, 10), nullptr);
    // In form coordinates the button starts at (10, 10), so this is its own middle point, (37,
    // 12).
    EXPECT_EQ(f.form.childAt(47, 22), f.ok);
    // A release over the cut corner does not click; one in the middle does.
    // (QTest takes (0, 0) for the centre.)
    ASSERT_FALSE(r.contains(QPoint(1, 0)));
    QTest::mouseClick(f.ok, Qt::LeftButton, {}, QPoint(1, 0));
    EXPECT_EQ(f.okClicks, 0);
    QTest::mouseClick(f.ok, Qt::LeftButton, {}, QPoint(37, 12));
    EXPECT_EQ(f.okClicks, 1);
    // Resizing rebuilds the shape.
    f.ok->SetWidth(120);
    // Column 110 lies beyond the old width of 75, so it can belong only to a region built for the
    // new one.
    EXPECT_TRUE(f.ok->ButtonRegion().contains(QPoint(110, 12)));
}

// The handler reads the form's result while it runs. The start value of -1 would remain if OnClick
// never fired, and another value would show if the result were stored after it.
TEST(XpButton, ModalResultIsSetBeforeOnClick) {
    ButtonForm f;
    TModalResult seen = -1;
    f.ok->OnClick = [&](TObject*) { seen = f.form.ModalResult(); };
    QTest::mouseClick(f.ok, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_EQ(seen, mrOk);
}

TEST(XpButton, MousePressAndReleaseStates) {
    ButtonForm f;
    QTest::mousePress(f.other, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_TRUE(f.other->Pressed());
    // A press under the mouse shows the hot glyph, not the pressed one.
    EXPECT_EQ(f.other->GlyphState(), kGlyphHot);
    EXPECT_TRUE(f.other->Focused()) << "a press takes the focus";
    // The button is 75 wide, so x = 200 is well outside. Such a release ends the press and drops
    // the hot look, but clicks nothing.
    QTest::mouseRelease(f.other, Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_FALSE(f.other->Pressed());
    EXPECT_EQ(f.other->GlyphState(), kGlyphNormal) << "released outside";
    EXPECT_EQ(f.otherClicks, 0);
    f.other->SetEnabled(false);
    QTest::mouseClick(f.other, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_EQ(f.otherClicks, 0) << "a disabled button does not react";
}

// A space press sets SpaceDown and the pressed look; the next key release of whatever key ends
// both and clicks. SpaceDown is the guard: once it is cleared, a further release of Space finds
// nothing to end.
TEST(XpButton, SpaceClicksOnReleaseOfAnyKey) {
    ButtonForm f;
    f.other->SetFocus();
    QTest::keyPress(f.other, Qt::Key_Space);
    EXPECT_TRUE(f.other->SpaceDown());
    EXPECT_TRUE(f.other->Pressed());
    EXPECT_EQ(f.otherClicks, 0) << "nothing on the press";
    QTest::keyRelease(f.other, Qt::Key_Space);
    EXPECT_EQ(f.otherClicks, 1);
    EXPECT_FALSE(f.other->SpaceDown());
    // Space held, then another key released: the space press ends with a click.
    QTest::keyPress(f.other, Qt::Key_Space);
    QTest::keyRelease(f.other, Qt::Key_X);
    EXPECT_EQ(f.otherClicks, 2);
    // A release without a space press does nothing.
    QTest::keyRelease(f.other, Qt::Key_Space);
    EXPECT_EQ(f.otherClicks, 2);
}

// One row of the key table: where the focus is, which key is pressed, and how many clicks each
// button must have received afterwards.
struct DialogKeyCase {
    const char* name;
    int focus;  // 0 edit, 1 the "other" button
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int ok, cancel, other;
};

TEST(XpButton, DefaultAndCancelKeys) {
    const DialogKeyCase cases[] = {
        {"Enter in an edit presses Default", 0, Qt::Key_Return, Qt::NoModifier, 1, 0, 0},
        {"keypad Enter too", 0, Qt::Key_Enter, Qt::KeypadModifier, 1, 0, 0},
        {"Esc presses Cancel", 0, Qt::Key_Escape, Qt::NoModifier, 0, 1, 0},
        {"Shift+Enter presses nothing", 0, Qt::Key_Return, Qt::ShiftModifier, 0, 0, 0},
        {"Ctrl+Enter presses nothing", 0, Qt::Key_Return, Qt::ControlModifier, 0, 0, 0},
        {"Alt+Esc presses nothing", 0, Qt::Key_Escape, Qt::AltModifier, 0, 0, 0},
        {"Shift+Esc presses nothing", 0, Qt::Key_Escape, Qt::ShiftModifier, 0, 0, 0},
        {"Enter on a focused button presses it", 1, Qt::Key_Return, Qt::NoModifier, 0, 0, 1},
        {"Esc on a focused button presses Cancel", 1, Qt::Key_Escape, Qt::NoModifier, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each row keeps the clicks of one key out of the counts of the next.
        ButtonForm f;
        // TEdit wraps a Qt edit that receives the typing, so the key must go to that inner widget
        // to take the path of real input.
        QWidget* target = c.focus == 0 ? static_cast<QWidget*>(f.edit->QtEdit()) : f.other;
        if (c.focus == 0)
            f.edit->SetFocus();
        else
            f.other->SetFocus();
        // With the edit focused the Default button keeps the frame, and Enter goes to it. Once
        // another button has the focus, both the frame and Enter belong to that one.
        EXPECT_EQ(f.ok->ShowDefault(), c.focus == 0) << "the default frame follows the focused button";
        EXPECT_EQ(f.other->ShowDefault(), c.focus == 1);
        QTest::keyClick(target, c.key, c.mods);
        EXPECT_EQ(f.okClicks, c.ok);
        EXPECT_EQ(f.cancelClicks, c.cancel);
        EXPECT_EQ(f.otherClicks, c.other);
    }
}

// Whether a letter works without Alt depends on the control that gets the key: a button has no use
// for it and passes it on as an accelerator, while an edit takes it as text.
TEST(XpButton, AcceleratorPressesTheButton) {
    ButtonForm f;
    f.cancel->SetFocus();
    QTest::keyClick(f.cancel, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(f.otherClicks, 1);
    QTest::keyClick(f.cancel, Qt::Key_D);
    EXPECT_EQ(f.otherClicks, 2) << "on a button the plain letter works too";
    f.edit->SetFocus();
    QTest::keyClick(f.edit->QtEdit(), Qt::Key_D);
    EXPECT_EQ(f.otherClicks, 2) << "an edit keeps the letters it types";
    // The accelerator still matches the caption, but a disabled button must not be clicked by it,
    // so the count stays at 2.
    f.other->SetEnabled(false);
    QTest::keyClick(f.cancel, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(f.otherClicks, 2);
}

}  // namespace
