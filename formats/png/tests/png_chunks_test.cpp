// png_chunks_test.cpp — chunk framing and CRCs, the chunk list's rules, header, palette,
// transparency and gamma chunks, and the pixel cap.
#include <gtest/gtest.h>

#include "formats/png/png_object.h"
#include "formats/png/tests/png_test_support.h"

using namespace formats;
using namespace png_test;

namespace {

// Small PNG files are built in memory and loaded into a TPNGObject, and the tests then check the
// picture's state, the error thrown or the chunks of a saved copy. Many cases start from this 2 by
// 2 gray picture, with extra chunks placed before or after its image data; others assemble their
// own file with PngBuilder. Splitting a saved file into chunks again shows the order and bytes
// actually written, not just what the object reports.
Bytes GrayPicture(const std::vector<std::pair<std::string, Bytes>>& extra = {},
                  bool extraAfterImage = false) {
    PngBuilder b;
    b.Header(2, 2, 8, 0);
    if (!extraAfterImage)
        for (const auto& [t, d] : extra) b.Chunk(t, d);
    // Each row begins with filter byte 0 (none), so the samples are 10, 20 and 30, 40, and pixel
    // (1, 1) is 40.
    b.ImageData({0, 10, 20, 0, 30, 40});
    if (extraAfterImage)
        for (const auto& [t, d] : extra) b.Chunk(t, d);
    return b.End().bytes();
}

// Repeated types are kept, so comparing the result checks the number of chunks as well as their
// order.
std::vector<std::string> TypesOf(const Bytes& file) {
    std::vector<std::string> t;
    for (const auto& c : ChunksOf(file)) t.push_back(c.type);
    return t;
}

}  // namespace

