// exif_fitting.cpp — the EXIF block fitted to the picture saved with it.
#include "formats/jpeg/exif_fitting.h"

#include <QImage>
#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "formats/exif/exif_reader.h"
#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/graphics/bitmap.h"

namespace formats {

namespace {

constexpr std::uint16_t kTagImageWidth = 256;
constexpr std::uint16_t kTagImageLength = 257;
constexpr std::uint16_t kTagOrientation = 274;
constexpr std::uint16_t kTagExifDirectory = 34665;
constexpr std::uint16_t kTagPixelX = 40962;
constexpr std::uint16_t kTagPixelY = 40963;
constexpr std::uint16_t kTagThumbnailOffset = 513;
constexpr std::uint16_t kTagThumbnailLength = 514;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::size_t kMaxEntries = 1000;
constexpr std::uint8_t kThumbnailQuality = 80;

// The block's bytes with the TIFF structure at kExifTiffOffset, read and written in its byte
// order; every access is bounded by the block.
class TiffEditor {
public:
    explicit TiffEditor(std::vector<std::uint8_t>& data) : d_(data) {
        le_ = IsLittleEndianTiff(ExifBytes(d_).subspan(kExifTiffOffset));
    }

    bool Has(std::size_t pos, std::size_t n) const { return pos <= d_.size() && n <= d_.size() - pos; }
    std::optional<std::uint32_t> U16(std::size_t pos) const {
        if (!Has(pos, 2)) return std::nullopt;
        return le_ ? d_[pos] | d_[pos + 1] << 8 : d_[pos] << 8 | d_[pos + 1];
    }
    std::optional<std::uint32_t> U32(std::size_t pos) const {
        if (!Has(pos, 4)) return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(d_[pos + (le_ ? i : 3 - i)]) << (8 * i);
        return v;
    }
    void Put16(std::size_t pos, std::uint32_t v) {
        d_[pos + (le_ ? 0 : 1)] = std::uint8_t(v);
        d_[pos + (le_ ? 1 : 0)] = std::uint8_t(v >> 8);
    }
    void Put32(std::size_t pos, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d_[pos + (le_ ? i : 3 - i)] = std::uint8_t(v >> (8 * i));
    }

    // A directory at `offset` (from the TIFF header): the absolute positions of its entries
    // and of its next-directory pointer; nullopt when it does not fit in the block.
    struct Directory {
        std::size_t first = 0;
        std::size_t count = 0;
        std::size_t next = 0;
        std::size_t Entry(std::size_t i) const { return first + 12 * i; }
    };
    std::optional<Directory> DirectoryAt(std::uint32_t offset) const {
        const std::size_t at = kExifTiffOffset + std::size_t(offset);
        const auto n = U16(at);
        if (offset < 8 || !n || *n > kMaxEntries || !Has(at + 2, 12 * std::size_t(*n) + 4))
            return std::nullopt;
        return Directory{at + 2, *n, at + 2 + 12 * std::size_t(*n)};
    }
    // The entry of `tag` in the directory (its absolute position), or nullopt.
    std::optional<std::size_t> Find(const Directory& dir, std::uint16_t tag) const {
        for (std::size_t i = 0; i < dir.count; ++i)
            if (U16(dir.Entry(i)) == tag) return dir.Entry(i);
        return std::nullopt;
    }
    // A one-value SHORT or LONG entry's value.
    std::optional<std::uint32_t> Number(std::size_t entry) const {
        const auto type = U16(entry + 2), count = U32(entry + 4);
        if (count != 1u) return std::nullopt;
        if (type == kTypeShort) return U16(entry + 8);
        if (type == kTypeLong) return U32(entry + 8);
        return std::nullopt;
    }
    // Sets a one-value SHORT or LONG entry; a SHORT that cannot hold the value becomes a LONG.
    // True when the bytes changed.
    bool SetNumber(std::size_t entry, std::uint32_t value) {
        const auto now = Number(entry);
        if (!now || *now == value) return false;
        if (U16(entry + 2) == kTypeShort && value <= 0xFFFF) {
            Put16(entry + 8, value);
            Put16(entry + 10, 0);
        } else {
            Put16(entry + 2, kTypeLong);
            Put32(entry + 8, value);
        }
        return true;
    }

private:
    std::vector<std::uint8_t>& d_;
    bool le_ = true;
};

// A baseline JPEG of the picture fitted into kExifThumbnailMaxSide; empty when it fails.
std::vector<std::uint8_t> ThumbnailJpeg(const TBitmap& picture) {
    if (picture.Empty()) return {};
    const int w = picture.Width(), h = picture.Height();
    const double f = std::min(1.0, double(kExifThumbnailMaxSide) / std::max(w, h));
    const int tw = std::max(1, int(w * f + 0.5)), th = std::max(1, int(h * f + 0.5));
    QImage image = picture.toQImage();
    if (image.isNull()) return {};
    if (image.hasAlphaChannel()) {
        // Transparent pixels stand on white in the thumbnail.
        const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
        QImage flat(straight.size(), QImage::Format_RGB32);
        for (int y = 0; y < straight.height(); ++y) {
            const QRgb* src = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
            QRgb* dst = reinterpret_cast<QRgb*>(flat.scanLine(y));
            for (int x = 0; x < straight.width(); ++x) {
                const int a = qAlpha(src[x]);
                auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
                dst[x] = qRgb(mix(qRed(src[x])), mix(qGreen(src[x])), mix(qBlue(src[x])));
            }
        }
        image = flat;
    }
    image = image.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB888);
    if (image.isNull()) return {};
    TBitmap small;
    small.fromQImage(image);
    try {
        return EncodeJpegBytes(small, kThumbnailQuality);
    } catch (const std::exception&) {
        return {};  // no thumbnail: the block drops its own
    }
}

}  // namespace

