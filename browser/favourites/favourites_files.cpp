// favourites_files.cpp — the favourites folder on disk.
#include "browser/favourites/favourites_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/shortcuts.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/base/sysutils.h"

namespace browser {

namespace fs = std::filesystem;

namespace {

// The one fixed order of names the lists use: ASCII case folded, then bytes.
bool PathLess(const std::string& a, const std::string& b) {
    // Folding puts "a.lnk" before "B.lnk", although the byte for "a" is the larger one. The byte
    // comparison afterwards separates names that differ in case alone, so two different paths
    // never count as equal and the sorted order is fixed.
    const std::string ua = os::AsciiUpper(a), ub = os::AsciiUpper(b);
    if (ua != ub) return ua < ub;
    return a < b;
}

// An ini value that reads back as written: blanks at either end need quotes.
std::string IniValue(const std::string& v) {
    // A value that already starts with a quote gets a further pair around it, so that its own
    // quote is not taken for the outer one.
    if (!v.empty() && (v.front() == ' ' || v.back() == ' ' || v.front() == '"' || v.front() == '\''))
        return "\"" + v + "\"";
    return v;
}

// The first `limit` code points of UTF-8 text.
std::string CutCharacters(const std::string& text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a character and are not counted. The cut falls on
        // the first byte of the character after the limit, so no character is split: with limit 60
        // and two-byte letters it falls at byte 120.
        if ((c & 0xC0) != 0x80) {
            if (count == limit) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

bool InsideFolder(const std::string& path, const std::string& folder) {
    // Both sides end in "/" before they are compared, so "/p/Photos2" is not inside "/p/Photos"
    // while "/p/Photos" is inside itself.
    const std::string p = os::WithSlash(path), f = os::WithSlash(folder);
    return !f.empty() && p.compare(0, f.size(), f) == 0;
}

}  // namespace

std::vector<std::string> ReadFavoritesOrder(const std::string& favoritesFolder) {
    std::vector<std::string> entries;
    const TIniFile ini(favoritesFolder + kFavoritesIniName);
    int max = ini.ReadInteger(kFavoritesSection, "MaxCount", 0);
    if (max <= 0) max = kFavoritesDefaultMaxCount;
    // Gaps and blank values are skipped, so an entry's index in the result need not be its key
    // minus one. The value is kept untrimmed because MergeFavorites compares paths exactly.
    for (int i = 1; i <= max; ++i) {
        const std::string v = ini.ReadString(kFavoritesSection, std::to_string(i), "");
        if (!Trim(v).empty()) entries.push_back(v);
    }
    return entries;
}

bool WriteFavoritesOrder(const std::string& favoritesFolder, const std::vector<std::string>& entries) {
    // The whole text is built anew instead of updating keys, so a list that became shorter leaves
    // no old higher keys behind.
    std::string text = "[Favorites]\r\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string v = entries[i];
        // A line break is legal in a POSIX file name but would end the value early and let its
        // rest be read as another line.
        std::replace(v.begin(), v.end(), '\n', ' ');
        std::replace(v.begin(), v.end(), '\r', ' ');
        text += std::to_string(i + 1) + "=" + IniValue(v) + "\r\n";
    }
    text += "MaxCount=" + std::to_string(entries.size()) + "\r\n";
    return os::WriteFileAtomically(favoritesFolder + kFavoritesIniName, text);
}

std::vector<FavoriteEntry> ListFavoritesFolder(const std::string& favoritesFolder) {
    std::vector<FavoriteEntry> listing;
    std::error_code ec;
    fs::recursive_directory_iterator it(os::WithoutSlash(favoritesFolder), ec), end;
    // A folder that cannot be opened gives an empty listing, and an error on the way ends the walk
    // with what was gathered so far.
    for (; !ec && it != end; it.increment(ec)) {
        // is_directory follows links, so without the symlink test a favourite pointing at a folder
        // would be listed as a group. The iterator does not descend into linked folders by
        // default, which keeps the targets' contents out.
        const bool folder = it->is_directory(ec) && !it->is_symlink(ec);
        listing.push_back({it->path().string(), folder});
    }
    std::sort(listing.begin(), listing.end(),
              [](const FavoriteEntry& a, const FavoriteEntry& b) { return PathLess(a.path, b.path); });
    return listing;
}

std::vector<FavoriteEntry> MergeFavorites(std::vector<FavoriteEntry> listing,
                                          const std::vector<std::string>& order) {
    std::vector<FavoriteEntry> ordered;
    // Walking backwards and inserting at the front restores the forward order and lets the last of
    // several equal entries win: order A, B, A gives B, A.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto found = std::find_if(listing.begin(), listing.end(),
                                  [&](const FavoriteEntry& e) { return e.path == *it; });
        if (found == listing.end()) continue;
        // The entry is copied before the erase, which invalidates the iterator. Erasing also keeps
        // a second equal entry from matching and leaves the remainder sorted.
        ordered.insert(ordered.begin(), *found);
        listing.erase(found);
    }
    ordered.insert(ordered.end(), listing.begin(), listing.end());
    return ordered;
}

