// picture_display_tests.cpp — thumbnail cells (sizing, turning, failure cells) and loads
// through the decoded-picture cache, with the cache and the text drawing faked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/pictures/picture_display.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "tests/harness/fixtures.h"

namespace core {
namespace {

using testing_support::TempDir;

// Both colours differ in every channel and neither is the clRed of a failure cell, so a single
// pixel tells picture, margin and failure apart.
constexpr TColor kPictureColour = 0x3060C0;
constexpr TColor kBackground = 0x10E010;

// Fills the whole bitmap with one colour, so scaling leaves interior pixels unchanged and tests
// can compare them exactly. The file lives in dir, which has to outlast every use of the returned
// path.
std::string WriteBmp(const TempDir& dir, const std::string& name, int w, int h) {
    TBitmap bitmap(w, h, pf24bit);
    bitmap.Canvas().Brush().SetColor(kPictureColour);
    bitmap.Canvas().FillRect(TRect(0, 0, w, h));
    const std::string path = dir / name;
    bitmap.SaveToFile(path);
    return path;
}

// The cache and text drawing, faked: the cache decodes BMP files at full size.
class FakeHooks {
public:
    // Swaps the global hook table for an empty one, then fills in two entries; every other hook
    // stays an empty std::function during a test. The lambdas capture this, so the object must
    // stay alive and in place while loads run.
    FakeHooks() {
        saved_ = PictureDisplayHooks;
        PictureDisplayHooks = {};
        PictureDisplayHooks.GetPicture = [this](const TCacheRequest& r, TCacheLoadOptions& options,
                                                TPicture& picture, formats::TExifBlock&, bool&, TSize& size,
                                                bool&) {
            // Recorded before the file is opened, so a request counts even when decoding raises.
            // The size limits in it are ignored, and the EXIF block, aborted and raw arguments are
            // left as the caller set them.
            requests.push_back(r);
            lastOptions = options;
            auto bitmap = std::make_unique<TBitmap>();
            bitmap->LoadFromFile(r.FileName);
            // Must be read before the move below, which leaves the bitmap pointer null.
            size = TSize(bitmap->Width(), bitmap->Height());
            picture.TakeGraphic(std::move(bitmap));
            return true;
        };
        // Keeps the text but draws nothing, so the pixels of a failure cell show only its fill.
        PictureDisplayHooks.DrawTextFitted = [this](bool, int, TCanvas&, const std::string& text,
                                                    const TRect&) { texts.push_back(text); };
    }
    // Runs on an early return from a failed ASSERT too, so one test's fakes do not leak into the
    // next.
    ~FakeHooks() { PictureDisplayHooks = saved_; }

