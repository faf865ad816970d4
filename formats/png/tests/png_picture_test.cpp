// png_picture_test.cpp — the PNG picture class: registry, copies, bitmap exchange,
// drawing with transparency, pixel access and the clipboard.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "formats/png/png_object.h"
#include "formats/png/tests/png_test_support.h"
#include "platform/vcl/graphics/canvas.h"

using namespace formats;
using namespace png_test;

namespace {

// 3 x 2 RGBA: alpha 0, 128, 255 in the first row, 255 in the second.
Bytes RgbaPicture() {
    // Each row opens with its filter byte, 0 for none, then four bytes a pixel. The first row
    // repeats one colour, so a difference between its drawn pixels can come from alpha alone.
    return PngBuilder()
        .Header(3, 2, 8, 6)
        .ImageData({0, 200, 100, 50, 0,   200, 100, 50, 128, 200, 100, 50, 255,
                    0, 1,   2,   3,  255, 4,   5,   6,  255, 7,   8,   9,  255})
        .End()
        .bytes();
}

// A 24-bit bitmap stores each requested colour exactly, so tests can compare pixels without
// rounding. The caller owns the result.
std::unique_ptr<TBitmap> Filled(int w, int h, TColor colour) {
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->SetPixelColor(x, y, colour);
    return b;
}

}  // namespace

TEST(PngPicture, NewObjectIsEmpty) {
    TPNGObject png;
    EXPECT_TRUE(png.Empty());
    EXPECT_EQ(png.Width(), 0);
    EXPECT_EQ(png.Height(), 0);
    EXPECT_FALSE(png.Transparent());
    // With no chunks to write, saving yields the eight-byte PNG signature alone.
    EXPECT_EQ(Save(png).size(), 8u);
    EXPECT_THROW(png.Header(), EPNGHeaderNotPresent);
    EXPECT_THROW(png.SetWidth(5), EPngError);
    // Reading a pixel of an empty picture gives black, where asking for its header throws.
    EXPECT_EQ(png.GetPixelColor(0, 0), clBlack);
}

TEST(PngPicture, RegistersForItsExtension) {
    EXPECT_EQ(PngPictureClasses(), std::vector<TGraphicClass>{GraphicClassOf<TPNGObject>()});
    // Registration changes a list shared by the whole process, so each test that registers must
    // unregister, or later tests would still find the class.
    RegisterPngFormat();
    EXPECT_EQ(TFileFormatsList::Instance().FindExt(".PNG"), GraphicClassOf<TPNGObject>());
    auto made = GraphicClassOf<TPNGObject>()->Create();
    EXPECT_NE(dynamic_cast<TPNGObject*>(made.get()), nullptr);
    UnregisterPngFormat();
    EXPECT_NE(TFileFormatsList::Instance().FindExt("png"), GraphicClassOf<TPNGObject>());
}

TEST(PngPicture, AssignCopiesChunksAndSettings) {
    TPNGObject png;
    // Interlaced, the two pixels fall into separate passes: pixel 0 in pass 1 and pixel 1 in pass
    // 6. Each pass has a row of its own, hence two filter bytes for a picture one row high.
    Load(png, PngBuilder()
                  .Header(2, 1, 8, 2, 1)
                  .Chunk("pHYs", Bytes(9, 3))
                  .ImageData({0, 1, 2, 3, 0, 4, 5, 6})
                  .Chunk("tEXt", {'a', 0, 'b'})
                  .End()
                  .bytes());
    png.FilterSet = pfPaeth;
    png.DeflateLevel = 3;
    // 70000 does not fit in 16 bits, so a copy through a narrower field would show up as 4464.
    png.SetIdatLimit(70000);
    TPNGObject copy;
    copy.Assign(&png);
    EXPECT_EQ(copy.FilterSet, pfPaeth);
    EXPECT_EQ(copy.DeflateLevel, 3);
    EXPECT_EQ(copy.IdatLimit(), 70000u);
    EXPECT_EQ(copy.InterlaceMode, 1);
    // Equal files cover what the getters above do not: the pHYs and text chunks, their order and
    // the compressed data.
    EXPECT_EQ(Save(copy), Save(png));
    EXPECT_EQ(copy.GetPixelColor(1, 0), RGB(4, 5, 6));
    EXPECT_FALSE(copy.Incomplete());
}

