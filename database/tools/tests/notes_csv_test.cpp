// notes_csv_test.cpp — the notes CSV writer, reader and parser, and the export loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/tools/notes_csv.h"
#include "database/tools/notes_export.h"
#include "database/tools/tests/notes_test_db.h"
#include "formats/raster/fast_file.h"
#include "tests/harness/fixtures.h"

using namespace database;
using testing_support::TempDir;

namespace {

// Takes notes records to CSV lines, through file bytes and back, then runs the export loop over a
// scratch database. ReadAll writes bytes to a file and drains the record reader. RoundTrip puts
// BuildNotesCsvLine in front of that and ParseNotesCsvLine behind it, so writer, reader and parser
// must agree. Read keeps the outcome beside the line because an over-long record also carries
// text. Tests that touch files each own a TempDir, so no state passes between them.
struct Read {
    CsvRecordOutcome outcome;
    std::string line;
};

// Every record of a file's bytes, up to the end.
std::vector<Read> ReadAll(const TempDir& dir, const std::string& bytes) {
    const std::string path = dir.Write("in.csv", bytes);
    std::int32_t error = 0;
    formats::TFastFile file(path, formats::kFastFileRead, error);
    std::vector<Read> out;
    // The guard turns a reader that fails to report End into a failed test instead of a hang. It
    // also caps the result at 100 records, so a larger input would come back cut. End itself is
    // not stored: an empty file gives an empty vector.
    for (int guard = 0; guard < 100; ++guard) {
        Read r;
        r.outcome = ReadCsvRecordChecked(file, r.line);
        if (r.outcome == CsvRecordOutcome::End) break;
        out.push_back(r);
    }
    return out;
}

// The built line has no terminator, so CR LF is added here. The empty first argument to
// ParseNotesCsvLine makes it take the file name from the line, which puts the name through the
// trip as well.
TNotesRecord RoundTrip(const TempDir& dir, const TNotesRecord& record, bool keepLineBreaks) {
    const auto records = ReadAll(dir, BuildNotesCsvLine(record, keepLineBreaks) + "\r\n");
    // ASSERT_EQ needs a void function, so this is an EXPECT and the emptiness check below guards
    // records[0]. With nothing read, the caller gets a default record and its own comparisons
    // fail.
    EXPECT_EQ(records.size(), 1u);
    TNotesRecord back;
    if (!records.empty()) ParseNotesCsvLine("", records[0].line, back);
    return back;
}

}  // namespace

TEST(NotesCsv, HeaderNamesEveryFieldWithItsWidth) {
    const std::string h = BuildNotesCsvHeader();
    // rfind with position 0 can match only at the start, so this is a prefix test. Names and
    // bracketed widths are part of the file format: ReadShareableEntry refuses a header that lacks
    // an item.
    EXPECT_EQ(h.rfind("\"FileName[300]\",\"Category[25]\",\"Type1[15]\",\"Type2[15]\",\"Value 1[8]\"", 0),
              0u);
    EXPECT_NE(h.find(",\"Notes[200]\",\"FileModifiedDate[4]\",\"FingerPrintData[192]\","), std::string::npos);
    EXPECT_TRUE(h.ends_with("\"ResY[4]\",\"FileDate[4]\",\"FileSize[4]\"")) << h;
}

