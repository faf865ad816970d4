// gallery_templates.cpp — reading and cutting templates, the tag values, the checks before a
// template run and the template pages.
#include "publishing/gallery/gallery_templates.h"

#include <fstream>

#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_text.h"

namespace publishing {

// Turns the user's two template files into finished gallery pages. A template is read as one text,
// SplitTemplateText cuts it into pieces, and ReplaceTags joins the pieces again with the gallery's
// values in place of the tags. TemplateTags decides which names count as tags and on which kind of
// page, while the value functions supply the replacements. CheckTemplates reads the same files to
// say whether a run may start. InstallGalleryTemplates puts the entry points into the generator's
// hooks, so it has to run before the hooks are used. The clock is a replaceable function, read
// once for each index page.
std::function<std::tm()> TemplateClock = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
};

namespace {

// Changes only a to z and leaves every other byte alone, so UTF-8 letters survive and the locale
// plays no part.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The text must already be in upper case, because only the tag is converted here. Callers convert
// a whole template or piece once and then ask for many tags.
bool Contains(const std::string& upperText, const char* tag) {
    return upperText.find(Upper(tag)) != std::string::npos;
}

std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
}

// Compares the whole text, brackets included, with the names of all groups. A tag of the other
// template therefore counts as a tag here; ReplaceTags is what leaves it in the page.
bool IsTagName(const std::string& text) {
    const std::string upper = Upper(text);
    for (const TTemplateTag& t : TemplateTags())
        if (Upper(t.name) == upper) return true;
    return false;
}

// The value of a main-template tag on index page n.
bool MainTagValue(TGalleryPageGenerator& g, const std::string& tag, int n, std::string& out, int& thumbTags) {
    const int count = g.PageCount();
    if (tag == "[TAG_PAGENUMBERS]") {
        out += "Page " + std::to_string(n) + " of " + std::to_string(count);
    } else if (tag == "[TAG_PREVPAGE]") {
        out += g.PrevPageLink(n);
    } else if (tag == "[TAG_NEXTPAGE]") {
        out += g.NextPageLink(n, count);
    } else if (tag == "[TAG_GOTOPAGE]") {
        out += Joined(g.GotoPageLines(n, count));
    } else if (tag == "[TAG_THUMBNAILS]") {
        std::vector<std::string> links;
        g.AddThumbnailLinks(links);
        out += Joined(links);
        // The count belongs to one page and is held by BuildTemplateIndexPage. The second
        // thumbnails tag on a page raises the flag on the generator, and nothing here lowers it
        // again. The links are still inserted each time.
        if (++thumbTags > 1) g.SeveralThumbTags = true;
    } else {
        return false;
    }
    return true;
}

// Returns true for every tag it knows, even when it adds nothing, and false without touching the
// output for others. Link targets go through EncodeLink and shown names through HtmlEscape, since
// the two places need different encodings. The picture is addressed one folder above the page,
// hence the "../" in front of its name.
bool ImageTagValue(const TGalleryPageGenerator& g, const std::string& tag, const TImagePageValues& v,
                   std::string& out) {
    const auto page = [](const std::string& picture) { return EncodeLink(ImagePageName(picture)); };
    const std::string main = g.MainFrameTarget();
    if (tag == "[TAG_INDEX]")
        out += "<a href=\"" + EncodeLink(v.indexPageName) + "\"" + g.IndexFrameTarget() +
               ">(Index Page)</a><br>";
    else if (tag == "[TAG_IMAGE]")
        out += "<img SRC=\"" + EncodeLink("../" + v.name) + "\" ALT=\"" + HtmlEscape(v.name) + "\">&nbsp;";
    else if (tag == "[TAG_FIRSTIMAGE]")
        out += "<a href=\"" + page(v.first) + "\"" + main + ">First Image</a>&nbsp;";
    else if (tag == "[TAG_LASTIMAGE]")
        out += "<a href=\"" + page(v.last) + "\"" + main + ">Last Image</a>&nbsp;";
    else if (tag == "[TAG_PREVIMAGE]") {
        // The first picture has no predecessor. The tag still counts as handled, so it vanishes
        // from the page instead of staying as bracketed text. The next-image tag works the same
        // way at the other end.
        if (!v.previous.empty())
            out += "<a href=\"" + page(v.previous) + "\"" + main + ">&lt;&lt;Prev Image</a>&nbsp;";
    } else if (tag == "[TAG_NEXTIMAGE]") {
        if (!v.next.empty())
            out += "&nbsp;<a href=\"" + page(v.next) + "\"" + main + ">Next Image&gt;&gt;</a>";
    } else if (tag == "[TAG_IMAGERESX]")
        out += std::to_string(v.pictureWidth);
    else if (tag == "[TAG_IMAGERESY]")
        out += std::to_string(v.pictureHeight);
    else if (tag == "[TAG_IMAGESIZE]")
        out += std::to_string(v.fileSize);
    else if (tag == "[TAG_IMAGECOMMENT]") {
        if (!v.pageComment.empty()) out += v.pageComment + "<br><p>";
    } else if (tag == "[TAG_IMAGEFILENAME]")
        // File names come from outside: shown escaped like every other name.
        out += HtmlEscape(v.name);
    else
        return false;
    return true;
}

