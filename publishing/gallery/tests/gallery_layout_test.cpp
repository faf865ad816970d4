// Tests of the gallery's folders and names, the clean-up, the writable test and the picture list.
#include <gtest/gtest.h>

#include <filesystem>

#include "publishing/disc/disc_names.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/tests/gallery_test_support.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;
using gallery_testing::GalleryHookScope;

// One row of the page name table: a home page name, a page number, the frames switch and the file
// name that must come out.
struct PageNameCase {
    const char* home;
    int n;
    bool frames;
    const char* name;
};
// Without frames page 1 is the home page itself, so it keeps the plain name and numbers start at
// 2. With frames page 1 gets its number too, which leaves the home name free. The number goes
// before the extension: "default.htm" with 2 gives "default2.htm".
const PageNameCase kPageNames[] = {
    {"index.html", 1, false, "index.html"},   {"index.html", 2, false, "index2.html"},
    {"index.html", 1, true, "index1.html"},   {"index.html", 3, true, "index3.html"},
    {"default.htm", 1, false, "default.htm"}, {"default.htm", 2, false, "default2.htm"},
    {"default.htm", 1, true, "default1.htm"},
};

TEST(GalleryLayout, IndexPageNamesWithAndWithoutFrames) {
    for (const PageNameCase& c : kPageNames) {
        // The trace names the failing row, since the check below reads the same for the whole
        // table.
        SCOPED_TRACE(std::string(c.home) + " " + std::to_string(c.n) + (c.frames ? " frames" : ""));
        EXPECT_EQ(IndexPageName(c.home, c.n, c.frames), c.name);
    }
    // The next page is always base + (n + 1), also from page 1 without frames.
    EXPECT_EQ(NextIndexPageName("index.html", 1), "index2.html");
    // These numbers agree with HomePageChoice() in the settings: 0 stands for "default.htm" and 1
    // for "index.html".
    EXPECT_EQ(HomePageName(0), "default.htm");
    EXPECT_EQ(HomePageName(1), "index.html");
    // The picture's own extension stays inside the page name, so "a.jpg" and "a.png" would not
    // share a page.
    EXPECT_EQ(ImagePageName("IMG_7.JPG"), "Web_IMG_7.JPG.Html");
    EXPECT_EQ(ThumbnailName(0), "WP_THUMB_0.JPG");
    EXPECT_EQ(ThumbnailName(120), "WP_THUMB_120.JPG");
}

TEST(GalleryLayout, FoldersLiveInTheDocumentsFolder) {
    const std::string documents = GetDocumentsProductFolder();
    // "Tolvaro/" is eight characters long, slash included. The closing slash matters because the
    // sub-folder names are appended directly.
    EXPECT_EQ(documents.substr(documents.size() - 8), "Tolvaro/");
    EXPECT_EQ(GalleriesRootFolder(), documents + "WebGalleries/");
    EXPECT_EQ(DefaultGalleryFolder(), documents + "WebGalleries/Sample/");
    // The colon and the slash each become one blank. The colon was already followed by a blank,
    // hence the two blanks after "trip". A slash left in the name would open a further folder
    // level.
    EXPECT_EQ(NamedGalleryFolder("My trip: 2026/7"), documents + "WebGalleries/My trip  2026 7/");
    EXPECT_EQ(BatchGalleryFolder("a/b"), documents + "WebGalleries/(Batch)/a b/");
    // The folder may come with or without its closing slash; the result has exactly one slash
    // between the parts either way.
    EXPECT_EQ(PagesFolderOf("/p/w"), "/p/w/webpages/");
    EXPECT_EQ(ThumbsFolderOf("/p/w/"), "/p/w/webthumbs/");
}

