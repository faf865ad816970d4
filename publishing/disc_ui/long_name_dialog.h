// long_name_dialog.h — TFXPBurnMainLFN, "Long File Name Problem": asks what to do with a file or
// folder name that a data disc does not take (too long, or with a character it refuses). It opens
// with the automatic proposal; every answer is confirmed first. Its modal results are the answers
// of disc_name_checks.h (lnAccept … lnRemoveAll).
#pragma once

#include <string>

#include "core/ui/snap_form.h"

class TEdit;
class TLabel;
namespace controls {
class TxpButton;
class TxpGroupBox;
}  // namespace controls

namespace publishing {

class TFXPBurnMainLFN : public core::TSnapForm {
public:
    explicit TFXPBurnMainLFN(TComponent* AOwner);
    ~TFXPBurnMainLFN() override;
    std::string ClassName() const override { return "TFXPBurnMainLFN"; }

    // Readies the dialog for `name` of `kind` ("File" or "Folder"): the new name starts as the
    // automatic proposal.
    void SetNames(const std::string& name, const std::string& kind);
    const std::string& Kind() const { return kind_; }

    // The buttons' actions (their clicks run these).
    void AutoRenameClick();
    void RevertClick();
    void AcceptChangeClick();
    void AutoRenameAllClick();
    void RemoveClick(bool all);
    void CancelClick(bool all);

    TLabel* LName = nullptr;
    TLabel* LNewName = nullptr;
    TEdit* EName = nullptr;
    TEdit* ENewName = nullptr;
    controls::TxpGroupBox* GroupBox1 = nullptr;
    controls::TxpGroupBox* GroupBox2 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    controls::TxpButton* bAutoRename = nullptr;
    controls::TxpButton* BRevert = nullptr;
    controls::TxpButton* BChange = nullptr;
    controls::TxpButton* BChangeAll = nullptr;
    controls::TxpButton* BCancel = nullptr;
    controls::TxpButton* BCancelAll = nullptr;
    controls::TxpButton* bRemove = nullptr;
    controls::TxpButton* bRemoveAll = nullptr;

private:
    void ApplyKindTexts();
    bool ConfirmRename() const;
    // Ends with `result` when the new name is one a disc takes; else tells why not.
    void FinishWithNewName(int result);

    std::string kind_ = "File";
};

// Shows the dialog for `name`: the answer goes to `decision` and is returned, the dialog's new
// name comes back in `name`. Fills the name checks' question (TAskLongName).
int AskLongName(std::string& name, int& decision, const std::string& kind);

}  // namespace publishing
