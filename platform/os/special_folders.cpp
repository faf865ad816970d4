// special_folders.cpp — XDG base and user folders, the program's own folders.
#include "platform/os/special_folders.h"

#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/run_temp_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <vector>

namespace os {

namespace {

// Works out folder paths as text, from the environment first and from fixed places under the home
// folder otherwise. This helper gives an empty string for a variable that is unset or relative,
// which the base-folder functions take as the sign to fall back. The program's own folders are
// built on those bases, so a changed variable moves them together. User folders go through
// UserDir, which looks in user-dirs.dirs before using its default. Results end with "/", because
// callers append names directly.
std::string AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

std::string UserDir(const std::string& key, const char* fallback) {
    const std::string home = WithoutSlash(HomeFolder());
    std::string text;
    // A file that cannot be read, or has no valid line for this key, leads to the default name
    // under the home folder.
    if (ReadWholeFile(ConfigHome() + "user-dirs.dirs", text, 1 << 20)) {
        const std::string dir = UserDirFromText(text, key, home);
        if (!dir.empty()) return WithSlash(dir);
    }
    return WithSlash(home + "/" + fallback);
}

}  // namespace

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return WithSlash(home);
    // Asked when HOME is unset or relative. The user may have no entry in the password database,
    // so both the record and its folder are tested before the root is taken as the last resort.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return WithSlash(pw->pw_dir);
    return "/";
}

std::string ConfigHome() {
    const std::string v = AbsoluteEnv("XDG_CONFIG_HOME");
    return v.empty() ? HomeFolder() + ".config/" : WithSlash(v);
}

std::string DataHome() {
    const std::string v = AbsoluteEnv("XDG_DATA_HOME");
    return v.empty() ? HomeFolder() + ".local/share/" : WithSlash(v);
}

std::string CacheHome() {
    const std::string v = AbsoluteEnv("XDG_CACHE_HOME");
    return v.empty() ? HomeFolder() + ".cache/" : WithSlash(v);
}

std::string UserFileDialogFolder(const std::vector<std::string>& wanted) {
    // Places are compared by their resolved paths, so a wanted folder that is a link into the
    // program's tree is recognised as well.
    const std::string program = RealPathOf(ProgramFolder());
    const std::string programTree = ParentOf(WithoutSlash(program));
    // The temporary folder the program's own temporary files go to.
    const std::string temporary = RealPathOf(SystemTempBase());
    const auto ours = [&](const std::string& real) {
        // The tree is the folder above the program's: "/opt/app" for a program in "/opt/app/bin".
        // For a program directly below the root the tree would be "/", which contains every folder
        // and would rule them all out, so it is not used.
        return PathIsWithin(real, program) || (programTree != "/" && PathIsWithin(real, programTree)) ||
               PathIsWithin(real, temporary);
    };
    for (const std::string& folder : wanted) {
        if (folder.empty() || folder[0] != '/' || !DirectoryExists(folder)) continue;
        // The resolved form serves the test alone; the folder is returned as the caller spelled
        // it.
        if (!ours(RealPathOf(folder))) return WithSlash(folder);
    }
    const std::string documents = DocumentsFolder();
    return DirectoryExists(documents) ? documents : HomeFolder();
}

std::string ProgramFolder() {
    std::vector<char> buf(PATH_MAX + 1);
    // On Linux this link names the running executable, whatever the current folder is. The count
    // is needed because readlink does not end the text with a zero.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return WithSlash(AbsolutePath("."));
    return WithSlash(ParentOf(std::string(buf.data(), static_cast<std::size_t>(n))));
}

std::string ProgramDataFolder() {
    return ProgramDataFolderOf(ProgramFolder());
}

std::string ProgramDataFolderOf(const std::string& programFolder) {
    // For "/usr/bin/" this gives "/usr/share/k7tolvaro/". The argument must end with "/" or be
    // empty, as ".." is appended directly to it.
    const std::string shared = WithSlash(AbsolutePath(programFolder + "../share/k7tolvaro"));
    struct stat st {};
    return ::stat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? shared : programFolder;
}

std::string SettingsFolder() {
    return ConfigHome() + "Brontel/K7Tolvaro/";
}
std::string CommonDataFolder() {
    return DataHome() + "Brontel/";
}
std::string ThumbnailCacheFolder() {
    return CacheHome() + "Brontel/ThumbnailCacheV1/";
}
std::string DocumentsFolder() {
    return UserDir("XDG_DOCUMENTS_DIR", "Documents");
}
std::string PicturesFolder() {
    return UserDir("XDG_PICTURES_DIR", "Pictures");
}
std::string DesktopFolder() {
    return UserDir("XDG_DESKTOP_DIR", "Desktop");
}
// AutostartEntryFor compares against this folder, so a change here also changes which shortcuts
// are stored as desktop entries.
std::string StartupFolder() {
    return ConfigHome() + "autostart/";
}

std::string UserDirFromText(const std::string& text, const std::string& key, const std::string& home) {
    std::string found;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        // The last line may lack a line end; it then runs to the end of the text.
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        line = line.substr(first);
        // Including "=" in the comparison keeps a longer key that begins with the same letters
        // from matching.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value = line.substr(key.size() + 1);
        // The closing quote must be the last character for the test below, so trailing blanks and
        // the "\r" of a Windows line end go first.
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        // The length test stops a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        std::string raw;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            // A backslash makes the next character literal. One standing just before the closing
            // quote is kept itself, so the quote is never taken into the value.
            if (value[i] == '\\' && i + 2 < value.size()) ++i;
            raw += value[i];
        }
        // Only "$HOME/…" and absolute paths are valid values.
        std::string path;
        // substr(5) below drops "$HOME" but keeps the slash: "$HOME/Pictures" with home "/home/u"
        // gives "/home/u/Pictures". Other relative values are skipped and leave an earlier valid
        // line in force.
        if (raw == "$HOME" || raw == "$HOME/")
            path = home;
        else if (raw.rfind("$HOME/", 0) == 0)
            path = WithoutSlash(home) + raw.substr(5);
        else if (!raw.empty() && raw[0] == '/')
            path = raw;
        else
            continue;
        found = WithoutSlash(path);  // the last valid line wins, as with a shell
    }
    return found;
}

}  // namespace os
