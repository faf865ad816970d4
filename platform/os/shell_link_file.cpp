// shell_link_file.cpp — a bounds-checked reader of Windows shell-link files.
#include "platform/os/shell_link_file.h"

#include <array>
#include <cstring>

namespace os {

namespace {

// Turns the bytes of a shell link into UTF-8 strings, chiefly the target it points to.
// ParseShellLink moves one position, `at`, through the parts in their stored order: header, item
// list, LinkInfo block, strings. The flags tell which parts are present and the length of each
// gives the start of the next, so a part whose content is not wanted must still be measured.
// Reader does the bounded reads, ReadLinkInfo builds a target from its block, and the two
// converters produce the UTF-8. No state is kept between calls.
constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr std::array<std::uint8_t, 16> kLinkClsid = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Link flags.
constexpr std::uint32_t kHasLinkTargetIdList = 0x01;
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasName = 0x04;
constexpr std::uint32_t kHasRelativePath = 0x08;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kHasArguments = 0x20;
constexpr std::uint32_t kHasIconLocation = 0x40;
constexpr std::uint32_t kIsUnicode = 0x80;
constexpr std::uint32_t kForceNoLinkInfo = 0x100;

// LinkInfo flags.
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr std::uint32_t kCommonNetworkRelativeLink = 0x02;

// A little-endian reader over the file's bytes; every read is checked.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Size() const { return bytes_.size(); }
    bool U16(std::size_t at, std::uint32_t& v) const {
        // Testing `at` first keeps the subtraction from wrapping. Comparing the bytes left, and
        // not `at + 2`, also avoids an overflowing sum: with 10 bytes and at = 9, one byte is left
        // and the read fails.
        if (at > bytes_.size() || bytes_.size() - at < 2) return false;
        v = Byte(at) | Byte(at + 1) << 8;
        return true;
    }
    bool U32(std::size_t at, std::uint32_t& v) const {
        if (at > bytes_.size() || bytes_.size() - at < 4) return false;
        v = Byte(at) | Byte(at + 1) << 8 | Byte(at + 2) << 16 |
            static_cast<std::uint32_t>(Byte(at + 3)) << 24;
        return true;
    }
    // A zero-ended 8-bit text starting at `at` and ending before `end`.
    bool AnsiZ(std::size_t at, std::size_t end, std::string& out) const {
        // `end` may come from a size stored in the file, so it is cut to the real length. When
        // `at` is at or past `end` the loop does not run, and `out` keeps its old value.
        end = std::min(end, bytes_.size());
        for (std::size_t i = at; i < end; ++i)
            if (bytes_[i] == '\0') {
                out = Cp1252ToUtf8(bytes_.substr(at, i - at));
                return true;
            }
        return false;
    }
    // A zero-ended UTF-16 text.
    bool WideZ(std::size_t at, std::size_t end, std::string& out) const {
        end = std::min(end, bytes_.size());
        // Steps by whole code units from `at`. In the bytes 41 00 00 01 the two middle zeros
        // belong to different characters, so they must not count as the end mark.
        for (std::size_t i = at; i + 1 < end; i += 2)
            if (bytes_[i] == '\0' && bytes_[i + 1] == '\0') {
                out = Utf16LeToUtf8(bytes_.substr(at, i - at));
                return true;
            }
        return false;
    }
    // A count of zero is accepted even at the very end of the bytes and gives an empty view. The
    // view points into the caller's bytes and is valid only as long as they are.
    bool Slice(std::size_t at, std::size_t count, std::string_view& out) const {
        if (at > bytes_.size() || bytes_.size() - at < count) return false;
        out = bytes_.substr(at, count);
        return true;
    }

private:
    // The cast to an unsigned byte comes first because char may be signed: 0xE9 would otherwise
    // widen to 0xFFFFFFE9 and spoil the values that U16 and U32 put together.
    std::uint32_t Byte(std::size_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }
    std::string_view bytes_;
};

// Picks the shortest form for the code point. U+20AC takes the three-byte branch and becomes E2 82
// AC. Surrogate values are not filtered here, so Utf16LeToUtf8 replaces them before calling.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The LinkInfo block at `at`: the target it names, empty when it names none. False when
// the block does not fit the file.
bool ReadLinkInfo(const Reader& r, std::size_t at, std::uint32_t& blockSize, std::string& target) {
    std::uint32_t headerSize = 0, flags = 0, localOffset = 0, networkOffset = 0, suffixOffset = 0;
    // Reading the size first proves that `at` lies inside the file, so `r.Size() - at` cannot
    // wrap. The minimum of 0x1C bytes covers the seven 32-bit fields, the last of which is read at
    // offset 24.
    if (!r.U32(at, blockSize) || blockSize < 0x1C || blockSize > r.Size() - at) return false;
    if (!r.U32(at + 4, headerSize) || !r.U32(at + 8, flags) || !r.U32(at + 16, localOffset) ||
        !r.U32(at + 20, networkOffset) || !r.U32(at + 24, suffixOffset))
        return false;
    if (headerSize < 0x1C || headerSize > blockSize) return false;
    const std::size_t end = at + blockSize;
    std::uint32_t localOffsetW = 0, suffixOffsetW = 0;
    // The two Unicode offsets stand at 28 and 32, so a header must be at least 0x24 (36) bytes
    // long to hold them. In a shorter header those positions already belong to other data.
    const bool hasUnicode =
        headerSize >= 0x24 && r.U32(at + 28, localOffsetW) && r.U32(at + 32, suffixOffsetW);

    std::string suffix;
    // The offsets count from the start of the block, and zero means absent. A failed read is not
    // an error: `suffix` just stays empty, and the 8-bit copy below is tried.
    if (hasUnicode && suffixOffsetW != 0 && suffixOffsetW < blockSize)
        r.WideZ(at + suffixOffsetW, end, suffix);
    if (suffix.empty() && suffixOffset != 0 && suffixOffset < blockSize)
        r.AnsiZ(at + suffixOffset, end, suffix);

    std::string base;
    if (flags & kVolumeIdAndLocalBasePath) {
        if (hasUnicode && localOffsetW != 0 && localOffsetW < blockSize)
            r.WideZ(at + localOffsetW, end, base);
        if (base.empty() && localOffset != 0 && localOffset < blockSize) r.AnsiZ(at + localOffset, end, base);
    }
    // Used when no local path was found. The offset test also puts `link` before `end`, which the
    // subtraction `end - link` below relies on.
    if (base.empty() && (flags & kCommonNetworkRelativeLink) && networkOffset != 0 &&
        networkOffset < blockSize) {
        // CommonNetworkRelativeLink: size, flags, net-name offset, device-name offset, provider,
        // and the Unicode net-name offset when the net-name offset is above 0x14.
        const std::size_t link = at + networkOffset;
        std::uint32_t linkSize = 0, netNameOffset = 0, netNameOffsetW = 0;
        if (r.U32(link, linkSize) && linkSize >= 0x14 && linkSize <= end - link &&
            r.U32(link + 8, netNameOffset)) {
            const std::size_t linkEnd = link + linkSize;
            if (netNameOffset > 0x14 && r.U32(link + 20, netNameOffsetW) && netNameOffsetW < linkSize)
                r.WideZ(link + netNameOffsetW, linkEnd, base);
            if (base.empty() && netNameOffset < linkSize) r.AnsiZ(link + netNameOffset, linkEnd, base);
            // The share name and the suffix need a separator between them: "\\server\share" and
            // "a.jpg" give "\\server\share\a.jpg". A local base path is joined to the suffix as it
            // stands.
            if (!base.empty() && !suffix.empty() && base.back() != '\\') base += '\\';
        }
    }
    // A suffix without a base is no usable path, so the target is left empty. The function still
    // returns true, because the caller needs blockSize to step over the block.
    target = base.empty() ? std::string() : base + suffix;
    return true;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    // 0x80..0x9F differ from Latin-1; 0 marks the five unassigned places.
    static constexpr std::uint16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    for (unsigned char c : text) {
        std::uint32_t cp = c;
        // Outside 0x80..0x9F the byte value is the code point itself. Inside it the table decides:
        // 0x80 becomes U+20AC, while 0x81 has a zero entry and becomes U+FFFD.
        if (c >= 0x80 && c < 0xA0) cp = kHigh[c - 0x80] ? kHigh[c - 0x80] : 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    // The bound needs two bytes for a unit, so an odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u = static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t lo =
                static_cast<std::uint8_t>(bytes[i + 2]) | static_cast<std::uint8_t>(bytes[i + 3]) << 8;
            if (lo >= 0xDC00 && lo < 0xE000) {
                // Joins a high and a low surrogate, ten bits from each. D83D DE00 gives 0x10000 +
                // 0xF400 + 0x200 = U+1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                // Together with the loop's own step this passes over both units of the pair.
                i += 2;
                continue;
            }
        }
        // Reached by a low surrogate on its own, or a high one with no low one after it. Just this
        // unit is replaced; the next one is decoded normally.
        if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
        AppendUtf8(out, u);
    }
    return out;
}

