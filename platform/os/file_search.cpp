// file_search.cpp — folder searches with the class library's attribute-mask rules.
#include "platform/os/file_search.h"

#include "platform/os/path_tools.h"

#include <dirent.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <deque>

namespace os {

namespace detail {

struct SearchState {
    ~SearchState() {
        if (dir) ::closedir(dir);
    }
    std::string folder;  // with a trailing "/"
    std::string mask;
    int excludeAttr = 0;
    bool foldersOnly = false;  // entries the listing calls files are passed over unread
    DIR* dir = nullptr;
    std::deque<std::string> pending;  // names to report before (or instead of) the listing
};

}  // namespace detail

namespace {

constexpr int kSpecialAttr = faHidden | faSysFile | faVolumeID | faDirectory;

bool WildMatch(std::string_view text, std::string_view mask, bool foldCase) {
    auto same = [foldCase](char a, char b) {
        if (!foldCase) return a == b;
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    };
    // Iterative match with one back-tracking point for the last "*".
    std::size_t t = 0, m = 0, starM = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && same(mask[m], text[t])))) {
            ++t;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starT = t;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

// Whether `folder` is the root of the whole tree. A folder that is not the same folder as "/" is
// not; only one that is (the root under another path) has its path resolved to tell.
bool IsTreeRoot(const std::string& folder) {
    struct stat self {
    }, root{};
    if (::stat(folder.c_str(), &self) == 0 && ::stat("/", &root) == 0 &&
        (self.st_dev != root.st_dev || self.st_ino != root.st_ino))
        return false;
    return RealPathOf(folder) == "/";
}

bool HasWildcards(std::string_view mask) {
    return mask.find_first_of("*?") != std::string_view::npos;
}

// Fills the record for `name`; false when the entry vanished or the mask excludes it.
bool Report(detail::SearchState& s, const std::string& name, TSearchRec& rec) {
    EntryFacts f;
    if (name == "." || name == "..") {
        if (!StatEntry(name == "." ? s.folder : WithSlash(s.folder) + "..", f)) return false;
    } else if (!(s.dir ? StatEntryAt(::dirfd(s.dir), name, f) : StatEntry(s.folder + name, f))) {
        return false;
    }
    if (name == "." || name == "..") f.attr &= ~faHidden;
    if (f.attr & s.excludeAttr) return false;
    rec.Name = name;
    rec.Size = f.size;
    rec.Attr = f.attr;
    rec.Time = DosDateTimeOf(f.modified);
    rec.FindData.ftCreationTime = f.created;
    rec.FindData.ftLastAccessTime = f.accessed;
    rec.FindData.ftLastWriteTime = f.modified;
    rec.FindData.nFileSize = f.size;
    rec.FindData.dwFileAttributes = f.attr;
    rec.FindData.cFileName = name;
    return true;
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask == "*" || mask == "*.*") return true;
    if (WildMatch(name, mask, false)) return true;
    const auto maskDot = mask.rfind('.');
    if (maskDot == std::string_view::npos) return false;
    // The extensions are compared without case; the rest of the name exactly.
    const auto nameDot = name.rfind('.');
    const std::string_view stem = nameDot == std::string_view::npos ? name : name.substr(0, nameDot);
    const std::string_view ext =
        nameDot == std::string_view::npos ? std::string_view{} : name.substr(nameDot + 1);
    return WildMatch(stem, mask.substr(0, maskDot), false) && WildMatch(ext, mask.substr(maskDot + 1), true);
}

int FindNext(TSearchRec& rec) {
    auto* s = rec.FindHandle.get();
    if (!s) return kErrorNoMoreFiles;
    while (!s->pending.empty()) {
        const std::string name = s->pending.front();
        s->pending.pop_front();
        if (Report(*s, name, rec)) return 0;
    }
    while (s->dir) {
        errno = 0;
        dirent* e = ::readdir(s->dir);
        if (!e) break;
        const char* n = e->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;  // listed first, by hand
        if (s->foldersOnly && e->d_type != DT_DIR && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
        if (!MatchesMask(n, s->mask)) continue;
        if (Report(*s, n, rec)) return 0;
    }
    return kErrorNoMoreFiles;
}

namespace {

int StartSearch(const std::string& pattern, int attr, bool foldersOnly, TSearchRec& rec) {
    FindClose(rec);
    if (pattern.empty() || pattern.back() == '/') return kErrorFileNotFound;
    auto s = std::make_shared<detail::SearchState>();
    const auto slash = pattern.rfind('/');
    s->folder = slash == std::string::npos ? "./" : pattern.substr(0, slash + 1);
    s->mask = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    s->excludeAttr = ~attr & kSpecialAttr;
    s->foldersOnly = foldersOnly;
    rec.ExcludeAttr = s->excludeAttr;

    EntryFacts folderFacts;
    if (!StatEntry(s->folder, folderFacts) || !folderFacts.isDirectory) return kErrorPathNotFound;
    const bool isTreeRoot = IsTreeRoot(s->folder);
    if (!isTreeRoot) {
        if (MatchesMask(".", s->mask)) s->pending.push_back(".");
        if (MatchesMask("..", s->mask)) s->pending.push_back("..");
    }

    EntryFacts exact;
    if (!HasWildcards(s->mask) && s->mask != "." && s->mask != ".." &&
        StatEntry(s->folder + s->mask, exact)) {
        // A plain name that exists is answered without listing the folder (a query per file
        // of a large folder must not read the whole folder each time).
        s->pending.push_back(s->mask);
    } else {
        s->dir = ::opendir(s->folder.c_str());
        if (!s->dir) return errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound;
    }
    rec.FindHandle = s;
    if (FindNext(rec) == 0) return 0;
    FindClose(rec);
    return kErrorFileNotFound;
}

}  // namespace

int FindFirst(const std::string& pattern, int attr, TSearchRec& rec) {
    return StartSearch(pattern, attr, false, rec);
}

int FindFirstFolder(const std::string& pattern, int attr, TSearchRec& rec) {
    return StartSearch(pattern, attr, true, rec);
}

void FindClose(TSearchRec& rec) {
    rec.FindHandle.reset();
}

}  // namespace os
