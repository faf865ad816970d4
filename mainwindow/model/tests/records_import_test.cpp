// records_import_test.cpp — the notes-record import's rows over fake records: the scopes, the empty and
// header records, database errors counted with the row going on, the text and number fields, and the
// report.
#include "mainwindow/model/records_import.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "database/engine/notes_database.h"
#include "database/tools/notes_csv.h"

using namespace mainwindow;

namespace {

// Runs the row importer against an in-memory map in place of the notes database, and checks what a
// row returns, stores and counts. FakeRecords supplies the ports, and Importer builds an importer
// over them with a fixed two-file list in /photos/. A test feeds lines one at a time to Row, then
// looks at the returned kind, the map, or the counts and the report made from them. The port
// lambdas hold a pointer to the FakeRecords, so it has to stay in place and outlive the importer.
struct FakeRecords {
    std::map<std::string, database::TNotesRecord> stored;
    std::set<std::string> existing;
    std::uint16_t readResult = database::kNotesOk;  // for a key that is stored
    bool writeFails = false;

    RecordImportPorts Ports() {
        RecordImportPorts p;
        p.resolve = [](const std::string& path) { return path; };
        p.fileExists = [this](const std::string& path) { return existing.count(path) > 0; };
        p.readRecord = [this](database::TNotesRecord& r, std::string&) {
            const auto it = stored.find(r.FileName());
            // A key that is not stored reports kNotesFailed, which the importer takes as a new
            // record: a.jpg over an empty map still gives Imported. A kNotesReadError for a stored
            // key gives DatabaseError instead.
            if (it == stored.end()) return database::kNotesFailed;
            r = it->second;
            return readResult;
        };
        // A failed write fills error and returns before the map is touched. A good one keeps the
        // flags inside the stored copy, which is how a test can read them back through Flags().
        p.writeRecord = [this](database::TNotesRecord& r, std::uint8_t flags, std::string& error) {
            if (writeFails) {
                error = "disk full";
                return false;
            }
            r.SetFlags(flags);
            stored[r.FileName()] = r;
            return true;
        };
        return p;
    }
};

RecordImportMapping FirstColumns() {
    RecordImportMapping m;
    m.column[kImportFileName] = 0;
    m.column[kImportCategory] = 1;
    m.column[kImportValue1] = 2;
    return m;
}

// fake is taken by reference because its ports point back to it. a.jpg is tagged and b.jpg is not,
// which is what separates the tagged scope from the current-folder scope in the rows below.
RecordImporter Importer(FakeRecords& fake, int scope, bool skipMissing,
                        RecordImportMapping mapping = FirstColumns()) {
    std::vector<CommentListEntry> list = {{"a.jpg", true}, {"b.jpg", false}};
    ImportFileScope files("/photos/", list, scope, [](const std::string& p) { return p; });
    return RecordImporter(std::move(files), mapping, skipMissing, fake.Ports());
}

}  // namespace

TEST(RecordImportRows, RowsFollowTheScopeAndPassOverEmptyAndHeaderRecords) {
    struct Case {
        int scope;
        const char* line;
        RecordImportRow row;
    };
    const Case cases[] = {
        {kScopeTagged, "\"a.jpg\",\"Cat\"", RecordImportRow::Imported},
        {kScopeTagged, "\"b.jpg\",\"Cat\"", RecordImportRow::PassedOver},  // not tagged
        {kScopeCurrentFolder, "\"b.jpg\",\"Cat\"", RecordImportRow::Imported},
        {kScopeCurrentFolder, "\"/elsewhere/c.jpg\",\"Cat\"", RecordImportRow::PassedOver},
        {kScopeAnyFolder, "\"/elsewhere/c.jpg\",\"Cat\"", RecordImportRow::Imported},
        {kScopeAnyFolder, "", RecordImportRow::Empty},
        {kScopeAnyFolder, "\"\",\"Cat\"", RecordImportRow::PassedOver},  // no file name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FakeRecords fake;
        RecordImporter importer = Importer(fake, c.scope, false);
        std::string error, path;
        EXPECT_EQ(importer.Row(c.line, error, path), c.row);
    }
    FakeRecords fake;
    RecordImporter importer = Importer(fake, kScopeAnyFolder, false);
    std::string error, path;
    const std::string header = database::BuildNotesCsvHeader();
    EXPECT_EQ(importer.Row(header, error, path), RecordImportRow::Header);
    std::string lower = header;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The built-in header is recognised in lower case too, and a second time by the same importer,
    // unlike a line given to SetHeaderLine, which is passed once.
    EXPECT_EQ(importer.Row(lower, error, path), RecordImportRow::Header);
    EXPECT_EQ(importer.Counts().passedOver, 0);
    EXPECT_EQ(importer.Counts().updated, 0);
}

