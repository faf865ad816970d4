// check_list_box.h — TCheckListBoxFix, the program's check-list box: a list box with a check
// box in front of every line, a hint window for lines too wide for the box, the line-under-
// the-mouse and check-click events, the checked-not-selected mode, and disabled lines drawn
// in a colour blended from text and background. The hit test, the check cycle, the hint
// geometry and the colour rule are plain functions that tests call directly.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/forms/controls.h"
#include "platform/vcl/forms/stdctrls.h"

class QLabel;
class QTimer;

namespace core {

using TNotifyEventIndex = std::function<void(TObject* Sender, int Index)>;

// The check box drawn in front of each line (the classic 13 x 13 box of the system) and the
// column that holds it: check width + 2.
inline constexpr int kCheckBoxWidth = 13;
inline constexpr int kCheckBoxHeight = 13;
inline constexpr int kCheckColumnWidth = kCheckBoxWidth + 2;

// ---- The rules, free of widgets ----

// Whether x lies in the check column of a line spanning lineLeft..lineRight. Left to right
// the column is at the line's left end; right to left it is mirrored to the right end.
bool InCheckColumn(int x, int lineLeft, int lineRight, int columnWidth, bool rightToLeft);
// The user's toggle: unchecked → grayed (with allowGrayed) or checked; checked → unchecked;
// grayed → checked.
TCheckBoxState NextCheckState(TCheckBoxState state, bool allowGrayed);
// A disabled line's text colour: per channel (3 × foreground + background) div 4.
TColor DisabledLineColor(TColor foreground, TColor background);
// Whether a line needs the hint window: its text plus the check column is wider than the
// canvas clip width less 3.
bool LineNeedsHint(int textWidth, int columnWidth, int clipWidth);
// The hint window's rectangle (box coordinates) over a wide line: the line rectangle with its
// left moved right by columnWidth − 1, top up by 3, bottom up by 1, and right = line left +
// the text width in the hint font + columnWidth + 9.
TRect WideLineHintRect(const TRect& line, int hintTextWidth, int columnWidth);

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
