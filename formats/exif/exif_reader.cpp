// exif_reader.cpp — bounded TIFF directory walk, tag values and their texts.
#include "formats/exif/exif_reader.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/vcl/base/streams.h"

namespace formats {

namespace {

// Finds tags in a raw EXIF block and turns their values into readable texts. FindExifTag searches
// the first TIFF directory and then the Exif directory it points to, ReadExifTag decodes the value
// found, ExifValueText words it by the table's kind, and CleanExifText tidies the result. The
// summary getters and the full listing run on that chain, while the orientation reader stops at
// the decoded value. Offsets from the data are held in 64 bits and tested against the block's size
// before bytes are read. Nothing is cached, so each lookup walks the directories again.
constexpr TExifDescriptions kTags[] = {
    {256, "Image Width-A", 0},
    {257, "Image Height-A", 0},
    {258, "Bits Per Sample", 0},
    {270, "Image Description", 0},
    {271, "Make", 0},
    {272, "Model", 0},
    {274, "Orientation", 1},
    {277, "Samples Per Pixel", 0},
    {282, "*X DPI Resolution", 0},
    {283, "*Y DPI Resolution", 0},
    {305, "Sofware Used", 0},
    {306, "Date/Time", 0},
    {315, "Image Created By", 0},
    {33432, "Copyright", 0},
    {33434, "Exposure Time", 3},
    {33437, "F-Stop", 0},
    {34850, "Exposure Program", 9},
    {34855, "ISO Speed Setting", 0},
    {36864, "Exif Version", 0},
    {36867, "Date/Time Original", 0},
    {36868, "Date/Time Digitized", 0},
    {37377, "Shutter Speed", 4},
    {37378, "Aperture", 2},
    {37379, "Brightness Bias", 0},
    {37380, "Exposure Bias(+,-)", 13},
    {37381, "Maximum Lens Aperture", 0},
    {37382, "Subject Distance", 11},
    {37383, "Metering Mode", 6},
    {37384, "Light Source", 7},
    {37385, "Flash", 8},
    {37386, "Focal Length", 12},
    {37500, "*Manufacturer Notes", 0},
    {37510, "User Comment", 0},
    {40962, "Image Width", 0},
    {40963, "Image Height", 0},
    {40964, "Related Audio File", 0},
    {41483, "Flash Energy Used", 0},
    {41493, "Exposure Index", 0},
    {41495, "Sensing Method", 10},
    {41728, "*File Source", 0},
    {41729, "Scene Type", 0},
};
// The third column picks the wording in EnumerationText or RationalText; 0 means no special
// wording. A name that starts with '*' can be looked up but is left out of the full listing. The
// rows ascend by tag, and the listing relies on that for its order.
static_assert(std::size(kTags) == 41);

constexpr std::int32_t kExifDirectoryTag = 34665;

// Null for a tag outside the table; callers then use an empty name and kind 0.
const TExifDescriptions* FindDescription(std::int32_t tag) {
    for (const TExifDescriptions& d : kTags)
        if (d.Tag == tag) return &d;
    return nullptr;
}

bool InBlock(ExifBytes block, std::int64_t pos) {
    return pos >= 0 && pos < static_cast<std::int64_t>(block.size());
}

// Searches one directory; the result is the block position of the matching entry, or
// -1. `exifDirectory` receives the Exif directory pointer when one is seen.
std::int64_t ScanDirectory(ExifBytes block, std::int64_t tiffStart, std::int64_t dirOffset, std::int32_t tag,
                           bool le, std::int64_t* exifDirectory) {
    const std::int64_t end = static_cast<std::int64_t>(block.size());
    // TIFF offsets count from the TIFF header, not from the start of the block.
    const std::int64_t dir = tiffStart + dirOffset;
    if (dir >= end) return -1;
    // A directory is a 2-byte entry count followed by 12-byte entries: tag at 0, type at 2, value
    // count at 4, value field at 8. A count beyond the block reads as -1.
    const std::int64_t n = ReadTiffValue(block, dir, le, 3);
    if (n < 0) return -1;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t entry = dir + 2 + 12 * i;
        // Ends the search at the first entry that does not fit whole. A count that is too large
        // cannot run past the block, and callers may read all twelve bytes of a returned entry.
        if (entry + 12 > end) return -1;
        const std::int64_t entryTag = ReadTiffValue(block, entry, le, 3);
        if (entryTag == tag) return entry;
        // Noted in passing, so the pointer is known by the time the loop ends without a match.
        if (exifDirectory && entryTag == kExifDirectoryTag)
            *exifDirectory = ReadTiffValue(block, entry + 8, le, 4);
    }
    return -1;
}

// The platform's general float text: up to 15 significant digits, fixed notation for
// values from 0.00001 up to 15 digits before the point, else "1.5E-7" style.
std::string GeneralFloatText(double v) {
    // Settled first, because the text of an infinity or NaN has no exponent for the parsing below
    // to find.
    if (v == 0 || !std::isfinite(v)) return v == 0 ? "0" : (std::isnan(v) ? "NAN" : (v > 0 ? "INF" : "-INF"));
    char buf[64];
    // One digit before the point and 14 after make 15 significant digits; the exponent is read
    // after rounding.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    std::string s = buf;
    const auto epos = s.find('e');
    const int exponent = std::atoi(s.c_str() + epos + 1);
    std::string mantissa = s.substr(0, epos);
    auto strip = [](std::string t) {
        if (t.find('.') != std::string::npos) {
            while (!t.empty() && t.back() == '0') t.pop_back();
            if (!t.empty() && t.back() == '.') t.pop_back();
        }
        return t;
    };
    if (std::fabs(v) >= 0.00001 && exponent < 15) {
        // Decimals are chosen to keep 15 digits in all: 1234.5 has exponent 3, so 11 decimals are
        // printed and the trailing zeros stripped, giving "1234.5".
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 14 - exponent), v);
        return strip(buf);
    }
    return strip(mantissa) + "E" + std::to_string(exponent);
}

