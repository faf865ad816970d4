// previews.h — the calls by which other windows open preview windows: a picture in a preview of
// its own (optionally staying on top), and two open previews compared side by side.
#pragma once

#include <string>

namespace mainwindow {

// Opens a new preview window of `file` with `description` (the opener's words for where it came
// from). An empty drive is reported and nothing opens; an animated GIF asks whether to play it.
void ShowImagePreview(const std::string& file, const std::string& description);
// The same, the window staying on top of the others.
void ShowImagePreviewOnTop(const std::string& file, const std::string& description);
// Compares the open previews of the two files (case ignored; the last match wins) side by side
// with their difference window. A file without an open preview is not compared.
void ShowImageComparison(const std::string& file1, const std::string& file2);
// Opens a preview of each file and compares the two side by side (the duplicate finder's
// comparison of two listed files).
void ShowImagesCompared(const std::string& file1, const std::string& file2);

}  // namespace mainwindow
