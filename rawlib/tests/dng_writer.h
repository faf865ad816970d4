// dng_writer.h — writes small DNG files for the tests: a 16-bit colour-filter (RGGB)
// main image in IFD0 with the DNG tags LibRaw needs, an Exif directory with the camera
// values, and optionally a preview directory holding a JPEG or an 8-bit RGB bitmap.
// Header-only, shared by the library's tests and the RAW picture class's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_raw {

// Builds a small DNG in memory from a set of options and makes plain RGB test pictures to go with
// it. WriteDng first turns the options into sample bytes and lists of directory entries, then
// works out where each directory and block will lie, and last writes everything in that same
// order. The helpers in dng_detail encode values low byte first, matching the file header. Entries
// that point at another block hold zero until the layout is known. The options are written as
// given, so sizes and pixel data have to agree with each other.
struct DngOptions {
    int width = 96;
    int height = 64;
    // Goes into the orientation tag alone; the samples are laid out the same way whatever its
    // value.
    int orientation = 1;
    std::string make = "Brontel";
    std::string model = "Testcam 1";
    // Written twice, into the main directory and into the Exif directory.
    std::string dateTime = "2024:05:06 07:08:09";
    // Stored as a 16-bit value, so anything above 65535 would lose its high bits.
    int iso = 200;
    // The camera's white balance as AsShotNeutral (1, 1, 1); without it the camera gives no
    // multipliers.
    bool asShotNeutral = true;
    // The scene as linear values 0..4095 of red (0), green (1) and blue (2) at a pixel.
    // The default is bright grey in the left third and dark grey elsewhere.
    std::function<int(int x, int y, int colour)> scene = [](int x, int, int) { return x < 32 ? 3600 : 400; };
    // A preview: a complete JPEG file, or 8-bit RGB pixels (previewWidth x previewHeight x 3).
    std::vector<std::uint8_t> jpegPreview;
    // Used when jpegPreview is empty; if both are filled, the JPEG wins.
    std::vector<std::uint8_t> rgbPreview;
    // The preview directory takes its size from here for a JPEG too; the stream itself is not
    // examined.
    int previewWidth = 0;
    int previewHeight = 0;
};

namespace dng_detail {

// Names the block whose file offset replaces an entry's value when the directories are written;
// kNone keeps the entry's own bytes.
enum Fixup { kNone, kRawStrip, kPreviewStrip, kExifIfd, kSubIfd };

// One directory entry before layout. The count is in values, not bytes: three 16-bit values have
// count 3 and six bytes. The length of bytes decides whether the value sits in the entry or in the
// data area.
struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count;
    std::vector<std::uint8_t> bytes;
    Fixup fixup = kNone;
};

// Keeps the low 16 bits, low byte first: 4095 becomes FF 0F.
inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
inline Entry Short(std::uint16_t tag, std::vector<std::uint32_t> values) {
    Entry e{tag, 3, std::uint32_t(values.size()), {}};
    for (auto v : values) Put16(e.bytes, v);
    return e;
}
inline Entry Long(std::uint16_t tag, std::uint32_t value, Fixup fixup = kNone) {
    Entry e{tag, 4, 1, {}, fixup};
    Put32(e.bytes, value);
    return e;
}
inline Entry Bytes(std::uint16_t tag, std::vector<std::uint8_t> values) {
    return Entry{tag, 1, std::uint32_t(values.size()), std::move(values)};
}
// The closing NUL is part of the count, so the default date of 19 characters has count 20.
inline Entry Ascii(std::uint16_t tag, const std::string& text) {
    Entry e{tag, 2, std::uint32_t(text.size() + 1), std::vector<std::uint8_t>(text.begin(), text.end())};
    e.bytes.push_back(0);
    return e;
}
// Each value is a numerator and a denominator of 32 bits, so the nine matrix values take 72 bytes
// with count 9. Negative numerators keep their two's complement bits, which the signed type tells
// a reader to expect.
inline Entry Rational(std::uint16_t tag, std::vector<std::pair<std::int32_t, std::int32_t>> values,
                      bool isSigned) {
    Entry e{tag, std::uint16_t(isSigned ? 10 : 5), std::uint32_t(values.size()), {}};
    for (auto [n, d] : values) Put32(e.bytes, std::uint32_t(n)), Put32(e.bytes, std::uint32_t(d));
    return e;
}

}  // namespace dng_detail

