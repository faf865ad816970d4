// shortcut_scan.cpp — the shortcut scan thread.
#include "monitor/shortcuts/run/shortcut_scan.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QMetaObject>

#include "core/base/drive_guard.h"
#include "core/files/folder_lists.h"
#include "monitor/shortcuts/shortcut_status.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/classes.h"

namespace monitor {

namespace {

// Runs a scan of several roots on a worker thread and hands what it finds back to the thread that
// made the object. The constructor starts Execute, which takes the roots one by one, filters the
// items through a callback and gathers links, targets and dates in parallel lists. Reports are
// posted as queued calls to context_, so status_ and done_ run in that thread's event loop. stop_
// is the shared flag that ends the work early; the destructor sets it and joins before the members
// go.
constexpr std::size_t kBufferChars = 2048;

// One step below normal: the thread's own nice value raised by one.
void LowerThisThreadsPriority() {
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    // getpriority may return -1 as a real nice value, so only errno, cleared first, tells a
    // failure.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, tid);
    if (errno == 0) ::setpriority(PRIO_PROCESS, tid, nice + 1);
}

}  // namespace

TThreadFolders::TThreadFolders(ShortcutScanRequest request,
                               std::function<void(const std::string&, int)> status,
                               std::function<void(ShortcutScanResults)> done)
    : context_(std::make_unique<QObject>()), status_(std::move(status)), done_(std::move(done)) {
    // Started last, because Execute uses context_, status_ and done_ at once.
    thread_ = std::thread([this, r = std::move(request)]() mutable { Execute(std::move(r)); });
}

TThreadFolders::~TThreadFolders() {
    stop_ = true;
    Wait();
}

// Does not ask the scan to stop, so unless stop_ is set it lasts until the last root is done. A
// second call finds nothing to join.
void TThreadFolders::Wait() {
    if (thread_.joinable()) thread_.join();
}

void TThreadFolders::Execute(ShortcutScanRequest request) {
    LowerThisThreadsPriority();
    // The owner waits for this thread before its context goes, so the context outlives it.
    QObject* context = context_.get();
    ShortcutScanResults results;
    bool stopped = false;
    for (const auto& drive : request.drives) {
        if (stop_) {
            stopped = true;
            break;
        }
        const std::string root = os::WithSlash(drive);
        if (SkipTextHas(request.skipText, root)) continue;
        const bool ready = request.driveReady ? request.driveReady(root) : !core::IsDriveNotReady(root);
        if (!ready) continue;
        struct stat rootStat {};
        if (::stat(root.c_str(), &rootStat) != 0) continue;

        std::string folder, name;  // the current item, cut to the buffers' size
        folder.reserve(kBufferChars);
        name.reserve(kBufferChars);
        TStringList links, targets, rejected;
        TList dates, sizes;
        core::TFolderScanRequest scan;
        scan.folder = root;
        scan.flags = core::kListShortcuts | core::kListLinkTargets;
        scan.folderMode = core::kNoFolders;
        scan.recursionMode = core::kWholeTree;
        scan.checkDrive = true;
        scan.callback = [&](const std::string& inFolder, const std::string& inName, int count, bool& abort,
                            bool& skip) {
            // Cutting affects only the path shown in the status; the checks below use the full
            // names.
            folder.assign(inFolder, 0, std::min(inFolder.size(), kBufferChars - 1));
            name.assign(inName, 0, std::min(inName.size(), kBufferChars - 1));
            if (count % 50 == 0 && status_) {
                // Copied into the queued call, since folder and name change with the next item.
                const std::string path = folder + name;
                QMetaObject::invokeMethod(
                    context, [this, path, count] { status_(path, count); }, Qt::QueuedConnection);
            }
            if (stop_) {
                abort = true;
                return;
            }
            if (inName == "." || inName == "..") return;
            struct stat st {};
            // lstat does not follow symbolic links, so a link to a folder is not taken for a
            // folder here.
            if (::lstat((inFolder + inName).c_str(), &st) != 0) {
                skip = true;
                return;
            }
            if (S_ISDIR(st.st_mode)) {
                // The scan stays on the root's file system.
                skip = st.st_dev != rootStat.st_dev;
                return;
            }
            // Only shortcut files are kept, so nothing else is listed at all.
            if (!os::EndsWithNoCase(inName, ".lnk") ||
                (request.excluded && request.excluded(inFolder + inName)))
                skip = true;
        };
        try {
            const core::TFolderScanResult r =
                core::ScanFolderIntoLists(scan, {links, dates, sizes, targets, rejected});
            (void)r;
        } catch (...) {
            // a drive that fails is passed over
        }
        for (int i = 0; i < links.Count(); ++i) {
            results.links.push_back(links[i]);
            // Filled up with an empty text so that targets keeps the same index as links.
            results.targets.push_back(i < targets.Count() ? targets[i] : std::string());
            results.dates.push_back(static_cast<std::int32_t>(dates[i]));
        }
        if (stop_) {
            stopped = true;
            break;
        }
    }
    // Read again for a stop that came after the last root. Roots passed over do not clear
    // finished.
    results.finished = !stopped && !stop_;
    if (done_)
        QMetaObject::invokeMethod(
            context, [this, r = std::move(results)]() mutable { done_(std::move(r)); }, Qt::QueuedConnection);
}

}  // namespace monitor
