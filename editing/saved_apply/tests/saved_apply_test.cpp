// saved_apply_test.cpp — the editors' saved settings applied with their windows hidden: records
// that ask for nothing, the status text rule, a failing editor told once while the next routine
// still runs, a few records that do change the picture, and an overlay set laid out on a larger
// picture.
#include <gtest/gtest.h>

#include <cstring>

#include "controls/xp/xp_status_bar.h"
#include "core/desktop/display_metrics.h"
#include "editing/saved_apply/saved_apply.h"
#include "platform/vcl/graphics/graphic.h"
#include "tests/harness/bitmaps.h"

namespace editing {
namespace {

// Applies saved settings records to a small painted picture through the six routines and checks
// the pixels or size, the status panel, the messages and the number of hidden windows made. Each
// test starts from a fresh picture and a bar with one empty panel, while a replaced standard
// prompt collects messages instead of showing them. The fault seam runs inside a routine just
// before the editor is given the picture, which lets a test read the panel there, make the editor
// fail, or prove that no work began.
void Paint(TPicture& picture, int w, int h) {
    TBitmap& b = picture.Bitmap();
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            // The three channels together span 40 to 187, which leaves room above and below before
            // a value clips at 0 or 255.
            p[0] = static_cast<std::uint8_t>(40 + (x * 3) % 150);
            p[1] = static_cast<std::uint8_t>(60 + (y * 5) % 120);
            p[2] = static_cast<std::uint8_t>(((x / 8 + y / 8) & 1) ? 180 : 70);
        }
}

struct SavedApply : ::testing::Test {
    TPicture picture;
    std::vector<std::string> prompts;
    core::StandardPrompt previous;
    std::unique_ptr<controls::TxpStatusBar> bar;

