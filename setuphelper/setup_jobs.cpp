// setup_jobs.cpp — the parameter file and the four jobs of the setup helper.
#include "setuphelper/setup_jobs.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/pending_deletions.h"
#include "platform/os/shortcuts.h"
#include "platform/vcl/base/registry.h"

namespace setuphelper {

namespace {

// The names this program goes by here: the viewer's executable and the library beside it.
constexpr const char* kViewerName = "ZARNELL";
constexpr const char* kProductName = "TOLVARO";
constexpr const char* kProductLibrary = "libTolvaro.so";
constexpr const char* kMonitorDescription = "THIS PROGRAM MONITORS FILES";

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// %NAME% replaced by the variable's value; a name without a value stays as written.
std::string ExpandPercentVariables(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto open = text.find('%', i);
        if (open == std::string::npos) break;
        const auto close = text.find('%', open + 1);
        if (close == std::string::npos) break;
        out.append(text, i, open - i);
        const std::string name = text.substr(open + 1, close - open - 1);
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value) {
            out += value;
            i = close + 1;
        } else {
            out += '%';  // the closing sign may open the next name
            i = open + 1;
            out.append(text, i, close - i);
            i = close;
        }
    }
    out.append(text, i, std::string::npos);
    return out;
}

}  // namespace

bool ReadParameterFile(const std::string& path, std::array<std::string, 5>& lines) {
    for (auto& line : lines) line.clear();
    std::string text;
    if (path.empty() || !os::ReadWholeFile(path, text)) return false;
    const std::vector<std::string> all = SplitLines(text);
    for (std::size_t i = 0; i < lines.size() && i < all.size(); ++i) lines[i] = all[i];
    return true;
}

std::vector<std::string> ReadParameterList(const std::string& path) {
    std::string text;
    if (path.empty() || !os::ReadWholeFile(path, text)) return {};
    return SplitLines(text);
}

bool CreateShellLink(const std::string& target, const std::string& arguments, const std::string& linkPath,
                     const std::string& description) {
    // The argument text is handed on as one argument ("/Monitor"): splitting it at blanks
    // would break an argument that is a path with blanks in it.
    std::vector<std::string> args;
    if (!arguments.empty()) args.push_back(arguments);
    return os::CreateShortcut(target, args, linkPath, description);
}

bool GetShortcutInfo(const std::string& link, std::string& target, std::string& description) {
    target.clear();
    description.clear();
    const auto data = os::ReadShortcut(link);
    if (!data) return false;
    target = ExpandPercentVariables(data->target);
    description = data->description;
    return true;
}

// One point for each sign: the monitor's description; the product library beside the target;
// the target named as the viewer or the product; the target named as the program given; the
// target's folder named after the product. Names are compared without regard to case, as the
// shortcut may come from a Windows copy.
int ProgramShortcutScore(const std::string& link, const std::string& programPath) {
    std::string target, description;
    if (!GetShortcutInfo(link, target, description)) return 0;
    const std::string upperTarget = os::AsciiUpper(target);
    const std::string targetName = os::NameOf(upperTarget);
    const std::string targetFolder = os::ParentOf(target);
    int score = 0;
    if (Contains(os::AsciiUpper(description), kMonitorDescription)) ++score;
    if (!target.empty() && os::FileExists(os::WithSlash(targetFolder) + kProductLibrary)) ++score;
    if (targetName == kViewerName) ++score;
    if (targetName == kProductName) ++score;
    if (!targetName.empty() && targetName == os::AsciiUpper(os::NameOf(programPath))) ++score;
    if (Contains(os::AsciiUpper(os::NameOf(targetFolder)), kProductName)) ++score;
    return score;
}

bool IsProgramShortcut(const std::string& link, const std::string& programPath) {
    return ProgramShortcutScore(link, programPath) >= 2;
}

bool SetUninstallCommand(const std::string& keyName, const std::string& programPath,
                         const std::string& switchText, const std::string& valueName,
                         const std::string& oldValueName) {
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;  // the machine copy of the key cannot be written here
        if (!reg.OpenKey(std::string(kUninstallKey) + "\\" + keyName, false)) return false;
        const std::string current = reg.ReadString(valueName);
        if (!Contains(current, switchText)) {
            reg.WriteString(valueName, programPath + " " + switchText);
            reg.WriteString(oldValueName, current);
        }
        reg.CloseKey();
        return true;
    } catch (...) {
        // Boundary: a registry store that cannot be read or written is the "not changed" answer.
        return false;
    }
}

int DeleteAfterReboot(const std::vector<std::string>& paths) {
    // Only listed, never deleted now: the viewer that asked is still running and may hold
    // these files until it ends.
    return os::SchedulePendingDeletions(paths, false);
}

int RemoveProgramShortcuts(const std::string& shortcutPath, const std::string& programPath) {
    namespace fs = std::filesystem;
    const std::string folder = os::ParentOf(shortcutPath);
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        if (it->is_directory(ec)) continue;
        if (os::IsShortcutPath(path) && IsProgramShortcut(path, programPath)) found.push_back(path);
    }
    int removed = 0;
    for (const auto& path : found) {
        if (::unlink(path.c_str()) == 0)
            ++removed;
        else
            DeleteAfterReboot({path});
    }
    return removed;
}

JobResult RunJob(const std::string& switchText, const std::string& parameterFile) {
    // The switch is compared upper-cased; the path is used as given, since names here are
    // case-sensitive.
    const std::string job = os::AsciiUpper(switchText);
    if (job != kMonitorYes && job != kMonitorNo && job != kUninstallSet && job != kDeleteAfterReboot)
        return JobResult::UnknownSwitch;
    // The parameter file too must be named by an absolute path: a relative one would be read
    // from whatever folder the helper happens to run in.
    if (!IsAbsolute(parameterFile)) return JobResult::Refused;
    std::array<std::string, 5> l;
    ReadParameterFile(parameterFile, l);  // an unreadable file leaves the lines empty

    if (job == kMonitorYes) {
        if (!IsAbsolute(l[0]) || !IsAbsolute(l[2])) return JobResult::Refused;
        os::ForceDirectories(os::ParentOf(l[2]));
        CreateShellLink(l[0], l[3], l[2], l[1]);
        return JobResult::Done;
    }
    if (job == kMonitorNo) {
        // Without both paths the folder searched would be whatever folder we run in.
        if (!IsAbsolute(l[0]) || !IsAbsolute(l[2])) return JobResult::Refused;
        RemoveProgramShortcuts(l[2], l[0]);
        return JobResult::Done;
    }
    if (job == kUninstallSet) {
        // The entry's name is one key below the uninstall key, never a path to another key.
        if (!IsAbsolute(l[0]) || l[1].empty() || Contains(l[1], "\\") || Contains(l[1], "/") ||
            l[2].empty() || l[3].empty() || l[4].empty())
            return JobResult::Refused;
        SetUninstallCommand(l[1], l[0], l[2], l[3], l[4]);
        return JobResult::Done;
    }
    if (job == kDeleteAfterReboot) {
        std::vector<std::string> paths;
        for (const auto& line : ReadParameterList(parameterFile)) {
            if (line.empty()) continue;
            if (!IsAbsolute(line)) return JobResult::Refused;  // refuse the whole list, list nothing
            paths.push_back(line);
        }
        if (paths.empty()) return JobResult::Refused;
        DeleteAfterReboot(paths);
        return JobResult::Done;
    }
    return JobResult::UnknownSwitch;
}

}  // namespace setuphelper
