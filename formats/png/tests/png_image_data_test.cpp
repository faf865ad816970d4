// png_image_data_test.cpp — decoding and encoding of every colour type and bit depth,
// plain and interlaced, against the reference decoder; filters, IDAT runs, cut files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "formats/png/png_object.h"
#include "formats/png/tests/png_test_support.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using namespace png_test;
using testing_support::kImageMagick;
using testing_support::RunTool;
using testing_support::TempDir;
using testing_support::ToolAvailable;

namespace {

struct ColourCase {
    const char* name;
    int colorType, depth;
    std::vector<std::string> source;  // ImageMagick arguments that make the picture
    std::string format = "";          // output prefix (PNG8: for small palettes)
};

const std::vector<std::string> kGray = {"-size",       "33x17", "gradient:white-black", "-swirl", "90",
                                        "-colorspace", "Gray"};
const std::vector<std::string> kColour = {"-size",
                                          "33x17",
                                          "gradient:red-blue",
                                          "(",
                                          "-size",
                                          "33x17",
                                          "gradient:lime-yellow",
                                          "-rotate",
                                          "90",
                                          "-resize",
                                          "33x17!",
                                          ")",
                                          "-compose",
                                          "Multiply",
                                          "-composite",
                                          "+noise",
                                          "Uniform"};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kAlphaOfGray = {"(",       "-size",    "33x17",       "gradient:white-black",
                                               "-rotate", "90",       "-resize",     "33x17!",
                                               ")",       "-compose", "CopyOpacity", "-composite"};

std::vector<ColourCase> Cases() {
    return {
        {"gray1", 0, 1, Join(kGray, {"-threshold", "50%", "-type", "Bilevel"})},
        {"gray2", 0, 2, Join(kGray, {"-posterize", "4"})},
        {"gray4", 0, 4, Join(kGray, {"-posterize", "16"})},
        {"gray8", 0, 8, kGray},
        {"gray16", 0, 16, Join(kGray, {"-depth", "16"})},
        {"rgb8", 2, 8, kColour},
        {"rgb16", 2, 16, Join(kColour, {"-depth", "16"})},
        {"palette1", 3, 1, Join(kColour, {"-colors", "2"}), "PNG8:"},
        {"palette2", 3, 2, Join(kColour, {"-colors", "4"})},
        {"palette4", 3, 4, Join(kColour, {"-colors", "16"})},
        {"palette8", 3, 8, Join(kColour, {"-colors", "200"})},
        {"palette8-alpha", 3, 8, Join(Join(kColour, {"-colors", "16"}), kAlphaOfGray), "PNG8:"},
        {"grayalpha8", 4, 8, Join(kGray, kAlphaOfGray)},
        {"grayalpha16", 4, 16, Join(Join(kGray, kAlphaOfGray), {"-depth", "16"})},
        {"rgba8", 6, 8, Join(kColour, kAlphaOfGray)},
        {"rgba16", 6, 16, Join(Join(kColour, kAlphaOfGray), {"-depth", "16"})},
    };
}

// Makes the case's file; empty when the reference tool cannot.
std::string MakeFile(const TempDir& dir, const ColourCase& c, bool interlaced) {
    const std::string path = dir / (std::string(c.name) + (interlaced ? "-i" : "") + ".png");
    std::vector<std::string> args = c.source;
    if (interlaced) args.insert(args.end(), {"-interlace", "PNG"});
    args.insert(args.end(), {"-define", "png:color-type=" + std::to_string(c.colorType), "-define",
                             "png:bit-depth=" + std::to_string(c.depth), c.format + path});
    if (RunTool(kImageMagick, args).exitCode != 0) return {};
    const Bytes b = testing_support::ReadBytes(path);
    if (b.size() < 29 || b[24] != c.depth || b[25] != c.colorType || b[28] != (interlaced ? 1 : 0)) return {};
    return path;
}

// Every pixel's colour (the high byte of a 16-bit sample) and alpha against the reference.
void ExpectMatchesReference(const TPNGObject& png, const Reference& ref) {
    ASSERT_TRUE(ref.ok);
    ASSERT_EQ(png.Width(), ref.width);
    ASSERT_EQ(png.Height(), ref.height);
    int wrong = 0;
    for (int y = 0; y < ref.height && wrong < 5; ++y) {
        for (int x = 0; x < ref.width && wrong < 5; ++x) {
            const std::uint16_t* p =
                &ref.rgba[(std::size_t(y) * std::size_t(ref.width) + std::size_t(x)) * 4];
            const TColor c = png.GetPixelColor(x, y);
            const int a = AlphaAt(png, x, y);
            if (GetRValue(c) != p[0] >> 8 || GetGValue(c) != p[1] >> 8 || GetBValue(c) != p[2] >> 8 ||
                a != p[3] >> 8) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": ours " << GetRValue(c) << " " << GetGValue(c)
                              << " " << GetBValue(c) << " a" << a << ", reference " << (p[0] >> 8) << " "
                              << (p[1] >> 8) << " " << (p[2] >> 8) << " a" << (p[3] >> 8);
                ++wrong;
            }
        }
    }
}

