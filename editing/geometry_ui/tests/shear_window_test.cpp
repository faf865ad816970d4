// shear_window_test.cpp — the 3D / shear window: handlers that bring the perspective and shear
// sliders back to neutral, the Emboss / Twist switch, the enlarge refusal, a record taken on the
// preview applied to a large picture, Esc, a failed full-size render that must leave the
// caller's picture alone, and the grid arrows.
#include <gtest/gtest.h>

#include <QApplication>

#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_tabs.h"
#include "editing/geometry_ui/geometry_commands.h"
#include "editing/geometry_ui/shear_window.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

// Drives the shear window through its public controls and checks slider values, captions, pixels
// and the caller's picture. The generated gradient photo is deterministic, so a second call with
// the same size gives a reference copy. Dialogs are answered by a TModalResponder whose answers
// are queued before the action that opens the dialog. Most tests share a fixture with a 700 x 500
// picture; the record and command tests build their own windows.
std::unique_ptr<TBitmap> Photo(int w, int h) {
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = b->ScanLine(y) + 3 * x;
            // Blue runs 0 to 255 from left to right and green from top to bottom; the max keeps a
            // picture one pixel wide or high from dividing by zero.
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(w - 1, 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(h - 1, 1));
            p[2] = static_cast<std::uint8_t>((x + y) & 255);
        }
    return b;
}

// Holds a window with a picture loaded but not shown. The responder is declared before the form,
// so it is destroyed after it and outlives any dialog the form might open.
struct ShearWindow : ::testing::Test {
    TModalResponder responder;
    std::unique_ptr<TFZarnellShear> form;
    TPicture picture;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The remembered settings outlive a single window, so they are reset here to keep one
        // test's values out of the next.
        PreviousShearSettings() = TShearSettings{};
        form = std::make_unique<TFZarnellShear>(nullptr);
        form->AfterConstruction();
        auto photo = Photo(700, 500);
        picture.Assign(photo.get());
        form->SetPicture(picture);
    }
    // An answer still queued means an expected dialog did not open, which fails the test.
    void TearDown() override { EXPECT_EQ(responder.Pending(), 0u); }
};

// The 700 x 500 picture is halved to a 350 x 250 working copy. The shear ranges are twice that
// copy's sides, 700 and 500, while CTB2 and CTB3 reach its plain width and height.
TEST_F(ShearWindow, SetPictureFitsThePreviewAndSetsRangesFromIt) {
    EXPECT_EQ(form->WorkingSource().Width(), 350);
    EXPECT_EQ(form->WorkingSource().Height(), 250);
    EXPECT_EQ(form->CTB6->ctbMax(), 700);
    EXPECT_EQ(form->CTB6B->ctbMin(), -500);
    EXPECT_EQ(form->CTB2->ctbMax(), 350);
    EXPECT_EQ(form->CTB3->ctbMax(), 250);
    EXPECT_EQ(form->Destination().Width(), 350);  // the neutral perspective: the picture itself
}

TEST_F(ShearWindow, MovingOnePerspectiveSliderWhileTheOtherIsAwayFirstGoesBackToNeutral) {
    form->CTB5B->SetctbPosition(40);  // ratio 2: depth 250 on the right edge
    EXPECT_EQ(form->Edit6->Text(), "250");
    EXPECT_EQ(form->Edit9->Text(), "250");
    EXPECT_EQ(form->LTrackBar5B->Caption(), "2.00");
    // This move is spent on the reset: with CTB5B away from neutral, both sliders and all four
    // edits return to 0 and the 40 is dropped.
    form->CTB4B->SetctbPosition(40);
    EXPECT_EQ(form->CTB4B->ctbPosition(), 0);
    EXPECT_EQ(form->CTB5B->ctbPosition(), 0);
    for (TEdit* e : {form->Edit3, form->Edit6, form->Edit9, form->Edit12}) EXPECT_EQ(e->Text(), "0");
    // The same move made again from neutral takes effect, now on Edit3 and Edit6 and no longer on
    // Edit9.
    form->CTB4B->SetctbPosition(40);
    EXPECT_EQ(form->Edit3->Text(), "250");
    EXPECT_EQ(form->Edit6->Text(), "250");
    EXPECT_EQ(form->Edit9->Text(), "0");
    EXPECT_TRUE(form->CTB2->Enabled());
}

