// raster_rows.cpp — row conversion, palette tables, bit depths, exact copies (file icons and image controls:
// formats/desktop).
#include "formats/raster/raster_rows.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "platform/vcl/graphics/canvas.h"

namespace formats {

namespace {

// Converts rows of pixels between bit depths, builds and transfers palette tables, reports bit
// depths and copies bitmaps without redrawing them. Many tables here hold 6-bit components from 0
// to 63, as these two constants do, and are scaled up when they reach a bitmap or a 24-bit row;
// which scale a table holds is known to the caller alone, since the table type is the same. The
// depth queries write through a reference and leave it unchanged in the cases they do not cover.
constexpr RGBTriple kStandard16[16] = {
    {0, 0, 0},    {32, 0, 0}, {0, 32, 0}, {32, 32, 0}, {0, 0, 32}, {32, 0, 32}, {0, 32, 32}, {32, 32, 32},
    {47, 47, 47}, {63, 0, 0}, {0, 63, 0}, {63, 63, 0}, {0, 0, 63}, {63, 0, 63}, {0, 63, 63}, {63, 63, 63},
};
constexpr RGBTriple kAlt16[16] = {
    {0, 0, 0},    {63, 63, 63}, {0, 0, 32}, {0, 32, 0}, {0, 32, 32}, {32, 0, 0}, {32, 0, 32}, {32, 32, 0},
    {42, 42, 42}, {21, 21, 21}, {0, 0, 63}, {0, 63, 0}, {0, 63, 63}, {63, 0, 0}, {63, 0, 63}, {63, 63, 0},
};

bool IsPalettedFormat(TPixelFormat f) {
    return f == pf1bit || f == pf4bit || f == pf8bit;
}

// Writes three bytes in the order blue, green, red, the reverse of the order in which the tables
// list their components.
inline void PutPaletteEntry(std::uint8_t* d, const RGBTriple& e, PaletteScale scale) {
    if (scale == PaletteScale::EightBit) {
        d[0] = e.Blue;
        d[1] = e.Green;
        d[2] = e.Red;
        return;
    }
    d[0] = Scale6To8(e.Blue);
    d[1] = Scale6To8(e.Green);
    d[2] = Scale6To8(e.Red);
}

}  // namespace

// Drops the two lowest bits: 255 becomes 63, and 0 to 3 all become 0.
void Scale8To6Bit(std::uint8_t& out, std::uint8_t value) {
    out = static_cast<std::uint8_t>(value >> 2);
}

// To 8 bits the result is palette indexes and the palette is not consulted; to 24 bits the indexes
// are resolved to colours. An unsupported pair of depths leaves `dest` untouched without telling
// the caller.
void ConvertPixelRow(const std::uint8_t* source, std::uint8_t* dest, int sourceBits, int destBits,
                     std::uint16_t count, const PaletteTable& palette, PaletteScale scale) {
    if (count == 0) return;
    const int n = count;
    if (destBits == 8) {
        switch (sourceBits) {
            case 1:
                // The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted right by
                // 5.
                for (int i = 0; i < n; ++i) dest[i] = (source[i >> 3] >> (7 - (i & 7))) & 1;
                break;
            case 4:
                // Two pixels share a byte, the even one in the high half: for the byte 0x3A, pixel
                // 0 is 3 and pixel 1 is 10.
                for (int i = 0; i < n; ++i)
                    dest[i] = (i & 1) ? (source[i >> 1] & 0x0F) : (source[i >> 1] >> 4);
                break;
            case 8:
                std::memcpy(dest, source, static_cast<std::size_t>(n));
                break;
            default:
                break;  // 24 to 8 bits is no conversion of this routine
        }
        return;
    }
    if (destBits != 24) return;
    switch (sourceBits) {
        case 1:
            for (int i = 0; i < n; ++i) {
                // One-bit pixels become plain black or white here, whatever the palette holds.
                const std::uint8_t v = ((source[i >> 3] >> (7 - (i & 7))) & 1) ? 255 : 0;
                dest[3 * i] = dest[3 * i + 1] = dest[3 * i + 2] = v;
            }
            break;
        case 4:
            for (int i = 0; i < n; ++i) {
                const int index = (i & 1) ? (source[i >> 1] & 0x0F) : (source[i >> 1] >> 4);
                PutPaletteEntry(dest + 3 * i, palette[static_cast<std::size_t>(index)], scale);
            }
            break;
        case 8:
            for (int i = 0; i < n; ++i) PutPaletteEntry(dest + 3 * i, palette[source[i]], scale);
            break;
        case 24:
            std::memcpy(dest, source, static_cast<std::size_t>(3 * n));
            break;
        default:
            break;
    }
}

// Works in place and the table does not record its scale, so a second run would scale values that
// are already 8-bit.
void ScalePalette6To8(PaletteTable& table) {
    for (RGBTriple& e : table) e = {Scale6To8(e.Red), Scale6To8(e.Green), Scale6To8(e.Blue)};
}

void MakeGrayPalette6Bit(PaletteTable& table) {
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t v = Scale8To6(i);
        table[static_cast<std::size_t>(i)] = {v, v, v};
    }
}

