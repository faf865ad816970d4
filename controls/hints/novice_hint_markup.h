// novice_hint_markup.h — the in-band markup of rich novice hint texts: paired codes for bold,
// three sizes and six colours. Each code is a private-use character (U+E0C9 … U+E0DC), so it
// can never be mistaken for a letter of the text, accented or not. Parsing gives the text
// without the codes and the styled runs over it.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/graphics/color.h"

namespace controls {

// The codes, numbered as the hint texts write them; each opening code is followed by its
// closing code (bold on 0xC9, bold off 0xCA, …).
enum THintMarkupCode : int {
    hmBoldOn = 0xC9,
    hmBoldOff = 0xCA,
    hmSize8On = 0xCB,
    hmSize8Off = 0xCC,
    hmSize12On = 0xCD,
    hmSize12Off = 0xCE,
    hmSize18On = 0xCF,
    hmSize18Off = 0xD0,
    hmRedOn = 0xD1,
    hmRedOff = 0xD2,
    hmBlackOn = 0xD3,
    hmBlackOff = 0xD4,
    hmWhiteOn = 0xD5,
    hmWhiteOff = 0xD6,
    hmYellowOn = 0xD7,
    hmYellowOff = 0xD8,
    hmBlueOn = 0xD9,
    hmBlueOff = 0xDA,
    hmGreenOn = 0xDB,
    hmGreenOff = 0xDC,
};
inline constexpr char32_t kHintMarkupBase = 0xE000;  // code c is the character U+E000 + c

// The UTF-8 text of one code, to be put into a hint text.
std::string HintMarkup(THintMarkupCode code);
// Whether a character is one of the codes.
bool IsHintMarkupChar(char32_t c);

enum class THintRunKind { Bold, Size, Color };
struct THintRun {
    int start = 0;  // in characters (code points) of the plain text, end exclusive
    int end = 0;
    THintRunKind kind = THintRunKind::Bold;
    int size = 0;            // points, for Size
    TColor color = clBlack;  // for Color
    bool operator==(const THintRun&) const = default;
};

struct TParsedHint {
    std::string text;  // UTF-8, the codes removed, every other character kept
    std::vector<THintRun> runs;
};

// Walks the text: an opening code starts its run at the first plain character (not a code,
// not CR or LF) at or after it; a closing code ends the run after the last plain character at
// or before it. Bold and each size keep their own start; the six colours share one, so the
// latest colour opening before a closing colour code wins. A closing code with no opening
// before it starts at the beginning of the text.
TParsedHint ParseHintMarkup(const std::string& utf8);

}  // namespace controls