// One case of the table, plain or interlaced: each is its own test, so they run side by side.
class ReferenceFiles : public ::testing::TestWithParam<std::tuple<ColourCase, bool>> {
protected:
    void SetUp() override {
        if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "no " << kImageMagick;
    }
    TempDir dir;
};

}  // namespace

TEST_P(ReferenceFiles, DecodesLikeTheReference) {
    const auto& [c, interlaced] = GetParam();
    const std::string path = MakeFile(dir, c, interlaced);
    ASSERT_FALSE(path.empty()) << "reference tool could not make the file";
    TPNGObject png;
    png.LoadFromFile(path);
    EXPECT_FALSE(png.Incomplete());
    EXPECT_EQ(png.InterlaceMode, interlaced ? 1 : 0);
    ExpectMatchesReference(png, DecodeWithImageMagick(path));
}

// Our encoder's files, read back by the reference decoder, show what we decoded; plain with
// the Sub filter, interlaced with all five filters in play.
TEST_P(ReferenceFiles, EncodesSoTheReferenceReadsIt) {
    const auto& [c, interlaced] = GetParam();
    const std::string path = MakeFile(dir, c, false);
    ASSERT_FALSE(path.empty()) << "reference tool could not make the file";
    TPNGObject png;
    png.LoadFromFile(path);
    png.FilterSet = interlaced ? (pfNone | pfSub | pfUp | pfAverage | pfPaeth) : pfSub;
    png.InterlaceMode = interlaced ? 1 : 0;
    const std::string out = dir / "out.png";
    png.SaveToFile(out);
    const Reference ref = DecodeWithImageMagick(out);
    ExpectMatchesReference(png, ref);
    TPNGObject again;
    again.LoadFromFile(out);
    EXPECT_EQ(again.InterlaceMode, interlaced ? 1 : 0);
    ExpectMatchesReference(again, ref);
}

INSTANTIATE_TEST_SUITE_P(ColourTypes, ReferenceFiles,
                         ::testing::Combine(::testing::ValuesIn(Cases()), ::testing::Bool()),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).name;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name + (std::get<1>(info.param) ? "_interlaced" : "_plain");
                         });

namespace {

// A 7 x 5 RGB image with filter type `filter` on every row; samples 0..104.
Bytes RgbRows(std::uint32_t w, std::uint32_t h, std::uint8_t filter = 0) {
    Bytes rows;
    for (std::uint32_t y = 0; y < h; ++y) {
        rows.push_back(filter);
        for (std::uint32_t x = 0; x < w * 3; ++x) rows.push_back(std::uint8_t(y * 31 + x * 7));
    }
    return rows;
}

}  // namespace

TEST(PngImageData, ManySmallIdatChunksDecodeLikeOne) {
    const Bytes rows = RgbRows(7, 5);
    TPNGObject one, many;
    Load(one, PngBuilder().Header(7, 5, 8, 2).ImageData(rows).End().bytes());
    Load(many, PngBuilder().Header(7, 5, 8, 2).ImageData(rows, 3).End().bytes());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) ASSERT_EQ(one.GetPixelColor(x, y), many.GetPixelColor(x, y));
    EXPECT_EQ(one.GetPixelColor(1, 0), RGB(21, 28, 35));
    EXPECT_FALSE(many.Incomplete());
}

