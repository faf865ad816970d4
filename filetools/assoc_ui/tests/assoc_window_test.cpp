// assoc_window_test.cpp — the "Setup File Types" window over a private set of XDG folders: entries
// of one type ticking together, the quick functions, the Vista-class rules, the default-viewer
// test and question, the uninstall, and the message when the user's list cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "controls/xp/xp_button.h"
#include "core/base/program_globals.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "filetools/assoc/tests/xdg_sandbox.h"
#include "filetools/assoc_ui/assoc_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace filetools;
using testing_support::ReadText;

namespace {

// Drives the real window and the entry points against a sandboxed set of XDG folders in which a
// fake viewer owns image/jpeg. Windows are mostly used unshown: the tests call their methods or
// click their buttons, then compare the marks, the default application and the text of the user's
// list. Dialogs are answered by a responder that must be given its answer before the call that
// opens the dialog. Tests pass the version class by hand, 5 for the older rules and 7 for the
// Vista ones, while the free functions take theirs from the environment.
constexpr const char* kMask = "*.BMP;*.GIF;*.JFIF;*.JPE;*.JPEG;*.JPG;*.MOV;*.PNG;*.TIF;*.TIFF";
constexpr const char* kAsk = "TMultiAskMenu";

// The sandbox is declared first, so it is destroyed last and the XDG variables stay redirected
// while the other members go away.
struct AssocWindow : ::testing::Test {
    testing_support::XdgSandbox xdg;
    TModalResponder responder;
    std::vector<std::string> asked;  // caption and long text of every question, in order

    // An unexpected dialog is reported as a test failure. The mask is set because a window built
    // without one falls back to this global, as IsDefaultViewer does.
    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        xdg.InstallFakeViewer();
        core::SupportedImageExtensions = kMask;
    }
    void TearDown() override {
        // An answer left over means that an expected dialog did not appear.
        EXPECT_EQ(responder.Pending(), 0u);
        core::SupportedImageExtensions.clear();
    }
    // Queues one answer and records two strings when the dialog opens, so asked grows by 2 for
    // each question: even positions hold captions, odd ones the long text.
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& form) {
            asked.push_back(form.Caption());
            if (auto* ask = dynamic_cast<core::TMultiAskMenu*>(&form)) asked.push_back(ask->MAsk->Caption());
        });
    }
    // Reads the places at each call, which must come after the sandbox has set the variables.
    static TFileAssociations::Setup Setup(int versionClass) {
        return {TXdgPlaces::FromEnvironment(), "/usr/bin/zarnell", versionClass};
    }
    // A missing extension is reported but does not stop the test, and -1 is then passed on to the
    // caller.
    static int Line(TFZarnellAssoc& w, const std::string& extension) {
        const int i = w.CheckListBox1->Items().IndexOf(extension);
        EXPECT_GE(i, 0) << extension;
        return i;
    }
    static bool Ticked(TFZarnellAssoc& w, const std::string& extension) {
        return w.CheckListBox1->Checked(Line(w, extension));
    }
    // Goes through the list's click path, so CheckClicked runs and the tick rules apply, which
    // setting the mark directly would not show.
    static void Click(TFZarnellAssoc& w, const std::string& extension) {
        w.CheckListBox1->ToggleClickCheck(Line(w, extension));
    }
    std::string JpegDefault() const {
        return DefaultApplicationOf(TXdgPlaces::FromEnvironment(), "image/jpeg");
    }
};

}  // namespace

