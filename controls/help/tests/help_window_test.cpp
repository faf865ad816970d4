// help_window_test.cpp — the Help Tips window over the fixture file: opening at a key, links,
// history, search, printing, keys and the missing-file texts; and the Configure Pop-Ups window.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include "controls/help/configure_popups.h"
#include "controls/help/help_actions.h"
#include "controls/help/help_tips_controls.h"
#include "controls/help/help_tips_window.h"
#include "controls/help/tests/help_fixture.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace controls;
using testing_support::TempDir;

namespace {

// Drives the Help Tips window through its public handlers and reads the result back from its
// controls, over a fixture file of three tips in two categories. Global hooks point the window at
// a temporary copy of that file and collect the commands it sends, and TearDown clears them again.
// Dialogs are answered by the responder, so an answer has to be queued before the call that raises
// the dialog. Tests open the window with Open, and a second Open replaces the window, which ends
// the life of the earlier reference. The Configure Pop-Ups test uses the same responder but
// installs its own settings hooks.
class HelpWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure the responder reports becomes a failure of the running test.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        HelpTipsPath = dir.Write("Tolvaro.rtf", help_testing::kHelpRtf);
        // Records the numbers in order of arrival, so a test can also check that nothing has
        // arrived yet.
        HelpTipsCommandReceiver = [this](int m) { commands.push_back(m); };
        OnNoviceHintQuery = [](bool& allowed, int) { allowed = false; };  // no hint boxes over the text
    }
    void TearDown() override {
        delete HelpTipsWindow();
        QApplication::processEvents();
        // processEvents does not deliver deferred deletions, so they are flushed by type here,
        // while the hooks are still set.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The receiver captures this fixture and must go before the fixture does.
        HelpTipsCommandReceiver = nullptr;
        OnNoviceHintQuery = nullptr;
        HelpTipsPath.clear();
        ShutdownNoviceHints();
    }
    // Answers the next question dialog with `button`, keeping its short text.
    void Expect(int button, std::string* text = nullptr) {
        // The callback runs while the dialog is up, so the string behind `text` must live until
        // then. It receives the short and the long caption joined by a bar.
        responder.Answer("TMultiAskMenu", button, [text](TForm& f) {
            if (text)
                *text = static_cast<core::TMultiAskMenu&>(f).MAskShort->Caption() + "|" +
                        static_cast<core::TMultiAskMenu&>(f).MAsk->Caption();
        });
    }
    TFZarnellTips& Open(const std::string& key) {
        // With false the call does not run a modal loop, so the test can go on working with the
        // open window.
        ShowHelpTip(false, key);
        EXPECT_NE(HelpTipsWindow(), nullptr);
        return *HelpTipsWindow();
    }
    static int LinkPosition(const TFZarnellTips& w, const char* display) {
        // Turns the 0-based index into a 1-based position. Text that is not found gives -1 + 1 =
        // 0, the value that the hint test uses for a place off the links.
        return w.RichEdit1->PlainText().indexOf(display) + 1;
    }

    TempDir dir;
    TModalResponder responder;
    std::vector<int> commands;
};

TEST_F(HelpWindow, OpensAtAKeyAndFollowsLinksBackAndForward) {
    TFZarnellTips& w = Open("welcome");
    EXPECT_EQ(w.Caption(), "Help Tips");
    EXPECT_TRUE(w.RichEdit1->PlainText().startsWith("Tip # 1\n"));
    EXPECT_EQ(w.LTipNumber->Caption(), "Tip: 1 of 3");
    EXPECT_FALSE(w.BBack->Enabled());
    // The link's target is HELPTIPS|finding: the part before the bar picks tip 2, the part after
    // it the anchor.
    w.TextMouseDown(LinkPosition(w, "the help tips"));
    EXPECT_EQ(w.CurrentTip(), 2);
    const int anchor = w.RichEdit1->PlainText().indexOf("Find searches");
    // The caret stands right before "Find", because the anchor mark in front of that word is not
    // part of the shown text.
    EXPECT_EQ(w.RichEdit1->CaretPosition(), anchor);
    EXPECT_TRUE(w.BBack->Enabled());
    EXPECT_EQ(w.TreeView1->SelectedNode(), 2);  // the index node of the tip is selected
    w.BBackClick();
    EXPECT_EQ(w.CurrentTip(), 1);
    EXPECT_FALSE(w.BBack->Enabled());
    EXPECT_TRUE(w.BFore->Enabled());
    w.BForeClick();
    EXPECT_EQ(w.CurrentTip(), 2);
    // Going forward restores the place inside the tip as well as the tip.
    EXPECT_EQ(w.RichEdit1->CaretPosition(), anchor);
}

