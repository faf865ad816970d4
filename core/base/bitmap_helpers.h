// bitmap_helpers.h — the shared picture helpers that work on bitmaps' scan lines: turning a
// picture into a 24-bit (or 8-bit) bitmap in place, quarter turns, mirroring and flipping,
// grey, sepia and inverted versions, colour blends and casts, the transparency-colour
// helpers and the two-tone "disabled" look of tool-bar images.
//
// Formats: the pixel operations know 8-bit (1 byte a pixel), 15- and 16-bit (2), 24-bit (3)
// and 32-bit (4) rows. Where an operation says so, a 1-bit or 4-bit bitmap is first changed
// to 8-bit (keeping every pixel's colour). Colours are TColor values; system colours are
// resolved with ColorToRGB before use. None of these raise: failures answer false.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"


namespace core {

// ---- Conversions ----

// Makes the picture's graphic a 24-bit bitmap of the same size and look; a picture that
// already holds a sound 24-bit bitmap keeps that very object untouched. True on success.
bool ConvertPictureTo24Bit(TPicture& picture);
// True when the picture holds a 24-bit bitmap whose first scan line does not address pixel
// (0, 0) (checked by writing black and white there and reading the pixel back).
bool BitmapNeedsRebuild(TPicture& picture);
// The same with an 8-bit bitmap. A bitmap of another depth is changed to 8 bits in place
// (colours kept exactly where the 8-bit table holds them); any other graphic is drawn.
bool ConvertPictureTo8Bit(TPicture& picture);
// Makes `bitmap` a 24-bit bitmap of the picture's size (recreated only when its size or
// format differ), white first when onWhite, with the picture drawn at (0, 0).
bool PictureToBitmap24(TPicture& picture, TBitmap& bitmap, bool onWhite);
bool BitmapToBitmap24(TBitmap& source, TBitmap& dest, bool onWhite);

// ---- Geometry ----

// A quarter turn in place. `done` is set false when the picture cannot be converted or
// resized, true after the turn, and left alone for an empty picture.
void RotatePicture90(TPicture& picture, bool clockwise, bool& done);
// Left-right mirror and top-bottom flip of the whole picture (a graphic that is not a
// bitmap is converted to 24-bit first; false when that fails).
bool MirrorPicture(TPicture& picture);
bool FlipPicture(TPicture& picture);
// Reverses the pixels fromCol..toCol of every row / exchanges rows fromRow + i and toRow - i.
// The range is limited to the bitmap; 1-bit and 4-bit bitmaps are changed to 8-bit first.
void MirrorBitmapColumns(TBitmap& bitmap, int fromCol, int toCol);
void FlipBitmapRows(TBitmap& bitmap, int fromRow, int toRow);

// ---- Colour ----

// (77 red + 151 green + 28 blue) >> 8.
constexpr int Luma(int red, int green, int blue) {
    return (77 * red + 151 * green + 28 * blue) >> 8;
}
constexpr int ClampChannel(int value) {
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

// Every 24-bit pixel becomes its luma in all three channels; 1-bit and 4-bit bitmaps are
// changed to 8-bit first; other depths keep their pixels. True.
bool GreyBitmap(TBitmap& bitmap);
// Every 24-bit pixel from its luma L: red L + 35, green L - 10, blue L - 40, clamped. True.
bool SepiaBitmap(TBitmap& bitmap);
// ConvertPictureTo24Bit, then every channel becomes 255 minus itself; the conversion's answer.
bool InvertPicture(TPicture& picture);
// Per channel (c1 (100 - percent) + c2 percent) x 0.01, rounded half to even and clamped.
TColor BlendColors(TColor color1, TColor color2, int percent);
// Adds a colour cast of `percent` (towards the cast, or towards its complement when
// negative) to one colour's three channels and scales them back to their former average.
void AddColorCast(int& c1, int& c2, int& c3, int cast1, int cast2, int cast3, int percent);
// Each channel plus `delta`, clamped: the lighter (+80) and darker (-80) menu shades.
TColor ShiftColorChannels(TColor color, int delta);

// Transparency helpers of 24-bit bitmaps (others are left alone). The reference is the
// bottom-left pixel; a pixel whose red, green and blue each lie within `tolerance` of it
// becomes newColor (ReplaceTransparentColor) or exactly the reference (SnapToTransparentColor).
void ReplaceTransparentColor(TBitmap& bitmap, TColor newColor, int tolerance);
void SnapToTransparentColor(TBitmap& bitmap, int tolerance);
// Every 24-bit pixel that is not exactly keepColor becomes darkColor when its luma is below
// 129, else lightColor.
void TwoToneBitmap(TBitmap& bitmap, TColor keepColor, TColor lightColor, TColor darkColor);
// The engraved two-tone look of a disabled image, in place: the image in a dark shade of
// baseColor with a light highlight one pixel down and right. `work` is scratch space.
void MakeDisabledBitmap(TBitmap& bitmap, TBitmap& work, TColor baseColor);
// The disabled look of `count` images of one size side by side: each image is drawn by
// `drawImage` into a white tile of its own, the tiles are put into one 24-bit strip and the
// strip gets MakeDisabledBitmap with the button-face colour. An image list takes the strip
// back with white as its mask colour, one image a tile width. Null when the strip cannot be had.
std::unique_ptr<TBitmap> MakeDisabledStrip(int imageWidth, int imageHeight, int count,
                                           const std::function<void(TCanvas& tile, int index)>& drawImage);

}  // namespace core
