// mime_apps.cpp — mimeapps.list lines, the XDG search order and the default-application lookup.
#include "filetools/assoc/mime_apps.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"

namespace filetools {

namespace {

// A line without its ending, for looking at.
std::string_view Bare(const std::string& line) {
    // The view points into `line`, so it holds only while that string is neither changed nor
    // destroyed.
    std::string_view v(line);
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.remove_suffix(1);
    return v;
}

std::string_view Trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

// The size test comes first because front() and back() need a non-empty view. FindGroup relies on
// both brackets being there when it cuts one character off each end.
bool IsHeader(std::string_view bare) {
    const std::string_view t = Trim(bare);
    return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

// A commented-out "#a=b" is no entry, nor is a line without "=".
bool IsEntry(std::string_view bare) {
    const std::string_view t = Trim(bare);
    return !t.empty() && t.front() != '#' && t.find('=') != std::string_view::npos;
}

std::string_view KeyOf(std::string_view bare) {
    // Spaces before the "=" belong to neither side: "image/png = x" has the key "image/png".
    return Trim(bare.substr(0, bare.find('=')));
}

using os::WithSlash;

// An absolute folder list of a colon-separated variable; `fallback` when it is unset or names none.
std::vector<std::string> FolderList(const char* variable, std::vector<std::string> fallback) {
    const char* v = std::getenv(variable);
    std::vector<std::string> out;
    if (v) {
        std::string_view rest(v);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const std::string_view item = rest.substr(0, colon);
            // Relative and empty items are dropped, so "/a::b:/c" gives two folders. Callers
            // append file names directly, hence the closing slash.
            if (!item.empty() && item.front() == '/') out.push_back(WithSlash(std::string(item)));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return out.empty() ? fallback : out;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts, while a folder or a
    // dangling link does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Each line keeps its own ending, so Text() gives unchanged input back byte for byte. No stored
// line is empty, which lets Set call back() on them; only the last may lack its "\n".
TMimeAppsText::TMimeAppsText(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto nl = text.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        lines_.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
}

// The first group of that name wins. The range runs from its header to the next header or the end
// of the text: for "[A]", "x=1", "[B]", group A is {0, 2}.
std::optional<TMimeAppsText::Range> TMimeAppsText::FindGroup(std::string_view group) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view t = Trim(Bare(lines_[i]));
        if (!IsHeader(t) || t.substr(1, t.size() - 2) != group) continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && !IsHeader(Bare(lines_[end]))) ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

// The first matching entry counts. The result is an index into lines_, so inserting or erasing
// lines makes it stale.
std::optional<std::size_t> TMimeAppsText::FindKey(const Range& range, std::string_view key) const {
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const std::string_view bare = Bare(lines_[i]);
        if (IsEntry(bare) && KeyOf(bare) == key) return i;
    }
    return std::nullopt;
}

// One CRLF line anywhere makes added lines end in CRLF too; an empty text gets "\n".
std::string TMimeAppsText::LineEnd() const {
    for (const auto& line : lines_)
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
    return "\n";
}

// A missing group or key gives nullopt, but a key with nothing after its "=" gives an empty
// string; callers tell the two apart.
std::optional<std::string> TMimeAppsText::Get(std::string_view group, std::string_view key) const {
    const auto range = FindGroup(group);
    if (!range) return std::nullopt;
    const auto at = FindKey(*range, key);
    if (!at) return std::nullopt;
    const std::string_view bare = Bare(lines_[*at]);
    return std::string(Trim(bare.substr(bare.find('=') + 1)));
}

void TMimeAppsText::Set(std::string_view group, std::string_view key, std::string_view value) {
    const std::string eol = LineEnd();
    std::string line = std::string(key) + "=" + std::string(value) + eol;
    // The line before a new one must end, or the two would run together.
    const auto endLast = [this, &eol] {
        if (!lines_.empty() && lines_.back().back() != '\n') lines_.back() += eol;
    };
    const auto range = FindGroup(group);
    if (!range) {
        endLast();
        // A blank line sets the new group off unless one is there already: "[A]\nx=1" becomes
        // "[A]\nx=1\n\n[G]\nk=v\n".
        if (!lines_.empty() && !Trim(Bare(lines_.back())).empty()) lines_.push_back(eol);
        lines_.push_back("[" + std::string(group) + "]" + eol);
        lines_.push_back(std::move(line));
        changed_ = true;
        return;
    }
    if (const auto at = FindKey(*range, key)) {
        // Keep the line's own ending (none when it is the file's unfinished last line).
        const std::string& old = lines_[*at];
        const std::string oldEnd = old.substr(Bare(old).size());
        std::string replaced = std::string(key) + "=" + std::string(value) + oldEnd;
        // An identical line leaves changed_ alone, which spares ApplyAssociations a rewrite of the
        // user's file. Spaces around the old "=" are not kept, so "k = v" set to "v" does count as
        // a change.
        if (replaced != old) {
            lines_[*at] = std::move(replaced);
            changed_ = true;
        }
        return;
    }
    // After the group's last entry, so blank lines and comments that end the group stay there.
    std::size_t insertAt = range->header + 1;
    // Without any entry in the group, the new line goes directly under the header, so insertAt - 1
    // is always a valid index.
    for (std::size_t i = range->header + 1; i < range->end; ++i)
        if (IsEntry(Bare(lines_[i]))) insertAt = i + 1;
    if (insertAt == lines_.size())
        endLast();
    else if (lines_[insertAt - 1].back() != '\n')
        lines_[insertAt - 1] += eol;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
    changed_ = true;
}

// Erases the line Get would read; the group's header stays even when nothing is left below it.
bool TMimeAppsText::Remove(std::string_view group, std::string_view key) {
    const auto range = FindGroup(group);
    if (!range) return false;
    const auto at = FindKey(*range, key);
    if (!at) return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
    changed_ = true;
    return true;
}

std::string TMimeAppsText::Text() const {
    std::string text;
    for (const auto& line : lines_) text += line;
    return text;
}

// Order and duplicates are kept, empty items are not: "a.desktop; ;b.desktop" gives two ids, with
// or without a final ";".
std::vector<std::string> SplitDesktopIdList(std::string_view value) {
    std::vector<std::string> ids;
    while (!value.empty()) {
        const auto semi = value.find(';');
        const std::string_view item = Trim(value.substr(0, semi));
        if (!item.empty()) ids.emplace_back(item);
        if (semi == std::string_view::npos) break;
        value.remove_prefix(semi + 1);
    }
    return ids;
}

std::string JoinDesktopIdList(const std::vector<std::string>& ids) {
    std::string out;
    // Every id is closed by ";", the last one too; an empty list gives an empty string.
    for (const auto& id : ids) out += id + ";";
    return out;
}

TXdgPlaces TXdgPlaces::FromEnvironment() {
    TXdgPlaces p;
    p.configHome = WithSlash(os::ConfigHome());
    p.configDirs = FolderList("XDG_CONFIG_DIRS", {"/etc/xdg/"});
    p.dataHome = WithSlash(os::DataHome());
    p.dataDirs = FolderList("XDG_DATA_DIRS", {"/usr/local/share/", "/usr/share/"});
    if (const char* d = std::getenv("XDG_CURRENT_DESKTOP")) {
        std::string_view rest(d);
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const std::string_view item = rest.substr(0, colon);
            // A desktop name becomes part of a file name: nothing that could leave the folder.
            if (!item.empty() && item.find('/') == std::string_view::npos && item != "." && item != "..")
                p.desktops.push_back(os::AsciiLower(item));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    return p;
}

// Folder outranks desktop: both the desktop-named files and the plain one of a folder come before
// anything in the next folder. The user's configuration folder is first, the application folders
// last.
std::vector<std::string> TXdgPlaces::MimeAppsLookupOrder() const {
    std::vector<std::string> folders;
    folders.push_back(configHome);
    folders.insert(folders.end(), configDirs.begin(), configDirs.end());
    for (const auto& f : ApplicationFolders()) folders.push_back(f);
    std::vector<std::string> files;
    for (const auto& folder : folders) {
        for (const auto& desktop : desktops) files.push_back(folder + desktop + "-mimeapps.list");
        files.push_back(folder + "mimeapps.list");
    }
    return files;
}

std::vector<std::string> TXdgPlaces::ApplicationFolders() const {
    // The user's folder leads, so an entry there hides one of the same id in the data folders.
    std::vector<std::string> folders{UserApplications()};
    for (const auto& d : dataDirs) folders.push_back(d + "applications/");
    return folders;
}

bool DesktopEntryInstalled(const TXdgPlaces& places, const std::string& desktopId) {
    return !FindDesktopEntryFile(places, desktopId).empty();
}

std::string FindDesktopEntryFile(const TXdgPlaces& places, const std::string& desktopId) {
    // The id is appended to a folder name, so one with a slash could point outside the application
    // folders.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos || desktopId == "." ||
        desktopId == "..")
        return {};
    for (const auto& folder : places.ApplicationFolders()) {
        if (IsFile(folder + desktopId)) return folder + desktopId;
        // "vendor-name.desktop" is also the entry "vendor/name.desktop".
        std::string nested = desktopId;
        // Dashes turn into slashes from the left and stay turned: "a-b-c.desktop" is tried as
        // "a/b-c.desktop", then as "a/b/c.desktop".
        for (std::size_t dash = nested.find('-'); dash != std::string::npos;
             dash = nested.find('-', dash + 1)) {
            nested[dash] = '/';
            if (IsFile(folder + nested)) return folder + nested;
        }
    }
    return {};
}

std::string DefaultApplicationOf(const TXdgPlaces& places, const std::string& mimeType) {
    for (const auto& file : places.MimeAppsLookupOrder()) {
        std::string text;
        // A file that cannot be read is passed over, and the search goes on with the next.
        if (!os::ReadWholeFile(file, text, 1u << 20)) continue;
        const auto value = TMimeAppsText(text).Get(kDefaultApplicationsGroup, mimeType);
        if (!value) continue;
        // Ids whose entry is gone are skipped. When none in this file is installed, the later
        // files still get their turn.
        for (const auto& id : SplitDesktopIdList(*value))
            if (DesktopEntryInstalled(places, id)) return id;
    }
    return {};
}

}  // namespace filetools
