// main_form_records_import_test.cpp — "Database Import" over a real notes database: an export file of the
// program imports without its header, a blank line no longer ends the import, "  [Keep Original Data
// Field]" keeps a record's notes, and missing files are skipped or imported as asked; and the database
// commands of a second copy stay off after the button bar is configured.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>

#include "core/settings/program_key.h"
#include "core/ui/question_dialog.h"
#include "database/engine/shared_notes_database.h"
#include "database/quick_ui/import_window.h"
#include "database/tools/notes_csv.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/form_test_support.h"
#include "mainwindow/ui/windows/button_bar_window.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/tool_bar.h"

using namespace mainwindow;

namespace {

struct RecordsImport : ::testing::Test {
    TModalResponder responder;
    std::vector<std::string> failures;
    std::vector<std::string> messages;  // the texts of the questions answered through Ask()
    TFZarnell1* form = nullptr;
    std::string folder;
    std::string importFile;
    bool secondCopy = false;
    bool lockHeld = true;  // the program lock, asked by the promotion of a second copy

    void SetUp() override {
        responder.OnFailure = [this](const std::string& m) { failures.push_back(m); };
        ProgramOptions() = T3();
        RegisterPictureFormatsOnce();
        core::WriteDatabaseBackupDate(0);
        folder = QDir::tempPath().toStdString() + "/records-import/";
        QDir(QString::fromStdString(folder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(folder + "db"));
        database::DatabasePath = folder + "db/QX_Database";
        for (const char* f : {"a.jpg", "b.jpg", "c.jpg"}) std::ofstream(folder + f) << "x";
        importFile = folder + "db/import.csv";
        core::WriteHomeFolder(folder);
        form = CreateMainForm({.parameters = {folder},
                               .secondCopy = secondCopy,
                               .holdsProgramLock = [this] { return lockHeld; },
                               .settingsFolder = folder});
        form->WorkArea = [] { return LayoutRect{0, 0, 1280, 984}; };
        form->Show();
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
        form->AskCommentImportFile = [this](std::string& file) {
            file = importFile;
            return true;
        };
    }
    void TearDown() override {
        delete form;
        database::CloseSharedNotesDatabase();
        database::DatabasePath = "KVNOTES";
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(responder.Pending(), 0u);
    }
    void Ask(int button) {
        responder.Answer("TMultiAskMenu", button, [this](TForm& f) {
            auto& ask = dynamic_cast<core::TMultiAskMenu&>(f);
            messages.push_back(ask.MAsk->Caption() + "|" + ask.MAskShort->Caption());
        });
    }
    // The file starts with its header line, as every import file does (its fields name the columns).
    void WriteImportFile(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
        std::ofstream out(importFile, std::ios::binary);
        const std::string header = database::BuildNotesCsvHeader();
        if (lines.empty() || lines.front() != header) out << header << lineEnd;
        for (const std::string& l : lines) out << l << lineEnd;
    }
    static std::string Line(const std::string& path, const std::string& category, const std::string& notes) {
        database::TNotesRecord record;
        record.SetFileName(path);
        record.SetCategory(category);
        record.SetNotes(notes);
        return database::BuildNotesCsvLine(record, true);
    }
    database::TNotesRecord Stored(const std::string& path) {
        database::TNotesDatabaseUse use;
        database::OpenNotesDatabase(use);
        database::TNotesRecord record;
        std::string keyFolder, error;
        database::MakeNotesKey(keyFolder, record, path);
        std::uint16_t result = database::kNotesFailed;
        database::ReadNotesRecord(database::SharedNotesDatabase(), record, keyFolder, error, result);
        database::ReleaseNotesDatabase(use);
        if (result != database::kNotesOk) record = {};
        return record;
    }
    // Scope 3, the file, the mapping through `mapping`, then the missing-files answer and the report.
    void RunImport(int missingAnswer, const RecordImportMapping& mapping) {
        form->AskRecordImportFields = [mapping](std::vector<std::string>&, const std::string&,
                                                RecordImportMapping& m) {
            m = mapping;
            return true;
        };
        Ask(3);              // all files in any folder
        Ask(mrOk);           // "Please select a filename ..."
        Ask(missingAnswer);  // import all or skip missing
        Ask(mrOk);           // the report
        form->RunCommand(Command::DatabaseImport);
    }
    const std::string& Report() const { return messages.back(); }
};

RecordImportMapping ExportColumns() {
    // The export's columns: FileName, Category, Type1, Type2, Value 1, Value 2, Date Photo Taken,
    // Keywords, Notes, ...
    RecordImportMapping m;
    for (int f = kImportFileName; f <= kImportNotes; ++f) m.column[static_cast<std::size_t>(f)] = f;
    return m;
}

}  // namespace

TEST_F(RecordsImport, AnExportFileImportsThroughTheFieldWindowWithoutItsHeader) {
    WriteImportFile({database::BuildNotesCsvHeader(), Line(folder + "a.jpg", "Family", "Beach")});
    Ask(3);
    Ask(mrOk);
    // The window maps the export's header by itself as it opens.
    responder.Answer("TFZarnellImport", mrOk);
    Ask(mrOk);  // "... map ALL fields automatically."
    Ask(1);     // import all file names
    Ask(mrOk);
    EXPECT_TRUE(form->MenuItem("MDatabaseImport")->Enabled());
    form->MenuItem("MDatabaseImport")->Click();
    EXPECT_EQ(Stored(folder + "a.jpg").Category(), "Family");
    EXPECT_EQ(Stored(folder + "a.jpg").Notes(), "Beach");
    EXPECT_NE(Report().find("1 records were imported."), std::string::npos) << Report();
    EXPECT_NE(Report().find("1 were for the current folder."), std::string::npos) << Report();
    EXPECT_NE(Report().find("There are 3 files in files list."), std::string::npos) << Report();
}

TEST_F(RecordsImport, LinuxAndOldMacLineEndsImportAsWindowsOnesDo) {
    // A header as a spreadsheet writes it, and records with a line break in a quoted note.
    const std::string header =
        "FileName,Category,Type1,Type2,Value 1,Value 2,Date Photo Taken,Keywords,Notes,FileDate,FileSize";
    for (const std::string lineEnd : {"\n", "\r"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF" : "CR");
        messages.clear();
        std::ofstream(importFile, std::ios::binary)
            << header << lineEnd << "\"" << folder << "a.jpg\",Family,,,0,0,,,\"Beach\nand\rsea\",0,0"
            << lineEnd << "\"" << folder << "b.jpg\",Work,,,0,0,,,Desk,0,0" << lineEnd;
        Ask(3);
        Ask(mrOk);
        responder.Answer("TFZarnellImport", mrOk);
        Ask(mrOk);  // "... map ALL fields automatically."
        Ask(2);     // skip missing file names: the header must not be counted among them
        Ask(mrOk);
        form->MenuItem("MDatabaseImport")->Click();
        EXPECT_EQ(Stored(folder + "a.jpg").Category(), "Family");
        const std::string notes = Stored(folder + "a.jpg").Notes();
        EXPECT_EQ(notes.rfind("Beach", 0), 0u) << notes;  // the quoted breaks stayed in the field
        EXPECT_NE(notes.find("sea"), std::string::npos) << notes;
        EXPECT_EQ(Stored(folder + "b.jpg").Category(), "Work");
        EXPECT_NE(Report().find("2 records were imported."), std::string::npos) << Report();
        EXPECT_NE(Report().find("There were 0 records SKIPPED"), std::string::npos) << Report();
    }
}

TEST_F(RecordsImport, ABlankLineInTheMiddleNoLongerEndsTheImport) {
    WriteImportFile({Line(folder + "a.jpg", "One", ""), "", Line(folder + "b.jpg", "Two", ""), "",
                     Line(folder + "c.jpg", "Three", "")});
    RunImport(1, ExportColumns());
    EXPECT_EQ(Stored(folder + "a.jpg").Category(), "One");
    EXPECT_EQ(Stored(folder + "b.jpg").Category(), "Two");
    EXPECT_EQ(Stored(folder + "c.jpg").Category(), "Three");
    EXPECT_NE(Report().find("3 records were imported."), std::string::npos) << Report();
}

TEST_F(RecordsImport, KeepOriginalOnNotesKeepsThemWhileTheOtherFieldsChange) {
    WriteImportFile({Line(folder + "a.jpg", "Old", "Written by hand")});
    RunImport(1, ExportColumns());
    ASSERT_EQ(Stored(folder + "a.jpg").Notes(), "Written by hand");
    WriteImportFile({Line(folder + "a.jpg", "New", "From the file")});
    RecordImportMapping keep = ExportColumns();
    keep.column[kImportNotes] = kImportKeepOriginal;
    messages.clear();
    RunImport(1, keep);
    EXPECT_EQ(Stored(folder + "a.jpg").Category(), "New");
    EXPECT_EQ(Stored(folder + "a.jpg").Notes(), "Written by hand");
}

TEST_F(RecordsImport, MissingFilesAreSkippedOrImportedAsAsked) {
    const std::string missing = folder + "gone.jpg";
    WriteImportFile({Line(missing, "Lost", ""), Line(folder + "b.jpg", "Here", "")});
    RunImport(2, ExportColumns());  // skip non-existing file names
    EXPECT_EQ(Stored(missing).Category(), "");
    EXPECT_EQ(Stored(folder + "b.jpg").Category(), "Here");
    EXPECT_NE(Report().find("1 records were imported."), std::string::npos) << Report();
    EXPECT_NE(Report().find("There were 1 records SKIPPED"), std::string::npos) << Report();

    RunImport(1, ExportColumns());  // import all file names
    EXPECT_EQ(Stored(missing).Category(), "Lost");
    EXPECT_NE(Report().find("2 records were imported."), std::string::npos) << Report();
}

TEST_F(RecordsImport, CancelOfTheScopeQuestionReportsNothingImported) {
    Ask(4);
    Ask(mrOk);
    form->RunCommand(Command::DatabaseImport);
    EXPECT_NE(Report().find("0 records were imported."), std::string::npos) << Report();
}

struct SecondCopyDatabase : RecordsImport {
    void SetUp() override {
        secondCopy = true;
        lockHeld = false;
        RecordsImport::SetUp();
    }
};

TEST_F(SecondCopyDatabase, TheDatabaseCommandsStayOffAfterTheBarIsConfigured) {
    ASSERT_FALSE(form->Startup.StartupInProgress);
    ASSERT_TRUE(form->SecondCopy);
    EXPECT_FALSE(form->MenuItem("MDataBase1")->Enabled());
    EXPECT_FALSE(form->DatabaseCommandsEnabled);
    const auto databaseButton = [this] {
        for (const core::BarButton& b : form->ButtonBarModel.buttons)
            if (b.caption == "Database") return b;
        return core::BarButton{};
    };
    EXPECT_FALSE(databaseButton().enabled);
    EXPECT_EQ(databaseButton().imageIndex, TFZarnell1::kDatabaseOffImage);
    // The configuration window rebuilds the bar as the user changes it, which enables what has a handler.
    form->IsRemovablePath = [](const std::string&) { return false; };
    bool rebuilt = false;
    responder.Answer("TFZarnellButtonBar", mrOk, [&](TForm& f) {
        auto& window = dynamic_cast<TFZarnellButtonBar&>(f);
        ASSERT_TRUE(window.OnRebuild);
        window.OnRebuild();
        rebuilt = true;
    });
    form->MButtonBarConfigureClick();
    EXPECT_TRUE(rebuilt);
    EXPECT_FALSE(databaseButton().enabled);
    EXPECT_FALSE(form->MenuItem("MDataBase1")->Enabled());
    // Once the copy is the only one, both come back.
    lockHeld = true;
    bool done = true;
    form->AppIdle(nullptr, done);
    EXPECT_FALSE(form->SecondCopy);
    EXPECT_TRUE(form->MenuItem("MDataBase1")->Enabled());
    EXPECT_TRUE(databaseButton().enabled);
    EXPECT_EQ(databaseButton().imageIndex, TFZarnell1::kDatabaseOnImage);
}
