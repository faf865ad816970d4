// colour_adjust_form_test.cpp — the colour-adjust editor opened on its own with a counting fake
// colour pass: loading (a 0 x 0 picture, the fitted small preview, the revert file and the clean-up
// of only its own temporary files), the render loop's stop and repeat in both previews, the
// patient mode, collapsed forced requests, preset toggles, zoom levels, defaults and hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <QThread>

#include "controls/hints/novice_hints.h"
#include "controls/xp/cool_track_bar.h"
#include "core/base/program_globals.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

// Builds a test picture whose blue follows x and green follows y, with red fixed at 128, so pixels
// can be told apart by position. The casts wrap at 256: column 300 gets blue 44.
std::unique_ptr<TBitmap> Picture(int w, int h) {
    auto picture = std::make_unique<TBitmap>();
    TBitmap& b = *picture;
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 128;
        }
    return picture;
}

// Gives each test a new editor whose colour pass is replaced by one that records its input and
// copies source to target. Tests steer it through the sliders, use during to step in while a pass
// runs, and then read passes to see what was asked for.
struct Editor : ::testing::Test {
    TFColorAdjust* form = nullptr;
    std::vector<TColorPassInput> passes;
    // What the fake does during pass n (0-based), as a user's change in mid-pass.
    std::function<void(int n)> during;

    void SetUp() override {
        // ColorPass is a global shared by all editors, so it is reset before and after each test;
        // a leftover stop request or busy count would change the next one.
        ColorPass = TColorPassControl{};
        form = new TFColorAdjust(nullptr);
        form->AfterConstruction();
        form->RunPass = [this](const TColorPassInput& in, TColorPassOutput& out) {
            // As the real pass: the stop request is cleared when it starts; an interactive pass
            // stops at it, an uninterrupted one only reports it at its end.
            ColorPass.StopRequested = false;
            // Copied before during runs, so an entry keeps the settings its pass started with even
            // if the slider moves in the middle of it.
            passes.push_back(in);
            // Counts from the last passes.clear(), so a test that clears the list sees its next
            // pass as number 0.
            const int n = static_cast<int>(passes.size()) - 1;
            // Called after the stop request is cleared and before it is read into Aborted; a
            // slider moved in here therefore looks like a change made during the pass.
            if (during) during(n);
            TBitmap* target = in.FullSize ? in.FullTarget : in.PreviewTarget;
            const TBitmap* source = in.FullSize ? in.FullSource : in.PreviewSource;
            if (target && source) target->Assign(source);
            out.Aborted = ColorPass.StopRequested;
        };
    }
    void TearDown() override {
        // ClosingDeletesOnlyItsOwnTemporaryFiles has already deleted the form and set it to null,
        // which delete accepts.
        delete form;
        ColorPass = TColorPassControl{};
        controls::ShutdownNoviceHints();
    }
    // Asks for an unforced render, which does nothing if no setting has changed since the last
    // one.
    void Render() {
        double marked = 0;
        form->RenderPreview(false, false, marked);
    }
};

// A picture without pixels must start no pass and leave no revert file behind.
TEST_F(Editor, ZeroSizedPictureLoadsNothing) {
    form->LoadImage(TBitmap{}, 1, "/tmp/");
    EXPECT_EQ(form->WorkingCopy().Width(), 0);
    EXPECT_EQ(form->SmallSource().Width(), 0);
    EXPECT_TRUE(passes.empty());
    EXPECT_FALSE(std::filesystem::exists(form->RevertFileName()));
}

