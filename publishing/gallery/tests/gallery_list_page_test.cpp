// Tests of the gallery list page: the redirect page for one gallery, the list page for several
// with encoded links and escaped titles, the home page each link picks, and a page that cannot be
// written. Both pages are loaded in headless chromium and their links followed.
#include <gtest/gtest.h>

#include <filesystem>

#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_list_page.h"
#include "publishing/gallery/gallery_settings.h"
#include "publishing/gallery/tests/gallery_test_support.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;

// A gallery folder with a home page and a title.
void MakeGallery(const std::string& parent, const std::string& name, const std::string& home,
                 const std::string& title) {
    // The home page name is appended to this path directly, so kPagesFolderName has to end with a
    // slash.
    const std::string pages = parent + name + "/" + kPagesFolderName;
    fs::create_directories(pages);
    // The page holds no links, so a crawl that reaches it goes no further; the page counts in the
    // tests rely on that.
    testing_support::WriteBytes(pages + home, "<html><body>" + name + "</body></html>");
    TGallerySettings settings;
    settings.titleText = title;
    // An ASSERT in a helper leaves only the helper: the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(SaveGallerySettings(parent + name + "/", settings));
}

// Puts the page's lines into one text so that find() can search the whole page at once.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(GalleryListPage, OneGalleryGivesTheRedirectPage) {
    gallery_testing::GalleryHookScope hooks;
    testing_support::TempDir dir;
    const std::string parent = dir.MakeDir("(Batch)");
    MakeGallery(parent, "Trip  Day 1", "index.html", "Trip");
    // One name in the list is what selects the redirect page. The leading true marks a batch, and
    // the empty prefix fits because the page lies right beside the gallery's folder.
    TGalleryListPageRequest r{true, parent, "", {"Trip  Day 1"}, kBatchListPageName, parent};
    std::string page;
    ASSERT_TRUE(WriteGalleryListPage(r, page));
    EXPECT_EQ(page, parent + "RunMeNow.HTML");
    const std::string text = testing_support::ReadText(page);
    EXPECT_NE(text.find("<TITLE>You are being redirected</TITLE>"), std::string::npos);
    // Both blanks in the name are encoded, one "%20" each; merging them would point to another
    // folder.
    EXPECT_NE(text.find("window.location=\"Trip%20%20Day%201/webpages/index.html\""), std::string::npos);
    // The plain link leads to the same address as the script, for a browser that does not run
    // scripts.
    EXPECT_NE(text.find("<A HREF=\"Trip%20%20Day%201/webpages/index.html\">Click here</A>"),
              std::string::npos);
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    // The skip returns from the test, so the text checks stand before it and run without a browser
    // too.
    if (!gallery_testing::ChromiumAvailable()) GTEST_SKIP() << "chromium is not installed";
    int pagesSeen = 0;
    const std::vector<std::string> broken = gallery_testing::BrokenLinks(page, pagesSeen);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(broken.empty()) << broken.front();
    // The redirect page and the gallery's home page.
    EXPECT_EQ(pagesSeen, 2);
}

TEST(GalleryListPage, SeveralGalleriesAreListedWithTheirTitlesAndHomePages) {
    gallery_testing::GalleryHookScope hooks;
    testing_support::TempDir dir;
    const std::string parent = dir.MakeDir("disc/WebGallery");
    // A "#" left bare in a link would start a fragment and cut the path off. The title carries
    // markup that must show as text, and this gallery has the other home page name.
    MakeGallery(parent, "a #1", "default.htm", "<b>Sun</b> & sea");
    MakeGallery(parent, "Zoë", "index.html", "Snow");
    const std::string out = dir.MakeDir("out");
    // A disc's list page lies above the galleries' folder, so its links carry the prefix.
    TGalleryListPageRequest r{false, parent, "WebGallery/", {"a #1", "Zoë"}, kDiscListPageName, out};
    // The symbolic link puts the galleries below the output folder, as on the disc, so that the
    // "WebGallery/" links can be followed.
    fs::create_directory_symlink(parent, out + "WebGallery");
    std::string page;
    ASSERT_TRUE(WriteGalleryListPage(r, page));
    const std::string text = testing_support::ReadText(page);
    // The request's first value is false, so the wording for a batch must not appear.
    EXPECT_EQ(text.find("BATCH"), std::string::npos);
    // Only the address is encoded; the visible name stays "a #1". The link ends in "default.htm"
    // because that is the home page this gallery holds.
    EXPECT_NE(text.find("<a href=\"WebGallery/a%20%231/webpages/default.htm\" target=\"_blank\" >a #1</a>"),
              std::string::npos);
    // The letter "ë" is two bytes in UTF-8, C3 and AB, and each is encoded separately.
    EXPECT_NE(text.find("WebGallery/Zo%C3%AB/webpages/index.html"), std::string::npos);
    EXPECT_NE(text.find("Web Gallery folder: (&lt;b&gt;Sun&lt;/b&gt; &amp; sea) - "), std::string::npos);
    EXPECT_EQ(text.find("<b>Sun</b>"), std::string::npos);
    if (!gallery_testing::ChromiumAvailable()) GTEST_SKIP() << "chromium is not installed";
    int pagesSeen = 0;
    const std::vector<std::string> broken = gallery_testing::BrokenLinks(page, pagesSeen);
    EXPECT_TRUE(broken.empty()) << broken.front();
    // The list page and the two home pages.
    EXPECT_EQ(pagesSeen, 3);
}

TEST(GalleryListPage, BatchPageNamesItsFolderAndAPageThatCannotBeWrittenIsSkipped) {
    testing_support::TempDir dir;
    // No gallery is named, so the text checks below cover just the fixed parts of the page, taken
    // from its lines without writing a file.
    TGalleryListPageRequest r{true, dir.Path(), "", {}, kBatchListPageName, dir.Path()};
    const std::string text = Joined(GalleryListPageLines(r));
    EXPECT_NE(text.find("BATCH Web Gallery</font></font></b></center>"), std::string::npos);
    EXPECT_NE(text.find("BATCH Web Galleries were saved in " + dir.Path()), std::string::npos);
    EXPECT_NE(text.find("Web Galleries List:"), std::string::npos);
    // Only the output folder changes, to one that does not exist, so the failure comes from
    // writing and not from the contents.
    r.outputFolder = dir / "missing/";
    std::string page;
    EXPECT_FALSE(WriteGalleryListPage(r, page));
    // Whatever path the failed call leaves in page, there must be no file behind it.
    EXPECT_FALSE(fs::exists(page));
}

}  // namespace
}  // namespace publishing
