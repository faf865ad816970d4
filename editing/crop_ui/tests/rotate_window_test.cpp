// rotate_window_test.cpp — the free-rotation window and the rotate-files dialog.
#include <gtest/gtest.h>

#include <QThread>

#include <cstdlib>

#include "controls/hints/novice_hints.h"
#include "controls/view/rotate_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_group_box.h"
#include "editing/crop_ui/rotate_files_window.h"
#include "editing/crop_ui/rotate_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

// 7 and 5 share no factor with 256, so red repeats only after 256 columns and green after 256
// rows. Up to 256 x 256 no two pixels are alike, and a picture turned the wrong way cannot pass as
// the right one.
std::unique_ptr<TPicture> Photo(int w, int h) {
    auto p = std::make_unique<TPicture>();
    TBitmap& b = p->Bitmap();
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixelColor(x, y, RGB((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
    return p;
}

bool SameBitmaps(const TBitmap& a, const TBitmap& b) {
    // Sizes come first, so the loops below never read outside the second bitmap.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelColor(x, y) != b.PixelColor(x, y)) return false;
    return true;
}

// Plays the user in the rotation window. ShowRotateWindow creates and frees the form itself, so
// there is no form member here, and a callback must not keep its reference after it returns.
class RotateWindow : public ::testing::Test {
protected:
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // Apply stores its settings program-wide; without this reset the 900 of one test would be
        // the "previous" settings of another.
        InitRotateSettings(PreviousRotateSettings());
    }
    void TearDown() override { controls::CloseAllNoviceHints(); }
    int Run(TPicture& picture, std::function<void(TFZarnellRotate2&)> inside, int result, TRotateSettings& s,
            bool already = false) {
        responder.Answer("TFZarnellRotate2", result,
                         [inside](TForm& f) { inside(static_cast<TFZarnellRotate2&>(f)); });
        return ShowRotateWindow(FZarnellRotate2, picture, s, already);
    }
    TModalResponder responder;
};

TEST_F(RotateWindow, QuarterTurnDragSets900AndTurnsClockwise) {
    auto photo = Photo(200, 100);
    TRotateSettings settings;
    const int result = Run(
        *photo,
        [](TFZarnellRotate2& f) {
            EXPECT_EQ(f.Caption(), "Rotate by ANY Angle");
            EXPECT_TRUE(f.HasDefaultSettings());
            EXPECT_EQ(f.Label4->Caption(), "Angle = 0.0\u00B0");
            const int w = f.RotateImage1->Width(), h = f.RotateImage1->Height();
            // The drag starts 60 pixels right of the centre and ends 60 pixels below it. As y
            // grows downwards, that is a quarter turn clockwise.
            f.ViewMouseDown(w / 2 + 60, h / 2);
            f.ViewMouseMove(w / 2, h / 2 + 60);
            f.ViewMouseUp();
            // The slider holds tenths of a degree with the opposite sign to the view: 900 on the
            // slider is -90.0 degrees on the view, and negative angles turn clockwise.
            EXPECT_EQ(f.ctbRotate->ctbPosition(), 900);
            EXPECT_DOUBLE_EQ(f.RotateImage1->Angle(), -90.0);
            EXPECT_EQ(f.Label4->Caption(), "Angle = -90.0\u00B0");
            EXPECT_FALSE(f.HasDefaultSettings());
            f.ViewMouseMove(0, 0);  // released: no more turning
            EXPECT_EQ(f.ctbRotate->ctbPosition(), 900);
            f.Apply();
        },
        0, settings);
    EXPECT_EQ(result, 1);
    // The settings carry the slider's value in tenths, not the view's angle, and Apply has also
    // stored it as the previous one.
    EXPECT_EQ(settings.Angle, 900);
    EXPECT_EQ(PreviousRotateSettings().Angle, 900);
    EXPECT_EQ(FZarnellRotate2, nullptr);
    // A quarter turn clockwise: the picture stands upright, and its top-left corner went to the
    // top-right.
    ASSERT_EQ(photo->Width(), 100);
    ASSERT_EQ(photo->Height(), 200);
    // A clockwise turn of 200 x 100 sends pixel (x, y) to (99 - y, x), so (0, 0) lands on (99, 0).
    EXPECT_EQ(photo->Bitmap().PixelColor(99, 0), Photo(200, 100)->Bitmap().PixelColor(0, 0));
}

TEST_F(RotateWindow, AppliedPictureIsTheTurnWithoutGridOnTheBackground) {
    auto photo = Photo(120, 80);
    // A second, equal picture is needed because Apply turns the first one in place.
    auto expected = Photo(120, 80);
    TRotateSettings settings;
    Run(
        *photo,
        [](TFZarnellRotate2& f) {
            f.CBGrid->SetChecked(true);
            EXPECT_TRUE(f.SBUp->Visible());
            f.ShiftGrid(0, -1);
            EXPECT_EQ(f.RotateImage1->GridBaseY(), 19);
            // -75 tenths become +7.5 degrees on the view, a turn to the left. The settings count
            // as remembered at once, before Apply.
            f.ApplySettings({-75, static_cast<std::int32_t>(RGB(0, 0, 255))});
            EXPECT_EQ(f.Label4->Caption(), "Angle = 7.5\u00B0");
            EXPECT_EQ(f.Remembered(), (TRotateSettings{-75, static_cast<std::int32_t>(RGB(0, 0, 255))}));
            f.Apply();
        },
        0, settings);
    // Rendered with the grid switched off although the window shows it, so a grid line drawn into
    // the applied picture would fail the comparison.
    auto turned = controls::RotateBitmapWithGrid(expected->Bitmap(), RGB(0, 0, 255), false, 0, 0, 20, 7.5);
    EXPECT_TRUE(SameBitmaps(photo->Bitmap(), *turned));
    EXPECT_EQ(settings, (TRotateSettings{-75, static_cast<std::int32_t>(RGB(0, 0, 255))}));
}

TEST_F(RotateWindow, PreviousBeforeAnyApplyResetsAndCancelLeavesThePicture) {
    auto photo = Photo(60, 40);
    // Recognisable values: finding them unchanged afterwards shows that Cancel writes nothing to
    // the caller's settings.
    TRotateSettings settings{123, 456};
    const int result = Run(
        *photo,
        [](TFZarnellRotate2& f) {
            f.ApplySettings({450, static_cast<std::int32_t>(clRed)});
            f.LoadPrevious();
            EXPECT_EQ(f.ctbRotate->ctbPosition(), 0);
            EXPECT_EQ(f.PBackground->Color(), clBlack);
            EXPECT_TRUE(f.HasDefaultSettings());
            // Sets a turn again after the reset, so that Cancel has something to discard.
            f.ApplySettings({450, 0});
        },
        mrCancel, settings);
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(settings, (TRotateSettings{123, 456}));
    EXPECT_EQ(photo->Width(), 60);
    EXPECT_TRUE(SameBitmaps(photo->Bitmap(), Photo(60, 40)->Bitmap()));
    EXPECT_EQ(PreviousRotateSettings(), (TRotateSettings{}));
}

TEST_F(RotateWindow, BackgroundComesFromTheColourDialogAndASecondWindowIsRefused) {
    auto photo = Photo(60, 40);
    TRotateSettings settings;
    Run(
        *photo,
        [this, &photo, &settings](TFZarnellRotate2& f) {
            // Green is the middle byte, so the expected colour is the same whichever end of the
            // text holds red.
            responder.Answer("ColorDialog", TModalAnswer(mrOk, {}, {"$00FF00"}));
            f.ChooseBackground();
            EXPECT_EQ(f.PBackground->Color(), RGB(0, 255, 0));
            EXPECT_EQ(f.RotateImage1->Color(), RGB(0, 255, 0));
            responder.Answer("ColorDialog", TModalAnswer(mrCancel));
            f.ChooseBackground();
            EXPECT_EQ(f.PBackground->Color(), RGB(0, 255, 0));
            responder.Answer("TMultiAskMenu", 1);  // "Screen already open..."
            // The function takes the pointer by reference and refuses when it is already set, so a
            // local variable holding the open window is enough to provoke the refusal.
            TFZarnellRotate2* open = &f;
            EXPECT_EQ(ShowRotateWindow(open, *photo, settings, false), 0);
        },
        mrCancel, settings);
    // Without a name the count covers every window, so the two colour dialogs and the message must
    // all have appeared.
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST(RotateFilesDialog, RotateLeftAndMirrorAndTheNoneNoneRefusal) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    responder.Answer("TFZarnellRotateFiles", 0, [&responder](TForm& f) {
        auto& d = static_cast<TFZarnellRotateFiles&>(f);
        EXPECT_EQ(d.Caption(), "Image Rotation Options");
        EXPECT_EQ(d.RGDirection->ItemIndex(), 0);
        // In a caption a single ampersand marks the shortcut key; two are needed to show one.
        EXPECT_EQ(d.RGOther->Items()[3], "Mirror && Flip");
        // Queued from inside the running dialog, since the refusal opens during the click below.
        responder.Answer("TMultiAskMenu", 1);
        d.BRotate->Click();  // NONE and NONE: refused, the dialog stays
        EXPECT_TRUE(d.Modal());
        d.RGDirection->SetItemIndex(1);
        d.RGOther->SetItemIndex(1);
        d.BRotate->Click();
    });
    const auto choice = AskRotateFilesOptions();
    ASSERT_TRUE(choice.has_value());
    // Both groups stand at item 1, yet the result is 1, 2, 0: the choice is not simply the two
    // item indexes.
    EXPECT_EQ(*choice, (TRotateFilesChoice{1, 2, 0}));
    responder.Answer("TFZarnellRotateFiles", mrCancel);
    EXPECT_FALSE(AskRotateFilesOptions().has_value());
    EXPECT_EQ(responder.Pending(), 0u);
}

// Not a test: shows the windows for a look at them under a real display
// (run with --gtest_also_run_disabled_tests).
TEST(RotateLook, DISABLED_ShowForScreenshot) {
    auto photo = Photo(600, 400);
    auto* form = new TFZarnellRotate2(nullptr);
    form->AfterConstruction();
    // The form keeps a pointer to this picture, so the picture must live until the form is deleted
    // at the end.
    form->SetPicture(*photo);
    form->Show();
    form->CBGrid->SetChecked(true);
    form->ApplySettings({-75, 0});
    auto* files = new TFZarnellRotateFiles(nullptr);
    files->AfterConstruction();
    files->Show();
    // Placed 20 pixels to the right of the first window so that neither covers the other.
    files->SetLeft(form->Left() + form->Width() + 20);
    const char* seconds = std::getenv("K7_SHOT_SECONDS");
    for (int i = 0; i < 40 * (seconds ? std::atoi(seconds) : 8); ++i) {
        Application->ProcessMessages();
        QThread::msleep(25);
    }
    delete files;
    delete form;
}

}  // namespace
}  // namespace editing
