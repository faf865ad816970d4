// cache_records.cpp — encoding and decoding of the thumbnail cache's records.
#include "browser/cache/cache_records.h"

#include <cstring>

#include "core/base/record_checksum.h"

namespace browser {

// The record sizes are tied together here because the encoders below write field after field with
// no offsets of their own. A field added to an entry or a record without its size constant stops
// the build.
static_assert(kDatRecordSize == kDatEntryOffset + kEntrySize);
// The 9 is Position (4) + Length (4) + Quality (1), and the closing 1 is the Reserved byte.
static_assert(kEntrySize == 9 + kImageInfoSize + formats::kExifSummaryRecordSize + 1);

// ---- Image information ---------------------------------------------------------------------

void ClearImageInfo(TclvImageInfo& info) {
    info = TclvImageInfo{};
}

// Field order and widths are the stored layout, so ReadImageInfo must change in step. The fields
// before ListWords take 1 + 1 + 4 + 4 + 1 + 4 * 4 = 27 bytes, and each list word adds 2.
void WriteImageInfo(ByteWriter& w, const TclvImageInfo& info) {
    w.U8(info.IsFolder);
    w.U8(info.Animated);
    w.I32(info.PointX);
    w.I32(info.PointY);
    w.U8(info.ListByte);
    w.I32(info.Width);
    w.I32(info.Height);
    w.I32(info.FileDate);
    w.I32(info.FileSize);
    for (auto v : info.ListWords) w.I16(v);
}

// Advances the caller's reader past the information, so that DecodeEntry can go straight on with
// the Exif summary.
TclvImageInfo ReadImageInfo(ByteReader& r) {
    TclvImageInfo info;
    info.IsFolder = r.U8();
    info.Animated = r.U8();
    info.PointX = r.I32();
    info.PointY = r.I32();
    info.ListByte = r.U8();
    info.Width = r.I32();
    info.Height = r.I32();
    info.FileDate = r.I32();
    info.FileSize = r.I32();
    for (auto& v : info.ListWords) v = r.I16();
    return info;
}

// ---- Entries and records --------------------------------------------------------------------

std::array<std::uint8_t, kEntrySize> EncodeEntry(const TThumbCacheEntry& entry) {
    std::array<std::uint8_t, kEntrySize> bytes{};
    ByteWriter w(bytes.data(), bytes.size());
    w.I32(entry.Position);
    w.I32(entry.Length);
    w.U8(entry.Quality);
    WriteImageInfo(w, entry.Info);
    const auto exif = formats::EncodeExifSummary(entry.Exif);
    w.Bytes(exif.data(), exif.size());
    w.U8(entry.Reserved);
    return bytes;
}

// Reads kEntrySize bytes in the order EncodeEntry wrote them and checks no sum; DecodeDatRecord
// does that first.
TThumbCacheEntry DecodeEntry(const std::uint8_t* bytes) {
    ByteReader r(bytes, kEntrySize);
    TThumbCacheEntry entry;
    entry.Position = r.I32();
    entry.Length = r.I32();
    entry.Quality = r.U8();
    entry.Info = ReadImageInfo(r);
    entry.Exif = formats::DecodeExifSummary(r.Take(formats::kExifSummaryRecordSize));
    entry.Reserved = r.U8();
    return entry;
}

std::array<std::uint8_t, kDatRecordSize> EncodeDatRecord(const TThumbCacheEntry& entry) {
    std::array<std::uint8_t, kDatRecordSize> bytes{};
    const auto body = EncodeEntry(entry);
    ByteWriter w(bytes.data(), bytes.size());
    // The sum covers the encoded entry only, not the flag byte after it, so the entry has to be
    // encoded before the record is begun.
    w.U32(core::WeightedByteSum(body.data(), body.size()));
    w.U8(1);
    w.Bytes(body.data(), body.size());
    return bytes;
}

// The caller must supply kDatRecordSize bytes. An empty result means either a zero flag or a sum
// that doesn't match.
std::optional<TThumbCacheEntry> DecodeDatRecord(const std::uint8_t* record) {
    // Byte 4 is the flag that follows the four-byte sum. Any value but zero counts as in use,
    // though EncodeDatRecord writes 1.
    if (record[4] == 0) return std::nullopt;
    const std::uint8_t* body = record + kDatEntryOffset;
    if (GetU32(record) != core::WeightedByteSum(body, kEntrySize)) return std::nullopt;
    return DecodeEntry(body);
}

// ---- Blob headers ---------------------------------------------------------------------------

std::array<std::uint8_t, kBlobHeaderSize> EncodeBlobHeader(const TBlobHeader& header) {
    std::array<std::uint8_t, kBlobHeaderSize> bytes{};
    ByteWriter w(bytes.data(), bytes.size());
    w.I32(header.TotalLength);
    w.U32(header.DataSum);
    w.I32(header.NameLength);
    w.U32(header.NameSum);
    return bytes;
}

TBlobHeader DecodeBlobHeader(const std::uint8_t* bytes) {
    ByteReader r(bytes, kBlobHeaderSize);
    TBlobHeader h;
    h.TotalLength = r.I32();
    h.DataSum = r.U32();
    h.NameLength = r.I32();
    h.NameSum = r.U32();
    return h;
}

TBlobHeader MakeBlobHeader(std::string_view name, const std::uint8_t* jpeg, std::size_t jpegLength) {
    TBlobHeader h;
    // A 5000-byte picture with a 12-byte name gives 5000 + 12 + 8 = 5020. The result must fit a
    // signed 32-bit field.
    h.TotalLength = static_cast<std::int32_t>(jpegLength + name.size() + 8);
    // Picture and name are summed separately, and by different functions, so each can be checked
    // without the other.
    h.DataSum = core::WeightedByteSum(jpeg, jpegLength);
    h.NameLength = static_cast<std::int32_t>(name.size());
    h.NameSum = core::FileNameHash(name, false);
    return h;
}

}  // namespace browser