TEST_F(ShearWindow, TheTwoShearSlidersWorkOneAtATime) {
    form->PageControl1->SetActivePage(form->TSShear);
    form->CTB6->SetctbPosition(100);
    EXPECT_EQ(form->LTrackBar6->Caption(), "100");
    // As with the perspective pair, the first move of the second slider clears both, and it has to
    // be repeated to count.
    form->CTB6B->SetctbPosition(50);
    EXPECT_EQ(form->CTB6->ctbPosition(), 0);
    EXPECT_EQ(form->CTB6B->ctbPosition(), 0);
    form->CTB6B->SetctbPosition(50);
    EXPECT_EQ(form->CTB6B->ctbPosition(), 50);
    form->Render(1);
    EXPECT_GT(form->Destination().Height(), 0);
}

// Each effect loads its own positions and ranges, so values left by the previous effect must not
// survive the switch. Going from Emboss to Twist takes CTBEffects from 1200 to 600 and CTBEffects1
// from 2 to 0, and the gray box is turned off.
TEST_F(ShearWindow, EmbossAndTwistSetTheirOwnAdjusters) {
    form->CBCool->SetItemIndex(kEffectEmboss);
    form->EffectChange();
    EXPECT_EQ(form->CTBEffects->ctbPosition(), 1200);
    EXPECT_EQ(form->CTBEffects1->ctbPosition(), 2);
    EXPECT_EQ(form->CTBEffects2->ctbMax(), 8);
    EXPECT_TRUE(form->CBEmbossGray->Checked());
    EXPECT_TRUE(form->CBEmbossGray->Enabled());
    EXPECT_EQ(form->LEffects1->Caption(), "Emboss Left/Right Adjust");
    form->CBCool->SetItemIndex(kEffectTwist);
    form->EffectChange();
    EXPECT_EQ(form->CTBEffects->ctbPosition(), 600);
    EXPECT_EQ(form->CTBEffects1->ctbPosition(), 0);
    EXPECT_EQ(form->CTBEffects1->ctbMax(), 200);
    EXPECT_FALSE(form->CBEmbossGray->Enabled());
    form->CBCool->SetItemIndex(kEffectShadowUpLeft);
    form->EffectChange();
    EXPECT_FALSE(form->CTBEffects1->Enabled());
}

TEST_F(ShearWindow, EnlargingRefusedWhenTheCallerForbidsIt) {
    // Forbidding enlargement clears the box without a question, as no answer is queued yet.
    form->SetEnlargeAllowed(false);
    EXPECT_FALSE(form->CBAllowEnlarge->Checked());
    // Queued before the tick, because the refusal dialog opens inside SetChecked and needs its
    // answer there.
    responder.Answer("TMultiAskMenu", 1);
    form->CBAllowEnlarge->SetChecked(true);
    EXPECT_FALSE(form->CBAllowEnlarge->Checked());
    ASSERT_FALSE(responder.Asked().empty());
    // Applying a record that asks for enlarging meets the same refusal.
    TShearSettings s;
    responder.Answer("TMultiAskMenu", 1);
    form->ApplySettings(s);
    EXPECT_FALSE(form->CBAllowEnlarge->Checked());
}