TEST_F(Editor, LoadFitsTheSmallPreviewAndWritesTheRevertFile) {
    form->LoadImage(*Picture(600, 400), 1, "/tmp/");
    EXPECT_EQ(form->Caption(), "Color Adjustments");
    EXPECT_EQ(form->WorkingCopy().Width(), 600);
    EXPECT_EQ(form->SmallSource().Width(), 256);
    // 256 / 600 is about 0.427, and 400 times that is 170.7, rounded to 171.
    EXPECT_EQ(form->SmallSource().Height(), 171);
    EXPECT_EQ(form->ImagePreview->Left(), 0);
    // Loading runs a single pass, for the small preview, and that pass may not be interrupted.
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].Mode, pmUninterrupted);
    EXPECT_FALSE(passes[0].FullSize);
    EXPECT_TRUE(form->BAuto->Visible());
    EXPECT_FALSE(form->CBAuto->Visible());
    const std::string base = std::filesystem::path(form->UndoBaseName()).filename().string();
    // rfind with start 0 can match at the beginning alone, so a result of 0 means the name starts
    // with this prefix.
    EXPECT_EQ(base.rfind("~QXundo", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(form->RevertFileName()));
    // The first histogram after loading shows no exposure labels.
    EXPECT_FALSE(form->LOENum->Visible());
    EXPECT_FALSE(form->LUENum->Visible());
}

TEST_F(Editor, ClosingDeletesOnlyItsOwnTemporaryFiles) {
    form->LoadImage(*Picture(60, 40), 0, "/tmp/");
    const std::string revert = form->RevertFileName();
    const std::string folder = std::filesystem::path(revert).parent_path().string();
    // Shares the prefix and the folder with this editor's files, so a clean-up that went by prefix
    // would delete it too and fail the test.
    const std::string other = folder + "/~QXundo99999@.TMP_revert.bmp";
    std::ofstream(other) << "another window's";
    ASSERT_TRUE(std::filesystem::exists(revert));
    delete form;
    // The destructor is what does the clean-up here; the null keeps TearDown from deleting the
    // form again.
    form = nullptr;
    EXPECT_FALSE(std::filesystem::exists(revert));
    EXPECT_TRUE(std::filesystem::exists(other));
    std::filesystem::remove(other);
}

// An uninterrupted pass runs to its end but reports the stop request, and that report makes the
// loop go round again with the new value.
TEST_F(Editor, SliderMovedDuringASmallRenderMakesItReportStoppedAndRenderAgain) {
    form->LoadImage(*Picture(60, 40), 1, "/tmp/");
    passes.clear();
    form->CTBBright->SetctbPosition(20);
    during = [this](int n) {
        // Moving the slider in pass 0 alone lets the loop settle: pass 0 has 20, pass 1 has 30,
        // and then nothing has changed any more.
        if (n == 0) form->CTBBright->SetctbPosition(30);
    };
    Render();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].Mode, pmUninterrupted);
    EXPECT_EQ(passes[0].Brightness, 20);
    EXPECT_EQ(passes[1].Brightness, 30);
    EXPECT_EQ(form->LHighLight->Caption(), "0.30");
    // Nothing changed since: no render.
    passes.clear();
    Render();
    EXPECT_TRUE(passes.empty());
}

TEST_F(Editor, SliderMovedDuringAFullSizeRenderStopsItAndRendersTheNewValue) {
    form->LoadImage(*Picture(60, 40), 1, "/tmp/");
    form->CBFull->SetChecked(true);  // its click runs one uninterrupted pass
    ASSERT_TRUE(form->PPreviewFull->Visible());
    EXPECT_FALSE(form->PPreviewSmall->Visible());
    passes.clear();
    form->CTBBright->SetctbPosition(-40);
    // Drops the message queued by the move to -40, so that the count at the end shows just what
    // the move during the pass adds.
    RemoveAllPostedMessages(form);
    during = [this](int n) {
        if (n == 0) form->CTBBright->SetctbPosition(-50);
    };
    Render();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].Mode, pmInteractive);
    EXPECT_TRUE(passes[0].FullSize);
    EXPECT_EQ(passes[1].Brightness, -50);
    EXPECT_EQ(PostedMessageCount(form, WM_COLOR_RENDER), 0u);  // a running pass is stopped, not queued
}

