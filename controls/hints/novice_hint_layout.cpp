// novice_hint_layout.cpp — the geometry of a novice hint box.
#include "controls/hints/novice_hint_layout.h"

#include <cmath>

namespace controls {

// Turns a measured text size into a box rectangle at (0, 0), which a placement function then moves
// and the screen check may shift again without resizing it. The button places and animation sizes
// come from separate calculations, and nothing is kept between calls.
int NoviceHintMargin() {
    return 55;
}

// A 250 x 30 text with neither extra gives 305 x 58, because 30 + 20 is below the minimum.
TRect NoviceHintBoxRect(TSize text, bool checkVisible, bool actionVisible) {
    TRect r = Rect(0, 0, text.cx + NoviceHintMargin(), text.cy + 20);
    int minHeight = 98;
    if (!actionVisible) minHeight -= 21;
    if (!checkVisible) minHeight -= 19;
    if (r.Height() < minHeight) r.Bottom = r.Top + minHeight;
    return r;
}

THintBoxes NoviceHintBoxes(int clientWidth, bool checkVisible, bool actionVisible) {
    THintBoxes b;
    b.close = Bounds(clientWidth - 29, 10, 19, 19);
    b.help = Bounds(b.close.Left, b.close.Top + 21, 19, 19);
    // `last` is the lowest box so far, so the action box moves up from top 73 to 52 when the check
    // box is hidden.
    TRect last = b.help;
    if (checkVisible) {
        b.check = Bounds(last.Left, last.Top + 21, 19, 19);
        last = b.check;
    }
    if (actionVisible) b.action = Bounds(last.Left, last.Top + 21, 19, 19);
    return b;
}

TRect CentreHintOver(const TRect& box, TPoint origin, TSize owner, bool clampToOrigin) {
    int dx = (owner.cx - box.Width()) / 2;  // toward zero
    int dy = (owner.cy - box.Height()) / 2;
    if (clampToOrigin) {
        if (dx < 0) dx = 0;
        if (dy < 0) dy = 0;
    }
    return Bounds(box.Left + origin.X + dx, box.Top + origin.Y + dy, box.Width(), box.Height());
}

TRect PlaceHintAt(const TRect& box, int x, int y, int width, bool rightAligned) {
    // The right edge lands at x + width + 55 whatever the box's own width.
    const int l = rightAligned ? width + NoviceHintMargin() - box.Width() : 0;
    return Bounds(box.Left + x + l, box.Top + y, box.Width(), box.Height());
}

TRect KeepHintOnScreen(const TRect& in, const std::vector<TRect>& monitors) {
    if (monitors.size() != 1) return in;
    const TRect& m = monitors.front();
    TRect r = in;
    auto shiftX = [&](int d) { r.Left += d, r.Right += d; };
    auto shiftY = [&](int d) { r.Top += d, r.Bottom += d; };
    if (r.Left < m.Left) shiftX(m.Left - r.Left);
    // This tests the already shifted rectangle, so for a box wider than the monitor the right edge
    // wins.
    if (r.Right >= m.Right) shiftX(m.Right - r.Right);
    if (r.Top < m.Top) shiftY(m.Top - r.Top);
    if (r.Bottom >= m.Bottom) shiftY(m.Bottom - r.Bottom);
    return r;
}

std::array<TSize, 10> NoviceHintAnimationSteps(const TRect& target) {
    std::array<TSize, 10> steps{};
    // The sums stay fractional so rounding errors don't build up: width 305 gives 30, 61, 92 and
    // ends at 305.
    const double dw = target.Width() / 10.0, dh = target.Height() / 10.0;
    double w = 0, h = 0;
    for (int i = 0; i < 10; ++i) {
        w += dw;
        h += dh;
        steps[std::size_t(i)] = TSize{int(std::nearbyint(w)), int(std::nearbyint(h))};
    }
    return steps;
}

TColor NoviceHintBackground(int kind, bool rich, TColor richBackground) {
    if (rich) return richBackground;
    return kind == 0 ? TColor(0xE0FFFF) : TColor(0x00FFFF);
}

}  // namespace controls
