// geometry.cpp — the rectangle helpers and the Qt conversions of the geometry values.
#include "platform/vcl/graphics/geometry.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

// Tests, combines and moves integer rectangles, and translates points, sizes and rectangles to and
// from Qt's types. The functions share no state; a resulting rectangle is returned or written to a
// reference argument. Edges are exclusive throughout, so Qt rectangles are built and read by
// position and size, not by corners.
bool PtInRect(const TRect& r, TPoint p) {
    return r.Contains(p);
}

bool IsRectEmpty(const TRect& r) {
    return r.IsEmpty();
}

bool EqualRect(const TRect& a, const TRect& b) {
    return a == b;
}

bool IntersectRect(TRect& dest, const TRect& a, const TRect& b) {
    // Built in a local first, so dest may be the same object as a or b. Rectangles that only touch
    // do not meet: (0,0,10,10) and (10,0,20,10) give Left 10 and Right 10, which is empty.
    TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom));
    if (r.IsEmpty()) {
        dest = TRect();
        return false;
    }
    dest = r;
    return true;
}

bool UnionRect(TRect& dest, const TRect& a, const TRect& b) {
    // An empty rectangle adds nothing to a union.
    if (a.IsEmpty() && b.IsEmpty()) {
        dest = TRect();
        return false;
    }
    if (a.IsEmpty()) {
        dest = b;
        return true;
    }
    if (b.IsEmpty()) {
        dest = a;
        return true;
    }
    dest = TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom));
    return true;
}

bool OffsetRect(TRect& r, int dx, int dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
    return true;
}

// Negative amounts shrink, and the edges may cross: (0,0,10,10) by -6 gives (6,6,4,4), which
// counts as empty.
bool InflateRect(TRect& r, int dx, int dy) {
    r.Left -= dx;
    r.Right += dx;
    r.Top -= dy;
    r.Bottom += dy;
    return true;
}

TRect NormalizedRect(const TRect& r) {
    return TRect(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                 std::max(r.Top, r.Bottom));
}

QRect ToQRect(const TRect& r) {
    // QRect::right() is x + width - 1, one less than Right here, so the size is passed and not the
    // corner.
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

TRect FromQRect(const QRect& r) {
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

QPoint ToQPoint(TPoint p) {
    return QPoint(p.X, p.Y);
}

TPoint FromQPoint(const QPoint& p) {
    return TPoint(p.x(), p.y());
}

QSize ToQSize(TSize s) {
    return QSize(s.cx, s.cy);
}

TSize FromQSize(const QSize& s) {
    return TSize(s.width(), s.height());
}