// Marks drawn into the small preview would falsify the histogram, so a marked render is followed
// by a second, clean one into another bitmap.
TEST_F(Editor, MarkedSmallPreviewRendersTwiceAndClipMarksAskForMinusOne) {
    form->LoadImage(*Picture(60, 40), 1, "/tmp/");
    form->CBDeteriorate->SetItemIndex(1);
    passes.clear();
    form->CTBBright->SetctbPosition(70);
    Render();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].MarkMode, 1);
    EXPECT_EQ(passes[0].PreviewTarget, &form->SmallPreview());
    // The clean copy for the histogram goes elsewhere, uninterrupted and without marks.
    EXPECT_EQ(passes[1].MarkMode, 0);
    EXPECT_EQ(passes[1].Mode, pmUninterrupted);
    EXPECT_NE(passes[1].PreviewTarget, &form->SmallPreview());

    passes.clear();
    double marked = 0;
    // Nothing has changed since the last render, so the first true is needed to force one. The
    // second asks for clip marks, which take precedence over the combo's marking and arrive as
    // mode -1.
    form->RenderPreview(true, true, marked);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].MarkMode, -1);

    // The full-size preview is never marked.
    form->CBFull->SetChecked(true);
    passes.clear();
    form->CTBBright->SetctbPosition(60);
    Render();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].MarkMode, 0);
    EXPECT_FALSE(form->LDeterioration->Enabled());
}

// Restarts are counted between two ticks and judged at the tick, so patient mode begins there and
// not in the middle of the render loop.
TEST_F(Editor, ThreeRestartsWithinOneTickSwitchToPatientMode) {
    form->LoadImage(*Picture(60, 40), 1, "/tmp/");
    form->CBFull->SetChecked(true);
    // Closes the counting period that includes loading and the switch to full size, so the test
    // starts from a clean count.
    form->HandlesTick();
    passes.clear();
    form->CTBHue->SetctbPosition(10);
    during = [this](int n) {
        // Hue goes 10, 11, 12, 13: passes 0 to 2 are each overtaken by a new value and pass 3
        // finishes, which makes four passes and three restarts.
        if (n < 3) form->CTBHue->SetctbPosition(11 + n);
    };
    Render();
    ASSERT_EQ(passes.size(), 4u);
    EXPECT_FALSE(form->Patient());
    form->HandlesTick();
    EXPECT_TRUE(form->Patient());
    during = {};
    passes.clear();
    form->CTBHue->SetctbPosition(40);
    Render();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].Mode, pmPatient);
    EXPECT_FALSE(form->Patient());  // a patient pass resets the detector

    // Two restarts are not enough.
    form->HandlesTick();
    passes.clear();
    form->CTBHue->SetctbPosition(50);
    during = [this](int n) {
        // The slider moves during pass 0 alone, from 50 to 60, so the loop restarts once before
        // the tick.
        if (n < 1) form->CTBHue->SetctbPosition(60);
    };
    Render();
    form->HandlesTick();
    EXPECT_FALSE(form->Patient());
}

// No messages are processed in this test, so requests stay in the queue and can be counted. Plain
// requests pile up, while a forced one removes both the plain ones and an earlier forced one.
TEST_F(Editor, ForcedRequestDropsQueuedOnes) {
    RemoveAllPostedMessages(form);
    form->RequestRender();
    form->RequestRender();
    EXPECT_EQ(PostedMessageCount(form, WM_COLOR_RENDER), 2u);
    form->RequestForcedRender();
    form->RequestForcedRender();
    EXPECT_EQ(PostedMessageCount(form, WM_COLOR_RENDER), 0u);
    EXPECT_EQ(PostedMessageCount(form, WM_COLOR_FORCED_RENDER), 1u);
    // While a pass runs a request only asks it to stop.
    RemoveAllPostedMessages(form);
    // Raising the count by hand stands for a running pass, without having to start one.
    ++ColorPass.Busy;
    form->RequestForcedRender();
    --ColorPass.Busy;
    EXPECT_EQ(PostedMessageCount(form), 0u);
    EXPECT_TRUE(ColorPass.StopRequested);
}

