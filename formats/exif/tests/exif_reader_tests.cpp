// exif_reader_tests.cpp — tag walk, value texts, summary and listing of EXIF blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/exif/exif_reader.h"
#include "formats/exif/tests/exif_builder.h"
#include "platform/vcl/base/streams.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using exif_test::BlockBuilder;

namespace {

// Exercises the EXIF reader on blocks built in memory, so that each byte is known and no camera
// file is needed. CameraBlock supplies a typical block for the summary, listing and random damage
// tests, and Value reads one tag through the whole chain of lookup, text form and cleaning.
// Well-formed input is checked for exact texts, much of it in both byte orders. The damage tests
// check single broken entries for their results, but for cut and randomly changed blocks they ask
// only that reading comes to an end within the bounds.
std::vector<std::uint8_t> CameraBlock(bool le) {
    BlockBuilder b(le);
    b.Ifd0(b.Ascii(271, "Canon"));
    b.Ifd0(b.Ascii(272, "Canon EOS 5D Mark II"));
    b.Ifd0(b.Short(274, 6));
    b.Ifd0(b.Ascii(306, "2020:01:02 03:04:05"));
    b.Exif(b.Rational(33434, 1, 250));
    b.Exif(b.Rational(33437, 28, 10));
    b.Exif(b.Short(34855, 100));
    b.Exif(b.Rational(37380, -2, 3, true));
    b.Exif(b.Short(37383, 5));
    b.Exif(b.Short(37385, 5));
    b.Exif(b.Rational(37386, 63, 10));
    b.Exif({37500, 7, 6, {'N', 'o', 't', 'e', 's', '!'}});
    return b.Build();
}

// The marker for a failed lookup differs from an empty string, so a missing tag cannot be confused
// with a tag whose text is empty.
std::string Value(const std::vector<std::uint8_t>& block, std::int32_t tag) {
    ExifTagValues v;
    if (!ReadExifTag(block, kExifTiffOffset, tag, v)) return "<absent>";
    return CleanExifText(ExifValueText(tag, v));
}

}  // namespace

// The raw values behind the texts: 28/10 becomes "2.8", 63/10 becomes "6.30mm" and the signed -2/3
// is rounded to "-0.67".
TEST(ExifSummary, BothByteOrdersGiveTheSameTexts) {
    for (bool le : {true, false}) {
        SCOPED_TRACE(le ? "II" : "MM");
        const auto block = CameraBlock(le);
        const TExifSummary s = SummariseExifBlock(block);
        EXPECT_EQ(s.Make, "Canon");
        EXPECT_EQ(s.Model, "Canon EOS 5D Mark II");
        EXPECT_EQ(s.DateTime, "2020:01:02 03:04:05");
        EXPECT_EQ(s.ExposureTime, "1/250th second");
        EXPECT_EQ(s.FNumber, "2.8");
        EXPECT_EQ(s.FocalLength, "6.30mm");
        EXPECT_EQ(s.IsoSpeed, "100");
        EXPECT_EQ(s.ExposureBias, "-0.67");
        EXPECT_EQ(s.Flash, "Flash fired - flash not seen");

        std::string name, value;
        // The single getters also return the name of the tag that supplied the value, which
        // matters where several tags can answer.
        ExifGetExposureTime(block, kExifTiffOffset, name, value);
        EXPECT_EQ(name, "Exposure Time");
        EXPECT_EQ(value, "1/250th second");
        ExifGetFlash(block, kExifTiffOffset, name, value);
        EXPECT_EQ(name, "Flash");
    }
}

