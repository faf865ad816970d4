// difference_picture.h — the picture a comparison window shows: the difference, channel by channel,
// between a main picture and a reference (a second picture, true black or true white) magnified by
// the sensitivity; the brightness test that chooses white or black for a dead-pixel test; and
// bringing two compared pictures to one size.
#pragma once

#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

// The three buttons: A all differences, + only what was added, - only what was subtracted.
enum class DifferenceKind { All, Plus, Minus };
// What the main picture is compared with.
enum class DifferenceReference { Picture, Black, White };

inline constexpr int kSensitivityMin = 1, kSensitivityMax = 20, kSensitivityStart = 5;
inline constexpr int kDeadPixelSensitivity = 10;

// One channel: with m the main byte and r the reference byte, A gives ((m - r) x s) div 2 + 127,
// "-" (m - r) x s and "+" (r - m) x s, each clamped to 0 .. 255.
int DifferenceByte(int m, int r, int sensitivity, DifferenceKind kind);

// The difference picture of `main` (24-bit) with `reference` (24-bit, used with
// DifferenceReference::Picture only) into `result` (24-bit, main's size). Pixels outside the
// reference count as black. False when a picture is not 24-bit.
bool MakeDifferencePicture(const TBitmap& main, const TBitmap* reference, DifferenceReference with,
                           DifferenceKind kind, int sensitivity, TBitmap& result);

// The brightness test over the top-left W' x H' pixels (W' = W up to 1000, else 500; H' alike):
// the means of blue, green and red, each rounded; bright when the rounded mean of the three is
// above 127. An empty picture is not bright.
bool IsBrightPicture(const TBitmap& picture);

// The two pictures of a comparison at one size: when `comparing` is wider than `main`, `main` is
// drawn (smooth) at comparing's size; otherwise `comparing` is drawn at main's size. Answers
// whether the main picture was the one resized (the partner that follows is then the second
// window). False in `ok` when the drawing failed.
bool MatchComparedSizes(TBitmap& main, TBitmap& comparing, bool& ok);

}  // namespace mainwindow
