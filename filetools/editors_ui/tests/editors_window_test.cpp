// editors_window_test.cpp — the editor run with a fake editor that records its arguments, the
// configuration window's type assignment and save, the quick pick, the "Edit with" items, and
// the alternate programs window with its NETSC rule and focus request.
#include <gtest/gtest.h>

#include <QWidget>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "controls/hints/novice_hints.h"
#include "core/ui/question_dialog.h"
#include "filetools/editors/web_folders.h"
#include "filetools/editors_ui/editors_window.h"
#include "filetools/editors_ui/pick_alt_window.h"
#include "filetools/editors_ui/program_edits.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace filetools;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

// Drives the editor windows with no user at the screen. Answers for the expected dialogs are
// queued first, each with a callback that can look at the form while it is open; the call under
// test then consumes them, and the checks read the collected captions, the ini file, or what a
// real shell script wrote about its arguments. An answer has to be queued before the call that
// raises its dialog, and one left unused fails the test on tear-down. The editor state is global,
// so the fixture fills it before a test and clears it afterwards.
constexpr const char* kAsk = "TMultiAskMenu";

struct EditorWindows : ::testing::Test {
    TempDir dir;
    TModalResponder responder;
    std::vector<std::string> asked;  // the caption and short text of every question
    std::string ini = dir / "Tolvaro.ini";

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        TEditorState& s = EditorState();
        // Cleared before filling, because the state outlives a single test and a path or type left
        // in it would change the next one.
        s = {};
        s.IniPath = ini;
        // The order matters: tests address .JPG, .PNG and .GIF as rows 0, 1 and 2.
        s.Types = EditorTypesFromMask("*.JPG;*.PNG;*.GIF");
    }
    void TearDown() override {
        EXPECT_EQ(responder.Pending(), 0u);
        // A hint stays open after the edit that showed it has returned, so it is closed here
        // before the next test looks for one.
        controls::CloseAllNoviceHints();
        EditorState() = {};
    }
    // Queues one answer to a question. Each question adds two entries to `asked`, caption then
    // text, so a size of 2 means exactly one question and asked[1] is its text.
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& form) {
            asked.push_back(form.Caption());
            if (auto* ask = dynamic_cast<core::TMultiAskMenu*>(&form)) asked.push_back(ask->MAsk->Caption());
        });
    }
    // A fake editor: writes the count of its arguments and each on its own line, and touches
    // the picture.
    std::string FakeEditor() {
        // The program's own name holds a space, so launching it also proves that its path is not
        // split. The script finds its folder from $0, which puts args.txt beside it, and the first
        // ">" drops what an earlier run wrote.
        const std::string path =
            dir.Write("editors/fake editor",
                      "#!/bin/sh\nout=\"$(dirname \"$0\")/args.txt\"\necho $# >\"$out\"\n"
                      "for a in \"$@\"; do printf '%s\\n' \"$a\" >>\"$out\"; done\n"
                      "touch \"$1\"\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
};

TEST_F(EditorWindows, EditorGetsThePathWholeWhileTheMainWindowIsDisabled) {
    EditorState().Paths[0] = FakeEditor();
    // A space, double quotes and an apostrophe: if the path were split or requoted on the way, the
    // count or the text in args.txt would differ.
    const std::string photo = dir.Write("My \"best\" photo's.JPG", "x");
    TForm main(nullptr);
    // Starts as true, so the check below also fails when the hook is never called.
    bool enabledDuring = true;
    TEditRunHooks hooks;
    hooks.OnBeforeEdit = [&] { enabledDuring = main.Enabled(); };
    Answer(1);  // "Editing file..."
    EXPECT_EQ(EditWithEditor(&main, photo, -1, hooks, false), 0);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(main.Enabled());
    EXPECT_EQ(ReadText(dir / "editors/args.txt"), "1\n" + photo + "\n");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Editing file...");
    // The hint before the edit: number 5, with the by-type sentence.
    ASSERT_NE(controls::FindNoviceHint(5), nullptr);

    // A temporary copy: no warning.
    EXPECT_EQ(EditWithEditor(&main, photo, 1, hooks, true), 0);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(EditorWindows, NoEditorAndAMissingProgramGiveTheirResults) {
    // Digit 0 stands for no editor. With -1 as the editor number the type's digit decides, so the
    // .GIF below ends in the question and result 2.
    SetEditorTypeDigit(EditorState().Types[2], '0');
    const std::string gif = dir.Write("a.gif", "x");
    Answer(1);
    EXPECT_EQ(EditWithEditor(nullptr, gif, -1, {}, true), 2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("NO EDITOR assigned to file type of \".GIF\""), std::string::npos);

    // Editor numbers count from 1 while Paths counts from 0, so this is the program that number 2
    // runs below.
    EditorState().Paths[1] = dir / "editors/not there";
    Answer(1);  // the launcher's "couldn't run"
    EXPECT_EQ(EditWithEditor(nullptr, dir.Write("b.jpg", "x"), 2, {}, true), 1);
    // Editor 2 is still missing, yet a missing picture gives 0 and not 1, and no answer is queued
    // because no question is expected.
    EXPECT_EQ(EditWithEditor(nullptr, dir / "missing.jpg", 2, {}, true), 0);
}

TEST_F(EditorWindows, TypeAssignmentAndDoneStoreSettingsAndMenu) {
    EditorState().Paths[0] = FakeEditor();
    TEditorsMenu window(nullptr);
    TMenuItem items[kEditorCount] = {TMenuItem(nullptr), TMenuItem(nullptr), TMenuItem(nullptr),
                                     TMenuItem(nullptr), TMenuItem(nullptr)};
    window.SetMenuItems({&items[0], &items[1], &items[2], &items[3], &items[4]}, nullptr);
    ASSERT_EQ(window.ListBox1->Count(), 3);

    // Changing the spin value is what assigns the editor, so the answer must be waiting before
    // SetValue runs.
    Answer(1);  // nothing highlighted
    window.SpinEdit1->SetValue(4);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "Please HIGHLIGHT at least one FILE TYPE before picking an Editor #");

    window.ListBox1->SetSelected(0, true);
    window.ListBox1->SetSelected(2, true);
    window.ListSelectionChanged();
    // The value goes to the highlighted rows 0 and 2; .PNG, not highlighted, keeps its 1.
    window.SpinEdit1->SetValue(3);
    EXPECT_EQ(window.ListBox1->Items().Strings(0), "[3] .JPG");
    EXPECT_EQ(window.ListBox1->Items().Strings(1), "[1] .PNG");
    window.ListBox1->SetSelected(1, true);
    window.ListSelectionChanged();
    EXPECT_EQ(window.SpinEdit1->Value(), 0);  // the highlighted digits differ

    window.Edits[1]->SetText("/opt/second/ed2");
    window.CBs[1]->SetChecked(false);
    // The window is not run modally here, so the result is set by hand before the store.
    window.SetModalResult(mrOk);
    window.StoreOnClose();
    const TIniFile f(ini);
    // All three rows were highlighted when the spin edit fell to 0, so a stored 3 also shows that
    // this 0 was only displayed and not assigned to them.
    EXPECT_EQ(f.ReadString("Editors", "Type:.JPG", ""), "3");
    EXPECT_EQ(f.ReadString("Editors", "Type:.GIF", ""), "3");
    EXPECT_EQ(f.ReadString("Editors", "Editor#2", ""), "/opt/second/ed2");
    EXPECT_EQ(f.ReadString("Editors", "Editor#2_Quoted", ""), "0");
    // The caption takes only the file name of the path, "ed2" for "/opt/second/ed2"; an editor
    // without a program gets the invitation to configure instead.
    EXPECT_EQ(items[0].Caption(), "Edit with: fake editor");
    EXPECT_EQ(items[1].Caption(), "Edit with: ed2");
    EXPECT_EQ(items[2].Caption(), "Configure Editor Now...");
    EXPECT_EQ(items[2].ImageIndex(), 10);
}

TEST_F(EditorWindows, QuickPickOffersCandidatesAndConfiguredPrograms) {
    EditorState().Paths[2] = "/opt/configured";
    TEditorsMenu window(nullptr);
    // The lookup gives the same path whatever it is asked, so the list does not depend on the
    // programs installed on the machine.
    window.Sources = {[](const std::string&) { return std::string("/opt/viewer"); }, ""};
    std::vector<std::string> offered;
    // Runs while the pick window is open: it notes the rows, then highlights row 1, which the
    // queued mrYes accepts.
    responder.Answer("TFZarnellEditorsQP", mrYes, [&](TForm& form) {
        auto& pick = dynamic_cast<TFZarnellEditorsQP&>(form);
        for (int i = 0; i < pick.ListView1->Count(); ++i)
            offered.push_back(pick.ListView1->Items().Strings(i));
        pick.ListView1->SetItemIndex(1);
    });
    // Unticked first, so that the tick found after the pick must come from the pick itself.
    window.CBs[4]->SetChecked(false);
    window.QuickPick(4);
    ASSERT_EQ(offered.size(), 2u);
    // rfind from position 0 tests only the beginning, so the row may carry more text after the
    // program's name.
    EXPECT_EQ(offered[0].rfind("configured", 0), 0u);
    EXPECT_EQ(window.Edits[4]->Text(), "/opt/viewer");
    EXPECT_TRUE(window.CBs[4]->Checked());

    TFZarnellEditorsQP pick(nullptr);
    pick.SetPrograms({"/opt/a"});
    Answer(1);
    pick.ApplyClick();
    // A result of 0 means that the window would stay open. The question is asked[1] because the
    // pick above was answered by its own callback, which adds nothing to `asked`.
    EXPECT_EQ(pick.ModalResult(), 0);
    EXPECT_NE(asked[1].find("You NEED to select an item"), std::string::npos);
}

TEST_F(EditorWindows, DropsTakeTheLastExistingFile) {
    const std::string a = dir.Write("a.exe", "x"), b = dir.Write("b.exe", "x");
    // The folder stands last and the missing file in between; both are passed over, and of the two
    // real files the later one wins.
    EXPECT_EQ(DroppedProgram({a, dir / "gone", b, dir.MakeDir("folder")}), b);
    EXPECT_EQ(DroppedProgram({dir / "gone"}), "");
}

TEST_F(EditorWindows, AlternateProgramsFollowTheNetscapeRuleAndTheFocusRequest) {
    {
        TIniFile f(ini);
        f.WriteString("WebFolders", "AltHTMLEditor#1", "/opt/netscape.exe");
        // Deliberately not "-edit": seeing this text in the window shows that the rule for the
        // program's name does not overwrite a stored option on loading.
        f.WriteString("WebFolders", "AltHTMLEditor#1Parm", "-stored");
        f.WriteString("WebFolders", "LastPath", "/gallery/");
    }
    LoadWebFolderSettings(ini);
    {
        TFZarnellPickAltIE window(nullptr);
        EXPECT_EQ(window.EParms[1]->Text(), "-stored");  // the stored option is shown
        // Upper case here and lower case in the ini file: the name is matched without regard to
        // case, and changing to another program clears the option again.
        window.Edits[2]->SetText("/opt/NETSCAPE.EXE");
        EXPECT_EQ(window.EParms[2]->Text(), "-edit");
        window.Edits[2]->SetText("/opt/other");
        EXPECT_EQ(window.EParms[2]->Text(), "");
    }
    // Editor 2 asked for: its edit holds the request text, stored as it is on save.
    responder.Answer("TFZarnellPickAltIE", mrOk, [](TForm& form) {
        auto& w = dynamic_cast<TFZarnellPickAltIE&>(form);
        EXPECT_EQ(w.Edits[2]->Text(), "TYPE FILEPATH & NAME OF EDITOR #2");
        // The whole request is selected, so the first key typed replaces it.
        EXPECT_EQ(w.Edits[2]->SelLength(), static_cast<int>(w.Edits[2]->Text().size()));
        w.SaveClick();
    });
    EXPECT_TRUE(RunPickAlternatePrograms(ini, 0x0202));
    EXPECT_EQ(TIniFile(ini).ReadString("WebFolders", "AltHTMLEditor#2", ""),
              "TYPE FILEPATH & NAME OF EDITOR #2");
    // The save must keep keys of the same section that the test did not edit.
    EXPECT_EQ(TIniFile(ini).ReadString("WebFolders", "LastPath", ""), "/gallery/");

    // Cancel leaves file and settings as they were.
    const std::string before = ReadText(ini);
    responder.Answer("TFZarnellPickAltIE", mrCancel, [](TForm& form) {
        // An edit is changed before the cancel, so there is something that could wrongly be
        // stored.
        dynamic_cast<TFZarnellPickAltIE&>(form).Edits[0]->SetText("/opt/changed");
    });
    EXPECT_FALSE(RunPickAlternatePrograms(ini, 0));
    EXPECT_EQ(ReadText(ini), before);
    EXPECT_EQ(WebFolderSettings().AltBrowser, "");
    // The fixture resets only the editor state, so this second global is cleared by the test that
    // loaded it.
    WebFolderSettings() = {};
}

}  // namespace

