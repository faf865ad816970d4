// windows_version.cpp — version class, environment expansion and special folders.
#include "core/base/windows_version.h"

#include <cstdlib>

#include "core/base/text_helpers.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/registry.h"

namespace core {

// Only the Win9x id gets a branch of its own; any other platform id runs down the NT ladder, where
// the first match wins. NT 5.1 passes the "up to 4" test and gives 5, 5.3 falls through the minor
// checks to 7, and 10.0 matches nothing and gives 0.
std::uint8_t WindowsVersionClassOf(int platformId, int major, int minor) {
    if (platformId == kPlatformWin9x) {
        if (major == 4 && minor == 0) return 1;
        if ((major == 4 && minor > 0) || major > 4) return 2;
        return 1;
    }
    if (major <= 4) return 3;
    if (major == 5) {
        if (minor == 0) return 4;
        if (minor == 1) return 5;
        if (minor == 2) return 6;
        return 7;
    }
    if (major == 6) return 7;
    return 0;
}

std::uint8_t GetWindowsVersionClass() {
    const char* forced = std::getenv("K7_WINDOWS_CLASS");
    if (forced && *forced) {
        // The variable is read afresh on each call. After trimming it must be exactly one digit
        // from 0 to 7: " 7 " forces class 7, while "12" or "8" is ignored and leaves 5.
        const std::string text = TrimSpaces(forced);
        if (text.size() == 1 && text[0] >= '0' && text[0] <= '7')
            return static_cast<std::uint8_t>(text[0] - '0');
    }
    return 5;
}

bool IsWin2000OrLater() {
    const auto c = GetWindowsVersionClass();
    return c >= 4 && c <= 7;
}

bool IsWin2000ToServer2003() {
    const auto c = GetWindowsVersionClass();
    return c >= 4 && c <= 6;
}

bool IsVistaOrLater() {
    return GetWindowsVersionClass() == 7;
}

// Class 0 lies outside 4..7 too, so an unrecognised version counts as before 2000.
bool IsBefore2000() {
    return !IsWin2000OrLater();
}

std::string ExpandEnvVars(std::string& text) {
    // Unknown references are parked behind a mark that no path holds, so the loop moves on.
    constexpr char kMark = '\x01';
    constexpr int kMaxRounds = 64;  // a value that names itself would come back for ever
    // Each round restarts at the leftmost "%", which is how references inside an inserted value
    // get found. The bound counts references handled, not depth of nesting.
    for (int round = 0; round < kMaxRounds; ++round) {
        const auto first = text.find('%');
        if (first == std::string::npos) break;
        const std::string before = text.substr(0, first);
        const std::string rest = text.substr(first + 1);
        const auto second = rest.find('%');
        // Without a closing "%" the name runs to the end of the text, and only one mark is
        // written, so the text regains exactly the one "%" it had.
        const bool closed = second != std::string::npos;
        const std::string name = closed ? rest.substr(0, second) : rest;
        const std::string after = closed ? rest.substr(second + 1) : std::string();
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value && *value)
            text = before + value + after;
        else
            text = before + kMark + name + (closed ? std::string(1, kMark) : std::string()) + after;
    }
    // Turns parked references back into their written form: an unset "%NOPE%/a" was held as mark,
    // NOPE, mark, "/a" and ends as "%NOPE%/a" again.
    for (char& c : text)
        if (c == kMark) c = '%';
    return text;
}

void VirtualStorePath(std::string& path, int mode) {
    (void)path;
    (void)mode;
}

void AddPathWithVirtualStore(TStrings& list, const std::string& path) {
    if (path.empty()) return;
    // The mapping edits its argument in place, so it works on a copy and the caller's path stays
    // as it was.
    std::string mapped = path;
    VirtualStorePath(mapped, 1);
    list.Add(mapped);
}

void MapLinkToVirtualStore(std::string& path) {
    if (IsVistaOrLater()) VirtualStorePath(path, 0);
}

std::string GetMyDocumentsFolder() {
    return ExcludeTrailingSlash(os::DocumentsFolder());
}

std::string GetDesktopFolder() {
    return ExcludeTrailingSlash(os::DesktopFolder());
}

std::string GetSendToFolder() {
    return {};
}

std::string GetFavoritesFolder() {
    // Joined without a separator, so this relies on the settings folder ending in "/".
    return os::SettingsFolder() + "Favorites";
}

std::string GetInternetCacheFolder() {
    return {};
}

std::string GetLinksFolder() {
    return GetFavoritesFolder();
}

std::string GetCommonAppFolder() {
    return ExcludeTrailingSlash(os::DataHome());
}

std::string GetCommonFilesFolder() {
    return ExcludeTrailingSlash(os::DataHome());
}

std::string GetCommonStartupFolder() {
    return IncludeTrailingSlash(os::StartupFolder());
}

// Tests by doing: opens the key with creation allowed, writes to it, closes it and deletes it
// again. The result of the deletion is the answer, so being able to create the key but not remove
// it gives false.
bool HasAdminRights() {
    try {
        TRegistry reg;
        reg.RootKey = HKEY_LOCAL_MACHINE;
        if (!reg.OpenKey("\\Software\\TestRegistryAdminMode", true)) return false;
        reg.WriteString("", "Test");
        reg.WriteString("", "Dummy");
        reg.CloseKey();
        return reg.DeleteKey("\\Software\\TestRegistryAdminMode");
    } catch (...) {
        // Any failure of the write test means no administrator rights.
        return false;
    }
}

}  // namespace core
