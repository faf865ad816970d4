// shortcuts.cpp — symbolic-link shortcuts, autostart desktop entries, Windows link files.
#include "platform/os/shortcuts.h"

#include "platform/os/desktop_entry.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/shell_link_file.h"
#include "platform/os/special_folders.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <random>

namespace os {

namespace {

// Creates, reads and retargets shortcuts, which are kept either as a symbolic link or as a desktop
// entry. AutostartEntryFor makes the choice: a non-empty result means the path lies in the
// autostart folder and an entry may stand for it. Links are written through ReplaceWithSymlink and
// entries through WriteEntry. ReadShortcut and RetargetShortcut use the same test to pick the
// form, so the two must change together. This limit is passed to each read of a shortcut file.
constexpr std::uint64_t kMaxShortcutFile = 1u << 20;

// A Windows path ("C:\…", "\\server\share") stays as written; anything else is made absolute.
bool IsWindowsPath(const std::string& path) {
    return (path.size() >= 2 && path[1] == ':') || path.rfind("\\\\", 0) == 0;
}

// A relative text stored in a symbolic link is followed from the link's own folder, not from the
// caller's current one, so it is made absolute before it is saved. Windows paths do not start with
// "/" and would be spoiled by that step.
std::string AbsoluteTarget(const std::string& target) {
    if (target.empty() || target[0] == '/' || IsWindowsPath(target)) return target;
    return AbsolutePath(target);
}

// Cuts the ending by its length: "Monitor.lnk" has 11 characters and keeps the first 7. Both
// "Monitor.lnk" and "Monitor.desktop" therefore lead to the same entry name.
std::string StemOfShortcut(const std::string& name) {
    if (EndsWithNoCase(name, ".lnk")) return name.substr(0, name.size() - 4);
    if (EndsWithNoCase(name, ".desktop")) return name.substr(0, name.size() - 8);
    return name;
}

bool ReplaceWithSymlink(const std::string& linkFile, const std::string& target) {
    // One generator for each thread, so concurrent calls share no generator state and need no
    // lock.
    static thread_local std::mt19937 rng{std::random_device{}()};
    const std::string folder = WithSlash(ParentOf(linkFile));
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary link is made in the same folder because rename cannot cross file systems.
        // Cutting the name to 180 bytes leaves room for the dot, the marker and up to six digits:
        // 194 bytes at most, below the usual limit of 255.
        const std::string temp =
            folder + "." + NameOf(linkFile).substr(0, 180) + ".k7link" + std::to_string(rng() % 1000000);
        if (::symlink(target.c_str(), temp.c_str()) != 0) {
            // The name is taken, so another number is drawn. Any other error would come back on
            // the next attempt too, and ends the loop.
            if (errno == EEXIST) continue;
            return false;
        }
        // symlink refuses a name that exists, while rename replaces it in one step. It replaces an
        // old link itself and leaves what that link pointed to alone.
        if (::rename(temp.c_str(), linkFile.c_str()) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
        return true;
    }
    return false;
}

bool WriteEntry(const std::string& path, const DesktopEntry& entry) {
    return ForceDirectories(ParentOf(path)) && WriteFileAtomically(path, FormatDesktopEntry(entry), 0644);
}

std::optional<ShortcutData> FromEntry(const DesktopEntry& entry) {
    ShortcutData data;
    data.target = entry.program;
    data.storedPath = entry.program;
    data.arguments = entry.arguments;
    data.description = entry.comment;
    return data;
}

std::optional<ShortcutData> ReadEntryFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text, kMaxShortcutFile)) return std::nullopt;
    auto entry = ParseDesktopEntry(text);
    if (!entry) return std::nullopt;
    return FromEntry(*entry);
}

}  // namespace

std::string AutostartEntryFor(const std::string& linkFile) {
    if (linkFile.empty()) return {};
    // The parent folder is resolved, not the file: resolving a link would lead to the folder of
    // its target. With both sides resolved, a configuration folder reached through a symbolic link
    // still matches.
    const std::string folder = RealPathOf(ParentOf(AbsolutePath(linkFile)));
    if (folder != WithoutSlash(RealPathOf(StartupFolder()))) return {};
    return WithSlash(folder) + StemOfShortcut(NameOf(linkFile)) + ".desktop";
}

bool IsShortcutPath(const std::string& path) {
    // A ".lnk" name counts in any folder, without a look at the disk. A ".desktop" name counts
    // just in the autostart folder, as such files elsewhere are ordinary files.
    return EndsWithNoCase(path, ".lnk") ||
           (EndsWithNoCase(path, ".desktop") && !AutostartEntryFor(path).empty());
}

