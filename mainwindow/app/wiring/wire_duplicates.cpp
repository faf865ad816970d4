// wire_duplicates.cpp — the duplicate finder's part of the wiring: the main window's "Search For
// Duplicate Images" opens the finder through the one-tool-window guard, and the finder's results
// pane drags thumbnails out through the main window.
#include "browser/list/cool_list_view.h"
#include "duplicates/finder_ui/finder_window.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/tool_slots.h"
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
    NoteEmptySlot("DuplicateFinderHooks.ExactCleanup", "the exact-duplicate clean-up window fills it");
    NoteEmptySlot("DuplicateFinderHooks.Pane.ShowImagePreview", "the preview windows fill it");
    NoteEmptySlot("DuplicateFinderHooks.Pane.ShowImageComparison", "the preview windows fill it");
    NoteEmptySlot("DuplicateFinderHooks.Pane.RenameFile",
                  "empty on purpose: the results pane uses the program's rename driver");
}

void UnwireDuplicates(TProgram&) {
    mainwindow::DuplicateFinderTools() = {};
    duplicates::DuplicateFinderHooks() = {};
}

}  // namespace app
