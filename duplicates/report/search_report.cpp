// search_report.cpp — the report's lines, blocks, row looks, links and searches.
#include "duplicates/report/search_report.h"

#include <QString>
#include <algorithm>

#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/sysutils.h"

namespace duplicates {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Where the path of a file line begins: after "File:", the blanks, the number token and the blanks.
std::size_t PathStart(const std::string& line) {
    // In "File: 12   C:\a.jpg" the scan passes the prefix and a blank to 6, the number to 8 and
    // the blanks to 11, where the path begins. The line must already have passed IsFileLine, as
    // the prefix is skipped without being checked. Blanks inside the path do no harm, since only
    // one token is skipped.
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    i += 5;  // "File:"
    while (i < line.size() && IsBlank(line[i])) ++i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    while (i < line.size() && IsBlank(line[i])) ++i;
    // Skipping the prefix blindly could pass the end of a short line, and substr throws for a
    // start beyond the end.
    return std::min(i, line.size());
}

// Shows a pass's status text when kReportStatusIntervalMs have gone by since the last one.
class StatusPacer {
public:
    // Only a reference to the progress object is kept, so that object must outlive the pacer.
    // Starting from the current time means that a pass shorter than one interval shows nothing.
    explicit StatusPacer(const TReportProgress& progress) : progress_(progress), last_(Now()) {}
    template <typename MakeText>
    void Show(MakeText makeText) {
        // The text is built by the callable only when it is really due, so a pass can call this
        // for every line at little cost.
        if (!progress_.Status) return;
        const std::uint32_t now = Now();
        // Unsigned subtraction stays right when the tick count wraps: from 4294967290 to 10 gives
        // 16.
        if (now - last_ < kReportStatusIntervalMs) return;
        last_ = now;
        progress_.Status(makeText());
    }

private:
    std::uint32_t Now() const { return progress_.Ticks ? progress_.Ticks() : GetTickCount(); }
    // Must be declared before last_, whose initial value is read through it.
    const TReportProgress& progress_;
    std::uint32_t last_;
};

void Add(ReportRowLook& look, std::string text, TColor color, bool bold = true, bool fixed = false,
         TColor background = clNone) {
    // Empty pieces are dropped here, so callers can pass the part before or after a mark without
    // testing whether there is one.
    if (text.empty()) return;
    // clNone stands for the row's background at the moment of the call. A row with its own
    // background must therefore set look.background before it adds a segment.
    look.segments.push_back(
        {std::move(text), color, background == clNone ? look.background : background, bold, fixed});
}

}  // namespace

// ---- Line grammar ----

bool IsFileLine(const std::string& line) {
    // Leading blanks and letter case are ignored, unlike in the tests below, which look at the
    // very first characters.
    return UpperCase(Trim(line)).rfind("FILE:", 0) == 0;
}
bool IsNoticeLine(const std::string& line) {
    return !line.empty() && line[0] == '!';
}
bool IsHelpLine(const std::string& line) {
    return !line.empty() && line[0] == ':';
}
bool IsCommentLine(const std::string& line) {
    return !line.empty() && line[0] == ';';
}
bool IsSetHeader(const std::string& line) {
    return line.rfind("****", 0) == 0;
}
bool IsGroupHeader(const std::string& line) {
    // The mark may stand anywhere in the line, so this test alone would also accept a file name
    // such as "a [50%].jpg".
    return line.find("%]") != std::string::npos;
}

// The order decides when several tests fit. File comes first, so that a path with "%]" in it is
// not taken for a group header, and the loosest test comes last for the same reason.
ReportLineKind KindOfReportLine(const std::string& line) {
    if (IsFileLine(line)) return ReportLineKind::File;
    if (IsNoticeLine(line)) return ReportLineKind::Notice;
    if (IsHelpLine(line)) return ReportLineKind::Help;
    if (IsCommentLine(line)) return ReportLineKind::Comment;
    if (IsSetHeader(line)) return ReportLineKind::SetHeader;
    if (IsGroupHeader(line)) return ReportLineKind::GroupHeader;
    return ReportLineKind::Plain;
}

std::string ReportLineFileName(const std::string& line) {
    // A line of another kind comes back unchanged, so callers that need a path should check the
    // kind first.
    if (!IsFileLine(line)) return line;
    std::string path = line.substr(PathStart(line));
    // Whatever follows a '>' is a remark and not part of the name; the character cannot occur in a
    // Windows file name. The blanks left before it are trimmed off.
    if (const auto cut = path.find('>'); cut != std::string::npos) path.erase(cut);
    return Trim(path);
}

