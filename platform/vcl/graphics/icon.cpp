// icon.cpp — TIcon: reading icon files (directory, DIB entries with their AND masks,
// PNG entries), drawing with transparency, and conversion to a bitmap.
#include "platform/vcl/graphics/icon.h"

#include <algorithm>
#include <cstring>

#include "platform/vcl/base/byte_io.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/bmp_codec.h"
#include "platform/vcl/graphics/canvas.h"

// Reads an icon or cursor file into one ARGB32 image and keeps that image together with the bytes
// it came from. Loading checks the directory, ranks its entries and decodes the best one that
// works, either as PNG or as a DIB with its mask; drawing and bitmap conversion then use the
// decoded image alone. The kept bytes must belong to the current image: loading replaces both,
// assigning from another icon copies both, and setting a new image drops the bytes. Saving writes
// the kept bytes and first encodes a 32-bit icon when there are none.
TOLVARO_DEFINE_GRAPHIC_CLASS(TIcon, TGraphic)

namespace {

constexpr const char* kInvalidIcon = "Invalid icon";

[[noreturn]] void Invalid() {
    throw EInvalidGraphic(kInvalidIcon);
}

std::uint16_t U16(const std::uint8_t* p) {
    return GetU16LE(p);
}
std::uint32_t U32(const std::uint8_t* p) {
    return GetU32LE(p);
}

// One usable directory entry. The width and height already have the stored 0 turned into 256, and
// offset and size have been checked against the file before an entry is kept.
struct IconEntry {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// One entry's image: a PNG stream, or a DIB (image above, 1-bit AND mask below).
QImage DecodeEntry(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length test comes first, so memcmp does not read past an entry shorter than the
    // signature.
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
        // PNG-compressed entries (the large sizes) go through Qt's PNG reader.
        QImage img;
        if (!img.loadFromData(data, static_cast<int>(size), "PNG")) Invalid();
        // The product is taken in 64 bits, since two large int sides could overflow before the
        // comparison with the limit.
        if (static_cast<std::uint64_t>(img.width()) * img.height() > kMaxBitmapPixels) Invalid();
        return img.convertToFormat(QImage::Format_ARGB32);
    }
    TBitmap colour;
    std::size_t maskOffset = 0;
    try {
        // The value returned is used below as the offset of the AND mask within this entry.
        maskOffset = DecodeDib(data, size, 0, true, colour);
    } catch (const EInvalidGraphic&) {
        Invalid();
    }
    const int w = colour.Width(), h = colour.Height();
    QImage img(w, h, QImage::Format_ARGB32);
    // A 32-bit image whose alpha bytes are all 0 would vanish if they were used. Such an image is
    // treated as having no alpha: its pixels start opaque and the AND mask decides.
    bool anyAlpha = false;
    if (colour.PixelFormat() == pf32bit) {
        for (int y = 0; y < h && !anyAlpha; ++y) {
            const std::uint8_t* row = colour.ScanLine(y);
            for (int x = 0; x < w; ++x)
                if (row[4 * x + 3] != 0) {
                    anyAlpha = true;
                    break;
                }
        }
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const TColor c = colour.PixelColor(x, y);
            const int a = anyAlpha ? colour.ScanLine(y)[4 * x + 3] : 255;
            line[x] = qRgba(GetRValue(c), GetGValue(c), GetBValue(c), a);
        }
    }
    // The AND mask: a set bit is a transparent pixel. A 32-bit image with its own alpha
    // uses that alone; a mask cut off at the end of the entry counts as opaque.
    if (!anyAlpha) {
        const std::int64_t stride = BytesPerScanLine(w, 1);
        // The offset is compared with the size first, because the unsigned subtraction size -
        // maskOffset would otherwise wrap to a huge number and let the test pass.
        if (maskOffset <= size && static_cast<std::uint64_t>(stride) * h <= size - maskOffset) {
            for (int y = 0; y < h; ++y) {
                // Mask rows are stored bottom row first, so image row y is mask row h - 1 - y.
                const std::uint8_t* m = data + maskOffset + static_cast<std::size_t>(h - 1 - y) * stride;
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, shifted
                // right by 5. Transparent pixels keep their colour and lose only their alpha.
                for (int x = 0; x < w; ++x)
                    if ((m[x >> 3] >> (7 - (x & 7))) & 1)
                        line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 0);
            }
        }
    }
    return img;
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Least significant byte first: 0x01020304 is written as 04 03 02 01.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A one-image 32-bit icon file of `img` (sizes up to 256).
std::vector<std::uint8_t> EncodeIcon(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    const std::uint32_t maskStride = static_cast<std::uint32_t>(BytesPerScanLine(w, 1));
    // The DIB header, four bytes per pixel and the mask rows. A 16x16 image with a mask stride of
    // 4 bytes gives 40 + 1024 + 64 = 1128.
    const std::uint32_t bytes = 40 + static_cast<std::uint32_t>(w) * h * 4 + maskStride * h;
    std::vector<std::uint8_t> out;
    // The file header: a reserved 0, type 1 for an icon, and a count of one image.
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    // A side of 256 does not fit in a byte and is written as 0, which DecodeIconFile turns back
    // into 256.
    out.push_back(static_cast<std::uint8_t>(w >= 256 ? 0 : w));
    out.push_back(static_cast<std::uint8_t>(h >= 256 ? 0 : h));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, bytes);
    // The image data follows the 6-byte file header and one 16-byte directory entry, hence offset
    // 22.
    Put32(out, 22);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    // In an icon the DIB height counts the colour rows and the mask rows together, so it is twice
    // the image height.
    Put32(out, static_cast<std::uint32_t>(2 * h));
    Put16(out, 1);
    Put16(out, 32);
    // Six zero words of four bytes fill the header up to the 40 bytes it announces.
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.push_back(static_cast<std::uint8_t>(qBlue(line[x])));
            out.push_back(static_cast<std::uint8_t>(qGreen(line[x])));
            out.push_back(static_cast<std::uint8_t>(qRed(line[x])));
            out.push_back(static_cast<std::uint8_t>(qAlpha(line[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        std::vector<std::uint8_t> m(maskStride, 0);
        // A mask bit is set just for fully transparent pixels: x = 10 sets 0x20 in byte 1. Partly
        // transparent pixels leave it clear, and their alpha is carried by the 32-bit pixels.
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0) m[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

}  // namespace

QImage DecodeIconFile(const std::uint8_t* data, std::size_t size) {
    if (size < 6 || U16(data) != 0) Invalid();
    const unsigned type = U16(data + 2), count = U16(data + 4);
    if ((type != 1 && type != 2) || count == 0) Invalid();
    // The whole directory must lie inside the file before the loop below reads any entry of it.
    if (6 + 16 * static_cast<std::size_t>(count) > size) Invalid();
    std::vector<IconEntry> entries;
    for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t* e = data + 6 + 16 * i;
        IconEntry entry;
        entry.width = e[0] == 0 ? 256 : e[0];
        entry.height = e[1] == 0 ? 256 : e[1];
        const unsigned colours = e[2];
        // In a cursor file (type 2) these two bytes hold a hotspot coordinate, not a bit depth, so
        // the depth is derived from the colour count instead.
        entry.bits = type == 1 ? U16(e + 6) : 0;
        // A colour count of 2 gives 1 bit, 16 gives 4 bits, and 0 or anything above 16 gives 8
        // bits.
        if (entry.bits == 0) entry.bits = colours == 0 ? 8 : colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
        entry.size = U32(e + 8);
        entry.offset = U32(e + 12);
        // An entry that is empty or reaches outside the file is skipped and the others stay
        // usable. Testing the offset first keeps size - entry.offset from wrapping.
        if (entry.offset > size || entry.size > size - entry.offset || entry.size == 0) continue;
        entries.push_back(entry);
    }
    // The largest image, then the deepest; the first among equals. An entry that turns out
    // not to decode gives way to the next best.
    std::stable_sort(entries.begin(), entries.end(), [](const IconEntry& a, const IconEntry& b) {
        const long pa = long(a.width) * a.height, pb = long(b.width) * b.height;
        if (pa != pb) return pa > pb;
        return a.bits > b.bits;
    });
    // If no entry was kept, or none of them decodes, the loop ends without returning and the file
    // is rejected.
    for (const IconEntry& e : entries) {
        try {
            return DecodeEntry(data + e.offset, e.size);
        } catch (const EInvalidGraphic&) {
        }
    }
    Invalid();
}

TIcon::TIcon() {
    transparent_ = true;
}

TIcon::~TIcon() = default;

void TIcon::SetWidth(int) {
    throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::SetHeight(int) {
    throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::LoadFromStream(TStream& stream) {
    const std::int64_t remaining = stream.Size() - stream.Position();
    // ReadBuffer takes its length as a 32-bit signed number, hence the upper limit; 6 bytes is the
    // size of the file header.
    if (remaining < 6 || remaining > 0x7FFFFFFF) Invalid();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(remaining));
    stream.ReadBuffer(bytes.data(), static_cast<std::int32_t>(remaining));
    // Decoding comes before either member is changed, so a rejected file leaves the previous icon
    // as it was.
    image_ = DecodeIconFile(bytes.data(), bytes.size());
    fileBytes_ = std::move(bytes);
    Changed();
}

void TIcon::SaveToStream(TStream& stream) {
    if (image_.isNull()) return;
    // The encoded bytes are kept, so a second save reuses them until the image changes.
    if (fileBytes_.empty()) fileBytes_ = EncodeIcon(image_);
    stream.WriteBuffer(fileBytes_.data(), static_cast<std::int32_t>(fileBytes_.size()));
}

void TIcon::SetImage(const QImage& image) {
    image_ = image.convertToFormat(QImage::Format_ARGB32);
    // Without this, saving would write the file of the previous image.
    fileBytes_.clear();
    Changed();
}

// A null source empties the icon. Another icon hands over its file bytes too, so saving the copy
// writes the same file; other sources go to the base class.
void TIcon::Assign(const TGraphic* source) {
    if (source == this) return;
    if (source == nullptr) {
        image_ = QImage();
        fileBytes_.clear();
        Changed();
        return;
    }
    if (const auto* icon = dynamic_cast<const TIcon*>(source)) {
        image_ = icon->image_;
        fileBytes_ = icon->fileBytes_;
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

void TIcon::AssignTo(TGraphic& dest) const {
    if (auto* b = dynamic_cast<TBitmap*>(&dest)) {
        ToBitmap(*b);
        return;
    }
    TGraphic::AssignTo(dest);
}

void TIcon::ToBitmap(TBitmap& bitmap) const {
    bitmap.fromQImage(image_);
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect) {
    if (image_.isNull()) return;
    canvas.DrawImage(rect, image_);
}