TEST(NotesCsv, TextEncoding) {
    struct Case {
        bool keep;
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {false, "one\r\ntwo", "one\\*CRLF*\\two"},
        {true, "one\r\ntwo", "one\r\ntwo"},
        {false, "a\nb\rc", "ab\rc"},  // a lone LF is dropped, a lone CR kept
        {false, "say \"hi\"", "say \"\"hi\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EncodeNotesCsvText(c.keep, c.text), c.encoded);
    }
}

TEST(NotesCsv, RecordsSurviveTheRoundTrip) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* category;
        const char* notes;
    };
    // Each record goes through both line break modes, eight trips in all. The third name holds
    // quotes, a comma and a CR LF at once, the characters that could split a field or a record in
    // the wrong place.
    const Case cases[] = {
        {"/photos/beach.jpg", "Family", "first line\r\nsecond line"},
        {"/photos/beach.jpg", "The \"best\" ones", "plain"},
        {"/photos/say \"cheese\", please\r\nnow.jpg", "Odd names", "x"},
        {"/photos/ünïcödé/Страна.jpg", "Ünï", "ö\r\nü"},
    };
    for (const Case& c : cases) {
        for (bool keep : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (keep ? " kept" : " marker"));
            TNotesRecord r = notes_test::MakeRecord(c.name, c.notes);
            r.SetCategory(c.category);
            const TNotesRecord back = RoundTrip(dir, r, keep);
            EXPECT_EQ(back.FileName(), c.name);
            // Compared with what the record holds after SetCategory, not with the literal, so only
            // the CSV trip is judged and not the setter.
            EXPECT_EQ(back.Category(), r.Category());
            EXPECT_EQ(back.Notes(), c.notes);
            EXPECT_EQ(back.Keywords(), "beach, sun");
            EXPECT_EQ(back.Value1(), -12);
            EXPECT_EQ(back.DatePhotoTaken(), "2005-07-04");
            EXPECT_EQ(back.FileModifiedDate(), 0x3456789A);
            EXPECT_EQ(back.ResY(), 480);
            EXPECT_EQ(back.FileDate(), 0x12345678);
            EXPECT_EQ(back.FileSize(), 1000u);
            TFingerPrint a, b;
            GetNotesFingerprint(r, a);
            GetNotesFingerprint(back, b);
            EXPECT_EQ(a, b);
            // A record parsed from CSV has no flags set. Storing one needs them supplied
            // separately, as notes_test::Store does.
            EXPECT_EQ(back.Flags(), 0);
        }
    }
}

TEST(NotesCsv, AQuoteInACategoryIsDoubled) {
    TNotesRecord r = notes_test::MakeRecord("/p/a.jpg", "");
    r.SetCategory("6\" prints");
    // The stored text 6" prints must appear as 6"" prints: the doubling applies to the category as
    // well as to notes and names.
    EXPECT_NE(BuildNotesCsvLine(r, false).find(",\"6\"\" prints\","), std::string::npos);
}

TEST(NotesCsv, ShortLinesGiveEmptyFields) {
    TNotesRecord r;
    // The line stops after three fields. Running out of text is not an error: the remaining text
    // fields come out empty and the numbers 0.
    ParseNotesCsvLine("", "\"/p/a.jpg\",\"Cat\",\"T1\"", r);
    EXPECT_EQ(r.FileName(), "/p/a.jpg");
    EXPECT_EQ(r.Category(), "Cat");
    EXPECT_EQ(r.Type1(), "T1");
    EXPECT_EQ(r.Notes(), "");
    EXPECT_EQ(r.FileSize(), 0u);
    // A name made on Windows reads with slashes; the override wins over the line's name.
    ParseNotesCsvLine("", "\"C:\\PHOTOS\\A.JPG\"", r);
    EXPECT_EQ(r.FileName(), "C:/PHOTOS/A.JPG");
    ParseNotesCsvLine("/here/a.jpg", "\"/elsewhere/b.jpg\",\"Cat\"", r);
    EXPECT_EQ(r.FileName(), "/here/a.jpg");
}

