// companions_test.cpp — text comments, voice memo styles, the memo-claim rule, the folder
// listing cache, folder music names and opening a folder.
#include <gtest/gtest.h>

#include "core/files/companions.h"
#include "core/files/tests/files_test_support.h"
#include "platform/os/processes.h"
#include "platform/vcl/base/classes.h"
#include "tests/harness/fixtures.h"

using namespace core;
using testing_support::TempDir;

TEST(TextComment, ControlLinesAreTakenOutAndTheExtensionCaseDoesNotMatter) {
    TempDir t;
    const std::string photo = t.Write("a.jpg", "x");
    t.Write("a.jpg.TXT",
            "[COMMENTFONT=Arial\r\nFirst line\r\n[commentsize=12\r\n  [CommentSize=14pt\r\nLast\r\n");
    TStringList lines;
    std::string font;
    int size = -1;
    LoadTextComment(photo, lines, font, size);
    EXPECT_EQ(font, "A");
    // A tag elsewhere in the line still takes its value from the 14th character: "=14pt" here.
    EXPECT_EQ(size, 0);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[0], "First line");
    EXPECT_EQ(lines[1], "Last");

    TStringList none;
    LoadTextComment(t.Write("b.jpg", "x"), none, font, size);
    EXPECT_EQ(font, "?");
    EXPECT_EQ(size, 0);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(FindTextCommentFile(photo), t / "a.jpg.TXT");
}

TEST(VoiceMemo, StylesAreTriedInOrderAndFoundByTheirRealName) {
    TempDir t;
    const std::string photo = t.Write("IMG_0042.JPG", "x");
    EXPECT_EQ(GetVoiceMemoName(photo, 1), t / "IMG_0042.JPG.WAV");
    EXPECT_EQ(GetVoiceMemoName(photo, 2), t / "IMG_0042.WAV");
    EXPECT_EQ(GetVoiceMemoName(photo, 3), t / "SND_0042.WAV");
    EXPECT_EQ(GetVoiceMemoName(t / "ab.jpg", 3), t / "SND_.WAV");

    std::string memo;
    FindVoiceMemoFile(photo, false, memo);
    EXPECT_EQ(memo, "");
    FindVoiceMemoFile(photo, true, memo);
    EXPECT_EQ(memo, t / "IMG_0042.JPG.WAV");

    t.Write("SND_0042.wav", "w");
    EXPECT_EQ(FindVoiceMemoStyle(photo, memo), 3);
    EXPECT_EQ(memo, t / "SND_0042.wav");
    t.Write("IMG_0042.JPG.WAV", "w");
    EXPECT_EQ(FindVoiceMemoStyle(photo, memo), 1);
    EXPECT_EQ(memo, t / "IMG_0042.JPG.WAV");
}

TEST(Companions, AnyCaseOfTheExtensionIsFoundAndTheStemKeepsItsCase) {
    TempDir t;
    t.Write("memo.wAv", "w");
    t.Write("scan.JPEG2000", "j");  // an extension too long to be asked for by its spellings
    t.Write("note.t-t", "n");
    EXPECT_EQ(FindFileCached(t / "memo.WAV"), t / "memo.wAv");
    EXPECT_EQ(FindFileCached(t / "memo.wav"), t / "memo.wAv");
    EXPECT_EQ(FindFileCached(t / "MEMO.wav"), "");
    EXPECT_EQ(FindFileCached(t / "scan.jpeg2000"), t / "scan.JPEG2000");
    EXPECT_EQ(FindFileCached(t / "note.T-T"), t / "note.t-t");
    EXPECT_EQ(FindFileCached(t / "absent.wav"), "");
}

TEST(VoiceMemo, DescriptionListsTheCompanions) {
    TempDir t;
    const std::string photo = t.Write("cat.png", "x");
    t.Write("cat.png.txt", "hello");
    t.Write("cat.wav", "w");
    std::string name, voice, text, comment;
    bool has = false, after = false;
    DescribeFileCompanions(photo, name, voice, text, has, after, comment);
    EXPECT_EQ(name, "cat.png");
    EXPECT_EQ(voice, "cat.wav");
    EXPECT_EQ(comment, "cat.png.txt");
    EXPECT_TRUE(has);
    EXPECT_FALSE(after);
    EXPECT_EQ(text,
              "          (File)  -  cat.png\r          (Comments)  -  cat.png.txt\r"
              "          (Voice)  -  cat.wav\r\r");
}

// Which pictures besides the photo find the memo through their own look-up.
struct ClaimCase {
    const char* name;
    std::vector<const char*> files;  // besides the photo
    const char* photo;
    const char* memo;
    std::vector<const char*> owners;
};

