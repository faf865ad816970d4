// notes_record.cpp — the record layout, keys, key order, flag tests and checksum.
#include "database/engine/notes_record.h"

#include <algorithm>
#include <cstring>

#include "core/base/record_checksum.h"
#include "platform/vcl/base/byte_io.h"

namespace database {

namespace {

// The header record has no category, so its version text uses that field's place: a length byte at
// offset 318, then room for 20 bytes.
constexpr std::size_t kHeaderVersionOffset = kNotesCategoryOffset;
constexpr std::size_t kHeaderVersionRoom = 20;
constexpr const char* kHeaderVersion = "VERSION2";

// Moves only A to Z, so 'B' (66) becomes 'b' (98). Digits, signs and the bytes of multi-byte UTF-8
// characters pass unchanged, whatever the locale.
unsigned char FoldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// Walks the comparison form of a key one byte at a time without building it.
class ComparisonForm {
public:
    // For a key without "/", last_ is npos, which no index equals; such a key reads as it stands.
    explicit ComparisonForm(std::string_view key) : key_(key), last_(key.rfind('/')) {}
    // The next byte of the form, or -1 at its end.
    int Next() {
        // A replaced "/" yields two bytes. The space went out on the previous call and the
        // backslash follows here, before the next byte of the key is looked at.
        if (pendingBackslash_) {
            pendingBackslash_ = false;
            return '\\';
        }
        if (at_ >= key_.size()) return -1;
        // Unsigned, so that bytes from 0x80 up sort behind ASCII and none can be mistaken for the
        // -1 that marks the end.
        const auto c = static_cast<unsigned char>(key_[at_]);
        if (c == '/' && at_ != last_) {
            ++at_;
            pendingBackslash_ = true;
            return ' ';
        }
        ++at_;
        return c;
    }

private:
    std::string_view key_;
    std::size_t last_;
    std::size_t at_ = 0;
    bool pendingBackslash_ = false;
};

// Walks both forms in step until they differ. "/p/sub/z.jpg" reads as " \p \sub/z.jpg" and
// "/p/a.jpg" as " \p/a.jpg". After the "p" a space (0x20) meets "/" (0x2F), so the sub-folder's
// file sorts before the folder's own file.
int CompareForms(std::string_view a, std::string_view b, bool fold) {
    ComparisonForm fa(a), fb(b);
    for (;;) {
        int x = fa.Next();
        int y = fb.Next();
        // The form that ends first is the smaller one, and two that end together are equal. The
        // test must precede the folding, whose cast would turn -1 into 255.
        if (x < 0 || y < 0) return x < 0 ? (y < 0 ? 0 : -1) : 1;
        if (fold) {
            x = FoldAscii(static_cast<unsigned char>(x));
            y = FoldAscii(static_cast<unsigned char>(y));
        }
        if (x != y) return x < y ? -1 : 1;
    }
}

}  // namespace

// ---- TNotesRecord -----------------------------------------------------------------------------

std::uint32_t TNotesRecord::U32(std::size_t at) const {
    return GetU32LE(&Bytes[at]);
}

void TNotesRecord::PutU32(std::size_t at, std::uint32_t v) {
    PutU32LE(&Bytes[at], v);
}

std::string TNotesRecord::ShortText(std::size_t at, std::size_t room) const {
    // The length byte of a damaged record can be up to 255. Clamping it to the room keeps the read
    // inside this field.
    const std::size_t length = std::min<std::size_t>(Bytes[at], room);
    return std::string(reinterpret_cast<const char*>(Bytes.data() + at + 1), length);
}

// Clears the length byte and the whole room first, so no tail of a longer old text stays behind to
// count in the checksum. The text must therefore not lie in this same field. The room has to fit
// the one length byte, so at most 255.
void TNotesRecord::SetShortText(std::size_t at, std::size_t room, std::string_view text) {
    const std::string_view cut = CutUtf8(text, room);
    std::memset(Bytes.data() + at, 0, room + 1);
    Bytes[at] = static_cast<std::uint8_t>(cut.size());
    std::memcpy(Bytes.data() + at + 1, cut.data(), cut.size());
}

// The view points into Bytes: it lasts only as long as the record and changes with the key field.
// A field without a zero gives all its 301 bytes.
std::string_view TNotesRecord::KeyView() const {
    const char* p = reinterpret_cast<const char*>(Bytes.data());
    const void* zero = std::memchr(p, 0, kNotesKeyFieldSize);
    return std::string_view(
        p, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : kNotesKeyFieldSize);
}

std::string TNotesRecord::FileName() const {
    return std::string(KeyView());
}

void TNotesRecord::SetFileName(std::string_view key) {
    // The text may be this record's own key field: cut it before the field is cleared.
    const std::string cut(CutUtf8(key.substr(0, std::min(key.find('\0'), key.size())), kNotesKeyMaxLength));
    // The field has 301 bytes and the cut text at most 300, so at least one zero is left to end
    // the key.
    std::memset(Bytes.data(), 0, kNotesKeyFieldSize);
    std::memcpy(Bytes.data(), cut.data(), cut.size());
}

// Reading text[end] below is in range because the text is longer than maxBytes. With a limit of
// 300 and a three-byte character starting at 299, byte 300 is a continuation byte, so the cut
// moves back to 299 and the character is dropped whole.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Step back over at most three continuation bytes to the start of the sequence they belong to.
    for (int i = 0; i < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++i) --end;
    if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) end = maxBytes;  // not UTF-8 at all
    return text.substr(0, end);
}

