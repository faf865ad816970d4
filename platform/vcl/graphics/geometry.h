// geometry.h — TPoint, TSize and TRect, the class library's plain geometry values, and
// the rectangle helpers of the system (Rect, Bounds, PtInRect, IntersectRect …).
//
// Rectangles follow the system's rule: Right and Bottom are exclusive, so
// Rect(0, 0, 10, 10) covers 10 x 10 pixels and a rectangle with Right <= Left or
// Bottom <= Top is empty.
#pragma once

class QPoint;
class QRect;
class QSize;

struct TPoint {
    int X = 0;
    int Y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int x, int y) : X(x), Y(y) {}
    constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    constexpr TSize() = default;
    constexpr TSize(int w, int h) : cx(w), cy(h) {}
    constexpr bool operator==(const TSize&) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr TRect(TPoint topLeft, TPoint bottomRight)
        : Left(topLeft.X), Top(topLeft.Y), Right(bottomRight.X), Bottom(bottomRight.Y) {}
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    constexpr TSize Size() const { return {Width(), Height()}; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(TPoint p) const {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    constexpr bool operator==(const TRect&) const = default;
};

constexpr TPoint Point(int x, int y) {
    return {x, y};
}
constexpr TRect Rect(int left, int top, int right, int bottom) {
    return {left, top, right, bottom};
}
constexpr TRect Bounds(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}
constexpr TPoint CenterPoint(const TRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// The system's helpers. IntersectRect and UnionRect answer whether the result is
// non-empty; an empty result is (0, 0, 0, 0).
bool PtInRect(const TRect& r, TPoint p);
bool IsRectEmpty(const TRect& r);
bool EqualRect(const TRect& a, const TRect& b);
bool IntersectRect(TRect& dest, const TRect& a, const TRect& b);
bool UnionRect(TRect& dest, const TRect& a, const TRect& b);
bool OffsetRect(TRect& r, int dx, int dy);
bool InflateRect(TRect& r, int dx, int dy);
// The rectangle with Left <= Right and Top <= Bottom.
TRect NormalizedRect(const TRect& r);

// Qt boundary. A TRect (exclusive edges) becomes a QRect of the same pixels.
QRect ToQRect(const TRect& r);
TRect FromQRect(const QRect& r);
QPoint ToQPoint(TPoint p);
TPoint FromQPoint(const QPoint& p);
QSize ToQSize(TSize s);
TSize FromQSize(const QSize& s);
