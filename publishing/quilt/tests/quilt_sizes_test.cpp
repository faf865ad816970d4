// The quilt's options and size rules, the pan crops, the frame pictures, the texture contrast, the
// small preview and the generated textures.
#include <gtest/gtest.h>

#include <set>

#include "platform/os/file_queries.h"
#include "publishing/quilt/quilt_assembly.h"
#include "publishing/quilt/quilt_textures.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

// Checks the rules around the matching: output and patch sizes, option presets, pan crops, frames,
// contrast, the preview and the generated textures. For the sizes, the options and the side typed
// last go through QuiltSizingFor, which first settles the desired size by limit and aspect, then
// derives the patch from the height and the rows, and finally cuts the output to whole patches.
// Tables hold the cases with many numbers, and each case names itself through SCOPED_TRACE when it
// fails.
struct SizeCase {
    const char* what;
    int rows, shape, width, height;
    // With the aspect kept, this side is the one that counts and the other is recomputed from it,
    // so the 1 given for the other side in two cases has no effect.
    TQuiltSizeChange changed;
    bool keepAspect;
    TQuiltPatchSize patch;
    // The desired size is what remains after limit and aspect, the actual one what whole patches
    // cover: 1500 wide with patches of 42 gives 35 columns and 1470.
    TQuiltSize desired, actual;
    // True when a side was cut to 6000, whether it was typed or came from the aspect.
    bool limited;
};
// The source is 1600 x 1200 unless the aspect is off.
const SizeCase kSizeCases[] = {
    {"the defaults",
     40,
     kQuiltShapeLandscape,
     1500,
     1200,
     TQuiltSizeChange::Width,
     false,
     {42, 30},
     {1500, 1200},
     {1470, 1200},
     false},
    {"7000 typed",
     40,
     kQuiltShapeLandscape,
     7000,
     1200,
     TQuiltSizeChange::Width,
     false,
     {42, 30},
     {6000, 1200},
     {5964, 1200},
     true},
    {"height 60 with 40 rows",
     40,
     kQuiltShapeSquare,
     100,
     60,
     TQuiltSizeChange::Height,
     false,
     {1, 1},
     {100, 60},
     {100, 40},
     false},
    {"height 30 with 10 rows",
     10,
     kQuiltShapeSquare,
     100,
     30,
     TQuiltSizeChange::Height,
     false,
     {3, 3},
     {100, 30},
     {99, 30},
     false},
    {"portrait",
     10,
     kQuiltShapePortrait,
     1000,
     1000,
     TQuiltSizeChange::Height,
     false,
     {71, 100},
     {1000, 1000},
     {994, 1000},
     false},
    {"rows 0 count as 1",
     0,
     kQuiltShapeSquare,
     500,
     400,
     TQuiltSizeChange::Height,
     false,
     {400, 400},
     {500, 400},
     {400, 400},
     false},
    {"a typed width sets the height",
     40,
     kQuiltShapeLandscape,
     2000,
     1,
     TQuiltSizeChange::Width,
     true,
     {52, 37},
     {2000, 1500},
     {1976, 1480},
     false},
    {"a typed height sets the width",
     40,
     kQuiltShapeLandscape,
     1,
     900,
     TQuiltSizeChange::Height,
     true,
     {31, 22},
     {1200, 900},
     {1178, 880},
     false},
    {"the aspect's side is limited too",
     40,
     kQuiltShapeSquare,
     6000,
     7000,
     TQuiltSizeChange::Height,
     true,
     {150, 150},
     {6000, 6000},
     {6000, 6000},
     true},
};

TEST(QuiltSizes, PatchDesiredAndActualSizes) {
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.what);
        TQuiltOptions o;
        o.rows = c.rows;
        o.shape = c.shape;
        o.width = c.width;
        o.height = c.height;
        o.keepAspect = c.keepAspect;
        // A width of 2000 gives the height 2000 · 1200 / 1600 = 1500. The patch height is 1500 /
        // 40 cut to 37, its width 37 · 1.4 = 51.8 rounded to 52, and the actual size 38 · 52 =
        // 1976 by 40 · 37 = 1480. The height follows the rows and not the space: 60 pixels for 40
        // rows give patches of 1 and a height of 40.
        const TQuiltSizing s = QuiltSizingFor(o, c.changed, 1600, 1200);
        EXPECT_EQ(s.patch, c.patch);
        EXPECT_EQ(s.desired, c.desired);
        EXPECT_EQ(s.actual, c.actual);
        EXPECT_EQ(s.limited, c.limited);
    }
}