    void SetUp() override {
        previous = core::SetStandardPrompt([this](const std::string& text, std::uint8_t, std::uint16_t) {
            prompts.push_back(text);
            return 1;
        });
        Paint(picture, 64, 48);
        bar = std::make_unique<controls::TxpStatusBar>(nullptr);
        // WorkStatus writes only to a first panel that exists and is empty, so without this panel
        // no status text would show.
        bar->Panels().Add();
    }
    void TearDown() override {
        // The seam and the prompt are globals whose lambdas may capture test locals or this
        // fixture, so both are undone before the fixture goes.
        HiddenEditorFaultSeam = nullptr;
        core::SetStandardPrompt(std::move(previous));
    }
    testing_support::RgbImage Now() { return testing_support::BitmapToRgb(picture.Bitmap()); }
};

TEST_F(SavedApply, RecordsThatAskForNothingLeaveThePictureUntouched) {
    TColorSettings colour;
    InitColorSettings(colour);
    TRotateSettings rotate;
    InitRotateSettings(rotate);
    TSharpenSettings sharpen;
    InitSharpenSettings(sharpen);
    sharpen.AdjustmentsOn = 0;
    TResizeSettings resize;
    InitResizeSettings(resize);
    TShearSettings shear;
    InitShearSettings(shear);
    TAAdjustText set;
    ResetOverlaySet(set);
    TAdjustTextResponse response;
    response.Overflowed = true;  // left as it was
    const auto before = Now();
    struct Case {
        const char* name;
        std::function<bool()> apply;
        int windows;  // hidden windows made: colour and overlays test their record first
    };
    const Case cases[] = {
        {"colour", [&] { return ApplyColorAdjustment(picture, colour, bar.get()); }, 0},
        {"overlays",
         [&] { return ApplyTextOverlay("/tmp/", "/tmp/a.jpg", picture, bar.get(), response, set); }, 0},
        {"rotation", [&] { return ApplyRotation(picture, rotate, bar.get()); }, 1},
        {"sharpen", [&] { return ApplySharpening(picture, sharpen, bar.get()); }, 1},
        {"resize", [&] { return ApplyZoomResize(picture, resize, bar.get()); }, 1},
        {"shear", [&] { return ApplyShearEffects(picture, shear, bar.get()); }, 1},
    };
    // Each routine reaches the seam only after its test for an empty record, so a call here means
    // that test let the record through.
    HiddenEditorFaultSeam = [](const std::string& editor) { ADD_FAILURE() << editor << " started work"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is never reset during the run, so each case is measured by the difference.
        const int made = HiddenEditorWindowsMade();
        EXPECT_TRUE(c.apply());
        EXPECT_EQ(HiddenEditorWindowsMade() - made, c.windows);
        EXPECT_TRUE(testing_support::SameImage(before, picture.Bitmap()));
        EXPECT_EQ(bar->Panels().Items(0)->Text(), "");
    }
    EXPECT_TRUE(response.Overflowed);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(SavedApply, TheStatusTextShowsOnlyInAnEmptyFirstPanelAndGoesAfterwards) {
    TRotateSettings rotate;
    InitRotateSettings(rotate);
    rotate.Angle = 900;
    std::vector<std::string> seen;
    HiddenEditorFaultSeam = [&](const std::string&) { seen.push_back(bar->Panels().Items(0)->Text()); };
    EXPECT_TRUE(ApplyRotation(picture, rotate, bar.get()));
    EXPECT_EQ(bar->Panels().Items(0)->Text(), "");
    // With text already in the panel the routine neither writes nor clears it, and with no bar
    // passed the seam still reads the caller's text; hence the same entry twice in seen.
    bar->Panels().Items(0)->SetText("Angle Adjusting: a.jpg");
    EXPECT_TRUE(ApplyRotation(picture, rotate, bar.get()));
    EXPECT_EQ(bar->Panels().Items(0)->Text(), "Angle Adjusting: a.jpg");
    EXPECT_TRUE(ApplyRotation(picture, rotate, nullptr));
    EXPECT_EQ(seen, (std::vector<std::string>{"Angle Adjusting the photo...", "Angle Adjusting: a.jpg",
                                              "Angle Adjusting: a.jpg"}));
}

TEST_F(SavedApply, AFailingEditorIsToldOnceAndTheNextRoutineStillRuns) {
    TSharpenSettings sharpen;
    InitSharpenSettings(sharpen);
    sharpen.AdjustmentsOn = 1;
    TRotateSettings rotate;
    InitRotateSettings(rotate);
    rotate.Angle = 900;
    // The throw unwinds the status text first, then Guarded catches it and shows the one message.
    // The filter has not been given the picture yet, so the rotation below starts from the full 64
    // x 48.
    HiddenEditorFaultSeam = [](const std::string& editor) {
        if (editor == "TFZarnellSharp") throw std::bad_alloc();
    };
    EXPECT_FALSE(ApplySharpening(picture, sharpen, bar.get()));
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(bar->Panels().Items(0)->Text(), "");
    EXPECT_TRUE(ApplyRotation(picture, rotate, bar.get()));
    EXPECT_EQ(prompts.size(), 1u);
    // Angle 900 is a quarter turn: 64 x 48 becomes 48 x 64.
    EXPECT_EQ(picture.Width(), 48);
    EXPECT_EQ(picture.Height(), 64);
}

TEST_F(SavedApply, RecordsThatAskForSomethingChangeThePicture) {
    TColorSettings colour;
    InitColorSettings(colour);
    colour.Brightness = 40;
    const auto before = Now();
    EXPECT_TRUE(ApplyColorAdjustment(picture, colour, bar.get()));
    const auto sum = [](const testing_support::RgbImage& i) {
        long long total = 0;
        for (const std::uint8_t v : i.rgb) total += v;
        return total;
    };
    // 64 * 48 * 3 * 10 is 92160, so the channel bytes must rise by more than 10 on average.
    EXPECT_GT(sum(Now()), sum(before) + 64 * 48 * 3 * 10);  // brighter

    TResizeSettings resize;
    InitResizeSettings(resize);
    resize.UseDimensions = false;
    resize.ZoomPercent = 50;
    EXPECT_TRUE(ApplyZoomResize(picture, resize, bar.get()));
    EXPECT_EQ(picture.Width(), 32);
    EXPECT_EQ(picture.Height(), 24);

    TSharpenSettings sharpen;
    InitSharpenSettings(sharpen);
    sharpen.AdjustmentsOn = 1;
    sharpen.Strength = 40;
    const auto resized = Now();
    EXPECT_TRUE(ApplySharpening(picture, sharpen, bar.get()));
    EXPECT_FALSE(testing_support::SameImage(resized, picture.Bitmap()));
    EXPECT_TRUE(prompts.empty());
}

TEST_F(SavedApply, ASetLaidOutOnALargerPictureIsRescaledAndReportsADistortedImageBox) {
    Paint(picture, 500, 400);
    TAAdjustText set;
    // The set was laid out on 1000 x 800 and the picture is 500 x 400, so coordinates halve: the
    // text box 100, 100, 500, 300 becomes 50, 50, 250, 150.
    set.BaseWidth = 1000;
    set.BaseHeight = 800;
    TAdjustText text;
    text.TextRect = {100, 100, 500, 300};
    text.SText = "Batch";
    text.Relative = true;
    TAdjustText logo;
    logo.UseLogo = true;
    logo.TextRect = {601, 0, 604, 100};  // 3 x 100 becomes 2 x 50: its aspect changes by a quarter
    logo.Relative = true;
    set.Overlays = {text, logo};
    const auto before = Now();
    TAdjustTextResponse response;
    EXPECT_TRUE(ApplyTextOverlay("/tmp/", "/tmp/a.jpg", picture, bar.get(), response, set));
    EXPECT_TRUE(response.ImageDistorted);
    const auto after = Now();
    bool insideChanged = false, outsideChanged = false;
    // The scan stops short of x 280 to keep clear of the logo, whose left edge 601 lands near 300.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 280; ++x) {
            const bool differs = before.At(x, y) != after.At(x, y);
            if (x >= 50 && x < 250 && y >= 50 && y < 150) insideChanged |= differs;
            // An unscaled box would reach x 500 and y 300 and could change pixels here. The
            // 10-pixel band just past the scaled box is left unchecked.
            if (x >= 260 || y >= 160) outsideChanged |= differs;
        }
    EXPECT_TRUE(insideChanged);
    EXPECT_FALSE(outsideChanged) << "the box was drawn at its old size";
    // The caller's set is not touched.
    EXPECT_EQ(set.BaseWidth, 1000);
    EXPECT_EQ(set.Overlays[0].TextRect, TRect(100, 100, 500, 300));
}

}  // namespace
}  // namespace editing
