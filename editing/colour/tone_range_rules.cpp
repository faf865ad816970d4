// tone_range_rules.cpp — the range limits' rules and hint texts.
#include "editing/colour/tone_range_rules.h"

namespace editing {

namespace {

// Decides whether one of the four range limits may move to a new position, and which hint goes
// with that position. JudgeToneLimitMove compares the position with the neighbouring limits in the
// current set, then picks a hint from the position alone, and the small formatter here supplies
// the range quoted in some texts. Nothing is stored: the limits passed in stay unchanged and the
// caller gets the verdict back.
std::string Range(int first, int last) {
    return "(" + std::to_string(first) + "-" + std::to_string(last) + ")";
}

}  // namespace

// The verdict and the hint are independent, so a refused move may still return a hint. The quoted
// ranges come from the limits before the move, not from position.
TToneLimitMove JudgeToneLimitMove(ToneLimit limit, const TToneLimits& now, int position, int markerWidth) {
    TToneLimitMove m;
    const std::string shadows = Range(now.firstShadow, now.lastShadow);
    const std::string highlights = Range(now.firstHighlight, now.lastHighlight);
    switch (limit) {
        case ToneLimit::FirstShadow:
            // The two ends of a range must stay at least markerWidth apart. With last at 100 and a
            // width of 15, 85 is accepted and 86 is refused.
            m.accept = now.lastShadow >= position + markerWidth;
            // Positions 1 to 64 get no hint; 0 has its own below.
            if (position > 64) {
                m.hint = 77;
                m.hintText =
                    "Normally the shadows range defines the DARKEST areas of your photo. You have selected a "
                    "range that DOES NOT include the DARKEST areas of your photo. The DARKEST areas are "
                    "excluded in the range " +
                    shadows +
                    ".\r\rAlthough nothing is wrong with these settings, you will notice that the DARKEST "
                    "areas of your photo will not get darker when you use the Shadows slider.";
            } else if (position == 0) {
                // PrepareToneRanges treats exactly 0 as an open end and stretches it to -400,
                // which is why 1 does not get this hint.
                m.hint = 79;
                m.hintText =
                    "Normally the shadows range defines a curve, but when you use 0 as the end-point, then "
                    "the "
                    "range defines a straight line.\r\rThe Shadows slider then changes the darkest areas of "
                    "your photo evenly, all the way down to black.";
            }
            break;
        case ToneLimit::LastShadow:
            // Two rules at once: markerWidth away from its own first limit, but merely below the
            // first highlight. With the highlights starting at 150, 149 is accepted and 150 is
            // refused.
            m.accept = !(position - markerWidth < now.firstShadow || position >= now.firstHighlight);
            // Strictly above, so 192 itself gives no hint.
            if (position > 192) {
                m.hint = 74;
                m.hintText =
                    "Normally the shadows range defines DARK areas of your photo. You have selected a range "
                    "that is unusually bright " +
                    shadows +
                    ".\r\rAlthough nothing is wrong with these settings, you will notice that even LIGHT "
                    "areas of your photo can become darker when you use the Shadows slider.";
            }
            break;
        case ToneLimit::FirstHighlight:
            // The mirror of the last shadow's rule: room for markerWidth below the last highlight,
            // and strictly above the last shadow. With limits 100 and 255 and a width of 15, this
            // allows 101 to 240.
            m.accept = !(now.lastHighlight < position + markerWidth || now.lastShadow >= position);
            if (position < 64) {
                m.hint = 75;
                m.hintText =
                    "Normally the highlights range defines LIGHT areas of your photo. You have selected a "
                    "range that is unusually dark " +
                    highlights +
                    ".\r\rAlthough nothing is wrong with these settings, you will notice that even DARK "
                    "areas of your photo can become lighter when you use the HighLights slider.";
            }
            break;
        case ToneLimit::LastHighlight:
            // With the first highlight at 150 and a width of 15, 165 is the lowest position
            // accepted.
            m.accept = position - markerWidth >= now.firstHighlight;
            // Positions 220 to 254 get no hint.
            if (position < 220) {
                m.hint = 76;
                m.hintText =
                    "Normally the highlights range defines the LIGHTEST areas of your photo. You have "
                    "selected a range that DOES NOT include the BRIGHTEST areas of your photo. The BRIGHTEST "
                    "areas are excluded in the range " +
                    highlights +
                    ".\r\rAlthough nothing is wrong with these settings, you will notice that the BRIGHTEST "
                    "areas of your photo will not get brighter when you use the HighLights slider.";
            } else if (position == 255) {
                // Exactly 255 is the open end of the highlights, which PrepareToneRanges stretches
                // to 655.
                m.hint = 78;
                m.hintText =
                    "Normally the highlights range defines a curve, but when you use 255 as the end-point, "
                    "then the range defines a straight line.\r\rThe HighLights slider then changes the "
                    "lightest areas of your photo evenly, all the way up to white.";
            }
            break;
    }
    return m;
}

}  // namespace editing
