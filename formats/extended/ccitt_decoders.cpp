// ccitt_decoders.cpp — run-length code tables of ITU-T T.4, the one- and
// two-dimensional row decoders and the three TIFF fax decoders.
#include "formats/extended/ccitt_decoders.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace formats {
namespace {

// Turns fax-coded strips into one-bit rows in two stages. Each Decode zeroes the output, wraps the
// input in a BitReader and, row by row, has a row decoder fill a list of change positions, which
// PutRow then paints as black runs. Those positions are pixel columns where the colour flips: even
// entries start black, odd entries return to white. The same list serves as the reference for the
// next two-dimensional row, so the drivers swap two vectors after a row instead of copying. Codes
// are looked up in tables built on first use.
struct Code {
    // The code as text, first transmitted bit first. Leading zeros count, so the string length is
    // part of the code.
    const char* bits;
    // Pixels the code stands for, or -1 for the end-of-line code.
    int run;
};

// Terminating codes (runs 0-63) and make-up codes (64-1728) of white runs.
const Code kWhiteCodes[] = {
    {"00110101", 0},     {"000111", 1},       {"0111", 2},         {"1000", 3},         {"1011", 4},
    {"1100", 5},         {"1110", 6},         {"1111", 7},         {"10011", 8},        {"10100", 9},
    {"00111", 10},       {"01000", 11},       {"001000", 12},      {"000011", 13},      {"110100", 14},
    {"110101", 15},      {"101010", 16},      {"101011", 17},      {"0100111", 18},     {"0001100", 19},
    {"0001000", 20},     {"0010111", 21},     {"0000011", 22},     {"0000100", 23},     {"0101000", 24},
    {"0101011", 25},     {"0010011", 26},     {"0100100", 27},     {"0011000", 28},     {"00000010", 29},
    {"00000011", 30},    {"00011010", 31},    {"00011011", 32},    {"00010010", 33},    {"00010011", 34},
    {"00010100", 35},    {"00010101", 36},    {"00010110", 37},    {"00010111", 38},    {"00101000", 39},
    {"00101001", 40},    {"00101010", 41},    {"00101011", 42},    {"00101100", 43},    {"00101101", 44},
    {"00000100", 45},    {"00000101", 46},    {"00001010", 47},    {"00001011", 48},    {"01010010", 49},
    {"01010011", 50},    {"01010100", 51},    {"01010101", 52},    {"00100100", 53},    {"00100101", 54},
    {"01011000", 55},    {"01011001", 56},    {"01011010", 57},    {"01011011", 58},    {"01001010", 59},
    {"01001011", 60},    {"00110010", 61},    {"00110011", 62},    {"00110100", 63},    {"11011", 64},
    {"10010", 128},      {"010111", 192},     {"0110111", 256},    {"00110110", 320},   {"00110111", 384},
    {"01100100", 448},   {"01100101", 512},   {"01101000", 576},   {"01100111", 640},   {"011001100", 704},
    {"011001101", 768},  {"011010010", 832},  {"011010011", 896},  {"011010100", 960},  {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280}, {"011011010", 1344},
    {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536}, {"010011010", 1600}, {"011000", 1664},
    {"010011011", 1728},
};

// Terminating and make-up codes of black runs.
const Code kBlackCodes[] = {
    {"0000110111", 0},
    {"010", 1},
    {"11", 2},
    {"10", 3},
    {"011", 4},
    {"0011", 5},
    {"0010", 6},
    {"00011", 7},
    {"000101", 8},
    {"000100", 9},
    {"0000100", 10},
    {"0000101", 11},
    {"0000111", 12},
    {"00000100", 13},
    {"00000111", 14},
    {"000011000", 15},
    {"0000010111", 16},
    {"0000011000", 17},
    {"0000001000", 18},
    {"00001100111", 19},
    {"00001101000", 20},
    {"00001101100", 21},
    {"00000110111", 22},
    {"00000101000", 23},
    {"00000010111", 24},
    {"00000011000", 25},
    {"000011001010", 26},
    {"000011001011", 27},
    {"000011001100", 28},
    {"000011001101", 29},
    {"000001101000", 30},
    {"000001101001", 31},
    {"000001101010", 32},
    {"000001101011", 33},
    {"000011010010", 34},
    {"000011010011", 35},
    {"000011010100", 36},
    {"000011010101", 37},
    {"000011010110", 38},
    {"000011010111", 39},
    {"000001101100", 40},
    {"000001101101", 41},
    {"000011011010", 42},
    {"000011011011", 43},
    {"000001010100", 44},
    {"000001010101", 45},
    {"000001010110", 46},
    {"000001010111", 47},
    {"000001100100", 48},
    {"000001100101", 49},
    {"000001010010", 50},
    {"000001010011", 51},
    {"000000100100", 52},
    {"000000110111", 53},
    {"000000111000", 54},
    {"000000100111", 55},
    {"000000101000", 56},
    {"000001011000", 57},
    {"000001011001", 58},
    {"000000101011", 59},
    {"000000101100", 60},
    {"000001011010", 61},
    {"000001100110", 62},
    {"000001100111", 63},
    {"0000001111", 64},
    {"000011001000", 128},
    {"000011001001", 192},
    {"000001011011", 256},
    {"000000110011", 320},
    {"000000110100", 384},
    {"000000110101", 448},
    {"0000001101100", 512},
    {"0000001101101", 576},
    {"0000001001010", 640},
    {"0000001001011", 704},
    {"0000001001100", 768},
    {"0000001001101", 832},
    {"0000001110010", 896},
    {"0000001110011", 960},
    {"0000001110100", 1024},
    {"0000001110101", 1088},
    {"0000001110110", 1152},
    {"0000001110111", 1216},
    {"0000001010010", 1280},
    {"0000001010011", 1344},
    {"0000001010100", 1408},
    {"0000001010101", 1472},
    {"0000001011010", 1536},
    {"0000001011011", 1600},
    {"0000001100100", 1664},
    {"0000001100101", 1728},
};

// Make-up codes shared by both colours (1792-2560), and the end-of-line code.
const Code kSharedCodes[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560}, {"000000000001", -1},
};

