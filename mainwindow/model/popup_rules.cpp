// popup_rules.cpp — the derived pop-up switches and the novice-hint rules.
#include "mainwindow/model/popup_rules.h"

#include <initializer_list>

namespace mainwindow {

// The stored choice is only masked by ShowAllTipsOFF, not changed, so it applies again once that
// switch is cleared.
bool ToolTipsOn(const core::TGeneralSettings& s) {
    return !s.ShowAllTipsOFF && s.ShowToolTips;
}

bool FilePropertiesOn(const core::TGeneralSettings& s) {
    return !s.ShowAllTipsOFF && s.ShowFileProperties;
}

bool FolderPreviewOn(const core::TGeneralSettings& s) {
    return !s.ShowAllTipsOFF && s.FolderPreviewShow;
}

// This setting runs the other way from its neighbours: 0 means the buttons are shown, and anything
// else hides them.
bool VcrButtonsOn(const core::TGeneralSettings& s) {
    return !s.ShowAllTipsOFF && s.ShowVCRButtons == 0;
}

// A ShowNoviceHints of 2 blocks every hint, 1 blocks those already shown, and 0 lets them repeat.
// This only reads the flag; SetNoviceHintShown has to record the showing, or mode 1 would repeat
// hints too.
bool NoviceHintMayShow(const core::TGeneralSettings& s, int number) {
    if (s.ShowAllTipsOFF || s.ShowNoviceHints == 2) return false;
    // The range tests come first so that the array is not read outside its bounds. A number out of
    // range counts as not shown: in mode 1, hint -1 may still appear.
    const bool shown =
        number >= 0 && number < core::kNoviceHintCount && s.NoviceTipsShown[static_cast<std::size_t>(number)];
    return !(s.ShowNoviceHints == 1 && shown);
}

void SetNoviceHintShown(core::TGeneralSettings& s, int number, bool value) {
    if (number < 0 || number >= core::kNoviceHintCount) return;
    s.NoviceTipsShown[static_cast<std::size_t>(number)] = value;
}

}  // namespace mainwindow

namespace mainwindow {

namespace {

// Puts "\r" between names but not after the last, so callers add their own break before the list
// and whatever follows it.
std::string TipsList(const char* indent, std::initializer_list<const char*> names) {
    std::string list;
    for (const char* name : names) {
        if (!list.empty()) list += "\r";
        list += std::string(indent) + name;
    }
    return list;
}

}  // namespace

// `allOff` is the state before the click, so the text names the opposite action: true gives the
// re-enable wording.
std::string TipsButtonHint(bool allOff) {
    return std::string(allOff ? "Re-Enabled all pop-ups:" : "Temporarily disable all pop-ups:") + "\r" +
           TipsList("     ", {"Novice Hints", "Slide-Show-Controls", "Tool-Tips",
                              "File Properties Info Boxes", "Folder Preview Properties"});
}

std::string PopupsDisabledHintText() {
    return "You have TEMPORARILY DISABLED all of the pop-ups:\r" +
           TipsList("    ", {"Novice Hints", "Tool-Tips", "Slide-Show-Controls (VCR Buttons)",
                             "File Properties Info Boxes", "Folder Preview Properties"}) +
           "\r\rYou can re-enable them by clicking this button again.\r\rNOTE: If you want to configure each "
           "pop-up separately, you can do so by using the VIEW menu and selecting the \"Configure Pop-Ups "
           "like (Tool-Tips, Novice Hints, File Properties & VCR Buttons)\".\r\rNOTE: You can also click the "
           "green action button at the upper right corner of this message to bring up the pop-up's "
           "configuration screen.";
}

PopupsOffNotice PopupsOffNoticeFor(const core::TGeneralSettings& s) {
    PopupsOffNotice notice;
    // These are the user's separate settings. ShowAllTipsOFF is left out, so the temporary switch
    // alone doesn't bring up the notice.
    const bool anyOff = !s.ShowFileProperties || !s.ShowToolTips || s.ShowVCRButtons != 0 ||
                        !s.FolderPreviewShow || s.ShowNoviceHints != 0;
    if (!anyOff) return notice;
    if (s.ShowNoviceHints == 1) {
        notice.boldConfigureItem = true;
        return notice;
    }
    std::string text;
    // Appends to `text` by reference and adds the shared ending with its blank lines, so the calls
    // below fix the order of the paragraphs.
    const auto add = [&text](bool off, const char* sentence) {
        if (off)
            text += std::string(sentence) +
                    "They will remain disabled until you change the the tips settings. \r\r";
    };
    add(s.ShowNoviceHints == 2,
        "You have disabled the Novice Hints: Novice Hints are yellow informational boxes that appear from "
        "time to time to help you use the program. ");
    add(!s.ShowToolTips,
        "You have disabled the Tool-Tips: Tool-Tips can appear over buttons, sliders, checkboxes and other "
        "controls to give you a hint about the control. ");
    add(!s.ShowFileProperties,
        "You have disabled the File Properties info boxes: These appear under the thumbnails and to the "
        "side of the filenames as you move your mouse over them and shows you properties of the image like "
        "File Size, File Date, Shutter Speed etc... ");
    add(s.ShowVCRButtons != 0,
        "You have disabled the Slide-Show-Controls (VCR Buttons): These appear in the corners of the image "
        "viewing area. ");
    add(!s.FolderPreviewShow,
        "You have disabled the Folder Properties Pop-Up: These appear next to the folder tree window as you "
        "move your mouse over each folder name and shows you properties of the folder.");
    // The question is added only when a sentence was. A ShowNoviceHints value such as 3, with all
    // else on, gets past the first test but adds none, and longText stays empty.
    if (!text.empty()) notice.longText = text + "Do you wish to change the various pop-ups settings?";
    return notice;
}

}  // namespace mainwindow

namespace mainwindow {

ToolTipAnswer ToolTipRule(const ToolTipFacts& facts) {
    // Starts as "show, with the application's own pause"; the branches below change only what
    // differs.
    ToolTipAnswer answer;
    // A control inside a novice hint box gets past this test even with tool tips off, but the
    // picture rules below still apply to it.
    if (!facts.toolTipsOn && !facts.inNoviceHint) {
        answer.show = false;
        answer.hideTimeout = 0;
        return answer;
    }
    if (facts.overPicture) {
        // A tip over the picture would hide what the user is pointing at while dragging or
        // right after a click on it.
        if (facts.primaryButtonDown || facts.suppressOnce) {
            answer.show = false;
            answer.hideTimeout = 0;
        } else {
            // Over the picture a tip that does show gets its own fixed time instead of the -1
            // default.
            answer.hideTimeout = kPictureTipHideTimeout;
        }
    }
    return answer;
}

TRect FilePropertiesHintRect(TPoint at, int width, int height, bool rightAligned) {
    // With X = 300 and a width of 120, right-aligned gives left 180 and right 300; otherwise it
    // runs from 300 to 420. The top stays at Y in both cases, and nothing here keeps the box on
    // the screen.
    const int left = rightAligned ? at.X - width : at.X;
    return Rect(left, at.Y, left + width, at.Y + height);
}

}  // namespace mainwindow
