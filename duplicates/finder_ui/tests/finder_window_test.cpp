// finder_window_test.cpp — the duplicate-finder window through StartSearch with scripted answers:
// a cancelled wizard opens no window, "Advanced Users" opens it without a search, a finished wizard
// searches as soon as it shows; the close question with injected times; "Clear All Fingerprints"
// with its two questions and the gauge; the method pages; and a look at the window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "browser/list/cool_list_view.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_tabs.h"
#include "core/base/program_globals.h"
#include "core/files/file_operation_hooks.h"
#include "core/ui/window_controls.h"
#include "duplicates/finder_ui/finder_window.h"
#include "duplicates/wizard_ui/dup_wizard.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/comctrls.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "tests/harness/fixtures.h"

namespace duplicates {
namespace {

// Drives one finder window over a temporary folder and answers the modal windows it opens by
// script. A test queues its answers in the order it expects the windows, then calls the window's
// methods; checks on the open window run in a callback while it is still modal. Question boxes
// also leave their titles in captions, so a test can tell what was asked and in what order.
// TearDown demands an empty queue, so a window that was expected but never came fails the test
// too.
struct Finder : ::testing::Test {
    TModalResponder responder;
    testing_support::TempDir dir;
    std::unique_ptr<TFZarnellDuplicates> finder;
    std::vector<std::string> captions;
    database::TNotesDatabase noDatabase;
    // Days, as TDateTime counts them, so a minute is 1/(24*60) of a unit.
    double now = 46000.0;

