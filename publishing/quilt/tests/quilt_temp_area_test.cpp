// The quilt's temporary area: the path hash, the thumbnail names, the run folder with its
// question about old ones, the pairing of quilt folders and the clean-up at exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/os/file_queries.h"
#include "publishing/quilt/quilt_temp_area.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

using testing_support::TempDir;

// Checks how the quilt's temporary files are named, numbered and removed. A photo's path is hashed
// into one of 16 values, which picks the SP_ folder for its thumbnail. PrepareQuiltRunFolder must
// come first: it chooses the numbered run folder, and QuiltTempFolderFor then hands out numbered
// folders inside it. DeleteRunFolder ends the cycle by removing the tree and forgetting its path.
struct HashCase {
    const char* path;
    int hash;
};
// The longer path sums to 3274, which leaves 10. The two bytes of the last case give 195 + 338 =
// 533, which leaves 5; read as signed characters they would give -235 and a negative remainder, so
// bytes must count as unsigned.
const HashCase kHashCases[] = {
    {"", 0},
    {"A", 65 % 16},              // 65 x 1
    {"AB", (65 + 66 * 2) % 16},  // 197 -> 5
    {"/p/a.jpg", (47 + 112 * 2 + 47 * 3 + 97 * 4 + 46 * 5 + 106 * 6 + 112 * 7 + 103 * 8) % 16},
    {"\xC3\xA9", (0xC3 + 0xA9 * 2) % 16},  // "é" counted by its two UTF-8 bytes
};

TEST(QuiltTempArea, PathHashWeighsEachByteByItsPosition) {
    for (const HashCase& c : kHashCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(QuiltPathHash(c.path), c.hash);
    }
}

TEST(QuiltTempArea, ThumbnailNames) {
    const std::string photo = "/p/a.jpg";
    // The hash covers the whole path, here 10, giving SP_10/~Tmp_a.jpg.jpg. The last .jpg is added
    // even to a name that already has one, so the way back removes just one.
    EXPECT_EQ(QuiltThumbnailPath("/t/Tolvaro_Quilt_1/_2/", photo),
              "/t/Tolvaro_Quilt_1/_2/SP_" + std::to_string(QuiltPathHash(photo)) + "/~Tmp_a.jpg.jpg");
    EXPECT_EQ(QuiltPhotoNameOfThumbnail("~Tmp_a.jpg.jpg"), "a.jpg");
    EXPECT_EQ(QuiltPhotoNameOfThumbnail("~Tmp_.jpg"), "");
    EXPECT_EQ(QuiltPhotoNameOfThumbnail("other.jpg"), "");
    EXPECT_EQ(QuiltRunFolderName("/t/", 3), "/t/Tolvaro_Quilt_3/");
}

TEST(QuiltTempArea, RunFolderTakesTheFirstFreeNumberAndPairsFolders) {
    TempDir temp;
    TQuiltTempArea area;
    int asked = 0;
    // The comma expression counts the question and then answers 2.
    ASSERT_TRUE(area.PrepareQuiltRunFolder(temp.Path(), [&](const TQuiltAsk&) { return ++asked, 2; }));
    EXPECT_EQ(asked, 0);  // nothing old: no question
    EXPECT_EQ(area.RunFolder(), temp / "Tolvaro_Quilt_1/");
    EXPECT_TRUE(os::DirectoryExists(area.RunFolder()));
    ASSERT_TRUE(area.PrepareQuiltRunFolder(temp.Path(), nullptr));  // already set: kept
    EXPECT_EQ(area.RunFolder(), temp / "Tolvaro_Quilt_1/");

    bool isNew = false;
    EXPECT_EQ(area.QuiltTempFolderFor("/photos/a/", isNew), area.RunFolder() + "_1/");
    EXPECT_TRUE(isNew);
    EXPECT_EQ(area.QuiltTempFolderFor("/photos/b", isNew), area.RunFolder() + "_2/");
    // The earlier call had a trailing slash and this one has none, yet both get _1: the slash does
    // not make a different folder.
    EXPECT_EQ(area.QuiltTempFolderFor("/photos/a", isNew), area.RunFolder() + "_1/");
    EXPECT_FALSE(isNew);
    EXPECT_TRUE(os::DirectoryExists(area.RunFolder() + "_2/"));
}

TEST(QuiltTempArea, OldRunFoldersAreOfferedForDeletion) {
    // Each answer gets a fresh folder tree, since answer 1 deletes the old one.
    for (const int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        TempDir temp;
        temp.Write("Tolvaro_Quilt_1/_1/SP_0/~Tmp_x.jpg.jpg", "old");
        temp.MakeDir("Tolvaro_Quilt_7");
        TQuiltTempArea area;
        TQuiltAsk seen;
        ASSERT_TRUE(area.PrepareQuiltRunFolder(temp.Path(), [&](const TQuiltAsk& ask) {
            seen = ask;
            return answer;
        }));
        EXPECT_EQ(seen.caption, "Old Temp Files...");
        ASSERT_EQ(seen.buttons.size(), 2u);
        EXPECT_EQ(seen.buttons[0], "+&Delete Old Temp Files|Delete old temp files no longer needed.");
        if (answer == 1) {
            // Number 1 can be used again only because deletion comes before the search for a free
            // number.
            EXPECT_EQ(area.RunFolder(), temp / "Tolvaro_Quilt_1/");  // the old ones are gone
            EXPECT_FALSE(os::DirectoryExists(temp / "Tolvaro_Quilt_7"));
            EXPECT_FALSE(os::FileExists(temp / "Tolvaro_Quilt_1/_1/SP_0/~Tmp_x.jpg.jpg"));
        } else {
            // With 1 and 7 kept, the first gap is taken, not the number after the highest.
            EXPECT_EQ(area.RunFolder(), temp / "Tolvaro_Quilt_2/");
            EXPECT_TRUE(os::FileExists(temp / "Tolvaro_Quilt_1/_1/SP_0/~Tmp_x.jpg.jpg"));
        }
    }
}

TEST(QuiltTempArea, ExitDeletesTheRunFolderWithoutFollowingLinks) {
    TempDir temp, outside;
    const std::string kept = outside.Write("precious.jpg", "keep me");
    TQuiltTempArea area;
    ASSERT_TRUE(area.PrepareQuiltRunFolder(temp.Path(), nullptr));
    const std::string run = area.RunFolder();
    // The link lies inside the run folder and points outside it. Deletion must remove the link
    // itself, or the picture in the other folder would go too.
    ASSERT_EQ(::symlink(outside.Path().c_str(), (run + "link").c_str()), 0);
    area.DeleteRunFolder("/somewhere/else/");  // not inside that folder: left
    EXPECT_TRUE(os::DirectoryExists(run));
    area.DeleteRunFolder(temp.Path());
    // symlink_status does not follow links, so this shows that the path itself is gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(run)));
    EXPECT_TRUE(os::FileExists(kept));
    EXPECT_TRUE(area.RunFolder().empty());
}

}  // namespace
}  // namespace publishing
