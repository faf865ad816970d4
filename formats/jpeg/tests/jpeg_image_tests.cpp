// jpeg_image_tests.cpp — decoding against djpeg, scaling, prefix, segments, saving.
#include <gtest/gtest.h>

#include <functional>

#include "formats/exif/exif_reader.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/jpeg/tests/jpeg_test_support.h"
#include "platform/vcl/base/streams.h"

using namespace formats;
using namespace testing_support;
using jpeg_test::Djpeg;
using jpeg_test::FromBitmap;
using jpeg_test::MakeJpeg;

namespace {

std::unique_ptr<TJPEGImage> Load(const std::string& path) {
    auto j = std::make_unique<TJPEGImage>();
    j->LoadFromFile(path);
    return j;
}

// Passes in-memory bytes through the stream loader. An empty vector skips the write, so the loader
// sees an empty stream. The position returns to 0 because writing leaves it at the end, where the
// loader would find nothing to read.
std::unique_ptr<TJPEGImage> LoadBytes(const std::vector<std::uint8_t>& bytes) {
    TMemoryStream m;
    if (!bytes.empty()) m.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    m.SetPosition(0);
    auto j = std::make_unique<TJPEGImage>();
    j->LoadFromStream(m);
    return j;
}

std::vector<std::uint8_t> Saved(TJPEGImage& j) {
    TMemoryStream m;
    j.SaveToStream(m);
    return m.Bytes();
}

// The segments of a JPEG file up to its first scan: marker byte and payload.
std::vector<std::pair<int, std::vector<std::uint8_t>>> Segments(const std::vector<std::uint8_t>& f) {
    std::vector<std::pair<int, std::vector<std::uint8_t>>> out;
    // The walk starts behind the two bytes FF D8, which carry no length.
    std::size_t at = 2;
    while (at + 4 <= f.size() && f[at] == 0xFF) {
        const int marker = f[at + 1];
        // The length is big-endian and counts its own two bytes but not the marker. FF E0 00 10
        // gives len 16, so the payload is the 14 bytes from at + 4 and the next marker stands at
        // at + 18.
        const std::size_t len = (f[at + 2] << 8) | f[at + 3];
        out.push_back({marker, std::vector<std::uint8_t>(f.begin() + at + 4, f.begin() + at + 2 + len)});
        // Behind the scan header comes entropy-coded data, which has no segment lengths to step
        // by. The scan header itself is still in the result.
        if (marker == 0xDA) break;
        at += 2 + len;
    }
    return out;
}

// The frame header's size changed to w x h (any sequential or progressive frame).
std::vector<std::uint8_t> ClaimingSize(std::vector<std::uint8_t> f, int w, int h) {
    // Walks the segments to the frame header and overwrites only its size; the scan data keeps
    // describing the old picture. The bytes are taken by value, so the caller's copy is untouched,
    // and a file without a listed frame marker comes back unchanged.
    for (std::size_t at = 2; at + 9 < f.size() && f[at] == 0xFF;) {
        const int m = f[at + 1];
        // C0 and C1 are sequential and C2 progressive with Huffman coding; C9 and CA are their
        // arithmetic-coded counterparts, needed for the files made by jpegtran below.
        if (m == 0xC0 || m == 0xC1 || m == 0xC2 || m == 0xC9 || m == 0xCA) {
            // Behind marker, length and one precision byte, the height comes before the width,
            // each big-endian. A claim of 640 x 480 writes 01 E0 and then 02 80.
            f[at + 5] = std::uint8_t(h >> 8), f[at + 6] = std::uint8_t(h);
            f[at + 7] = std::uint8_t(w >> 8), f[at + 8] = std::uint8_t(w);
            break;
        }
        at += 2 + ((f[at + 2] << 8) | f[at + 3]);
    }
    return f;
}

}  // namespace

// Base for the tests that compare with outside tools. A skip in SetUp keeps the test body from
// running, so a machine without the tools reports skipped tests, not failed ones.
class JpegWithTools : public ::testing::Test {
protected:
    void SetUp() override {
        if (!jpeg_test::ToolsPresent()) GTEST_SKIP() << "djpeg, ImageMagick or exiftool missing";
    }
    // gtest builds a new fixture object for each test, so files of the same name in two tests
    // never meet.
    TempDir dir;
};

