// rename_road.cpp — NotifyRenamedItems, CheckPendingRenames and the applying of the journal.
#include "monitor/journal/rename_road.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "core/base/change_entries.h"
#include "core/desktop/shared_requests.h"
#include "core/settings/program_key.h"
#include "core/ui/question_dialog.h"
#include "platform/os/named_mutex.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/menus.h"

namespace journal {

RenameRoadSlots RenameRoadHooks;

namespace {

struct RoadState {
    int reentry = 0;
    bool renamedThisRun = false;
    std::optional<std::int64_t> lastCheck;
    int warningShown = 0;
    bool inUpdateQX = false;
    TickClock clock;
};

RoadState& State() {
    static RoadState state;
    return state;
}

std::int64_t Now() {
    if (State().clock) return State().clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

RenameRoadSlots& S() {
    return RenameRoadHooks;
}

void Log(const std::string& text) {
    if (S().Log)
        S().Log(text);
    else
        std::fprintf(stderr, "Rename journal: %s\n", text.c_str());
}

// One step of an update: a store that fails is logged and the next step still runs.
template <class F>
void Step(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log(std::string(what) + " failed: " + e.what());
    } catch (...) {
        // Not a standard exception: logged without a reason.
        Log(std::string(what) + " failed");
    }
}

bool ViewerExists() {
    return S().ViewerExists && S().ViewerExists();
}

bool AdditionalCopy() {
    return S().IsAdditionalCopy && S().IsAdditionalCopy();
}

void Broadcast() {
    if (S().BroadcastRename) Step("The rename broadcast", [] { S().BroadcastRename(); });
}

void BroadcastShortCuts() {
    if (S().BroadcastShortCutCommand) Step("The shortcut command", [] { S().BroadcastShortCutCommand(); });
}

bool Watched(const Paths& items, const std::string& first, const std::string& second) {
    if (!S().AskMonitorWatchesDrives) return false;
    bool watched = false;
    Step("The drive query", [&] { watched = S().AskMonitorWatchesDrives(items, first, second); });
    return watched;
}

RenameProgress ProgressForStores() {
    if (!ViewerExists() || !S().ShowUpdatingProgress) return {};
    return S().ShowUpdatingProgress;
}

void Progress(int percent) {
    if (ViewerExists() && S().ShowUpdatingProgress)
        Step("The progress display", [&] { S().ShowUpdatingProgress("", percent); });
}

void BusyCursor(bool busy) {
    if (S().SetBusyCursor) Step("The cursor", [&] { S().SetBusyCursor(busy); });
}

std::string Entry(const std::string& first, const std::string& second, int kind) {
    std::string entry;
    core::MakeChangeEntry(first, second, kind, entry);
    return entry;
}

void AutoLoad() {
    if (S().CheckForAutoLoad) Step("Starting the monitor", [] { S().CheckForAutoLoad(); });
}

void JournalWrite(const char* what, JournalStatus status) {
    if (status == JournalStatus::Busy)
        Log(std::string(what) +
            ": the journal is locked by another copy; the lines are kept for the next write");
    else if (status == JournalStatus::Failed)
        Log(std::string(what) + ": the journal could not be written; the lines are kept for the next write");
}

void ShowDatabaseUpdatesPending() {
    // A second question while one is shown (its message loop runs) would stack up.
    RoadState& st = State();
    if (st.warningShown > 0) return;
    ++st.warningShown;
    Step("The database question", [] {
        core::ShowMultiAsk("Database updates pending...",
                           "Please exit this window now so that pending database updates can occur.",
                           "Files or Folders were renamed or moved from outside of the K7 - Tolvaro program. "
                           "Database needs to be updated. You need to exit the current window for these "
                           "updates to occur. Please do so as soon as you can.",
                           core::mtWarning, 1, "-&Ok");
    });
    --st.warningShown;
}

void RewriteCaptions(TMenuItem* menu, const std::string& from, const std::string& to) {
    if (!menu) return;
    const int n = std::min(menu->Count(), core::kRecentListLength);
    for (int i = 0; i < n; ++i) {
        TMenuItem* item = menu->Items(i);
        const std::string moved = FollowFolderRename(item->Caption(), from, to);
        if (!moved.empty()) item->SetCaption(moved);
    }
}

void FollowHomeFolder(const std::string& from, const std::string& to) {
    // The old folder is gone by now, so the stored text counts whether or not it still exists.
    std::string home;
    core::ReadHomeFolder(home);
    if (home.empty()) return;
    const std::string moved = FollowFolderRename(home, from, to);
    if (!moved.empty() && moved != home) core::WriteHomeFolder(moved);
}

}  // namespace

void SetTickClockForTesting(TickClock clock) {
    State().clock = std::move(clock);
}

// ---- Helpers ----

void SplitRenameItems(const Paths& items, Paths& renames, Paths& others) {
    renames.clear();
    others.clear();
    Paths deletions;
    for (const auto& item : items) {
        std::string first, second;
        int kind = 0;
        core::ParseChangeEntry(item, first, second, kind);
        if (first.empty()) continue;
        if (kind == 0 && !second.empty())
            renames.push_back(Entry(first, second, 0));
        else if (kind == 1 && !second.empty() && item.compare(0, 3, "*C*") == 0)
            others.push_back(Entry(first, second, 1));
        else if (kind == 2 && second == "?")
            deletions.push_back(Entry(first, {}, 2));
    }
    others.insert(others.end(), deletions.begin(), deletions.end());
}

std::string FollowFolderRename(const std::string& path, const std::string& from, const std::string& to) {
    if (path.empty() || from.empty() || to.empty()) return {};
    const std::string base = os::WithSlash(from);
    if (os::WithSlash(path).compare(0, base.size(), base) != 0) return {};
    const std::string oldRoot = os::WithoutSlash(from);
    return os::WithoutSlash(to) + path.substr(std::min(oldRoot.size(), path.size()));
}

// ---- State ----

int RenameReentryCount() {
    return State().reentry;
}

void RaiseRenameReentry() {
    ++State().reentry;
}

void LowerRenameReentry() {
    if (State().reentry > 0) --State().reentry;
}

bool RenamedThisRun() {
    return State().renamedThisRun;
}

void ResetRenameNotifier() {
    RoadState& st = State();
    st.reentry = 0;
    st.renamedThisRun = false;
    st.lastCheck.reset();
    st.warningShown = 0;
}

bool HasPendingShortCutUpdates() {
    return Journals().HasPendingShortCutUpdates();
}

std::int64_t GetRenameJournalSize() {
    return Journals().GetRenameJournalSize();
}

// ---- Reporting ----

void NotifyRenamedItems(int mode, int kind, const Paths& items, const std::string& oldName,
                        const std::string& newName) {
    if (mode == 0) {
        if (kind == 0)
            NotifyRenamedItem(oldName, newName);
        else if (kind == 1)
            NotifyCopiedItem(oldName, newName);
        else if (kind == 2)
            NotifyDeletedItem(oldName);
    } else if (mode == 1) {
        NotifyRenamedItemList(items);
    }
}

void NotifyRenamedItem(const std::string& oldName, const std::string& newName) {
    State().renamedThisRun = true;
    const bool watched = Watched({}, oldName, newName);
    ApplyRenameJournal();
    if (watched) return;  // the monitor sees the change itself
    ApplyFolderRenameItem(oldName, newName, 0);
    if (AdditionalCopy()) {
        JournalWrite("A folder rename", Journals().AppendFolderRename(oldName, newName));
        Broadcast();
    }
}

void NotifyCopiedItem(const std::string& oldName, const std::string& newName) {
    State().renamedThisRun = true;
    const bool watched = Watched({}, oldName, newName);
    ApplyRenameJournal();
    if (watched) {
        // The monitor does not see copies.
        JournalWrite("A folder copy", Journals().AppendFolderCopy(oldName, newName));
        return;
    }
    ApplyFolderRenameItem(oldName, newName, 1);
    if (AdditionalCopy()) {
        JournalWrite("A folder copy", Journals().AppendFolderCopy(oldName, newName));
        Broadcast();
    }
}

void NotifyDeletedItem(const std::string& oldName) {
    State().renamedThisRun = true;
    // The query lets the monitor write its own renames first; a deletion is never left to it.
    Watched({}, oldName, {});
    ApplyRenameJournal();
    ApplyFolderRenameItem(oldName, {}, 2);
    if (AdditionalCopy()) {
        JournalWrite("A folder deletion", Journals().AppendFolderDelete(oldName));
        Broadcast();
    }
}

void NotifyRenamedItemList(const Paths& list) {
    State().renamedThisRun = true;
    Paths items, others;
    SplitRenameItems(list, items, others);
    const bool watched = Watched(items, {}, {});
    ApplyRenameJournal();
    if (watched) {
        JournalWrite("Copies and deletions", Journals().AppendFileItemsToJournal(others));
        if (!others.empty()) Broadcast();
        return;
    }
    items.insert(items.end(), others.begin(), others.end());
    ApplyFileRenameItems(items);
    if (AdditionalCopy()) {
        JournalWrite("File changes", Journals().AppendFileItemsToJournal(items));
        Broadcast();
    }
}

// ---- Applying ----

void CheckPendingRenames(bool force) {
    RoadState& st = State();
    const std::int64_t now = Now();
    if (!force && st.lastCheck && now - *st.lastCheck < kCheckIntervalMs) return;
    if (!AdditionalCopy() && st.reentry == 0) {
        ++st.reentry;
        ApplyRenameJournal();
        LowerRenameReentry();
    }
    st.lastCheck = now;
}

void ApplyRenameJournal() {
    RenameJournals& journals = Journals();
    if (journals.GetRenameJournalSize() == 0 && journals.Renames().Backlog().empty()) return;
    if (S().DatabaseWindowOpen && S().DatabaseWindowOpen()) {
        // The journal waits, unchanged, until that window closed.
        const bool told = S().DatabaseWindowsAlreadyTold && S().DatabaseWindowsAlreadyTold();
        if (!told) ShowDatabaseUpdatesPending();
        if (S().DeferRenameUpdates)
            Step("Deferring to the database window", [] { S().DeferRenameUpdates(); });
        return;
    }
    std::vector<std::string> lines;
    bool cut = false;
    const JournalStatus status = journals.Renames().Read(lines, true, &cut);
    if (status == JournalStatus::Busy) {
        Log("The rename journal is locked by another copy; it is applied at the next check");
        return;
    }
    if (status == JournalStatus::Failed) {
        Log("The rename journal could not be read");
        return;
    }
    if (cut) Log("A line cut short at the end of the rename journal was skipped");
    Paths batch;
    const auto applyBatch = [&batch] {
        if (batch.empty()) return;
        // File items are applied sorted by kind (renames, copies, deletions), each kind in order.
        std::stable_sort(batch.begin(), batch.end(), [](const std::string& a, const std::string& b) {
            return ParseChangeItem(a)->kind < ParseChangeItem(b)->kind;
        });
        ApplyFileRenameItems(batch);
        batch.clear();
    };
    for (const auto& text : lines) {
        const auto line = ParseJournalLine(text);
        if (!line) {
            if (!text.empty()) Log("A rename journal line that does not parse was skipped: " + text);
            continue;
        }
        if (!line->folder) {
            batch.push_back(line->item);
            continue;
        }
        applyBatch();
        ApplyFolderRenameItem(line->first, line->second, line->kind);
    }
    applyBatch();
}

void ApplyFileRenameItems(const Paths& items) {
    if (items.empty()) return;
    RoadState& st = State();
    const bool viewer = ViewerExists();
    const RenameProgress progress = ProgressForStores();
    BusyCursor(true);
    Progress(-2);
    if (S().OpenNotesDatabase) Step("Opening the notes database", [] { S().OpenNotesDatabase(); });
    ++st.reentry;

    AutoLoad();
    Step("The shortcut journal", [&] {
        JournalWrite("The shortcut journal", Journals().AppendShortCutJournal(items, {}, {}, false));
    });
    BroadcastShortCuts();
    if (S().ApplyRenamesToListViews) Step("The list views", [&] { S().ApplyRenamesToListViews(items); });

    Paths oldNames, newNames, deleted;
    for (const auto& item : items) {
        std::string first, second;
        int kind = 0;
        core::ParseChangeEntry(item, first, second, kind);
        if (kind == 0 && !first.empty() && !second.empty()) {
            oldNames.push_back(first);
            newNames.push_back(second);
        } else if (kind == 2 && second == "?" && !first.empty()) {
            deleted.push_back(first);
        }
    }
    if (S().ReplaceFileHistoryEntries)
        Step("The file history", [&] { S().ReplaceFileHistoryEntries(oldNames, newNames); });
    if (S().RemoveFileHistoryEntries)
        Step("The file history", [&] { S().RemoveFileHistoryEntries(deleted); });
    if (S().DeleteRecordsOfRemovedFiles)
        Step("Deleting records", [&] { S().DeleteRecordsOfRemovedFiles(deleted, progress); });
    if (S().RenameRecordsOfMovedFiles)
        Step("Renaming records", [&] { S().RenameRecordsOfMovedFiles(items, progress); });
    if (S().CopyRecordsOfCopiedFiles)
        Step("Copying records", [&] { S().CopyRecordsOfCopiedFiles(items, progress); });
    if (S().RenameCachedThumbnails)
        Step("The thumbnail cache", [&] { S().RenameCachedThumbnails(oldNames, newNames, progress); });
    if (S().RenameDecodedFiles)
        Step("The picture cache", [&] { S().RenameDecodedFiles(oldNames, newNames); });
    if (S().RenameFilesInPlayLists)
        Step("The play lists", [&] { S().RenameFilesInPlayLists(viewer, items); });

    LowerRenameReentry();
    if (S().ReleaseNotesDatabase) Step("Releasing the notes database", [] { S().ReleaseNotesDatabase(); });
    Progress(-3);
    BusyCursor(false);
}

void ApplyFolderRenameItem(const std::string& oldName, const std::string& newName, int kind) {
    if (oldName.empty() || (kind != 2 && newName.empty())) return;
    const bool viewer = ViewerExists();
    const RenameProgress progress = ProgressForStores();
    const std::string from = os::WithSlash(oldName), to = os::WithSlash(newName);
    BusyCursor(true);
    Progress(-2);
    Progress(0);
    AutoLoad();
    Step("The shortcut journal", [&] {
        JournalWrite("The shortcut journal",
                     Journals().AppendShortCutJournal({}, oldName, newName, kind == 0));
    });
    BroadcastShortCuts();
    if (kind == 1) {
        if (S().CopyFolderRecords)
            Step("Copying folder records", [&] { S().CopyFolderRecords(from, to, progress); });
    } else if (kind == 2) {
        if (S().RemoveFolderHistoryEntry)
            Step("The folder history", [&] { S().RemoveFolderHistoryEntry(oldName); });
        if (S().DeleteFolderRecords)
            Step("Deleting folder records", [&] { S().DeleteFolderRecords(from, progress); });
    } else if (kind == 0) {
        if (S().RenameFolderInListViews)
            Step("The list views", [&] { S().RenameFolderInListViews(from, to); });
        if (S().ReplaceFolderHistoryEntry)
            Step("The folder history", [&] { S().ReplaceFolderHistoryEntry(oldName, newName); });
        if (S().UpdateFavoritesAfterFolderRename)
            Step("The favourites", [&] { S().UpdateFavoritesAfterFolderRename(oldName, newName, progress); });
        Step("The recent folders", [&] { UpdateRecentFolderLists(oldName, newName); });
        if (S().MoveFolderRecords)
            Step("Moving folder records", [&] { S().MoveFolderRecords(from, to, progress); });
        if (S().RenameThumbnailFolder)
            Step("The thumbnail cache", [&] { S().RenameThumbnailFolder(from, to, progress); });
        if (viewer && S().RenameDecodedFolder)
            Step("The picture cache", [&] { S().RenameDecodedFolder(from, to); });
        Step("The home folder", [&] { FollowHomeFolder(oldName, newName); });
    }
    Progress(-3);
    Progress(-1);
    BusyCursor(false);
}

void UpdateRecentFolderLists(const std::string& oldName, const std::string& newName) {
    if (ViewerExists()) {
        if (!S().ViewerRecentMenus) return;
        for (TMenuItem* menu : S().ViewerRecentMenus()) RewriteCaptions(menu, oldName, newName);
        return;
    }
    for (const char* name : {"Recent", "RecentHistory"}) {
        TMenuItem menu(nullptr);
        for (int i = 0; i < core::kRecentListLength; ++i)
            menu.Add(new TMenuItem(nullptr));  // the menu frees them
        if (!core::LoadMenuListFromRegistry(name, &menu)) continue;
        RewriteCaptions(&menu, oldName, newName);
        core::SaveMenuListToRegistry(name, &menu);
    }
}

// ---- The monitor's own apply ----

bool UpdateQX() {
    RoadState& st = State();
    if (st.inUpdateQX) return false;
    st.inUpdateQX = true;
    os::NamedMutex mutex(core::kViewerMutexName);
    const bool taken = mutex.TryLock();
    if (S().SetInstanceMutex) S().SetInstanceMutex(&mutex);
    if (taken && GetRenameJournalSize() > 0) {
        if (S().OpenThumbnailCache) Step("Opening the thumbnail cache", [] { S().OpenThumbnailCache(); });
        CheckPendingRenames(true);
        if (S().CloseThumbnailCache) Step("Closing the thumbnail cache", [] { S().CloseThumbnailCache(); });
        if (S().CloseNotesDatabase) Step("Closing the notes database", [] { S().CloseNotesDatabase(); });
    }
    mutex.Unlock();
    if (S().SetInstanceMutex) S().SetInstanceMutex(nullptr);
    st.inUpdateQX = false;
    return taken;
}

}  // namespace journal
