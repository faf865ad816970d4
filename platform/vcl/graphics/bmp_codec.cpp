// bmp_codec.cpp — the BMP and DIB reader and the BMP writer.
#include "platform/vcl/graphics/bmp_codec.h"

#include <algorithm>
#include <cstring>

#include "platform/vcl/base/byte_io.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t BI_ALPHABITFIELDS = 6;
// Above this many bytes of claimed pixels the runs of an RLE bitmap are walked before the bitmap
// is made, so that a short file cannot make one (the readers' peak for such files stays below
// 64 MB). Smaller bitmaps are decoded at once.
constexpr std::uint64_t kRleWalkFirstBytes = std::uint64_t(32) << 20;

[[noreturn]] void Invalid() {
    throw EInvalidGraphic(kBitmapNotValid);
}

// Little-endian reads at an offset that the caller has checked to lie inside the data.
std::uint16_t U16(const std::uint8_t* p) {
    return GetU16LE(p);
}
std::uint32_t U32(const std::uint8_t* p) {
    return GetU32LE(p);
}
std::int32_t I32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(U32(p));
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A channel described by a bit mask: where it starts, how wide it is.
struct MaskChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit MaskChannel(std::uint32_t m) : mask(m) {
        if (m == 0) return;
        while (((m >> shift) & 1) == 0) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    }
    // The channel's value scaled to 0..255 (bit replication, so full scale is 255).
    std::uint8_t Get(std::uint32_t v) const {
        if (bits == 0) return 0;
        std::uint32_t c = (v & mask) >> shift;
        if (bits >= 8) return static_cast<std::uint8_t>(c >> (bits - 8));
        std::uint32_t r = 0;
        int filled = 0;
        while (filled < 8) {
            r = (r << bits) | c;
            filled += bits;
        }
        return static_cast<std::uint8_t>(r >> (filled - 8));
    }
};

struct DibHeader {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // signed: negative = top-down
    unsigned bitCount = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t colorsUsed = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool hasMasks = false;
    std::size_t paletteOffset = 0;
    std::size_t paletteEntrySize = 4;
};

DibHeader ReadHeader(const std::uint8_t* data, std::size_t size) {
    DibHeader h;
    if (size < 4) Invalid();
    h.headerSize = U32(data);
    if (h.headerSize < 12 || h.headerSize > size) Invalid();
    if (h.headerSize == 12) {
        // OS/2 1.x: 16-bit sizes, three-byte colour entries.
        h.width = U16(data + 4);
        h.height = static_cast<std::int16_t>(U16(data + 6));
        h.bitCount = U16(data + 10);
        h.paletteEntrySize = 3;
        h.paletteOffset = 12;
        return h;
    }
    if (h.headerSize < 16) Invalid();
    h.width = I32(data + 4);
    h.height = I32(data + 8);
    h.bitCount = U16(data + 14);
    if (h.headerSize >= 20) h.compression = U32(data + 16);
    if (h.headerSize >= 36) h.colorsUsed = U32(data + 32);
    h.paletteOffset = h.headerSize;
    const bool os2v2 = h.headerSize == 64 || (h.headerSize > 16 && h.headerSize < 40);
    if (os2v2 && h.compression == BI_BITFIELDS) {
        // OS/2 2.x uses code 3 for its Huffman coding, which we do not read.
        throw EInvalidGraphic(kBitmapNotValid);
    }
    if (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) {
        h.hasMasks = true;
        const int count = h.compression == BI_ALPHABITFIELDS ? 4 : 3;
        if (h.headerSize >= 52) {
            // V2 and later headers hold the masks themselves (V3+ the alpha mask too).
            for (int i = 0; i < 3; ++i) h.masks[i] = U32(data + 40 + 4 * i);
            if (h.headerSize >= 56) h.masks[3] = U32(data + 52);
        } else {
            if (h.headerSize + 4u * count > size) Invalid();
            for (int i = 0; i < count; ++i) h.masks[i] = U32(data + h.headerSize + 4 * i);
            h.paletteOffset = h.headerSize + 4u * count;
        }
    }
    return h;
}