TEST_F(JpegWithTools, DecodesLikeDjpegAtEveryScale) {
    struct Source {
        const char* name;
        std::vector<std::string> args;
    };
    // Sizes such as 61x47 and 33x21 are not multiples of eight, so the last blocks are only partly
    // filled and every reduced size has to be rounded.
    const Source sources[] = {
        {"baseline.jpg", {"-size", "61x47", "plasma:", "-quality", "85"}},
        {"full.jpg", {"-size", "40x30", "plasma:", "-quality", "95", "-sampling-factor", "1x1"}},
        {"progressive.jpg", {"-size", "50x50", "plasma:", "-interlace", "JPEG"}},
        {"gray.jpg", {"-size", "33x21", "plasma:", "-colorspace", "Gray"}},
    };
    for (const Source& s : sources) {
        const std::string path = MakeJpeg(dir, s.name, s.args);
        for (int scale = 0; scale <= 3; ++scale) {
            SCOPED_TRACE(std::string(s.name) + " scale " + std::to_string(scale));
            // A newly loaded image for each scale, so no bitmap decoded at the previous scale can
            // be mistaken for this one.
            auto j = Load(path);
            j->SetScale(static_cast<std::uint8_t>(scale));
            // The scale is a power of two: 0 to 3 stand for 1/1, 1/2, 1/4 and 1/8. At scale 1 the
            // 61x47 picture becomes 31x24, as the library rounds up.
            const auto ref = Djpeg(path, {"-scale", "1/" + std::to_string(1 << scale)});
            EXPECT_EQ(j->Width(), ref.width);  // before decoding, from the header
            EXPECT_EQ(j->Height(), ref.height);
            EXPECT_TRUE(FromBitmap(*j->GetBitmap()) == ref);
        }
    }
    auto j = Load(dir / "baseline.jpg");
    // Taken literally, 5 would mean 1/32 and a width of 2. The result is held at one eighth
    // instead: 61 / 8 = 7.6, rounded up to 8.
    j->SetScale(5);
    EXPECT_EQ(j->GetBitmap()->Width(), 8);  // the library's smallest output is one eighth
    EXPECT_EQ(Load(dir / "gray.jpg")->GetBitmap()->PixelFormat(), pf8bit);
    EXPECT_EQ(Load(dir / "progressive.jpg")->ProgressiveEncoding(), true);
}

TEST_F(JpegWithTools, ProgressiveDisplayEndsWithTheFinalPicture) {
    const std::string path = MakeJpeg(dir, "p.jpg", {"-size", "64x64", "plasma:", "-interlace", "JPEG"});
    auto j = Load(path);
    // The intermediate passes may only refine the bitmap. What remains after the last pass has to
    // equal a plain decode, pixel for pixel.
    j->SetProgressiveDisplay(true);
    EXPECT_TRUE(FromBitmap(*j->GetBitmap()) == Djpeg(path));
}

TEST_F(JpegWithTools, QuantisesLikeDjpeg) {
    const std::string path = MakeJpeg(dir, "q.jpg", {"-size", "48x40", "plasma:"});
    auto j = Load(path);
    j->SetPixelFormat(jf8Bit);
    TBitmap* b = j->GetBitmap();
    EXPECT_EQ(b->PixelFormat(), pf8bit);
    // The palette may be smaller than 236 entries but not larger. The same limit goes to djpeg
    // below, because the pixels only match when both quantise to the same number of colours.
    EXPECT_LE(b->Palette().size(), 236u);
    EXPECT_TRUE(FromBitmap(*b) == Djpeg(path, {"-colors", "236"}));
    j->SetColorCount(16);
    // Drops the 236-colour bitmap so that the next GetBitmap decodes again with 16 colours. The
    // pointer b is not used after this.
    j->FreeBitmap();
    EXPECT_TRUE(FromBitmap(*j->GetBitmap()) == Djpeg(path, {"-colors", "16"}));
}

TEST_F(JpegWithTools, FindsTheDataBehindA128BytePrefixAndSavesItWhole) {
    const std::string path = MakeJpeg(dir, "plain.jpg", {"-size", "30x20", "plasma:"});
    auto bytes = ReadBytes(path);
    // The filler byte is not 0xFF, so nothing in the prefix can look like the start of a JPEG.
    std::vector<std::uint8_t> prefixed(128, 0x5A);
    prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
    auto j = LoadBytes(prefixed);
    EXPECT_EQ(j->Width(), 30);
    EXPECT_TRUE(FromBitmap(*j->GetBitmap()) == Djpeg(path));
    // Saving returns the loaded bytes as they were, prefix included, and does not encode the
    // picture again.
    EXPECT_EQ(Saved(*j), prefixed);
}

