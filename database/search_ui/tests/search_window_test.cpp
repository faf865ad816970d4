// search_window_test.cpp — the database search window on a temporary database with scripted
// answers: the start-up (an empty database, a current file without a record, a damaged current
// record, a damaged last record), the moves through the database, the save rules, the paste, a
// deleted-records search and closing during a search.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <memory>

#include "controls/hints/novice_hints.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "core/ui/check_list_box.h"
#include "database/engine/database_windows.h"
#include "database/hold_ui/attention_windows.h"
#include "database/records/batch_records.h"
#include "database/records/record_search.h"
#include "database/search_ui/batch_edit_window.h"
#include "database/search_ui/search_window.h"
#include "database/search_ui/tests/search_test_support.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "tests/harness/bitmaps.h"

using namespace database;

namespace {

struct SearchWindow : search_test::DbTest {
    std::unique_ptr<TFZarnellDataBaseSearch> w;

    void TearDown() override {
        w.reset();
        DbTest::TearDown();
    }
    void Open(const std::string& current, const std::vector<std::string>& files = {}) {
        w = std::make_unique<TFZarnellDataBaseSearch>(nullptr);
        w->KeepPreviewErrors = false;  // the test files are no pictures
        w->SetFileList(current, files);
        w->StartUp();
        Application->ProcessMessages();  // the first record's move posted by the start-up
    }
    std::string Shown() const { return w->EFileName->Text(); }
};

TEST_F(SearchWindow, AnEmptyDatabaseShowsOnlyTheNotice) {
    Open("");
    EXPECT_FALSE(w->Panel4->Visible());
    EXPECT_FALSE(w->PEditor->Visible());
    EXPECT_TRUE(w->Label1->Visible());
    EXPECT_EQ(w->StatusBar1->Panels()[0]->Text(), "Total Records:0");
    EXPECT_TRUE(w->Ready);
    EXPECT_TRUE(asked.empty());
    // While open the attention window shows its records here; closed, it does not.
    ASSERT_TRUE(DatabaseSearchWindow.IsOpen);
    EXPECT_TRUE(DatabaseSearchWindow.IsOpen());
    // Renames wait while the window is open and are applied once it has let go of the database.
    int broadcasts = 0;
    SetRenameBroadcaster([&] { ++broadcasts; });
    EXPECT_TRUE(AnyDatabaseWindowOpen());
    w->DeferRenameUpdates();
    EXPECT_TRUE(w->RenameUpdatesDeferred());
    EXPECT_EQ(broadcasts, 0);
    w->FormClose();
    EXPECT_EQ(broadcasts, 1);
    EXPECT_FALSE(Db().Open);
    SetRenameBroadcaster(nullptr);
    EXPECT_FALSE(DatabaseSearchWindow.IsOpen);
}

TEST_F(SearchWindow, ACurrentFileWithoutARecordGetsANewOneShownAtOnce) {
    const std::string photo = dir.Write("Pics/IMG_0001.JPG", "not a picture");
    Open(photo);
    EXPECT_EQ(Shown(), photo) << "the path as stored, never capitalised";
    EXPECT_EQ(w->EDCategory->Text(), NewCategoryText());
    EXPECT_FALSE(w->EDDate->Text().empty()) << "the file's date";
    EXPECT_FALSE(w->UpdateEnabled());
    std::uint16_t result = 99;
    const TNotesRecord r = Get(photo, result);
    EXPECT_EQ(result, kNotesOk);
    EXPECT_EQ(r.Flags(), 4 | kNotesLive);
    EXPECT_TRUE(w->CurrentFile.empty());

    // The folder's other files get their records at start-up, with the count reported.
    const std::string other = dir.Write("Pics/img_0002.jpg", "x");
    w.reset();
    Answer(1);
    Open(other, {photo, other});
    EXPECT_TRUE(AskedAbout("There were 1 filename records added to the database."));
    EXPECT_EQ(w->AddedFiles, std::vector<std::string>{other});
    EXPECT_EQ(Shown(), other);
    EXPECT_EQ(w->StatusBar1->Panels()[0]->Text(), "Total Records:2");
}

TEST_F(SearchWindow, ADamagedCurrentRecordIsShownNotReplacedAndItsEditsAreKept) {
    const std::string photo = dir.Write("a.jpg", "x");
    Put(photo, "Keep");
    Damage(1);
    Answer(1);  // the corrupted-record notice
    Answer(1);  // the start-up probe: the first record does not read
    Open(photo);
    EXPECT_TRUE(AskedAbout("Current Record is corrupted"));
    EXPECT_TRUE(AskedAbout("Database corruption..."));
    EXPECT_EQ(Shown(), photo);
    std::uint16_t result = 0;
    Get(photo, result);
    EXPECT_EQ(result, kNotesCorrupted) << "nothing was written over it";

    // Saving it: refused by the engine, reported, and the edits stay open.
    w->EDCategory->SetText("Changed");
    w->EDDate->SetText("2005-07-04");
    ASSERT_TRUE(w->UpdateEnabled());
    Answer(1);
    EXPECT_FALSE(w->SaveRecord());
    EXPECT_TRUE(AskedAbout("can NOT be updated"));
    EXPECT_TRUE(w->UpdateEnabled());
}

TEST_F(SearchWindow, AReadableFirstAndUnreadableLastRecordGiveTheCorruptionNotice) {
    Put("/p/a.jpg", "A");
    Put("/p/b.jpg", "B");
    Damage(2);
    Answer(1);
    Open("");
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(AskedAbout("Your database appears to have some corruption."));
}

TEST_F(SearchWindow, MovesStopAtTheEndsAndTheRecordNumberField) {
    for (const char* n : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}) Put(n, "x");
    Open("");
    w->ShowFirst();
    EXPECT_EQ(Shown(), "/p/a.jpg");
    w->ShowPrevious();
    EXPECT_EQ(Shown(), "/p/a.jpg");
    w->ShowNext();
    EXPECT_EQ(Shown(), "/p/b.jpg");
    EXPECT_EQ(w->ERecNum->Text(), "2");
    w->ShowLast();
    w->ShowNext();
    EXPECT_EQ(Shown(), "/p/c.jpg");
    const struct {
        const char* typed;
        const char* shown;
    } numbers[] = {{"0", "/p/c.jpg"}, {"abc", "/p/c.jpg"}, {"1", "/p/a.jpg"}, {"99", "/p/c.jpg"}};
    for (const auto& n : numbers) {
        w->ERecNum->SetText(n.typed);
        EXPECT_EQ(Shown(), n.shown) << n.typed;
    }
    // A move while a record is being shown is dropped.
    w->ShowFirst();
    w->NavigationBusy = 1;
    w->ShowNext();
    EXPECT_EQ(Shown(), "/p/a.jpg");
    w->NavigationBusy = 0;
    // A held button moves on every tick until it is let go.
    w->NavigationDown(nmNext);
    EXPECT_TRUE(w->Timer1->Enabled());
    w->NavigationTick();
    EXPECT_EQ(Shown(), "/p/b.jpg");
    EXPECT_EQ(w->Timer1->Interval(), 500);
    w->NavigationUp();
    EXPECT_FALSE(w->Timer1->Enabled());
}

