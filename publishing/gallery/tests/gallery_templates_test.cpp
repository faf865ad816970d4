// Tests of template mode: cutting templates into pieces, the tag values, the checks before a run,
// several thumbnail tags, and the starter templates made into a gallery that a browser follows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_templates.h"
#include "publishing/gallery/tests/gallery_test_support.h"
#include "tests/harness/fixtures.h"

namespace publishing {
namespace {

namespace fs = std::filesystem;
using Pieces = std::vector<std::string>;

// A template text and the pieces it must be cut into, in their order on the page.
struct SplitCase {
    const char* text;
    Pieces pieces;
};
// Markup inside a tag moves out in front of it: "[TAG_<b>Title</b>]" gives "<b></b>" and then
// "[TAG_Title]", so it cannot hide the tag's name. Brackets that hold no tag keep their markup, an
// unclosed bracket runs to the end, and a second "[" ends the piece before it, which leaves an
// empty piece in between.
const SplitCase kSplitCases[] = {
    {" a [TAG_<b>Title</b>] b", {" a ", "<b></b>", "[TAG_Title]", " b"}},
    {" [tag_title]", {" ", "[tag_title]"}},
    {" [TAG_@PageNumbers] = [TAG_PageNumbers]", {" ", "[TAG_@PageNumbers]", " = ", "[TAG_PageNumbers]"}},
    {" end [TAG_ThumbNails]", {" end ", "[TAG_ThumbNails]"}},
    {" [TAG_Unknown] x", {" ", "[TAG_Unknown]", " x"}},
    {" [<i>not a tag</i>]", {" ", "[<i>not a tag</i>]"}},
    {" open [ without close", {" open ", "[ without close"}},
    {" [a[TAG_Day]", {" ", "[a", "", "[TAG_Day]"}},
};

TEST(GalleryTemplates, SplitKeepsMarkupBeforeTheTagAndEverythingElseAsText) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.text);
        // The whole list is compared, so an empty piece too many or too few fails as well.
        EXPECT_EQ(SplitTemplateText(c.text), c.pieces);
    }
}

TEST(GalleryTemplates, TheHourIsOnATwelveHourClock) {
    struct Case {
        int hour, minute;
        const char *shown, *amPm;
    };
    // Midnight stays "00" and noon stays "12"; from 13 on twelve is taken off, so 13 gives "01"
    // and 23 gives "11". Noon already counts as "pm".
    for (const Case& c : {Case{0, 30, "00", "am"}, Case{12, 5, "12", "pm"}, Case{13, 0, "01", "pm"},
                          Case{11, 59, "11", "am"}, Case{23, 1, "11", "pm"}}) {
        std::tm t{};
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        EXPECT_EQ(DateTimeTagValue("[TAG_HOUR]", t), c.shown) << c.hour;
        EXPECT_EQ(DateTimeTagValue("[TAG_AMPM]", t), c.amPm) << c.hour;
    }
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 126 is 2026 and 11 is December, shown
    // as "12".
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 7;
    // Weekdays count from Sunday as 0, so 4 is Thursday. The name comes from this field and is not
    // worked out from the date, which in truth falls on a Monday.
    t.tm_wday = 4;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(DateTimeTagValue("[TAG_MONTH]", t), "12");
    EXPECT_EQ(DateTimeTagValue("[TAG_DAY]", t), "07");
    EXPECT_EQ(DateTimeTagValue("[TAG_YEAR]", t), "2026");
    EXPECT_EQ(DateTimeTagValue("[TAG_MONTHNAME]", t), "December");
    EXPECT_EQ(DateTimeTagValue("[TAG_DAYNAME]", t), "Thursday");
    EXPECT_EQ(DateTimeTagValue("[TAG_MINUTE]", t), "05");
    EXPECT_EQ(DateTimeTagValue("[TAG_SECOND]", t), "09");
}