// Stands outside the fixture because ShowColorAdjust makes and frees its own form, and because the
// global FColorAdjust has to be null at the start. The responder plays the user who cancels the
// modal window.
TEST(EditorEntry, OpensOnceShowsModallyAndFreesItself) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    auto photo = Picture(40, 30);
    // The lambda runs while the editor is open, the one moment when its contents can be checked;
    // the form is gone once ShowColorAdjust returns.
    responder.Answer("TFColorAdjust", mrCancel, [](TForm& f) {
        auto& editor = static_cast<TFColorAdjust&>(f);
        EXPECT_EQ(editor.WorkingCopy().Width(), 40);
        EXPECT_TRUE(editor.AlreadyColorAdjusted);
    });
    TBitmap result;
    TColorAdjustRequest request;
    request.picture = photo.get();
    request.alreadyColorAdjusted = true;
    const TColorAdjustResult r = ShowColorAdjust(request, &result);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.modalResult, mrCancel);
    EXPECT_FALSE(r.imageChanged);
    EXPECT_TRUE(r.defaultSettings);
    EXPECT_EQ(result.Width(), 0);  // nothing applied, nothing copied back
    EXPECT_EQ(FColorAdjust, nullptr);

    // A second editor while one is open is refused with the guard's message.
    auto* open = new TFColorAdjust(nullptr);
    open->AfterConstruction();
    // Set by hand so that the entry function believes an editor is open, without running a second
    // modal loop.
    FColorAdjust = open;
    responder.Answer("TMultiAskMenu", mrOk);
    request.alreadyColorAdjusted = false;
    EXPECT_FALSE(ShowColorAdjust(request, &result).opened);
    // No answer left over means the refusal message really came up and took the mrOk.
    EXPECT_EQ(responder.Pending(), 0u);
    // Cleared before the delete so the global doesn't point at a freed form.
    FColorAdjust = nullptr;
    delete open;
}

// The first click puts a group at its default and remembers what it had, the second brings that
// back. Contrast goes 80, 40, 80 and saturation 120, 50, 120.
TEST(PresetToggle, Table) {
    struct Case {
        int shape;
        TAdjustControls start;
        int value;  // the group's first value after one and after two clicks
        int once, twice;
    };
    TAdjustControls contrast80;
    contrast80.contrast = 80;
    TAdjustControls hue30;
    hue30.hue = 30;
    TAdjustControls sensitive;
    sensitive.colorSensitivity = 70;
    TAdjustControls saturation;
    saturation.saturation = 120;
    const Case cases[] = {
        {7, contrast80, 0, 40, 80},        {4, hue30, 0, 0, 30},
        {6, sensitive, 0, 55, 70},         {11, saturation, 0, 50, 120},
        {7, TAdjustControls{}, 0, 40, 40},  // nothing remembered: the initial 40
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // New for each case, so a value remembered by one row can't come back in the next.
        TPresetMemory memory;
        TAdjustControls v = c.start;
        TogglePreset(v, memory, c.shape);
        EXPECT_EQ(PresetGroupValues(v, c.shape)[0], c.once);
        // Checks the whole group, where the line above looks at its first value alone.
        EXPECT_TRUE(PresetGroupAtDefault(v, c.shape));
        TogglePreset(v, memory, c.shape);
        EXPECT_EQ(PresetGroupValues(v, c.shape)[0], c.twice);
    }
}

TEST_F(Editor, PresetButtonsColourAndToggle) {
    form->LoadImage(*Picture(60, 40), 1, "/tmp/");
    form->CTBContrast->SetctbPosition(80);
    Render();
    // Shapes counts from 0 and PresetClick from 1, so Shapes[6] belongs to preset 7. Yellow marks
    // a group off its default and lime one that is at it; BDefault turns yellow as soon as one
    // group is off.
    EXPECT_EQ(form->Shapes[6]->Color(), clYellow);
    EXPECT_EQ(form->BDefault->Color(), clYellow);
    form->PresetClick(7);
    EXPECT_EQ(form->CTBContrast->ctbPosition(), 40);
    // The colours are refreshed by a render, so one is needed before they are checked again.
    Render();
    EXPECT_EQ(form->Shapes[6]->Color(), clLime);
    EXPECT_EQ(form->BDefault->Color(), clLime);
    form->PresetClick(7);
    EXPECT_EQ(form->CTBContrast->ctbPosition(), 80);
}