// IFD0 holds nothing but the pointer to the Exif directory here, so date, exposure time and
// aperture have to come from their substitute tags. The returned name shows which one was used.
TEST(ExifSummary, FallsBackToLaterTagsAndIsEmptyWithoutStructure) {
    BlockBuilder b(true);
    b.Exif(b.Ascii(36867, "2019:05:06 07:08:09"));
    b.Exif(b.Rational(37377, 8, 1, true));  // shutter speed, APEX 8 = 1/256 s
    b.Exif(b.Rational(37378, 4, 1));        // aperture, APEX 4 = f/4
    const auto block = b.Build();
    std::string name, value;
    ExifGetDateTime(block, kExifTiffOffset, name, value);
    EXPECT_EQ(name, "Date/Time Original");
    EXPECT_EQ(value, "2019:05:06 07:08:09");
    ExifGetExposureTime(block, kExifTiffOffset, name, value);
    EXPECT_EQ(name, "Shutter Speed");
    EXPECT_EQ(value, "1/256th second");
    ExifGetFNumber(block, kExifTiffOffset, name, value);
    // An APEX aperture of 4 stands for 2^(4/2) = 4; the text has two decimals, unlike the one from
    // the FNumber tag.
    EXPECT_EQ(value, "4.00");
    ExifGetMake(block, kExifTiffOffset, name, value);
    EXPECT_EQ(name, "");
    EXPECT_EQ(value, "");
    // A negative TIFF offset means that there is no structure at all.
    ExifGetMake(block, -1, name, value);
    EXPECT_EQ(value, "");

    auto wrong = block;
    // Index 6 is the first letter of the byte order mark, right behind "Exif" 00 00.
    wrong[6] = 'X';
    ExifGetDateTime(wrong, kExifTiffOffset, name, value);
    EXPECT_EQ(name, "");
    EXPECT_EQ(value, "");
}

// One tag value and the text it must give. For type 3 only n is used; for the rationals n / d is
// stored.
struct ValueCase {
    std::uint16_t tag;
    std::uint16_t type;  // 3 short, 5 rational, 10 signed rational
    std::int32_t n, d;   // short value in n
    const char* text;
};
// The rows cover ordinary values and the edges of each text form. 10/40 is shortened to 1/4, an
// APEX shutter speed of -1 gives 2^1 = 2.0 seconds, and an absurd 70000 ends as "0 seconds". A
// zero denominator gives "(0)", with the unit still added where the tag has one. Numbers outside a
// tag's list differ by tag: orientation 9 reads as "Not Rotated", exposure program 42 as
// "Reserved", and metering mode 100 stays a bare number.
const ValueCase kValueCases[] = {
    {33434, 5, 1, 250, "1/250th second"},
    {33434, 5, 2, 1, "2.0 seconds"},
    {33434, 5, 0, 1, "0 seconds"},
    {33434, 5, 10, 40, "1/4th second"},
    {37377, 10, -1, 1, "2.0 seconds"},
    {37377, 10, 0, 1, "0 seconds"},
    {37377, 10, 70000, 1, "0 seconds"},
    {37378, 5, 4, 1, "4.00"},
    {37378, 5, 4, 0, "(0)"},
    {37380, 10, 1, 3, "0.33"},
    {37380, 10, 1, 0, "(0)"},
    {37382, 5, 35, 10, "3.50m"},
    {37386, 5, 63, 10, "6.30mm"},
    {37386, 5, 5, 0, "(0)mm"},
    {33437, 5, 28, 10, "2.8"},
    {33437, 5, 1, 3, "0.333333333333333"},
    {274, 3, 1, 0, "Not Rotated"},
    {274, 3, 5, 0, "Rotated Right & Mirrored"},
    {274, 3, 8, 0, "Rotated Right"},
    {274, 3, 9, 0, "Not Rotated"},
    {37383, 3, 2, 0, "Center Weighted Average"},
    {37383, 3, 254, 0, "Reserved"},
    {37383, 3, 100, 0, "100"},
    {37384, 3, 21, 0, "D65"},
    {37384, 3, 255, 0, "Other"},
    {37385, 3, 1, 0, "Flash fired"},
    {37385, 3, 5, 0, "Flash fired - flash not seen"},
    {37385, 3, 7, 0, "Flash fired"},
    {37385, 3, 16, 0, "No Flash"},
    {34850, 3, 3, 0, "Aperture Priority"},
    {34850, 3, 42, 0, "Reserved"},
    {41495, 3, 2, 0, "One chip color area sensor"},
    {41495, 3, 6, 0, "6"},
    {34855, 3, 100, 0, "100"},
};