// Each test gets its own folder, settings and generator. It writes templates with Template(),
// makes the pages with Run(), and then reads them with Page() or looks through the messages with
// Said().
class TemplateRun : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGalleryTemplates();
        // The clock stands still at 13:00 on 2 January 2026, so that pages with time tags come out
        // the same on each run.
        TemplateClock = [] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 0;
            t.tm_mday = 2;
            t.tm_hour = 13;
            return t;
        };
        settings.templateMode = true;
        settings.htmlImages = true;
    }
    // The template hooks are global and outlive the fixture, so they are reset for the tests that
    // follow.
    void TearDown() override { GalleryTemplateHooks = {}; }
    void Template(const char* name, const std::string& text) {
        dir.Write(std::string("webpages/") + name, text);
    }
    std::string Page(const std::string& name) const {
        return testing_support::ReadText(PagesFolderOf(dir.Path()) + name);
    }
    bool Run() { return generator.MakeGalleryPages(dir.Path(), settings, false, false, nullptr); }
    // Compares only the start of each message, so a test can leave out the rest of a long text.
    // Messages pile up over several runs; a test that cares which run spoke clears them first.
    bool Said(const std::string& start) const {
        for (const auto& m : hooks.messages)
            if (m.text.rfind(start, 0) == 0) return true;
        return false;
    }

    // Declared first, so the hooks are in place before the generator is built and go only after
    // it.
    gallery_testing::GalleryHookScope hooks;
    testing_support::TempDir dir;
    TGallerySettings settings;
    TGalleryPageGenerator generator;
};

TEST_F(TemplateRun, TagsAreReplacedByTheirGroupAndOthersStayAsText) {
    // The picture's name holds markup characters, which need percent codes in a link but entities
    // in visible text.
    gallery_testing::WriteJpeg(dir / "a<b>.jpg", 40, 30);
    gallery_testing::WriteJpeg(dir / "c.jpg", 40, 30);
    settings.titleText = "Trip & <Tour>";
    // [TAG_Image] belongs to the picture page and [TAG_@Day] is the form that shows a tag's name,
    // so both must stay as they are. The lower-case [tag_title] is still replaced.
    Template(kMainTemplateName,
             "<html>\r\n[tag_title] [TAG_PageNumbers] [TAG_HomePage] [TAG_Image] [TAG_@Day]\r\n"
             "[TAG_Hour]:[TAG_AmPm] [TAG_ThumbNails] [TAG_NextPage]");
    Template(kImageTemplateName,
             "[TAG_Index] [TAG_Image] [TAG_PrevImage][TAG_NextImage] [TAG_ImageFileName] "
             "[TAG_PageNumbers] [TAG_ImageResX]x[TAG_ImageResY] [TAG_Title]");
    ASSERT_TRUE(Run());
    const std::string index = Page("index.html");
    // The first line end found is already the last two characters, so there is no other. The
    // template's own line breaks have become blanks.
    EXPECT_EQ(index.find("\r\n"), index.size() - 2) << "a template page is one line";
    EXPECT_NE(
        index.find(" Trip &amp; &lt;Tour&gt; Page 1 of 1 <a href=\"index.html\">(HOME PAGE)</a> [TAG_Image] "
                   "[TAG_@Day] 01:pm <a href=\"Web_a%3Cb%3E.jpg.Html\"><img"),
        std::string::npos)
        << index;
    // On disk the page keeps the picture's raw name; the percent codes appear just in links to it.
    const std::string image = Page("Web_a<b>.jpg.Html");
    // This is the first picture, so there is a link to the next one but none to a previous one.
    // [TAG_PageNumbers] belongs to the index page and stays as text here, and the size is that of
    // the JPEG written above.
    EXPECT_NE(
        image.find("<a href=\"index.html\">(Index Page)</a><br> <img SRC=\"../a%3Cb%3E.jpg\" "
                   "ALT=\"a&lt;b&gt;.jpg\">&nbsp; &nbsp;<a href=\"Web_c.jpg.Html\">Next Image&gt;&gt;</a> "
                   "a&lt;b&gt;.jpg [TAG_PageNumbers] 40x30"),
        std::string::npos)
        << image;
    EXPECT_EQ(image.find("<b>"), std::string::npos);
    EXPECT_FALSE(Said("It appears that your Template HTML page has MORE THAN ONE"));
}