TEST_F(JpegWithTools, ExifSegmentIsFoundBehindJfifAndKeptOnSave) {
    const std::string path = MakeJpeg(dir, "photo.jpg", {"-size", "32x24", "plasma:"});
    // With -n exiftool takes the orientation as a bare number. Value 6 asks for a quarter turn,
    // which is why width and height count as swapped below.
    ASSERT_EQ(
        RunTool("exiftool", {"-q", "-overwrite_original", "-Make=Olympus", "-Orientation=6", "-n", path})
            .exitCode,
        0);
    auto j = Load(path);
    ASSERT_TRUE(j->HasExifBlock());  // APP1 behind the 18-byte JFIF APP0
    EXPECT_EQ(j->Orientation(), 6);
    EXPECT_TRUE(j->SwapsWidthHeight());
    std::string name, value;
    j->ExifMake(name, value);
    EXPECT_EQ(value, "Olympus");
    const std::vector<std::uint8_t> block = j->ExifBlock().Data;

    // The save routine's road: a new image from the bitmap, given the block.
    TJPEGImage out;
    // Assigning a bitmap brings pixels only. The EXIF block has to be handed over separately
    // before saving.
    out.Assign(j->GetBitmap());
    out.SetExifBlock(true, static_cast<std::int32_t>(block.size()), block.data());
    const auto saved = Saved(out);
    // Stops the test here if the output is too short, since the next lines index bytes 2 and 3.
    ASSERT_GE(saved.size(), 4u);
    EXPECT_EQ(saved[2], 0xFF);
    EXPECT_EQ(saved[3], 0xE1);
    for (const auto& [marker, payload] : Segments(saved)) EXPECT_NE(marker, 0xE0) << "no JFIF segment";
    auto back = LoadBytes(saved);
    // The block has to survive saving and loading byte for byte. Below, the separate file reader
    // and exiftool check the same saved file, so an error shared by this class's writer and reader
    // would still show.
    EXPECT_EQ(back->ExifBlock().Data, block);
    EXPECT_EQ(back->Orientation(), 6);
    TExifBlock fromFile;
    const std::string savedPath = dir.Write("saved.jpg", saved);
    EXPECT_TRUE(ReadExifBlockFromFile(savedPath, fromFile));
    EXPECT_EQ(fromFile.Data, block);
    EXPECT_EQ(RunTool("exiftool", {"-s3", "-Make", savedPath}).out, "Olympus\n");

    // Without a block: FF D8, then the JFIF segment.
    TJPEGImage plain;
    plain.Assign(j->GetBitmap());
    // An image without a block reports -1, not 0.
    EXPECT_EQ(plain.GetExifBlockSize(), -1);
    EXPECT_EQ(Segments(Saved(plain)).front().first, 0xE0);
}

TEST_F(JpegWithTools, EightOrientationsTurnUprightLikeImageMagick) {
    const std::string base = MakeJpeg(dir, "base.jpg", {"-size", "40x24", "plasma:", "-quality", "92"});
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE("orientation " + std::to_string(o));
        const std::string path = dir / ("o" + std::to_string(o) + ".jpg");
        // Each orientation starts from a new copy of the base file, because exiftool changes the
        // file in place.
        WriteBytes(path, ReadText(base));
        ASSERT_EQ(RunTool("exiftool",
                          {"-q", "-overwrite_original", "-Orientation=" + std::to_string(o), "-n", path})
                      .exitCode,
                  0);
        auto j = Load(path);
        EXPECT_EQ(j->Orientation(), o);
        // The call succeeds for all eight values, including 1, where there is nothing to turn.
        EXPECT_TRUE(j->ApplyExifOrientation());
        EXPECT_EQ(j->Orientation(), o == 1 ? 1 : 0);  // an upright picture is left alone
        const auto upright = FromBitmap(*j->GetBitmap());
        // Orientations 5 to 8 exchange the sides, so the 40x24 picture becomes 24 wide.
        EXPECT_EQ(upright.width, o >= 5 ? 24 : 40);
        // Only the image in memory was turned. The file still carries orientation o, which is what
        // -auto-orient acts on.
        const auto ref = jpeg_test::ParsePnm(RunTool(kImageMagick, {path, "-auto-orient", "ppm:-"}).out);
        EXPECT_TRUE(upright == ref);
        // The block now asks for no turn.
        ExifTagValues v;
        // Reads the orientation from the block's own bytes, so a changed property over an
        // unchanged block would be caught. Without the reset, a viewer of the saved file would
        // turn the picture a second time.
        ASSERT_TRUE(ReadExifTag(j->ExifBlock().Data, kExifTiffOffset, 274, v));
        EXPECT_EQ(v.FirstValue, o == 1 ? 1 : 0);
    }
}