std::string FavoriteNameFor(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::string name = path == "/" ? std::string() : os::NameOf(path);
    // For "/" the name is empty, the drive part blanks and trims to nothing, and " - " remains. A
    // last part made of blanks comes here too: "/x/" followed by two blanks gives "x - ".
    if (Trim(name).empty()) {
        std::string drive = path.empty() ? folder : path;
        for (char& c : drive)
            if (c == '/' || c == ':' || c == '\\') c = ' ';
        name = Trim(drive) + " - ";
    }
    return CutCharacters(name, kFavoriteNameLimit);
}

bool PathTaken(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a favourite whose target folder has vanished still
    // occupies its name.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string FreeFavoriteLinkFile(const std::string& parentFolder, const std::string& name) {
    std::string candidate = parentFolder + name + ".lnk";
    if (!PathTaken(candidate)) return candidate;
    // With the plain name this makes 100 candidates. Nothing is reserved here; the caller creates
    // the link afterwards.
    for (int n = 2; n <= 100; ++n) {
        candidate = parentFolder + name + " (" + std::to_string(n) + ").lnk";
        if (!PathTaken(candidate)) return candidate;
    }
    return {};
}

int UpdateFavoritesAfterFolderRename(const std::string& favoritesFolder, const std::string& oldFolder,
                                     const std::string& newFolder, const FavoritesProgress& progress) {
    if (oldFolder.empty() || newFolder.empty()) return 0;
    const std::vector<std::string> entries = ReadFavoritesOrder(favoritesFolder);
    const std::string oldBase = os::WithSlash(oldFolder), newBase = os::WithSlash(newFolder);
    int rewritten = 0;
    // Entry 0 is passed over because OrderEntries writes the favourites folder itself first.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const std::string& link = entries[i];
        if (!os::EndsWithNoCase(link, ".lnk") || !PathTaken(link)) continue;
        // The percentage counts all entries, including the skipped ones: with six entries, i = 1
        // reports 33 and i = 5 reports 100.
        if (progress) progress("Favorites:", static_cast<int>((i + 1) * 100 / entries.size()));
        const auto data = os::ReadShortcut(link);
        if (!data || !InsideFolder(data->storedPath, oldFolder)) continue;
        // The rest keeps its own form: a target stored with or without a trailing "/".
        const std::string& target = data->storedPath;
        // The slash added to the target matters when it equals the old folder: "/p/Photos" has 9
        // characters and oldBase 10, so substr on the bare target would throw. With the slash the
        // rest is empty and the result is newBase.
        std::string moved = newBase + os::WithSlash(target).substr(oldBase.size());
        if (target.back() != '/') moved = os::WithoutSlash(moved);
        if (os::CreateShortcut(moved, {}, link)) ++rewritten;
    }
    return rewritten;
}

int UpdateFavoritesAfterFolderRename(const std::string& oldFolder, const std::string& newFolder,
                                     const FavoritesProgress& progress) {
    return UpdateFavoritesAfterFolderRename(FavoritesFolder(), oldFolder, newFolder, progress);
}

std::string FavoritesFolder() {
    return os::WithSlash(os::SettingsFolder()) + "Favorites/";
}

std::vector<Bookmark> ParseBookmarks(const std::string& text) {
    std::vector<Bookmark> marks;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // For a last line without a line break this lands past the end of the text and stops the
        // loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("file://", 0) != 0) continue;
        // Blanks inside the address are percent-encoded, so the first plain space starts the
        // label.
        const std::size_t space = line.find(' ');
        std::string url = line.substr(7, space == std::string::npos ? std::string::npos : space - 7);
        // "file://host/path": only the local host (empty or "localhost") names a folder here.
        const std::size_t slash = url.find('/');
        if (slash == std::string::npos) continue;
        const std::string host = url.substr(0, slash);
        if (!host.empty() && host != "localhost") continue;
        Bookmark b;
        // Decoding comes after the splitting, so an encoded blank or slash cannot act as a
        // separator.
        b.folder = os::WithoutSlash(os::PercentDecode(url.substr(slash)));
        b.label = space == std::string::npos ? std::string() : Trim(line.substr(space + 1));
        if (b.label.empty()) b.label = b.folder == "/" ? "/" : os::NameOf(b.folder);
        marks.push_back(std::move(b));
    }
    return marks;
}

std::string BookmarksFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative value is ignored like an unset one, as the XDG base directory rules ask.
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        // Building a std::string from a null pointer is undefined, hence the empty text when HOME
        // is unset.
        base = std::string(home ? home : "") + "/.config";
    }
    return os::WithSlash(base) + "gtk-3.0/bookmarks";
}

bool ReadBookmarks(const std::string& file, std::vector<Bookmark>& bookmarks) {
    std::string text;
    if (!os::ReadWholeFile(file, text, 1u << 20)) return false;
    // The caller's list is replaced only after a successful read; on false it keeps its old
    // contents.
    bookmarks = ParseBookmarks(text);
    return true;
}

}  // namespace browser
