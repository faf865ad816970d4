// redeye_window_test.cpp — the red-eye window: the steps through its controls, keep, apply,
// cancel and the close question.
#include <gtest/gtest.h>

#include <QThread>

#include <cmath>
#include <cstdlib>

#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "editing/redeye_ui/redeye_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

// A face-ish photo with two red eyes.
std::unique_ptr<TPicture> Photo(int w, int h) {
    auto p = std::make_unique<TPicture>();
    TBitmap& b = p->Bitmap();
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The eyes sit at 35% and 65% of the width and 45% of the height. At 1600 x 1000 that
            // is (560, 450) and (1040, 450), with a radius of 60 and a glint of radius 12; the
            // tests sample 30 pixels below a centre to hit plain red.
            const double d1 = std::hypot(x - w * 0.35, y - h * 0.45),
                         d2 = std::hypot(x - w * 0.65, y - h * 0.45);
            const bool eye = d1 < h * 0.06 || d2 < h * 0.06;
            const bool glint = d1 < h * 0.012 || d2 < h * 0.012;
            // The glint is tested before the eye because it lies inside the eye's circle.
            b.SetPixelColor(x, y, glint ? RGB(250, 245, 245) : eye ? RGB(200, 30, 40) : RGB(225, 180, 150));
        }
    return p;
}

// Draws a circle of radius r round crop point (cx, cy) through the left view's mouse.
void DrawOutline(TFZarnellRedEye& f, int cx, int cy, int r) {
    // The mouse methods take view coordinates, so each crop point is multiplied by the left view's
    // current scale.
    const double s = f.ZoomImage1->GetScale();
    const auto view = [s](double v) { return static_cast<int>(std::lround(v * s)); };
    f.RegionMouseDown(view(cx + r), view(cy));
    // 36 moves of 10 degrees each; the last one, at 360, is back at the point of the mouse-down,
    // so the outline closes on itself.
    for (int a = 10; a <= 360; a += 10) {
        const double t = a * 3.14159265358979 / 180;
        f.RegionMouseMove(view(cx + r * std::cos(t)), view(cy + r * std::sin(t)));
    }
    f.RegionMouseUp(view(cx + r), view(cy));
}

// Runs the real modal window without a user. The responder holds queued answers by form class
// name, and a test's steps run as a callback while Execute is still waiting on the window.
class RedEyeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        controls::SetNoviceHintDontShow(12, true);
    }
    void TearDown() override { controls::CloseAllNoviceHints(); }
    // The answer must be queued before Execute, which returns only once the window has closed.
    // Tests whose steps close the window themselves through ApplyFix pass 0 as the result; the
    // others pass mrCancel.
    int Run(TPicture& picture, std::function<void(TFZarnellRedEye&)> inside, int result) {
        auto* form = new TFZarnellRedEye(nullptr);
        form->AfterConstruction();
        responder.Answer("TFZarnellRedEye", result,
                         [inside](TForm& f) { inside(static_cast<TFZarnellRedEye&>(f)); });
        // Starts non-empty so that the check after Execute proves the text was cleared.
        std::string text = "x";
        const int r = form->Execute(picture, text, "/photos/party.jpg");
        EXPECT_EQ(text, "");
        delete form;
        return r;
    }
    // Step 1 on the left eye, step 2 round it.
    static void FixLeftEye(TFZarnellRedEye& f, const TPicture& photo) {
        // The eye's photo position is scaled down to ImageSelect, as SelectClick expects a point
        // on the fitted picture.
        const int ex = static_cast<int>(photo.Width() * 0.35), ey = static_cast<int>(photo.Height() * 0.45);
        f.SelectClick(ex * f.ImageSelect->Width() / photo.Width(),
                      ey * f.ImageSelect->Height() / photo.Height());
        // A failed ASSERT returns from this helper only, and the macro needs a void function; the
        // calling test carries on with its next step.
        ASSERT_TRUE(f.Session().HasCrop());
        const TRect crop = f.Session().CropRect();
        // The outline is 8% of the photo's height against the eye's 6%, so at a height of 1000 a
        // circle of 80 encloses an eye of 60. The centre is made relative to the crop.
        DrawOutline(f, ex - crop.Left, ey - crop.Top, static_cast<int>(photo.Height() * 0.08));
    }
    TModalResponder responder;
};