TEST(QuiltSizes, ColumnsOfTheDefaultQuilt) {
    const TQuiltSizing s = QuiltSizingFor(QuiltDefaultOptions(), TQuiltSizeChange::Width, 0, 0);
    // 1470 / 42 = 35 columns, and below 1200 / 30 = 40 rows, both without a remainder because the
    // actual size is made of whole patches.
    EXPECT_EQ(s.actual.width / s.patch.width, 35);
    EXPECT_EQ(s.actual.height / s.patch.height, 40);
    EXPECT_FALSE(QuiltOutputTooSmall(s.actual));
}

TEST(QuiltSizes, TheLimitAndTheRefusals) {
    bool limited = false;
    EXPECT_EQ(QuiltLimitSide(7000, limited), 6000);
    EXPECT_TRUE(limited);
    // The flag is written on every call, to false as well, so code that limits two sides has to
    // combine the two results itself.
    EXPECT_EQ(QuiltLimitSide(6000, limited), 6000);
    EXPECT_FALSE(limited);
    EXPECT_STREQ(kQuiltSizeLimitText, "Your destination Width or Height can NOT EXCEED 6000.");
    EXPECT_TRUE(QuiltOutputTooSmall({99, 30}));
    EXPECT_TRUE(QuiltOutputTooSmall({39, 400}));
    // 40 itself is accepted; one side below it is enough for a refusal, as with 99 x 30 and 39 x
    // 400.
    EXPECT_FALSE(QuiltOutputTooSmall({40, 40}));
    EXPECT_EQ(
        QuiltTooSmallText({99, 30}),
        "Final destination quilted image size should be at LARGER than 40x40.\r\rYou current settings will "
        "produce a quilted image size of 99x30.");
    EXPECT_EQ(QuiltRowsMinimumText(10), "You need to have at least 10 quilted rows for your output image.");
}

TEST(QuiltSizes, TexturesAndLettersSetThePatchWidth) {
    // A texture patch takes its width from the thumbnail's proportions: 1200 / 10 = 120 high and
    // 120 · 200 / 100 = 240 wide. The landscape shape would give 168.
    EXPECT_EQ(QuiltPatchSize(10, kQuiltShapeLandscape, 1200, true, 200, 100, false),
              (TQuiltPatchSize{240, 120}));
    // A texture without a thumbnail size keeps the shape's width.
    EXPECT_EQ(QuiltPatchSize(10, kQuiltShapeLandscape, 1200, true, 0, 0, false), (TQuiltPatchSize{168, 120}));
    // Letters make the patch square whatever the shape; portrait alone would be about 21 wide.
    EXPECT_EQ(QuiltPatchSize(40, kQuiltShapePortrait, 1200, false, 0, 0, true), (TQuiltPatchSize{30, 30}));
    // 10 / 40 is 0 in whole numbers, so the height is raised to 1, which keeps later divisions by
    // the patch size defined.
    EXPECT_EQ(QuiltPatchSize(40, kQuiltShapeLandscape, 10, false, 0, 0, false), (TQuiltPatchSize{1, 1}));
}