// A record stores the shear as a fraction of the slider range, not as pixels, so it carries over
// between picture sizes. On the 350 wide preview 350 of 700 gives 0.5; on the 3000 wide picture
// the range is 6000, so 0.5 becomes position 3000.
TEST(ShearWindowRecord, APreviewRecordShearsALargePictureByItsFraction) {
    TModalResponder responder;
    auto photo = Photo(3000, 30);
    TPicture picture;
    picture.Assign(photo.get());
    TShearSettings record;
    {
        TFZarnellShear preview(nullptr);
        preview.AfterConstruction();
        TPicture small;
        auto smallPhoto = Photo(350, 250);
        small.Assign(smallPhoto.get());
        preview.SetPicture(small);
        preview.PageControl1->SetActivePage(preview.TSShear);
        preview.CTB6->SetctbPosition(preview.CTB6->ctbMax() / 2);  // 350 of 700
        preview.GetSettings(record);
    }
    EXPECT_FLOAT_EQ(record.ShearHorz, 0.5f);
    EXPECT_EQ(record.Page, 1);
    TFZarnellShear form(nullptr);
    form.AfterConstruction();
    // The picture goes in before the record, since the slider ranges that the fraction is scaled
    // by come from it.
    form.SetPicture(picture);
    form.ApplySettings(record);
    ASSERT_TRUE(form.ApplyToPicture());
    EXPECT_EQ(form.CTB6->ctbPosition(), 3000);
    EXPECT_EQ(picture.Width(), 6000);  // half of 2 x 3000 added
    EXPECT_EQ(picture.Height(), 30);
    // A successful apply also leaves its settings behind as the previous ones.
    EXPECT_FLOAT_EQ(PreviousShearSettings().ShearHorz, 0.5f);
}

TEST_F(ShearWindow, AFailedFullSizeRenderKeepsTheCallersPicture) {
    form->PageControl1->SetActivePage(form->TSShear);
    form->CTB6->SetctbPosition(200);
    // Throws for the full-size render alone, so preview renders keep working and the window can
    // return to its preview afterwards.
    form->OnRenderStart = [](const TRenderContext& c) {
        if (c.fullQuality) throw std::bad_alloc();
    };
    // Photo gives the same pixels for the same size, so this stands for the picture as it was
    // before the attempt.
    auto before = Photo(700, 500);
    EXPECT_FALSE(form->ApplyToPicture());
    ASSERT_EQ(picture.Width(), 700);
    // Samples 9 rows by 14 columns, 126 points spread over the picture, instead of comparing all
    // 350,000 pixels.
    for (int y = 0; y < 500; y += 61)
        for (int x = 0; x < 700; x += 53)
            ASSERT_EQ(picture.Bitmap().PixelColor(x, y), before->PixelColor(x, y));
    // The Apply button stays in the window, back on the preview with the same settings.
    form->ApplyClick();
    // mrNone keeps the modal window open, and a working width of 350 shows that the full-size
    // source was exchanged for the fitted copy again.
    EXPECT_EQ(form->ModalResult(), mrNone);
    EXPECT_TRUE(form->Image2->Visible());
    EXPECT_EQ(form->WorkingSource().Width(), 350);
    EXPECT_EQ(form->CTB6->ctbPosition(), 200);
}

