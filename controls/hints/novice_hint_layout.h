// novice_hint_layout.h — the geometry of a novice hint box: its measured size, the places of
// its close, help and check boxes and of its action button, where each show routine puts it,
// how it is kept on a single monitor, the steps of its growing and shrinking, and its colour.
#pragma once

#include <array>
#include <vector>

#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/geometry.h"

namespace controls {

// The width a box adds to its text width (callers place right-aligned boxes with it).
int NoviceHintMargin();
inline constexpr int kNoviceHintMinTextWidth = 200;  // the routines that take a width
inline constexpr int kNoviceHintTextWidth = 300;     // the routines that do not

// The box rectangle at (0, 0) for a measured text rectangle (0, 0, w, h): + margin on the
// right, + 20 at the bottom, and at least 58 high, + 19 with the check box, + 21 with the
// action button.
TRect NoviceHintBoxRect(TSize text, bool checkVisible, bool actionVisible);

// The boxes at the right edge of a client W wide: close (W − 29, 10, 19 × 19), help 21 below,
// check 21 below that (when visible), action 21 below the last (when visible).
struct THintBoxes {
    TRect close, help, check, action;
};
THintBoxes NoviceHintBoxes(int clientWidth, bool checkVisible, bool actionVisible);

// Centred over an owner at `origin` of size `owner`; with clampToOrigin a negative offset
// becomes 0, so the box never lies left of or above the owner's top-left.
TRect CentreHintOver(const TRect& box, TPoint origin, TSize owner, bool clampToOrigin);
// At (x, y), moved right by width + margin − box width when right-aligned.
TRect PlaceHintAt(const TRect& box, int x, int y, int width, bool rightAligned);
// With exactly one monitor the rectangle is shifted into it: left, then right, then top, then
// bottom. With any other number it is kept.
TRect KeepHintOnScreen(const TRect& r, const std::vector<TRect>& monitors);

// The ten sizes of the opening animation (steps 1..10 of the target size, rounded half to
// even); the closing animation runs them backwards.
std::array<TSize, 10> NoviceHintAnimationSteps(const TRect& target);

// The box's background: the rich body's own colour; otherwise light yellow for kind 0 and
// yellow for kinds 1 and 2.
TColor NoviceHintBackground(int kind, bool rich, TColor richBackground);

}  // namespace controls