bool CreateShortcut(const std::string& target, const std::vector<std::string>& arguments,
                    const std::string& linkFile, const std::string& description) {
    if (target.empty() || linkFile.empty()) return false;
    const std::string entryPath = AutostartEntryFor(linkFile);
    if (!entryPath.empty()) {
        DesktopEntry entry;
        entry.name = StemOfShortcut(NameOf(linkFile));
        entry.comment = description;
        entry.program = AbsoluteTarget(target);
        entry.arguments = arguments;
        return WriteEntry(entryPath, entry);
    }
    return ReplaceWithSymlink(linkFile, AbsoluteTarget(target));
}

std::optional<ShortcutData> ReadShortcut(const std::string& linkFile) {
    if (linkFile.empty()) return std::nullopt;
    struct stat st {};
    // lstat looks at the link itself, so a link whose target is gone still exists here and can be
    // read or retargeted.
    const bool exists = ::lstat(linkFile.c_str(), &st) == 0;
    const std::string entryPath = AutostartEntryFor(linkFile);
    // For "Monitor.lnk" in the autostart folder the entry is read when no such file exists. If
    // there is one, that file is read below as a shortcut of its own.
    if (!entryPath.empty() && (!exists || EndsWithNoCase(linkFile, ".desktop")))
        return ReadEntryFile(entryPath);
    if (!exists) return std::nullopt;

    if (S_ISLNK(st.st_mode)) {
        std::string raw(PATH_MAX + 1, '\0');
        // readlink adds no ending zero, so the returned count gives the length.
        const ssize_t n = ::readlink(linkFile.c_str(), raw.data(), raw.size() - 1);
        if (n <= 0) return std::nullopt;
        raw.resize(static_cast<std::size_t>(n));
        ShortcutData data;
        data.storedPath = raw;
        // storedPath keeps the link's own text, such as "../b.jpg", while target is worked out
        // from the folder that holds the link.
        data.target = raw[0] == '/' || IsWindowsPath(raw)
                          ? raw
                          : AbsolutePath(WithSlash(ParentOf(AbsolutePath(linkFile))) + raw);
        return data;
    }
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    std::string bytes;
    if (!ReadWholeFile(linkFile, bytes, kMaxShortcutFile)) return std::nullopt;
    auto link = ParseShellLink(bytes);
    if (!link) return std::nullopt;
    ShortcutData data;
    data.target = link->target;
    data.storedPath = link->target;
    data.description = link->description;
    if (!link->arguments.empty()) data.arguments.push_back(link->arguments);
    return data;
}

bool RetargetShortcut(const std::string& linkFile, const std::string& newTarget) {
    if (newTarget.empty()) return false;
    const std::string entryPath = AutostartEntryFor(linkFile);
    struct stat st {};
    const bool exists = ::lstat(linkFile.c_str(), &st) == 0;
    if (!entryPath.empty() && (!exists || EndsWithNoCase(linkFile, ".desktop"))) {
        std::string text;
        if (!ReadWholeFile(entryPath, text, kMaxShortcutFile)) return false;
        auto entry = ParseDesktopEntry(text);
        if (!entry) return false;
        // The other fields of the parsed entry, its arguments among them, are written back as they
        // were read.
        entry->program = AbsoluteTarget(newTarget);
        return WriteEntry(entryPath, *entry);
    }
    if (!exists) return false;
    if (!S_ISLNK(st.st_mode)) {
        // Only a Windows-made link file may be replaced; any other file is not a shortcut.
        std::string bytes;
        if (!S_ISREG(st.st_mode) || !ReadWholeFile(linkFile, bytes, kMaxShortcutFile) ||
            !LooksLikeShellLink(bytes))
            return false;
    }
    return ReplaceWithSymlink(linkFile, AbsoluteTarget(newTarget));
}

bool ResolveShortcut(const std::string& linkFile, ShortcutData& data, int& status) {
    // Set before reading, so a caller that gets false still finds a defined status; `data` is then
    // left unchanged.
    status = kShortcutTargetMissing;
    auto read = ReadShortcut(linkFile);
    if (!read) return false;
    data = *read;
    struct stat st {};
    // A Windows path is reported as missing without a lookup, since it names nothing on this
    // system. stat follows links, so a chain of them must end at something that exists.
    status = !IsWindowsPath(data.target) && ::stat(data.target.c_str(), &st) == 0 ? kShortcutResolved
                                                                                  : kShortcutTargetMissing;
    return true;
}

}  // namespace os
