// notes_export.h — the export of notes records to a comma-delimited file: which records go out
// (tagged files of a list, every file of a list, or the whole database), the loop that writes
// the live ones, and its outcome. The windows around it (questions, save dialog, progress) are
// in the tools_ui library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace database {

class TNotesDatabase;

inline constexpr const char* kNotesExportDefaultName = "Export_DB.csv";

// One entry of the main window's file list.
struct NotesExportEntry {
    std::string path;
    bool tagged = false;
};

enum class NotesExportScope { TaggedFiles = 1, ListedFiles = 2, AllRecords = 3 };

struct NotesExportRequest {
    NotesExportScope scope = NotesExportScope::AllRecords;
    std::vector<NotesExportEntry> files;
    std::string target;  // the export file; written beside and renamed over it
    bool keepLineBreaks = true;
    // Polled between records; true ends the export (what was gathered is still written).
    std::function<bool()> cancelled;
    // "Exporting record:" + counter, every fifth record written.
    std::function<void(const std::string& status)> status;
    std::function<void(std::int64_t done, std::int64_t total)> progress;
};

struct NotesExportOutcome {
    std::int64_t written = 0;
    bool cancelled = false;
    bool failed = false;  // the file could not be written; nothing was left behind
};

// Writes the header and every live record of the scope whose key has a folder part.
NotesExportOutcome ExportNotesRecords(TNotesDatabase& db, const NotesExportRequest& request);

}  // namespace database
