// dir_watch.cpp — TFDirWatchXP, its worker thread and its hidden window.
#include "monitor/watch/dir_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QtGlobal>
#include <cerrno>
#include <chrono>
#include <deque>

#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/sysutils.h"

namespace monitor {

namespace {

// Runs one folder watch on a worker thread and turns what it reads into events on the owner's
// thread. SetEnabled creates the worker, whose constructor opens the root and whose Execute waits
// on the tree and on a stop descriptor; a change goes through Queue::Push, which wakes the hidden
// Window. The window calls DispatchQueue, and Dispatch pairs the halves of renames and raises the
// events. The queue and the last error message are shared between the threads, each under its own
// mutex. A worker keeps the settings it was started with, so a new folder or filter reaches it
// through Restart.
constexpr int kStopSliceMs = 200;

const QEvent::Type kWakeEventType = static_cast<QEvent::Type>(QEvent::User + WM_DIRWATCH_NOTIFY);

std::string OpenText(const std::string& path, int error) {
    return "Could not open directory \"" + path + "\"\r\nError code: " + std::to_string(error);
}

}  // namespace

std::uint32_t DirWatchFilter(TDirWatchOptions options) {
    std::uint32_t filter = 0;
    // Options 0 to 6 keep their bit, while option 7 skips 128 and becomes 256, as the Windows
    // change filter has it. All eight options, 0xFF, give 127 + 256 = 383; higher bits are
    // ignored.
    for (int i = 0; i < 8; ++i)
        if (options & (1u << i)) filter |= i == 7 ? 256u : (1u << i);
    return filter;
}

std::string DirWatchActionName(int action) {
    switch (action) {
        case kActionAdded:
            return "FILE_ACTION_ADDED";
        case kActionRemoved:
            return "FILE_ACTION_REMOVED";
        case kActionModified:
            return "FILE_ACTION_MODIFIED";
        case kActionRenamedOldName:
            return "FILE_ACTION_RENAMED_OLD_NAME";
        case kActionRenamedNewName:
            return "FILE_ACTION_RENAMED_NEW_NAME";
        default:
            return "FILE_ACTION_UNKNOWN";
    }
}

std::string DirWatchFaultText(const WatchFault& fault) {
    switch (fault.kind) {
        case WatchFault::None:
            return {};
        case WatchFault::Init:
            if (fault.error == ENOSYS)
                return "Could not find procedure \"inotify_init1\" in module \"libc.so.6\"";
            if (fault.error == EMFILE)
                return OpenText(fault.path, fault.error) +
                       "\r\nThe system's limit of folder watchers (fs.inotify.max_user_instances) is "
                       "reached.";
            return OpenText(fault.path, fault.error);
        case WatchFault::RootWatch:
        case WatchFault::FolderWatch:
            // inotify_add_watch gives ENOSPC when the user's watches are used up, an error usually
            // read as a full disk, so the text names the limit.
            if (fault.error == ENOSPC)
                return OpenText(fault.path, fault.error) +
                       "\r\nThe system's limit of watched folders (fs.inotify.max_user_watches) is reached.";
            return OpenText(fault.path, fault.error);
        case WatchFault::Read:
        case WatchFault::RootGone:
            return "ReadDirectoryChanges call failed. on " + fault.path + "  " + SystemErrorText(fault.error);
        case WatchFault::Wait:
            return "GetOverlappedResult call failed on " + fault.path + "  " + SystemErrorText(fault.error);
    }
    return {};
}

// ---- TDirWatchThread --------------------------------------------------------------------------

TDirWatchThread::TDirWatchThread(const TreeWatchSettings& settings, NotifyCallback notify,
                                 ErrorCallback error, InotifyCalls calls)
    : path_(settings.root),
      tree_(settings, std::move(calls)),
      notify_(std::move(notify)),
      error_(std::move(error)) {
    if (core::IsDriveNotReady(path_)) throw EDirWatchError(OpenText(path_, ENOMEDIUM));
    tree_.SetStopQuery([this] { return terminated_.load(); });
    if (WatchFault fault = tree_.OpenRoot()) throw EDirWatchError(DirWatchFaultText(fault));
    stopFd_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopFd_.Valid()) throw EDirWatchError(OpenText(path_, errno));
    // Started last, because Execute uses the tree and the stop descriptor, and because a throw
    // with the thread already running would destroy a joinable std::thread, which ends the
    // program.
    thread_ = std::thread([this] { Execute(); });
}

