// crop_window_test.cpp — the crop window over the crop rectangle: presets, the 100 % refusal,
// auto crop on a framed picture, the coordinates label, Accept and Cancel.
#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <cstdlib>

#include "controls/crop/image_crop.h"
#include "controls/hints/novice_hints.h"
#include "editing/crop_ui/crop_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

// A picture of the size; with `frame`, a white border round a dark, slightly varied inside.
std::unique_ptr<TPicture> Photo(int w, int h, TRect inside = {}) {
    // The default empty rectangle has Right 0, which selects the plain gradient; a rectangle with
    // a Right above 0 gives the white frame.
    auto p = std::make_unique<TPicture>();
    TBitmap& b = p->Bitmap();
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Right and Bottom are exclusive: Rect(50, 40, 250, 160) darkens columns 50 to 249 and
            // rows 40 to 159, which is 200 by 120 pixels.
            const bool in = x >= inside.Left && x < inside.Right && y >= inside.Top && y < inside.Bottom;
            b.SetPixelColor(x, y,
                            inside.Right == 0 ? RGB(x % 256, y % 256, 90)
                            : in              ? RGB(60 + (x + y) % 4, 40, 90)
                                              : clWhite);
        }
    return p;
}

// Gives each test its own crop form plus a responder that plays the user. Run queues the answer
// first and then calls Execute, so the callback's clicks and checks happen while the window is
// open, and Execute's return value and the changed picture are checked afterwards.
class CropWindow : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The last preset outlives a form: one test leaves it at 12. Without this reset the preset
        // a window opens on would depend on the order of the tests.
        LastCropAspect() = kDefaultCropAspect;
        form = new TFZarnellCrop(nullptr);
        form->AfterConstruction();
    }
    void TearDown() override {
        controls::CloseAllNoviceHints();
        delete form;
    }
    // Runs the window on the picture; `inside` runs while it is open, then `result` closes it.
    int Run(TPicture& picture, std::function<void(TFZarnellCrop&)> inside, int result = mrCancel) {
        // Must be queued before Execute, which does not return until the window is closed. The
        // cast is unchecked and relies on the class name given here.
        responder.Answer("TFZarnellCrop", result,
                         [inside](TForm& f) { inside(static_cast<TFZarnellCrop&>(f)); });
        return form->Execute(picture, "/photos/holiday/beach.jpg");
    }
    TModalResponder responder;
    TFZarnellCrop* form = nullptr;
};

// Accept at once crops exactly the rectangle the window draws: the preset's 4 : 3 part of a
// 3 : 2 photo, and the whole photo when the whole photo is framed.
TEST_F(CropWindow, AcceptWithoutChangeGivesTheDrawnRectangle) {
    // At 4 : 3 a height of 400 allows 400 * 4 / 3 = 533 whole pixels of the 600. 640 x 480 is
    // already 4 : 3, so nothing is cut, and the unlocked case keeps the full 600 x 400.
    struct Case {
        int w, h;
        bool unlock;
        int cropW, cropH;
    };
    for (const Case& c :
         {Case{600, 400, false, 533, 400}, Case{640, 480, false, 640, 480}, Case{600, 400, true, 600, 400}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.unlock ? " unlocked" : ""));
        auto photo = Photo(c.w, c.h);
        // Filled inside the callback and compared after closing, so the result is measured against
        // what was on screen at the moment of accepting.
        TRect drawn;
        const int result = Run(
            *photo,
            [&](TFZarnellCrop& f) {
                if (c.unlock) {
                    f.SBUnLockAspect->Click();
                    f.ImageCrop1->ImageDblClick();  // the whole picture
                    // Where a double click ends depends on the state before it, so a second one
                    // follows only if the first did not leave the whole picture framed.
                    if (!f.ImageCrop1->Frame().IsWholePicture()) f.ImageCrop1->ImageDblClick();
                }
                drawn = f.ImageCrop1->GetCropRect();
                const auto placed = f.ImageCrop1->Frame().HandlePositions();
                // Corner handles count from 1 and the positions from 0, hence corner - 1.
                for (int corner = 1; corner <= 4; ++corner)
                    EXPECT_EQ(f.ImageCrop1->HandleWindow(corner)->Left(), placed[corner - 1].X);
                f.Button2->Click();
            },
            mrOk);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(drawn.Width(), c.cropW);
        EXPECT_EQ(drawn.Height(), c.cropH);
        EXPECT_EQ(photo->Width(), c.cropW);
        EXPECT_EQ(photo->Height(), c.cropH);
        // The same form serves the three cases, so it is hidden before the next Execute.
        form->Hide();
    }
}

