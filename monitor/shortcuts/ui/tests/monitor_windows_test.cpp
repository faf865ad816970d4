// monitor_windows_test.cpp — the countdown on a driven timer, the choice window that closes only
// with OK, the manual auto-fix over real links with a scripted choice window, and the journal
// lines the auto-fix window keeps or gives back.
#include <gtest/gtest.h>

#include <QTimer>
#include <cstdio>

#include "controls/xp/xp_group_box.h"
#include "monitor/journal/rename_journal.h"
#include "monitor/shortcuts/tests/shortcut_links_fixture.h"
#include "monitor/shortcuts/ui/monitor_notes.h"
#include "monitor/shortcuts/ui/shortcut_autofix_window.h"
#include "monitor/shortcuts/ui/shortcut_choice_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace monitor {
namespace {

using testing::Dos;
using testing::JournalLine;
using testing::ReadLink;

// Drives the countdown, the choice window and the manual auto-fix without a user. A
// TModalResponder stands in for the user: answers are queued by window class and used in their
// order. A window nobody queued an answer for calls OnFailure and fails the test, and the
// destructor fails it when an answer is left over, so both surplus and missing questions are
// caught. The journal and link tests work on real files in temporary folders.
class MonitorWindowsTest : public ::testing::Test {
protected:
    MonitorWindowsTest() {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    ~MonitorWindowsTest() override { EXPECT_EQ(responder.Pending(), 0u); }
    TModalResponder responder;
};

TEST_F(MonitorWindowsTest, TheCountdownClosesItselfOnItsFifteenthTick) {
    TFZarnellMonitor3 note(nullptr);
    note.AfterConstruction();
    EXPECT_EQ(note.Caption(), "K7 - Tolvaro Monitor ShortCuts Question?");
    EXPECT_EQ(note.Timer1->interval(), 1000);
    note.Timer1->stop();  // the test drives the ticks
    note.Show();
    // After n ticks the caption shows 16 - n: 14 ticks give 2 with the window still open, and the
    // 15th gives 1 and closes it.
    for (int i = 0; i < 14; ++i) note.Tick();
    EXPECT_TRUE(note.Visible());
    EXPECT_EQ(note.BContinue->Caption(), "Continues in 2");
    note.Tick();
    EXPECT_EQ(note.BContinue->Caption(), "Continues in 1");
    EXPECT_FALSE(note.Visible());
    // The timer has to stop along with the window, or it would go on ticking on a hidden note.
    EXPECT_FALSE(note.Timer1->isActive());
}

TEST_F(MonitorWindowsTest, TheChoiceWindowClosesOnlyWithOkAndConfirmsTheWideChoices) {
    TFZarnellShortCuts3 window(nullptr);
    window.AfterConstruction();
    window.SetShortcutText("/home/u/links/a.lnk");
    // Each slash gets a blank on both sides, except that the text doesn't begin with one.
    EXPECT_EQ(window.Memo1->Text(), "/ home / u / links / a.lnk");
    EXPECT_EQ(window.BSelect->Caption(), "Update Single");
    window.Show();
    // Refused, because no choice has been confirmed and ModalResult is still mrNone.
    window.Close();  // the close box
    EXPECT_TRUE(window.Visible());
    // Index 3 is choice 4, since GetChoice counts from 1. It is one of the choices that reach
    // beyond the single shortcut, so Select has to ask first.
    window.RGUpdate->SetItemIndex(3);
    window.FollowSelection();
    EXPECT_EQ(window.BSelect->Caption(), "Don't Update Folder");
    responder.Answer("TMultiAskMenu", 2);  // No
    window.Select();
    // "No" leaves the result untouched, so the window stays open and Select can be pressed again.
    EXPECT_EQ(window.ModalResult(), mrNone);
    responder.Answer("TMultiAskMenu", 1);  // Yes
    window.Select();
    EXPECT_EQ(window.ModalResult(), mrOk);
    EXPECT_EQ(window.GetChoice(), 4);
    // The same call that was refused above now works, as the result is mrOk.
    window.Close();
    EXPECT_FALSE(window.Visible());
}

TEST_F(MonitorWindowsTest, CancellingTheAutoFixWindowPutsEveryJournalLineBack) {
    testing_support::TempDir dir;
    journal::RenameJournals journals(dir.MakeDir("journal"));
    // One line for a renamed shortcut file and one for a renamed folder. Both must come back, in
    // the same order, although only the folder line concerns targets.
    const std::vector<std::string> lines{JournalLine(2025, 1, 1, "/l/a.lnk", "/l/b.lnk"),
                                         JournalLine(2025, 1, 1, "/h/P/", "/h/Q/")};
    journals.WriteShortCutJournal(true, lines);
    // Two questions follow each other: the window is cancelled, then "Later" is chosen, and that
    // second answer is what keeps the lines.
    responder.Answer("TFZarnellShortCuts2", mrCancel);
    responder.Answer("TMultiAskMenu", 2);  // "Auto-Fix ShortCuts Later"
    RunShortcutAutoFixWindow(&journals);
    std::vector<std::string> waiting;
    journals.ReadShortCutJournal(false, waiting);
    EXPECT_EQ(waiting, lines);
}

TEST_F(MonitorWindowsTest, AJournalOfMovedShortcutFilesOnlyShowsNoWindowAndIsEmptied) {
    testing_support::TempDir dir;
    journal::RenameJournals journals(dir.MakeDir("journal"));
    // Both names are shortcut files, one with its extension in capitals, so the check must ignore
    // case. No target has moved, and the line is used up without a question.
    journals.WriteShortCutJournal(true, {JournalLine(2025, 1, 1, "/l/a.lnk", "/l/b.LNK")});
    RunShortcutAutoFixWindow(&journals);  // an unexpected window fails the test
    std::vector<std::string> waiting;
    journals.ReadShortCutJournal(false, waiting);
    EXPECT_TRUE(waiting.empty());
    EXPECT_TRUE(responder.Asked().empty());
}

TEST_F(MonitorWindowsTest, TheAutoFixRunAsksThroughTheChoiceWindowAndRepointsTheChosenLinks) {
    testing::LinkTree tree;
    const std::int32_t d = Dos(2025, 1, 1);
    const std::string root = tree.Root();
    for (const char* name : {"a", "b", "c", "d"}) tree.File(std::string("P/") + name + ".jpg");
    const std::string a = tree.Link("f1/a.lnk", root + "P/a.jpg", d);
    const std::string b = tree.Link("f1/b.lnk", root + "P/b.jpg", d);
    const std::string c = tree.Link("f2/c.lnk", root + "P/c.jpg", d);
    // Named e because d already holds the date; its target is d.jpg.
    const std::string e = tree.Link("f2/e.lnk", root + "P/d.jpg", d);
    ASSERT_EQ(std::rename((root + "P").c_str(), (root + "Q").c_str()), 0);

    TFZarnellShortCuts2 window(nullptr);
    window.AfterConstruction();
    window.RGWhere->SetItemIndex(1);
    window.WhereChanged();
    EXPECT_TRUE(window.BDrives->Enabled());
    // The drive list is cut down to the temporary tree, so that the run searches nothing else.
    window.CBDrives->Items().Clear();
    window.CBDrives->Items().Add(root);
    window.JournalLines = {JournalLine(2025, 2, 1, root + "P/", root + "Q/")};
    const auto choose = [this](int index) {
        // The item is picked and BSelect pressed, as the user would.
        responder.Answer("TFZarnellShortCuts3", mrNone, [index](TForm& form) {
            auto& choice = static_cast<TFZarnellShortCuts3&>(form);
            choice.RGUpdate->SetItemIndex(index);
            choice.FollowSelection();
            choice.Select();
        });
    };
    choose(2);                             // a: "Update all Shortcuts for this folder" (b is not asked)
    responder.Answer("TMultiAskMenu", 1);  // "Confirm selection...": Yes
    choose(1);                             // c: "Don't update this Shortcut"
    choose(0);                             // e: "Update this Shortcut"
    window.StartFix();
    EXPECT_EQ(window.ModalResult(), mrOk);
    // Four links but three questions: the folder choice made for a also covers b in f1, while c
    // and e in f2 are asked one by one. Only c keeps its old target.
    EXPECT_EQ(window.Outcome().questions, 3);
    EXPECT_EQ(ReadLink(a), root + "Q/a.jpg");
    EXPECT_EQ(ReadLink(b), root + "Q/b.jpg");
    EXPECT_EQ(ReadLink(c), root + "P/c.jpg");
    EXPECT_EQ(ReadLink(e), root + "Q/d.jpg");
    EXPECT_FALSE(window.LAction->Visible());
}

}  // namespace
}  // namespace monitor
