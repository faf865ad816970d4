// hand_over_receive.cpp — the handed-over path and what it opens.
#include "mainwindow/model/hand_over_receive.h"

namespace mainwindow {

std::string HandedOverPathOf(const std::vector<std::string>& arguments) {
    return arguments.empty() ? std::string() : arguments.back();
}

HandedOverOpen OpenForHandedOverPath(const std::string& path, const PathFacts& facts) {
    if (path.empty()) return {};
    // A missing callback counts as "no", so empty facts open nothing.
    if (facts.isFolder && facts.isFolder(path)) return {path.ends_with('/') ? path : path + "/", {}};
    if (facts.isFile && facts.isFile(path)) {
        const auto slash = path.rfind('/');
        if (slash == std::string::npos) return {{}, path};
        // The cut falls after the last slash: "/pics/a.jpg" gives "/pics/" and "a.jpg".
        return {path.substr(0, slash + 1), path.substr(slash + 1)};
    }
    return {};
}

int SelectAndShowIndex(unsigned long long wParam, int count) {
    if (count <= 0) return -1;
    // The comparison is made in the unsigned type before narrowing, so a huge wParam lands on the
    // last entry instead of turning negative; with 5 entries, 7 gives 4.
    return wParam >= static_cast<unsigned long long>(count) ? count - 1 : static_cast<int>(wParam);
}

}  // namespace mainwindow
