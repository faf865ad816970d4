// colour_manager_test.cpp — row routines on exact pixels, routine selection, gamma,
// YCC tables and palettes of TColorManager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/colour/colour_manager.h"

using namespace formats;
using CS = ColorScheme;

namespace {

// Checks the colour manager through its public interface, with inputs small enough to work out by
// hand. A table of single pixels runs through TranslateRow for many pairs of schemes and depths,
// and separate tests cover planes, masks and packed fields. The remaining tests cover the manager
// itself: refused settings, the messages of failed selections, pixel formats, lookup tables and
// palettes. Most tests rely on the defaults of a new manager, which are RGB to BGR with three
// 8-bit samples on both sides.
struct PixelCase {
    const char* name;
    CS source, target;
    int sourceBits, targetBits, sourceCount, targetCount;
    ConvertFlags sourceFlags;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> expected;  // target bytes of one pixel
};

// Lays the words out in the byte order of the machine, the way the routines see 16-bit samples in
// memory, so the expected bytes hold on either byte order.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> w) {
    std::vector<std::uint8_t> out(w.size() * 2);
    std::memcpy(out.data(), std::data(w), out.size());
    return out;
}

// Several results follow from the sample arithmetic. 0x1234 with its bytes swapped is 0x3412, or
// 13330, and 13330 / 257 gives 51; 0x00FF swapped is 65280, which gives 254. For "lab white", 255
// / 2.55 is a lightness of 100, and 128 less the offset is 0 for a and b. In "ycbcr red" a Cr of
// 255 adds 178 to red, while green would be negative and is expected as 0. In "indexed 4 to 8"
// only the high nibble, 15, is converted, and it becomes 255.
const PixelCase kPixels[] = {
    {"rgb to bgr", CS::RGB, CS::BGR, 8, 8, 3, 3, 0, {255, 0, 0}, {0, 0, 255}},
    {"rgba to bgra", CS::RGBA, CS::BGRA, 8, 8, 4, 4, 0, {255, 0, 0, 77}, {0, 0, 255, 77}},
    {"bgr to bgr", CS::BGR, CS::BGR, 8, 8, 3, 3, 0, {1, 2, 3}, {1, 2, 3}},
    {"rgb to 16-bit bgr", CS::RGB, CS::BGR, 8, 16, 3, 3, 0, {255, 0, 0}, Words({0, 0, 65535})},
    {"rgb to 16-bit rgb", CS::RGB, CS::RGB, 8, 16, 3, 3, 0, {255, 0, 0}, Words({65535, 0, 0})},
    {"16-bit swapped narrowed",
     CS::RGB,
     CS::RGB,
     16,
     8,
     3,
     3,
     ByteSwapped,
     Words({0x1234, 0x1234, 0xFFFF}),
     {51, 51, 255}},
    {"16-bit rgb to bgr", CS::RGB, CS::BGR, 16, 8, 3, 3, 0, Words({65535, 257, 0}), {0, 1, 255}},
    {"cmyk white", CS::CMYK, CS::BGR, 8, 8, 4, 3, 0, {0, 0, 0, 0}, {255, 255, 255}},
    {"cmyk cmy black", CS::CMYK, CS::BGR, 8, 8, 4, 3, 0, {255, 255, 255, 0}, {0, 0, 0}},
    {"cmyk k black", CS::CMYK, CS::BGR, 8, 8, 4, 3, 0, {0, 0, 0, 255}, {0, 0, 0}},
    {"cmyk cyan", CS::CMYK, CS::RGB, 8, 8, 4, 3, 0, {255, 0, 0, 0}, {0, 255, 255}},
    {"cmyk 16-bit half", CS::CMYK, CS::BGR, 16, 8, 4, 3, 0, Words({0, 0, 32768, 0}), {128, 255, 255}},
    {"lab white",
     CS::CIELab,
     CS::BGR,
     8,
     8,
     3,
     3,
     LightnessByteRange | ChromaOffset128,
     {255, 128, 128},
     {255, 255, 255}},
    {"lab black", CS::CIELab, CS::BGR, 8, 8, 3, 3, LightnessByteRange, {0, 0, 0}, {0, 0, 0}},
    {"lab white 16 to 16", CS::CIELab, CS::BGR, 16, 16, 3, 3, LightnessByteRange | ChromaOffset128,
     Words({65535, 0x8000, 0x8000}), Words({65535, 65535, 65535})},
    {"ycbcr grey", CS::YCbCr, CS::BGR, 8, 8, 3, 3, 0, {128, 128, 128}, {128, 128, 128}},
    {"ycbcr red", CS::YCbCr, CS::BGR, 8, 8, 3, 3, 0, {0, 128, 255}, {0, 0, 178}},
    {"gray 16 to 8", CS::Gray, CS::Gray, 16, 8, 1, 1, ByteSwapped, Words({0x00FF}), {254}},
    {"gray alpha skips alpha", CS::GrayAlpha, CS::Gray, 8, 8, 2, 1, 0, {99, 7}, {99}},
    {"indexed 4 to 8", CS::Indexed, CS::Indexed, 4, 8, 1, 1, 0, {0xF1}, {255}},
};

