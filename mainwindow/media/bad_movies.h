// bad_movies.h — "MoviesBad.txt": the movies whose thumbnailing did not come back. An entry is
// written before each frame grab and removed after it, so a grab that hangs or kills the
// program leaves its movie in the list, and the movie is never offered for thumbnailing again.
#pragma once

#include <string>

namespace mainwindow {

// The list in the settings folder (the folder of "Tolvaro.ini").
std::string BadMovieListPath();

// One entry: the movie's path, "*", its size in bytes, "*", its last-write DOS date-time, "*"
// (a shortcut's target's size and date). The path keeps its case: two files whose names differ
// only in case are two movies here.
std::string BadMovieEntry(const std::string& file);

// Reading and writing failures are ignored (the list is a courtesy, never a reason to fail).
void AddBadMovie(const std::string& file);
void RemoveBadMovie(const std::string& file);
bool IsBadMovie(const std::string& file);

// The first line of a list that got its first entry.
inline constexpr const char* kBadMovieHeader =
    "This is a list of all movies that could NOT be thumbnailed because they were corrupted and caused K7 - "
    "Tolvaro to LOCK-UP during the thumbnailing process.";

}  // namespace mainwindow

#include "mainwindow/media/movie_frames.h"

namespace mainwindow {

// A thumbnail's frame grab with its entry in the list around it: added before the grab,
// removed after it returns.
MovieGrab GrabMovieFrameGuarded(const std::string& file, const MovieGrabCancel& cancelled = {});

}  // namespace mainwindow