// Runs of RLE8 / RLE4 data into a zeroed paletted bitmap of w x h. Rows count from the bottom;
// runs past a row's end or past the last row are cut off, never written. Without a bitmap the
// runs are only walked: data that ends before the last row (without the end-of-bitmap code) is
// refused the same, before a bitmap of the claimed size is made.
void DecodeRle(const std::uint8_t* src, std::size_t size, bool rle4, int w, int h, TBitmap* bmp) {
    std::size_t pos = 0;
    int x = 0, y = 0;  // y = rows from the bottom
    auto put = [&](int value) {
        if (bmp && x >= 0 && x < w && y >= 0 && y < h) {
            std::uint8_t* row = bmp->ScanLine(h - 1 - y);
            if (rle4) {
                if (x & 1)
                    row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (value & 0x0F));
                else
                    row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | ((value & 0x0F) << 4));
            } else {
                row[x] = static_cast<std::uint8_t>(value);
            }
        }
        ++x;
    };
    while (y < h) {
        x = std::min(x, w);             // any column past the row's end is the same; kept from growing
        if (pos + 2 > size) Invalid();  // cut short before the end-of-bitmap code
        const unsigned count = src[pos], value = src[pos + 1];
        pos += 2;
        if (count > 0) {
            // An encoded run; the count is clipped to the row.
            const unsigned n = std::min<unsigned>(count, x < w ? static_cast<unsigned>(w - x) : 0);
            if (!bmp) {
                x += static_cast<int>(count);
                continue;
            }
            for (unsigned i = 0; i < n; ++i) put(rle4 ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            x += static_cast<int>(count - n);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return;
        } else if (value == 2) {  // delta
            if (pos + 2 > size) Invalid();
            x += src[pos];
            y += src[pos + 1];
            pos += 2;
        } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
            const std::size_t bytes = rle4 ? (value + 1) / 2 : value;
            const std::size_t padded = (bytes + 1) & ~std::size_t(1);
            if (pos + bytes > size) Invalid();
            for (unsigned i = 0; i < value && bmp; ++i) {
                if (x >= w) break;
                const std::uint8_t b = src[pos + (rle4 ? i / 2 : i)];
                put(rle4 ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            if (!bmp && x < w) x = std::min(x + static_cast<int>(value), w);
            pos = std::min(size, pos + padded);
        }
    }
}

}  // namespace

std::size_t DecodeDib(const std::uint8_t* data, std::size_t size, std::size_t bitsOffset, bool iconImage,
                      TBitmap& bitmap) {
    const DibHeader h = ReadHeader(data, size);
    std::int64_t height = h.height;
    if (iconImage) {
        if (height <= 0 || (h.compression != BI_RGB)) Invalid();
        height /= 2;
    }
    const bool topDown = height < 0;
    const std::int64_t absHeight = topDown ? -height : height;
    // A file may describe an empty bitmap (we write one for a bitmap of no pixels).
    if (h.width < 0 || (iconImage && (h.width == 0 || absHeight == 0))) Invalid();
    if (static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(absHeight) > kMaxBitmapPixels)
        throw EInvalidGraphic("Invalid image size");
    const unsigned bits = h.bitCount;
    switch (h.compression) {
        case BI_RGB:
            if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) Invalid();
            break;
        case BI_RLE8:
            if (bits != 8 || topDown) Invalid();
            break;
        case BI_RLE4:
            if (bits != 4 || topDown) Invalid();
            break;
        case BI_BITFIELDS:
        case BI_ALPHABITFIELDS:
            if (bits != 16 && bits != 32) Invalid();
            break;
        default:
            Invalid();
    }
    const int w = static_cast<int>(h.width), hh = static_cast<int>(absHeight);

    // The colour table.
    TPalette palette;
    std::size_t paletteEnd = h.paletteOffset;
    if (bits <= 8) {
        std::size_t count = std::size_t(1) << bits;
        if (h.colorsUsed != 0 && h.colorsUsed < count) count = h.colorsUsed;
        const std::size_t need = count * h.paletteEntrySize;
        if (h.paletteOffset > size || need > size - h.paletteOffset) Invalid();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* e = data + h.paletteOffset + i * h.paletteEntrySize;
            palette.push_back(RGB(e[2], e[1], e[0]));
        }
        paletteEnd += need;
    } else if (h.colorsUsed != 0 && h.colorsUsed <= 256) {
        // An optional colour table of a true-colour bitmap: skipped.
        paletteEnd += static_cast<std::size_t>(h.colorsUsed) * h.paletteEntrySize;
    }
    const std::size_t offset = bitsOffset != 0 ? bitsOffset : paletteEnd;
    if (offset > size) Invalid();
    const std::uint8_t* src = data + offset;
    const std::size_t available = size - offset;

    TPixelFormat format = pf24bit;
    MaskChannel red(0), green(0), blue(0), alpha(0);
    bool convertMasks = false;
    switch (bits) {
        case 1:
            format = pf1bit;
            break;
        case 4:
            format = pf4bit;
            break;
        case 8:
            format = pf8bit;
            break;
        case 16: {
            std::uint32_t r = 0x7C00, g = 0x03E0, b = 0x001F;
            if (h.hasMasks) r = h.masks[0], g = h.masks[1], b = h.masks[2];
            if (r == 0x7C00 && g == 0x03E0 && b == 0x001F) {
                format = pf15bit;
            } else if (r == 0xF800 && g == 0x07E0 && b == 0x001F) {
                format = pf16bit;
            } else {
                format = pf24bit;
                convertMasks = true;
                red = MaskChannel(r), green = MaskChannel(g), blue = MaskChannel(b);
            }
            break;
        }
        case 24:
            format = pf24bit;
            break;
        case 32:
            format = pf32bit;
            if (h.hasMasks && !(h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF)) {
                convertMasks = true;
                red = MaskChannel(h.masks[0]), green = MaskChannel(h.masks[1]),
                blue = MaskChannel(h.masks[2]);
                alpha = MaskChannel(h.masks[3]);
            }
            break;
    }

    const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    const std::int64_t srcStride = BytesPerScanLine(w, static_cast<int>(bits));
    // Uncompressed pixels must all be there before anything is allocated for them.
    if (!rle && static_cast<std::uint64_t>(srcStride) * static_cast<std::uint64_t>(hh) > available) Invalid();
    // So must runs that reach the last row or the end-of-bitmap code, when the bitmap they claim
    // is large: the runs are walked first then. A smaller one is decoded at once, and data cut
    // short is refused while it is decoded.
    if (rle && static_cast<std::uint64_t>(srcStride) * static_cast<std::uint64_t>(hh) > kRleWalkFirstBytes)
        DecodeRle(src, available, h.compression == BI_RLE4, w, hh, nullptr);

    // Rows copied as they are fill every byte of the bitmap, padding included (both strides
    // are those of the same depth), so only runs and converted channels need it cleared.
    TBitmap out;
    out.Allocate(w, hh, format, rle || convertMasks);
    if (bits <= 8) out.SetPalette(palette);
    std::size_t end = offset;
    if (rle) {
        DecodeRle(src, available, h.compression == BI_RLE4, w, hh, &out);
        end = size;
    } else {
        for (int row = 0; row < (w > 0 ? hh : 0); ++row) {
            const std::uint8_t* s = src + static_cast<std::size_t>(row) * srcStride;
            std::uint8_t* d = out.ScanLine(topDown ? row : hh - 1 - row);
            if (!convertMasks) {
                std::memcpy(d, s,
                            static_cast<std::size_t>(std::min<std::int64_t>(srcStride, out.BytesPerLine())));
                continue;
            }
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = bits == 16 ? U16(s + 2 * x) : U32(s + 4 * x);
                if (bits == 16) {
                    d[3 * x] = blue.Get(v);
                    d[3 * x + 1] = green.Get(v);
                    d[3 * x + 2] = red.Get(v);
                } else {
                    d[4 * x] = blue.Get(v);
                    d[4 * x + 1] = green.Get(v);
                    d[4 * x + 2] = red.Get(v);
                    d[4 * x + 3] = alpha.Get(v);
                }
            }
        }
        end = offset + static_cast<std::size_t>(srcStride * hh);
    }
    bitmap.AssignTaken(out);
    return end;
}

