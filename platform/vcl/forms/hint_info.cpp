// hint_info.cpp — the parts of a hint text, the line breaking of a tool tip, and the
// application's hint road: the current hint with OnHint, and OnShowHint before a tip shows.
#include "platform/vcl/forms/hint_info.h"

#include <vector>

#include "platform/vcl/forms/application.h"

// Splits, joins and wraps hint texts and runs the application's current-hint and tip events. A
// hint is cut at its first "|", so "Open|Opens a file" gives the tip "Open" and the status text
// "Opens a file"; further bars stay in the long part. HintMouseMove feeds the long part to
// SetHint, which raises OnHint on a change, while PrepareHint lets OnShowHint alter or refuse a
// tip. WrapHintText stands apart from both and takes its measuring function from the caller.
std::string GetShortHint(const std::string& hint) {
    const auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
    const auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

std::string SingleLineHint(const std::string& hint) {
    std::string out;
    std::size_t at = 0;
    while (at < hint.size()) {
        // CR and LF each end a line here, so CR LF leaves an empty line between them, which the
        // empty check below drops. "Save\r\nfile" becomes "Save, file" and "Save:\nfile" becomes
        // "Save: file".
        const std::size_t end = hint.find_first_of("\r\n", at);
        std::string line = hint.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const auto first = line.find_first_not_of(' ');
        line = first == std::string::npos ? std::string()
                                          : line.substr(first, line.find_last_not_of(' ') - first + 1);
        if (!line.empty()) {
            if (!out.empty()) out += std::string(":.,;!?").find(out.back()) != std::string::npos ? " " : ", ";
            out += line;
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // The LF of a CR LF pair is skipped so that the pair counts as one break. A text that
            // ends in a line break yields an empty last line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// One line broken at blanks; the blanks a break falls on are dropped.
void WrapLine(const std::string& line, int maxWidth, const std::function<int(const std::string&)>& width,
              std::string& out) {
    std::string current;
    std::size_t at = 0;
    while (at < line.size()) {
        // The next word with the blanks before it.
        std::size_t end = at;
        while (end < line.size() && line[end] == ' ') ++end;
        while (end < line.size() && line[end] != ' ') ++end;
        const std::string piece = line.substr(at, end - at);
        // The first word is taken unmeasured; otherwise a word wider than maxWidth would put an
        // empty line before itself. With one unit a character and maxWidth 10, "open the file"
        // keeps "open the" (8), finds 13 with " file", and starts a new line with "file".
        if (current.empty() || width(current + piece) <= maxWidth) {
            current += piece;
        } else {
            out += current + '\n';
            const auto first = piece.find_first_not_of(' ');
            current = first == std::string::npos ? std::string() : piece.substr(first);
        }
        at = end;
    }
    out += current;
}

}  // namespace

std::string WrapHintText(const std::string& text, int maxWidth,
                         const std::function<int(const std::string&)>& width) {
    const std::vector<std::string> lines = SplitLines(text);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        if (maxWidth > 0 && width)
            WrapLine(lines[i], maxWidth, width, out);
        else
            out += lines[i];
    }
    return out;
}

void TApplication::SetHint(const std::string& hint) {
    // An unchanged hint stops here, so mouse moves within one control do not raise OnHint again.
    if (hint == hint_) return;
    hint_ = hint;
    if (OnHint) OnHint(this);
}

void TApplication::HintMouseMove(const TControl* control) {
    std::string hint;
    // The nearest control up the parent chain with a hint wins. A null control leaves the hint
    // empty, which clears the current one.
    for (const TControl* c = control; c && hint.empty(); c = c->Parent()) hint = c->Hint();
    SetHint(GetLongHint(hint));
}

bool TApplication::PrepareHint(TControl* control, std::string& text, THintInfo& info) {
    info.HintControl = control;
    info.HideTimeout = hintHidePause_;
    // The defaults are set before the event so that a handler can override them. CursorPos and
    // HintPos are not touched here and keep what the caller put in.
    info.HintMaxWidth = 0;
    bool canShow = true;
    if (OnShowHint) OnShowHint(text, canShow, info);
    return canShow && !text.empty();
}