TEST(PngPicture, BitmapImport) {
    auto rgbOwner = Filled(5, 3, RGB(10, 20, 30));
    TBitmap& rgb = *rgbOwner;
    rgb.SetPixelColor(1, 1, RGB(250, 0, 0));
    // The bitmap's transparent colour is its background, and the import has to turn it into a tRNS
    // chunk.
    rgb.SetTransparentColor(RGB(10, 20, 30));
    rgb.SetTransparent(true);
    TPNGObject png;
    png.Assign(&rgb);
    EXPECT_EQ(png.Header().ColorType(), COLOR_RGB);
    EXPECT_EQ(png.Header().BitDepth(), 8);
    EXPECT_TRUE(png.Transparent());
    EXPECT_EQ(png.TransparentColor(), RGB(10, 20, 30));
    EXPECT_EQ(png.GetPixelColor(1, 1), RGB(250, 0, 0));
    const auto chunks = ChunksOf(Save(png));
    // tRNS has to stand before the image data; here it directly follows the header, as an RGB
    // picture needs no palette.
    ASSERT_EQ(chunks[1].type, "tRNS");
    // tRNS holds 16-bit samples, high byte first, even for an 8-bit picture, so 10 is written as
    // 0, 10.
    EXPECT_EQ(chunks[1].data, (Bytes{0, 10, 0, 20, 0, 30}));

    TBitmap indexed(4, 2, pf8bit);
    TPalette palette = DefaultPalette(8);
    indexed.SetPalette(palette);
    // One byte per pixel: this sets x = 2 in row 1 to palette entry 77, checked below by its
    // colour.
    indexed.ScanLine(1)[2] = 77;
    TPNGObject pal;
    pal.Assign(&indexed);
    EXPECT_EQ(pal.Header().ColorType(), COLOR_PALETTE);
    EXPECT_EQ(pal.Header().BitDepth(), 8);
    EXPECT_EQ(pal.Chunks().FirstOfClass<TChunkPLTE>()->Count(), 256);
    EXPECT_EQ(pal.GetPixelColor(2, 1), palette[77]);
    EXPECT_FALSE(pal.Transparent());
}

TEST(PngPicture, BitmapExport) {
    TPNGObject png;
    Load(png, RgbaPicture());
    TBitmap bitmap;
    bitmap.Assign(&png);
    // A 24-bit bitmap has no room for alpha, so the colours checked below come from opaque pixels.
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.PixelColor(0, 1), RGB(1, 2, 3));
    EXPECT_EQ(bitmap.PixelColor(2, 0), RGB(200, 100, 50));

    TPNGObject gray;
    // Nine one-bit pixels need two bytes; pixel 8 is the top bit of the second, so the last check
    // crosses the byte border.
    Load(gray, PngBuilder().Header(9, 1, 1, 0).ImageData({0, 0b10100000, 0b10000000}).End().bytes());
    TBitmap mono;
    mono.Assign(&gray);
    EXPECT_EQ(mono.PixelFormat(), pf1bit);
    EXPECT_EQ(mono.PixelColor(0, 0), clWhite);
    EXPECT_EQ(mono.PixelColor(1, 0), clBlack);
    EXPECT_EQ(mono.PixelColor(8, 0), clWhite);
}

