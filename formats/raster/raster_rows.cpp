// raster_rows.cpp — row conversion, palette tables, bit depths, exact copies and file icons.
#include "formats/raster/raster_rows.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/graphics/canvas.h"

namespace formats {

namespace {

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

inline void PutPaletteEntry(std::uint8_t* d, const RGBTriple& e) {
    d[0] = Scale6To8(e.Blue);
    d[1] = Scale6To8(e.Green);
    d[2] = Scale6To8(e.Red);
}

}  // namespace

void Scale8To6Bit(std::uint8_t& out, std::uint8_t value) {
    out = static_cast<std::uint8_t>(value >> 2);
}

void ConvertPixelRow(const std::uint8_t* source, std::uint8_t* dest, int sourceBits, int destBits,
                     std::uint16_t count, const PaletteTable& palette) {
    if (count == 0) return;
    const int n = count;
    if (destBits == 8) {
        switch (sourceBits) {
            case 1:
                for (int i = 0; i < n; ++i) dest[i] = (source[i >> 3] >> (7 - (i & 7))) & 1;
                break;
            case 4:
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
                const std::uint8_t v = ((source[i >> 3] >> (7 - (i & 7))) & 1) ? 255 : 0;
                dest[3 * i] = dest[3 * i + 1] = dest[3 * i + 2] = v;
            }
            break;
        case 4:
            for (int i = 0; i < n; ++i) {
                const int index = (i & 1) ? (source[i >> 1] & 0x0F) : (source[i >> 1] >> 4);
                PutPaletteEntry(dest + 3 * i, palette[static_cast<std::size_t>(index)]);
            }
            break;
        case 8:
            for (int i = 0; i < n; ++i) PutPaletteEntry(dest + 3 * i, palette[source[i]]);
            break;
        case 24:
            std::memcpy(dest, source, static_cast<std::size_t>(3 * n));
            break;
        default:
            break;
    }
}

void MakeGrayPalette6Bit(PaletteTable& table) {
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t v = Scale8To6(i);
        table[static_cast<std::size_t>(i)] = {v, v, v};
    }
}

void MakeUniformPalette6Bit(PaletteTable& table) {
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b)
                table[static_cast<std::size_t>(r * 32 + g * 4 + b)] = {
                    static_cast<std::uint8_t>(r * 8 + 7), static_cast<std::uint8_t>(g * 8 + 7),
                    static_cast<std::uint8_t>(b * 16 + 15)};
}

void EgaPaletteTo6BitRGB(const std::uint8_t (&codes)[17], PaletteTable& table) {
    for (int i = 0; i < 17; ++i) {
        const int c = codes[i];
        auto level = [c](int high, int low) {
            return static_cast<std::uint8_t>(((c >> high) & 1 ? 32 : 0) + ((c >> low) & 1 ? 16 : 0));
        };
        table[static_cast<std::size_t>(i)] = {level(2, 5), level(1, 4), level(0, 3)};
    }
}

void CopyStandardPalette16(PaletteTable& table) {
    std::copy(std::begin(kStandard16), std::end(kStandard16), table.begin());
}

void CopyAltPalette16(PaletteTable& table) {
    std::copy(std::begin(kAlt16), std::end(kAlt16), table.begin());
}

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
    const int n = std::min<int>(count, 256);
    TPalette palette(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const RGBTriple& e = table6[static_cast<std::size_t>(i)];
        palette[static_cast<std::size_t>(i)] = RGB(Scale6To8(e.Red), Scale6To8(e.Green), Scale6To8(e.Blue));
    }
    bitmap.SetPalette(palette);
}

void SetBitmapPalette8Bit(TBitmap& bitmap, std::uint16_t count, const PaletteTable& table8) {
    const int n = std::min<int>(count, 256);
    TPalette palette(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const RGBTriple& e = table8[static_cast<std::size_t>(i)];
        palette[static_cast<std::size_t>(i)] = RGB(e.Red, e.Green, e.Blue);
    }
    bitmap.SetPalette(palette);
}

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
    if (g != nullptr && g->InheritsFrom(GraphicClassOf<TBitmap>())) {
        GetBitmapBitsPerPixel(static_cast<const TBitmap&>(*g), bits);
        return;
    }
    GetBitmapBitsPerPixel(picture.Bitmap(), bits);
}

