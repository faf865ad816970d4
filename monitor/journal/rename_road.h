// rename_road.h — how renames, moves, copies and deletions reach every store keyed by path: the
// notes database, the thumbnail cache, the decoded-picture cache, the favourites, the histories,
// the recent-folder menus, the home folder, the play lists and the list views.
//
// The program's own file operations report through NotifyRenamedItems; the monitor journals what
// it saw on the drives. The viewer that holds "VexorZarnellMutex" (or the monitor, while no viewer
// runs) applies the rename journal with CheckPendingRenames. The stores of other subsystems are
// reached through RenameRoadSlots, filled by their owners at start-up and by recording fakes in
// tests; an empty slot is a store that is not there (its step does nothing).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "monitor/journal/rename_journal.h"

class TMenuItem;

namespace os {
class NamedMutex;
}

namespace journal {

// Progress of a long store update: text and percent (the viewer's status bar).
using RenameProgress = std::function<void(const std::string& text, int percent)>;
using Paths = std::vector<std::string>;

struct RenameRoadSlots {
    // ---- The viewer ----
    // Whether the viewer's main window TFZarnell1 exists in this process.
    std::function<bool()> ViewerExists;
    // Whether this copy is an additional viewer (it does not hold "VexorZarnellMutex").
    std::function<bool()> IsAdditionalCopy;
    // The status-bar progress "Updating …": 0 starts, -2 holds, -3 releases, -1 ends.
    std::function<void(const std::string& text, int percent)> ShowUpdatingProgress;
    // The hourglass cursor on (true) and back (false).
    std::function<void(bool busy)> SetBusyCursor;
    // The viewer's menus RecentFolders1 and RecentHistory1 (only while the viewer exists).
    std::function<std::vector<TMenuItem*>()> ViewerRecentMenus;
    // A folder was renamed or moved: the viewer showing it (or a folder below it) opens it at its
    // new place.
    std::function<void(const std::string& from, const std::string& to)> FollowShownFolder;
    // ---- The monitor ----
    // The drive query for these rename items, or for the one change first → second; it also
    // makes the monitor write its own pending renames first. Empty: nothing is watched.
    std::function<bool(const Paths& items, const std::string& first, const std::string& second)>
        AskMonitorWatchesDrives;
    // Makes sure a wanted monitor runs (not silent, not shown).
    std::function<void()> CheckForAutoLoad;
    // "QXBroadCastRename" to every copy; "MonitorZarnell" command 2 to every copy.
    std::function<void()> BroadcastRename;
    std::function<void()> BroadcastShortCutCommand;
    // ---- The notes database ----
    std::function<void()> OpenNotesDatabase;
    std::function<void()> ReleaseNotesDatabase;
    std::function<void()> CloseNotesDatabase;  // the monitor, after it applied the journal
    // Whether the database search window, the batch record editor or the verify/compact window
    // is open, and marking them to post the broadcast when they close.
    std::function<bool()> DatabaseWindowOpen;
    std::function<bool()> DatabaseWindowsAlreadyTold;
    std::function<void()> DeferRenameUpdates;
    // The record operations (items are change entries; folder names end with "/").
    std::function<void(const Paths& deleted, const RenameProgress&)> DeleteRecordsOfRemovedFiles;
    std::function<void(const Paths& items, const RenameProgress&)> RenameRecordsOfMovedFiles;
    std::function<void(const Paths& items, const RenameProgress&)> CopyRecordsOfCopiedFiles;
    std::function<void(const std::string& from, const std::string& to, const RenameProgress&)>
        CopyFolderRecords;
    std::function<void(const std::string& folder, const RenameProgress&)> DeleteFolderRecords;
    std::function<void(const std::string& from, const std::string& to, const RenameProgress&)>
        MoveFolderRecords;
    // ---- The list views (TclvProcessMessages) ----
    // Every registered list view but the viewer's file list and the duplicate finder's list.
    std::function<void(const Paths& items)> ApplyRenamesToListViews;
    std::function<void(const std::string& from, const std::string& to)> RenameFolderInListViews;
    // ---- The viewer's file and folder histories (TRememberList) ----
    std::function<void(const Paths& oldNames, const Paths& newNames)> ReplaceFileHistoryEntries;
    std::function<void(const Paths& names)> RemoveFileHistoryEntries;
    std::function<void(const std::string& from, const std::string& to)> ReplaceFolderHistoryEntry;
    std::function<void(const std::string& folder)> RemoveFolderHistoryEntry;
    // ---- The caches ----
    std::function<void(const Paths& oldNames, const Paths& newNames, const RenameProgress&)>
        RenameCachedThumbnails;
    std::function<void(const std::string& from, const std::string& to, const RenameProgress&)>
        RenameThumbnailFolder;
    std::function<void(const Paths& oldNames, const Paths& newNames)> RenameDecodedFiles;
    std::function<void(const std::string& from, const std::string& to)> RenameDecodedFolder;
    // The main thumbnail cache opened and closed around the monitor's own apply.
    std::function<void()> OpenThumbnailCache;
    std::function<void()> CloseThumbnailCache;
    // The single-instance mutex the thumbnail cache asks (the monitor's grabbed one, or none).
    std::function<void(os::NamedMutex* mutex)> SetInstanceMutex;
    // ---- Favourites and play lists ----
    std::function<void(const std::string& from, const std::string& to, const RenameProgress&)>
        UpdateFavoritesAfterFolderRename;
    std::function<void(bool viewerRuns, const Paths& items)> RenameFilesInPlayLists;
    // ---- Messages ----
    // A line of the road's own log (a skipped journal line, a store that failed). Empty: standard
    // error.
    std::function<void(const std::string& text)> Log;
};
extern RenameRoadSlots RenameRoadHooks;

// The clock of the 10-second rule, in milliseconds (a steady clock unless set).
using TickClock = std::function<std::int64_t()>;
void SetTickClockForTesting(TickClock clock);

inline constexpr std::int64_t kCheckIntervalMs = 10000;

// ---- The entry points ----

// Mode 0: one change of `kind` (0 renamed or moved, 1 copied, 2 deleted: newName unused);
// mode 1: a list of change entries (kind ignored). Other modes do nothing.
void NotifyRenamedItems(int mode, int kind, const Paths& items, const std::string& oldName,
                        const std::string& newName);
void NotifyRenamedItem(const std::string& oldName, const std::string& newName);
void NotifyCopiedItem(const std::string& oldName, const std::string& newName);
void NotifyDeletedItem(const std::string& oldName);
void NotifyRenamedItemList(const Paths& items);

// Applies the rename journal (at most once in 10 s unless forced); nothing in an additional copy
// or while the journal code runs.
void CheckPendingRenames(bool force);
// Applies the journal's lines in order (consecutive FILE lines as one batch, each FOLDER line
// alone). A unit leaves the journal only when it is kept in kApplyProgressName beside it, with
// the number of store updates done; that file goes when every store has the unit, and an apply
// stopped in between (a crash, SIGKILL) is finished by the next one from the first store that
// did not have it. A unit thus reaches each store once.
void ApplyRenameJournal();
inline constexpr const char* kApplyProgressName = "RenamedList.Apply";
// Whether a stopped apply waits to be finished.
bool ApplyInterrupted();
// Called after each step of an apply (one per store, whether or not the store is there), once
// its progress is recorded (tests stop the process there).
void SetApplyStepHookForTesting(std::function<void(int stepsDone)> hook);
void ApplyFileRenameItems(const Paths& items);
void ApplyFolderRenameItem(const std::string& oldName, const std::string& newName, int kind);
// The recent-folder captions (the viewer's menus, else the registry lists) below `oldName`
// follow it to `newName`.
void UpdateRecentFolderLists(const std::string& oldName, const std::string& newName);

// The monitor's own apply: takes "VexorZarnellMutex" without waiting; when it got it and the
// journal is not empty, applies the journal with the thumbnail cache open, then closes the cache
// and the database. The mutex is always let go. True when it was taken (no viewer runs).
bool UpdateQX();

// Splits change entries: `renames` keeps the kind-0 items with both paths, `others` gets the
// kind-1 items with both paths, then the kind-2 items; each rebuilt.
void SplitRenameItems(const Paths& items, Paths& renames, Paths& others);
// `path` after its folder `from` was renamed to `to`, when it lies in it (exact, at a folder
// boundary; either may end in "/"); the part below keeps its spelling. Empty otherwise.
std::string FollowFolderRename(const std::string& path, const std::string& from, const std::string& to);

// ---- The state of this process's journal code ----
// The re-entry counter (raised while the journal or file items are applied, and by the monitor's
// auto-fix window), and the flag set by every NotifyRenamedItems call.
int RenameReentryCount();
void RaiseRenameReentry();
void LowerRenameReentry();
bool RenamedThisRun();
// Start-up: counter and flag cleared, the 10-second clock forgotten.
void ResetRenameNotifier();

// The shortcut journal, for the callers outside the road.
bool HasPendingShortCutUpdates();
std::int64_t GetRenameJournalSize();

}  // namespace journal
