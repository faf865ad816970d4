// quick_window_test.cpp — the quick database window on a temporary database with scripted answers:
// a file not in the folder's list, a field change over an unsaved edit, a refused value, the date
// taken filled from a picture's camera date and from the file's date, the one-field search (deleted
// records found, "paris" in any field) handing the stored paths to the hold window, and the ends of
// the folder.
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

#include "browser/list/cool_list_view.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "database/hold_ui/on_hold_window.h"
#include "database/quick_ui/import_window.h"
#include "database/quick_ui/quick_window.h"
#include "database/search_ui/tests/search_test_support.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/forms/application.h"
#include "tests/harness/bitmaps.h"

using namespace database;

namespace {

// Fixture for the tests below. The base supplies the temporary database, the scripted answers and
// the record helpers; the picture formats are registered once for the suite because the window
// previews the files it shows.
struct QuickWindow : search_test::DbTest {
    static void SetUpTestSuite() { formats::RegisterPictureFormats(formats::AllPictureClasses()); }
    std::unique_ptr<TFZarnellDataBaseQuick> w;

    // Both windows go before the base fixture is torn down. The hold window has no owner here,
    // since a search creates it behind a global pointer, and deleting a null pointer is harmless
    // in tests that put nothing on hold.
    void TearDown() override {
        w.reset();
        delete FZarnellOnHold;  // clears the reference itself
        DbTest::TearDown();
    }
    void Open(const std::string& current, const std::vector<std::string>& files) {
        w = std::make_unique<TFZarnellDataBaseQuick>(nullptr);
        // Set before SetFileList, because that call already brings up the current file.
        w->KeepPreviewErrors = false;
        w->SetFileList(current, files);
    }
    // Translates a field number into a list position, which differs between the two modes because
    // search mode has an extra item at the front. FieldChanged is then called by hand to stand for
    // the user's choice.
    void Choose(int field) {
        w->CBFields->SetItemIndex(QuickFieldItemIndex(QuickFieldItems(w->SearchMode()), field));
        w->FieldChanged();
    }
    // Reads the record back from the database and not from the window, so an expectation on it
    // proves that the value was really stored. The result code is dropped.
    std::string Field(const std::string& file, int field) {
        std::uint16_t result = 0;
        return QuickFieldText(Get(file, result), field);
    }
};

TEST_F(QuickWindow, AFileNotInTheListLeavesOnlyTheSearch) {
    // The answer has to be scripted before Open, since the question comes up while the file list
    // is being set.
    Answer(1);
    Open("/p/elsewhere.jpg", {"/p/a.jpg"});
    EXPECT_TRUE(AskedAbout("The folder you are viewing contains NO FILES."));
    EXPECT_TRUE(w->SearchMode());
    EXPECT_FALSE(w->RadioGroup1->Enabled());
    EXPECT_FALSE(w->BUpdate->Visible());
    EXPECT_TRUE(w->BSearch->Visible());
    // This extra first item is why Category, field 0, does not stand at position 0 in search mode.
    EXPECT_EQ(w->CBFields->Items()[0], "Search All Fields");
    // The entry takes the chosen field's width; "Search All Fields" none.
    Choose(0);
    EXPECT_EQ(w->Edit1->MaxLength(), 25);
    Choose(kQuickAllFields);
    EXPECT_EQ(w->Edit1->MaxLength(), 0);
}

TEST_F(QuickWindow, ChangingTheFieldOverAnEditSavesItIntoItsOwnField) {
    Put("/p/a.jpg", "Old");
    Open("/p/a.jpg", {"/p/a.jpg"});
    EXPECT_FALSE(w->SearchMode());
    EXPECT_EQ(w->LCaption1->Caption(), "Enter data for Keywords");
    EXPECT_TRUE(w->Memo1->Visible());
    Choose(0);
    EXPECT_EQ(w->Edit1->Text(), "Old");
    EXPECT_EQ(w->Edit1->MaxLength(), 25);
    w->Edit1->SetText("New");
    EXPECT_TRUE(w->Changed);
    EXPECT_TRUE(w->BUpdate->Enabled());
    Answer(1);  // Yes: update the record first
    // By the time FieldChanged runs, the list already points at field 1, so the window must
    // remember which field the edit was typed into. Saving by the list's position would put "New"
    // into Type1 and lose "Print".
    Choose(1);
    EXPECT_TRUE(AskedAbout("Current record changed and not yet saved..."));
    EXPECT_EQ(Field("/p/a.jpg", 0), "New");
    // This test sets neither "Print" nor the "12" further down; both come with the record that Put
    // stores.
    EXPECT_EQ(Field("/p/a.jpg", 1), "Print") << "the edit went to its own field, not the newly chosen one";
    EXPECT_EQ(w->Edit1->Text(), "Print");
    EXPECT_FALSE(w->Changed);

    // A value with a letter is refused and nothing is written.
    Choose(3);
    w->Edit1->SetText("12a");
    Answer(1);
    w->UpdateClick();
    EXPECT_TRUE(AskedAbout("Record NOT updated because of the following error..."));
    EXPECT_EQ(Field("/p/a.jpg", 3), "12");
}

TEST_F(QuickWindow, TypingIntoTheNotesEnablesUpdateAndTheUpdateStoresIt) {
    // No record is put into the database first, so the update has to create one. No field is
    // chosen either: the window opens on the memo entry, and the text is read back from field 6.
    Open("/p/a.jpg", {"/p/a.jpg"});
    ASSERT_TRUE(w->Memo1->Visible());
    EXPECT_FALSE(w->BUpdate->Enabled());
    w->Memo1->QtEdit()->setFocus();
    // Real key events are sent instead of SetText, so the test covers the path from the Qt
    // editor's own change to the enabled button.
    QTest::keyClicks(w->Memo1->QtEdit(), "orphan test");
    EXPECT_EQ(w->Memo1->Text(), "orphan test");
    EXPECT_TRUE(w->BUpdate->Enabled());
    w->UpdateClick();
    EXPECT_EQ(Field("/p/a.jpg", 6), "orphan test");
}

TEST_F(QuickWindow, AnEmptyDateTakenIsFilledFromTheCameraOrTheFile) {
    const std::string photo = dir / "camera.jpg";
    // Needs the ImageMagick and exiftool programs. The assertions stop the test at once if either
    // step fails, as the expected camera date would otherwise be missing.
    ASSERT_TRUE(testing_support::MakeWithImageMagick({"-size", "16x16", "xc:red", photo}));
    ASSERT_EQ(testing_support::RunTool(
                  "exiftool", {"-q", "-overwrite_original", "-DateTimeOriginal=2003:04:05 06:07:08", photo})
                  .exitCode,
              0);
    // Text under a picture's name carries no camera date, which leaves the modification time as
    // the source.
    const std::string plain = dir.Write("plain.jpg", "no picture");
    testing_support::SetModificationTime(plain, 1000000000);  // 2001-09-09 UTC
    Open(photo, {photo, plain});
    Choose(0);
    w->Edit1->SetText("Trip");
    w->UpdateClick();
    EXPECT_EQ(Field(photo, 0), "Trip");
    EXPECT_EQ(Field(photo, 5), "2003-04-05");
    w->ShowCurrent(2);
    EXPECT_EQ(w->CurrentFile, plain);
    w->Edit1->SetText("Trip");
    w->UpdateClick();
    const std::string fileDate = Field(plain, 5);
    // The moment is 01:46:40 UTC on 9 September, so a time zone two or more hours behind UTC still
    // has the 8th. Both dates are accepted to keep the test independent of the machine's zone.
    EXPECT_TRUE(fileDate == "2001-09-09" || fileDate == "2001-09-08") << fileDate;
    std::uint16_t result = 0;
    EXPECT_TRUE(Get(plain, result).Flags() & kNotesHasNotes);
}

TEST_F(QuickWindow, TheFirstAndLastButtonsStopAtTheEnds) {
    Open("/p/a.jpg", {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"});
    // Already on the first file, so a step back has nowhere to go and must leave the window where
    // it is.
    w->ShowCurrent(1);
    EXPECT_EQ(w->CurrentFile, "/p/a.jpg");
    w->ShowCurrent(3);
    // The same check at the other end: after the jump to the last file, a step forward must keep
    // index 2.
    w->ShowCurrent(2);
    EXPECT_EQ(w->CurrentFile, "/p/c.jpg");
    EXPECT_EQ(w->CurrentIndex, 2);
    w->ShowCurrent(0);
    EXPECT_EQ(w->CurrentFile, "/p/a.jpg");
}

TEST_F(QuickWindow, ParisInAnyFieldAndDeletedRecordsGoOnHoldAsStored) {
    const char* fields[] = {"Category", "Type1", "Type2", "Date", "Keywords", "Notes"};
    std::vector<std::string> expected;
    {
        // The block releases its use of the database before the window opens and searches.
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        for (int i = 0; i < 6; ++i) {
            const std::string name = std::string("/Trips/") + fields[i] + ".JPG";
            auto r = notes_test::MakeRecord(name, "notes");
            if (i == 0) r.SetCategory("In Paris");
            if (i == 1) r.SetType1("paris");
            // The spellings "Paris", "paris" and "PARIS" are spread over the fields to show that
            // the search ignores case.
            if (i == 2) r.SetType2("PARIS");
            if (i == 3) r.SetDatePhotoTaken("paris");
            if (i == 4) r.SetKeywords("louvre paris");
            if (i == 5) r.SetNotes("We were in Paris.");
            ASSERT_EQ(notes_test::Store(Db(), r, kNotesHasNotes), kNotesOk);
            // The record is stored first and then deleted, so it is still in the index without its
            // live bit when the search runs.
            if (i == 5) {
                std::string folder, text;
                std::uint16_t result = 0;
                DeleteNotesRecord(Db(), r, folder, text, result);  // deleted records are found too
            }
            expected.push_back(name);
        }
        // The counterexample: it does not contain the word, so the count must stay at 6 and not
        // become 7.
        ASSERT_EQ(notes_test::Store(Db(), notes_test::MakeRecord("/Trips/other.jpg", "rome")), kNotesOk);
        ReleaseNotesDatabase(use);
    }
    Answer(1);  // NO FILES
    Open("", {});
    Choose(kQuickAllFields);
    w->Edit1->SetText("paris");
    // Cancelling must leave the hold window uncreated, which the null check below proves before
    // the same search is run again with another answer.
    Answer(3);  // Cancel
    w->Search(false);
    EXPECT_TRUE(AskedAbout("There were 6 record(s) found that match your search criteria."));
    EXPECT_EQ(FZarnellOnHold, nullptr);
    Answer(2);  // ADD to ON-HOLD
    w->Search(false);
    ASSERT_NE(FZarnellOnHold, nullptr);
    const TStringList& held = FZarnellOnHold->CoolListView1->GetListData().Names;
    std::vector<std::string> names;
    for (int i = 0; i < held.Count(); ++i) names.push_back(held[i]);
    // Both lists are sorted because the test is about which paths are held, not about their order.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "the stored paths, never capitalised";
    // One field only: Type 1.
    Choose(1);
    w->Edit1->SetText("paris");
    // Of the six records only the one with i == 1 has the word in Type 1, so the "PARIS" in Type 2
    // must not be counted.
    Answer(3);
    w->Search(false);
    EXPECT_TRUE(AskedAbout("There were 1 record(s) found"));
    // Nothing found.
    w->Edit1->SetText("tokyo");
    Answer(1);
    w->Search(false);
    EXPECT_TRUE(AskedAbout("NO records were found to match your search options."));
}

}  // namespace

// Saves pictures of the quick window in both modes and of the import window for a look (run with
// --gtest_also_run_disabled_tests --gtest_filter=*Look*); they land in /tmp as k7-look-quick_*.png
// and k7-look-import.png.
TEST_F(QuickWindow, DISABLED_LookAtTheWindows) {
    Put("/p/a.jpg", "Holiday");
    Open("/p/a.jpg", {"/p/a.jpg", "/p/b.jpg"});
    w->Show();
    // Several rounds, because handling one event can queue further layout and paint events that
    // the picture needs.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    w->grab().save("/tmp/k7-look-quick_entry.png");
    // Item 0 is the search mode; the window opened in entry mode because its file is in the list.
    w->RadioGroup1->SetItemIndex(0);
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    w->grab().save("/tmp/k7-look-quick_search.png");
    TFZarnellImport import(nullptr);
    // Rows without their header line, which goes in separately as the last argument and names the
    // three columns.
    std::vector<std::string> lines = {"\"/p/a.jpg\",\"Holiday\",\"beach\"",
                                      "\"/p/b.jpg\",\"Work\",\"office\""};
    import.LoadImportFields({"FileName", "Category", "Type1", "Type2", "Value 1", "Value 2",
                             "Date Photo Taken", "Keywords", "Notes", "FileDate", "FileSize"},
                            lines, "\"FileName\",\"Category\",\"Keywords\"");
    import.Show();
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    import.grab().save("/tmp/k7-look-import.png");
}
