// xp_check_radio.cpp — faces of the XP check box and radio button, and the radio group rule.
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"

#include <QFontMetrics>
#include <algorithm>

namespace controls {

namespace {
// Paints the check box and the radio button, and keeps the radio buttons of one parent down to a
// single checked one. Each Paint lets TTransControl::Paint run first, then draws the box or
// circle, then the caption and, when the control has the focus, a focus frame around it. Clicks
// and focus changes on a radio button both go through SetChecked, which clears the siblings before
// the button's own state changes. The window's tab stop moves along with the check, while the wish
// set by the program stays in wantTabStop_.
unsigned BidiFlags(const QWidget* w) {
    return w->layoutDirection() == Qt::RightToLeft ? DT_RIGHT | DT_RTLREADING : 0;
}
}  // namespace

// ---------------------------------------------------------------------------
// TxpCheckBox

TxpCheckBox::TxpCheckBox(TComponent* AOwner) : TCheckControl(AOwner) {}

// The box is centred on half the client height: a height of 17 gives m = 8 and rows 1 to 15. With
// the text on the left it keeps one pixel free at the right edge, so a width of 100 puts it at 85
// to 99.
TRect TxpCheckBox::BoxRect() const {
    const int m = ClientHeight() / 2;
    if (Alignment() == taRightJustify) return Rect(1, m - 7, 15, m + 7);
    return Rect(Width() - 15, m - 7, Width() - 1, m + 7);
}

// The tests run in order of priority: a pressed look hides the hover look, and hover hides the
// plain grayed face. A grayed box under the mouse therefore shows its state through the inner
// square and the mark.
void TxpCheckBox::DrawCheckBox(TCanvas& c) {
    const TRect b = BoxRect();
    const TColor disabledFace = GetDisabledFace();
    if (Enabled()) {
        if (PressedLook()) {
            FillGradientRect(c, b, RGB(176, 176, 167), RGB(241, 239, 223), fdTopToBottom);
        } else if (MouseInside()) {
            // The gradient covers the whole box; the square filled over its middle leaves a
            // glowing ring three pixels wide.
            FillGradientRect(c, b, RGB(255, 240, 207), RGB(248, 179, 48), fdTopToBottom);
            c.Brush().SetStyle(bsSolid);
            c.Brush().SetColor(State() == cbGrayed ? RGB(200, 200, 200) : clWhite);
            // The system's outline-less rectangle fills one pixel short on the right and bottom.
            c.FillRect(Rect(b.Left + 3, b.Top + 3, b.Right - 3, b.Bottom - 3));
        } else if (State() == cbGrayed) {
            FillGradientRect(c, b, RGB(200, 200, 200), RGB(230, 230, 230), fdTopToBottom);
        } else {
            FillGradientRect(c, b, RGB(220, 220, 215), RGB(255, 255, 255), fdTopToBottom);
        }
        c.Pen().SetWidth(1);
        c.Pen().SetStyle(psSolid);
        c.Pen().SetColor(RGB(28, 81, 128));
        // Rectangle also fills with the brush, so without a clear brush the outline would wipe out
        // the gradient beneath it.
        c.Brush().SetStyle(bsClear);
        c.Rectangle(b);
    } else {
        c.Pen().SetWidth(1);
        c.Pen().SetStyle(psSolid);
        c.Pen().SetColor(clBlack);
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(BlendColors(disabledFace, clBlack, 15));
        c.Rectangle(b);
    }
    if (State() == cbChecked || State() == cbGrayed) {
        TColor mark;
        if (Enabled())
            mark = State() == cbChecked ? RGB(0, 160, 0) : RGB(140, 140, 140);
        else
            mark = BlendColors(disabledFace, clWhite, State() == cbChecked ? 70 : 20);
        // The mark needs the solid pen that both branches above set, because Paint hands the
        // canvas over with psClear. For a box at (1, 1) the stroke runs (5, 7), (7, 11), (11, 5).
        c.Pen().SetWidth(2);
        c.Pen().SetColor(mark);
        c.MoveTo(b.Left + 4, b.Top + 6);
        c.LineTo(b.Left + 6, b.Top + 10);
        c.LineTo(b.Right - 4, b.Top + 4);
        c.Pen().SetWidth(1);
    }
}

void TxpCheckBox::Paint() {
    TTransControl::Paint();
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    c.Pen().SetStyle(psClear);
    DrawCheckBox(c);
    c.Font().Assign(Font());
    if (!Enabled()) c.Font().SetColor(clGray);
    const int h = CaptionHeight(c, Caption(), Width(), Height());
    const int top = (Height() - h) / 2 - 1;
    const bool right = Alignment() == taRightJustify;
    // Text at the right starts at 20, five pixels past the box's edge at 15. The 22 pixels taken
    // off the width below keep the caption clear of the box on either side.
    const int x = right ? 20 : 2;
    c.Brush().SetStyle(bsClear);
    DrawXPText(c, Caption(), x, top, Width() - 22, h + 1, GetDisabledFace(), !Enabled(),
               BidiFlags(this) | DT_SINGLELINE | DT_VCENTER);
    // The frame follows the measured text, not the control: a 50-pixel caption at x = 20 gets a
    // frame from 17 to 73. The min and max calls hold it inside the control when the caption is
    // too long or too high.
    if (Enabled() && HasFocus()) {
        const int tw = TextWidthOf(c, Caption());
        const TRect f =
            right ? Rect(17, std::max(top, 0), std::min(tw + 23, Width()), std::min(top + h + 2, Height()))
                  : Rect(1, std::max(top, 0), std::min(tw + 5, Width()), std::min(top + h + 2, Height()));
        c.Brush().SetStyle(bsSolid);
        c.DrawFocusRect(f);
    }
}

// ---------------------------------------------------------------------------
// TxpRadioButton

TxpRadioButton::TxpRadioButton(TComponent* AOwner) : TCheckControl(AOwner) {
    InitSize(113, 17);
    SetClickOnUncheck(false);
    // Calls the base class directly so that wantTabStop_ stays true. The button then still asks
    // for a tab stop, but its window gets one only when it is checked or SetTabStop is called.
    TCheckControl::SetTabStop(false);
}

void TxpRadioButton::SetTabStop(bool v) {
    wantTabStop_ = v;
    TCheckControl::SetTabStop(v);
}

// The early return makes a repeated check free of side effects. Siblings are cleared first, so two
// buttons are not checked at once; unchecking picks no replacement, so a parent can end up with
// none checked.
void TxpRadioButton::SetChecked(bool value) {
    if (value == Checked()) return;
    if (value) UncheckSiblings();
    TCheckControl::SetChecked(value);
}

// Siblings are the direct children of the same parent that are TxpRadioButton; other controls are
// passed over. Without a parent only the button's own tab stop is handled.
void TxpRadioButton::UncheckSiblings() {
    Invalidate();
    if (TWinControl* p = Parent()) {
        for (int i = 0; i < p->ControlCount(); ++i) {
            auto* other = dynamic_cast<TxpRadioButton*>(p->Controls(i));
            if (!other || other == this) continue;
            // Passing false cannot come back here, since SetChecked calls UncheckSiblings only for
            // true.
            other->SetChecked(false);
            other->Invalidate();
            other->TCheckControl::SetTabStop(false);
        }
    }
    if (wantTabStop_) TCheckControl::SetTabStop(true);
}

void TxpRadioButton::Click() {
    SetChecked(true);
}

void TxpRadioButton::focusInEvent(QFocusEvent* e) {
    TCheckControl::focusInEvent(e);
    // Moving the focus onto a radio button with the keyboard checks it, unless it is an item of
    // a radio group that has no item chosen.
    const auto* group = dynamic_cast<const TxpRadioGroup*>(Parent());
    if (group && group->ItemIndex() == -1) return;
    // With pressed_ set, gaining the focus changes nothing and the check is left to Click.
    if (!pressed_) SetChecked(true);
}

bool TxpRadioButton::InRadioGroup() const {
    return dynamic_cast<const TxpRadioGroup*>(Parent()) != nullptr;
}

// The strip drawn there is diameter + 2 wide, so outside a group it ends exactly at the right
// edge: width 113 and diameter 13 give 98, and 98 + 15 = 113.
int RadioCircleLeft(TAlignment alignment, int width, int diameter, bool inRadioGroup) {
    if (alignment == taRightJustify) return 0;
    return width - diameter - 2 - (inRadioGroup ? 5 : 0);
}

// The lower limit comes last and wins over the height: anything below 10 becomes 9. At a height of
// 17, a font height of 16 stays 16 and one of 17 becomes 15.
int TxpRadioButton::CircleDiameter() {
    int d = QFontMetrics(Font().ToQFont()).height();
    if (d >= Height()) d = Height() - 2;
    if (d < 10) d = 9;
    return d;
}

void TxpRadioButton::DrawRadioCircle(TCanvas& target, int d) {
    try {
        const int stripW = d + 2, stripH = Height();
        if (stripH <= 0) return;
        // Drawn at twice the size on a clear bitmap, then shrunk by block means: blended over
        // the background it gives the circle drawn large over the background and shrunk.
        TBitmap big, small;
        MakeClearBitmap(big, stripW * 2, stripH * 2);
        MakeClearBitmap(small, stripW, stripH);
        TCanvas& g = big.Canvas();
        const bool hot = MouseInside() && Enabled();
        const bool pressedLook = PressedLook();
        const TColor disabledFace = GetDisabledFace();
        TColor brush = pressedLook ? clSilver : ColorToRGB(clWindow);
        TColor pen = clBlack;
        if (hot) brush = RGB(255, 128, 0);
        if (!Enabled()) {
            pen = clWhite;
            brush = BlendColors(disabledFace, clBlack, 15);
        }
        const int D = 2 * d;
        // All coordinates on the big bitmap are doubled. Height 17 and d = 13 give D = 26 and top
        // = (34 - 26) / 2 - 1 = 3.
        const int top = (2 * Height() - D) / 2 - 1;
        g.Pen().SetWidth(1);
        g.Pen().SetStyle(psSolid);
        g.Brush().SetStyle(bsSolid);
        g.Brush().SetColor(brush);
        g.Pen().SetColor(pen);
        g.Ellipse(1, top, D + 1, top + D);
        g.Pen().SetColor(RGB(64, 128, 160));
        if (Enabled()) {
            // Each ellipse is filled as well as outlined, so it covers the inside of the one
            // before; the one-pixel shifts leave slivers of the earlier rims that shade and
            // thicken the edge.
            g.Ellipse(1, top + 1, D + 1, top + D + 1);
            g.Ellipse(2, top + 1, D + 2, top + D + 1);
        } else {
            g.Ellipse(2, top + 1, D + 3, top + D + 2);
        }
        if (hot) {
            const TColor inner = pressedLook ? clSilver : clWhite;
            g.Brush().SetColor(inner);
            g.Pen().SetColor(inner);
            g.Ellipse(3, top + 2, D - 3, top + D - 4);
        }
        if (Checked()) {
            TColor dot = pressedLook ? RGB(0, 120, 0) : RGB(0, 160, 0);
            if (!Enabled()) dot = BlendColors(disabledFace, clBlack, 45);
            g.Brush().SetColor(dot);
            g.Pen().SetColor(dot);
            // With D = 26 the dot spans 14 big pixels each way, which shrink to about 7 on screen.
            g.Ellipse(8, top + 7, D - 4, top + D - 5);
        }
        ShrinkBitmapPremultiplied(big, small);
        // The strip is as high as the control, so it goes to y = 0 and the centring is already in
        // the picture.
        target.Draw(RadioCircleLeft(Alignment(), Width(), d, InRadioGroup()), 0, &small);
    } catch (const std::exception&) {
        // The next paint tries again.
    }
}

void TxpRadioButton::DrawRadioCaption(TCanvas& c, int d) {
    // The item buttons of a radio group draw with the group's font.
    c.Font().Assign(InRadioGroup() ? Parent()->Font() : Font());
    c.Brush().SetStyle(bsClear);
    const TBkMode mode = c.BkMode();
    c.SetBkMode(TRANSPARENT);
    const int h = CaptionHeight(c, Caption(), Width(), Height());
    const int diff = Height() - h;
    const int top = diff / 2 - 1;
    const int cw = TextWidthOf(c, Caption());
    // Long captions are cut to the room left by the circle and its gap; the focus frame below
    // still uses the full width cw and is limited by the control's width.
    const int tw = std::min(cw, Width() - d - 5);
    const bool right = Alignment() == taRightJustify;
    const int x = right ? d + 5 : 1;
    if (Enabled())
        DrawCaptionInRect(c, Caption(), Rect(0, 0, tw, Height()), false, BidiFlags(this), x, 0);
    else
        DrawXPText(c, Caption(), x, diff / 2, tw, h, GetDisabledFace(), true, 0);
    if (Enabled() && Focused()) {
        // Without the circle at the left, the frame moves back by d + 4 and starts at 0. With d =
        // 13, cw = 50 and width 113 it spans 17 to 71 on one side and 0 to 54 on the other.
        const int off = right ? 0 : -d - 4;
        c.Brush().SetStyle(bsSolid);
        c.DrawFocusRect(Rect(d + off + 4, std::max(top, 0), off + std::min(d + cw + 8, Width()),
                             std::min(top + h + 2, Height())));
    }
    c.SetBkMode(mode);
}

void TxpRadioButton::Paint() {
    // A paint that arrives while this one is still running is dropped, so painting cannot recurse.
    if (paintDepth_ > 0) return;
    ++paintDepth_;
    TTransControl::Paint();
    TCanvas& c = Canvas();
    // Computed once and shared, so the caption starts where the circle really ends.
    const int d = CircleDiameter();
    DrawRadioCircle(c, d);
    DrawRadioCaption(c, d);
    --paintDepth_;
}

}  // namespace controls
