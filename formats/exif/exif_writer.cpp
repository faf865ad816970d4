// exif_writer.cpp — orientation and RAW conversion blocks, and their insertion into files.
#include "formats/exif/exif_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/os/path_tools.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/exceptions.h"

namespace formats {

namespace {

// Appends the low 16 bits, low byte first; higher bits are dropped, so 274 becomes 12 01. Both
// blocks built below open with a 49 49 header, so every number in them has to go through this byte
// order.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One directory entry waiting to be written. The count is in values, not bytes: a single rational
// has count 1 but eight bytes of value, while types 2 and 7 have one byte per count.
struct Entry {
    std::int32_t tag, type;
    std::uint32_t count;
    std::vector<std::uint8_t> value;  // little-endian bytes of the value
};

// Rounds to the nearest integer and clamps to 32 bits. Negative numbers pass through int32 first,
// because converting a negative double straight to an unsigned type is undefined; -1 gives FF FF
// FF FF, which signed types read back as -1.
std::uint32_t RoundedU32(double v) {
    const double r = std::nearbyint(v);
    if (r < 0) return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::max(r, -2147483648.0)));
    return static_cast<std::uint32_t>(std::min(r, 4294967295.0));
}

// Eight bytes, numerator then denominator. The denominator sets the precision kept: an f-number of
// 2.8 with 100 is stored as 280/100.
std::vector<std::uint8_t> Rational(double value, double denominator) {
    std::vector<std::uint8_t> out;
    PutU32(out, RoundedU32(value * denominator));
    PutU32(out, RoundedU32(denominator));
    return out;
}

// The copied value of a source tag in little-endian form; false when it cannot be read.
bool CopiedValue(ExifBytes source, std::int64_t tiff, Entry& e) {
    // Tag, type and count must already be set in the entry. The values are decoded to numbers and
    // encoded again rather than copied as bytes, since the source may be big-endian and the new
    // block is little-endian.
    ExifTagValues v;
    if (!ReadExifTag(source, tiff, e.tag, v)) return false;
    e.value.clear();
    switch (e.type) {
        case 1:
            for (double x : v.Values) e.value.push_back(static_cast<std::uint8_t>(RoundedU32(x)));
            break;
        case 3:
            for (double x : v.Values) PutU16(e.value, RoundedU32(x));
            break;
        case 4:
        case 9:
            for (double x : v.Values) PutU32(e.value, RoundedU32(x));
            break;
        case 5:
        case 10:
            // Numerator and denominator are copied as a pair, so the fraction stays as the source
            // wrote it instead of being rebuilt from its quotient.
            for (std::size_t i = 0; i < v.Numerators.size(); ++i) {
                PutU32(e.value, RoundedU32(v.Numerators[i]));
                PutU32(e.value, RoundedU32(v.Denominators[i]));
            }
            break;
        case 2:
        case 7: {
            // Exactly `count` bytes, so that the entry describes what is written even
            // where the source's text ran past the end of its block.
            std::string text = v.Text;
            text.resize(e.count, '\0');
            e.value.assign(text.begin(), text.end());
            break;
        }
        // Types without an encoding here are refused, and the caller then leaves the tag out.
        default:
            return false;
    }
    return true;
}

}  // namespace

// Returns a fixed 68-byte TIFF structure without the "Exif" prefix: a first directory with the
// orientation and a pointer to a second directory holding one tag. Offsets count from the first
// byte of this structure.
std::vector<std::uint8_t> BuildOrientationExifBlock(std::int32_t orientation) {
    std::vector<std::uint8_t> b = {0x49, 0x49, 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00};
    PutU16(b, 2);
    PutU16(b, 274), PutU16(b, 3), PutU32(b, 1);
    // Orientation is a short, but the value field is four bytes wide. Written little-endian, 6
    // becomes 06 00 00 00, so the short sits in the first two bytes where readers expect it.
    PutU32(b, static_cast<std::uint8_t>(orientation));
    PutU16(b, 34665), PutU16(b, 4), PutU32(b, 1);
    // Offset of the second directory: 8 header bytes, 2 for the entry count, 24 for two entries, 4
    // for the next-directory link and 4 of filler make 42. Adding an entry or dropping the filler
    // moves it.
    PutU32(b, 42);
    PutU32(b, 0);  // no next directory
    PutU32(b, 0);  // filler
    PutU16(b, 1);
    PutU16(b, 37383), PutU16(b, 3), PutU32(b, 1);
    PutU32(b, 1);
    PutU32(b, 0);
    // These last eight bytes bring the structure to 68 bytes, the size that the fixed segment
    // length in WriteJpegWithNewExif counts on.
    PutU32(b, 0), PutU32(b, 0);
    return b;
}

