// xp_group_box.cpp — the XP group box and radio group.
#include "controls/xp/xp_group_box.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>

namespace controls {

// Draws a captioned frame and runs a set of radio buttons inside it. Plain functions work out the
// frame, its colours, the client area and the button rectangles, and the controls pass them their
// sizes and fonts. A change of the item list runs through ItemsChange to UpdateButtons, which
// matches the number of buttons, sets their captions, checks the current one again and lays them
// out. A click goes the other way: the button asks the group's CanModify, and ButtonClick turns
// its place in buttons_ into itemIndex_. So the order of buttons_ must stay the order of the
// items.
TRect GroupFrameRect(int width, int height, int captionHeight) {
    // The top line runs through the middle of the caption: a caption height of 16 puts it at 16 /
    // 2 - 1 = 7.
    return Rect(0, captionHeight / 2 - 1, width, height);
}

// The flat case is tested first, so a disabled flat frame still takes its shade from color and not
// from disabledFace.
GroupFrameColors GroupFrameColorsFor(TColor color, TColor disabledFace, bool enabled, bool ctl3D) {
    const TColor c = ColorToRGB(color);
    const TColor d = ColorToRGB(disabledFace);
    if (!ctl3D) return {clNone, BlendColors(c, clBlack, 35)};
    if (enabled) return {BlendColors(c, clWhite, 60), BlendColors(c, clBlack, 35)};
    return {BlendColors(d, clBlack, 10), BlendColors(d, clBlack, 50)};
}

TRect GroupClientRect(int width, int height, int captionHeight, bool ctl3D) {
    TRect r = Rect(0, captionHeight, width, height);
    // One pixel for each ring DrawFrame paints. A 185 by 105 box with a caption height of 16 gives
    // (2, 18, 183, 103) in 3D.
    const int inset = ctl3D ? 2 : 1;
    r = Rect(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset);
    // A box too small for its caption and frame gives an empty rectangle, not one with its edges
    // swapped.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

int GroupCaptionLeft(int width, int captionWidth, bool rightToLeft) {
    return rightToLeft ? width - captionWidth - 8 : 8;
}

int ClampRadioColumns(int columns) {
    return std::clamp(columns, 1, 16);
}

std::vector<TRect> ArrangeRadioButtons(int count, int columns, int width, int height, int textHeight,
                                       bool rightToLeft, int clientWidth) {
    std::vector<TRect> out;
    if (count <= 0) return out;
    columns = ClampRadioColumns(columns);
    // Rounded up, so the last columns may be short: 7 items in 3 columns give 3 a column, filled
    // 3, 3 and 1.
    const int perColumn = (count + columns - 1) / columns;
    const int buttonWidth = (width - 10) / columns;
    const int space = height - textHeight - 5;
    const int buttonHeight = space / perColumn;
    // Half of the pixels left over by the division go above the first row: height 105, text height
    // 16 and 5 rows give space 84, rows of 16, 4 left over and a top margin of 17 + 2 = 19.
    const int topMargin = textHeight + 1 + (space % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        int left = (i / perColumn) * buttonWidth + 8;
        if (rightToLeft) left = clientWidth - left - buttonWidth;
        const int top = (i % perColumn) * buttonHeight + topMargin;
        out.push_back(Bounds(left, top, buttonWidth, buttonHeight));
    }
    return out;
}

// ---------------------------------------------------------------------------
// TxpGroupBox

TxpGroupBox::TxpGroupBox(TComponent* AOwner) : TTransControl(AOwner) {
    captionFont_.Assign(Font());
    captionFont_.SetColor(clBlue);
    captionFontHeight_ = captionFont_.Height();
    // Attached after the font is set up, so the lines above do not call CaptionFontChanged during
    // construction.
    captionFont_.OnChange = [this] {
        if (captionFont_.Height() != captionFontHeight_) captionFontHeight_ = captionFont_.Height();
        CaptionFontChanged();
    };
    SetTabStop(true);
    InitSize(185, 105);
}

void TxpGroupBox::SetCtl3D(bool v) {
    if (ctl3D_ == v) return;
    ctl3D_ = v;
    // The frame inset changes between 2 and 1, so the children have to be aligned again.
    Realign();
    Invalidate();
}

void TxpGroupBox::SetRightToLeft(bool v) {
    if (rightToLeft_ == v) return;
    rightToLeft_ = v;
    Invalidate();
}

// Taken from the font alone, so an empty caption keeps the same room as a filled one.
int TxpGroupBox::CaptionTextHeight() const {
    return QFontMetrics(captionFont_.ToQFont()).height();
}

TRect TxpGroupBox::AlignRect() {
    return GroupClientRect(Width(), Height(), CaptionTextHeight(), ctl3D_);
}

void TxpGroupBox::CaptionChanged() {
    Invalidate();
}

void TxpGroupBox::CaptionFontChanged() {
    Realign();
    Invalidate();
}

void TxpGroupBox::Paint() {
    // A Paint that comes in while one is still running returns at once, so painting cannot
    // recurse.
    if (paintDepth_ > 0) return;
    ++paintDepth_;
    TTransControl::Paint();
    DrawFrame(Canvas());
    --paintDepth_;
}

void TxpGroupBox::DrawFrame(TCanvas& c) {
    c.Font().Assign(captionFont_);
    int gapLeft = 0, gapRight = 0;
    const std::string caption = Caption();
    if (!caption.empty()) {
        const unsigned flags = DT_SINGLELINE | (rightToLeft_ ? DT_RTLREADING : 0u);
        const int captionWidth = CalcTextSize(c, caption, flags).cx;
        // Starts with no width or height: DT_CALCRECT paints nothing but fills in the right and
        // bottom edges, which later give the gap in the frame line.
        TRect r = Rect(GroupCaptionLeft(Width(), captionWidth, rightToLeft_), 0, 0, 0);
        DrawText(c, caption, r, flags | DT_CALCRECT);
        c.Brush().SetColor(BackgroundColor());
        c.Brush().SetStyle(Transparent() ? bsClear : bsSolid);
        if (Enabled()) {
            TRect draw = r;
            DrawText(c, caption, draw, flags);
        } else {
            DrawXPText(c, caption, r.Left, r.Top, Width() - r.Left, Height() - r.Top, GetDisabledFace(), true,
                       flags);
        }
        // The frame line does not cross the caption.
        gapLeft = r.Left;
        gapRight = r.Right;
    }
    TRect f = GroupFrameRect(Width(), Height(), CaptionTextHeight());
    const GroupFrameColors colors =
        GroupFrameColorsFor(BackgroundColor(), GetDisabledFace(), Enabled(), ctl3D_);
    c.Brush().SetStyle(bsSolid);
    auto frame = [&](const TRect& fr, TColor color) {
        c.Brush().SetColor(color);
        // Equal gap edges mean there is no caption and the top line is drawn whole. A caption from
        // 8 to 60 in a width of 185 leaves the pieces 0 to 8 and 60 to 185.
        if (gapRight > gapLeft) {
            if (gapLeft > fr.Left) c.FillRect(Rect(fr.Left, fr.Top, std::min(gapLeft, fr.Right), fr.Top + 1));
            if (gapRight < fr.Right)
                c.FillRect(Rect(std::max(gapRight, fr.Left), fr.Top, fr.Right, fr.Top + 1));
        } else {
            c.FillRect(Rect(fr.Left, fr.Top, fr.Right, fr.Top + 1));
        }
        c.FillRect(Rect(fr.Left, fr.Bottom - 1, fr.Right, fr.Bottom));
        c.FillRect(Rect(fr.Left, fr.Top, fr.Left + 1, fr.Bottom));
        c.FillRect(Rect(fr.Right - 1, fr.Top, fr.Right, fr.Bottom));
    };
    if (ctl3D_) {
        frame(f, colors.outer);
        f = Rect(f.Left + 1, f.Top + 1, f.Right - 1, f.Bottom - 1);
    }
    frame(f, colors.inner);
    c.Font().Assign(Font());
}

// ---------------------------------------------------------------------------
// TGroupButton

TGroupButton::TGroupButton(TxpRadioGroup* group) : TxpRadioButton(group), group_(group) {
    // Joining the list here gives the button its item number. It stays hidden until ArrangeButtons
    // has given it a place.
    group->buttons_.push_back(this);
    SetVisible(false);
    SetEnabled(group->Enabled());
    SetParentShowHint(false);
    OnClick = [this](TObject*) { group_->ButtonClick(this); };
    SetParent(group);
    TxpRadioButton::SetTabStop(false);
    TxpRadioButton::SetTransparent(group->Transparent());
    Font().SetColor(group->Font().Color());
    char id[32];
    std::snprintf(id, sizeof id, "_%04llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFFFFu));
    SetName(group->Name() + id);
    SetDisabledColor(dcSpecific);
    SetDisabledFaceColor(group->GetDisabledFace());
    SetAlignment(group->Alignment());
}

// Leaving the list is what ends the delete loop in SetButtonCount; the buttons behind this one
// move down by one number.
TGroupButton::~TGroupButton() {
    auto& list = group_->buttons_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TGroupButton::Click() {
    // Drops a click that arrives while this button's handler is still running.
    if (inClick_) return;
    inClick_ = true;
    if (group_->CanModify()) TxpRadioButton::Click();
    inClick_ = false;
}

bool TGroupButton::HandleKeyDown(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Backspace) && !group_->CanModify()) return true;
    return TxpRadioButton::HandleKeyDown(e);
}

void TGroupButton::focusInEvent(QFocusEvent* e) {
    // Moving the focus onto a button checks it only when the group allows changes.
    if (group_->CanModify())
        TxpRadioButton::focusInEvent(e);
    else
        TCheckControl::focusInEvent(e);
    // Leaves the focused button as the group's one tab stop among the buttons.
    for (TGroupButton* other : group_->buttons_)
        if (other != this) other->TCheckControl::SetTabStop(false);
    TxpRadioButton::SetTabStop(true);
}

// ---------------------------------------------------------------------------
// TxpRadioGroup

TxpRadioGroup::TxpRadioGroup(TComponent* AOwner) : TxpGroupBox(AOwner) {
    items_.OnChange = [this](TObject*) { ItemsChange(); };
    SetTabStop(false);
    SetTransparent(true);
}

void TxpRadioGroup::focusInEvent(QFocusEvent* e) {
    TxpGroupBox::focusInEvent(e);
    for (TGroupButton* button : buttons_) button->TCheckControl::SetTabStop(button->Checked());
}

TxpRadioGroup::~TxpRadioGroup() {
    // The handler goes first, so the list cannot call into a group being destroyed. The buttons go
    // next, while buttons_ still exists, because their destructors erase themselves from it.
    items_.OnChange = nullptr;
    SetButtonCount(0);
}

void TxpRadioGroup::SetItemIndex(int index) {
    // Without buttons the range is -1 to -1, so any index becomes -1.
    index = std::clamp(index, -1, ButtonCount() - 1);
    if (index == itemIndex_) return;
    if (itemIndex_ >= 0 && itemIndex_ < ButtonCount()) Buttons(itemIndex_)->SetChecked(false);
    itemIndex_ = index;
    if (itemIndex_ >= 0) Buttons(itemIndex_)->SetChecked(true);
    if (index == -1)
        for (TGroupButton* b : buttons_) b->TCheckControl::SetTabStop(false);
}

void TxpRadioGroup::SetColumns(int columns) {
    columns = ClampRadioColumns(columns);
    if (columns == columns_) return;
    columns_ = columns;
    ArrangeButtons();
    Invalidate();
}

void TxpRadioGroup::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    for (TGroupButton* b : buttons_) b->SetAlignment(a);
    Invalidate();
}

void TxpRadioGroup::SetTransparent(bool value) {
    // Read before the base call, after which the old value is gone.
    const bool changed = value != Transparent();
    TxpGroupBox::SetTransparent(value);
    if (changed)
        for (TGroupButton* b : buttons_) b->SetTransparent(value);
}

void TxpRadioGroup::ArrangeButtons() {
    if (arrangeDepth_ > 0 || buttons_.empty()) return;
    ++arrangeDepth_;
    const auto rects = ArrangeRadioButtons(ButtonCount(), columns_, Width(), Height(), CaptionTextHeight(),
                                           RightToLeft(), ClientWidth());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        buttons_[i]->SetBoundsRect(rects[i]);
        buttons_[i]->SetVisible(true);
    }
    --arrangeDepth_;
}