// Length of the longest code in the tables above, so one peek of this many bits is enough to
// identify any of them.
constexpr int kLookupBits = 13;
// Must equal the value given to the last entry of kSharedCodes. Being negative, it cannot be
// mistaken for a run, since zero is a valid run length.
constexpr int kEndOfLine = -1;

// One slot for each possible 13-bit prefix of the input: what the code at its front means and how
// many bits that code takes.
struct LookupEntry {
    std::int16_t value = 0;
    std::uint8_t length = 0;  // 0: no code starts with these bits
};
using LookupTable = std::array<LookupEntry, 1 << kLookupBits>;

// Spreads each code over the slots that begin with it, so a lookup needs no knowledge of the
// code's length. White "0111" (run 2) has 4 bits and prefix 7: it fills 512 slots, from 7 << 9 =
// 3584 to 4095. A 13-bit code fills exactly one. No code is the start of another in the same
// table, so the ranges do not overlap.
void AddCodes(LookupTable& table, const Code* codes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const int len = static_cast<int>(std::strlen(codes[i].bits));
        unsigned prefix = 0;
        for (int b = 0; b < len; ++b) prefix = prefix << 1 | unsigned(codes[i].bits[b] - '0');
        const unsigned first = prefix << (kLookupBits - len);
        const unsigned span = 1u << (kLookupBits - len);
        for (unsigned j = 0; j < span; ++j)
            table[first + j] = {static_cast<std::int16_t>(codes[i].run), static_cast<std::uint8_t>(len)};
    }
}

// Built once, on the first call, and shared by all decoders afterwards; C++ makes the
// initialisation of a local static thread-safe.
const LookupTable& WhiteTable() {
    static const LookupTable table = [] {
        // Zeroed first, so that slots AddCodes does not reach keep length 0 and read as invalid
        // codes.
        LookupTable t{};
        AddCodes(t, kWhiteCodes, std::size(kWhiteCodes));
        AddCodes(t, kSharedCodes, std::size(kSharedCodes));
        return t;
    }();
    return table;
}

const LookupTable& BlackTable() {
    static const LookupTable table = [] {
        LookupTable t{};
        AddCodes(t, kBlackCodes, std::size(kBlackCodes));
        AddCodes(t, kSharedCodes, std::size(kSharedCodes));
        return t;
    }();
    return table;
}

// Maps a byte to its mirror image, for input stored lowest bit first: 0x06 becomes 0x60.
const std::array<std::uint8_t, 256>& ReversedBytes() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b)) r |= 0x80 >> b;
            t[i] = static_cast<std::uint8_t>(r);
        }
        return t;
    }();
    return table;
}

