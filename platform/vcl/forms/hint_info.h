// hint_info.h — what a tool tip is about to show (THintInfo, handed to Application.OnShowHint),
// the short and long parts of a hint text, and the line breaking of a tip to a width.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/graphics/geometry.h"

class TControl;

struct THintInfo {
    TControl* HintControl = nullptr;  // the control the tip is for
    TPoint CursorPos;                 // the mouse, in screen coordinates
    TPoint HintPos;                   // where the tip opens, in screen coordinates
    int HintMaxWidth = 0;             // pixels a line may take before it wraps; 0 = no limit
    int HideTimeout = 0;              // milliseconds the tip stays
};

// HintStr is the tip's text (empty shows none); CanShow false refuses the tip.
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;

// The part of a hint before "|" (the tool tip) and the part after it (the status-line text);
// a hint without "|" is both.
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);
// A hint of several lines on one line (for a status bar): each line break with the blanks
// around it becomes ", ", or one blank after a line that ends in a punctuation mark.
std::string SingleLineHint(const std::string& hint);

// `text` with its line ends (CR, LF, CR LF) made LF and, with maxWidth above 0, every line broken
// at blanks so that no line is wider than maxWidth as `width` measures it; a word wider than
// maxWidth stands on a line of its own.
std::string WrapHintText(const std::string& text, int maxWidth,
                         const std::function<int(const std::string&)>& width);
