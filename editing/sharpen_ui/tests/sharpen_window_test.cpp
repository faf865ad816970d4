// sharpen_window_test.cpp — the sharpen and smooth window: the square viewport of at most
// 300 x 300 at the start, a preview that never filters twice, the mode switch and its resets,
// the settings round trip, "&Previous Settings" before any accept, the zoom labels, and
// "&Accept" filtering the whole picture as the filter does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <QWidget>

#include "controls/crop/image_crop.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/cool_track_bar.h"
#include "editing/sharpen/sharpen_filter.h"
#include "editing/sharpen_ui/sharpen_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

// Drives the window through its public controls on a generated 1000 x 800 picture and checks the
// pixels against direct calls of SharpenPicture. The fixture builds a new picture and form for
// each test, and most tests never show the form. Where a modal run is needed, the responder is
// given its answer before the window opens.
void Paint(TBitmap& b, int w, int h) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>((x * 7) ^ (y * 3));
            p[1] = static_cast<std::uint8_t>(x + y);
            // A checkerboard of 8-pixel squares, which gives the filter hard edges to work on: x =
            // 0, y = 0 gives 40, and x = 8, y = 0 gives 200.
            p[2] = static_cast<std::uint8_t>(((x / 8 + y / 8) & 1) ? 200 : 40);
        }
}

bool SameBytes(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), 3 * std::size_t(a.Width())) != 0) return false;
    return true;
}

struct Sharp : ::testing::Test {
    TModalResponder responder;
    TPicture picture;
    std::unique_ptr<TFZarnellSharp> form;
    void SetUp() override {
        // Turns a problem reported by the responder into a failure of the running test.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        Paint(picture.Bitmap(), 1000, 800);
        form = std::make_unique<TFZarnellSharp>(nullptr);
        form->AfterConstruction();
        form->SetPicture(picture);
    }
    void TearDown() override {
        // The form keeps a pointer to the fixture's picture, so it is released while that picture
        // still exists.
        form.reset();
        controls::ShutdownNoviceHints();
    }
};

TEST_F(Sharp, TheViewportStartsSquareAndAtMost300) {
    EXPECT_EQ(form->Caption(), "Sharpening / Smoothing Effects");
    const TRect r = form->ImageCrop1->GetCropRect();
    EXPECT_LE(std::abs(r.Width() - r.Height()), 3);  // square in display pixels
    EXPECT_LE(r.Width(), kSharpViewportStart);
    EXPECT_LE(r.Height(), kSharpViewportStart);
    // The lower bound of 296 checks that SetPicture gave up no more than a few pixels to get the
    // side down to 300.
    EXPECT_GE(r.Width(), kSharpViewportStart - 4);
    form->RenderPreview(true);
    EXPECT_EQ(form->Preview().Width(), r.Width());
    EXPECT_EQ(form->Preview().Height(), r.Height());
    EXPECT_EQ(form->LZoom->Caption(), "200%");
}

TEST_F(Sharp, APreviewNeverAccumulates) {
    form->RenderPreview(false);
    TBitmap first;
    // A copy is needed because the next render overwrites the form's own preview bitmap.
    first.Assign(&form->Preview());
    form->RenderPreview(false);
    form->RenderPreview(false);
    EXPECT_TRUE(SameBytes(first, form->Preview()));
    // And it is the filter on the viewport's own pixels.
    TBitmap viewport;
    // Puts the unfiltered pixels back in the preview, so the filter can be run by hand on the same
    // input.
    form->UpdatePreview(false, false);
    viewport.Assign(&form->Preview());
    TSharpenSettings s;
    form->GetSettings(s);
    ASSERT_TRUE(SharpenPicture(viewport, s));
    EXPECT_TRUE(SameBytes(first, viewport));
}