TEST_F(SearchWindow, DeletedStatusBothWaysAndTheChecksBeforeSaving) {
    Put("/p/a.jpg", "A");
    Open("");
    w->ShowRecordOfFile("/p/a.jpg");
    w->CBDeleted->SetChecked(true);
    EXPECT_TRUE(w->UpdateEnabled());
    EXPECT_EQ(w->UpdateTag(), 0) << "no text was edited";
    EXPECT_TRUE(w->SaveRecord());
    std::uint16_t result = 0;
    EXPECT_FALSE(Get("/p/a.jpg", result).Flags() & kNotesLive);
    w->ShowRecordOfFile("/p/a.jpg");
    EXPECT_TRUE(w->CBDeleted->Checked());
    w->CBDeleted->SetChecked(false);
    EXPECT_TRUE(w->SaveRecord());
    EXPECT_TRUE(Get("/p/a.jpg", result).Flags() & kNotesLive);

    // An empty date and a minus sign are refused; nothing is written and a move waits.
    w->EDDate->SetText("");
    w->EDCategory->SetText("Other");
    Answer(1);
    EXPECT_FALSE(w->SaveRecord());
    EXPECT_TRUE(AskedAbout("DATE TAKEN should have a length of 10"));
    w->EDDate->SetText("2005-07-04");
    w->EDValue1->SetText("-3");
    Answer(1);  // "Save changes" at the move
    Answer(1);  // the VALUE message
    w->ShowNext();
    EXPECT_TRUE(AskedAbout("VALUE1 and VALUE2 FIELDS can only contain numeric values."));
    EXPECT_TRUE(AskedAbout("Record changed..."));
    EXPECT_EQ(Get("/p/a.jpg", result).Category(), "A");
    EXPECT_TRUE(w->UpdateEnabled());
}