TEST_F(ShearWindow, EscClosesWithCancelAndLeavesThePicture) {
    // The answer itself carries no result; the callback sends key 27, so the mrCancel must come
    // from the form's own key handler.
    responder.Answer("TFZarnellShear", mrNone, [](TForm& f) {
        char key = 27;
        f.OnKeyPress(&f, key);
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(picture.Width(), 700);
}

TEST_F(ShearWindow, TheBackgroundColourFillsWhatThePictureLeaves) {
    // TColor keeps red in the low byte, so $0000FF is red and equals clRed below.
    responder.Answer("ColorDialog", TModalAnswer(mrOk, {}, {"$0000FF"}));
    form->BackgroundClick();
    EXPECT_EQ(form->PBackground->Color(), 0x0000FF);
    // The cancelled dialog still carries a green colour, which shows that the result code decides
    // and not the colour it returns.
    responder.Answer("ColorDialog", TModalAnswer(mrCancel, {}, {"$00FF00"}));
    form->BackgroundClick();
    EXPECT_EQ(form->PBackground->Color(), 0x0000FF);
    form->PageControl1->SetActivePage(form->TSShear);
    form->CTB6->SetctbPosition(300);
    EXPECT_EQ(form->Destination().PixelColor(1, 1), clRed);  // above the sheared picture's left edge
}

TEST_F(ShearWindow, TheFishEyeFindsItsZoomUntilTheZoomSliderIsMoved) {
    form->PageControl1->SetActivePage(form->TSFishEye);
    form->UpdatePreview();
    // The position is read from the slider and not fixed in the test, because the preview works it
    // out. The label shows it divided by 100, so 150 would read 1.50.
    const int found = form->CTBFishEyeZoom->ctbPosition();
    EXPECT_NE(found, 41);
    char label[16];
    std::snprintf(label, sizeof label, "%4.2f", found / 100.0);
    EXPECT_EQ(form->Label8->Caption(), label);
    // rfind with start 0 can match only at the beginning, so this checks the prefix and leaves the
    // dimensions after it open.
    EXPECT_EQ(form->LFishSize->Caption().rfind("Final Image Dimension: ", 0), 0u);
    form->CTBFishEyeZoom->SetctbPosition(found + 50);
    // Once the slider has been moved by hand, its position has to stay and not be replaced by
    // another search.
    EXPECT_EQ(form->CTBFishEyeZoom->ctbPosition(), found + 50);
    TShearSettings s;
    form->GetSettings(s);
    EXPECT_EQ(s.RenderMode, 0);
    EXPECT_EQ(s.Page, 2);
}

TEST_F(ShearWindow, GridArrowsMoveThePhases) {
    form->Show();
    form->CBGrid->SetChecked(true);
    EXPECT_TRUE(form->SBUp->Visible());
    form->SBUp->Click();
    // The phase wraps within a 20 pixel grid: one step up from 0 gives 19, and one step down
    // returns to 0.
    EXPECT_EQ(form->GridPhaseY(), 19);
    form->SBDown->Click();
    EXPECT_EQ(form->GridPhaseY(), 0);
    form->SBLeft->Click();
    EXPECT_EQ(form->GridPhaseX(), 19);
    // Row 0 and column 19 are black lines, row 1 and column 20 white.
    const TBitmap& d = form->Destination();
    // Column 5 lies clear of the vertical lines and row 7 clear of the horizontal ones, so each
    // check sees a single line.
    EXPECT_EQ(d.PixelColor(5, 0), clBlack);
    EXPECT_EQ(d.PixelColor(5, 1), clWhite);
    EXPECT_EQ(d.PixelColor(19, 7), clBlack);
    EXPECT_EQ(d.PixelColor(20, 7), clWhite);
    form->CBGrid->SetChecked(false);
    EXPECT_FALSE(form->SBUp->Visible());
}

// Runs the whole command twice. A quarter of the slider range is a quarter of twice the width, so
// 200 grows by 100 to 300. The second run is cancelled: it returns false and the width stays at
// 300.
TEST(ShearCommand, AppliesOnTheApplyButton) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    auto photo = Photo(200, 100);
    TPicture picture;
    picture.Assign(photo.get());
    // mrNone leaves closing to the callback, where the click on BSave has to apply the shear and
    // end the window.
    responder.Answer("TFZarnellShear", mrNone, [](TForm& f) {
        auto& shear = static_cast<TFZarnellShear&>(f);
        shear.PageControl1->SetActivePage(shear.TSShear);
        shear.CTB6->SetctbPosition(shear.CTB6->ctbMax() / 4);
        shear.BSave->Click();
    });
    EXPECT_TRUE(RunShearWindow(picture));
    EXPECT_EQ(picture.Width(), 300);
    responder.Answer("TFZarnellShear", mrCancel);
    EXPECT_FALSE(RunShearWindow(picture));
    EXPECT_EQ(picture.Width(), 300);
}

}  // namespace
}  // namespace editing
