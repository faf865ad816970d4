// bad_movies.cpp — the bad-movie list, one entry a line.
#include "mainwindow/media/bad_movies.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/os/file_queries.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/atomic_file.h"

namespace mainwindow {
namespace {

// Keeps a list of movies as text lines and wraps a frame grab in it. Nothing is cached: adding,
// removing and looking up each read the whole list again, and a change rewrites it whole. All
// three match complete lines built by BadMovieEntry, so a movie whose size or date has changed no
// longer matches its old entry.
std::vector<std::string> ReadLines() {
    std::vector<std::string> lines;
    bool missing = false;
    const auto text = ReadWholeFile(BadMovieListPath(), missing);
    if (!text) return lines;  // a missing or unreadable list is an empty one
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
        // WriteLines ends lines with CR LF but getline splits at LF only; a CR left on would stop
        // entries from matching.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

void WriteLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    try {
        os::ForceDirectories(os::SettingsFolder());
        WriteFileAtomically(BadMovieListPath(), text);
    } catch (const std::exception&) {
        // A list that cannot be written only loses its reminder.
    }
}

}  // namespace

std::string BadMovieListPath() {
    return os::SettingsFolder() + "MoviesBad.txt";
}

std::string BadMovieEntry(const std::string& file) {
    // Size and date are read through a shortcut (a symbolic link) to its target.
    const std::int64_t size = std::max<std::int64_t>(0, os::FileSizeOf(file));
    const std::uint32_t date = std::uint32_t(os::FileAge(file));
    // A path "a.avi" with size 1000 and date 5 gives "a.avi*1000*5*"; a negative size counts as 0.
    return file + "*" + std::to_string(size) + "*" + std::to_string(date) + "*";
}

void AddBadMovie(const std::string& file) {
    auto lines = ReadLines();
    const std::string entry = BadMovieEntry(file);
    if (std::find(lines.begin(), lines.end(), entry) != lines.end()) return;
    // The header stays after the last entry is removed, so it is not added twice.
    if (lines.empty()) lines.push_back(kBadMovieHeader);
    lines.push_back(entry);
    WriteLines(lines);
}

void RemoveBadMovie(const std::string& file) {
    auto lines = ReadLines();
    const std::string entry = BadMovieEntry(file);
    // Drops every copy of the entry; without a match the file is not rewritten.
    const auto end = std::remove(lines.begin(), lines.end(), entry);
    if (end == lines.end()) return;
    lines.erase(end, lines.end());
    WriteLines(lines);
}

bool IsBadMovie(const std::string& file) {
    const auto lines = ReadLines();
    return std::find(lines.begin(), lines.end(), BadMovieEntry(file)) != lines.end();
}

}  // namespace mainwindow

namespace mainwindow {

MovieGrab GrabMovieFrameGuarded(const std::string& file, const MovieGrabCancel& cancelled) {
    // Must come before the grab, since a hang inside it would never reach the removal.
    AddBadMovie(file);
    MovieGrab grab = GrabMovieFrame(file, cancelled);
    RemoveBadMovie(file);
    return grab;
}

}  // namespace mainwindow
