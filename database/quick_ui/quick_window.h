// quick_window.h — TFZarnellDataBaseQuick, the "Simple Database Entry / Search" window: edits one
// field at a time of the records of the current folder's files (moving through the folder's files),
// or searches the database on one field and puts the found files on hold.
//
// Paths are shown and handed on exactly as stored: on this file system another spelling names
// another file.
#pragma once

#include <string>
#include <vector>

#include "core/ui/snap_form.h"
#include "database/engine/notes_record.h"
#include "database/engine/shared_notes_database.h"
#include "database/quick/quick_fields.h"

class TComboBox;
class TEdit;
class TImage;
class TLabel;
class TMemo;
class TToolBar;
class TToolButton;
namespace controls {
class TDsFancyButton;
class TxpButton;
class TxpPanel;
class TxpRadioGroup;
class TxpStatusBar;
}  // namespace controls

namespace database {

class TFZarnellDataBaseQuick : public core::TSnapForm {
public:
    explicit TFZarnellDataBaseQuick(TComponent* AOwner);
    ~TFZarnellDataBaseQuick() override;

    // The folder's files and the current one; a current file that is not among them leaves only
    // the search (with the NO FILES notice).
    void SetFileList(const std::string& currentFile, const std::vector<std::string>& files);

    bool SearchMode() const;
    // The field number of the chosen item (-1 "Search All Fields"), or -2 when none is chosen.
    int ChosenField() const;
    void RadioGroupClick();
    void FieldChanged();
    void SetChanged(bool changed);
    void ConfirmSave();
    void ReadAndFill();
    // move: 0 first, 1 previous, 2 next, 3 last; -1 stays on the current index.
    void ShowCurrent(int move);
    void UpdateClick();
    void Search(bool currentFolderOnly);
    void FormCloseQuery(bool& canClose);

    std::vector<std::string> FileList;
    std::string CurrentFile;
    int CurrentIndex = -1;
    TNotesRecord RecordCopy;
    bool Changed = false;
    bool KeepPreviewErrors = true;
    bool Created = false;
    TNotesDatabaseUse DatabaseUse;

    controls::TxpPanel* xpPanel1 = nullptr;
    controls::TxpRadioGroup* RadioGroup1 = nullptr;
    TLabel* LField = nullptr;
    TComboBox* CBFields = nullptr;
    TLabel* LCaption1 = nullptr;
    TEdit* Edit1 = nullptr;
    TMemo* Memo1 = nullptr;
    controls::TxpButton *BUpdate = nullptr, *BSearch = nullptr, *BSearchCurr = nullptr, *BCancel = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TToolButton *TBFirst = nullptr, *TBPrev = nullptr, *TBNext = nullptr, *TBLast = nullptr;
    controls::TxpPanel* PImage = nullptr;
    TImage* ImageTemp = nullptr;
    controls::TDsFancyButton *DsFancyButton1 = nullptr, *SBHelp1 = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;

private:
    void BuildFieldItems(bool searchMode);
    void UpdateCaption();
    void OpenPreview();

    std::vector<TQuickFieldItem> items_;
    int shownField_ = -2;  // the field whose text the entry holds
    int filling_ = 0;
};

// The open window (nullptr when none); the tool-window guard keeps it to one.
extern TFZarnellDataBaseQuick* FZarnellDataBaseQuick;

// The main window's "Database Simple Record Editor / Searching": opens the window once, modally.
void RunQuickDatabase(const std::string& currentFile, const std::vector<std::string>& files,
                      const std::function<void(TFZarnellDataBaseQuick&)>& prepare = {});

}  // namespace database
