// wire_controls.cpp — the controls' part of the wiring: the novice hints behind the settings
// store and the core windows.
#include "controls/help/help_actions.h"
#include "controls/help/help_tips_window.h"
#include "controls/help/popup_settings.h"
#include "controls/hints/novice_hints.h"
#include "core/base/start_values.h"
#include "core/files/file_operation_hooks.h"
#include "core/settings/settings_store.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"

namespace app {

void WireControls(TProgram&) {
    controls::InstallNoviceHintServices();  // fills ReportShownNoviceHintsHook
    core::ControlsHooks.ShowNoviceHint = [](int number, int kind, TForm* owner,
                                            const std::string& text) -> TForm* {
        return controls::ShowNoviceHint(static_cast<std::uint8_t>(kind), 0, number, {}, owner, text);
    };
    // The help tips read the program's help file; a hint box's help box opens them.
    controls::HelpTipsPath = core::HelpFilePath;
    controls::OnNoviceHintHelp = [](int, controls::TFFormHint*) { controls::ShowHelpTip(false, "helptips"); };
    for (const char* slot : {"OnNoviceHintState", "OnNoviceHintReset", "OnNoviceHintQuery"})
        NoteEmptySlot(slot, "filled by the main window (its novice-hint callbacks)");
    NoteEmptySlot("HelpTipsCommandReceiver", "filled by the main window's command table");
    for (const char* slot : {"GetPopupSettings", "SetPopupSettings"})
        NoteEmptySlot(slot, "filled by the main window's pop-up settings");
}

void UnwireControls(TProgram&) {
    core::ControlsHooks.ShowNoviceHint = nullptr;
    controls::OnNoviceHintHelp = nullptr;
    core::ReportShownNoviceHintsHook = nullptr;
    controls::ShutdownNoviceHints();
}

}  // namespace app
