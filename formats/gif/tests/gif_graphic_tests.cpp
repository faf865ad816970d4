// gif_graphic_tests.cpp — the GIF picture class: loading, colour codes, and saved files read
// back by ImageMagick.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "formats/gif/gif_graphic.h"
#include "formats/gif/gif_reader.h"
#include "gif_test_support.h"
#include "platform/vcl/base/streams.h"
#include "tests/harness/fixtures.h"

using namespace formats;
using namespace giftest;
using testing_support::kImageMagick;
using testing_support::ReadBytes;
using testing_support::RunTool;
using testing_support::TempDir;
using testing_support::ToolAvailable;

namespace {

// A 24-bit picture with a smooth gradient and a few hard edges.
void Paint24(TBitmap& b, int w, int h) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    // Multiplying before dividing keeps the ramps in whole numbers: at w = 33 the last column gets
    // red 32 * 255 / 33 = 247. Blue flips between 30 and 200 on 8-pixel squares, which gives the
    // hard edges.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixelColor(x, y, RGB(x * 255 / w, y * 255 / h, (x / 8 + y / 8) % 2 ? 200 : 30));
}

// ImageMagick's reading of a GIF as RGB pixels.
bool ReferenceDecode(const std::string& gif, const TempDir& dir, Image& image) {
    const std::string out = dir / "ref.ppm";
    // The "[0]" makes ImageMagick read the first frame only, so there is one output picture.
    // Callers reuse ref.ppm within a directory, and the exit code is tested first so that a failed
    // run cannot pass off the previous picture as its own.
    const auto r = RunTool(kImageMagick, {gif + "[0]", out});
    return r.exitCode == 0 && ReadNetpbm(out, image);
}

}  // namespace

TEST(GifGraphic, ColourCodes) {
    struct Case {
        int count;
        bool standard;
        int code;
    };
    // The flag matters as well as the count: 16 colours give code 6 with it and 5 without. A count
    // that has no code of its own, such as 24, falls back to code 1, the same as two colours.
    for (const Case c : {Case{2, false, 1}, Case{8, true, 4}, Case{16, true, 6}, Case{16, false, 5},
                         Case{236, false, 10}, Case{256, false, 11}, Case{24, false, 1}}) {
        // No case expects 0, so a call that left the code unset would fail.
        std::int32_t code = 0;
        TGIFGraphic::ColorCountToCode(c.count, c.standard, code);
        EXPECT_EQ(code, c.code) << c.count;
    }
    TGIFGraphic g;
    // An unknown code is accepted here and only shows in the count, which comes back as 1 instead
    // of raising. Asking for a reduction to 0 colours does raise.
    g.ColourCode = 99;
    bool m236 = true, standard = true;
    EXPECT_EQ(g.CodeToColorCount(m236, standard), 1);
    EXPECT_THROW(g.ReduceColors(0, true, 128), EInvalidGraphic);
}

TEST(GifGraphic, LoadingRefusesWhatIsNoGif) {
    TempDir dir;
    TGIFGraphic g;
    // A size set beforehand lets the test see, after the failed load, that the old picture was not
    // replaced.
    g.SetWidth(3);
    g.SetHeight(2);
    // At 400 bytes the file is long enough for the 13 bytes of signature and screen descriptor, so
    // the refusal must come from the content and not from a short read.
    const std::string notGif = dir.Write("photo.gif", std::string(400, 'z'));
    try {
        g.LoadFromFile(notGif);
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Cannot load a GIF File");
    }
    EXPECT_EQ(g.Width(), 3);  // the picture is kept
    EXPECT_THROW(g.LoadFromFile(dir / "missing.gif"), EInvalidGraphic);
    // A stream with no bytes at all must fail with the same exception type as a wrong or missing
    // file.
    TMemoryStream stream;
    EXPECT_THROW(g.LoadFromStream(stream), EInvalidGraphic);
}

