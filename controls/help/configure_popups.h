// configure_popups.h — the modal "Configure Pop-Ups" window (TFZarnellHints): how novice hint
// boxes, tool-tips, the file-property info boxes, the slide-show (VCR) buttons and the folder
// preview behave, with a sample novice hint and a sample tool-tip.
#pragma once

#include <string>

#include "controls/help/popup_settings.h"
#include "core/ui/snap_form.h"

class TLabel;

namespace controls {

class TxpCheckBox;
class TxpGroupBox;
class TxpRadioGroup;
class TxpButton;
class TxpPanel;
class TDsFancyButton;

class TFZarnellHints : public core::TSnapForm {
public:
    explicit TFZarnellHints(TComponent* AOwner);

    // Fills the controls (the novice-mode hint stays quiet while filling).
    void SetSettings(const TPopupSettings& s);
    // Reads the controls back; `Reset` tells whether the novice hints are to show again.
    // FolderPreview is changed only when one of the two "Show" items is selected.
    TPopupSettings GetSettings(bool& Reset, TPopupSettings base = {}) const;

    // The handlers (public so that tests can run them as a click would).
    void FormShowSettings();
    void BNoviceHintClick();
    void RGNoviceHintsClick();
    void CBAllTipsHintsOffClick();
    void BDefaultsClick();
    void SBHelpClick();
    void Button1Click();
    void RestoreShownSettings();

    TxpPanel* xpPanel1 = nullptr;
    TxpRadioGroup* RGNoviceHints = nullptr;
    TxpRadioGroup* RGVCR = nullptr;
    TxpCheckBox* CBEnableToolTips = nullptr;
    TxpCheckBox* CBEnableInfoBoxes = nullptr;
    TxpCheckBox* CBAllTipsHintsOff = nullptr;
    TxpGroupBox* GBFolderPreview = nullptr;
    TxpRadioGroup* RGShow = nullptr;
    TxpRadioGroup* RGThumbnail = nullptr;
    TxpCheckBox* CBReset = nullptr;
    TxpButton* BNoviceHint = nullptr;
    TxpButton* BToolTip = nullptr;
    TDsFancyButton* SBHelp = nullptr;
    TDsFancyButton* Button1 = nullptr;
    TDsFancyButton* Button2 = nullptr;
    TDsFancyButton* BDefaults = nullptr;
    TLabel* Label1 = nullptr;

private:
    int updating_ = 0;
    bool taken_ = false;
    TPopupSettings shownWith_;
};

// The View menu's "Configure Pop-Ups" (and WM_CONFIGURETIPS, the novice hints' action): takes
// the live settings through GetPopupSettings, shows the window modally, and applies the result
// through SetPopupSettings after "Apply" (resetting the novice hints when asked), or puts the
// taken settings back after "Cancel". Returns the modal result.
int ShowConfigurePopups(TComponent* Owner);

}  // namespace controls