TEST(ColorRoutines, ConvertExactPixels) {
    for (const auto& c : kPixels) {
        SCOPED_TRACE(c.name);
        // A new manager for each case keeps flags and tables of one case out of the next. The
        // order of the setters does not matter, because the routine is chosen only in
        // TranslateRow.
        TColorManager m;
        m.SetSourceScheme(c.source);
        m.SetTargetScheme(c.target);
        m.SetSourceSampleBits(std::uint8_t(c.sourceBits));
        m.SetTargetSampleBits(std::uint8_t(c.targetBits));
        m.SetSourceSampleCount(std::uint8_t(c.sourceCount));
        m.SetTargetSampleCount(std::uint8_t(c.targetCount));
        m.SetSourceFlags(c.sourceFlags);
        // The filler 0xEE makes a target byte that was never written show up in the comparison.
        std::vector<std::uint8_t> out(c.expected.size(), 0xEE);
        m.TranslateRow(c.in.data(), out.data(), 1);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ColorRoutines, PlanarSourcesMatchInterleaved) {
    TColorManager m;
    m.SetSourceScheme(CS::RGB);
    const std::uint8_t r[2] = {10, 40}, g[2] = {20, 50}, b[2] = {30, 60};
    // Three pointers in the span mark the source as planar. The target is still interleaved and in
    // BGR order, so the first pixel 10, 20, 30 is expected as 30, 20, 10.
    const void* planes[3] = {r, g, b};
    std::uint8_t out[6] = {};
    m.TranslateRow(std::span<const void* const>(planes), out, 2);
    const std::uint8_t expected[6] = {30, 20, 10, 60, 50, 40};
    EXPECT_EQ(0, std::memcmp(out, expected, 6));

    TColorManager cmyk;
    cmyk.SetSourceScheme(CS::CMYK);
    // CMYK needs four samples; with the default count of 3 the selection would raise.
    cmyk.SetSourceSampleCount(4);
    const std::uint8_t c[1] = {255}, mg[1] = {0}, y[1] = {0}, k[1] = {0};
    const void* inks[4] = {c, mg, y, k};
    std::uint8_t px[3] = {};
    cmyk.TranslateRow(std::span<const void* const>(inks), px, 1);
    EXPECT_EQ(px[0], 255);  // blue
    EXPECT_EQ(px[2], 0);    // red
}

TEST(ColorRoutines, MaskSelectsPixelsAndSkipsTargets) {
    TColorManager m;
    m.SetSourceScheme(CS::RGB);
    std::vector<std::uint8_t> in;
    // The red sample numbers the source pixels from 1, so each target pixel shows which source
    // pixel it came from.
    for (int i = 0; i < 8; ++i) in.insert(in.end(), {std::uint8_t(i + 1), 0, 0});
    std::vector<std::uint8_t> out(24, 0);
    // 0xAA is 10101010 in binary, and its highest bit belongs to pixel 0. The source advances only
    // for converted pixels, so four of the eight input pixels are used.
    m.TranslateRow(in.data(), out.data(), 8, 0xAA);
    // Pixels 0, 2, 4 and 6 take source pixels 0 to 3; the others stay untouched.
    const int expectedRed[8] = {1, 0, 2, 0, 3, 0, 4, 0};
    // Red is the third byte of a BGR pixel, hence the + 2.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i * 3 + 2], expectedRed[i]) << i;
}

TEST(ColorRoutines, PackedFields) {
    TColorManager m;
    m.SetSourceScheme(CS::Indexed);
    m.SetTargetScheme(CS::Indexed);
    m.SetSourceSampleCount(1);
    m.SetTargetSampleCount(1);
    m.SetSourceSampleBits(1);
    m.SetTargetSampleBits(8);
    // 0xA0 starts with the bits 1, 0, 1. Fields are read from the highest bit down, and a set
    // 1-bit sample widens to 255.
    const std::uint8_t bits = 0xA0;
    std::uint8_t out[3] = {};
    m.TranslateRow(&bits, out, 3);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 255);

    // Three 16-bit samples into 4-bit fields: high and low nibble, then the next byte.
    m.SetSourceSampleBits(16);
    m.SetTargetSampleBits(4);
    // Narrowed to 4 bits, the samples become 15, 1 and 15, which pack into F1 and F0; the last low
    // nibble has no pixel and keeps its zero.
    const std::uint16_t words[3] = {65535, 0x1111, 65535};
    std::uint8_t nibbles[2] = {};
    // The cast picks the overload for interleaved bytes, which wraps the pointer in a span of one.
    m.TranslateRow(reinterpret_cast<const std::uint8_t*>(words), nibbles, 3);
    EXPECT_EQ(nibbles[0], 0xF1);
    EXPECT_EQ(nibbles[1], 0xF0);
}

