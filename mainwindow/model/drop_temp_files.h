// drop_temp_files.h — the temporary files made for drops out of the program (pictures made
// smaller, their companions, shortcuts): each gets a new name of its own in the program's private
// temporary folder, made with O_EXCL so that two dropped "photo.jpg" from two folders never share
// one file; the name keeps "~S_" and the original name readable ("~S_photo.jpg.jpg", then
// "~S_photo.jpg (2).jpg"). The list of them is deleted when the main window closes; the files of
// one drag that ended without a drop are deleted at once.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace mainwindow {

// Creates a new empty file folder + "~S_" + name (or with " (n)" before the name's last extension
// when that exists) and answers its path; "" when none could be made.
std::string CreateDropTempFile(const std::string& folder, const std::string& name);

class DragTempList {
public:
    // A file made for the drag now being prepared (it joins that drag's files).
    void Add(const std::string& path);
    const std::set<std::string>& Files() const { return files_; }
    // The files made since the last BeginDrag: the ones a cancelled or refused drag leaves.
    const std::vector<std::string>& FilesOfThisDrag() const { return thisDrag_; }
    // A new drag is prepared: the files made so far belong to earlier drops (kept until the end).
    void BeginDrag() { thisDrag_.clear(); }
    // The drag was cancelled or nothing took it: its files are deleted and leave the list; the
    // files of earlier drops stay, since their targets may still be reading them.
    void DiscardThisDrag();
    // Deletes every file of the list (those already gone are skipped) and empties it.
    void DeleteAll();

private:
    std::set<std::string> files_;
    std::vector<std::string> thisDrag_;
};

}  // namespace mainwindow
