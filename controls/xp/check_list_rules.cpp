// check_list_rules.cpp — the check-list boxes' plain rules.
#include "controls/xp/check_list_rules.h"

#include <algorithm>

namespace controls {

// Decides where a check-list box's check column lies, how states, colours and widths are worked
// out, and what each mouse message of a click means. It keeps no state: the caller passes one
// CheckClickMemory through CheckPressToggles, CheckSelectionChanged and CheckDoubleClickKept, and
// flags set by one call are used up by a later one.
bool InCheckColumn(int x, int lineLeft, int lineRight, int columnWidth, bool rightToLeft) {
    if (!rightToLeft) return x - lineLeft < columnWidth && x >= lineLeft;
    // With lineRight 100 and columnWidth 15, x from 86 to 99 hits, while 85 gives d = 0 and
    // misses.
    const int d = x + columnWidth - lineRight;
    return d > 0 && d < columnWidth;
}

TCheckBoxState NextCheckState(TCheckBoxState state, bool allowGrayed) {
    switch (state) {
        case cbUnchecked:
            return allowGrayed ? cbGrayed : cbChecked;
        case cbChecked:
            return cbUnchecked;
        case cbGrayed:
            return cbChecked;
    }
    // Reached only by a value outside the three states.
    return cbUnchecked;
}

TColor DisabledLineColor(TColor foreground, TColor background) {
    // System colours are resolved first, because their stored bytes are not channel values.
    const TColor f = ColorToRGB(foreground);
    const TColor b = ColorToRGB(background);
    return RGB((3 * GetRValue(f) + GetRValue(b)) / 4, (3 * GetGValue(f) + GetGValue(b)) / 4,
               (3 * GetBValue(f) + GetBValue(b)) / 4);
}

bool LineNeedsHint(int textWidth, int columnWidth, int clipWidth) {
    // With a column of 15 and a clip width of 98, text of 80 still fits (95 > 95 is false) and 81
    // does not.
    return textWidth + columnWidth > clipWidth - 3;
}

TRect WideLineHintRect(const TRect& line, int hintTextWidth, int columnWidth) {
    TRect r = line;
    r.Left += columnWidth - 1;
    r.Top -= 3;
    r.Bottom -= 1;
    r.Right = line.Left + hintTextWidth + columnWidth + 9;
    return r;
}

int ListColumnWidth(int width, int columns) {
    // Avoids dividing by zero: without columns the whole width is one column.
    if (columns <= 0) return std::max(1, width);
    return std::max(1, (width + columns - 3) / columns);
}

bool CheckPressToggles(CheckClickMemory& memory, int itemIndex, bool inCheckColumn) {
    memory.mouseDownSeen = true;
    if (memory.skipNextToggle) {
        // The flag works once, so the press after this one toggles again.
        memory.skipNextToggle = false;
        return false;
    }
    return itemIndex != -1 && inCheckColumn;
}

CheckClickOutcome CheckSelectionChanged(CheckClickMemory& memory, int itemIndex, bool inCheckColumn,
                                        bool checkedNotSelected) {
    CheckClickOutcome outcome;
    // On this branch rememberedSelection stays untouched, as the caller still needs it to go back.
    if (inCheckColumn && checkedNotSelected && memory.mouseDownSeen) {
        outcome.restoreSelection = true;
    } else {
        memory.rememberedSelection = itemIndex;
        outcome.fireClick = true;
    }
    // Used up here, so a later change without a press counts as an ordinary selection.
    memory.mouseDownSeen = false;
    return outcome;
}

bool CheckDoubleClickKept(CheckClickMemory& memory, bool inCheckColumn, bool checkedNotSelected) {
    if (inCheckColumn && checkedNotSelected) {
        memory.skipNextToggle = true;
        return true;
    }
    return false;
}

}  // namespace controls