TEST(ColorManager, SettersRefuseInvalidValues) {
    TColorManager m;
    EXPECT_THROW(m.SetSourceSampleBits(0), EColorConversionError);
    EXPECT_THROW(m.SetSourceSampleBits(17), EColorConversionError);
    // 12 is accepted because the setter checks only the range from 1 to 16, not the depths listed
    // in its message.
    EXPECT_NO_THROW(m.SetSourceSampleBits(12));
    EXPECT_THROW(m.SetTargetSampleCount(5), EColorConversionError);
    // Each factor of 1 and 2 is allowed by itself; this call fails because the vertical one is
    // larger. The next one fails because 3 is not an allowed factor.
    EXPECT_THROW(m.SetYCbCrSettings({0.3f}, 1, 2), EColorConversionError);
    EXPECT_THROW(m.SetYCbCrSettings({0.3f}, 3, 1), EColorConversionError);
    EXPECT_NO_THROW(m.SetYCbCrSettings({0.299f}, 2, 1));
}

TEST(ColorManager, SelectionErrors) {
    std::uint8_t in[8] = {}, out[8] = {};
    // Returns the text of the raised error, or an empty string when the row was converted. The
    // default count of 3 is enough for all schemes used here, so the sample count check does not
    // raise first.
    auto message = [&](CS source, CS target) -> std::string {
        TColorManager m;
        m.SetSourceScheme(source);
        m.SetTargetScheme(target);
        try {
            m.TranslateRow(in, out, 1);
        } catch (const EColorConversionError& e) {
            return e.Message;
        }
        return "";
    };
    EXPECT_EQ(message(CS::Indexed, CS::RGB),
              "Conversion between indexed and non-indexed pixel formats is not supported.");
    // Refused although both sides are the same, since GrayAlpha is accepted as a source only.
    EXPECT_EQ(message(CS::GrayAlpha, CS::GrayAlpha),
              "Conversion between indexed and non-indexed pixel formats is not supported.");
    // CMY passes the count and indexed checks but has no case in the selection, so the error comes
    // from TranslateRow itself.
    EXPECT_EQ(message(CS::CMY, CS::BGR), "Color conversion failed. Could not find a proper method.");
    EXPECT_EQ(message(CS::RGB, CS::BGR), "");
}

