// drive_list_window.cpp — the drive-list picker window.
#include "browser/drives/ui/drive_list_window.h"

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_panel.h"
#include "core/base/network_folders.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/keys.h"

namespace browser {

namespace {
// Builds the picker window and keeps its controls in step with a DriveSelection, which holds the
// rules. Before an action uses the state, the ticks are pulled from the controls into it; after
// the rows change, both lists are rebuilt from it. The "use ALL" boxes are only read, and clicking
// one just updates which controls are enabled. The network rows come from a loaded selection or
// from a scan, which asks the injected source or else this function, gathering the shares of every
// server found in the mount table.
std::vector<std::string> MountedNetworkShares() {
    std::vector<core::NetworkServer> servers;
    std::vector<std::string> captions;
    bool go = true;
    core::EnumNetworkFolders(os::ReadMountTable(), servers, captions, {}, go);
    std::vector<std::string> shares;
    for (const auto& s : servers) shares.insert(shares.end(), s.shares.begin(), s.shares.end());
    return shares;
}
}  // namespace

TFZarnellDriveList::TFZarnellDriveList(TComponent* AOwner, DriveListSources sources)
    : TSnapForm(AOwner), sources_(std::move(sources)) {
    SetName("FZarnellDriveList");
    SetCaption("Drives & Network folders to use");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // Lets the form see keys before the focused control does, so the Escape handler below works
    // wherever the focus is.
    SetKeyPreview(true);
    SetClientWidth(440);
    SetClientHeight(420);

    xpPanel1 = NewControl<controls::TxpPanel>(this, this, "xpPanel1", 0, 0, 440, 420);
    xpPanel1->SetAlign(alClient);
    xpGroupBox1 = NewControl<controls::TxpGroupBox>(this, xpPanel1, "xpGroupBox1", 8, 8, 424, 160);
    xpGroupBox1->SetCaption("Drive(s) Selection:");
    CheckListBoxFix1 =
        NewControl<core::TCheckListBoxFix>(this, xpGroupBox1, "CheckListBoxFix1", 10, 20, 404, 110);
    CBAllDrives = NewControl<controls::TxpCheckBox>(this, xpGroupBox1, "CBAllDrives", 10, 134, 300, 20);
    CBAllDrives->SetCaption("Use ALL Drive Letters");
    CBAllDrives->OnClick = [this](TObject*) { UpdateEnabled(); };

    xpGroupBox2 = NewControl<controls::TxpGroupBox>(this, xpPanel1, "xpGroupBox2", 8, 176, 424, 190);
    xpGroupBox2->SetCaption("Network Folder(s) Selection:");
    CheckListBoxFix2 =
        NewControl<core::TCheckListBoxFix>(this, xpGroupBox2, "CheckListBoxFix2", 10, 20, 404, 110);
    CBAllFolders = NewControl<controls::TxpCheckBox>(this, xpGroupBox2, "CBAllFolders", 10, 134, 200, 20);
    CBAllFolders->SetCaption("Use ALL Network Folders");
    CBAllFolders->OnClick = [this](TObject*) { UpdateEnabled(); };
    xpButton3 = NewControl<controls::TxpButton>(this, xpGroupBox2, "xpButton3", 214, 156, 200, 25);
    xpButton3->SetCaption("Scan/Show Network Folders");
    xpButton3->SetHint("Find all network folders and list them below");
    xpButton3->SetShowHint(true);
    xpButton3->OnClick = [this](TObject*) { ScanNetworkFolders(); };

    xpButton1 = NewControl<controls::TxpButton>(this, xpPanel1, "xpButton1", 228, 380, 96, 28);
    xpButton1->SetCaption("&Accept");
    xpButton1->OnClick = [this](TObject*) { Accept(); };
    xpButton2 = NewControl<controls::TxpButton>(this, xpPanel1, "xpButton2", 336, 380, 96, 28);
    xpButton2->SetCaption("&Cancel");
    xpButton2->SetModalResult(mrCancel);
    xpButton2->SetCancel(true);

    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // A zeroed key counts as handled and goes no further.
            key = 0;
            SetModalResult(mrCancel);
            Close();
        }
    };

    TStringList roots, captions;
    // The injected drive list is read only here, so its pointer need not outlive the constructor;
    // the share source is kept and called on each scan.
    core::ListDriveCaptions(roots, captions, sources_.drives);
    std::vector<std::string> r, c;
    for (int i = 0; i < roots.Count(); ++i) r.push_back(roots[i]);
    for (int i = 0; i < captions.Count(); ++i) c.push_back(captions[i]);
    // Captions go first here, while ListDriveCaptions takes the roots first; both are string
    // lists, so a swap would still compile.
    state_.SetDrives(c, r);
    // Needs all controls to exist, since it fills both lists and then sets the enabled states.
    ShowRows();
}

