// gallery_list_page.cpp — the list page of several galleries and the redirect page of one.
#include "publishing/gallery/gallery_list_page.h"

#include <sys/stat.h>

#include "core/base/drive_guard.h"
#include "core/base/text_helpers.h"
#include "platform/vcl/base/atomic_file.h"
#include "publishing/gallery/gallery_generator.h"
#include "publishing/gallery/gallery_layout.h"
#include "publishing/gallery/gallery_settings.h"
#include "publishing/gallery/gallery_text.h"

namespace publishing {

namespace {

// Builds and saves one HTML page that leads to the galleries below a parent folder. A request with
// exactly one name becomes a redirect page to that gallery, and any other count becomes a list
// with one entry per name. Links are worked out by looking at which home page is on disk, so the
// galleries have to be made before this page. The writer joins the lines and turns a failed save
// into a false result.
std::vector<std::string> RedirectPage(const std::string& link) {
    // The link is inserted unchanged, twice inside script strings and once in an attribute, so it
    // must arrive already encoded, as GalleryListLink returns it. Both script branches lead to the
    // same address, and the anchor serves browsers that do not run the script.
    return {
        "<HTML>",
        "<HEAD>",
        "<TITLE>You are being redirected</TITLE>",
        "<SCRIPT LANGUAGE=\"JavaScript\"> bName = navigator.appName; if (bName == \"Netscape\" ) "
        "window.location=\"" +
            link + "\"; else window.location=\"" + link + "\" </SCRIPT> </HEAD>",
        "<BODY>",
        "<BR><BR>",
        "<CENTER>",
        "<TABLE WIDTH=\"620\"> <TR> <TD ALIGN=\"CENTER\"><FONT FACE=\"Arial Black\" SIZE=\"+1\" "
        "COLOR=\"#808080\">Page no longer exists.</FONT></TD> </TR> </TABLE>",
        "<TABLE WIDTH=\"620\"> <TR> <TD ALIGN=\"CENTER\"><FONT FACE=\"Arial\" COLOR=\"#C0C0C0\"><STRONG><BR> "
        "Java Script Loading. Please wait.</STRONG></FONT><BR>",
        "<FONT FACE=\"Arial\" COLOR=\"#FFFF00\">",
        "<A HREF=\"" + link + "\">Click here</A> </FONT>",
        "<FONT FACE=\"Arial\" COLOR=\"#C0C0C0\">if you do not have a java compliant browser</FONT></TD> "
        "</TR> "
        "</TABLE> <P><BR> <BR> </P> <TABLE WIDTH=\"620\"> <TR> <TD WIDTH=\"100%\" BGCOLOR=\"#C0C0C0\">",
        "<H4 ALIGN=\"center\"><FONT FACE=\"Arial\" COLOR=\"#FFFFFF\"></FONT></H4>",
        "<P ALIGN=\"center\"><FONT COLOR=\"#000066\" FACE=\"Arial\" SIZE=\"-1\"></FONT></P></TD> </TR> "
        "</TABLE>",
        "</TABLE></CENTER>",
        "</BODY>",
        "</HTML>",
    };
}

// Holds no text; its paragraph and line break act as a spacer between blocks.
constexpr const char* kEmptyGreen = "<p><br><font color=\"#66FF99\"><font size=+1></font></font>";

}  // namespace

// Works with two paths to the same page: one on disk below the parent folder, to find the home
// page, and one below the link prefix, to return. No slash is added after the prefix, so a prefix
// that names a folder must bring its own. With an empty prefix, "Trip" gives
// "Trip/webpages/index.html".
std::string GalleryListLink(const TGalleryListPageRequest& r, const std::string& name) {
    const std::string folder = core::IncludeTrailingSlash(r.parentFolder) + name + "/" + kPagesFolderName;
    // "default.htm" wins when both home pages exist, and "index.html" is also the answer when
    // neither does.
    const std::string home =
        core::DoesFileExist(folder + kDefaultHomeName) ? kDefaultHomeName : kIndexHomeName;
    // The prefix and the name are encoded with the rest: a blank, "#" or "%" in a folder name
    // must not change where the link leads.
    return EncodeLink(r.linkPrefix + name + "/" + kPagesFolderName + home);
}

std::vector<std::string> GalleryListPageLines(const TGalleryListPageRequest& r) {
    // The batch flag has no effect on this path. An empty request does not come here; it gets the
    // list page with no entries.
    if (r.names.size() == 1) return RedirectPage(GalleryListLink(r, r.names.front()));
    std::vector<std::string> lines = {
        "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">",
        "<html>",
        "<head>",
        "   <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
        "   <meta name=\"GENERATOR\" content=\"Mozilla/4.79 [en] (Win98; U) [Netscape]\">",
        "   <title>K7 - Tolvaro's Web Gallery</title>",
        "</head>",
        "<body text=\"#FFFFFF\" bgcolor=\"#3366FF\" link=\"#C0C0C0\" vlink=\"#666666\" alink=\"#FF0000\">",
        "<center><b><font color=\"#FFFFFF\"><font size=+3>Welcome To K7 - Tolvaro's",
        std::string(r.batch ? "BATCH " : "") + "Web Gallery</font></font></b></center>",
        "",
        kEmptyGreen,
    };
    if (r.batch) {
        lines.push_back("BATCH Web Galleries were saved in " + HtmlEscape(r.parentFolder));
        lines.push_back(kEmptyGreen);
    }
    // Two nested lists are opened here and closed after the loop, so the opening and closing tags
    // must be changed together.
    lines.insert(
        lines.end(),
        {"<p><font color=\"#66FF99\"><font size=+1>Please click on any of the available",
         "web galleries to view them.</font></font>",
         "<br><font color=\"#66FF99\"><font size=+1></font></font>&nbsp;<font color=\"#66FF99\"><font "
         "size=+1></font></font>",
         "<p><font color=\"#FFFFFF\"><font size=+2>Web Galleries List:</font></font>", "<ul>", "<ul>"});
    for (const std::string& name : r.names) {
        // The title is read from the gallery's pages folder on disk, not from the request.
        const std::string pages = core::IncludeTrailingSlash(r.parentFolder) + name + "/" + kPagesFolderName;
        lines.push_back("<li>");
        // The two font tags opened here are closed at the end of the next item, so these two lines
        // belong together. Shown text goes through HtmlEscape, while the link target comes encoded
        // from GalleryListLink.
        lines.push_back("<font color=\"#FFFF00\"><font size=+1>Web Gallery folder: (" +
                        HtmlEscape(ReadGalleryTitle(pages)) + ") - ");
        lines.push_back("<a href=\"" + GalleryListLink(r, name) + "\" target=\"_blank\" >" +
                        HtmlEscape(name) + "</a></font></font></li>");
    }
    lines.insert(lines.end(), {"</ul>", "</ul>", "<center>", "<b>", "<font size=-1>",
                               "<a href=\"" + std::string(kProductDownloadPage) +
                                   "\" target=\"_blank\">Galleries made with K7 - Tolvaro</a>",
                               "</font>", "</b>", "</center>", "<p>",
                               "<font color=\"#FFFF00\"><font size=+1></font></font>", "</body>", "</html>"});
    return lines;
}

bool WriteGalleryListPage(const TGalleryListPageRequest& r, std::string& pagePath) {
    // Set before anything can fail, so the caller knows the intended path even when the result is
    // false.
    pagePath = core::IncludeTrailingSlash(r.outputFolder) + r.fileName;
    std::string text;
    // Every line ends with CR LF, the last one included.
    for (const std::string& line : GalleryListPageLines(r)) text += line + "\r\n";
    // A page left read-only by an earlier copy is made writable first.
    ::chmod(pagePath.c_str(), 0644);
    // The save signals failure by throwing; whatever it throws becomes a plain false here, so
    // callers must check the result.
    try {
        WriteFileAtomically(pagePath, text);
        return true;
    } catch (...) {
        // A list page that cannot be written is skipped without a message.
        return false;
    }
}

}  // namespace publishing