std::string Fixed(double v, int decimals) {
    // Large enough for the longest double, 309 digits before the point, with the two decimals at
    // most that callers ask for.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Names the value by the table's kind. An empty result tells ExifValueText to print the numbers
// instead, which is how kind 0 and values without a name are handled.
std::string EnumerationText(std::int32_t tableKind, double firstValue) {
    const double r = std::nearbyint(firstValue);
    // Values far outside any enumeration give no name.
    const std::int64_t v = (r >= -1e15 && r <= 1e15) ? static_cast<std::int64_t>(r) : -1;
    switch (tableKind) {
        case 1: {
            static const char* const kNames[] = {"Not Rotated",
                                                 "Mirrored",
                                                 "Mirrored & Flipped",
                                                 "Flipped",
                                                 "Rotated Right & Mirrored",
                                                 "Rotated Left",
                                                 "Rotated Left & Mirrored",
                                                 "Rotated Right"};
            // Values count from 1, so 6 reads kNames[5], "Rotated Left". The name tells how the
            // picture lies; TurnBitmapByOrientation corrects it with a turn to the right. Zero and
            // values above 8 read as "Not Rotated".
            return (v >= 1 && v <= 8) ? kNames[v - 1] : "Not Rotated";
        }
        case 6:
            switch (v) {
                case 0:
                    return "Unknown";
                case 1:
                    return "Average";
                case 2:
                    return "Center Weighted Average";
                case 3:
                    return "Spot";
                case 4:
                    return "Multi-Spot";
                case 5:
                    return "Pattern";
                case 6:
                    return "Spatial";
                case 7:
                case 254:
                    return "Reserved";
                case 255:
                    return "Other";
            }
            // A value without a name, such as 8, is shown as its number.
            return "";
        case 7:
            switch (v) {
                case 0:
                    return "Unknown";
                case 1:
                    return "Daylight";
                case 2:
                    return "Fluorescent";
                case 3:
                    return "Tungsten";
                case 17:
                    return "Standard Light A";
                case 18:
                    return "Standard Light B";
                case 19:
                    return "Standard Light C";
                case 20:
                    return "D55";
                case 21:
                    return "D65";
                case 22:
                    return "D75";
                case 23:
                case 254:
                    return "Reserved";
                case 255:
                    return "Other";
            }
            return "";
        case 8:
            // Bit 0 tells whether the flash fired; bit 2 without bit 1 adds the second part. So 5
            // gives "Flash fired - flash not seen", while 1 and 7 give "Flash fired" and 16 gives
            // "No Flash".
            if (v % 2 != 0) {
                std::string t = "Flash fired";
                if ((v & 4) && !(v & 2)) t += " - flash not seen";
                return t;
            }
            return "No Flash";
        case 9:
            switch (v) {
                case 0:
                    return "Not defined";
                case 1:
                    return "Manual";
                case 2:
                    return "Normal program";
                case 3:
                    return "Aperture Priority";
                case 4:
                    return "Shutter Priority";
                case 5:
                    return "Creative (Bias towards depth of field)";
                case 6:
                    return "Action (Bias towards faster shutter)";
                case 7:
                    return "Portrait (Background is out of focus)";
                case 8:
                    return "Landscape (Background is in focus)";
            }
            return (v >= 9 && v <= 255) ? "Reserved" : "";
        case 10:
            switch (v) {
                case 1:
                    return "Not known";
                case 2:
                    return "One chip color area sensor";
                case 3:
                    return "Two chip color area sensor";
                case 4:
                    return "Three chip color area sensor";
                case 5:
                    return "Color sequential area sensor";
                case 7:
                    return "TRI-linear sensor";
                case 8:
                    return "Color sequential linear sensor";
            }
            // 6 has no name and lies below the reserved range, so it is shown as a number.
            return (v >= 9 && v <= 255) ? "Reserved" : "";
    }
    return "";
}

// Takes the two halves rather than their quotient, so that a zero denominator can have its own
// text. Kinds without a case return empty, and ExifValueText then prints the plain quotient.
std::string RationalText(std::int32_t tableKind, double n, double d) {
    switch (tableKind) {
        case 2: {
            if (d == 0) return "(0)";
            // The value is twice the base-2 logarithm of the f-number: 4/1 gives 2 to the power 2,
            // printed as "4.00".
            const double c = n / d / 2;
            if (std::fabs(c) >= 60000) return "(0)";
            return Fixed(std::pow(2.0, c), 2);
        }
        case 3:
            if (n == 0 || d == 0) return "0 seconds";
            // 5/2 gives "2.5 seconds"; 10/1250 is turned over to 125 and gives "1/125th second".
            if (n > d) return Fixed(n / d, 1) + " seconds";
            return "1/" + Fixed(std::nearbyint(d / n), 0) + "th second";
        case 4: {
            if (n == 0 || d == 0 || std::fabs(n / d) > 60000) return "0 seconds";
            // The value is the base-2 logarithm of one over the time: 7/1 gives 128 and so
            // "1/128th second", while -1/1 gives 0.5 and so "2.0 seconds".
            const double c = std::pow(2.0, n / d);
            if (std::fabs(c) < 0.000001) return "0 seconds";
            const double t = 1 / c;
            if (t >= 1) return Fixed(t, 1) + " seconds";
            return "1/" + Fixed(c, 0) + "th second";
        }
        case 11:
            return (d == 0 ? "(0)" : Fixed(n / d, 2)) + "m";
        case 12:
            return (d == 0 ? "(0)" : Fixed(n / d, 2)) + "mm";
        case 13:
            return d == 0 ? "(0)" : Fixed(n / d, 2);
    }
    return "";
}

bool TiffHeaderAt(ExifBytes block, std::int64_t tiffStart) {
    return tiffStart >= 0 && tiffStart <= static_cast<std::int64_t>(block.size()) &&
           IsTiffHeader(block.subspan(static_cast<std::size_t>(tiffStart)));
}

// One tag's table name and value text; false when the tag is absent.
bool ReadSingleTag(ExifBytes block, std::int64_t tiffStart, std::int32_t tag, std::string& name,
                   std::string& value) {
    ExifTagValues v;
    std::int32_t type, count;
    // tiffStart must already lie inside the block; GetWithFallbacks makes sure of it through
    // TiffHeaderAt.
    const bool le = IsLittleEndianTiff(block.subspan(static_cast<std::size_t>(tiffStart)));
    // Looked up separately from the reading, because a tag can be present while its value lies
    // outside the block. Such a tag still gives its name, with the value left as it was.
    if (FindExifTag(block, tiffStart, type, count, tag, le) < 0) return false;
    name = ExifTagName(tag);
    if (ReadExifTag(block, tiffStart, tag, v)) value = CleanExifText(ExifValueText(tag, v));
    return true;
}

void GetWithFallbacks(ExifBytes block, std::int64_t tiffStart, std::initializer_list<std::int32_t> tags,
                      std::string& name, std::string& value) {
    name.clear();
    value.clear();
    if (!TiffHeaderAt(block, tiffStart)) return;
    for (std::int32_t tag : tags) {
        // The result is not needed, since only a non-empty value ends the search. If no tag gives
        // one, the name of the last tag present stays, and MergeExifTexts then empties that field
        // instead of leaving it alone.
        ReadSingleTag(block, tiffStart, tag, name, value);
        if (!value.empty()) return;
    }
}

bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        // The lead byte tells how many bytes follow. C0, C1, F5 and above, and a continuation byte
        // in this place, fall through to the last branch.
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        // A sequence cut off by the end of the text makes the whole text invalid.
        if (i + extra >= s.size() && extra > 0) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += 1 + extra;
    }
    return true;
}

