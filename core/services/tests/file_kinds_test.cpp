// file_kinds_test.cpp — kinds by extension, mask lists, safe names, folder listing, EXIF shortcuts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "core/files/tests/files_test_support.h"
#include "core/services/file_kinds.h"
#include "platform/vcl/base/classes.h"
#include "tests/harness/fixtures.h"

using namespace core;
using testing_support::TempDir;

namespace {

// Checks file-name, folder-listing and EXIF helpers against fixed inputs. One table of paths
// drives two tests: the first puts every kind question to each path, the second turns the path's
// extension into a mask and expects the movie mask list to agree with the same movie column, so a
// new row has to satisfy both. The folder and EXIF tests write small files into a temporary folder
// of their own, and the JPEG bytes come from one shared builder.
struct KindCase {
    const char* path;
    bool jpeg, movie, video, still, comment, sound, html;
};
const KindCase kKinds[] = {
    {"/p/a.JPG", true, false, false, true, false, false, false},
    {"/p/a.jfif", true, false, false, false, false, false, false},
    {"/p/a.wmv", false, true, false, false, false, false, false},
    {"/p/a.Mov", false, true, true, false, false, false, false},
    // Phone, camera and web clips are movies too, thumbnailed a quarter of the way in.
    {"/p/VID_20261218.mp4", false, true, true, false, false, false, false},
    {"/p/a.M4V", false, true, true, false, false, false, false},
    {"/p/a.mkv", false, true, true, false, false, false, false},
    {"/p/a.webm", false, true, true, false, false, false, false},
    {"/p/a.3gp", false, true, true, false, false, false, false},
    {"/p/00001.MTS", false, true, true, false, false, false, false},
    {"/p/00001.m2ts", false, true, true, false, false, false, false},
    {"/p/a.asf", false, true, false, false, false, false, false},
    {"/p/song.mp3", false, false, false, false, false, false, false},
    {"/p/a.mp", false, false, false, false, false, false, false},
    {"/p/a.jpg.txt", false, false, false, false, true, false, false},
    {"/p/a.TXT2", false, false, false, false, true, false, false},
    {"/p/SND_0042.wav", false, false, false, false, true, true, false},
    {"/p/song.midi", false, false, false, false, false, true, false},
    {"/p/index.htm", false, false, false, false, false, false, true},
    {"/p/README", false, false, false, false, false, false, false},
    {"/p.jpg/README", false, false, false, false, false, false, false},
};

}  // namespace

// Kinds overlap, so each row states all seven answers: the .wav row is both comment and sound, and
// a.jfif is a JPEG but no still picture. SCOPED_TRACE adds the path to a failure, which would
// otherwise not tell which row broke.
TEST(FileKinds, ExtensionTestsFollowTheTables) {
    files_test::UseTestPictureMasks();
    for (const auto& c : kKinds) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsJpegFileName(c.path), c.jpeg);
        EXPECT_EQ(IsMovieFile(c.path), c.movie);
        EXPECT_EQ(IsVideoExtension(c.path), c.video);
        EXPECT_EQ(IsStillPictureFile(c.path), c.still);
        EXPECT_EQ(IsCommentFileName(c.path), c.comment);
        EXPECT_EQ(IsSoundFileName(c.path), c.sound);
        EXPECT_EQ(IsHtmlFileName(c.path), c.html);
    }
    EXPECT_EQ(CommonImageKind(".jpe"), 3);
    EXPECT_EQ(CommonImageKind(".png"), 4);
    EXPECT_EQ(CommonImageKind(".tif"), 0);
}