void TxpRadioGroup::SizeChanged() {
    TxpGroupBox::SizeChanged();
    ArrangeButtons();
}

void TxpRadioGroup::FontChanged() {
    TxpGroupBox::FontChanged();
    ArrangeButtons();
}

void TxpRadioGroup::CaptionFontChanged() {
    TxpGroupBox::CaptionFontChanged();
    ArrangeButtons();
}

void TxpRadioGroup::EnabledChanged() {
    TxpGroupBox::EnabledChanged();
    for (TGroupButton* b : buttons_) b->SetEnabled(Enabled());
}

void TxpRadioGroup::ButtonClick(TGroupButton* button) {
    if (updating_) return;
    const auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    // Found by position and not by caption, so items with equal texts stay distinct.
    itemIndex_ = static_cast<int>(it - buttons_.begin());
    Click();
}

void TxpRadioGroup::ItemsChange() {
    // If the list gets shorter, the last item takes over: index 4 with 3 items left becomes 2, and
    // an empty list gives -1. UpdateButtons needs this done first, since it looks the button up by
    // this index.
    if (itemIndex_ >= items_.Count()) itemIndex_ = items_.Count() - 1;
    UpdateButtons();
}

void TxpRadioGroup::UpdateButtons() {
    SetButtonCount(items_.Count());
    for (int i = 0; i < ButtonCount(); ++i) Buttons(i)->SetCaption(items_[i]);
    if (itemIndex_ >= 0) {
        // While this is set ButtonClick returns at once, so checking the button from code does not
        // count as a click on the group.
        updating_ = true;
        Buttons(itemIndex_)->SetChecked(true);
        updating_ = false;
    }
    ArrangeButtons();
    Invalidate();
}

// Buttons are added and removed at the end only, so the lower numbers keep their button objects
// and just get new captions.
void TxpRadioGroup::SetButtonCount(int n) {
    while (ButtonCount() < n) new TGroupButton(this);  // owned by the group, listed in buttons_
    while (ButtonCount() > n) delete buttons_.back();  // leaves buttons_ by itself
}

}  // namespace controls
