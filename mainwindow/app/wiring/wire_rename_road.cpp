// wire_rename_road.cpp — the stores that the rename journal is applied to, each put into its slot
// of journal::RenameRoadHooks: the thumbnail cache and the list views, the decoded-picture cache,
// the favourites, the notes database and its open windows, the monitor's drive query and the
// broadcasts, the viewer's menus and cursor. The stores whose owners are not built yet stay empty
// with their reasons.
#include <memory>
#include <vector>

#include "browser/cache/decoded_picture_cache.h"
#include "browser/favourites/favourites_files.h"
#include "browser/list/list_processing.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "core/base/program_globals.h"
#include "core/base/start_values.h"
#include "core/files/file_operation_hooks.h"
#include "database/engine/database_windows.h"
#include "database/engine/shared_notes_database.h"
#include "database/records/batch_records.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/playlists/play_list_file.h"
#include "mainwindow/ui/main_form.h"
#include "monitor/journal/rename_road.h"
#include "monitor/monitor_protocol.h"
#include "platform/os/named_mutex.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/controls.h"

namespace app {

namespace {

void Fill(TStringList& list, const journal::Paths& paths) {
    for (const auto& p : paths) list.Add(p);
}

void BroadcastRename() {
    monitor::PostToAllInstances(core::MsgBroadCastRename, 0, 0);
}

}  // namespace

void WireRenameRoad(TProgram& program) {
    auto& r = journal::RenameRoadHooks;
    const bool monitorMode = program.wiringMode == WiringMode::Monitor;

    r.ViewerExists = [] { return mainwindow::FZarnell1 != nullptr; };
    // A viewer that does not hold "VexorZarnellMutex" is an additional copy; the monitor is none.
    r.IsAdditionalCopy = [monitorMode] {
        if (monitorMode) return false;
        return core::SecondCopyRunning != 0 || !(core::ProgramMutex && core::ProgramMutex->Owned());
    };
    auto cursors = std::make_shared<std::vector<TCursor>>();
    r.SetBusyCursor = [cursors](bool busy) {
        if (busy) {
            cursors->push_back(Screen->Cursor());
            Screen->SetCursor(crHourGlass);
        } else if (!cursors->empty()) {
            Screen->SetCursor(cursors->back());
            cursors->pop_back();
        }
    };
    r.ViewerRecentMenus = [] {
        std::vector<TMenuItem*> menus;
        if (!mainwindow::FZarnell1) return menus;
        for (const char* name : {"RecentFolders1", "RecentHistory1"})
            if (TMenuItem* m = mainwindow::FZarnell1->MenuItem(name)) menus.push_back(m);
        return menus;
    };

    // The shown folder moves with the renamed one, and the shown file with the shown folder (a
    // file shown from another folder is not followed).
    r.FollowShownFolder = [](const std::string& from, const std::string& to) {
        auto* form = mainwindow::FZarnell1;
        if (!form || os::WithoutSlash(from) == "/") return;
        const std::string current = os::WithSlash(form->Startup.CurrentFolder);
        const std::string moved = journal::FollowFolderRename(current, from, to);
        if (moved.empty()) return;
        form->FollowFolderRename(moved,
                                 journal::FollowFolderRename(form->Viewer.CurrentFile, current, moved));
    };

    r.AskMonitorWatchesDrives = [](const journal::Paths& items, const std::string& a, const std::string& b) {
        return monitor::AskMonitorWatchesDrives(items, a, b);
    };
    r.CheckForAutoLoad = [] { monitor::CheckForAutoLoad(false, false); };
    r.BroadcastRename = BroadcastRename;
    r.BroadcastShortCutCommand = [] {
        monitor::PostToAllInstances(monitor::MonitorMessage(), monitor::kCommandShortcutJournal, 0);
    };

    // The database slots are read at call time: a second copy empties them.
    r.OpenNotesDatabase = [] {
        if (core::PhotoDatabaseHooks.OpenNotesDatabase) core::PhotoDatabaseHooks.OpenNotesDatabase();
    };
    r.ReleaseNotesDatabase = [] {
        if (core::PhotoDatabaseHooks.ReleaseNotesDatabase) core::PhotoDatabaseHooks.ReleaseNotesDatabase();
    };
    r.CloseNotesDatabase = [] { database::CloseSharedNotesDatabase(); };
    r.DatabaseWindowOpen = [] { return database::AnyDatabaseWindowOpen(); };
    r.DatabaseWindowsAlreadyTold = [] { return database::AllDatabaseWindowsDeferred(); };
    r.DeferRenameUpdates = [] { database::DeferRenameUpdates(); };
    database::SetRenameBroadcaster(BroadcastRename);

    // The viewer's file list and the duplicate finder's list follow their own renames. List views
    // live in the viewer only (the monitor makes no list driver for them).
    r.ApplyRenamesToListViews = [](const journal::Paths& items) {
        if (!mainwindow::FZarnell1) return;
        std::vector<browser::TCoolListView*> except;
        if (mainwindow::FZarnell1->CoolListView1) except.push_back(mainwindow::FZarnell1->CoolListView1);
        browser::TclvProcessMessages::Instance().ApplyRenames(except, items);
    };
    r.RenameFolderInListViews = [](const std::string& from, const std::string& to) {
        if (!mainwindow::FZarnell1) return;
        browser::TclvProcessMessages::Instance().RenameFolder({}, from, to);
    };

    r.RenameCachedThumbnails = [](const journal::Paths& from, const journal::Paths& to,
                                  const journal::RenameProgress& progress) {
        TStringList oldNames, newNames;
        Fill(oldNames, from);
        Fill(newNames, to);
        browser::RenameCachedThumbnails(oldNames, newNames, progress);
    };
    r.RenameThumbnailFolder = [](const std::string& from, const std::string& to,
                                 const journal::RenameProgress& progress) {
        browser::RenameThumbnailFolder(from, to, progress);
    };
    r.RenameDecodedFiles = [](const journal::Paths& from, const journal::Paths& to) {
        if (core::ImageCache) core::ImageCache->RenameFiles(from, to);
    };
    r.RenameDecodedFolder = [](const std::string& from, const std::string& to) {
        if (core::ImageCache) core::ImageCache->RenameFolder(from, to);
    };
    r.OpenThumbnailCache = [] { browser::OpenThumbnailCache(); };
    r.CloseThumbnailCache = [] { browser::CloseThumbnailCache(); };
    r.SetInstanceMutex = [](os::NamedMutex* mutex) { browser::SetInstanceMutex(mutex); };

    r.UpdateFavoritesAfterFolderRename = [](const std::string& from, const std::string& to,
                                            const journal::RenameProgress& progress) {
        browser::UpdateFavoritesAfterFolderRename(from, to, progress);
    };

    // The notes records follow through the database's record operations; their progress goes to
    // the road's own progress callback. A folder renamed as a whole takes its sub-folders' records.
    auto notesProgress = [](const journal::RenameProgress& progress) -> database::NotesProgressFn {
        if (!progress) return {};
        return [progress](void*, const std::string& caption, std::int32_t percent) {
            progress(caption, percent);
        };
    };
    r.DeleteRecordsOfRemovedFiles = [notesProgress](const journal::Paths& deleted,
                                                    const journal::RenameProgress& progress) {
        database::DeleteRecordsOfRemovedFiles(deleted, notesProgress(progress), nullptr);
    };
    r.RenameRecordsOfMovedFiles = [notesProgress](const journal::Paths& items,
                                                  const journal::RenameProgress& progress) {
        database::RenameRecordsOfMovedFiles(items, notesProgress(progress), nullptr);
    };
    r.CopyRecordsOfCopiedFiles = [notesProgress](const journal::Paths& items,
                                                 const journal::RenameProgress& progress) {
        database::CopyRecordsOfCopiedFiles(items, notesProgress(progress), nullptr);
    };
    r.CopyFolderRecords = [notesProgress](const std::string& from, const std::string& to,
                                          const journal::RenameProgress& progress) {
        database::CopyFolderRecords(from, to, notesProgress(progress), nullptr);
    };
    r.DeleteFolderRecords = [notesProgress](const std::string& folder,
                                            const journal::RenameProgress& progress) {
        database::DeleteFolderRecords(folder, notesProgress(progress), nullptr);
    };
    r.MoveFolderRecords = [notesProgress](const std::string& from, const std::string& to,
                                          const journal::RenameProgress& progress) {
        database::MoveFolderTreeRecords(from, to, notesProgress(progress), nullptr);
    };
    // The viewer's folder and file histories follow renames and forget deleted entries.
    r.ReplaceFileHistoryEntries = [](const journal::Paths& oldNames, const journal::Paths& newNames) {
        if (mainwindow::FZarnell1)
            mainwindow::FZarnell1->FileHistory.ReplaceEntries(&oldNames, &newNames, {}, {});
    };
    r.RemoveFileHistoryEntries = [](const journal::Paths& names) {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->FileHistory.RemoveEntries(&names, {});
    };
    r.ReplaceFolderHistoryEntry = [](const std::string& from, const std::string& to) {
        if (mainwindow::FZarnell1)
            mainwindow::FZarnell1->FolderHistory.ReplaceEntries(nullptr, nullptr, from, to);
    };
    r.RemoveFolderHistoryEntry = [](const std::string& folder) {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->FolderHistory.RemoveEntries(nullptr, folder);
    };
    // The play lists repair their entries whether or not a viewer runs.
    r.RenameFilesInPlayLists = [](bool, const journal::Paths& items) {
        mainwindow::RenameFilesInPlayLists(items);
    };
    // The viewer's status bar shows the progress of an apply.
    r.ShowUpdatingProgress = [](const std::string& text, int percent) {
        if (mainwindow::FZarnell1) mainwindow::FZarnell1->ShowUpdatingProgress(text, percent);
    };
    NoteEmptySlot("RenameRoadHooks.Log", "empty on purpose: the road's messages go to standard error");
}

void UnwireRenameRoad() {
    journal::RenameRoadHooks = {};
    database::SetRenameBroadcaster({});
}

}  // namespace app
