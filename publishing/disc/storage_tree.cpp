// storage_tree.cpp — the walk that places the sorted burn list into storages.
#include "publishing/disc/storage_tree.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/base/drive_guard.h"

namespace publishing {

namespace {

std::vector<std::string> SplitDiscPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

struct SortedLine {
    std::vector<std::string> parts;
    const TBurnFileLine* line = nullptr;
};

// A source goes on the disc when it is there and is a file (a link is followed to its target).
bool SourceIsFile(const std::string& source) {
    if (!core::FileExists(source)) return false;
    struct stat st {};
    return ::stat(source.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The walk over the sorted lines; `cursor` is the line being placed.
class TreeWalk {
public:
    explicit TreeWalk(std::vector<SortedLine> lines) : lines_(std::move(lines)) {}

    void Run(IBurnStorage& root) {
        while (cursor_ < lines_.size()) AddPath(root, 0);
    }

private:
    // True when the line at the cursor lies in the folder made of the first `depth` parts of
    // `folder`'s line.
    bool InFolder(const SortedLine& folder, std::size_t depth) const {
        const auto& next = lines_[cursor_].parts;
        if (next.size() <= depth) return false;
        return std::equal(folder.parts.begin(), folder.parts.begin() + static_cast<std::ptrdiff_t>(depth),
                          next.begin());
    }

    // Places the line at the cursor, whose first `depth` parts name `storage`, and then every
    // following line of the same folder.
    void AddPath(IBurnStorage& storage, std::size_t depth) {
        const SortedLine& line = lines_[cursor_];
        if (line.parts.size() > depth + 1) {
            IBurnStorage& sub = storage.AddStorage(line.parts[depth]);
            AddPath(sub, depth + 1);
        } else {
            AddFileToStorage(storage, line.parts[depth]);
            ++cursor_;
        }
        // The top level takes one file or one folder run at a time; Run takes the next.
        while (depth > 0 && cursor_ < lines_.size() && InFolder(line, depth)) AddPath(storage, depth);
    }

    void AddFileToStorage(IBurnStorage& storage, const std::string& name) {
        const TBurnFileLine& l = *lines_[cursor_].line;
        if (SourceIsFile(l.source)) storage.AddFile(l.source, name, l.tag);
    }

    std::vector<SortedLine> lines_;
    std::size_t cursor_ = 0;
};

bool PartsLess(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

bool DiscPathLess(const std::string& a, const std::string& b) {
    return PartsLess(SplitDiscPath(a), SplitDiscPath(b));
}

std::unique_ptr<TStorage> BuildStorageTree(std::vector<TBurnFileLine> lines) {
    auto root = std::make_unique<TStorage>(kRootStorageName);
    std::vector<SortedLine> sorted;
    sorted.reserve(lines.size());
    for (const TBurnFileLine& l : lines) {
        SortedLine s{SplitDiscPath(l.discPath), &l};
        if (!s.parts.empty()) sorted.push_back(std::move(s));
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SortedLine& a, const SortedLine& b) { return PartsLess(a.parts, b.parts); });
    // One file per disc path: of equal paths (kept in list order by the stable sort) the last wins.
    std::vector<SortedLine> unique;
    unique.reserve(sorted.size());
    for (auto& s : sorted) {
        if (!unique.empty() && unique.back().parts == s.parts)
            unique.back() = std::move(s);
        else
            unique.push_back(std::move(s));
    }
    TreeWalk(std::move(unique)).Run(*root);
    return root;
}

}  // namespace publishing
