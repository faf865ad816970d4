// rename_window_test.cpp — rename runs in a temporary folder: companions following their picture,
// the roll-back when one cannot follow, names that would leave the folder, the questions before a
// run, and the shortcuts-or-real-files window's answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "controls/xp/xp_button.h"
#include "core/files/file_operation_hooks.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "filetools/rename_ui/rename_window.h"
#include "filetools/rename_ui/shortcut_window.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace filetools;

namespace {

// Puts both windows through real operations: files are written to a temporary folder, the window
// is readied and its run started, and the outcome is read back from the disk, the list and the
// reported renames. Modal questions are answered from a queue, which has to be filled before the
// call that raises them, because that call does not return until the question is closed. The
// rename cases share a fixture with the folder, the list and the queue, while the shortcut case
// and the picture grab build their own objects. The constant is the class name under which answers
// to question forms are queued.
constexpr const char* kAsk = "TMultiAskMenu";

void Write(const std::string& path, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next step looks at it.
    std::ofstream(path, std::ios::binary) << text;
}
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so comparing with a non-empty text
    // also proves that the file is there.
    return std::string(std::istreambuf_iterator<char>(in), {});
}
bool Exists(const std::string& path) {
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link counts as existing even when its target
    // is gone.
    return ::lstat(path.c_str(), &st) == 0;
}

// Windows are locals of each test body and are therefore destroyed before these members, so the
// pointer to the list that Ready hands over stays valid for as long as a window lives.
struct RenameRun : ::testing::Test {
    testing_support::TempDir dir;
    TModalResponder responder;
    std::vector<std::string> asked;  // captions of the questions, in order
    core::TCheckListBoxFix list{nullptr};
    std::string folder;

    void SetUp() override {
        // Turns a failure reported by the responder into a failure of the running test.
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        folder = dir / "";
        // Tests build paths as folder + name without a separator, so the trailing slash has to be
        // there.
        if (folder.back() != '/') folder += '/';
    }
    // An answer left in the queue means that a question the test expected was not asked.
    void TearDown() override { EXPECT_EQ(responder.Pending(), 0u); }
    // Buttons count from 1, so for a Yes/No question 1 is Yes and 2 is No. The caption is recorded
    // when the question appears, which lets a test check both which questions came and in what
    // order.
    void Answer(int button) {
        responder.Answer(kAsk, button, [this](TForm& form) { asked.push_back(form.Caption()); });
    }
    void List(const std::vector<std::string>& names, bool checked) {
        for (const auto& n : names) {
            list.Items().Add(n);
            // The item just added is the last one, so repeated calls append and leave earlier
            // check marks alone.
            list.SetChecked(list.Items().Count() - 1, checked);
        }
    }
    // A window readied as the driver readies it.
    void Ready(TFZarnellRename& w, bool single, int checkedCount, const TAdjustRename& settings) {
        w.SetSettings(settings);
        w.CheckedCount = checkedCount;
        w.SingleFile = single;
        w.CurrentIndex = 0;
        // Index of the last checked item, right only while the checked files fill the list from
        // the top: 2 checked give 1, none give -1.
        w.CheckedIndex = checkedCount > 0 ? checkedCount - 1 : -1;
        w.SetFolderFiles(folder, &list, nullptr);
        w.PrepareShow();
    }
};

// Nothing is checked here, so the run takes the file at CurrentIndex. The edit holds the name
// without its extension ("a" for a.jpg), and typing "b" gives b.jpg. Companions carry the whole
// picture name plus their own extension, so a.jpg.wav becomes b.jpg.wav. The three reported
// renames are the picture, the memo and the comment.
TEST_F(RenameRun, CompanionsFollowTheirPicture) {
    Write(folder + "a.jpg", "picture");
    Write(folder + "a.jpg.wav", "memo");
    Write(folder + "a.jpg.txt", "comment");
    List({"a.jpg"}, false);
    TFZarnellRename w(nullptr);
    TAdjustRename s;
    Ready(w, true, 0, s);
    ASSERT_TRUE(w.SingleNamePanelShown());
    EXPECT_EQ(w.ERenameSimple->Caption(), "a");
    w.ERenameSimple->SetCaption("b");
    w.RenameNowClick();
    EXPECT_EQ(Read(folder + "b.jpg"), "picture");
    EXPECT_EQ(Read(folder + "b.jpg.wav"), "memo");
    EXPECT_EQ(Read(folder + "b.jpg.txt"), "comment");
    EXPECT_FALSE(Exists(folder + "a.jpg"));
    std::vector<std::string> renames;
    std::vector<int> remove;
    w.GetRenameResults(renames, remove);
    EXPECT_EQ(renames.size(), 3u);
    EXPECT_EQ(list.Items()[0], "b.jpg");
    EXPECT_FALSE(w.Running());
}