std::string Latin1ToUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // A byte from 80 up becomes two: E9 gives C3 from its top two bits and A9 from its low
            // six.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::span<const TExifDescriptions> ExifTagTable() {
    return kTags;
}

// Compares just the four letters, in either case; the two bytes between them and the TIFF header
// are not looked at.
bool IsExifHeader(ExifBytes b) {
    if (b.size() < 4) return false;
    auto is = [](std::uint8_t c, char upper) { return c == upper || c == upper + 32; };
    return is(b[0], 'E') && is(b[1], 'X') && is(b[2], 'I') && is(b[3], 'F');
}

bool IsTiffHeader(ExifBytes b) {
    if (b.size() < 4) return false;
    // The number 42 must be stored in the byte order that the letters announce: 2A 00 after II, 00
    // 2A after MM.
    if ((b[0] == 'I' || b[0] == 'i') && (b[1] == 'I' || b[1] == 'i')) return b[2] == 0x2A && b[3] == 0;
    if ((b[0] == 'M' || b[0] == 'm') && (b[1] == 'M' || b[1] == 'm')) return b[2] == 0 && b[3] == 0x2A;
    return false;
}

bool IsLittleEndianTiff(ExifBytes b) {
    return !b.empty() && (b[0] == 'I' || b[0] == 'i');
}

