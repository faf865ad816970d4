// dir_watch.h — the directory watcher: TFDirWatchXP watches one folder tree on a worker thread
// (TDirWatchThread, over inotify) and raises each change as an event on the thread that owns it,
// in the order the kernel reported them; EDirWatchError is its failure.
//
// The worker queues every change for the component and wakes its hidden window (a private object
// of the owner's thread) with one message while the queue is not empty; the window's handler runs
// the dispatcher `Notify` for what is queued, in slices of at most kDispatchSliceMs: a burst of
// thousands of changes never holds the owner's event loop longer than that at a time (the next
// slice comes after the loop's other messages and timers). A failed worker stops reading and waits
// to be freed; the owner hears of it once through OnWatchError, after the changes it queued before.
//
// How the options map to inotify: dw_file_name and dw_dir_name choose the name changes (made,
// removed, renamed, moved in or out) of files or of folders; dw_file_size and dw_file_write_date
// report a file written and closed (IN_CLOSE_WRITE) as modified; dw_file_attr,
// dw_file_creation_date and dw_file_security report IN_ATTRIB as modified. dw_file_access_date
// watches nothing: Linux tells every read rather than a changed access date, and the watcher's own
// listing of folders would flood the queue. A full queue is reported through OnNotify with action
// kActionChangesLost (0) and the folder Directory.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "monitor/watch/inotify_tree.h"
#include "platform/vcl/base/components.h"
#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/base/message_numbers.h"

class QObject;

namespace monitor {

TOLVARO_EXCEPTION(EDirWatchError, Exception);

enum class TDirWatchOption {
    dw_file_name,
    dw_dir_name,
    dw_file_attr,
    dw_file_size,
    dw_file_write_date,
    dw_file_access_date,
    dw_file_creation_date,
    dw_file_security,
};
// A set of options: bit (1 << option).
using TDirWatchOptions = std::uint32_t;
constexpr TDirWatchOptions DirWatchOption(TDirWatchOption o) {
    return TDirWatchOptions{1} << static_cast<int>(o);
}
inline constexpr TDirWatchOptions kAllDirWatchOptions = 0xFF;
// The change filter of a set of options (the members' bits: 1, 2, 4, 8, 16, 32, 64, 256).
std::uint32_t DirWatchFilter(TDirWatchOptions options);

// The message of the hidden window: changes (or a worker's failure) are queued.
inline constexpr UINT WM_DIRWATCH_NOTIFY = WM_USER + 138;
// The longest the hidden window's handler dispatches queued changes before it yields to the loop.
inline constexpr int kDispatchSliceMs = 10;

using TFileChangeNotifyEvent = std::function<void(TObject* Sender, int Action, const std::string& FileName)>;
using TFileIsValidFileExtNotifyEvent = std::function<void(const std::string& FileName, bool& IsValid)>;
using TFileRenameNotifyEvent =
    std::function<void(TObject* Sender, const std::string& OldFileName, const std::string& NewFileName)>;
using TFileRemovedNotifyEvent = std::function<void(TObject* Sender, const std::string& FileName)>;
using TFileAddedNotifyEvent =
    std::function<void(TObject* Sender, const std::string& FileName, bool ActionModified)>;
using TNotifyEventWatchError = std::function<void(TObject* Sender, int DriveNum)>;

// The name of an action for the monitor's log ("FILE_ACTION_ADDED" … "FILE_ACTION_UNKNOWN").
std::string DirWatchActionName(int action);

// The worker: watches the tree and hands each change to `notify`, a failure to `error` (both
// called on the worker thread). Creating it opens the watch of the root and may raise
// EDirWatchError; the folders below the root are watched by the thread itself.
class TDirWatchThread {
public:
    using NotifyCallback = std::function<void(const DirChange& change)>;
    using ErrorCallback = std::function<void(const std::string& message)>;

    TDirWatchThread(const TreeWatchSettings& settings, NotifyCallback notify, ErrorCallback error,
                    InotifyCalls calls = InotifyCalls::System());
    // Tells the thread to stop and waits for it.
    ~TDirWatchThread();
    TDirWatchThread(const TDirWatchThread&) = delete;
    TDirWatchThread& operator=(const TDirWatchThread&) = delete;