TEST(PngImageData, OnePixelInterlacedHasOnlyItsFirstPass) {
    // Pass 1 alone holds the pixel: one filter byte and three samples.
    TPNGObject png;
    Load(png, PngBuilder().Header(1, 1, 8, 2, 1).ImageData({0, 10, 20, 30}).End().bytes());
    EXPECT_EQ(png.GetPixelColor(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(ImageDataOf(Save(png)), (Bytes{1, 10, 20, 30}));  // written back with the Sub filter
}

TEST(PngImageData, FilterChoice) {
    TPNGObject png;
    Load(png, PngBuilder().Header(7, 5, 8, 2).ImageData(RgbRows(7, 5)).End().bytes());
    const std::size_t stride = 7 * 3 + 1;

    png.FilterSet = pfSub;
    Bytes data = ImageDataOf(Save(png));
    ASSERT_EQ(data.size(), stride * 5);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(data[std::size_t(y) * stride], 1) << "row " << y;

    // A picture of one colour: every candidate scores the same, the lowest type wins.
    TPNGObject flat;
    Bytes rows;
    for (int y = 0; y < 4; ++y) {
        rows.push_back(0);
        rows.insert(rows.end(), 12, 200);
    }
    Load(flat, PngBuilder().Header(12, 4, 8, 0).ImageData(rows).End().bytes());
    flat.FilterSet = pfNone | pfSub | pfUp | pfAverage | pfPaeth;
    data = ImageDataOf(Save(flat));
    for (int y = 0; y < 4; ++y) EXPECT_EQ(data[std::size_t(y) * 13], 0) << "row " << y;

    // Rows of two bytes score nothing: type 0 even when None is not allowed.
    TPNGObject narrow;
    Load(narrow, PngBuilder().Header(2, 3, 8, 0).ImageData({0, 1, 9, 0, 5, 3, 0, 7, 7}).End().bytes());
    narrow.FilterSet = pfUp | pfPaeth;
    data = ImageDataOf(Save(narrow));
    EXPECT_EQ(data, (Bytes{0, 1, 9, 0, 5, 3, 0, 7, 7}));
}

TEST(PngImageData, AllFiltersDecode) {
    // The same rows sent through every filter type decode to the same picture.
    TPNGObject plain;
    Load(plain, PngBuilder().Header(7, 5, 8, 2).ImageData(RgbRows(7, 5)).End().bytes());
    for (std::uint8_t filters : {pfSub, pfUp, pfAverage, pfPaeth}) {
        SCOPED_TRACE(int(filters));
        plain.FilterSet = filters;
        TPNGObject back;
        Load(back, Save(plain));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) ASSERT_EQ(back.GetPixelColor(x, y), plain.GetPixelColor(x, y));
    }
}

namespace {

// One colour type at one bit depth, for the filter tables below.
struct PixelLayout {
    const char* name;
    std::uint8_t colorType, depth;
    int samples;
};
const PixelLayout kLayouts[] = {
    {"gray1", 0, 1, 1},        {"gray2", 0, 2, 1},    {"gray4", 0, 4, 1},    {"gray8", 0, 8, 1},
    {"gray16", 0, 16, 1},      {"rgb8", 2, 8, 3},     {"rgb16", 2, 16, 3},   {"palette1", 3, 1, 1},
    {"palette2", 3, 2, 1},     {"palette4", 3, 4, 1}, {"palette8", 3, 8, 1}, {"grayalpha8", 4, 8, 2},
    {"grayalpha16", 4, 16, 2}, {"rgba8", 6, 8, 4},    {"rgba16", 6, 16, 4},
};
constexpr std::uint32_t kFilterRows = 6;

// The filters as the format defines them, byte by byte: the yardstick of the fast loops.
Bytes FilterPlainly(const Bytes& raw, std::size_t rowBytes, std::size_t distance,
                    int filterOfRow(std::uint32_t)) {
    Bytes out;
    Bytes prev(rowBytes, 0);
    for (std::uint32_t y = 0; y * rowBytes < raw.size(); ++y) {
        const std::uint8_t* r = &raw[y * rowBytes];
        const int filter = filterOfRow(y);
        out.push_back(std::uint8_t(filter));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= distance ? r[i - distance] : 0, b = prev[i],
                      c = i >= distance ? prev[i - distance] : 0;
            int predicted = 0;
            if (filter == 1) predicted = a;
            if (filter == 2) predicted = b;
            if (filter == 3) predicted = (a + b) / 2;
            if (filter == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            out.push_back(std::uint8_t(r[i] - predicted));
        }
        prev.assign(r, r + rowBytes);
    }
    return out;
}

// A file of the layout with noise pixels, every row filtered with filterOfRow(y).
Bytes FilteredFile(const PixelLayout& l, std::uint32_t width, const Bytes& raw,
                   int filterOfRow(std::uint32_t)) {
    const std::size_t rowBytes = (std::size_t(width) * std::size_t(l.samples) * l.depth + 7) / 8;
    const std::size_t distance = std::max<std::size_t>(1, std::size_t(l.samples) * l.depth / 8);
    PngBuilder file;
    file.Header(width, kFilterRows, l.depth, l.colorType);
    if (l.colorType == 3) {
        Bytes palette;
        for (int i = 0; i < (1 << l.depth); ++i)
            palette.insert(palette.end(), {std::uint8_t(i), std::uint8_t(3 * i), 7});
        file.Chunk("PLTE", palette);
    }
    return file.ImageData(FilterPlainly(raw, rowBytes, distance, filterOfRow)).End().bytes();
}

// The decoded image and alpha bytes of a picture of kFilterRows rows.
Bytes DecodedBytes(const TPNGObject& png) {
    const auto& h = png.Header();
    const std::size_t stride = std::size_t(h.ScanlineAt(1) - h.ScanlineAt(0));
    Bytes out(h.ScanlineAt(0), h.ScanlineAt(0) + stride * kFilterRows);
    if (h.AlphaData())
        out.insert(out.end(), h.AlphaData(), h.AlphaData() + std::size_t(png.Width()) * kFilterRows);
    return out;
}

using FilterOfRow = int (*)(std::uint32_t);
const FilterOfRow kFilterChoices[] = {
    [](std::uint32_t) { return 0; },
    [](std::uint32_t) { return 1; },
    [](std::uint32_t) { return 2; },
    [](std::uint32_t) { return 3; },
    [](std::uint32_t) { return 4; },
    [](std::uint32_t y) { return int((y * 3 + 1) % 5); },  // every filter after every other
};

}  // namespace

// Each filter, and all of them mixed, on every colour type and bit depth at narrow and odd
// widths: the rows decode to what the unfiltered file holds, and our encoder with that filter
// alone writes a file that decodes to the same bytes.
TEST(PngImageData, EveryFilterAtEveryPixelSizeAndOddWidth) {
    std::uint32_t seed = 7;
    for (const PixelLayout& l : kLayouts) {
        for (std::uint32_t width : {1u, 2u, 3u, 7u, 33u}) {
            const std::size_t rowBytes = (std::size_t(width) * std::size_t(l.samples) * l.depth + 7) / 8;
            Bytes raw(rowBytes * kFilterRows);
            for (auto& b : raw) {
                seed = seed * 1103515245u + 12345u;
                b = std::uint8_t(seed >> 16);
            }
            // Pixel bits past the row's end are not part of the picture.
            const std::size_t usedBits = std::size_t(width) * std::size_t(l.samples) * l.depth;
            if (usedBits % 8)
                for (std::uint32_t y = 0; y < kFilterRows; ++y)
                    raw[y * rowBytes + rowBytes - 1] &= std::uint8_t(0xFF00 >> (usedBits % 8));
            TPNGObject plain;
            Load(plain, FilteredFile(l, width, raw, kFilterChoices[0]));
            const Bytes expected = DecodedBytes(plain);
            for (std::size_t f = 1; f < std::size(kFilterChoices); ++f) {
                SCOPED_TRACE(std::string(l.name) + " width " + std::to_string(width) + " filter choice " +
                             std::to_string(f));
                TPNGObject filtered;
                Load(filtered, FilteredFile(l, width, raw, kFilterChoices[f]));
                EXPECT_FALSE(filtered.Incomplete());
                EXPECT_EQ(DecodedBytes(filtered), expected);
            }
            for (std::uint8_t filter : {pfNone, pfSub, pfUp, pfAverage, pfPaeth}) {
                SCOPED_TRACE(std::string(l.name) + " width " + std::to_string(width) + " written with " +
                             std::to_string(filter));
                plain.FilterSet = filter;
                TPNGObject back;
                Load(back, Save(plain));
                EXPECT_EQ(DecodedBytes(back), expected);
            }
        }
    }
}

TEST(PngImageData, SixteenBitSamplesKeepTheirHighByte) {
    Bytes rows = {0};
    for (int i = 0; i < 6; ++i) rows.push_back(std::uint8_t(0x10 * i + 0x0F));  // 1 pixel, 3 samples hi/lo
    TPNGObject png;
    Load(png, PngBuilder().Header(1, 1, 16, 2).ImageData(rows).End().bytes());
    EXPECT_EQ(png.GetPixelColor(0, 0), RGB(0x0F, 0x2F, 0x4F));
    png.FilterSet = pfNone;
    EXPECT_EQ(ImageDataOf(Save(png)), (Bytes{0, 0x0F, 0, 0x2F, 0, 0x4F, 0}));
}

TEST(PngImageData, TwoBitGrayShowsFourLevelsAndSavesAsFourBits) {
    TPNGObject png;
    Load(png, PngBuilder().Header(4, 1, 2, 0).ImageData({0, 0b00011011}).End().bytes());
    const int levels[] = {0, 85, 170, 255};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(png.GetPixelColor(x, 0), RGB(levels[x], levels[x], levels[x]));
    png.FilterSet = pfNone;
    const Bytes file = Save(png);
    EXPECT_EQ(file[24], 4);  // bit depth in the header
    EXPECT_EQ(ImageDataOf(file), (Bytes{0, 0x05, 0xAF}));
}

TEST(PngImageData, LargeImageDataIsSplitAtTheLimit) {
    // Noise does not compress: about 200,000 bytes of IDAT data.
    Bytes rows;
    std::uint32_t seed = 1;
    for (int y = 0; y < 200; ++y) {
        rows.push_back(0);
        for (int x = 0; x < 1000; ++x) {
            seed = seed * 1103515245u + 12345u;
            rows.push_back(std::uint8_t(seed >> 16));
        }
    }
    TPNGObject png;
    Load(png, PngBuilder().Header(1000, 200, 8, 0).ImageData(rows).End().bytes());
    png.FilterSet = pfNone;
    const auto chunks = ChunksOf(Save(png));
    std::vector<std::size_t> sizes;
    for (const auto& c : chunks)
        if (c.type == "IDAT") sizes.push_back(c.data.size());
    ASSERT_GE(sizes.size(), 4u);
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], 65535u);
    EXPECT_LE(sizes.back(), 65535u);
    EXPECT_EQ(chunks.back().type, "IEND");
}

