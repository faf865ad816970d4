// help_html_export.h — writes the whole help file as HTML pages for a web site: an index page
// built from the category tree and one section per tip, all in one file or one file per tip.
// Each tip is converted from its shown form (placeholders replaced, links and anchors
// resolved, formatting kept) by a small state machine over its characters.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "controls/help/help_file.h"

namespace controls {

// File and anchor names made from keys: lower case, blanks as "_", and only letters, digits,
// "-" and "_" kept, so that a key can never name a file outside the chosen folder.
QString HelpHtmlName(const QString& text);
// "&", "<", ">" and '"' as entities.
QString HtmlEscape(const QString& text);

// Writes one tip's characters as HTML; the state lives from one page header to the next.
class THelpHtmlConverter {
public:
    THelpHtmlConverter(bool singleFile, QString webPath) : single_(singleFile), path_(std::move(webPath)) {}

    void PageHeader(QString& out);
    void PageFooter(QString& out);
    // The characters of `tip` (shown for `key`), first to last.
    void ConvertTip(const QString& key, const TShownTip& tip, QString& out);

private:
    struct Cell;
    void Reset();
    void FontChange(QString& out, const QString& sizeTag, const QString& colour);
    void CloseStyles(QString& out);
    void ReopenStyles(QString& out);
    void ConvertCell(const QString& key, const TShownTip& tip, const Cell& cell, QString& out);

    bool single_;
    QString path_;
    bool bold_ = false, italic_ = false, underline_ = false, fixed_ = false;
    char sizeClass_ = 'N';
    QString sizeTag_, lastSizeTag_, colour_, lastColour_;
    bool inTipLink_ = false, inWindowLink_ = false;
    bool lineBreakToggle_ = false;
    bool centredNow_ = false, centredBefore_ = false;
    int blockquote_ = 0;
    QString previous_;
};

struct THelpHtmlExportOptions {
    std::string Folder;              // where the pages go (ends with "/" or not)
    std::string WebPath = "/help/";  // the prefix of links between pages
    bool SingleFile = true;
};

struct THelpHtmlExportResult {
    bool Ok = false;
    std::string Error;               // the file that failed and why
    std::vector<std::string> Files;  // the pages written, in order
};

// Writes "help.html" (and "help_" + key + ".html" per tip in per-tip mode) into the folder.
// A page that cannot be written is reported and ends the export; pages written before stay.
THelpHtmlExportResult ExportHelpHtml(const THelpFile& file, const THelpHtmlExportOptions& options);

}  // namespace controls
