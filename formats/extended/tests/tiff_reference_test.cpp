// tiff_reference_test.cpp — TIFF files made with libtiff's tools in every compression
// and layout, loaded and compared pixel for pixel with ImageMagick's decoding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/extended/tiff_graphic.h"
#include "platform/vcl/base/streams.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using namespace testing_support;

namespace {

bool ToolsPresent() {
    return ToolAvailable("tiffcp") && ToolAvailable(kImageMagick);
}

// ASSERT_EQ needs a function that returns void and leaves only this one: after a failure the test
// is marked failed, but the caller goes on with its next line.
void RunOk(const std::string& program, const std::vector<std::string>& args) {
    const ToolResult r = RunTool(program, args);
    ASSERT_EQ(r.exitCode, 0) << program << " failed: " << r.out << r.err;
}

// The reference pixels: 8-bit RGB of the first page as ImageMagick decodes it.
std::vector<std::uint8_t> ReferenceRGB(const TempDir& dir, const std::string& file) {
    // Each call overwrites the same file, which is harmless because the bytes are read into the
    // result before returning.
    const std::string out = dir / "reference.rgb";
    // Alpha off and depth 8 give three bytes a pixel whatever the source holds, so a 70 x 46
    // picture comes to 9660 bytes.
    RunOk(kImageMagick, {file + "[0]", "-alpha", "off", "-depth", "8", "rgb:" + out});
    return ReadBytes(out);
}

struct Variant {
    const char* name;
    const char* source;  // ImageMagick arguments after "rose:", separated by spaces
    const char* tiffcp;  // tiffcp options, separated by spaces
    // Largest difference allowed in a colour channel: 0 where nothing is lost, 1 for 16-bit
    // samples reduced to 8, 2 for CMYK converted to RGB, 3 for JPEG.
    int tolerance;
};

// Tile and strip sizes mostly do not divide 70 x 46, so cut segments are covered: tiles of 16 x 16
// make 5 x 3, with 6 columns used in the last column of tiles and 14 rows in the bottom ones;
// strips of 5 rows end in one of a single row.
const Variant kVariants[] = {
    {"rgb none", "", "-c none", 0},
    {"rgb lzw predictor", "", "-c lzw:2", 0},
    {"rgb packbits", "", "-c packbits", 0},
    {"rgb deflate predictor", "", "-c zip:2", 0},
    {"rgb deflate", "", "-c zip", 0},
    {"rgb deflate predictor tiles", "", "-c zip:2 -t -w 16 -l 16", 0},
    {"rgb packbits tiles", "", "-c packbits -t -w 32 -l 16", 0},
    {"rgb none tiles", "", "-c none -t -w 16 -l 32", 0},
    {"rgb lzw big-endian", "", "-c lzw -B", 0},
    {"rgb strips of 5 rows", "", "-c lzw -r 5", 0},
    {"rgb tiles", "", "-c lzw -t -w 16 -l 16", 0},
    {"rgb separate planes", "", "-c lzw:2 -p separate", 0},
    {"rgb separate tiles", "", "-c zip -p separate -t -w 32 -l 16", 0},
    {"rgb jpeg", "", "-c jpeg -r 16", 3},
    {"rgb jpeg tiles", "", "-c jpeg -t -w 32 -l 32", 3},
    {"rgb jpeg rgb", "", "-c jpeg:r -r 16", 3},
    {"gray lzw", "-colorspace gray", "-c lzw:2", 0},
    {"gray jpeg", "-colorspace gray", "-c jpeg -r 8", 3},
    {"palette packbits", "-colors 16 -type palette", "-c packbits", 0},
    {"palette 256 lzw", "-colors 200 -type palette", "-c lzw", 0},
    {"rgb 16-bit", "-depth 16", "-c none", 1},
    {"rgb 16-bit big-endian lzw", "-depth 16", "-c lzw:2 -B", 1},
    {"gray 16-bit deflate", "-colorspace gray -depth 16", "-c zip", 1},
    {"cmyk", "-colorspace cmyk", "-c lzw", 2},
    {"bilevel g3", "-monochrome -depth 1", "-c g3", 0},
    {"bilevel g3 2-d", "-monochrome -depth 1", "-c g3:2d", 0},
    {"bilevel g3 2-d fill", "-monochrome -depth 1", "-c g3:2d:fill", 0},
    {"bilevel g4", "-monochrome -depth 1", "-c g4", 0},
    {"bilevel g4 strips", "-monochrome -depth 1", "-c g4 -r 7", 0},
    {"bilevel lzw", "-monochrome -depth 1", "-c lzw", 0},
    {"bilevel lsb-first g4", "-monochrome -depth 1", "-c g4 -f lsb2msb", 0},
};

// Runs of spaces give no empty items, and an empty text gives an empty list, so a variant without
// source options adds no arguments to the command.
std::vector<std::string> Split(const char* text) {
    std::vector<std::string> out;
    std::string item;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            if (!item.empty()) out.push_back(item);
            item.clear();
        } else {
            item += *p;
        }
    }
    // The last item has no space behind it to push it out.
    if (!item.empty()) out.push_back(item);
    return out;
}