TEST(PngChunks, EndChunkIsWrittenWithItsKnownCrc) {
    TPNGObject png;
    Load(png, GrayPicture());
    const Bytes file = Save(png);
    // An empty chunk takes 12 bytes: 4 of length, 4 of type and 4 of CRC. The CRC covers type and
    // data, so without data it is the same in every file.
    const Bytes end(file.end() - 12, file.end());
    EXPECT_EQ(end, (Bytes{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

TEST(PngChunks, UnknownAncillaryChunksAreKeptAndChromaticityDropped) {
    const Bytes phys = {0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1};
    TPNGObject png;
    Load(png, GrayPicture({{"cHRM", Bytes(32, 1)}, {"pHYs", phys}}));
    const Bytes saved = Save(png);
    EXPECT_EQ(TypesOf(saved), (std::vector<std::string>{"IHDR", "pHYs", "IDAT", "IEND"}));
    // Index 1 is pHYs only because cHRM, which stood before it, was dropped; its data must come
    // back byte for byte.
    EXPECT_EQ(ChunksOf(saved)[1].data, phys);
    // The saved file's CRCs are fresh and right: it loads again.
    TPNGObject again;
    EXPECT_NO_THROW(Load(again, saved));
}

TEST(PngChunks, BadFilesAreRefusedWithTheirErrors) {
    Bytes badCrc = GrayPicture({{"pHYs", Bytes(9, 0)}});
    // 8 signature bytes, 25 of IHDR (4 + 4 + 13 + 4), 8 of length and type and 9 of data make 50,
    // the index of the first CRC byte. The data itself stays intact, so only the CRC comparison
    // can fail.
    badCrc[8 + 25 + 8 + 9] ^= 1;  // the pHYs CRC
    Bytes badSignature = GrayPicture();
    badSignature[1] = 'Q';
    const Bytes signatureOnly(badSignature.begin(), badSignature.begin() + 8);
    Bytes afterSignature = GrayPicture();
    afterSignature.resize(8);

    struct Case {
        const char* name;
        Bytes file;
        const char* text;
    };
    // Sizes sit just beyond the rules: a header has 13 bytes, not 12; a palette needs a multiple
    // of 3 and at most 3 * 256 = 768 bytes, which 10 and 769 break; transparency has at most 256
    // entries. A bad colour type is expected to give the same text as a bad interlace method.
    const Case cases[] = {
        {"CRC error in an ancillary chunk", badCrc, "(crc error)"},
        {"signature", badSignature, "invalid header"},
        {"stream ends after the signature", afterSignature, "unexpected end of the file"},
        {"header not first", PngBuilder().Chunk("gAMA", {0, 0, 0xB1, 0x8F}).Header(2, 2, 8, 0).End().bytes(),
         "(IHDR chunk is not the first)"},
        {"unknown critical chunk", GrayPicture({{"QUUX", {1}}}), "unknown critical part"},
        {"a registered type in the wrong case is unknown", GrayPicture({{"TIME", Bytes(7, 0)}}),
         "unknown critical part"},
        {"no image data", PngBuilder().Header(2, 2, 8, 0).End().bytes(), "contains no data"},
        {"short header", PngBuilder().Chunk("IHDR", Bytes(12, 1)).End().bytes(), "(ihdr)"},
        {"width above 65535", PngBuilder().Header(70000, 1, 8, 0).End().bytes(), "65535 pixels"},
        {"compression method",
         PngBuilder().Chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 0, 1, 0, 0}).End().bytes(),
         "unknown compression"},
        {"interlace method", PngBuilder().Header(2, 2, 8, 0, 2).End().bytes(), "unknown interlace"},
        {"colour type", PngBuilder().Header(2, 2, 8, 5).End().bytes(), "unknown interlace"},
        {"palette of 10 bytes", GrayPicture({{"PLTE", Bytes(10, 0)}}), "invalid palette"},
        {"palette of 769 bytes", GrayPicture({{"PLTE", Bytes(769, 0)}}), "invalid palette"},
        {"transparency of 257 bytes", GrayPicture({{"tRNS", Bytes(257, 0)}}), "invalid palette"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPNGObject png;
        try {
            Load(png, c.file);
            ADD_FAILURE() << "loaded";
        } catch (const EPngError& e) {
            // Only a fragment is looked for, so the rest of a message may change without breaking
            // the table.
            EXPECT_NE(e.Message.find(c.text), std::string::npos) << e.Message;
        }
    }
    // A refused load must leave a new object without chunks, not with a half-read list.
    TPNGObject empty;
    EXPECT_THROW(Load(empty, afterSignature), EPngUnexpectedEnd);
    EXPECT_TRUE(empty.Empty());
}

// The cap is checked on the header's numbers, before any image memory is asked for.
TEST(PngChunks, PixelCapRefusesHugeHeadersBeforeAllocating) {
    // 65535 is still an allowed side, so the pixel count must cause the refusal. The last pair is
    // the tight one: 16385 * 16384 = 268,451,840, one column more than 2^28.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{65535, 65535}, {20000, 20000}, {16385, 16384}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TPNGObject png;
        EXPECT_THROW(Load(png, PngBuilder().Header(w, h, 8, 6).Chunk("IDAT", {}).End().bytes()),
                     EPNGSizeExceeds);
    }
}

// Under the cap, a header the rest of the file cannot fill even at deflate's best ratio is
// refused before the image is made; one the file can hold is not.
TEST(PngChunks, TinyFileClaimingAHugePictureIsRefusedBeforeAllocating) {
    {
        TPNGObject png;
        // 16384 * 12000 is 196,608,000 pixels, under the cap, but at 4 bytes each they need about
        // 786 MB. Deflate reaches roughly 1032 to 1 at best, so a file of under 80 bytes can yield
        // only some 80 KB.
        const Bytes tiny = PngBuilder().Header(16384, 12000, 8, 6).Chunk("IDAT", Bytes(8, 0)).End().bytes();
        ASSERT_LT(tiny.size(), 80u);
        EXPECT_THROW(Load(png, tiny), EPngUnexpectedEnd);
    }
    TPNGObject small;
    // A row takes 13 bytes: one filter byte and 4 pixels of 3 bytes.
    Load(small, PngBuilder().Header(4, 4, 8, 2).ImageData(Bytes(4 * 13, 0)).End().bytes());
    EXPECT_EQ(small.Width(), 4);
}

TEST(PngChunks, BytesAfterTheEndAreIgnored) {
    Bytes file = GrayPicture();
    file.insert(file.end(), {'j', 'u', 'n', 'k', 0, 0, 0});
    TPNGObject png;
    Load(png, file);
    EXPECT_EQ(png.GetPixelColor(1, 1), RGB(40, 40, 40));
    EXPECT_FALSE(png.Incomplete());
}

// Rows in memory are padded to a multiple of 4 bytes: 4 pixels need 12 and fit, 5 need 15 and take
// 16. The 16 in the second ImageData is something else, a filter byte plus 15 unpadded bytes.
TEST(PngChunks, RowBytesFollowTheWidth) {
    TPNGObject png;
    Load(png, PngBuilder().Header(4, 4, 8, 2).ImageData(Bytes(4 * 13, 0)).End().bytes());
    EXPECT_EQ(png.Header().BytesPerRow(), 12u);
    Load(png, PngBuilder().Header(5, 4, 8, 2).ImageData(Bytes(4 * 16, 0)).End().bytes());
    EXPECT_EQ(png.Header().BytesPerRow(), 16u);
}

TEST(PngChunks, PaletteTransparencyFlag) {
    struct Case {
        Bytes alpha;
        bool bitTransparency;
        int mode;
    };
    // One fully transparent entry among opaque ones counts as a single transparent colour. A
    // partial alpha such as 128 needs alpha per pixel, and a table with no transparent entry also
    // reports mode 2.
    const Case cases[] = {{{255, 0, 255}, true, 1}, {{255, 0, 128}, false, 2}, {{255, 255}, false, 2}};
    for (const auto& c : cases) {
        TPNGObject png;
        Load(png, PngBuilder()
                      .Header(2, 1, 8, 3)
                      .Chunk("PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9})
                      .Chunk("tRNS", c.alpha)
                      .ImageData({0, 0, 1})
                      .End()
                      .bytes());
        const auto* t = png.Chunks().FirstOfClass<TChunktRNS>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->BitTransparency(), c.bitTransparency);
        EXPECT_EQ(png.TransparencyMode(), c.mode);
    }
}

TEST(PngChunks, TransparentColourOfEachColourType) {
    // Gray and RGB keep one colour; the palette marks the first entry of that colour.
    TPNGObject gray;
    // The tRNS sample is 16 bits wide, high byte first, so 0, 30 means gray level 30.
    Load(gray, GrayPicture({{"tRNS", {0, 30}}}));
    EXPECT_EQ(gray.TransparentColor(), RGB(30, 30, 30));
    EXPECT_TRUE(gray.Transparent());

    TPNGObject pal;
    Load(pal, PngBuilder()
                  .Header(2, 1, 8, 3)
                  .Chunk("PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9})
                  .ImageData({0, 0, 1})
                  .End()
                  .bytes());
    EXPECT_FALSE(pal.Transparent());
    auto* t = pal.Chunks().NewChunk<TChunktRNS>();
    t->SetTransparentColor(RGB(4, 5, 6));
    EXPECT_EQ(pal.TransparentColor(), RGB(4, 5, 6));
    EXPECT_EQ(pal.TransparencyMode(), 1);
    EXPECT_EQ(TypesOf(Save(pal)), (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
    // The colour is palette entry 1, so the table is 255 for entry 0 and 0 for entry 1. Entry 2
    // needs no byte, since entries past the end of tRNS are opaque.
    EXPECT_EQ(ChunksOf(Save(pal))[2].data, (Bytes{255, 0}));
    // A colour the palette lacks makes entry 0 transparent.
    t->SetTransparentColor(RGB(99, 99, 99));
    EXPECT_EQ(pal.TransparentColor(), RGB(1, 2, 3));

    // A 16-bit RGB picture: the colour as the picture shows it (the high bytes).
    TPNGObject deep;
    Load(deep, PngBuilder()
                   .Header(1, 1, 16, 2)
                   .Chunk("tRNS", {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC})
                   .ImageData({0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC})
                   .End()
                   .bytes());
    // The only pixel has the tRNS colour, so both sides must reduce 16 bits alike, to 0x12, 0x56,
    // 0x9A.
    EXPECT_EQ(deep.TransparentColor(), deep.GetPixelColor(0, 0));
}

TEST(PngChunks, GammaTables) {
    struct Case {
        std::uint32_t value;
        int in, out;
    };
    // The chunk holds gamma times 100000. 45455 is 1/2.2 and leaves samples unchanged; 100000
    // brightens them: 255 * (128/255)^(1/2.2) is about 186.4, expected as 186.
    const Case cases[] = {{45455, 128, 128}, {45455, 17, 17}, {100000, 128, 186}};
    for (const auto& c : cases) {
        TPNGObject png;
        Bytes v;
        Put32(v, c.value);
        Load(png, GrayPicture({{"gAMA", v}}));
        EXPECT_EQ(png.ReadGamma[std::size_t(c.in)], c.out) << c.value;
    }
    // A palette after the gamma chunk passes through it.
    TPNGObject pal;
    Bytes v;
    Put32(v, 100000);
    Load(pal, PngBuilder()
                  .Header(1, 1, 8, 3)
                  .Chunk("gAMA", v)
                  .Chunk("PLTE", {128, 0, 255})
                  .ImageData({0, 0})
                  .End()
                  .bytes());
    EXPECT_EQ(pal.Header().ColorTable()[0].red, 186);
    // Saved again, the palette goes back through the inverse table.
    EXPECT_EQ(ChunksOf(Save(pal))[2].data, (Bytes{128, 0, 255}));
}

TEST(PngChunkList, FindAndAddFollowTheirRules) {
    TPNGObject png;
    Load(png,
         GrayPicture({{"gAMA", {0, 0, 0xB1, 0x8F}}, {"tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'}}}));
    // The file does have a text chunk, but its keyword is "Comment"; a text lookup does not fall
    // back to another keyword.
    EXPECT_EQ(png.Chunks().FindChunk<TChunktEXt>("Properties"), nullptr);
    png.AddTextChunk("Properties", "one");
    // Adding a keyword again neither replaces nor refuses: both chunks are saved, after the image
    // data, and lookups keep finding the first.
    png.AddTextChunk("Properties", "two");
    ASSERT_NE(png.Chunks().FindChunk<TChunktEXt>("Properties"), nullptr);
    EXPECT_EQ(png.Chunks().FindChunk<TChunktEXt>("Properties")->Text(), "one");
    EXPECT_EQ(png.Chunks().FindChunk<TChunktEXt>("properties"), nullptr);
    EXPECT_EQ(TypesOf(Save(png)),
              (std::vector<std::string>{"IHDR", "gAMA", "tEXt", "IDAT", "tEXt", "tEXt", "IEND"}));

    try {
        // The gAMA read from the file counts, so even the first one added by code is a second.
        png.Chunks().NewChunk<TChunkgAMA>();
        ADD_FAILURE();
    } catch (const EPngError& e) {
        EXPECT_EQ(e.Message, pnglang::kPNGCannotAddChunk);
    }
    EXPECT_THROW(png.Chunks().NewChunk<TChunkPLTE>(), EPngError);
    TPNGObject empty;
    try {
        empty.Chunks().NewChunk<TChunktEXt>();
        ADD_FAILURE();
    } catch (const EPngError& e) {
        EXPECT_EQ(e.Message, pnglang::kPNGCannotAddInvalidImage);
    }
    // A gamma chunk goes right after the header, transparency before the image data.
    TPNGObject plain;
    Load(plain, GrayPicture());
    // Added in the reverse of their file order, so the result shows that placement follows the
    // chunk's class and not the order of calls.
    plain.Chunks().NewChunk<TChunktRNS>();
    plain.Chunks().NewChunk<TChunkgAMA>();
    EXPECT_EQ(TypesOf(Save(plain)), (std::vector<std::string>{"IHDR", "gAMA", "tRNS", "IDAT", "IEND"}));

    png.SetIdatLimit(1000);
    EXPECT_EQ(png.IdatLimit(), 65535u);
}
