// database_commands_test.cpp — backup, restore and delete as the menu runs them, the export
// command, entry-file updates with their question, and the slots the tools fill.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "controls/help/tests/help_key_file.h"
#include "core/files/file_operation_hooks.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/backup_sets.h"
#include "database/tools/notes_csv.h"
#include "database/tools/share_files.h"
#include "database/tools/tests/notes_test_db.h"
#include "database/tools_ui/database_commands.h"
#include "database/tools_ui/database_tool_hooks.h"
#include "database/tools_ui/share_entry_commands.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace database;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

using testing_support::FileSizeLimit;

// A button's caption without the blanks the dialog pads it with.
std::string Trimmed(const std::string& caption) {
    // For "  &Yes " the first non-blank is at 2 and the last at 5, so 5 - 2 + 1 = 4 characters are
    // kept. A caption of blanks alone gives an empty string.
    const auto first = caption.find_first_not_of(' ');
    return first == std::string::npos ? "" : caption.substr(first, caption.find_last_not_of(' ') - first + 1);
}

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// The shared database at a test folder, holding a few records; closed and reset at the end.
struct SharedDb : ::testing::Test {
    TempDir dir;
    // Built from `dir`, so it has to be declared after it.
    std::string base = dir / "QX_Database";
    TModalResponder responder;

    void SetUp() override {
        responder.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // DatabasePath is global and the commands read it themselves, so it has to point to the
        // test folder before the first open.
        DatabasePath = base;
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        SharedNotesDatabase().CommitDelayMs = 0;
        // The tests count on exactly these two records: Records() gives 2 here and 3 once a test
        // has added another.
        for (const char* name : {"/p/a.jpg", "/p/b.jpg"})
            ASSERT_EQ(notes_test::Store(SharedNotesDatabase(), notes_test::MakeRecord(name, "n")), kNotesOk);
        ReleaseNotesDatabase(use);
    }
    void TearDown() override {
        // Each scripted answer has to be used up. An answer left over means that an expected
        // question never appeared, which fails the test.
        EXPECT_EQ(responder.Pending(), 0u);
        CloseSharedNotesDatabase();
        // The path is global, so it is put back for the tests that run after this one.
        DatabasePath = "KVNOTES";
    }
    // The raw bytes of both files, .NAM first. The tests close the shared database before they
    // call this, so that they compare files nobody is still writing.
    std::vector<std::string> Files() { return {ReadText(base + ".NAM"), ReadText(base + ".IDX")}; }
    std::int32_t Records() {
        TNotesDatabaseUse use;
        OpenNotesDatabase(use);
        const std::int32_t n = GetNotesRecordCount(SharedNotesDatabase());
        ReleaseNotesDatabase(use);
        return n;
    }
};

}  // namespace