TEST(ColorManager, PixelFormatOf) {
    struct Case {
        int bits, count;
        TPixelFormat format;
    };
    const Case cases[] = {{1, 1, pf1bit},  {4, 1, pf4bit},  {16, 1, pf8bit}, {5, 3, pf15bit},
                          {8, 3, pf24bit}, {8, 4, pf32bit}, {8, 2, pfCustom}};
    for (const auto& c : cases) {
        TColorManager m;
        // Only the target is set, so the test has to ask for side 1.
        m.SetTargetSampleBits(std::uint8_t(c.bits));
        m.SetTargetSampleCount(std::uint8_t(c.count));
        EXPECT_EQ(m.PixelFormatOf(1), c.format) << c.bits << "x" << c.count;
    }
}

TEST(ColorManager, GammaAndYCCTables) {
    TColorManager m;
    EXPECT_EQ(m.GammaTable()[0], 0);
    // The default exponent is 1 / 2.2, and 255 * (128 / 255) ^ (1 / 2.2) is about 186.4.
    EXPECT_EQ(m.GammaTable()[128], 186);
    EXPECT_EQ(m.GammaTable()[255], 255);
    m.SetSourceScheme(CS::YCbCr);
    std::uint8_t in[3] = {0, 128, 128}, out[3];
    // The converted pixel does not matter here; the call is needed because the YCC tables are
    // empty until a selection builds them.
    m.TranslateRow(in, out, 1);
    EXPECT_EQ(m.CrToRed()[0], -179);
    EXPECT_EQ(m.CrToRed()[255], 178);
}

TEST(ColorManager, Palettes) {
    TColorManager m;
    // With one 8-bit sample the palette has 256 entries in steps of 1, so entry 200 is gray 200.
    m.SetTargetSampleCount(1);
    TPalette gray = m.BuildGrayPalette(false);
    ASSERT_EQ(gray.size(), 256u);
    EXPECT_EQ(gray[200], RGB(200, 200, 200));
    m.SetTargetSampleBits(1);
    gray = m.BuildGrayPalette(true);
    ASSERT_EQ(gray.size(), 2u);
    EXPECT_EQ(gray[0], RGB(255, 255, 255));
    EXPECT_EQ(gray[1], RGB(0, 0, 0));
    m.SetTargetSampleBits(4);
    // 16 entries are 255 / 15 = 17 apart, so entry 3 is 51.
    EXPECT_EQ(m.BuildGrayPalette(false)[3], RGB(51, 51, 51));

    // A 16-entry map of a 4-bit source spread over an 8-bit target.
    TColorManager p;
    p.SetSourceSampleBits(4);
    p.SetTargetSampleBits(8);
    std::vector<std::uint8_t> map(48);
    // Only red is filled, with ten times the entry number, so the red of a spread colour tells
    // which map entry it came from.
    for (int i = 0; i < 16; ++i) map[i * 3] = std::uint8_t(i * 10);
    const void* one[1] = {map.data()};
    TPalette spread = p.BuildColorPalette(one, map.size(), 0, 16, false);
    ASSERT_EQ(spread.size(), 256u);
    // The expected entry is n * 15 / 255 with truncation: 17 takes entry 1 (red 10), 100 takes
    // entry 5 (red 50) and 255 takes entry 15 (red 150).
    for (int n : {0, 17, 100, 255}) EXPECT_EQ(GetRValue(spread[n]), (n * 15 / 255) * 10) << n;

    // A colour map shorter than its count leaves the missing entries black.
    TColorManager q;
    std::vector<std::uint16_t> planes(6, 65535);
    const void* three[3] = {planes.data(), planes.data() + 2, planes.data() + 4};
    // Each plane holds two 16-bit samples, 4 bytes, while four entries are asked for. Entry 2
    // would start at byte 4 and is past the end, so it stays black. Source and target depths are
    // equal, so the palette keeps its four entries.
    TPalette shortMap = q.BuildColorPalette(three, 4, 6, 4, false);
    ASSERT_EQ(shortMap.size(), 4u);
    EXPECT_EQ(shortMap[1], RGB(255, 255, 255));
    EXPECT_EQ(shortMap[2], RGB(0, 0, 0));
}

}  // namespace