TEST(ExifValueText, TableKindsGiveTheirTexts) {
    for (bool le : {true, false}) {
        for (const ValueCase& c : kValueCases) {
            // Many rows share a tag, so the trace adds the expected text to identify the failing
            // one.
            SCOPED_TRACE(std::to_string(c.tag) + " " + c.text);
            BlockBuilder b(le);
            if (c.type == 3)
                b.Exif(b.Short(c.tag, static_cast<std::uint16_t>(c.n)));
            else
                b.Exif(b.Rational(c.tag, c.n, c.d, c.type == 10));
            EXPECT_EQ(Value(b.Build(), c.tag), c.text);
        }
    }
}

// Whether a value sits in the entry depends on its total size in bytes, not on its count: three
// shorts need 6 bytes and move out, three bytes stay in.
TEST(ExifReadTag, ArraysAndInlineValues) {
    BlockBuilder b(false);
    b.Ifd0({258, 3, 3, {0, 8, 0, 8, 0, 8}});  // three shorts, in the data area
    b.Ifd0({277, 1, 3, {1, 2, 3}});           // three bytes, inline
    b.Ifd0(b.Ascii(270, "abc"));              // 4 bytes with the zero: inline
    const auto block = b.Build();
    ExifTagValues v;
    ASSERT_TRUE(ReadExifTag(block, kExifTiffOffset, 258, v));
    EXPECT_EQ(v.Values, (std::vector<double>{8, 8, 8}));
    // Kind is 1 for this array of numbers and 3 for the text below.
    EXPECT_EQ(v.Kind, 1);
    // Each number is followed by a space, the last one included; the raw text form does not trim
    // it.
    EXPECT_EQ(ExifValueText(258, v), "8 8 8 ");
    ASSERT_TRUE(ReadExifTag(block, kExifTiffOffset, 277, v));
    // The field is padded to four bytes, and the padding must not appear as a fourth value.
    EXPECT_EQ(v.Values, (std::vector<double>{1, 2, 3}));
    ASSERT_TRUE(ReadExifTag(block, kExifTiffOffset, 270, v));
    // The closing zero is still part of the raw text; CleanExifText is what removes it.
    EXPECT_EQ(v.Text, std::string("abc\0", 4));
    EXPECT_EQ(v.Kind, 3);
}

