// popup_rules.h — which help pop-ups the viewer shows: the derived switches of the pop-up settings (each
// off while every pop-up is switched off), whether a novice hint may appear, and its shown flags.
#pragma once

#include <string>

#include "core/settings/settings_store.h"
#include "platform/vcl/graphics/geometry.h"

namespace mainwindow {

bool ToolTipsOn(const core::TGeneralSettings& s);
bool FilePropertiesOn(const core::TGeneralSettings& s);
bool FolderPreviewOn(const core::TGeneralSettings& s);
bool VcrButtonsOn(const core::TGeneralSettings& s);  // the field is 0
// False in "No Repeats" mode for a hint already shown, with novice hints off, and while every pop-up is off.
bool NoviceHintMayShow(const core::TGeneralSettings& s, int number);
// The shown flag of a hint number (numbers outside 0..106 change nothing).
void SetNoviceHintShown(core::TGeneralSettings& s, int number, bool value);

// The hint of the pop-ups button: what a click does with every pop-up (allOff: they are off now).
std::string TipsButtonHint(bool allOff);
// Novice hint 57, shown when the button has switched every pop-up off.
inline constexpr int kPopupsOffHint = 57;
std::string PopupsDisabledHintText();

// The start-up notice about pop-ups the user switched off.
struct PopupsOffNotice {
    bool boldConfigureItem = false;  // "No Repeats" alone: only the menu item is made the default
    std::string longText;            // one sentence a switched-off pop-up, then the question; "" none
};
PopupsOffNotice PopupsOffNoticeFor(const core::TGeneralSettings& s);

}  // namespace mainwindow

namespace mainwindow {

// What the viewer does with a tool tip about to show.
struct ToolTipFacts {
    bool toolTipsOn = true;     // ToolTipsOn of the settings
    bool inNoviceHint = false;  // the control lies in a novice hint box (its tips always show)
    bool overPicture = false;   // the control is one of the picture controls
    bool primaryButtonDown = false;
    bool suppressOnce = false;  // a click on the picture asked for no tip over it next
};
struct ToolTipAnswer {
    bool show = true;
    int hideTimeout = -1;  // milliseconds; -1 leaves the application's pause
};
inline constexpr int kToolTipMaxWidth = 220;
inline constexpr int kPictureTipHideTimeout = 2500;
ToolTipAnswer ToolTipRule(const ToolTipFacts& facts);

// Where a file-properties hint of width x height opens at the screen point `at`: its top-left there,
// or, right-aligned, its top-right there (so it opens to the left of the point).
TRect FilePropertiesHintRect(TPoint at, int width, int height, bool rightAligned);

}  // namespace mainwindow
