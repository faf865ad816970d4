// tiff_malformed_test.cpp — hand-made TIFF files with broken directories, and the
// simple decoders on small exact inputs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/extended/ccitt_decoders.h"
#include "formats/extended/decoders.h"
#include "formats/extended/tiff_graphic.h"
#include "platform/vcl/base/streams.h"

using namespace formats;

namespace {

// A little-endian TIFF of a 4 x 2 grey picture, uncompressed, with room to break it.
struct TiffBuilder {
    struct Field {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    std::vector<Field> fields{{256, 3, 1, 4}, {257, 3, 1, 2}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 1},
                              {273, 4, 1, 8}, {277, 3, 1, 1}, {278, 3, 1, 2}, {279, 4, 1, 8}};
    std::uint32_t nextIFD = 0;
    bool nextIsSelf = false;

    std::vector<std::uint8_t> Build() const {
        std::vector<std::uint8_t> f{'I', 'I', 42, 0, 16, 0, 0, 0};
        for (int i = 0; i < 8; ++i) f.push_back(static_cast<std::uint8_t>(10 + i * 30));  // pixels at 8
        auto u16 = [&](std::uint32_t v) {
            f.push_back(std::uint8_t(v));
            f.push_back(std::uint8_t(v >> 8));
        };
        auto u32 = [&](std::uint32_t v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        u16(static_cast<std::uint32_t>(fields.size()));
        for (const Field& x : fields) {
            u16(x.tag);
            u16(x.type);
            u32(x.count);
            u32(x.value);
        }
        u32(nextIsSelf ? 16 : nextIFD);
        return f;
    }
    void Set(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        for (Field& x : fields)
            if (x.tag == tag) {
                x = {tag, type, count, value};
                return;
            }
        fields.push_back({tag, type, count, value});
        std::sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.tag < b.tag; });
    }
};

std::unique_ptr<TMemoryStream> StreamOf(const std::vector<std::uint8_t>& bytes) {
    auto s = std::make_unique<TMemoryStream>();
    s->Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    s->Seek(0, soBeginning);
    return s;
}

TEST(TiffMalformed, SoundFileLoads) {
    TTIFFGraphic tiff;
    auto s = StreamOf(TiffBuilder{}.Build());
    tiff.LoadFromStream(*s);
    ASSERT_EQ(tiff.Width(), 4);
    EXPECT_EQ(tiff.PixelColor(1, 1), RGB(160, 160, 160));
    EXPECT_EQ(tiff.Warnings(), "");
}

TEST(TiffMalformed, StripOneByteShortOfItsRowsShowsWhatItHas) {
    // The strip says 7 bytes where its two rows need 8: the 7 are shown, the last pixel stays
    // empty, and nothing is read past the strip.
    TiffBuilder b;
    b.Set(279, 4, 1, 7);
    TTIFFGraphic tiff;
    auto s = StreamOf(b.Build());
    tiff.LoadFromStream(*s);
    ASSERT_EQ(tiff.Width(), 4);
    ASSERT_EQ(tiff.Height(), 2);
    EXPECT_EQ(tiff.PixelColor(0, 0), RGB(10, 10, 10));
    EXPECT_EQ(tiff.PixelColor(2, 1), RGB(190, 190, 190));
    EXPECT_NE(tiff.PixelColor(3, 1), RGB(220, 220, 220));
}

