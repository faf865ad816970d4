// wire_editors.cpp — the external editors, the wallpaper window, the image properties and the
// about box: the main window's file-tool window slots and the file tools' EditWithEditor,
// SetWallPaperPicture and ShowFileProperties, and the scanner.
#include <unistd.h>

#include <memory>

#include "core/base/program_globals.h"
#include "core/files/file_operation_hooks.h"
#include "core/files/file_tool_slots.h"
#include "filetools/editors/editor_settings.h"
#include "filetools/editors_ui/editors_window.h"
#include "filetools/properties_ui/properties_window.h"
#include "filetools/scan_ui/twain_scanner.h"
#include "filetools/wallpaper_ui/wallpaper_window.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/tool_slots.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"

namespace app {

namespace {

filetools::TEditMenuItems ToItems(const std::vector<TMenuItem*>& items) {
    filetools::TEditMenuItems out{};
    for (std::size_t i = 0; i < out.size() && i < items.size(); ++i) out[i] = items[i];
    return out;
}

// The main window's five "Edit with" items, for the hint's configure button.
std::vector<TMenuItem*>& EditItems() {
    static std::vector<TMenuItem*> items;
    return items;
}

// The shown folder when a scan can be written there, else the user's Pictures folder.
std::string ScanSaveFolder(const std::string& shownFolder) {
    if (!shownFolder.empty() && os::DirectoryExists(shownFolder) && ::access(shownFolder.c_str(), W_OK) == 0)
        return os::WithSlash(shownFolder);
    return os::WithSlash(os::PicturesFolder());
}

std::unique_ptr<filetools::TTWAIN>& Scanner() {
    static std::unique_ptr<filetools::TTWAIN> scanner;
    return scanner;
}

}  // namespace

void WireEditors(TProgram&) {
    auto& editors = mainwindow::FileToolWindows();
    editors.LoadEditorMenu = [](const std::vector<TMenuItem*>& items) {
        EditItems() = items;
        std::array<std::string, filetools::kEditorCount> paths;
        filetools::LoadEditorSettings(filetools::EditorState(), os::SettingsFolder() + "Tolvaro.ini",
                                      core::SupportedImageExtensions, paths,
                                      filetools::DefaultAutoConfigSources());
        filetools::SetEditWithMenuItems(ToItems(items), 10, paths, nullptr);
    };
    editors.ConfigureEditors = [](const std::vector<TMenuItem*>& items) {
        filetools::RunEditorsConfiguration(ToItems(items), nullptr);
    };
    auto& ft = core::FileToolOperationHooks;
    ft.EditWithEditor = [](const core::EditWithEditorRequest& request) {
        filetools::TEditRunHooks hooks;
        hooks.OnConfigure = [] { filetools::RunEditorsConfiguration(ToItems(EditItems()), nullptr); };
        // The main window's own steps around the wait (empty while there is no main window).
        hooks.OnBeforeEdit = core::MainWindowHooks.OnBeforeEdit;
        hooks.OnAfterEdit = core::MainWindowHooks.OnAfterEdit;
        return filetools::EditWithEditor(request.owner, request.file, request.editorNumber, hooks,
                                         request.noOverwriteWarning);
    };
    ft.SetWallPaperPicture = [](TPicture& picture) { filetools::RunWallPaperWindow(picture); };
    ft.ShowFileProperties = filetools::RunFileProperties;
    editors.ShowAboutBox = [] { filetools::RunAboutBox(); };
    // The scanner lies on the main window for the program's whole run.
    Scanner() = std::make_unique<filetools::TTWAIN>(nullptr);
    editors.AcquireScan = [](TForm* owner, const std::string& shownFolder, TBitmap& page,
                             std::string& fileName) {
        // A scan lands where the user sees it: the shown folder, or the Pictures folder.
        Scanner()->OnAskSaveFolder = [shownFolder](std::string& folder) {
            folder = ScanSaveFolder(shownFolder);
        };
        return Scanner()->Acquire(owner, page, fileName);
    };
    editors.SelectScanSource = [](TForm* owner) { return Scanner()->SelectSource(owner); };
    editors.TempScans = [] { return Scanner()->TempScans(); };
    editors.DeleteTempScans = [] { filetools::DeleteTempScanFiles(Scanner()->TempFolder()); };
}

void UnwireEditors(TProgram&) {
    mainwindow::FileToolWindows() = {};
    EditItems().clear();
    Scanner().reset();
    core::FileToolOperationHooks.EditWithEditor = nullptr;
    core::FileToolOperationHooks.SetWallPaperPicture = nullptr;
    core::FileToolOperationHooks.ShowFileProperties = nullptr;
}

}  // namespace app
