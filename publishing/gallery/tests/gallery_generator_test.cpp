// Tests of the page generator: page counts and navigation, frames, the first page only, link
// encoding and escaping of names and comments, quiet runs, a full disk and the Stop button.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "database/tools/share_files.h"
#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/tests/gallery_test_support.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;
using gallery_testing::GalleryHookScope;
using testing_support::ReadText;

// The search goes on one character after the last hit, so overlapping hits count too.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Each test gets a fresh fixture and with it an empty folder, default settings and no messages.
// `hooks` is declared first and so destroyed last, after the generator.
class GalleryRun : public ::testing::Test {
protected:
    // The three-digit numbers make the order of the names the order of the numbers, so picture 14
    // is "p014.jpg" and, in a folder with no other pictures, has thumbnail 14.
    void AddPictures(int n) {
        for (int i = 0; i < n; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "p%03d.jpg", i);
            gallery_testing::WriteJpeg(dir / name, 40, 30);
        }
    }
    std::string Page(const std::string& name) const { return ReadText(PagesFolderOf(dir.Path()) + name); }
    // Takes the settings as they are at the call, so a test can change a field and run again over
    // the same folder. The lines of a quiet run collect in `report`.
    bool Run(bool quiet = false) {
        return generator.MakeGalleryPages(dir.Path(), settings, true, quiet, &report);
    }
    // Empty when nothing was reported, so a missing message fails the comparison instead of
    // reading from an empty list.
    std::string LastMessage() const { return hooks.messages.empty() ? "" : hooks.messages.back().text; }

    GalleryHookScope hooks;
    testing_support::TempDir dir;
    TGallerySettings settings;
    TGalleryPageGenerator generator;
    std::vector<std::string> report;
};

