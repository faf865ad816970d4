// share_files_test.cpp — shareable entry files: the round trip, foreign files and the key.
#include <gtest/gtest.h>

#include <string>

#include "database/tools/notes_csv.h"
#include "database/tools/share_files.h"
#include "database/tools/tests/notes_test_db.h"
#include "tests/harness/fixtures.h"

using namespace database;
using testing_support::TempDir;

// Writes a picture's record to an entry file beside it and reads it back, covering the full trip,
// refused files, the choice of key and a failed save. The file is three fixed lines, the CSV
// header and one record line, so a change to the CSV format reaches it too. Flags do not travel
// and the checksum is not compared, so both are zeroed before the records are matched.
TEST(ShareFiles, AnEntryReadsBackAsItsRecord) {
    TempDir dir;
    const std::string picture = dir / "Holiday Pics/beach.JPG";
    dir.MakeDir("Holiday Pics");
    const TNotesRecord r = notes_test::MakeRecord(picture, "line one\r\nline two\r\nthree");
    std::string why;
    ASSERT_TRUE(WriteShareableEntryFile(r, why)) << why;
    // Named after the picture's own path, case and all.
    const std::string text = testing_support::ReadText(picture + ".qxDB");
    EXPECT_EQ(text.rfind("DB Version 2\r\nthis program's special database entries that are sharable by other "
                         "users of this program.\r\nThis is a special line that can be ignored\r\n" +
                             BuildNotesCsvHeader() + "\r\n",
                         0),
              0u);

    TNotesRecord back;
    ASSERT_TRUE(ReadShareableEntry(picture, back));
    TNotesRecord expected = r;
    expected.SetFlags(0);
    expected.SetChecksum(0);
    back.SetChecksum(0);
    EXPECT_EQ(back, expected);
}

TEST(ShareFiles, ForeignOrMissingFilesReadEmpty) {
    TempDir dir;
    const std::string picture = dir / "a.jpg";
    TNotesRecord back;
    EXPECT_FALSE(ReadShareableEntry(picture, back));  // no entry file

    std::string header = BuildNotesCsvHeader();
    const std::string line = BuildNotesCsvLine(notes_test::MakeRecord(picture, "n"), true);
    // Cutting at the last comma drops only the FileSize item. The record line itself is complete,
    // so the refusal comes from the header.
    const std::string lacking = header.substr(0, header.rfind(','));  // one header item short
    dir.Write("a.jpg.qxDB", "DB Version 2\r\nx\r\ny\r\n" + lacking + "\r\n" + line + "\r\n");
    // Leftover data in back shows that a refused read also resets the record, so a caller cannot
    // take old values for new ones.
    back.SetCategory("stale");
    EXPECT_FALSE(ReadShareableEntry(picture, back));
    EXPECT_EQ(back, TNotesRecord{});

    dir.Write("a.jpg.qxDB", "DB Version 2\r\nx\r\ny\r\n" + header + "\r\n");  // no record line
    EXPECT_FALSE(ReadShareableEntry(picture, back));
}

TEST(ShareFiles, TheKeyIsTheLocalPicture) {
    TempDir dir;
    const std::string picture = dir / "received.jpg";
    // Someone else's entry file naming another path on this machine.
    TNotesRecord foreign = notes_test::MakeRecord("/home/victim/Pictures/private.jpg", "planted");
    std::string why;
    ASSERT_TRUE(WriteShareableEntryFor(picture, foreign, why));
    TNotesRecord back;
    ASSERT_TRUE(ReadShareableEntry(picture, back));
    // The key is the path passed in, not the name in the line. Otherwise these notes would attach
    // to a different picture than the one being read.
    EXPECT_EQ(back.FileName(), picture);
    EXPECT_EQ(back.Notes(), "planted");
}

TEST(ShareFiles, AFailedSaveSaysWhy) {
    TempDir dir;
    std::string why;
    // Saving does not create missing folders; it returns false and fills why with a message.
    EXPECT_FALSE(WriteShareableEntryFor(dir / "no/such/folder/a.jpg", notes_test::MakeRecord("/x", ""), why));
    EXPECT_FALSE(why.empty());
}
