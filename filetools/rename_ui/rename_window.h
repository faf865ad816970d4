// rename_window.h — TFZarnellRename, the "Rename File(s)" window: one file under a typed name, or
// every checked file of the viewed folder by one of ten rename methods, each picture's voice memo
// and text comment following it. A picture whose companion cannot follow is renamed back, so a
// rename never parts a picture from its memo or comment. The name rules are in rename_rules.h.
#pragma once

#include <string>
#include <vector>

#include "core/files/file_operation_hooks.h"
#include "core/ui/snap_form.h"
#include "filetools/rename/rename_rules.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TPanel;
class TRadioButton;
class TSpinEdit;
class TStrings;
namespace controls {
class TxpButton;
}
namespace core {
class TCheckListBoxFix;
}

namespace filetools {

class TFZarnellRename : public core::TSnapForm {
public:
    explicit TFZarnellRename(TComponent* AOwner);
    ~TFZarnellRename() override;
    std::string ClassName() const override { return "TFZarnellRename"; }

    // The driver's calls, in this order: SetSettings, the inputs, SetFolderFiles, ShowModal
    // (mrOk after a run, also a cancelled one; mrCancel when closed without one), GetSettings,
    // GetRenameResults.
    void SetSettings(const TAdjustRename& Settings);
    int CheckedCount = 0;
    bool SingleFile = false;
    int CurrentIndex = 0;
    int CheckedIndex = -1;
    void SetFolderFiles(const std::string& Folder, core::TCheckListBoxFix* CheckList, TStrings* FileList);
    void GetSettings(TAdjustRename& Settings) const;
    void GetRenameResults(std::vector<std::string>& Renames, std::vector<int>& RemoveIndexes) const;

    // The method change (the combo's text decides the method).
    void MethodChanged();
    // Readies the window as it is shown (the single-name or the method panel).
    void PrepareShow();
    // "&Rename Now".
    void RenameNowClick();
    // "&Cancel" during a run.
    void CancelClick() { cancelled_ = true; }
    bool Running() const { return running_; }
    bool SingleNamePanelShown() const;

    TLabel* LSelectMethod = nullptr;
    TComboBox* CBRename = nullptr;
    TPanel* PRename1 = nullptr;  // the method panel
    TPanel* PRename2 = nullptr;  // the single-name panel
    TPanel* PAddReplace = nullptr;
    TPanel* PDelete = nullptr;
    TPanel* PSequential = nullptr;
    TPanel* PSwap = nullptr;
    TPanel* PReplace = nullptr;
    TPanel* PRenameDate = nullptr;
    TLabel* LRenameA = nullptr;
    TEdit* ERename = nullptr;
    TLabel* LInsertAt = nullptr;
    TSpinEdit* SERenInsertAt = nullptr;
    TLabel* LCharCount = nullptr;
    TSpinEdit* SpinEditrename = nullptr;
    TLabel* LDeleteAt = nullptr;
    TSpinEdit* SERenDeleteAt = nullptr;
    TLabel* LBase = nullptr;
    TEdit* ERenBase = nullptr;
    TLabel* LStart = nullptr;
    TSpinEdit* SERenBaseStart = nullptr;
    TCheckBox* CBRenPrePost = nullptr;
    TCheckBox* CBSrAdditional = nullptr;
    TLabel* LMinDigit = nullptr;
    TSpinEdit* SEMinDigit = nullptr;
    TLabel* LSwap = nullptr;
    TSpinEdit* SpinEditSwap = nullptr;
    TLabel* LFrom = nullptr;
    TEdit* ERenameFrom = nullptr;
    TLabel* LTo = nullptr;
    TEdit* ERenameTo = nullptr;
    TLabel* RGRenDate = nullptr;  // the caption of the "Rename Format" group
    TRadioButton* RBDate = nullptr;
    TRadioButton* RBDateTime = nullptr;
    TLabel* LSimple = nullptr;
    TEdit* ERenameSimple = nullptr;
    TCheckBox* CBUseExisting = nullptr;
    TComboBox* CBExistingFiles = nullptr;
    controls::TxpButton* SBRename = nullptr;
    controls::TxpButton* BCancel = nullptr;
    controls::TxpButton* SBHelpCrop = nullptr;
    TPanel* StatusBar1 = nullptr;

private:
    struct Companion {
        std::string oldPath, newPath;
        bool moved = false, failed = false;
    };
    int Method() const;
    int DateFormatIndex() const;
    std::string NewNameFor(const std::string& item, std::int64_t& counter, bool& refused);
    bool RenameOneFile(int mode, const std::string& oldPath, const std::string& newPath, bool askOverwrite,
                       bool& failed);
    void RenameCompanion(const std::string& oldName, const std::string& newPath, Companion& companion);
    void RollBack(const std::string& oldPath, const std::string& newPath, std::vector<Companion>& companions);
    void ReportRenameError(const std::string& oldName, const std::string& newName);
    bool AskBeforeRun();
    // A name starting with "." is a hidden file on this system: asked about before the run.
    bool AskAboutHiddenNames();
    void EndRunBeforeStart();
    void SetStatus(const std::string& text);

    std::string folder_;
    core::TCheckListBoxFix* checkList_ = nullptr;
    TStrings* fileList_ = nullptr;
    std::string currentItem_;
    std::string singleExtension_;  // the extension of the single-name panel's file
    std::vector<std::string> renames_;
    std::vector<int> removeIndexes_;
    bool cancelled_ = false;
    bool running_ = false;
};

// The slot of core's rename driver: opens the window modally with the settings the request names
// (the main window's kept record or fresh defaults) and hands back what was renamed.
bool RunRenameWindow(const core::RenameWindowRequest& request, std::vector<std::string>& changes,
                     std::vector<int>& removeIndexes);
// The record the main window keeps for as long as the program runs (defaults at first use).
TAdjustRename& MainWindowRenameSettings();

}  // namespace filetools