// ---- Keys -------------------------------------------------------------------------------------

void MakeNotesKey(std::string& folderOut, TNotesRecord& keyOut, std::string_view fileName) {
    keyOut.SetFileName(fileName);
    // Taken from the stored key and not from fileName, so that folder and key agree even when a
    // long path was cut.
    folderOut = NotesKeyFolder(keyOut.KeyView());
}

std::string NotesKeyFolder(std::string_view key) {
    const auto slash = key.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(key.substr(0, slash + 1));
}

int CompareNotesKeys(std::string_view a, std::string_view b) {
    const bool ha = IsNotesHeaderKey(a);
    const bool hb = IsNotesHeaderKey(b);
    // Two header keys are equal whatever follows their first four bytes.
    if (ha || hb) return ha == hb ? 0 : ha ? 1 : -1;
    // Case only breaks ties: "/p/A.jpg" and "/p/a.jpg" are equal when folded, and the exact pass
    // then puts "A" (0x41) before "a" (0x61).
    if (const int folded = CompareForms(a, b, true)) return folded;
    if (const int exact = CompareForms(a, b, false)) return exact;
    // Different keys can share a form: "x/y/z" and "x \y/z" both read as "x \y/z". Their own bytes
    // decide, so that neither can take the other's place in the index.
    const int raw = a.compare(b);
    return raw < 0 ? -1 : raw > 0 ? 1 : 0;
}

// ---- Records ----------------------------------------------------------------------------------

void ClearNotesRecord(TNotesRecord& record) {
    record.Bytes.fill(0);
}

// Key, flags, file size, date and checksum lie before offset 318 and stay. The stored checksum
// still covers the old bytes until the caller sets a new one.
void ClearNotesUserFields(TNotesRecord& record) {
    std::fill(record.Bytes.begin() + kNotesUserFieldsOffset, record.Bytes.end(), 0);
}

void ClearNotesFingerprintBlock(TNotesRecord& record) {
    std::fill(record.Bytes.begin() + kNotesFingerprintBlockOffset, record.Bytes.end(), 0);
}

void GetNotesFingerprint(const TNotesRecord& record, TFingerPrint& out) {
    std::memcpy(out.Data.data(), record.Bytes.data() + kNotesFingerPrintDataOffset, kFingerPrintSize);
}

// Stores the 192 colour bytes only. The flag bit, the valid byte and the checksum are left to the
// caller.
void SetNotesFingerprint(TNotesRecord& record, const TFingerPrint& fingerprint) {
    std::memcpy(record.Bytes.data() + kNotesFingerPrintDataOffset, fingerprint.Data.data(), kFingerPrintSize);
}

