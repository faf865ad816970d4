// monitor_protocol.cpp — the command table, the drive reply, the broadcast, the instance tests
// and CheckForAutoLoad.
#include "monitor/monitor_protocol.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/base/change_entries.h"
#include "core/base/field_escape.h"
#include "core/base/single_instance.h"
#include "core/base/windows_version.h"
#include "core/files/rename_monitor_slots.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "monitor/monitor_settings.h"
#include "platform/os/named_mutex.h"
#include "platform/os/path_tools.h"
#include "platform/os/processes.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/application.h"

namespace monitor {

namespace {

// Carries the talk between viewers and the monitor. On the monitor's side a message and its
// parameters are decoded into a MonitorAction, and the watched roots are written as reply text; on
// the asker's side that text is parsed back and paths are tested against it. Other functions look
// for a running copy, post to the sockets in the runtime folder, and start the monitor when the
// settings want it. Part of what CheckForAutoLoad calls can be swapped through one static
// AutoLoadServices, held here.
AutoLoadServices& LoadServices() {
    static AutoLoadServices services;
    return services;
}

// Both signs of a running copy, its mutex and its window, are handed to
// core::FindAndActivateInstance; with activate set, the copy found is also brought forward.
bool IsInstanceLoaded(const char* mutexName, const char* windowClass, bool activate) {
    os::NamedMutex mutex(mutexName);
    core::InstanceWindow window;
    const bool found = core::FindAndActivateInstance(windowClass, &mutex, window, activate);
    // This is only a test, so the mutex is let go before returning; if it stayed held, this
    // process could look like the running copy to the next one that asks.
    mutex.Unlock();
    return found;
}

}  // namespace

UINT MonitorMessage() {
    return RegisterWindowMessage(core::kMonitorMessageName);
}

MonitorAction DecodeMonitorCommand(UINT msg, WPARAM wParam, LPARAM lParam, UINT monitorMessage,
                                   bool before2000) {
    // RegisterWindowMessage answers 0 when it fails; without the first test a message numbered 0
    // would then match and be taken as a command.
    if (msg == 0 || msg != monitorMessage) return MonitorAction::None;
    switch (wParam) {
        case kCommandQuit:
            return MonitorAction::Quit;
        case kCommandShortcutJournal:
            return before2000 ? MonitorAction::LoadMemo : MonitorAction::None;
        case kCommandAutoFix:
            if (lParam == 1) return MonitorAction::AutoFixOn;
            if (lParam == 2) return MonitorAction::AutoFixOff;
            return MonitorAction::None;
        case kCommandPing:
            return MonitorAction::SignalFlag;
        case kCommandDrives:
            return MonitorAction::AnswerDrives;
        default:
            return MonitorAction::None;
    }
}

std::string FormatDriveReply(std::vector<std::string> roots) {
    // Slashes are added before duplicates are removed, so that /mnt/a and /mnt/a/ become one root.
    // The sort must also come first, because std::unique drops only neighbouring equals.
    for (auto& r : roots) r = os::WithSlash(r);
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    std::string text;
    // The line break is added after the escaping, so it stays a plain separator that
    // ParseDriveReply can search for.
    for (const auto& r : roots) text += core::EscapeField(r) + "\n";
    return text;
}

std::vector<std::string> ParseDriveReply(const std::string& reply) {
    std::vector<std::string> roots;
    std::size_t start = 0;
    while (start < reply.size()) {
        std::size_t end = reply.find('\n', start);
        // A last line without a line break runs to the end of the text. In the 7 characters of
        // "/a/\n/b/" the second root starts at 4 and ends at 7; start then becomes 8, which ends
        // the loop.
        if (end == std::string::npos) end = reply.size();
        if (end > start)
            roots.push_back(core::UnescapeField(std::string_view(reply).substr(start, end - start)));
        start = end + 1;
    }
    return roots;
}

bool PathIsBelowRoots(const std::string& path, const std::vector<std::string>& roots) {
    return std::any_of(roots.begin(), roots.end(),
                       [&](const std::string& root) { return os::PathIsWithin(path, root); });
}

int PostToAllInstances(UINT msg, WPARAM wParam, LPARAM lParam) {
    const std::string folder = os::RuntimeFolder();
    if (folder.empty()) return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> sockets;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // A name needs at least one character before ".sock"; the length test also keeps
        // name.size() - 5 from wrapping round.
        if (name.size() < 6 || name.compare(name.size() - 5, 5, ".sock") != 0) continue;
        const std::string path = os::WithSlash(folder) + name;
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link is skipped even when it points to a
        // socket.
        if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) sockets.push_back(path);
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes the copies get the message in the order of their
    // socket paths.
    std::sort(sockets.begin(), sockets.end());
    int posted = 0;
    for (const auto& path : sockets)
        if (core::PostToInstance(core::InstanceWindow{path}, msg, wParam, lParam)) ++posted;
    return posted;
}

