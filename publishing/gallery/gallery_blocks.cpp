// gallery_blocks.cpp — the blocks of the fixed page layout, the image page and the frameset.
#include <algorithm>

#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_text.h"

namespace publishing {

namespace {

// Turns gallery settings and prepared picture values into the HTML pieces of the fixed layout, as
// vectors of lines that a caller strings together and saves. Small helpers build style tags,
// colours and link targets; the block methods combine them, and the image page and frameset are
// assembled here from those blocks. The blocks write no files and change no generator state, but
// they read the settings, the escaped description lines, the home link and the main picture's
// size, so these must be set before a block is built.
constexpr const char* kProductName = "K7 - Tolvaro";
// BuildIndexPage in the generator spells out the same rule for its own separators, so a change
// here alone makes the advert's rule differ from the others on the page.
constexpr const char* kRule = "<hr SIZE=5 WIDTH=\"100%\">";

// Opens in the order bold, italic, underline, and CloseStyle closes in the reverse order so that
// the tags nest. Bold with underline gives "<b><u>" here and "</u></b>" there. A font with none of
// the three gives an empty string, which is why callers add the result through AddIf.
std::string OpenStyle(const TGalleryFont& f) {
    return std::string(f.bold ? "<b>" : "") + (f.italic ? "<i>" : "") + (f.underline ? "<u>" : "");
}
std::string CloseStyle(const TGalleryFont& f) {
    return std::string(f.underline ? "</u>" : "") + (f.italic ? "</i>" : "") + (f.bold ? "</b>" : "");
}
// Each entry of the vector becomes a line of the saved page, so an empty style string would leave
// a blank line in the HTML.
void AddIf(std::vector<std::string>& lines, const std::string& line) {
    if (!line.empty()) lines.push_back(line);
}
void Append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}
// The quotes and the "#" are part of the result, so callers write the attribute name and "=" with
// no quotes of their own.
std::string Colour(std::uint32_t c) {
    return "\"#" + ColorToHtml(c) + "\"";
}

// Only the text is lowered, so the prefix must be given in lower case or it can never match. Only
// the letters A to Z are folded; other bytes are compared as they are.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Only addresses a click may follow: web and mail addresses, or a name relative to the page.
// Anything else (a script address, say) is replaced by the download page.
std::string SafeAdvertAddress(const std::string& address) {
    for (std::string_view scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (StartsWithNoCase(address, scheme)) return address;
    // A colon would mark some other scheme, so only a non-empty address without one passes as a
    // relative name. "offers.html" is kept, while "data:x" and an empty address both fall through
    // to the default.
    if (!address.empty() && address.find(':') == std::string::npos) return address;
    return kDefaultAdvertAddress;
}

}  // namespace

// The leading space lets callers append the result straight after the closing quote of href. The
// names toc_frame and main_frame must match those given to the frames in BuildFramesetPage, or a
// click would not land in the intended frame. Without frames the result is empty and the link
// opens in place.
std::string TGalleryPageGenerator::IndexFrameTarget() const {
    return settings_.frames ? " target=\"toc_frame\" " : "";
}
std::string TGalleryPageGenerator::MainFrameTarget() const {
    return settings_.frames ? " target=\"main_frame\" " : "";
}
std::string TGalleryPageGenerator::NewWindowTarget() const {
    return settings_.frames ? " target=\"_blank\" " : "";
}

// With indexPage false the opening html tag is left out, so the caller has to supply it. The title
// text is escaped because it comes from the settings and may hold "<" or "&".
std::vector<std::string> TGalleryPageGenerator::HeadBlock(bool indexPage) const {
    std::vector<std::string> lines;
    if (indexPage) lines.push_back("<html>");
    Append(lines,
           {"<head>", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
            "<meta name=\"Author\" content=\"K7 - Tolvaro\">", "<title>",
            "Page Created By K7 - Tolvaro - " + HtmlEscape(settings_.titleText), "</title>", "</head>"});
    return lines;
}

// The tag is kept open until the end so that the background attribute can still be added. A
// background needs three things: the caller's consent, the setting switched on and a non-empty
// file name. Index pages ask for it, image pages do not.
std::string TGalleryPageGenerator::BodyTag(bool withBackground) const {
    std::string tag = "<body text=" + Colour(settings_.description.colour) +
                      " bgcolor=" + Colour(settings_.backgroundColour) +
                      " link=" + Colour(settings_.linksColour) +
                      " vlink=" + Colour(settings_.visitedLinksColour) + " alink=\"#FF0000\"";
    if (withBackground && settings_.bgImageUse && !settings_.bgImage.empty())
        return tag + " background=\"" + EncodeLink("../webpages/" + settings_.bgImage) + "\">";
    return tag + ">";
}

std::vector<std::string> TGalleryPageGenerator::AdvertBlock() const {
    return {"<center>",
            "<a href=\"" + HtmlEscape(SafeAdvertAddress(settings_.adURL)) + "\"" + NewWindowTarget() +
                "><img SRC=\"" + std::string(kAdvertImageName) + "\" ALT=\"" + HtmlEscape("Advertisement") +
                "\"></a>&nbsp;",
            "</center>", kRule};
}

// Escapes the title and hands it on; the overload below puts its argument into the page unchanged,
// so text passed there directly must already be HTML.
std::vector<std::string> TGalleryPageGenerator::TitleBlock() const {
    return TitleBlock(HtmlEscape(settings_.titleText));
}

std::vector<std::string> TGalleryPageGenerator::TitleBlock(const std::string& shownTitle) const {
    const TGalleryFont& f = settings_.title;
    std::vector<std::string> lines{"<center>"};
    AddIf(lines, OpenStyle(f));
    // Two font elements are opened, one for the colour and one for the size, hence the two closing
    // tags at the end.
    Append(lines,
           {"<font color=" + Colour(f.colour) + ">", FontSizeTag(f.size), shownTitle, "</font>", "</font>"});
    AddIf(lines, CloseStyle(f));
    Append(lines, {"</center>", "<p>"});
    return lines;
}

// Wraps the text as a single inner line, for example "Page 2 of 5", and uses the same frame of
// tags as the navigation.
std::vector<std::string> TGalleryPageGenerator::PageNumbersBlock(int n, int pageCount) const {
    return PageNumbersBlock({"Page " + std::to_string(n) + " of " + std::to_string(pageCount)});
}

// The inner lines are finished HTML and are not escaped here. The style tags open inside the font
// tags and so must close before them, the other way round from TitleBlock.
std::vector<std::string> TGalleryPageGenerator::PageNumbersBlock(
    const std::vector<std::string>& inner) const {
    const TGalleryFont& f = settings_.pageNumbers;
    std::vector<std::string> lines{"<center>", "<font color=" + Colour(f.colour) + ">", FontSizeTag(f.size)};
    AddIf(lines, OpenStyle(f));
    Append(lines, inner);
    AddIf(lines, CloseStyle(f));
    Append(lines, {"</font>", "</font>", "</center>", "<br>"});
    return lines;
}

// Page numbers start at 1, so page 1 has no previous page and gets an empty string.
std::string TGalleryPageGenerator::PrevPageLink(int n) const {
    if (n < 2) return {};
    return "<a href=\"" + IndexPageName(settings_.indexName, n - 1, settings_.frames) + "\"" +
           IndexFrameTarget() + ">&lt;&lt;Prev Page</a>&nbsp;";
}

std::string TGalleryPageGenerator::NextPageLink(int n, int pageCount) const {
    if (n >= pageCount) return {};
    return "&nbsp;<a href=\"" + NextIndexPageName(settings_.indexName, n) + "\"" + IndexFrameTarget() +
           ">Next Page&gt;&gt;</a>";
}

// Gives one entry for each page, the current one as a bare label. With n 2 of 3 pages, [1] and [3]
// are links and [2] is plain text.
std::vector<std::string> TGalleryPageGenerator::GotoPageLines(int n, int pageCount) const {
    std::vector<std::string> lines{"Goto Page: "};
    for (int i = 1; i <= pageCount; ++i) {
        const std::string label = "[" + std::to_string(i) + "]";
        lines.push_back(i == n ? label
                               : "<a href=\"" + IndexPageName(settings_.indexName, i, settings_.frames) +
                                     "\"" + IndexFrameTarget() + ">" + label + "</a>");
    }
    return lines;
}

std::vector<std::string> TGalleryPageGenerator::NavigationBlock(int n, int pageCount) const {
    std::vector<std::string> inner;
    if (n >= 2) {
        inner.push_back(PrevPageLink(n));
        // In a frameset the index sits in a column 200 pixels wide, so the two links are put on
        // separate lines.
        if (settings_.frames) inner.push_back("<br>");
    }
    if (n < pageCount) inner.push_back(NextPageLink(n, pageCount));
    // Added even when there is neither a previous nor a next page, so a single-page gallery still
    // gets a block holding this break.
    inner.push_back("<br>");
    if (settings_.pageNumberStyle == 1) Append(inner, GotoPageLines(n, pageCount));
    return PageNumbersBlock(inner);
}

// mainLoaded_ is true only if the main thumbnail was both rendered and saved in this run, so the
// page does not point to a picture that could not be made.
std::vector<std::string> TGalleryPageGenerator::MainPictureBlock() const {
    if (!mainLoaded_ || !settings_.mainImageUse) return {};
    return {"<center>",
            "<img SRC=\"../webpages/" + std::string(kMainThumbnailName) +
                "\" height=" + std::to_string(mainHeight_) + " width=" + std::to_string(mainWidth_) + ">",
            "</center>", "<p>"};
}

std::vector<std::string> TGalleryPageGenerator::DescriptionBlock() const {
    const TGalleryFont& f = settings_.description;
    std::vector<std::string> lines;
    AddIf(lines, OpenStyle(f));
    Append(lines, {"<font color=" + Colour(f.colour) + ">", FontSizeTag(f.size)});
    // The lines were escaped when descriptionLines_ was filled, in Prepare or MakeGalleryPages;
    // escaping them again would show the entities as text.
    for (const std::string& line : descriptionLines_) Append(lines, {line, "<br>"});
    Append(lines, {"</font>", "</font>"});
    AddIf(lines, CloseStyle(f));
    lines.push_back("<p>");
    return lines;
}

std::vector<std::string> TGalleryPageGenerator::HomePageBlock() const {
    // homeLink_ holds just the opening anchor tag, so the label and the closing tag are added
    // here.
    return HomePageBlock(homeLink_ + "(HOME PAGE)</a>");
}

std::vector<std::string> TGalleryPageGenerator::HomePageBlock(const std::string& link) const {
    const TGalleryFont& f = settings_.pageNumbers;
    std::vector<std::string> lines{"<center>"};
    // Of the page number style only bold is applied to this link; italic and underline are left
    // out.
    if (f.bold) lines.push_back("<b>");
    Append(lines,
           {"<font color=" + Colour(f.colour) + ">", FontSizeTag(f.size, 3), link, "</font>", "</font>"});
    if (f.bold) lines.push_back("</b>");
    Append(lines, {"</center>", "<p>"});
    return lines;
}

std::vector<std::string> TGalleryPageGenerator::CreditBlock() const {
    return {"<center>",
            "<b>",
            "<i>",
            "<font color=" + Colour(settings_.pageNumbers.colour) + ">",
            "<font size=-1>",
            "<a href=\"" + std::string(kProductDownloadPage) + "\" target=\"_blank\">Gallery made with " +
                kProductName + "</a>",
            "</font>",
            "</font>",
            "</i>",
            "</b>",
            "</center>",
            "<p>"};
}

// Builds the page in order: head, optional advert, title, index link, picture navigation, name
// line, comment, picture. The name line is escaped before its spaces become non-breaking ones,
// because escaping afterwards would spoil the entities just inserted.
std::vector<std::string> TGalleryPageGenerator::BuildImagePageLines(const TImagePageValues& v) const {
    const TGalleryFont& f = settings_.pageNumbers;
    const bool frames = settings_.frames;
    const std::string fontOpen = "<font color=" + Colour(f.colour) + ">";
    std::vector<std::string> lines = HeadBlock(true);
    lines.push_back(BodyTag(false));
    if (settings_.useAD) Append(lines, AdvertBlock());
    Append(lines, TitleBlock());
    // The index link.
    Append(lines, {"<center>", fontOpen, FontSizeTag(f.size)});
    AddIf(lines, OpenStyle(f));
    lines.push_back("<a href=\"" + EncodeLink(v.indexPageName) + "\"" + IndexFrameTarget() +
                    ">(Index Page)</a><br>");
    AddIf(lines, CloseStyle(f));
    Append(lines, {"</font>", "</font>", "</center>"});
    if (!frames) lines.push_back("<br>");
    // The picture navigation.
    Append(lines, {"<center>", fontOpen, FontSizeTag(f.size)});
    AddIf(lines, OpenStyle(f));
    // A gallery of one picture has neither neighbour and gets no navigation. Otherwise First and
    // Last are both written, even on the first or last picture itself, while Prev and Next appear
    // only where a neighbour exists.
    if (!v.previous.empty() || !v.next.empty()) {
        // The page name is formed first and encoded afterwards, since the file on disk is saved
        // under the unencoded name.
        const auto link = [&](const std::string& picture) { return EncodeLink(ImagePageName(picture)); };
        std::string line =
            "<a href=\"" + link(v.first) + "\"" + MainFrameTarget() + ">First Image</a>&nbsp;&nbsp;";
        if (!v.previous.empty())
            line += "<a href=\"" + link(v.previous) + "\"" + MainFrameTarget() +
                    ">&lt;&lt;Prev Image</a>&nbsp;&nbsp;";
        if (!v.next.empty())
            line += "&nbsp;<a href=\"" + link(v.next) + "\"" + MainFrameTarget() +
                    ">Next Image&gt;&gt;</a>&nbsp;&nbsp;";
        line += "<a href=\"" + link(v.last) + "\"" + MainFrameTarget() + ">Last Image</a>&nbsp;&nbsp;";
        lines.push_back(line + "<br><br>");
    }
    AddIf(lines, CloseStyle(f));
    Append(lines, {"</font>", "</font>", "</center>"});
    if (!frames) lines.push_back("<br>");
    // The name line, the comment and the picture.
    Append(lines, {"<center>", "<b>",
                   SpacesToNbsp(HtmlEscape(v.name) + "  -  Res:" + std::to_string(v.pictureWidth) + "x" +
                                std::to_string(v.pictureHeight) + "   Size:" + std::to_string(v.fileSize) +
                                " bytes"),
                   "</b><p>", "</center>"});
    // The comment arrives from ReadComment as finished HTML, already escaped and with its own
    // tags, so it goes in unchanged.
    if (!v.pageComment.empty()) lines.push_back(v.pageComment + "<br><p>");
    // Pictures lie in the web folder, one level above the pages, hence the "../" before the name.
    Append(lines,
           {"<center>",
            "<img SRC=\"" + EncodeLink("../" + v.name) + "\" ALT=\"" + HtmlEscape(v.name) + "\">&nbsp;",
            "</p>", "</center>", "</body>", "</html>"});
    return lines;
}

// firstLink goes into the frame's SRC as it stands, so it must already be encoded, as
// AddThumbnailLinks leaves it. The left frame opens index page 1 and the right one opens the first
// picture or its page.
std::string TGalleryPageGenerator::BuildFramesetPage(const std::string& firstLink) const {
    std::string text =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML>\r\n<HEAD>\r\n<TITLE>" +
        HtmlEscape(settings_.titleText) + "</TITLE>";
    // The line break goes before each line, so the text ends without one; SavePage adds the last.
    for (const std::string& line :
         {std::string("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"),
          std::string("</HEAD>"), std::string("<!-- Define a window with 2 columns -->"),
          std::string("<!-- MainFaq.html is replaced with the MainHELP or MainFAQ html filename  -->"),
          std::string(
              "<!-- Frame_MainWindow.html is replaced with the MainUSER.html filename            -->"),
          std::string("<FRAMESET FRAMEBORDER=\"0\" BORDER=\"0\" FRAMESPACING=\"0\" COLS=\"200,*\">"),
          "      <FRAME SRC=\"" + IndexPageName(settings_.indexName, 1, true) +
              "\" NAME=\"toc_frame\" SCROLLING=\"auto\" resize BORDER=\"10\">",
          "      <FRAME SRC=\"" + firstLink +
              "\" NAME=\"main_frame\" SCROLLING=\"auto\" RESIZE BORDER=\"0\">",
          std::string("</FRAMESET>"), std::string("</HTML>")})
        text += "\r\n" + line;
    return text;
}

}  // namespace publishing