TEST(FileKinds, TheMovieMasksNameEveryMovieKind) {
    // The added semicolon closes the last mask too, so the search matches whole endings: a.mp
    // gives "*.MP;", which is not found inside "*.MP4;".
    const std::string masks = GetMovieFileMasks() + ";";
    for (const auto& c : kKinds) {
        const std::string path = c.path;
        const std::size_t dot = path.rfind('.');
        // In /p.jpg/README the last dot belongs to the folder, which the slash after it reveals.
        if (dot == std::string::npos || path.find('/', dot) != std::string::npos) continue;  // no extension
        std::string mask = "*" + path.substr(dot) + ";";
        // The search below is case-sensitive, so a.Mov must become "*.MOV;" first. The unsigned
        // char parameter matters because toupper is undefined for negative values.
        std::transform(mask.begin(), mask.end(), mask.begin(),
                       [](unsigned char ch) { return std::toupper(ch); });
        SCOPED_TRACE(c.path);
        EXPECT_EQ(masks.find(mask) != std::string::npos, c.movie);
    }
}

TEST(FileKinds, RawNamesComeFromTheRawClassRows) {
    SetRawExtensionList("");
    EXPECT_TRUE(IsRawFileName("/p/IMG_1.CR2"));
    EXPECT_TRUE(IsRawFileName("/p/dsc.nef"));
    EXPECT_TRUE(IsRawFileName("/p/x.dng"));
    // An extension that begins a RAW extension counts too.
    EXPECT_TRUE(IsRawFileName("/p/x.CR"));
    EXPECT_FALSE(IsRawFileName("/p/x.jpg"));
    // Without an extension "*" alone would match any list.
    EXPECT_FALSE(IsRawFileName("/p/NOEXT"));
}

TEST(FileKinds, SortExtensionListDropsDuplicatesOfAnyCase) {
    // Of the two PNG spellings the upper-case one stays, yet "*.b" below keeps its lower case, so
    // the list is not simply upper-cased. A semicolon also closes the last mask, except in an
    // empty list.
    EXPECT_EQ(SortExtensionList("*.png;*.BMP;*.PNG"), "*.BMP;*.PNG;");
    EXPECT_EQ(SortExtensionList("*.b"), "*.b;");
    EXPECT_EQ(SortExtensionList(""), "");
}

TEST(FileKinds, UnsafeNameCharsBecomeBlanks) {
    EXPECT_EQ(ReplaceUnsafeNameChars("a#b%c"), "a b c");
    EXPECT_EQ(ReplaceUnsafeNameChars("Ok_(1)-[x].{y}@$&!^,"), "Ok_(1)-[x].{y}@$&!^,");
    // Letters of every script stay as typed; any other character is one blank.
    EXPECT_EQ(ReplaceUnsafeNameChars("\xC3\xA9/\t"), "\xC3\xA9  ");
    EXPECT_EQ(ReplaceUnsafeNameChars("Ferien \xC3\xBC"), "Ferien \xC3\xBC");
    // Replacement goes by UTF-8 character, not by byte: the three-byte letter stays whole, and the
    // three-byte character after it becomes a single blank.
    EXPECT_EQ(ReplaceUnsafeNameChars("\xE6\x97\xA5\xE2\x80\xA6x"), "\xE6\x97\xA5 x");
    // The folder goes as well, but only the last of several extensions.
    EXPECT_EQ(RemoveFileExtension("/a/b/photo.tar.gz"), "photo.tar");
}

TEST(FileKinds, DragDistance) {
    // A first argument of -1, or both flags false as in the next call, gives false even at 100,
    // 100.
    EXPECT_FALSE(IsDragDistanceReached(-1, 0, true, false, 100, 100));
    EXPECT_FALSE(IsDragDistanceReached(0, 0, false, false, 100, 100));
    // The threshold is 20 on a single axis with either sign: 19 and -19 together are not enough,
    // while -20 on one axis is.
    EXPECT_FALSE(IsDragDistanceReached(0, 0, true, false, 19, -19));
    EXPECT_TRUE(IsDragDistanceReached(0, 0, false, true, 0, -20));
}

