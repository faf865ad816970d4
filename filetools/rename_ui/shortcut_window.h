// shortcut_window.h — TFZarnellShortCuts, "ShortCuts Or Real Files": before a copy, a move or a
// drop, how real files and ".lnk" shortcut files among them are treated. Only the choices the
// files at hand make meaningful are offered; the window is skipped where nothing is to be chosen.
// The rules are in shortcut_choice.h.
#pragma once

#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "filetools/rename/shortcut_choice.h"

class TLabel;
class TPanel;
class TRadioButton;
namespace controls {
class TxpButton;
}

namespace filetools {

class TFZarnellShortCuts : public core::TSnapForm {
public:
    explicit TFZarnellShortCuts(TComponent* AOwner);
    ~TFZarnellShortCuts() override;
    std::string ClassName() const override { return "TFZarnellShortCuts"; }

    // Readies the window for one operation; true when it need not be shown.
    bool Prepare(int Operation, const std::string& OperationName, const std::vector<std::string>& FileList,
                 const std::string& FileName, bool SingleFile);
    void GetOptions(TShortCutOptions& Options) const { Options = options_; }
    static void GetDefaultOptions(TShortCutOptions& Options) { Options = DefaultShortCutOptions; }

    // The chosen items (0 first, 1 second) and their explanation panels.
    void ChooseReal(int item);
    void ChooseShortcut(int item);
    // Closing other than with Continue asks first; true when the window may close.
    bool ConfirmCancel();

    TLabel* LHeading = nullptr;
    TPanel* RGReal = nullptr;      // the real-file group of the operation
    TPanel* RGShortcut = nullptr;  // the shortcut-file group
    TLabel* LRealCaption = nullptr;
    TLabel* LShortcutCaption = nullptr;
    TRadioButton* RBReal[2] = {};
    TRadioButton* RBShortcut[2] = {};
    TPanel* PText1 = nullptr;
    TLabel* SText1 = nullptr;
    TPanel* PText2 = nullptr;
    TLabel* SText2 = nullptr;
    controls::TxpButton* BContinue = nullptr;
    controls::TxpButton* BCancel = nullptr;
    controls::TxpButton* BHelpWindow = nullptr;
    controls::TxpButton* BHelpShortCuts = nullptr;

private:
    void ShowExplanation(TPanel* panel, TLabel* label, const TShortCutExplanation& e, TControl* group);
    void ComputeOptions();

    int operation_ = soCopy;
    std::string operationName_ = "Copy";
    TShortCutOptions options_ = DefaultShortCutOptions;
    bool confirmedClose_ = false;
};

// The slot of core's AskShortcutsOrRealFiles: 1 with the options to go on (also when no question
// was needed), 2 to cancel.
int RunShortCutsWindow(const std::string& operation, int mode, const std::vector<std::string>& list,
                       std::uint8_t& choice);

}  // namespace filetools