// Vertical stands for seven codes; ReadMode returns their distance from b1 separately, -3 to 3.
enum class Mode { Pass, Horizontal, Vertical, EndOfLine, Invalid };

}  // namespace

// Reads bits most significant first; past the end it reads zeros and reports Exhausted.
class TCCITTDecoder::BitReader {
public:
    // Keeps a pointer to the caller's bytes without copying them, so they must outlive the reader.
    // The bit count is computed in 64 bits so that multiplying by 8 cannot overflow a 32-bit size.
    BitReader(const std::uint8_t* data, std::size_t size, bool reversed)
        : data_(data), size_(size), bits_(std::uint64_t(size) * 8), reversed_(reversed) {}

    // Returns the next bits right-aligned without moving. Count must be 1 to 24: zero would shift
    // a 32-bit value by 32, which is undefined.
    std::uint32_t Peek(int count) const {
        std::uint32_t value = 0;
        std::uint64_t byte = pos_ >> 3;
        const int skip = static_cast<int>(pos_ & 7);
        // Four bytes cover any 24 bits from any bit position.
        for (int i = 0; i < 4; ++i, ++byte) value = value << 8 | (byte < size_ ? Byte(byte) : 0u);
        // The left shift drops bits already consumed, the right shift those beyond the request.
        // With bytes 0x35 0x80, position 2 and count 3, 0x35800000 becomes 0xD6000000, then 6
        // (binary 110).
        return (value << skip) >> (32 - count);
    }
    // May move past the end, because Peek supplies zeros there; Exhausted and BytesUsed allow for
    // that.
    void Skip(int count) { pos_ += static_cast<std::uint64_t>(count); }
    bool Exhausted() const { return pos_ >= bits_; }
    std::uint64_t Position() const { return pos_; }
    void SetPosition(std::uint64_t pos) { pos_ = pos; }
    void AlignTo(int bits) {
        const std::uint64_t b = static_cast<std::uint64_t>(bits);
        // Rounds up to a multiple of the given bits, counted from the start of the strip: for 8,
        // position 13 becomes 16 and 16 stays 16.
        pos_ = (pos_ + b - 1) / b * b;
    }
    std::size_t BytesUsed() const {
        // A partly read byte counts as used, and the cap keeps Source inside the input when the
        // position has run past the end.
        return static_cast<std::size_t>(std::min<std::uint64_t>((pos_ + 7) / 8, size_));
    }

    // Consumes an end-of-line code (any number of fill zeros, then 0...01) when one comes.
    bool TakeEndOfLine() {
        const std::uint64_t start = pos_;
        int zeros = 0;
        // The Exhausted test is what ends this loop at the end of data, where Peek would go on
        // returning zeros.
        while (!Exhausted() && Peek(1) == 0) {
            Skip(1);
            ++zeros;
        }
        // The loop stopped before the end, so the next bit is a 1, and with at least 11 zeros
        // before it the code is complete.
        if (zeros >= 11 && !Exhausted()) {
            Skip(1);
            return true;
        }
        // Too few zeros: they belong to the first code of the row and must be read again.
        pos_ = start;
        return false;
    }
    // Moves to the next end-of-line code; false when there is none.
    bool FindEndOfLine() {
        int zeros = 0;
        while (!Exhausted()) {
            if (Peek(1) == 0) {
                ++zeros;
            } else {
                if (zeros >= 11) {
                    // Steps back from the 1 bit to the last 11 zeros, so that TakeEndOfLine finds
                    // a complete code at the start of the next row.
                    pos_ -= 11;
                    return true;
                }
                zeros = 0;
            }
            Skip(1);
        }
        return false;
    }

private:
    // The bit order is settled here, so everything above can assume the most significant bit comes
    // first.
    std::uint32_t Byte(std::uint64_t i) const { return reversed_ ? ReversedBytes()[data_[i]] : data_[i]; }

    const std::uint8_t* data_;
    std::size_t size_;
    std::uint64_t bits_;
    std::uint64_t pos_ = 0;
    bool reversed_;
};

TCCITTDecoder::TCCITTDecoder(std::uint32_t Options, bool ReverseBits, bool WordAligned, std::uint32_t Width)
    : options_(Options), reverseBits_(ReverseBits), wordAligned_(WordAligned), width_(Width) {}

