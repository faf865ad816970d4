// Made galleries loaded in a headless browser: every link, picture and frame of every page reached
// from the home page leads to an existing file, also for names with blanks, "#", "%", "&" and
// letters outside ASCII.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/tests/gallery_test_support.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;

// One layout to generate and walk through; `what` names it in a failure, and `home` is the file
// the walk starts from.
struct BrowserCase {
    const char* what;
    bool frames;
    bool htmlImages;
    int pageStyle;
    const char* home;
};
const BrowserCase kBrowserCases[] = {
    {"frames, image pages, all page links", true, true, 1, "index.html"},
    {"no frames, image pages", false, true, 0, "default.htm"},
    {"no frames, pictures linked directly", false, false, 1, "index.html"},
};

TEST(GalleryInBrowser, EveryLinkOfEveryPageResolves) {
    if (!gallery_testing::ChromiumAvailable()) GTEST_SKIP() << "chromium is not installed";
    for (const BrowserCase& c : kBrowserCases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, like the folder below, so that nothing from one layout reaches
        // the next.
        gallery_testing::GalleryHookScope hooks;
        testing_support::TempDir dir;
        // The folder's own name needs encoding too, so the address of the home page is put to the
        // test along with the links inside it.
        const std::string web = dir.MakeDir("my photos #2 (100%)") + "/";
        for (const char* name : {"a b.jpg", "x#1.jpg", "100%.jpg", "Zoë café.jpg", "a&b.jpg", "plain.JPG"})
            gallery_testing::WriteJpeg(web + name, 60, 40);
        TGallerySettings settings;
        settings.frames = c.frames;
        settings.htmlImages = c.htmlImages;
        settings.pageNumberStyle = c.pageStyle;
        settings.indexName = c.home;
        // Six pictures at two a page give three index pages, so there are page links to follow in
        // both directions.
        settings.thumbsPerPage = 2;
        settings.bgImage = "WP_BGImage.GIF";
        settings.bgImageUse = true;
        // The generator has not run yet, so the folder must be made here to hold the background
        // picture.
        fs::create_directories(PagesFolderOf(web));
        // Six bytes are enough, as the test is about the link to the file and not about its
        // content.
        testing_support::WriteBytes(PagesFolderOf(web) + "WP_BGImage.GIF", "GIF89a");
        TGalleryPageGenerator generator;
        ASSERT_TRUE(generator.MakeGalleryPages(web, settings, false, false, nullptr));
        // Filled by the link check. The cases expect 4 + 6 = 10, 3 + 6 = 9 and 3 + 0 = 3 pages; a
        // lower count would mean that pages were never reached, and an empty list of broken links
        // would then prove little.
        int pagesSeen = 0;
        const std::vector<std::string> broken =
            gallery_testing::BrokenLinks(PagesFolderOf(web) + c.home, pagesSeen);
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(broken.empty()) << broken.front();
        // Home page, three index pages and (when made) six image pages.
        EXPECT_EQ(pagesSeen, (c.frames ? 4 : 3) + (c.htmlImages ? 6 : 0));
        // Pictures for a person to look at, made only when the variable is set: one of the frames
        // layout here, one of an image page below.
        if (const char* shots = std::getenv("GALLERY_SCREENSHOT_DIR"); shots && c.frames)
            EXPECT_TRUE(gallery_testing::ChromiumScreenshot(PagesFolderOf(web) + c.home,
                                                            std::string(shots) + "/gallery_frames.png"));
        if (const char* shots = std::getenv("GALLERY_SCREENSHOT_DIR"); shots && !c.frames && c.htmlImages)
            EXPECT_TRUE(gallery_testing::ChromiumScreenshot(PagesFolderOf(web) + "Web_Zoë café.jpg.Html",
                                                            std::string(shots) + "/gallery_image_page.png"));
    }
}

}  // namespace
}  // namespace publishing

namespace publishing {
namespace {

// The check itself finds what a browser cannot follow: a "#" left as it is starts a fragment.
TEST(GalleryInBrowser, TheCheckFindsALinkThatDoesNotResolve) {
    if (!gallery_testing::ChromiumAvailable()) GTEST_SKIP() << "chromium is not installed";
    testing_support::TempDir dir;
    gallery_testing::WriteJpeg(dir / "x#1.jpg", 10, 10);
    // The page names the same existing file twice. Raw, "x#1.jpg" asks for "x" with the fragment
    // "1.jpg"; with "%23" it asks for the real file. One of the two must therefore be reported.
    dir.Write("page.html", "<html><body><a href=\"x#1.jpg\">raw</a><img src=\"x%231.jpg\"></body></html>");
    int pagesSeen = 0;
    const std::vector<std::string> broken = gallery_testing::BrokenLinks(dir / "page.html", pagesSeen);
    // A picture that a link leads to is not counted as a page.
    EXPECT_EQ(pagesSeen, 1);
    ASSERT_EQ(broken.size(), 1u);
    // The report quotes the link as the page writes it, which shows that the raw one was caught
    // and not the encoded one.
    EXPECT_NE(broken[0].find(": x#1.jpg"), std::string::npos) << broken[0];
}

}  // namespace
}  // namespace publishing