TEST(RecordImportRows, TheFilesOwnHeaderIsPassedOnceAndNotCounted) {
    FakeRecords fake;
    RecordImporter importer = Importer(fake, kScopeAnyFolder, false);
    importer.SetHeaderLine("File,Category");
    std::string error, path;
    EXPECT_EQ(importer.Row("File,Category", error, path), RecordImportRow::Header);
    EXPECT_EQ(importer.Counts().passedOver, 0);
    EXPECT_EQ(importer.Row("\"a.jpg\",\"Cat\"", error, path), RecordImportRow::Imported);
    // A later record that reads like the header is a record.
    EXPECT_NE(importer.Row("File,Category", error, path), RecordImportRow::Header);
}

TEST(RecordImportRows, FieldsAreWrittenWithTheNotesFlagAndBadNumbersReadAsZero) {
    FakeRecords fake;
    database::TNotesRecord old;
    old.SetFileName("/photos/a.jpg");
    old.SetValue1(7);
    old.SetNotes("kept");
    fake.stored["/photos/a.jpg"] = old;
    RecordImportMapping m = FirstColumns();
    m.caseRule[kImportCategory] = 1;  // lower case
    RecordImporter importer = Importer(fake, kScopeAnyFolder, false, m);
    std::string error, path;
    // 12x is not a number, so the 7 stored before becomes 0, unlike an empty field, which leaves
    // the old number. HOLIDAY becomes holiday through the case rule of its column.
    importer.Row("\"a.jpg\",\"HOLIDAY\",\"12x\"", error, path);
    EXPECT_EQ(path, "/photos/a.jpg");
    const database::TNotesRecord& r = fake.stored["/photos/a.jpg"];
    EXPECT_EQ(r.Category(), "holiday");
    EXPECT_EQ(r.Value1(), 0);
    EXPECT_EQ(r.Notes(), "");  // not assigned: an empty value clears a text
    EXPECT_TRUE(r.Flags() & database::kNotesHasNotes);
    // An empty number leaves the old value.
    importer.Row("\"a.jpg\",\"x\",\"5\"", error, path);
    importer.Row("\"a.jpg\",\"x\",\"\"", error, path);
    EXPECT_EQ(fake.stored["/photos/a.jpg"].Value1(), 5);
}

TEST(RecordImportRows, DatabaseErrorsAreCountedAndTheImportGoesOn) {
    FakeRecords fake;
    fake.writeFails = true;
    RecordImporter importer = Importer(fake, kScopeAnyFolder, false);
    std::string error, path;
    EXPECT_EQ(importer.Row("\"a.jpg\",\"Cat\"", error, path), RecordImportRow::DatabaseError);
    EXPECT_EQ(error, "disk full");
    fake.writeFails = false;
    EXPECT_EQ(importer.Row("\"b.jpg\",\"Cat\"", error, path), RecordImportRow::Imported);
    // An entry must exist under this key for readResult to be returned; without it the fake would
    // answer kNotesFailed and the row would count as imported.
    fake.stored["/photos/a.jpg"] = {};
    fake.readResult = database::kNotesReadError;
    EXPECT_EQ(importer.Row("\"a.jpg\",\"Cat\"", error, path), RecordImportRow::DatabaseError);
    const RecordImportCounts& c = importer.Counts();
    // updated counts the failed rows as well: three rows went in and two failed, and the report
    // prints 3 - 2 = 1 as imported.
    EXPECT_EQ(c.updated, 3);
    EXPECT_EQ(c.errors, 2);
    // The scope given here picks the form of the report: the current-folder form has no lines
    // about folders, although the rows ran under any folder.
    const std::string report = RecordImportReport(kScopeCurrentFolder, c, 2, 1);
    EXPECT_EQ(
        report,
        "1 records were imported.\r2 records couldn't be imported. (database errors)\r\rThere were 0 "
        "records SKIPPED because of non-existing filenames.\rThere are 2 files in files list.\rThere are 1 "
        "files tagged in the files list.");
}

TEST(RecordImportRows, TheLongReportCountsFoldersAndSkippedFiles) {
    FakeRecords fake;
    // These two paths are the ones that exist, and skipMissing is true, so missing.jpg is skipped
    // and adds neither to the imported records nor to the folders. The two rows left lie in
    // /photos/ and /other/, hence two folders with one record each.
    fake.existing = {"/photos/a.jpg", "/other/x.jpg"};
    RecordImporter importer = Importer(fake, kScopeAnyFolder, true);
    std::string error, path;
    importer.Row("\"a.jpg\",\"1\"", error, path);
    importer.Row("\"/other/x.jpg\",\"2\"", error, path);
    importer.Row("\"/other/missing.jpg\",\"3\"", error, path);
    EXPECT_EQ(
        RecordImportReport(kScopeAnyFolder, importer.Counts(), 2, 0),
        "2 records were imported.\r\r1 were for the current folder.\r1 were for other folders.\rThere were 1 "
        "records SKIPPED because of non-existing filenames.\rThere were 2 different folders that contained "
        "imported records.\rThere are 2 files in files list.\rThere are 0 files tagged in the files list.");
}
