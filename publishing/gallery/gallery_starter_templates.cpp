// gallery_starter_templates.cpp — "Make Template Files": the two starter templates, each a help
// text, a reference of its tags (shown by name beside their values) and a sample layout of the
// fixed page with tags in place of the values.
#include <filesystem>
#include <system_error>

#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_templates.h"
#include "publishing/gallery/gallery_text.h"

namespace publishing {

namespace {

constexpr const char* kRule = "<hr SIZE=5 WIDTH=\"100%\">";
// Non-breaking spaces, because a browser would collapse a run of ordinary spaces into one. It
// separates links that stand on the same line.
constexpr const char* kGap = "&nbsp;&nbsp;&nbsp;&nbsp;";

// Appends copies, so a block can be built once and added in several places. The two arguments must
// not be the same vector, since insert does not accept a range taken from the vector it changes.
void Add(std::vector<std::string>& lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

// Puts the tag in twice: "Title" gives "[TAG_@Title] = [TAG_Title]" and then the explanation. On a
// built page the form with the @ shows the tag's name, and the plain form is replaced by its
// value. The explanation goes in as HTML, without escaping.
std::string Reference(const std::string& name, const std::string& explanation) {
    return "[TAG_@" + name + "] = [TAG_" + name + "]&nbsp;&nbsp;&nbsp; " + explanation;
}

// Gives each reference a line of its own followed by a "<br>" line, so the eleven generic
// references become twenty-two lines.
void AddReferences(std::vector<std::string>& lines, const std::vector<std::string>& references) {
    for (const std::string& line : references) Add(lines, {line, "<br>"});
}

// Takes the file name of the template that the text will stand in. The path is joined in the same
// way as in WriteStarterTemplates, so the text names the file that is really written; keep the two
// in step.
std::vector<std::string> HelpBlock(const TGalleryPageGenerator& g, const std::string& name) {
    const std::string path = g.PagesFolder() + name;
    // The exclusive-or inverts the three colour bytes so that the help text stands out from the
    // background: 0xFF0000 becomes 0x00FFFF. The path further down is escaped because a folder
    // name may hold characters such as "&" that mean something in HTML.
    return {
        "<font color=\"#" + ColorToHtml(g.Settings().backgroundColour ^ 0xFFFFFFu) + "\">",
        "<font size=+1>",
        "Don't be surprised to see what you are seeing... The reason you are seeing a few paragraphs of "
        "information at the TOP of the web page is because of the TEMPLATE mode.",
        "<p>",
        "When you are in TEMPLATE mode, then each web page that is produced is COPIED from the \"" + name +
            "\" template file and then the appropriate items are stuffed into the resulting web page(s).",
        "<p>",
        "This template file is located at \"" + HtmlEscape(path) + "\" on your system.",
        "<p>",
        "You can change it around to look like the way you want.",
        "For Example: You could change all the colors and insert cool animated email box's and basically "
        "pretty "
        "it all up.",
        "<p>",
        "THEN, once you have it the way you want it, you can click \"Make Page(s)\". And as long as the "
        "\"Use "
        "TEMPLATE HTML\" is checked, the Web Pages that are created follow the format of THIS template file.",
        "<p>",
        "TIP: You will probably want to delete all of these helpful hints from your template file, otherwise "
        "people seeing these web pages might get confused :)",
        "Don't worry about losing this help stuff, because you can click \"Make Template Files\" AGAIN to "
        "re-create the template files.",
        "<p>",
        "IMPORTANT: There a few TAGS in the template that HELP in the creation of the Web Pages. These TAGS "
        "indicate WHERE in the Web Page certains items should appear.",
        "So, make sure that you have these tags somewhere in this template, otherwise certain items won't "
        "get "
        "displayed."};
}

// Needs no generator, since this text is the same for both templates. The heading spells out the
// two file names instead of using the name constants, so a renamed template has to be changed here
// as well.
std::vector<std::string> GenericReference() {
    std::vector<std::string> lines{
        "<p>", "<font size=+2><b>",
        "Defined GENERIC TAGS found in both template files \"WP_Template.Html\" and "
        "\"WP_TemplateImage.Html\":",
        "</b><font size=+1>", "<p>"};
    // The second half of each reference is a live tag, so a page made from the unedited template
    // shows real values here, as the closing hints tell the user.
    AddReferences(
        lines,
        {Reference("Title", "Indicates where the TITLE for the web page should go."),
         Reference("AD_Image",
                   "Indicates where the \"AD IMAGE\" goes if you want to include ADs in your pages. "
                   "Remember to specify the correct info in the \"AD OPTIONS\" section of the Web Wizard "
                   "screen."),
         Reference("Month", "Indicates where the current MONTH number should go."),
         Reference("Day", "Indicates where the current DAY number should go."),
         Reference("Year", "Indicates where the current YEAR number should go."),
         Reference("MonthName", "Indicates where the current Month's NAME should go."),
         Reference("DayName", "Indicates where the current Day's NAME should go."),
         Reference("Hour", "Indicates where the current time's HOUR should go."),
         Reference("Minute", "Indicates where the current time's MINUTES should go."),
         Reference("Second", "Indicates where the current time's SECONDS should go."),
         Reference("AmPm", "Indicates where the current time's AM or PM should go.")});
    // These hints end by announcing the sample layout, and both callers append that layout
    // directly after this block. Anything added to the help text belongs before that last
    // announcement.
    Add(lines, {"<p>",
                "NOTE: PLEASE NOTE that the above TAGS have an extra @ as part of the tag name so that when "
                "those lines get "
                "processed when you build your web page(s), it displays the actual TAG name instead of the "
                "VALUE of the TAG.",
                "<br>",
                "<p>",
                "<font size=+3>",
                "***   TROUBLE SHOOTING   ***",
                "<font size=+2>",
                "<p>",
                "HINT:",
                "<font size=+1>",
                "If you try to change the text color of the HOME PAGE or NEXT PAGE, you will find that it "
                "won't work. If you "
                "think about it, you will smile and realize YOU CAN'T.",
                "This is because these are LINKS. And ALL LINKS on a page have a specific color assigned. "
                "So, just change "
                "the LINK's color properties using your favorite HTML Web Page editor.",
                "<p>",
                "<font size=+2>",
                "All of this help info that you have just read can obviously be removed from your "
                "final template.",
                "If you don't you will get a glimpse of just how ALL the TAGS work, because all the tags "
                "placed above will "
                "get subtituted with actual values when you do the \"Make Page(s)\" button.",
                "<p>",
                "<p>",
                "<font size=+1><b>",
                "Below is a SAMPLE layout of TAGS intended to produce a visually pleasing web page. You can "
                "of course move "
                "them all around and change the colors and sizes or whatever.",
                "</font></b>",
                "<p>",
                "<font size=+0>"});
    return lines;
}

}  // namespace

// Builds the text in a fixed order: head, help, the tags of this template, the shared tags, and
// after a rule the sample layout. It returns the lines and leaves the writing to
// WriteStarterTemplates. The layout comes from the generator's own page blocks, with tags handed
// in where a page would have values.
std::vector<std::string> StarterMainTemplate(const TGalleryPageGenerator& g) {
    std::vector<std::string> lines = g.HeadBlock(true);
    Add(lines, HelpBlock(g, kMainTemplateName));
    Add(lines, {"<p>", "<font size=+2>",
                "Defined TAGS for \"" + std::string(kMainTemplateName) + "\" :", "<font size=+1>", "<p>"});
    // The thumbnails entry is written by hand because Reference would add the live tag too, and
    // the thumbnails would then be inserted in the middle of the help text as well as in the
    // layout.
    AddReferences(lines,
                  {Reference("PageNumbers", "Indicates where the page numbers should go."),
                   Reference("PrevPage", "Indicates where the \"Prev Page\" link should go."),
                   Reference("NextPage", "Indicates where the \"Next Page\" link should go."),
                   Reference("GotoPage", "Indicates where the \"Goto Page #\" link(s) should go."),
                   Reference("HomePage", "Indicates where the \"Home Page\" link should go."),
                   "[TAG_@ThumbNails] = &nbsp;&nbsp;&nbsp; Indicates where all the thumbnails should go."});
    Add(lines, GenericReference());
    // The sample layout starts here. The user can delete the help above it and keep what follows
    // as the working part of the template.
    Add(lines, {kRule, g.BodyTag(true), "<p>", "<p>", "<center>[TAG_AD_Image]</center>"});
    Add(lines, g.TitleBlock("[TAG_Title]"));
    // Built once and added twice, above and below the thumbnails, so the two places cannot drift
    // apart.
    const std::vector<std::string> numbers = g.PageNumbersBlock({"[TAG_PageNumbers]"});
    // The first piece has to be a std::string, because kGap is a plain pointer and a literal
    // cannot be joined to it with "+". The page links share one line, and the links to single
    // pages follow below a "<br>".
    const std::vector<std::string> navigation =
        g.PageNumbersBlock({std::string("[TAG_PrevPage]") + kGap + "[TAG_NextPage]<br>[TAG_GotoPage]"});
    Add(lines, numbers);
    Add(lines, navigation);
    Add(lines, {kRule, "<p>"});
    // The main picture and the description are given no tag here, and the reference above lists
    // none for them. Whatever the generator returns for these two blocks goes into the template as
    // it is.
    Add(lines, g.MainPictureBlock());
    Add(lines, g.DescriptionBlock());
    Add(lines, {kRule, "[TAG_ThumbNails]", kRule, "<p>"});
    Add(lines, numbers);
    Add(lines, navigation);
    lines.push_back("<p>");
    Add(lines, g.HomePageBlock("[TAG_HomePage]"));
    Add(lines, g.CreditBlock());
    Add(lines, {"</body>", "</html>"});
    return lines;
}

// Follows the same plan as StarterMainTemplate, for the page that shows a single picture: help and
// references first, then a rule and the sample layout. The tags for links, size and file name take
// the place of the page numbers and thumbnails.
std::vector<std::string> StarterImageTemplate(const TGalleryPageGenerator& g) {
    std::vector<std::string> lines = g.HeadBlock(true);
    Add(lines, HelpBlock(g, kImageTemplateName));
    Add(lines, {"<p>", "<font size=+2><b>", "Defined TAGS for \"" + std::string(kImageTemplateName) + "\" :",
                "</b><font size=+1>", "<p>"});
    // Two entries do not go through Reference. The comment's value is set between "<br>" tags so
    // that it stands apart from its explanation, and "[TAG_@Image]" is shown by name only, so the
    // picture itself is not inserted among the help lines.
    AddReferences(
        lines,
        {"[TAG_@ImageComment] = <br>[TAG_ImageComment]<br> &nbsp;&nbsp;&nbsp; Indicates where the COMMENTS "
         "if any for "
         "the photo should go.",
         Reference("Index", "Indicates where the \"Index Page\" link should go."),
         Reference("FirstImage", "Indicates where the \"First Image\" link should go."),
         Reference("PrevImage", "Indicates where the \"Previous Image\" link should go."),
         Reference("NextImage", "Indicates where the \"Next Image\" link should go."),
         Reference("LastImage", "Indicates where the \"Last Image\" link should go."),
         "[TAG_@Image] = &nbsp;&nbsp;&nbsp; Indicates where the actual image you are diaplaying should go.",
         Reference("ImageResX", "Indicates where the WIDTH of the image being displayed should go."),
         Reference("ImageResY", "Indicates where the HEIGHT of the image being displayed should go."),
         Reference("ImageSize", "Indicates where the size in bytes of the image being displayed should go."),
         Reference("ImageFileName", "Indicates where the FILENAME of the image being displayed should go.")});
    Add(lines, GenericReference());
    Add(lines, {kRule, g.BodyTag(false), "<p>", "<p>", "<center>[TAG_AD_Image]</center>"});
    Add(lines, g.TitleBlock("[TAG_Title]"));
    // Hands over two entries, the index link by itself and then the four picture links joined into
    // one line with gaps between them.
    Add(lines, g.PageNumbersBlock({"[TAG_Index]", std::string("[TAG_FirstImage]") + kGap + "[TAG_PrevImage]" +
                                                      kGap + "[TAG_NextImage]" + kGap + "[TAG_LastImage]"}));
    // SpacesToNbsp keeps the double and triple spaces between the file name, resolution and size
    // visible. The tags in that text contain no spaces, so they come through unchanged and can
    // still be replaced; a tag with a space in its name would not.
    Add(lines,
        {"<center>", "<b>",
         SpacesToNbsp(
             "[TAG_ImageFileName] -  Res:[TAG_ImageResX]x[TAG_ImageResY]   Size:[TAG_ImageSize] bytes"),
         "</b><p>", kRule, "<p>", "<b>", "[TAG_ImageComment]", "</b><p>", "[TAG_Image]", "</body>",
         "</html>"});
    return lines;
}

// Answers true only when both files were saved. False means either that the user kept the existing
// template or that a save failed, and the caller cannot tell which from the result.
bool WriteStarterTemplates(TGalleryPageGenerator& g) {
    const std::string mainPath = g.PagesFolder() + kMainTemplateName;
    const std::string imagePath = g.PagesFolder() + kImageTemplateName;
    // With an error code the file system calls report trouble here instead of throwing. A path
    // that cannot be examined counts as not existing, so no question is asked and the saves below
    // decide the outcome.
    std::error_code ec;
    if (std::filesystem::exists(mainPath, ec)) {
        // The answer is the number of the chosen button, counted from 1: 1 overwrites and 2 keeps.
        // Without a question hook the answer is 2, so an existing template is not replaced
        // unasked.
        const int answer =
            GalleryHooks.AskQuestion
                ? GalleryHooks.AskQuestion("Overwrite Template...", "Template file already exists.",
                                           "Template:" + mainPath + "\r\r" + "Do you wish to overwrite file?",
                                           {"&Overwrite Template", "+&Keep Existing Template"})
                : 2;
        // Tests for the one agreeing answer, so any other result also keeps the file. Nothing has
        // been created or written up to this point.
        if (answer != 1) return false;
    }
    // An existing folder is no error for this call. Its error code is not looked at, because the
    // results of the two saves count.
    std::filesystem::create_directories(g.PagesFolder(), ec);
    // Both saves run before either result is tested, so a failure with the main template does not
    // keep the image template from being written.
    const bool saved = g.SavePage(mainPath, StarterMainTemplate(g), false);
    const bool imageSaved = g.SavePage(imagePath, StarterImageTemplate(g), false);
    if (!saved || !imageSaved) return false;
    // Runs after both files are in place and before the message, so a listener can already find
    // them. The callback is optional, hence the test.
    if (g.OnPagesMade) g.OnPagesMade();
    g.ReportGalleryMessage("Template HTML files can be found at:\r\rMain Template = " + mainPath + "\r\r" +
                               "Image Template = " + imagePath + "\r\r" +
                               "Click the \"Edit Template\" now, to customize it!",
                           GalleryMessageKind::Information);
    return true;
}

}  // namespace publishing