// Both bits are needed: 0x09 has notes, while 0x08 (notes but not live) and 0x01 (live without
// notes) lack them.
bool NotesFlagsLackNotes(std::uint8_t flags) {
    return !((flags & kNotesLive) && (flags & kNotesHasNotes));
}

bool NotesRecordLacksNotes(const TNotesRecord& record) {
    return NotesFlagsLackNotes(record.Flags());
}

// Leaves the live bit out of account: 0x02 has content and 0x01 has none. NotesRecordLacksContent
// adds the live test, so a deleted record lacks content even though its bytes are still there.
bool NotesFlagsLackContent(std::uint8_t flags) {
    return !(flags & (kNotesHasNotes | kNotesHasFingerprint));
}

bool NotesRecordLacksContent(const TNotesRecord& record) {
    return !(record.Flags() & kNotesLive) || NotesFlagsLackContent(record.Flags());
}

// The byte 0xFF never occurs in valid UTF-8, so a UTF-8 path cannot be taken for the header. The
// casts matter where char is signed.
bool IsNotesHeaderKey(std::string_view key) {
    return key.size() >= 4 && static_cast<unsigned char>(key[0]) == 0xFF &&
           static_cast<unsigned char>(key[1]) == 0xFF && static_cast<unsigned char>(key[2]) == 0xFF &&
           static_cast<unsigned char>(key[3]) == 0xFF;
}

bool IsNotesHeaderRecord(const TNotesRecord& record) {
    return record.Bytes[0] == 0xFF && record.Bytes[1] == 0xFF && record.Bytes[2] == 0xFF &&
           record.Bytes[3] == 0xFF;
}

bool IsCorruptedNotesKey(std::string_view key) {
    static constexpr std::string_view kPrefix = "$CORRUPTED\\\\";
    if (key.size() < kPrefix.size()) return false;
    for (std::size_t i = 0; i < kPrefix.size(); ++i) {
        char c = key[i];
        // Raises the key's letters to match the upper-case prefix; "$corrupted" with its two
        // backslashes is accepted too.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != kPrefix[i]) return false;
    }
    return true;
}

std::uint32_t ComputeNotesChecksum(const TNotesRecord& record) {
    // The checksum field counts as zero: remove its bytes' share from the whole sum.
    std::uint32_t sum = core::WeightedByteSum(record.Bytes.data(), kNotesRecordSize);
    // Relies on the sum weighting the byte at index i with i + 1, so the field's first byte, at
    // 314, is taken off 315 times. A record can thus be checked without clearing its stored
    // checksum.
    for (std::size_t i = kNotesChecksumOffset; i < kNotesChecksumOffset + 4; ++i)
        sum -= static_cast<std::uint32_t>(record.Bytes[i]) * static_cast<std::uint32_t>(i + 1);
    return sum;
}

bool NotesChecksumMatches(const TNotesRecord& record) {
    return ComputeNotesChecksum(record) == record.Checksum();
}

TNotesRecord MakeNotesHeaderRecord() {
    TNotesRecord header;
    // Fills 300 of the 301 key bytes; the last one stays zero and ends the key.
    std::fill(header.Bytes.begin(), header.Bytes.begin() + kNotesKeyMaxLength, 0xFF);
    const std::string_view version = kHeaderVersion;
    header.Bytes[kHeaderVersionOffset] = static_cast<std::uint8_t>(version.size());
    std::memcpy(header.Bytes.data() + kHeaderVersionOffset + 1, version.data(), version.size());
    // Has to come last, since the sum covers the key and the version text written above.
    header.SetChecksum(ComputeNotesChecksum(header));
    return header;
}

std::string NotesHeaderVersion(const TNotesRecord& header) {
    const std::size_t length = std::min<std::size_t>(header.Bytes[kHeaderVersionOffset], kHeaderVersionRoom);
    if (length == 0) return kHeaderVersion;
    return std::string(reinterpret_cast<const char*>(header.Bytes.data() + kHeaderVersionOffset + 1), length);
}

}  // namespace database
