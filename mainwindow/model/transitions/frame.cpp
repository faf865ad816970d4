// frame.cpp — owning frames and the clipped copy and stretch of the transitions.
#include "mainwindow/model/transitions/frame.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace transitions {

namespace {

// Provides owned frames and the routines that copy, scale, blacken and compare 24-bit views, three
// bytes a pixel. CopyBox and StretchInto cut boxes to the views, so callers may pass ones that lie
// partly or wholly outside; CopyFrame uses CopyBox but demands equal sizes. An owned frame's size
// is checked before its bytes are allocated, with the product formed in 64 bits so that it cannot
// wrap below the cap.
void CheckSize(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("negative frame size");
    // The same cap as a bitmap's: 2^28 pixels.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > (std::uint64_t(1) << 28))
        throw std::length_error("frame too large");
}

// The source index under the centre of destination index i of a span dst long.
inline int SampleIndex(int i, int src, int dst) {
    // Enlarging 2 to 4 gives 0, 0, 1, 1. For i within the span the result stays below src, and
    // equal lengths give i itself.
    return static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * src) /
                            (2 * static_cast<std::int64_t>(dst)));
}

}  // namespace

Frame::Frame(int width, int height) {
    CheckSize(width, height);
    width_ = width;
    height_ = height;
    bytes_.assign(static_cast<std::size_t>(FrameStride(width)) * static_cast<std::size_t>(height), 0);
}

// Negative sizes become 0, so such a view makes an empty frame instead of throwing.
Frame::Frame(ConstPixelView source) : Frame(std::max(source.width, 0), std::max(source.height, 0)) {
    if (!source.Empty()) CopyFrame(View(), source);
}

void CopyBox(PixelView to, int dx, int dy, ConstPixelView from, Box src) {
    if (to.Empty() || from.Empty() || src.width <= 0 || src.height <= 0) return;
    // Clip the source rectangle to `from`, moving the destination along.
    int sx = src.x, sy = src.y, w = src.width, h = src.height;
    // A start of -5 with a width of 20 becomes 0 and 15, and the destination moves 5 to the right.
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    w = std::min(w, from.width - sx);
    h = std::min(h, from.height - sy);
    // Then the destination to `to`.
    if (dx < 0) {
        // The start grows by what the width loses, so the source's right end stays put and the
        // limit set above still holds.
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    w = std::min(w, to.width - dx);
    h = std::min(h, to.height - dy);
    if (w <= 0 || h <= 0) return;
    const std::size_t bytes = static_cast<std::size_t>(w) * 3;
    // memmove allows overlap within one row only. Rows go from the top, so moving a picture down
    // inside its own buffer would read rows already overwritten.
    for (int r = 0; r < h; ++r)
        std::memmove(to.Row(dy + r) + static_cast<std::ptrdiff_t>(dx) * 3,
                     from.Row(sy + r) + static_cast<std::ptrdiff_t>(sx) * 3, bytes);
}

void StretchInto(PixelView to, Box dest, ConstPixelView from) {
    if (to.Empty() || from.Empty() || dest.width <= 0 || dest.height <= 0) return;
    const int x0 = std::max(dest.x, 0), x1 = static_cast<int>(std::min<std::int64_t>(
                                            static_cast<std::int64_t>(dest.x) + dest.width, to.width));
    const int y0 = std::max(dest.y, 0), y1 = static_cast<int>(std::min<std::int64_t>(
                                            static_cast<std::int64_t>(dest.y) + dest.height, to.height));
    if (x0 >= x1 || y0 >= y1) return;
    // Byte offset in a source row for every destination column drawn.
    std::vector<std::ptrdiff_t> cols(static_cast<std::size_t>(x1 - x0));
    // Offsets are counted from the uncut box, so a box partly outside shows the matching part of
    // the picture at the right scale.
    for (int x = x0; x < x1; ++x)
        cols[static_cast<std::size_t>(x - x0)] =
            static_cast<std::ptrdiff_t>(SampleIndex(x - dest.x, from.width, dest.width)) * 3;
    // Equal widths map each column to itself, so a row is one unbroken run beginning at cols[0].
    const bool sameWidth = dest.width == from.width;
    int lastRow = -1;
    for (int y = y0; y < y1; ++y) {
        const int sy = SampleIndex(y - dest.y, from.height, dest.height);
        std::uint8_t* out = to.Row(y) + static_cast<std::ptrdiff_t>(x0) * 3;
        // lastRow starts at -1, which no source row equals, so row y - 1 has been written by this
        // call whenever it is copied.
        if (sy == lastRow) {
            // Rows repeat when enlarging: copy the row just made.
            std::memcpy(out, to.Row(y - 1) + static_cast<std::ptrdiff_t>(x0) * 3,
                        static_cast<std::size_t>(x1 - x0) * 3);
            continue;
        }
        lastRow = sy;
        const std::uint8_t* in = from.Row(sy);
        if (sameWidth) {
            std::memcpy(out, in + cols[0], static_cast<std::size_t>(x1 - x0) * 3);
            continue;
        }
        for (std::size_t i = 0; i < cols.size(); ++i, out += 3) {
            const std::uint8_t* p = in + cols[i];
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        }
    }
}

void CopyFrame(PixelView to, ConstPixelView from) {
    if (to.width != from.width || to.height != from.height)
        throw std::invalid_argument("frames of different sizes");
    CopyBox(to, 0, 0, from, {0, 0, from.width, from.height});
}

void FillBlack(PixelView to) {
    if (to.Empty()) return;
    // Only the pixel bytes are cleared; any padding at the end of a row keeps its content.
    for (int y = 0; y < to.height; ++y) std::memset(to.Row(y), 0, static_cast<std::size_t>(to.width) * 3);
}

bool SamePixels(ConstPixelView a, ConstPixelView b) {
    if (a.width != b.width || a.height != b.height) return false;
    // Rows are compared one by one without their padding, so views with different strides can
    // still be equal.
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<std::size_t>(a.width) * 3) != 0) return false;
    return true;
}

}  // namespace transitions