TEST_F(HelpWindow, TheIndexTreeOpensTipsAndStepsThroughThem) {
    TFZarnellTips& w = Open("welcome");
    // The nodes in order are 0 Getting started, 1 Welcome, 2 Using help, 3 Tools and 4 Cropping;
    // the numbers below refer to these.
    ASSERT_EQ(w.TreeView1->Count(), 5);  // two categories and three entries
    // The placeholder in capitals, @NAME@, is replaced by the name in capitals.
    EXPECT_EQ(w.TreeView1->AllNodes()[1]->Text(), "Welcome to TOLVARO");
    EXPECT_TRUE(w.TreeView1->NodeExpanded(0));
    // The category that does not hold the current tip stays folded.
    EXPECT_FALSE(w.TreeView1->NodeExpanded(3));
    w.TreeView1->OnNodeActivated(4);  // "Cropping"
    EXPECT_EQ(w.CurrentTip(), 3);
    EXPECT_EQ(w.LTipNumber->Caption(), "Tip: 3 of 3");
    w.BPrevClick();  // back over the category node to "Using help"
    EXPECT_EQ(w.CurrentTip(), 2);
    EXPECT_EQ(w.TreeView1->SelectedNode(), 2);
    w.TreeView1->OnNodeActivated(3);  // a category opens nothing
    EXPECT_EQ(w.CurrentTip(), 2);
    // The three entries are tips 1, 3 and 2; activating the category added none.
    EXPECT_EQ(w.History().Entries().size(), 3u);
}

TEST_F(HelpWindow, WindowAndWebLinksLeaveTheTipAlone) {
    std::vector<std::string> urls;
    // The opener is a global hook, so it is kept here and put back at the end.
    const auto savedOpen = HelpTipsOpenUrl;
    HelpTipsOpenUrl = [&](const QUrl& u) {
        urls.push_back(u.toString().toStdString());
        return true;
    };
    // The fixture spells this key in small letters, so the lookup has to ignore case.
    TFZarnellTips& w = Open("WELCOME");
    w.TextMouseDown(LinkPosition(w, "crop a photo"));
    EXPECT_TRUE(commands.empty());  // posted, not sent
    QApplication::processEvents();
    // The link names its target as WM_CROP, and the receiver gets it as this number.
    EXPECT_EQ(commands, std::vector<int>{1233});
    w.TextMouseDown(LinkPosition(w, "our site"));
    EXPECT_EQ(urls, std::vector<std::string>{"http://example.org/"});
    EXPECT_EQ(w.CurrentTip(), 1);
    // Neither link made a history entry, so there is nothing to go back to.
    EXPECT_FALSE(w.BBack->Enabled());
    HelpTipsOpenUrl = savedOpen;
}

TEST_F(HelpWindow, OneWindowKeepsItsPlaceAndAnUnknownKeySaysSo) {
    TFZarnellTips& first = Open("welcome");
    first.SetBounds(40, 50, 600, 420);
    // Copied now, because `first` must not be touched once the deferred deletion below has run.
    const TRect before(first.Left(), first.Top(), first.Width(), first.Height());
    TFZarnellTips& second = Open("crop");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old window goes
    EXPECT_EQ(HelpTipsWindow(), &second);
    EXPECT_EQ(TRect(second.Left(), second.Top(), second.Width(), second.Height()), before);
    EXPECT_EQ(second.CurrentTip(), 3);
    std::string text;
    Expect(1, &text);
    second.ShowTipTopic("nothing", true, true);
    EXPECT_NE(text.find("Help file (Tolvaro.rtf) may be corrupt. The help tip can't be found!"),
              std::string::npos)
        << text;
    // A failed lookup clears the text, so the former tip does not stay on show under the wrong
    // key.
    EXPECT_TRUE(second.RichEdit1->PlainText().isEmpty());
}

TEST_F(HelpWindow, FirstTipIsAnIndexedOneAndHelpShowsTheHelpTip) {
    TFZarnellTips& w = Open("");
    QApplication::processEvents();  // the posted first tip
    // With an empty key the window picks the tip itself. Tips 1 and 2 are the entries of the first
    // category; Cropping, tip 3, would fail here.
    EXPECT_TRUE(w.CurrentTip() == 1 || w.CurrentTip() == 2) << w.CurrentTip();
    EXPECT_EQ(w.History().Entries().size(), 1u);
    w.BNextClick();
    EXPECT_EQ(w.History().Entries().size(), 2u);
    Expect(1);  // the fixture has no "HELP" tip
    w.BHelpClick();
}