// Uses the default of fifteen a page: 15 + 15 + 1 pictures, so the last page holds a single one.
TEST_F(GalleryRun, ThirtyOnePicturesAtFifteenAPageMakeThreePages) {
    AddPictures(31);
    ASSERT_TRUE(Run());
    EXPECT_EQ(generator.PageCount(), 3);
    EXPECT_EQ(generator.PagesMade(), 3);
    EXPECT_EQ(generator.PictureCount(), 31);
    const std::string first = Page("index.html"), second = Page("index2.html"), third = Page("index3.html");
    EXPECT_EQ(Count(first, "../webthumbs/WP_THUMB_"), 15);
    // Thumbnails are numbered from 0 across all pages, not per page, so the only one here is
    // number 30.
    EXPECT_EQ(Count(third, "../webthumbs/WP_THUMB_"), 1);
    EXPECT_NE(third.find("WP_THUMB_30.JPG"), std::string::npos);
    // Navigation on top and at the bottom of each page.
    EXPECT_EQ(Count(first, "Prev Page"), 0);
    // The count of 2 stands for the top and the bottom bar. The first page has no link back and
    // the last none forward, while the middle page has both.
    EXPECT_EQ(Count(first, "<a href=\"index2.html\">Next Page&gt;&gt;</a>"), 2);
    EXPECT_EQ(Count(second, "<a href=\"index.html\">&lt;&lt;Prev Page</a>"), 2);
    EXPECT_EQ(Count(second, "<a href=\"index3.html\">Next Page"), 2);
    EXPECT_EQ(Count(third, "<a href=\"index2.html\">&lt;&lt;Prev Page</a>"), 2);
    EXPECT_EQ(Count(third, "Next Page"), 0);
    EXPECT_NE(third.find("Page 3 of 3"), std::string::npos);
    EXPECT_NE(first.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(first.find("\r\n"), std::string::npos);
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(Count(first, "\n"), Count(first, "\r\n"));
    for (int i = 0; i < 31; ++i) EXPECT_TRUE(fs::exists(ThumbsFolderOf(dir.Path()) + ThumbnailName(i))) << i;
    // Only the start of the closing message is fixed here; the text after it may vary.
    EXPECT_EQ(LastMessage().rfind("Completed making 3 Web Gallery Page(s) for " + dir.Path() + ". ", 0), 0u);
    EXPECT_EQ(hooks.messages.back().kind, GalleryMessageKind::Information);
    EXPECT_NE(LastMessage().find("\"VIEW PAGE(S)\""), std::string::npos);
}

TEST_F(GalleryRun, AllPagesLinksListEveryPageButTheCurrentOne) {
    AddPictures(5);
    // Five pictures at two a page give three pages, so the second has a neighbour on either side.
    settings.thumbsPerPage = 2;
    settings.pageNumberStyle = 1;
    ASSERT_TRUE(Run());
    const std::string second = Page("index2.html");
    EXPECT_NE(second.find("Goto Page: "), std::string::npos);
    EXPECT_NE(second.find("<a href=\"index.html\">[1]</a>"), std::string::npos);
    // The current page's number stands alone on its line, without a link.
    EXPECT_NE(second.find("\r\n[2]\r\n"), std::string::npos);
    EXPECT_NE(second.find("<a href=\"index3.html\">[3]</a>"), std::string::npos);
}

// With frames the home page's name goes to the frameset, and the first index page moves to
// "index1.html". Links back to the index must therefore name "index1.html" and not the home page.
TEST_F(GalleryRun, FramesWithOnePageWriteTheFramesetAsTheHomePage) {
    AddPictures(3);
    settings.frames = true;
    settings.htmlImages = true;
    ASSERT_TRUE(Run());
    const std::string frameset = Page("index.html");
    EXPECT_NE(frameset.find("<FRAME SRC=\"index1.html\" NAME=\"toc_frame\""), std::string::npos);
    EXPECT_NE(frameset.find("<FRAME SRC=\"Web_p000.jpg.Html\" NAME=\"main_frame\""), std::string::npos);
    const std::string index = Page("index1.html");
    EXPECT_EQ(Count(index, "WP_THUMB_"), 3);
    // The target decides where a link opens: pictures go to the main frame, index pages to the
    // frame of thumbnails. A link without it would replace the frame it stands in.
    EXPECT_NE(index.find("<a href=\"Web_p001.jpg.Html\" target=\"main_frame\" ><img"), std::string::npos);
    EXPECT_NE(index.find("<a href=\"index1.html\" target=\"toc_frame\" >(HOME PAGE)</a>"), std::string::npos);
    const std::string image = Page("Web_p001.jpg.Html");
    EXPECT_NE(image.find("<a href=\"index1.html\" target=\"toc_frame\" >(Index Page)</a><br>"),
              std::string::npos);
    EXPECT_NE(image.find("<a href=\"Web_p000.jpg.Html\" target=\"main_frame\" >First Image</a>"),
              std::string::npos);
    EXPECT_NE(image.find("Prev Image"), std::string::npos);
    EXPECT_NE(image.find("Next Image"), std::string::npos);
    // 40x30 is the size of the picture as AddPictures wrote it; the file size is left open because
    // it depends on the JPEG encoder.
    EXPECT_NE(image.find("p001.jpg&nbsp; &nbsp; -&nbsp; &nbsp; Res:40x30&nbsp; &nbsp; &nbsp; Size:"),
              std::string::npos);
    // The first picture has nothing before it.
    EXPECT_EQ(Page("Web_p000.jpg.Html").find("Prev Image"), std::string::npos);

    // Without image pages the main frame shows the first picture itself.
    settings.htmlImages = false;
    ASSERT_TRUE(Run());
    EXPECT_NE(Page("index.html").find("<FRAME SRC=\"../p000.jpg\" NAME=\"main_frame\""), std::string::npos);
    // The first run did write this page, so its absence shows that the second run cleared it away.
    EXPECT_FALSE(fs::exists(PagesFolderOf(dir.Path()) + "Web_p000.jpg.Html"));
}

TEST_F(GalleryRun, TheCleanUpBeforeARunRemovesTheOtherHomePageFamily) {
    // Twenty pictures at fifteen a page give two pages, so the first run leaves a numbered page
    // besides the home page.
    AddPictures(20);
    settings.indexName = "default.htm";
    ASSERT_TRUE(Run());
    EXPECT_TRUE(fs::exists(PagesFolderOf(dir.Path()) + "default2.htm"));
    settings.indexName = "index.html";
    ASSERT_TRUE(Run());
    // The clean-up must know both families of names: the settings now say "index.html", and
    // nothing in them points to the old "default" pages.
    EXPECT_FALSE(fs::exists(PagesFolderOf(dir.Path()) + "default.htm"));
    EXPECT_FALSE(fs::exists(PagesFolderOf(dir.Path()) + "default2.htm"));
    EXPECT_TRUE(fs::exists(PagesFolderOf(dir.Path()) + "index2.html"));
}

TEST_F(GalleryRun, AHomePageNameFromOutsideCannotPlaceAPageElsewhere) {
    AddPictures(1);
    settings.indexName = "../../escaped.html";
    ASSERT_TRUE(Run());
    // The run does not fail on such a name; it falls back to "index.html" in the pages folder.
    EXPECT_TRUE(fs::exists(PagesFolderOf(dir.Path()) + "index.html"));
    EXPECT_FALSE(fs::exists(dir / "escaped.html"));
    EXPECT_FALSE(fs::exists(fs::path(dir.Path()).parent_path().parent_path() / "escaped.html"));
}

TEST_F(GalleryRun, FirstPageOnlyWritesOnePageOfAHundredPictures) {
    AddPictures(100);
    settings.htmlImages = true;
    // A switch of the generator, not a setting of the gallery.
    generator.FirstPageOnly = true;
    ASSERT_TRUE(Run());
    EXPECT_EQ(generator.PagesMade(), 1);
    // 100 / 15 is rounded up to 7. PageCount tells what the whole gallery would take, PagesMade
    // what this run wrote.
    EXPECT_EQ(generator.PageCount(), 7);
    EXPECT_TRUE(fs::exists(PagesFolderOf(dir.Path()) + "index.html"));
    EXPECT_FALSE(fs::exists(PagesFolderOf(dir.Path()) + "index2.html"));
    // The first page holds pictures 0 to 14, so 14 is the last with an image page; number 15 gets
    // neither an image page nor a thumbnail.
    EXPECT_TRUE(fs::exists(PagesFolderOf(dir.Path()) + "Web_p014.jpg.Html"));
    EXPECT_FALSE(fs::exists(PagesFolderOf(dir.Path()) + "Web_p015.jpg.Html"));
    EXPECT_FALSE(fs::exists(ThumbsFolderOf(dir.Path()) + "WP_THUMB_15.JPG"));
    EXPECT_EQ(LastMessage().rfind("Completed making 1 Web Gallery Page(s)", 0), 0u);
}

TEST_F(GalleryRun, NamesAreEncodedInLinksAndEscapedInTexts) {
    gallery_testing::WriteJpeg(dir / "a&b #1.jpg", 40, 30);
    // A quote and angle brackets are allowed in file names on Linux, so a name can close an
    // attribute and open a tag unless it is escaped.
    gallery_testing::WriteJpeg(dir / "x\"><script>alert(1)<.jpg", 40, 30);
    settings.htmlImages = true;
    // Without comments the ALT text is the picture's name, which brings the name into an
    // attribute.
    settings.comments = false;
    ASSERT_TRUE(Run());
    const std::string index = Page("index.html");
    // The same name takes two forms. In the link it is percent-encoded: "&" to %26, the blank to
    // %20, "#" to %23. In ALT only "&" changes, to an entity. The 40x30 picture is scaled up by
    // 2.5 to 100x75 to fill the box's width.
    EXPECT_NE(index.find("<a href=\"Web_a%26b%20%231.jpg.Html\"><img SRC=\"../webthumbs/WP_THUMB_0.JPG\" "
                         "ALT=\"a&amp;b #1.jpg\" Width=100 Height=75></a>&nbsp;"),
              std::string::npos);
    // On disk the page keeps the plain name; only links to it are encoded.
    const std::string image = Page("Web_a&b #1.jpg.Html");
    EXPECT_NE(image.find("<img SRC=\"../a%26b%20%231.jpg\" ALT=\"a&amp;b #1.jpg\">"), std::string::npos);
    // In visible text a blank comes out as "&nbsp; ", unlike in the ALT text above.
    EXPECT_NE(image.find("a&amp;b&nbsp; #1.jpg"), std::string::npos);
    // Neither page carries the name's markup as markup.
    const std::string scripted = Page("Web_x\"><script>alert(1)<.jpg.Html");
    for (const std::string& page : {index, scripted}) {
        EXPECT_EQ(page.find("<script"), std::string::npos);
        // The first place where a closing quote and bracket meet a new tag must be the start of an
        // image tag. Any earlier one would come from the name. Where neither text occurs, both
        // searches give npos and the check holds too.
        EXPECT_EQ(page.find("\"><"), page.find("\"><img")) << "an attribute ended early";
    }
    EXPECT_NE(scripted.find("x&quot;&gt;&lt;script&gt;alert(1)&lt;.jpg"), std::string::npos);
}

// The size setting becomes a relative size by subtracting 2: 0 gives -2 and 2 gives +0. The home
// page link is one step smaller than the page numbers, so -3 and then -1.
TEST_F(GalleryRun, FontSizesAreRelative) {
    AddPictures(1);
    settings.pageNumbers.size = 0;  // "Very Small"
    // Bold and underline are switched off so that the text follows its font tag directly and can
    // be searched for as one piece.
    settings.pageNumbers.bold = false;
    settings.title.bold = false;
    settings.title.underline = false;
    settings.title.size = 2;  // "Normal"
    ASSERT_TRUE(Run());
    const std::string index = Page("index.html");
    EXPECT_NE(index.find("<font size=-2>\r\nPage 1 of 1"), std::string::npos);
    EXPECT_NE(index.find("<font size=+0>\r\nSample Title Goes Here"), std::string::npos);
    EXPECT_NE(index.find("<font size=-3>\r\n<a href=\"index.html\">(HOME PAGE)</a>"), std::string::npos);
    settings.pageNumbers.size = 2;
    ASSERT_TRUE(Run());
    EXPECT_NE(Page("index.html").find("<font size=-1>\r\n<a href=\"index.html\">(HOME PAGE)</a>"),
              std::string::npos);
}

TEST_F(GalleryRun, ACommentHoldingMarkupStaysEscapedInEverySource) {
    gallery_testing::WriteJpeg(dir / "c.jpg", 40, 30);
    // The bracketed font line is an instruction and must not show up in the comment. The blanks at
    // the start of the text and at the end of its second line are dropped in the output.
    dir.Write("c.jpg.txt", "[COMMENTFONT=Arial]\r\n a < b & \"c\"\r\nline two \r\n");
    // Each of the three fields carries a character that is special in HTML, and the notes have a
    // bare carriage return as their line break.
    database::TNotesRecord record;
    record.SetCategory("cat<egory>");
    record.SetKeywords("key\"words");
    record.SetNotes("notes <i>\rsecond");
    std::string why;
    ASSERT_TRUE(database::WriteShareableEntryFor(dir / "c.jpg", record, why)) << why;
    settings.htmlImages = true;
    // `hover` is looked for in the ALT text of the index page, `comment` on the image page;
    // nullptr means that there is no comment text to look for.
    struct Case {
        int source;
        const char* hover;
        const char* comment;
    };
    // Line breaks differ between the two places: ALT keeps them as they were typed, while the page
    // turns them into <br>. With all fields the expected texts stop inside the notes, so the rest
    // is left open there. With no source the hover text is the file name.
    const Case cases[] = {
        {kCommentsText, "ALT=\"a &lt; b &amp; &quot;c&quot;\r\nline two\"",
         "a &lt; b &amp; &quot;c&quot;<br>\nline two<br><p>"},
        {kCommentsCategory, "ALT=\"Category:cat&lt;egory&gt;\"", "<b>Category:</b>cat&lt;egory&gt;<br><p>"},
        {kCommentsKeywords, "ALT=\"Keywords:key&quot;words\"", "<b>Keywords:</b>key&quot;words<br><p>"},
        {kCommentsNotes, "ALT=\"Notes:notes &lt;i&gt;\rsecond\"",
         "<b>Notes:</b>notes &lt;i&gt;<br>second<br><p>"},
        {kCommentsAllFields,
         "ALT=\"Category:cat&lt;egory&gt;\r\nKeywords:key&quot;words\r\nNotes:notes &lt;i&gt;",
         "<b>Category:</b>cat&lt;egory&gt;<br><b>Keywords:</b>key&quot;words<br><b>Notes:</b>notes "
         "&lt;i&gt;"},
        {kCommentsNone, "ALT=\"c.jpg\"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        settings.commentsField = c.source;
        ASSERT_TRUE(Run());
        EXPECT_NE(Page("index.html").find(c.hover), std::string::npos) << Page("index.html");
        const std::string image = Page("Web_c.jpg.Html");
        if (c.comment) EXPECT_NE(image.find(c.comment), std::string::npos) << image;
        // Raw tags from the notes or the category would show here, whichever source is chosen.
        EXPECT_EQ(image.find("<i>"), std::string::npos);
        EXPECT_EQ(image.find("<egory>"), std::string::npos);
    }
}

TEST_F(GalleryRun, TheAdvertisementAddressIsAQuotedEscapedAttribute) {
    AddPictures(1);
    settings.useAD = true;
    // Holds an ampersand, a quote and both angle brackets. In the page they become entities and
    // not percent codes, so the browser reads back the very same address.
    settings.adURL = "http://ads.example/?a=1&b=\"><script>";
    ASSERT_TRUE(Run());
    EXPECT_NE(Page("index.html")
                  .find("<a href=\"http://ads.example/?a=1&amp;b=&quot;&gt;&lt;script&gt;\"><img "
                        "SRC=\"AD_Image.GIF\" ALT=\"Advertisement\"></a>&nbsp;"),
              std::string::npos);
    // An address of this scheme is not escaped but dropped as a whole, and the default address
    // takes its place.
    settings.adURL = "javascript:alert(1)";
    ASSERT_TRUE(Run());
    EXPECT_EQ(Page("index.html").find("javascript"), std::string::npos);
    EXPECT_NE(Page("index.html").find(std::string("<a href=\"") + kDefaultAdvertAddress + "\""),
              std::string::npos);
}

TEST_F(GalleryRun, AQuietRunOnAnEmptyFolderReportsToTheBatchReport) {
    // With no pictures there is nothing to make, so the run answers false; being quiet, it puts
    // its text into the report and shows no message.
    EXPECT_FALSE(Run(true));
    EXPECT_TRUE(hooks.messages.empty());
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0],
              "THERE ARE NO IMAGES IN THE CURRENT WEB FOLDER OF:  " + dir.Path() +
                  "  NO Web pages will be created for this Web Folder until you put some images in there!");
    // A quiet run that makes pages drops its closing information.
    AddPictures(2);
    // The earlier line is still there and nothing has been added: a run neither empties the
    // caller's report nor writes its success into it.
    EXPECT_TRUE(Run(true));
    EXPECT_EQ(report.size(), 1u);
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(GalleryRun, AFullDiskGivesTheSaveErrorsAndTheRunGoesOn) {
    // The pictures are written before the limit is set, since the limit would hit them as well.
    AddPictures(3);
    settings.htmlImages = true;
    settings.thumbsPerPage = 2;
    {
        // The limit lasts for the inner block only, so it is lifted again before the results are
        // checked.
        testing_support::FileSizeLimit limit(200);
        EXPECT_TRUE(Run());
    }
    // The three kinds of error are told apart by how their texts begin; the page error gives the
    // bare file name, the image page error the full path.
    int thumbErrors = 0, pageErrors = 0, imagePageErrors = 0;
    for (const auto& m : hooks.messages) {
        if (m.text.rfind("Error in creating thumbnails.", 0) == 0) ++thumbErrors;
        if (m.text.rfind("Couldn't save the web page:\r\rindex", 0) == 0) ++pageErrors;
        if (m.text.rfind("Couldn't save the image web page:\r\r" + PagesFolderOf(dir.Path()) + "Web_", 0) ==
            0)
            ++imagePageErrors;
    }
    // Three pictures at two a page: three thumbnails, two index pages and three image pages, each
    // with its own error. A failed save ends neither the page nor the run.
    EXPECT_EQ(thumbErrors, 3);
    EXPECT_EQ(pageErrors, 2);
    EXPECT_EQ(imagePageErrors, 3);
    // Counts the pages worked through, including those that could not be saved, and the closing
    // message gives the same number.
    EXPECT_EQ(generator.PagesMade(), 2);
    EXPECT_EQ(LastMessage().rfind("Completed making 2", 0), 0u);
    // The flag must be down again after a run with errors, not only after a clean one.
    EXPECT_FALSE(generator.Busy);
}

TEST_F(GalleryRun, StopEndsTheRunBeforeTheNextPageAndTheRunStateIsShown) {
    AddPictures(10);
    // Ten pictures at three a page give the four pages expected in OnTotalsChanged.
    settings.thumbsPerPage = 3;
    // The button is pressed while the first page's thumbnails are made.
    int pumps = 0;
    // Runs inside MakeGalleryPages, on the generator's own call, so the flag is set in the middle
    // of the work. The second call still falls within the first page.
    GalleryHooks.PumpMessages = [&] {
        if (++pumps == 2) generator.StopRequested = true;
    };
    std::vector<bool> running;
    // Collects the changes in order; the check below wants one switch on and one off, the latter
    // also after a stop.
    generator.OnRunningChanged = [&](bool on) { running.push_back(on); };
    int totals = 0;
    generator.OnTotalsChanged = [&](int pictures, int pages) {
        EXPECT_EQ(pictures, 10);
        EXPECT_EQ(pages, 4);
        ++totals;
    };
    // A stopped run still answers true.
    ASSERT_TRUE(Run());
    // The page under way is finished and counted; the request takes effect before the second one
    // begins.
    EXPECT_EQ(generator.PagesMade(), 1);
    EXPECT_TRUE(fs::exists(PagesFolderOf(dir.Path()) + "index.html"));
    EXPECT_FALSE(fs::exists(PagesFolderOf(dir.Path()) + "index2.html"));
    EXPECT_EQ(running, (std::vector<bool>{true, false}));
    EXPECT_EQ(totals, 2);
}

TEST_F(GalleryRun, TheMainPictureAndTheBackgroundAreShownFromThePagesFolder) {
    AddPictures(1);
    // The main picture is looked up in the pages folder, which does not exist before the first run
    // and so is made here.
    dir.MakeDir("webpages");
    gallery_testing::WriteJpeg(PagesFolderOf(dir.Path()) + "main.jpg", 400, 200);
    settings.mainImage = "main.jpg";
    settings.mainImageUse = true;
    // No such file is made in this test; only the link to it is checked.
    settings.bgImage = "WP_BGImage.GIF";
    settings.bgImageUse = true;
    ASSERT_TRUE(Run());
    const std::string index = Page("index.html");
    // The 400x200 picture is shown at half its size, through a thumbnail of its own. The path goes
    // up and back into the pages folder by name.
    EXPECT_NE(index.find("<img SRC=\"../webpages/WP_THUMB_MAIN.JPG\" height=100 width=200>"),
              std::string::npos);
    EXPECT_NE(index.find("background=\"../webpages/WP_BGImage.GIF\">"), std::string::npos);
    EXPECT_TRUE(fs::exists(PagesFolderOf(dir.Path()) + "WP_THUMB_MAIN.JPG"));
}

TEST_F(GalleryRun, ADamagedPictureGetsAPlainThumbnailAndTheError) {
    int tooLarge = 0;
    // Counts the calls; one is expected, as the intact picture beside the damaged one must not
    // raise the error.
    GalleryHooks.ShowImageTooLargeError = [&] { ++tooLarge; };
    dir.Write("broken.jpg", "not a picture");
    AddPictures(1);
    ASSERT_TRUE(Run());
    EXPECT_EQ(tooLarge, 1);
    // "broken.jpg" sorts before "p000.jpg", so it has number 0.
    EXPECT_TRUE(fs::exists(ThumbsFolderOf(dir.Path()) + "WP_THUMB_0.JPG"));
    // A picture that cannot be read has no aspect to keep, so the full 100x100 box is used.
    EXPECT_NE(Page("index.html").find("ALT=\"broken.jpg\" Width=100 Height=100"), std::string::npos);
}

}  // namespace
}  // namespace publishing