TEST(JpegImage, PropertiesTextTravelsInItsSegment) {
    auto bitmap = std::make_unique<TBitmap>(16, 16, pf24bit);
    TJPEGImage j;
    j.Assign(bitmap.get());
    j.PropertiesText = "rating=5;tags=sea";
    const auto saved = Saved(j);
    bool found = false;
    for (const auto& [marker, payload] : Segments(saved))
        if (marker == 0xEC) {
            found = true;
            // The length is given because the string constructor would otherwise stop at the
            // terminating zero, which is part of the payload: 11 bytes of "PROPERTIES:", 17 of
            // text and the zero make 29.
            EXPECT_EQ(std::string(payload.begin(), payload.end()),
                      std::string("PROPERTIES:rating=5;tags=sea\0", 29));
        }
    EXPECT_TRUE(found);
    auto back = LoadBytes(saved);
    EXPECT_EQ(back->PropertiesText, "");  // read while decoding, not while loading
    back->GetBitmap();
    EXPECT_EQ(back->PropertiesText, "rating=5;tags=sea");

    // Blanks around the text are trimmed; other APP12 segments are skipped.
    auto insert = [&](const std::string& payload) {
        // Puts an APP12 segment directly behind FF D8, ahead of the one already saved, so the
        // inserted text is read first. The declared length includes its own two bytes: the 22-byte
        // payload used below gives 24, stored as 00 18.
        std::vector<std::uint8_t> f(saved.begin(), saved.begin() + 2);
        f.push_back(0xFF), f.push_back(0xEC);
        f.push_back(static_cast<std::uint8_t>((payload.size() + 2) >> 8));
        f.push_back(static_cast<std::uint8_t>(payload.size() + 2));
        f.insert(f.end(), payload.begin(), payload.end());
        f.insert(f.end(), saved.begin() + 2, saved.end());
        return f;
    };
    auto other = LoadBytes(insert("  PROPERTIES:word   \r\n"));
    other->GetBitmap();
    EXPECT_EQ(other->PropertiesText, "rating=5;tags=sea");  // the later segment wins
    TJPEGImage bare;
    bare.Assign(bitmap.get());
    // A base file with no properties text, so that in the next two cases the inserted segment
    // alone decides the result.
    const auto noText = Saved(bare);
    auto insertInto = [&](const std::vector<std::uint8_t>& base, const std::string& payload) {
        std::vector<std::uint8_t> f(base.begin(), base.begin() + 2);
        f.push_back(0xFF), f.push_back(0xEC);
        f.push_back(static_cast<std::uint8_t>((payload.size() + 2) >> 8));
        f.push_back(static_cast<std::uint8_t>(payload.size() + 2));
        f.insert(f.end(), payload.begin(), payload.end());
        f.insert(f.end(), base.begin() + 2, base.end());
        return f;
    };
    auto word = LoadBytes(insertInto(noText, "  PROPERTIES:word   \r\n"));
    word->GetBitmap();
    EXPECT_EQ(word->PropertiesText, "word");
    // An APP12 segment that does not begin with the PROPERTIES: keyword leaves the text empty and
    // raises no error.
    auto ducky = LoadBytes(insertInto(noText, "Ducky stuff"));
    ducky->GetBitmap();
    EXPECT_EQ(ducky->PropertiesText, "");
}

TEST(JpegImage, QualityChoosesTheSampling) {
    struct Case {
        int quality;
        std::array<std::int32_t, 6> factors;
        std::uint8_t y, cb, cr;  // sampling bytes in the frame header
    };
    // The change lies between 79 and 80. A sampling byte holds the horizontal factor in its high
    // half and the vertical in its low half, so the factor pairs 2,2 2,2 1,1 appear in the frame
    // header as 0x22, 0x22, 0x11.
    const Case cases[] = {{79, {2, 2, 2, 2, 1, 1}, 0x22, 0x22, 0x11},
                          {80, {1, 1, 1, 1, 1, 1}, 0x11, 0x11, 0x11},
                          {30, {2, 2, 2, 2, 1, 1}, 0x22, 0x22, 0x11}};
    auto bitmap = std::make_unique<TBitmap>(32, 32, pf24bit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        TJPEGImage j;
        EXPECT_EQ(j.SamplingFactors(), (std::array<std::int32_t, 6>{1, 1, 1, 1, 1, 1}));
        j.SetCompressionQuality(static_cast<std::uint8_t>(c.quality));
        EXPECT_EQ(j.SamplingFactors(), c.factors);
        j.Assign(bitmap.get());
        for (const auto& [marker, p] : Segments(Saved(j)))
            if (marker == 0xC0) {
                // The payload starts with precision (1 byte), height (2), width (2) and component
                // count (1). Three bytes per component follow: id, sampling, table. The sampling
                // bytes are therefore at 7, 10 and 13.
                EXPECT_EQ(p[7], c.y);
                EXPECT_EQ(p[10], c.cb);
                EXPECT_EQ(p[13], c.cr);
            }
    }
    TJPEGImage j;
    j.SetCompressionQuality(50);
    // Qualities outside 1 to 100 leave the factors set for 50 in place. In particular 101 does not
    // bring the 1x1 sampling that 80 and above would suggest.
    j.SetCompressionQuality(0);
    EXPECT_EQ(j.SamplingFactors(), (std::array<std::int32_t, 6>{2, 2, 2, 2, 1, 1}));
    j.SetCompressionQuality(101);
    EXPECT_EQ(j.SamplingFactors(), (std::array<std::int32_t, 6>{2, 2, 2, 2, 1, 1}));
}

