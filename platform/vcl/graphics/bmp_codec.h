// bmp_codec.h — reading and writing Windows bitmap files (".bmp") and device-independent
// bitmaps (the part of a bitmap file after its 14-byte file header, also found in icons).
//
// Read: BITMAPINFOHEADER and its longer versions (V2 … V5), OS/2 1.x (12-byte) and OS/2
// 2.x (16 … 64-byte) headers; 1, 4, 8, 16, 24 and 32 bits; BI_RGB, BI_RLE8, BI_RLE4 and
// BI_BITFIELDS (any masks); bottom-up and top-down rows. Every length is checked first; a
// file that is cut short or contradicts itself raises EInvalidGraphic "Bitmap image is
// not valid", and nothing is ever read or written outside the buffers.
// Write: a bottom-up BITMAPINFOHEADER file at the bitmap's own depth, with its palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TBitmap;

inline constexpr const char* kBitmapNotValid = "Bitmap image is not valid";

// A whole bitmap file (starting with "BM") into `bitmap`.
void DecodeBmpFile(const std::uint8_t* data, std::size_t size, TBitmap& bitmap);

// A device-independent bitmap at data[0] (its header first). `bitsOffset` is where the
// pixel data starts, counted from data[0]; 0 means right after the colour table. With
// `iconImage` the header's height counts the image and its mask (twice the image's
// height) and must be bottom-up and uncompressed. Answers the offset just past the pixel data.
std::size_t DecodeDib(const std::uint8_t* data, std::size_t size, std::size_t bitsOffset, bool iconImage,
                      TBitmap& bitmap);

// The file bytes of `bitmap` as a BMP file.
std::vector<std::uint8_t> EncodeBmpFile(const TBitmap& bitmap);
// The part of those bytes before the pixel rows: the headers and the colour table.
std::vector<std::uint8_t> EncodeBmpHeaders(const TBitmap& bitmap);