inline std::vector<std::uint8_t> WriteDng(const DngOptions& o) {
    using namespace dng_detail;
    // The main image, RGGB.
    std::vector<std::uint8_t> raw;
    raw.reserve(std::size_t(o.width) * o.height * 2);
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x) {
            // Even rows alternate red and green, odd rows green and blue, the same order as the 0,
            // 1, 1, 2 pattern entry below.
            const int colour = (y % 2 == 0) ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
            // The limit of 4095 matches the value stored under tag 50717, whatever the scene
            // function returns.
            Put16(raw, std::uint32_t(std::clamp(o.scene(x, y, colour), 0, 4095)));
        }
    const bool jpeg = !o.jpegPreview.empty();
    const bool bitmap = !o.rgbPreview.empty();
    // Without a preview this refers to an empty vector, so appending it at the end adds nothing.
    const std::vector<std::uint8_t>& preview = jpeg ? o.jpegPreview : o.rgbPreview;

    std::vector<Entry> ifd0 = {
        Long(254, 0),
        Long(256, std::uint32_t(o.width)),
        Long(257, std::uint32_t(o.height)),
        Short(258, {16}),
        Short(259, {1}),
        Short(262, {32803}),
        Ascii(271, o.make),
        Ascii(272, o.model),
        Long(273, 0, kRawStrip),
        Short(274, {std::uint32_t(o.orientation)}),
        Short(277, {1}),
        Long(278, std::uint32_t(o.height)),
        Long(279, std::uint32_t(raw.size())),
        Short(284, {1}),
        Ascii(306, o.dateTime),
    };
    if (jpeg || bitmap) ifd0.push_back(Long(330, 0, kSubIfd));
    for (Entry e : {Short(33421, {2, 2}), Bytes(33422, {0, 1, 1, 2}), Long(34665, 0, kExifIfd),
                    Bytes(50706, {1, 4, 0, 0}), Bytes(50707, {1, 1, 0, 0}),
                    Ascii(50708, o.make + " " + o.model), Long(50714, 0), Long(50717, 4095),
                    // XYZ to camera: the sensor sees linear sRGB.
                    Rational(50721,
                             {{32406, 10000},
                              {-15372, 10000},
                              {-4986, 10000},
                              {-9689, 10000},
                              {18758, 10000},
                              {415, 10000},
                              {557, 10000},
                              {-2040, 10000},
                              {10570, 10000}},
                             true),
                    Short(50778, {21})})
        ifd0.push_back(e);
    if (o.asShotNeutral) ifd0.push_back(Rational(50728, {{1, 1}, {1, 1}, {1, 1}}, false));
    std::vector<Entry> exif = {
        Rational(33434, {{1, 125}}, false),   Rational(33437, {{56, 10}}, false),
        Short(34855, {std::uint32_t(o.iso)}), Ascii(36867, o.dateTime),
        Rational(37386, {{50, 1}}, false),
    };
    // Stays empty without a preview; then it takes no room in the layout and is not written.
    std::vector<Entry> sub;
    if (jpeg || bitmap)
        sub = {Long(254, 1),
               Long(256, std::uint32_t(o.previewWidth)),
               Long(257, std::uint32_t(o.previewHeight)),
               Short(258, {8, 8, 8}),
               Short(259, {jpeg ? 7u : 1u}),
               Short(262, {jpeg ? 6u : 2u}),
               Long(273, 0, kPreviewStrip),
               Short(277, {3}),
               Long(278, std::uint32_t(o.previewHeight)),
               Long(279, std::uint32_t(preview.size())),
               Short(284, {1})};

    // Two bytes of entry count, twelve per entry and four for the link to a next directory.
    auto ifdSize = [](const std::vector<Entry>& v) { return std::uint32_t(2 + 12 * v.size() + 4); };
    const std::uint32_t ifd0At = 8;
    // All entries must be in the lists before this point, since a later one would shift every
    // offset. With the default options the main directory has 26 entries and takes 318 bytes, so
    // Exif starts at 326.
    const std::uint32_t exifAt = ifd0At + ifdSize(ifd0);
    const std::uint32_t subAt = exifAt + ifdSize(exif);
    const std::uint32_t dataAt = subAt + (sub.empty() ? 0 : ifdSize(sub));
    // Values longer than four bytes follow the directories, in the order the entries are written.
    for (auto* list : {&ifd0, &exif, &sub})
        std::sort(list->begin(), list->end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    // The sort puts tags in the ascending order TIFF requires, moving 50728 ahead of 50778. It has
    // to come before the values are collected, because their offsets are later handed out by
    // position.
    std::vector<std::uint8_t> data;
    std::vector<std::uint32_t> valueAt;
    for (auto* list : {&ifd0, &exif, &sub})
        for (Entry& e : *list)
            if (e.bytes.size() > 4) {
                // Pads so that each value starts at an even offset; the directories before it have
                // an even total size.
                if (data.size() % 2) data.push_back(0);
                valueAt.push_back(dataAt + std::uint32_t(data.size()));
                data.insert(data.end(), e.bytes.begin(), e.bytes.end());
            }
    if (data.size() % 2) data.push_back(0);
    const std::uint32_t rawAt = dataAt + std::uint32_t(data.size());
    const std::uint32_t previewAt = rawAt + std::uint32_t(raw.size());

    std::vector<std::uint8_t> out = {'I', 'I', 42, 0};
    Put32(out, ifd0At);
    // Shared by the writeIfd calls, so it runs on from one directory to the next in step with
    // valueAt.
    std::size_t nextValue = 0;
    auto writeIfd = [&](std::vector<Entry>& v) {
        Put16(out, std::uint32_t(v.size()));
        for (Entry& e : v) {
            Put16(out, e.tag), Put16(out, e.type), Put32(out, e.count);
            std::uint32_t fixed = 0;
            switch (e.fixup) {
                case kRawStrip:
                    fixed = rawAt;
                    break;
                case kPreviewStrip:
                    fixed = previewAt;
                    break;
                case kExifIfd:
                    fixed = exifAt;
                    break;
                case kSubIfd:
                    fixed = subAt;
                    break;
                case kNone:
                    break;
            }
            if (e.fixup != kNone) {
                Put32(out, fixed);
            } else if (e.bytes.size() > 4) {
                Put32(out, valueAt[nextValue++]);
            } else {
                // A short value sits at the front of the four-byte field with zeros behind it: 16
                // becomes 10 00 00 00.
                std::vector<std::uint8_t> v4 = e.bytes;
                v4.resize(4, 0);
                out.insert(out.end(), v4.begin(), v4.end());
            }
        }
        // A zero link ends the chain; the Exif and preview directories are reached through their
        // own entries instead.
        Put32(out, 0);
    };
    // This order must match both the computed offsets and the order in which valueAt was filled.
    writeIfd(ifd0);
    writeIfd(exif);
    if (!sub.empty()) writeIfd(sub);
    // Data, samples and preview follow in the order assumed by dataAt, rawAt and previewAt.
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), raw.begin(), raw.end());
    out.insert(out.end(), preview.begin(), preview.end());
    return out;
}

// A binary PPM (P6) of 8-bit RGB pixels.
inline std::string MakePpm(int width, int height, const std::vector<std::uint8_t>& rgb) {
    std::string s = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    // Copies by range, so zero bytes in the pixels do not cut the text short.
    s.append(rgb.begin(), rgb.end());
    return s;
}

// width x height RGB pixels: red in the top half, blue in the bottom half.
inline std::vector<std::uint8_t> RedOverBlue(int width, int height) {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // An odd height gives the extra row to blue: of 5 rows, 2 are red and 3 blue.
            const bool top = y < height / 2;
            rgb.push_back(top ? 220 : 20), rgb.push_back(20), rgb.push_back(top ? 20 : 220);
        }
    return rgb;
}

}  // namespace testing_raw