// The index is made of three bits of red, three of green and two of blue, each level at the top of
// its step. Index 100 is r 3, g 1, b 0 and gives 31, 15, 15; index 255 gives 63, 63, 63.
void MakeUniformPalette6Bit(PaletteTable& table) {
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b)
                table[static_cast<std::size_t>(r * 32 + g * 4 + b)] = {
                    static_cast<std::uint8_t>(r * 8 + 7), static_cast<std::uint8_t>(g * 8 + 7),
                    static_cast<std::uint8_t>(b * 16 + 15)};
}

// Each component joins two bits of the code, one worth 32 and one worth 16. Code 20 has bits 2 and
// 4 set and gives red 32, green 16, blue 0. Entries from 17 onwards are not touched.
void EgaPaletteTo6BitRGB(const std::uint8_t (&codes)[17], PaletteTable& table) {
    for (int i = 0; i < 17; ++i) {
        const int c = codes[i];
        auto level = [c](int high, int low) {
            return static_cast<std::uint8_t>(((c >> high) & 1 ? 32 : 0) + ((c >> low) & 1 ? 16 : 0));
        };
        table[static_cast<std::size_t>(i)] = {level(2, 5), level(1, 4), level(0, 3)};
    }
}

// Replaces the first 16 entries; the rest of the table keeps what it had.
void CopyStandardPalette16(PaletteTable& table) {
    std::copy(std::begin(kStandard16), std::end(kStandard16), table.begin());
}

void CopyAltPalette16(PaletteTable& table) {
    std::copy(std::begin(kAlt16), std::end(kAlt16), table.begin());
}

// The weights add up to 108, so equal components come out unchanged. The division truncates: red
// 255 alone gives 8160 / 108 = 75. Even three values of 65535 fit in an int.
int GrayFromRGB(std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
    return (red * 32 + green * 64 + blue * 12) / 108;
}

void SetMonochromePalette(TBitmap& bitmap) {
    bitmap.SetPalette({clBlack, clWhite});
}

void SetBitmapPalette256(TBitmap& bitmap, const PaletteTable& table6) {
    SetBitmapPalette6Bit(bitmap, 256, table6);
}

void SetBitmapPalette6Bit(TBitmap& bitmap, std::uint16_t count, const PaletteTable& table6) {
    // Larger counts are cut to the table's 256 entries. The palette handed over has exactly this
    // many entries, with no padding.
    const int n = std::min<int>(count, 256);
    TPalette palette(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const RGBTriple& e = table6[static_cast<std::size_t>(i)];
        palette[static_cast<std::size_t>(i)] = RGB(Scale6To8(e.Red), Scale6To8(e.Green), Scale6To8(e.Blue));
    }
    bitmap.SetPalette(palette);
}

// Takes the components as they are; a 6-bit table passed here would come out at about a quarter of
// its brightness.
void SetBitmapPalette8Bit(TBitmap& bitmap, std::uint16_t count, const PaletteTable& table8) {
    const int n = std::min<int>(count, 256);
    TPalette palette(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const RGBTriple& e = table8[static_cast<std::size_t>(i)];
        palette[static_cast<std::size_t>(i)] = RGB(e.Red, e.Green, e.Blue);
    }
    bitmap.SetPalette(palette);
}

// Fills all 256 entries, with 0 for those the palette lacks, so nothing of the table's earlier
// contents survives.
void PaletteTo6BitRGB(const TPalette& palette, PaletteTable& table6) {
    for (std::size_t i = 0; i < 256; ++i) {
        const TColor c = i < palette.size() ? palette[i] : 0;
        table6[i] = {Scale8To6(GetRValue(c)), Scale8To6(GetGValue(c)), Scale8To6(GetBValue(c))};
    }
}

void ReleaseBitmapPalette(TBitmap& bitmap) {
    if (!IsPalettedFormat(bitmap.PixelFormat())) return;
    // The bitmap keeps its indexes; without a palette of its own it shows its depth's
    // standard table, as a bitmap with the system's default palette selected does.
    bitmap.SetPalette(DefaultPalette(bitmap.BitsPerPixel()));
}