TEST(NotesCsv, ReaderSplitsRecordsOnlyOutsideQuotes) {
    TempDir dir;
    struct Case {
        const char* label;
        std::string bytes;
        // The expected lines are raw: outer and doubled quotes are still there, since the reader
        // only finds where records end and leaves unquoting to the parser.
        std::vector<std::string> lines;
    };
    // CR LF, a lone LF and a lone CR each end a record, but only outside quotes. CR LF has to
    // count as one end, or an empty record would appear after each line. In the first case the CR
    // LF between a and b stays in the text and the one after "c" ends the record. A terminator
    // after the last record adds no empty one, while a blank line between records does count.
    const Case cases[] = {
        {"line break inside quotes", "\"a\r\nb\",\"c\"\r\n\"d\"\r\n", {"\"a\r\nb\",\"c\"", "\"d\""}},
        {"doubled quote", "\"a\"\"b\"\r\n\"c\"\r\n", {"\"a\"\"b\"", "\"c\""}},
        {"last line without CR LF", "\"a\"\r\n\"b\",\"c\"", {"\"a\"", "\"b\",\"c\""}},
        {"Ctrl-Z ends the last record", "\"a\"\r\n\"b\"\x1A", {"\"a\"", "\"b\""}},
        {"a lone Ctrl-Z is the end", "\"a\"\r\n\x1A", {"\"a\""}},
        {"an empty line", "\r\n\"a\"\r\n", {"", "\"a\""}},
        {"LF line ends", "\"h\",\"i\"\n\"a\",1\n\"b\",2\n", {"\"h\",\"i\"", "\"a\",1", "\"b\",2"}},
        {"CR line ends", "\"h\"\r\"a\"\r\"b\"", {"\"h\"", "\"a\"", "\"b\""}},
        {"mixed line ends", "\"h\"\n\"a\"\r\n\"b\"\r\"c\"\n", {"\"h\"", "\"a\"", "\"b\"", "\"c\""}},
        {"every line end inside quotes", "\"a\nb\rc\r\nd\"\n\"e\"\n", {"\"a\nb\rc\r\nd\"", "\"e\""}},
        {"an empty line between LF lines", "\"a\"\n\n\"b\"\n", {"\"a\"", "", "\"b\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto records = ReadAll(dir, c.bytes);
        std::vector<std::string> lines;
        for (const auto& r : records) {
            EXPECT_EQ(r.outcome, CsvRecordOutcome::Record);
            lines.push_back(r.line);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(NotesCsv, AnOverLongRecordIsReportedAndSkippedWhole) {
    TempDir dir;
    const std::string good = BuildNotesCsvLine(notes_test::MakeRecord("/p/next.jpg", "n"), true);
    // Quotes and line breaks in the tail must not start a record of their own.
    const std::string tail(10, 'x');
    // The y's alone fill the limit and the name stands in front of them, so the record is already
    // too long when the CR LF and the doubled quote arrive. They fall in the skipped part, where
    // quotes must still be followed to find the true end.
    const std::string longNotes = std::string(kNotesCsvRecordLimit, 'y') + "\r\n\"\"" + tail;
    const std::string bytes = "\"/p/long.jpg\",\"" + longNotes + "\"\r\n" + good + "\r\n";
    const auto records = ReadAll(dir, bytes);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].outcome, CsvRecordOutcome::TooLong);
    // The over-long record still hands back its beginning, enough to tell which file it was for.
    EXPECT_EQ(records[0].line.rfind("\"/p/long.jpg\"", 0), 0u);
    EXPECT_EQ(records[1].outcome, CsvRecordOutcome::Record);
    TNotesRecord r;
    ParseNotesCsvLine("", records[1].line, r);
    EXPECT_EQ(r.FileName(), "/p/next.jpg");

    // The plain reader gives the long record as an empty line.
    const std::string path = dir.Write("long.csv", bytes);
    std::int32_t error = 0;
    formats::TFastFile file(path, formats::kFastFileRead, error);
    // Starts non-empty so that the check below proves the reader cleared it. True with an empty
    // line means a skipped or blank record; only false means the end.
    std::string line = "x";
    EXPECT_TRUE(ReadCsvRecord(file, line));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(ReadCsvRecord(file, line));
    EXPECT_EQ(line, good);
    EXPECT_FALSE(ReadCsvRecord(file, line));
}

TEST(NotesCsv, FieldTakerTurnsMarkersIntoLineBreaks) {
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // \xFFc would be read as a single escape. Both the marker and the byte 0xFF must come out as
    // CR LF.
    std::string line =
        "\"a\\*CRLF*\\b\xFF"
        "c\",\"next\"";
    std::string field;
    TakeNotesCsvField(line, field);
    EXPECT_EQ(field, "a\r\nb\r\nc");
    // The first call cut its field and the comma off the front of line, so the same call now
    // yields the next field.
    TakeNotesCsvField(line, field);
    EXPECT_EQ(field, "next");
}

TEST(NotesCsv, ImportFrameClosesTheFileLeftOpen) {
    TempDir dir;
    const std::string path = dir.Write("import.csv", "\"a\"\r\n");
    formats::TFastFile* seen = nullptr;
    // The callback borrows the file holder and the field table, and leaves the file open on
    // purpose. The frame has to close it once the callback returns.
    RunWithImportFieldTable([&](TImportTextFile& file, TDBFieldsTable& fields) {
        EXPECT_EQ(fields.size(), 8u);
        EXPECT_EQ(fields[3].Text, "");
        std::int32_t error = 0;
        file.File = std::make_unique<formats::TFastFile>(path, formats::kFastFileRead, error);
        seen = file.File.get();
        EXPECT_TRUE(file.IsOpen());
    });
    // The object is gone by now, so the pointer may be compared with null but not followed.
    EXPECT_NE(seen,
              nullptr);  // closed and freed by the frame (a leak or double close shows under sanitizers)
}

TEST(NotesExport, AllRecordsWritesOnlyLiveOnes) {
    TempDir dir;
    notes_test::TestDb t(dir / "QX_Database");
    for (const char* name : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"})
        ASSERT_EQ(notes_test::Store(t.db, notes_test::MakeRecord(name, "n")), kNotesOk);
    std::uint16_t result = 0;
    std::string text;
    // Deleting leaves the record in the database without its kNotesLive flag, so the export has to
    // test for that flag.
    DeleteNotesRecordOfFile(t.db, "/p/b.jpg", result, text);

    NotesExportRequest request;
    request.target = dir / "Export_DB.csv";
    const NotesExportOutcome out = ExportNotesRecords(t.db, request);
    EXPECT_EQ(out.written, 2);
    EXPECT_FALSE(out.failed);
    const auto records = ReadAll(dir, testing_support::ReadText(request.target));
    // Two written records make three CSV records, because the header is not counted in written.
    // The ASSERT protects the indexing below.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].line, BuildNotesCsvHeader());
    TNotesRecord r;
    ParseNotesCsvLine("", records[1].line, r);
    EXPECT_EQ(r.FileName(), "/p/a.jpg");
    ParseNotesCsvLine("", records[2].line, r);
    EXPECT_EQ(r.FileName(), "/p/c.jpg");
}

TEST(NotesExport, ListScopesAndAFailedWrite) {
    TempDir dir;
    notes_test::TestDb t(dir / "QX_Database");
    for (const char* name : {"/p/a.jpg", "/p/b.jpg"})
        ASSERT_EQ(notes_test::Store(t.db, notes_test::MakeRecord(name, "n")), kNotesOk);
    NotesExportRequest request;
    // The bool is the tag. TaggedFiles picks b and none, and none has no record, so 1 is written.
    // ListedFiles ignores the tag and finds a and b, so 2.
    request.files = {{"/p/a.jpg", false}, {"/p/b.jpg", true}, {"/p/none.jpg", true}};
    request.target = dir / "out.csv";
    request.scope = NotesExportScope::TaggedFiles;
    EXPECT_EQ(ExportNotesRecords(t.db, request).written, 1);
    request.scope = NotesExportScope::ListedFiles;
    EXPECT_EQ(ExportNotesRecords(t.db, request).written, 2);

    request.target = dir / "missing-folder/out.csv";
    const NotesExportOutcome out = ExportNotesRecords(t.db, request);
    EXPECT_TRUE(out.failed);
    // Two records match, yet the count is 0, because nothing reached a file.
    EXPECT_EQ(out.written, 0);

    // A cancel keeps what was gathered.
    request.target = dir / "cancelled.csv";
    // Cancelling at the first query stops the loop before any record, so what was gathered is the
    // header alone, and it is still written out.
    request.cancelled = [] { return true; };
    const NotesExportOutcome cancelled = ExportNotesRecords(t.db, request);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(testing_support::ReadText(request.target), BuildNotesCsvHeader() + "\r\n");
}