TEST(TiffMalformed, TinyFileClaimingTheSizeLimitIsRefusedBeforeAllocating) {
    // A couple of hundred bytes that say 16384 x 16384: refused at once, not 800 MB made for rows
    // that cannot be in the file. The same size with the data there would be taken.
    struct Case {
        std::uint32_t compression;
        const char* name;
    };
    const Case cases[] = {{1, "none"}, {5, "LZW"}, {32773, "PackBits"}, {8, "deflate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffBuilder b;
        b.Set(256, 4, 1, 16384);
        b.Set(257, 4, 1, 16384);
        b.Set(259, 3, 1, c.compression);
        b.Set(278, 4, 1, 16384);
        b.Set(279, 4, 1, 8);
        const auto bytes = b.Build();
        ASSERT_LT(bytes.size(), 250u);
        TTIFFGraphic tiff;
        auto s = StreamOf(bytes);
        EXPECT_THROW(tiff.LoadFromStream(*s), EInvalidGraphic);
    }
}

TEST(TiffMalformed, DirectoryLoopEnds) {
    TiffBuilder b;
    b.nextIsSelf = true;
    auto s = StreamOf(b.Build());
    EXPECT_EQ(TTIFFGraphic::PageCount(*s), 1);
    TTIFFGraphic tiff;
    EXPECT_THROW(tiff.LoadPage(*s, 3), EInvalidGraphic);
}

struct BrokenCase {
    const char* name;
    std::uint16_t tag, type;
    std::uint32_t count, value;
    bool loads;  // loads rather than failing
    bool warns;  // and says that part of the picture is missing
};

const BrokenCase kBroken[] = {
    {"strip offset past the end", 273, 4, 1, 100000, true, true},
    // The rows need only the bytes the file has.
    {"strip byte count past the end", 279, 4, 1, 0x7FFFFFFF, true, false},
    {"strip cut short", 273, 4, 1, 127, true, true},  // 3 of its 8 bytes in the file
    {"huge offset count", 273, 4, 0x40000000, 8, false, false},
    {"width far too large", 256, 4, 1, 0x7FFFFFFF, false, false},
    {"zero height", 257, 3, 1, 0, false, false},
    {"unknown compression", 259, 3, 1, 34676, false, false},
    {"directory offset outside", 0, 0, 0, 0, false, false},
};

TEST(TiffMalformed, BrokenFieldsFailCleanlyOrWarn) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.name);
        TiffBuilder b;
        std::vector<std::uint8_t> bytes;
        if (c.tag == 0) {
            bytes = b.Build();
            bytes[4] = 0xF0;  // first directory far outside
            bytes[5] = 0xFF;
        } else {
            b.Set(c.tag, c.type, c.count, c.value);
            bytes = b.Build();
        }
        auto s = StreamOf(bytes);
        TTIFFGraphic tiff;
        if (c.loads) {
            ASSERT_NO_THROW(tiff.LoadFromStream(*s));
            EXPECT_EQ(tiff.Warnings().empty(), !c.warns) << tiff.Warnings();
            EXPECT_EQ(tiff.Width(), 4);
        } else {
            EXPECT_THROW(tiff.LoadFromStream(*s), EInvalidGraphic);
        }
    }
}

