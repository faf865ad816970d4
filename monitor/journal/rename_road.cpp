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
#include "platform/os/file_queries.h"
#include "platform/os/named_mutex.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/forms/menus.h"

namespace journal {

RenameRoadSlots RenameRoadHooks;

namespace {

// While one unit of the journal (a batch of FILE lines or one FOLDER line) is applied, every store
// update is a numbered step; the steps before `skipBefore` were done by a run that was stopped.
// `record` keeps the number of steps done; it is set while a unit is applied.
struct ApplyGate {
    int next = 0;
    int skipBefore = 0;
    std::function<void(int stepsDone)> record;
    bool Active() const { return static_cast<bool>(record); }
};

struct RoadState {
    ApplyGate gate;
    std::function<void(int)> stepHook;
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

// One update of a store; `present` tells whether the store is there (an absent one has nothing to
// update). Inside an apply of the journal every step is counted, whether or not its store is
// there, so that the numbers stay the same from run to run; a step an earlier run already did is
// skipped, and the completion of an update is recorded before the next one starts. An absent
// store's step records nothing: redoing it does nothing either.
template <class F>
void StoreStep(const char* what, bool present, F&& f) {
    ApplyGate& gate = State().gate;
    if (!gate.Active()) {
        if (present) Step(what, f);
        return;
    }
    const int index = gate.next++;
    if (index < gate.skipBefore) return;
    if (present) {
        Step(what, f);
        gate.record(index + 1);
    }
    if (State().stepHook) State().stepHook(index + 1);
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

namespace {

// The lines of one unit of the journal as they were written, and what they say: a batch of file
// items, or one folder change. Lines that do not parse travel with the unit they stand in.
struct JournalUnit {
    std::vector<std::string> raw;
    Paths batch;
    std::optional<JournalLine> folder;
};

std::vector<JournalUnit> UnitsOf(const std::vector<std::string>& lines, bool logSkipped) {
    std::vector<JournalUnit> units;
    JournalUnit current;
    const auto close = [&] {
        if (!current.raw.empty()) units.push_back(std::move(current));
        current = {};
    };
    for (const auto& text : lines) {
        const auto line = ParseJournalLine(text);
        if (!line) {
            if (logSkipped && !text.empty())
                Log("A rename journal line that does not parse was skipped: " + text);
            current.raw.push_back(text);
            continue;
        }
        if (!line->folder) {
            if (current.folder) close();
            current.raw.push_back(text);
            current.batch.push_back(line->item);
            continue;
        }
        if (!current.batch.empty() || current.folder) close();
        current.raw.push_back(text);
        current.folder = line;
        close();
    }
    close();
    return units;
}

// The unit being applied, kept beside the journal until every store has it: "STEP:" and the
// number of store updates done, then the unit's lines.
std::string ApplyProgressPath() {
    return os::WithSlash(Journals().Folder()) + kApplyProgressName;
}

bool WriteApplyProgress(int stepsDone, const std::vector<std::string>& raw) {
    std::string text = "STEP:" + std::to_string(stepsDone) + "\r\n";
    for (const auto& line : raw) text += line + "\r\n";
    return os::WriteFileAtomically(ApplyProgressPath(), text, 0600);
}

bool ReadApplyProgress(int& stepsDone, std::vector<std::string>& raw) {
    std::string text;
    if (!os::ReadWholeFile(ApplyProgressPath(), text, static_cast<std::uint64_t>(kJournalReadLimit)))
        return false;
    raw.clear();
    stepsDone = 0;
    // A cut line is left out: the write that made it never finished.
    std::size_t offset = 0;
    std::string line;
    if (!NextJournalLine(text, offset, line) || line.rfind("STEP:", 0) != 0) return false;
    try {
        stepsDone = std::stoi(line.substr(5));
    } catch (...) {
        // An unreadable count: the unit is applied from its first store again.
        stepsDone = 0;
    }
    while (NextJournalLine(text, offset, line)) raw.push_back(std::move(line));
    return true;
}

void ApplyUnit(const JournalUnit& unit, int skipSteps) {
    RoadState& st = State();
    st.gate = {.next = 0, .skipBefore = skipSteps, .record = [&unit](int stepsDone) {
                   if (!WriteApplyProgress(stepsDone, unit.raw))
                       Log("The progress of an apply could not be written");
               }};
    if (unit.folder) {
        ApplyFolderRenameItem(unit.folder->first, unit.folder->second, unit.folder->kind);
    } else if (!unit.batch.empty()) {
        Paths batch = unit.batch;
        // File items are applied sorted by kind (renames, copies, deletions), each kind in order.
        std::stable_sort(batch.begin(), batch.end(), [](const std::string& a, const std::string& b) {
            return ParseChangeItem(a)->kind < ParseChangeItem(b)->kind;
        });
        ApplyFileRenameItems(batch);
    }
    st.gate = {};
    os::DeleteFile(ApplyProgressPath());
}

// A run stopped in the middle of a unit: its stores that had it keep it, the others get it now.
void FinishInterruptedApply() {
    int stepsDone = 0;
    std::vector<std::string> raw;
    if (!os::FileExists(ApplyProgressPath())) return;
    if (!ReadApplyProgress(stepsDone, raw)) {
        // Cut short while it was first written: the journal still holds the lines.
        os::DeleteFile(ApplyProgressPath());
        return;
    }
    // Stopped between keeping the unit here and taking it out of the journal: it is taken now.
    Journals().Renames().DropLeading(raw);
    // The lines are those of one unit, so they make one unit again (none when they are empty).
    if (const std::vector<JournalUnit> units = UnitsOf(raw, false); !units.empty())
        ApplyUnit(units.front(), stepsDone);
    os::DeleteFile(ApplyProgressPath());
}

}  // namespace

void SetApplyStepHookForTesting(std::function<void(int stepsDone)> hook) {
    State().stepHook = std::move(hook);
}

bool ApplyInterrupted() {
    return os::FileExists(ApplyProgressPath());
}

void ApplyRenameJournal() {
    RenameJournals& journals = Journals();
    if (journals.GetRenameJournalSize() == 0 && journals.Renames().Backlog().empty() && !ApplyInterrupted())
        return;
    if (S().DatabaseWindowOpen && S().DatabaseWindowOpen()) {
        // The journal waits, unchanged, until that window closed.
        const bool told = S().DatabaseWindowsAlreadyTold && S().DatabaseWindowsAlreadyTold();
        if (!told) ShowDatabaseUpdatesPending();
        if (S().DeferRenameUpdates)
            Step("Deferring to the database window", [] { S().DeferRenameUpdates(); });
        return;
    }
    FinishInterruptedApply();
    std::vector<std::string> lines;
    bool cut = false;
    const JournalStatus status = journals.Renames().Read(lines, false, &cut);
    if (status == JournalStatus::Busy) {
        Log("The rename journal is locked by another copy; it is applied at the next check");
        return;
    }
    if (status == JournalStatus::Failed) {
        Log("The rename journal could not be read");
        return;
    }
    if (cut) Log("A line cut short at the end of the rename journal was skipped");
    // Each unit leaves the journal only once it is kept beside it, and that copy goes only when
    // every store has it: a stop at any point loses nothing, and the next apply goes on from the
    // store that did not have it yet.
    const std::vector<JournalUnit> units = UnitsOf(lines, true);
    if (units.empty() && cut) journals.Renames().DropLeading({}, {}, true);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const JournalUnit& unit = units[i];
        const JournalStatus taken = journals.Renames().DropLeading(
            unit.raw, [&unit] { return WriteApplyProgress(0, unit.raw); }, cut && i + 1 == units.size());
        if (taken != JournalStatus::Done) {
            Log(taken == JournalStatus::Busy
                    ? "The rename journal is locked by another copy; the rest is applied at the next check"
                    : "The rename journal changed while it was applied; the rest is applied at the next "
                      "check");
            return;
        }
        ApplyUnit(unit, 0);
    }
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
    StoreStep("The shortcut journal", true, [&] {
        JournalWrite("The shortcut journal", Journals().AppendShortCutJournal(items, {}, {}, false));
    });
    BroadcastShortCuts();
    StoreStep("The list views", S().ApplyRenamesToListViews != nullptr,
              [&] { S().ApplyRenamesToListViews(items); });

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
    StoreStep("The file history", S().ReplaceFileHistoryEntries != nullptr,
              [&] { S().ReplaceFileHistoryEntries(oldNames, newNames); });
    StoreStep("The file history", S().RemoveFileHistoryEntries != nullptr,
              [&] { S().RemoveFileHistoryEntries(deleted); });
    StoreStep("Deleting records", S().DeleteRecordsOfRemovedFiles != nullptr,
              [&] { S().DeleteRecordsOfRemovedFiles(deleted, progress); });
    StoreStep("Renaming records", S().RenameRecordsOfMovedFiles != nullptr,
              [&] { S().RenameRecordsOfMovedFiles(items, progress); });
    StoreStep("Copying records", S().CopyRecordsOfCopiedFiles != nullptr,
              [&] { S().CopyRecordsOfCopiedFiles(items, progress); });
    StoreStep("The thumbnail cache", S().RenameCachedThumbnails != nullptr,
              [&] { S().RenameCachedThumbnails(oldNames, newNames, progress); });
    StoreStep("The picture cache", S().RenameDecodedFiles != nullptr,
              [&] { S().RenameDecodedFiles(oldNames, newNames); });
    StoreStep("The play lists", S().RenameFilesInPlayLists != nullptr,
              [&] { S().RenameFilesInPlayLists(viewer, items); });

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
    StoreStep("The shortcut journal", true, [&] {
        JournalWrite("The shortcut journal",
                     Journals().AppendShortCutJournal({}, oldName, newName, kind == 0));
    });
    BroadcastShortCuts();
    if (kind == 1) {
        StoreStep("Copying folder records", S().CopyFolderRecords != nullptr,
                  [&] { S().CopyFolderRecords(from, to, progress); });
    } else if (kind == 2) {
        StoreStep("The folder history", S().RemoveFolderHistoryEntry != nullptr,
                  [&] { S().RemoveFolderHistoryEntry(oldName); });
        StoreStep("Deleting folder records", S().DeleteFolderRecords != nullptr,
                  [&] { S().DeleteFolderRecords(from, progress); });
    } else if (kind == 0) {
        StoreStep("The list views", S().RenameFolderInListViews != nullptr,
                  [&] { S().RenameFolderInListViews(from, to); });
        StoreStep("The folder history", S().ReplaceFolderHistoryEntry != nullptr,
                  [&] { S().ReplaceFolderHistoryEntry(oldName, newName); });
        StoreStep("The favourites", S().UpdateFavoritesAfterFolderRename != nullptr,
                  [&] { S().UpdateFavoritesAfterFolderRename(oldName, newName, progress); });
        StoreStep("The recent folders", true, [&] { UpdateRecentFolderLists(oldName, newName); });
        StoreStep("Moving folder records", S().MoveFolderRecords != nullptr,
                  [&] { S().MoveFolderRecords(from, to, progress); });
        StoreStep("The thumbnail cache", S().RenameThumbnailFolder != nullptr,
                  [&] { S().RenameThumbnailFolder(from, to, progress); });
        StoreStep("The picture cache", viewer && S().RenameDecodedFolder,
                  [&] { S().RenameDecodedFolder(from, to); });
        StoreStep("The home folder", true, [&] { FollowHomeFolder(oldName, newName); });
        // What the viewer shows is no store: it follows each time.
        if (viewer && S().FollowShownFolder)
            Step("The shown folder", [&] { S().FollowShownFolder(oldName, newName); });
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
    if (taken && (GetRenameJournalSize() > 0 || ApplyInterrupted())) {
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