// Handles the tags that both kinds of page share. DateTimeTagValue is asked last, and its empty
// answer means the tag is not a date or time tag, which is safe to rely on because each of those
// tags yields at least one character.
bool GenericTagValue(const TGalleryPageGenerator& g, const std::string& tag, std::string& out) {
    if (tag == "[TAG_AD_IMAGE]")
        out += Joined(g.AdvertBlock());
    else if (tag == "[TAG_HOMEPAGE]")
        out += g.HomeLink() + "(HOME PAGE)</a>";
    else if (tag == "[TAG_TITLE]")
        out += HtmlEscape(g.Settings().titleText);
    else if (const std::string value = DateTimeTagValue(tag, g.pageMoment); !value.empty())
        out += value;
    else
        return false;
    return true;
}

// Every tag of the piece's kinds adds its value; a piece without one is copied unchanged.
template <class PageTags>
std::string ReplaceTags(const TGalleryPageGenerator& g, const std::vector<std::string>& pieces,
                        TemplateTagGroup group, PageTags pageTag) {
    std::string out;
    for (const std::string& piece : pieces) {
        // The upper-case copy serves only the search. Pieces without a value are copied from the
        // original, so the user's own spelling is kept.
        const std::string upper = Upper(piece);
        bool done = false;
        // Plain text and ordinary markup skip the walk through the tag table.
        if (upper.find("[TAG_") != std::string::npos) {
            for (const TTemplateTag& t : TemplateTags()) {
                // Tags of the other template are passed over, so TAG_Image in the main template
                // stays in the page as text.
                if (t.group != TemplateTagGroup::Generic && t.group != group) continue;
                // The names include both brackets, so TAG_Month cannot match inside TAG_MonthName,
                // nor TAG_Image inside TAG_AD_Image.
                if (!Contains(upper, t.name)) continue;
                const std::string tag = Upper(t.name);
                // The value functions append to the output themselves and report whether they knew
                // the tag. Once one of them did, the piece itself is dropped, even if the value
                // was empty.
                if (t.group == TemplateTagGroup::Generic ? GenericTagValue(g, tag, out) : pageTag(tag, out))
                    done = true;
            }
        }
        if (!done) out += piece;
    }
    return out;
}

}  // namespace

// A new tag needs an entry here and a branch in the value function of its group. The branch must
// compare with the upper-case spelling, because ReplaceTags passes the name through Upper first.
// An entry without a branch is recognised but stays in the page unchanged.
const std::vector<TTemplateTag>& TemplateTags() {
    using G = TemplateTagGroup;
    static const std::vector<TTemplateTag> tags{
        {"[TAG_Month]", G::Generic},       {"[TAG_Day]", G::Generic},      {"[TAG_Year]", G::Generic},
        {"[TAG_MonthName]", G::Generic},   {"[TAG_DayName]", G::Generic},  {"[TAG_Hour]", G::Generic},
        {"[TAG_Minute]", G::Generic},      {"[TAG_Second]", G::Generic},   {"[TAG_AmPm]", G::Generic},
        {"[TAG_AD_Image]", G::Generic},    {"[TAG_PageNumbers]", G::Main}, {"[TAG_PrevPage]", G::Main},
        {"[TAG_NextPage]", G::Main},       {"[TAG_GotoPage]", G::Main},    {"[TAG_HomePage]", G::Generic},
        {"[TAG_Title]", G::Generic},       {"[TAG_ThumbNails]", G::Main},  {"[TAG_Index]", G::Image},
        {"[TAG_Image]", G::Image},         {"[TAG_FirstImage]", G::Image}, {"[TAG_LastImage]", G::Image},
        {"[TAG_PrevImage]", G::Image},     {"[TAG_NextImage]", G::Image},  {"[TAG_ImageResX]", G::Image},
        {"[TAG_ImageResY]", G::Image},     {"[TAG_ImageSize]", G::Image},  {"[TAG_ImageComment]", G::Image},
        {"[TAG_ImageFileName]", G::Image},
    };
    return tags;
}

