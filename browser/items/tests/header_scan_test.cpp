// header_scan_test.cpp — the picture header scan over small files made here: one table of
// header fixtures per format (good, wrapped, damaged and cut short), the JPEG segment walk with
// its EXIF orientation and camera texts, the RAW road, and the record's folder, size, date and
// scanned-flag rules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "browser/items/header_scan.h"
#include "formats/exif/exif_reader.h"
#include "formats/exif/exif_writer.h"
#include "formats/exif/tests/exif_builder.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/raw/raw_library.h"
#include "platform/os/file_queries.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"
#include "rawlib/tests/dng_writer.h"
#include "tests/harness/fixtures.h"

namespace browser {
namespace {

using testing_support::TempDir;
using Bytes = std::vector<std::uint8_t>;

// ---- Byte building ----

Bytes Cat(std::initializer_list<Bytes> chunks) {
    Bytes out;
    // Chunks are joined in list order without separators or padding, so every offset in a fixture
    // is the sum of the chunk sizes before it.
    for (const Bytes& p : chunks) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
// Keeps the low 16 bits of the value. A negative int converts to unsigned on the way in and keeps
// its two's complement pattern.
Bytes Le16(std::uint32_t v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8)};
}
Bytes Le32(std::uint32_t v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}
// Highest byte first, as JPEG lengths and frame sides are stored: 480 becomes 01 E0.
Bytes Be16(std::uint32_t v) {
    return {std::uint8_t(v >> 8), std::uint8_t(v)};
}
Bytes Be32(std::uint32_t v) {
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}
Bytes Zeros(std::size_t n) {
    return Bytes(n, 0);
}
// Works on its own copy, so the caller's fixture stays whole. The cut must not exceed the size, or
// the unsigned subtraction wraps round.
Bytes CutBy(Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
}

// ---- GIF blocks ----

// tableBits 0: no global colour table.
Bytes GifHeader(int width, int height, int tableBits = 0) {
    // The low three bits hold the table's bit count less one. With tableBits 2 the byte is 0x81
    // and the table takes 3 * 4 = 12 bytes, just what ScanGif skips for it.
    const std::uint8_t packed = tableBits ? std::uint8_t(0x80 | (tableBits - 1)) : 0;
    // The filler is no byte that can start a GIF block, so a skip of the wrong length that lands
    // in the table ends the scan as damaged.
    Bytes table(tableBits ? 3u << tableBits : 0u, 0x7F);
    return Cat({Text("GIF89a"), Le16(width), Le16(height), {packed, 0, 0}, table});
}
// The disposal method sits in bits 2 to 4 of the packed byte, hence the shift that
// ScanGifExtension undoes. The delay follows in little-endian order, then the transparent index
// and the terminating zero.
Bytes GifControl(int disposal, int delay) {
    return Cat({{0x21, 0xF9, 4, std::uint8_t(disposal << 2)}, Le16(delay), {0, 0}});
}
// The size byte of the first block is fixed at 11, so `id` must have exactly 11 characters. `data`
// needs 1 to 255 bytes: a size of 0 would already be read as the terminator.
Bytes GifApplication(const std::string& id, const Bytes& data) {
    return Cat({{0x21, 0xFF, 11}, Text(id), {std::uint8_t(data.size())}, data, {0}});
}
// The text goes into a single sub-block and so must have 1 to 255 characters.
Bytes GifComment(const std::string& text) {
    return Cat({{0x21, 0xFE, std::uint8_t(text.size())}, Text(text), {0}});
}
// A 12-byte block of settings, then the text in a sub-block of its own, then the terminator.
Bytes GifPlainText() {
    return Cat({{0x21, 0x01, 12}, Zeros(12), {2, 'h', 'i', 0}});
}
// A descriptor and a one-pixel LZW stream (clear, index 0, end).
Bytes GifImage(int left, int top, int width, int height) {
    // Position and sides go into the descriptor unchecked and need not match the pixel data, which
    // lets the tests place an image partly outside the screen.
    return Cat({{0x2C}, Le16(left), Le16(top), Le16(width), Le16(height), {0, 2, 2, 0x44, 0x01, 0}});
}
const Bytes kGifTrailer = {0x3B};

// ---- Other headers ----

Bytes Bmp(std::uint32_t infoSize, std::int32_t width, std::int32_t height) {
    // Follows the same threshold as ScanBmp: an info header of 40 bytes or more stores its sides
    // in 32 bits, a smaller one in 16. A negative height is kept as its bit pattern.
    const Bytes sides = infoSize > 39 ? Cat({Le32(std::uint32_t(width)), Le32(std::uint32_t(height))})
                                      : Cat({Le16(std::uint32_t(width)), Le16(std::uint32_t(height))});
    // The info header size lands at offset 14, behind the signature and three 4-byte fields, which
    // is where ScanBmp arrives after its two skips.
    return Cat(
        {Text("BM"), Le32(1000), Le32(0), Le32(54), Le32(infoSize), sides, Le16(1), Le16(24), Zeros(24)});
}
Bytes Pcx(std::uint8_t version, std::uint8_t encoding, std::uint8_t bits, int xmin, int ymin, int xmax,
          int ymax) {
    // The four bytes that ScanPcx checks, the window corners, then filler up to 128 bytes. The
    // corners are inclusive, so a width of 100 is written as 0 to 99.
    return Cat({{10, version, encoding, bits}, Le16(xmin), Le16(ymin), Le16(xmax), Le16(ymax), Zeros(116)});
}
Bytes Pic(std::uint16_t magic, int width, int height) {
    return Cat({Le16(magic), Le16(width), Le16(height), Zeros(11)});
}
Bytes Tga(std::uint8_t type, int width, int height) {
    // An 18-byte header with the type at offset 2, followed by three zero bytes a pixel. The
    // pixels are written plainly for every type, since the scan asks for the header alone.
    return Cat({{0, 0, type, 0, 0, 0, 0, 0},
                Le16(0),
                Le16(0),
                Le16(width),
                Le16(height),
                {24, 0},
                Zeros(std::size_t(width) * height * 3)});
}
Bytes Png(std::uint32_t width, std::uint32_t height, bool goodSignature = true) {
    // The bad variant differs in a single byte near the end, so a check of just the first few
    // bytes would let it through.
    const Bytes sig =
        goodSignature ? Bytes{137, 80, 78, 71, 13, 10, 26, 10} : Bytes{137, 80, 78, 71, 13, 10, 0, 10};
    // Signature, chunk length and chunk name take 16 bytes, so the sides start at the offset to
    // which ScanPng seeks. The four zeros stand where the checksum belongs; the scan does not
    // check it.
    return Cat({sig, Be32(13), Text("IHDR"), Be32(width), Be32(height), {8, 2, 0, 0, 0}, Zeros(4)});
}

// ---- JPEG segments ----

Bytes JpegSegment(std::uint8_t code, const Bytes& payload) {
    // The stored length counts its own two bytes but not the marker, hence the 2 added. A payload
    // above 65533 bytes would not fit the field.
    return Cat({{0xFF, code}, Be16(std::uint32_t(payload.size() + 2)), payload});
}
Bytes JpegFrame(int width, int height, std::uint8_t code = 0xC0) {
    // The frame header stores the height before the width, the reverse of the parameter order
    // here. Precision comes first, and one component entry closes the payload.
    return JpegSegment(code, Cat({{8}, Be16(height), Be16(width), {1, 1, 0x11, 0}}));
}
Bytes Jfif() {
    return JpegSegment(0xE0, Cat({Text("JFIF"), {0, 1, 1, 0}, Be16(1), Be16(1), {0, 0}}));
}
Bytes Jpeg(std::initializer_list<Bytes> segments) {
    // The first segment's 0xFF is byte 2 of the result and its marker code byte 3, which is why
    // the walks start at 3.
    return Cat({{0xFF, 0xD8}, Cat(segments), {0xFF, 0xD9}});
}

// An EXIF block with an orientation and camera texts.
Bytes ExifBlock(int orientation, const std::string& make = "Brontel",
                const std::string& model = "Testcam 1") {
    // Builds little-endian data. The nine camera tags are split over the two directories: make,
    // model and date in the first, the exposure values in the EXIF one.
    exif_test::BlockBuilder b(true);
    b.Ifd0(b.Ascii(271, make));
    b.Ifd0(b.Ascii(272, model));
    // An orientation of 0 leaves the tag out altogether.
    if (orientation) b.Ifd0(b.Short(274, std::uint16_t(orientation)));
    b.Ifd0(b.Ascii(306, "2024:05:06 07:08:09"));
    b.Exif(b.Rational(33434, 1, 125));
    b.Exif(b.Rational(33437, 28, 10));
    b.Exif(b.Short(34855, 400));
    // The exposure bias can be negative, so this rational is written as signed.
    b.Exif(b.Rational(37380, -1, 3, true));
    b.Exif(b.Short(37385, 1));
    b.Exif(b.Rational(37386, 50, 1));
    return b.Build();
}
Bytes ExifSegment(const Bytes& block) {
    // 0xE1 is the one marker whose payload ScanJpegSegments examines for EXIF data.
    return JpegSegment(0xE1, block);
}

TclvFileData ScanFile(const std::string& path) {
    // Starts from an initialised record, whose scanned flag is clear; with the flag set the scan
    // would return at once.
    TclvFileData r;
    InitFileData(r, false);
    ScanPictureHeader(path, r);
    return r;
}

struct SizeCase {
    const char* name;  // the file name: its extension picks the rule
    Bytes bytes;
    int width, height;
    bool animated = false;
};

// Writes each fixture under its own name and scans it once. The flag must be set in every row,
// also where the sizes report damage: a rule that fails or finds nothing still finishes the scan.
// That check also tells a RAW failure, -1 x -1, from a record that was never scanned, because
// initialised sides are -1 as well.
void ExpectScans(const std::vector<SizeCase>& cases) {
    TempDir dir;
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TclvFileData r = ScanFile(dir.Write(c.name, c.bytes));
        EXPECT_EQ(r.Info.Width, c.width);
        EXPECT_EQ(r.Info.Height, c.height);
        EXPECT_EQ(int{r.Info.Animated}, c.animated ? 1 : 0);
        EXPECT_EQ(int{r.HeaderScanned}, 1);
        EXPECT_EQ(int{r.Info.IsFolder}, 0);
    }
}

