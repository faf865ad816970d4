// main_form_close_test.cpp — closing the main window: refused during the start-up and during
// the show of a file (then asked again by the show's end), the window's record in [General],
// the backup reminder's answers, the scans left in the temporary folder, this run's
// "Tolvaro_RAW.ini" removed, another copy's left, the drops that may still need their temporary
// copies, an edited picture whose save did not happen, and the pasted pictures kept for the user.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fstream>

#include "core/settings/program_key.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/forms/modal_runner.h"

using namespace mainwindow;

namespace {

// Clears what an earlier run may have left under the same name, then makes the folder with one
// file of a single byte. The returned path ends in a slash, because callers append file names to
// it directly.
std::string MakeFolder(const std::string& name) {
    const std::string folder = QDir::tempPath().toStdString() + "/" + name + "/";
    QDir(QString::fromStdString(folder)).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder));
    std::ofstream(folder + "a.jpg") << "x";
    return folder;
}

// A file that cannot be opened gives "<missing>" instead of an empty array, so a comparison can
// tell a deleted file from an empty one.
QByteArray Bytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Closing is tested in two halves: CloseQuery decides whether the window may close and writes the
// settings, FormClose does the cleaning up. Tests queue an answer in the responder before the call
// that asks, and TearDown fails if an answer is left over or a failure was reported.
struct MainFormClose : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    std::vector<TMsg> seen;
    TFZarnell1* form = nullptr;
    std::string folder;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        // A date of 0 counts as no date stored, so the backup reminder stays out of the tests that
        // don't set one.
        core::WriteDatabaseBackupDate(0);
        // Records messages as they are delivered and leaves the handled flag untouched.
        Application->OnMessage = [this](TMsg& m, bool&) { seen.push_back(m); };
    }
    void TearDown() override {
        delete form;
        // The handler captures this fixture, so it must not outlive it.
        Application->OnMessage = nullptr;
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // With runStages false the window is created but never shown, so StartupInProgress is still
    // set on return. The same folder serves as the picture folder, the settings folder and the
    // home folder.
    void Create(const std::string& name, bool runStages = true) {
        folder = MakeFolder(name);
        // With a home folder the close asks nothing about it.
        core::WriteHomeFolder(folder);
        form = CreateMainForm({.parameters = {folder}, .settingsFolder = folder});
        // A fixed work area keeps window sizes independent of the screen the tests run on.
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        if (!runStages) return;
        form->Show();
        // One delivery may post the next stage, hence the loop; the limit of five keeps a start-up
        // that never finishes from hanging the test.
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
    }
    std::string SettingsFile() const { return folder + core::kSettingsFileName; }
};

}  // namespace

TEST_F(MainFormClose, RefusedDuringTheStartUpLeavingTheSettingsAlone) {
    Create("close-startup", false);
    // Hand-written text with a comment line: if the refused close rewrote the file, the byte
    // comparison below would show it.
    std::ofstream(SettingsFile()) << "[General]\nWindowStyle=2\n; kept\n";
    const QByteArray before = Bytes(SettingsFile());
    ASSERT_TRUE(form->Startup.StartupInProgress);
    EXPECT_FALSE(form->CloseQuery());
    EXPECT_TRUE(form->CloseRefused);
    EXPECT_TRUE(form->Viewer.StopRequested);
    EXPECT_EQ(PostedMessageCount(form, msg::DeferredMessage), 1u);
    EXPECT_EQ(Bytes(SettingsFile()), before);
    // Takes the posted request out, so it isn't still queued when TearDown deletes the window.
    RemovePostedMessages(form, msg::DeferredMessage);
}

TEST_F(MainFormClose, ExitDuringTheShowOfAFileClosesWhenTheShowEnds) {
    Create("close-show");
    // Stands in for a file being shown; no picture is really loaded.
    form->Viewer.ShowBusy = 1;
    EXPECT_FALSE(form->CloseQuery());
    EXPECT_TRUE(form->Viewer.StopRequested);
    // Delivery passes the posted message through Application->OnMessage, which is what fills
    // `seen`.
    DeliverPostedMessages(form);
    const auto pending = std::find_if(seen.begin(), seen.end(),
                                      [](const TMsg& m) { return m.message == UINT(msg::DeferredMessage); });
    ASSERT_NE(pending, seen.end());
    // The deferred message carries the postponed action in lParam, here the close itself.
    EXPECT_EQ(pending->lParam, LPARAM(WM_CLOSE));
    // The show ended and hands the close back.
    form->Viewer.ShowBusy = 0;
    EXPECT_TRUE(form->CloseQuery());
    EXPECT_FALSE(form->CloseRefused);
}

