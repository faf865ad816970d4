// Text comments: writing and deleting, merging, the import and its scopes, the export and its
// round trip, and the comment search.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "core/base/program_globals.h"
#include "core/services/file_kinds.h"
#include "database/tools/notes_csv.h"
#include "formats/raster/fast_file.h"
#include "mainwindow/model/text_comments.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/replace_faults.h"

namespace mainwindow {
namespace {

using testing_support::ReadText;
using testing_support::TempDir;

// Sets the program-wide list of extensions that the picture check reads. Tests that import with
// the any-folder scope create one first, because that scope accepts a file by its extension. The
// list stays set after the object is gone.
struct Supported {
    Supported() { core::SupportedImageExtensions = "*.JPG;*.PNG;*.MOV;"; }
};

TEST(TextComments, EmptyMemoDeletesAndTextIsWrittenWithCrLf) {
    TempDir dir;
    const std::string photo = dir.Write("a.jpg", "x");
    // The memo is trimmed at both ends, its bare \n becomes \r\n, and the file ends with exactly
    // one line break. The comment's file is the photo's full name plus .txt, so a.jpg has
    // a.jpg.txt.
    EXPECT_EQ(WriteTextComment(photo, "  first\nsecond  \n\n"), CommentWrite::Saved);
    EXPECT_EQ(ReadText(photo + ".txt"), "first\r\nsecond\r\n");
    // Reading drops the closing line break again, so the text can be compared with what the user
    // typed.
    EXPECT_EQ(ReadTextComment(photo), "first\r\nsecond");
    // An empty (or blank) memo deletes the file instead of writing an empty one.
    EXPECT_EQ(WriteTextComment(photo, " \r\n "), CommentWrite::Deleted);
    // The stream is opened only to see whether the file still exists; a deleted file cannot be
    // opened.
    std::ifstream gone(photo + ".txt");
    EXPECT_FALSE(gone.good());
    EXPECT_EQ(WriteTextComment(photo, ""), CommentWrite::Deleted);  // nothing to delete
}

TEST(TextComments, FontLinesStayAndAFailedWriteKeepsTheOldComment) {
    TempDir dir;
    const std::string photo = dir.Write("b.jpg", "x");
    // The two bracketed lines hold font settings, not comment text. Writing replaces what follows
    // them and must carry them over unchanged.
    dir.Write("b.jpg.txt", "[COMMENTFONT=Arial]\r\n[COMMENTSIZE=12]\r\nold\r\n");
    EXPECT_EQ(WriteTextComment(photo, "new"), CommentWrite::Saved);
    EXPECT_EQ(ReadText(photo + ".txt"), "[COMMENTFONT=Arial]\r\n[COMMENTSIZE=12]\r\nnew\r\n");
    // The callback reduces the result to success or not for the harness, so anything but Saved
    // counts as a failed write.
    testing_support::ExpectReplaceFaultsKeepOldFile(
        photo + ".txt", [&] { return WriteTextComment(photo, "lost") == CommentWrite::Saved; });
    // The run without a fault wrote its text.
    EXPECT_EQ(ReadTextComment(photo), "lost");
}

// Insert puts the imported text in front and Add puts it behind. Both sides are trimmed first, and
// the " - " appears only if neither is blank: " A\r\n" and " B " give "B - A", while a blank side
// leaves the other alone. Replace ignores the old text, so an empty import gives an empty result,
// which a write then treats as a deletion.
TEST(TextComments, MergeMethods) {
    const struct {
        CommentMerge merge;
        const char* old;
        const char* imported;
        const char* result;
    } cases[] = {
        {CommentMerge::Replace, "A", "B", "B"}, {CommentMerge::Insert, "A", "B", "B - A"},
        {CommentMerge::Add, "A", "B", "A - B"}, {CommentMerge::Insert, "", "B", "B"},
        {CommentMerge::Add, "  ", "B", "B"},    {CommentMerge::Add, " A ", " ", "A"},
        {CommentMerge::Replace, "A", "", ""},   {CommentMerge::Insert, " A\r\n", " B ", "B - A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.old) + "|" + c.imported);
        EXPECT_EQ(MergeComment(c.merge, c.old, c.imported), c.result);
    }
    EXPECT_EQ(CommentFromFileName("IMG_001.jpg"), "IMG_001");
    // Only the folder and the last extension are removed, so a dot inside the name survives.
    EXPECT_EQ(CommentFromFileName("/p/holiday.2009.png"), "holiday.2009");
}

// A fake disk: files that exist, comments kept in a map, shortcuts as a table.
struct FakeDisk {
    std::set<std::string> files;
    std::map<std::string, std::string> comments;
    // Maps a shortcut's path to its target's path.
    std::map<std::string, std::string> links;
    // Photos whose comment cannot be written or deleted.
    std::set<std::string> readOnly;
    // The ports capture this, so they act on the very object they were taken from. That object
    // must outlive the importer, and a copied FakeDisk needs its own call to Ports().
    CommentImportPorts Ports() {
        CommentImportPorts p;
        p.resolve = [this](const std::string& path) {
            // A path that is not in the table is no shortcut and resolves to itself.
            const auto it = links.find(path);
            return it == links.end() ? path : it->second;
        };
        p.fileExists = [this](const std::string& path) { return files.count(path) > 0; };
        // The index operator adds an empty entry for a photo without a comment, so merely reading
        // one leaves a key in the map.
        p.readComment = [this](const std::string& photo) { return comments[photo]; };
        p.writeComment = [this](const std::string& photo, const std::string& text) {
            // This check comes before the test for empty text, so deleting a read-only comment
            // fails just as saving does.
            if (readOnly.count(photo)) return CommentWrite::Failed;
            if (text.empty()) {
                comments.erase(photo);
                return CommentWrite::Deleted;
            }
            comments[photo] = text;
            return CommentWrite::Saved;
        };
        // The extension test is the program's real one, not a fake, and depends on the list that
        // Supported sets.
        p.isSupportedPicture = [](const std::string& path) { return core::HasSupportedImageExtension(path); };
        return p;
    }
};

TEST(CommentImport, ScopesShortcutsAndFailedWrites) {
    Supported supported;
    FakeDisk disk;
    // The name "/other/notes" has no extension: it exists on the disk but is no picture, which the
    // any-folder scope must notice.
    disk.files = {"/cur/a.jpg", "/cur/b.jpg", "/cur/c.jpg", "/other/d.jpg", "/other/e.jpg", "/other/notes", "/cur/t.lnk"};
    disk.links["/cur/t.lnk"] = "/other/d.jpg";
    // The flag tells whether the entry is tagged. Three of the four are, which matches the counts
    // 4 and 3 given to the reports below.
    const std::vector<CommentListEntry> list = {
        {"a.jpg", true}, {"b.jpg", false}, {"c.jpg", true}, {"t.lnk", true}};
    disk.comments["/cur/c.jpg"] = "old";
    disk.readOnly.insert("/cur/c.jpg");

    {
        SCOPED_TRACE("tagged only");
        // Each block imports into its own copy of the disk, so writes made under one scope cannot
        // affect the next. The ports must come from d, not from disk.
        FakeDisk d = disk;
        CommentImporter imp("/cur/", list, CommentMerge::Add, kScopeTagged, d.Ports());
        EXPECT_FALSE(imp.Row("Filename", "Text Comments"));  // the header row names no file
        // A bare file name is looked up in the current folder, here as /cur/a.jpg.
        EXPECT_TRUE(imp.Row("a.jpg", "A"));
        EXPECT_FALSE(imp.Row("b.jpg", "B"));  // not tagged
        EXPECT_FALSE(imp.Row("c.jpg", "C"));  // tagged, but its comment cannot be written
        // The target of a tagged shortcut counts as that shortcut's entry.
        EXPECT_TRUE(imp.Row("/other/d.jpg", "D"));
        // A file that does not exist is skipped without being listed as a failure; the list of
        // failed files below holds c.jpg alone.
        EXPECT_FALSE(imp.Row("missing.jpg", "M"));
        EXPECT_EQ(d.comments["/cur/a.jpg"], "A");
        EXPECT_EQ(d.comments["/other/d.jpg"], "D");
        EXPECT_EQ(d.comments["/cur/c.jpg"], "old");
        EXPECT_EQ(imp.Counts().imported, 2);
        // Both imported rows count for the current folder. For /other/d.jpg the place of its
        // shortcut decides, not the folder of the target.
        EXPECT_EQ(imp.Counts().fromCurrentFolder, 2);
        EXPECT_EQ(imp.Counts().failedFiles, std::vector<std::string>{"/cur/c.jpg"});
        const std::string report = CommentImportReport(kScopeTagged, imp.Counts(), 4, 3);
        // Only the part before the first triple \r is compared, which covers the counts and the
        // failed files.
        EXPECT_EQ(report.substr(0, report.find("\r\r\r")),
                  "2 comment files were imported.\r\rThere are 4 files in files list.\rThere are 3 files "
                  "tagged in the files list.\r\r1 comments could NOT be saved (write protected drive or "
                  "folder?):\r   /cur/c.jpg");
    }
    {
        SCOPED_TRACE("current folder");
        FakeDisk d = disk;
        CommentImporter imp("/cur/", list, CommentMerge::Replace, kScopeCurrentFolder, d.Ports());
        // In this scope the tag does not matter: b.jpg is untagged and still accepted. A full path
        // into the current folder works as well as a bare name.
        EXPECT_TRUE(imp.Row("b.jpg", "B"));
        EXPECT_TRUE(imp.Row("/cur/a.jpg", "A"));
        EXPECT_FALSE(imp.Row("/other/notes", "N"));
    }
    {
        SCOPED_TRACE("any folder: pictures and movies only");
        FakeDisk d = disk;
        // The old comment serves as a marker: if either row for this file got through, it would be
        // deleted or overwritten.
        d.comments["/other/notes"] = "keep";
        CommentImporter imp("/cur/", list, CommentMerge::Replace, kScopeAnyFolder, d.Ports());
        EXPECT_FALSE(imp.Row("/other/notes", ""));  // would delete "notes.txt"
        EXPECT_FALSE(imp.Row("/other/notes", "x"));
        EXPECT_EQ(d.comments["/other/notes"], "keep");
        // This file is not in the list at all, yet the scope accepts it as an existing picture,
        // and it is the one counted for other folders.
        EXPECT_TRUE(imp.Row("/other/e.jpg", "E"));
        EXPECT_TRUE(imp.Row("b.jpg", "B"));
        // A shortcut's target counts as the shortcut's entry in the current folder.
        EXPECT_TRUE(imp.Row("/other/d.jpg", "D"));
        EXPECT_EQ(imp.Counts().fromOtherFolders, 1);
        EXPECT_EQ(imp.Counts().fromCurrentFolder, 2);
        EXPECT_EQ(imp.Counts().folders.size(), 2u);
        const std::string report = CommentImportReport(kScopeAnyFolder, imp.Counts(), 4, 3);
        EXPECT_NE(report.find("2 were from the current folder.\r1 were from other folders.\rThere were 2 "
                              "different folders"),
                  std::string::npos);
    }
    {
        SCOPED_TRACE("an empty merged comment deletes");
        FakeDisk d = disk;
        d.comments["/cur/a.jpg"] = "gone";
        CommentImporter imp("/cur/", list, CommentMerge::Replace, kScopeTagged, d.Ports());
        // The blank text merges to an empty string and the port then removes the comment. The row
        // still succeeds, since a deletion is a valid outcome.
        EXPECT_TRUE(imp.Row("a.jpg", "  "));
        EXPECT_EQ(d.comments.count("/cur/a.jpg"), 0u);
    }
}

TEST(CommentImport, CsvFieldsMappingAndFolderPart) {
    const std::vector<std::string> fields =
        SplitCommentCsvRecord("\"a \"\"b\"\".jpg\",\"one\\*CRLF*\\two\",x");
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], "a \"b\".jpg");
    EXPECT_EQ(fields[1], "one\r\ntwo");
    std::string name, comment;
    CommentCsvMapping m;
    // With the default columns the name comes from field 0 and the comment from field 1. Case 2
    // gives each of the two words a capital.
    m.commentCase = 2;
    MapCommentCsvRecord(fields, m, name, comment);
    EXPECT_EQ(comment, "One\r\nTwo");
    m.fileNameColumn = 2;
    // A column of -1 means that the record has no such field, which gives an empty comment.
    m.commentColumn = -1;
    m.fileNameCase = 1;
    MapCommentCsvRecord(fields, m, name, comment);
    EXPECT_EQ(name, "x");
    EXPECT_EQ(comment, "");
    m.fileNameColumn = 7;  // past the record's end: empty
    MapCommentCsvRecord(fields, m, name, comment);
    EXPECT_EQ(name, "");
    EXPECT_FALSE(HasFolderPart("IMG_001.jpg"));
    EXPECT_TRUE(HasFolderPart("/photos/IMG_001.jpg"));
    // Resetting the mapping brings back the default columns after the changes above.
    m = {};
    MapCommentCsvRecord({"C:\\Photos\\a.jpg", "c"}, m, name, comment);
    // Backslashes become slashes, so paths from a Windows export match the form used in the
    // program.
    EXPECT_EQ(name, "C:/Photos/a.jpg");
}

// Export the comments of a folder, then import the file again: the same comments, for both
// line-break choices, with quotes and commas in names and comments.
TEST(CommentImport, ExportThenImportGivesTheSameComments) {
    Supported supported;
    for (const bool keepBreaks : {true, false}) {
        SCOPED_TRACE(keepBreaks ? "Standard" : "Non-Standard");
        TempDir dir;
        const std::map<std::string, std::string> comments = {
            {"q \"1\".jpg", "He said \"cheese\", twice"},
            {"lines.jpg", "first line\r\nsecond, with comma\r\n\r\nfourth"},
            {"none.jpg", ""},
        };
        std::string csv = CommentsCsvHeader() + "\r\n";
        for (const auto& [name, text] : comments) {
            const std::string photo = dir.Write(name, "x");
            // The file none.jpg gets no comment file but still gets a line in the export, with an
            // empty comment.
            if (!text.empty()) ASSERT_EQ(WriteTextComment(photo, text), CommentWrite::Saved);
            csv += CommentsCsvLine(photo, ReadTextComment(photo), keepBreaks) + "\r\n";
        }
        EXPECT_EQ(csv.find("\"Filename\",\"Text Comments\"\r\n"), 0u);
        EXPECT_NE(csv.find("q \"\"1\"\".jpg"), std::string::npos);
        EXPECT_EQ(csv.find("\\*CRLF*\\") != std::string::npos, !keepBreaks);
        // Every comment is cleared, then the file is imported with Replace into any folder.
        for (const auto& entry : comments) WriteTextComment(dir / entry.first, "");
        const std::string file = dir.Write("Comments.csv", csv);
        std::int32_t error = 0;
        formats::TFastFile in(file, formats::kFastFileRead | formats::kFastFileShareDenyNone, error);
        ASSERT_EQ(error, 0);
        std::vector<CommentListEntry> list;
        // The entries are untagged, which does not matter because the import runs with the
        // any-folder scope.
        for (const auto& entry : comments) list.push_back({entry.first, false});
        CommentImporter imp(dir.Path(), list, CommentMerge::Replace, kScopeAnyFolder,
                            DiskCommentImportPorts());
        // Records are read whole rather than line by line, as a quoted comment may contain line
        // breaks.
        for (std::string record; database::ReadCsvRecord(in, record);) {
            std::string name, comment;
            MapCommentCsvRecord(SplitCommentCsvRecord(record), {}, name, comment);
            // The header needs no special treatment: "Filename" names no existing file, so its row
            // is refused and not counted.
            imp.Row(name, comment);
        }
        // The count includes none.jpg, whose empty comment leads to a deletion with nothing to
        // delete.
        EXPECT_EQ(imp.Counts().imported, 3);
        for (const auto& [name, text] : comments) EXPECT_EQ(ReadTextComment(dir / name), text) << name;
    }
}

TEST(CommentSearch, CaseBlindWithoutFontLinesAndOnlyFilesWithComments) {
    TempDir dir;
    dir.Write("a.jpg", "x");
    dir.Write("a.jpg.txt", "[COMMENTFONT=Verdana]\r\nA Day at the BEACH\r\n");
    dir.Write("b.jpg", "x");
    // The font's name contains the word searched for below, while the comment does not. A search
    // that looked at font lines would wrongly list b.jpg.
    dir.Write("b.jpg.txt", "[COMMENTFONT=Beach Sans]\r\nmountains\r\n");
    dir.Write("c.jpg", "x");
    const std::vector<std::string> entries = {"a.jpg", "b.jpg", "c.jpg"};
    EXPECT_EQ(SearchComments(dir.Path(), entries, "beach", ReadTextComment),
              std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(SearchComments(dir.Path(), entries, "MOUNT", ReadTextComment),
              std::vector<std::string>{"b.jpg"});
    EXPECT_TRUE(SearchComments(dir.Path(), entries, "Verdana", ReadTextComment).empty());
    // An empty search text finds nothing rather than matching each comment.
    EXPECT_TRUE(SearchComments(dir.Path(), entries, "", ReadTextComment).empty());
    EXPECT_TRUE(SearchComments(dir.Path(), entries, "x", ReadTextComment).empty());  // c.jpg has none
    // The search text may itself run across a line break, and the comparison ignores case there
    // too.
    EXPECT_TRUE(CommentContains("day at\r\nthe beach", "AT\r\nTHE"));
}

}  // namespace
}  // namespace mainwindow
