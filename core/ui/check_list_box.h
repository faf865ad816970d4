// check_list_box.h — TCheckListBoxFix, the program's check-list box: a list box with a check
// box in front of every line, a hint window for lines too wide for the box, the line-under-
// the-mouse and check-click events, the checked-not-selected mode, and disabled lines drawn
// in a colour blended from text and background. The hit test, the check cycle, the hint
// geometry and the colour rule are the control set's plain functions (controls/xp/check_list_rules.h).
#pragma once

#include <functional>
#include <string>

#include "controls/xp/check_list_rules.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/stdctrls.h"

class QLabel;
class QTimer;

namespace core {

using TNotifyEventIndex = std::function<void(TObject* Sender, int Index)>;

// The check box, its column and the plain rules are the control set's (controls/xp), shared with
// the XP check-list boxes.
using controls::DisabledLineColor;
using controls::InCheckColumn;
using controls::kCheckBoxHeight;
using controls::kCheckBoxWidth;
using controls::kCheckColumnWidth;
using controls::LineNeedsHint;
using controls::NextCheckState;
using controls::WideLineHintRect;

// ---- The box ----

class TCheckListBoxFix : public TListBox {
public:
    explicit TCheckListBoxFix(TComponent* AOwner);
    ~TCheckListBoxFix() override;

    // Checked: false for a line that never got a state. Setting repaints the line when changed.
    bool Checked(int index) const;
    void SetChecked(int index, bool value);
    TCheckBoxState State(int index) const;
    void SetState(int index, TCheckBoxState value);
    // Selects line index and makes it the focused item.
    void ItemSelectedFocus(int index);
    int FocusedItem() const { return focusedItem_; }
    // X in the box's client coordinates: whether it lies in line index's check column.
    bool IsOnCheckBox(int x, int index) const;
    // The user's toggle of line index (0 ≤ index < count), then OnClickCheck.
    void ToggleClickCheck(int index);

    bool CheckedNotSelected() const { return checkedNotSelected_; }
    void SetCheckedNotSelected(bool v) { checkedNotSelected_ = v; }
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v) { allowGrayed_ = v; }
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    bool HintText() const { return hintText_; }
    void SetHintText(bool v);
    bool RightToLeft() const { return rightToLeft_; }
    void SetRightToLeft(bool v);

    // The hint window for wide lines (a tooltip-styled top-level label), for inspection.
    QLabel* HintWindow() const { return hintWindow_; }
    bool HintShowing() const;
    // The line under the mouse at the last handled move (−1 none).
    int LastHintItem() const { return lastHintItem_; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;
    // The mouse moved to a new position over a line.
    TNotifyEventIndex OnDateSize;
    // A check mark changed through the user (mouse or space key).
    TNotifyEventIndex OnClickCheck;
    // Paints the text part of a line (the check column is already drawn and excluded);
    // called for every style. Without it the line's text is drawn.
    TDrawItemEvent OnDrawItem;

    // The mouse-move handling of the hint window at a client point (the viewport's mouse
    // moves come here; tests call it directly).
    void HandleHintMove(TPoint client);
    void HideHint();

protected:
    bool HandleKeyDown(QKeyEvent* e) override;
    void FontChanged() override;
    bool event(QEvent* e) override;

private:
    class Filter;
    friend class Filter;
    bool ViewportEvent(QEvent* e);
    QPoint ViewportOffset() const;
    void DrawLine(TWinControl* control, int index, TRect rect, TOwnerDrawState state);
    void DrawCheck(TCanvas& c, const TRect& box, TCheckBoxState state, bool enabled);
    void UpdateLineHeight();
    void RepaintLine(int index);

    Filter* filter_ = nullptr;
    QLabel* hintWindow_ = nullptr;
    QTimer* hintTimer_ = nullptr;
    int lastHintItem_ = -1;
    int lastCheckPressItem_ = -1;
    qint64 lastCheckPressTime_ = 0;
    TPoint lastMouse_{-1, -1};
    int focusedItem_ = 0;
    TCheckBoxState focusedItemChecked_ = cbUnchecked;
    bool checkedNotSelected_ = false;
    bool allowGrayed_ = false;
    bool flat_ = true;
    bool hintText_ = false;
    bool rightToLeft_ = false;
};

}  // namespace core