// Unticks by ".JPG" what was ticked by ".JPEG", to show that any row of the group leads the
// others, and that the TIFF pair is a separate group.
TEST_F(AssocWindow, EntriesOfOneTypeTickTogether) {
    TFZarnellAssoc w(nullptr, Setup(5));
    EXPECT_EQ(w.CheckListBox1->Items().Count(), 10);
    Click(w, ".JPEG");
    for (const char* e : {".JFIF", ".JPE", ".JPEG", ".JPG"}) EXPECT_TRUE(Ticked(w, e)) << e;
    EXPECT_FALSE(Ticked(w, ".BMP"));
    Click(w, ".TIF");
    EXPECT_TRUE(Ticked(w, ".TIFF"));
    Click(w, ".JPG");
    for (const char* e : {".JFIF", ".JPE", ".JPEG", ".JPG"}) EXPECT_FALSE(Ticked(w, e)) << e;
    EXPECT_TRUE(Ticked(w, ".TIF"));

    // Applied through the custom panel: only the ticked types become ours.
    w.ChooseFunction(2);
    w.ContinueClick();
    EXPECT_TRUE(w.PAdvanced->Visible());
    w.Button1->Click();
    EXPECT_TRUE(w.GetApplied());
    EXPECT_EQ(w.ModalResult(), mrOk);
    EXPECT_EQ(DefaultApplicationOf(TXdgPlaces::FromEnvironment(), "image/tiff"), kAssocDesktopId);
    // The JPEG rows were unticked again before applying, so the fake viewer keeps the type.
    EXPECT_EQ(JpegDefault(), "fakeviewer.desktop");
}

// Each step uses a new window, so the marks are read back from the user's list and not remembered
// from the step before.
TEST_F(AssocWindow, QuickAssociateAndRestoreTheSixCommonTypes) {
    EXPECT_FALSE(IsDefaultViewer());
    {
        TFZarnellAssoc w(nullptr, Setup(5));
        w.ChooseFunction(0);
        w.ContinueClick();
        EXPECT_TRUE(w.GetApplied());
    }
    EXPECT_TRUE(IsDefaultViewer());
    EXPECT_EQ(JpegDefault(), kAssocDesktopId);
    {
        TFZarnellAssoc w(nullptr, Setup(5));
        EXPECT_TRUE(Ticked(w, ".GIF"));
        EXPECT_FALSE(Ticked(w, ".PNG"));  // the other marks stay as they were
        w.ChooseFunction(1);
        w.ContinueClick();
        // The flag reports an association made, not a restore, although the window closes with
        // mrOk both times.
        EXPECT_FALSE(w.GetApplied());
    }
    EXPECT_FALSE(IsDefaultViewer());
    EXPECT_EQ(JpegDefault(), "fakeviewer.desktop");
}

TEST_F(AssocWindow, NotTheDefaultViewerWhileOneOfTheSixIsMissingOrUnticked) {
    TFZarnellAssoc(nullptr, Setup(5)).QuickAssociate();
    EXPECT_TRUE(IsDefaultViewer());
    // The program still owns every type here; the answer turns false because ".GIF" is no longer
    // listed.
    core::SupportedImageExtensions = "*.BMP;*.JPE;*.JPEG;*.JPG;*.JFIF";  // no ".GIF"
    EXPECT_FALSE(IsDefaultViewer());
    core::SupportedImageExtensions = kMask;
    // Now all six are listed again, but GIF belongs to the fake viewer, which covers the unticked
    // case.
    xdg.dir.Write("config/mimeapps.list",
                  "[Default Applications]\nimage/gif=fakeviewer.desktop;\n"
                  "image/jpeg=Tolvaro69.Class.desktop;\nimage/bmp=Tolvaro69.Class.desktop;\n");
    EXPECT_FALSE(IsDefaultViewer());
}