TEST(GalleryLayout, ASpecialFolderSelectsItsParentAfterTheWarning) {
    GalleryHookScope hooks;
    // The folder name is compared without case: "WebPages" counts as "webpages".
    EXPECT_EQ(SelectParentOfSpecialFolder("/photos/trip/WebPages/"), "/photos/trip/");
    // This must be an ASSERT, because the next check reads messages[0].
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("The PARENT folder \"/photos/trip/\" will now be selected."),
              std::string::npos);
    EXPECT_EQ(SelectParentOfSpecialFolder("/photos/webthumbs"), "/photos/");
    // Only the whole last folder name counts. "webpagesX" merely starts like a special folder, so
    // the path comes back unchanged and adds no message, which the count of two below confirms.
    EXPECT_EQ(SelectParentOfSpecialFolder("/photos/webpagesX/"), "/photos/webpagesX/");
    EXPECT_EQ(hooks.messages.size(), 2u);
}

TEST(GalleryLayout, WritableTestCreatesTheFoldersAndLeavesNoProbe) {
    GalleryHookScope hooks;
    testing_support::TempDir dir;
    // This folder does not exist yet, so the writable test has to make it as well as the two
    // sub-folders.
    const std::string w = dir / "gallery/";
    EXPECT_TRUE(TestGalleryFoldersWritable(PagesFolderOf(w), ThumbsFolderOf(w)));
    EXPECT_TRUE(fs::is_directory(PagesFolderOf(w)));
    EXPECT_TRUE(fs::is_directory(ThumbsFolderOf(w)));
    EXPECT_FALSE(fs::exists(PagesFolderOf(w) + "temp.txt"));
    EXPECT_TRUE(hooks.messages.empty());
    // A folder that cannot be made (a file stands in its way) is refused with the warning.
    dir.Write("blocked", "x");
    // "blocked" is a plain file here, so no folder can be created below it.
    const std::string blocked = dir / "blocked/";
    EXPECT_FALSE(TestGalleryFoldersWritable(PagesFolderOf(blocked), ThumbsFolderOf(blocked)));
    // Neither sub-folder can be made, yet the user gets a single message for the pair.
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, GalleryFolderNotWritableText());
    EXPECT_EQ(hooks.messages[0].kind, GalleryMessageKind::Warning);
}

TEST(GalleryLayout, CleanUpRemovesBothHomePageFamiliesAndKeepsThePictures) {
    testing_support::TempDir dir;
    const std::string w = dir.Path();
    // The names mix generated pages, the settings file and a template, thumbnails, and files in
    // the gallery folder itself, so that each rule of the clean-up has something to hit or to
    // spare.
    for (const char* name : {"webpages/default.htm", "webpages/default2.htm", "webpages/index.html",
                             "webpages/Index3.html", "webpages/Web_a.jpg.Html", "webpages/KVWeb_old.html",
                             "webpages/WebInfo.INI", "webpages/WP_Template.Html", "webthumbs/WP_THUMB_0.JPG",
                             "webthumbs/other.txt", "a.jpg", "qxWeb_b.jpg", "index.html"})
        dir.Write(name, "x");
    // With false as the second argument the settings file and the template survive; the second
    // call below passes true and removes them too.
    CleanGalleryOutput(w, false);
    // "Index3.html" shows that case is ignored, and "other.txt" that the thumbnails folder loses
    // more than the WP_THUMB files.
    for (const char* gone : {"webpages/default.htm", "webpages/default2.htm", "webpages/index.html",
                             "webpages/Index3.html", "webpages/Web_a.jpg.Html", "webpages/KVWeb_old.html",
                             "webthumbs/WP_THUMB_0.JPG", "webthumbs/other.txt"})
        EXPECT_FALSE(fs::exists(dir / gone)) << gone;
    // The "index.html" here lies beside the pictures, not in the pages folder, and stays although
    // its name matches a home page.
    for (const char* kept :
         {"webpages/WebInfo.INI", "webpages/WP_Template.Html", "a.jpg", "qxWeb_b.jpg", "index.html"})
        EXPECT_TRUE(fs::exists(dir / kept)) << kept;
    CleanGalleryOutput(w, true);
    EXPECT_FALSE(fs::exists(dir / "webpages/WebInfo.INI"));
    EXPECT_FALSE(fs::exists(dir / "webpages/WP_Template.Html"));
    EXPECT_TRUE(fs::exists(dir / "a.jpg"));
    EXPECT_TRUE(fs::exists(dir / "qxWeb_b.jpg"));
    // Both sub-folders are empty now and go; a folder that still holds a file stays.
    dir.Write("webthumbs/keep.JPG", "x");
    // This has to follow the full clean-up: the settings file and the template would otherwise
    // still keep the pages folder from being empty.
    RemoveGalleryFolders(w);
    EXPECT_FALSE(fs::exists(dir / "webpages"));
    EXPECT_TRUE(fs::exists(dir / "webthumbs/keep.JPG"));
}

