// monitor_run.h — the monitor run mode without its window: this user's one monitor listening at
// monitor.sock, the "MonitorZarnell" commands, the drive reply, the start-up check and the
// termination check (also on SIGTERM, SIGHUP and the session manager's quit).
//
// The watchers, the journal, the shortcut store and the monitor's windows are reached through
// MonitorHooks, filled by their owners at start-up and by recording fakes in tests. An empty slot
// does nothing (WatchedRoots: no roots; UpdateQX: the viewer runs).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/forms/messages.h"

class QTimer;
class TForm;

namespace core {
class SharedRequestListener;
}

namespace monitor {

// What the debug page PDebug raises as a watcher would: a file or folder added or removed.
enum class WatcherChange { FileAdded, FileRemoved, FolderAdded, FolderRemoved };
// The watching's own timers, which the debug page switches on and off.
enum class WatchTimer { ShortenMemo, SaveData };

// The history memo's lines as the watchers keep them: `dropped` lines have left its top since the
// run began (cut at its limit or cleared), so a view that showed the lines before knows which of
// them are gone and which are new.
struct MonitorHistory {
    std::size_t dropped = 0;
    std::vector<std::string> lines;
};

struct MonitorHooks {
    // Watchers: hand every change record already queued by the watcher threads to the
    // pairing (ProcessImportantRenameMessages) and write the pending renames to the journal
    // (FlushData).
    std::function<void()> ProcessImportantRenameMessages;
    std::function<void()> FlushData;
    // Watchers: hand every change the watcher threads queued to the pairing now, without waiting
    // for a first scan (the end: what was seen before it goes into the journal too).
    std::function<void()> TakeQueuedChanges;
    // Watchers: the roots of the enabled file watchers.
    std::function<std::vector<std::string>()> WatchedRoots;
    // Watchers: the drive list LBDrives shows (each root and whether it is watched), the user's
    // check or uncheck of an item, BStart and BStop, the history memo's lines and BXPClear.
    std::function<std::vector<std::pair<std::string, bool>>()> DriveList;
    std::function<void(int index, bool checked)> ToggleDrive;
    std::function<void()> StartAllDrives;
    std::function<void()> StopAllDrives;
    std::function<MonitorHistory()> HistoryLines;
    std::function<void()> ClearHistory;
    // Watchers, for the debug page: a change handled as the watchers' own; a drive (a root)
    // arrived or gone (AddToList, RemoveFromList); the removals and additions not paired yet, as
    // the lines of "Shiow Memory List"; TimerShortenMemo or TimerSaveData on or off.
    std::function<void(WatcherChange change, const std::string& path)> RaiseWatcherChange;
    std::function<void(const std::string& root)> AddToList;
    std::function<void(const std::string& root)> RemoveFromList;
    std::function<std::vector<std::string>()> MemoryList;
    std::function<void(WatchTimer timer, bool on)> EnableWatchTimer;
    // Watchers: the roots that are not watched, each with its reason (under "Drives NOT
    // Monitored").
    std::function<std::vector<std::pair<std::string, std::string>>()> SkippedRoots;
    // The window TFZarnellMonitor: the drive list or the history changed (shown again).
    std::function<void()> DrivesChanged;
    std::function<void()> HistoryChanged;
    // Journal: applies the rename journal when no viewer holds "VexorZarnellMutex"; answers
    // whether it could take that mutex.
    std::function<bool()> UpdateQX;
    // Shortcut store: the auto-fix check box set (true) or cleared; the history memo re-read
    // (classes before 2000); the last update of the store at the end (auto-fix flag set).
    std::function<void(bool on)> SetAutoFix;
    std::function<void()> LoadMemo;
    std::function<void()> UpdateShortcutsAtEnd;
    // Shortcut store: whether a root's shortcuts are not repaired (LBNoSCDrives), for
    // UpdateBadList.
    std::function<bool(const std::string& root)> ShortcutsSkipped;
    // Shortcut store: the watchers saw a root come or go, or a shortcut file added.
    std::function<void(const std::string& root)> ShortcutDriveArrived;
    std::function<void(const std::string& root)> ShortcutDriveRemoved;
    std::function<void(const std::string& link)> ShortcutAdded;
    // Monitor windows: the countdown question TFZarnellMonitor3 (not after a manual load).
    std::function<void()> ShowCountdown;
    // The window TFZarnellMonitor: show it ("/SHOW", the tray's Show item); take the tray icon
    // away at the end.
    std::function<void()> ShowWindow;
    std::function<void()> RemoveTrayIcon;
    // The window TFZarnellMonitor: another copy asked to bring the monitor forward (a shown
    // window is restored or fronted; a hidden one stays hidden).
    std::function<void()> ActivateWindow;
};
extern MonitorHooks MonitorSlots;

// The wait before the drive reply, so the watcher threads' last records are queued.
inline constexpr int kDriveReplyDelayMs = 400;

class MonitorRun {
public:
    MonitorRun(bool manualLoad, bool showWindow);
    ~MonitorRun();
    MonitorRun(const MonitorRun&) = delete;
    MonitorRun& operator=(const MonitorRun&) = delete;

    // Listens at monitor.sock from the event loop, handles the end signals and queues the
    // start-up check. False when the socket cannot be had (another monitor listens).
    bool Start();
    // One "MonitorZarnell" message as the command hook takes it.
    void HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // The start-up check (settings; may end the monitor), then the countdown unless manual load.
    void StartUpCheck();
    // The termination check, once; then the event loop is told to end.
    void RequestEnd();
    bool Ending() const { return ending_; }
    // TimerUpdateQX on or off (the debug page's "UpdateQX"); it runs from Start on.
    void EnableUpdateQX(bool on);
    bool UpdateQXEnabled() const;
    // The auto-fix flag used at the end (initially set).
    bool autoFixAtEnd = true;
    int driveReplyDelayMs = kDriveReplyDelayMs;
    // How often the monitor looks whether its session is gone (socket or home folder removed).
    int sessionCheckMs = 2000;
    // How often the monitor applies the journal itself while no viewer runs (TimerUpdateQX).
    int updateQXMs = 3000;
    // Called when the end is decided (after the termination check). Empty: Application->Terminate().
    std::function<void()> onEnd;

private:
    void AnswerDrives();
    struct SignalPipe;

    bool manualLoad_;
    bool showWindow_;
    bool ending_ = false;
    bool updateQXOn_ = true;
    std::unique_ptr<core::SharedRequestListener> listener_;
    std::unique_ptr<SignalPipe> signals_;
    std::unique_ptr<QTimer> socketTimer_;
    std::unique_ptr<QTimer> updateQXTimer_;
};

// Makes the monitor's window for a run before the run starts listening (so "/SHOW" finds it);
// the window lives until the run ends.
using MonitorWindowMaker = std::function<std::unique_ptr<TForm>(MonitorRun& run, bool manualLoad)>;

// The run mode: the monitor until it is told to end; answers the exit code. Without a window
// maker the monitor runs without a window.
int RunMonitor(bool manualLoad, bool showWindow, const MonitorWindowMaker& makeWindow = {});

}  // namespace monitor