TEST_F(AssocWindow, VistaClassRules) {
    // Makes the common types ours first, so that the Vista-class window reads them as already
    // owned and locks them.
    TFZarnellAssoc(nullptr, Setup(5)).QuickAssociate();
    TFZarnellAssoc w(nullptr, Setup(7));
    EXPECT_TRUE(w.RGWhatTypeItems[3]->Visible());
    // A type the system reports as ours cannot be unticked; others can be ticked.
    Click(w, ".JPG");
    EXPECT_TRUE(Ticked(w, ".JPG"));
    Click(w, ".PNG");
    EXPECT_TRUE(Ticked(w, ".PNG"));
    EXPECT_FALSE(Ticked(w, ".TIF"));
    // The quick restore is refused and the fourth function chosen.
    Answer(1);
    w.ChooseFunction(1);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], "Option not available...");
    EXPECT_EQ(w.ChosenFunction(), 3);
    // The fourth function says that there is no such window here and opens the custom panel.
    Answer(1);
    w.ContinueClick();
    EXPECT_TRUE(w.PAdvanced->Visible());
    // Uninstall leaves the associations alone.
    const std::string before = ReadText(xdg.UserList());
    ::setenv("K7_WINDOWS_CLASS", "7", 1);
    RemoveFileAssociations();
    ::unsetenv("K7_WINDOWS_CLASS");
    EXPECT_EQ(ReadText(xdg.UserList()), before);
    EXPECT_EQ(JpegDefault(), kAssocDesktopId);
}

TEST_F(AssocWindow, OtherClassesHaveThreeFunctions) {
    TFZarnellAssoc w(nullptr, Setup(5));
    EXPECT_FALSE(w.RGWhatTypeItems[3]->Visible());
    w.ChooseFunction(1);  // no question here
    EXPECT_EQ(w.ChosenFunction(), 1);
    // 3 is beyond the three functions of this class and is clamped to the last one, 2.
    w.ChooseFunction(3);
    EXPECT_EQ(w.ChosenFunction(), 2);
}

TEST_F(AssocWindow, TheDefaultViewerQuestion) {
    // An answer and a box state, then the two results expected. The four rows cover every
    // combination, showing that the box alone decides the return value and the answer alone
    // decides madeDefault.
    struct Case {
        int answer;
        bool boxTicked;
        bool checkAgain, madeDefault;
    };
    const Case kCases[] = {
        {mrCancel, true, true, false},
        {mrCancel, false, false, false},
        {mrOk, false, false, true},
        {mrOk, true, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << " box " << c.boxTicked);
        // Writes the fake viewer's list again, so a "Yes" from an earlier row does not carry over.
        xdg.InstallFakeViewer();
        responder.Answer("TFZarnellAssoc2", c.answer, [&c](TForm& form) {
            auto& q = dynamic_cast<TFZarnellAssoc2&>(form);
            EXPECT_TRUE(q.CheckBox1->Checked());
            EXPECT_EQ(q.CheckBox1->Caption(), "Always perform this check when starting Tolvaro");
            q.CheckBox1->SetChecked(c.boxTicked);
        });
        // Starts from the opposite of the expected value, so the test fails if the function leaves
        // it untouched.
        bool madeDefault = !c.madeDefault;
        EXPECT_EQ(AskToBecomeDefaultViewer(madeDefault), c.checkAgain);
        EXPECT_EQ(madeDefault, c.madeDefault);
        EXPECT_EQ(IsDefaultViewer(), c.madeDefault);
        if (!c.madeDefault) {
            EXPECT_EQ(ReadText(xdg.UserList()), testing_support::kFakeViewerDefault);
        }
    }
}

// Compares the whole text of the list, so giving back must leave no trace of the program, not just
// a different default.
TEST_F(AssocWindow, UninstallGivesEverythingBackWithoutAWord) {
    TFZarnellAssoc(nullptr, Setup(5)).QuickAssociate();
    RemoveFileAssociations();
    EXPECT_EQ(ReadText(xdg.UserList()), testing_support::kFakeViewerDefault);
    EXPECT_FALSE(DesktopEntryInstalled(TXdgPlaces::FromEnvironment(), kAssocDesktopId));

    // A list that cannot be written: still no message (the responder holds no answer).
    TFZarnellAssoc(nullptr, Setup(5)).QuickAssociate();
    // Makes the second uninstall fail to write. No answer is queued, so a message would be
    // reported by the responder.
    ASSERT_EQ(::chmod(xdg.UserList().c_str(), 0444), 0);
    RemoveFileAssociations();
    EXPECT_TRUE(asked.empty());
}