TEST(TiffMalformed, ShortColourMapIsClamped) {
    // A 2-bit palette picture whose colour map has 2 entries instead of 4.
    TiffBuilder b;
    b.Set(258, 3, 1, 8);
    b.Set(262, 3, 1, 3);
    std::vector<std::uint8_t> bytes = b.Build();
    // Colour map at the end: red planes 0xFFFF, 0; green 0, 0; blue 0, 0xFFFF.
    const std::uint32_t at = static_cast<std::uint32_t>(bytes.size());
    for (std::uint16_t v : {0xFFFF, 0, 0, 0, 0, 0xFFFF}) {
        bytes.push_back(std::uint8_t(v));
        bytes.push_back(std::uint8_t(v >> 8));
    }
    TiffBuilder withMap = b;
    withMap.Set(320, 3, 6, at);
    std::vector<std::uint8_t> again = withMap.Build();
    // Keep the colour map where it was: the directory grew by 12 bytes.
    again.resize(at + 12, 0);
    for (std::uint16_t v : {0xFFFF, 0, 0, 0, 0, 0xFFFF}) {
        again.push_back(std::uint8_t(v));
        again.push_back(std::uint8_t(v >> 8));
    }
    // Fix the colour map offset to the new place.
    const std::uint32_t mapAt = at + 12;
    for (std::size_t i = 18; i + 12 <= again.size(); i += 12)
        if (again[i] == 0x40 && again[i + 1] == 0x01) std::memcpy(&again[i + 8], &mapAt, 4);
    auto s = StreamOf(again);
    TTIFFGraphic tiff;
    ASSERT_NO_THROW(tiff.LoadFromStream(*s));
    // Index 10 and above lie beyond the two entries: they show the last one (blue).
    EXPECT_EQ(tiff.PixelColor(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(tiff.Palette().size(), 256u);
    EXPECT_EQ(tiff.Palette()[0], RGB(255, 0, 0));
}

TEST(TiffMalformed, ProgressAbortKeepsRowsSoFar) {
    TTIFFGraphic tiff;
    int rows = 0;
    tiff.OnProgress = [&](TGraphic*, TProgressStage stage, std::uint8_t, bool, const TRect&,
                          const std::string&) {
        if (stage == psRunning && ++rows == 1) throw EAbort("stop");
    };
    auto s = StreamOf(TiffBuilder{}.Build());
    ASSERT_NO_THROW(tiff.LoadFromStream(*s));
    EXPECT_EQ(tiff.Height(), 2);
    EXPECT_EQ(tiff.PixelColor(0, 0), RGB(10, 10, 10));
    EXPECT_EQ(tiff.PixelColor(0, 1), RGB(0, 0, 0));
}

TEST(TiffMalformed, RowsAStoppedColourLoadNeverReachedAreBlack) {
    // A colour bitmap is made without clearing its memory first; the rows after a stop must
    // still come out black, also where the memory held a white picture just before.
    constexpr int kSide = 30;
    auto rgbFile = [](std::uint8_t value) {
        TiffBuilder b;
        b.Set(256, 3, 1, kSide);
        b.Set(257, 3, 1, kSide);
        b.Set(262, 3, 1, 2);
        b.Set(277, 3, 1, 3);
        b.Set(278, 3, 1, kSide);
        b.Set(279, 4, 1, kSide * kSide * 3);
        b.Set(273, 4, 1, static_cast<std::uint32_t>(b.Build().size()));  // the strip after the directory
        std::vector<std::uint8_t> f = b.Build();
        f.resize(f.size() + kSide * kSide * 3, value);
        return f;
    };
    const auto white = rgbFile(0xFF), grey = rgbFile(0x80);
    for (int round = 0; round < 3; ++round) {
        TTIFFGraphic tiff;
        {
            auto w = StreamOf(white);
            tiff.LoadFromStream(*w);
            ASSERT_EQ(tiff.PixelColor(kSide - 1, kSide - 1), RGB(255, 255, 255));
        }
        int rows = 0;
        tiff.OnProgress = [&](TGraphic*, TProgressStage stage, std::uint8_t, bool, const TRect&,
                              const std::string&) {
            if (stage == psRunning && ++rows == 1) throw EAbort("stop");
        };
        auto s = StreamOf(grey);
        ASSERT_NO_THROW(tiff.LoadFromStream(*s));
        ASSERT_EQ(tiff.PixelFormat(), pf24bit);
        EXPECT_EQ(tiff.PixelColor(0, 0), RGB(128, 128, 128));
        const std::size_t stride = std::size_t(BytesPerScanLine(kSide, 24));
        for (std::size_t i = kSide * 3; i < stride; ++i) EXPECT_EQ(tiff.ScanLine(0)[i], 0);  // padding
        for (int y = 1; y < kSide; ++y)
            for (std::size_t i = 0; i < stride; ++i) ASSERT_EQ(tiff.ScanLine(y)[i], 0) << y << ", " << i;
    }
}

// ---------------------------------------------------------------------------

std::vector<std::uint8_t> RunDecoder(TDecoder& d, const std::vector<std::uint8_t>& in, std::size_t outSize) {
    std::vector<std::uint8_t> out(outSize, 0xEE);
    const std::uint8_t* src = in.data();
    std::uint8_t* dst = out.data();
    d.DecodeInit();
    d.Decode(src, dst, in.size(), outSize);
    d.DecodeEnd();
    return out;
}

// Packs codes of the given widths, most significant bit first.
std::vector<std::uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes) {
    std::vector<std::uint8_t> out;
    std::uint32_t acc = 0;
    int n = 0;
    for (auto [code, width] : codes) {
        acc = acc << width | std::uint32_t(code);
        n += width;
        while (n >= 8) {
            out.push_back(std::uint8_t(acc >> (n - 8)));
            n -= 8;
        }
    }
    if (n > 0) out.push_back(std::uint8_t(acc << (8 - n)));
    return out;
}

TEST(Decoders, LongStringsAndRunsLeaveNothingButZerosBehindTheEnd) {
    // Strings and runs are moved 16 bytes at a time where the output has room: what lies past
    // the last one decoded is zero, and every decoded byte is right.
    std::vector<std::uint8_t> in;
    in.push_back(0x02);  // literal 1 2 3
    in.insert(in.end(), {1, 2, 3});
    in.push_back(0xFD);  // 4 x 7
    in.push_back(7);
    while (in.size() < 200) in.push_back(0x80);  // no-ops keep the input long
    TPackbitsRLEDecoder pb;
    auto out = RunDecoder(pb, in, 300);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 7),
              (std::vector<std::uint8_t>{1, 2, 3, 7, 7, 7, 7}));
    for (std::size_t i = 7; i < 32; ++i) EXPECT_TRUE(out[i] == 0 || out[i] == 0xEE) << i;
    EXPECT_EQ(out[7], 0);

    // "ABABABA" then the end code, into room for 300 bytes.
    TTIFFLZWDecoder lzw;
    out = RunDecoder(lzw, PackCodes({{256, 9}, {'A', 9}, {'B', 9}, {258, 9}, {260, 9}, {257, 9}}), 300);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 7), "ABABABA");
    for (std::size_t i = 7; i < 32; ++i) EXPECT_TRUE(out[i] == 0 || out[i] == 0xEE) << i;
}