TEST(JpegImage, DamagedDataAndSegments) {
    // Not a JPEG at all.
    std::vector<std::uint8_t> junk(300, 0x41);
    // A try block instead of EXPECT_THROW, because the start of the message is checked too; rfind
    // with position 0 returns 0 only when the text begins with the prefix.
    try {
        LoadBytes(junk);
        FAIL() << "no error";
    } catch (const EJPEG& e) {
        EXPECT_EQ(std::string(e.Message).rfind("JPEG error #", 0), 0u) << e.Message;
    }
    EXPECT_THROW(
        {
            TJPEGImage j;
            j.SetWidth(3);
        },
        EInvalidGraphicOperation);

    auto bitmap = std::make_unique<TBitmap>(8, 8, pf24bit);
    TJPEGImage j;
    j.Assign(bitmap.get());
    const auto good = Saved(j);
    // The declared length is passed apart from the payload so that the two can disagree. The rest
    // of a good file follows, so the picture itself stays readable.
    auto withApp1 = [&](std::uint16_t declared, std::vector<std::uint8_t> payload) {
        std::vector<std::uint8_t> f = {
            0xFF, 0xD8, 0xFF, 0xE1, std::uint8_t(declared >> 8), std::uint8_t(declared)};
        f.insert(f.end(), payload.begin(), payload.end());
        f.insert(f.end(), good.begin() + 2, good.end());
        return f;
    };
    // Six bytes of identifier, then the eight-byte TIFF header: II for little-endian, 0x2A, and 8
    // as the offset of the first directory. With the two length bytes this needs a declared length
    // of 16, and the block size reported is 14.
    const std::vector<std::uint8_t> header = {'e', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0};
    // A lower-case header is accepted.
    auto ok = LoadBytes(withApp1(16, header));
    EXPECT_TRUE(ok->HasExifBlock());
    EXPECT_EQ(ok->GetExifBlockSize(), 14);
    // A length that reaches past the end of the file, or one too short for the headers,
    // gives no block (and the picture still loads).
    std::vector<std::uint8_t> cut = {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xF0};
    // Declares FF F0, that is 65520 bytes, with only 14 behind it. No picture data follows either,
    // so loading has to throw.
    cut.insert(cut.end(), header.begin(), header.end());
    EXPECT_THROW(LoadBytes(cut), EJPEG);
    // LoadBytes loses its image when it throws. This one is loaded directly so that its state can
    // still be examined after the failure.
    TJPEGImage probe;
    try {
        TMemoryStream m;
        m.Write(cut.data(), static_cast<std::int32_t>(cut.size()));
        m.SetPosition(0);
        probe.LoadFromStream(m);
    } catch (const EJPEG&) {
    }
    EXPECT_FALSE(probe.HasExifBlock());
    // Length 8 covers the identifier alone and leaves no room for a TIFF header.
    auto tiny = LoadBytes(withApp1(8, {'E', 'x', 'i', 'f', 0, 0}));
    EXPECT_FALSE(tiny->HasExifBlock());
    EXPECT_EQ(tiny->Width(), 8);
}

TEST(JpegImage, CutAndDamagedFilesFailCleanly) {
    auto bitmap = std::make_unique<TBitmap>(40, 24, pf24bit);
    // The factors keep each channel below 256: at most 39 * 6 = 234, 23 * 10 = 230 and 62 * 3 =
    // 186.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) bitmap->SetPixelColor(x, y, RGB(x * 6, y * 10, (x + y) * 3));
    TJPEGImage j;
    j.SetProgressiveEncoding(true);
    j.Assign(bitmap.get());
    const auto good = Saved(j);
    std::uint32_t seed = 7;
    // Tries a cut every seven bytes, beginning with an empty file.
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        // The fixed seed makes each run damage the same bytes. As cut is a multiple of 7, the
        // damaged files are those of 21, 42, 63 bytes and so on; the size condition also keeps 0
        // out of the modulo.
        if (cut % 3 == 0 && cut > 20) bytes[(seed = seed * 1103515245u + 12345u) % cut] ^= 0x5A;
        // Both a decoded picture and an EJPEG are accepted here. Any other exception type fails
        // the test.
        try {
            auto back = LoadBytes(bytes);
            back->SetProgressiveDisplay(cut % 2 == 0);
            back->GetBitmap();  // a cut scan decodes what there is
        } catch (const EJPEG&) {
        }
    }
}

