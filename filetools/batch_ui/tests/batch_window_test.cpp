// batch_window_test.cpp — "Batch Operation Options": the exclusive step combos, format conversion,
// the format and quality controls, the destination, the STEP 4 check, the continue event, the
// "No BATCH functions?" question and the options handed out.
#include <gtest/gtest.h>

#include <QString>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "filetools/batch_ui/batch_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace filetools;

namespace {

// The STEP 4 message and the "No BATCH functions?" question are both answered under this name.
constexpr const char* kAsk = "TMultiAskMenu";

// Scripts the answers to modal windows, so that the tests run without a user. An answer has to be
// queued before the call that opens its window.
struct BatchWindow : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> asked;
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    // An answer still waiting at the end means that an expected window never opened, and that
    // fails the test.
    void TearDown() override { EXPECT_EQ(responder.Pending(), 0u); }
    // Button 1 is the first choice ("Yes" or "Select BATCH Operation(s)") and 2 the second ("No"
    // or "Exit"). The caption and short text of a TMultiAskMenu are kept in `asked`, so a test can
    // check which question came and how often.
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& form) {
            if (auto* ask = dynamic_cast<core::TMultiAskMenu*>(&form))
                asked.push_back(form.Caption() + "|" + ask->MAskShort->Caption());
        });
    }
    // Sets the item and then runs the handler directly, so the rule against repeated steps is
    // applied as after a user's choice.
    static void Choose(TFZarnellBatch& w, int step, int item) {
        w.CBOrder[step]->SetItemIndex(item);
        w.StepComboChanged(step);
    }
    static std::array<int, 6> Items(const TFZarnellBatch& w) {
        std::array<int, 6> items{};
        for (int i = 0; i < 6; ++i) items[i] = w.CBOrder[i]->ItemIndex();
        return items;
    }
};

TEST_F(BatchWindow, StartsFromTheDefaults) {
    TFZarnellBatch w(nullptr);
    w.Setup("/photos/trip/", {"/photos/trip/a.jpg"}, {});
    EXPECT_EQ(w.Caption(), "Batch Operation Options");
    EXPECT_EQ(Items(w), (std::array<int, 6>{}));
    // "NONE" and the six adjustments, which puts "Resizing" at item 4.
    EXPECT_EQ(w.CBOrder[5]->Items().Count(), 7);
    EXPECT_EQ(w.CBOrder[3]->Items()[4], "Resizing");
    TBatchOptions o;
    // Differs from the expected 92, which shows that the ".JPG" quality comes from the window and
    // replaces the caller's value.
    o.Quality = 5;
    w.GetOptions(o);
    EXPECT_EQ(o.Extension, ".JPG");
    EXPECT_EQ(o.Quality, 92);
    EXPECT_TRUE(o.KeepExif);
    EXPECT_EQ(o.Folder, "/photos/trip/");
    EXPECT_EQ(o.AppendText, "_Adjusted");
    EXPECT_EQ(o.Files, std::vector<std::string>{"/photos/trip/a.jpg"});
    EXPECT_FALSE(w.BBrowse->Enabled());
    EXPECT_FALSE(w.SEJPG->Enabled());
    EXPECT_EQ(w.SEJPG->Value(), 88);
}

TEST_F(BatchWindow, EachAdjustmentIsChosenOnceAndCodesFollowTheOrder) {
    TFZarnellBatch w(nullptr);
    Choose(w, 0, 1);  // Color first
    Choose(w, 2, 1);  // Color third: the first goes back to NONE
    EXPECT_EQ(Items(w), (std::array<int, 6>{0, 0, 1, 0, 0, 0}));
    // Color moves back to the first combo, which already resets the third; setting the third to
    // NONE next changes nothing more.
    Choose(w, 0, 1);
    Choose(w, 2, 0);
    Choose(w, 3, 4);  // Resizing fourth
    TBatchOptions o;
    w.GetOptions(o);
    const std::array<int, 6> codes{int(o.Steps[0]), int(o.Steps[1]), int(o.Steps[2]),
                                   int(o.Steps[3]), int(o.Steps[4]), int(o.Steps[5])};
    // Color (item 1) is code 0, Resizing (item 4) is code 3, and the empty steps are 6.
    EXPECT_EQ(codes, (std::array<int, 6>{0, 6, 6, 3, 6, 6}));
}