// ---- GIF ----

TEST(HeaderScan, GifSizesAndAnimation) {
    // The overhanging image gives max(10, 5 + 10) = 15 by max(8, 4 + 10) = 14. A file that ends
    // without an image gets the fixed 80 x 25. A delay, or a disposal above 1, marks an animation,
    // so disposal 1 without delay does not. The loop block counts under the NETSCAPE2.0 name in
    // either case, but the same three bytes under another name do not. One hundred zeros before
    // the first block are still accepted.
    const Bytes still = Cat({GifHeader(10, 8, 2), GifImage(0, 0, 10, 8), kGifTrailer});
    ExpectScans({
        {"still.gif", still, 10, 8},
        {"nocolourtable.gif", Cat({GifHeader(10, 8), GifImage(0, 0, 10, 8), kGifTrailer}), 10, 8},
        {"wrapped.gif", Cat({Zeros(128), still}), 10, 8},
        // An image reaching past the screen widens and heightens it.
        {"overhang.gif", Cat({GifHeader(10, 8), GifImage(5, 4, 10, 10), kGifTrailer}), 15, 14},
        {"inside.gif", Cat({GifHeader(10, 8), GifImage(2, 2, 3, 3), kGifTrailer}), 10, 8},
        {"headeronly.gif", Cat({GifHeader(10, 8, 1), kGifTrailer}), 80, 25},
        {"comment.gif", Cat({GifHeader(10, 8), GifComment("made here"), GifImage(0, 0, 10, 8), kGifTrailer}),
         10, 8},
        {"delay.gif", Cat({GifHeader(10, 8), GifControl(0, 10), GifImage(0, 0, 10, 8), kGifTrailer}), 10, 8,
         true},
        {"keep.gif", Cat({GifHeader(10, 8), GifControl(1, 0), GifImage(0, 0, 10, 8), kGifTrailer}), 10, 8},
        {"restore.gif", Cat({GifHeader(10, 8), GifControl(2, 0), GifImage(0, 0, 10, 8), kGifTrailer}), 10, 8,
         true},
        {"netscape.gif",
         Cat({GifHeader(10, 8), GifApplication("NETSCAPE2.0", {1, 0, 0}), GifImage(0, 0, 10, 8),
              kGifTrailer}),
         10, 8, true},
        {"lowercase.gif",
         Cat({GifHeader(10, 8), GifApplication("netscape2.0", {1, 0, 0}), GifImage(0, 0, 10, 8),
              kGifTrailer}),
         10, 8, true},
        {"otherapp.gif",
         Cat({GifHeader(10, 8), GifApplication("XMP DataXMP", {1, 0, 0}), GifImage(0, 0, 10, 8),
              kGifTrailer}),
         10, 8},
        {"plaintext.gif", Cat({GifHeader(10, 8), GifPlainText(), GifImage(0, 0, 10, 8), kGifTrailer}), 10, 8,
         true},
        // No control block says so, but the codec's walk finds several images.
        {"frames.gif",
         Cat({GifHeader(10, 8), GifControl(1, 0), GifImage(0, 0, 10, 8), GifControl(1, 0),
              GifImage(0, 0, 10, 8), GifControl(1, 0), GifImage(0, 0, 10, 8), kGifTrailer}),
         10, 8, true},
        {"zeros100.gif", Cat({GifHeader(10, 8), Zeros(100), GifImage(0, 0, 10, 8), kGifTrailer}), 10, 8},
    });
}

