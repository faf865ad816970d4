// notes_record.h — one 1,024-byte record of the notes database: its byte layout, the key built
// from a photo's path, the key order of the sorted index, the flag tests and the checksum.
//
// A record is kept as its own bytes (the same 1,024 bytes in memory and in the file) and every
// field is read and written at its offset, little-endian. Texts are UTF-8; a field that is too
// short for a text cuts it at a code-point boundary, so the limits are in bytes. A damaged record
// therefore travels with exactly the bytes that were read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace database {

inline constexpr std::size_t kNotesRecordSize = 1024;
inline constexpr std::size_t kNotesKeyFieldSize = 301;  // up to 300 bytes and a terminating zero
inline constexpr std::size_t kNotesKeyMaxLength = 300;
inline constexpr std::size_t kFingerPrintSize = 192;  // 8 x 8 cells of red, green, blue

// Field offsets.
inline constexpr std::size_t kNotesFlagsOffset = 305;
inline constexpr std::size_t kNotesFileSizeOffset = 306;
inline constexpr std::size_t kNotesFileDateOffset = 310;
inline constexpr std::size_t kNotesChecksumOffset = 314;
inline constexpr std::size_t kNotesCategoryOffset = 318;
inline constexpr std::size_t kNotesType1Offset = 344;
inline constexpr std::size_t kNotesType2Offset = 360;
inline constexpr std::size_t kNotesValue1Offset = 376;
inline constexpr std::size_t kNotesValue2Offset = 380;
inline constexpr std::size_t kNotesKeywordsOffset = 384;
inline constexpr std::size_t kNotesNotesOffset = 513;
inline constexpr std::size_t kNotesDateTakenOffset = 714;
inline constexpr std::size_t kNotesFingerprintBlockOffset = 811;  // to the end of the record
inline constexpr std::size_t kNotesFingerPrintValidOffset = 811;
inline constexpr std::size_t kNotesFingerPrintSignatureOffset = 812;
inline constexpr std::size_t kNotesFileModifiedDateOffset = 816;
inline constexpr std::size_t kNotesFingerPrintFileSizeOffset = 820;
inline constexpr std::size_t kNotesResXOffset = 824;
inline constexpr std::size_t kNotesResYOffset = 828;
inline constexpr std::size_t kNotesFingerPrintDataOffset = 832;
inline constexpr std::size_t kNotesUserFieldsOffset = 318;  // to the end of the record
static_assert(kNotesFingerPrintDataOffset + kFingerPrintSize == kNotesRecordSize);

// Flag bits.
inline constexpr std::uint8_t kNotesLive = 0x01;
inline constexpr std::uint8_t kNotesHasFingerprint = 0x02;
inline constexpr std::uint8_t kNotesHasNotes = 0x08;
// Given to an update: replace the stored flags instead of adding to them (never stored).
inline constexpr std::uint8_t kNotesReplaceFlags = 0x80;

// The 8 x 8 colour fingerprint of a picture: 64 cells row by row, each red, green, blue.
struct TFingerPrint {
    std::array<std::uint8_t, kFingerPrintSize> Data{};
    friend bool operator==(const TFingerPrint&, const TFingerPrint&) = default;
};

class TNotesRecord {
public:
    std::array<std::uint8_t, kNotesRecordSize> Bytes{};

    // The key: the photo's path as the file system spells it (text up to the first zero).
    std::string FileName() const;
    std::string_view KeyView() const;
    // Zero-fills the key field and stores the text cut to 300 bytes.
    void SetFileName(std::string_view key);

    std::uint8_t Flags() const { return Bytes[kNotesFlagsOffset]; }
    void SetFlags(std::uint8_t flags) { Bytes[kNotesFlagsOffset] = flags; }
    std::uint32_t FileSize() const { return U32(kNotesFileSizeOffset); }
    void SetFileSize(std::uint32_t v) { PutU32(kNotesFileSizeOffset, v); }
    std::int32_t FileDate() const { return static_cast<std::int32_t>(U32(kNotesFileDateOffset)); }
    void SetFileDate(std::int32_t v) { PutU32(kNotesFileDateOffset, static_cast<std::uint32_t>(v)); }
    std::uint32_t Checksum() const { return U32(kNotesChecksumOffset); }
    void SetChecksum(std::uint32_t v) { PutU32(kNotesChecksumOffset, v); }

    std::string Category() const { return ShortText(kNotesCategoryOffset, 25); }
    void SetCategory(std::string_view t) { SetShortText(kNotesCategoryOffset, 25, t); }
    std::string Type1() const { return ShortText(kNotesType1Offset, 15); }
    void SetType1(std::string_view t) { SetShortText(kNotesType1Offset, 15, t); }
    std::string Type2() const { return ShortText(kNotesType2Offset, 15); }
    void SetType2(std::string_view t) { SetShortText(kNotesType2Offset, 15, t); }
    std::int32_t Value1() const { return static_cast<std::int32_t>(U32(kNotesValue1Offset)); }
    void SetValue1(std::int32_t v) { PutU32(kNotesValue1Offset, static_cast<std::uint32_t>(v)); }
    std::int32_t Value2() const { return static_cast<std::int32_t>(U32(kNotesValue2Offset)); }
    void SetValue2(std::int32_t v) { PutU32(kNotesValue2Offset, static_cast<std::uint32_t>(v)); }
    std::string Keywords() const { return ShortText(kNotesKeywordsOffset, 128); }
    void SetKeywords(std::string_view t) { SetShortText(kNotesKeywordsOffset, 128, t); }
    // Free text; line breaks are stored as CR LF.
    std::string Notes() const { return ShortText(kNotesNotesOffset, 200); }
    void SetNotes(std::string_view t) { SetShortText(kNotesNotesOffset, 200, t); }
    // "YYYY-MM-DD".
    std::string DatePhotoTaken() const { return ShortText(kNotesDateTakenOffset, 10); }
    void SetDatePhotoTaken(std::string_view t) { SetShortText(kNotesDateTakenOffset, 10, t); }

