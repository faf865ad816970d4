// drive_list_window.h — TFZarnellDriveList, the modal window "Drives & Network folders to use"
// where the user picks the drives and network folders a long search covers.
//
// The caller shows a previous selection with LoadSelection, runs the window modally and, after
// mrOk ("&Accept"), takes the new selection with GetSelection.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "browser/drives/drive_selection.h"
#include "core/ui/snap_form.h"

namespace controls {
class TxpButton;
class TxpCheckBox;
class TxpGroupBox;
class TxpPanel;
}  // namespace controls
namespace core {
class TCheckListBoxFix;
}

namespace browser {

// Where the window finds its drives and shares; the defaults ask the running system.
struct DriveListSources {
    // The drives to list (null: the system's drive list).
    const std::vector<os::Drive>* drives = nullptr;
    // The network folders a scan finds (empty: the mounted network shares).
    std::function<std::vector<std::string>()> networkShares;
};

class TFZarnellDriveList : public core::TSnapForm {
public:
    explicit TFZarnellDriveList(TComponent* AOwner, DriveListSources sources = {});

    void LoadSelection(const std::vector<std::string>& Selection);
    void GetSelection(std::vector<std::string>& Target);
    // "Scan/Show Network Folders".
    void ScanNetworkFolders();
    // "&Accept": closes with mrOk when something is chosen, else explains and stays.
    void Accept();

    const DriveSelection& State();

    controls::TxpPanel* xpPanel1 = nullptr;
    controls::TxpGroupBox* xpGroupBox1 = nullptr;
    controls::TxpGroupBox* xpGroupBox2 = nullptr;
    core::TCheckListBoxFix* CheckListBoxFix1 = nullptr;
    core::TCheckListBoxFix* CheckListBoxFix2 = nullptr;
    controls::TxpCheckBox* CBAllDrives = nullptr;
    controls::TxpCheckBox* CBAllFolders = nullptr;
    controls::TxpButton* xpButton1 = nullptr;
    controls::TxpButton* xpButton2 = nullptr;
    controls::TxpButton* xpButton3 = nullptr;

private:
    void PullChecks();
    void ShowRows();
    void UpdateEnabled();

    DriveListSources sources_;
    DriveSelection state_;
};

}  // namespace browser