TEST_F(TemplateRun, ASecondThumbnailTagTakesTheNextBatchAndTheRunWarns) {
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"})
        gallery_testing::WriteJpeg(dir / name, 20, 20);
    // Two pictures for each tag and two tags in the template make four per page, so the fifth
    // picture opens "index2.html".
    settings.thumbsPerPage = 2;
    settings.htmlImages = false;
    // The HTML comments pass through unchanged and mark where each tag's output ends, so the page
    // can be cut up and each batch checked by itself.
    Template(kMainTemplateName,
             "A[TAG_ThumbNails]<!--2-->[TAG_ThumbNails]<!--3--> [TAG_PageNumbers][TAG_HomePage]");
    Template(kImageTemplateName, "[TAG_Index][TAG_Image][TAG_PrevImage][TAG_NextImage]");
    ASSERT_TRUE(Run());
    const std::string first = Page("index.html");
    const std::size_t b = first.find("<!--2-->"), c = first.find("<!--3-->");
    EXPECT_NE(first.substr(0, b).find("../1.jpg"), std::string::npos);
    EXPECT_NE(first.substr(0, b).find("../2.jpg"), std::string::npos);
    EXPECT_NE(first.substr(b, c - b).find("../3.jpg"), std::string::npos);
    EXPECT_NE(first.substr(b, c - b).find("../4.jpg"), std::string::npos);
    EXPECT_NE(Page("index2.html").find("../5.jpg"), std::string::npos);
    EXPECT_EQ(generator.PagesMade(), 2);
    // More than one thumbnail tag is allowed: the user is told, but the run still succeeds.
    EXPECT_TRUE(Said("It appears that your Template HTML page has MORE THAN ONE tag"));
}

TEST_F(TemplateRun, MissingTemplatesStopTheRunAndMissingTagsAreNoted) {
    gallery_testing::WriteJpeg(dir / "p.jpg", 20, 20);
    // No template exists yet. The run must stop before it writes an index page, which the missing
    // "index.html" below confirms.
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Said("TEMPLATE file (WP_Template.Html) not found!\r\r" + PagesFolderOf(dir.Path()) +
                     "WP_Template.Html"));
    EXPECT_FALSE(fs::exists(PagesFolderOf(dir.Path()) + "index.html"));
    Template(kMainTemplateName, "no tags");
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Said("Template file needs to have the [TAG_ThumbNails] TAG"));
    // With the thumbnail tag in place the other two missing tags are only noted; what stops this
    // run is the missing picture template.
    Template(kMainTemplateName, "[TAG_ThumbNails]");
    hooks.messages.clear();
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Said("Template file needs to have the [TAG_PageNumbers] TAG"));
    EXPECT_TRUE(Said("Template file needs to have the [TAG_HomePage] TAG"));
    EXPECT_TRUE(Said("TEMPLATE file (WP_TemplateImage.Html) not found!"));
    // A picture template without any tags is enough for the run to succeed; its missing tags are
    // reported but do not stop it.
    Template(kImageTemplateName, "plain");
    hooks.messages.clear();
    EXPECT_TRUE(Run());
    EXPECT_TRUE(Said("Template file needs to have the [TAG_Image] TAG"));
    EXPECT_TRUE(Said("Template file needs to have the [TAG_Index] TAG"));
    EXPECT_TRUE(fs::exists(PagesFolderOf(dir.Path()) + "index.html"));
}