// Types carry their TIFF numbers: 1 is a byte, 3 a 2-byte and 4 a 4-byte unsigned value. The
// 64-bit result holds the full unsigned range and still leaves -1 for a read outside the block.
// Any other type gives 0, not -1.
std::int64_t ReadTiffValue(ExifBytes block, std::int64_t pos, bool le, int type) {
    int size;
    switch (type) {
        case 1:
            size = 1;
            break;
        case 3:
            size = 2;
            break;
        case 4:
            size = 4;
            break;
        default:
            return 0;
    }
    if (pos < 0 || pos + size > static_cast<std::int64_t>(block.size())) return -1;
    const std::uint8_t* p = block.data() + pos;
    std::uint32_t v = 0;
    // Builds the value from its lowest byte up. Big-endian 01 12 takes 12 first, then 01 shifted
    // by 8, which gives 274.
    for (int i = 0; i < size; ++i) v |= static_cast<std::uint32_t>(p[le ? i : size - 1 - i]) << (8 * i);
    return v;
}

std::int64_t FindExifTag(ExifBytes block, std::int64_t tiffStart, std::int32_t& type, std::int32_t& count,
                         std::int32_t tag, bool le) {
    // Both stay -1 on every failure; they are set only once the entry has been accepted.
    type = -1;
    count = -1;
    if (tiffStart < 0) return -1;
    // The header's first four bytes are the byte order and the number 42; the offset of the first
    // directory follows.
    const std::int64_t ifd0 = ReadTiffValue(block, tiffStart + 4, le, 4);
    if (ifd0 < 0) return -1;
    std::int64_t exifDirectory = -1;
    std::int64_t entry = ScanDirectory(block, tiffStart, ifd0, tag, le, &exifDirectory);
    // The first directory wins when both hold the tag. The second search gets no place for a
    // pointer, so it cannot lead on to a further directory.
    if (entry < 0 && exifDirectory >= 0)
        entry = ScanDirectory(block, tiffStart, exifDirectory, tag, le, nullptr);
    if (entry < 0) return -1;
    const std::int64_t t = ReadTiffValue(block, entry + 2, le, 3);
    const std::int64_t c = ReadTiffValue(block, entry + 4, le, 4);
    // An unknown type or an excessive count makes the tag count as absent. The limit also bounds
    // the values and text that ReadExifTag builds from the count.
    if (t < 0 || t > 10 || c < 0 || c > kExifMaxValueCount) return -1;
    type = static_cast<std::int32_t>(t);
    count = static_cast<std::int32_t>(c);
    // Gives the place of the value field, counted from the TIFF header: an entry at block position
    // 18 with the header at 6 gives 20.
    return entry + 8 - tiffStart;
}