TEST_F(Sharp, TheModeSwitchResetsItsSliders) {
    // Moved away from its starting value first, so that the reset below can be seen.
    form->CTBStrong->SetctbPosition(5);
    // Setting the box from code fires its click handler, which resets the strength to three
    // quarters of its maximum, 30.
    form->CBSmoothing->SetChecked(true);
    EXPECT_EQ(form->CTBStrong->ctbPosition(), 30);
    EXPECT_EQ(form->CTBEdgeContrast->ctbPosition(), 1);
    EXPECT_EQ(form->CTBSensitive->ctbPosition(), 30);
    EXPECT_TRUE(form->CBSmoothEqual->Visible());
    EXPECT_EQ(form->LStrong->Caption(), "How much smoothing to apply");
    form->CBSmoothEqual->SetChecked(true);
    EXPECT_FALSE(form->CTBSensitive->Visible());
    EXPECT_EQ(form->CTBStrong->ctbPosition(), 30);  // no reset for "Equal Smoothing"
    // Equal smoothing is still ticked here, yet the sensitivity slider must return because
    // sharpening uses it.
    form->CBSmoothing->SetChecked(false);
    EXPECT_FALSE(form->CBSmoothEqual->Visible());
    EXPECT_TRUE(form->CTBSensitive->Visible());
    EXPECT_EQ(form->CTBStrong->ctbPosition(), 12);
    EXPECT_EQ(form->CTBSensitive->ctbPosition(), 25);
    EXPECT_EQ(form->LEdgeContrast->Caption(), "How much edge contrast");
}

TEST_F(Sharp, SettingsRoundTripAndPreviousBeforeAnyAccept) {
    TSharpenSettings want{1, 1, 5, 44, 33, 1};
    form->ApplySettings(want);
    TSharpenSettings got;
    form->GetSettings(got);
    // Equality also shows that ApplySettings refreshes the mode controls without resetting the
    // sliders.
    EXPECT_EQ(got, want);
    want.AdjustmentsOn = 0;
    form->ApplySettings(want);
    EXPECT_TRUE(form->IsAdjustmentOff());
    form->EnableAdjustments();
    EXPECT_FALSE(form->IsAdjustmentOff());

    // Relies on PreviousSharpenSettings still being at its defaults, which is why the accept test
    // puts the old value back.
    form->PreviousClick();
    form->GetSettings(got);
    TSharpenSettings defaults;
    InitSharpenSettings(defaults);
    defaults.AdjustmentsOn = 1;
    EXPECT_EQ(got, defaults);
}

TEST_F(Sharp, ZoomLabels) {
    const char* labels[] = {"25%", "50%", "100%", "200%", "400%", "600%"};
    for (int p = -1; p <= 4; ++p) {
        form->CTBZoom1->SetctbPosition(p);
        // Positions start at -1, so position -1 reads entry 0 and position 4 reads entry 5.
        EXPECT_EQ(form->LZoom->Caption(), labels[p + 1]);
    }
}

TEST_F(Sharp, AcceptFiltersTheWholePictureAndKeepsTheSettings) {
    TBitmap expected;
    // Copied before the window runs, because accepting filters the picture in place.
    expected.Assign(&picture.Bitmap());
    const TSharpenSettings s{0, 0, 3, 40, 20, 1};
    ASSERT_TRUE(SharpenPicture(expected, s));
    const TSharpenSettings previous = PreviousSharpenSettings;
    // Registered before ShowModal, which does not return until the window closes. The callback
    // ends the run itself by clicking BOk.
    responder.Answer("TFZarnellSharp", 0, [&](TForm& f) {
        auto& w = static_cast<TFZarnellSharp&>(f);
        w.ApplySettings(s);
        w.BOk->Click();
    });
    EXPECT_EQ(form->ShowModal(), 1);
    EXPECT_TRUE(SameBytes(expected, picture.Bitmap()));
    EXPECT_EQ(PreviousSharpenSettings, s);
    // The settings are global to the process, so they are restored for the other tests.
    PreviousSharpenSettings = previous;

    // Cancel leaves the picture alone.
    TBitmap before;
    before.Assign(&picture.Bitmap());
    // Starts as true, so the check below proves that a cancelled run clears it.
    bool notice = true;
    responder.Answer("TFZarnellSharp", 2);
    EXPECT_FALSE(RunSharpenWindow(picture, false, notice));
    EXPECT_FALSE(notice);
    EXPECT_TRUE(SameBytes(before, picture.Bitmap()));
}

}  // namespace
}  // namespace editing

namespace editing {
namespace {

// Not a test: the window on a generated picture, saved for a look (run with
// --gtest_also_run_disabled_tests; the file goes to $K7_SHOT_DIR, default the temporary folder).
TEST_F(Sharp, DISABLED_Look) {
    form->Show();
    form->RenderPreview(true);
    // Gives posted messages and paint events a chance to be handled before the window is grabbed.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    const char* dir = std::getenv("K7_SHOT_DIR");
    EXPECT_TRUE(
        form->grab().save(QString::fromStdString(std::string(dir ? dir : "/tmp") + "/sharpen_window.png")));
}

}  // namespace
}  // namespace editing