TEST(HeaderScan, GifDamagedOrCutShort) {
    // The two groups differ in how the walk ends. A rule that meets an impossible byte returns
    // with the sides still 0, while a read past the end raises and is turned into 1 x 1. So 101
    // zeros exceed the limit and give 0, but 50 zeros with nothing after them run out of file and
    // give 1. In the cut colour table the skip itself succeeds, since seeking past the end is
    // allowed; the next byte read is what fails.
    ExpectScans({
        // Damage: width and height 0.
        {"zeros101.gif", Cat({GifHeader(10, 8), Zeros(101), GifImage(0, 0, 10, 8), kGifTrailer}), 0, 0},
        {"strayblock.gif", Cat({GifHeader(10, 8), {'X'}, GifImage(0, 0, 10, 8), kGifTrailer}), 0, 0},
        {"notgif.gif", Bytes(300, 'j'), 0, 0},
        // The file ends inside the header or a block: a read error.
        {"cut.gif", Text("GIF"), 1, 1},
        {"cutscreen.gif", CutBy(GifHeader(10, 8), 3), 1, 1},
        {"cuttable.gif", CutBy(GifHeader(10, 8, 8), 10), 1, 1},
        {"cutcomment.gif", Cat({GifHeader(10, 8), {0x21, 0xFE, 200}, Text("short")}), 1, 1},
        {"noterminator.gif", Cat({GifHeader(10, 8), {0x21, 0xFE, 2, 'a', 'b'}}), 1, 1},
        {"cutdescriptor.gif", CutBy(Cat({GifHeader(10, 8), GifImage(0, 0, 10, 8)}), 8), 1, 1},
        {"zerosonly.gif", Cat({GifHeader(10, 8), Zeros(50)}), 1, 1},
    });
}

