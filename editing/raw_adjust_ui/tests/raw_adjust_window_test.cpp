// raw_adjust_window_test.cpp — "RAW Image color adjustments" on DNG files made here, developed
// by the real RAW library: settings in and out of the controls, "Defaults", custom settings off,
// a scripted real-time run (slider moves, the defaults, typed multipliers, stop), a close during
// the run, a camera without multipliers, a file that is no RAW picture, and "Apply" with its
// closing message.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "controls/hints/novice_hints.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_group_box.h"
#include "editing/raw_adjust_ui/raw_adjust_window.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "formats/raw/raw_image.h"
#include "formats/raw/raw_library.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "rawlib/tests/dng_writer.h"
#include "tests/harness/fixtures.h"

#ifndef TOLVARO_RAW_LIBRARY_FILE
// Drives the real-time adjustment window without a user: the fixture loads the RAW library, writes
// a small DNG and points a fresh window at it. Script() then hooks the window's waiting callback,
// so each pause of a run executes the next step of the test, and a step changes controls, stops or
// closes. RealTimeClick() returns only once that run has ended, which is why the checks after it
// can read the final state directly. Whether a change really developed anew is judged by comparing
// the pixels captured at successive waits.
#define TOLVARO_RAW_LIBRARY_FILE "libTolvaro.so"
#endif

namespace editing {
namespace {

using testing_raw::DngOptions;
using testing_raw::WriteDng;

// Copies the 24-bit pixels of the developed picture row by row, taking 3 x Width bytes of each row
// so that any row padding stays out of the comparison. An image that holds no RAW picture, or one
// without a bitmap, gives an empty vector, so callers have to test for that.
std::vector<std::uint8_t> Pixels(const TImage& image) {
    auto* raw = dynamic_cast<formats::TRAWImage*>(const_cast<TImage&>(image).Picture().Graphic());
    const TBitmap* b = raw ? raw->Bitmap() : nullptr;
    std::vector<std::uint8_t> bytes;
    if (!b) return bytes;
    for (int y = 0; y < b->Height(); ++y)
        bytes.insert(bytes.end(), b->ScanLine(y), b->ScanLine(y) + 3 * b->Width());
    return bytes;
}

struct RawAdjust : ::testing::Test {
    testing_support::TempDir dir;
    TModalResponder responder;
    std::unique_ptr<TFZarnellRAWAdjust> form;
    std::string dng;

