// drop_temp_files.cpp — unique temporary files for drops.
#include "mainwindow/model/drop_temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/vcl/base/unique_fd.h"

namespace mainwindow {

// A name already taken gives way to a numbered one: for "a.jpg" the tries are "~S_a.jpg", "~S_a
// (2).jpg", "~S_a (3).jpg". A name without a dot, or with its only dot in front, has no extension,
// so the number goes at its end.
std::string CreateDropTempFile(const std::string& folder, const std::string& name) {
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const auto dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    for (int n = 1; n < 10000; ++n) {
        const std::string path = dir + "~S_" + (n == 1 ? name : stem + " (" + std::to_string(n) + ")" + ext);
        const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.Valid()) return path;
        // Only a taken name is worth another number; a missing folder, for example, would fail the
        // same way each time.
        if (errno != EEXIST) return {};
    }
    return {};
}

// A path already in the list doesn't join the present drag, so discarding that drag leaves the
// earlier file alone.
void DragTempList::Add(const std::string& path) {
    if (files_.insert(path).second) thisDrag_.push_back(path);
}

void DragTempList::DiscardThisDrag() {
    for (const std::string& f : thisDrag_) {
        ::unlink(f.c_str());
        files_.erase(f);
    }
    thisDrag_.clear();
}

void DragTempList::DeleteAll() {
    for (const std::string& f : files_) ::unlink(f.c_str());
    files_.clear();
    thisDrag_.clear();
}

}  // namespace mainwindow