TDirWatchThread::~TDirWatchThread() {
    Terminate();
    if (thread_.joinable()) thread_.join();
}

void TDirWatchThread::Terminate() {
    // The flag is set before the write, so a thread woken by the descriptor finds it set. Nothing
    // reads the counter back: the descriptor stays readable, and later polls on it return at once.
    // If the write fails, the polls still time out after 200 ms and the loops see the flag.
    terminated_ = true;
    const std::uint64_t one = 1;
    if (stopFd_.Valid()) [[maybe_unused]]
        auto n = ::write(stopFd_.Get(), &one, sizeof one);
}

bool TDirWatchThread::WaitUntilWatching(int timeoutMs) {
    std::unique_lock lock(readyMutex_);
    readyChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return ready_ || failed_.load(); });
    return ready_ && !failed_;
}

void TDirWatchThread::Fail(const std::string& message) {
    {
        // failed_ is atomic, but it is set under the mutex so that a waiter cannot test it just
        // before the change and then sleep through the notification.
        std::lock_guard lock(readyMutex_);
        failed_ = true;
    }
    readyChanged_.notify_all();
    if (error_) error_(message);
}

void TDirWatchThread::Execute() {
    try {
        if (WatchFault fault = tree_.WatchTree([this] { return terminated_.load(); }))
            throw EDirWatchError(DirWatchFaultText(fault));
        {
            std::lock_guard lock(readyMutex_);
            ready_ = true;
        }
        readyChanged_.notify_all();
        std::vector<DirChange> changes;
        while (!terminated_) {
            pollfd fds[2] = {{tree_.Fd(), POLLIN, 0}, {stopFd_.Get(), POLLIN, 0}};
            const int r = ::poll(fds, 2, kStopSliceMs);
            if (r < 0) {
                if (errno == EINTR) continue;
                throw EDirWatchError(DirWatchFaultText({WatchFault::Wait, errno, path_}));
            }
            if (r == 0) continue;
            // A stop wins over changes that are waiting: they are left unread.
            if (fds[1].revents) break;
            if (fds[0].revents & (POLLERR | POLLNVAL))
                throw EDirWatchError(DirWatchFaultText({WatchFault::Wait, EIO, path_}));
            changes.clear();
            const WatchFault fault = tree_.ReadChanges(changes);
            // What was read before a fault is still delivered, so the failure comes after the
            // changes that preceded it.
            for (const auto& c : changes) notify_(c);
            if (fault) throw EDirWatchError(DirWatchFaultText(fault));
        }
    } catch (const Exception& e) {
        Fail(e.Message);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    // After a failure the thread reads no more; it only waits to be told to stop.
    while (!terminated_) {
        pollfd stop{stopFd_.Get(), POLLIN, 0};
        ::poll(&stop, 1, kStopSliceMs);
    }
}

// ---- The queue and the hidden window ---------------------------------------------------------

// One change with the folder its worker watched (so a change queued before a restart on another
// folder keeps its own path), or a worker's failure.
struct QueuedChange {
    unsigned generation = 0;
    std::shared_ptr<const std::string> folder;
    DirChange change;
    bool failed = false;
    int driveNum = 0;
};

struct TFDirWatchXP::Queue {
    std::mutex mutex;
    std::deque<QueuedChange> changes;  // under mutex
    bool wakePosted = false;           // under mutex: a wake message is on its way to the window

    // Called on the worker's thread.
    void Push(QObject* window, QueuedChange c) {
        bool wake = false;
        {
            std::lock_guard lock(mutex);
            changes.push_back(std::move(c));
            // Only the first change after the queue was drained posts a wake event: three pushes
            // before the window runs give three entries and one event. The post itself is done
            // after the lock is released.
            wake = !wakePosted;
            wakePosted = true;
        }
        if (wake) QCoreApplication::postEvent(window, new QEvent(kWakeEventType));
    }
};

class TFDirWatchXP::Window : public QObject {
public:
    explicit Window(TFDirWatchXP* owner) : owner_(owner) {}

    // One wake event runs one slice. If changes are left, the window posts the next event itself;
    // wakePosted stays true meanwhile, so the worker adds none of its own.
    bool event(QEvent* e) override {
        if (e->type() != kWakeEventType) return QObject::event(e);
        // What is left after a slice waits for the loop's next turn.
        if (!owner_->DispatchQueue(kDispatchSliceMs))
            QCoreApplication::postEvent(this, new QEvent(kWakeEventType));
        return true;
    }

private:
    TFDirWatchXP* owner_;
};

// ---- TFDirWatchXP -----------------------------------------------------------------------------

TFDirWatchXP::TFDirWatchXP(TComponent* AOwner)
    : TComponent(AOwner), queue_(std::make_shared<Queue>()), window_(std::make_unique<Window>(this)) {}

TFDirWatchXP::~TFDirWatchXP() {
    // The worker is joined first, while everything its callbacks use is alive: the window, the
    // error mutex and the last message. Left to the members' own order, the mutex and the message
    // would go before the thread.
    thread_.reset();
    window_.reset();
}

QObject* TFDirWatchXP::WndHandle() const {
    return window_.get();
}

std::string TFDirWatchXP::Directory() const {
    return directory_.empty() ? std::string("./") : directory_;
}

std::string TFDirWatchXP::LastErrorMessage() const {
    std::lock_guard lock(errorMutex_);
    return lastError_;
}

void TFDirWatchXP::SetEnabled(bool value) {
    if (value == Enabled()) return;
    if (value) {
        const unsigned generation = ++generation_;
        TreeWatchSettings settings{Directory(), watchSubTree_, DirWatchFilter(options_), unwatched_};
        QObject* window = window_.get();
        const auto folder = std::make_shared<const std::string>(Directory());
        const int driveNum = driveNum_;
        auto notify = [queue = queue_, window, generation, folder](const DirChange& c) {
            queue->Push(window, QueuedChange{generation, folder, c});
        };
        auto error = [this, queue = queue_, window, generation, folder,
                      driveNum](const std::string& message) {
            {
                // The message is stored before the failure is queued, so a handler of OnWatchError
                // can read it with LastErrorMessage.
                std::lock_guard lock(errorMutex_);
                lastError_ = message;
            }
            queue->Push(window, QueuedChange{generation, folder, {}, true, driveNum});
        };
        thread_ = std::make_unique<TDirWatchThread>(settings, notify, error, calls_);
    } else {
        // Joins the worker. Changes it has already queued stay in the queue and are still raised
        // later, but a failure it queued is dropped.
        thread_.reset();
    }
    Change();
}

void TFDirWatchXP::Restart() {
    if (!Enabled()) {
        Change();
        return;
    }
    // Needed because SetEnabled(true) returns at once while a worker exists. If the new worker
    // cannot start, the component is left disabled and the exception goes on to the caller of the
    // setter.
    thread_.reset();
    SetEnabled(true);  // raises Change
}

void TFDirWatchXP::SetOptions(TDirWatchOptions value) {
    options_ = value;
    Restart();
}

void TFDirWatchXP::SetWatchSubTree(bool value) {
    watchSubTree_ = value;
    Restart();
}

void TFDirWatchXP::SetDirectory(const std::string& value) {
    const std::string trimmed = Trim(value);
    // An empty name stays empty, and any other gets its final separator, so "/mnt/nas" and
    // "/mnt/nas/" compare as the same folder and do not restart the worker.
    const std::string folder = trimmed.empty() ? std::string() : core::AddTrailingBackslash(trimmed);
    // Paths are compared as the file system does: exactly.
    if (folder == directory_) return;
    directory_ = folder;
    Restart();
}

void TFDirWatchXP::SetUnwatchedFolders(std::vector<std::string> folders) {
    for (auto& f : folders) f = core::AddTrailingBackslash(f);
    if (folders == unwatched_) return;
    unwatched_ = std::move(folders);
    Restart();
}

void TFDirWatchXP::Change() {
    if (OnChange) OnChange(this);
}

bool TFDirWatchXP::WaitUntilWatching(int timeoutMs) {
    return thread_ && thread_->WaitUntilWatching(timeoutMs);
}

void TFDirWatchXP::DispatchQueuedChanges() {
    DispatchQueue(0);
}

std::size_t TFDirWatchXP::QueuedChanges() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->changes.size();
}