TEST_F(RenameRun, ACompanionThatCannotFollowRollsThePictureBack) {
    Write(folder + "a.jpg", "picture");
    Write(folder + "a.jpg.wav", "memo");
    Write(folder + "a.jpg.txt", "comment");
    // This file already holds the name the comment of a.jpg would need, which blocks that one
    // companion while the picture and the memo are free to move.
    Write(folder + "b.jpg.txt", "someone else's comment");
    Write(folder + "c.jpg", "other");
    List({"a.jpg", "c.jpg"}, true);
    TFZarnellRename w(nullptr);
    TAdjustRename s;
    // Replacing "a" by "b" turns a.jpg into b.jpg. The name c.jpg has no "a"; it is there to make
    // this a run over several files instead of the single-name panel.
    s.Method = rmRenameText;
    s.FindText = "a";
    s.ReplaceText = "b";
    Ready(w, false, 2, s);
    ASSERT_FALSE(w.SingleNamePanelShown());
    Answer(1);  // the warning about the comment that cannot follow
    Answer(1);  // "List NOT SORTED..."
    w.RenameNowClick();
    EXPECT_EQ(Read(folder + "a.jpg"), "picture");
    EXPECT_EQ(Read(folder + "a.jpg.wav"), "memo");
    EXPECT_EQ(Read(folder + "a.jpg.txt"), "comment");
    EXPECT_EQ(Read(folder + "b.jpg.txt"), "someone else's comment");
    EXPECT_FALSE(Exists(folder + "b.jpg"));
    EXPECT_FALSE(Exists(folder + "b.jpg.wav"));
    EXPECT_EQ(list.Items()[0], "a.jpg");  // the list keeps the old name
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "List NOT SORTED...");
    // The journal sees the renames and their roll-back.
    std::vector<std::string> renames;
    std::vector<int> remove;
    w.GetRenameResults(renames, remove);
    // Four entries fit the picture and the memo, each renamed once and then back; the blocked
    // comment adds none.
    EXPECT_EQ(renames.size(), 4u);
}

TEST_F(RenameRun, ANameThatWouldLeaveTheFolderIsRefused) {
    Write(folder + "a.jpg", "picture");
    List({"a.jpg"}, false);
    TFZarnellRename w(nullptr);
    Ready(w, true, 0, TAdjustRename{});
    // With the extension added, this name would land in the parent of the folder, which is where
    // the test looks for a stray file afterwards.
    w.ERenameSimple->SetCaption("../escaped");
    Answer(1);  // "ERROR..."
    w.RenameNowClick();
    EXPECT_TRUE(Exists(folder + "a.jpg"));
    EXPECT_FALSE(Exists(folder + "../escaped.jpg"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "ERROR...");
}

// Needs a file system that tells letter case apart; on one that does not, img.jpg would still be
// found after the rename and the last check would fail.
TEST_F(RenameRun, ALetterCaseChangeIsARealRename) {
    Write(folder + "img.jpg", "picture");
    List({"img.jpg"}, false);
    TFZarnellRename w(nullptr);
    Ready(w, true, 0, TAdjustRename{});
    w.ERenameSimple->SetCaption("IMG");
    w.RenameNowClick();
    EXPECT_TRUE(Exists(folder + "IMG.jpg"));
    EXPECT_FALSE(Exists(folder + "img.jpg"));
}

TEST_F(RenameRun, TheDigitsQuestionCanStopARunBeforeItStarts) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("p" + std::to_string(i) + ".jpg");
        Write(folder + names.back(), "x");
    }
    List(names, true);
    TFZarnellRename w(nullptr);
    TAdjustRename s;
    s.Method = rmSequential;
    s.BaseName = "Sample_";
    s.StartValue = 1;
    Ready(w, false, 12, s);
    // One digit covers 1 to 9, but twelve files counted from 1 reach 12, which is what raises the
    // question.
    w.SEMinDigit->SetValue(1);
    Answer(2);  // No
    w.RenameNowClick();
    EXPECT_TRUE(Exists(folder + "p0.jpg"));
    EXPECT_FALSE(w.Running());
    // After a refused run the button has to be usable again, since the second half of the test
    // starts a new run in the same window without readying it again.
    EXPECT_TRUE(w.SBRename->Enabled());

    // Yes: every file numbered in list order, growing past the minimum.
    Answer(1);
    Answer(1);  // "List NOT SORTED..."
    w.RenameNowClick();
    EXPECT_TRUE(Exists(folder + "Sample_1.jpg"));
    EXPECT_TRUE(Exists(folder + "Sample_12.jpg"));
    // The last of the twelve files, p11.jpg, is the one that received number 12, so its old name
    // must be gone.
    EXPECT_FALSE(Exists(folder + "p11.jpg"));
}