// ---- BMP, PCX, PIC, Targa, PNG ----

TEST(HeaderScan, OtherFormatSizes) {
    // The offset PCX window spans 19 - 10 + 1 = 10 pixels, because both corners belong to it. A
    // top-down BMP height of -200 is read as 0xFF38 and made positive through its signed 16-bit
    // value. The cuts are placed inside the fields being read: the PNG keeps 20 bytes, so its
    // width is complete and its height is missing. For Targa both a refused type and a short file
    // fail the header read, and the file size decides between 0 x 0 and 1 x 1.
    ExpectScans({
        {"plain.bmp", Bmp(40, 640, 480), 640, 480},
        // Only the low 16 bits of the 32-bit sides: 70,000 - 65,536.
        {"wide.bmp", Bmp(40, 70000, 300), 4464, 300},
        {"topdown.bmp", Bmp(40, 32, -200), 32, 200},
        {"core.bmp", Bmp(12, 320, 240), 320, 240},
        {"v5.bmp", Bmp(124, 100, -50), 100, 50},
        {"notbmp.bmp", Cat({Text("MB"), Zeros(60)}), 0, 0},
        {"cut.bmp", CutBy(Bmp(40, 640, 480), 40), 1, 1},

        {"plain.pcx", Pcx(5, 1, 8, 0, 0, 99, 49), 100, 50},
        {"offset.pcx", Pcx(5, 1, 1, 10, 20, 19, 29), 10, 10},
        {"badversion.pcx", Pcx(11, 1, 8, 0, 0, 99, 49), 0, 0},
        {"badencoding.pcx", Pcx(5, 0, 8, 0, 0, 99, 49), 0, 0},
        {"badbits.pcx", Pcx(5, 1, 24, 0, 0, 99, 49), 0, 0},
        {"inverted.pcx", Pcx(5, 1, 8, 50, 0, 10, 49), 0, 0},
        {"cut.pcx", CutBy(Pcx(5, 1, 8, 0, 0, 99, 49), 120), 1, 1},

        {"plain.pic", Pic(0x1234, 320, 200), 320, 200},
        {"notpic.pic", Pic(0x3412, 320, 200), 0, 0},
        {"cut.pic", Cat({Le16(0x1234), Le16(320)}), 1, 1},

        {"plain.tga", Tga(2, 40, 30), 40, 30},
        {"long.targa", Tga(10, 7, 5), 7, 5},
        {"badtype.tga", Tga(5, 40, 30), 0, 0},
        {"cut.tga", Zeros(10), 1, 1},

        {"plain.png", Png(640, 480), 640, 480},
        {"wide.png", Png(70000, 3), 4464, 3},
        {"badsig.png", Png(640, 480, false), 0, 0},
        {"cut.png", CutBy(Png(640, 480), 13), 1, 1},
        {"sigonly.png", Bytes{137, 80, 78, 71, 13, 10, 26, 10}, 1, 1},

        // No header rule: nothing read.
        {"notes.xyz", Text("hello"), 0, 0},
    });
}