namespace {

// Not a check: saves the windows as the user sees them, for a look by eye
// (run with --gtest_also_run_disabled_tests; K7_SHOT_DIR names the folder).
TEST_F(EditorWindows, DISABLED_LookForScreenshot) {
    const char* folder = std::getenv("K7_SHOT_DIR");
    const std::string out = folder ? std::string(folder) + "/" : dir.Path();
    EditorState().Paths[0] = FakeEditor();
    EditorState().Paths[2] = "/usr/bin/gimp";
    EditorState().Types =
        EditorTypesFromMask("*.BMP;*.GIF;*.ICO;*.JPE;*.JPEG;*.JPG;*.PCX;*.PNG;*.PSD;*.TGA;*.TIF");
    TEditorsMenu window(nullptr);
    window.Show();
    // Lets the pending show and layout events run, so that the picture is taken of a finished
    // window.
    Application->ProcessMessages();
    window.grab().save(QString::fromStdString(out + "editors_window.png"));
    TFZarnellPickAltIE pick(nullptr);
    pick.Show();
    Application->ProcessMessages();
    pick.grab().save(QString::fromStdString(out + "pick_alt_window.png"));
    TFZarnellEditorsQP qp(nullptr);
    qp.SetPrograms({"/usr/bin/gimp", EditorState().Paths[0]});
    qp.Show();
    Application->ProcessMessages();
    qp.grab().save(QString::fromStdString(out + "quick_pick.png"));
}

}  // namespace