TEST_F(AssocWindow, AListThatCannotBeWrittenIsNamedInTheMessage) {
    ASSERT_EQ(::chmod(xdg.UserList().c_str(), 0444), 0);
    TFZarnellAssoc w(nullptr, Setup(5));
    Answer(1);
    w.QuickAssociate();
    // Two strings mean exactly one question.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "File associations not changed...");
    // The question dialog opens long paths up at their slashes so they can wrap.
    std::string shown = asked[1];
    // Joins the path again before searching: "/tmp / a" becomes "/tmp/a". Each pass removes two
    // characters, so the loop ends.
    for (auto at = shown.find(" / "); at != std::string::npos; at = shown.find(" / "))
        shown.replace(at, 3, "/");
    EXPECT_NE(shown.find(xdg.UserList()), std::string::npos) << asked[1];
    EXPECT_EQ(ReadText(xdg.UserList()), testing_support::kFakeViewerDefault);
    EXPECT_EQ(JpegDefault(), "fakeviewer.desktop");
}

TEST_F(AssocWindow, TextsAndCancel) {
    TFZarnellAssoc w(nullptr, Setup(5));
    EXPECT_EQ(w.Caption(), "Setup File Types");
    // The source text has its marker in lower case here and in mixed case for Label1, so both
    // spellings must be replaced.
    EXPECT_EQ(w.Label2->Caption(),
              "You can select to have Tolvaro load selected file types when you dbl-click them from the file "
              "manager window.");
    EXPECT_EQ(w.Label1->Caption(), "Types that load Tolvaro by Dbl-Clicking in File Manager/Explorer");
    EXPECT_EQ(w.Memo1->Lines().Count(), 3);
    w.ChooseFunction(2);
    EXPECT_NE(w.STTip->Caption().find("select which file type associations"), std::string::npos);
    w.ContinueClick();
    w.Button2->Click();
    EXPECT_FALSE(w.GetApplied());
    EXPECT_EQ(w.ModalResult(), mrCancel);
    // Cancel must leave the list exactly as it was installed.
    EXPECT_EQ(ReadText(xdg.UserList()), testing_support::kFakeViewerDefault);
}

// Not a test: saves pictures of the window's two panels and of the question to $K7_SHOT_DIR
// (run with --gtest_also_run_disabled_tests).
TEST_F(AssocWindow, DISABLED_LookForScreenshot) {
    const char* folder = std::getenv("K7_SHOT_DIR");
    const std::string out = folder ? std::string(folder) + "/" : QDir::tempPath().toStdString() + "/";
    // A longer mask than the other tests use, so the pictures show a well-filled list.
    core::SupportedImageExtensions =
        "*.ARW;*.AVI;*.BMP;*.CR2;*.EMF;*.EPS;*.GIF;*.ICO;*.JFIF;*.JPE;*.JPEG;*.JPG;*.MOV;*.MPG;*.MPEG;*.NEF;"
        "*.PCX;*.PNG;*.PPM;*.PSD;*.TGA;*.TIF;*.TIFF;*.WMF";
    TFZarnellAssoc(nullptr, Setup(5)).QuickAssociate();
    for (int cls : {5, 7}) {
        TFZarnellAssoc w(nullptr, Setup(cls));
        w.Show();
        // Handles the pending events first, so the window is laid out and painted before it is
        // grabbed.
        Application->ProcessMessages();
        w.grab().save(QString::fromStdString(out + "assoc_main_" + std::to_string(cls) + ".png"));
        w.ChooseFunction(2);
        w.ContinueClick();
        Application->ProcessMessages();
        w.grab().save(QString::fromStdString(out + "assoc_custom_" + std::to_string(cls) + ".png"));
    }
    TFZarnellAssoc2 q(nullptr);
    q.Show();
    Application->ProcessMessages();
    q.grab().save(QString::fromStdString(out + "assoc_question.png"));
}