TEST_F(SearchWindow, PasteTakesTheFieldsAndKeepsKeyAndFingerprint) {
    Put("/p/a.jpg", "From A");
    {
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        auto b = notes_test::MakeRecord("/p/b.jpg", "notes of b");
        b.SetCategory("B");
        b.SetResX(1234);
        ASSERT_EQ(notes_test::Store(Db(), b), kNotesOk);
        ReleaseNotesDatabase(use);
    }
    RecordClipboard() = {};
    Open("");
    Answer(1);
    w->PasteRecordClick();
    EXPECT_TRUE(AskedAbout("There is no data record to paste on the clipboard."));
    w->ShowRecordOfFile("/p/a.jpg");
    w->CopyRecordClick();
    EXPECT_TRUE(w->SBPaste->Enabled());
    // The clipboard outlives the window.
    w.reset();
    Open("");
    EXPECT_TRUE(w->SBPaste->Enabled());
    w->ShowRecordOfFile("/p/b.jpg");
    w->PasteRecordClick();
    EXPECT_EQ(Shown(), "/p/b.jpg");
    EXPECT_EQ(w->EDCategory->Text(), "From A");
    EXPECT_TRUE(w->UpdateEnabled());
    EXPECT_EQ(w->UpdateTag(), 1);
    EXPECT_TRUE(w->SaveRecord());
    std::uint16_t result = 0;
    const TNotesRecord b = Get("/p/b.jpg", result);
    EXPECT_EQ(b.Category(), "From A");
    EXPECT_EQ(b.Notes(), "n");
    EXPECT_EQ(b.ResX(), 1234);
}

// A user's click lands on whatever is on top at that point of the screen (a hint box over the fields
// included); the typing that follows goes to the focused control.
void ClickAtScreenPoint(QWidget* field) {
    const QPoint global = field->mapToGlobal(QPoint(6, field->height() / 2));
    QWidget* hit = QApplication::widgetAt(global);
    ASSERT_NE(hit, nullptr);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(global));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

TEST_F(SearchWindow, AClickOnAnEditorFieldTakesTheTypingThereAtOnce) {
    const std::string photo = dir.Write("Pics/IMG_0001.JPG", "not a picture");
    Put(photo, "Start");
    w = std::make_unique<TFZarnellDataBaseSearch>(nullptr);
    w->KeepPreviewErrors = false;
    w->SetFileList(photo, {});
    w->Show();  // the start-up runs as it is shown
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get())) GTEST_SKIP() << "no window activation on this platform";
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    ASSERT_TRUE(w->Ready);
    const std::string type1 = w->EDCat1->Text(), type2 = w->EDCat2->Text();
    struct Step {
        TEdit* field;
        const char* typed;
    };
    // The type fields take 15 characters.
    const Step steps[] = {{w->EDCat1, "Port"}, {w->EDCat2, "NASA"}, {w->EDCategory, "Space"},
                          {w->EDCat1, " Sky"}, {w->EDValue1, "7"},  {w->EDCat2, "X"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        // The field itself, or the pull-down that lies over it once it serves it.
        ClickAtScreenPoint(step.field->QtEdit());
        // The keys go where the window system sends them: the focused control of the active window
        // (a hint box that took the activation hands them on).
        QWidget* focus =
            QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, step.typed);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    ClickAtScreenPoint(w->EDDate->QtEdit());  // the last field hands its text back
    // Each field holds its own text followed by what was typed into it, and nothing else.
    EXPECT_EQ(w->EDCat1->Text(), type1 + "Port Sky");
    EXPECT_EQ(w->EDCat2->Text(), type2 + "NASAX");
    EXPECT_NE(w->EDCategory->Text().find("Space"), std::string::npos) << w->EDCategory->Text();
    EXPECT_TRUE(w->UpdateEnabled());
}