TEST_F(MainFormClose, WindowStyleRecordsMaximisedOrTheSize) {
    Create("close-style");
    form->SetWindowState(wsNormal);
    form->SetBounds(10, 10, 800, 600);
    // Read back instead of assuming 800 by 600, so the test compares with the size the window
    // really took.
    const int width = form->Width(), height = form->Height();
    ASSERT_TRUE(form->CloseQuery());
    core::TGeneralSettings stored;
    ASSERT_TRUE(core::LoadGeneralSettings(folder, stored));
    // 2 stands for a normal window whose size is stored with it, 1 for a maximised one.
    EXPECT_EQ(stored.WindowStyle, 2);
    EXPECT_EQ(stored.WindowWidth, width);
    EXPECT_EQ(stored.WindowHeight, height);

    form->SetWindowState(wsMaximized);
    ASSERT_TRUE(form->CloseQuery());
    ASSERT_TRUE(core::LoadGeneralSettings(folder, stored));
    EXPECT_EQ(stored.WindowStyle, 1);
}

TEST_F(MainFormClose, BackupReminderAnswers) {
    Create("close-backup");
    // No date stored: no question.
    ASSERT_TRUE(form->CloseQuery());
    // 29 days: none either.
    core::WriteDatabaseBackupDate(Now() - 29);
    // Nothing is queued in the responder here, so a question at 29 days would find no answer.
    ASSERT_TRUE(form->CloseQuery());
    // 31 days: "Remind me in a week" stores now - 23.
    core::WriteDatabaseBackupDate(Now() - 31);
    responder.Answer("TMultiAskMenu", 3);
    // Taken before the close, so the stored date can differ by the time the call takes; 0.01 of a
    // day is about 14 minutes. A date of now - 23 reaches 30 days after another 7, which gives the
    // week.
    const TDateTime asked = Now();
    ASSERT_TRUE(form->CloseQuery());
    EXPECT_EQ(responder.Pending(), 0u);
    EXPECT_NEAR(core::ReadDatabaseBackupDate(), asked - 23, 0.01);
    // "Do not backup" leaves the date.
    core::WriteDatabaseBackupDate(Now() - 40);
    // Read back from the store, so the exact comparison isn't upset by Now() moving on or by the
    // way the date is written.
    const TDateTime old = core::ReadDatabaseBackupDate();
    responder.Answer("TMultiAskMenu", 2);
    ASSERT_TRUE(form->CloseQuery());
    EXPECT_DOUBLE_EQ(core::ReadDatabaseBackupDate(), old);
    // A second copy is never reminded.
    form->SecondCopy = true;
    // The stored date is still 40 days old, so only SecondCopy holds the question back.
    ASSERT_TRUE(form->CloseQuery());
}

TEST_F(MainFormClose, ThisRunsRawSettingsGoAndAnotherCopysStay) {
    Create("close-raw");
    // The settings folder is shared by every running copy; this run keeps its file in its own folder.
    const std::string shared = folder + core::kRawSettingsFileName;
    const std::string mine = core::RawSettingsFolder() + core::kRawSettingsFileName;
    // If both paths were the same, the two checks at the end would contradict each other.
    ASSERT_NE(shared, mine);
    std::ofstream(shared) << "[Camera]\nx=1\n";
    ASSERT_TRUE(core::SaveRawSettings(core::RawSettingsFolder(), "Cam", core::kFactoryRawSettings));
    TCloseAction action = caHide;
    {
        // The lock lives only in this block, so the other copy counts as running exactly while
        // FormClose works.
        ViewerCopyLock otherCopy;  // another copy runs meanwhile
        ASSERT_TRUE(otherCopy.Held());
        form->FormClose(action);
    }
    EXPECT_TRUE(form->RawSettingsRemoved);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(mine)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(shared)));
}

TEST_F(MainFormClose, ScansLeftInTheTemporaryFolderAreOfferedForDeletion) {
    Create("close-scans");
    // This is a reference to hooks shared beyond this test. The lambdas capture local variables,
    // so both hooks are cleared at the end.
    auto& tools = FileToolWindows();
    int scans = 0, deletions = 0;
    tools.TempScans = [&] { return scans; };
    tools.DeleteTempScans = [&] { ++deletions; };
    // No scan in the temporary folder: no question.
    ASSERT_TRUE(form->CloseQuery());
    // TempScans reads this by reference; the same 2 must turn up in the question's text.
    scans = 2;
    std::string asked;
    responder.Answer("TMultiAskMenu", 2, [&](TForm& f) {  // Leave Temp Scans
        asked = f.Caption() + "|" + dynamic_cast<core::TMultiAskMenu&>(f).MAskShort->Caption();
    });
    ASSERT_TRUE(form->CloseQuery());
    EXPECT_EQ(
        asked,
        "SCANNED Images...|You have scanned some images with your scanner and there \"could\" be 2 files "
        "in your TEMP folder that may need to be deleted!");
    EXPECT_EQ(deletions, 0);
    // The fake deletion only counts, so there are still 2 scans and the question comes again.
    responder.Answer("TMultiAskMenu", 1);  // Delete Temp Scans
    ASSERT_TRUE(form->CloseQuery());
    EXPECT_EQ(deletions, 1);
    tools.TempScans = nullptr;
    tools.DeleteTempScans = nullptr;
}