void DecodeBmpFile(const std::uint8_t* data, std::size_t size, TBitmap& bitmap) {
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') Invalid();
    const std::uint32_t offBits = U32(data + 10);
    // An offset that points inside the headers or past the end is not trusted: the pixels
    // are then taken to follow the colour table.
    std::size_t bitsOffset = 0;
    if (offBits >= 14 + 12 && offBits < size) bitsOffset = offBits - 14;
    DecodeDib(data + 14, size - 14, bitsOffset, false, bitmap);
}

std::vector<std::uint8_t> EncodeBmpFile(const TBitmap& bitmap) {
    std::vector<std::uint8_t> out = EncodeBmpHeaders(bitmap);
    const std::int64_t stride = bitmap.BytesPerLine();
    out.reserve(out.size() + static_cast<std::size_t>(stride) * static_cast<std::size_t>(bitmap.Height()));
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        out.insert(out.end(), row, row + stride);
    }
    return out;
}

std::vector<std::uint8_t> EncodeBmpHeaders(const TBitmap& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    TPixelFormat format = bitmap.PixelFormat();
    const int bits = BitsPerPixelOf(format);
    const TPalette palette = bitmap.Palette();
    const bool masks = format == pf16bit;
    const std::uint32_t paletteBytes = static_cast<std::uint32_t>(palette.size() * 4) + (masks ? 12 : 0);
    const std::uint32_t offBits = 14 + 40 + paletteBytes;
    const std::int64_t stride = bitmap.BytesPerLine();
    const std::uint64_t imageSize = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(h);
    std::vector<std::uint8_t> out;
    out.reserve(offBits);
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(offBits + imageSize));
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(h));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, masks ? BI_BITFIELDS : BI_RGB);
    Put32(out, static_cast<std::uint32_t>(imageSize));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(palette.size()));
    Put32(out, 0);
    if (masks) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    for (TColor c : palette) {
        out.push_back(static_cast<std::uint8_t>(GetBValue(c)));
        out.push_back(static_cast<std::uint8_t>(GetGValue(c)));
        out.push_back(static_cast<std::uint8_t>(GetRValue(c)));
        out.push_back(0);
    }
    return out;
}