// ---- JPEG ----

TEST(HeaderScan, JpegSegmentWalk) {
    // A segment cut short gives 0 x 0 and not 1 x 1: the jump to its end may pass the end of the
    // file, and the search for the next 0xFF then finds nothing without raising. Once a marker has
    // begun, its code, length and frame header must all be there, so a file that stops among them
    // is a read error. The cut frame keeps just one of the two width bytes.
    const Bytes plain = Jpeg({Jfif(), JpegFrame(640, 480)});
    ExpectScans({
        {"plain.jpg", plain, 640, 480},
        {"wrapped.jpeg", Cat({Bytes(128, 'w'), plain}), 640, 480},
        {"progressive.jpe", Jpeg({JpegFrame(300, 200, 0xC2)}), 300, 200},
        {"arithmetic.jfif", Jpeg({JpegFrame(30, 20, 0xC9)}), 30, 20},
        // Quarter turns exchange the sides; orientation 3 (upside down) does not.
        {"turned6.jpg", Jpeg({ExifSegment(ExifBlock(6)), JpegFrame(640, 480)}), 480, 640},
        {"turned8.jpg", Jpeg({Jfif(), ExifSegment(ExifBlock(8)), JpegFrame(640, 480)}), 480, 640},
        {"turned3.jpg", Jpeg({ExifSegment(ExifBlock(3)), JpegFrame(640, 480)}), 640, 480},
        // Fill bytes before a marker, and padding between segments.
        {"fill.jpg", Cat({{0xFF, 0xD8}, Jfif(), {0xFF, 0xFF, 0xFF}, JpegFrame(64, 32)}), 64, 32},
        {"padded.jpg", Cat({{0xFF, 0xD8}, Jfif(), {0, 0, 0}, JpegFrame(64, 32)}), 64, 32},
        // A segment length below 2 stops the walk instead of going round in circles.
        {"zerolength.jpg", Cat({{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}, JpegFrame(64, 32)}), 0, 0},
        {"onelength.jpg", Cat({{0xFF, 0xD8, 0xFF, 0xE0, 0, 1}, JpegFrame(64, 32)}), 0, 0},
        // No frame before the end.
        {"noframe.jpg", Cat({{0xFF, 0xD8}, Jfif()}), 0, 0},
        {"cutsegment.jpg", CutBy(Cat({{0xFF, 0xD8}, Jfif()}), 5), 0, 0},
        // The file ends inside a marker, a length or the frame header.
        {"cutframe.jpg", CutBy(Cat({{0xFF, 0xD8}, JpegFrame(64, 32)}), 5), 1, 1},
        {"cutlength.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0}, 1, 1},
    });
}

// Scans files from the project's own JPEG encoder and EXIF writer, so the walk is also checked
// against segments that the builders above did not make.
TEST(HeaderScan, JpegFromTheProjectsWriters) {
    TempDir dir;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(48, 20);
    formats::TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    const std::string plain = dir / "plain.jpg";
    jpeg.SaveToFile(plain);
    const std::string turned = dir / "turned.JPG";
    // Without this file the second scan would have nothing to read, so a failure stops the test.
    // Orientation 6 is a quarter turn: 48 x 20 must come back as 20 x 48.
    ASSERT_TRUE(formats::WriteJpegWithNewExif(plain, turned, 6));

    TclvFileData r = ScanFile(plain);
    EXPECT_EQ(r.Info.Width, 48);
    EXPECT_EQ(r.Info.Height, 20);
    r = ScanFile(turned);
    EXPECT_EQ(r.Info.Width, 20);
    EXPECT_EQ(r.Info.Height, 48);
}

TEST(HeaderScan, JpegExifTextsAreCopiedAndCut) {
    TempDir dir;
    // Longer than the model field, so that the cut to 30 characters shows.
    const std::string model(40, 'M');
    const Bytes block = ExifBlock(1, "Brontel", model);
    const std::string path = dir.Write("camera.jpg", Jpeg({ExifSegment(block), JpegFrame(64, 48)}));
    TclvFileData r = ScanFile(path);
    // Summarising the same block directly must give the same texts as finding it inside a file.
    // The exposure and flash checks below therefore only ask for text, without repeating its
    // format.
    const formats::TExifSummary expected = formats::SummariseExifBlock(formats::ExifBytes(block));
    EXPECT_EQ(r.Exif, expected);
    EXPECT_EQ(r.Exif.Make, "Brontel");
    EXPECT_EQ(r.Exif.Model, std::string(30, 'M'));
    EXPECT_EQ(r.Exif.DateTime, "2024:05:06 07:08:09");
    EXPECT_FALSE(r.Exif.ExposureTime.empty());
    EXPECT_FALSE(r.Exif.Flash.empty());

    // A segment that is no EXIF block leaves the texts alone.
    r = TclvFileData{};
    InitFileData(r, false);
    // Preset so that a change would show. The APP1 marker also carries other metadata, and the
    // scan must go by the payload's header, not by the marker alone. The width check then shows
    // that the walk went on past the segment to the frame.
    r.Exif.Make = "kept";
    ScanPictureHeader(dir.Write("xmp.jpg", Jpeg({JpegSegment(0xE1, Text("http://ns.adobe.com/xap/1.0/")),
                                                 JpegFrame(64, 48)})),
                      r);
    EXPECT_EQ(r.Exif.Make, "kept");
    EXPECT_EQ(r.Info.Width, 64);
}

TEST(HeaderScan, ScanJpegSegmentsOnAStream) {
    TMemoryStream stream;
    const Bytes file = Jpeg({ExifSegment(ExifBlock(5)), JpegFrame(120, 90)});
    // Writing leaves the stream at its end. No rewind is needed, because ScanJpegSegments seeks to
    // its start position first.
    stream.Write(file.data(), static_cast<std::int32_t>(file.size()));
    // Values that no fixture here contains, so an untouched output can be told from one that was
    // written. Orientation 5 then exchanges 120 x 90.
    std::int32_t width = 7, height = 9;
    formats::TExifSummary exif;
    ScanJpegSegments(stream, 3, width, height, exif);
    EXPECT_EQ(width, 90);
    EXPECT_EQ(height, 120);
    EXPECT_EQ(exif.Make, "Brontel");

    // No frame: the sizes stay as they were.
    TMemoryStream empty;
    const Bytes noFrame = Cat({{0xFF, 0xD8}, Jfif()});
    empty.Write(noFrame.data(), static_cast<std::int32_t>(noFrame.size()));
    // Set again because the first walk overwrote both.
    width = 7, height = 9;
    ScanJpegSegments(empty, 3, width, height, exif);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9);

    // Ending inside the frame header is a read error.
    TMemoryStream cut;
    const Bytes cutFrame = CutBy(Cat({{0xFF, 0xD8}, JpegFrame(64, 32)}), 5);
    cut.Write(cutFrame.data(), static_cast<std::int32_t>(cutFrame.size()));
    // Called directly, the function lets the error out; turning it into 1 x 1 is the work of
    // ScanPictureHeader.
    EXPECT_THROW(ScanJpegSegments(cut, 3, width, height, exif), EReadError);
}

