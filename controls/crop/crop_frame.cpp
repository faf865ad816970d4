// crop_frame.cpp — the crop rectangle's arithmetic.
#include "controls/crop/crop_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ui/size_fitting.h"

namespace controls {

namespace {

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Display pixels. At exactly 36 x 35 the edge zones between the handles in InEdgeZone shrink to
// nothing: l + 18 meets r - 18, and t + 18 meets b - 17.
constexpr int kMinWidthWithHandles = 36;
constexpr int kMinHeightWithHandles = 35;
constexpr int kMinSizeWithoutHandles = 2;

bool Horizontal(CropSide s) {
    return s == CropSide::Left || s == CropSide::Right;
}

}  // namespace

// Sizes are kept at 1 or more because ToggleWhole divides by height_. The scales must not be 0, as
// CropRect divides by them. rect_ stays in display pixels and is not rescaled: a Left of 50 means
// picture column 100 at scale 0.5 but 50 at scale 1.
void CropFrame::SetDisplay(int width, int height, double scaleX, double scaleY) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

TRect CropFrame::CropRect() const {
    return Rect(RoundEven(rect_.Left / scaleX_), RoundEven(rect_.Top / scaleY_),
                RoundEven(rect_.Right / scaleX_), RoundEven(rect_.Bottom / scaleY_));
}

// Rounding to display pixels loses detail on a reduced picture: at scale 0.25 a Left of 101
// becomes 25, and CropRect then returns 100. The result is not clamped to the display.
void CropFrame::SetCropRect(const TRect& r) {
    rect_ = Rect(RoundEven(r.Left * scaleX_), RoundEven(r.Top * scaleY_), RoundEven(r.Right * scaleX_),
                 RoundEven(r.Bottom * scaleY_));
}

// Unlike CropRect the edges stay unrounded, so multiplying by the same scale brings back the same
// display rectangle.
TCropInfo CropFrame::CropInfo() const {
    TCropInfo info;
    info.Left = rect_.Left / scaleX_;
    info.Top = rect_.Top / scaleY_;
    info.Right = rect_.Right / scaleX_;
    info.Bottom = rect_.Bottom / scaleY_;
    info.DisplayWidth = width_;
    info.DisplayHeight = height_;
    info.ScaleX = scaleX_;
    info.ScaleY = scaleY_;
    return info;
}

// The corners run clockwise from the upper left. The bottom uses 10 where the right uses 9;
// RectFromHandles undoes exactly these offsets, so the two must be changed together.
std::array<TPoint, 4> CropFrame::HandlePositions() const {
    const int left = kCropOffsetX + rect_.Left - 9;
    const int top = kCropOffsetY + rect_.Top - 9;
    const int right = kCropOffsetX + rect_.Right + 9 - kCropHandleSize;
    const int bottom = kCropOffsetY + rect_.Bottom + 10 - kCropHandleSize;
    return {Point(left, top), Point(right, top), Point(right, bottom), Point(left, bottom)};
}

TRect CropFrame::RectFromHandles(const TPoint& upperLeft, const TPoint& lowerRight) {
    return Rect(upperLeft.X + 9 - kCropOffsetX, upperLeft.Y + 9 - kCropOffsetY,
                lowerRight.X + kCropHandleSize - 9 - kCropOffsetX,
                lowerRight.Y + kCropHandleSize - 10 - kCropOffsetY);
}

void CropFrame::PlaceCorner(double f) {
    const double g = 1.0 - f;
    const int dx = static_cast<int>(std::trunc(g * width_));
    const int dy = static_cast<int>(std::trunc(g * height_));
    rect_ = Rect(dx, dy, width_ - dx, height_ - dy);
}

int CropFrame::Side(CropSide s) const {
    switch (s) {
        case CropSide::Left:
            return rect_.Left;
        case CropSide::Top:
            return rect_.Top;
        case CropSide::Right:
            return rect_.Right;
        default:
            return rect_.Bottom;
    }
}

void CropFrame::SetSide(CropSide s, int v) {
    switch (s) {
        case CropSide::Left:
            rect_.Left = v;
            break;
        case CropSide::Top:
            rect_.Top = v;
            break;
        case CropSide::Right:
            rect_.Right = v;
            break;
        default:
            rect_.Bottom = v;
            break;
    }
}

ClampResult CropFrame::Clamp(CropSide s) {
    const int minSize = showHandles_ ? (Horizontal(s) ? kMinWidthWithHandles : kMinHeightWithHandles)
                                     : kMinSizeWithoutHandles;
    return ClampSide(s, minSize);
}

// Moves the given side and leaves the opposite one fixed. The border is applied first and the
// minimum size after it, so the size has the last word.
ClampResult CropFrame::ClampSide(CropSide s, int minSize) {
    ClampResult r;
    const int before = Side(s);
    switch (s) {
        case CropSide::Left:
            if (rect_.Left < 0) rect_.Left = 0, r.border = true;
            if (rect_.Right - rect_.Left < minSize) rect_.Left = rect_.Right - minSize;
            break;
        case CropSide::Top:
            if (rect_.Top < 0) rect_.Top = 0, r.border = true;
            if (rect_.Bottom - rect_.Top < minSize) rect_.Top = rect_.Bottom - minSize;
            break;
        case CropSide::Right:
            if (rect_.Right > width_) rect_.Right = width_, r.border = true;
            if (rect_.Right - rect_.Left < minSize) rect_.Right = rect_.Left + minSize;
            break;
        case CropSide::Bottom:
            if (rect_.Bottom > height_) rect_.Bottom = height_, r.border = true;
            if (rect_.Bottom - rect_.Top < minSize) rect_.Bottom = rect_.Top + minSize;
            break;
    }
    // The border flag counts by itself, because the size rule can push a side back to where it
    // began: Left -16 with Right 20 and minimum 36 goes to 0 and again to -16.
    r.changed = Side(s) != before || r.border;
    return r;
}

// Moves one side until width = height * aspect_, then clamps it. For 100 x 60 and aspect 1.5,
// fitting Right gives d = 100 - 90 = 10, and Right moves in by 10.
CropFrame::FitResult CropFrame::FitAspect(CropSide s, bool tolerant) {
    FitResult result;
    if (aspect_ == 0) return result;
    const double a = std::clamp(aspect_, 0.05, 20.0);
    const int w = rect_.Right - rect_.Left;
    const int h = rect_.Bottom - rect_.Top;
    const int d = Horizontal(s) ? w - RoundEven(h * a) : h - RoundEven(w / a);
    // One pixel off can be mere rounding; accepting it keeps the repeated fits of ApplyAspect from
    // nudging the sides again.
    if (tolerant && d >= -1 && d <= 1) return result;
    switch (s) {
        // A positive d means too large. Left and Top shrink the rectangle by growing, Right and
        // Bottom by falling, hence the opposite signs.
        case CropSide::Left:
            rect_.Left += d;
            break;
        case CropSide::Top:
            rect_.Top += d;
            break;
        case CropSide::Right:
            rect_.Right -= d;
            break;
        case CropSide::Bottom:
            rect_.Bottom -= d;
            break;
    }
    // If the clamp had to move the side, the ratio no longer holds and the fit has failed. The
    // border flag tells the caller that another side may still have room.
    const ClampResult c = Clamp(s);
    result.ok = !c.changed;
    result.border = c.border;
    return result;
}

// The second pass repairs what the border spoiled in the first. With aspect 1 on a 200 x 100
// display, a 200 x 50 rectangle gets Bottom clamped to 100, then Right cut to 100, and the third
// pass finds nothing to do.
void CropFrame::ApplyAspect() {
    FitAspect(CropSide::Bottom, true);
    FitAspect(CropSide::Right, true);
    FitAspect(CropSide::Bottom, true);
}

// x and y are control coordinates, so the crop offsets are added to rect_; points on the outline
// itself do not count as inside.
bool CropFrame::InsideCropArea(int x, int y) const {
    const int l = rect_.Left + kCropOffsetX, t = rect_.Top + kCropOffsetY;
    const int r = rect_.Right + kCropOffsetX, b = rect_.Bottom + kCropOffsetY;
    return l < x && x < r && t < y && y < b;
}

// Each zone is a band of 12 pixels across its edge: with l = 50 the left one takes x from 43 to
// 54. With handles shown the band leaves out the corners; without them it runs a little past both
// ends.
bool CropFrame::InEdgeZone(TICOverEdge edge, int x, int y) const {
    const int l = rect_.Left + kCropOffsetX, t = rect_.Top + kCropOffsetY;
    const int r = rect_.Right + kCropOffsetX, b = rect_.Bottom + kCropOffsetY;
    const bool alongV = showHandles_ ? (t + 18 < y && y < b - 17) : (t - 9 < y && y < b + 10);
    const bool alongH = showHandles_ ? (l + 18 < x && x < r - 18) : (l - 9 < x && x < r + 9);
    switch (edge) {
        case oeLeft:
            return l - 8 < x && x < l + 5 && alongV;
        case oeTop:
            return t - 8 < y && y < t + 5 && alongH;
        case oeRight:
            return r - 5 < x && x < r + 8 && alongV;
        case oeBottom:
            return b - 5 < y && y < b + 8 && alongH;
        default:
            return false;
    }
}

TICOverEdge CropFrame::PressEdge(int x, int y) const {
    TICOverEdge found = oeNone;
    // The last match wins, so the order matters where zones overlap: without handles the lower
    // right corner gives oeBottom.
    for (TICOverEdge e : {oeLeft, oeTop, oeRight, oeBottom})
        if (InEdgeZone(e, x, y)) found = e;
    return found;
}

TICOverEdge CropFrame::HoverEdge(int x, int y) const {
    TICOverEdge found = oeNone;
    // The last match wins here too, but in another order: at the upper right corner without
    // handles this gives oeTop, PressEdge oeRight.
    for (TICOverEdge e : {oeLeft, oeRight, oeTop, oeBottom})
        if (InEdgeZone(e, x, y)) found = e;
    return found;
}

// Shifts the whole rectangle back at a border instead of cutting it, so its size is kept. On a 200
// wide display, 150..190 moved by 30 becomes 180..220 and ends at 160..200.
void CropFrame::MoveBy(int dx, int dy) {
    OffsetRect(rect_, dx, dy);
    if (rect_.Left < 0) OffsetRect(rect_, -rect_.Left, 0);
    if (rect_.Top < 0) OffsetRect(rect_, 0, -rect_.Top);
    if (rect_.Right > width_) OffsetRect(rect_, -(rect_.Right - width_), 0);
    if (rect_.Bottom > height_) OffsetRect(rect_, 0, -(rect_.Bottom - height_));
}

bool CropFrame::ResizeEdge(TICOverEdge edge, int delta) {
    // All three tables are indexed by edge - oeLeft, so their order must follow the enumerators
    // from oeLeft to oeBottom.
    static const CropSide kDragged[] = {CropSide::Left, CropSide::Top, CropSide::Right, CropSide::Bottom};
    // For each dragged edge: the first fit and its alternative; the last resort is the edge itself.
    static const CropSide kFirst[] = {CropSide::Bottom, CropSide::Right, CropSide::Bottom, CropSide::Right};
    static const CropSide kSecond[] = {CropSide::Top, CropSide::Left, CropSide::Top, CropSide::Left};
    if (edge < oeLeft || edge > oeBottom) return false;
    const int i = edge - oeLeft;
    const TRect before = rect_;
    SetSide(kDragged[i], Side(kDragged[i]) + delta);
    Clamp(kDragged[i]);
    if (aspect_ == 0) return true;
    // Each try goes on from the rectangle the last one left. With aspect 1, a display 100 high and
    // (50,40)-(100,90), Right + 30 makes the width 80; Bottom stops at 100, then Top moves to 20
    // and gives 80 x 80. A failure without a border ends the tries.
    for (CropSide s : {kFirst[i], kSecond[i], kDragged[i]}) {
        const FitResult r = FitAspect(s, false);
        if (r.ok) return true;
        if (!r.border) break;
    }
    rect_ = before;  // no fit: this step is undone
    return false;
}

bool CropFrame::DragHandle(TICOverEdge handle, int dx, int dy) {
    const TRect before = rect_;
    auto move = [&](CropSide s, int by) {
        SetSide(s, Side(s) + by);
        Clamp(s);
    };
    // The side moved first, the aspect fit with its alternative, and the free second move.
    struct Plan {
        // With a fixed aspect just the first side follows the mouse, so upper handles obey dy and
        // lower ones dx; the second side and its delta serve the free ratio.
        CropSide first;
        bool firstIsX;
        CropSide fit, alternative;
        CropSide second;
        bool secondIsX;
    };
    Plan p;
    switch (handle) {
        case oeUpperLeft:
            p = {CropSide::Top, false, CropSide::Left, CropSide::Top, CropSide::Left, true};
            break;
        case oeUpperRight:
            p = {CropSide::Top, false, CropSide::Right, CropSide::Top, CropSide::Right, true};
            break;
        case oeLowerRight:
            p = {CropSide::Right, true, CropSide::Bottom, CropSide::Right, CropSide::Bottom, false};
            break;
        case oeLowerLeft:
            p = {CropSide::Left, true, CropSide::Bottom, CropSide::Left, CropSide::Bottom, false};
            break;
        default:
            return false;
    }
    move(p.first, p.firstIsX ? dx : dy);
    if (aspect_ == 0) {
        move(p.second, p.secondIsX ? dx : dy);
        return true;
    }
    FitResult r = FitAspect(p.fit, false);
    // The alternative is the side just moved, which gives back what the fitted side could not
    // take. Lower right, aspect 1, display height 100, (50,40)-(100,90) and dx 30: Bottom stops at
    // 100, so Right returns from 130 to 110, leaving 60 x 60.
    if (!r.ok && r.border) r = FitAspect(p.alternative, false);
    if (r.ok) return true;
    rect_ = before;
    return false;
}

void CropFrame::Mirror() {
    // Left and Right trade places as distances from the far border: on a width of 200, 20..80
    // becomes 120..180. This keeps Left below Right.
    rect_ = Rect(width_ - rect_.Right, rect_.Top, width_ - rect_.Left, rect_.Bottom);
}

void CropFrame::Flip() {
    rect_ = Rect(rect_.Left, height_ - rect_.Bottom, rect_.Right, height_ - rect_.Top);
}

void CropFrame::ToggleWhole(TCropInfo& saved) {
    if (IsWholePicture()) {
        // A Left of -1.0 marks that nothing was saved, and a centred rectangle is used. Saved
        // edges are in picture units, so they fit even if the scale has changed since.
        if (saved.Left != -1.0)
            rect_ = Rect(RoundEven(saved.Left * scaleX_), RoundEven(saved.Top * scaleY_),
                         RoundEven(saved.Right * scaleX_), RoundEven(saved.Bottom * scaleY_));
        else
            PlaceCorner(0.75);
        // The cast keeps the fraction that an integer division would drop. A landscape display
        // adjusts the width, any other the height; with aspect 0 FitAspect changes nothing.
        FitAspect(static_cast<double>(width_) / height_ > 1 ? CropSide::Right : CropSide::Bottom, false);
    } else {
        saved = CropInfo();
        // The values lie outside the display on purpose: Clamp pulls each side back to its border.
        // 999999 must stay above any display size.
        rect_.Left = -100;
        Clamp(CropSide::Left);
        rect_.Top = -100;
        Clamp(CropSide::Top);
        rect_.Right = 999999;
        Clamp(CropSide::Right);
        rect_.Bottom = 999999;
        Clamp(CropSide::Bottom);
    }
}

// ---------------------------------------------------------------------------

namespace {

// One colour channel reaching the limit is enough.
bool Differs(TColor a, TColor b, int limit) {
    return std::abs(GetRValue(a) - GetRValue(b)) >= limit || std::abs(GetGValue(a) - GetGValue(b)) >= limit ||
           std::abs(GetBValue(a) - GetBValue(b)) >= limit;
}

// Whether the scan line of `count` pixels, read through `at`, holds content.
template <class At>
bool LineHasContent(int count, At at) {
    // The comparison two pixels back catches soft edges: 100, 115, 130 has steps of 15, below 20,
    // but 30 in all. Starting at 3 means a line of fewer than four pixels has no content.
    for (int i = 3; i < count; ++i) {
        const TColor c = at(i);
        if (Differs(c, at(i - 1), 20) || Differs(c, at(i - 2), 30)) return true;
    }
    return false;
}

}  // namespace

// Trims lines without colour changes from each side. The bounds are first cut to the bitmap; if
// nothing is left, they are returned like that.
TRect AutoCropBounds(const TBitmap& bitmap, TRect bounds) {
    bounds.Left = std::max(0, bounds.Left);
    bounds.Top = std::max(0, bounds.Top);
    bounds.Right = std::min(bitmap.Width(), bounds.Right);
    bounds.Bottom = std::min(bitmap.Height(), bounds.Bottom);
    if (bounds.Right <= bounds.Left || bounds.Bottom <= bounds.Top) return bounds;
    // Inclusive while scanning; the scans run over the bounds as given.
    const int l = bounds.Left, t = bounds.Top, r = bounds.Right - 1, b = bounds.Bottom - 1;
    const int w = r - l + 1, h = b - t + 1;
    auto row = [&](int y) { return LineHasContent(w, [&](int i) { return bitmap.PixelColor(l + i, y); }); };
    auto column = [&](int x) {
        return LineHasContent(h, [&](int i) { return bitmap.PixelColor(x, t + i); });
    };
    // Starting from the full area means a picture without content, such as one plain colour, keeps
    // its bounds.
    TRect out = Rect(l, t, r, b);
    for (int y = t; y <= b; ++y)
        if (row(y)) {
            out.Top = y;
            break;
        }
    for (int y = b; y >= t; --y)
        if (row(y)) {
            out.Bottom = y;
            break;
        }
    for (int x = l; x <= r; ++x)
        if (column(x)) {
            out.Left = x;
            break;
        }
    for (int x = r; x >= l; --x)
        if (column(x)) {
            out.Right = x;
            break;
        }
    // Back to exclusive edges: content in columns 10 to 19 gives Right 20 and so a width of 10.
    out.Right += 1;
    out.Bottom += 1;
    return out;
}

TPoint AutoScrollDelta(TPoint p, int clientWidth, int clientHeight, int operation) {
    // -1 marks a point inside; 0 cannot, because p.Y == clientHeight is already outside with
    // distance 0 and must scroll.
    int distance = -1;
    int dirX = 0, dirY = 0;
    if (p.Y < 0) distance = -p.Y, dirY = -1;
    // The horizontal distance replaces the vertical one, so beyond a corner it sets the step for
    // both directions.
    if (p.X < 0) distance = -p.X, dirX = -1;
    if (p.Y >= clientHeight) distance = p.Y - clientHeight, dirY = 1;
    if (p.X >= clientWidth) distance = p.X - clientWidth, dirX = 1;
    if (distance < 0) return Point(0, 0);
    // Grows with the distance up to a cap: 5 gives 13 / 3 = 4, and from 32 on it stays 40 / 3 =
    // 13. Operation 1 doubles the usual factor and operation 2 reverses the direction.
    const int step = std::min(distance + 8, 40) / 3;
    const int factor = operation == 1 ? 8 : operation == 2 ? -4 : 4;
    return Point(factor * dirX * step, factor * dirY * step);
}

CropLayout LayoutCrop(int pictureWidth, int pictureHeight, int parentWidth, int parentHeight,
                      bool inScrollBox, TPoint currentPos, bool reposition) {
    // Negative sizes count by their amount and 0 becomes 1, so the fit does not get an empty
    // picture.
    const int w = std::max(1, std::abs(pictureWidth));
    const int h = std::max(1, std::abs(pictureHeight));
    int availW = parentWidth, availH = parentHeight;
    TPoint pos = currentPos;
    if (inScrollBox) {
        // Adding the margins that the fit below takes off again makes its box exactly w x h,
        // whatever the size of the parent.
        availW = w + 18;
        availH = h + 19;
        if (reposition) pos = Point(0, 0);
    }
    std::uint32_t fw = 0, fh = 0;
    // The minimum of 1 is taken before the cast; a parent narrower than 18 would otherwise turn
    // into a huge unsigned width.
    core::FitSizeKeepAspect(w, h, static_cast<std::uint32_t>(std::max(1, availW - 18)),
                            static_cast<std::uint32_t>(std::max(1, availH - 19)), fw, fh);
    CropLayout out;
    out.shownWidth = static_cast<int>(fw);
    out.shownHeight = static_cast<int>(fh);
    const int cw = out.shownWidth + 18, ch = out.shownHeight + 19;
    // Outside a scroll box the control is centred each time: 400 available and 300 shown give cw =
    // 318 and x = 41. Inside one, currentPos is kept unless reposition is set.
    if (reposition || !inScrollBox) pos = Point((availW - cw) / 2, (availH - ch) / 2);
    out.bounds = Rect(pos.X, pos.Y, pos.X + cw, pos.Y + ch);
    return out;
}

}  // namespace controls