// Each variant goes through three steps: ImageMagick writes an uncompressed source, tiffcp recodes
// it in the layout under test, and the loader's pixels are compared with ImageMagick's reading of
// that same recoded file. The file names are reused, so every variant overwrites the files of the
// one before.
TEST(TiffReference, EveryCompressionAndLayoutMatchesReference) {
    if (!ToolsPresent()) GTEST_SKIP() << "libtiff tools or ImageMagick missing";
    TempDir dir;
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        const std::string source = dir / "source.tif";
        std::vector<std::string> im{"rose:"};
        for (auto& a : Split(v.source)) im.push_back(a);
        im.insert(im.end(), {"-compress", "none", source});
        RunOk(kImageMagick, im);
        const std::string file = dir / "test.tif";
        std::vector<std::string> cp = Split(v.tiffcp);
        // tiffcp expects its options first, then the input, and the output last.
        cp.push_back(source);
        cp.push_back(file);
        RunOk("tiffcp", cp);
        const std::vector<std::uint8_t> expected = ReferenceRGB(dir, file);

        TTIFFGraphic tiff;
        ASSERT_NO_THROW(tiff.LoadFromFile(file));
        // The loader turns damaged or short segment data into a warning and keeps going, so the
        // absence of an exception alone would not prove a full decode.
        EXPECT_EQ(tiff.Warnings(), "");
        ASSERT_EQ(tiff.Width(), 70);
        ASSERT_EQ(tiff.Height(), 46);
        // Checked before the loop below indexes into expected, which would otherwise run past the
        // end of a short reference.
        ASSERT_EQ(expected.size(), std::size_t(70 * 46 * 3));
        int worst = 0, wrong = 0;
        for (int y = 0; y < 46; ++y)
            for (int x = 0; x < 70; ++x) {
                const TColor c = tiff.PixelColor(x, y);
                const std::uint8_t* e = &expected[(std::size_t(y) * 70 + x) * 3];
                const int d = std::max({std::abs(GetRValue(c) - e[0]), std::abs(GetGValue(c) - e[1]),
                                        std::abs(GetBValue(c) - e[2])});
                worst = std::max(worst, d);
                // Bad pixels are counted instead of stopping at the first, so one message per
                // variant gives their number and the largest difference.
                if (d > v.tolerance) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "largest difference " << worst;

        // The same file held in memory is decoded where it lies: the same rows, and the padding
        // at the end of each row is zero either way.
        TMemoryStream memory;
        memory.LoadFromFile(file);
        TTIFFGraphic inPlace;
        ASSERT_NO_THROW(inPlace.LoadFromStream(memory));
        ASSERT_EQ(inPlace.PixelFormat(), tiff.PixelFormat());
        const std::size_t stride = std::size_t(BytesPerScanLine(70, BitsPerPixelOf(tiff.PixelFormat())));
        // Bytes that hold pixels, rounded up: 70 pixels take 9 bytes at 1 bit and 210 bytes at 24
        // bits. From there to stride is padding.
        const std::size_t used = (std::size_t(70) * BitsPerPixelOf(tiff.PixelFormat()) + 7) / 8;
        for (int y = 0; y < 46; ++y) {
            // Comparing the whole stride includes the padding, so the zero check on one bitmap's
            // padding holds for both.
            ASSERT_EQ(std::memcmp(inPlace.ScanLine(y), tiff.ScanLine(y), stride), 0) << "row " << y;
            for (std::size_t i = used; i < stride; ++i) ASSERT_EQ(tiff.ScanLine(y)[i], 0) << "row " << y;
        }
    }
}

