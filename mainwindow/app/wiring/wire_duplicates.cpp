// wire_duplicates.cpp — the duplicate finder's part of the wiring: the main window's "Search For
// Duplicate Images" opens the finder through the one-tool-window guard, the finder's results
// pane drags thumbnails out through the main window, and its compaction offer opens the database
// maintenance window.
#include "browser/list/cool_list_view.h"
#include "core/base/program_globals.h"
#include "database/engine/shared_notes_database.h"
#include "database/verify_ui/reorg_window.h"
#include "duplicates/cleanup_ui/exact_cleanup_window.h"
#include "duplicates/finder_ui/finder_window.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/previews_ui/previews.h"
#include "mainwindow/ui/main_form.h"

namespace app {

void WireDuplicates(TProgram&) {
    mainwindow::DuplicateFinderTools().StartSearch =
        [](const std::string& folder, const std::vector<mainwindow::DuplicateSearchFile>& tagged) {
            std::vector<duplicates::TSearchFile> files;
            files.reserve(tagged.size());
            for (const auto& t : tagged)
                files.push_back({.Path = t.Path, .Tagged = true, .Date = t.Date, .Size = t.Size});
            return duplicates::OpenDuplicateFinder(folder, files);
        };
    auto& hooks = duplicates::DuplicateFinderHooks();
    hooks.Pane.PrepareThumbnailDragOut = [](browser::TCoolListView* strip) {
        if (!mainwindow::FZarnell1) return;
        bool go = true;
        mainwindow::FZarnell1->PrepareThumbnailDragOut(strip, nullptr, false, go);
    };
    hooks.ExactCleanup = [](std::vector<std::string>& files, const std::vector<int>& groups,
                            const std::vector<std::int64_t>& sizes) {
        return duplicates::ShowExactDuplicateCleanup(mainwindow::FZarnell1, files, groups, sizes);
    };
    // As the Database menu runs it: the shared database is closed around the window. A second copy
    // of the viewer leaves the database to the first one, as its Database menu does.
    hooks.RunDatabaseMaintenance = [](bool compactPreselected, const std::string& settingsFolder) {
        if (core::SecondCopyRunning) return;
        database::CloseSharedNotesDatabase();
        database::RunDatabaseMaintenance(compactPreselected, settingsFolder);
        database::CloseSharedNotesDatabase();
    };
    hooks.Pane.ShowImagePreview = [](const std::string& path) { mainwindow::ShowImagePreview(path, ""); };
    hooks.Pane.ShowImageComparison = [](const std::string& first, const std::string& second) {
        mainwindow::ShowImagesCompared(first, second);
    };
    NoteEmptySlot("DuplicateFinderHooks.Pane.RenameFile",
                  "empty on purpose: the results pane uses the program's rename driver");
}

void UnwireDuplicates(TProgram&) {
    mainwindow::DuplicateFinderTools() = {};
    duplicates::DuplicateFinderHooks() = {};
}

}  // namespace app