    // The fingerprint block: whether it was written, the file's quick signature, and the picture's
    // modification date, file size and resolution recorded with it.
    std::uint8_t FingerPrintValid() const { return Bytes[kNotesFingerPrintValidOffset]; }
    void SetFingerPrintValid(std::uint8_t v) { Bytes[kNotesFingerPrintValidOffset] = v; }
    std::int32_t FingerPrintSignature() const {
        return static_cast<std::int32_t>(U32(kNotesFingerPrintSignatureOffset));
    }
    void SetFingerPrintSignature(std::int32_t v) {
        PutU32(kNotesFingerPrintSignatureOffset, static_cast<std::uint32_t>(v));
    }
    std::int32_t FingerPrintFileSize() const {
        return static_cast<std::int32_t>(U32(kNotesFingerPrintFileSizeOffset));
    }
    void SetFingerPrintFileSize(std::int32_t v) {
        PutU32(kNotesFingerPrintFileSizeOffset, static_cast<std::uint32_t>(v));
    }
    std::int32_t FileModifiedDate() const {
        return static_cast<std::int32_t>(U32(kNotesFileModifiedDateOffset));
    }
    void SetFileModifiedDate(std::int32_t v) {
        PutU32(kNotesFileModifiedDateOffset, static_cast<std::uint32_t>(v));
    }
    std::int32_t ResX() const { return static_cast<std::int32_t>(U32(kNotesResXOffset)); }
    void SetResX(std::int32_t v) { PutU32(kNotesResXOffset, static_cast<std::uint32_t>(v)); }
    std::int32_t ResY() const { return static_cast<std::int32_t>(U32(kNotesResYOffset)); }
    void SetResY(std::int32_t v) { PutU32(kNotesResYOffset, static_cast<std::uint32_t>(v)); }

    friend bool operator==(const TNotesRecord&, const TNotesRecord&) = default;

private:
    std::uint32_t U32(std::size_t at) const;
    void PutU32(std::size_t at, std::uint32_t v);
    // A length byte and up to `room` bytes; a length byte beyond the room (a damaged record)
    // reads as the room.
    std::string ShortText(std::size_t at, std::size_t room) const;
    void SetShortText(std::size_t at, std::size_t room, std::string_view text);
};

// The first `maxBytes` bytes of `text`, never ending inside a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

// ---- Keys -------------------------------------------------------------------------------------

// Stores the key of `fileName` into `keyOut`'s key field: the path exactly as written (paths on
// this file system differ by case, so nothing is upper-cased), cut to 300 bytes. `folderOut` gets
// the folder part (up to and including the last "/").
void MakeNotesKey(std::string& folderOut, TNotesRecord& keyOut, std::string_view fileName);
// The folder part of a key: everything up to and including its last "/" (empty when none).
std::string NotesKeyFolder(std::string_view key);

// The index order: negative, zero or positive. Each key is read in its comparison form (every
// "/" but the last reads as " \", so a folder's own files and its sub-folders group apart) and the
// forms are compared with ASCII letters folded, then byte by byte; keys whose forms are equal are
// ordered by their own bytes, so only identical keys compare equal. The header's sentinel key
// sorts behind every other key. The order never depends on the machine's locale.
int CompareNotesKeys(std::string_view a, std::string_view b);

// ---- Records ----------------------------------------------------------------------------------

void ClearNotesRecord(TNotesRecord& record);
// Zeroes the user fields (category to the end of the record).
void ClearNotesUserFields(TNotesRecord& record);
// Zeroes the whole fingerprint block (date, resolution and the fingerprint).
void ClearNotesFingerprintBlock(TNotesRecord& record);
void GetNotesFingerprint(const TNotesRecord& record, TFingerPrint& out);
void SetNotesFingerprint(TNotesRecord& record, const TFingerPrint& fingerprint);

bool NotesFlagsLackNotes(std::uint8_t flags);
bool NotesRecordLacksNotes(const TNotesRecord& record);
bool NotesFlagsLackContent(std::uint8_t flags);
bool NotesRecordLacksContent(const TNotesRecord& record);
// The header record (first four key bytes 0xFF).
bool IsNotesHeaderRecord(const TNotesRecord& record);
bool IsNotesHeaderKey(std::string_view key);
// A key that compaction gave a damaged record: "$CORRUPTED\\" (the word and two backslashes),
// compared without case.
bool IsCorruptedNotesKey(std::string_view key);

// The weighted byte sum of the 1,024 bytes with the checksum field counted as zero.
std::uint32_t ComputeNotesChecksum(const TNotesRecord& record);
// True when the stored checksum matches the bytes.
bool NotesChecksumMatches(const TNotesRecord& record);

// Record 0 of a data file: the sentinel key (300 bytes 0xFF), the version text "VERSION2" and
// its checksum.
TNotesRecord MakeNotesHeaderRecord();
// The version text of a header record (at most 20 bytes); "VERSION2" when it holds none.
std::string NotesHeaderVersion(const TNotesRecord& header);

}  // namespace database