    static void SetUpTestSuite() { formats::RegisterPictureFormats(formats::AllPictureClasses()); }
    void SetUp() override {
        // A complaint of the responder becomes a failure of the running test.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // A fatal failure here skips the test body, but TearDown still runs, with `form` null.
        ASSERT_TRUE(formats::LoadRawLibraryFrom(TOLVARO_RAW_LIBRARY_FILE));
        DngOptions o;
        // A gradient with an offset per colour, so neighbouring pixels and channels differ: x =
        // 10, y = 5, colour = 1 gives 300 + 200 + 50 + 200 = 750.
        o.scene = [](int x, int y, int colour) { return 300 + x * 20 + y * 10 + colour * 200; };
        dng = dir.Write("camera.dng", WriteDng(o));
        form = std::make_unique<TFZarnellRAWAdjust>(nullptr);
        // make_unique runs the constructor only, so this second stage has to be called by hand
        // before the window is used.
        form->AfterConstruction();
        form->SetFileName(dng);
    }
    void TearDown() override {
        // The window goes first, while the hints and the RAW library it works with are still up.
        form.reset();
        controls::ShutdownNoviceHints();
        formats::UnloadRawLibrary();
    }
    // Switches custom settings on; with them off the real-time button is disabled, so the tests
    // that start a run call this first.
    void Custom() {
        TRawColorSettings s;
        s.UseCustom = 1;
        form->SetRawSettings("Brontel", "Testcam 1", s);
    }
    // Runs `steps` one a wait, each from the event loop the run waits in.
    void Script(std::vector<std::function<void(TFZarnellRAWAdjust&)>> steps) {
        // The steps and the counter live in shared pointers because the callback outlives this
        // call and std::function may copy it: all copies then advance the same counter.
        auto shared =
            std::make_shared<std::vector<std::function<void(TFZarnellRAWAdjust&)>>>(std::move(steps));
        auto next = std::make_shared<std::size_t>(0);
        form->OnRealTimeWaiting = [shared, next](TFZarnellRAWAdjust& f) {
            // More waits than steps means the window developed once too often. The run is stopped
            // as well, since nothing else would end it and the test would hang.
            if (*next >= shared->size()) {
                ADD_FAILURE() << "an unscripted wait";
                f.StopClick();
                return;
            }
            auto step = (*shared)[(*next)++];
            // A zero timer lets the callback return before the step runs. With `&f` as its context
            // object, the timer is dropped if the window is destroyed first.
            QTimer::singleShot(0, &f, [step, &f] { step(f); });
        };
    }
};

TEST_F(RawAdjust, SettingsGoIntoTheControlsAndComeBack) {
    EXPECT_EQ(form->Caption(), "RAW Image color adjustments");
    EXPECT_EQ(form->CBColors->Text(), "sRGB Colors");
    EXPECT_EQ(form->CBNR->Text(), "Noise Reduction <none> Default");
    EXPECT_EQ(form->CBHighlights->Text(), "Auto Brightness (Burn Out Possible)");
    TRawColorSettings s;
    s.UseCustom = 1, s.GammaValue = 0.6f, s.BrightValue = 1.5f, s.BrightAddedValue = -0.25f,
    s.ContrastValue = 1.2f;
    s.RGB_ColorSpace = 2, s.NR = 500, s.Highlights = 3, s.SetBlackPoint = 1, s.BlackPoint = 12,
    s.ColorBalance = 3;
    s.NoAutoBrightness = 1, s.ScaleR = 2.25f, s.ScaleG = 1, s.ScaleB = 1.5f, s.ScaleG2 = 1;
    form->SetRawSettings("Canon", "EOS 10D", s);
    EXPECT_EQ(form->LModel->Caption(), "Canon - EOS 10D");
    // The gamma slider counts hundredths, 0.6 giving 60, while 1.5 on the brightness slider below
    // gives 30, twenty positions a unit.
    EXPECT_EQ(form->ctbGamma->ctbPosition(), 60);
    EXPECT_EQ(form->ctbBright->ctbPosition(), 30);
    EXPECT_EQ(form->LBrightV->Caption(), "1.5");
    EXPECT_EQ(form->LBrightAddedV->Caption(), "-0.25");
    EXPECT_EQ(form->CBNR->Text(), "Noise Reduction 500, stronger");
    EXPECT_EQ(form->SE[0]->Text(), "2.25");
    TRawColorSettings back;
    form->GetRawSettings(back);
    TRawColorSettings expected = s;
    // Highlights does not come back as it was set: 3 goes in and 0 comes out, while the rest must
    // compare equal.
    expected.Highlights = 0;
    EXPECT_EQ(back, expected);
    // A noise reduction the list lacks leaves it.
    s.NR = 333;
    form->SetRawSettings("Canon", "EOS 10D", s);
    // 333 matches no entry, so the selection made for 500 by the earlier call, index 3, is still
    // there.
    EXPECT_EQ(form->CBNR->ItemIndex(), 3);
}

TEST_F(RawAdjust, DefaultsAndCustomOff) {
    TRawColorSettings s;
    s.UseCustom = 0;
    form->SetRawSettings("", "", s);
    for (TControl* c : std::initializer_list<TControl*>{
             form->CBHighlights, form->CBBlackPoint, form->SEBlackPoint, form->BRealTime, form->ctbGamma,
             form->CBColors, form->CBNR, form->BDefaults, form->SE[0], form->BLoadCamera})
        EXPECT_FALSE(c->Enabled()) << c->Name();
    EXPECT_TRUE(form->CBCustom->Enabled());
    EXPECT_TRUE(form->BApply->Enabled());
    form->CBCustom->SetChecked(true);
    EXPECT_TRUE(form->BRealTime->Enabled());
    EXPECT_FALSE(form->ctbGamma->Enabled());  // the sliders work during a run only
    // Disabled sliders can still be moved from code; these two are put off their defaults so that
    // DefaultsClick has something to restore.
    form->ctbGamma->SetctbPosition(90);
    form->ctbContrast->SetctbPosition(300);
    form->DefaultsClick();
    EXPECT_EQ(form->LGammaV->Caption(), "0.48");
    EXPECT_EQ(form->LBrightV->Caption(), "1");
    EXPECT_EQ(form->LBrightAddedV->Caption(), "0");
    EXPECT_EQ(form->LContrastV->Caption(), "1");
    EXPECT_EQ(form->RGColorBalance->ItemIndex(), kRawBalanceCamera);
}

TEST_F(RawAdjust, AScriptedRunDevelopsAgainForEachRequest) {
    Custom();
    std::vector<std::vector<std::uint8_t>> pictures;
    // Called at the start of a step, so it records the picture the previous step asked for; the
    // first one shows the settings the run began with.
    auto keep = [&](TFZarnellRAWAdjust& f) { pictures.push_back(Pixels(*f.Image1)); };
    Script({
        [&](TFZarnellRAWAdjust& f) {
            keep(f);
            EXPECT_TRUE(f.ctbBright->Enabled());
            EXPECT_FALSE(f.BApply->Enabled());
            EXPECT_FALSE(f.CBCustom->Enabled());
            EXPECT_TRUE(f.BStop->Visible());
            EXPECT_FALSE(f.BRealTime->Visible());
            EXPECT_EQ(f.Width(), kRawAdjustRunWidth);
            f.ctbBright->SetctbPosition(50);
        },
        [&](TFZarnellRAWAdjust& f) {
            keep(f);
            f.ctbGamma->SetctbPosition(90);
        },
        [&](TFZarnellRAWAdjust& f) {
            keep(f);
            f.CBUseDefault->SetChecked(true);
        },
        [&](TFZarnellRAWAdjust& f) {
            keep(f);
            f.RGColorBalance->SetItemIndex(kRawBalanceNormal);  // a new balance develops at once
        },
        [&](TFZarnellRAWAdjust& f) {
            keep(f);
            // Typing into a multiplier waits for the timer; its tick asks once.
            EXPECT_TRUE(f.SE[0]->Enabled());
            // Four edits, one request: each text change leaves the window in Waiting with the
            // timer enabled, and only the tick develops with 3, 1, 1, 1.
            for (int i = 0; i < 4; ++i) f.SE[i]->SetText(i == 0 ? "3" : "1");
            EXPECT_TRUE(f.TimerLoop->Enabled());
            EXPECT_EQ(f.State(), TRealTimeState::Waiting);
            // The tick is fired by hand, so the test does not depend on the timer's interval.
            f.TimerLoop->OnTimer(f.TimerLoop);
        },
        [&](TFZarnellRAWAdjust& f) {
            keep(f);
            EXPECT_FALSE(f.CBUseDefault->Checked());  // a change of the controls unticks it
            f.StopClick();
        },
    });
    form->RealTimeClick();
    ASSERT_EQ(pictures.size(), 6u);
    // One development at the start and one for each of the five changes; the sixth step only
    // stops.
    EXPECT_EQ(form->Developments(), 6);
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        // Pixels() returns an empty vector on failure, which would otherwise pass as a difference
        // from its neighbour.
        ASSERT_FALSE(pictures[i].empty());
        EXPECT_NE(pictures[i], pictures[i - 1]) << i;
    }
    EXPECT_FALSE(form->Running());
    EXPECT_TRUE(form->CameraHasMultipliers());
    EXPECT_TRUE(form->BRealTime->Visible());
    EXPECT_FALSE(form->BStop->Visible());
    EXPECT_TRUE(form->BApply->Enabled());
    EXPECT_EQ(form->ClientWidth(), kRawAdjustClientWidth);
    EXPECT_EQ(form->Image1->Width(), 96);
    // A run can start again.
    Script({[](TFZarnellRAWAdjust& f) { f.StopClick(); }});
    form->RealTimeClick();
    // The count goes on from the first run's 6, so it belongs to the window and not to a single
    // run.
    EXPECT_EQ(form->Developments(), 7);
}

TEST_F(RawAdjust, StopWithDefaultsTickedShowsTheDefaults) {
    Custom();
    // Both changes are made within one step and lead to a single further wait: a third wait would
    // have no step and fail the test.
    Script({[](TFZarnellRAWAdjust& f) {
                f.ctbGamma->SetctbPosition(80);
                f.CBUseDefault->SetChecked(true);
            },
            [](TFZarnellRAWAdjust& f) { f.StopClick(); }});
    form->RealTimeClick();
    // The moved slider, 80, is overwritten by the default gamma 0.48, position 48, when the run
    // ends with the box ticked.
    EXPECT_EQ(form->ctbGamma->ctbPosition(), 48);
    EXPECT_FALSE(form->CBUseDefault->Checked());
}

TEST_F(RawAdjust, ACloseDuringTheRunEndsItFirst) {
    Custom();
    // The window has to be visible beforehand, or the checks on Visible() would prove nothing.
    form->Show();
    Script({[](TFZarnellRAWAdjust& f) {
        f.Close();
        EXPECT_TRUE(f.Visible());  // refused while the decode waits
    }});
    form->RealTimeClick();
    EXPECT_FALSE(form->Running());
    // The close is remembered and carried out once the run is over; it causes no second
    // development.
    EXPECT_EQ(form->Developments(), 1);
    EXPECT_FALSE(form->Visible());
}

TEST_F(RawAdjust, ACameraWithoutMultipliersHidesThem) {
    // Leaving out the as-shot neutral gives a file from which no camera multipliers can be read.
    form->SetFileName(dir.Write("plain.dng", WriteDng({.asShotNeutral = false})));
    Custom();
    Script({[](TFZarnellRAWAdjust& f) {
        EXPECT_FALSE(f.CameraHasMultipliers());
        EXPECT_FALSE(f.SE[0]->Visible());
        EXPECT_FALSE(f.BLoadCamera->Visible());
        f.StopClick();
    }});
    form->RealTimeClick();
    EXPECT_TRUE(form->SE[0]->Visible());  // outside the run they show again
}

TEST_F(RawAdjust, LoadCameraValuesWritesTheCamerasMultipliers) {
    Custom();
    // Loading the camera's values asks for another development, so a second step is needed to stop
    // the run.
    Script(
        {[](TFZarnellRAWAdjust& f) { f.LoadCameraClick(); }, [](TFZarnellRAWAdjust& f) { f.StopClick(); }});
    form->RealTimeClick();
    EXPECT_GT(ParseMultiplier(form->SE[0]->Text()), 0.0f);
    EXPECT_GT(ParseMultiplier(form->SE[1]->Text()), 0.0f);
}

TEST_F(RawAdjust, AFileThatIsNoRawPictureStartsNoRun) {
    Custom();
    // A readable bitmap, so the run is refused for the kind of picture and not because the file is
    // broken.
    TBitmap b(8, 6);
    b.SetPixelFormat(pf24bit);
    const std::string bmp = dir / "plain.bmp";
    b.SaveToFile(bmp);
    form->SetFileName(bmp);
    form->OnRealTimeWaiting = [](TFZarnellRAWAdjust&) { ADD_FAILURE() << "waited"; };
    form->RealTimeClick();
    EXPECT_EQ(form->Developments(), 0);
    EXPECT_FALSE(form->Running());
    EXPECT_TRUE(form->BRealTime->Visible());
}

TEST_F(RawAdjust, ApplyReturnsTheSettingsAndShowsTheClosingMessage) {
    // RunRawAdjustWindow makes its own window, so the fixture's is not needed here.
    form.reset();
    TRawColorSettings s;
    s.UseCustom = 1;
    std::string make = "Brontel", model = "Testcam 1";
    // Both answers are queued beforehand because RunRawAdjustWindow blocks until the window and
    // its message are closed. With mrNone given here, the result has to come from ApplyClick.
    responder.Answer("TFZarnellRAWAdjust", mrNone, [](TForm& f) {
        auto& w = dynamic_cast<TFZarnellRAWAdjust&>(f);
        w.ctbContrast->SetctbPosition(150);
        w.ApplyClick();
    });
    responder.Answer("TMultiAskMenu", 1);
    ASSERT_TRUE(RunRawAdjustWindow(dng, make, model, s));
    // Slider position 150 in hundredths comes back as 1.5.
    EXPECT_FLOAT_EQ(s.ContrastValue, 1.5f);
    EXPECT_EQ(make, "Brontel");
    // Nothing left pending proves that the closing message did appear and took its answer.
    EXPECT_EQ(responder.Pending(), 0u);
    const std::vector<int>& shown = controls::NoviceHintsShownList();
    EXPECT_NE(std::find(shown.begin(), shown.end(), 73), shown.end());
    // "Close Window" gives Cancel and asks nothing.
    responder.Answer("TFZarnellRAWAdjust", mrCancel);
    EXPECT_FALSE(RunRawAdjustWindow(dng, make, model, s));
}

// Not a test: the window during a real-time run, saved for a look (run with
// --gtest_also_run_disabled_tests; the files go to $K7_SHOT_DIR, default /tmp).
TEST_F(RawAdjust, DISABLED_Look) {
    const char* env = std::getenv("K7_SHOT_DIR");
    const std::string folder = env ? env : "/tmp";
    DngOptions o;
    o.width = 600, o.height = 400;
    // A chequerboard of 40-pixel squares: at x = 40, y = 0 the sum is odd and gives 2400, at the
    // origin it is even and gives 500.
    o.scene = [](int x, int y, int colour) { return ((x / 40 + y / 40) % 2 ? 2400 : 500) + colour * 300; };
    form->SetFileName(dir.Write("look.dng", WriteDng(o)));
    Custom();
    form->Show();
    // Several rounds of the message loop let the window lay out and paint itself before it is
    // grabbed.
    for (int i = 0; i < 10; ++i) Application->ProcessMessages();
    EXPECT_TRUE(form->grab().save(QString::fromStdString(folder + "/raw_adjust_window.png")));
    Script({[&](TFZarnellRAWAdjust& f) {
        for (int i = 0; i < 10; ++i) Application->ProcessMessages();
        EXPECT_TRUE(f.grab().save(QString::fromStdString(folder + "/raw_adjust_window_run.png")));
        f.StopClick();
    }});
    form->RealTimeClick();
}

}  // namespace
}  // namespace editing