// Blocks that lie about their own structure: everything readable is read, nothing
// outside the block is touched, and the damaged tags count as absent or unreadable.
TEST(ExifHostile, DamagedBlocksAreReadWithinTheirBounds) {
    // The builder copies a four-byte value straight into the entry whatever the count says. The
    // reader takes those bytes for an offset, which is how the false offsets below get into the
    // block.
    BlockBuilder b(true);
    b.Ifd0(b.Ascii(271, "Maker"));
    b.Ifd0({272, 2, 40, b.U32(0x7FFFFFF0)});   // text offset far past the end
    b.Ifd0({270, 2, 0x80000000u, b.U32(8)});   // count 2^31
    b.Ifd0({305, 11, 1, b.U32(1)});            // type above 10
    b.Ifd0({258, 3, 4, b.U32(0xFFFFFFF0)});    // numbers past the end
    b.Ifd0({33434, 5, 1, b.U32(0x7FFFFFF0)});  // rational past the end
    b.Exif(b.Short(37385, 16));
    auto block = b.Build();

    EXPECT_EQ(Value(block, 271), "Maker");
    EXPECT_EQ(Value(block, 272), std::string(41, '?'));  // count + 1 question marks
    EXPECT_EQ(Value(block, 270), "<absent>");
    EXPECT_EQ(Value(block, 305), "<absent>");
    EXPECT_EQ(Value(block, 258), "<absent>");
    EXPECT_EQ(Value(block, 33434), "<absent>");
    // The Exif directory lies behind the damaged entries, so bad neighbours must not end the
    // search.
    EXPECT_EQ(Value(block, 37385), "No Flash");

    // The Exif directory pointer aimed back at IFD0: only two directories are ever
    // searched, so the loop ends.
    BlockBuilder loop(true);
    loop.Ifd0(loop.Ascii(271, "Loop"));
    // This builder gets no Exif tags, so it adds no pointer of its own and the one written here is
    // the only one. Offset 8 is the start of IFD0.
    loop.Ifd0({34665, 4, 1, loop.U32(8)});
    const auto looped = loop.Build();
    EXPECT_EQ(Value(looped, 271), "Loop");
    EXPECT_EQ(Value(looped, 37385), "<absent>");

    // IFD0 past the end, and an entry count far beyond the bytes present.
    auto lost = block;
    // Positions 10 to 13 hold the offset of IFD0, four bytes into the TIFF header. The new value
    // is 0x7FFFFFFF.
    lost[10] = 0xFF, lost[11] = 0xFF, lost[12] = 0xFF, lost[13] = 0x7F;
    EXPECT_EQ(Value(lost, 271), "<absent>");
    auto many = block;
    // Positions 14 and 15 hold the entry count of IFD0, which now claims 65535 entries.
    many[14] = 0xFF, many[15] = 0xFF;
    EXPECT_EQ(Value(many, 37385), "No Flash");  // the real entries still come first
    // A tag that is not there makes the search run on past the real entries, where it has to stop
    // at the end of the block.
    EXPECT_EQ(Value(many, 41729), "<absent>");

    // Every cut of the block reads without touching bytes beyond the cut: the bytes are
    // copied to an exactly sized allocation each time.
    for (std::size_t cut = 0; cut <= block.size(); ++cut) {
        std::vector<std::uint8_t> part(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut));
        part.shrink_to_fit();
        (void)ExifDescribeAll(ExifBytes(part));
        (void)SummariseExifBlock(part);
    }
}

// The seed is fixed, so each run produces the same 3000 damaged blocks and a failure can be
// repeated. The results are thrown away, because damaged input has no right answer to compare
// with.
TEST(ExifHostile, RandomDamageNeverBreaksTheReader) {
    const auto good = CameraBlock(false);
    std::uint32_t seed = 12345;
    // A linear congruential generator that relies on unsigned arithmetic wrapping at 2^32.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 3000; ++round) {
        auto block = good;
        const int flips = 1 + static_cast<int>(next() % 6);
        // The new byte comes from the top eight bits, as the low bits of such a generator repeat
        // after short periods.
        for (int i = 0; i < flips; ++i)
            block[next() % block.size()] = static_cast<std::uint8_t>(next() >> 24);
        // Cuts 0 to 15 bytes off the end, so that damaged offsets also meet a shortened data area.
        block.resize(block.size() - next() % 16);
        block.shrink_to_fit();
        (void)ExifDescribeAll(ExifBytes(block));
        (void)SummariseExifBlock(block);
    }
}

TEST(ExifDescribeAll, ListsNamedTagsInOrder) {
    const auto block = CameraBlock(true);
    const std::string text = ExifDescribeAll(ExifBytes(block));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of the prefix.
    EXPECT_EQ(text.rfind("Make\r\n     Canon\r\nModel\r\n     Canon EOS 5D Mark II\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Orientation\r\n     Rotated Left\r\n"), std::string::npos);
    EXPECT_NE(text.find("Metering Mode\r\n     Pattern\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Manufacturer"), std::string::npos);
    EXPECT_EQ(text.find("*"), std::string::npos);
    // Date/Time comes from IFD0 and Exposure Time from the Exif directory, so IFD0 is listed
    // first.
    EXPECT_LT(text.find("Date/Time"), text.find("Exposure Time"));

    auto wrong = block;
    // Index 7 is the second letter of the byte order mark. A broken header and a missing block
    // have different messages.
    wrong[7] = 'X';
    EXPECT_EQ(ExifDescribeAll(ExifBytes(wrong)), "BAD EXIF Information!");
    EXPECT_EQ(ExifDescribeAll(TExifBlock{}), "No EXIF image information to display");
}

