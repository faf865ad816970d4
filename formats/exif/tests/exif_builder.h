// exif_builder.h — builds EXIF blocks for tests: IFD0 and an optional Exif directory in
// either byte order, with values placed in the entry or in a data area as TIFF does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exif_test {

// Builds an EXIF block in memory from tags collected in two lists, one for IFD0 and one for the
// Exif directory. The helpers encode each value in the byte order chosen at construction, and
// Build lays out header, directories and data areas in one pass. Tags keep the order in which they
// were added, and type and count are written unchecked, so a test can describe damaged entries.
// Build works on a copy of the IFD0 list, so it can be called again on the same builder.
struct Tag {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::vector<std::uint8_t> value;  // raw value bytes in the block's byte order
};

class BlockBuilder {
public:
    explicit BlockBuilder(bool littleEndian) : le_(littleEndian) {}

    void Ifd0(Tag t) { ifd0_.push_back(std::move(t)); }
    void Exif(Tag t) { exif_.push_back(std::move(t)); }

    // The closing zero counts as part of the value: "abc" gives count 4 and still fits into the
    // entry.
    Tag Ascii(std::uint16_t tag, const std::string& s) const {
        std::vector<std::uint8_t> v(s.begin(), s.end());
        v.push_back(0);
        return {tag, 2, static_cast<std::uint32_t>(v.size()), v};
    }
    Tag Short(std::uint16_t tag, std::uint16_t value) const { return {tag, 3, 1, U16(value)}; }
    Tag Long(std::uint16_t tag, std::uint32_t value) const { return {tag, 4, 1, U32(value)}; }
    // Numerator first, then denominator. The casts keep the two's complement bits, so -2 is stored
    // as FE FF FF FF in little-endian order.
    Tag Rational(std::uint16_t tag, std::int32_t n, std::int32_t d, bool isSigned = false) const {
        auto v = U32(static_cast<std::uint32_t>(n));
        auto w = U32(static_cast<std::uint32_t>(d));
        v.insert(v.end(), w.begin(), w.end());
        return {tag, static_cast<std::uint16_t>(isSigned ? 10 : 5), 1, v};
    }

    std::vector<std::uint8_t> U16(std::uint32_t v) const {
        return le_ ? std::vector<std::uint8_t>{std::uint8_t(v), std::uint8_t(v >> 8)}
                   : std::vector<std::uint8_t>{std::uint8_t(v >> 8), std::uint8_t(v)};
    }
    std::vector<std::uint8_t> U32(std::uint32_t v) const {
        std::vector<std::uint8_t> out(4);
        for (int i = 0; i < 4; ++i) out[le_ ? i : 3 - i] = std::uint8_t(v >> (8 * i));
        return out;
    }

    // "Exif" 00 00 and the TIFF structure.
    std::vector<std::uint8_t> Build() const {
        std::vector<std::uint8_t> tiff;
        Append(tiff, le_ ? std::vector<std::uint8_t>{'I', 'I', 0x2A, 0}
                         : std::vector<std::uint8_t>{'M', 'M', 0, 0x2A});
        Append(tiff, U32(8));
        std::vector<Tag> ifd0 = ifd0_;
        const bool withExif = !exif_.empty();
        // The placeholder already has its final four bytes, so the sizes computed next include the
        // pointer entry.
        if (withExif) ifd0.push_back({34665, 4, 1, U32(0)});  // patched below
        // Entry count, 12 bytes per entry and the link to the next directory. One short tag plus
        // the pointer gives 2 + 24 + 4 = 30, which puts the Exif directory at 38.
        const std::size_t ifd0Size = 2 + 12 * ifd0.size() + 4;
        const std::size_t exifAt = 8 + ifd0Size + DataSize(ifd0);
        if (withExif) ifd0.back().value = U32(static_cast<std::uint32_t>(exifAt));
        WriteDirectory(tiff, ifd0, 8);
        if (withExif) WriteDirectory(tiff, exif_, exifAt);
        // Offsets count from the TIFF header, so this prefix is added last and shifts each
        // position in the block by 6.
        std::vector<std::uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
        Append(block, tiff);
        return block;
    }

private:
    static void Append(std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
    }
    static std::size_t DataSize(const std::vector<Tag>& tags) {
        std::size_t n = 0;
        for (const Tag& t : tags)
            if (t.value.size() > 4) n += t.value.size();
        return n;
    }
    void WriteDirectory(std::vector<std::uint8_t>& tiff, const std::vector<Tag>& tags, std::size_t at) const {
        tiff.resize(at);
        Append(tiff, U16(static_cast<std::uint32_t>(tags.size())));
        std::size_t data = at + 2 + 12 * tags.size() + 4;
        std::vector<std::uint8_t> area;
        for (const Tag& t : tags) {
            Append(tiff, U16(t.tag));
            Append(tiff, U16(t.type));
            Append(tiff, U32(t.count));
            if (t.value.size() <= 4) {
                std::vector<std::uint8_t> field = t.value;
                // Short values stand at the front of the four-byte field in both byte orders, with
                // zeros behind them.
                field.resize(4, 0);
                Append(tiff, field);
            } else {
                // No padding follows values of odd length. DataSize counts the same way, and the
                // Exif offset depends on both agreeing.
                Append(tiff, U32(static_cast<std::uint32_t>(data + area.size())));
                Append(area, t.value);
            }
        }
        Append(tiff, U32(0));
        Append(tiff, area);
    }

    bool le_;
    std::vector<Tag> ifd0_, exif_;
};

}  // namespace exif_test