TEST(JpegImage, ShortDataClaimingAHugePictureIsRefusedAtLoad) {
    // A small picture whose frame header is made to claim another size, baseline and progressive.
    auto bitmap = std::make_unique<TBitmap>(16, 16, pf24bit);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) bitmap->SetPixelColor(x, y, RGB(x * 16, y * 16, 90));
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive);
        TJPEGImage j;
        j.SetProgressiveEncoding(progressive);
        j.Assign(bitmap.get());
        const auto good = Saved(j);
        // 16384 x 16384 from a few hundred bytes: no bitmap of that size is ever asked for.
        try {
            // LoadBytes decodes no pixels, so the error has to come from loading. A 24-bit bitmap
            // of the claimed size would take about 805 MB.
            LoadBytes(ClaimingSize(good, 16384, 16384));
            ADD_FAILURE() << "a picture its data cannot fill was read";
        } catch (const EJPEG& e) {
            EXPECT_EQ(std::string(e.what()).rfind("JPEG error #", 0), 0u) << e.what();
        }
        // A modest claim still decodes as far as its data, the rest left grey.
        auto modest = LoadBytes(ClaimingSize(good, 640, 480));
        // The bitmap has the claimed size although the data covers only a 16x16 picture, 1/1200 of
        // the pixels.
        EXPECT_EQ(modest->GetBitmap()->Width(), 640);
        EXPECT_EQ(modest->GetBitmap()->Height(), 480);
    }
}

TEST(JpegImage, ReportsStartAndEndOfDecoding) {
    auto bitmap = std::make_unique<TBitmap>(64, 64, pf24bit);
    TJPEGImage src;
    src.Assign(bitmap.get());
    // The handler is attached after loading, so the stages recorded belong to GetBitmap.
    auto j = LoadBytes(Saved(src));
    std::vector<TProgressStage> stages;
    std::vector<int> percents;
    j->OnProgress = [&](TGraphic*, TProgressStage s, std::uint8_t p, bool, const TRect&, const std::string&) {
        stages.push_back(s);
        percents.push_back(p);
    };
    j->GetBitmap();
    // Must stop the test when nothing was reported, as front and back need a filled vector.
    ASSERT_GE(stages.size(), 2u);
    EXPECT_EQ(stages.front(), psStarting);
    EXPECT_EQ(stages.back(), psEnding);
    EXPECT_EQ(percents.back(), 100);
}

// A handler that stops the work: decoding keeps what it has, encoding drops its output.
// Reports come at most every 100 ms, so on a fast machine none may come at all.
TEST(JpegImage, AbortFromTheProgressHandler) {
    auto bitmap = std::make_unique<TBitmap>(3000, 2000, pf24bit);
    for (int y = 0; y < 2000; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        // A 24-bit row of 3000 pixels is 9000 bytes. The noisy pattern compresses badly and, with
        // quality 100, makes the work long enough for a progress report to be likely.
        for (int x = 0; x < 9000; ++x) row[x] = static_cast<std::uint8_t>((x * 7 + y * 13) ^ (x * y));
    }
    bool stopped = false;
    // Throws once, at the first running report. The flag is captured by reference, so the copies
    // held by both images set the same variable and the test can tell whether the abort took
    // place.
    auto stopper = [&](TGraphic*, TProgressStage s, std::uint8_t, bool, const TRect&, const std::string&) {
        if (s == psRunning && !stopped) {
            stopped = true;
            throw EAbort("stop");
        }
    };
    TJPEGImage enc;
    enc.SetCompressionQuality(100);
    enc.Assign(bitmap.get());
    enc.OnProgress = stopper;
    EXPECT_NO_THROW(enc.Compress());
    // The output is only known to be dropped if a report came in time to stop the work.
    if (stopped) {
        EXPECT_TRUE(enc.Data()->Data.empty());
    }

    TJPEGImage src;
    src.SetCompressionQuality(100);
    src.Assign(bitmap.get());
    auto j = LoadBytes(Saved(src));
    // Arms the handler again for the decoding half.
    stopped = false;
    j->OnProgress = stopper;
    TBitmap* b = nullptr;
    // The abort must not leave GetBitmap. Whether or not it struck, a bitmap of full width comes
    // back.
    EXPECT_NO_THROW(b = j->GetBitmap());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), 3000);
}

TEST_F(JpegWithTools, CmykFilesDecodeToTheirColours) {
    const std::string path =
        MakeJpeg(dir, "cmyk.jpg", {"-size", "40x30", "plasma:", "-colorspace", "CMYK", "-quality", "95"});
    // The reference is ImageMagick's conversion to sRGB, since djpeg's PPM output takes only grey
    // and RGB pictures.
    const auto ref = jpeg_test::ParsePnm(RunTool(kImageMagick, {path, "-colorspace", "sRGB", "ppm:-"}).out);
    EXPECT_TRUE(FromBitmap(*Load(path)->GetBitmap()) == ref);
}

