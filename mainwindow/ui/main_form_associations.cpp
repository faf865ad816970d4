// main_form_associations.cpp — "Setup File Type Associations": the "Setup File Types" window shown
// modally; when its changes were applied, the default-viewer check at start is turned on again.
// The command stays disabled while the file tools have not filled the window's slot.
#include "core/files/file_tool_slots.h"
#include "core/settings/settings_store.h"
#include "mainwindow/ui/main_form.h"

namespace mainwindow {

void TFZarnell1::RegisterAssocCommands() {
    if (!core::FileToolOperationHooks.ShowFileAssociations) return;
    Commands.Register({
        {Command::FileAssociations,
         [this] {
             if (core::ShowFileAssociations()) core::WriteDefaultCheckSetting(SettingsFolder(), true);
         }},
    });
}

}  // namespace mainwindow