// ---- EXIF summary ----

TEST(ReadExifSummary, FillsOnlyTheTagsPresent) {
    exif_test::BlockBuilder b(false);  // big-endian, as some cameras write
    b.Ifd0(b.Ascii(271, "A camera maker with a long name"));
    b.Ifd0(b.Ascii(272, "Model Z"));
    const Bytes block = b.Build();

    formats::TExifSummary s;
    // The block has no flash tag, so this text must survive, while the old model must give way to
    // the tag that is present.
    s.Flash = "kept flash";
    s.Model = "old model";
    ReadExifSummary(block.data(), block.size(), s);
    // The cut counts bytes and does not trim, so the space after "maker" stays as the 15th.
    EXPECT_EQ(s.Make, "A camera maker ");  // cut to its 15 bytes
    EXPECT_EQ(s.Model, "Model Z");
    EXPECT_EQ(s.Flash, "kept flash");
    EXPECT_TRUE(s.DateTime.empty());

    // No TIFF header, or too few bytes: nothing changes.
    const formats::TExifSummary before = s;
    Bytes broken = block;
    // Offset 6 is the first byte of the TIFF header, so the block still begins as EXIF but its
    // byte order mark is broken.
    broken[6] = 'X';
    ReadExifSummary(broken.data(), broken.size(), s);
    // A length of 6 ends just where the TIFF header would begin, the longest block that is still
    // too short.
    ReadExifSummary(block.data(), 6, s);
    // The pointer is tested before any byte is read, so the length given with it does not matter.
    ReadExifSummary(nullptr, 100, s);
    EXPECT_EQ(s, before);
}