TEST_F(BatchWindow, FormatConversionClearsAndDisablesTheSteps) {
    TFZarnellBatch w(nullptr);
    Choose(w, 1, 3);
    w.CBFormatConversion->SetChecked(true);
    // The handler is called directly after the tick is set, here and for the untick below.
    w.FormatConversionClicked();
    EXPECT_EQ(Items(w), (std::array<int, 6>{}));
    EXPECT_FALSE(w.CBOrder[1]->Enabled());
    EXPECT_FALSE(w.LOrder[1]->Enabled());
    // Unticking makes the combos usable again; the test expects nothing about the cleared choice
    // coming back.
    w.CBFormatConversion->SetChecked(false);
    w.FormatConversionClicked();
    EXPECT_TRUE(w.CBOrder[1]->Enabled());
}

TEST_F(BatchWindow, FormatDecidesQualityControlsQualityAndExif) {
    struct Case {
        int ext;
        int quality;
        bool keepExif, jpegVisible, gifVisible;
    };
    // CBJPG at "Good Quality JPG (80)", CBGIF at "Medium Quality GIF (64 Colors)", the caller's 7.
    const Case cases[] = {{0, 80, true, true, false},
                          {1, 7, false, false, false},
                          {2, 3, false, false, true},
                          {3, 7, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        // A new window for each row, so no setting carries over from the row before.
        TFZarnellBatch w(nullptr);
        // Both quality combos are set in every row, and only the one of the chosen format may
        // count: JPEG item 3 gives 80, GIF item 2 gives 3, and the other formats keep the caller's
        // 7.
        w.CBJPG->SetItemIndex(3);
        w.CBGIF->SetItemIndex(2);
        w.CBExtension->SetItemIndex(c.ext);
        w.ExtensionChanged();
        TBatchOptions o;
        o.Quality = 7;
        w.GetOptions(o);
        EXPECT_EQ(o.Extension, kBatchExtensions[c.ext]);
        EXPECT_EQ(o.Quality, c.quality);
        EXPECT_EQ(o.KeepExif, c.keepExif);
        EXPECT_EQ(w.CBJPG->Visible(), c.jpegVisible);
        EXPECT_EQ(w.SEJPG->Visible(), c.jpegVisible);
        EXPECT_EQ(w.CBGIF->Visible(), c.gifVisible);
    }
    TFZarnellBatch w(nullptr);
    w.CBJPG->SetItemIndex(0);
    // Item 0 is "Custom Quality", which enables the spin edit; its 61 then becomes the quality.
    w.JpegQualityChanged();
    w.SEJPG->SetValue(61);
    EXPECT_TRUE(w.SEJPG->Enabled());
    TBatchOptions o;
    w.GetOptions(o);
    EXPECT_EQ(o.Quality, 61);
    // The format is still ".JPG", so the box is enabled and only the missing tick makes KeepExif
    // false.
    w.CBKeepExif->SetChecked(false);
    w.GetOptions(o);
    EXPECT_FALSE(o.KeepExif);
}

TEST_F(BatchWindow, DestinationShowsTheSourceOrTheBrowsedFolder) {
    TFZarnellBatch w(nullptr);
    // Given without a closing separator: the edit shows the path as it is, and only GetOptions
    // adds the slash.
    w.Setup("/photos/trip", {}, {});
    w.RGFolder->SetItemIndex(1);
    w.DestinationClicked();
    EXPECT_TRUE(w.BBrowse->Enabled());
    // Queued before BrowseClicked, which opens the folder dialog and waits for its answer; the
    // path in the last list is the folder it returns.
    responder.Answer("BrowseForFolder", TModalAnswer(mrOk, {}, {"/out/adjusted"}));
    w.BrowseClicked();
    EXPECT_EQ(w.EPath->Text(), "/out/adjusted");
    TBatchOptions o;
    w.GetOptions(o);
    EXPECT_EQ(o.Folder, "/out/adjusted/");
    w.RGFolder->SetItemIndex(0);
    w.DestinationClicked();
    EXPECT_EQ(w.EPath->Text(), "/photos/trip");
    EXPECT_FALSE(w.BBrowse->Enabled());
    // Choosing to browse again brings back the earlier folder without a new dialog.
    w.RGFolder->SetItemIndex(1);
    w.DestinationClicked();
    EXPECT_EQ(w.EPath->Text(), "/out/adjusted");
}

TEST_F(BatchWindow, BadStepFourTextIsRefusedAndCanBeReset) {
    TFZarnellBatch w(nullptr);
    int continued = 0;
    // Counts the continue events; refused text must never reach the owner, so the count has to
    // stay 0.
    w.Setup("/p/", {}, [&](bool&, const TBatchGetOptions&) { ++continued; });
    w.EAppend->SetText("a b");
    // "a b" is long enough but holds a space; "No" leaves it for the user to correct.
    Answer(2);  // "No"
    w.ContinueClicked();
    EXPECT_EQ(w.EAppend->Text(), "a b");
    w.EAppend->SetText("ab");
    Answer(1);  // "Yes"
    w.ContinueClicked();
    EXPECT_EQ(w.EAppend->Text(), "_Adjusted");
    EXPECT_EQ(continued, 0);
    // Even after "Yes" has put in the default text, the window isn't closed: Continue must be
    // pressed again.
    EXPECT_EQ(w.ModalResult(), mrNone);
}

TEST_F(BatchWindow, ContinueAsksTheOwnerWithTheOptionsAndClosesWithOk) {
    // Runs on the modal window and plays the user: sets Rotation and the text, then presses
    // Continue twice.
    const auto prepare = [](TForm& f) {
        auto& w = dynamic_cast<TFZarnellBatch&>(f);
        Choose(w, 0, 2);
        w.EAppend->SetText("[x]_");
        w.ContinueClicked();  // refused by the owner: stays open
        w.ContinueClicked();
    };
    responder.Answer("TFZarnellBatch", 0, prepare);
    int asks = 0;
    TBatchOptions seen, options;
    const bool ok = AskBatchOptions(
        "/p/", {"/p/a.jpg", "/p/b.jpg"},
        [&](const TBatchOptions& o) {
            seen = o;
            // The first request gives 1 > 1, false, and the window stays open; the second gives 2
            // > 1, true, and it closes with OK.
            return ++asks > 1;
        },
        options);
    EXPECT_TRUE(ok);
    EXPECT_EQ(asks, 2);
    EXPECT_EQ(seen.AppendText, "[x]_");
    // The caller's options are filled only after the window has closed with OK; item 2 in the
    // first combo is bsRotation.
    EXPECT_EQ(options.Steps[0], TBatchStep::bsRotation);
    EXPECT_EQ(options.Files.size(), 2u);
    EXPECT_EQ(options.Folder, "/p/");
}

TEST_F(BatchWindow, NoStepsAsksAndExitEndsWithCancel) {
    // Continue passes the text check and the owner's event and sets mrOk; only then does the close
    // check find every step at NONE and ask.
    responder.Answer("TFZarnellBatch", 0,
                     [](TForm& f) { dynamic_cast<TFZarnellBatch&>(f).ContinueClicked(); });
    Answer(2);  // "Exit"
    TBatchOptions options;
    // "Exit" turns the OK into a Cancel, hence false although the owner agreed.
    EXPECT_FALSE(AskBatchOptions(
        "/p/", {}, [](const TBatchOptions&) { return true; }, options));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "No BATCH functions?|You have not selected any BATCH operations.");
}

