// align_layout.cpp — Align, Anchors and constraints as plain arithmetic.
#include "platform/vcl/forms/align_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

TSize ApplyConstraints(const TSizeConstraints& c, int width, int height) {
    if (c.MinWidth > 0 && width < c.MinWidth) width = c.MinWidth;
    if (c.MinHeight > 0 && height < c.MinHeight) height = c.MinHeight;
    if (c.MaxWidth > 0 && width > c.MaxWidth) width = c.MaxWidth;
    if (c.MaxHeight > 0 && height > c.MaxHeight) height = c.MaxHeight;
    return {width, height};
}

namespace {

// a * b / c rounded to the nearest integer (halves away from zero), in 64 bits.
int MulDivRound(int a, int b, int c) {
    long long p = static_cast<long long>(a) * b;
    long long q = c;
    const bool negative = (p < 0) != (q < 0);
    if (p < 0) p = -p;
    if (q < 0) q = -q;
    const long long r = (p + q / 2) / q;
    return static_cast<int>(negative ? -r : r);
}

// One axis of an anchored control: start and length from the origin.
void AnchorAxis(bool nearEdge, bool farEdge, int origStart, int origLength, int origParent, int parent,
                int& start, int& length) {
    length = origLength;
    if (nearEdge && farEdge) {
        start = origStart;
        length = origLength + (parent - origParent);
    } else if (farEdge) {
        start = parent - (origParent - origStart);
    } else if (nearEdge) {
        start = origStart;
    } else {
        // The centre keeps its proportion of the parent; the class library divides by
        // the parent's original size, an empty original size leaves the control put.
        const int centre = origStart + origLength / 2;
        start = origParent > 0 ? MulDivRound(centre, parent, origParent) - origLength / 2 : origStart;
    }
    if (length < 0) length = 0;
}

}  // namespace

TRect AnchoredBounds(const TAlignItem& item, TSize parentSize) {
    const TRect& o = item.origin.bounds;
    int left, width, top, height;
    AnchorAxis(item.anchors & akLeft, item.anchors & akRight, o.Left, o.Width(), item.origin.parentSize.cx,
               parentSize.cx, left, width);
    AnchorAxis(item.anchors & akTop, item.anchors & akBottom, o.Top, o.Height(), item.origin.parentSize.cy,
               parentSize.cy, top, height);
    const TSize s = ApplyConstraints(item.constraints, width, height);
    return Bounds(left, top, s.cx, s.cy);
}

std::vector<TRect> AlignLayout(const TRect& client, const std::vector<TAlignItem>& items) {
    std::vector<TRect> out;
    out.reserve(items.size());
    for (const auto& it : items) out.push_back(it.bounds);

    // Anchored (alNone) controls first; they do not take space from the aligned ones.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& it = items[i];
        if (it.align != alNone || !it.visible) continue;
        if (it.anchors == kDefaultAnchors) continue;  // left+top: stays where it is
        out[i] = AnchoredBounds(it, client.Size());
    }

    TRect rest = client;
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].align == kind && items[i].visible) order.push_back(i);
        auto key = [&](std::size_t i) {
            const TRect& b = items[i].bounds;
            switch (kind) {
                case alTop:
                    return b.Top;
                case alBottom:
                    return -b.Bottom;
                case alLeft:
                    return b.Left;
                case alRight:
                    return -b.Right;
                default:
                    return 0;
            }
        };
        // Equal edges: the earlier control goes first from the top and the left, the
        // later one nearest the bottom and the right edge (a newly added alBottom
        // control lands below the ones already there).
        const bool laterFirst = kind == alBottom || kind == alRight;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (key(a) != key(b)) return key(a) < key(b);
            return laterFirst && a > b;
        });
        for (std::size_t i : order) {
            const auto& it = items[i];
            const int w = it.bounds.Width();
            const int h = it.bounds.Height();
            TSize s;
            switch (kind) {
                case alTop:
                    s = ApplyConstraints(it.constraints, rest.Width(), h);
                    out[i] = Bounds(rest.Left, rest.Top, s.cx, s.cy);
                    rest.Top += s.cy;
                    break;
                case alBottom:
                    s = ApplyConstraints(it.constraints, rest.Width(), h);
                    out[i] = Bounds(rest.Left, rest.Bottom - s.cy, s.cx, s.cy);
                    rest.Bottom -= s.cy;
                    break;
                case alLeft:
                    s = ApplyConstraints(it.constraints, w, rest.Height());
                    out[i] = Bounds(rest.Left, rest.Top, s.cx, s.cy);
                    rest.Left += s.cx;
                    break;
                case alRight:
                    s = ApplyConstraints(it.constraints, w, rest.Height());
                    out[i] = Bounds(rest.Right - s.cx, rest.Top, s.cx, s.cy);
                    rest.Right -= s.cx;
                    break;
                default:
                    s = ApplyConstraints(it.constraints, std::max(0, rest.Width()),
                                         std::max(0, rest.Height()));
                    out[i] = Bounds(rest.Left, rest.Top, s.cx, s.cy);
                    break;
            }
            if (rest.Bottom < rest.Top) rest.Bottom = rest.Top;
            if (rest.Right < rest.Left) rest.Right = rest.Left;
        }
    }
    return out;
}