TEST_F(SearchWindow, ADeletedRecordsSearchHidesTheFieldsAndReturnsToEither) {
    Put("/p/a.jpg", "live");
    Put("/p/b.jpg", "gone", false);
    Put("/p/c.jpg", "gone", false);
    Open("");
    w->RGDeleted->SetItemIndex(kSearchDeletedRecords);
    EXPECT_FALSE(w->PSearch->Visible());
    w->RunSearch(false);
    ASSERT_EQ(w->CLBFound->Items().Count(), 2);
    EXPECT_EQ(w->CLBFound->Items()[0], "/p/b.jpg");
    EXPECT_EQ(Shown(), "/p/b.jpg");
    EXPECT_TRUE(w->CBDeleted->Checked());
    EXPECT_EQ(w->RGDeleted->ItemIndex(), kSearchAllRecords);
    EXPECT_TRUE(w->PSearch->Visible());
    EXPECT_EQ(w->StatusBar1->Panels()[1]->Text(), "Found:2");
    EXPECT_EQ(w->StatusBar1->Panels()[3]->Text(), "Done Searching!");
    // A search for a word in the folder's records only.
    w->ESCategory->SetText("live");
    w->FileList = {"/p/a.jpg", "/p/c.jpg"};
    w->RunSearch(true);
    ASSERT_EQ(w->CLBFound->Items().Count(), 1);
    EXPECT_EQ(w->CLBFound->Items()[0], "/p/a.jpg");
}

TEST_F(SearchWindow, ClosingWaitsForTheSearchAndAsksAboutEdits) {
    Put("/p/a.jpg", "A");
    Open("");
    w->ShowRecordOfFile("/p/a.jpg");
    w->SearchBusy = 1;
    bool canClose = true;
    Answer(1);
    w->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_TRUE(AskedAbout("Can't CLOSE this window yet"));
    w->SearchBusy = 0;
    w->EDCategory->SetText("edited");
    canClose = true;
    Answer(2);  // "Don't save"
    w->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(AskedAbout("Record changed..."));
    // "Exit && View Photo" hands back the stored path.
    w->ExitClick(true);
    EXPECT_EQ(w->GetCurrentFile(), "/p/a.jpg");
    EXPECT_EQ(w->ModalResult(), mrOk);
}

}  // namespace

// Saves pictures of the two windows for a look (run with --gtest_also_run_disabled_tests
// --gtest_filter=*Look*); they land in /tmp as k7-look-search_window.png and
// k7-look-batch_editor.png.
TEST_F(SearchWindow, DISABLED_LookAtTheWindows) {
    formats::RegisterPictureFormats(formats::AllPictureClasses());
    const std::string photo = dir / "Holiday/IMG_0042.jpg";
    dir.MakeDir("Holiday");
    testing_support::MakeWithImageMagick({"-size", "160x110", "gradient:orange-navy", photo});
    Put(photo, "Holiday");
    for (const char* n : {"/home/me/Pictures/2004/Summer/Beach_with_a_rather_long_name_0001.jpg", "/p/b.jpg"})
        Put(n, "Beach");
    w = std::make_unique<TFZarnellDataBaseSearch>(nullptr);
    w->KeepPreviewErrors = false;
    w->SetFileList(photo, {});
    w->Show();  // the start-up runs as it is shown
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    w->ESCategory->SetText("Beach");
    w->RunSearch(false);
    w->CLBFound->SetChecked(0, true);
    w->UpdateTagCount();
    w->ShowRecordOfFile(photo);
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    w->grab().save(QString::fromStdString(std::string("/tmp/k7-look-search_window.png")));
    TFZarnellDatabaseEdit editor(nullptr);
    editor.SetFileList({photo}, true, false);
    editor.Show();
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    editor.grab().save(QString::fromStdString(std::string("/tmp/k7-look-batch_editor.png")));
}
