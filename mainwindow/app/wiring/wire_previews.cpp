// wire_previews.cpp — the slots through which other windows open preview windows (the photos on
// hold, the database windows) and the file operations find the open players and previews. The
// previews' own slots towards the main window (PreviewHost, GifPlayerHost) are filled by the main
// window when it is made.
#include "core/files/file_operation_hooks.h"
#include "database/hold_ui/on_hold_window.h"
#include "duplicates/cleanup_ui/exact_cleanup_window.h"
#include "filetools/folder_props_ui/folder_popup.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/previews_ui/preview_window.h"
#include "mainwindow/previews_ui/previews.h"
#include "publishing/contact_ui/contact_window.h"

namespace app {

void WirePreviews(TProgram&) {
    const auto preview = [](const std::string& file, const std::string& caption) {
        mainwindow::ShowImagePreview(file, caption);
    };
    database::OnHoldHooks.ShowImagePreview = preview;
    duplicates::ExactCleanupHooks.ShowImagePreview = preview;
    filetools::FolderPropertiesSlots().ShowImagePreview = preview;
    publishing::ContactWindowHooks.ShowImagePreviewOnTop = [](const std::string& file,
                                                              const std::string& description) {
        mainwindow::ShowImagePreviewOnTop(file, description);
    };
    core::MainWindowHooks.ListPlayerWindows = [] { return mainwindow::ListPlayerWindows(); };
    constexpr const char* kByMainWindow = "filled by the main window when it is made";
    for (const char* slot :
         {"PreviewHost.PreviewsMenu", "PreviewHost.SettingsFolder", "PreviewHost.DragFilesOut",
          "PreviewHost.OpenWithDesktop", "PreviewHost.MinimizeApplication", "GifPlayerHost.SlideShowStopped",
          "GifPlayerHost.KeyUp"})
        NoteEmptySlot(slot, kByMainWindow);
    NoteEmptySlot("PreviewHost.PrintFile",
                  "filled by the main window when the print layout window is there; the print button is "
                  "disabled meanwhile");
    NoteEmptySlot("PreviewHost.CursorPos", "empty on purpose: the platform's mouse position serves");
}

void UnwirePreviews(TProgram&) {
    database::OnHoldHooks.ShowImagePreview = nullptr;
    duplicates::ExactCleanupHooks.ShowImagePreview = nullptr;
    filetools::FolderPropertiesSlots().ShowImagePreview = nullptr;
    publishing::ContactWindowHooks.ShowImagePreviewOnTop = nullptr;
    core::MainWindowHooks.ListPlayerWindows = nullptr;
}

}  // namespace app