bool AskMonitorWatchesDrives(const std::vector<std::string>& paths, const core::SharedRequestTiming& timing) {
    if (!core::IsWin2000OrLater()) return false;
    core::InstanceWindow window;
    // No mutex is passed: the question has to be sent to a window, so a held mutex alone would not
    // help.
    core::FindInstanceWindow(core::kMonitorWindowClass, nullptr, window);
    if (!window.Valid()) return false;
    const core::SharedRequestResult r = core::AskMonitorDrives(window, timing);
    if (r.outcome == core::SharedRequestOutcome::NoBlock ||
        r.outcome == core::SharedRequestOutcome::NotAnswering)
        return false;
    // The flag came; without a tagged reply no root counts as watched.
    const std::vector<std::string> roots =
        r.Answered() ? ParseDriveReply(r.reply) : std::vector<std::string>{};
    // Both ends of a rename must be covered: with the single root /home/, a move from /home/x to
    // /mnt/x answers false. Without roots, one path is enough to make this false.
    return std::all_of(paths.begin(), paths.end(),
                       [&](const std::string& p) { return PathIsBelowRoots(p, roots); });
}

bool AskMonitorWatchesDrives(const std::string& first, const std::string& second,
                             const core::SharedRequestTiming& timing) {
    std::vector<std::string> paths;
    if (!first.empty()) paths.push_back(first);
    if (!second.empty()) paths.push_back(second);
    return AskMonitorWatchesDrives(paths, timing);
}

std::vector<std::string> PathsToAskAbout(const std::vector<std::string>& items, const std::string& first,
                                         const std::string& second) {
    std::vector<std::string> paths;
    for (const auto& item : items) {
        std::string a, b;
        // Starts at -1 so that an entry whose kind the parser leaves untouched isn't taken for a
        // rename, which is 0.
        int kind = -1;
        core::ParseChangeEntry(item, a, b, kind);
        if (kind != 0 || a.empty() || b.empty()) continue;
        paths.push_back(a);
        paths.push_back(b);
    }
    // The two single paths are only a fallback: one usable rename entry in items is enough for
    // them to be ignored.
    if (paths.empty()) {
        if (!first.empty()) paths.push_back(first);
        if (!second.empty()) paths.push_back(second);
    }
    return paths;
}

bool AskMonitorWatchesDrives(const std::vector<std::string>& items, const std::string& first,
                             const std::string& second, const core::SharedRequestTiming& timing) {
    return AskMonitorWatchesDrives(PathsToAskAbout(items, first, second), timing);
}

bool IsMonitorLoaded(bool activate) {
    return IsInstanceLoaded(core::kMonitorMutexName, core::kMonitorWindowClass, activate);
}

bool IsQXLoaded() {
    return IsInstanceLoaded(core::kViewerMutexName, core::kViewerWindowClass, true);
}

AutoLoadServices SetAutoLoadServices(AutoLoadServices services) {
    // The previous services are handed back, so a caller can restore them later by passing them in
    // again.
    return std::exchange(LoadServices(), std::move(services));
}

void CheckForAutoLoad(bool silent, bool show) {
    const AutoLoadServices& s = LoadServices();
    const bool scOff = GetMonitorSC() == core::kMonitorStateOff;
    const bool alOff = GetMonitorAL() == core::kMonitorStateOff;
    const bool after2000 = core::IsWin2000OrLater();
    // From 2000 on, either setting being off empties the journal; before 2000 only the shortcut
    // setting counts.
    if ((scOff || (after2000 && alOff)) && s.emptyShortcutJournal) s.emptyShortcutJournal();
    // From 2000 on the auto-load setting alone decides: with shortcut fixing off and auto-loading
    // on, the journal is emptied above and the monitor is still wanted. Before 2000 the shortcut
    // setting decides.
    const bool wanted = after2000 ? !alOff : !scOff;
    if (!wanted) return;
    // With show set, this test also brings a running monitor forward, so nothing more is needed
    // when it is loaded.
    const bool loaded = s.isMonitorLoaded ? s.isMonitorLoaded(show) : IsMonitorLoaded(show);
    if (loaded) return;
    const bool removable =
        s.runningFromRemovableMedia ? s.runningFromRemovableMedia() : core::IsRunningFromRemovableMedia();
    if (removable) return;
    // The message waits until the settings, a running copy and removable media have all been
    // checked, so it isn't shown when no start will follow.
    if (!silent)
        core::ShowMultiAsk(
            "Monitor not running...", "The K7 - Tolvaro system tray monitor program will now be loaded.",
            after2000
                ? "The monitoring program allows K7 - Tolvaro to know what files/folders have been "
                  "moved/renamed.\r\rThis helps in updating, its database and thumbnail caches and any "
                  "broken ShortCuts, so that they know where the source files are located."
                : "The monitoring program allows K7 - Tolvaro to keep track of what's been renamed or moved, "
                  "so that ShortCuts pointing to those files can be fixed.",
            core::mtInformation, 1, "-&Ok");
    std::vector<std::string> args{"/MonitorManualLoad"};
    if (show) args.push_back("/Show");
    const std::string program = !s.programPath.empty() ? s.programPath : Application->ExeName();
    if (s.startProgram)
        s.startProgram(program, args);
    else
        os::StartProgram(program, args);
}

}  // namespace monitor