TEST(JpegImage, CompressWithoutABitmapKeepsTheData) {
    auto bitmap = std::make_unique<TBitmap>(8, 8, pf24bit);
    TJPEGImage src;
    src.Assign(bitmap.get());
    const auto bytes = Saved(src);
    auto j = LoadBytes(bytes);
    // Nothing has been decoded, so there is no bitmap to encode and the loaded bytes must remain
    // exactly as they were.
    j->Compress();
    EXPECT_EQ(j->Data()->Data, bytes);
    // Assigned images share the data; their own options are kept.
    TJPEGImage copy;
    copy.Assign(j.get());
    EXPECT_TRUE(copy.Equals(j.get()));
    EXPECT_EQ(Saved(copy), bytes);
}

namespace {

// What a load shows of a file: size at each scale, pixels, EXIF, properties text, or its error.
struct LoadedView {
    std::string error;
    std::vector<std::pair<int, int>> sizes;
    std::vector<jpeg_test::Rgb> pictures;
    std::vector<std::uint8_t> exif;
    int orientation = 0;
    std::string properties;
    bool operator==(const LoadedView&) const = default;
};

// `eighthOnly`: decoded at one eighth alone (a big claim's picture).
LoadedView View(const std::string& path, bool pixelsOnly, bool eighthOnly = false) {
    LoadedView v;
    try {
        // Each scale gets its own image. If one throws, the results gathered so far stay in the
        // view beside the error, so the comparison also shows how far a load got.
        for (std::uint8_t scale = eighthOnly ? 3 : 0; scale <= 3; ++scale) {
            TJPEGImage j;
            if (pixelsOnly)
                j.LoadFromFileForPixels(path);
            else
                j.LoadFromFile(path);
            j.SetScale(scale);
            v.sizes.emplace_back(j.Width(), j.Height());
            // Decoding has to come before the properties text is read, because the text is filled
            // in while decoding.
            v.pictures.push_back(FromBitmap(*j.GetBitmap()));
            v.exif = j.ExifBlock().Data;
            v.orientation = j.Orientation();
            v.properties = j.PropertiesText;
        }
    } catch (const EJPEG& e) {
        v.error = e.what();
    }
    return v;
}

}  // namespace

// A file decoded for its pixels alone reads its bytes from the file as it decodes: every file
// shows what it shows when its bytes are held, the damaged and refused ones included.
TEST_F(JpegWithTools, DecodingFromTheFileShowsWhatTheHeldBytesShow) {
    auto bitmap = std::make_unique<TBitmap>(48, 32, pf24bit);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) bitmap->SetPixelColor(x, y, RGB(x * 5, y * 7, (x ^ y) * 4));
    TJPEGImage made;
    made.Assign(bitmap.get());
    made.PropertiesText = "Rating=4";
    const auto plain = Saved(made);
    const std::string plainPath = dir.Write("plain.jpg", plain);
    const std::string exifPath = MakeJpeg(dir, "exif.jpg", {"-size", "40x30", "plasma:"});
    ASSERT_EQ(
        RunTool("exiftool", {"-q", "-overwrite_original", "-Make=Olympus", "-Orientation=8", "-n", exifPath})
            .exitCode,
        0);
    const std::string arithPath = dir / "arith.jpg";
    // Recodes the same picture with arithmetic coding, without loss.
    ASSERT_EQ(RunTool("jpegtran", {"-arithmetic", "-outfile", arithPath, plainPath}).exitCode, 0);
    const auto arith = ReadBytes(arithPath);
    auto withZeros = [](std::vector<std::uint8_t> f, std::size_t n) {
        f.insert(f.end(), n, 0);
        return f;
    };
    std::vector<std::uint8_t> prefixed(128, 0x5A);
    prefixed.insert(prefixed.end(), plain.begin(), plain.end());

    // `refused` says that loading or decoding must end in an EJPEG. `big` limits the decode to one
    // eighth: a claim of 6000 x 4000 is then 750 x 500 instead of a 72 MB bitmap.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool refused;
        bool big = false;
    };
    // An empty file and one cut at two thirds count as accepted. With 65545 zeros behind it the
    // end marker lies wholly before the last 65536 bytes; with 65535 zeros those bytes begin with
    // the marker's D9 while its FF is just in front. Removing the last two bytes takes the marker
    // away, and the big claim is refused.
    const Case cases[] = {
        {"plain", plain, false},
        {"exif", ReadBytes(exifPath), false},
        {"progressive",
         ReadBytes(MakeJpeg(dir, "p.jpg", {"-size", "50x40", "plasma:", "-interlace", "JPEG"})), false},
        {"gray", ReadBytes(MakeJpeg(dir, "g.jpg", {"-size", "33x21", "plasma:", "-colorspace", "Gray"})),
         false},
        {"cmyk", ReadBytes(MakeJpeg(dir, "c.jpg", {"-size", "20x10", "plasma:", "-colorspace", "CMYK"})),
         false},
        {"prefixed", prefixed, false},
        {"cut", std::vector<std::uint8_t>(plain.begin(), plain.begin() + plain.size() * 2 / 3), false},
        {"arithmetic", arith, false},
        {"empty", {}, false},
        {"not a jpeg", std::vector<std::uint8_t>(300, 0x41), true},
        {"huge claim", ClaimingSize(plain, 16384, 16384), true},
        // An arithmetic-coded file claiming a big picture is taken when it ends in its end
        // marker, whatever zeros follow: the file is read backwards a block at a time, the
        // marker's two bytes falling in one block or across two.
        {"arithmetic claim", ClaimingSize(arith, 6000, 4000), false, true},
        {"arithmetic claim, zeros", withZeros(ClaimingSize(arith, 6000, 4000), 65536 + 9), false, true},
        {"arithmetic claim, marker across blocks", withZeros(ClaimingSize(arith, 6000, 4000), 65535), false,
         true},
        {"arithmetic claim, cut", ClaimingSize({arith.begin(), arith.end() - 2}, 6000, 4000), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(std::string("case.jpg"), c.bytes);
        // The load that holds its bytes sets the expectation and is first checked against
        // `refused`. The load for pixels then has to give the same view, down to the error text.
        const LoadedView held = View(path, false, c.big);
        EXPECT_EQ(!held.error.empty(), c.refused) << held.error;
        EXPECT_TRUE(View(path, true, c.big) == held);
    }
    // Equality alone would also hold if both ways lost the text or the orientation, so the actual
    // values are checked once.
    EXPECT_EQ(View(plainPath, true).properties, "Rating=4");
    EXPECT_EQ(View(exifPath, true).orientation, 8);
}