ExifPictureFit FitExifBlockToPicture(TExifBlock& block, const TBitmap& picture, bool pixelsEdited) {
    ExifPictureFit fit;
    std::vector<std::uint8_t>& d = block.Data;
    if (!block.Present || d.size() < std::size_t(kExifTiffOffset) + 8 || !IsExifHeader(d) ||
        !IsTiffHeader(ExifBytes(d).subspan(kExifTiffOffset)) || picture.Empty())
        return fit;
    TiffEditor t(d);
    const auto ifd0Offset = t.U32(kExifTiffOffset + 4);
    const auto ifd0 = ifd0Offset ? t.DirectoryAt(*ifd0Offset) : std::nullopt;
    if (!ifd0) return fit;
    const auto w = std::uint32_t(picture.Width()), h = std::uint32_t(picture.Height());

    // The pixel dimensions, where the block states them.
    auto setSize = [&](const TiffEditor::Directory& dir, std::uint16_t xTag, std::uint16_t yTag) {
        if (const auto e = t.Find(dir, xTag)) fit.DimensionsSet |= t.SetNumber(*e, w);
        if (const auto e = t.Find(dir, yTag)) fit.DimensionsSet |= t.SetNumber(*e, h);
    };
    setSize(*ifd0, kTagImageWidth, kTagImageLength);
    if (const auto e = t.Find(*ifd0, kTagExifDirectory))
        if (const auto at = t.Number(*e))
            if (const auto exif = t.DirectoryAt(*at)) setSize(*exif, kTagPixelX, kTagPixelY);

    // Pixels turned upright read "not rotated".
    if (const auto e = t.Find(*ifd0, kTagOrientation))
        if (t.Number(*e) == 0u) fit.OrientationSet = t.SetNumber(*e, 1);

    const bool stale = pixelsEdited || fit.DimensionsSet || fit.OrientationSet;
    const auto ifd1Offset = t.U32(ifd0->next);
    if (stale && ifd1Offset && *ifd1Offset != 0) {
        const auto ifd1 = t.DirectoryAt(*ifd1Offset);
        const auto offsetEntry = ifd1 ? t.Find(*ifd1, kTagThumbnailOffset) : std::nullopt;
        const auto lengthEntry = ifd1 ? t.Find(*ifd1, kTagThumbnailLength) : std::nullopt;
        const auto oldOffset = offsetEntry ? t.Number(*offsetEntry) : std::nullopt;
        const auto oldLength = lengthEntry ? t.Number(*lengthEntry) : std::nullopt;
        // The old thumbnail's bytes go when they close the block; elsewhere they stay unused.
        std::size_t end = d.size();
        if (oldOffset && oldLength && std::size_t(kExifTiffOffset) + *oldOffset + *oldLength == d.size() &&
            *oldOffset >= 8)
            end = std::size_t(kExifTiffOffset) + *oldOffset;
        std::vector<std::uint8_t> jpeg;
        if (oldOffset && oldLength) jpeg = ThumbnailJpeg(picture);
        const std::size_t start = end + (end - kExifTiffOffset) % 2;  // offsets stay even
        if (!jpeg.empty() && std::int64_t(start + jpeg.size()) <= kExifMaxBlockSize) {
            d.resize(start);
            d.insert(d.end(), jpeg.begin(), jpeg.end());
            t.SetNumber(*offsetEntry, std::uint32_t(start - kExifTiffOffset));
            t.SetNumber(*lengthEntry, std::uint32_t(jpeg.size()));
            fit.ThumbnailRebuilt = true;
        } else {
            d.resize(end);
            t.Put32(ifd0->next, 0);
            fit.ThumbnailDropped = true;
        }
        // An IFD1 that states the thumbnail's size tells the new one's.
        if (fit.ThumbnailRebuilt) {
            const double f = std::min(1.0, double(kExifThumbnailMaxSide) / std::max(w, h));
            const auto tw = std::uint32_t(std::max(1, int(w * f + 0.5)));
            const auto th = std::uint32_t(std::max(1, int(h * f + 0.5)));
            if (const auto e = t.Find(*ifd1, kTagImageWidth)) t.SetNumber(*e, tw);
            if (const auto e = t.Find(*ifd1, kTagImageLength)) t.SetNumber(*e, th);
        }
    }
    fit.Changed = fit.DimensionsSet || fit.OrientationSet || fit.ThumbnailRebuilt || fit.ThumbnailDropped;
    block.Size = std::int32_t(d.size());
    return fit;
}

}  // namespace formats
