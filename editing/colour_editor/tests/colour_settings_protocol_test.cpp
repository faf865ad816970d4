// colour_settings_protocol_test.cpp — the colour editor's settings protocol: records with every
// field away from its default set into the controls and read back, the remembered-settings
// comparison, the channel lists' button colours, "Previous Settings" with its two messages,
// copying the result out, and "Auto Adjust" with the real colour pass.
#include <gtest/gtest.h>

#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_panel.h"
#include "editing/colour_editor/tests/editor_fixture.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {
namespace {

using Protocol = testing::EditorFixture;

TColorSettings Defaults() {
    TColorSettings s;
    InitColorSettings(s);
    return s;
}

// Records with every field away from its default, in three flavours.
std::vector<TColorSettings> Records() {
    std::vector<TColorSettings> out;
    for (int k = 0; k < 3; ++k) {
        TColorSettings s = Defaults();
        s.Contrast = 55 + k, s.Brightness = -30 + 40 * k, s.Gamma = 12 + k;
        s.BrightnessChannel = 1 + k, s.ContrastChannel = 6 - k, s.GammaChannel = 4 + k % 2;
        s.ShadowStrength = 5 - k, s.HighlightStrength = -7 + k;
        s.ShadowFirst = 10 + k, s.ShadowLast = 90 - k, s.HighlightFirst = 160 + k, s.HighlightLast = 250 - k;
        s.StepOrder = DefaultStepOrder();
        std::rotate(s.StepOrder.begin(), s.StepOrder.begin() + 1 + k, s.StepOrder.end());
        s.Saturation = 70 + k, s.Hue = 30 + k;
        s.RGBByStrength = 1;
        s.MoreLessRed = 11 + k, s.MoreLessGreen = -12 - k, s.MoreLessBlue = 13 + k;
        s.ColorRangeColor = RGB(10 + k, 20, 30);
        s.ColorSensitivity = 30 + k, s.ShadeSensitivity = 20 + k;
        s.ColorRangeOn = 1, s.ColorRangeReverse = 1;
        s.BalanceColor = RGB(200, 180 + k, 160), s.BalanceStrength = 40 + k;
        s.AutoLevels = 1, s.AutoColorBalance = 1;
        s.Negative = 1, s.GrayScale = 1, s.Sepia = 1;
        s.RGBShuffle = 1 + k;
        out.push_back(s);
    }
    return out;
}

TEST_F(Protocol, ApplyThenGetGivesTheRecordAndCountsAsRemembered) {
    Load();
    for (const TColorSettings& want : Records()) {
        form->ApplySettings(want);
        TColorSettings got = Defaults();
        form->GetSettings(got);
        EXPECT_EQ(got, want);
        EXPECT_TRUE(form->SettingsEqualRemembered());
        EXPECT_EQ(ColorPass.Busy, 0);
    }
    // The channel lists' buttons follow their channel (the last record: 3, 4, 4).
    EXPECT_EQ(form->CBBrightness->ButtonColor(), RGB(0, 0, 255));
    EXPECT_EQ(form->CBContrast->ButtonColor(), RGB(255, 255, 0));
    EXPECT_EQ(form->CBGamma->ButtonColor(), RGB(255, 255, 0));
    // No question or render came from the change handlers while the record was set.
    EXPECT_TRUE(responder.Asked().empty());
}

TEST_F(Protocol, RememberedComparisonFollowsItsRules) {
    Load();
    form->ApplySettings(Records()[0]);
    // The balance counts as unchanged while either its colour or its strength is.
    form->PFilter->SetColor(RGB(1, 2, 3));
    EXPECT_TRUE(form->SettingsEqualRemembered());
    form->CTBFilter->SetctbPosition(-20);
    EXPECT_FALSE(form->SettingsEqualRemembered());
    form->ApplySettings(Records()[0]);
    form->CTBHue->SetctbPosition(5);
    EXPECT_FALSE(form->SettingsEqualRemembered());
}

TEST_F(Protocol, PreviousSettingsWithoutAnAcceptSaysSoAndKeepsTheDefaults) {
    Load();
    PreviousValid = false;
    PreviousSettings = Defaults();
    form->CTBHue->SetctbPosition(30);
    Answer(1);
    form->PreviousClick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("No previous settings...|", 0), 0u);
    EXPECT_TRUE(form->HasDefaultSettings());

    PreviousValid = true;
    PreviousSettings = Defaults();
    Answer(1);
    form->PreviousClick();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].rfind("Default settings...|", 0), 0u);
    EXPECT_TRUE(form->HasDefaultSettings());

    PreviousSettings = Records()[2];
    form->PreviousClick();  // no message
    EXPECT_EQ(asked.size(), 2u);
    TColorSettings got = Defaults();
    form->GetSettings(got);
    EXPECT_EQ(got, Records()[2]);
    EXPECT_FALSE(form->SettingsEqualRemembered());
    PreviousValid = false;
    PreviousSettings = Defaults();
}

TEST_F(Protocol, CopyResultCopiesTheTargetsRectangle) {
    Load(40, 30);
    auto target = testing::GradientPicture(20, 10);
    for (int y = 0; y < 10; ++y) std::fill_n(target->ScanLine(y), 60, 7);
    form->CopyResultTo(*target);
    EXPECT_EQ(std::memcmp(target->ScanLine(9), form->ZoomResult().ScanLine(9), 60), 0);
}

// A picture of one kind for the real colour pass.
std::unique_ptr<TBitmap> Kind(int kind) {
    auto b = testing::GradientPicture(160, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            std::uint8_t* p = b->ScanLine(y) + 3 * x;
            const int v = kind == 0   ? 60 + (x + y) / 8    // dull and dark
                          : kind == 1 ? 200 + (x * y) % 56  // over-exposed
                                      : (x * 255) / 159;    // a full ramp
            p[0] = p[1] = static_cast<std::uint8_t>(v);
            p[2] = static_cast<std::uint8_t>(std::min(255, v + 10));
        }
    return b;
}

TEST_F(Protocol, AutoAdjustEndsOnRealPicturesAndRestoresTheWindow) {
    form->RunPass = [](const TColorPassInput& in, TColorPassOutput& out) { ApplyColorAdjustments(in, out); };
    for (int kind = 0; kind < 3; ++kind) {
        form->LoadImage(*Kind(kind), 1, "/tmp/");
        form->CBFull->SetChecked(true);
        form->AutoAdjust();
        SCOPED_TRACE(kind);
        EXPECT_TRUE(form->Enabled());
        EXPECT_TRUE(form->CBFull->Checked());
        EXPECT_GE(form->CTBContrast->ctbPosition(), 0);
        EXPECT_LE(form->CTBContrast->ctbPosition(), 160);
        form->CBFull->SetChecked(false);
    }
    // The dull picture gains contrast.
    form->LoadImage(*Kind(0), 1, "/tmp/");
    form->ResetToDefaults(true);
    form->AutoAdjust();
    EXPECT_GT(form->CTBContrast->ctbPosition(), 40);
}

TEST_F(Protocol, AFailingPassDuringAutoAdjustStillRestores) {
    Load();
    int n = 0;
    form->RunPass = [&n](const TColorPassInput& in, TColorPassOutput&) {
        if (++n == 4) throw std::runtime_error("out of memory");
        (void)in;
    };
    form->CBFull->SetChecked(true);
    form->AutoAdjust();
    EXPECT_TRUE(form->Enabled());
    EXPECT_TRUE(form->CBFull->Checked());
}

}  // namespace
}  // namespace editing