TEST_F(RedEyeWindow, StepsOpenTheAdjustmentsAndApplyChangesThePicture) {
    auto photo = Photo(1600, 1000);
    const int ex = 560, ey = 450;
    const int result = Run(
        *photo,
        [&](TFZarnellRedEye& f) {
            EXPECT_EQ(f.Caption(), "Red-Eye / Green Eye Removal");
            EXPECT_FALSE(f.CTBShade->Visible());
            EXPECT_FALSE(f.CTBZoom1->Visible());
            FixLeftEye(f, *photo);
            EXPECT_TRUE(f.CTBZoom1->Visible());
            EXPECT_TRUE(f.CTBShade->Visible());
            EXPECT_EQ(f.CTBColorWeight->ctbPosition(), 100);
            EXPECT_EQ(f.CTBFeather->ctbPosition(), 1);
            EXPECT_EQ(f.LHint->Caption(), kRedEyeDragHint);
            EXPECT_TRUE(f.Session().FixPending());
            // A slider change fixes again at once.
            const TRect crop = f.Session().CropRect();
            // 30 pixels below the centre is outside the glint and inside the eye, so the highlight
            // slider's effect is seen on a pixel that was red.
            const TColor before = f.Session().Fixed().PixelColor(ex - crop.Left, ey - crop.Top + 30);
            f.CTBHiLight->SetctbPosition(200);
            EXPECT_NE(f.Session().Fixed().PixelColor(ex - crop.Left, ey - crop.Top + 30), before);
            // Highlight goes back to 0 before applying, so the grey check on the finished picture
            // is made without it.
            f.CTBHiLight->SetctbPosition(0);
            f.ApplyFix();
        },
        0);
    EXPECT_EQ(result, mrOk);
    const TColor eye = photo->Bitmap().PixelColor(ex, ey + 30);
    EXPECT_EQ(GetRValue(eye), GetGValue(eye));  // red gone: grey of its own luminance
    // The second eye is 480 pixels to the right, far beyond the outline's radius of 80, and must
    // keep its exact red.
    EXPECT_EQ(photo->Bitmap().PixelColor(1040, ey + 30), RGB(200, 30, 40));  // the other eye untouched
}

TEST_F(RedEyeWindow, CancelAfterKeepFixAsksAndNoLeavesThePicture) {
    auto photo = Photo(1600, 1000);
    const int result = Run(
        *photo,
        [&](TFZarnellRedEye& f) {
            FixLeftEye(f, *photo);
            f.KeepFix();
            // The kept fix is in the session's photo at this point; the caller's picture is
            // compared separately after the window has closed.
            EXPECT_NE(f.Session().Photo().PixelColor(560, 480), RGB(200, 30, 40));
            // Queued inside the steps because the question comes up only when the window closes,
            // after this callback has returned. Answer 2 is the No.
            responder.Answer("TMultiAskMenu", 2,
                             [](TForm& q) { EXPECT_EQ(q.Caption(), "Red-Eye not saved..."); });
        },
        mrCancel);
    EXPECT_EQ(result, mrCancel);
    // Zero answers left over shows that the question really was asked.
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_EQ(photo->Bitmap().PixelColor(560, 480), RGB(200, 30, 40));
}

TEST_F(RedEyeWindow, CloseQuestionYesAppliesTheFixes) {
    auto photo = Photo(1600, 1000);
    const int result = Run(
        *photo,
        [&](TFZarnellRedEye& f) {
            FixLeftEye(f, *photo);
            // KeepFix is not called here: a fix that is only pending is enough to raise the
            // question. Answer 1 turns the mrCancel close into mrOk, with the picture changed.
            responder.Answer("TMultiAskMenu", 1);
        },
        mrCancel);
    EXPECT_EQ(result, mrOk);
    EXPECT_NE(photo->Bitmap().PixelColor(560, 480), RGB(200, 30, 40));
}