bool ReadExifTag(ExifBytes block, std::int64_t tiffStart, std::int32_t tag, ExifTagValues& out) {
    // Reset first, so no value of an earlier tag survives. Type and Count are filled in even when
    // the value then proves to lie outside the block and the result is false.
    out = ExifTagValues{};
    if (tiffStart < 0 || tiffStart > static_cast<std::int64_t>(block.size())) return false;
    const bool le = IsLittleEndianTiff(block.subspan(static_cast<std::size_t>(tiffStart)));
    std::int32_t type, count;
    const std::int64_t field = FindExifTag(block, tiffStart, type, count, tag, le);
    if (field < 0) return false;
    out.Type = type;
    out.Count = count;
    const std::int64_t fieldPos = tiffStart + field;
    const std::int64_t end = static_cast<std::int64_t>(block.size());
    switch (type) {
        case 1:
        case 3:
        case 4:
        case 9: {
            const int size = type == 1 ? 1 : type == 3 ? 2 : 4;
            // Type 9 is the signed 4-byte integer. It is read as unsigned and gets its sign below,
            // so FFFFFFFE becomes -2.
            const int readType = type == 9 ? 4 : type;
            std::int64_t start = fieldPos;
            // Values of up to four bytes in all sit in the entry itself; larger ones lie elsewhere
            // and the field holds their offset. Two 2-byte values are read in place, three are
            // not.
            if (static_cast<std::int64_t>(size) * count > 4)
                start = tiffStart + ReadTiffValue(block, fieldPos, le, 4);
            if (start >= end) return false;
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int64_t v =
                    ReadTiffValue(block, start + static_cast<std::int64_t>(i) * size, le, readType);
                double d;
                // A value beyond the end of the block gets the number of a field with all bits
                // set, so the list still has count entries.
                if (v < 0)
                    d = type == 9 ? -1.0 : 4294967295.0;
                else
                    d = type == 9
                            ? static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)))
                            : static_cast<double>(v);
                out.Values.push_back(d);
            }
            out.Kind = 1;
            break;
        }
        case 5:
        case 10: {
            // One rational takes eight bytes and cannot fit into the field, which therefore holds
            // an offset.
            const std::int64_t start = tiffStart + ReadTiffValue(block, fieldPos, le, 4);
            if (start >= end) return false;
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int64_t at = start + 8 * static_cast<std::int64_t>(i);
                // A half beyond the block reads as -1, like any short value read.
                const auto asSigned = [](std::int64_t v) {
                    return v < 0 ? -1.0
                                 : static_cast<double>(
                                       static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
                };
                const double n = asSigned(ReadTiffValue(block, at, le, 4));
                const double d = asSigned(ReadTiffValue(block, at + 4, le, 4));
                // A zero in either half gives 0 instead of a division by zero. The halves are kept
                // as well, because RationalText words that case itself.
                out.Values.push_back(n == 0 || d == 0 ? 0.0 : n / d);
                out.Numerators.push_back(n);
                out.Denominators.push_back(d);
                // After the loop these hold the last pair, which RationalText uses, while
                // FirstValue comes from the first.
                out.LastNumerator = n;
                out.LastDenominator = d;
            }
            out.Kind = 2;
            break;
        }
        case 2:
        case 7: {
            // Stands when the text's position is outside the block: type 2 then shows count + 1
            // question marks, while type 7 stays empty.
            if (type == 2) out.Text.assign(static_cast<std::size_t>(count) + 1, '?');
            std::int64_t start = fieldPos;
            if (count > 4) start = tiffStart + ReadTiffValue(block, fieldPos, le, 4);
            if (InBlock(block, start)) {
                // A text that runs past the block is cut at its end.
                const std::int64_t n = std::min<std::int64_t>(count, end - start);
                out.Text.assign(reinterpret_cast<const char*>(block.data() + start),
                                static_cast<std::size_t>(n));
            }
            out.Kind = 3;
            break;
        }
        default:
            break;  // found, nothing decoded
    }
    if (!out.Values.empty()) out.FirstValue = out.Values.front();
    return true;
}

