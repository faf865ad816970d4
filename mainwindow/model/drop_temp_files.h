// drop_temp_files.h — the temporary files made for drops out of the program (pictures made
// smaller, their companions, shortcuts): each gets a new name of its own in the program's private
// temporary folder, made with O_EXCL so that two dropped "photo.jpg" from two folders never share
// one file; the name keeps "~S_" and the original name readable ("~S_photo.jpg.jpg", then
// "~S_photo.jpg (2).jpg"). The list of them is deleted when the main window closes.
#pragma once

#include <set>
#include <string>

namespace mainwindow {

// Creates a new empty file folder + "~S_" + name (or with " (n)" before the name's last extension
// when that exists) and answers its path; "" when none could be made.
std::string CreateDropTempFile(const std::string& folder, const std::string& name);

class DragTempList {
public:
    void Add(const std::string& path) { files_.insert(path); }
    const std::set<std::string>& Files() const { return files_; }
    // Deletes every file of the list (those already gone are skipped) and empties it.
    void DeleteAll();

private:
    std::set<std::string> files_;
};

}  // namespace mainwindow
