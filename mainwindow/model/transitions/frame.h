// frame.h — the 24-bit pixel frames the transitions compose and draw, and the clipped
// copy and stretch they are drawn with.
//
// Layout is that of a pf24bit TBitmap: row 0 on top, pixels blue, green, red, each row
// `stride` bytes apart (a TBitmap pads rows to 4 bytes; a view may use any stride of at
// least 3 x width). A view does not own its bytes, so the main window can hand the
// bitmaps it shows straight to the effects (see bitmap_view.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace transitions {

struct PixelView {
    std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;

    std::uint8_t* Row(int y) const { return bits + y * stride; }
    bool Empty() const { return width <= 0 || height <= 0 || bits == nullptr; }
};

struct ConstPixelView {
    const std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;

    ConstPixelView() = default;
    ConstPixelView(const std::uint8_t* b, int w, int h, std::ptrdiff_t s)
        : bits(b), width(w), height(h), stride(s) {}
    ConstPixelView(const PixelView& v) : bits(v.bits), width(v.width), height(v.height), stride(v.stride) {}

    const std::uint8_t* Row(int y) const { return bits + y * stride; }
    bool Empty() const { return width <= 0 || height <= 0 || bits == nullptr; }
};

// Bytes of one row of a frame of `width` pixels, padded to 4 bytes as a TBitmap's.
inline std::ptrdiff_t FrameStride(int width) {
    return ((static_cast<std::ptrdiff_t>(width) * 24 + 31) / 32) * 4;
}

// An owning frame, black when made.
class Frame {
public:
    Frame() = default;
    Frame(int width, int height);
    // A copy of the pixels of `source` (rows repacked to this frame's stride).
    explicit Frame(ConstPixelView source);

    int Width() const { return width_; }
    int Height() const { return height_; }
    PixelView View() { return {bytes_.data(), width_, height_, FrameStride(width_)}; }
    ConstPixelView View() const { return {bytes_.data(), width_, height_, FrameStride(width_)}; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

// A rectangle by its top-left corner and size (a width or height of 0 or less is empty).
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Box&) const = default;
};

// Copies the `src` rectangle of `from` to (dx, dy) of `to`, pixel for pixel. Only what
// lies inside both frames is copied: parts of the source rectangle outside `from`, and
// of the destination outside `to`, are left out.
void CopyBox(PixelView to, int dx, int dy, ConstPixelView from, Box src);

// Stretches all of `from` into the rectangle `dest` of `to`, nearest-neighbour by the
// canvas's rule (destination column i of a rectangle dw wide takes source column
// (2i + 1) x sw div (2 dw), rows alike), writing only the pixels of `dest` inside `to`.
// An empty `dest` draws nothing.
void StretchInto(PixelView to, Box dest, ConstPixelView from);

// Copies a whole frame onto another of the same size (the pixels only, not the padding).
void CopyFrame(PixelView to, ConstPixelView from);

// Sets every pixel to black.
void FillBlack(PixelView to);

// True when the pixels of two frames of equal size are the same (padding not compared).
bool SamePixels(ConstPixelView a, ConstPixelView b);

}  // namespace transitions
