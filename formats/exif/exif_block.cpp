// exif_block.cpp — the EXIF block and summary records.
#include "formats/exif/exif_block.h"

#include <algorithm>
#include <cstring>

namespace formats {

// Clears and copies the raw EXIF block and the camera summary, cuts texts at UTF-8 boundaries, and
// packs the summary into its fixed record and back. The kFields table ties each text to its width
// in record order; fitting, encoding, decoding and the size check all walk it, so they stay in
// step. Changing its order or widths changes the stored layout.
void ExifBlockInit(TExifBlock& block) {
    block.Present = false;
    block.Size = 0;
    block.Data.clear();
}

void ExifBlockFree(TExifBlock& block) {
    block.Data = {};
    block.Present = false;
    block.Size = 0;
}

void ExifBlockCopy(const TExifBlock& source, TExifBlock& dest) {
    // Without this test, clearing dest would also empty the source when both are the same record.
    if (&source == &dest) return;
    ExifBlockInit(dest);
    if (!source.Present) return;
    dest.Present = true;
    dest.Data = source.Data;
    // Taken from the copied data rather than from source.Size, so the two agree in the copy.
    dest.Size = static_cast<std::int32_t>(dest.Data.size());
}

void ClearExifSummary(TExifSummary& summary) {
    summary = TExifSummary{};
}

void CopyExifSummary(const TExifSummary& source, TExifSummary& dest) {
    dest = source;
}

std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[n] is the first byte left out. Cutting 61 C3 A9 at 2 finds the continuation byte A9,
    // steps back to C3 and keeps only 61.
    std::size_t n = maxBytes;
    // Step back over continuation bytes so that the cut falls before a lead byte.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return std::string(text.substr(0, n));
}

namespace {

struct Field {
    std::string TExifSummary::*text;
    std::size_t width;
};

constexpr Field kFields[] = {
    {&TExifSummary::Make, kExifSummaryMakeWidth},
    {&TExifSummary::Model, kExifSummaryModelWidth},
    {&TExifSummary::DateTime, kExifSummaryDateTimeWidth},
    {&TExifSummary::ExposureTime, kExifSummaryExposureTimeWidth},
    {&TExifSummary::FNumber, kExifSummaryFNumberWidth},
    {&TExifSummary::FocalLength, kExifSummaryFocalLengthWidth},
    {&TExifSummary::IsoSpeed, kExifSummaryIsoSpeedWidth},
    {&TExifSummary::ExposureBias, kExifSummaryExposureBiasWidth},
    {&TExifSummary::Flash, kExifSummaryFlashWidth},
};

// 2 flag bytes, 9 length bytes and 145 bytes of room make 156.
constexpr std::size_t RecordSize() {
    std::size_t n = 2;
    for (const Field& f : kFields) n += 1 + f.width;
    return n;
}
static_assert(RecordSize() == kExifSummaryRecordSize);

}  // namespace

void FitExifSummary(TExifSummary& summary) {
    for (const Field& f : kFields) summary.*f.text = CutUtf8(summary.*f.text, f.width);
}

std::array<std::uint8_t, kExifSummaryRecordSize> EncodeExifSummary(const TExifSummary& summary) {
    // Starts zeroed, so the unused room behind a short text is always zero.
    std::array<std::uint8_t, kExifSummaryRecordSize> out{};
    out[0] = summary.Flags[0];
    out[1] = summary.Flags[1];
    std::size_t at = 2;
    for (const Field& f : kFields) {
        const std::string text = CutUtf8(summary.*f.text, f.width);
        out[at] = static_cast<std::uint8_t>(text.size());
        std::memcpy(out.data() + at + 1, text.data(), text.size());
        // Moves on by the whole room, not the text's length: Make starts at 2, Model at 18.
        at += 1 + f.width;
    }
    return out;
}

// The caller must supply the full 156 bytes; no length is passed to check against.
TExifSummary DecodeExifSummary(const std::uint8_t* record) {
    TExifSummary s;
    s.Flags = {record[0], record[1]};
    std::size_t at = 2;
    for (const Field& f : kFields) {
        const std::size_t len = std::min<std::size_t>(record[at], f.width);
        s.*f.text = std::string(reinterpret_cast<const char*>(record + at + 1), len);
        at += 1 + f.width;
    }
    return s;
}

}  // namespace formats
