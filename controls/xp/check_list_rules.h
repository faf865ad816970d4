// check_list_rules.h — the plain rules of the program's check-list boxes (the XP list boxes
// here and core/ui's TCheckListBoxFix): the check column, the check cycle, the wide-line hint,
// the column width and tab width of a list, and the check-click mode's decisions between the
// mouse messages of a click. Free of widgets; tests call them directly.
#pragma once

#include "platform/vcl/forms/stdctrls.h"

namespace controls {

// The check box drawn in front of each line (the classic 13 x 13 box of the system) and the
// column that holds it: check width + 2.
inline constexpr int kCheckBoxWidth = 13;
inline constexpr int kCheckBoxHeight = 13;
inline constexpr int kCheckColumnWidth = kCheckBoxWidth + 2;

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
// The width of one column of a multi-column list: (width + columns − 3) div columns, at least 1.
int ListColumnWidth(int width, int columns);
// A tab width is never below 0.
inline int ClampTabWidth(int width) {
    return width < 0 ? 0 : width;
}

// What a check-list box remembers between the mouse messages of a click.
struct CheckClickMemory {
    int rememberedSelection = 0;  // the selection the check-click mode goes back to
    int savedTopIndex = 0;        // the top index the mode keeps
    bool skipNextToggle = false;  // the press that belongs to a double click does not toggle
    bool mouseDownSeen = false;   // a press came before the selection change
};

// A press (any button), after the list moved its selection to itemIndex: true when the item's
// check box toggles. A press that belongs to a double click on a check box clears the skip flag
// and toggles nothing.
bool CheckPressToggles(CheckClickMemory& memory, int itemIndex, bool inCheckColumn);

// The selection change the list reports when the button is released.
struct CheckClickOutcome {
    bool restoreSelection = false;  // go back to rememberedSelection, keep the top index
    bool fireClick = false;         // the control's OnClick
};
CheckClickOutcome CheckSelectionChanged(CheckClickMemory& memory, int itemIndex, bool inCheckColumn,
                                        bool checkedNotSelected);
// The double click the list reports: true when it was on a check box in the check-click mode (the
// top index goes back to savedTopIndex and the next press does not toggle); false: OnDblClick.
bool CheckDoubleClickKept(CheckClickMemory& memory, bool inCheckColumn, bool checkedNotSelected);

}  // namespace controls
