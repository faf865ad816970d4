// wire_core.cpp — the core services' part of the wiring: the program globals, the window
// machinery, the supported-extension list, the question dialog behind the lower layers, the
// hidden form of the shared pictures, the registered messages and the uninstall's file lists.
#include <array>

#include "core/base/display_metrics.h"
#include "core/base/program_globals.h"
#include "core/base/start_values.h"
#include "core/files/file_kinds.h"
#include "core/settings/first_run.h"
#include "core/settings/settings_store.h"
#include "core/ui/question_dialog.h"
#include "core/ui/shared_images.h"
#include "core/ui/window_machinery.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"

namespace app {

void WireGlobals(TProgram& program) {
    if (!program.globals) program.globals = std::make_unique<core::ProgramGlobalsScope>();
    core::InstallWindowMachinery();
}

void WireExtensionList(TProgram&) {
    core::SupportedImageExtensions = core::ProgramFileMasks();
    // The help file is read-only program data: share/k7tolvaro/ beside the program, else its folder.
    core::HelpFilePath = os::ProgramDataFolder() + core::kHelpFileName;
}

void WireQuestionDialog(TProgram&) {
    core::ShowMultiAskHook = [](const std::string& caption, const std::string& shortText,
                                const std::string& longText, std::uint8_t dlgType, int buttonCount,
                                const std::array<std::string, 6>& b) {
        return core::ShowMultiAsk(caption, shortText, longText, dlgType, buttonCount, b[0], b[1], b[2], b[3],
                                  b[4], b[5]);
    };
    core::SetStandardPrompt([](const std::string& text, std::uint8_t dlgType, std::uint16_t buttons) {
        return core::AskMessageDlg(text, dlgType, buttons);
    });
}

void WireSharedImages(TProgram& program) {
    TApplication::Instance().SetTitle("");
    if (!program.sharedImages) {
        // Owned by the application, and not its main form.
        program.sharedImages = new core::TFZarnellU4(&TApplication::Instance());
        program.sharedImages->AfterConstruction();
    }
    core::FZarnellU4 = program.sharedImages;
    core::RegisterProgramMessages();
}

void WireUninstall(TProgram&) {
    core::UninstallServices services;
    services.databaseFiles = NotesDatabaseFileList;
    services.thumbnailCacheFiles = ThumbnailCacheFileList;
    core::SetUninstallServices(std::move(services));
    NoteEmptySlot("UninstallServices.deleteMonitorShortcut",
                  "filled by the rename monitor (its autostart entry)");
}

void UnwireCore(TProgram& program) {
    core::SetUninstallServices({});
    core::FZarnellU4 = nullptr;
    delete program.sharedImages;  // leaves the application's components on its own
    program.sharedImages = nullptr;
    core::SetStandardPrompt({});
    core::ShowMultiAskHook = nullptr;
    core::ClearStartValues();
    program.globals.reset();  // also empties SupportedImageExtensions
}

}  // namespace app
