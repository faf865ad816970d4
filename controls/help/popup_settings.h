// popup_settings.h — the live pop-up settings that the Configure Pop-Ups window shows and
// changes, the main window's exchange of them, and the summary the window gives on "Apply".
#pragma once

#include <functional>
#include <string>

namespace controls {

struct TPopupSettings {
    int NoviceMode = 0;  // 0 Enabled, 1 No Repeats, 2 Turn Off
    int VCRMode = 0;     // 0 Enabled, 1 Disabled, 2 Turn Off
    bool ToolTips = true;
    bool InfoBoxes = true;
    bool AllOff = false;  // every pop-up off for this run
    bool FolderPreview = true;
    int ThumbnailSize = 0;  // 0 Small (4), 1 Medium (2), 2 Large (1), 3 NONE (0)

    bool operator==(const TPopupSettings&) const = default;
};

// The defaults the window switches the program to while it is open, and "&Defaults" sets.
TPopupSettings DefaultPopupSettings();

// The main window's exchange of the live settings. GetPopupSettings copies them;
// SetPopupSettings applies a record (also switching the thumbnail list's simple hints). The
// main window fills both at start-up; empty slots leave the settings alone.
extern std::function<TPopupSettings()> GetPopupSettings;
extern std::function<void(const TPopupSettings&)> SetPopupSettings;

// What "Apply" tells the user: the information box text (empty: no box), and whether the
// "Pop-Ups disabled..." question follows.
struct TPopupApplySummary {
    std::string Text;
    bool AllOffNotice = false;
};
TPopupApplySummary PopupApplySummary(const TPopupSettings& s);

}  // namespace controls