TEST_F(MainFormClose, DontExitWhileDropsMayStillReadTheirTemporaryCopiesKeepsTheWindowAndTheSettings) {
    Create("close-drops");
    // One remembered temporary copy is enough to bring up the question; the file itself is never
    // created.
    form->DragTemps.Add(folder + "~S_a.jpg.jpg");
    std::ofstream(SettingsFile()) << "[General]\nWindowStyle=2\n; kept\n";
    const QByteArray before = Bytes(SettingsFile());
    std::vector<std::string> buttons;
    std::string caption;
    responder.Answer("TMultiAskMenu", 2, [&](TForm& f) {  // Don't exit
        caption = f.Caption();
        // Collects the buttons in use as "caption|hint", with "|cancel" added to the one that
        // Escape stands for.
        for (const core::MultiAskButton& b : dynamic_cast<core::TMultiAskMenu&>(f).Layout().Buttons)
            if (b.Present) buttons.push_back(b.Caption + "|" + b.Hint + (b.Cancel ? "|cancel" : ""));
    });
    EXPECT_FALSE(form->CloseQuery());
    EXPECT_TRUE(form->CloseRefused);
    EXPECT_EQ(caption, "Temp Dropped-files...");
    EXPECT_EQ(buttons, (std::vector<std::string>{" &Exit now |All dropped files have been completed",
                                                 " &Don't exit |Stay in the K7 - Tolvaro program.|cancel"}));
    EXPECT_EQ(Bytes(SettingsFile()), before);
    // The refused close left the entry in DragTemps, so the second attempt asks again.
    responder.Answer("TMultiAskMenu", 1);  // Exit now
    EXPECT_TRUE(form->CloseQuery());
    // The settings are written only once the close is accepted, so the bytes differ now and did
    // not after the refusal.
    EXPECT_NE(Bytes(SettingsFile()), before);
}

TEST_F(MainFormClose, AnEditedPictureWhoseSaveDidNotHappenKeepsTheWindowOpen) {
    Create("close-edited");
    // The fake save never clears this flag, so each of the three rounds starts with an edited
    // picture and asks again.
    form->EditKinds.SetEditFlag(6, true);
    struct Case {
        int answer;
        bool saved;
        bool closes;
        int saves;
    };
    const Case cases[] = {
        {1, false, false, 1},  // Yes, and the save window was cancelled
        {1, true, true, 1},    // Yes, saved
        {2, false, true, 0},   // No
    };
    for (const Case& c : cases) {
        // Gives each case its own number in a failure message: 10, 11 and 20.
        SCOPED_TRACE(c.answer * 10 + c.saved);
        int saves = 0;
        // Set anew in each round, because it captures that round's counter and case by reference.
        form->SaveEditedImage = [&] {
            ++saves;
            return c.saved;
        };
        responder.Answer("TMultiAskMenu", c.answer);
        EXPECT_EQ(form->CloseQuery(), c.closes);
        EXPECT_EQ(saves, c.saves);
    }
}

TEST_F(MainFormClose, PastedAndSnappedPicturesOfTheKeptTemporaryFolderAreOfferedForRemoval) {
    Create("close-paste");
    const std::string temp = form->PasteTempFolder();
    const std::vector<std::string> pasted = {temp + "~QXpaste_000.jpg", temp + "~QXscreen_1.bmp"};
    // A scan lies in the same folder but isn't a pasted picture, so it must survive the deletion.
    const std::string scan = temp + "~SCAN1.bmp";
    for (const auto& f : pasted) std::ofstream(f) << "x";
    std::ofstream(scan) << "x";
    TCloseAction action = caHide;
    // Nothing pasted into it in this run: no question.
    form->FormClose(action);
    // The files alone don't raise the question; this flag has to be set as well.
    form->PastedInTempFolder = true;
    std::string asked;
    responder.Answer("TMultiAskMenu", 2, [&](TForm& f) { asked = f.Caption(); });  // Leave
    form->FormClose(action);
    EXPECT_EQ(asked, "Remove unused temp files...");
    for (const auto& f : pasted) EXPECT_TRUE(QFile::exists(QString::fromStdString(f))) << f;
    responder.Answer("TMultiAskMenu", 1);  // Delete Temp PASTE/SnapShot Files
    form->FormClose(action);
    for (const auto& f : pasted) EXPECT_FALSE(QFile::exists(QString::fromStdString(f))) << f;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(scan)));
    // This folder isn't the one MakeFolder clears, so the test removes its own leftover.
    QFile::remove(QString::fromStdString(scan));
}