bool TFDirWatchXP::DispatchQueue(int sliceMs) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(sliceMs);
    std::unique_lock lock(queue_->mutex);
    // One change at a time, taken under the lock and raised without it (the worker keeps
    // queueing, and a handler may drain the queue itself), until the queue is empty or the
    // slice is over.
    while (!queue_->changes.empty()) {
        const QueuedChange c = std::move(queue_->changes.front());
        queue_->changes.pop_front();
        lock.unlock();
        // A fault in an event handler must not unwind through Qt's event loop: it is reported
        // and that one change is dropped.
        try {
            if (c.failed) {
                // A failure counts only if it came from the current worker; one from a worker
                // since stopped or replaced is dropped.
                if (c.generation == generation_.load() && thread_ && OnWatchError)
                    OnWatchError(this, c.driveNum);
            } else {
                HandleChange(c.generation, *c.folder, c.change.action, c.change.name);
            }
        } catch (const std::exception& ex) {
            qWarning("Directory watcher: %s", ex.what());
        }
        lock.lock();
        // The time is checked after a change has been raised, so a slice makes progress however
        // slow the handler is. A sliceMs of 0 sets no limit.
        if (sliceMs > 0 && Clock::now() >= end) break;
    }
    const bool drained = queue_->changes.empty();
    if (drained) {
        // Cleared under the same lock that found the queue empty, so the next Push is sure to post
        // a new wake event.
        queue_->wakePosted = false;
        // A burst's queue gives its memory back once it has been drained.
        std::deque<QueuedChange>().swap(queue_->changes);
    }
    return drained;
}