TEST(PngImageData, BrokenImageDataIsRefused) {
    const Bytes rows = RgbRows(7, 5);
    const Bytes z = Deflate(rows);
    struct Case {
        const char* name;
        Bytes file;
        const char* contains;
    };
    Bytes corrupt = z;
    corrupt[2] ^= 0xFF;
    corrupt[3] ^= 0xFF;
    const Case cases[] = {
        {"bad CRC in the second IDAT",
         PngBuilder()
             .Header(7, 5, 8, 2)
             .Chunk("IDAT", Bytes(z.begin(), z.begin() + 10))
             .Chunk("IDAT", Bytes(z.begin() + 10, z.end()), true)
             .End()
             .bytes(),
         "crc error"},
        {"data runs into another chunk",
         PngBuilder()
             .Header(7, 5, 8, 2)
             .Chunk("IDAT", Bytes(z.begin(), z.begin() + 10))
             .Chunk("tEXt", {'a', 0, 'b'})
             .End()
             .bytes(),
         "missing image parts"},
        {"corrupt deflate data", PngBuilder().Header(7, 5, 8, 2).Chunk("IDAT", corrupt).End().bytes(),
         "data error (-3)"},
        {"zlib stream asking for a dictionary",
         PngBuilder().Header(7, 5, 8, 2).Chunk("IDAT", {0x78, 0xBB, 0, 0, 0, 1, 0x63, 0}).End().bytes(),
         "need dictionary (2)"},
        {"RGB at four bits", PngBuilder().Header(7, 5, 4, 2).ImageData(rows).End().bytes(), "(ihdr)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPNGObject png;
        try {
            Load(png, c.file);
            ADD_FAILURE() << "loaded";
        } catch (const EPngError& e) {
            EXPECT_NE(e.Message.find(c.contains), std::string::npos) << e.Message;
        }
    }
}

// A cut file loads what it holds, says so, and is never saved over itself.
TEST(PngImageData, CutFileLoadsAsIncomplete) {
    TempDir dir;
    Bytes rows;
    for (int y = 0; y < 64; ++y) {
        rows.push_back(0);
        for (int x = 0; x < 64; ++x) rows.push_back(std::uint8_t((x * 5 + y * 11) ^ (x * y)));
    }
    const Bytes full =
        PngBuilder().Header(64, 64, 8, 0).ImageData(rows).Chunk("tEXt", {'k', 0, 'v'}).End().bytes();
    TPNGObject whole;
    Load(whole, full);
    ASSERT_FALSE(whole.Incomplete());

    // Cut in the middle of the image data: the top rows are there, the rest is black.
    const auto chunks = ChunksOf(full);
    const std::size_t idatStart = 8 + 25 + 8;
    const Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(idatStart + chunks[1].data.size() / 2));
    const std::string path = dir.Write("cut.png", cut);
    TPNGObject png;
    png.LoadFromFile(path);
    EXPECT_TRUE(png.Incomplete());
    EXPECT_EQ(png.Width(), 64);
    int rowsKept = 0;
    for (int y = 0; y < 64; ++y) {
        bool same = true;
        for (int x = 0; x < 64; ++x) same = same && png.GetPixelColor(x, y) == whole.GetPixelColor(x, y);
        if (!same) break;
        ++rowsKept;
    }
    EXPECT_GT(rowsKept, 3);
    EXPECT_LT(rowsKept, 64);
    EXPECT_EQ(png.GetPixelColor(10, 63), clBlack);

    // Saving over the cut file is refused and leaves it as it was; elsewhere it saves whole.
    EXPECT_THROW(png.SaveToFile(path), EPNGIncompleteImage);
    EXPECT_EQ(testing_support::ReadBytes(path), cut);
    const std::string copy = dir / "copy.png";
    png.SaveToFile(copy);
    TPNGObject reread;
    reread.LoadFromFile(copy);
    EXPECT_FALSE(reread.Incomplete());
    EXPECT_EQ(reread.GetPixelColor(3, 2), whole.GetPixelColor(3, 2));

    // Cut after the image data: the pixels are whole but the file's end (and its text) is lost.
    const Bytes noEnd(full.begin(), full.end() - 12 - 15);
    TPNGObject late;
    Load(late, noEnd);
    EXPECT_TRUE(late.Incomplete());
    EXPECT_EQ(late.GetPixelColor(10, 63), whole.GetPixelColor(10, 63));

    // Cut before any image data: an error, as before.
    TPNGObject early;
    EXPECT_THROW(Load(early, Bytes(full.begin(), full.begin() + 30)), EPngUnexpectedEnd);
}