// The counterpart of ReportLineFileName. The token must be non-empty and free of blanks: with an
// empty one, "C:\My Pics\a.jpg" would be read back as "Pics\a.jpg", because its first word would
// pass for the number.
std::string MakeFileLine(const std::string& numberToken, const std::string& path) {
    return "File: " + numberToken + "   " + path;
}

std::string ReplacePathInLine(const std::string& line, const std::string& oldPath,
                              const std::string& newPath) {
    // Searching for an empty string succeeds at position 0 and would put the new path in front of
    // the line, so an empty old path counts as not found. The search is case-sensitive, and only
    // the first occurrence is replaced.
    const auto at = oldPath.empty() ? std::string::npos : line.find(oldPath);
    if (at == std::string::npos) return line;
    return line.substr(0, at) + newPath + line.substr(at + oldPath.size());
}

// ---- Fixed blocks ----

void WriteReportPreamble(TSearchReport& report, const TStrings& exclusions, const TStrings& inclusions,
                         bool useInclusions) {
    // Every line of the preamble starts with ';', which makes it a comment to KindOfReportLine and
    // keeps it out of the thumbnail links.
    for (const char* l : {";", "; Please scroll down to see the results from the search...", ";",
                          "; File types NOT included in the search: *.ICO, *.EMF, *.WMF", ";",
                          "; Settings:Used the EXCLUSION List Below"})
        report.AddReportLine(l);
    auto entries = [&](const TStrings& list, const char* withSubFolders) {
        for (int i = 0; i < list.Count(); ++i) {
            const std::string folder = list.Get(i);
            // Empty entries are skipped, but the closing "; " is written even when no folder is
            // left to list.
            if (folder.empty()) continue;
            report.AddReportLine(";        " + folder +
                                 ((list.Tags(i) & kFolderWithSubFolders) ? withSubFolders : ""));
        }
        report.AddReportLine("; ");
    };
    entries(exclusions, " [Exclude Sub-Folders as well]");
    if (useInclusions) {
        report.AddReportLine("; Settings:Used the INCLUSION List Below");
        entries(inclusions, " [Include Sub-Folders as well]");
    }
}

void WriteMirroredFoldersReport(TSearchReport& report,
                                const std::vector<std::pair<std::string, std::string>>& ignoredAndKept) {
    // Without mirrored folders the block is left out entirely, heading included. In each pair the
    // ignored folder comes first and the searched one second.
    if (ignoredAndKept.empty()) return;
    for (const char* l : {";", ";", "; MIRRORED FOLDERS IGNORED: ",
                          ";      Mirrored folders are folders NOT searched because they are PHYSICALLY",
                          ";      the SAME FOLDER as another folder that IS being searched.",
                          ";      For more information on mirrored folders,",
                          ";      click the HELP button and search for \"Mirrored Folder\".", ";"})
        report.AddReportLine(l);
    for (const auto& [ignored, kept] : ignoredAndKept) {
        report.AddReportLine(";         " + ignored);
        report.AddReportLine(";             ignored because it's the same as");
        report.AddReportLine(";         " + kept);
        report.AddReportLine(";");
    }
    for (const char* l : {"; END OF MIRRORED FOLDERS LIST", ";", ";"}) report.AddReportLine(l);
}

// The ':' at the start of a line is what gives it the look of help text; the two ';' lines at the
// top are comments that set the block apart.
void WriteReportHelp(TSearchReport& report) {
    static const char* const kHelp[] = {
        ";",
        ";",
        ": ***** HELP ON USING THIS REPORT LIST *****",
        ":",
        ": 1. You can SAVE this list with the \"Save List\" button and LOAD it again later with the",
        ":    \"Load List\" button. A loaded list works just like the list of a new search.",
        ": 2. To COMPARE two files, HIGH-LIGHT exactly 2 file lines (hold down CTRL and click on them),",
        ":    then click \"Identical\" (are they byte for byte the same?) or \"Side By Side\".",
        ": 3. To FIND text in this list press CTRL-F, or F3 to find the next match.",
        ": 4. To CUT lines out of this list, HIGH-LIGHT them and click \"Cut Lines from results\".",
        ":    Only the lines go; the files stay where they are.",
        ": 5. To DELETE a file, click on its line and click the DELETE button (or press the DELETE key).",
        ":    The line of a deleted file is drawn in RED.",
        ": 6. To MOVE or RENAME a file, click on its line and click the MOVE or RENAME button. Its voice",
        ":    and comment files go with it.",
        ": 7. To open a LARGE PREVIEW of a file, double-click its line, press ENTER, or double-click its",
        ":    thumbnail or the small preview. In the large preview you can zoom in and out.",
        ": 8. Folders you never want searched (backups, program folders) can be put in the list of",
        ":    folders to EXCLUDE with the \"Exclusion List\" button.",
        ":",
        ":",
        ": *** END OF HELP ***",
    };
    for (const char* l : kHelp) report.AddReportLine(l);
}