TEST_F(HelpWindow, FindGoesOnThroughTheTipsAndLeavesTheClipboard) {
    // A known text on the clipboard shows afterwards whether the search has written to it.
    QApplication::clipboard()->setText("copied by the user");
    TFZarnellTips& w = Open("welcome");
    w.BSearchClick();
    // The word stands twice in tip 3 and nowhere else, so a search from tip 1 has to pass through
    // tip 2.
    w.FindNext("blanks", false, false);
    EXPECT_EQ(w.CurrentTip(), 3);
    const QTextCursor sel = w.RichEdit1->QtEdit()->textCursor();
    EXPECT_EQ(sel.selectedText(), "blanks");
    const int first = sel.selectionStart();
    w.FindNext("blanks", false, false);
    // textCursor returns a copy, so the selection is fetched again. A later start means that the
    // second "blanks" of the same tip was found.
    EXPECT_GT(w.RichEdit1->QtEdit()->textCursor().selectionStart(), first);
    std::string text;
    Expect(2, &text);  // "No": the search ends
    w.FindNext("blanks", false, false);
    EXPECT_NE(text.find("Finished searching help contents."), std::string::npos);
    EXPECT_EQ(QApplication::clipboard()->text(), "copied by the user");
    w.FindDialog1->Close();
}