// Whatever needs the bytes themselves gets the file's bytes, even after the file was replaced
// the way the program saves (written beside it and renamed over it).
TEST(JpegImage, AnImageDecodedFromItsFileStillSavesTheFilesBytes) {
    TempDir dir;
    auto bitmap = std::make_unique<TBitmap>(24, 16, pf24bit);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) bitmap->SetPixelColor(x, y, RGB(x * 9, y * 13, 60));
    TJPEGImage made;
    made.Assign(bitmap.get());
    const auto original = Saved(made);
    const std::string path = dir.Write("photo.jpg", original);

    // One way of asking an image for its JPEG bytes. Each function gets an image that still reads
    // from its file and returns the bytes it handed out.
    struct Use {
        const char* name;
        std::function<std::vector<std::uint8_t>(TJPEGImage&)> bytes;
    };
    const Use uses[] = {
        {"save", [](TJPEGImage& j) { return Saved(j); }},
        {"data", [](TJPEGImage& j) { return j.Data()->Data; }},
        {"assign",
         [](TJPEGImage& j) {
             TJPEGImage copy;
             // The empty copy differs before the assignment, which gives the equality after it its
             // meaning.
             EXPECT_FALSE(copy.Equals(&j));
             copy.Assign(&j);
             EXPECT_TRUE(copy.Equals(&j));  // the file's bytes, read in once and shared
             return Saved(copy);
         }},
        {"write data",
         [](TJPEGImage& j) {
             TMemoryStream m;
             j.WriteData(m);
             auto b = m.Bytes();
             // WriteData puts four bytes ahead of the JPEG data; they are dropped before the
             // comparison.
             return std::vector<std::uint8_t>(b.begin() + 4, b.end());
         }},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.name);
        TJPEGImage j;
        j.LoadFromFileForPixels(path);
        EXPECT_FALSE(j.Empty());
        EXPECT_EQ(j.Width(), 24);
        EXPECT_EQ(j.GetBitmap()->Width(), 24);
        // Decoding does not end the tie to the file, so the bytes asked for later have not been
        // read into memory by GetBitmap.
        EXPECT_TRUE(j.ReadsFromFile());
        // Another picture is saved over the file.
        TJPEGImage other;
        auto small = std::make_unique<TBitmap>(8, 8, pf24bit);
        other.Assign(small.get());
        other.SaveToFile(path);
        // Makes sure the file on disk really changed. Otherwise the next check would pass even if
        // the image simply read the path again.
        ASSERT_NE(ReadBytes(path), original);
        EXPECT_EQ(use.bytes(j), original);
        // Puts the first picture back, as the next use loads from the same path.
        WriteBytes(path, original);
    }
    // Encoding the bitmap replaces the file's bytes as it replaces held ones.
    TJPEGImage j;
    j.LoadFromFileForPixels(path);
    // Needed before Compress: without a decoded bitmap it would keep the existing data and the
    // quality would have no effect.
    j.GetBitmap();
    j.SetCompressionQuality(40);
    j.Compress();
    EXPECT_FALSE(j.ReadsFromFile());
    EXPECT_NE(j.Data()->Data, original);
    // A missing file is reported by the load call itself and not put off until decoding.
    EXPECT_THROW(TJPEGImage().LoadFromFileForPixels(dir / "missing.jpg"), Exception);
}
