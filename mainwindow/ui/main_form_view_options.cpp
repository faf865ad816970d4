// main_form_view_options.cpp — the loading quality of camera RAW and Photo CD pictures in the picture's
// menu (the checked item is what the next load uses, and the first change of a run offers to load the
// current photo again), and the pop-up settings: "Configure Pop-Ups", the exchange of the live settings
// with that window and the novice hints' callbacks. The rules are model/popup_rules'.
#include "browser/list/cool_list_view.h"
#include "controls/help/configure_popups.h"
#include "controls/help/popup_settings.h"
#include "controls/hints/novice_hints.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/model/popup_rules.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/menus.h"

namespace mainwindow {

namespace {
constexpr int kRawQualityGroup = 3, kPcdQualityGroup = 4;
}  // namespace

void TFZarnell1::RegisterViewOptionCommands() {
    for (int n = 1; n <= 3; ++n) {
        for (auto [prefix, group] :
             {std::pair{"MRawImagesQ", kRawQualityGroup}, std::pair{"MPCDImagesQ", kPcdQualityGroup}})
            if (TMenuItem* item = MenuItem(prefix + std::to_string(n))) {
                item->SetRadioItem(true);
                item->SetGroupIndex(group);
            }
    }
    // The items show the choices the loads start with.
    if (TMenuItem* raw = MenuItem("MRawImagesQ" + std::to_string(LoadChoices.rawQuality + 1)))
        raw->SetChecked(true);
    if (TMenuItem* pcd = MenuItem("MPCDImagesQ" + std::to_string(LoadChoices.pcdSize - 1)))
        pcd->SetChecked(true);
    const auto raw = [this](int quality) { return [this, quality] { SetLoadingQuality(true, quality); }; };
    const auto pcd = [this](int size) { return [this, size] { SetLoadingQuality(false, size); }; };
    Commands.Register({
        {Command::RawQuality1, raw(0)},
        {Command::RawQuality2, raw(1)},
        {Command::RawQuality3, raw(2)},
        {Command::PcdQuality1, pcd(2)},
        {Command::PcdQuality2, pcd(3)},
        {Command::PcdQuality3, pcd(4)},
        {Command::ConfigureTips,
         [this] {
             PauseShow();
             if (TMenuItem* item = MenuItem("MConfigureTips")) item->SetDefault(false);
             controls::ShowConfigurePopups(this);
         }},
    });
}

controls::TPopupSettings TFZarnell1::GetPopupSettings() const {
    controls::TPopupSettings p;
    p.NoviceMode = Settings.ShowNoviceHints;
    p.VCRMode = Settings.ShowVCRButtons;
    p.ToolTips = Settings.ShowToolTips;
    p.InfoBoxes = Settings.ShowFileProperties;
    p.AllOff = Settings.ShowAllTipsOFF;
    p.FolderPreview = Settings.FolderPreviewShow;
    p.ThumbnailSize = Settings.FolderPreviewThumbnails;
    return p;
}

void TFZarnell1::SetPopupSettings(const controls::TPopupSettings& p) {
    // Back to showing every hint: the hints seen so far may show again.
    const bool showAgain = Settings.ShowNoviceHints != 0 && p.NoviceMode == 0;
    Settings.ShowNoviceHints = p.NoviceMode;
    Settings.ShowVCRButtons = p.VCRMode;
    Settings.ShowToolTips = p.ToolTips;
    Settings.ShowFileProperties = p.InfoBoxes;
    Settings.ShowAllTipsOFF = p.AllOff;
    Settings.FolderPreviewShow = p.FolderPreview;
    Settings.FolderPreviewThumbnails = p.ThumbnailSize;
    if (showAgain) controls::ResetAllNoviceHints();
    if (CoolListView1) CoolListView1->SetclvSimpleHints(!FilePropertiesOn(Settings));
}

void TFZarnell1::InstallPopupHooks() {
    controls::GetPopupSettings = [this] { return GetPopupSettings(); };
    controls::SetPopupSettings = [this](const controls::TPopupSettings& p) { SetPopupSettings(p); };
    const auto shown = [this](int number, bool value) { SetNoviceHintShown(Settings, number, value); };
    controls::OnNoviceHintState = shown;
    controls::OnNoviceHintReset = shown;
    controls::OnNoviceHintQuery = [this](bool& allowed, int number) {
        if (!NoviceHintMayShow(Settings, number)) allowed = false;
    };
}

void TFZarnell1::UninstallPopupHooks() {
    controls::GetPopupSettings = nullptr;
    controls::SetPopupSettings = nullptr;
    controls::OnNoviceHintState = nullptr;
    controls::OnNoviceHintReset = nullptr;
    controls::OnNoviceHintQuery = nullptr;
}

void TFZarnell1::SetLoadingQuality(bool raw, int value) {
    PauseShow();
    const std::string item =
        raw ? "MRawImagesQ" + std::to_string(value + 1) : "MPCDImagesQ" + std::to_string(value - 1);
    if (TMenuItem* checked = MenuItem(item)) checked->SetChecked(true);
    if (raw)
        LoadChoices.rawQuality = value;
    else
        LoadChoices.pcdSize = value;
    if (QualityReloadAsked) return;
    QualityReloadAsked = true;
    const std::string kind = raw ? "*.RAW" : "*.PCD";
    if (core::ShowMultiAsk(
            "Reload Photo...", "Do you want to re-load the current photo now?",
            "When you change the QUALITY/SIZE settings of the " + kind +
                " photos, you will probably want to RE-LOAD the photo.\r\rDo you want to re-load the "
                "photo now?",
            core::mtConfirmation, 2, "+&Yes", "-&Cancel") != 1)
        return;
    const int listed = LBFileNames->ItemIndex();
    ReloadAndReselect(listed, listed >= 0 ? LBFileNames->Items()[listed] : std::string());
}

}  // namespace mainwindow