TEST(ExifText, CleaningAndHeaders) {
    // The length has to be given because the text contains zeros; without it the string would end
    // after "Nikon".
    EXPECT_EQ(CleanExifText(std::string("  Nikon\0\0\x01 ", 11)), "Nikon");
    // Line breaks inside a text are kept; the control characters in the line above stood at its
    // end.
    EXPECT_EQ(CleanExifText("a\r\nb"), "a\r\nb");
    // A lone A9 byte is not valid UTF-8, so it is taken as Latin-1 and becomes two bytes. Text
    // that is valid already must not be converted twice.
    EXPECT_EQ(CleanExifText("\xA9 2020"), "\xC2\xA9 2020");      // Latin-1 copyright sign
    EXPECT_EQ(CleanExifText("\xC2\xA9 2020"), "\xC2\xA9 2020");  // already UTF-8

    // Both header tests ignore the case of the letters.
    const std::uint8_t exif[] = {'e', 'X', 'i', 'F'};
    EXPECT_TRUE(IsExifHeader(exif));
    EXPECT_FALSE(IsExifHeader(ExifBytes(exif, 3)));
    // The number 42 must be stored in the order that the letters announce, so "II" followed by 00
    // 2A is refused.
    const std::uint8_t ii[] = {'i', 'I', 0x2A, 0}, mm[] = {'M', 'm', 0, 0x2A}, bad[] = {'I', 'I', 0, 0x2A};
    EXPECT_TRUE(IsTiffHeader(ii));
    EXPECT_TRUE(IsTiffHeader(mm));
    EXPECT_FALSE(IsTiffHeader(bad));
    EXPECT_TRUE(IsLittleEndianTiff(ii));
    EXPECT_FALSE(IsLittleEndianTiff(mm));
}

// The stored record has fixed positions: two flag bytes first, then texts that each have a length
// byte in front. Make has its length at 2, the ISO speed at 113 and the flash text at 125,
// whatever the other texts contain.
TEST(ExifSummaryRecord, StoredFormHasItsOffsetsAndCutsAtCharacters) {
    TExifSummary s;
    s.Flags = {1, 2};
    s.Make = "ABCDEFGHIJKLMN\xC3\xA9";  // 16 bytes: the two-byte letter does not fit
    s.Flash = "No Flash";
    s.IsoSpeed = "100";
    const auto rec = EncodeExifSummary(s);
    EXPECT_EQ(rec[0], 1);
    EXPECT_EQ(rec[1], 2);
    // Cutting inside the last letter would leave half a UTF-8 sequence, so the whole letter goes
    // and 14 bytes remain.
    EXPECT_EQ(rec[2], 14);
    EXPECT_EQ(rec[113], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rec[114]), 3), "100");
    EXPECT_EQ(rec[125], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rec[126]), 8), "No Flash");
    const TExifSummary back = DecodeExifSummary(rec.data());
    EXPECT_EQ(back.Make, "ABCDEFGHIJKLMN");
    EXPECT_EQ(back.Flash, "No Flash");
    EXPECT_EQ(back.Flags, s.Flags);
}

TEST(ExifOrientation, ReadFromStream) {
    TMemoryStream m;
    BlockBuilder b(false);
    b.Ifd0(b.Short(274, 8));
    const auto block = b.Build();
    m.Write(block.data(), static_cast<std::int32_t>(block.size()));
    // Writing leaves the position at the end, and the reader starts from the current position.
    m.SetPosition(0);
    std::vector<std::uint8_t> buffer;
    // Starts at a value that is no orientation, so the 8 below must have come from the call.
    std::int32_t orientation = -1;
    EXPECT_TRUE(ReadExifOrientation(m, static_cast<std::int32_t>(block.size()), buffer, orientation));
    EXPECT_EQ(orientation, 8);
    m.SetPosition(0);
    // Four bytes are too few for a block. The call must also reset the 8 left from the first read,
    // so that a caller cannot use an old orientation.
    EXPECT_FALSE(ReadExifOrientation(m, 4, buffer, orientation));
    EXPECT_EQ(orientation, 0);
}
