// wire_controls.cpp — the controls' part of the wiring: the novice hints behind the settings
// store and the core windows.
#include "controls/hints/novice_hints.h"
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
    for (const char* slot :
         {"OnNoviceHintState", "OnNoviceHintReset", "OnNoviceHintQuery", "OnNoviceHintHelp"})
        NoteEmptySlot(slot, "filled by the main window (its novice-hint callbacks)");
}

void UnwireControls(TProgram&) {
    core::ControlsHooks.ShowNoviceHint = nullptr;
    core::ReportShownNoviceHintsHook = nullptr;
    controls::ShutdownNoviceHints();
}

}  // namespace app
