// align_layout.h — the class library's placement of child controls inside a parent:
// Align (alTop … alClient), Anchors and size constraints. Plain values, no widgets,
// so the rules are tested directly; TWinControl feeds its children through it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/graphics/geometry.h"

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAnchorKind : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = std::uint8_t;  // or'ed TAnchorKind bits
inline constexpr TAnchors kDefaultAnchors = akLeft | akTop;

// Minimum and maximum sizes; 0 = no limit.
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
    bool operator==(const TSizeConstraints&) const = default;
};

// Width and height after the constraints (the maximum wins over a larger minimum,
// as the class library lets the last applied limit win: min first, then max).
TSize ApplyConstraints(const TSizeConstraints& c, int width, int height);

// Where the control was when its bounds were last set by the program, and the size
// of the parent's client area then: anchoring keeps distances relative to these.
struct TAnchorOrigin {
    TRect bounds;
    TSize parentSize;
};

struct TAlignItem {
    TAlign align = alNone;
    TAnchors anchors = kDefaultAnchors;
    TRect bounds;          // current bounds in the parent's client coordinates
    TAnchorOrigin origin;  // anchoring reference (alNone controls)
    TSizeConstraints constraints;
    bool visible = true;
};

// Places the children of a parent whose client area is `client` (origin at its
// top-left): the result holds the new bounds of every item, in the items' order.
//
// Aligned controls, in the order alTop, alBottom, alLeft, alRight, alClient, take
// slices of what remains of the client area:
//   alTop     from the top, in order of their current Top (the higher first),
//   alBottom  from the bottom, in order of their current bottom edge (the lowest first),
//   alLeft    from the left, in order of their current Left,
//   alRight   from the right, in order of their current right edge (the rightmost first),
//   alClient  the rest.
// Ties: the earlier item first for alTop and alLeft, the later one nearest the edge
// for alBottom and alRight. A slice keeps the control's own
// height (alTop/alBottom) or width (alLeft/alRight), after the constraints. Hidden
// controls are skipped and keep their bounds.
// Controls with alNone follow their anchors against the parent's size change since
// their origin: akRight without akLeft keeps the distance of the right edge to the
// parent's right edge, akLeft with akRight stretches, neither keeps the control's
// centre at the same proportion of the parent's size; likewise vertically.
std::vector<TRect> AlignLayout(const TRect& client, const std::vector<TAlignItem>& items);

// The anchored bounds of one alNone control for a parent client size.
TRect AnchoredBounds(const TAlignItem& item, TSize parentSize);
