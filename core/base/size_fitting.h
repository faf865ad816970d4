// size_fitting.h — fitting a picture size into a box (thumbnails, previews, print cells,
// zoom), copying a rectangle of the screen into a bitmap, and the swapped-mouse-buttons
// question.
#pragma once

#include <cstdint>

class TBitmap;

namespace core {

// The largest size of the picture's aspect ratio that fits the box, enlarging or
// shrinking. A picture side of 0 counts as 1, a box side of 0 as 65535; neither result
// side is ever below 1.
void FitSizeKeepAspect(std::uint32_t w, std::uint32_t h, std::uint32_t boxW, std::uint32_t boxH,
                       std::uint32_t& newW, std::uint32_t& newH);
// The picture's own size when it already fits the box (fits = true), else as
// FitSizeKeepAspect (fits = false).
void FitSizeNoEnlarge(std::uint32_t w, std::uint32_t h, std::uint32_t boxW, std::uint32_t boxH,
                      std::uint32_t& newW, std::uint32_t& newH, bool& fits);

// Copies the screen rectangle into `bitmap` (which becomes width x height, 24-bit).
// Nothing happens for an empty rectangle. Where the window system does not let a
// program read the screen (Wayland, offscreen) the bitmap keeps its new size and is
// black, and the answer is false.
bool CaptureScreenRect(int x, int y, int width, int height, TBitmap& bitmap);

// Whether the right mouse button is the primary one (the desktop's left-handed setting).
bool AreMouseButtonsSwapped();

}  // namespace core
