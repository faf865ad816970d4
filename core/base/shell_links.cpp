// shell_links.cpp — the shortcut operations over the platform's shortcut files.
#include "core/base/shell_links.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include <sys/stat.h>
#include <vector>

#include "core/base/drive_guard.h"
#include "core/base/text_helpers.h"
#include "core/base/windows_version.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/shortcuts.h"

namespace core {

namespace {

// The cursor of a resolve mode, shown while the target is looked for and restored on every path.
class ResolveCursor {
public:
    // Modes outside 2 to 4 show no cursor. Override cursors belong to the GUI application and its
    // thread, so elsewhere the object stays idle and set_ remains false.
    explicit ResolveCursor(int mode) {
        if (mode < 2 || mode > 4) return;
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!app || QThread::currentThread() != app->thread()) return;
        QGuiApplication::setOverrideCursor(QCursor(mode == 2 ? Qt::BusyCursor : Qt::WaitCursor));
        set_ = true;
    }
    ~ResolveCursor() {
        // Qt keeps override cursors on a stack; restoring without having set one would take off
        // somebody else's.
        if (set_) QGuiApplication::restoreOverrideCursor();
    }
    ResolveCursor(const ResolveCursor&) = delete;
    ResolveCursor& operator=(const ResolveCursor&) = delete;

private:
    bool set_ = false;
};

bool IsWindowsMadeLink(const std::string& linkFile) {
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link named ".lnk" is not a regular file and
    // answers false.
    return ::lstat(linkFile.c_str(), &st) == 0 && S_ISREG(st.st_mode) && os::EndsWithNoCase(linkFile, ".lnk");
}

bool TargetFound(const std::string& target) {
    // Only absolute targets count; a relative one would be looked up from the current folder, not
    // from the link's.
    return !target.empty() && target[0] == '/' && (FileExists(target) || DirectoryExists(target));
}

std::vector<std::string> SplitArguments(const std::string& arguments) {
    std::vector<std::string> list;
    std::size_t pos = 0;
    std::string token;
    while (NextCommandLineToken(arguments, pos, token)) list.push_back(token);
    return list;
}

}  // namespace

bool CreateShortcut(const std::string& target, const std::string& arguments, const std::string& linkFile,
                    const std::string& description) {
    std::string link = linkFile;
    // The mapping changes its argument, hence the copy. Creating, resolving and retargeting all
    // apply it, so they reach the same file.
    MapLinkToVirtualStore(link);
    return os::CreateShortcut(target, SplitArguments(arguments), link, description);
}

bool ResolveShortcut(const std::string& linkFile, std::string& target, std::string& description, int& status,
                     std::string& storedPath, bool doResolve, int mode) {
    std::string link = linkFile;
    MapLinkToVirtualStore(link);
    // The results are reset before the file is read. A shortcut that cannot be read therefore
    // returns false with status 0, so the status alone does not tell success.
    status = kResolvedFirstTry;
    storedPath.clear();
    target.clear();
    description.clear();

    const auto data = os::ReadShortcut(link);
    if (!data) return false;
    bool ok = true;
    // With any other mode the target is not checked: the call succeeds with status 0 and an empty
    // storedPath, even when the target is gone.
    if (doResolve && mode > 0 && mode <= 4) {
        // Lives to the end of this block, so the cursor covers both looks at the target.
        ResolveCursor cursor(mode);
        storedPath = data->storedPath;
        if (!TargetFound(data->target)) {
            // Stands unless the second look succeeds. That look checks the same target again
            // without rereading the shortcut.
            status = kResolveFailed;
            // The second look: a target whose drive has just come up is found now.
            ok = TargetFound(data->target);
            if (ok) status = kResolvedSecondTry;
        }
    }
    // After a failed search target and description stay empty; storedPath still tells where the
    // shortcut pointed.
    if (ok) {
        target = data->target;
        description = data->description;
    }
    // %NAME% references belong to the Windows link format; a symbolic link's target is literal.
    if (!target.empty() && IsWindowsMadeLink(link)) ExpandEnvVars(target);
    return ok;
}

// path changes only after success. With mode 0 success means that the shortcut was read, so the
// new path may name something that does not exist.
bool ResolveIfShortcut(std::string& path, int mode) {
    if (!os::EndsWithNoCase(path, ".lnk")) return false;
    std::string target, description, storedPath;
    int status = 0;
    if (!ResolveShortcut(path, target, description, status, storedPath, true, mode)) return false;
    path = target;
    return true;
}

bool RetargetShortcut(const std::string& linkFile, const std::string& oldPath, const std::string& newPath,
                      bool onlyIfOld) {
    std::string link = linkFile;
    MapLinkToVirtualStore(link);
    // Read even when onlyIfOld is false, so a shortcut that cannot be read is refused before
    // anything is written.
    const auto data = os::ReadShortcut(link);
    if (!data) return false;
    // A relative link is compared by what it points at as well as by its stored text.
    if (onlyIfOld && data->storedPath != oldPath && data->target != oldPath) return true;
    return os::RetargetShortcut(link, newPath);
}

void GetFileSizeDateAttr(const std::string& path, std::int64_t& size, std::int32_t& dosDate, int& attr,
                         int resolveLink) {
    std::string local = path;
    // The answer is ignored on purpose of the fallback: when the shortcut cannot be read, local
    // keeps the ".lnk" path and the facts are those of the link.
    if (resolveLink == 1 && os::EndsWithNoCase(local, ".lnk")) ResolveIfShortcut(local, kResolveReadOnly);
    // Set before the early returns below, which leave these values as the "not found" answer.
    size = 0;
    dosDate = -1;
    attr = -1;
    if (local.empty() || IsDriveNotReady(local)) return;
    os::EntryFacts facts;
    if (!os::StatEntry(local, facts)) return;
    size = facts.size;
    dosDate = os::DosDateTimeOf(facts.modified);
    attr = facts.attr;
}

}  // namespace core
