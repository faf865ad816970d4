// dup_wizard.h — TFZarnellDupWizard, "Search Duplicates Wizard": the search options in pages, the
// novice and one-click exact ("Twinseek / Cleaner") paths, and "Advanced Users". Its page flow is
// TWizardFlow's; it ends with mrYes (finished: the options are taken), mrNo ("Advanced Users") or
// mrCancel. Also the prompts of the finder's logic through the program's question dialog.
#pragma once

#include <array>
#include <string>

#include "core/ui/snap_form.h"
#include "duplicates/finder/wizard_flow.h"
#include "duplicates/wizard_ui/search_option_controls.h"

class TLabel;
namespace controls {
class TxpButton;
class TxpPanel;
}  // namespace controls

namespace duplicates {

// ShowMultiAsk and the information box of the finder's logic, through the question dialog.
TFinderPrompts DialogPrompts();

class TFZarnellDupWizard : public core::TSnapForm {
public:
    explicit TFZarnellDupWizard(TComponent* AOwner);
    ~TFZarnellDupWizard() override;
    std::string ClassName() const override { return "TFZarnellDupWizard"; }

    // The options shown, with the second scope item's caption ("Current Drive (/)").
    void SetOptions(const TSearchOptions& options, const std::string& currentDriveCaption);
    TSearchOptions Options() const { return Controls.Read(); }

    int Page() const { return flow_.Page(); }
    TWizardMode Mode() const { return flow_.Mode(); }

    // The buttons.
    void NextClick();
    void PrevClick();
    void NoviceClick();
    void ExactClick();
    void AdvancedClick();
    void CancelClick();

    TSearchOptionControls Controls;
    TLabel* LTitle = nullptr;
    controls::TxpPanel* PLeft = nullptr;
    controls::TxpButton* SBWizard = nullptr;
    controls::TxpButton* SBAdvanced = nullptr;
    controls::TxpButton* SBExact = nullptr;
    controls::TxpButton* BNext = nullptr;
    controls::TxpButton* BPrev = nullptr;
    controls::TxpButton* BCancel = nullptr;
    controls::TxpButton* BHelp = nullptr;

private:
    void BuildPages();
    controls::TxpPanel* PageAt(int page) const;
    void ShowPage();
    void Finish();
    TWizardChecks Checks();
    // Runs a step of the flow over the options as the controls show them.
    template <class F>
    void Step(F&& step) {
        TSearchOptions options = Controls.Read();
        step(options);
        Controls.Write(options);
        ShowPage();
    }

    TWizardFlow flow_;
    // Pages 1 to 9, then 20 and 21.
    std::array<controls::TxpPanel*, 11> pages_{};
};

}  // namespace duplicates