namespace {

// A run of the colour (make-up codes summed); kEndOfLine, -2 for an invalid code, -3
// when the data ends inside it.
template <class Reader>
int ReadRunOf(Reader& bits, bool black) {
    const LookupTable& table = black ? BlackTable() : WhiteTable();
    int total = 0;
    for (;;) {
        if (bits.Exhausted()) return -3;
        const LookupEntry e = table[bits.Peek(kLookupBits)];
        if (e.length == 0) return -2;
        bits.Skip(e.length);
        if (e.value == kEndOfLine) return kEndOfLine;
        // Make-up codes add up until a terminating code below 64 closes the run. A white run of
        // 200 is "010111" (192) followed by "10011" (8). A run of exactly 64 still needs the
        // terminating code for 0.
        total += e.value;
        if (e.value < 64) return total;
    }
}

// Reads one two-dimensional mode code, testing short codes before long ones; `offset` is
// meaningful for Vertical. An invalid code leaves the position unchanged. It is a template because
// BitReader is a protected nested class that a free function cannot name.
template <class Reader>
Mode ReadMode(Reader& bits, int& offset) {
    const std::uint32_t v = bits.Peek(7);
    offset = 0;
    if (v & 0x40) {
        bits.Skip(1);
        return Mode::Vertical;
    }
    switch (v >> 4) {  // 3 bits
        case 3:
            bits.Skip(3);
            offset = 1;
            return Mode::Vertical;
        case 2:
            bits.Skip(3);
            offset = -1;
            return Mode::Vertical;
        case 1:
            bits.Skip(3);
            return Mode::Horizontal;
        default:
            break;
    }
    if ((v >> 3) == 1) {
        bits.Skip(4);
        return Mode::Pass;
    }
    switch (v >> 1) {  // 6 bits
        case 3:
            bits.Skip(6);
            offset = 2;
            return Mode::Vertical;
        case 2:
            bits.Skip(6);
            offset = -2;
            return Mode::Vertical;
        default:
            break;
    }
    if (v == 3) {
        bits.Skip(7);
        offset = 3;
        return Mode::Vertical;
    }
    if (v == 2) {
        bits.Skip(7);
        offset = -3;
        return Mode::Vertical;
    }
    // Seven zeros begin no mode code, so five more bits are examined to recognise the end-of-line
    // code.
    if (v == 0 && bits.Peek(12) == 1) {
        bits.Skip(12);
        return Mode::EndOfLine;
    }
    return Mode::Invalid;  // extensions (uncompressed mode) and broken codes
}

}  // namespace

// Alternates white and black runs, beginning with white; a row that begins black carries a white
// run of 0, giving a first change at 0. The row ends when the runs reach the width. On failure
// `changes` holds a partial row that must not be drawn.
TCCITTDecoder::RowResult TCCITTDecoder::DecodeRow1D(BitReader& bits, std::vector<std::uint32_t>& changes) {
    changes.clear();
    std::uint32_t a0 = 0;
    bool black = false;
    while (a0 < width_) {
        const std::uint64_t before = bits.Position();
        const int run = ReadRunOf(bits, black);
        if (run == -3) return RowResult::EndOfData;
        if (run == kEndOfLine) {
            // FindEndOfLine counts zeros from the current position, so a code already consumed
            // would be missed and a further row lost.
            bits.SetPosition(before);  // the next row starts with it
            return RowResult::Damaged;
        }
        if (run < 0) return RowResult::Damaged;
        // The sum is taken in 64 bits and cut at the right edge: at width 1728, a run of 64 from
        // 1700 ends at 1728.
        a0 = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t(a0) + std::uint32_t(run), width_));
        changes.push_back(a0);
        black = !black;
    }
    return RowResult::Ok;
}