// pfDevice counts as 24 bits. For pfCustom `bits` keeps the value it came with, so callers should
// set it beforehand.
void GetBitmapBitsPerPixel(const TBitmap& bitmap, std::uint16_t& bits) {
    switch (bitmap.PixelFormat()) {
        case pfDevice:
            bits = 24;
            break;
        case pf1bit:
            bits = 1;
            break;
        case pf4bit:
            bits = 4;
            break;
        case pf8bit:
            bits = 8;
            break;
        case pf15bit:
            bits = 15;
            break;
        case pf16bit:
            bits = 16;
            break;
        case pf24bit:
            bits = 24;
            break;
        case pf32bit:
            bits = 32;
            break;
        case pfCustom:
            break;
    }
}

namespace {

// Walks up the parents, so a class derived from the named one matches too.
bool ClassNamed(const TGraphic& graphic, const char* name) {
    for (TGraphicClass c = graphic.ClassType(); c != nullptr; c = c->parent)
        if (std::strcmp(c->name, name) == 0) return true;
    return false;
}

}  // namespace

void GetImageBitsPerPixel(TPicture& picture, std::uint16_t& bits) {
    const TGraphic* g = picture.Graphic();
    // The picture classes are told apart by name: this library sits below the codecs. A JPEG
    // picture decodes to 24 bits here unless its owner asks for 8-bit output, which no caller
    // of this routine does before asking.
    if (g != nullptr && (ClassNamed(*g, "TIcon") || ClassNamed(*g, "TMetafile") ||
                         ClassNamed(*g, "TJPEGImage") || ClassNamed(*g, "TPNGObject"))) {
        bits = 24;
        return;
    }
    // Reads the depth from the graphic already in hand; a missing graphic or one of another class
    // falls through to the picture's Bitmap().
    if (g != nullptr && g->InheritsFrom(GraphicClassOf<TBitmap>())) {
        GetBitmapBitsPerPixel(static_cast<const TBitmap&>(*g), bits);
        return;
    }
    GetBitmapBitsPerPixel(picture.Bitmap(), bits);
}

void GetImageBitsPerPixel(const TBitmap& bitmap, std::uint16_t& bits) {
    GetBitmapBitsPerPixel(bitmap, bits);
}

void CopyBitmapExact(const TBitmap* source, TBitmap& dest) {
    if (source == nullptr) {
        dest.Assign(nullptr);
        return;
    }
    if (source == &dest) return;
    // The width is 0 while the format changes, so the old pixels are not converted for nothing.
    // Format and size have to be settled before the rows are copied byte for byte.
    dest.SetWidth(0);
    dest.SetPixelFormat(source->PixelFormat());
    dest.SetHeight(source->Height());
    dest.SetWidth(source->Width());
    // The source is only read: a 32-bit source keeps its fourth bytes in the copy.
    if (IsPalettedFormat(source->PixelFormat())) dest.SetPalette(source->Palette());
    dest.SetAlphaFormat(source->AlphaFormat());
    // The shorter of the two row lengths, so the copy stays inside both rows.
    const int rowBytes = std::min(source->BytesPerLine(), dest.BytesPerLine());
    for (int y = 0; y < source->Height(); ++y)
        std::memcpy(dest.ScanLine(y), source->ScanLine(y), static_cast<std::size_t>(rowBytes));
    // Rows written through ScanLine bypass the canvas, so the change is announced once at the end.
    dest.Changed();
}

// A bitmap is copied row by row, and anything else, an empty picture included, goes through
// Assign. False means a standard exception was raised, and the destination may by then be partly
// changed.
bool CopyPictureExact(TPicture& source, TPicture& dest) {
    try {
        const TGraphic* g = source.Graphic();
        if (g == nullptr || !g->InheritsFrom(GraphicClassOf<TBitmap>())) {
            dest.Assign(&source);
            return true;
        }
        if (&source == &dest) return true;
        const auto& src = static_cast<const TBitmap&>(*g);
        CopyBitmapExact(&src, dest.Bitmap());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void GetScreenBitsPerPixel(std::uint16_t& bits) {
    // 24 is assumed when there is no GUI application or no primary screen. A depth outside the
    // list, such as 30, leaves `bits` unchanged.
    int depth = 24;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) depth = screen->depth();
    }
    switch (depth) {
        case 1:
        case 4:
        case 8:
        case 15:
        case 16:
        case 24:
        case 32:
            bits = static_cast<std::uint16_t>(depth);
            break;
        default:
            break;
    }
}

bool GetDisplayColorDepth(std::uint16_t& bits) {
    // Starts at 0 because the call below may leave it unset. `bits` becomes 24 for screens deeper
    // than 8 bits and otherwise keeps the caller's value; the result is true either way.
    std::uint16_t screen = 0;
    GetScreenBitsPerPixel(screen);
    if (screen > 8) bits = 24;
    return true;
}

}  // namespace formats
