// search_report.h — the duplicate finder's report: a list of text lines that every search writes
// and the results window shows. The line grammar (file lines, notices, help, comments, set and group
// headers), the fixed blocks, how each row is drawn, the links between file lines and thumbnails,
// which buttons a selection enables, cutting lines, finding text, replacing a moved file's path, and
// saving and loading a report. All of it works from the line texts, so a loaded report is used
// exactly like a fresh one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "duplicates/exclusions/search_exclusions.h"
#include "platform/vcl/graphics/color.h"

namespace duplicates {

inline constexpr const char* kReportColumnCaption =
    "Search Results: (Scroll down to see the duplicate images)";
inline constexpr int kReportColumnWidth = 1600;
inline constexpr const char* kReportFileName = "SEARCH_DUP_1";
inline constexpr const char* kSaveReportError =
    "Could NOT save text file.\r\rYou may be out of disk space or trying to save to a drive that is "
    "READ-ONLY!";
inline constexpr const char* kCompareNeedsTwoText =
    "You NEED to have ONLY 2 Files HIGH-LIGHTED in the results window for this function to work!";
inline constexpr const char* kCutLinesQuestion =
    "Are you sure you want to REMOVE the SELECTED LINES from the Search Results Window?";
inline constexpr const char* kDeletedFilePreviewText =
    "You have deleted the file, so you can NOT load it into the preview window.";

// ---- Line grammar ----

enum class ReportLineKind { File, Notice, Help, Comment, SetHeader, GroupHeader, Plain };

// "File:" (any case, after leading blanks) starts a file line.
bool IsFileLine(const std::string& line);
bool IsNoticeLine(const std::string& line);   // "!"
bool IsHelpLine(const std::string& line);     // ":"
bool IsCommentLine(const std::string& line);  // ";"
bool IsSetHeader(const std::string& line);    // "****"
bool IsGroupHeader(const std::string& line);  // holds "%]"
ReportLineKind KindOfReportLine(const std::string& line);
// The path of a file line: after "File:", the blanks and the number token, without surrounding
// blanks and cut before a ">"; any other line gives itself.
std::string ReportLineFileName(const std::string& line);
// A file line for the report: "File: " + token + "   " + path.
std::string MakeFileLine(const std::string& numberToken, const std::string& path);
// The line with the old path's text replaced by the new path (the first place it stands); the line
// itself when the old path is not in it.
std::string ReplacePathInLine(const std::string& line, const std::string& oldPath,
                              const std::string& newPath);

// ---- Fixed blocks ----

class TSearchReport;
void WriteReportPreamble(TSearchReport& report, const TStrings& exclusions, const TStrings& inclusions,
                         bool useInclusions);
void WriteMirroredFoldersReport(TSearchReport& report,
                                const std::vector<std::pair<std::string, std::string>>& ignoredAndKept);
void WriteReportHelp(TSearchReport& report);
void WriteCancelReport(TSearchReport& report);

// ---- Drawing of a row ----

// One run of a row's text with its look.
struct ReportSegment {
    std::string text;
    TColor color = clBlack;
    TColor background = clWhite;
    bool bold = true;
    bool fixedPitch = false;  // "Courier New" 8 point; otherwise the list's own font
    bool operator==(const ReportSegment&) const = default;
};
// The background of the row and its runs, left to right. `fileExists` matters for file lines only.
struct ReportRowLook {
    TColor background = clWhite;
    std::vector<ReportSegment> segments;
};
ReportRowLook ReportRowStyle(const std::string& line, bool selected, bool fileExists);

// ---- Progress of the long passes over the report ----

// What a pass over the report shows while it runs: its status text, at most every
// kReportStatusIntervalMs (counted from the start of the pass, so a short pass shows none).
struct TReportProgress {
    std::function<void(const std::string& text)> Status;
    // Milliseconds of the tick counter. Unset: GetTickCount.
    std::function<std::uint32_t()> Ticks;
};
inline constexpr std::uint32_t kReportStatusIntervalMs = 150;

// The texts of the passes: the strip's list with the lines still to go through, and its end;
// the row being cut out; the rows still to search.
std::string ThumbnailListStatus(std::size_t linesLeft);
inline constexpr const char* kThumbnailListDone = "Loading thumbnails list:";
std::string CutLinesStatus(int row);
std::string FindTextStatus(std::size_t rowsLeft);

// ---- The report ----

class TSearchReport {
public:
    const std::vector<std::string>& Lines() const { return lines_; }
    std::size_t Count() const { return lines_.size(); }
    const std::string& Line(std::size_t i) const { return lines_.at(i); }
    void AddReportLine(const std::string& text) { lines_.push_back(text); }
    void AddReportLine(std::string&& text) { lines_.push_back(std::move(text)); }
    void SetLine(std::size_t i, const std::string& text) { lines_.at(i) = text; }
    void ClearReport() { lines_.clear(); }
    void Assign(std::vector<std::string> lines) { lines_ = std::move(lines); }

    // Removes the lines of the rows given (any order, duplicates allowed), from the last to the
    // first; answers the row to select afterwards: the row at the first removed position, or the
    // last row; -1 when the report is empty.
    int CutLines(std::vector<int> rows, const TReportProgress& progress = {});
    // The first row after (`down`) or before `from` whose line holds `text`, letters compared
    // without case; -1 when none does (or the text is empty). `from` -1 searches from the start
    // downwards, or from the end upwards.
    int Find(const std::string& text, int from, bool down, const TReportProgress& progress = {}) const;

    // The report as a text file (CR LF line ends), replaced atomically; false when it cannot be written.
    bool SaveToFile(const std::string& fileName) const;
    // Clears the report and reads the file's lines; a read error keeps what was read. False when
    // the file could not be opened.
    bool LoadFromFile(const std::string& fileName);

private:
    std::vector<std::string> lines_;
};

// The links between file lines and the thumbnails of the strip: the strip shows the file lines'
// paths in report order.
struct ThumbnailLinks {
    std::vector<std::string> files;    // the strip's files
    std::vector<int> lineToThumbnail;  // per line: its thumbnail, or -1
    std::vector<int> thumbnailToLine;  // per thumbnail: its line
};
ThumbnailLinks LinkThumbnails(const TSearchReport& report, const TReportProgress& progress = {});

// Which actions a selection allows.
struct ReportButtons {
    bool singleFile = false;  // delete, rename, move, preview: one row, a file line whose file exists
    bool cut = false;         // the report has rows
    bool compare = false;     // Identical and Side By Side: exactly two rows, both file lines
};
// `exists` answers whether a path is an existing file.
template <typename Exists>
ReportButtons ReportButtonStates(const TSearchReport& report, const std::vector<int>& selected,
                                 Exists exists) {
    ReportButtons b;
    b.cut = report.Count() > 0;
    auto fileRow = [&](int row) {
        return row >= 0 && static_cast<std::size_t>(row) < report.Count() &&
               IsFileLine(report.Line(static_cast<std::size_t>(row)));
    };
    if (selected.size() == 1 && fileRow(selected[0]))
        b.singleFile = exists(ReportLineFileName(report.Line(static_cast<std::size_t>(selected[0]))));
    b.compare = selected.size() == 2 && fileRow(selected[0]) && fileRow(selected[1]);
    return b;
}

// The texts of the Identical comparison for a code of CompareFiles (0 equal, 11 sizes, 12 data,
// 13 first file, 14 second file): caption, short text and long text.
struct CompareTexts {
    std::string caption, shortText, longText;
};
CompareTexts CompareResultTexts(int code);

}  // namespace duplicates