TEST(FolderListing, RecursesWithoutFollowingFolderLinks) {
    TempDir t;
    t.Write("a.jpg", "x");
    t.Write(".hidden.jpg", "x");
    t.Write("sub/b.png", "x");
    t.Write("sub/deeper/c.gif", "x");
    // A loop: sub/deeper/up leads back to the top.
    ASSERT_EQ(::symlink(t.Path().c_str(), (t / "sub/deeper/up").c_str()), 0);
    TStringList files;
    AddFolderFilesToList(t.Path(), files, true, false);
    auto v = files.ToVector();
    // Sorted so that the test doesn't depend on the order in which the folder is read. The dot
    // sorts before letters, which puts .hidden.jpg first.
    std::sort(v.begin(), v.end());
    const std::vector<std::string> want = {t / ".hidden.jpg", t / "a.jpg", t / "sub/b.png",
                                           t / "sub/deeper/c.gif"};
    EXPECT_EQ(v, want);

    TStringList folders;
    // With the last argument true the list holds folders instead of files, the starting folder
    // included. The link sub/deeper/up must not appear among them.
    AddFolderFilesToList(t.Path(), folders, true, true);
    auto f = folders.ToVector();
    std::sort(f.begin(), f.end());
    const std::vector<std::string> wantFolders = {t.Path(), t / "sub", t / "sub/deeper"};
    EXPECT_EQ(f, wantFolders);
}

TEST(FolderListing, ClearFileAttributesMakesReadOnlyFilesWritable) {
    TempDir t;
    const std::string f = t.Write("ro.jpg", "x");
    ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
    EXPECT_TRUE(ClearFileAttributes(f));
    EXPECT_EQ(::access(f.c_str(), W_OK), 0);
    EXPECT_FALSE(ClearFileAttributes(t / "missing.jpg"));
}

namespace {

// Builds a minimal JPEG from raw segments. The explicit lengths are needed because the literals
// contain zero bytes, at which a plain std::string conversion would stop. jfifFirst puts another
// segment ahead of the Exif one, and header128 puts 128 zero bytes ahead of everything.
std::string ExifApp1Jpeg(bool jfifFirst, bool header128) {
    std::string app0 = std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    // Keep the literal split before "Exif": E is a hex digit, so joined to \x10 it would become
    // part of that escape.
    std::string app1 = std::string(
        "\xFF\xE1\x00\x10"
        "Exif\x00\x00"
        "II*\x00\x08\x00\x00\x00",
        18);
    std::string body =
        std::string("\xFF\xD8", 2) + (jfifFirst ? app0 + app1 : app1) + std::string("\xFF\xD9", 2);
    return header128 ? std::string(128, '\0') + body : body;
}

}  // namespace

TEST(ExifShortcuts, OnlyAFirstApp1SegmentCounts) {
    TempDir t;
    EXPECT_TRUE(FileHasExifBlock(t.Write("a.jpg", ExifApp1Jpeg(false, false))));
    EXPECT_TRUE(FileHasExifBlock(t.Write("b.JPEG", ExifApp1Jpeg(false, true))));
    // The Exif segment is present here but comes second, so it doesn't count.
    EXPECT_FALSE(FileHasExifBlock(t.Write("c.jpg", ExifApp1Jpeg(true, false))));
    // The same bytes as a.jpg, so only the name can make the difference.
    EXPECT_FALSE(FileHasExifBlock(t.Write("d.png", ExifApp1Jpeg(false, false))));
    EXPECT_FALSE(FileHasExifBlock(t / "missing.jpg"));
    EXPECT_FALSE(FileHasExifBlock(t.Write("short.jpg", "\xFF\xD8\xFF")));
}

TEST(ExifShortcuts, SummaryOnlyForTheKindsThatCarryTexts) {
    TempDir t;
    formats::TExifSummary s;
    // A marker value: the last check proves that none of the three failing calls touched the
    // caller's summary.
    s.Make = "kept";
    EXPECT_FALSE(ReadExifSummaryFromFile(t.Write("a.jpeg", ExifApp1Jpeg(false, false)), s));
    EXPECT_FALSE(ReadExifSummaryFromFile(t.Path(), s));
    EXPECT_FALSE(ReadExifSummaryFromFile(t.Write("broken.jpg", "not a jpeg"), s));
    EXPECT_EQ(s.Make, "kept");
}