bool WriteJpegWithNewExif(const std::string& sourceName, const std::string& targetName,
                          std::int32_t orientation) {
    TExifBlock existing;
    // A file that already has a block behind its start marker is refused, so a second one is not
    // put in front of it.
    if (ReadExifBlockFromFile(sourceName, existing)) return false;

    os::UniqueFd src(::open(sourceName.c_str(), O_RDONLY | O_CLOEXEC));
    if (src.Get() < 0) return false;
    std::uint8_t marker[2];
    // This read also moves the source past its start marker. The copy loop below begins at that
    // position, because the new head brings its own FF D8.
    if (::read(src.Get(), marker, 2) != 2 || marker[0] != 0xFF || marker[1] != 0xD8) return false;

    // The new file is made beside the target and renamed over it only when complete; it takes
    // the permissions of the one it replaces (or of the source).
    struct stat st {};
    const unsigned mode = ::fstat(src.Get(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    try {
        ReplaceFileAtomically(
            targetName,
            [&](int dst) {
                // Start marker, APP1 marker and big-endian segment length. 0x004C is 76: 2 for the
                // length field itself, 6 for the "Exif" prefix and 68 for the structure; it must
                // change with the block's size.
                std::vector<std::uint8_t> head = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x4C};
                head.insert(head.end(), std::begin(kExifHeaderText), std::end(kExifHeaderText));
                const std::vector<std::uint8_t> block = BuildOrientationExifBlock(orientation);
                head.insert(head.end(), block.begin(), block.end());
                WriteAllToFd(dst, head.data(), head.size());
                std::vector<std::uint8_t> buf(1 << 16);
                while (true) {
                    const ssize_t r = ::read(src.Get(), buf.data(), buf.size());
                    if (r < 0 && errno == EINTR) continue;
                    // Leaving by exception keeps a failed read apart from the end of the file; a
                    // plain break would pass off a truncated copy as complete.
                    if (r < 0) throw EReadError("Stream read error");
                    if (r == 0) break;
                    WriteAllToFd(dst, buf.data(), static_cast<std::size_t>(r));
                }
            },
            {.newFileMode = mode, .followLink = false});
    } catch (const EStreamError&) {
        return false;  // the photo is left as it was
    }
    return true;
}

bool CheckExifFileWritable(const std::string& fileName) {
    TExifBlock block;
    // A file without a readable block gives false even if it could be opened for writing.
    if (!ReadExifBlockFromFile(fileName, block)) return false;
    // Opening for writing answers the question; nothing is written, so the photo and
    // its modification time stay as they were.
    os::UniqueFd fd(::open(fileName.c_str(), O_WRONLY | O_CLOEXEC));
    return fd.Get() >= 0;
}

// Builds a whole block, prefix included, with a single directory. Tags that can be copied from the
// source come first, and the camera values only fill gaps. With no entries at all the result is
// still a well-formed block of 20 bytes.
std::vector<std::uint8_t> BuildRawExifBlock(ExifBytes source, std::int64_t sourceTiff,
                                            const RawExifValues& camera) {
    std::vector<Entry> entries;
    bool found[7] = {};  // 34855, 33434, 33437, 37386, 271, 272, any date
    if (sourceTiff >= 0 && sourceTiff < static_cast<std::int64_t>(source.size())) {
        const bool le = IsLittleEndianTiff(source.subspan(static_cast<std::size_t>(sourceTiff)));
        for (const TExifDescriptions& d : ExifTagTable()) {
            std::int32_t type, count;
            if (FindExifTag(source, sourceTiff, type, count, d.Tag, le) < 0) continue;
            Entry e{d.Tag, type, static_cast<std::uint32_t>(count), {}};
            // The found flags are set only after a successful copy, so a tag that is present but
            // unreadable can still be supplied from the camera values.
            if (!CopiedValue(source, sourceTiff, e)) continue;
            entries.push_back(std::move(e));
            switch (d.Tag) {
                case 34855:
                    found[0] = true;
                    break;
                case 33434:
                    found[1] = true;
                    break;
                case 33437:
                    found[2] = true;
                    break;
                case 37386:
                    found[3] = true;
                    break;
                case 271:
                    found[4] = true;
                    break;
                case 272:
                    found[5] = true;
                    break;
                // Any one of the three date tags is enough to keep the camera's date from being
                // added as 306.
                case 306:
                case 36867:
                case 36868:
                    found[6] = true;
                    break;
            }
        }
    }
    // TIFF wants entries in ascending tag order. The table walk delivers them so, and this inserts
    // before the first larger tag: 271 added to 306 and 33434 goes to the front.
    auto add = [&](Entry e) {
        const auto at =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& x) { return x.tag > e.tag; });
        entries.insert(at, std::move(e));
    };
    auto text = [](std::int32_t tag, const std::string& s) {
        return Entry{tag, 2, static_cast<std::uint32_t>(s.size()),
                     std::vector<std::uint8_t>(s.begin(), s.end())};
    };
    auto known = [](double v) { return v != -1 && v != 0; };
    // Only -1 means unknown here, so a speed of 0 is written, unlike the three rationals below,
    // where 0 counts as unknown too.
    if (!found[0] && camera.IsoSpeed != -1) {
        Entry e{34855, 4, 1, {}};
        PutU32(e.value, static_cast<std::uint32_t>(camera.IsoSpeed));
        add(std::move(e));
    }
    if (!found[1] && known(camera.ExposureTime)) add({33434, 5, 1, Rational(camera.ExposureTime, 100000)});
    if (!found[2] && known(camera.FNumber)) add({33437, 5, 1, Rational(camera.FNumber, 100)});
    if (!found[3] && known(camera.FocalLength)) add({37386, 5, 1, Rational(camera.FocalLength, 10)});
    if (!found[4] && !camera.Make.empty()) add(text(271, camera.Make));
    if (!found[5] && !camera.Model.empty()) add(text(272, camera.Model));
    if (!found[6] && !camera.DateTime.empty()) add(text(306, camera.DateTime));

    const std::uint32_t n = static_cast<std::uint32_t>(entries.size());
    std::vector<std::uint8_t> out(std::begin(kExifHeaderText), std::end(kExifHeaderText));
    const std::uint8_t tiffHeader[8] = {0x49, 0x49, 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00};
    out.insert(out.end(), std::begin(tiffHeader), std::end(tiffHeader));
    PutU16(out, n);
    std::vector<std::uint8_t> data;
    // Where values too long for their entry begin, counted from the TIFF header and not from the
    // "Exif" prefix: 8 header bytes, 2 for the count, 12 per entry and 4 for the next-directory
    // link. With two entries that is 38.
    const std::uint32_t dataStart = 14 + 12 * n;
    for (const Entry& e : entries) {
        PutU16(out, static_cast<std::uint32_t>(e.tag));
        PutU16(out, static_cast<std::uint32_t>(e.type));
        PutU32(out, e.count);
        // Values of up to four bytes stand in the entry itself, left-aligned and padded with
        // zeros; a three-byte text "abc" becomes 61 62 63 00. Rationals always go to the data
        // area.
        const bool inField = (e.type == 5 || e.type == 10) ? false : e.value.size() <= 4;
        if (inField) {
            std::uint8_t field[4] = {};
            std::copy(e.value.begin(), e.value.end(), field);
            out.insert(out.end(), field, field + 4);
        } else {
            // The offset must be taken before the value is appended, while the size of the data
            // still marks where this value will start. With two rationals as the only entries, the
            // offsets are 38 and 46.
            PutU32(out, dataStart + static_cast<std::uint32_t>(data.size()));
            data.insert(data.end(), e.value.begin(), e.value.end());
        }
    }
    // The zero link ends the directory chain and must come before the data, since dataStart has
    // counted its four bytes.
    PutU32(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace formats