TEST(PngImageData, CompressedDataEndingEarlyLeavesTheRestBlackAndIncomplete) {
    Bytes rows = RgbRows(7, 5, 0);
    rows.resize(rows.size() - 2 * 22);  // only three rows in a complete zlib stream
    TPNGObject png;
    Load(png, PngBuilder().Header(7, 5, 8, 2).ImageData(rows).End().bytes());
    EXPECT_TRUE(png.Incomplete());
    EXPECT_EQ(png.GetPixelColor(1, 2), RGB(2 * 31 + 21, 2 * 31 + 28, 2 * 31 + 35));
    EXPECT_EQ(png.GetPixelColor(1, 3), clBlack);
}

// One transparent colour: exactly the pixels the reference shows transparent have it.
TEST(PngReferenceTransparency, OneTransparentColourMatchesTheReference) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "no " << kImageMagick;
    TempDir dir;
    const std::string path = dir / "key.png";
    std::vector<std::string> args = kColour;
    args.insert(args.end(), {"-depth", "8", "-fill", "none", "-draw", "color 3,3 replace", "-define",
                             "png:color-type=2", path});
    ASSERT_EQ(RunTool(kImageMagick, args).exitCode, 0);
    TPNGObject png;
    png.LoadFromFile(path);
    ASSERT_EQ(png.TransparencyMode(), 1);
    const Reference ref = DecodeWithImageMagick(path);
    ASSERT_TRUE(ref.ok);
    int transparent = 0;
    for (int y = 0; y < ref.height; ++y) {
        for (int x = 0; x < ref.width; ++x) {
            const bool clear =
                ref.rgba[(std::size_t(y) * std::size_t(ref.width) + std::size_t(x)) * 4 + 3] == 0;
            transparent += clear;
            ASSERT_EQ(png.GetPixelColor(x, y) == png.TransparentColor(), clear) << x << "," << y;
        }
    }
    EXPECT_GT(transparent, 0);
}