std::string ExifTagName(std::int32_t tag) {
    const TExifDescriptions* d = FindDescription(tag);
    return d ? d->Name : "";
}

std::string ExifValueText(std::int32_t tag, const ExifTagValues& v) {
    const TExifDescriptions* d = FindDescription(tag);
    const std::int32_t tableKind = d ? d->Kind : 0;
    switch (v.Kind) {
        case 1: {
            // Only the first value is named, even when the tag holds several.
            std::string t = EnumerationText(tableKind, v.FirstValue);
            if (!t.empty()) return t;
            // Each number is followed by a blank, so three samples of 8 bits give "8 8 8 ";
            // CleanExifText removes the last blank.
            for (double x : v.Values) t += std::to_string(static_cast<std::int64_t>(x)) + " ";
            return t;
        }
        case 2: {
            std::string t = RationalText(tableKind, v.LastNumerator, v.LastDenominator);
            // Rationals without special wording print as a plain number: an F-Stop of 28/10 gives
            // "2.8".
            return t.empty() ? GeneralFloatText(v.FirstValue) : t;
        }
        case 3:
            return v.Text;
    }
    return "";
}

TExifTagContents FillExifTagContents(std::int32_t tag, const ExifTagValues& v) {
    TExifTagContents c;
    c.Tag = tag;
    c.Type = v.Type;
    c.Count = v.Count;
    c.Name = ExifTagName(tag);
    // Stored as worded, without the cleaning that the summary getters and the listing apply.
    c.Value = ExifValueText(tag, v);
    return c;
}