void GetImageBitsPerPixel(TImage& image, std::uint16_t& bits) {
    GetImageBitsPerPixel(image.Picture(), bits);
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
    dest.SetWidth(0);
    dest.SetPixelFormat(source->PixelFormat());
    dest.SetHeight(source->Height());
    dest.SetWidth(source->Width());
    // The source is only read: a 32-bit source keeps its fourth bytes in the copy.
    if (IsPalettedFormat(source->PixelFormat())) dest.SetPalette(source->Palette());
    dest.SetAlphaFormat(source->AlphaFormat());
    const int rowBytes = std::min(source->BytesPerLine(), dest.BytesPerLine());
    for (int y = 0; y < source->Height(); ++y)
        std::memcpy(dest.ScanLine(y), source->ScanLine(y), static_cast<std::size_t>(rowBytes));
    dest.Changed();
}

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
    std::uint16_t screen = 0;
    GetScreenBitsPerPixel(screen);
    if (screen > 8) bits = 24;
    return true;
}

namespace {

void PrepareIconBitmap(TBitmap& bitmap, int size, bool transparent) {
    bitmap.SetTransparent(transparent);
    bitmap.SetTransparentMode(tmFixed);
    bitmap.SetTransparentColor(kIconKeyColour);
    bitmap.Assign(nullptr);
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(size, size);
    bitmap.Canvas().Brush().SetColor(kIconKeyColour);
    bitmap.Canvas().FillRect(Rect(0, 0, size, size));
    bitmap.SetTransparent(transparent);
    bitmap.SetTransparentMode(tmFixed);
    bitmap.SetTransparentColor(kIconKeyColour);
}

}  // namespace

bool GetFileIconBitmap(const std::string& fileName, TBitmap& target, TBitmap* mask, bool large,
                       TColor& keyColour, bool transparent) {
    keyColour = kIconKeyColour;
    // The desktop's icon sizes: 32 for large icons, 16 for small ones.
    const int size = large ? 32 : 16;
    bool drawn = false;
    try {
        PrepareIconBitmap(target, size, transparent);
        const std::string name = fileName.empty() ? std::string("!") : fileName;
        const bool haveGui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        if (name.size() <= 260 && haveGui) {
            const QFileInfo info(QString::fromStdString(name));
            if (info.exists()) {
                QFileIconProvider provider;
                const QIcon icon = provider.icon(info);
                if (!icon.isNull()) {
                    // Small icons are drawn at the large size and stretched down, as the system does.
                    const QImage big = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
                    if (!big.isNull()) {
                        QImage canvas(size, size, QImage::Format_RGB32);
                        canvas.fill(QColor(0x10, 0x84, 0x20));
                        QPainter p(&canvas);
                        p.drawImage(QRect(0, 0, size, size), big);
                        p.end();
                        for (int y = 0; y < size; ++y) {
                            std::uint8_t* row = target.ScanLine(y);
                            const auto* src = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
                            for (int x = 0; x < size; ++x) {
                                row[3 * x] = static_cast<std::uint8_t>(qBlue(src[x]));
                                row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(src[x]));
                                row[3 * x + 2] = static_cast<std::uint8_t>(qRed(src[x]));
                            }
                        }
                        drawn = true;
                    }
                }
            }
        }
    } catch (const std::exception&) {
        drawn = false;
    }
    try {
        if (drawn) {
            for (int y = 0; y < size; ++y) {
                std::uint8_t* row = target.ScanLine(y);
                for (int x = 0; x < size; ++x) {
                    std::uint8_t* p = row + 3 * x;
                    const TColor c = RGB(p[2], p[1], p[0]);
                    if (c == kIconKeyColour || c == kIconNearKeyColour) {
                        p[0] = 0x20;
                        p[1] = 0x84;
                        p[2] = 0x10;
                    }
                }
            }
            target.Changed();
        } else {
            PrepareIconBitmap(target, size, transparent);
        }
        if (mask != nullptr && target.PixelFormat() == pf24bit) {
            mask->Assign(nullptr);
            mask->SetPixelFormat(pf24bit);
            mask->SetSize(target.Width(), target.Height());
            for (int y = 0; y < target.Height(); ++y) {
                const std::uint8_t* t = target.ScanLine(y);
                std::uint8_t* m = mask->ScanLine(y);
                for (int x = 0; x < target.Width(); ++x) {
                    const bool key = t[3 * x] == 0x20 && t[3 * x + 1] == 0x84 && t[3 * x + 2] == 0x10;
                    m[3 * x] = m[3 * x + 1] = m[3 * x + 2] = key ? 255 : 0;
                }
            }
            mask->Changed();
        }
    } catch (const std::exception&) {
        return false;
    }
    return drawn;
}

}  // namespace formats
