// window_helpers.h — small operations on windows, controls and the input that many
// windows share: cursors that show at once, raising without activating, repainting
// control trees, redraw off and on, a control's pending messages, whether the user has
// pressed something, hints at the cursor, combo and list box widths, status panels,
// memo texts with "|" line breaks, and the mouse buttons and Ctrl and Alt keys.
#pragma once

#include <string>

#include "core/ui/window_controls.h"
#include "platform/vcl/forms/controls.h"

class QWidget;
class TComboBox;
class TListBox;
class TMemo;
class TTreeNode;

namespace core {

// Windows and repainting.
void SetCursorImmediately(TControl* control, TCursor cursor);
// Raises `window` to the top without activating it when it is enabled and `other` may
// lie above it. The window system does not tell a program the stacking order of its
// windows, so any other visible window counts as possibly above; true when raised.
bool RaiseWindowIfBelow(QWidget* window, QWidget* other);
// Gives a tool window its own task-bar entry.
void SetAppWindowStyle(QWidget* window);
// Invalidates, repaints and updates every control below `control`.
void RepaintControlTree(TWinControl* control);
void SetRedraw(QWidget* window, bool on);
// Marks the control's size as fixed: a scaling of the layout leaves it as it is.
void FixControlSize(TControl* control);
bool IsFixedControlSize(const TControl* control);
// True when the window under the mouse cursor is one of the program's forms.
bool IsMouseOverProgramWindow();

// Input and messages.
// Handles the program messages and Qt events queued for `control` now, leaving every
// other target's queued; answers how many program messages were handled.
std::size_t DrainControlMessages(TWinControl* control);
// True when key, mouse or wheel input arrived since the last call.
bool IsInputQueued();
// True when the user pressed a key, a mouse button or turned the wheel since the last
// call; a mere mouse move does not count.
bool IsUserInputPending();
// The primary button is down now; unless `nowOnly`, a press since the last call counts.
bool IsMouseButtonDown(bool nowOnly);
bool IsMouseButtonHeld();
bool IsCtrlDown();
bool IsAltDown();

// Controls.
// Shows `hint` for the control at the mouse after `pause` milliseconds (0: at once).
void ShowHintAtCursor(TControl* control, const std::string& hint, int pause);
// Widens the drop-down list to the widest item; answers the width set.
int FitComboDropDownWidth(TComboBox* combo);
// Gives the list box a horizontal scroll range as wide as its widest item; answers it.
int SetListBoxHorizontalExtent(TListBox* list);
// Sets or clears the node's bold state; no node, nothing. (Our tree keeps no drop-highlight
// state on a node, so there is none to clear with it.)
void SetTreeNodeBold(TTreeNode* node, bool bold);
void SetStatusPanelText(StatusBar* bar, int index, const std::string& text);
// All lines joined into one text, every "|" turned into a line break, caret at the start.
void MemoBarsToLineBreaks(TMemo* memo);
// The same on a text: lines (CR LF, LF or CR) joined without a break, "|" to CR LF.
std::string BarsToLineBreaks(const std::string& text);

// The width of a vertical scroll bar and of a list box border.
int VerticalScrollBarWidth();

}  // namespace core