// The nine getters share one signature so that MergeExifBlockTexts can call them from a table.
// Name and value both come back empty when the header is bad or none of the tags is present.
void ExifGetMake(ExifBytes b, std::int64_t t, std::string& n, std::string& v) {
    GetWithFallbacks(b, t, {271}, n, v);
}
void ExifGetModel(ExifBytes b, std::int64_t t, std::string& n, std::string& v) {
    GetWithFallbacks(b, t, {272}, n, v);
}
void ExifGetDateTime(ExifBytes b, std::int64_t t, std::string& n, std::string& v) {
    GetWithFallbacks(b, t, {306, 36867, 36868}, n, v);
}
void ExifGetExposureTime(ExifBytes b, std::int64_t t, std::string& n, std::string& v) {
    // The second tag is a logarithm, which RationalText words as seconds too, so either source
    // reads alike.
    GetWithFallbacks(b, t, {33434, 37377}, n, v);
}
void ExifGetFNumber(ExifBytes b, std::int64_t t, std::string& n, std::string& v) {
    // F-Stop holds the number itself; Aperture holds a logarithm that RationalText converts to an
    // f-number.
    GetWithFallbacks(b, t, {33437, 37378}, n, v);
}
void ExifGetFocalLength(ExifBytes b, std::int64_t t, std::string& n, std::string& v) {
    GetWithFallbacks(b, t, {37386}, n, v);
}
void ExifGetIsoSpeed(ExifBytes b, std::int64_t t, std::string& n, std::string& v) {
    GetWithFallbacks(b, t, {34855}, n, v);
}
void ExifGetExposureBias(ExifBytes b, std::int64_t t, std::string& n, std::string& v) {
    GetWithFallbacks(b, t, {37380, 37379}, n, v);
}
void ExifGetFlash(ExifBytes b, std::int64_t t, std::string& n, std::string& v) {
    GetWithFallbacks(b, t, {37385}, n, v);
}

void MergeExifTexts(const TExifTexts& texts, TExifSummary& summary) {
    // Only the index ties these fields to kWidths, to the texts and to kGetters in
    // MergeExifBlockTexts, so all four must keep the same order.
    std::string* const fields[9] = {&summary.Make,         &summary.Model,        &summary.DateTime,
                                    &summary.ExposureTime, &summary.FNumber,      &summary.FocalLength,
                                    &summary.IsoSpeed,     &summary.ExposureBias, &summary.Flash};
    static constexpr std::size_t kWidths[9] = {
        kExifSummaryMakeWidth,         kExifSummaryModelWidth,        kExifSummaryDateTimeWidth,
        kExifSummaryExposureTimeWidth, kExifSummaryFNumberWidth,      kExifSummaryFocalLengthWidth,
        kExifSummaryIsoSpeedWidth,     kExifSummaryExposureBiasWidth, kExifSummaryFlashWidth};
    // An empty name leaves the field as it was, so texts can be laid over an earlier summary. A
    // name with an empty value clears the field.
    for (std::size_t i = 0; i < 9; ++i)
        if (!texts[i].first.empty()) *fields[i] = CutUtf8(texts[i].second, kWidths[i]);
}

void MergeExifBlockTexts(ExifBytes block, std::int64_t tiffStart, TExifSummary& summary) {
    using Getter = void (*)(ExifBytes, std::int64_t, std::string&, std::string&);
    static constexpr Getter kGetters[9] = {ExifGetMake,         ExifGetModel,        ExifGetDateTime,
                                           ExifGetExposureTime, ExifGetFNumber,      ExifGetFocalLength,
                                           ExifGetIsoSpeed,     ExifGetExposureBias, ExifGetFlash};
    TExifTexts texts;
    // With a bad TIFF header every name stays empty, and the merge leaves the summary unchanged.
    for (std::size_t i = 0; i < 9; ++i) kGetters[i](block, tiffStart, texts[i].first, texts[i].second);
    MergeExifTexts(texts, summary);
}

TExifSummary SummariseExifBlock(ExifBytes block) {
    TExifSummary s;
    MergeExifBlockTexts(block, kExifTiffOffset, s);
    return s;
}