void TFDirWatchXP::HandleChange(unsigned /*generation*/, const std::string& folder, int action,
                                const std::string& name) {
    // Notify adds the current folder, which would be wrong for a change queued before a move to
    // another one. With "x.jpg" queued under "/a/" and the folder now "/b/", the change is still
    // reported as "/a/x.jpg".
    if (folder == Directory())
        Notify(action, name);
    else
        Dispatch(folder, action, name);
}

void TFDirWatchXP::Notify(int Action, const std::string& Name) {
    Dispatch(Directory(), Action, Name);
}

void TFDirWatchXP::Dispatch(const std::string& folder, int action, const std::string& name) {
    const std::string fileName = folder + name;
    const bool nameChange = action >= kActionAdded && action <= kActionRenamedNewName;
    if (!nameChange) {
        // Not a change of a name (lost changes, an unknown code): no name to test, and no rename
        // can span it.
        holdsOldName_ = false;
        oldName_.clear();
        if (action == kActionChangesLost)
            qWarning("Directory watcher: changes below %s were lost (the system's queue of changes ran full)",
                     folder.c_str());
        if (OnNotify) OnNotify(this, action, fileName);
        return;
    }
    bool isValid = true;
    if (OnValidFileExt) OnValidFileExt(fileName, isValid);
    // A rename is reported only as a pair of one rename: a new name pairs with the old name given
    // just before it, and nothing else; a rejected half drops the other.
    if (!isValid) {
        holdsOldName_ = false;
        oldName_.clear();
        return;
    }
    if (action == kActionRenamedOldName) {
        holdsOldName_ = true;
        oldName_ = fileName;
        return;
    }
    if (action == kActionRenamedNewName) {
        if (!holdsOldName_) return;
        // The held name is taken out and the state cleared before the event, because a handler
        // that drains the queue itself comes back into Dispatch and may hold another old name.
        const std::string oldName = std::move(oldName_);
        holdsOldName_ = false;
        oldName_.clear();
        if (OnRename) OnRename(this, oldName, fileName);
        return;
    }
    // Any other change between the two halves breaks the pair: the old name is dropped and its new
    // name, when it comes, is ignored.
    holdsOldName_ = false;
    oldName_.clear();
    if (action == kActionRemoved) {
        if (OnRemoved) OnRemoved(this, fileName);
    } else if (OnAdded) {
        OnAdded(this, fileName, action == kActionModified);
    }
}

}  // namespace monitor