TEST(QuiltOptions, DefaultsTextureModeAndCheats) {
    TQuiltOptions o = QuiltDefaultOptions();
    EXPECT_EQ(QuiltColourPercent(o), 50);
    const TQuiltMatchSettings s = QuiltMatchSettingsOf(o);
    EXPECT_EQ(s.brightnessPercent, 90);
    EXPECT_EQ(s.mirrorPasses, 2);
    EXPECT_EQ(s.variants, std::vector<int>{0});
    // Texture mode replaces the row count and its minimum together and lowers the colour share
    // from 50 to 2 percent; switching it off brings back 40 and 10.
    SetQuiltTextureMode(o, true);
    EXPECT_EQ(o.rows, 10);
    EXPECT_EQ(o.rowsMinimum, 5);
    EXPECT_EQ(QuiltColourPercent(o), 2);
    EXPECT_TRUE(QuiltMatchSettingsOf(o).texturize);
    EXPECT_EQ(QuiltMatchSettingsOf(o).mirrorPasses, 1);
    SetQuiltTextureMode(o, false);
    EXPECT_EQ(o.rows, 40);
    EXPECT_EQ(o.rowsMinimum, 10);
    // Both enhancements are switched off first, so the check below shows that the cheats turn them
    // on as well as setting their strengths.
    o.addColours = o.addBrightness = false;
    ApplyQuiltEnhancementCheats(o);
    EXPECT_TRUE(o.addColours && o.addBrightness);
    EXPECT_EQ(o.colourStrength, 10);
    EXPECT_EQ(o.colourAccuracy, 10);
    EXPECT_EQ(o.brightnessStrength, 100);
    EXPECT_EQ(o.brightnessAccuracy, 10);
    o.blackAndWhite = true;
    // Black and white overrides the colour strength of 10 that was just set and gives the full 100
    // percent.
    EXPECT_EQ(QuiltColourPercent(o), 100);
    const TQuiltAskTexts ask = QuiltLowImageCountAsk(1);
    EXPECT_EQ(ask.caption, "Low Image Count...");
    EXPECT_NE(ask.longText.find("Currently, you only have 1 images in your folder.\r\r"), std::string::npos);
    EXPECT_EQ(ask.buttons, (std::vector<std::string>{"+Use Enhancement Cheats", "-Cancel"}));
}

struct CropCase {
    int variant;
    TRect crop;
};
// A tile of 84 x 60 (twice a 42 x 30 patch).
const CropCase kCropCases[] = {
    {0, {0, 0, 84, 60}},   {1, {0, 0, 42, 30}},   {2, {42, 0, 84, 30}}, {3, {0, 30, 42, 60}},
    {4, {42, 30, 84, 60}}, {5, {21, 15, 63, 45}}, {6, {0, 0, 63, 45}},  {7, {21, 0, 84, 45}},
    {8, {0, 15, 63, 60}},  {9, {21, 15, 84, 60}},
};

// Variant 0 is the whole tile, 1 to 4 are its quarters, 5 is a half-size crop in the middle, and 6
// to 9 keep three quarters of each side, one at each corner: 84 · 3/4 = 63 and 60 · 3/4 = 45.
TEST(QuiltPatch, PanCropsOfEveryVariant) {
    for (const CropCase& c : kCropCases) {
        SCOPED_TRACE(c.variant);
        const TRect r = QuiltPanCrop(c.variant, 84, 60);
        EXPECT_EQ(r.Left, c.crop.Left);
        EXPECT_EQ(r.Top, c.crop.Top);
        EXPECT_EQ(r.Right, c.crop.Right);
        EXPECT_EQ(r.Bottom, c.crop.Bottom);
    }
    // Variant 5 of an odd tile: a quarter in from the left and the top.
    const TRect odd = QuiltPanCrop(5, 34, 26);
    // The truncated quarter and half are taken off the far edge, so the left is 34 - 8 - 17 = 9
    // and not 34 / 4 = 8; the top is 26 - 6 - 13 = 7 in the same way.
    EXPECT_EQ(odd.Left, 34 - 8 - 17);
    EXPECT_EQ(odd.Top, 26 - 6 - 13);
}

TEST(QuiltPatch, TextureContrastTable) {
    const auto same = QuiltTextureContrastTable(100);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(same[std::size_t(i)], i);
    // The contrast stretches the distance from the middle: 255 · ((i / 255 - 0.5) · 200 / 100 +
    // 0.5). Results outside 0 to 255 are limited, so entry 0 stays 0 instead of becoming negative.
    const auto strong = QuiltTextureContrastTable(200);
    EXPECT_EQ(strong[0], 0);
    EXPECT_EQ(strong[64], 0);     // 255 x (-0.498 + 0.5) rounds to 0
    EXPECT_EQ(strong[128], 128);  // 128.5, halves to even
    EXPECT_EQ(strong[255], 255);
    const auto flat = QuiltTextureContrastTable(1);
    // At 1 percent the whole range shrinks to 126.2 to 128.8 around the middle, which rounds to
    // 126 and 129.
    EXPECT_EQ(flat[0], 126);
    EXPECT_EQ(flat[255], 129);
}