    std::vector<TCacheRequest> requests;
    TCacheLoadOptions lastOptions{};
    std::vector<std::string> texts;

private:
    PictureDisplayServices saved_;
};

TEST(CellSizing, RulesOfTheModes) {
    struct Case {
        int mode;
        bool noEnlarge;
        int w, h, cellW, cellH;
        int expectedW, expectedH, expectedMultiplier;
    };
    // Each row holds the mode, noEnlarge, the picture's size, the cell asked for, then the
    // expected cell and multiplier. In the third row 300 / 15 = 20 replaces the 10 x 10 picture
    // size as the cell.
    const Case cases[] = {
        {1, false, 100, 50, 200, 200, 100, 100, 1},    // a small picture shrinks the cell
        {2, false, 100, 50, 200, 200, 200, 200, 1},    // mode 2 keeps the cell
        {0, false, 10, 10, 300, 300, 20, 20, 1},       // tiny pictures get a fifteenth of the cell
        {0, false, 100, 50, 200, 200, 100, 100, 1},    // otherwise as mode 1
        {4, false, 400, 100, 200, 200, 400, 400, 10},  // a larger picture grows the cell
        {2, true, 100, 50, 200, 200, 100, 100, 1},     // no enlarging covers the picture
        {1, false, 300, 300, 200, 100, 200, 100, 1},   // a large picture leaves the cell alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // These are in-out values: they start as the requested cell, which is also passed
        // separately as the original size. The multiplier starts at 1, so a 10 can only come from
        // the call.
        int w = c.cellW, h = c.cellH, multiplier = 1;
        ApplyCellSizing(std::uint8_t(c.mode), c.noEnlarge, c.w, c.h, c.cellW, c.cellH, w, h, multiplier);
        EXPECT_EQ(w, c.expectedW);
        EXPECT_EQ(h, c.expectedH);
        EXPECT_EQ(multiplier, c.expectedMultiplier);
    }
}

// The 100 x 50 picture is twice as wide as high, so in a square cell it fills the width and leaves
// equal bands above and below. Mode 1 shrinks the cell to 100 x 100, giving bands of (100 - 50) /
// 2 = 25. Mode 2 keeps 200 x 200, so the picture doubles to 200 x 100 with bands of 50.
TEST(FileThumbnail, PictureIsFittedAndCentredInTheCell) {
    TempDir dir;
    FakeHooks hooks;
    const std::string file = WriteBmp(dir, "wide.bmp", 100, 50);
    struct Case {
        int mode;
        int cellW, cellH;
        TRect picture;  // where the picture must be
    };
    for (const Case c :
         {Case{1, 100, 100, TRect(0, 25, 100, 75)}, Case{2, 200, 200, TRect(0, 50, 200, 150)}}) {
        SCOPED_TRACE(c.mode);
        TThumbnailCellRequest request;
        request.FileName = file;
        request.Width = 200;
        request.Height = 200;
        request.SizingMode = std::uint8_t(c.mode);
        request.Background = kBackground;
        TPictureImageInfo info;
        TPicture output;
        TThumbnailCellResult result;
        EXPECT_TRUE(RenderFileThumbnail(request, info, output, result));
        EXPECT_FALSE(result.Failed);
        ASSERT_EQ(output.Width(), c.cellW);
        ASSERT_EQ(output.Height(), c.cellH);
        TBitmap& b = output.Bitmap();
        // Right and Bottom are exclusive, and the samples stay a pixel clear of each edge, where
        // smooth scaling could blend colours. For the first case the rows read are 26 and 73
        // inside the picture, 23 and 76 outside it.
        EXPECT_EQ(b.PixelColor(c.picture.Left + 1, c.picture.Top + 1), kPictureColour);
        EXPECT_EQ(b.PixelColor(c.picture.Right - 2, c.picture.Bottom - 2), kPictureColour);
        EXPECT_EQ(b.PixelColor(c.cellW / 2, c.picture.Top - 2), kBackground);
        EXPECT_EQ(b.PixelColor(c.cellW / 2, c.picture.Bottom + 1), kBackground);
    }
}

// Turning swaps the sides of the cell: 200 x 100 becomes 100 x 200, which the 50 x 100 picture
// fills at double size. Mode 2 keeps the cell size, so the swap alone explains the output's
// dimensions.
TEST(FileThumbnail, PortraitPictureInLandscapeCellIsTurned) {
    TempDir dir;
    FakeHooks hooks;
    TThumbnailCellRequest request;
    request.FileName = WriteBmp(dir, "tall.bmp", 50, 100);
    request.Width = 200;
    request.Height = 100;
    request.SizingMode = 2;
    request.TurnToFit = true;
    request.Background = kBackground;
    TPictureImageInfo info;
    TPicture output;
    TThumbnailCellResult result;
    EXPECT_TRUE(RenderFileThumbnail(request, info, output, result));
    EXPECT_TRUE(result.Turned);
    EXPECT_FALSE(result.Failed);
    EXPECT_EQ(output.Width(), 100);
    EXPECT_EQ(output.Height(), 200);
    // Guards back(), which is undefined on an empty vector.
    ASSERT_FALSE(hooks.requests.empty());
    EXPECT_TRUE(hooks.requests.back().TurnToFit);
}

TEST(FileThumbnail, UnloadableFilesGetTheRedCellWithTheirText) {
    TempDir dir;
    FakeHooks hooks;
    struct Case {
        std::string file;
        std::string text;
    };
    const std::string broken = dir.Write("broken.bmp", "not a bitmap");
    for (const Case& c : {Case{dir / "gone.jpg", "  IMAGE  \r  NOT  \r  AVAILABLE!  "},
                          Case{broken, "  IMAGE  \r  PROBLEM!  "}}) {
        SCOPED_TRACE(c.file);
        // Both cases share one hooks object, so without this the second would see two texts and
        // fail the count below.
        hooks.texts.clear();
        TThumbnailCellRequest request;
        request.FileName = c.file;
        request.Width = 60;
        request.Height = 40;
        request.SizingMode = 2;
        TPictureImageInfo info;
        TPicture output;
        TThumbnailCellResult result;
        // False reports the failure, yet the output is still a usable cell of the requested width.
        EXPECT_FALSE(RenderFileThumbnail(request, info, output, result));
        EXPECT_TRUE(result.Failed);
        ASSERT_EQ(output.Width(), 60);
        EXPECT_EQ(output.Bitmap().PixelColor(1, 1), clRed);
        ASSERT_EQ(hooks.texts.size(), 1u);
        EXPECT_EQ(hooks.texts[0], c.text);
    }
}

// Width and Height keep their default of 0, and mode 2 does not resize the cell to the picture, so
// the result shows the lower bound of one pixel per side.
TEST(FileThumbnail, ZeroCellMakesOnePixel) {
    TempDir dir;
    FakeHooks hooks;
    TThumbnailCellRequest request;
    request.FileName = WriteBmp(dir, "p.bmp", 30, 20);
    request.SizingMode = 2;
    TPictureImageInfo info;
    TPicture output;
    TThumbnailCellResult result;
    RenderFileThumbnail(request, info, output, result);
    EXPECT_EQ(output.Width(), 1);
    EXPECT_EQ(output.Height(), 1);
}

TEST(PictureLoads, ScaledLoadOptionsAndMissingFiles) {
    TempDir dir;
    FakeHooks hooks;
    const std::string file = WriteBmp(dir, "p.bmp", 30, 20);
    TPictureImageInfo info;
    // This flag is what the RawMode 3 check below depends on; it travels in through the info
    // record, not as an argument.
    info.RawSettings = true;
    TPicture picture;
    TSize size;
    // Starts true because the fake never writes it: the false expected below must come from the
    // loader itself.
    bool aborted = true, cacheFlag = true;
    EXPECT_TRUE(
        LoadPictureScaled(file, picture, 64, aborted, info, size, true, false, true, true, cacheFlag, 48));
    EXPECT_FALSE(aborted);
    // The fake returns the full 30 x 20 picture, and the loader does not enlarge it towards the 64
    // x 48 limit.
    EXPECT_EQ(picture.Width(), 30);
    ASSERT_EQ(hooks.requests.size(), 1u);
    EXPECT_EQ(hooks.requests[0].MaxWidth, 64);
    EXPECT_EQ(hooks.requests[0].MaxHeight, 48);
    EXPECT_TRUE(hooks.requests[0].WantExif);
    EXPECT_EQ(hooks.lastOptions.RawMode, 3);

    // A missing file still answers true, so callers have to look at the 1 x 1 size. The request
    // count stays at 1 because the cache is not asked.
    EXPECT_TRUE(LoadPictureScaled(dir / "missing.png", picture, 64, aborted, info, size, false, false, true,
                                  true, cacheFlag, 48));
    EXPECT_EQ(picture.Width(), 1);
    EXPECT_EQ(picture.Height(), 1);
    EXPECT_EQ(hooks.requests.size(), 1u);

    formats::TExifBlock exif;
    // The three flags are NoStore, Make24Bit and WantExif, in that order. AutoRotate and TurnToFit
    // are not parameters here, so the checks below pin the values the loader chooses.
    LoadPictureCached(100, 80, picture, false, true, false, exif, file);
    ASSERT_EQ(hooks.requests.size(), 2u);
    EXPECT_TRUE(hooks.requests[1].AutoRotate);
    EXPECT_FALSE(hooks.requests[1].TurnToFit);
    EXPECT_TRUE(hooks.requests[1].Make24Bit);
}

TEST(PictureLoads, TheScaledRequestFormIsThePositionalLoad) {
    TempDir dir;
    FakeHooks hooks;
    const std::string file = WriteBmp(dir, "p.bmp", 30, 20);
    TPicture picture;
    TPictureImageInfo info;
    info.RawSettings = true;
    // autoRotate is left out to show that its default of true reaches the cache request.
    const auto result =
        LoadPictureScaled({.file = file, .maxWidth = 64, .maxHeight = 48, .noStore = true}, picture, info);
    EXPECT_FALSE(result.aborted);
    ASSERT_EQ(hooks.requests.size(), 1u);
    EXPECT_EQ(hooks.requests[0].MaxWidth, 64);
    EXPECT_EQ(hooks.requests[0].MaxHeight, 48);
    EXPECT_TRUE(hooks.requests[0].NoStore);
    EXPECT_TRUE(hooks.requests[0].AutoRotate);
    EXPECT_EQ(hooks.lastOptions.RawMode, 3);
}

TEST(PictureLoads, TheCachedRequestFormIsThePositionalLoad) {
    TempDir dir;
    FakeHooks hooks;
    const std::string file = WriteBmp(dir, "p.bmp", 30, 20);
    TPicture picture;
    formats::TExifBlock exif;
    // noStore is left out and must arrive as false, while the two flags that are set must not
    // change places on the way to the positional form.
    LoadPictureCached({.file = file, .maxWidth = 100, .maxHeight = 80, .make24Bit = true, .wantExif = true},
                      picture, exif);
    ASSERT_EQ(hooks.requests.size(), 1u);
    EXPECT_EQ(hooks.requests[0].FileName, file);
    EXPECT_EQ(hooks.requests[0].MaxWidth, 100);
    EXPECT_EQ(hooks.requests[0].MaxHeight, 80);
    EXPECT_FALSE(hooks.requests[0].NoStore);
    EXPECT_TRUE(hooks.requests[0].Make24Bit);
    EXPECT_TRUE(hooks.requests[0].WantExif);
    EXPECT_TRUE(hooks.requests[0].AutoRotate);
}

TEST(PictureLoads, KindIcons) {
    TempDir dir;
    FakeHooks hooks;
    std::vector<std::string> asked;
    // Replaces an entry that FakeHooks left empty; its destructor drops this lambda, and the
    // reference to asked, with the rest of the table.
    PictureDisplayHooks.LoadBitmapResource = [&](const std::string& name, TPicture& p) {
        asked.push_back(name);
        p.TakeGraphic(std::make_unique<TBitmap>(32, 32, pf24bit));
        return true;
    };
    TPicture picture;
    // The sound and movie files are never created, so their kind comes from the name alone,
    // whatever its letter case. The folder has no telling name and is really made. The .jpg
    // answers false without asking for a resource, which is why the list ends at three names.
    EXPECT_TRUE(LoadFileKindIcon(dir / "a.WAV", picture));
    EXPECT_TRUE(LoadFileKindIcon(dir / "b.mpeg", picture));
    EXPECT_TRUE(LoadFileKindIcon(dir.MakeDir("sub"), picture));
    EXPECT_FALSE(LoadFileKindIcon(dir / "c.jpg", picture));
    EXPECT_EQ(asked, (std::vector<std::string>{"SOUNDEAR", "MOVIE", "FOLDER"}));
}

}  // namespace
}  // namespace core
