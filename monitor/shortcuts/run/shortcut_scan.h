// shortcut_scan.h — TThreadFolders, the worker thread that finds every shortcut file under the
// monitor's roots: one scan at a time, one step below normal priority, each root scanned without
// leaving its file system, excluded folders passed over, stopped on request. It reports to the
// owner's thread: a status every 50 items, and its results (or that it was stopped) at its end.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace monitor {

struct ShortcutScanResults {
    bool finished = false;  // every root scanned without being stopped
    std::vector<std::string> links;
    std::vector<std::string> targets;  // empty when the link could not be read
    std::vector<std::int32_t> dates;
};

struct ShortcutScanRequest {
    std::vector<std::string> drives;  // roots ending in "/"
    std::string skipText;             // SkipText of the roots not scanned
    // Made on the owner's thread, used only by the scan: whether the folder of a path is excluded
    // (the thread's own copy of the exclusion lists with their caches). Empty: nothing excluded.
    std::function<bool(const std::string& path)> excluded;
    // Whether a root's drive is ready. Empty: the drive guard.
    std::function<bool(const std::string& root)> driveReady;
};

class TThreadFolders {
public:
    // status(item path, count) every 50 items and done(results) run on the thread that made the
    // scan, through its event loop. The scan starts at once.
    TThreadFolders(ShortcutScanRequest request,
                   std::function<void(const std::string& path, int count)> status,
                   std::function<void(ShortcutScanResults results)> done);
    // Tells the scan to stop and waits for it; a done report not yet delivered is dropped.
    ~TThreadFolders();
    TThreadFolders(const TThreadFolders&) = delete;
    TThreadFolders& operator=(const TThreadFolders&) = delete;

    void Stop() { stop_ = true; }
    bool Stopping() const { return stop_; }
    // Waits until the thread has ended (tests).
    void Wait();

private:
    void Execute(ShortcutScanRequest request);

    std::atomic<bool> stop_{false};
    std::unique_ptr<QObject> context_;  // the owner's thread receives the reports through it
    std::function<void(const std::string&, int)> status_;
    std::function<void(ShortcutScanResults)> done_;
    std::thread thread_;
};

}  // namespace monitor