// ---- Camera RAW ----

TEST(HeaderScan, UnreadableRawFiles) {
    // The two-byte file is too short for the four bytes that JpegStartAt wants, so it too falls
    // through to the RAW reader. That rule handles its own errors and answers -1, which keeps
    // these files apart from the 1 x 1 of a truncated header.
    ExpectScans({
        // Named as a JPEG, holding none: tried as a camera RAW file, which fails too.
        {"notjpeg.jpg", Bytes(300, 'x'), -1, -1},
        {"tiny.jpg", Bytes{0xFF, 0xD8}, -1, -1},
        {"junk.dng", Bytes(4000, 'j'), -1, -1},
        {"junk.CR2", Bytes(10, 'j'), -1, -1},
    });
}

// The RAW library built beside the program, found from this test's own place in the build.
std::string RawLibraryFile() {
    // The error-code overloads report a failure instead of throwing, so any trouble ends in an
    // empty path and the caller skips its test.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Goes up from the test's directory to its parent and then into the sibling directory: a test
    // at build/items/test looks in build/mainwindow.
    const auto lib = exe.parent_path().parent_path() / "mainwindow" / formats::kRawLibraryName;
    return std::filesystem::exists(lib, ec) ? lib.string() : std::string();
}

TEST(HeaderScan, CameraRawWithTheLibrary) {
    const std::string lib = RawLibraryFile();
    // The library has to be loaded before the first scan, since the fixtures are read through it.
    // A build without it skips the test and does not fail.
    if (lib.empty() || !formats::LoadRawLibraryFrom(lib)) GTEST_SKIP() << "the RAW library is not built";
    TempDir dir;
    const Bytes dng = testing_raw::WriteDng({});
    // The second name takes the JPEG rule first. No JPEG start is found at 0 or 128, so the same
    // bytes reach ScanRaw by the other road and must give the same record.
    for (const char* name : {"camera.dng", "camera.JPG"}) {
        SCOPED_TRACE(name);
        const TclvFileData r = ScanFile(dir.Write(name, dng));
        EXPECT_EQ(r.Info.Width, 96);
        EXPECT_EQ(r.Info.Height, 64);
        EXPECT_EQ(r.Exif.Make, "Brontel");
        EXPECT_EQ(r.Exif.Model, "Testcam 1");
        EXPECT_EQ(r.Exif.DateTime, "2024:05:06 07:08:09");
        EXPECT_EQ(int{r.HeaderScanned}, 1);
    }
    // The checks above do not stop the test when they fail, so the library is released and later
    // tests in this process do not find it loaded.
    formats::UnloadRawLibrary();
}

// ---- The record ----