TEST(VoiceMemoClaims, AMemoSharedThroughAStyleIsLeftWithItsOtherOwners) {
    const ClaimCase cases[] = {
        {"same base name, two formats", {"a.png", "a.WAV"}, "a.jpg", "a.WAV", {"a.png"}},
        {"camera numbers of two makers",
         {"DSC_1234.JPG", "SND_1234.WAV"},
         "IMG_1234.JPG",
         "SND_1234.WAV",
         {"DSC_1234.JPG"}},
        {"very short names", {"ab.jpg", "SND_.WAV"}, "x.jpg", "SND_.WAV", {"ab.jpg"}},
        {"own full name is the photo's", {"a.png", "a.jpg.WAV"}, "a.jpg", "a.jpg.WAV", {}},
        {"the other finds its own memo first", {"a.png", "a.png.wav", "a.WAV"}, "a.jpg", "a.WAV", {}},
        {"not a picture", {"a.txt", "a.WAV"}, "a.jpg", "a.WAV", {}},
        {"alone", {"a.WAV"}, "a.jpg", "a.WAV", {}},
    };
    files_test::UseTestPictureMasks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir t;
        const std::string photo = t.Write(c.photo, "p");
        for (const char* f : c.files) t.Write(f, "f");
        std::string memo;
        FindVoiceMemoFile(photo, false, memo);
        ASSERT_EQ(memo, t / c.memo);
        std::vector<std::string> want;
        for (const char* o : c.owners) want.push_back(t / o);
        EXPECT_EQ(OtherVoiceMemoOwners(photo, memo), want);
    }
}

TEST(VoiceMemoClaims, NoticeNamesTheMemoAndItsOwners) {
    EXPECT_EQ(SharedVoiceMemoNotice("/p/a.WAV", {"/p/a.png", "/p/a.gif"}),
              "The voice memo a.WAV was left in place: it also belongs to a.png, a.gif.");
}

TEST(FolderListingCache, ListsAFolderOnceAndFollowsRenames) {
    TempDir t;
    const std::string photo = t.Write("IMG_0001.jpg", "x");
    t.Write("SND_0001.WAV", "w");
    EnableFolderListingCache(true);
    const int before = FolderListingCacheListings();
    std::string memo;
    FindVoiceMemoFile(photo, false, memo);
    FindVoiceMemoFile(photo, false, memo);
    EXPECT_EQ(FolderListingCacheListings(), before + 1);
    EXPECT_EQ(memo, t / "SND_0001.WAV");
    // A file made after the listing is not seen until the listing is renewed ...
    t.Write("late.jpg", "x");
    EXPECT_FALSE(FileExistsCached(t / "late.jpg"));
    RenameInFolderListingCache(t / "SND_0001.WAV", t / "SND_0002.WAV");
    EXPECT_FALSE(FileExistsCached(t / "SND_0001.WAV"));
    EXPECT_TRUE(FileExistsCached(t / "snd_0002.wav") == false);  // the stem keeps its case
    EXPECT_TRUE(FileExistsCached(t / "SND_0002.wav"));
    EnableFolderListingCache(false);
    // ... and with the cache off the disk answers.
    EXPECT_TRUE(FileExistsCached(t / "late.jpg"));
    EXPECT_FALSE(FileExistsCached(t / "SND_0002.WAV"));
}

TEST(FolderMusic, NumberedNamesAndSizes) {
    struct Case {
        const char* name;
        bool program;
    };
    const Case cases[] = {{"ZARNELL7.WAV", true},   {"/m/zarnell1.wav", true}, {"Zarnell0.wav", false},
                          {"Zarnell10.wav", false}, {"Zarnell7.mp3", false},   {"Other7.wav", false}};
    for (const auto& c : cases) EXPECT_EQ(IsProgramSoundFileName(c.name), c.program) << c.name;
    EXPECT_EQ(MakeNumberedFileName(kProgramSoundTemplate, "/m/", 4), "/m/Zarnell4.Wav");
    EXPECT_EQ(NumberOfNumberedFile("/m/Zarnell4.Wav"), 4);
    EXPECT_EQ(NumberOfNumberedFile("/m/ZarnellX.Wav"), 0);

    TempDir t;
    t.Write("Zarnell1.Wav", std::string(1000, 'a'));
    t.Write("Zarnell2.WAV", std::string(600, 'a'));
    t.Write("Zarnell10.Wav", std::string(5000, 'a'));
    EXPECT_EQ(TotalSizeOfNumberedFiles(t.Path(), kProgramSoundTemplate), 1600);
    EXPECT_EQ(TotalSizeOfNumberedFilesKB(t.Path(), kProgramSoundTemplate), 2);
    // 1,600 + 512 bytes are just over 2 KB; 511 more bytes still round down; a folder without them 0.
    EXPECT_EQ(ProgramSoundFilesSizeKB(t.Path(), kProgramSoundTemplate), 2);
    t.Write("Zarnell9.wav", std::string(1487, 'a'));
    EXPECT_EQ(ProgramSoundFilesSizeKB(t.Path(), kProgramSoundTemplate), 3);
    EXPECT_EQ(ProgramSoundFilesSizeKB(t / "none/", kProgramSoundTemplate), 0);
}

TEST(ExploreFolder, GoesThroughTheDesktopOpener) {
    std::vector<std::vector<std::string>> calls;
    auto previous =
        os::SetDocumentOpener([&](const std::string& program, const std::vector<std::string>& args) {
            std::vector<std::string> call{program};
            call.insert(call.end(), args.begin(), args.end());
            calls.push_back(call);
            return true;
        });
    TempDir t;
    const std::string odd = t.MakeDir("a folder; $(rm -rf x) \"q\"");
    EXPECT_TRUE(ExploreFolder(odd + "/"));
    os::SetDocumentOpener(previous);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].back(), odd.back() == '/' ? odd.substr(0, odd.size() - 1) : odd);
}
