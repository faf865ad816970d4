// question_dialog_layout.h — the plain logic of the question dialog: the in-band button
// caption syntax, the preparation of its texts, and the layout loop that sizes the
// window to its texts and buttons (measuring through functions, so tests call it with
// any font or with a fake).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/graphics/geometry.h"

namespace core {

inline constexpr int kMultiAskMaxButtons = 6;

// One button argument, taken apart.
struct MultiAskButton {
    bool Present = false;   // the argument was not empty
    std::string WidthText;  // what the width is measured from ("@" and the hint gone, "+"/"-" kept)
    std::string Caption;    // what the button shows: " " + text + " "
    std::string Hint;
    bool ShowHint = false;
    bool Focus = false;    // "+": gets the keyboard focus (Enter presses it)
    bool Cancel = false;   // "-": Esc presses it
    bool Enabled = true;   // "@" disables it
    bool Default = false;  // the single button of a one-button dialog
};

// The whole caption syntax: "@" disables, text after the first "|" is the hint, a
// leading "+" focuses, a following "-" makes the Cancel button; "&" stays as the
// accelerator mark.
MultiAskButton ParseButtonCaption(const std::string& text);

// The texts as the dialog shows them: a carriage return not followed by a line feed
// gets one, leading and trailing control characters go (blanks stay), and blanks are
// put around every "/" and "\" so that long paths can wrap.
std::string PrepareMultiAskText(const std::string& text);

// How the layout measures.
struct MultiAskMeasure {
    // Single-line width of a button text on the measuring canvas ("&" is the accelerator).
    std::function<int(const std::string& text)> ButtonTextWidth;
    // The word-wrapped size of a text at most `width` wide, with the long or the short
    // label's font (DT_CALCRECT with DT_EXPANDTABS and DT_WORDBREAK).
    std::function<TSize(const std::string& text, int width)> LongTextSize;
    std::function<TSize(const std::string& text, int width)> ShortTextSize;
    int ScreenWidth = 1024;
};

struct MultiAskLayoutInput {
    std::string ShortText;                                 // already prepared
    std::string LongText;                                  // already prepared
    int ButtonCount = 1;                                   // 1 to 6
    std::array<std::string, kMultiAskMaxButtons> Buttons;  // the raw button arguments
};

// The design of the window, in client coordinates of the background panel.
struct MultiAskDesign {
    static constexpr int ClientWidth = 220;
    static constexpr int PanelHeight = 161;
    static constexpr TRect Icon = {10, 25, 42, 57};
    static constexpr TRect LongLabel = {75, 24, 185, 48};
    static constexpr TRect ShortLabel = {72, 0, 185, 25};
    static constexpr TRect MoreLess = {8, 59, 58, 81};
    static constexpr int ButtonLeft = 8, ButtonTop = 123, ButtonWidth = 65, ButtonHeight = 30;
    // The buttons keep their distance from the panel's bottom edge.
    static constexpr int ButtonBottomGap = PanelHeight - ButtonTop - ButtonHeight;
};

struct MultiAskLayout {
    int ClientWidth = 0;
    int PanelHeight = 0;    // the background panel; the window's client height
    int WrapWidth = 0;      // the last wrap width the loop used
    int Passes = 0;         // how often the loop ran
    int LongTextWidth = 0;  // measured at WrapWidth
    int ShortTextWidth = 0;
    int FoldStepBase = 0;  // long text height + 15
    TRect LongLabel;       // on the background panel
    bool ShortFrameVisible = false;
    TRect ShortFrame;  // on the background panel
    TRect ShortLabel;  // inside the white inner panel of the frame
    TRect Icon;
    bool MoreLessVisible = false;
    TRect MoreLess;
    std::array<MultiAskButton, kMultiAskMaxButtons> Buttons;
    std::array<int, kMultiAskMaxButtons> ButtonWidths{};
    std::array<TRect, kMultiAskMaxButtons> ButtonRects{};
    std::array<bool, kMultiAskMaxButtons> ButtonVisible{};
};

// Runs the layout: button widths, the wrap width growing by 150 pixels while the
// window would be taller than wide, and the centring of the button row.
MultiAskLayout LayoutMultiAsk(const MultiAskLayoutInput& input, const MultiAskMeasure& measure);

}  // namespace core
