// exif_block.h — the two records that carry EXIF data through the program: the raw
// block of a picture (TExifBlock) and the short camera texts kept with thumbnails
// (TExifSummary), with the 156-byte on-disk form of the summary.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// The APP1 payload of a photo from "Exif" on; the TIFF header starts at Data[6].
struct TExifBlock {
    bool Present = false;
    std::int32_t Size = 0;  // always Data.size() while Present
    std::vector<std::uint8_t> Data;
};

// Clears the fields (the data goes with them: the record owns it).
void ExifBlockInit(TExifBlock& block);
void ExifBlockFree(TExifBlock& block);
// Dest becomes a private copy of Source (empty when Source is not present).
void ExifBlockCopy(const TExifBlock& source, TExifBlock& dest);

// The short camera texts of a picture. Each text is limited to the byte width of
// its field in the stored record; longer texts are cut at a UTF-8 character boundary
// when stored.
struct TExifSummary {
    std::array<std::uint8_t, 2> Flags{};  // meaning belongs to the record's users
    std::string Make;                     // 15
    std::string Model;                    // 30
    std::string DateTime;                 // 20
    std::string ExposureTime;             // 20
    std::string FNumber;                  // 10
    std::string FocalLength;              // 10
    std::string IsoSpeed;                 // 5
    std::string ExposureBias;             // 5
    std::string Flash;                    // 30

    bool operator==(const TExifSummary&) const = default;
};

// Byte widths of the text fields, in record order.
inline constexpr std::size_t kExifSummaryMakeWidth = 15;
inline constexpr std::size_t kExifSummaryModelWidth = 30;
inline constexpr std::size_t kExifSummaryDateTimeWidth = 20;
inline constexpr std::size_t kExifSummaryExposureTimeWidth = 20;
inline constexpr std::size_t kExifSummaryFNumberWidth = 10;
inline constexpr std::size_t kExifSummaryFocalLengthWidth = 10;
inline constexpr std::size_t kExifSummaryIsoSpeedWidth = 5;
inline constexpr std::size_t kExifSummaryExposureBiasWidth = 5;
inline constexpr std::size_t kExifSummaryFlashWidth = 30;
inline constexpr std::size_t kExifSummaryRecordSize = 156;

void ClearExifSummary(TExifSummary& summary);
void CopyExifSummary(const TExifSummary& source, TExifSummary& dest);
// Cuts every text to its field width (at a character boundary), as the record holds them.
void FitExifSummary(TExifSummary& summary);

// The stored form: the two flag bytes, then each text as a length byte and its room.
std::array<std::uint8_t, kExifSummaryRecordSize> EncodeExifSummary(const TExifSummary& summary);
// Reads the stored form back; a length byte above its field's room is taken as the room.
TExifSummary DecodeExifSummary(const std::uint8_t* record);

// The longest prefix of `text` of at most `maxBytes` bytes that does not split a
// UTF-8 sequence.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace formats
