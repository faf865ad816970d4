// bitmap_view.h — the transitions' frames over the bytes of a 24-bit TBitmap, for the
// main window (which links the graphics library; this library itself does not).
#pragma once

#include <stdexcept>

#include "mainwindow/model/transitions/frame.h"
#include "platform/vcl/graphics/bitmap.h"

namespace transitions {

// The pixels of a pf24bit bitmap; any other format is refused (the view would misread it).
inline PixelView ViewOf(TBitmap& bitmap) {
    if (bitmap.PixelFormat() != pf24bit) throw std::invalid_argument("a 24-bit bitmap is needed");
    return {bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine()};
}

inline ConstPixelView ViewOf(const TBitmap& bitmap) {
    if (bitmap.PixelFormat() != pf24bit) throw std::invalid_argument("a 24-bit bitmap is needed");
    return {bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine()};
}

}  // namespace transitions