TEST_F(SharedDb, NoAtAnyDeleteQuestionKeepsTheDatabase) {
    CloseSharedNotesDatabase();
    const auto before = Files();
    // Each round says Yes until question `noAt` and No there: round 3 queues Yes, Yes, No. A
    // command that asked on after the No would find no answer queued.
    for (int noAt = 1; noAt <= 3; ++noAt) {
        SCOPED_TRACE(noAt);
        for (int q = 1; q < noAt; ++q) responder.Answer("TMultiAskMenu", 1);  // Yes
        responder.Answer("TMultiAskMenu", 2);                                 // No
        EXPECT_FALSE(DeleteNotesDatabase("K7 - Tolvaro"));
        EXPECT_TRUE(SharedNotesDatabase().Open);  // closed for the questions, opened again
        // The command's hold has opened the database again, so it is closed once more before the
        // files are compared.
        CloseSharedNotesDatabase();
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(SharedDb, ThreeYesesDeleteAndStartAnEmptyDatabase) {
    for (int q = 0; q < 3; ++q) responder.Answer("TMultiAskMenu", 1);
    EXPECT_TRUE(DeleteNotesDatabase("K7 - Tolvaro"));
    EXPECT_TRUE(SharedNotesDatabase().Open);
    EXPECT_EQ(Records(), 0);
}

TEST_F(SharedDb, BackupThenRestoreBringsTheSetBack) {
    // Answers are taken in the order in which the dialogs appear, so they are queued before the
    // command that shows them.
    responder.Answer("TMultiAskMenu", 1);  // Yes, make a set
    responder.Answer("TMultiAskMenu", 1);  // Backup done
    ASSERT_TRUE(BackupNotesDatabase(false));
    EXPECT_TRUE(GetNotesBackupSetInfo(base, 1).present);
    EXPECT_TRUE(SharedNotesDatabase().Open);

    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    // Stored after the backup, so the database (3 records) and set 1 (2 records) differ and the
    // restore has something to undo.
    ASSERT_EQ(notes_test::Store(SharedNotesDatabase(), notes_test::MakeRecord("/p/c.jpg", "later")),
              kNotesOk);
    ReleaseNotesDatabase(use);
    EXPECT_EQ(Records(), 3);

    CloseSharedNotesDatabase();
    // Kept to be compared with the new set 1, which must hold the replaced database unchanged.
    const auto current = Files();
    std::string question;
    responder.Answer("TMultiAskMenu", 1);  // Set #1
    std::string questionText;
    // The callback gets the form while it is on screen, and copies the texts out because they are
    // checked after the command has returned.
    responder.Answer("TMultiAskMenu", 1, [&](TForm& f) {  // Yes, replace what is there now
        question = f.Caption();
        questionText = static_cast<core::TMultiAskMenu&>(f).MAsk->Caption();
    });
    responder.Answer("TMultiAskMenu", 1);  // Restore completed
    RestoreNotesDatabase();
    EXPECT_EQ(question, "Restore Backup Set #1...");
    EXPECT_NE(questionText.find("The database now holds 3 records"), std::string::npos) << questionText;
    EXPECT_NE(questionText.find("holds 2 records"), std::string::npos) << questionText;
    EXPECT_NE(questionText.find("The backup set holds 1 record fewer"), std::string::npos) << questionText;
    EXPECT_EQ(Records(), 2);
    // The database the restore replaced is the new set 1, byte for byte; the restored set is set 2.
    const std::string kept = NotesBackupSetFolder(base, 1) + "QX_Database";
    EXPECT_EQ(ReadText(kept + ".NAM"), current[0]);
    EXPECT_EQ(ReadText(kept + ".IDX"), current[1]);
    EXPECT_EQ(GetNotesBackupSetInfo(base, 2).records, 2);
    // The record added after the backup must be gone again, so fetching it has to fail.
    std::uint16_t result = 0;
    OpenNotesDatabase(use);
    notes_test::Fetch(SharedNotesDatabase(), "/p/c.jpg", result);
    ReleaseNotesDatabase(use);
    EXPECT_EQ(result, kNotesFailed);
}

TEST_F(SharedDb, AMissingSetIsReportedAndAFailedRestoreChangesNothing) {
    // No set has been made yet, so choosing one leads to the warning, and the second answer closes
    // it. No restore question is queued because none may appear.
    responder.Answer("TMultiAskMenu", 2);  // Set #2
    responder.Answer("TMultiAskMenu", 1);  // not found
    RestoreNotesDatabase();

    // Silent, so a backup that succeeds needs no scripted answers.
    ASSERT_TRUE(BackupNotesDatabase(true));
    // Set 1 grows past what the disk takes; the live pair must survive the attempt.
    const std::string setNam = NotesBackupSetFolder(base, 1) + "QX_Database.NAM";
    // 64 KiB against the limit of 16 KiB below: the set's file can't be copied in full.
    testing_support::WriteBytes(setNam, std::string(64 * 1024, '\0'));
    CloseSharedNotesDatabase();
    const auto before = Files();
    responder.Answer("TMultiAskMenu", 1);  // Yes, restore
    responder.Answer("TMultiAskMenu", 1);  // "Could not restore backup ..."
    {
        // The limit lives in its own block, so it is lifted before the database is opened and read
        // again.
        FileSizeLimit limit(16 * 1024);
        // 63 would show up only in the success message, which this run never reaches.
        EXPECT_FALSE(RestoreNotesBackupSet(1, 63));
    }
    CloseSharedNotesDatabase();
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Records(), 2);
}

// Help in the backup and restore questions opens the help tips at the window's tip and makes or
// restores nothing.
TEST_F(SharedDb, HelpInTheBackupAndRestoreQuestionsOpensTheirTips) {
    help_testing::HelpKeyFile help({"DBBACKUP", "DBRESTORE"});
    std::vector<std::string> buttons;
    // Queues one answer and notes the captions of the visible buttons when the dialog appears, so
    // one helper checks both the set of buttons and what Help does.
    const auto answerHelp = [&](int button) {
        responder.Answer("TMultiAskMenu", button, [&buttons](TForm& f) {
            auto& ask = static_cast<core::TMultiAskMenu&>(f);
            for (int i = 0; i < core::kMultiAskMaxButtons; ++i)
                if (ask.Layout().ButtonVisible[i]) buttons.push_back(Trimmed(ask.Buttons[i]->Caption()));
        });
    };
    // Help is button 3 in the backup question, which has Yes and No before it.
    answerHelp(3);
    EXPECT_FALSE(BackupNotesDatabase(false));
    EXPECT_EQ(buttons, (std::vector<std::string>{"&Yes", "&No", "&Help"}));
    EXPECT_EQ(help.ShownKey(), "DBBACKUP");
    EXPECT_FALSE(GetNotesBackupSetInfo(base, 1).present);
    EXPECT_TRUE(SharedNotesDatabase().Open);

    ASSERT_TRUE(BackupNotesDatabase(true));
    CloseSharedNotesDatabase();
    const auto before = Files();
    // The list grows with each dialog, so it is emptied before the second one.
    buttons.clear();
    // In the restore question three sets and Cancel come first, so Help is button 5.
    answerHelp(5);
    RestoreNotesDatabase();
    EXPECT_EQ(buttons, (std::vector<std::string>{"Set #1", "Set #2", "Set #3", "&Cancel", "&Help"}));
    EXPECT_EQ(help.ShownKey(), "DBRESTORE");
    CloseSharedNotesDatabase();
    EXPECT_EQ(Files(), before);
}

TEST_F(SharedDb, ExportWritesTheChosenRecords) {
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    // The line break inside the notes is what the marker choice below has to replace.
    ASSERT_EQ(notes_test::Store(SharedNotesDatabase(), notes_test::MakeRecord("/p/c.jpg", "two\r\nlines")),
              kNotesOk);
    ReleaseNotesDatabase(use);
    const std::string target = dir / "Export_DB.csv";
    responder.Answer("TMultiAskMenu", 3);  // ALL Entries
    responder.Answer("SaveDialog", TModalAnswer(mrOk, {}, {target}));
    responder.Answer("TMultiAskMenu", 2);  // Non-Standard: the marker
    responder.Answer("TMultiAskMenu", 1);  // Export finished
    // All entries are taken from the database, so an empty files list is enough, and a null owner
    // skips the enabling steps.
    ExportNotesDatabase(nullptr, {}, dir.Path());
    const std::string text = ReadText(target);
    // rfind with start position 0 can match only at the very beginning, so this checks that the
    // file starts with the header followed by the row for a.jpg.
    EXPECT_EQ(text.rfind(BuildNotesCsvHeader() + "\r\n\"/p/a.jpg\",", 0), 0u);
    EXPECT_NE(text.find("\r\n\"/p/b.jpg\","), std::string::npos);
    EXPECT_NE(text.find(",\"two\\*CRLF*\\lines\","), std::string::npos);
    EXPECT_FALSE(SharedNotesDatabase().Open);  // given back with the close flag

    // Only one answer is queued: a save dialog or a line break question after the cancel would
    // find none.
    responder.Answer("TMultiAskMenu", 4);  // Cancel: nothing more is asked
    ExportNotesDatabase(nullptr, {}, dir.Path());
}

TEST_F(SharedDb, EntryFileAnswersToAllHoldForTheRun) {
    const std::vector<std::string> pictures = {dir / "1.jpg", dir / "2.jpg", dir / "3.jpg"};
    // The substring cuts the folder off the path because dir.Write takes a name inside the folder.
    // The text "old" is no real entry; the file only has to exist for the question to come, and
    // shows afterwards whether it was overwritten.
    for (const auto& p : pictures) dir.Write(p.substr(dir.Path().size()) + ".qxDB", "old");
    dir.Write("4.jpg", "");  // no entry file: none is made
    TNotesDatabaseUse use;
    OpenNotesDatabase(use);
    // `answer` goes in by reference and is kept across the three pictures, which is how one reply
    // can cover the whole run.
    const auto writeAll = [&](int& answer) {
        for (const auto& p : pictures) {
            TNotesRecord r = notes_test::MakeRecord(p, "new");
            std::string text, folder;
            std::uint16_t result = 0;
            WriteNotesRecordAndShareableEntry(answer, SharedNotesDatabase(), r, text, result, kNotesHasNotes,
                                              folder);
            EXPECT_EQ(result, kNotesOk);
        }
    };
    // Any value other than 0 asks with the "to All" buttons, and mrYes does not suppress the first
    // question.
    int answer = mrYes;
    responder.Answer("TMultiAskMenu", 3);  // No to All, asked once
    writeAll(answer);
    EXPECT_EQ(answer, mrNoToAll);
    for (const auto& p : pictures) EXPECT_EQ(ReadText(p + ".qxDB"), "old");

    answer = mrYes;
    responder.Answer("TMultiAskMenu", 4);  // Yes to All, asked once
    writeAll(answer);
    EXPECT_EQ(answer, mrYesToAll);
    for (const auto& p : pictures) {
        TNotesRecord back;
        EXPECT_TRUE(ReadShareableEntry(p, back)) << p;
        EXPECT_EQ(back.Notes(), "new");
    }
    // `answer` still holds Yes to All here, and even so a picture without an entry file must not
    // get one.
    TNotesRecord r = notes_test::MakeRecord(dir / "4.jpg", "x");
    std::string text, folder;
    std::uint16_t result = 0;
    WriteNotesRecordAndShareableEntry(answer, SharedNotesDatabase(), r, text, result, kNotesHasNotes, folder);
    EXPECT_FALSE(Exists(dir / "4.jpg.qxDB"));
    ReleaseNotesDatabase(use);
}

TEST_F(SharedDb, TheSlotsReachTheTools) {
    InstallDatabaseToolHooks();
    ASSERT_TRUE(core::PhotoDatabaseHooks.CopyNotesRecordToShareFile);
    ASSERT_TRUE(core::PhotoDatabaseHooks.MoveNotesDatabaseFolder);
    const std::string copy = dir.Write("copy.jpg", "jpeg");
    // Only the source's record is needed, found by its name, while the target is a real file whose
    // size goes into the entry.
    core::PhotoDatabaseHooks.CopyNotesRecordToShareFile("/p/a.jpg", copy);
    TNotesRecord back;
    ASSERT_TRUE(ReadShareableEntry(copy, back));
    EXPECT_EQ(back.FileName(), copy);
    EXPECT_EQ(back.Notes(), "n");
    // The four bytes of "jpeg" written above, which shows that the size comes from the target
    // file.
    EXPECT_EQ(back.FileSize(), 4u);
    // There is no record for this source, so the copy stops after the read and writes no entry
    // file.
    core::PhotoDatabaseHooks.CopyNotesRecordToShareFile("/p/none.jpg", dir / "other.jpg");
    EXPECT_FALSE(Exists(dir / "other.jpg.qxDB"));
    RemoveDatabaseToolHooks();
    EXPECT_FALSE(core::PhotoDatabaseHooks.MoveNotesDatabaseFolder);

    const auto files = NotesDatabaseUninstallFiles();
    ASSERT_EQ(files.size(), 16u);
    EXPECT_EQ(files[1], base + ".NAM");
    EXPECT_EQ(files.back(), dir / "BACKUPS");
}