TEST(PngPicture, PixelAccess) {
    TPNGObject gray;
    Bytes rows = {0};
    // 300 one-bit pixels take 37.5 bytes, rounded up to 38, plus the filter byte.
    rows.resize(1 + 38, 0);
    // Pixel 299 is bit 3 from the top of byte 37 (299 = 37 * 8 + 3), and 0x80 >> 3 is 0x10.
    rows[1 + 37] = 0b00010000;  // x = 299
    Load(gray, PngBuilder().Header(300, 1, 1, 0).ImageData(rows).End().bytes());
    EXPECT_EQ(gray.GetPixelColor(299, 0), clWhite);
    EXPECT_EQ(gray.GetPixelColor(298, 0), clBlack);
    EXPECT_EQ(gray.GetPixelColor(300, 0), clBlack);
    // One bit holds only black or white, so this light gray reads back as white.
    gray.SetPixelColor(298, 0, RGB(240, 240, 240));
    EXPECT_EQ(gray.GetPixelColor(298, 0), clWhite);
    // x = 300 would land in the spare bits of the row's last byte, where GetPixelColor cannot show
    // a stray write; comparing whole files can.
    const Bytes before = Save(gray);
    gray.SetPixelColor(300, 0, clWhite);
    gray.SetPixelColor(-1, 0, clWhite);
    EXPECT_EQ(Save(gray), before);

    TPNGObject rgba;
    Load(rgba, RgbaPicture());
    rgba.SetPixelColor(0, 0, RGB(1, 2, 3));
    EXPECT_EQ(rgba.GetPixelColor(0, 0), RGB(1, 2, 3));
    // Setting a colour leaves alpha alone: the pixel stays fully transparent.
    EXPECT_EQ(rgba.Header().AlphaScanline(0)[0], 0);
}

TEST(PngPicture, AlphaDrawingBlendsAtThePicturesOwnSize) {
    TPNGObject png;
    Load(png, RgbaPicture());
    auto canvasOwner = Filled(6, 4, RGB(10, 10, 10));
    TBitmap& canvas = *canvasOwner;
    // The target is 5 x 3 but the picture 3 x 2: with alpha it is drawn unscaled from the top left
    // corner, covering columns 1 to 3 and rows 1 to 2.
    canvas.Canvas().StretchDraw(Rect(1, 1, 6, 4), &png);
    EXPECT_EQ(canvas.PixelColor(0, 0), RGB(10, 10, 10));
    EXPECT_EQ(canvas.PixelColor(1, 1), RGB(10, 10, 10));  // alpha 0: canvas unchanged
    // Alpha 128 over a canvas of 10: for 200, (25600 + 1270 + 255) >> 8 = 105. Adding 255 before
    // the shift makes alpha 0 and 255 return canvas and picture exactly.
    const auto mix = [](int s) { return (128 * s + 127 * 10 + 255) >> 8; };
    EXPECT_EQ(canvas.PixelColor(2, 1), RGB(mix(200), mix(100), mix(50)));
    EXPECT_EQ(canvas.PixelColor(3, 1), RGB(200, 100, 50));  // alpha 255: the picture exactly
    EXPECT_EQ(canvas.PixelColor(1, 2), RGB(1, 2, 3));
    EXPECT_EQ(canvas.PixelColor(4, 1), RGB(10, 10, 10));  // outside the picture's own size
    EXPECT_EQ(canvas.PixelColor(1, 3), RGB(10, 10, 10));
}