// Contrast alone is one adjusted group and brings no hint; hue makes it two, and the hint appears
// with the next render.
TEST_F(Editor, TwoAdjustedGroupsShowHint105) {
    form->LoadImage(*Picture(60, 40), 1, "/tmp/");
    form->CTBContrast->SetctbPosition(60);
    Render();
    EXPECT_FALSE(controls::NoviceHintShown(105));
    form->CTBHue->SetctbPosition(20);
    Render();
    EXPECT_TRUE(controls::NoviceHintShown(105));
}

TEST(ZoomLevels, LabelsAndFactors) {
    struct Case {
        int position;
        const char* label;
        double factor;
    };
    // Labels drop the fraction: 1/16 is 6.25 % and reads 6 %, 1/3 reads 33 %. Positions up to 0
    // shrink the picture, 1 is full size and higher ones enlarge it.
    const Case cases[] = {{-4, "Zoom 6%", 1.0 / 16}, {-1, "Zoom 33%", 1.0 / 3}, {0, "Zoom 50%", 0.5},
                          {1, "Zoom 100%", 1},       {4, "Zoom 600%", 6},       {6, "Zoom 1200%", 12}};
    for (const Case& c : cases) {
        EXPECT_STREQ(ZoomLevelAt(c.position).label, c.label);
        EXPECT_DOUBLE_EQ(ZoomLevelAt(c.position).factor, c.factor);
    }
}

TEST_F(Editor, ZoomBelowFullRebuildsTheZoomSource) {
    form->LoadImage(*Picture(64, 40), 1, "/tmp/");
    form->SetZoomLevel(-2, false);
    EXPECT_EQ(form->LZoom->Caption(), "Zoom 25%");
    // At 25 % the source itself is shrunk, 64 x 40 to 16 x 10. Enlarging keeps it at picture size,
    // as the 64 at 400 % below shows.
    EXPECT_EQ(form->ZoomSource().Width(), 16);
    EXPECT_EQ(form->ZoomSource().Height(), 10);
    form->SetZoomLevel(3, false);
    EXPECT_EQ(form->LZoom->Caption(), "Zoom 400%");
    EXPECT_EQ(form->ZoomSource().Width(), 64);
}

TEST_F(Editor, AddOrSubtractRefusesZoomBelowFull) {
    form->LoadImage(*Picture(64, 40), 1, "/tmp/");
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    // The answer must be waiting before the slider moves, because the message comes up from inside
    // that call.
    responder.Answer("TMultiAskMenu", mrOk);
    form->CBRegionType->SetItemIndex(rkAdjust);
    form->Region().DrawMode = dmAdd;
    // Position 0 is 50 %. The form refuses it in add mode and sets the slider back to 1, label
    // included.
    form->CTBZoom1->SetctbPosition(0);
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_EQ(form->CTBZoom1->ctbPosition(), 1);
    EXPECT_EQ(form->LZoom->Caption(), "Zoom 100%");
}

TEST_F(Editor, DefaultSettingsResetTheBalanceAndResetToDefaultsFalseKeepsIt) {
    form->LoadImage(*Picture(60, 40), 1, "/tmp/");
    EXPECT_TRUE(form->HasDefaultSettings());
    form->PFilter->SetColor(RGB(255, 200, 150));
    form->CTBFilter->SetctbPosition(60);
    form->CTBGamma->SetctbPosition(20);
    EXPECT_FALSE(form->HasDefaultSettings());
    // With false the colour balance stays at 60 while gamma returns from 20 to its default of 9;
    // the button below resets both.
    form->ResetToDefaults(false);
    EXPECT_EQ(form->CTBFilter->ctbPosition(), 60);
    EXPECT_EQ(form->CTBGamma->ctbPosition(), 9);
    form->BDefault->Click();
    EXPECT_EQ(form->CTBFilter->ctbPosition(), 0);
    EXPECT_TRUE(form->HasDefaultSettings());
    // The button also updates the remembered settings, so closing right after it would find
    // nothing unapplied.
    EXPECT_TRUE(form->SettingsEqualRemembered());
}

