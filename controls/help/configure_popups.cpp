// configure_popups.cpp — the Configure Pop-Ups window.
#include "controls/help/configure_popups.h"

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_panel.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace controls {

namespace {

// Builds the settings dialog and carries the pop-up settings through one modal session.
// ShowConfigurePopups reads the live settings, copies them into the controls and runs the form.
// While it is open, FormShowSettings puts sample-friendly values in force and keeps the real ones
// in shownWith_. Apply only confirms the choice with messages, and the new values are written
// after the modal loop ends. A close with any other result puts shownWith_ back. The taken_ flag
// ties the saving and restoring together, and updating_ keeps filling the controls from acting
// like a user's click.
const std::string CR = "\r";

// Items are added in list order, and the item index is what SetSettings and GetSettings exchange
// with the settings. Reordering a caption list therefore changes the meaning of stored values.
void SetItems(TxpRadioGroup* g, std::initializer_list<const char*> items) {
    for (const char* i : items) g->Items().Add(i);
}

// The mode is the item index of RGNoviceHints: 0 is "Enabled", 1 is "No Repeats", and 2 or
// anything else gets the turned-off text.
std::string NoviceModeText(int mode) {
    switch (mode) {
        case 0:
            return "All Novice Hints will be turned ON." + CR + CR +
                   "It will be as though you had not displayed any of the novice pop-up hints." + CR + CR +
                   "As novice hints are needed, they are displayed for you.";
        case 1:
            return "Novice Hints will not be repeated." + CR + CR +
                   "Any novice hints you have viewed will NOT be displayed in the future. Any novice hints "
                   "you have "
                   "NOT seen yet will STILL be displayed for you at the appropriate times. After they are "
                   "shown, "
                   "they will not be displayed again." +
                   CR + CR + "NOTE: To turn the novice hints back on, just select \"Enabled\".";
        default:
            return "Novice Hints turned completely OFF." + CR + CR +
                   "You will not see any novice hints, until you select \"Enable\" again. These remain "
                   "disabled "
                   "EVEN AFTER you re-run the program.";
    }
}

}  // namespace

TFZarnellHints::TFZarnellHints(TComponent* AOwner) : core::TSnapForm(AOwner) {
    SetName("FZarnellHints");
    SetCaption("Configure Pop-Ups");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(520);
    SetClientHeight(470);
    // Key preview lets the form's OnKeyDown see Escape before the focused control does.
    SetKeyPreview(true);
    xpPanel1 = NewControl<TxpPanel>(this, this, "xpPanel1", 0, 0, 520, 470);
    xpPanel1->SetAlign(alClient);

    RGNoviceHints = NewControl<TxpRadioGroup>(this, xpPanel1, "RGNoviceHints", 12, 10, 240, 90);
    RGNoviceHints->SetCaption("Novice Hint Boxes (Default-enabled)");
    SetItems(RGNoviceHints, {"Enabled", "No Repeats", "Turn Off"});
    RGNoviceHints->SetHint(
        "Enabled:" + CR + "This is the normal mode of operation" + CR + CR + "No Repeats:" + CR +
        "This will not show previously shown Novice Hints, only Novice Hints you have not seen "
        "yet will be shown." +
        CR + CR + "Turn Off:" + CR +
        "This turns off the display of Novice Hints, EVEN AFTER you re-run the program." + CR);
    RGNoviceHints->SetShowHint(true);
    RGNoviceHints->OnClick = [this](TObject*) { RGNoviceHintsClick(); };
    BNoviceHint = NewControl<TxpButton>(this, xpPanel1, "BNoviceHint", 264, 40, 240, 30);
    BNoviceHint->SetCaption("Click for sample Novice Hint Box");
    BNoviceHint->OnClick = [this](TObject*) { BNoviceHintClick(); };
    CBReset = NewControl<TxpCheckBox>(this, xpPanel1, "CBReset", 264, 78, 240, 20);
    CBReset->SetCaption("Reset Novice Hints to show again");

    CBEnableToolTips = NewControl<TxpCheckBox>(this, xpPanel1, "CBEnableToolTips", 12, 112, 240, 20);
    CBEnableToolTips->SetCaption("Enable Tool Tips (Default-on)");
    BToolTip = NewControl<TxpButton>(this, xpPanel1, "BToolTip", 264, 108, 240, 30);
    BToolTip->SetCaption("Move mouse over button for tool-tip");
    BToolTip->SetHint("This is a sample TOOL-TIP, they stay on screen for about 5 seconds." + CR + CR +
                      "They can appear as you move the mouse over various items:" + CR + "   1. Images" + CR +
                      "   2. Buttons" + CR + "   3. Sliders" + CR + "   4. List boxes" + CR +
                      "   5. Folder tree" + CR + "   6. Other controls" + CR);
    BToolTip->SetShowHint(true);
    CBEnableInfoBoxes = NewControl<TxpCheckBox>(this, xpPanel1, "CBEnableInfoBoxes", 12, 142, 360, 20);
    CBEnableInfoBoxes->SetCaption("Enable File Properties Info Boxes (Default-on)");

    RGVCR = NewControl<TxpRadioGroup>(this, xpPanel1, "RGVCR", 12, 172, 240, 90);
    RGVCR->SetCaption("Slide-Show-Controls (Default-enabled)");
    // The index is stored as VCRMode, so "Enabled" must stay first: FormShowSettings and
    // BDefaultsClick both write 0 to mean it.
    SetItems(RGVCR, {"Enabled", "Disabled", "Turn Off"});
    RGVCR->SetHint("Enabled:" + CR + "This is the normal mode of operation" + CR + CR + "Disabled:" + CR +
                   "This turns off the auto pop-up of the VCR buttons." + CR + CR + "Turn Off:" + CR +
                   "This turns off the auto pop-up of the VCR buttons, EVEN AFTER you re-run the program." +
                   CR);
    RGVCR->SetShowHint(true);

    GBFolderPreview = NewControl<TxpGroupBox>(this, xpPanel1, "GBFolderPreview", 264, 150, 244, 200);
    GBFolderPreview->SetCaption("Folder Preview Properties");
    // The parent is the group box, not the panel, so the coordinates of this group and the next
    // are relative to GBFolderPreview.
    RGShow = NewControl<TxpRadioGroup>(this, GBFolderPreview, "RGShow", 8, 20, 228, 64);
    RGShow->SetCaption("Show Folder Preview Properties");
    SetItems(RGShow, {"Show Folder Preview", "Don't Show Folder Preview"});
    RGThumbnail = NewControl<TxpRadioGroup>(this, GBFolderPreview, "RGThumbnail", 8, 90, 228, 100);
    RGThumbnail->SetCaption("Thumbnail Size");
    // ThumbnailSize holds the item index, not the number in brackets: "Small  (4)" is stored as 0
    // and "NONE  (0)" as 3.
    SetItems(RGThumbnail, {"Small  (4)", "Medium  (2)", "Large  (1)", "NONE  (0)"});

    CBAllTipsHintsOff = NewControl<TxpCheckBox>(this, xpPanel1, "CBAllTipsHintsOff", 12, 280, 240, 20);
    CBAllTipsHintsOff->SetCaption("Temporaily Disable all pop-ups");
    CBAllTipsHintsOff->OnClick = [this](TObject*) { CBAllTipsHintsOffClick(); };
    Label1 = NewControl<TLabel>(this, xpPanel1, "Label1", 12, 310, 240, 40);
    Label1->SetCaption("Changes take effect when you click \"Apply\".");

    SBHelp = NewControl<TDsFancyButton>(this, xpPanel1, "SBHelp", 12, 420, 80, 34);
    SBHelp->SetCaption("Help");
    SBHelp->OnClick = [this](TObject*) { SBHelpClick(); };
    BDefaults = NewControl<TDsFancyButton>(this, xpPanel1, "BDefaults", 110, 420, 100, 34);
    BDefaults->SetCaption("&Defaults");
    BDefaults->OnClick = [this](TObject*) { BDefaultsClick(); };
    Button1 = NewControl<TDsFancyButton>(this, xpPanel1, "Button1", 300, 420, 100, 34);
    Button1->SetCaption("Apply");
    // mrOk is the one result that OnClose and ShowConfigurePopups treat as acceptance; every other
    // result discards the changes.
    Button1->SetModalResult(mrOk);
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Button2 = NewControl<TDsFancyButton>(this, xpPanel1, "Button2", 410, 420, 100, 34);
    Button2->SetCaption("Cancel");
    Button2->SetModalResult(mrCancel);
    Button2->SetHint("Discard changes and exit");
    Button2->SetShowHint(true);

    OnShow = [this](TObject*) { FormShowSettings(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // Zeroing the key marks it as handled, so it goes no further.
            key = 0;
            // The result is set before Close so that OnClose already finds something other than
            // mrOk and restores the settings.
            SetModalResult(mrCancel);
            Close();
        }
    };
    OnClose = [this](TObject*, TCloseAction&) {
        // 46 is the number RGNoviceHintsClick passes when it shows the mode explanation, so that
        // hint does not outlive the window.
        CloseNoviceHint(46);
        if (ModalResult() != mrOk) RestoreShownSettings();
    };
}

void TFZarnellHints::SetSettings(const TPopupSettings& s) {
    // A counter rather than a flag, so nested fills would stay quiet until the outermost one ends.
    // RGNoviceHintsClick returns at once while it is above zero.
    ++updating_;
    RGNoviceHints->SetItemIndex(s.NoviceMode);
    RGVCR->SetItemIndex(s.VCRMode);
    CBEnableToolTips->SetChecked(s.ToolTips);
    CBEnableInfoBoxes->SetChecked(s.InfoBoxes);
    CBAllTipsHintsOff->SetChecked(s.AllOff);
    // The items are in the reverse order of a boolean: true selects item 0 ("Show Folder
    // Preview"), false selects item 1.
    RGShow->SetItemIndex(s.FolderPreview ? 0 : 1);
    RGThumbnail->SetItemIndex(s.ThumbnailSize);
    // Called directly so that the enabled state matches AllOff even if setting the check box
    // raised no click.
    CBAllTipsHintsOffClick();
    --updating_;
}

// Starts from `base` and overwrites what the controls hold, so a caller that passes the live
// settings keeps any value the window does not edit. Reset is returned separately because it asks
// for a one-time action and is not a setting.
TPopupSettings TFZarnellHints::GetSettings(bool& Reset, TPopupSettings base) const {
    Reset = CBReset->Checked();
    base.NoviceMode = RGNoviceHints->ItemIndex();
    base.VCRMode = RGVCR->ItemIndex();
    base.ToolTips = CBEnableToolTips->Checked();
    base.InfoBoxes = CBEnableInfoBoxes->Checked();
    base.AllOff = CBAllTipsHintsOff->Checked();
    // With nothing selected the index is -1 and base.FolderPreview stands. The plain index copies
    // around this line have no such check and would store -1.
    if (RGShow->ItemIndex() == 0 || RGShow->ItemIndex() == 1) base.FolderPreview = RGShow->ItemIndex() == 0;
    base.ThumbnailSize = RGThumbnail->ItemIndex();
    return base;
}

void TFZarnellHints::FormShowSettings() {
    // While the window is open the samples must be seen: the live settings go to their
    // defaults, and the taken ones come back on Cancel.
    if (taken_ || !GetPopupSettings) return;
    // Saved once per session: the taken_ test above stops a repeated show from saving the
    // temporary values over the user's own.
    shownWith_ = GetPopupSettings();
    taken_ = true;
    // A copy is changed, so shownWith_ stays intact for the restore and the folder preview values
    // remain as they were.
    TPopupSettings live = shownWith_;
    live.NoviceMode = 0;
    live.ToolTips = true;
    live.InfoBoxes = true;
    live.VCRMode = 0;
    // AllOff has to be cleared as well, or the samples could stay suppressed despite the other
    // switches being on.
    live.AllOff = false;
    if (SetPopupSettings) SetPopupSettings(live);
}

// May be called more than once. After Cancel, OnClose restores and clears taken_, so the later
// call from ShowConfigurePopups does nothing.
void TFZarnellHints::RestoreShownSettings() {
    if (taken_ && SetPopupSettings) SetPopupSettings(shownWith_);
    taken_ = false;
}

void TFZarnellHints::BNoviceHintClick() {
    // Clears the don't-show mark before each showing, which is how the sample keeps its promise to
    // return even after its checkbox was ticked.
    SetNoviceHintDontShow(0, false);
    ShowNoviceHint(
        1, 0, 0, {}, BNoviceHint,
        "This is a sample Novice Hint. You can see that it stays on the screen until you click the close "
        "button on it." +
            CR + CR + "You can also see that it has the optional checkbox in it as well." + CR + CR +
            "Even though you check the checkbox, it will continue to appear when you click the button. "
            "This is because it's just a sample");
}

void TFZarnellHints::RGNoviceHintsClick() {
    // Ignores changes made by SetSettings and the state with no item selected, where there is no
    // mode to explain.
    if (updating_ > 0 || RGNoviceHints->ItemIndex() < 0) return;
    // The top right corner of the group in screen coordinates, so the explanation opens beside the
    // choices and does not cover them.
    const TPoint corner = RGNoviceHints->ClientToScreen(TPoint{RGNoviceHints->Width(), 0});
    ShowNoviceHintAt(2, 0, 46, {}, corner.X, corner.Y, 250, this, NoviceModeText(RGNoviceHints->ItemIndex()));
}

// Greys out the individual choices while everything is disabled. The sample buttons, the reset box
// and this check box itself stay usable, so the user can always switch back.
void TFZarnellHints::CBAllTipsHintsOffClick() {
    const bool on = !CBAllTipsHintsOff->Checked();
    for (TControl* c : std::initializer_list<TControl*>{RGNoviceHints, CBEnableToolTips, CBEnableInfoBoxes,
                                                        RGVCR, GBFolderPreview, RGShow, RGThumbnail})
        c->SetEnabled(on);
}

// Changes the controls only. The defaults reach the live settings when the user clicks Apply, and
// Cancel still discards them. CBReset is left as the user set it.
void TFZarnellHints::BDefaultsClick() {
    RGNoviceHints->SetItemIndex(0);
    CBEnableInfoBoxes->SetChecked(true);
    CBEnableToolTips->SetChecked(true);
    RGVCR->SetItemIndex(0);
    CBAllTipsHintsOff->SetChecked(false);
    // The choices may be greyed out from before, so they are enabled again explicitly after the
    // box is cleared.
    CBAllTipsHintsOffClick();
    RGShow->SetItemIndex(0);
    RGThumbnail->SetItemIndex(0);
}

void TFZarnellHints::SBHelpClick() {
    ShowHelpTip(false, "tipshintsconfigure");
}

// Runs while the form still exists and only informs the user. The settings are stored by
// ShowConfigurePopups once ShowModal returns mrOk.
void TFZarnellHints::Button1Click() {
    CloseNoviceHint(46);
    bool reset = false;
    // `reset` is needed just to satisfy the signature here; the value that counts is read again
    // after the window closes.
    const TPopupApplySummary summary = PopupApplySummary(GetSettings(reset));
    if (!summary.Text.empty()) core::AskMessageDlg(summary.Text, core::mtInformation, core::mbOK);
    if (summary.AllOffNotice)
        core::ShowMultiAsk(
            "Pop-Ups disabled...", "You have selected to \"Temporarily Disable All Pop-Ups\".",
            "This is fine, but keep in mind there is a MUCH QUICKER way to do the same thing. You can "
            "temporarily disable these pop-ups by clicking on the \"Temporarily Disable Pop-Ups\" "
            "button. This is the (Red/Green round button) on the \"Files List\" panel next to the "
            "\"Quick Tools\" checkbox.",
            core::mtInformation, 1, "-&Ok");
}

int ShowConfigurePopups(TComponent* Owner) {
    TFZarnellHints form(Owner);
    // Must be read before ShowModal, because FormShowSettings replaces the live settings with the
    // sample values when the window appears. Without a getter the window starts from a default
    // TPopupSettings.
    const TPopupSettings live = GetPopupSettings ? GetPopupSettings() : TPopupSettings{};
    form.SetSettings(live);
    const int result = form.ShowModal();
    if (result == mrOk) {
        bool reset = false;
        // The form is a local object that outlives its modal loop, so its controls can still be
        // read here. `live` supplies the values from before the samples were switched on.
        const TPopupSettings chosen = form.GetSettings(reset, live);
        if (reset) ResetAllNoviceHints();
        if (SetPopupSettings) SetPopupSettings(chosen);
    } else {
        // Covers a modal loop that ended without OnClose having restored the settings; otherwise
        // it has no effect.
        form.RestoreShownSettings();
    }
    return result;
}

}  // namespace controls
