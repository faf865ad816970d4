// search_option_controls.h — the search option controls that the wizard and the finder window both
// have, with the same names and the same handlers: each form builds and places its own, points a
// TSearchOptionControls at them, and gets from it the copy in and out of a TSearchOptions and the
// shared handlers (scope, sub-folders, folder and drive pickers, exclusions, tagged files).
#pragma once

#include <functional>
#include <string>

#include "duplicates/finder/search_options.h"

class TComboBox;
class TComponent;
class TWinControl;
class TEdit;
class TForm;
namespace controls {
class TxpButton;
class TxpCheckBox;
class TxpRadioGroup;
}  // namespace controls

namespace duplicates {

struct TSearchOptionControls {
    controls::TxpRadioGroup* RGWhere = nullptr;
    controls::TxpCheckBox* CBSubFolders = nullptr;
    TEdit* ESelected = nullptr;
    controls::TxpButton* BSelected = nullptr;
    TComboBox* CBDrivesList = nullptr;
    controls::TxpButton* BDrivesList = nullptr;
    controls::TxpCheckBox* CBExclude = nullptr;
    controls::TxpButton* BExclude = nullptr;
    controls::TxpCheckBox* CBTagged = nullptr;
    controls::TxpRadioGroup* RGHow = nullptr;
    controls::TxpRadioGroup* RGCloseNess = nullptr;
    controls::TxpCheckBox* CBMatchBright = nullptr;
    controls::TxpCheckBox* CBWrongTint = nullptr;
    controls::TxpCheckBox* CBSize = nullptr;
    controls::TxpCheckBox* CBOnlyRotated = nullptr;
    controls::TxpCheckBox* CBExactNames = nullptr;
    controls::TxpCheckBox* CBExactTimes = nullptr;
    controls::TxpCheckBox* CBExactMovies = nullptr;
    controls::TxpCheckBox* CBExactExif = nullptr;
    controls::TxpCheckBox* CBExactLarge = nullptr;

    // The form the handlers ask over (questions only while it is visible).
    TForm* Form = nullptr;
    // The number of the main window's tagged files.
    std::function<int()> TaggedCount;

    // The items of the three radio groups (the scope's second item as given).
    void FillItems(const std::string& currentDriveCaption);
    TSearchOptions Read() const;
    // Sets every control without asking anything.
    void Write(const TSearchOptions& options);

    // The shared handlers; each control's OnClick calls one.
    void RGWhereClick();
    void CBSubFoldersClick();
    void BSelectedClick();
    void BDrivesListClick();
    void CBDrivesListChange();
    void CBExcludeClick();
    void CBTaggedClick();
    // Wires the handlers above to the controls' events.
    void WireHandlers();

private:
    bool FormVisible() const;
    void ShowScopeControls();
    int writing_ = 0;
};

// The "Custom Folder" check of both forms: true when "Specific Folder" is not chosen or the folder
// exists; otherwise the warning, and false.
bool CheckCustomFolder(const TSearchOptions& options);

// The check boxes and buttons of the wizard's pages and the finder's option pages: a check box
// `width` wide and 20 high at (8, top), a button 28 high.
controls::TxpCheckBox* NewOptionBox(TComponent* owner, TWinControl* parent, const std::string& name, int top,
                                    int width, const std::string& caption);
controls::TxpButton* NewOptionButton(TComponent* owner, TWinControl* parent, const std::string& name,
                                     int left, int top, int width, const std::string& caption);

}  // namespace duplicates