TEST_F(CropWindow, OpensOnTheLastPresetWithTheFullAreaAndCancelLeavesThePicture) {
    auto photo = Photo(640, 480);
    const TColor corner = photo->Bitmap().PixelColor(639, 479);
    const int result = Run(*photo, [](TFZarnellCrop& f) {
        EXPECT_EQ(f.Caption(), "Cropping [ beach.jpg ]");
        EXPECT_EQ(f.CBAspectList->ItemIndex(), 1);
        EXPECT_TRUE(f.SBLockAspect->Down());
        EXPECT_FALSE(f.CBAspect->Checked());
        f.SBUnLockAspect->Click();
        EXPECT_EQ(f.ImageCrop1->icAspect(), 0.0);
        f.ImageCrop1->SelectWholeImage(true);
        // The label counts pixels from 1 with the last one included: the area 0, 0, 640, 480 reads
        // Left 1, Top 1, Right 640, Bottom 480.
        EXPECT_EQ(f.LRect2->Caption(),
                  "Crop Area: (Left:1, Top:1, Right:640, Bottom:480)\nWidth:640, Height:480");
        // Handles moved (the area passes through the fitted view's scale), then Cancel.
        f.ImageCrop1->SetCropRect(Rect(100, 100, 300, 200));
        const TRect r = f.ImageCrop1->GetCropRect();
        EXPECT_NEAR(r.Top, 100, 1);
        EXPECT_NEAR(r.Bottom, 200, 1);
        // The helper's text and the caption may differ in their line break character, so carriage
        // returns become line feeds before the comparison.
        std::string want = CropAreaText(r);
        std::replace(want.begin(), want.end(), '\r', '\n');
        EXPECT_EQ(f.LRect2->Caption(), want);
        // Picked just before Cancel: the picture must stay as it was, yet the preset is still
        // remembered for the next window.
        f.CBAspectList->SetItemIndex(12);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(photo->Width(), 640);
    EXPECT_EQ(photo->Height(), 480);
    EXPECT_EQ(photo->Bitmap().PixelColor(639, 479), corner);
    EXPECT_EQ(LastCropAspect(), 12);  // the next window starts there
}

TEST_F(CropWindow, PortraitWithFourBySixTicksFlipAspect) {
    auto photo = Photo(480, 640);
    Run(*photo, [](TFZarnellCrop& f) {
        f.CBAspectList->SetItemIndex(12);
        f.ChoosePreset(12);
        EXPECT_TRUE(f.CBAspect->Checked());
        // The aspect is width over height, so 4 : 6 upright is 0.667 and the unticked form is 1.5.
        EXPECT_NEAR(f.ImageCrop1->icAspect(), 4.0 / 6, 1e-12);
        const TRect r = f.ImageCrop1->GetCropRect();
        // Whole pixels only come near the ratio, for example 427 / 640 = 0.6672, so the tolerance
        // is wider than for the stored aspect.
        EXPECT_NEAR(static_cast<double>(r.Width()) / r.Height(), 4.0 / 6, 0.02);
        // Unticking turns the rectangle the other way.
        f.CBAspect->SetChecked(false);
        EXPECT_NEAR(f.ImageCrop1->icAspect(), 6.0 / 4, 1e-12);
    });
}

TEST_F(CropWindow, EightyPixelPictureIsRefusedAtFullSize) {
    auto photo = Photo(80, 60);
    Run(*photo, [this](TFZarnellCrop& f) {
        // Queued before the tick, because the refusal message opens while SetChecked is still
        // running. Nothing pending afterwards proves that the message was shown.
        responder.Answer("TMultiAskMenu", 1);
        f.CBZoom->SetChecked(true);
        EXPECT_EQ(responder.Pending("TMultiAskMenu"), 0u);
        EXPECT_FALSE(f.CBZoom->Checked());
        EXPECT_FALSE(f.ScrollBox1->Visible());
        EXPECT_EQ(f.ImageCrop1->Parent(), f.PResize);
    });
    // The counterpart: a picture this large is accepted, so the crop control moves into the scroll
    // box at scale 1 and returns to PResize when unticked.
    auto large = Photo(900, 700);
    Run(*large, [](TFZarnellCrop& f) {
        f.CBZoom->SetChecked(true);
        EXPECT_EQ(f.ImageCrop1->Parent(), f.ScrollBox1);
        EXPECT_NEAR(f.ImageCrop1->ScaleX(), 1.0, 1e-12);
        f.CBZoom->SetChecked(false);
        EXPECT_EQ(f.ImageCrop1->Parent(), f.PResize);
    });
}

TEST_F(CropWindow, AutoCropFindsTheFramedContentAndAcceptCopiesIt) {
    const TRect inside = Rect(50, 40, 250, 160);
    auto photo = Photo(300, 200, inside);
    const int result = Run(
        *photo,
        [inside](TFZarnellCrop& f) {
            f.AutoCropArea();
            EXPECT_TRUE(f.SBUnLockAspect->Down());
            EXPECT_TRUE(f.CBZoom->Checked());
            // Exact equality is possible because auto crop has switched to the 100 % view, where
            // no scaling rounds the edges.
            EXPECT_EQ(f.ImageCrop1->GetCropRect(), inside);
            EXPECT_EQ(f.LRect2->Caption(),
                      "Crop Area: (Left:51, Top:41, Right:250, Bottom:160)\nWidth:200, Height:120");
            // Accept closes the window itself; the responder's own result is 0, so the 1 from
            // Execute comes from here.
            f.Accept();
        },
        0);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(photo->Width(), 200);
    ASSERT_EQ(photo->Height(), 120);
    // Photo gives the same pixels on every call, so a fresh one stands in for the source: the
    // crop's first pixel must be the old pixel at 50, 40.
    EXPECT_EQ(photo->Bitmap().PixelColor(0, 0), Photo(300, 200, inside)->Bitmap().PixelColor(50, 40));
    EXPECT_EQ(form->WorkCopy().Width(), 0);  // emptied on close
}

TEST_F(CropWindow, AutoCropOnASmallPictureStaysFitted) {
    const TRect inside = Rect(10, 10, 60, 40);
    auto photo = Photo(70, 50, inside);
    Run(*photo, [inside](TFZarnellCrop& f) {
        f.AutoCropArea();  // no refusal message: the fitted view is kept silently
        EXPECT_FALSE(f.CBZoom->Checked());
        // The fitted view rounds through its scale, so an edge may be one pixel off.
        const TRect r = f.ImageCrop1->GetCropRect();
        EXPECT_NEAR(r.Left, inside.Left, 1);
        EXPECT_NEAR(r.Right, inside.Right, 1);
    });
}

// Not a test: shows the window for a look at it under a real display
// (run with --gtest_also_run_disabled_tests).
TEST(CropLook, DISABLED_ShowForScreenshot) {
    auto photo = Photo(1200, 800, Rect(150, 100, 1050, 700));
    auto* form = new TFZarnellCrop(nullptr);
    form->AfterConstruction();
    form->SetCaption(CropCaption("/photos/beach.jpg"));
    // Show is used here in place of Execute, so the work copy has to be filled by hand.
    form->WorkCopy().SetGraphic(&photo->Bitmap());
    form->Show();
    form->ImageCrop1->SetCropRect(Rect(200, 150, 900, 600));
    const char* seconds = std::getenv("K7_SHOT_SECONDS");
    // 40 rounds of 25 ms make about one second, so the default of 8 gives 320 rounds. A value that
    // is not a number counts as 0 and closes at once.
    for (int i = 0; i < 40 * (seconds ? std::atoi(seconds) : 8); ++i) {
        Application->ProcessMessages();
        QThread::msleep(25);
    }
    delete form;
}

}  // namespace
}  // namespace editing