TEST_F(TemplateRun, TheStarterTemplatesAskBeforeReplacingAndMakeAGalleryThatResolves) {
    // A blank, a "#" and a letter outside ASCII each need encoding in links, which the browser
    // checks at the end.
    for (const char* name : {"a b.jpg", "x#1.jpg", "Zoë.jpg"}) gallery_testing::WriteJpeg(dir / name, 60, 40);
    settings.frames = true;
    settings.thumbsPerPage = 2;
    // The generator has to know the folder and the settings before the starter templates are
    // written, because it is all that WriteStarterTemplates receives.
    generator.Prepare(dir.Path(), settings);
    ASSERT_TRUE(WriteStarterTemplates(generator));
    EXPECT_TRUE(Said("Template HTML files can be found at:\r\rMain Template = " + PagesFolderOf(dir.Path())));
    // A second time the user is asked; keeping the template writes nothing.
    std::vector<std::string> asked;
    // Answers count from 1 in the order of the buttons, so 2 keeps the existing template.
    GalleryHooks.AskQuestion = [&](const std::string& caption, const std::string&, const std::string&,
                                   const std::vector<std::string>& buttons) {
        asked.push_back(caption);
        EXPECT_EQ(buttons, (std::vector<std::string>{"&Overwrite Template", "+&Keep Existing Template"}));
        return 2;
    };
    // A recognisable text replaces the starter template, so that keeping it can be told from
    // writing it again.
    dir.Write("webpages/WP_Template.Html", "mine [TAG_ThumbNails] [TAG_PageNumbers] [TAG_HomePage]");
    EXPECT_FALSE(WriteStarterTemplates(generator));
    // One question only: after the answer to keep the main template, nothing is asked about the
    // other.
    EXPECT_EQ(asked, std::vector<std::string>{"Overwrite Template..."});
    EXPECT_EQ(Page(kMainTemplateName).rfind("mine", 0), 0u);
    // Now the first button is chosen, so the user's text is overwritten and the run below works
    // with the starter templates.
    GalleryHooks.AskQuestion = [](auto&&...) { return 1; };
    ASSERT_TRUE(WriteStarterTemplates(generator));

    // The advertisement picture the advanced editor imports.
    dir.Write("webpages/AD_Image.GIF", "GIF89a");
    ASSERT_TRUE(Run());
    // Matches a tag that was left unreplaced. Tags with "@" are excluded, because they are meant
    // to stay and label the values.
    const std::regex valueTag(R"(\[TAG_[^@])", std::regex::icase);
    // With frames on, "index.html" is the frame page and the index pages are numbered from 1.
    // Three pictures at two per page make two of them.
    for (const char* page : {"index1.html", "index2.html", "Web_a b.jpg.Html", "Web_Zoë.jpg.Html"}) {
        const std::string text = Page(page);
        EXPECT_FALSE(std::regex_search(text, valueTag)) << page;
        EXPECT_NE(text.find("[TAG_@Title] = "), std::string::npos) << page;
    }
    if (!gallery_testing::ChromiumAvailable()) GTEST_SKIP() << "chromium is not installed";
    int pagesSeen = 0;
    const std::vector<std::string> broken =
        gallery_testing::BrokenLinks(PagesFolderOf(dir.Path()) + "index.html", pagesSeen);
    EXPECT_TRUE(broken.empty()) << broken.front();
    // The frame page, two index pages and three picture pages, six in all.
    EXPECT_EQ(pagesSeen, 1 + 2 + 3);
    // The screenshot is made only when this variable names a folder, and not after the skip above,
    // since it needs the browser too.
    if (const char* shots = std::getenv("GALLERY_SCREENSHOT_DIR"))
        EXPECT_TRUE(gallery_testing::ChromiumScreenshot(PagesFolderOf(dir.Path()) + "index.html",
                                                        std::string(shots) + "/gallery_starter.png"));
}

}  // namespace
}  // namespace publishing