TEST(Decoders, LZW) {
    TTIFFLZWDecoder lzw;
    // "ABABABA": A B 258(AB) 260(ABA, the code being defined), then the end code.
    auto out = RunDecoder(lzw, PackCodes({{256, 9}, {'A', 9}, {'B', 9}, {258, 9}, {260, 9}, {257, 9}}), 7);
    EXPECT_EQ(std::string(out.begin(), out.end()), "ABABABA");
    // A clear in the middle restarts; a strip without an end code gives what it has.
    out = RunDecoder(lzw, PackCodes({{'x', 9}, {256, 9}, {'y', 9}}), 3);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(out[1], 'y');
    EXPECT_EQ(out[2], 0xEE);
}

TEST(Decoders, PackBits) {
    TPackbitsRLEDecoder pb;
    const std::vector<std::uint8_t> in{0x02, 1, 2, 3, 0x80, 0xFE, 9};
    const auto out = RunDecoder(pb, in, 6);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3, 9, 9, 9}));
    // A literal run that claims more bytes than there are stops at the end of the input.
    const auto cut = RunDecoder(pb, {0x7F, 5}, 4);
    EXPECT_EQ(cut, (std::vector<std::uint8_t>{5, 0xEE, 0xEE, 0xEE}));
}

TEST(Decoders, DeflateDamagedDataWarns) {
    TLZ77Decoder z(Z_PARTIAL_FLUSH, true);
    const auto out = RunDecoder(z, {0x78, 0x9C, 0xFF, 0xFF, 0xFF}, 8);
    EXPECT_NE(z.Warnings(), "");
}

TEST(Decoders, FaxRowsOneAndTwoDimensional) {
    // Width 16: row 1 coded 1-D as white 4, black 8, white 4; row 2 coded 2-D with
    // vertical modes V0, V0 (the same row); then an end-of-facsimile block.
    // white 4 = 1011, black 8 = 000101, white 4 = 1011; V0 = 1.
    const auto g4 = PackCodes({{1, 3},
                               {0b1011, 4},
                               {0b000101, 6},  // horizontal: white 4, black 8
                               {1, 1},         // V0: back to white at 12
                               {1, 1},
                               {1, 1},
                               {1, 1},  // row 2: V0 V0 V0
                               {1, 12},
                               {1, 12}});
    TCCITTFax4Decoder d(0, false, false, 16);
    const auto out = RunDecoder(d, g4, 4);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0x0F, 0xF0, 0x0F, 0xF0}));
    EXPECT_EQ(d.Warnings(), "");

    // The same picture as group 3 with a broken second row: it stays white, with a warning.
    const auto g3 = PackCodes({{1, 12}, {0b1011, 4}, {0b000101, 6}, {0b1011, 4}, {1, 12}, {0, 12}, {0, 12}});
    TCCITTFax3Decoder d3(0, false, false, 16);
    const auto out3 = RunDecoder(d3, g3, 4);
    EXPECT_EQ(out3, (std::vector<std::uint8_t>{0x0F, 0xF0, 0x00, 0x00}));
    EXPECT_NE(d3.Warnings(), "");
}

}  // namespace