bool LooksLikeShellLink(std::string_view bytes) {
    Reader r(bytes);
    std::uint32_t size = 0;
    // Requiring the full 76 bytes covers the class id at offsets 4 to 19 as well as the flags that
    // ParseShellLink reads at offset 20.
    if (!r.U32(0, size) || size != kHeaderSize || bytes.size() < kHeaderSize) return false;
    return std::memcmp(bytes.data() + 4, kLinkClsid.data(), kLinkClsid.size()) == 0;
}

std::optional<ShellLinkData> ParseShellLink(std::string_view bytes) {
    if (!LooksLikeShellLink(bytes)) return std::nullopt;
    Reader r(bytes);
    std::uint32_t flags = 0;
    if (!r.U32(20, flags)) return std::nullopt;
    std::size_t at = kHeaderSize;

    if (flags & kHasLinkTargetIdList) {  // the shell's item list: skipped
        std::uint32_t idListSize = 0;
        if (!r.U16(at, idListSize)) return std::nullopt;
        at += 2;
        // The stored size does not include its own two bytes, which is why `at` moves past them
        // before the comparison.
        if (idListSize > r.Size() - at) return std::nullopt;
        at += idListSize;
    }

    ShellLinkData data;
    std::string linkInfoTarget;
    if (flags & kHasLinkInfo) {
        std::uint32_t blockSize = 0;
        if (!ReadLinkInfo(r, at, blockSize, linkInfoTarget)) return std::nullopt;
        at += blockSize;
        // Even when the target is to be ignored, the block has been read and stepped over, since
        // the strings begin right after it.
        if (flags & kForceNoLinkInfo) linkInfoTarget.clear();
    }

    // The string data, in this order, each a character count and the characters.
    const bool unicode = flags & kIsUnicode;
    // Each call moves the shared position `at` past one string, so the calls below must keep the
    // stored order and none may be dropped.
    auto readString = [&](std::string& out) {
        std::uint32_t count = 0;
        if (!r.U16(at, count)) return false;
        at += 2;
        // The count is in characters, and a UTF-16 unit takes two bytes: 65535 units need 131070
        // bytes, more than 16 bits can hold.
        const std::size_t length = unicode ? std::size_t{count} * 2 : count;
        std::string_view chars;
        if (!r.Slice(at, length, chars)) return false;
        at += length;
        out = unicode ? Utf16LeToUtf8(chars) : Cp1252ToUtf8(chars);
        return true;
    };
    // Read to check that the last string fits the file; its text is not returned.
    std::string icon;
    // A string that runs past the end means the file is cut short or damaged: no target.
    bool stringsOk = true;
    if (stringsOk && (flags & kHasName)) stringsOk = readString(data.description);
    if (stringsOk && (flags & kHasRelativePath)) stringsOk = readString(data.relativePath);
    if (stringsOk && (flags & kHasWorkingDir)) stringsOk = readString(data.workingFolder);
    if (stringsOk && (flags & kHasArguments)) stringsOk = readString(data.arguments);
    if (stringsOk && (flags & kHasIconLocation)) stringsOk = readString(icon);

    if (!stringsOk) return std::nullopt;
    // The relative path stands in when LinkInfo is absent, switched off by its flag or names no
    // target.
    data.target = !linkInfoTarget.empty() ? linkInfoTarget : data.relativePath;
    if (data.target.empty()) return std::nullopt;
    return data;
}

}  // namespace os
