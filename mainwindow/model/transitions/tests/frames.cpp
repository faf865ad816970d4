// frames.cpp — test frames with a guard border.
#include "mainwindow/model/transitions/tests/frames.h"

namespace transitions::testing {

// `bytes_` is sized from `stride_`, so `stride_` must be declared first in the class. The 7 spare
// bytes make the stride longer than `FrameStride` gives, so code that assumes the padded stride
// lands on wrong bytes.
GuardedFrame::GuardedFrame(int width, int height)
    : width_(width),
      height_(height),
      stride_(static_cast<std::ptrdiff_t>(width + 2 * kBorder) * 3 + 7),
      bytes_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height + 2 * kBorder), kSentinel) {}

PixelView GuardedFrame::View() {
    return {bytes_.data() + kBorder * stride_ + kBorder * 3, width_, height_, stride_};
}

ConstPixelView GuardedFrame::View() const {
    return {bytes_.data() + kBorder * stride_ + kBorder * 3, width_, height_, stride_};
}

// Walks the whole buffer by bytes, so the spare bytes at each row's end are guarded too.
bool GuardedFrame::GuardsIntact() const {
    for (int y = 0; y < height_ + 2 * kBorder; ++y)
        for (std::ptrdiff_t i = 0; i < stride_; ++i) {
            const bool inside =
                y >= kBorder && y < kBorder + height_ && i >= kBorder * 3 && i < (kBorder + width_) * 3;
            if (!inside && bytes_[static_cast<std::size_t>(y * stride_ + i)] != kSentinel) return false;
        }
    return true;
}

// Writes through the view, leaving the border at the sentinel.
void GuardedFrame::Fill(const std::function<std::uint8_t(int, int, int)>& pattern) {
    PixelView v = View();
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            for (int c = 0; c < 3; ++c) v.Row(y)[x * 3 + c] = pattern(x, y, c);
}

std::uint8_t OldPattern(int x, int y, int c) {
    return static_cast<std::uint8_t>((x * 7 + y * 3 + c * 50) & 0x7F);
}
// The top bit keeps this apart from `OldPattern` in every byte: (1, 3, 2) gives 128 + 98 = 226
// here and 116 there.
std::uint8_t NextPattern(int x, int y, int c) {
    return static_cast<std::uint8_t>(0x80 | ((x * 5 + y * 11 + c * 30) & 0x7F));
}

// Packs blue into the lowest byte, so one comparison covers all three channels.
std::uint32_t PixelAt(ConstPixelView v, int x, int y) {
    const std::uint8_t* p = v.Row(y) + x * 3;
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

}  // namespace transitions::testing