TEST(PngPicture, OpaqueAndMaskedDrawingStretch) {
    TPNGObject png;
    Load(png, PngBuilder().Header(2, 1, 8, 2).ImageData({0, 255, 0, 0, 0, 0, 255}).End().bytes());
    auto canvasOwner = Filled(4, 2, RGB(9, 9, 9));
    TBitmap& canvas = *canvasOwner;
    // Without alpha the picture does fill the target: each source pixel covers two columns and
    // both rows.
    canvas.Canvas().StretchDraw(Rect(0, 0, 4, 2), &png);
    EXPECT_EQ(canvas.PixelColor(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.PixelColor(3, 1), RGB(0, 0, 255));

    // The same with blue as its one transparent colour: blue leaves the canvas showing.
    png.Chunks().NewChunk<TChunktRNS>()->SetTransparentColor(RGB(0, 0, 255));
    ASSERT_EQ(png.TransparencyMode(), 1);
    auto maskedOwner = Filled(4, 2, RGB(9, 9, 9));
    TBitmap& masked = *maskedOwner;
    masked.Canvas().StretchDraw(Rect(0, 0, 4, 2), &png);
    EXPECT_EQ(masked.PixelColor(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(masked.PixelColor(2, 1), RGB(9, 9, 9));
    EXPECT_EQ(masked.PixelColor(3, 0), RGB(9, 9, 9));
}

TEST(PngPicture, PaletteAlphaDrawingNeedsItsEntries) {
    // Index 2 lies beyond a two-entry palette.
    TPNGObject png;
    // Both palette entries have an alpha, and the pixels use indexes 1 and 2. Loading accepts the
    // bad index; the error comes only when drawing has to look it up.
    Load(png, PngBuilder()
                  .Header(2, 1, 8, 3)
                  .Chunk("PLTE", {1, 1, 1, 2, 2, 2})
                  .Chunk("tRNS", {100, 200})
                  .ImageData({0, 1, 2})
                  .End()
                  .bytes());
    ASSERT_EQ(png.TransparencyMode(), 2);
    auto canvasOwner = Filled(2, 1, clBlack);
    TBitmap& canvas = *canvasOwner;
    EXPECT_THROW(canvas.Canvas().Draw(0, 0, &png), EPngError);
}

TEST(PngPicture, ClipboardKeepsPixelsAndTransparency) {
    TPNGObject png;
    Load(png, RgbaPicture());
    const QImage image = png.ToClipboardImage();
    ASSERT_EQ(image.width(), 3);
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 128);
    EXPECT_EQ(image.pixel(0, 1), qRgba(1, 2, 3, 255));

    TPNGObject pasted;
    // This hands the image over directly, so it is tested even where there is no system clipboard.
    pasted.FromClipboardImage(image);
    EXPECT_EQ(pasted.Header().ColorType(), COLOR_RGB);
    EXPECT_EQ(pasted.GetPixelColor(2, 1), RGB(7, 8, 9));

    // Through the system clipboard where the platform has one.
    png.SaveToClipboardFormat();
    TPNGObject fromClipboard;
    // Skipping here ends the test, but the checks above have already run and their failures still
    // count.
    if (!fromClipboard.LoadFromClipboardFormat()) GTEST_SKIP() << "no clipboard on this platform";
    EXPECT_EQ(fromClipboard.Width(), 3);
    EXPECT_EQ(fromClipboard.GetPixelColor(0, 1), RGB(1, 2, 3));
}

TEST(PngPicture, LoadsAndSavesThroughFiles) {
    testing_support::TempDir dir;
    TPNGObject png;
    Load(png, RgbaPicture());
    // The explicit length keeps the zero bytes; without it the string would end after "Exif".
    png.AddTextChunk("Properties", std::string("Exif\0\0MM", 8));
    const std::string path = dir / "a.png";
    png.SaveToFile(path);
    TPicture picture;
    // LoadByExtension picks the class from the registered list, so the format must be registered
    // for the call.
    RegisterPngFormat();
    picture.LoadByExtension(path);
    UnregisterPngFormat();
    auto* loaded = dynamic_cast<TPNGObject*>(picture.Graphic());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Chunks().FindChunk<TChunktEXt>("Properties")->Text(), std::string("Exif\0\0MM", 8));
    EXPECT_FALSE(loaded->Incomplete());
    // Unlike a cut file, which refuses to be saved over itself.
    loaded->SaveToFile(path);  // a whole picture may be saved over its file
    // The file was now written by the loaded object, so equal bytes show that the trip through
    // disk lost neither pixels nor text.
    EXPECT_EQ(testing_support::ReadBytes(path), Save(png));
}