TEST_F(RedEyeWindow, ReloadForgetsTheFixAndClosesWithoutAQuestion) {
    auto photo = Photo(800, 500);
    Run(
        *photo,
        [&](TFZarnellRedEye& f) {
            FixLeftEye(f, *photo);
            f.KeepFix();
            f.ReloadImage();
            EXPECT_FALSE(f.Session().FixPending());
            EXPECT_FALSE(f.CTBZoom1->Visible());
            // For an 800 x 500 photo the left eye is centred at (280, 225) with radius 30 and
            // glint 6, so 15 pixels below the centre is red again once the reload has dropped the
            // kept fix.
            EXPECT_EQ(f.Session().Photo().PixelColor(280, 240), RGB(200, 30, 40));
        },
        mrCancel);
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(RedEyeWindow, EyeColourAndZoomSliders) {
    auto photo = Photo(800, 500);
    Run(
        *photo,
        [&](TFZarnellRedEye& f) {
            FixLeftEye(f, *photo);
            // Moved off 0 first, so the later check shows that choosing a colour resets the shade.
            f.CTBShade->SetctbPosition(5);
            // The dialog's hex text has blue in the highest byte, as TColor does, so $FF0000
            // equals RGB(0, 0, 255).
            responder.Answer("ColorDialog", TModalAnswer(mrOk, {}, {"$FF0000"}));  // blue
            f.ChooseEyeColour();
            EXPECT_EQ(f.Session().Adjust().EyeColor, RGB(0, 0, 255));
            EXPECT_EQ(f.CTBShade->ctbPosition(), 0);
            EXPECT_EQ(f.PColor->Color(), RGB(0, 0, 255));
            // Moving the slider is enough to change the view's scale. The two ends of the range
            // are tried: -3 gives a tenth and 7 gives ten times.
            f.CTBZoom2->SetctbPosition(-3);
            EXPECT_DOUBLE_EQ(f.ZoomImage2->GetScale(), 0.1);
            f.CTBZoom1->SetctbPosition(7);
            EXPECT_DOUBLE_EQ(f.ZoomImage1->GetScale(), 10.0);
            f.KeepFix();
            f.ApplyFix();
        },
        0);
}

// Not a test: shows the window after the first steps for a look at it under a real display
// (run with --gtest_also_run_disabled_tests).
TEST(RedEyeLook, DISABLED_ShowForScreenshot) {
    auto photo = Photo(1600, 1000);
    auto* form = new TFZarnellRedEye(nullptr);
    form->AfterConstruction();
    // Execute is not used here, so the photo has to be loaded by hand before the window is shown.
    form->LoadPicture(*photo);
    form->Show();
    // Pending messages are handled first so that the window is laid out before ImageSelect's size
    // is used to place the click.
    Application->ProcessMessages();
    const int ex = 560, ey = 450;
    form->SelectClick(ex * form->ImageSelect->Width() / 1600, ey * form->ImageSelect->Height() / 1000);
    const TRect crop = form->Session().CropRect();
    DrawOutline(*form, ex - crop.Left, ey - crop.Top, 80);
    form->CTBHiLight->SetctbPosition(40);
    form->CTBFeather->SetctbPosition(10);
    const char* seconds = std::getenv("K7_SHOT_SECONDS");
    // 40 rounds of 25 ms make about one second, so the default of 8 gives 320 rounds. Text that is
    // not a number counts as 0 and skips the wait.
    for (int i = 0; i < 40 * (seconds ? std::atoi(seconds) : 8); ++i) {
        Application->ProcessMessages();
        QThread::msleep(25);
    }
    form->Session().ApplyFix();
    delete form;
}

}  // namespace
}  // namespace editing