TEST(GalleryLayout, PictureListHoldsTheCommonFormatsSortedWithoutCase) {
    testing_support::TempDir dir;
    // The last extension decides: "h.jpg.txt" is a text file, and "f.tif" is not among the listed
    // formats. A leading dot does not hide a picture.
    for (const char* name : {"b.JPG", "A.png", "c.gif", "d.bmp", "e.jpeg", ".hidden.jpg", "f.tif", "g.txt",
                             "h.jpg.txt", "Web.html"})
        dir.Write(name, "x");
    // A folder is not a picture, even with a picture's extension.
    dir.MakeDir("sub.jpg");
    const std::vector<std::string> expected{".hidden.jpg", "A.png", "b.JPG", "c.gif", "d.bmp", "e.jpeg"};
    EXPECT_EQ(ListGalleryPictures(false, dir.Path()), expected);
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(ListGalleryPictures(false, dir / "missing/").empty());
}

TEST(GalleryLayout, LongNamesAreFixedThroughTheRenameSlotAndTheJournalIsTold) {
    GalleryHookScope hooks;
    testing_support::TempDir dir;
    // 56 letters and the eight characters of "1234.jpg" make 64, which is too long a name for the
    // fix to leave alone.
    const std::string longName = std::string(56, 'x') + "1234.jpg";  // 64 characters
    dir.Write(longName, "x");
    dir.Write("short.jpg", "x");
    // This name is short enough but holds a colon, so it needs the other kind of fix.
    dir.Write("a:b.jpg", "x");
    std::vector<std::pair<std::string, std::string>> renames;
    std::vector<std::string> told;
    GalleryHooks.RenameWithCompanions = [&](const std::string& from, const std::string& to,
                                            std::vector<std::string>& changes) {
        renames.emplace_back(from, to);
        fs::rename(from, to);
        changes.push_back("*R*" + from + "*" + to);
        return true;
    };
    // The list is assigned, not appended, so the two entries expected below must arrive together
    // in one call.
    GalleryHooks.NotifyRenamed = [&](const std::vector<std::string>& changes) { told = changes; };
    // The counter goes into the shortened name as four hexadecimal digits: 0x2A becomes "_002A_".
    SetDiscNameCounter(0x2A);
    const std::vector<std::string> names = ListGalleryPictures(true, dir.Path());
    // The first 24 and the last 25 characters are kept around the six of the counter: 24 + 6 + 17
    // + 8 = 55. The extension survives because it belongs to the tail.
    const std::string fixed = std::string(24, 'x') + "_002A_" + std::string(17, 'x') + "1234.jpg";
    ASSERT_EQ(fixed.size(), 55u);
    // Two renames for three files: "short.jpg" was left alone.
    ASSERT_EQ(renames.size(), 2u);
    EXPECT_TRUE(std::find(names.begin(), names.end(), fixed) != names.end()) << names[0];
    EXPECT_TRUE(std::find(names.begin(), names.end(), "a_b.jpg") != names.end());
    EXPECT_TRUE(std::find(names.begin(), names.end(), "short.jpg") != names.end());
    EXPECT_EQ(told.size(), 2u);
    // Without the slot nothing is renamed and the names stay.
    GalleryHooks.RenameWithCompanions = nullptr;
    // The first listing renamed this file away, so it has to be written again.
    dir.Write(longName, "x");
    const std::vector<std::string> again = ListGalleryPictures(true, dir.Path());
    EXPECT_TRUE(std::find(again.begin(), again.end(), longName) != again.end());
}

}  // namespace
}  // namespace publishing
