// raster_rows.h — the small raster routines the codecs share: one row of pixels between bit
// depths, palettes in the 6-bit (0..63) and 8-bit (0..255) colour scales, the fixed 16-colour
// and uniform tables, grey levels, bit depths of bitmaps and shown pictures, exact copies of
// bitmaps and pictures, the screen's colour depth and a bitmap of a file's icon.
//
// Palette tables are 256 red, green, blue triples (in that order); 24-bit rows hold blue,
// green, red per pixel, 1-bit rows most significant bit first and 4-bit rows high nibble first.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

class TImage;

namespace formats {

struct RGBTriple {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    constexpr bool operator==(const RGBTriple&) const = default;
};
using PaletteTable = std::array<RGBTriple, 256>;

// The two colour scales, rounded to nearest.
constexpr std::uint8_t Scale6To8(int c) {
    return static_cast<std::uint8_t>((c * 255 + 31) / 63);
}
constexpr std::uint8_t Scale8To6(int c) {
    return static_cast<std::uint8_t>((c * 63 + 127) / 255);
}
// The cheap 8-to-6 form some writers use: value shr 2.
void Scale8To6Bit(std::uint8_t& out, std::uint8_t value);

// The key colour of icon bitmaps (red $10, green $84, blue $20) and its near twin.
inline constexpr TColor kIconKeyColour = 0x208410;
inline constexpr TColor kIconNearKeyColour = 0x248014;

// The scale of a palette table's entries: 0..63 (scaled up to 8 bits when pixels take them) or
// 0..255 (taken as they are).
enum class PaletteScale { SixBit, EightBit };

// Converts `count` pixels of `source` (1, 4, 8 or 24 bits a pixel) into `dest` (8 or 24 bits).
// Palette entries (in `scale`) colour 4- and 8-bit pixels going to 24 bits; 1-bit pixels
// become black or white. 24 to 8 bits is not a conversion and writes nothing; neither does
// any pair not listed. Exactly `count` pixels of `dest` are written.
void ConvertPixelRow(const std::uint8_t* source, std::uint8_t* dest, int sourceBits, int destBits,
                     std::uint16_t count, const PaletteTable& palette,
                     PaletteScale scale = PaletteScale::SixBit);

// Every entry of a 6-bit table into the 8-bit scale, in place.
void ScalePalette6To8(PaletteTable& table);

// Entry i := Scale8To6(i) in all three channels.
void MakeGrayPalette6Bit(PaletteTable& table);
// 8 red x 8 green x 4 blue levels, red slowest: entry r*32 + g*4 + b = (r*8+7, g*8+7, b*16+15).
void MakeUniformPalette6Bit(PaletteTable& table);
// 17 EGA colour codes (bits 2/5 red, 1/4 green, 0/3 blue; 32 and 16 in the 6-bit scale).
void EgaPaletteTo6BitRGB(const std::uint8_t (&codes)[17], PaletteTable& table);
// The standard 16-colour table and the GIF writer's second table, both in the 6-bit scale,
// into the first 16 entries (the others are left alone).
void CopyStandardPalette16(PaletteTable& table);
void CopyAltPalette16(PaletteTable& table);
// (red * 32 + green * 64 + blue * 12) div 108.
int GrayFromRGB(std::uint16_t red, std::uint16_t green, std::uint16_t blue);

// Bitmap palettes. The bitmap must be paletted for a palette to stick (TBitmap keeps none
// on other formats). Counts above 256 are cut to 256.
void SetMonochromePalette(TBitmap& bitmap);
void SetBitmapPalette256(TBitmap& bitmap, const PaletteTable& table6);
void SetBitmapPalette6Bit(TBitmap& bitmap, std::uint16_t count, const PaletteTable& table6);
void SetBitmapPalette8Bit(TBitmap& bitmap, std::uint16_t count, const PaletteTable& table8);
// All 256 entries of `palette` (missing ones black), scaled 8-bit to 6-bit (PaletteToRGBTriples
// of picture_drawing.h takes them unscaled).
void PaletteTo6BitRGB(const TPalette& palette, PaletteTable& table6);
// Drops the bitmap's own palette (a paletted bitmap falls back to its depth's default table).
void ReleaseBitmapPalette(TBitmap& bitmap);

// Bit depth of a bitmap: 1, 4, 8, 15, 16, 24 or 32; `bits` stays as it was for pfCustom.
void GetBitmapBitsPerPixel(const TBitmap& bitmap, std::uint16_t& bits);
// Bit depth of what a picture component shows: icons and metafiles 24, JPEG and PNG pictures
// 24, anything else the depth of the picture's bitmap.
// The TImage form and GetFileIconBitmap are defined in formats_desktop (formats/desktop).
void GetImageBitsPerPixel(TImage& image, std::uint16_t& bits);
void GetImageBitsPerPixel(TPicture& picture, std::uint16_t& bits);
void GetImageBitsPerPixel(const TBitmap& bitmap, std::uint16_t& bits);

// Exact copies: format, size, palette and pixels. A null source empties the destination.
void CopyBitmapExact(const TBitmap* source, TBitmap& dest);
// A picture whose graphic is not a bitmap is assigned as it is. False when anything raised.
bool CopyPictureExact(TPicture& source, TPicture& dest);

// Bits per pixel of the screen; `bits` is written only for 1, 4, 8, 15, 16, 24 and 32.
void GetScreenBitsPerPixel(std::uint16_t& bits);
// Always true; bits := 24 when the screen has more than 8 bits per pixel.
bool GetDisplayColorDepth(std::uint16_t& bits);

// Draws the file's icon (32 x 32 large, 16 x 16 small) on a 24-bit bitmap filled with the key
// colour; with a mask, the mask is white where the icon bitmap shows the key colour and black
// elsewhere. False (and a blank key-coloured square) when the file has no icon.
bool GetFileIconBitmap(const std::string& fileName, TBitmap& target, TBitmap* mask, bool large,
                       TColor& keyColour, bool transparent);

}  // namespace formats