// Expects the tag in upper case with its brackets, and gives an empty text for any other tag.
std::string DateTimeTagValue(const std::string& tag, const std::tm& t) {
    static const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
    static const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
    // std::tm counts months from 0 and years from 1900, so a tm_mon of 0 gives "01" and a tm_year
    // of 125 gives "2025".
    if (tag == "[TAG_MONTH]") return TwoDigits(t.tm_mon + 1);
    if (tag == "[TAG_DAY]") return TwoDigits(t.tm_mday);
    if (tag == "[TAG_YEAR]") return std::to_string(t.tm_year + 1900);
    // The double remainder keeps the index inside the table even for a moment with odd fields: -1
    // becomes 11 (December) and 12 becomes 0 (January). The day name below is guarded in the same
    // way with 7.
    if (tag == "[TAG_MONTHNAME]") return kMonths[(t.tm_mon % 12 + 12) % 12];
    if (tag == "[TAG_DAYNAME]") return kDays[(t.tm_wday % 7 + 7) % 7];
    // Hours above 12 are brought to the twelve-hour clock, so 15 gives "03" and TAG_AmPm adds the
    // "pm".
    if (tag == "[TAG_HOUR]") return TwoDigits(t.tm_hour > 12 ? t.tm_hour - 12 : t.tm_hour);
    if (tag == "[TAG_MINUTE]") return TwoDigits(t.tm_min);
    if (tag == "[TAG_SECOND]") return TwoDigits(t.tm_sec);
    if (tag == "[TAG_AMPM]") return t.tm_hour < 12 ? "am" : "pm";
    return {};
}

std::string ReadTemplateText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text, line;
    // A file that did not open fails the first test, so the text stays empty.
    while (in && std::getline(in, line)) {
        // The file is opened in binary mode, so the CR of a CR LF line end is still there and has
        // to be cut off by hand.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += " " + line;
    }
    return text;
}

// Looks for a tag at each opening bracket. Markup inside the brackets, as an HTML editor may leave
// it, is collected apart from the name: "[TAG_", a bold tag, "Image", the closing bold tag and "]"
// give the two bold tags as one piece, followed by "[TAG_Image]". Brackets that hold no known tag
// come back exactly as written. Empty pieces can occur and do no harm, as the pieces are only
// joined again.
std::vector<std::string> SplitTemplateText(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('[', pos);
        if (open == std::string::npos) {
            pieces.push_back(text.substr(pos));
            break;
        }
        pieces.push_back(text.substr(pos, open - pos));
        // Three views of the same stretch: raw has everything, markup only what stands between
        // angle brackets, and tag the rest.
        std::string raw = "[", markup, tag = "[";
        bool inMarkup = false, closed = false;
        std::size_t i = open + 1;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (inMarkup || c == '<') {
                // The closing angle bracket is still copied as markup, and only the character
                // after it counts as name again. Square brackets inside markup are copied too and
                // do not end the search.
                inMarkup = c != '>';
                raw += c;
                markup += c;
                continue;
            }
            // A second opening bracket ends this attempt without being consumed, so it gets its
            // own turn. "[see [TAG_Title]" gives "[see " as text and then the tag.
            if (c == '[') break;
            raw += c;
            tag += c;
            if (c == ']') {
                closed = true;
                ++i;
                break;
            }
        }
        if (closed && IsTagName(tag)) {
            // The markup goes in front of the tag, so it is kept when the tag is replaced by its
            // value.
            if (!markup.empty()) pieces.push_back(markup);
            pieces.push_back(tag);
        } else {
            pieces.push_back(raw);
        }
        // The search index starts behind the opening bracket, so the position grows on each round
        // and the loop ends even for an unclosed bracket.
        pos = i;
    }
    return pieces;
}

