// popup_rules.h — which help pop-ups the viewer shows: the derived switches of the pop-up settings (each
// off while every pop-up is switched off), whether a novice hint may appear, and its shown flags.
#pragma once

#include "core/settings/settings_store.h"

namespace mainwindow {

bool ToolTipsOn(const core::TGeneralSettings& s);
bool FilePropertiesOn(const core::TGeneralSettings& s);
bool FolderPreviewOn(const core::TGeneralSettings& s);
bool VcrButtonsOn(const core::TGeneralSettings& s);  // the field is 0
// False in "No Repeats" mode for a hint already shown, with novice hints off, and while every pop-up is off.
bool NoviceHintMayShow(const core::TGeneralSettings& s, int number);
// The shown flag of a hint number (numbers outside 0..106 change nothing).
void SetNoviceHintShown(core::TGeneralSettings& s, int number, bool value);

}  // namespace mainwindow
