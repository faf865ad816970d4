// main_form_damaged_database_test.cpp — the main window's deferred start-up over a damaged notes
// database: one message names the damage before anything is written, and after "Go on" the files
// as they were are a backup set before the first write; a sound database is not mentioned.
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <fstream>

#include "core/settings/program_key.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/tools/backup_sets.h"
#include "database/tools/tests/notes_test_db.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"
#include "tests/harness/fixtures.h"

using namespace mainwindow;

namespace {

// Builds a sound database of three records, one per file, before any window exists, so a test can
// damage the files first and then start the window on them. The tests delete the window
// themselves; TearDown then closes the shared database.
struct DamagedAtStart : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    std::vector<std::string> messages;  // short text | long text
    std::string folder, base;

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        // Without a stored date no backup reminder can add a question of its own.
        core::WriteDatabaseBackupDate(0);
        folder = QDir::tempPath().toStdString() + "/damaged-at-start/";
        QDir(QString::fromStdString(folder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(folder + "db"));
        base = folder + "db/QX_Database";
        // This path is global, so it has to point at the test's files before the window opens the
        // shared database.
        database::DatabasePath = base;
        notes_test::TestDb t(base);
        for (const char* f : {"a.jpg", "b.jpg", "c.jpg"}) {
            std::ofstream(folder + f) << "x";
            ASSERT_EQ(notes_test::Store(t.db, notes_test::MakeRecord(folder + f, "note")),
                      database::kNotesOk);
        }
        core::WriteHomeFolder(folder);
    }
    void TearDown() override {
        // Closed before the path changes, so the open database and the path never disagree.
        database::CloseSharedNotesDatabase();
        database::DatabasePath = "KVNOTES";
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    // Queues one answer and notes the text of the question that takes it. A question that comes
    // without a queued answer isn't added to messages.
    void Ask(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& f) {
            auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
            messages.push_back(ask.MAskShort->Caption() + "|" + ask.MAsk->Caption());
        });
    }
};

}  // namespace

TEST_F(DamagedAtStart, TheDamageIsNamedOnceAndTheFilesAreKeptBeforeTheFirstWrite) {
    std::filesystem::resize_file(base + ".NAM", 3 * 1024);  // the last record cut away
    // Read after the cut: the damaged state is the reference, both for "nothing written" and for
    // the backup set.
    const auto nam = testing_support::ReadBytes(base + ".NAM");
    const auto idx = testing_support::ReadBytes(base + ".IDX");
    // Only one answer is queued, so a second question about the same damage would find none.
    Ask(3);  // Verify, Fix, Go on
    TFZarnell1* form = StartMainWindowOn(folder);
    EXPECT_FALSE(form->Startup.StartupInProgress);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("database is damaged. Nothing has been written to it"), std::string::npos)
        << messages[0];
    EXPECT_NE(messages[0].find("QX_Database.NAM was cut short after record #2"), std::string::npos)
        << messages[0];
    // "Go on" by itself must change nothing; the backup is due only at the first write.
    EXPECT_EQ(testing_support::ReadBytes(base + ".NAM"), nam);
    EXPECT_EQ(testing_support::ReadBytes(base + ".IDX"), idx);

    database::TNotesDatabaseUse use;
    database::OpenNotesDatabase(use);
    // With no delay the store below is written at once and not held for later.
    database::SharedNotesDatabase().CommitDelayMs = 0;
    // c.jpg was stored last, so its record is the one that was cut away.
    EXPECT_EQ(
        notes_test::Store(database::SharedNotesDatabase(), notes_test::MakeRecord(folder + "c.jpg", "again")),
        database::kNotesOk);
    database::ReleaseNotesDatabase(use);
    const std::string set1 = database::NotesBackupSetFolder(base, 1) + "QX_Database";
    // The set must hold the damaged bytes from before this write, so the user can still go back to
    // them.
    EXPECT_EQ(testing_support::ReadBytes(set1 + ".NAM"), nam);
    EXPECT_EQ(testing_support::ReadBytes(set1 + ".IDX"), idx);
    delete form;
}

TEST_F(DamagedAtStart, ASoundDatabaseIsNotMentioned) {
    // No answer is queued, so TearDown's check on failures backs up the empty message list.
    TFZarnell1* form = StartMainWindowOn(folder);
    EXPECT_FALSE(form->Startup.StartupInProgress);
    EXPECT_TRUE(messages.empty());
    delete form;
}