void WriteCancelReport(TSearchReport& report) {
    // Results gathered before the cancel are dropped, so an incomplete list cannot be taken for a
    // finished search.
    report.ClearReport();
    report.AddReportLine(";Searching was canceled!");
    report.AddReportLine(";No search results to display.");
}

// ---- Drawing of a row ----

ReportRowLook ReportRowStyle(const std::string& line, bool selected, bool fileExists) {
    ReportRowLook look;
    // These are the colours of a plain row. The notice and help cases replace the background
    // before adding text, because Add copies it into the segment.
    look.background = selected ? clBlack : clWhite;
    const TColor text = selected ? clWhite : clBlack;
    switch (KindOfReportLine(line)) {
        case ReportLineKind::File: {
            const std::size_t start = PathStart(line);
            // A missing file is red whether or not the row is selected; selection only chooses
            // between the two colours of an existing one.
            const TColor prefix = !fileExists ? clRed : selected ? clAqua : clBlue;
            // The prefix with its number is marked as fixed and the path is not.
            Add(look, line.substr(0, start), prefix, true, true);
            Add(look, line.substr(start), text);
            break;
        }
        case ReportLineKind::Notice:
            look.background = selected ? clBlack : clRed;
            Add(look, line, selected ? clRed : clWhite);
            break;
        case ReportLineKind::Help:
            look.background = selected ? clBlack : clBlue;
            Add(look, line, selected ? clGray : clWhite);
            break;
        case ReportLineKind::Comment:
            Add(look, line, selected ? clLime : clBlack);
            break;
        case ReportLineKind::SetHeader: {
            const auto open = line.find('"');
            // Without an opening quote there is nothing to search from, so close is left at "not
            // found" too.
            const auto close = open == std::string::npos ? open : line.find('"', open + 1);
            if (open == std::string::npos) {
                Add(look, line, selected ? clLime : clBlack);
                break;
            }
            // A quote that is never closed runs to the end of the line. The last piece is then
            // empty and Add drops it.
            const std::size_t end = close == std::string::npos ? line.size() : close + 1;
            Add(look, line.substr(0, open), selected ? clLime : clBlack);
            Add(look, line.substr(open, end - open), selected ? clRed : clMaroon);
            Add(look, line.substr(end), text, false);
            break;
        }
        case ReportLineKind::GroupHeader: {
            const auto close = line.find("%]");
            // The group test has already found "%]", so close is valid here. Searching backwards
            // from it finds the nearest '[', so an earlier bracket in the line does not widen the
            // mark.
            const auto open = line.rfind('[', close);
            if (open == std::string::npos) {
                Add(look, line, text);
                break;
            }
            int percent = 0;
            TryStrToInt(Trim(line.substr(open + 1, close - open - 1)), percent);
            // Up to 32 is red, 33 to 66 yellow, and 67 or more lime. "[ 85%]" is trimmed to 85 and
            // becomes lime.
            const TColor mark = percent <= 32 ? clRed : percent <= 66 ? clYellow : clLime;
            Add(look, line.substr(0, open), text);
            // Adding 2 takes in the "%]" itself. The mark gets a black background of its own, so
            // the bright colours stay readable on a white row.
            Add(look, line.substr(open, close + 2 - open), mark, true, false, clBlack);
            Add(look, line.substr(close + 2), text, false);
            break;
        }
        case ReportLineKind::Plain:
            Add(look, line, text);
            break;
    }
    return look;
}

// ---- Progress texts ----

std::string ThumbnailListStatus(std::size_t linesLeft) {
    return "Loading thumbnails list: [" + std::to_string(linesLeft) + ")";
}

std::string CutLinesStatus(int row) {
    return "Removing lines from report list [" + std::to_string(row) + "]";
}

std::string FindTextStatus(std::size_t rowsLeft) {
    return "FINDing text in results window [" + std::to_string(rowsLeft) + " ]...";
}

// ---- The report ----

