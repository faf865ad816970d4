// tone_range_rules.h — the rules of the four range limits in the shadows and highlights range
// window: which moves of a limit are taken (the shadow range stays below the highlight range,
// each range at least a marker wide) and the novice hint a position calls for.
#pragma once

#include <string>

namespace editing {

enum class ToneLimit { FirstShadow, LastShadow, FirstHighlight, LastHighlight };

struct TToneLimits {
    int firstShadow = 0, lastShadow = 100, firstHighlight = 150, lastHighlight = 255;
};

struct TToneLimitMove {
    bool accept = true;
    int hint = 0;  // novice hint number, 0 for none
    std::string hintText;
};

// The verdict on moving `limit` to `position` while the limits stand at `now`; `markerWidth` is
// the width of a limit's marker. Hint texts quote the range as it stands before the move.
TToneLimitMove JudgeToneLimitMove(ToneLimit limit, const TToneLimits& now, int position, int markerWidth);

}  // namespace editing