TEST_F(BatchWindow, NoStepsQuestionCanKeepTheWindowOpen) {
    responder.Answer("TFZarnellBatch", 0, [](TForm& f) {
        auto& w = dynamic_cast<TFZarnellBatch&>(f);
        w.ContinueClicked();  // asked: "Select BATCH Operation(s)" keeps it open
        // Lets waiting events run first, so that a close still under way would show in the next
        // check.
        Application->ProcessMessages();
        EXPECT_TRUE(w.Modal());
        w.CBFormatConversion->SetChecked(true);
        w.FormatConversionClicked();
        w.ContinueClicked();  // format conversion alone asks nothing
    });
    Answer(1);
    TBatchOptions options;
    // With no `mayContinue`, Continue goes ahead without asking an owner.
    EXPECT_TRUE(AskBatchOptions("/p/", {}, {}, options));
    // Still one question after two presses: the ticked format conversion makes the second close
    // pass without asking.
    EXPECT_EQ(asked.size(), 1u);
}

// GoogleTest skips names that begin with DISABLED_ unless told to run them. It checks nothing and
// saves two pictures to look at, in the folder named by the environment variable or in /tmp.
TEST_F(BatchWindow, DISABLED_LookForScreenshot) {
    const char* dir = std::getenv("K7_SHOT_DIR");
    TFZarnellBatch w(nullptr);
    w.Setup("/home/user/Pictures/Holiday 2026/", {}, {});
    Choose(w, 0, 1);
    Choose(w, 1, 4);
    w.Show();
    w.grab().save(QString(dir ? dir : "/tmp") + "/batch_window.png");
    // The second picture shows the GIF quality combo in place of the JPEG controls, and the browse
    // button enabled.
    w.CBExtension->SetItemIndex(2);
    w.ExtensionChanged();
    w.RGFolder->SetItemIndex(1);
    w.DestinationClicked();
    w.grab().save(QString(dir ? dir : "/tmp") + "/batch_window_gif.png");
}

}  // namespace