int TSearchReport::CutLines(std::vector<int> rows, const TReportProgress& progress) {
    std::sort(rows.begin(), rows.end());
    // std::unique removes only neighbouring duplicates, so the sort has to come first. A row given
    // twice would otherwise cut the line that moved up into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [&](int r) { return r < 0 || static_cast<std::size_t>(r) >= lines_.size(); });
    // With nothing valid to cut the answer is row 0, or -1 for an empty report. The return value
    // is always the row to stand on next.
    if (rows.empty()) return lines_.empty() ? -1 : 0;
    const int first = rows.front();
    StatusPacer pacer(progress);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        pacer.Show([row = *it] { return CutLinesStatus(row); });
        lines_.erase(lines_.begin() + *it);
    }
    if (lines_.empty()) return -1;
    // The line that moved up into the first gap is chosen, or the last line if the end was cut.
    // Cutting rows 8 and 9 of 10 leaves 8 lines and gives min(8, 7) = 7.
    return std::min(first, static_cast<int>(lines_.size()) - 1);
}

int TSearchReport::Find(const std::string& text, int from, bool down, const TReportProgress& progress) const {
    if (text.empty() || lines_.empty()) return -1;
    // Comparing as Unicode text makes the case-insensitive search work for letters beyond ASCII as
    // well.
    const QString needle = QString::fromStdString(text);
    const int count = static_cast<int>(lines_.size());
    StatusPacer pacer(progress);
    // The search starts next to the given row, not on it, so repeating it with the last hit moves
    // on. A negative row means the first line going down and the last one going up. It does not
    // wrap around at either end.
    int i = down ? from + 1 : (from < 0 ? count - 1 : from - 1);
    for (; i >= 0 && i < count; i += down ? 1 : -1) {
        // The count includes the current row: going down at row 3 of 10 it shows 7.
        pacer.Show([&] { return FindTextStatus(static_cast<std::size_t>(down ? count - i : i + 1)); });
        if (QString::fromStdString(lines_[static_cast<std::size_t>(i)]).contains(needle, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

bool TSearchReport::SaveToFile(const std::string& fileName) const {
    std::string text;
    // The last line gets its line end too.
    for (const auto& l : lines_) text += l + "\r\n";
    try {
        WriteFileAtomically(fileName, text);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

bool TSearchReport::LoadFromFile(const std::string& fileName) {
    // The old lines go before the file is read, so a failed load leaves an empty report and not
    // the previous one.
    lines_.clear();
    TStringList list;
    try {
        list.LoadFromFile(fileName);
    } catch (const Exception&) {
        return false;
    }
    lines_ = list.ToVector();
    return true;
}

ThumbnailLinks LinkThumbnails(const TSearchReport& report, const TReportProgress& progress) {
    ThumbnailLinks links;
    // Lines that are not file lines keep -1. The two index lists are inverses: a comment followed
    // by two file lines gives {-1, 0, 1} and {1, 2}. They hold row numbers, so they have to be
    // built again after lines are cut.
    links.lineToThumbnail.assign(report.Count(), -1);
    StatusPacer pacer(progress);
    for (std::size_t j = 0; j < report.Count(); ++j) {
        pacer.Show([&] { return ThumbnailListStatus(report.Count() - j); });
        if (!IsFileLine(report.Line(j))) continue;
        // The size is read before the file is appended, so it is the index the new thumbnail is
        // about to get.
        links.lineToThumbnail[j] = static_cast<int>(links.files.size());
        links.thumbnailToLine.push_back(static_cast<int>(j));
        links.files.push_back(ReportLineFileName(report.Line(j)));
    }
    return links;
}

CompareTexts CompareResultTexts(int code) {
    // Zero is the one code for equal files. Every other code shares the heading and long text at
    // the end, and only the short text tells the reasons apart.
    if (code == 0)
        return {"Files are DUPLICATES...", "Files are identical.",
                "They are basically COPIES of each other.\r\rYou COULD consider deleting one of these files "
                "if they "
                "are YOUR files and not files needed by some application on your system."};
    // A code without an entry of its own falls through to "different data", so a new kind of
    // failure needs its own branch here.
    const char* shortText = code == 11   ? "Files have DIFFERENT SIZES."
                            : code == 13 ? "First file can't be found."
                            : code == 14 ? "Second file can't be found."
                                         : "Files have DIFFERENT DATA.";
    return {"Files are different...", shortText, "Files DO NOT compare. They are different!"};
}

}  // namespace duplicates
