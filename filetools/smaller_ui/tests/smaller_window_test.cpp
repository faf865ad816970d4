// smaller_window_test.cpp — "Make Dropped photos smaller...": the controls' rules and texts, the
// results read after OK, and the total-size run over pictures, a shortcut and movies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QString>

#include "controls/hints/novice_hints.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/program_globals.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "filetools/smaller/smaller_total.h"
#include "filetools/smaller_ui/smaller_window.h"
#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "tests/harness/fixtures.h"

using namespace filetools;

namespace {

// Drives the real window without a user and compares its texts, results and totals with fixed
// expectations. The fixture queues answers for the dialogs that will open, records the numbers of
// the hints shown, and supplies pictures through a hook that draws them from the size in their
// name, so no real photos are needed. Answers must be queued before the call that opens the
// dialog. The hooks are global, so SetUp installs them and TearDown takes them away again for each
// test.
constexpr const char* kAsk = "TMultiAskMenu";

// A picture of one colour, as big as the file's name says ("p1200x1600.jpg").
std::unique_ptr<TBitmap> Plain(int w, int h) {
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    // One flat colour looks the same after scaling, so a large picture reduced to 480x640 can be
    // expected to encode to as many bytes as one drawn at that size. The measuring test relies on
    // this.
    b->Canvas().Brush().SetColor(TColor(0x306090));
    b->Canvas().FillRect(TRect(0, 0, w, h));
    return b;
}

struct SmallerWindow : ::testing::Test {
    testing_support::TempDir dir;
    TModalResponder responder;
    std::vector<std::string> asked;
    std::vector<int> hints;
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        core::SupportedImageExtensions = "*.JPG;*.PNG;*.MOV;*.AVI;";
        // Only the number is recorded, and the flag passed by reference is left as it came.
        controls::OnNoviceHintQuery = [this](bool&, int number) { hints.push_back(number); };
        core::PictureDisplayHooks.GetPicture = [](const core::TCacheRequest& r, core::TCacheLoadOptions&,
                                                  TPicture& picture, formats::TExifBlock&, bool&, TSize&,
                                                  bool&) {
            int w = 0, h = 0;
            // Skips the slash and the one letter after it, then reads the two numbers.
            // "/p1200x1600.jpg" leaves "1200x1600.jpg", which gives w = 1200 and h = 1600; a name
            // without that pattern counts as a failed load.
            if (std::sscanf(r.FileName.substr(r.FileName.rfind('/') + 2).c_str(), "%dx%d", &w, &h) != 2)
                return false;
            picture.Assign(Plain(w, h).get());
            return true;
        };
    }
    void TearDown() override {
        // An answer still queued means that an expected dialog did not open.
        EXPECT_EQ(responder.Pending(), 0u);
        core::SupportedImageExtensions.clear();
        // This hook captured the fixture, so leaving it set would let a later hint write into a
        // destroyed object.
        controls::OnNoviceHintQuery = nullptr;
        core::PictureDisplayHooks.GetPicture = nullptr;
    }
    // Queues one answer for the next question and notes what it said as "caption|short text|long
    // text", the form the tests search in.
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& form) {
            if (auto* ask = dynamic_cast<core::TMultiAskMenu*>(&form))
                asked.push_back(form.Caption() + "|" + ask->MAskShort->Caption() + "|" +
                                ask->MAsk->Caption());
        });
    }
    std::string Status(TFZarnellSmaller& w) { return w.StatusBar1->Panels().Items(0)->Text(); }
    std::string LastHintText() {
        const auto& windows = controls::NoviceHintWindows();
        if (windows.empty()) return {};
        // The box adds how to close it after the text.
        const std::string text = windows.back()->HintText();
        // If the closing line is missing, find returns npos and substr keeps the whole text.
        return text.substr(0, text.find("\r\rClose hint"));
    }
};

TEST_F(SmallerWindow, ControlsFollowTheChoices) {
    TFZarnellSmaller w(nullptr);
    EXPECT_EQ(w.LSize->Caption(), "74K - 106K per image.");
    EXPECT_EQ(Status(w), "Larger images will be reduced to 640x480 or 480x640");
    EXPECT_FALSE(w.SEWidth->Enabled());
    EXPECT_FALSE(w.SECustom->Enabled());
    EXPECT_TRUE(w.CBCamera->Checked());

    w.RGDimensions->Buttons(kDimensionNoLimit)->Click();  // "DON'T LIMIT"
    EXPECT_EQ(w.LSize->Caption(), "SF=100K, F=77K, M=25K, L=19K");
    EXPECT_EQ(w.LSize->Font().Size(), 8);
    EXPECT_EQ(Status(w), "Larger images will NOT be reduced.");
    EXPECT_FALSE(w.CBQuality->Enabled());
    // The list holds a single 9, which also shows that building the window brought up no hint.
    EXPECT_EQ(hints, std::vector<int>{9});

    w.RGDimensions->Buttons(kDimensionCustom)->Click();  // "Custom Size", then "Limit Width" off
    EXPECT_TRUE(w.CBQuality->Enabled());
    EXPECT_TRUE(w.SEWidth->Enabled());
    // The custom size starts at 600 by 600 with both limits on, so clearing the width leaves the
    // height limit of 600 to report.
    w.CBLimitWidth->SetChecked(false);
    EXPECT_EQ(Status(w), "Larger images will have their heights reduced to 600");
    w.CBLimitHeight->SetChecked(false);  // one limit stays on
    EXPECT_TRUE(w.CBLimitWidth->Checked());
    EXPECT_EQ(Status(w), "Larger images will have their widths reduced to 600");

    w.RGQuality->Buttons(kQualityCustom)->Click();
    EXPECT_TRUE(w.SECustom->Enabled());
    w.SECustom->SetValue(70);  // factor 2.65: e = 180 / 2.65 / 480000 * 600 * 600 = 50.9
    EXPECT_EQ(w.LSize->Caption(), "42K - 61K per image.");
}

