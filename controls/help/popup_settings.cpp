// popup_settings.cpp — the pop-up settings' defaults, exchange slots and "Apply" summary.
#include "controls/help/popup_settings.h"

namespace controls {

// Holds the two function slots through which the pop-up settings are read and written, and turns
// settings into the summary text for "Apply". The slots start empty, and calling an empty
// std::function throws.
std::function<TPopupSettings()> GetPopupSettings;
std::function<void(const TPopupSettings&)> SetPopupSettings;

TPopupSettings DefaultPopupSettings() {
    return TPopupSettings{};
}

// Sorts the disabled pop-ups into those that stay off and those off for this run only, then joins
// the lists that are not empty. With nothing disabled, Text stays empty.
TPopupApplySummary PopupApplySummary(const TPopupSettings& s) {
    const std::string cr = "\r";
    std::string lasting, thisRun;
    bool note = false;
    if (s.NoviceMode == 1) lasting += "     Novice Hint Boxes: (No Repeats)" + cr;
    if (s.NoviceMode == 2) lasting += "     Novice Hint Boxes: (Turned OFF)" + cr;
    if (s.VCRMode == 1 || s.VCRMode == 2 || s.AllOff) {
        // Tested first, so mode 2 counts as lasting even with AllOff set. Mode 0 with AllOff goes
        // to the list for this run and adds the closing note.
        if (s.VCRMode == 2) {
            lasting += "     Slide-Show-Controls (VCR Buttons): (Turned OFF)" + cr;
        } else {
            thisRun += "     Slide-Show-Controls (VCR Buttons): (Disabled)" + cr;
            note = true;
        }
    }
    if (!s.ToolTips || s.AllOff) thisRun += "     Tool-Tips: (Disabled)" + cr;
    if (!s.InfoBoxes || s.AllOff) thisRun += "     File Properties info boxes: (Disabled)" + cr;
    if (!s.FolderPreview || s.AllOff) thisRun += "     Folder Preview Properties: (Disabled)" + cr;
    TPopupApplySummary out;
    out.AllOffNotice = s.AllOff;
    if (lasting.empty() && thisRun.empty()) return out;
    if (!thisRun.empty())
        out.Text += "The following pop-ups are disabled until you re-run the program." + cr + thisRun + cr;
    if (!lasting.empty())
        out.Text += "The following pop-ups remain disabled EVEN AFTER you re-run the program." + cr + lasting;
    if (note)
        out.Text +=
            cr +
            "NOTE: If you want the Novice Hint Boxes or VCR Buttons to remain disabled EVEN AFTER you re-run "
            "the program, select the \"Turn OFF\" option.";
    return out;
}

}  // namespace controls
