// help_html_export.cpp — the HTML pages of the help file.
#include "controls/help/help_html_export.h"

#include <QTextBlock>
#include <QTextList>

#include "controls/help/help_actions.h"
#include "controls/help/rtf_reader.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/exceptions.h"

namespace controls {

namespace {

// Turns the parsed help file into linked HTML, either one page holding everything or an index page
// plus one page per tip. ExportHelpHtml builds the index from the tree nodes, then takes each tip
// in its shown form and hands it to THelpHtmlConverter, which flattens the document into cells and
// writes tags where the look changes from one cell to the next. Open styles, font and indent depth
// live in the converter's members, so PageHeader has to run before the first tip of a page to
// reset them. In the single page they carry on from tip to tip.
const QString kCrLf = QStringLiteral("\r\n");
const QString kHomeLine = QStringLiteral("Jump to <a href=\"/default.htm\">Tolvaro Home Page</a><br>");
constexpr const char* kFeatures =
    "photo viewer, photo organiser, slide shows with transitions, thumbnails, photo notes database, "
    "picture editing, batch processing, duplicate finder, printing, web galleries";

// Two hex digits per channel, padded with zeros: (0, 0x80, 0) gives "#008000". Alpha is dropped.
QString ColourText(const QColor& c) {
    return QString::asprintf("#%02X%02X%02X", c.red(), c.green(), c.blue());
}

QString Repeat(const QString& s, int n) {
    QString out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

// Works on the lower-cased text, so "Photo (Batch) 2" becomes "photo_batch_2". Text made only of
// dropped characters gives an empty name, which callers have to allow for.
QString HelpHtmlName(const QString& text) {
    QString out;
    for (const QChar ch : text.toLower()) {
        if (ch == u' ')
            out += u'_';
        else if (ch.isLetterOrNumber() || ch == u'-' || ch == u'_')
            out += ch;
    }
    return out;
}

// Escapes in one pass over the input, so the "&" of an entity just written is not escaped again.
// Quotes are covered too because the result also goes into double-quoted attributes.
QString HtmlEscape(const QString& text) {
    QString out;
    for (const QChar ch : text) {
        if (ch == u'&')
            out += "&amp;";
        else if (ch == u'<')
            out += "&lt;";
        else if (ch == u'>')
            out += "&gt;";
        else if (ch == u'"')
            out += "&quot;";
        else
            out += ch;
    }
    return out;
}

// One position of a tip: a character with its look, or a paragraph break with the attributes
// of the paragraph that follows it.
struct THelpHtmlConverter::Cell {
    // Counted as in the whole document, the same scale as the positions in the link and anchor
    // tables.
    int Position = 0;
    QString Text;  // empty for a paragraph break
    bool Bold = false, Italic = false, Underline = false, Fixed = false;
    double Points = 12;
    QColor Colour;
    bool NextBulleted = false, NextCentred = false;
    double NextFirstIndent = 0;
};

// Forgets the state without writing closing tags, so it belongs at the start of a page only. With
// size class 'N' and an empty size tag, normal-sized text at the top of a page opens a colour tag
// but no size tag.
void THelpHtmlConverter::Reset() {
    bold_ = italic_ = underline_ = fixed_ = false;
    sizeClass_ = 'N';
    sizeTag_.clear(), lastSizeTag_.clear(), colour_.clear(), lastColour_.clear();
    inTipLink_ = inWindowLink_ = false;
    lineBreakToggle_ = false;
    centredNow_ = centredBefore_ = false;
    blockquote_ = 0;
    previous_.clear();
}

// Closes innermost first and leaves the flags alone, so that ReopenStyles can restore the same
// styles after a font or pitch tag has been written between them.
void THelpHtmlConverter::CloseStyles(QString& out) {
    if (underline_) out += "</U>";
    if (italic_) out += "</I>";
    if (bold_) out += "</B>";
}

void THelpHtmlConverter::ReopenStyles(QString& out) {
    if (bold_) out += "<B>";
    if (italic_) out += "<I>";
    if (underline_) out += "<U>";
}

// Replaces the open font tags. Styles are closed first and reopened last, so they stay nested
// inside the new font. An empty size or colour opens no tag, and passing both empty just closes
// what is open.
void THelpHtmlConverter::FontChange(QString& out, const QString& sizeTag, const QString& colour) {
    // ConvertCell calls this for every character; without the early return each letter would get
    // its own set of tags.
    if (sizeTag == lastSizeTag_ && colour == lastColour_) return;
    CloseStyles(out);
    // One closing tag for each font tag opened last time, since size and colour are separate
    // elements and either may have been absent.
    if (!lastColour_.isEmpty()) out += "</font>";
    if (!lastSizeTag_.isEmpty()) out += "</font>";
    if (!sizeTag.isEmpty()) out += sizeTag;
    if (!colour.isEmpty()) out += "<font color=" + colour + ">";
    lastSizeTag_ = sizeTag;
    lastColour_ = colour;
    ReopenStyles(out);
}

void THelpHtmlConverter::PageHeader(QString& out) {
    Reset();
    out += "<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">";
    out += "<html><head>";
    // Must agree with the bytes written: the export converts pages with toStdString, which yields
    // UTF-8.
    out += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
    out += "<meta name=\"GENERATOR\" content=\"K7 - Tolvaro help export\">";
    out += "<meta name=\"Author\" content=\"Brontel\">";
    out += "<meta name=\"audience\" content=\"all\"><meta name=\"page-topic\" content=\"utility\">";
    out += "<meta name=\"page-type\" content=\"freeware\"><meta name=\"robots\" content=\"index,follow\">";
    out += "<meta name=\"revisit-after\" content=\"15 days\">";
    out += "<meta name=\"document-classification\" content=\"Photography\">";
    out += "<meta name=\"document-type\" content=\"Public\">";
    out += "<meta name=\"document-rating\" content=\"Safe for Kids\">";
    out +=
        "<meta name=\"Classification\" content=\"Photography, Computer, Computer Software, Software, Misc\">";
    out += "<meta name=\"GOOGLEBOT\" content=\"index, follow\">";
    out += QString("<meta name=\"keywords\" content=\"") + kFeatures + "\">";
    out += QString("<meta name=\"Description\" content=\"K7 - Tolvaro: ") + kFeatures + "\">";
    out += QString("<title>K7 - Tolvaro: ") + kFeatures + "</title>";
    out += "<!-- Page content: photo software, digital photo software -->";
    out += "</head>";
    out += "<body text=\"#000000\" bgcolor=\"" + ColourText(QColor(0xFF, 0xFF, 0xA0)) + "\" link=\"" +
           ColourText(QColor(0, 0x80, 0)) + "\" vlink=\"#999999\" alink=\"#999999\">";
    // The first call opens size +0 and the colour; the second closes both and opens +3 with the
    // same colour; the empty call after the title closes those two, so the page goes on with no
    // font tag open.
    FontChange(out, "<font size=+0>", "#120FED");
    FontChange(out, "<font size=+3>", "#120FED");
    out += "<center>Tolvaro HELP</center>" + kCrLf;
    FontChange(out, {}, {});
}

void THelpHtmlConverter::PageFooter(QString& out) {
    out += "<hr SIZE=5 WIDTH=\"100%\">" + kCrLf;
    out += "</font color></font size></body></html>";
}

// Flattens the tip into cells first and converts them afterwards, which lets a paragraph break
// carry the attributes of the block that follows it.
void THelpHtmlConverter::ConvertTip(const QString& key, const TShownTip& tip, QString& out) {
    const QTextDocument& doc = *tip.Document;
    std::vector<Cell> cells;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            const QString text = frag.text();
            for (int k = 0; k < text.size(); ++k) {
                Cell c;
                // One cell per UTF-16 unit, the unit Qt counts positions in, so k can simply be
                // added to the fragment's position.
                c.Position = frag.position() + k;
                c.Text = text.mid(k, 1);
                c.Bold = f.fontWeight() >= QFont::Bold;
                c.Italic = f.fontItalic();
                c.Underline = f.fontUnderline();
                c.Fixed = f.fontFixedPitch();
                // A format without a point size reports 0; it counts as 12, which falls in the
                // normal class.
                c.Points = f.fontPointSize() > 0 ? f.fontPointSize() : 12;
                c.Colour = f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
                cells.push_back(c);
            }
        }
        const QTextBlock next = b.next();
        // The last block gets no break cell, as there is no following paragraph whose attributes
        // it could carry.
        if (!next.isValid()) break;
        Cell br;
        // The position of the block's separator: a block at 20 with five characters has length 6,
        // so its break is at 25.
        br.Position = b.position() + b.length() - 1;
        br.NextBulleted = next.textList() != nullptr;
        br.NextCentred = next.blockFormat().alignment() & Qt::AlignHCenter;
        // A block without this property yields 0, which ConvertCell treats as the smallest indent.
        br.NextFirstIndent = next.blockFormat().property(kRtfFirstIndentProperty).toDouble();
        cells.push_back(br);
    }
    for (const Cell& c : cells) ConvertCell(key, tip, c, out);
}

// The order of the steps matters: styles that ended are closed before the pitch and font changes,
// so those do not reopen them, and new styles open only once the font is in place. The link test
// comes after that because it reads the updated style flags.
void THelpHtmlConverter::ConvertCell(const QString& key, const TShownTip& tip, const Cell& c, QString& out) {
    const QString& t = c.Text;
    // 1. Anchors at this place.
    for (const TTipAnchor& a : tip.Anchors)
        if (a.Position == c.Position) {
            // In the single page the tip's key goes in front, since two tips may use the same
            // anchor name. The link targets built below have to follow the same pattern.
            const QString name =
                single_ ? HelpHtmlName(key) + "_" + HelpHtmlName(a.Name) : HelpHtmlName(a.Name);
            out += "<a name=\"" + name + "\"></a>" + kCrLf;
        }
    if (!t.isEmpty()) {
        // 2. Styles that ended.
        if (underline_ && !c.Underline) out += "</U>", underline_ = false;
        if (italic_ && !c.Italic) out += "</I>", italic_ = false;
        if (bold_ && !c.Bold) out += "</B>", bold_ = false;
        // 3. Fixed pitch.
        if (c.Fixed != fixed_) {
            CloseStyles(out);
            out += c.Fixed ? "<tt>" : "</tt>";
            fixed_ = c.Fixed;
            ReopenStyles(out);
        }
        // 4, 5. Size class and colour.
        const char cls = c.Points >= 13 ? 'L' : c.Points >= 10 ? 'N' : 'S';
        // The tag is rebuilt only when the class changes: going from 12 to 14 points gives +2, and
        // returning to 12 gives an explicit +0.
        if (cls != sizeClass_) {
            sizeClass_ = cls;
            sizeTag_ = cls == 'L' ? "<font size=+2>" : cls == 'N' ? "<font size=+0>" : "<font size=-2>";
        }
        colour_ = ColourText(c.Colour);
        FontChange(out, sizeTag_, colour_);
        // 6. Styles that began.
        if (!bold_ && c.Bold) out += "<B>", bold_ = true;
        if (!italic_ && c.Italic) out += "<I>", italic_ = true;
        if (!underline_ && c.Underline) out += "<U>", underline_ = true;
    }
    // 7. Link style: bold, italic and underlined, green for tips and blue for program windows.
    const bool linkStyle = !t.isEmpty() && bold_ && italic_ && underline_;
    const bool green = c.Colour == QColor(0, 0x80, 0), blue = c.Colour == QColor(0, 0, 0xFF);
    // The + 1 suits the strict test Start < c < End. A link of four characters at 10 has End 15;
    // its cells 10 to 13 are tested as 11 to 14 and match, while the neighbours 9 and 14 are
    // tested as 10 and 15 and do not.
    const TTipLink* link = linkStyle && (green || blue) ? TipLinkAt(tip.Links, c.Position + 1) : nullptr;
    if (link && green) {
        // The first character of a link writes the whole element with its display text; the
        // following ones write no text, as the flag is already set.
        if (!inTipLink_) {
            QString href;
            if (IsWebLinkTarget(link->Target.toStdString())) {
                href = link->Target;
            } else {
                const int bar = link->Target.indexOf(u'|');
                const QString topic = HelpHtmlName(bar < 0 ? link->Target : link->Target.left(bar));
                const QString anchor = bar < 0 ? QString() : HelpHtmlName(link->Target.mid(bar + 1));
                // "Slide Show|Start" becomes "#slide_show_start" in the single page and
                // "/help/help_slide_show.html#start" in per-tip mode with the default path.
                // Without an anchor the single form ends in "_", which matches the name
                // ExportHelpHtml puts at the top of each tip.
                href = single_ ? "#" + topic + "_" + anchor
                               : (path_ + "help_" + topic + ".html" + (anchor.isEmpty() ? "" : "#" + anchor))
                                     .toLower();
            }
            out += "<a href=\"" + HtmlEscape(href) + "\">" + HtmlEscape(link->Display) + "</a>";
        }
        inTipLink_ = true, inWindowLink_ = false;
    } else if (link && blue) {
        if (!inWindowLink_)
            out += "<a href=\"" + HtmlEscape(path_ + link->Target + ".gif.html") + "\">" +
                   HtmlEscape(link->Display) + "</a>";
        inWindowLink_ = true, inTipLink_ = false;
    } else if (!t.isEmpty()) {
        // 8. A character.
        inTipLink_ = inWindowLink_ = false;
        // HTML collapses runs of blanks, so a blank after a blank becomes a non-breaking one:
        // three in a row give one plain and two "&nbsp;".
        out += t == u" " && previous_ == u" " ? QStringLiteral("&nbsp;") : HtmlEscape(t);
    }
    if (t.isEmpty()) {
        // 9. A paragraph break: the line break, then the next paragraph's attributes.
        out += "<BR>" + kCrLf;
        inTipLink_ = inWindowLink_ = false;
        centredNow_ = c.NextCentred;
        if (c.NextBulleted) out += "<li>";
        // Tags are written only when the alignment changes, so a run of centred paragraphs shares
        // one element.
        if (centredNow_ != centredBefore_) {
            out += centredNow_ ? "<center>" : "</center>";
            centredBefore_ = centredNow_;
        }
        const double indent = c.NextFirstIndent;
        // Steps of 32 map to depths 1 to 6, so an indent of 40 gives 2. From 192 on no case
        // applies and the current depth stays.
        int depth = blockquote_;
        if (indent < 32)
            depth = 1;
        else if (indent < 64)
            depth = 2;
        else if (indent < 96)
            depth = 3;
        else if (indent < 128)
            depth = 4;
        else if (indent < 160)
            depth = 5;
        else if (indent < 192)
            depth = 6;
        // Only the difference is written: going from depth 1 to 3 opens two quotes, and going back
        // closes two. At most one of the loops runs.
        for (; blockquote_ > depth; --blockquote_) out += "</blockquote>";
        for (; blockquote_ < depth; ++blockquote_) out += "<blockquote>";
    } else {
        // 10.
        centredBefore_ = centredNow_;
    }
    previous_ = t;
}

THelpHtmlExportResult ExportHelpHtml(const THelpFile& file, const THelpHtmlExportOptions& options) {
    THelpHtmlExportResult result;
    std::string folder = options.Folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // Joined to file names without a separator, so the path has to bring its own trailing "/".
    const QString p = QString::fromStdString(options.WebPath);
    const bool single = options.SingleFile;
    THelpHtmlConverter conv(single, p);
    // Only pages that were written reach Files. On failure it fills Error and returns false, and
    // the callers then return at once with Ok still false.
    auto write = [&](const std::string& name, const QString& page) {
        const std::string path = folder + name;
        try {
            WriteFileAtomically(path, page.toStdString());
        } catch (const std::exception& e) {
            result.Error = "The help page \"" + path + "\" could not be written. " + e.what();
            return false;
        }
        result.Files.push_back(path);
        return true;
    };
    // Used for both the index links and the files, so the two agree. When the key leaves no usable
    // characters the tip's number stands in: tip 7 becomes "help_tip7.html".
    auto tipFileName = [&](int n) {
        const QString name = HelpHtmlName(file.TipKey(n));
        return "help_" + (name.isEmpty() ? "tip" + QString::number(n) : name) + ".html";
    };
    QString page;
    conv.PageHeader(page);
    page += "<a name=\"top_of_help\"></a>" + kCrLf + "<br><br>" + kCrLf + kHomeLine + kCrLf + "<br>" + kCrLf;
    for (const THelpIndexNode* node : file.IndexNodes()) {
        if (node->TipNumber > 0) {
            const QString href = single ? "#" + HelpHtmlName(file.TipKey(node->TipNumber)) + "_"
                                        : p + tipFileName(node->TipNumber);
            page += Repeat("&nbsp;", 15) + "<a href=\"" + HtmlEscape(href) + "\">" + HtmlEscape(node->Text) +
                    "</a>";
        } else {
            page += "<br>" + kCrLf + Repeat("&nbsp;", 5) + HtmlEscape(node->Text);
        }
        page += "<br>" + kCrLf;
    }
    page += "<br>" + kCrLf;
    // In per-tip mode the index is a page of its own. Clearing the buffer lets the next tip start
    // with its own header; in single mode the tips are appended to the same buffer.
    if (!single) {
        conv.PageFooter(page);
        if (!write("help.html", page)) return result;
        page.clear();
    }
    // Goes by the tips in file order, not by the index, so tips that the index does not list are
    // exported too.
    for (int n = 1; n <= int(file.Tips().size()); ++n) {
        const QString key = file.TipKey(n);
        // The tip with this key is left out in both modes. An exact comparison is enough because
        // keys are held in upper case.
        if (key == "NOTESTOMYSELF") continue;
        const TShownTip tip = file.ShowTipTopic(key);
        if (!tip.Found) continue;
        if (!single) conv.PageHeader(page);
        const QString contents =
            single ? QString("Jump to <a href=\"#top_of_help\">Help table of contents...</a><br><br>")
                   : "Jump to <a href=" + p + "help.html>Help table of contents...</a><br><br>";
        page += "<a name=\"" + HelpHtmlName(key) + "_\"></a>" + kCrLf + "<br>" + kCrLf + kHomeLine + kCrLf +
                contents + kCrLf;
        conv.ConvertTip(key, tip, page);
        if (!single) {
            page += "<br>" + kCrLf + contents + kCrLf;
            conv.PageFooter(page);
            if (!write(tipFileName(n).toStdString(), page)) return result;
            page.clear();
        }
    }
    // The single page is written only here, so a failure in this mode leaves no entry in Files.
    if (single) {
        conv.PageFooter(page);
        if (!write("help.html", page)) return result;
    }
    result.Ok = true;
    return result;
}

}  // namespace controls