// A photo-sized picture as ImageMagick writes it (3000 x 2000 RGB in strips of 112 rows), LZW
// without predictor and PackBits, read from the file and from memory: every pixel as libtiff
// (through ImageMagick) decodes it. The noise makes LZW tables fill and restart within strips,
// the smooth parts long strings and PackBits runs.
TEST(TiffReference, PhotoSizedStripsMatchReferenceExactly) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick missing";
    // With 112 rows a strip, 2000 rows make 17 full strips and a last one of 96 rows.
    constexpr int kWidth = 3000, kHeight = 2000;
    TempDir dir;
    const std::string lzw = dir / "lzw.tif", packbits = dir / "packbits.tif";
    // The fixed seed keeps the random plasma and noise the same from run to run.
    RunOk(kImageMagick, {"-seed",
                         "11",
                         "-size",
                         "3000x2000",
                         "plasma:fractal",
                         "-attenuate",
                         "0.4",
                         "+noise",
                         "Gaussian",
                         "-depth",
                         "8",
                         "-type",
                         "TrueColor",
                         "-define",
                         "tiff:rows-per-strip=112",
                         "-define",
                         "tiff:predictor=1",
                         "-compress",
                         "LZW",
                         lzw});
    // Made from the LZW file and not generated anew, so that both files hold the same pixels; the
    // comparison of the two references below confirms it before one of them serves for both.
    RunOk(kImageMagick, {lzw, "-define", "tiff:rows-per-strip=112", "-compress", "RLE", packbits});
    const std::vector<std::uint8_t> expected = ReferenceRGB(dir, lzw);
    ASSERT_EQ(expected.size(), std::size_t(kWidth) * kHeight * 3);
    ASSERT_EQ(ReferenceRGB(dir, packbits), expected);
    for (const std::string& file : {lzw, packbits}) {
        SCOPED_TRACE(file);
        TTIFFGraphic fromFile;
        ASSERT_NO_THROW(fromFile.LoadFromFile(file));
        TMemoryStream memory;
        memory.LoadFromFile(file);
        TTIFFGraphic inPlace;
        ASSERT_NO_THROW(inPlace.LoadFromStream(memory));
        for (const TTIFFGraphic* tiff : {&fromFile, &inPlace}) {
            EXPECT_EQ(tiff->Warnings(), "");
            ASSERT_EQ(tiff->Width(), kWidth);
            ASSERT_EQ(tiff->Height(), kHeight);
            // The loop below reads raw scan lines at three bytes a pixel, so the format must be
            // settled first.
            ASSERT_EQ(tiff->PixelFormat(), pf24bit);
            for (int y = 0; y < kHeight; ++y) {
                const std::uint8_t* line = tiff->ScanLine(y);
                const std::uint8_t* e = &expected[std::size_t(y) * kWidth * 3];
                // The bitmap stores blue, green, red and the reference red, green, blue, hence
                // line[x * 3] against e[x * 3 + 2]. Both compressions are lossless, so no
                // tolerance is given, and the first wrong pixel ends the test.
                for (int x = 0; x < kWidth; ++x)
                    if (line[x * 3] != e[x * 3 + 2] || line[x * 3 + 1] != e[x * 3 + 1] ||
                        line[x * 3 + 2] != e[x * 3])
                        FAIL() << "pixel " << x << ", " << y << " differs";
            }
        }
    }
}

TEST(TiffReference, PagesOfAMultiPageFile) {
    if (!ToolsPresent()) GTEST_SKIP() << "libtiff tools or ImageMagick missing";
    TempDir dir;
    const std::string a = dir / "a.tif", b = dir / "b.tif", both = dir / "both.tif";
    RunOk(kImageMagick, {"rose:", "-compress", "none", a});
    // Half the size of the first page, so the dimensions alone tell which page was loaded; the
    // exclamation mark forces exactly 35 x 23 whatever the proportions.
    RunOk(kImageMagick, {"rose:", "-flop", "-resize", "35x23!", "-compress", "none", b});
    RunOk("tiffcp", {"-c", "lzw", a, b, both});
    TFileStream stream(both, fmOpenRead);
    // PageCount puts the stream back where it started, so LoadPage can follow without a seek.
    EXPECT_EQ(TTIFFGraphic::PageCount(stream), 2);
    TTIFFGraphic tiff;
    // Pages count from 0, so this is the second one, made from b.
    tiff.LoadPage(stream, 1);
    EXPECT_EQ(tiff.Width(), 35);
    EXPECT_EQ(tiff.Height(), 23);
    // LoadPage takes the current position as the start of the TIFF data, and the load before has
    // moved it.
    stream.Seek(0, soBeginning);
    // The chain of directories ends after two pages, so index 2 finds no directory and the load is
    // refused.
    EXPECT_THROW(tiff.LoadPage(stream, 2), EInvalidGraphic);
}

}  // namespace