// Builds the row from changes placed relative to the reference row. `reference` and `changes` must
// be different vectors, since `changes` is cleared first. The position a0 does not move left,
// which keeps the new list in ascending order and lets index p only advance.
TCCITTDecoder::RowResult TCCITTDecoder::DecodeRow2D(BitReader& bits,
                                                    const std::vector<std::uint32_t>& reference,
                                                    std::vector<std::uint32_t>& changes) {
    changes.clear();
    const std::int64_t width = width_;
    const std::size_t n = reference.size();
    // Beyond the last change the reference continues to the right edge, so an empty list acts as
    // an all-white row.
    auto ref = [&](std::size_t i) -> std::int64_t { return i < n ? std::int64_t(reference[i]) : width; };
    // Starts left of the first pixel, so that a reference change at column 0 still counts as right
    // of a0.
    std::int64_t a0 = -1;
    int colour = 0;  // 0 white, 1 black
    std::size_t p = 0;
    while (a0 < width) {
        while (p < n && ref(p) <= a0) ++p;
        // b1: the first change of the reference row right of a0 to the opposite colour.
        const std::size_t b1i = (p % 2 == static_cast<std::size_t>(colour)) ? p : p + 1;
        const std::int64_t b1 = ref(b1i), b2 = ref(b1i + 1);
        // Checked before the mode is read, as the zeros Peek returns past the end would look like
        // damage.
        if (bits.Exhausted()) return RowResult::EndOfData;
        int offset = 0;
        const std::uint64_t before = bits.Position();
        const Mode mode = ReadMode(bits, offset);
        // Runs are measured from column 0 at the start of the row, not from the imaginary column
        // -1.
        const std::int64_t start = std::max<std::int64_t>(a0, 0);
        switch (mode) {
            case Mode::Pass:
                // The current colour continues past b2, so no change is recorded and the colour
                // stays.
                a0 = b2;
                break;
            case Mode::Horizontal: {
                const int r1 = ReadRunOf(bits, colour == 1);
                // A failed first run passes its error on, and no second run is read.
                const int r2 = r1 >= 0 ? ReadRunOf(bits, colour == 0) : r1;
                if (r1 == -3 || r2 == -3) return RowResult::EndOfData;
                if (r1 < 0 || r2 < 0) return RowResult::Damaged;
                const std::int64_t a1 = std::min(start + r1, width);
                const std::int64_t a2 = std::min(a1 + r2, width);
                changes.push_back(static_cast<std::uint32_t>(a1));
                changes.push_back(static_cast<std::uint32_t>(a2));
                // Two runs bring the colour back to what it was, so `colour` needs no flip.
                a0 = a2;
                break;
            }
            case Mode::Vertical: {
                const std::int64_t a1 = b1 + offset;
                // A change left of the current position would break the ascending order: at a0 =
                // 10, b1 = 11 with offset -3 gives 8 and is refused. A change equal to `start` is
                // accepted as an empty run.
                if (a1 < start || a1 > width) return RowResult::Damaged;
                changes.push_back(static_cast<std::uint32_t>(a1));
                a0 = a1;
                colour ^= 1;
                break;
            }
            case Mode::EndOfLine:
                // Leaves the code in place for FindEndOfLine, as DecodeRow1D does.
                bits.SetPosition(before);
                return RowResult::Damaged;
            case Mode::Invalid:
                return RowResult::Damaged;
        }
    }
    return RowResult::Ok;
}

// Sets bits without clearing any, so the row must be zero beforehand. Changes {3, 20} give the
// bytes 0x1F, 0xFF, 0xF0.
void TCCITTDecoder::PutRow(std::uint8_t* row, const std::vector<std::uint32_t>& changes) const {
    for (std::size_t i = 0; i < changes.size(); i += 2) {
        std::uint32_t from = std::min(changes[i], width_);
        // A list of odd length ends in black, which then extends to the right edge.
        const std::uint32_t to = i + 1 < changes.size() ? std::min(changes[i + 1], width_) : width_;
        // Black runs: whole bytes at once, the ends bit by bit.
        while (from < to && (from & 7)) {
            row[from >> 3] |= static_cast<std::uint8_t>(0x80 >> (from & 7));
            ++from;
        }
        // The subtraction is unsigned and relies on the changes being in ascending order;
        // otherwise it would wrap to a huge count.
        if (to - from >= 8) {
            const std::uint32_t whole = (to - from) / 8;
            std::memset(row + (from >> 3), 0xFF, whole);
            from += whole * 8;
        }
        while (from < to) {
            row[from >> 3] |= static_cast<std::uint8_t>(0x80 >> (from & 7));
            ++from;
        }
    }
}