TEST(QuiltPatch, FramePictures) {
    EXPECT_FALSE(QuiltFrameBitmap(kQuiltNoFrame, {42, 30}));
    const auto square = QuiltFrameBitmap(kQuiltSquareFrame, {42, 30});
    ASSERT_TRUE(square);
    EXPECT_EQ(square->PixelColor(0, 15), clBlack);
    // 41 and 29 are the last column and row of a 42 x 30 patch, so the border has to be drawn
    // inside the picture.
    EXPECT_EQ(square->PixelColor(41, 15), clBlack);
    EXPECT_EQ(square->PixelColor(20, 29), clBlack);
    EXPECT_EQ(square->PixelColor(21, 15), clWhite);
    const auto circle = QuiltFrameBitmap(kQuiltCircleFrame, {42, 30});
    ASSERT_TRUE(circle);
    // Besides the corner pixels, (3, 3) has to be black, so the corners are filled well into the
    // patch, while (21, 2) below stays open near the top edge.
    for (const auto& [x, y] : {std::pair{0, 0}, {41, 0}, {0, 29}, {41, 29}, {3, 3}})
        EXPECT_EQ(circle->PixelColor(x, y), clBlack) << x << "," << y;
    EXPECT_EQ(circle->PixelColor(21, 15), clWhite);
    EXPECT_EQ(circle->PixelColor(21, 2), clWhite);
    EXPECT_EQ(QuiltFrameCompensation(kQuiltNoFrame), 0);
    EXPECT_EQ(QuiltFrameCompensation(kQuiltSquareFrame), 4);
    EXPECT_EQ(QuiltFrameCompensation(kQuiltCircleFrame), 7);
}

TEST(QuiltPreview, FittedAndCentredInItsBox) {
    TBitmap output(300, 100, pf24bit);
    const TQuiltPreview p = QuiltSmallPreview(output, 150, 150);
    ASSERT_TRUE(p.picture);
    EXPECT_EQ(p.picture->Width(), 150);
    // The width decides the scale: 150 / 300 halves both sides, and the 100 rows left over are
    // split evenly, which gives the top of 50.
    EXPECT_EQ(p.picture->Height(), 50);
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.top, 50);
    TBitmap empty(0, 0, pf24bit);
    // An output without pixels gives no picture, so callers have to test it before use.
    EXPECT_FALSE(QuiltSmallPreview(empty, 150, 150).picture);
}

TEST(QuiltTextures, DrawnTheSameEveryTimeAndWrittenAsPictures) {
    const std::vector<std::string> names = QuiltTextureNames();
    ASSERT_GE(names.size(), 4u);
    std::vector<std::vector<std::uint8_t>> seen;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto a = MakeQuiltTexture(name, 64), b = MakeQuiltTexture(name, 64);
        ASSERT_TRUE(a && b);
        const std::vector<std::uint8_t> pixels(a->Bits(), a->Bits() + a->BytesPerLine() * a->Height());
        // Two separate drawings have to agree byte for byte, so a texture must not depend on a
        // random seed or on what was drawn before.
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), b->Bits()));
        EXPECT_GT(std::set<std::uint8_t>(pixels.begin(), pixels.end()).size(), 20u);  // not flat
        // Each texture is compared with the ones before it, so two names cannot lead to the same
        // drawing.
        for (const auto& other : seen) EXPECT_NE(pixels, other);
        seen.push_back(pixels);
    }
    // A name that is not in the list gives no bitmap instead of a substitute texture.
    EXPECT_FALSE(MakeQuiltTexture("Marble"));
    testing_support::TempDir dir;
    const std::string folder = dir.Path() + "Textures/";
    // The test does not create the Textures folder itself, so the writer has to; its result counts
    // the pictures written.
    EXPECT_EQ(WriteQuiltTextures(folder), int(names.size()));
    for (const std::string& name : names) EXPECT_TRUE(os::FileExists(folder + name + ".jpg"));
    // File names are appended directly to the folder, so its path has to end with the slash.
    EXPECT_EQ(QuiltTextureFolder().substr(QuiltTextureFolder().size() - 9), "Textures/");
}

}  // namespace
}  // namespace publishing