// Row i of a list box must be row i of the state. Whatever changes the rows must therefore call
// ShowRows before the next pull, or ticks would land on the wrong drives or folders.
void TFZarnellDriveList::PullChecks() {
    for (std::size_t i = 0; i < state_.drives.size(); ++i)
        state_.drives[i].checked = CheckListBoxFix1->Checked(static_cast<int>(i));
    for (std::size_t i = 0; i < state_.network.size(); ++i)
        state_.network[i].checked = CheckListBoxFix2->Checked(static_cast<int>(i));
    state_.allDrives = CBAllDrives->Checked();
    state_.allFolders = CBAllFolders->Checked();
}

// Rebuilds both lists from the state. Each item is added before its check is set, because the
// check is addressed by the item's index.
void TFZarnellDriveList::ShowRows() {
    CheckListBoxFix1->Clear();
    for (std::size_t i = 0; i < state_.drives.size(); ++i) {
        CheckListBoxFix1->Items().Add(state_.drives[i].caption);
        CheckListBoxFix1->SetChecked(static_cast<int>(i), state_.drives[i].checked);
    }
    CheckListBoxFix2->Clear();
    for (std::size_t i = 0; i < state_.network.size(); ++i) {
        CheckListBoxFix2->Items().Add(state_.network[i].path);
        CheckListBoxFix2->SetChecked(static_cast<int>(i), state_.network[i].checked);
    }
    UpdateEnabled();
}

// Reads the boxes directly rather than the state, as a click reaches here without a pull. Ticking
// "use ALL" greys out a list but leaves its ticks, so they apply again once the box is cleared.
void TFZarnellDriveList::UpdateEnabled() {
    CheckListBoxFix1->SetEnabled(!CBAllDrives->Checked());
    CBAllFolders->SetEnabled(state_.allFoldersEnabled);
    CheckListBoxFix2->SetEnabled(state_.networkRowsEnabled && !CBAllFolders->Checked());
}

// Pulls first, so the caller sees the current ticks; the reference is to the window's own state
// and changes with later actions.
const DriveSelection& TFZarnellDriveList::State() {
    PullChecks();
    return state_;
}

void TFZarnellDriveList::LoadSelection(const std::vector<std::string>& Selection) {
    // Loading replaces the row checks anyway; the pull matters for the two "use ALL" values, which
    // loading leaves alone.
    PullChecks();
    state_.LoadSelection(Selection);
    ShowRows();
}

void TFZarnellDriveList::GetSelection(std::vector<std::string>& Target) {
    PullChecks();
    Target = state_.GetSelection();
}

void TFZarnellDriveList::ScanNetworkFolders() {
    // Without this, ticks made since the last pull would be lost, as the scan carries over only
    // the checks held in the state.
    PullChecks();
    const TCursor old = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    // An empty std::function tests false, which selects the mounted shares.
    state_.ScanNetwork(sources_.networkShares ? sources_.networkShares() : MountedNetworkShares());
    Screen->SetCursor(old);
    ShowRows();
    // Index 0 exists only when the scan found something.
    if (CheckListBoxFix2->Count() > 0) CheckListBoxFix2->SetItemIndex(0);
}

void TFZarnellDriveList::Accept() {
    PullChecks();
    if (state_.CanAccept()) {
        // A modal result other than mrNone ends the modal loop; on the refusal path below it stays
        // untouched, so the window remains open.
        SetModalResult(mrOk);
        return;
    }
    core::ShowMultiAsk(
        "Select some drives/folders...",
        "You need to checkmark a drive or network folder before you can \"ACCEPT\" your settings.",
        "You have NOT checked any Drives or Network Folders to use.\r\rYou are REQUIRED to checkmark at "
        "least 1 Drive or 1 Network Folder, before you can ACCEPT your selections.",
        core::mtInformation, 1, "-&Ok");
}

}  // namespace browser