TEST(GifGraphic, SavedFilesDecodeElsewhereAndHere) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    struct Case {
        int code;
        int tableBits;
        int w, h;
    };
    // The second number is the table size the code must lead to: code 10 stands for 236 colours,
    // which 7 bits (128 entries) cannot hold, so it needs 8. Widths 300 and 513 need both bytes of
    // the 16-bit size fields.
    for (const Case c : {Case{1, 1, 33, 17}, Case{2, 2, 40, 40}, Case{5, 4, 64, 48}, Case{10, 8, 300, 200},
                         Case{11, 8, 513, 300}}) {
        TGIFGraphic g;
        Paint24(g.EnsureBitmap(), c.w, c.h);
        g.ColourCode = c.code;
        const std::string path = dir / ("save-" + std::to_string(c.code) + ".gif");
        g.SaveToFile(path);
        const auto bytes = ReadBytes(path);
        // The signature takes 6 bytes and the screen descriptor 7; the checks on the signature and
        // on byte 10 rely on them being there.
        ASSERT_GT(bytes.size(), 13u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
        // The top bit announces a global colour table, and both the colour resolution and the
        // table size are stored as bits minus one. For 4 bits this is 0x80 | 0x30 | 3 = 0xB3.
        EXPECT_EQ(bytes[10], 0x80 | ((c.tableBits - 1) << 4) | (c.tableBits - 1)) << c.code;
        // The offset skips the 13 header bytes, the table and the 10-byte image descriptor: 13 +
        // 48 + 10 = 71 for a 16-colour file. A two-colour file still has 2 here, the smallest LZW
        // code size GIF permits.
        EXPECT_EQ(bytes[13 + 3 * (1 << c.tableBits) + 10], std::max(2, c.tableBits)) << "minimum code size";

        // The saved bitmap is what the file holds: ImageMagick sees the same colours.
        Image ref;
        ASSERT_TRUE(ReferenceDecode(path, dir, ref)) << c.code;
        // Taken after saving, when the bitmap is already reduced to the file's colours. Comparing
        // with the 24-bit gradient instead would count the reduction itself as an error.
        const TBitmap& saved = *g.Bitmap();
        ASSERT_EQ(ref.width, saved.Width());
        const auto ours = PixelsOf(saved);
        // Mismatches are counted so that a bad file gives one failure with a total and not one for
        // each pixel.
        int wrong = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            if (!(ref.pixels[i] == ours[i])) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.code;

        // And our own reader reads it back.
        TGIFGraphic back;
        back.LoadFromFile(path);
        ASSERT_EQ(back.Width(), c.w);
        const auto read = PixelsOf(*back.Bitmap());
        EXPECT_EQ(read, ref.pixels) << c.code;
    }
}