void TCCITTMHDecoder::Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                             std::size_t UnpackedSize) {
    // Provides the white background PutRow needs and leaves rows that are not decoded white.
    std::memset(Dest, 0, UnpackedSize);
    const std::size_t rowBytes = RowBytes();
    // A width of 0 would divide by zero below; Source and Dest stay where they are.
    if (rowBytes == 0) return;
    BitReader bits(Source, PackedSize, reverseBits_);
    std::vector<std::uint32_t> changes;
    const std::size_t rows = UnpackedSize / rowBytes;
    std::size_t row = 0;
    for (; row < rows && !bits.Exhausted(); ++row) {
        const RowResult r = DecodeRow1D(bits, changes);
        if (r != RowResult::Ok) {
            // Running out of data ends the strip without a warning; damage is reported.
            if (r == RowResult::Damaged)
                AddWarning("Fax data is damaged; the rest of the strip stays white.");
            break;
        }
        PutRow(Dest + row * rowBytes, changes);
        // Padding bits after a row carry no run, so the reader must skip them before the next row
        // begins.
        bits.AlignTo(wordAligned_ ? 16 : 8);
    }
    Source += bits.BytesUsed();
    // Moves past completed rows, so the caller can tell how far decoding got.
    Dest += row * rowBytes;
}

void TCCITTFax3Decoder::Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                               std::size_t UnpackedSize) {
    std::memset(Dest, 0, UnpackedSize);
    const std::size_t rowBytes = RowBytes();
    if (rowBytes == 0) return;
    const bool twoDimensional = (options_ & 1) != 0;
    BitReader bits(Source, PackedSize, reverseBits_);
    std::vector<std::uint32_t> reference, changes;
    const std::size_t rows = UnpackedSize / rowBytes;
    std::size_t row = 0;
    for (; row < rows; ++row) {
        // The result is ignored, so rows without an end-of-line code are accepted too.
        bits.TakeEndOfLine();
        if (bits.Exhausted()) break;
        bool oneDimensional = true;
        if (twoDimensional) {
            // In two-dimensional data a tag bit precedes each row: 1 means run lengths, 0 means
            // coded against the previous row.
            oneDimensional = bits.Peek(1) == 1;
            bits.Skip(1);
        }
        const RowResult r =
            oneDimensional ? DecodeRow1D(bits, changes) : DecodeRow2D(bits, reference, changes);
        if (r == RowResult::EndOfData) break;
        if (r == RowResult::Damaged) {
            // The row stays white; the next end-of-line code starts a row afresh.
            AddWarning("Fax data is damaged; some rows stay white.");
            // Drops the partial row, so a following two-dimensional row is decoded against the
            // white row actually in the output.
            changes.clear();
            if (!bits.FindEndOfLine()) {
                // Counts the damaged row, so Dest moves past it although no later row can be
                // found.
                ++row;
                break;
            }
        } else {
            PutRow(Dest + row * rowBytes, changes);
        }
        // Done for one-dimensional rows as well, since the next row may refer to them. The old
        // reference becomes scratch space, which the row decoders clear on entry.
        reference.swap(changes);
    }
    Source += bits.BytesUsed();
    Dest += row * rowBytes;
}

void TCCITTFax4Decoder::Decode(const std::uint8_t*& Source, std::uint8_t*& Dest, std::size_t PackedSize,
                               std::size_t UnpackedSize) {
    std::memset(Dest, 0, UnpackedSize);
    const std::size_t rowBytes = RowBytes();
    if (rowBytes == 0) return;
    BitReader bits(Source, PackedSize, reverseBits_);
    std::vector<std::uint32_t> reference, changes;  // the row above the first is white
    const std::size_t rows = UnpackedSize / rowBytes;
    std::size_t row = 0;
    for (; row < rows; ++row) {
        // Rows follow one another without alignment or end-of-line codes, so the bit position
        // carries straight over from row to row.
        const RowResult r = DecodeRow2D(bits, reference, changes);
        if (r != RowResult::Ok) {
            // Rows depend on the row above: nothing after a damaged row can be trusted.
            if (r == RowResult::Damaged)
                AddWarning("Fax data is damaged; the rest of the strip stays white.");
            break;
        }
        PutRow(Dest + row * rowBytes, changes);
        // Must come after PutRow, which still needs this row's changes.
        reference.swap(changes);
    }
    // After a failed row this includes the bits read from it, while Dest below stops before that
    // row.
    Source += bits.BytesUsed();
    Dest += row * rowBytes;
}

}  // namespace formats
