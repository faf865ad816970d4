// main_form_view_options.cpp — the loading quality of camera RAW and Photo CD pictures in the picture's
// menu (the checked item is what the next load uses, and the first change of a run offers to load the
// current photo again), and the pop-up settings: "Configure Pop-Ups", the button over the files list
// that switches every pop-up off and on, the exchange of the live settings with that window, the novice
// hints' callbacks with the "No Repeats" offer, the start-up notice about pop-ups that are off, and the
// file-properties hint of the files list. The rules and texts are model/popup_rules'.
#include "browser/list/cool_list_view.h"
#include "browser/list/list_hints.h"
#include "controls/help/configure_popups.h"
#include "controls/help/popup_settings.h"
#include "controls/hints/form_hint.h"
#include "controls/hints/novice_hints.h"
#include "core/files/edit_kinds.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/model/popup_rules.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"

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
    ShowTipsButton(Settings.ShowAllTipsOFF);
}

bool TFZarnell1::IsFolderPreviewOn() const {
    return FolderPreviewOn(Settings);
}

void TFZarnell1::BuildTipsButton() {
    SBTips = NewControl<TSpeedButton>(this, xpPFiles, "SBTips", 0, 0, 34, 18);
    SBTips->SetAlign(alRight);
    SBTips->SetShowHint(true);
    SBTips->OnClick = [this](TObject*) { SBTipsClick(); };
    // Pop-ups on, so that the first click turns them off.
    ShowTipsButton(false);
}

void TFZarnell1::ShowTipsButton(bool allOff) {
    if (!SBTips) return;
    SBTips->SetTag(allOff ? 1 : 0);
    SBTips->SetCaption(allOff ? "Tips+" : "Tips-");
    SBTips->SetHint(TipsButtonHint(allOff));
}

void TFZarnell1::SBTipsClick() {
    if (SBTips->Tag() == 1) {
        Settings.ShowAllTipsOFF = false;
        ShowTipsButton(false);
    } else {
        Settings.ShowAllTipsOFF = true;
        ShowTipsButton(true);
        // Kind 2 shows even while every pop-up is off.
        controls::ShowNoviceHint(
            2, controls::nhAction, kPopupsOffHint, [this](TObject*) { RunCommand(Command::ConfigureTips); },
            this, PopupsDisabledHintText());
    }
    SetPopupSettings(GetPopupSettings());
}

void TFZarnell1::ShowPopupsOffNotice() {
    const PopupsOffNotice notice = PopupsOffNoticeFor(Settings);
    if (notice.boldConfigureItem) {
        if (TMenuItem* item = MenuItem("MConfigureTips")) item->SetDefault(true);
        return;
    }
    if (notice.longText.empty()) return;
    if (core::ShowMultiAsk(
            "Some Pop-Ups are turned off...",
            "Some Pop-Ups, that provide useful tips to new users, have been turned off. You may "
            "want to turn some of these back on to provide additional help along the way.",
            notice.longText, core::mtConfirmation, 2,
            "+&Change Pop-Ups Settings|Change the settings of the various tips & hints & "
            "properties options",
            "-&Cancel|Make no changes at this time") == 1)
        PostMessage(this, msg::ConfigurePopups);
}

void TFZarnell1::AskAboutNoRepeats() {
    if (NoRepeatsAsked || start_.fromRemovableMedia) return;
    NoRepeatsAsked = true;
    const int answer = core::ShowMultiAsk(
        "Ask about No-Repeats...",
        "If you are a heavy user of K7 - Tolvaro, you may not want to see Novice Hints you've already seen "
        "before.",
        "If you set the Novice Hint mode to \"No Repeats\" mode, then you won't be annoyed with hints you've "
        "seen before.\r\rNOTE: You can always turn those already seen hints back on by using the VIEW menu, "
        "and selecting \"Configure Pop-Ups\".",
        core::mtInformation, 2,
        "No Repeat Hints|Once a Novice Hint is displayed, you won't be bothered with it again in the future, "
        "UNTIL you use the View menu's \"Configure Pop-Ups\" function.",
        "Show Repeat Hints|Every time you use the program, you will see all the Novice Hint Pop-Ups "
        "available.");
    if (answer == 1) Settings.ShowNoviceHints = 1;
    if (answer == 2) Settings.ShowNoviceHints = 0;
}

void TFZarnell1::InstallPopupHooks() {
    BuildTipsButton();
    SetMessageHandler(msg::ConfigurePopups, [this](TMessage&) {
        if (TMenuItem* item = MenuItem("MConfigureTips")) item->Click();
    });
    // Asked when the user closed a hint, not when the program took one away (the pull-down of the
    // record editor moving on to the clicked field): a question then would take the click and the
    // typing meant for that field.
    controls::OnNoviceHintClosed = [this](controls::TFFormHint* hint) {
        if (!hint || hint->ClosedByX) AskAboutNoRepeats();
    };
    LBFileNames->OnMouseExit = [this](TObject*) { HideFilePropertiesHint(); };
    CoolListView1->clvOnHintDataBase = [](const std::string& file, std::string& text) {
        core::GetDatabasePropertiesText(file, text);
    };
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
    controls::OnNoviceHintClosed = nullptr;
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

void TFZarnell1::ShowFilePropertiesHint(int index, TPoint at, bool rightAligned) {
    if (index < 0 || index >= LBFileNames->Items().Count() || !FilePropertiesOn(Settings)) return;
    browser::TclvFileData* record = nullptr;
    int dataIndex = -1;
    std::string name;
    if (!CoolListView1->GetItemFileData(index, record, dataIndex, name) || !record) {
        HideFilePropertiesHint();
        return;
    }
    std::string dataBase;
    core::GetDatabasePropertiesText(name, dataBase);
    // A header the background scan has not read yet is read now, so the hint has its facts.
    if (record->HeaderScanned != 0) {
        CoolListView1->RescanItem(index, true);
        if (!CoolListView1->GetItemFileData(index, record, dataIndex, name) || !record) return;
    }
    const browser::TclvPropertyTexts texts = browser::GetFilePropertyTexts(index, *record, name, dataBase);
    if (!FileHintWindow) FileHintWindow = std::make_unique<browser::TclvHintWindow>();
    const TRect need = FileHintWindow->CalcHintRect(texts.Measure, browser::kHintMeasureWidth);
    const int width = need.Right - need.Left;
    const TRect r = FilePropertiesHintRect(ClientToScreen(at), width, need.Bottom - need.Top, rightAligned);
    FileHintWindow->Show(r, browser::FormatFilePropertyHint(texts, [this, width](const std::string& line) {
                             return FileHintWindow->Elided(line, width - 8);
                         }));
}

void TFZarnell1::HideFilePropertiesHint() {
    if (FileHintWindow) FileHintWindow->Hide();
}

bool TFZarnell1::FilePropertiesHintShown() const {
    return FileHintWindow && FileHintWindow->Visible();
}

}  // namespace mainwindow
