// assoc_window.h — TFZarnellAssoc, "Setup File Types": the window in which the user makes the
// program the double-click viewer of picture and movie types, or gives them back to their earlier
// viewer; TFZarnellAssoc2, the start-up question whether the program should become the default
// viewer; and the entry points the main window and the uninstall run call. The associations
// themselves are file_associations.h.
#pragma once

#include <string>

#include "core/ui/snap_form.h"
#include "filetools/assoc/file_associations.h"

class TCheckBox;
class TImage;
class TLabel;
class TMemo;
class TPanel;
class TRadioButton;
namespace controls {
class TxpButton;
}
namespace core {
class TCheckListBoxFix;
}

namespace filetools {

// The associations of this user and this program, by the running system's version class.
TFileAssociations::Setup DefaultAssociationSetup();

class TFZarnellAssoc : public core::TSnapForm {
public:
    // Fills the type list from `supportedMask` (the program's supported files when empty) and
    // reads the check marks.
    explicit TFZarnellAssoc(TComponent* AOwner, TFileAssociations::Setup setup = DefaultAssociationSetup(),
                            const std::string& supportedMask = {});
    ~TFZarnellAssoc() override;
    std::string ClassName() const override { return "TFZarnellAssoc"; }

    // True when the changes were applied through "Apply" or the quick association.
    bool GetApplied() const { return applied_; }

    // The functions of the window.
    void QuickAssociate();
    void QuickRestore();
    void ClearAllAssociations();
    // The function chosen in RGWhatType (its tip shown; on the Vista class the quick restore
    // is refused and the fourth item chosen instead).
    void ChooseFunction(int item);
    int ChosenFunction() const;
    // Carries out the chosen function.
    void ContinueClick();
    // The tick rule after the user changed line `index` of the check list.
    void CheckClicked(int index);
    // Whether all six common types are listed and ticked.
    bool CommonTypesTicked() const;
    // Runs the apply (with the failure message unless quiet) and the notify.
    void ApplyAndNotify();

    TFileAssociations& Associations() { return assoc_; }

    TPanel* PMain = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label2 = nullptr;
    TPanel* RGWhatType = nullptr;
    TLabel* RGWhatTypeCaption = nullptr;
    TRadioButton* RGWhatTypeItems[4] = {};
    TLabel* STTip = nullptr;
    controls::TxpButton* BContinue = nullptr;
    controls::TxpButton* BCancel = nullptr;
    controls::TxpButton* SBHelp = nullptr;
    TPanel* PAdvanced = nullptr;
    TLabel* Label1 = nullptr;
    core::TCheckListBoxFix* CheckListBox1 = nullptr;
    TMemo* Memo1 = nullptr;
    controls::TxpButton* Button1 = nullptr;
    controls::TxpButton* Button2 = nullptr;

private:
    void BuildMain();
    void BuildAdvanced();
    void FillList();
    // The list's check marks into the associations, and back.
    void MarksToModel();
    void ModelToMarks();
    void SetCommonTypes(bool ticked);
    void ShowNoDefaultProgramsWindow();
    int FunctionCount() const;

    TFileAssociations assoc_;
    bool applied_ = false;
};

// The question at start: "K7 - Tolvaro is not currently your default viewer …".
class TFZarnellAssoc2 : public core::TSnapForm {
public:
    explicit TFZarnellAssoc2(TComponent* AOwner);
    std::string ClassName() const override { return "TFZarnellAssoc2"; }

    TImage* Image1 = nullptr;
    TLabel* Label1 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    controls::TxpButton* Button1 = nullptr;
    controls::TxpButton* Button2 = nullptr;
};

// Does the program own the six common picture types?
bool IsDefaultViewer();
// Asks whether the program should become the default viewer; on "Yes" the six common types
// become the program's and madeDefault is set. Answers whether the check should run again at
// the next start ("Always perform this check …").
bool AskToBecomeDefaultViewer(bool& madeDefault);
// The uninstall: every type given back quietly and the program's desktop entry removed (left
// alone on the Vista class, as are the associations there).
void RemoveFileAssociations();
// The "Setup File Types" window shown modally; true when its changes were applied.
bool RunFileAssociationsWindow();

}  // namespace filetools