TEST(GifGraphic, EightBitPicturesKeepOrLoseTheirPalette) {
    if (!ToolAvailable(kImageMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir;
    TPalette palette;
    // Red equals the index, so all 256 entries differ and a wrong index always shows as a wrong
    // colour.
    for (int i = 0; i < 256; ++i) palette.push_back(RGB(i, 255 - i, (i * 7) & 255));
    // The fixed seed repeats the same pictures on every run. Both blocks draw from this one
    // generator, so their pictures differ.
    std::mt19937 random(3);
    auto make = [&](TGIFGraphic& g) {
        TBitmap& b = g.EnsureBitmap();
        b.SetPixelFormat(pf8bit);
        b.SetSize(50, 20);
        b.SetPalette(palette);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 50; ++x) b.SetPixelIndex(x, y, static_cast<int>(random() % 256));
    };
    {
        // 256 colours: written as it is, with its own palette.
        TGIFGraphic g;
        make(g);
        std::vector<int> indices;
        // Indices are recorded before the save, row by row (i = 73 is x 23, y 1), because equal
        // colours alone would not reveal a reordered palette.
        for (int i = 0; i < 1000; ++i) indices.push_back(g.Bitmap()->PixelIndex(i % 50, i / 50));
        const std::string path = dir / "own.gif";
        g.SaveToFile(path);
        EXPECT_EQ(g.Bitmap()->PixelFormat(), pf8bit);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(g.Bitmap()->PixelIndex(i % 50, i / 50), indices[static_cast<std::size_t>(i)]);
        Image ref;
        ASSERT_TRUE(ReferenceDecode(path, dir, ref));
        const auto ours = PixelsOf(*g.Bitmap());
        for (std::size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(ref.pixels[i], ours[i]);
    }
    {
        // 16 colours asked of a picture using all 256 indices: it must be reduced, never
        // written with indices beyond its table.
        TGIFGraphic g;
        make(g);
        g.ColourCode = 5;
        const std::string path = dir / "reduced.gif";
        g.SaveToFile(path);
        const auto bytes = ReadBytes(path);
        EXPECT_EQ(bytes[10], 0x80 | (3 << 4) | 3);
        int top = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 50; ++x) top = std::max(top, g.Bitmap()->PixelIndex(x, y));
        // A 16-entry table ends at index 15; a higher index would have no colour in the file.
        EXPECT_LT(top, 16);
        Image ref;
        ASSERT_TRUE(ReferenceDecode(path, dir, ref));
        EXPECT_EQ(ref.width, 50);
    }
}

TEST(GifGraphic, ASavedFileKeepsEveryBitOfTheColoursItWasReadWith) {
    TempDir dir;
    // These values have low bits set, so any rounding to fewer bits per channel would show: 0x41
    // cut to its top five bits becomes 0x40.
    const std::vector<Rgb> colours = {{1, 2, 3}, {253, 254, 255}, {0x41, 0x82, 0xC3}, {255, 0, 127}};
    GifFile file;
    file.width = 4;
    file.height = 2;
    file.globalTable = colours;
    Frame frame;
    frame.width = 4;
    frame.height = 2;
    frame.indices = {0, 1, 2, 3, 3, 2, 1, 0};
    file.frames = {frame};
    const std::string original = dir.Write("original.gif", BuildGif(file));

    TGIFGraphic read;
    read.LoadFromFile(original);
    const std::vector<Rgb> shown = PixelsOf(*read.Bitmap());
    // The load is checked on its own first, so that a later mismatch can only come from saving or
    // reading back.
    ASSERT_EQ(shown, (std::vector<Rgb>{colours[0], colours[1], colours[2], colours[3], colours[3], colours[2],
                                       colours[1], colours[0]}));
    read.ColourCode = 2;  // four colours: the picture is written as it is
    const std::string saved = dir / "saved.gif";
    read.SaveToFile(saved);

    const auto bytes = ReadBytes(saved);
    ASSERT_GE(bytes.size(), 13u + 3 * colours.size());
    // Entry i sits at 13 + 3 * i, so this checks the order of the table as well as its values; the
    // last entry takes bytes 22 to 24.
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((Rgb{bytes[13 + 3 * i], bytes[14 + 3 * i], bytes[15 + 3 * i]}), colours[i]);
    }
    TGIFGraphic back;
    back.LoadFromFile(saved);
    EXPECT_EQ(PixelsOf(*back.Bitmap()), shown);
}

TEST(GifGraphic, EmptyAndOnePixelPictures) {
    TempDir dir;
    TGIFGraphic empty;
    // With no bitmap, saving must neither raise nor leave an empty file behind.
    empty.SaveToFile(dir / "none.gif");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.gif"));
    EXPECT_EQ(empty.Width(), 0);

    // One pixel: the image data is clear, pixel, end (3 bits each, two bytes).
    TGIFGraphic one;
    TBitmap& b = one.EnsureBitmap();
    b.SetPixelFormat(pf8bit);
    b.SetSize(1, 1);
    b.SetPalette({clBlack, clWhite});
    b.SetPixelIndex(0, 0, 1);
    one.ColourCode = 1;
    TMemoryStream stream;
    one.SaveToStream(stream);
    const std::uint8_t* m = stream.Memory();
    // Header 13, two table entries of 3 bytes, image descriptor 10: the image data starts at byte
    // 29.
    const std::size_t at = 13 + 6 + 10;
    // More than 33 bytes means that the code size, the block length, two data bytes and the
    // closing zero block are all present before they are read.
    ASSERT_GT(stream.Size(), static_cast<std::int64_t>(at + 4));
    EXPECT_EQ(m[at], 2);      // minimum code size
    EXPECT_EQ(m[at + 1], 2);  // one sub-block of two bytes
    // codes 4, 1, 5 at 3 bits: 100 001 101 -> 0b01 001 100 = 0x4C, then 0b1 = 0x01
    EXPECT_EQ(m[at + 2], 0x4C);
    EXPECT_EQ(m[at + 3], 0x01);
}