TEST(HeaderScan, MoviesAreMarkedAnimated) {
    // The flag comes from the file name alone. The bytes are filler and these extensions have no
    // header rule, so the sides stay 0; the audio file shows that not every media name counts.
    ExpectScans({
        {"clip.avi", Bytes(64, 'a'), 0, 0, true},
        {"clip.MPG", Bytes(64, 'a'), 0, 0, true},
        {"clip.mpeg", Bytes(64, 'a'), 0, 0, true},
        {"clip.wmv", Bytes(64, 'a'), 0, 0, true},
        {"clip.mp4", Bytes(64, 'a'), 0, 0, true},
        {"clip.mkv", Bytes(64, 'a'), 0, 0, true},
        {"clip.mp3", Bytes(64, 'a'), 0, 0},
    });
}

TEST(HeaderScan, SizeDateAndTheCaseOfTheName) {
    TempDir dir;
    // Only the extension is upper-cased: the file opens by its real, mixed-case name.
    const std::string path =
        dir.Write("Holiday Pics/Beach.Gif", Cat({GifHeader(10, 8), GifImage(0, 0, 10, 8), kGifTrailer}));
    const std::time_t when = 1'600'000'000;
    // Set after writing, which would otherwise leave the current time, and before the scan that
    // reads it.
    testing_support::SetModificationTime(path, when);
    const TclvFileData r = ScanFile(path);
    EXPECT_EQ(r.Info.Width, 10);
    EXPECT_EQ(r.Info.Height, 8);
    EXPECT_EQ(r.Info.FileDate, os::DosDateTimeOf(when));
    // The record holds 32 bits of the size, so the expected value is narrowed in the same way.
    EXPECT_EQ(r.Info.FileSize, static_cast<std::int32_t>(std::filesystem::file_size(path)));
    EXPECT_EQ(int{r.HeaderScanned}, 1);
}

TEST(HeaderScan, FoldersMissingFilesAndTheScannedFlag) {
    TempDir dir;
    // Named like a picture to show that the folder test comes before the choice by extension.
    const std::string folder = dir.MakeDir("Sub.jpg");

    TclvFileData r = ScanFile(folder);
    EXPECT_EQ(int{r.Info.IsFolder}, 1);
    EXPECT_EQ(r.Info.Width, 16);
    EXPECT_EQ(r.Info.Height, 16);
    EXPECT_NE(r.Info.FileDate, -1);
    EXPECT_EQ(int{r.HeaderScanned}, 0);  // looked at again next time

    r = ScanFile(dir / "gone.jpg");
    EXPECT_EQ(int{r.Info.IsFolder}, 0);
    EXPECT_EQ(r.Info.Width, 0);
    EXPECT_EQ(r.Info.Height, 0);
    // A date of -1 marks the missing path; it also keeps the folder flag clear, whatever the
    // attributes say.
    EXPECT_EQ(r.Info.FileDate, -1);
    EXPECT_EQ(r.Info.FileSize, 0);
    EXPECT_EQ(int{r.HeaderScanned}, 0);

    // A pipe named like a picture would block the open: it counts as a file that cannot be opened.
    const std::string pipe = dir / "pipe.jpg";
    // Must succeed for the test to mean anything: a missing pipe would give the same 0 x 0 and a
    // clear flag.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    r = ScanFile(pipe);
    EXPECT_EQ(r.Info.Width, 0);
    EXPECT_EQ(int{r.HeaderScanned}, 0);

    // A record already scanned is left as it is, even when the file changed.
    const std::string file = dir.Write("a.png", Png(640, 480));
    r = ScanFile(file);
    ASSERT_EQ(int{r.HeaderScanned}, 1);
    // The new content differs in size and is no PNG, so a scan that ignored the flag would change
    // the record.
    testing_support::WriteBytes(file, std::string(5, 'x'));
    const TclvFileData before = r;
    ScanPictureHeader(file, r);
    EXPECT_EQ(r, before);
    // Clearing the flag (an invalidated item) scans again.
    r.HeaderScanned = 0;
    ScanPictureHeader(file, r);
    // Five bytes cannot fill the eight-byte signature, so this scan ends in a read error and
    // replaces the old 640 with 1.
    EXPECT_EQ(r.Info.Width, 1);
    EXPECT_EQ(r.Info.FileSize, 5);
}

}  // namespace
}  // namespace browser
