// The long-name fix over the program's own rename: the picture's text comment, voice memo and
// notes share file follow it, and the rename journal is told of every file moved.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/files/file_operation_hooks.h"
#include "publishing/disc/disc_names.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery_ui/gallery_services.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;

// Lists a folder that holds an over-long picture name, with the program's rename installed, and
// checks the names returned, the files on disk and the entries sent to the rename journal. SetUp
// sets the name counter to 0 because its value becomes part of a shortened name, so the expected
// names depend on it. The journal hook collects its entries in the fixture and is emptied again in
// TearDown.
class GalleryServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGalleryServices();
        core::NotifyRenamedItemsHook = [this](int mode, int, const std::vector<std::string>& list,
                                              const std::string&, const std::string&) {
            // Every report must come with mode 1; the lists of several calls are joined in the
            // order they arrive.
            EXPECT_EQ(mode, 1);
            told.insert(told.end(), list.begin(), list.end());
        };
        SetDiscNameCounter(0);
    }
    void TearDown() override {
        EmptyGalleryServices();
        core::NotifyRenamedItemsHook = nullptr;
    }
    testing_support::TempDir dir;
    std::vector<std::string> told;
};

TEST_F(GalleryServicesTest, ALongNameIsFixedWithAllItsCompanions) {
    const std::string base = std::string(52, 'a');  // 60 characters with ".jpg" + 4
    const std::string name = base + "1234.jpg";
    ASSERT_EQ(name.size(), 60u);
    // Each file holds its own old name as content, so reading the comment later shows that the old
    // file was moved and not a new one written.
    for (const std::string& file : {name, name + ".txt", name + ".WAV", name + ".qxDB"})
        dir.Write(file, file);
    const std::vector<std::string> names = ListGalleryPictures(true, dir.Path());
    // The counter's "_0000_" takes the place of 11 letters in the middle: 24 + 6 + 17 + 8 gives 55
    // characters instead of 60. The digits before the extension survive.
    const std::string fixed = std::string(24, 'a') + "_0000_" + std::string(17, 'a') + "1234.jpg";
    ASSERT_EQ(names, std::vector<std::string>{fixed});
    for (const std::string& file : {fixed, fixed + ".txt", fixed + ".WAV", fixed + ".qxDB"})
        EXPECT_TRUE(fs::exists(dir / file)) << file;
    for (const std::string& file : {name, name + ".txt", name + ".WAV", name + ".qxDB"})
        EXPECT_FALSE(fs::exists(dir / file)) << file;
    EXPECT_EQ(testing_support::ReadText(dir / (fixed + ".txt")), name + ".txt");
    ASSERT_EQ(told.size(), 4u);
    // The picture is reported first and the notes share file last, one entry of the form
    // "*R*old*new" for each file.
    EXPECT_EQ(told[0], "*R*" + (dir / name) + "*" + (dir / fixed));
    EXPECT_EQ(told[3], "*R*" + (dir / (name + ".qxDB")) + "*" + (dir / (fixed + ".qxDB")));
}

TEST_F(GalleryServicesTest, AMemoNamedAfterTheBaseNameFollowsToo) {
    const std::string base = std::string(56, 'b') + "5678";
    dir.Write(base + ".jpg", "x");
    // This memo replaces the picture's extension, where the other test's memo adds ".WAV" after
    // ".jpg"; both styles must follow the picture.
    dir.Write(base + ".wav", "memo");
    const std::vector<std::string> names = ListGalleryPictures(true, dir.Path());
    ASSERT_EQ(names.size(), 1u);
    // Cutting the 4 characters of ".jpg" from the listed name gives the new base, so the test need
    // not spell out the shortened form.
    const std::string fixedBase = names[0].substr(0, names[0].size() - 4);
    EXPECT_TRUE(fs::exists(dir / (fixedBase + ".wav")));
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(GalleryServicesTest, NothingMovesWhenTheNewNameIsTaken) {
    const std::string name = std::string(60, 'c') + ".jpg";
    dir.Write(name, "mine");
    dir.Write(name + ".txt", "comment");
    const std::string fixed = ShortenDiscName(name, kGalleryNameReserve);
    // The listing must arrive at the same shortened name as the line above, or there would be no
    // clash to test; hence the counter goes back to 0.
    SetDiscNameCounter(0);
    // Only the comment's new name is taken, not the picture's. The picture must stay as well,
    // since moving it alone would part it from its comment.
    dir.Write(fixed + ".txt", "someone else's comment");
    const std::vector<std::string> names = ListGalleryPictures(true, dir.Path());
    EXPECT_EQ(names, std::vector<std::string>{name});
    EXPECT_EQ(testing_support::ReadText(dir / (fixed + ".txt")), "someone else's comment");
    EXPECT_EQ(testing_support::ReadText(dir / name), "mine");
    EXPECT_TRUE(told.empty());
}

}  // namespace
}  // namespace publishing
