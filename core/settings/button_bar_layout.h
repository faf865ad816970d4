// button_bar_layout.h — the main window's button bar: its layout (which buttons, in which
// order, with dividers and blank spaces) and its display options, kept under the program's
// registry key in "ButtonBar", and the rebuilding of the bar from them.
//
// The bar is held as a model of its buttons (ButtonBar), which the main window mirrors into its
// tool bar widgets; the rules of the layout stay free of widgets that way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/forms/controls.h"

namespace core {

inline constexpr const char* kButtonBarKey = "\\Software\\Brontel\\K7Tolvaro\\ButtonBar";
inline constexpr const char* kVerticalDivider = "<Vertical Divider>";
inline constexpr const char* kBlankSpace = "<Blank Space>";

// Tags: 0 a designed button of the fallback layout, 1 a designed button outside it, 2 a button
// made here (freed at every rebuild).
inline constexpr std::intptr_t kFallbackButtonTag = 0;
inline constexpr std::intptr_t kDesignedButtonTag = 1;
inline constexpr std::intptr_t kMadeButtonTag = 2;

enum class BarButtonStyle { Normal, Divider };

using TBarMouseMoveEvent = std::function<void(TObject* sender, int x, int y)>;

struct BarButton {
    std::string name;  // component name of a designed button ("TBPlay" …)
    std::string caption;
    std::string hint;
    bool showHint = true;
    int imageIndex = -1;
    bool enabled = true;
    bool visible = true;
    bool autoSize = true;
    bool down = false;
    bool wrap = false;  // the row breaks after this button
    BarButtonStyle style = BarButtonStyle::Normal;
    int width = 23;
    std::intptr_t tag = kDesignedButtonTag;
    TObject* dropdownMenu = nullptr;
    TNotifyEvent onClick;
    TBarMouseMoveEvent onMouseMove;
};

struct ButtonBar {
    std::vector<BarButton> buttons;  // in the order shown
    bool showCaptions = true;
    bool autoSize = true;
    int buttonHeight = 22;
    bool inPageScroller = true;
    // Set by the layout.
    int scrollerHeight = 0;
    int scrollPosition = 0;
};

// The bar's four options, with their defaults.
struct ButtonBarOptions {
    bool show2Rows = false;
    bool showLarge = true;
    bool showCaptions = true;
    bool autoHide = false;
};
// Failures are ignored.
void SaveButtonBarOptions(const ButtonBarOptions& options);
// Read in the order of the fields; a value that cannot be read leaves it and the ones after it
// as `current` has them.
ButtonBarOptions LoadButtonBarOptions(const ButtonBarOptions& current);
// The positional forms. With useDefaults the defaults, nothing read.
inline void SaveButtonBarOptions(bool show2Rows, bool showLarge, bool showCaptions, bool autoHide) {
    SaveButtonBarOptions(
        {.show2Rows = show2Rows, .showLarge = showLarge, .showCaptions = showCaptions, .autoHide = autoHide});
}
inline void LoadButtonBarOptions(bool useDefaults, bool& show2Rows, bool& showLarge, bool& showCaptions,
                                 bool& autoHide) {
    const ButtonBarOptions current{
        .show2Rows = show2Rows, .showLarge = showLarge, .showCaptions = showCaptions, .autoHide = autoHide};
    const ButtonBarOptions read = useDefaults ? ButtonBarOptions{} : LoadButtonBarOptions(current);
    show2Rows = read.show2Rows, showLarge = read.showLarge, showCaptions = read.showCaptions,
    autoHide = read.autoHide;
}
// Replaces the whole key (the options go with it) by "MaxCount" and "1" … "n". True on success.
bool SaveButtonBarItems(const std::vector<std::string>& captions);

// The default layout's component names ("|" a divider), in the order shown.
const std::vector<std::string>& DefaultButtonBarNames();

// Adds one layout item in front of the buttons on the bar; false when the text names nothing.
bool AddButtonBarItem(ButtonBar& bar, const std::string& item);
// Frees the buttons made here and hides the designed ones.
void ClearButtonBar(ButtonBar& bar);
void AddDefaultButtonBar(ButtonBar& bar);
// Rebuilds the bar from the saved layout (or the defaults); the number of visible buttons.
int LoadButtonBar(ButtonBar& bar, bool restoreDefaults, bool twoRows, const TBarMouseMoveEvent& onMouseMove);
// Lays the bar out in its page scroller in one or two rows.
void LayoutButtonBar(ButtonBar& bar, bool twoRows);
// The leftmost button whose caption equals `caption` without regard to case; null when none.
BarButton* FindBarButtonByCaption(ButtonBar& bar, const std::string& caption);

}  // namespace core