// The minimum digits are not typed into, but its arrows, Up/Down keys and the wheel change it,
// also while it has the focus; digits typed into "Start at" set it, leading zeros included.
TEST_F(RenameRun, TheDigitsSpinStepsAndFollowsTheStartText) {
    List({"a.jpg", "b.jpg"}, true);
    TFZarnellRename w(nullptr);
    TAdjustRename s;
    s.Method = rmSequential;
    Ready(w, false, 2, s);
    w.Show();
    QSpinBox* digits = w.SEMinDigit->QtSpin();
    digits->setFocus();
    QApplication::processEvents();
    // The starting value is taken from the window, and later checks are relative to it: one Up
    // gives start + 1, two Downs start - 1, the typed 7 changes nothing, one wheel step returns to
    // start, and the arrow click ends at start + 1.
    const int start = w.SEMinDigit->Value();
    QTest::keyClick(digits, Qt::Key_Up);
    EXPECT_EQ(w.SEMinDigit->Value(), start + 1);
    QTest::keyClick(digits, Qt::Key_Down);
    QTest::keyClick(digits, Qt::Key_Down);
    EXPECT_EQ(w.SEMinDigit->Value(), start - 1);
    QTest::keyClicks(digits, "7");  // typing changes nothing
    EXPECT_EQ(w.SEMinDigit->Value(), start - 1);
    // An angle delta of 120 is one notch of an ordinary mouse wheel in Qt, so exactly one step is
    // expected.
    QWheelEvent up(QPointF(5, 5), digits->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(digits, &up);
    EXPECT_EQ(w.SEMinDigit->Value(), start);
    // The up arrow's own place, at the right end of the upper half.
    const QRect box = digits->rect();
    QTest::mouseClick(digits, Qt::LeftButton, {}, QPoint(box.right() - 3, box.top() + 4));
    EXPECT_EQ(w.SEMinDigit->Value(), start + 1);

    QSpinBox* first = w.SERenBaseStart->QtSpin();
    first->setFocus();
    // Selecting the old text makes the typed digits replace it; otherwise they would be added to
    // what is there and the length would not be 4.
    first->selectAll();
    QTest::keyClicks(first, "0001");
    EXPECT_EQ(w.SEMinDigit->Value(), 4);
    EXPECT_EQ(w.SERenBaseStart->Value(), 1);
    digits->setFocus();  // leaving the field shows "1" but keeps the digits
    QApplication::processEvents();
    EXPECT_EQ(w.SEMinDigit->Value(), 4);
    w.Hide();
}

// Deleting the first characters of "x.jpg" would leave ".jpg", a hidden file here: asked first.
TEST_F(RenameRun, ANameStartingWithADotIsAskedAbout) {
    Write(folder + "x.jpg", "picture");
    Write(folder + "yz.jpg", "other");
    List({"x.jpg", "yz.jpg"}, true);
    TFZarnellRename w(nullptr);
    TAdjustRename s;
    s.Method = rmDeleteFirst;
    Ready(w, false, 2, s);
    std::string question;
    // Queued directly instead of through Answer, because the text of the question is wanted here
    // and not its caption. Answer 2 refuses, and the refusal stops the whole run: yz.jpg keeps its
    // name too.
    responder.Answer(kAsk, 2,
                     [&](TForm& f) { question = dynamic_cast<core::TMultiAskMenu&>(f).MAsk->Caption(); });
    w.RenameNowClick();
    EXPECT_NE(question.find(".jpg"), std::string::npos) << question;
    EXPECT_NE(question.find("HIDDEN"), std::string::npos) << question;
    EXPECT_TRUE(Exists(folder + "x.jpg"));
    EXPECT_TRUE(Exists(folder + "yz.jpg"));
    EXPECT_FALSE(Exists(folder + ".jpg"));
    EXPECT_FALSE(w.Running());
}

TEST_F(RenameRun, AFolderThatCannotBeWrittenGivesTheErrorMessage) {
    // Root is not held back by permission bits, so the rename would succeed and no error would
    // appear.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    Write(folder + "a.jpg", "picture");
    List({"a.jpg"}, false);
    // Renaming needs write permission on the folder, not on the file, so taking it from the folder
    // is enough. It is given back before the checks, so that a failing ASSERT cannot leave a
    // folder whose contents cannot be removed.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    TFZarnellRename w(nullptr);
    Ready(w, true, 0, TAdjustRename{});
    w.ERenameSimple->SetCaption("b");
    Answer(1);
    w.RenameNowClick();
    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(Exists(folder + "a.jpg"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "ERROR...");
}

// Does not use the rename fixture, so it sets up its own responder and has to check for unused
// answers itself at the end.
TEST(ShortCutsWindow, AskedOnlyWhereThereIsAChoice) {
    TModalResponder responder;
    responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    std::uint8_t choice = 0;
    // Moving real files only: no window, the default options.
    EXPECT_EQ(RunShortCutsWindow("Move", soMove, {"/a.jpg", "/b.jpg"}, choice), 1);
    // The variable started at 0, so the 3 shows that the options are written even when no window
    // is shown.
    EXPECT_EQ(choice, 3);

    // Copying real files only: the window, its shortcut group disabled; the second real-file item
    // makes shortcuts (options 6).
    responder.Answer("TFZarnellShortCuts", mrOk, [](TForm& form) {
        auto& w = static_cast<TFZarnellShortCuts&>(form);
        EXPECT_FALSE(w.RBShortcut[0]->Enabled());
        EXPECT_EQ(w.BContinue->Caption(), "Copy now");
        // The handler runs while the window is open, before mrOk closes it, so the item picked
        // here is the one the returned options reflect.
        w.RBReal[1]->SetChecked(true);
    });
    EXPECT_EQ(RunShortCutsWindow("Copy", soCopy, {"/a.jpg"}, choice), 1);
    EXPECT_EQ(choice, 6);

    // Moving a mix, the shortcuts' targets moved: options 9.
    responder.Answer("TFZarnellShortCuts", mrOk, [](TForm& form) {
        static_cast<TFZarnellShortCuts&>(form).RBShortcut[1]->SetChecked(true);
    });
    EXPECT_EQ(RunShortCutsWindow("Move", soMove, {"/a.jpg", "/b.lnk"}, choice), 1);
    EXPECT_EQ(choice, 9);

    // Cancel asks first: No keeps the window, Yes cancels the operation.
    responder.Answer("TFZarnellShortCuts", mrCancel, [](TForm& form) {
        // Close raises the confirmation inside the handler and takes the first queued answer, No,
        // so the window is still modal. The mrCancel that follows raises it again and takes the
        // second, Yes, which ends the operation with 2.
        static_cast<TFZarnellShortCuts&>(form).Close();
        EXPECT_TRUE(form.Modal());
    });
    responder.Answer(kAsk, 2);  // No
    responder.Answer(kAsk, 1);  // Yes
    EXPECT_EQ(RunShortCutsWindow("Drop", soDrop, {"/b.lnk"}, choice), 2);
    EXPECT_EQ(responder.Pending(), 0u);
}

}  // namespace

namespace {

// K7_GRAB_DIR=folder: saves pictures of the two windows for a look.
TEST(FileToolWindows, GrabWhenAsked) {
    const char* dir = std::getenv("K7_GRAB_DIR");
    if (!dir) GTEST_SKIP() << "K7_GRAB_DIR not set";
    core::TCheckListBoxFix list(nullptr);
    for (const char* n : {"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"}) {
        list.Items().Add(n);
        list.SetChecked(list.Items().Count() - 1, true);
    }
    // The window is shown but no run is started, so no files are written for the listed names.
    TFZarnellRename rename(nullptr);
    TAdjustRename s;
    s.Method = rmSequential;
    s.BaseName = "Holiday_";
    rename.SetSettings(s);
    rename.CheckedCount = 3;
    rename.SetFolderFiles("/tmp/", &list, nullptr);
    rename.Show();
    rename.PrepareShow();
    // Runs the event loop for a moment so that layout and painting are done before the picture is
    // taken.
    QTest::qWait(100);
    rename.grab().save(QString::fromUtf8(dir) + "/rename_window.png");

    TFZarnellShortCuts shortcuts(nullptr);
    shortcuts.Prepare(soCopy, "Copy", {"/a.jpg", "/b.lnk"}, {}, false);
    shortcuts.Show();
    QTest::qWait(100);
    shortcuts.grab().save(QString::fromUtf8(dir) + "/shortcuts_window.png");
}

}  // namespace
