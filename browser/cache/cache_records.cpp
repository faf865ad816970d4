// cache_records.cpp — encoding and decoding of the thumbnail cache's records.
#include "browser/cache/cache_records.h"

#include <cstring>

#include "core/base/record_checksum.h"

namespace browser {

static_assert(kDatRecordSize == kDatEntryOffset + kEntrySize);
static_assert(kEntrySize == 9 + kImageInfoSize + formats::kExifSummaryRecordSize + 1);

// ---- ByteWriter / ByteReader ----------------------------------------------------------------

void ByteWriter::Bytes(const std::uint8_t* p, std::size_t n) {
    if (!ok_ || n > size_ - pos_) {
        ok_ = false;
        return;
    }
    if (n) std::memcpy(data_ + pos_, p, n);
    pos_ += n;
}

void ByteWriter::U8(std::uint8_t v) {
    Bytes(&v, 1);
}

void ByteWriter::I16(std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8)};
    Bytes(b, 2);
}

void ByteWriter::U32(std::uint32_t v) {
    std::uint8_t b[4];
    PutU32(b, v);
    Bytes(b, 4);
}

void ByteWriter::I32(std::int32_t v) {
    U32(static_cast<std::uint32_t>(v));
}

bool ByteReader::Have(std::size_t n) {
    if (!ok_ || n > size_ - pos_) {
        ok_ = false;
        return false;
    }
    return true;
}

const std::uint8_t* ByteReader::Take(std::size_t n) {
    if (!Have(n)) return nullptr;
    const std::uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
}

std::uint8_t ByteReader::U8() {
    const auto* p = Take(1);
    return p ? p[0] : 0;
}

std::int16_t ByteReader::I16() {
    const auto* p = Take(2);
    return p ? static_cast<std::int16_t>(p[0] | (p[1] << 8)) : 0;
}

std::uint32_t ByteReader::U32() {
    const auto* p = Take(4);
    return p ? GetU32(p) : 0;
}

std::int32_t ByteReader::I32() {
    return static_cast<std::int32_t>(U32());
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// ---- Image information ---------------------------------------------------------------------

void ClearImageInfo(TclvImageInfo& info) {
    info = TclvImageInfo{};
}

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
    w.U32(core::WeightedByteSum(body.data(), body.size()));
    w.U8(1);
    w.Bytes(body.data(), body.size());
    return bytes;
}

std::optional<TThumbCacheEntry> DecodeDatRecord(const std::uint8_t* record) {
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
    h.TotalLength = static_cast<std::int32_t>(jpegLength + name.size() + 8);
    h.DataSum = core::WeightedByteSum(jpeg, jpegLength);
    h.NameLength = static_cast<std::int32_t>(name.size());
    h.NameSum = core::FileNameHash(name, false);
    return h;
}

}  // namespace browser
