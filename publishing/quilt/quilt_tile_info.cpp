// quilt_tile_info.cpp — the cache records, field by field.
#include "publishing/quilt/quilt_tile_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/byte_io.h"
#include "platform/vcl/base/unique_fd.h"

namespace publishing {

// Turns tile records into fixed-size bytes and back, and reads and rewrites the file that holds
// them one after another. The writer encodes each record in turn into a replacement file; the
// reader sizes the file, loads its whole records and decodes them, giving either all of them or
// none. Encoder and decoder must name the fields in the same order, as nothing in the bytes marks
// a field; the sum below, 262 + 12 + 768 = 1,042, holds the layout to the record size.
static_assert(kQuiltTileNameField + 4 + 4 + 4 + kQuiltGridBytes == kQuiltTileInfoSize);

TQuiltTileInfoBytes EncodeQuiltTileInfo(const TQuiltTileInfo& info) {
    TQuiltTileInfoBytes bytes{};
    ByteWriter w(bytes.data(), bytes.size());
    std::array<std::uint8_t, kQuiltTileNameField> name{};
    // At most 261 bytes are copied into the zeroed 262, so a zero always ends the name, as the
    // decoder demands.
    if (QuiltTileNameFits(info.fileName)) std::copy(info.fileName.begin(), info.fileName.end(), name.begin());
    w.Bytes(name.data(), name.size());
    w.I32(info.width);
    w.I32(info.height);
    w.U8(info.averageColor.r);
    w.U8(info.averageColor.g);
    w.U8(info.averageColor.b);
    w.U8(0);
    w.Bytes(info.samples.data(), info.samples.size());
    return bytes;
}

std::optional<TQuiltTileInfo> DecodeQuiltTileInfo(const std::uint8_t* bytes) {
    ByteReader r(bytes, kQuiltTileInfoSize);
    const std::uint8_t* name = r.Take(kQuiltTileNameField);
    if (!name) return std::nullopt;
    // The search stops at the field's end, so a name without its zero is found out instead of
    // running on into the width.
    const auto* end = std::find(name, name + kQuiltTileNameField, std::uint8_t(0));
    if (end == name + kQuiltTileNameField) return std::nullopt;
    if (std::any_of(end, name + kQuiltTileNameField, [](std::uint8_t b) { return b != 0; }))
        return std::nullopt;
    TQuiltTileInfo info;
    info.fileName.assign(reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(end));
    info.width = r.I32();
    info.height = r.I32();
    info.averageColor.r = r.U8();
    info.averageColor.g = r.U8();
    info.averageColor.b = r.U8();
    const std::uint8_t zero = r.U8();
    const std::uint8_t* samples = r.Take(kQuiltGridBytes);
    if (!r.Ok() || !samples || zero != 0) return std::nullopt;
    // A record with an empty name may have any size: it is what the encoder leaves for a name that
    // did not fit.
    if (!info.fileName.empty() && (info.width <= 0 || info.height <= 0)) return std::nullopt;
    std::copy(samples, samples + kQuiltGridBytes, info.samples.begin());
    return info;
}

std::vector<TQuiltTileInfo> ReadQuiltTileCache(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return {};
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    // Whole records only: 2,100 bytes give 2 records, and the last 16 bytes are never read.
    const std::uint64_t count = std::uint64_t(st.st_size) / kQuiltTileInfoSize;
    // The file is only ever written with at most 6,000 records: a longer one is not ours.
    if (count > std::uint64_t(kMaxQuiltTiles)) return {};
    std::vector<std::uint8_t> bytes(count * kQuiltTileInfoSize);
    std::size_t got = 0;
    // One read may return less than was asked for, so the loop goes on from what it already has.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n <= 0) return {};  // fewer bytes than the file's size: taken as empty
        got += std::size_t(n);
    }
    std::vector<TQuiltTileInfo> records;
    records.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        auto info = DecodeQuiltTileInfo(bytes.data() + i * kQuiltTileInfoSize);
        if (!info) return {};
        records.push_back(std::move(*info));
    }
    return records;
}

// The count is not checked here: callers keep it to kMaxQuiltTiles, since the reader takes a
// longer file as empty.
bool WriteQuiltTileCache(const std::string& path, const std::vector<TQuiltTileInfo>& records) {
    try {
        ReplaceFileAtomically(path, [&](int fd) {
            for (const TQuiltTileInfo& info : records) {
                const TQuiltTileInfoBytes bytes = EncodeQuiltTileInfo(info);
                WriteAllToFd(fd, bytes.data(), bytes.size());
            }
        });
        return true;
    } catch (...) {
        // A full disk or a refused write: the old file stays as it was; the caller tells the user.
        return false;
    }
}

}  // namespace publishing