TEST_F(Editor, FullSizeToggleRemembersTheLayoutAndShrinksToTheMinimum) {
    form->LoadImage(*Picture(60, 40), 1, "/tmp/");
    form->CBFull->SetChecked(true);
    form->SetClientWidth(1000);
    form->SetClientHeight(700);
    // Leaving the full size stores 1000 x 700 and then shrinks the window to 765 x 540; switching
    // back on reads the stored layout.
    form->CBFull->SetChecked(false);
    EXPECT_EQ(form->ClientWidth(), 765);
    EXPECT_EQ(form->ClientHeight(), 540);
    EXPECT_EQ(ColorAdjustPlacement.clientWidth, 1000);
    form->CBFull->SetChecked(true);
    EXPECT_EQ(form->ClientWidth(), 1000);
    EXPECT_EQ(form->ClientHeight(), 700);
    // The layout is a global, so it is emptied to keep later tests from opening at this size.
    ColorAdjustPlacement = {};
}

TEST_F(Editor, StepOrderLabels) {
    form->ShowStepOrder();
    // Index and step number don't run in parallel: LO[6] shows 7 while LO[8] shows 8 and LO[13]
    // shows 12, so the labels can't be derived from the index.
    EXPECT_EQ(form->LO[0]->Caption(), "1");    // hue
    EXPECT_EQ(form->LO[6]->Caption(), "7");    // shadows/highlights
    EXPECT_EQ(form->LO[8]->Caption(), "8");    // RGB strength, beside the green slider
    EXPECT_EQ(form->LO[13]->Caption(), "12");  // sepia
}

}  // namespace
}  // namespace editing

namespace editing {
namespace {

// Not a test: opens the editor on a generated photo for a look at it under a real display
// (run with --gtest_also_run_disabled_tests; K7_SHOT_FULL=1 shows the full-size preview).
TEST(EditorLook, DISABLED_ShowForScreenshot) {
    auto photo = std::make_unique<TBitmap>();
    photo->SetPixelFormat(pf24bit);
    photo->SetSize(900, 600);
    // A fixed seed gives the same picture on every run, so two looks can be compared.
    unsigned noise = 12345;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 900; ++x) {
            // Unsigned arithmetic wraps by definition, which this generator relies on. The upper
            // bits are used below because the low ones repeat after a few steps; n lies between
            // -12 and 11.
            noise = noise * 1103515245u + 12345u;
            const int n = static_cast<int>((noise >> 16) % 24) - 12;
            // The horizon waves between rows 340 and 420; larger y is further down, so rows beyond
            // it are ground and the others sky.
            const double hill = 380 + 40 * std::sin(x / 90.0);
            std::uint8_t* p = photo->ScanLine(y) + 3 * x;
            // Clamped before the cast, since converting a double outside 0 to 255 to a byte is
            // undefined.
            const auto level = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); };
            if (y > hill) {
                p[0] = level(30 + n), p[1] = level(90 + (600 - y) / 4 + n), p[2] = level(50 + x / 30 + n);
            } else {
                // Blue, green, red. At row 240 the sky is 195, 140, 150: blue fades and red grows
                // towards the horizon.
                p[0] = level(235 - y / 6), p[1] = level(170 - y / 8), p[2] = level(90 + y / 4);
            }
        }
    auto* form = new TFColorAdjust(nullptr);
    form->AfterConstruction();
    form->LoadImage(*photo, 1, "/tmp/");
    form->Show();
    form->CTBBright->SetctbPosition(25);
    if (std::getenv("K7_SHOT_FULL")) form->CBFull->SetChecked(true);
    const char* seconds = std::getenv("K7_SHOT_SECONDS");
    // Forty ticks of 25 ms make a second, so the default of 10 gives 400 ticks, or ten seconds
    // plus the time spent on messages. Text that is not a number becomes 0 and closes the window
    // at once.
    const int ticks = 40 * (seconds ? std::atoi(seconds) : 10);
    for (int i = 0; i < ticks; ++i) {
        // Show does not run a modal loop, so messages are processed here by hand; without this the
        // window would neither paint nor carry out its queued renders.
        Application->ProcessMessages();
        QThread::msleep(25);
    }
    delete form;
}

}  // namespace
}  // namespace editing