    void SetUp() override {
        // A complaint from the responder becomes a non-fatal failure: the test runs on and may
        // report more.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        core::SupportedImageExtensions = "*.BMP;*.JPG;";
        // Two files with the same name, the same bytes and, from the loop below, the same date:
        // one pair for the name search, which counts it as 2.
        dir.Write("photos/a/x.jpg", "same");
        dir.Write("photos/b/x.jpg", "same");
        // Each write stamps its own time, so both dates are set to one fixed second; otherwise a
        // search that compares dates could miss the pair.
        for (const char* f : {"photos/a/x.jpg", "photos/b/x.jpg"})
            testing_support::SetModificationTime(dir / f, 1200000000);
        // No owner is given, so the unique_ptr alone frees the window.
        finder = std::make_unique<TFZarnellDuplicates>(nullptr);
        finder->AfterConstruction();
        // Leaves both lists as they come in, so no exclusions stored on the machine can change the
        // counts.
        finder->RunPorts.LoadExclusions = [](bool, TStrings&, TStrings&) {};
        finder->RunPorts.Fingerprint.Database = &noDatabase;
        // The elapsed time thus depends on how often the clock is read, not on the speed of the
        // machine.
        finder->Clock = [this] { return now += 1.0 / (24 * 60); };  // a minute a reading
    }
    void TearDown() override {
        // The extension list is a program-wide global and would otherwise carry over into the next
        // test.
        core::SupportedImageExtensions.clear();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Button 1 is Yes, or the plain confirmation of a message; 2 is No, or the second choice. The
    // title is recorded when the box opens, not when the answer is queued.
    void Answer(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& f) { captions.push_back(f.Caption()); });
    }
    std::string Folder() const { return dir / "photos/"; }
};

TEST_F(Finder, CancellingTheWizardOpensNoWindow) {
    // The callback presses the wizard's own button, so the choice is made there and not by the 0.
    responder.Answer("TFZarnellDupWizard", 0,
                     [](TForm& f) { static_cast<TFZarnellDupWizard&>(f).CancelClick(); });
    EXPECT_EQ(finder->StartSearch(Folder(), {}), Folder());
    // The list names every window that was asked, so a lone wizard entry shows that the finder
    // never went modal.
    EXPECT_EQ(responder.Asked(), std::vector<std::string>{"TFZarnellDupWizard"});
}

TEST_F(Finder, AdvancedOpensTheWindowWithoutASearch) {
    responder.Answer("TFZarnellDupWizard", 0,
                     [](TForm& f) { static_cast<TFZarnellDupWizard&>(f).AdvancedClick(); });
    // The callback runs while the window is up, after any search on show would have filled the
    // report; a count of 0 therefore means that none ran.
    responder.Answer("TFZarnellDuplicates", mrCancel, [this](TForm&) {
        EXPECT_EQ(finder->Pane->Report().Count(), 0u);
        EXPECT_EQ(finder->StatusBar1->Panels().Items(0)->Text(), "Current Folder:" + Folder());
        EXPECT_EQ(finder->Controls.ESelected->Caption(), Folder());
    });
    finder->StartSearch(Folder(), {});
}

TEST_F(Finder, AFinishedWizardSearchesAsSoonAsTheWindowShows) {
    responder.Answer("TFZarnellDupWizard", 0, [](TForm& f) {
        auto& w = static_cast<TFZarnellDupWizard&>(f);
        for (int i = 0; i < 6; ++i) w.NextClick();  // the quick name search: 1, 2, 3, 4, 5, 6, 9
        // Six clicks lead from page 1 to page 9; this seventh one finishes the wizard.
        w.NextClick();
    });
    // The search runs while the window is being shown, so its count message comes before the
    // answer that closes the window.
    Answer(1);  // "There are 2 duplicates found."
    responder.Answer("TFZarnellDuplicates", mrCancel, [this](TForm&) {
        EXPECT_EQ(finder->LastRun().Count, 2);
        EXPECT_EQ(finder->Pane->CoolListView1->ItemCount(), 2);
        // Start Search must be usable again once the run has let go of the controls.
        EXPECT_TRUE(finder->SBSearch->Enabled());
    });
    finder->StartSearch(Folder(), {});
    EXPECT_EQ(captions, std::vector<std::string>{"Information"});
}

TEST_F(Finder, TheCloseQuestionFollowsALongSearchButNotAnExactOne) {
    // Each reading of the clock moves a minute; twelve readings apart make a 12-minute search.
    finder->Clock = [this, calls = 0]() mutable { return now + (calls++ == 0 ? 0.0 : 12.0 / (24 * 60)); };
    Answer(1);  // the count message
    finder->Controls.RGHow->SetItemIndex(static_cast<int>(TSearchHow::DateSize));
    // This answer and the one before it press the same button, so the order in which the two boxes
    // come does not matter.
    Answer(1);  // the Date/Time/Size notice
    finder->SBSearchClick();
    // CanClose is called twice after a single search: No must not be remembered, and the second
    // call has to ask again.
    Answer(2);  // "Don't waste your time...": No keeps the window
    EXPECT_FALSE(finder->CanClose());
    Answer(1);
    EXPECT_TRUE(finder->CanClose());
    EXPECT_EQ(captions.back(), "Don't waste your time...");

    // A new clock is needed for the second run. The old one is past its first reading and would
    // give the same time at every call, which makes a search of 0 minutes.
    finder->Clock = [this, calls = 0]() mutable { return now + (calls++ == 0 ? 0.0 : 12.0 / (24 * 60)); };
    finder->Controls.RGHow->SetItemIndex(static_cast<int>(TSearchHow::ExactCopies));
    Answer(2);  // "Twinseek, cleanup...": manual
    finder->SBSearchClick();
    // Counted after the search, so that the search's own questions are left out; an unchanged
    // count then proves that CanClose asked nothing, although this run took 12 minutes as well.
    const std::size_t asked = captions.size();
    EXPECT_TRUE(finder->CanClose());
    EXPECT_EQ(captions.size(), asked);
}

TEST_F(Finder, ClearAllFingerprintsAsksTwiceAndShowsTheGauge) {
    std::vector<int> gauge;
    // Stands in for the database reset and plays its progress calls: -1 opens the gauge, 0 and up
    // set its position, -2 closes it. The gauge is read after each call.
    finder->ClearFingerprints = [&](const database::NotesProgressFn& progress) {
        progress(nullptr, "Database:", -1);
        gauge.push_back(finder->Gauge1->Visible());
        progress(nullptr, "Database:", 40);
        gauge.push_back(finder->Gauge1->Position());
        progress(nullptr, "Database:", -2);
        gauge.push_back(finder->Gauge1->Visible());
    };
    // Three rounds: No; Yes then No; Yes then Yes. Only the last may reach the reset, so the gauge
    // list stays empty until then.
    Answer(2);  // No at the first question
    finder->SBDBDeleteClick();
    EXPECT_TRUE(gauge.empty());
    Answer(1);
    Answer(2);  // No at the last chance
    finder->SBDBDeleteClick();
    EXPECT_TRUE(gauge.empty());
    Answer(1);
    Answer(1);
    finder->SBDBDeleteClick();
    // Visible goes into the int list as 1 or 0: shown after -1, at 40, hidden after -2.
    EXPECT_EQ(gauge, (std::vector<int>{1, 40, 0}));
    EXPECT_EQ(captions.front(), "Deleting fingerprints...");
}

// A month after the last compaction the appearance search offers one; Yes opens the maintenance
// window through the finder's slot, with compaction preselected and the settings folder the search
// read the date from.
TEST_F(Finder, TheCompactionOfferOpensTheMaintenanceWindow) {
    const std::string settings = dir.MakeDir("config");
    // 40 days back is more than a month whatever the month's length, so the offer is due.
    TIniFile(settings + "Tolvaro.ini").WriteFloat("DataBase", "LastCompressed", Now() - 40);
    finder->RunPorts.Fingerprint.SettingsFolder = settings;
    std::vector<std::pair<bool, std::string>> runs;
    DuplicateFinderHooks().RunDatabaseMaintenance = [&](bool compact, const std::string& folder) {
        runs.emplace_back(compact, folder);
    };
    finder->Controls.RGHow->SetItemIndex(static_cast<int>(TSearchHow::Appearance));
    Answer(1);  // "Database Compression:": Yes
    Answer(1);  // the count message
    finder->SBSearchClick();
    // The slot is shared by the whole program and its function refers to the local list, so it is
    // emptied before the test ends.
    DuplicateFinderHooks().RunDatabaseMaintenance = nullptr;
    // One entry only: the offer opens the window once, with the very folder the date was read
    // from.
    EXPECT_EQ(runs, (std::vector<std::pair<bool, std::string>>{{true, settings}}));
    EXPECT_EQ(captions, (std::vector<std::string>{"Database Compression:", "Information"}));
}

TEST_F(Finder, TheMethodShowsItsPage) {
    struct Case {
        TSearchHow how;
        bool appearance, exact;
    };
    // The cases share one window, so each also checks that the page of the case before is gone:
    // ExactCopies must hide the appearance page, and DateSize the exact one.
    for (const Case& c :
         {Case{TSearchHow::NameDateSize, false, false}, Case{TSearchHow::Appearance, true, false},
          Case{TSearchHow::ExactCopies, false, true}, Case{TSearchHow::DateSize, false, false}}) {
        SCOPED_TRACE(int(c.how));
        finder->Controls.RGHow->SetItemIndex(static_cast<int>(c.how));
        // Called directly, so the test does not rely on SetItemIndex raising the click.
        finder->RGHowClick();
        EXPECT_EQ(finder->TSHowClose->TabVisible(), c.appearance);
        EXPECT_EQ(finder->TSExact->TabVisible(), c.exact);
        if (c.appearance) {
            EXPECT_EQ(finder->PageControl1->ActivePage(), finder->TSHowClose);
        }
        if (c.exact) {
            EXPECT_EQ(finder->PageControl1->ActivePage(), finder->TSExact);
        }
    }
}

TEST_F(Finder, TheSplitterKeepsTheStripAndTheListUsable) {
    TSearchResultsPane& pane = *finder->Pane;
    EXPECT_EQ(pane.Splitter2->Hint(), "Drag this to change the size of the thumbnails list");
    EXPECT_TRUE(pane.Splitter2->ShowHint());
    ASSERT_EQ(pane.Splitter2->ResizedControl(), pane.CoolListView1);
    const int start = pane.CoolListView1->Height();
    const int tallest = pane.MaxStripHeight();
    // Without room to grow, the cases at the upper limit would prove nothing.
    ASSERT_GT(tallest, start);
    // Dragging down makes the strip smaller.
    struct Case {
        int strip;  // the height the drag asks for
        bool taken;
    };
    // Each case starts from the height the last one left: 99 is refused, 100 is taken, one above
    // the tallest is refused and leaves 100, the tallest is taken, and the last case restores the
    // start.
    const Case cases[] = {
        {TFZarnellDuplicates::kMinStripHeight - 1, false},
        {TFZarnellDuplicates::kMinStripHeight, true},
        {tallest + 1, false},
        {tallest, true},
        {start, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strip);
        const int before = pane.CoolListView1->Height();
        // A positive move goes down and shrinks the strip: from 100, asking for 99 is MoveBy(1).
        pane.Splitter2->MoveBy(before - c.strip);
        EXPECT_EQ(pane.CoolListView1->Height(), c.taken ? c.strip : before);
        EXPECT_GE(pane.ListView1->Height(), TSearchResultsPane::kMinReportListHeight);
        // List, splitter and strip must fill the panel exactly, with no gap or overlap after a
        // taken or a refused drag.
        EXPECT_EQ(pane.ListView1->Height() + pane.Splitter2->Height() + pane.CoolListView1->Height(),
                  pane.PLists->Height());
    }
}

TEST_F(Finder, TheStripsHintShowsTheFilesNotes) {
    const core::PhotoDatabaseServices saved = core::PhotoDatabaseHooks;
    std::string asked;
    core::PhotoDatabaseHooks.ReadNotesForFile = [&](const std::string& file, std::string& category,
                                                    std::string& keyWords, std::string& notes, bool& lacks) {
        asked = file;
        category = "Trips";
        keyWords = "sea";
        notes = "windy";
        lacks = false;
        return 0;
    };
    std::string text;
    ASSERT_TRUE(finder->Pane->CoolListView1->clvOnHintDataBase);
    finder->Pane->CoolListView1->clvOnHintDataBase(dir / "photos/a/x.jpg", text);
    core::PhotoDatabaseHooks = saved;
    EXPECT_EQ(asked, dir / "photos/a/x.jpg");
    EXPECT_EQ(text,
              "\r   ------------  Database Properties  ------------\r   Category: Trips\r   KeyWords: sea\r"
              "   Notes:    windy");
}

TEST_F(Finder, OnlyOneFinderAtATime) {
    // A finder that the guard let open keeps a second one out, with the guard's message.
    responder.Answer("TFZarnellDupWizard", 0, [this](TForm& f) {
        // Queued from inside the wizard's callback, since the guard's message appears while the
        // first finder is still waiting in its wizard.
        Answer(1);
        EXPECT_EQ(OpenDuplicateFinder(Folder(), {}), "");
        static_cast<TFZarnellDupWizard&>(f).CancelClick();
    });
    // The fixture's own finder was made directly and does not hold the guard; if it did, this
    // outer call would answer "" as well.
    EXPECT_EQ(OpenDuplicateFinder(Folder(), {}), Folder());
    EXPECT_EQ(captions.size(), 1u);
}

// Left out of normal runs; it makes no comparison but saves two pictures to look at, in
// K7_SHOT_DIR or else /tmp.
TEST_F(Finder, DISABLED_LookAfterASearch) {
    responder.Answer("TFZarnellDupWizard", 0,
                     [](TForm& f) { static_cast<TFZarnellDupWizard&>(f).AdvancedClick(); });
    responder.Answer("TFZarnellDuplicates", mrCancel);
    finder->StartSearch(Folder(), {});
    // The modal showing ended with StartSearch, so the window is shown again, this time not modal,
    // to be on screen for the pictures.
    finder->Show();
    Answer(1);
    finder->SBSearchClick();
    // Lets pending layout and paint messages through before the window is grabbed.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    const char* shots = std::getenv("K7_SHOT_DIR");
    EXPECT_TRUE(
        finder->grab().save(QString::fromStdString(std::string(shots ? shots : "/tmp") + "/finder.png")));
    finder->Controls.RGHow->SetItemIndex(static_cast<int>(TSearchHow::Appearance));
    finder->RGHowClick();
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    EXPECT_TRUE(finder->grab().save(
        QString::fromStdString(std::string(shots ? shots : "/tmp") + "/finder_appearance.png")));
    finder->Hide();
}

}  // namespace
}  // namespace duplicates