// Whatever byte of a file is damaged, and wherever it is cut, it loads or fails with an
// error of the class library; never anything worse (run under valgrind or a sanitizer to see
// stray reads).
TEST(PngImageData, DamagedFilesFailCleanly) {
    Bytes rows;
    for (std::uint32_t y = 0; y < 9; ++y) {
        rows.push_back(std::uint8_t(y % 5));
        for (std::uint32_t x = 0; x < 11 * 4; ++x) rows.push_back(std::uint8_t(x * 13 + y * 7));
    }
    TPNGObject source;
    Load(source, PngBuilder().Header(11, 9, 8, 6).ImageData(rows).End().bytes());
    source.InterlaceMode = 1;
    source.FilterSet = pfNone | pfSub | pfUp | pfAverage | pfPaeth;
    source.AddTextChunk("Comment", "text");
    const Bytes good = Save(source);
    int loaded = 0, refused = 0;
    auto attempt = [&](const Bytes& file) {
        TPNGObject png;
        try {
            Load(png, file);
            ++loaded;
            Save(png);
        } catch (const Exception&) {
            ++refused;
        }
    };
    // Damage with the CRCs made right again, so that the bad bytes reach the decoder.
    auto fixCrcs = [](Bytes& file) {
        std::size_t at = 8;
        while (at + 12 <= file.size()) {
            const std::uint32_t n =
                (std::uint32_t(file[at]) << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
            if (n > file.size() - at - 12) break;
            const std::uint32_t crc = std::uint32_t(crc32(0, file.data() + at + 4, uInt(n + 4)));
            for (int i = 0; i < 4; ++i) file[at + 8 + n + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
            at += 12 + n;
        }
    };
    for (std::size_t at = 8; at < good.size(); ++at) {
        for (std::uint8_t flip : {0x01, 0x5A, 0xFF}) {
            Bytes damaged = good;
            damaged[at] ^= flip;
            attempt(damaged);
            fixCrcs(damaged);
            attempt(damaged);
        }
    }
    for (std::size_t length = 0; length < good.size(); ++length)
        attempt(Bytes(good.begin(), good.begin() + std::ptrdiff_t(length)));
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}
