// xp_group_box.h — TxpGroupBox, the transparent XP-look group frame with a caption in its own
// font (blue by default), and TxpRadioGroup, a group box that owns one XP radio button per line
// of Items, lays them out in columns and keeps ItemIndex. The frame geometry, its colours and
// the button layout are plain functions that tests call directly.
#pragma once

#include <memory>
#include <vector>

#include "controls/xp/transparent_control.h"
#include "controls/xp/xp_check_radio.h"
#include "platform/vcl/base/classes.h"

namespace controls {

// ---- The rules, free of widgets ----

// The frame rectangle below a caption whose "0" is captionHeight high.
TRect GroupFrameRect(int width, int height, int captionHeight);
// The two frame colours (outer, inner); with ctl3D false only `inner` is drawn.
struct GroupFrameColors {
    TColor outer;
    TColor inner;
};
GroupFrameColors GroupFrameColorsFor(TColor color, TColor disabledFace, bool enabled, bool ctl3D);
// The client area the children align in: below the caption, inside the frame.
TRect GroupClientRect(int width, int height, int captionHeight, bool ctl3D);
// The caption's left edge: 8 left to right; Width − caption width − 8 right to left.
int GroupCaptionLeft(int width, int captionWidth, bool rightToLeft);

// Columns are kept between 1 and 16.
int ClampRadioColumns(int columns);
// The item buttons' rectangles: columns filled top to bottom, then the next; mirrored to
// clientWidth − Left − button width for right to left.
std::vector<TRect> ArrangeRadioButtons(int count, int columns, int width, int height, int textHeight,
                                       bool rightToLeft, int clientWidth);

// ---- Controls ----

class TxpGroupBox : public TTransControl {
public:
    explicit TxpGroupBox(TComponent* AOwner);

    TFont& CaptionFont() { return captionFont_; }
    void SetCaptionFont(const TFont& font) { captionFont_.Assign(font); }
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool v);
    bool RightToLeft() const { return rightToLeft_; }
    void SetRightToLeft(bool v);
    // The height of "0" in the caption font.
    int CaptionTextHeight() const;

    TRect AlignRect() override;

protected:
    void Paint() override;
    void CaptionChanged() override;
    void EnabledChanged() override { Invalidate(); }
    // After the caption font changed (its height may move the children).
    virtual void CaptionFontChanged();
    void DrawFrame(TCanvas& c);

private:
    TFont captionFont_;
    int captionFontHeight_ = 0;
    int paintDepth_ = 0;
    bool ctl3D_ = true;
    bool rightToLeft_ = false;
};

class TxpRadioGroup;

// One item button of a radio group; created and owned by its group.
class TGroupButton : public TxpRadioButton {
public:
    explicit TGroupButton(TxpRadioGroup* group);
    ~TGroupButton() override;
    void Click() override;

protected:
    bool HandleKeyDown(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    TxpRadioGroup* group_;
    bool inClick_ = false;
};

class TxpRadioGroup : public TxpGroupBox {
public:
    explicit TxpRadioGroup(TComponent* AOwner);
    ~TxpRadioGroup() override;

    // Every change rebuilds the buttons' count and captions.
    TStrings& Items() { return items_; }
    void SetItems(const TStrings& strings) { items_.Assign(strings); }
    int ItemIndex() const { return itemIndex_; }
    // Clamped to −1 .. button count − 1; −1 unchecks every button and takes their tab stops.
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    void SetTransparent(bool value) override;
    // Descendants may refuse changes by the user.
    virtual bool CanModify() { return true; }

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TGroupButton* Buttons(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
    void ArrangeButtons();

protected:
    void SizeChanged() override;
    void FontChanged() override;
    void EnabledChanged() override;
    void CaptionFontChanged() override;
    // The group itself takes the focus: each item button gets the tab stop of its checked state.
    void focusInEvent(QFocusEvent* e) override;

private:
    friend class TGroupButton;
    void ButtonClick(TGroupButton* button);
    void ItemsChange();
    void UpdateButtons();
    void SetButtonCount(int n);

    TStringList items_;
    std::vector<TGroupButton*> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool updating_ = false;
    int arrangeDepth_ = 0;
    TAlignment alignment_ = taRightJustify;
};

}  // namespace controls
