// exif_reader.h — reading EXIF blocks: the bounded walk of the TIFF directories, the
// table of known tags, value texts, the nine short camera texts and the full listing.
//
// A block is the APP1 payload from "Exif" on; its TIFF structure starts at a given
// offset inside it (6 for a JPEG block; the RAW class hands structures that start
// elsewhere). Every read is bounded by the end of the block: offsets that point
// outside it make a tag unreadable, never a read outside the bytes given.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/exif/exif_block.h"

class TStream;

namespace formats {

using ExifBytes = std::span<const std::uint8_t>;

// Offset of the TIFF header inside a block that begins with "Exif" 00 00.
inline constexpr std::int64_t kExifTiffOffset = 6;
// Tags with more values than this count as absent.
inline constexpr std::int64_t kExifMaxValueCount = 512;

// The six bytes that open every block.
inline constexpr std::uint8_t kExifHeaderText[6] = {'E', 'x', 'i', 'f', 0, 0};

// One row of the tag table: how a tag is named and how its value becomes text.
struct TExifDescriptions {
    std::int32_t Tag;
    const char* Name;  // names starting with "*" are never listed
    std::int32_t Kind;
};
// The 41 known tags, in table order (ascending tag numbers).
std::span<const TExifDescriptions> ExifTagTable();

// One decoded tag.
struct TExifTagContents {
    std::int32_t Tag = 0, Type = 0, Count = 0;
    std::string Value;
    std::string Name;
};
using TExifTagsContents = std::vector<TExifTagContents>;
using TExifArrayDouble = std::vector<double>;

// The values of one tag as ReadExifTag decodes them.
struct ExifTagValues {
    double FirstValue = 0;
    TExifArrayDouble Values, Numerators, Denominators;
    double LastNumerator = 0, LastDenominator = 0;
    std::string Text;
    std::int32_t Kind = -1;  // 1 integers, 2 rationals, 3 text, -1 nothing decoded
    std::int32_t Type = -1, Count = -1;
};

// "Exif" in any mix of case (the two zero bytes are not tested); false for fewer than 4 bytes.
bool IsExifHeader(ExifBytes bytes);
// 49 49 2A 00 or 4D 4D 00 2A, the letters also in lower case.
bool IsTiffHeader(ExifBytes bytes);
bool IsLittleEndianTiff(ExifBytes bytes);

// The value of `type` (1 byte, 3 short, 4 long, in the given byte order) at `pos` of
// the block; 0 for other types; -1 when its bytes would reach beyond the block.
std::int64_t ReadTiffValue(ExifBytes block, std::int64_t pos, bool littleEndian, int type);

// The offset (from tiffStart) of the value field of `tag`'s entry in IFD0 or the Exif
// directory, or -1; type and count are -1 when not found.
std::int64_t FindExifTag(ExifBytes block, std::int64_t tiffStart, std::int32_t& type, std::int32_t& count,
                         std::int32_t tag, bool littleEndian);

// Decodes `tag`; true when it was found and its values lie inside the block. The byte
// order comes from the TIFF header at tiffStart.
bool ReadExifTag(ExifBytes block, std::int64_t tiffStart, std::int32_t tag, ExifTagValues& out);

// The table's name of a tag, or empty.
std::string ExifTagName(std::int32_t tag);

// The display text of a decoded tag (before cleaning).
std::string ExifValueText(std::int32_t tag, const ExifTagValues& values);
TExifTagContents FillExifTagContents(std::int32_t tag, const ExifTagValues& values);

// The nine short camera texts: Name gets the table name of the tag used, Value its
// cleaned display text; both empty when tiffStart is negative (no structure), the
// TIFF header is wrong or the tags are absent.
void ExifGetMake(ExifBytes block, std::int64_t tiffStart, std::string& name, std::string& value);
void ExifGetModel(ExifBytes block, std::int64_t tiffStart, std::string& name, std::string& value);
void ExifGetDateTime(ExifBytes block, std::int64_t tiffStart, std::string& name, std::string& value);
void ExifGetExposureTime(ExifBytes block, std::int64_t tiffStart, std::string& name, std::string& value);
void ExifGetFNumber(ExifBytes block, std::int64_t tiffStart, std::string& name, std::string& value);
void ExifGetFocalLength(ExifBytes block, std::int64_t tiffStart, std::string& name, std::string& value);
void ExifGetIsoSpeed(ExifBytes block, std::int64_t tiffStart, std::string& name, std::string& value);
void ExifGetExposureBias(ExifBytes block, std::int64_t tiffStart, std::string& name, std::string& value);
void ExifGetFlash(ExifBytes block, std::int64_t tiffStart, std::string& name, std::string& value);

// The nine camera texts as (tag name, value) pairs in summary order (make, model, date taken,
// exposure time, f-number, focal length, ISO, exposure bias, flash); an empty name is a tag
// that is absent.
using TExifTexts = std::array<std::pair<std::string, std::string>, 9>;
// Copies each text whose tag exists into the summary, cut to its field width; the fields of
// absent tags keep their values.
void MergeExifTexts(const TExifTexts& texts, TExifSummary& summary);
// MergeExifTexts with the nine texts of a block whose TIFF header is at tiffStart (negative:
// no structure, nothing changes).
void MergeExifBlockTexts(ExifBytes block, std::int64_t tiffStart, TExifSummary& summary);

// The nine texts of a JPEG-style block (TIFF header at 6) gathered into a summary,
// each cut to its field width.
TExifSummary SummariseExifBlock(ExifBytes block);

// Every known tag of the block as "Name" CR LF, five blanks, value, CR LF; "BAD EXIF
// Information!" for a wrong TIFF header; "No EXIF image information to display" when
// the block is not present.
std::string ExifDescribeAll(ExifBytes block);
std::string ExifDescribeAll(const TExifBlock& block);

// Keeps carriage return, line feed and codes 32-255, trims blanks and control
// characters at both ends. The program's texts are UTF-8: a result that is not valid
// UTF-8 is taken as Latin-1 (what cameras that write non-ASCII bytes mostly mean).
std::string CleanExifText(const std::string& text);

// Reads `count` bytes from the stream's position into `buffer`; when they hold a block
// ("Exif" and a TIFF header at +6), orientation := the rounded first value of tag 274
// (0 when there is none). True when that value is 5-8.
bool ReadExifOrientation(TStream& stream, std::int32_t count, std::vector<std::uint8_t>& buffer,
                         std::int32_t& orientation);

// The APP1 segment directly behind the start marker of a JPEG file: its payload
// (length at offset 4, big-endian, minus 2; data from offset 6). True when it starts
// with an EXIF header and a TIFF header at +6; otherwise the block is left empty.
bool ReadExifBlockFromFile(const std::string& fileName, TExifBlock& block);

}  // namespace formats
