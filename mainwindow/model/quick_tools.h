// quick_tools.h — the Quick Tools palette's buttons: their names, hints, the message each posts
// to the palette (WM_USER + n), the main-window command it ends in and its picture, and the palette's rows
// under their group labels.
#pragma once

#include <span>
#include <string_view>

#include "mainwindow/model/commands.h"

namespace mainwindow {

inline constexpr int kQuickToolsButtonCount = 34;
// The glyph of the palette's "Help" button.
inline constexpr int kQuickToolsHelpImage = 51;

struct QuickToolButton {
    std::string_view name;  // "SBSave" …
    std::string_view hint;
    int message;  // added to WM_USER
    Command command;
    int image = -1;  // the button's glyph in the program's shared glyph set
};
// In message order (0x01 .. 0x22).
std::span<const QuickToolButton> QuickToolButtons();
// The button of a message number (WM_USER + n: n), nullptr for none.
const QuickToolButton* FindQuickToolButton(int message);

struct QuickToolsRow {
    std::string_view label;  // a group label that comes before the row, or ""
    std::span<const std::string_view> names;
};
std::span<const QuickToolsRow> QuickToolsRows();

}  // namespace mainwindow