TEST_F(SmallerWindow, OkHandsTheResultsOverAndCancelDoesNot) {
    // The queued result is mrNone because the callback ends the dialog itself by pressing BDrop,
    // so the real OK path runs.
    responder.Answer("TFZarnellSmaller", mrNone, [](TForm& form) {
        auto& w = dynamic_cast<TFZarnellSmaller&>(form);
        w.RGDimensions->Buttons(0)->Click();  // 1024x768
        w.RGQuality->Buttons(kQualityCustom)->Click();
        w.SECustom->SetValue(97);
        w.CBCamera->SetChecked(false);
        w.CBQuality->SetChecked(true);
        w.BDrop->Click();
    });
    TSmallerResults r;
    ASSERT_TRUE(AskDropSmallerSettings({}, r));
    EXPECT_EQ(r.MaxWidth, 1024);
    EXPECT_EQ(r.MaxHeight, 768);
    EXPECT_EQ(r.Quality, 97);
    EXPECT_TRUE(r.MaximumQuality);
    EXPECT_FALSE(r.KeepCameraInfo);
    responder.Answer("TFZarnellSmaller", mrCancel);
    EXPECT_FALSE(AskDropSmallerSettings({}, r));
}

TEST_F(SmallerWindow, TotalOfMoviesOnly) {
    const std::string a = dir.Write("a.mov", std::string(300000, 'm'));
    const std::string b = dir.Write("b.avi", std::string(212000, 'm'));
    TFZarnellSmaller w(nullptr);
    w.SetFileList({a, b});
    // One answer serves both movies, so a second notice would find nothing queued. The sizes add
    // up to 300000 + 212000 = 512000 bytes, which is 500KB at 1024 bytes each.
    Answer(1);  // the notice, once
    w.ShowTotalSize();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("You can NOT JPGConvert a movie file"), std::string::npos);
    EXPECT_NE(asked[0].find("b.avi"), std::string::npos) << asked[0];  // the file taken first
    EXPECT_EQ(hints.back(), 11);
    EXPECT_EQ(LastHintText(), "TOTAL size of drop WOULD BE 500KB.");
    EXPECT_TRUE(w.Enabled());
}

TEST_F(SmallerWindow, TotalMeasuresPicturesUprightAndAddsWantedCompanions) {
    // A portrait photo reached through a shortcut, with a comment file; 640x480 Fine.
    const std::string photo = dir.Write("p1200x1600.jpg", "stands for a photo");
    const std::string comment = dir.Write("p1200x1600.jpg.txt", std::string(2048, 'c'));
    const std::string link = dir / "p1200x1600.jpg.lnk";
    ASSERT_EQ(::symlink(photo.c_str(), link.c_str()), 0);
    TFZarnellSmaller w(nullptr);
    // Just the link is dropped, yet the comment file lies beside its target under the target's
    // name, so finding it proves that the link was resolved first.
    w.SetFileList({link});
    Answer(1);  // Yes: the comment file goes too
    w.ShowTotalSize();
    ASSERT_EQ(asked.size(), 1u);
    // A search from the end that may start no later than 0 is a "starts with" test.
    EXPECT_EQ(asked[0].rfind("Associated files found...|NOTE: There are associated files", 0), 0u);
    // The 640x480 limit is turned for a portrait: 1200x1600 divided by 2.5 is 480x640. 90 is the
    // quality that Fine stands for.
    const auto bytes = static_cast<std::int64_t>(formats::EncodeJpegBytes(*Plain(480, 640), 90).size());
    EXPECT_EQ(LastHintText(), DropTotalText(bytes + 2048));
    (void)comment;
}

// Checks nothing and is skipped in a normal run. Run by hand, it saves two pictures of the window
// to the folder in K7_SHOT_DIR, or to /tmp when that is unset.
TEST_F(SmallerWindow, DISABLED_LookForScreenshot) {
    const char* dir = std::getenv("K7_SHOT_DIR");
    TFZarnellSmaller w(nullptr);
    w.Show();
    w.grab().save(QString(dir ? dir : "/tmp") + "/smaller_window.png");
    w.RGDimensions->Buttons(kDimensionCustom)->Click();
    w.RGQuality->Buttons(kQualityCustom)->Click();
    w.grab().save(QString(dir ? dir : "/tmp") + "/smaller_window_custom.png");
}

}  // namespace
