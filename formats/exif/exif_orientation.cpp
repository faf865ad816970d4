// exif_orientation.cpp — EXIF orientation and the bitmap turns.
#include "formats/exif/exif_orientation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/exif/exif_reader.h"
#include "platform/vcl/graphics/bitmap.h"

namespace formats {

// Turns bitmaps in place and uses those turns to bring a picture upright by its EXIF orientation.
// ApplyOrientationToBitmap is the entry: it fetches the bitmap, has TurnBitmapByOrientation run
// one or two turns, and after success zeroes the tag in the block. Each turn sets ok to true at
// its start, so a second step may run only when the first succeeded, or its failure would be lost.
// A pixel format without a byte size fails with the bitmap unchanged; an empty bitmap counts as
// success.
void RotateBitmapQuarter(bool clockwise, bool& ok, TBitmap& bitmap) {
    ok = true;
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w == 0 || h == 0) return;
    const int bpp = BytesPerPixelOf(bitmap.PixelFormat());
    if (bpp == 0) {
        ok = false;
        return;
    }
    // The turned picture is H wide and W high: stored pixel (x, y) goes to row x, column
    // H-1-y when turning clockwise, to row W-1-x, column y anticlockwise.
    const std::size_t outStride = static_cast<std::size_t>(h) * bpp;
    // Built in a separate buffer because SetSize gives the bitmap a new shape before the turned
    // rows can be stored.
    std::vector<std::uint8_t> turned(outStride * static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        // For a picture 3 wide and 2 high, row 0 goes clockwise into column 1 from the top down,
        // or anticlockwise into column 0 from row 2 upwards.
        if (clockwise) {
            std::uint8_t* dst = turned.data() + static_cast<std::size_t>(h - 1 - y) * bpp;
            for (int x = 0; x < w; ++x, dst += outStride) std::memcpy(dst, row + x * bpp, bpp);
        } else {
            std::uint8_t* dst = turned.data() + static_cast<std::size_t>(w - 1) * outStride + y * bpp;
            for (int x = 0; x < w; ++x, dst -= outStride) std::memcpy(dst, row + x * bpp, bpp);
        }
    }
    try {
        bitmap.SetSize(h, w);
    } catch (const std::exception&) {
        ok = false;
        return;
    }
    // The copy below writes w rows of h pixels, so a bitmap of any other shape must not get that
    // far.
    if (bitmap.Width() != h || bitmap.Height() != w) {
        ok = false;
        return;
    }
    for (int y = 0; y < w; ++y) std::memcpy(bitmap.ScanLine(y), turned.data() + y * outStride, outStride);
    bitmap.Changed();
}

void MirrorBitmap(bool& ok, TBitmap& bitmap) {
    ok = true;
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w == 0 || h == 0) return;
    const int bpp = BytesPerPixelOf(bitmap.PixelFormat());
    if (bpp == 0) {
        ok = false;
        return;
    }
    // Room for the widest pixel handled, 32 bits.
    std::uint8_t tmp[4];
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        // With an odd width the middle pixel stays: for 5, columns 0 and 4 and columns 1 and 3
        // change places.
        for (int i = 0; i < w / 2; ++i) {
            std::uint8_t* a = row + i * bpp;
            std::uint8_t* b = row + (w - 1 - i) * bpp;
            std::memcpy(tmp, a, bpp);
            std::memcpy(a, b, bpp);
            std::memcpy(b, tmp, bpp);
        }
    }
    bitmap.Changed();
}

void FlipBitmap(bool& ok, TBitmap& bitmap) {
    ok = true;
    const int w = bitmap.Width(), h = bitmap.Height();
    if (w == 0 || h == 0) return;
    if (BytesPerPixelOf(bitmap.PixelFormat()) == 0) {
        ok = false;
        return;
    }
    // Whole stored rows are swapped, padding included, so the pixel size does not matter here.
    const std::size_t stride = static_cast<std::size_t>(bitmap.BytesPerLine());
    std::vector<std::uint8_t> tmp(stride);
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = bitmap.ScanLine(y);
        std::uint8_t* b = bitmap.ScanLine(h - 1 - y);
        std::memcpy(tmp.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, tmp.data(), stride);
    }
    bitmap.Changed();
}

bool TurnBitmapByOrientation(TBitmap& bitmap, std::int32_t orientation) {
    bool ok = true;
    switch (orientation) {
        case 2:
            MirrorBitmap(ok, bitmap);
            break;
        case 3:
            // Mirror and flip together make a half turn.
            MirrorBitmap(ok, bitmap);
            if (ok) FlipBitmap(ok, bitmap);
            break;
        case 4:
            FlipBitmap(ok, bitmap);
            break;
        case 5:
            // A clockwise turn sends (x, y) to row x, column H-1-y; the mirror makes that column
            // y, so rows and columns simply trade places.
            RotateBitmapQuarter(true, ok, bitmap);
            if (ok) MirrorBitmap(ok, bitmap);
            break;
        case 6:
            RotateBitmapQuarter(true, ok, bitmap);
            break;
        case 7:
            // The same swap along the other diagonal: (x, y) ends at row W-1-x, column H-1-y.
            RotateBitmapQuarter(false, ok, bitmap);
            if (ok) MirrorBitmap(ok, bitmap);
            break;
        case 8:
            RotateBitmapQuarter(false, ok, bitmap);
            break;
        default:
            break;
    }
    return ok;
}

bool ZeroExifOrientation(TExifBlock& block) {
    // Six bytes stand before the TIFF header and its mark takes four; fewer would put the subspan
    // or the mark out of range.
    if (!block.Present || block.Data.size() < 10) return false;
    const ExifBytes bytes(block.Data);
    if (!IsTiffHeader(bytes.subspan(kExifTiffOffset))) return false;
    std::int32_t type, count;
    const std::int64_t field = FindExifTag(bytes, kExifTiffOffset, type, count, 274,
                                           IsLittleEndianTiff(bytes.subspan(kExifTiffOffset)));
    if (field < 0) return false;
    // FindExifTag counts from the TIFF header, while Data starts six bytes earlier.
    const std::size_t at = static_cast<std::size_t>(kExifTiffOffset + field);
    // Four bytes from here stay inside the block, because the directory search accepts an entry
    // only when all twelve of its bytes fit.
    std::fill(block.Data.begin() + static_cast<std::ptrdiff_t>(at),
              block.Data.begin() + static_cast<std::ptrdiff_t>(at + 4), 0);
    return true;
}

bool ApplyOrientationToBitmap(TExifBlock* block, std::int32_t& orientation, bool& flag,
                              const std::function<TBitmap*()>& getBitmap) {
    // With the flag off nothing is touched, and orientation keeps its value.
    if (!flag) return true;
    bool ok = true;
    if (orientation >= 2 && orientation <= 8) {
        // Asked for only when a turn is due, so an upright picture is not decoded here. A null
        // bitmap counts as a failed turn.
        TBitmap* bitmap = getBitmap ? getBitmap() : nullptr;
        ok = bitmap && TurnBitmapByOrientation(*bitmap, orientation);
        if (ok && block) ZeroExifOrientation(*block);
    }
    orientation = 0;
    flag = false;
    return ok;
}

}  // namespace formats