std::string ExifDescribeAll(ExifBytes block) {
    if (!TiffHeaderAt(block, kExifTiffOffset)) return "BAD EXIF Information!";
    std::string text;
    // Only tags of the table can have a name to list, so walking the table in its
    // ascending order gives the same listing as trying every tag number.
    for (const TExifDescriptions& d : kTags) {
        ExifTagValues v;
        std::int32_t type, count;
        const bool le = IsLittleEndianTiff(block.subspan(kExifTiffOffset));
        // Skips absent tags only; one whose value cannot be read is still listed, with an empty
        // text.
        if (FindExifTag(block, kExifTiffOffset, type, count, d.Tag, le) < 0) continue;
        std::string value;
        if (ReadExifTag(block, kExifTiffOffset, d.Tag, v)) value = ExifValueText(d.Tag, v);
        if (d.Name[0] == '*') continue;
        text += d.Name;
        text += "\r\n     ";
        text += CleanExifText(value);
        text += "\r\n";
    }
    return text;
}

std::string ExifDescribeAll(const TExifBlock& block) {
    // An absent block has its own message; a present one without a valid TIFF header gets the
    // "BAD" text from the overload below.
    if (!block.Present) return "No EXIF image information to display";
    return ExifDescribeAll(ExifBytes(block.Data));
}

std::string CleanExifText(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Drops the other control bytes, among them tabs and the zero that ends an EXIF text, but
        // keeps line breaks inside the text.
        if (c == '\r' || c == '\n' || c >= 32) kept += ch;
    }
    std::size_t b = 0, e = kept.size();
    while (b < e && static_cast<unsigned char>(kept[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(kept[e - 1]) <= 32) --e;
    kept = kept.substr(b, e - b);
    // One byte sequence that fails the UTF-8 test makes the whole text count as Latin-1, so every
    // byte from 80 up is then re-encoded as two.
    return ValidUtf8(kept) ? kept : Latin1ToUtf8(kept);
}

// The result tells whether the picture lies on its side, orientations 5 to 8, where width and
// height trade places. False is therefore no sign of failure: orientation may still hold a value
// such as 3.
bool ReadExifOrientation(TStream& stream, std::int32_t count, std::vector<std::uint8_t>& buffer,
                         std::int32_t& orientation) {
    orientation = 0;
    if (count <= 0) return false;
    buffer.assign(static_cast<std::size_t>(count), 0);
    const std::int32_t got = stream.Read(buffer.data(), count);
    // Cut to what was really read, so a short stream is not parsed with zeros at its end. The
    // buffer stays filled for the caller.
    buffer.resize(static_cast<std::size_t>(std::max(0, got)));
    const ExifBytes block(buffer);
    if (!IsExifHeader(block) || !TiffHeaderAt(block, kExifTiffOffset)) return false;
    ExifTagValues v;
    if (ReadExifTag(block, kExifTiffOffset, 274, v) && !v.Values.empty()) {
        const double r = std::nearbyint(v.FirstValue);
        // Anything outside the range of a 2-byte value counts as no orientation.
        orientation = (r >= 0 && r <= 65535) ? static_cast<std::int32_t>(r) : 0;
    }
    return orientation >= 5 && orientation <= 8;
}

bool ReadExifBlockFromFile(const std::string& fileName, TExifBlock& block) {
    ExifBlockInit(block);
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::uint8_t head[6];
    if (!in.read(reinterpret_cast<char*>(head), 6)) return false;
    // Bytes 4 and 5 hold the segment length, high byte first, and the length counts itself: 00 20
    // means 30 bytes of data. The four bytes before it are not tested; the Exif and TIFF marks
    // below decide.
    const int length = (head[4] << 8) | head[5];
    if (length - 2 <= 0) return false;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(length - 2));
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return false;
    const ExifBytes bytes(data);
    // All tests come before the block is filled, so on failure it stays as ExifBlockInit left it.
    if (!IsExifHeader(bytes) || data.size() < 10 || !IsTiffHeader(bytes.subspan(6))) return false;
    block.Present = true;
    // Must come before the move, which takes the contents out of data.
    block.Size = static_cast<std::int32_t>(data.size());
    block.Data = std::move(data);
    return true;
}

}  // namespace formats