// Returns false only when a template is absent or blank, or when the main template lacks the
// thumbnails tag. The other findings are reported and the run goes on. The main template is
// checked first, so a problem that stops there hides the messages about the image template.
bool CheckTemplates(TGalleryPageGenerator& g) {
    const std::string pages = g.PagesFolder();
    const std::string main = Upper(ReadTemplateText(pages + kMainTemplateName));
    const std::string image = Upper(ReadTemplateText(pages + kImageTemplateName));
    const auto stop = [&](const std::string& text) {
        g.ReportGalleryMessage(text, GalleryMessageKind::Warning);
        return false;
    };
    const auto note = [&](const std::string& text) {
        g.ReportGalleryMessage(text, GalleryMessageKind::Information);
    };
    const auto missing = [&](const char* name) {
        return std::string("TEMPLATE file (") + name + ") not found!\r\r" + pages + name + "\r\r" +
               "Click the \"Make Template\" button to create it!";
    };
    // ReadTemplateText puts a blank before every line, so a file of empty lines is not an empty
    // text. Looking for something other than a blank treats such a file like a missing one.
    if (main.find_first_not_of(' ') == std::string::npos) return stop(missing(kMainTemplateName));
    if (!Contains(main, "[TAG_ThumbNails]"))
        return stop(
            "Template file needs to have the [TAG_ThumbNails] TAG in it somewhere, so that Web Wizard knows "
            "where to stuff all the thumbnail links.\r\rRe-Edit your TEMPLATE page and make sure you have "
            "the "
            "tag in the template!");
    if (!Contains(main, "[TAG_PageNumbers]"))
        note(
            "Template file needs to have the [TAG_PageNumbers] TAG in it so that Web Wizard knows where to "
            "put all "
            "the page numbers.\r\rYour resulting web pages will NOT have page numbers in them, unless you "
            "edit your "
            "TEMPLATE file.");
    if (!Contains(main, "[TAG_HomePage]"))
        note(
            "Template file needs to have the [TAG_HomePage] TAG in it so that Web Wizard knows where to put "
            "the home "
            "page link.\r\rYour resulting web pages will NOT have a home page link in them!");
    if (image.find_first_not_of(' ') == std::string::npos) return stop(missing(kImageTemplateName));
    if (!Contains(image, "[TAG_Index]"))
        note(
            "Template file needs to have the [TAG_Index] TAG in it somewhere, so that user can have an "
            "\"Index "
            "Page\" link.\r\rYour resulting individual image web pages will NOT have any \"Index Page\" link "
            "in "
            "them, unless you edit your WP_TemplateImage.Html file.");
    if (!Contains(image, "[TAG_Image]"))
        g.ReportGalleryMessage(
            "Template file needs to have the [TAG_Image] TAG in it so that Web Wizard knows where "
            "to put all the IMAGE.\r\rRe-Edit your WP_TemplateImage.Html page and make sure you "
            "have the tag in the template!",
            GalleryMessageKind::Warning);
    if (!Contains(image, "[TAG_PrevImage]"))
        note(
            "Template file needs to have the [TAG_PrevImage] TAG in it so that Web Wizard knows where to put "
            "the "
            "\"Previous Image\" links.\r\rYour resulting individual image web pages will NOT have a Previous "
            "Image "
            "link in them!");
    if (!Contains(image, "[TAG_NextImage]"))
        note(
            "Template file needs to have the [TAG_NextImage] TAG in it so that Web Wizard knows where to put "
            "the Next "
            "Image links.\r\rYour resulting individual image web pages will NOT have a Next Image link in "
            "them!");
    return true;
}

// The moment is taken before any tag is replaced, so all date and time tags on the page agree even
// if a second passes meanwhile. The template is read again for each page.
void BuildTemplateIndexPage(TGalleryPageGenerator& g, int n) {
    g.pageMoment = TemplateClock();
    const std::vector<std::string> pieces =
        SplitTemplateText(ReadTemplateText(g.PagesFolder() + kMainTemplateName));
    int thumbTags = 0;
    const std::string page = ReplaceTags(
        g, pieces, TemplateTagGroup::Main,
        [&](const std::string& tag, std::string& out) { return MainTagValue(g, tag, n, out, thumbTags); });
    g.SaveIndexPage(n, {page});
}

// Does not read the clock: date and time tags show whatever g.pageMoment holds at the call. The
// whole page is returned as a single item, and saving is left to the caller.
std::vector<std::string> BuildTemplateImagePage(TGalleryPageGenerator& g, const TImagePageValues& v) {
    const std::vector<std::string> pieces =
        SplitTemplateText(ReadTemplateText(g.PagesFolder() + kImageTemplateName));
    return {ReplaceTags(g, pieces, TemplateTagGroup::Image, [&](const std::string& tag, std::string& out) {
        return ImageTagValue(g, tag, v, out);
    })};
}

// Assigning the hooks again simply replaces them, so a repeated call changes nothing. The last
// hook only shows the warning; the flag it belongs to is raised in MainTagValue.
void InstallGalleryTemplates() {
    GalleryTemplateHooks.CheckTemplates = CheckTemplates;
    GalleryTemplateHooks.BuildTemplateIndexPage = BuildTemplateIndexPage;
    GalleryTemplateHooks.BuildTemplateImagePage = BuildTemplateImagePage;
    GalleryTemplateHooks.WarnSeveralThumbTags = [](TGalleryPageGenerator& g) {
        g.ReportGalleryMessage(
            "It appears that your Template HTML page has MORE THAN ONE tag for inserting "
            "thumbnails - [TAG_ThumbNails].\r\rPlease edit your Template HTML page and make sure "
            "you only have ONE reference to the thumnails tag.   [TAG_ThumbNails]",
            GalleryMessageKind::Warning);
    };
}

}  // namespace publishing
