// popup_rules.cpp — the derived pop-up switches and the novice-hint rules.
#include "mainwindow/model/popup_rules.h"

namespace mainwindow {

bool ToolTipsOn(const core::TGeneralSettings& s) {
    return !s.ShowAllTipsOFF && s.ShowToolTips;
}

bool FilePropertiesOn(const core::TGeneralSettings& s) {
    return !s.ShowAllTipsOFF && s.ShowFileProperties;
}

bool FolderPreviewOn(const core::TGeneralSettings& s) {
    return !s.ShowAllTipsOFF && s.FolderPreviewShow;
}

bool VcrButtonsOn(const core::TGeneralSettings& s) {
    return !s.ShowAllTipsOFF && s.ShowVCRButtons == 0;
}

bool NoviceHintMayShow(const core::TGeneralSettings& s, int number) {
    if (s.ShowAllTipsOFF || s.ShowNoviceHints == 2) return false;
    const bool shown =
        number >= 0 && number < core::kNoviceHintCount && s.NoviceTipsShown[static_cast<std::size_t>(number)];
    return !(s.ShowNoviceHints == 1 && shown);
}

void SetNoviceHintShown(core::TGeneralSettings& s, int number, bool value) {
    if (number < 0 || number >= core::kNoviceHintCount) return;
    s.NoviceTipsShown[static_cast<std::size_t>(number)] = value;
}

}  // namespace mainwindow