TEST_F(HelpWindow, PrintsTheTipToPdf) {
    if (!testing_support::ToolAvailable("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    TFZarnellTips& w = Open("crop");
    const std::string pdf = dir / "tip.pdf";
    // The answer hands the dialog the path of the PDF to write.
    responder.Answer("PrintDialog", TModalAnswer(mrOk, {}, {pdf}));
    w.BitBtn1Click();
    const auto r = testing_support::RunTool("pdftotext", {pdf, "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The angle brackets and the ampersand must come out as plain characters, not be taken for
    // markup.
    EXPECT_NE(r.out.find("Cropping <not> built & ready"), std::string::npos) << r.out;
}

TEST_F(HelpWindow, KeysTimersAndTheMissingFile) {
    TFZarnellTips& w = Open("welcome");
    EXPECT_FALSE(w.BHtml->Visible());
    QTest::keyClick(&w, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(w.BHtml->Visible());
    // The timer survives 31 ticks and stops itself on the 32nd.
    for (int i = 0; i < 31; ++i) w.Timer1Tick();
    EXPECT_TRUE(w.Timer1->Enabled());
    w.Timer1Tick();
    EXPECT_FALSE(w.Timer1->Enabled());
    EXPECT_TRUE(w.LHint->Transparent());
    QTest::keyClick(&w, Qt::Key_Escape);
    // Esc leaves the window to a deferred deletion; after this flush `w` is no longer valid.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(HelpTipsWindow(), nullptr);

    HelpTipsPath = dir / "absent.rtf";
    std::string text;
    Expect(1, &text);
    TFZarnellTips& missing = Open("");
    EXPECT_NE(text.find("HELP FILE IS MISSING!"), std::string::npos) << text;
    EXPECT_NE(text.find("\"absent.rtf\""), std::string::npos) << text;
    // The missing-file text also becomes the content of the help document, with the full path
    // where the dialog named just the file.
    EXPECT_EQ(missing.HelpFile().Document().toPlainText().toStdString(),
              "Missing help file (" + dir / "absent.rtf" + ")");
}

TEST_F(HelpWindow, ConfigurePopupsTakesGivesAndGreys) {
    // The modes and ToolTips differ from what the shown dialog applies below, so each change can
    // be seen.
    TPopupSettings live{
        .NoviceMode = 1, .VCRMode = 2, .ToolTips = false, .FolderPreview = false, .ThumbnailSize = 2};
    std::vector<TPopupSettings> applied;
    GetPopupSettings = [&] { return live; };
    SetPopupSettings = [&](const TPopupSettings& s) { applied.push_back(s); };
    {
        TFZarnellHints form(nullptr);
        form.SetSettings(live);
        // Starts as true, so that the false expected below proves GetSettings wrote it.
        bool reset = true;
        EXPECT_EQ(form.GetSettings(reset), live);
        EXPECT_FALSE(reset);
        form.CBAllTipsHintsOff->SetChecked(true);
        form.CBAllTipsHintsOffClick();
        EXPECT_FALSE(form.RGNoviceHints->Enabled());
        EXPECT_FALSE(form.RGThumbnail->Enabled());
        EXPECT_TRUE(form.CBReset->Enabled());
        form.BDefaultsClick();
        EXPECT_TRUE(form.RGVCR->Enabled());
        EXPECT_EQ(form.GetSettings(reset), DefaultPopupSettings());
    }
    // Shown: the live settings go to the defaults; cancelled: they come back.
    responder.Answer("TFZarnellHints", mrCancel, [&](TForm&) {
        // Within a callback a failed ASSERT leaves just the callback; the test itself goes on.
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_EQ(applied[0].NoviceMode, 0);
        EXPECT_TRUE(applied[0].ToolTips);
        EXPECT_EQ(applied[0].VCRMode, 0);
        EXPECT_FALSE(applied[0].FolderPreview);  // the preview is not one of the samples
    });
    EXPECT_EQ(ShowConfigurePopups(nullptr), mrCancel);
    ASSERT_EQ(applied.size(), 2u);
    // The second call restores the values from before the dialog was shown.
    EXPECT_EQ(applied[1], live);
    // Applied with everything off: the summary box, then the quicker-way dialog.
    applied.clear();
    std::string summary, notice;
    // Both answers are for the same kind of dialog and are used in the order queued: first the
    // summary, then the notice.
    Expect(1, &summary);
    Expect(1, &notice);
    // The answer is mrNone, so the mrOk expected below comes from the click on Button1.
    responder.Answer("TFZarnellHints", mrNone, [](TForm& f) {
        auto& form = static_cast<TFZarnellHints&>(f);
        form.CBAllTipsHintsOff->SetChecked(true);
        form.Button1->Click();
    });
    EXPECT_EQ(ShowConfigurePopups(nullptr), mrOk);
    EXPECT_NE(summary.find("     Folder Preview Properties: (Disabled)"), std::string::npos) << summary;
    EXPECT_NE(notice.find("You have selected to \"Temporarily Disable All Pop-Ups\"."), std::string::npos)
        << notice;
    // back() on an empty vector is undefined, hence the ASSERT.
    ASSERT_FALSE(applied.empty());
    EXPECT_TRUE(applied.back().AllOff);
    // The hooks capture locals of this test by reference, so they must not outlive it.
    GetPopupSettings = nullptr;
    SetPopupSettings = nullptr;
}

TEST_F(HelpWindow, ModalShowsRunTheirOwnLoopAtTheKey) {
    int shownTip = 0;
    // The tip is read inside the loop, because the window is gone once ShowHelpTip returns.
    responder.Answer("TFZarnellTips", mrCancel,
                     [&](TForm& f) { shownTip = static_cast<TFZarnellTips&>(f).CurrentTip(); });
    ShowHelpTip(true, "crop");
    EXPECT_EQ(shownTip, 3);
    EXPECT_EQ(HelpTipsWindow(), nullptr);  // freed when its loop ends
}

TEST_F(HelpWindow, LinksShowTheirNoviceHintsOnce) {
    // SetUp refuses hints through this query; without it they may appear.
    OnNoviceHintQuery = nullptr;
    TFZarnellTips& w = Open("welcome");
    w.TextMouseMove(LinkPosition(w, "the help tips"), TPoint(100, 100));
    EXPECT_EQ(w.RichEdit1->Hint(), "Jump to tip for (the help tips)");
    // Links to tips use hint number 2, links to program windows number 3.
    EXPECT_NE(FindNoviceHint(2), nullptr);
    w.TextMouseMove(LinkPosition(w, "crop a photo"), TPoint(120, 100));
    EXPECT_EQ(w.RichEdit1->Hint(), "Open program window for (crop a photo)");
    EXPECT_NE(FindNoviceHint(3), nullptr);
    w.TextMouseMove(0, TPoint(130, 100));
    EXPECT_EQ(w.RichEdit1->Hint(), "");
    CloseAllNoviceHints();
}

TEST_F(HelpWindow, TheExportCommandWritesIntoTheFolderPicked) {
    TFZarnellTips& w = Open("welcome");
    const std::string folder = dir.MakeDir("web");
    // The text entered here is put in front of the file names in the exported links.
    responder.Answer("InputQuery", TModalAnswer(mrOk, {}, {"/site/help/"}));
    Expect(2);  // not a single large file
    responder.Answer("SelectDirectory", TModalAnswer(mrOk, {}, {folder}));
    w.BHtmlClick();
    const std::string index = testing_support::ReadText(folder + "/help.html");
    // The file name is built from the tip's key in small letters: Crop becomes help_crop.html.
    EXPECT_NE(index.find("<a href=\"/site/help/help_crop.html\">Cropping</a>"), std::string::npos) << index;
    EXPECT_FALSE(testing_support::ReadText(folder + "/help_crop.html").empty());
}

TEST_F(HelpWindow, UnderAModalWindowTheHelpWindowIsItsChild) {
    QDialog modal;
    modal.setModal(true);
    modal.show();
    // Without an active modal widget the parent check below would prove nothing.
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    TFZarnellTips& w = Open("crop");
    EXPECT_EQ(w.parentWidget(), &modal);  // so that Qt lets it take input
    EXPECT_TRUE(w.isWindow());
    // Leaving the function destroys `modal` and with it its child, the help window, before
    // TearDown runs.
    modal.hide();
}

}  // namespace