    void Terminate();
    // True once every folder of the tree has its watch (false on time-out or failure).
    bool WaitUntilWatching(int timeoutMs);
    bool Failed() const { return failed_.load(); }
    const std::string& Path() const { return path_; }

private:
    void Execute();
    void Fail(const std::string& message);

    std::string path_;
    InotifyTree tree_;
    NotifyCallback notify_;
    ErrorCallback error_;
    UniqueFd stopFd_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> failed_{false};
    std::mutex readyMutex_;
    std::condition_variable readyChanged_;
    bool ready_ = false;  // under readyMutex_
    std::thread thread_;
};

// The error text of a failed kernel call of the watch.
std::string DirWatchFaultText(const WatchFault& fault);

class TFDirWatchXP : public TComponent {
public:
    explicit TFDirWatchXP(TComponent* AOwner);
    ~TFDirWatchXP() override;

    // The hidden window the worker posts to (an object of the owner's thread).
    QObject* WndHandle() const;

    bool Enabled() const { return thread_ != nullptr; }
    // True starts the worker (may raise EDirWatchError, leaving the component disabled).
    void SetEnabled(bool value);
    TDirWatchOptions Options() const { return options_; }
    void SetOptions(TDirWatchOptions value);
    bool WatchSubTree() const { return watchSubTree_; }
    void SetWatchSubTree(bool value);
    // The folder with its final "/"; "./" while none is set.
    std::string Directory() const;
    void SetDirectory(const std::string& value);
    // Folders (full paths) that get no watch, each with everything below it. Set before enabling;
    // a change while enabled restarts the worker.
    const std::vector<std::string>& UnwatchedFolders() const { return unwatched_; }
    void SetUnwatchedFolders(std::vector<std::string> folders);
    // The number OnWatchError reports for this watcher (the owner's number for its root); 0 by default.
    int DriveNum() const { return driveNum_; }
    void SetDriveNum(int value) { driveNum_ = value; }
    // The message of the last failure of the worker.
    std::string LastErrorMessage() const;

    TNotifyEvent OnChange;
    TFileChangeNotifyEvent OnNotify;
    TFileIsValidFileExtNotifyEvent OnValidFileExt;
    TFileRenameNotifyEvent OnRename;
    TFileRemovedNotifyEvent OnRemoved;
    TFileAddedNotifyEvent OnAdded;
    TNotifyEventWatchError OnWatchError;

    // Raises OnChange.
    virtual void Change();
    // The dispatcher: one change of Directory + Name.
    virtual void Notify(int Action, const std::string& Name);

    // Raises the events of every change the worker has queued so far, now.
    void DispatchQueuedChanges();
    // The changes queued and not raised yet.
    std::size_t QueuedChanges() const;
    // Waits until the worker has watched the whole tree (for callers that must know it, such as
    // tests and benchmarks); false when disabled, failed or on time-out.
    bool WaitUntilWatching(int timeoutMs);
    // The kernel calls of the next worker (tests); InotifyCalls::System() by default.
    void SetInotifyCalls(InotifyCalls calls) { calls_ = std::move(calls); }

    std::string ClassName() const override { return "TFDirWatchXP"; }

private:
    class Window;
    friend class Window;
    struct Queue;
    // Raises the queued changes until the queue is empty or `sliceMs` (> 0) has passed; true when
    // the queue is empty.
    bool DispatchQueue(int sliceMs);
    // Enabled: a new worker with the current settings; then Change.
    void Restart();
    void Dispatch(const std::string& folder, int action, const std::string& name);
    void HandleChange(unsigned generation, const std::string& folder, int action, const std::string& name);

    std::shared_ptr<Queue> queue_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<TDirWatchThread> thread_;
    TDirWatchOptions options_ = kAllDirWatchOptions;
    bool watchSubTree_ = true;
    std::string directory_;
    std::vector<std::string> unwatched_;
    int driveNum_ = 0;
    InotifyCalls calls_ = InotifyCalls::System();
    // Each worker's messages carry its generation, so that a failure queued by a worker that has
    // since been replaced is not taken for the new one's.
    std::atomic<unsigned> generation_{0};
    mutable std::mutex errorMutex_;
    std::string lastError_;
    // The dispatcher's held first half of a rename.
    bool holdsOldName_ = false;
    std::string oldName_;
};

}  // namespace monitor
