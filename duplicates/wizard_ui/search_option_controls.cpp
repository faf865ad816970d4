// search_option_controls.cpp — copying the options in and out, and the shared option handlers.
#include "duplicates/wizard_ui/search_option_controls.h"

#include "browser/drives/ui/drive_list_window.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_group_box.h"
#include "core/base/drive_guard.h"
#include "core/files/folder_lists.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "duplicates/exclusions_ui/search_exclude_window.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/stdctrls.h"

namespace duplicates {

namespace {

// Copies a TSearchOptions into a form's controls and back, and runs the click handlers those
// controls share. Write fills the controls and Read collects them again, while writing_ keeps the
// handlers from asking about changes the program makes itself. A null control pointer is skipped,
// so a form may leave an option out, and Read then reports that option's default. FillItems has to
// come before Write, so that the radio groups have items to select, and WireHandlers after the
// form has created its controls, because it hooks up only the pointers set by then.
void SetItems(controls::TxpRadioGroup* group, const std::vector<std::string>& items) {
    if (!group) return;
    TStringList list;
    for (const std::string& item : items) list.Add(item);
    // Replacing the items can lose the selection, so it is put back afterwards. This lets
    // FillItems run again with a new drive caption without changing the user's choice.
    const int index = group->ItemIndex();
    group->SetItems(list);
    group->SetItemIndex(index);
}

// The second argument is the answer when the form has no such box; Read passes the option's own
// default.
bool Checked(const controls::TxpCheckBox* box, bool otherwise) {
    return box ? box->Checked() : otherwise;
}
void Check(controls::TxpCheckBox* box, bool value) {
    if (box) box->SetChecked(value);
}

}  // namespace

bool CheckCustomFolder(const TSearchOptions& options) {
    // The folder is looked up only for the "Specific Folder" scope, so an empty or missing path
    // left over in the edit does not hold up the other scopes.
    if (options.Where != TSearchScope::SpecificFolder || core::DirectoryExists(options.CustomFolder))
        return true;
    core::ShowMultiAsk("", "", kMissingCustomFolderText, core::mtWarning, 1, "-&Ok");
    return false;
}

void TSearchOptionControls::FillItems(const std::string& currentDriveCaption) {
    std::vector<std::string> where(kScopeCaptions.begin(), kScopeCaptions.end());
    where[1] = currentDriveCaption;
    SetItems(RGWhere, where);
    SetItems(RGHow, {kHowCaptions.begin(), kHowCaptions.end()});
    SetItems(RGCloseNess, {kClosenessCaptions.begin(), kClosenessCaptions.end()});
}

TSearchOptions TSearchOptionControls::Read() const {
    TSearchOptions o;
    // An index of -1 means that nothing is selected, and the default stays. The cast relies on the
    // captions standing in the order of the enum's values.
    if (RGWhere && RGWhere->ItemIndex() >= 0) o.Where = static_cast<TSearchScope>(RGWhere->ItemIndex());
    o.SubFolders = Checked(CBSubFolders, o.SubFolders);
    if (ESelected) o.CustomFolder = ESelected->Caption();
    // Takes all the entries, not just the selected one: the combo box serves as the list of chosen
    // drives.
    if (CBDrivesList)
        for (int i = 0; i < CBDrivesList->Items().Count(); ++i)
            o.Drives.push_back(CBDrivesList->Items().Get(i));
    o.UseExclusions = Checked(CBExclude, o.UseExclusions);
    o.CompareTagged = Checked(CBTagged, o.CompareTagged);
    if (RGHow && RGHow->ItemIndex() >= 0) o.How = static_cast<TSearchHow>(RGHow->ItemIndex());
    if (RGCloseNess && RGCloseNess->ItemIndex() >= 0) o.Closeness = RGCloseNess->ItemIndex();
    o.MatchBright = Checked(CBMatchBright, o.MatchBright);
    o.WrongTint = Checked(CBWrongTint, o.WrongTint);
    o.CloseSize = Checked(CBSize, o.CloseSize);
    o.OnlyRotated = Checked(CBOnlyRotated, o.OnlyRotated);
    o.ExactNames = Checked(CBExactNames, o.ExactNames);
    o.ExactTimes = Checked(CBExactTimes, o.ExactTimes);
    o.ExactMovies = Checked(CBExactMovies, o.ExactMovies);
    o.ExactExif = Checked(CBExactExif, o.ExactExif);
    o.ExactLarge = Checked(CBExactLarge, o.ExactLarge);
    return o;
}

void TSearchOptionControls::Write(const TSearchOptions& o) {
    // Setting a box or a radio item can fire its click handler, and this keeps those handlers
    // quiet. It is a count rather than a flag, so that a nested Write would not lift the block too
    // early.
    ++writing_;
    if (RGWhere) RGWhere->SetItemIndex(static_cast<int>(o.Where));
    Check(CBSubFolders, o.SubFolders);
    if (ESelected) ESelected->SetCaption(o.CustomFolder);
    if (CBDrivesList) {
        CBDrivesList->Clear();
        for (const std::string& d : o.Drives) CBDrivesList->Items().Add(d);
        // Shows the first drive, or nothing for an empty list. With "/media/a/" and "/media/b/"
        // the box displays "/media/a/", yet Read returns both.
        CBDrivesList->SetItemIndex(o.Drives.empty() ? -1 : 0);
    }
    Check(CBExclude, o.UseExclusions);
    // Set directly, because the box need not fire a click when its value does not change.
    if (BExclude) BExclude->SetEnabled(o.UseExclusions);
    Check(CBTagged, o.CompareTagged);
    if (RGHow) RGHow->SetItemIndex(static_cast<int>(o.How));
    if (RGCloseNess) RGCloseNess->SetItemIndex(o.Closeness);
    Check(CBMatchBright, o.MatchBright);
    Check(CBWrongTint, o.WrongTint);
    Check(CBSize, o.CloseSize);
    Check(CBOnlyRotated, o.OnlyRotated);
    Check(CBExactNames, o.ExactNames);
    Check(CBExactTimes, o.ExactTimes);
    Check(CBExactMovies, o.ExactMovies);
    Check(CBExactExif, o.ExactExif);
    Check(CBExactLarge, o.ExactLarge);
    // Matches the visible folder or drive controls to the new scope even if setting the index
    // fired no click.
    ShowScopeControls();
    --writing_;
}

bool TSearchOptionControls::FormVisible() const {
    return writing_ == 0 && Form && Form->Visible();
}

// Without a scope group the scope counts as the current folder, which hides both pairs. The
// sub-folders box is only disabled, never unchecked, so the user's choice is still there when a
// scope that allows it comes back.
void TSearchOptionControls::ShowScopeControls() {
    const auto where =
        RGWhere ? static_cast<TSearchScope>(RGWhere->ItemIndex()) : TSearchScope::CurrentFolder;
    const bool drives = where == TSearchScope::SpecificDrives;
    const bool folder = where == TSearchScope::SpecificFolder;
    if (CBDrivesList) CBDrivesList->SetVisible(drives);
    if (BDrivesList) BDrivesList->SetVisible(drives);
    if (ESelected) ESelected->SetVisible(folder);
    if (BSelected) BSelected->SetVisible(folder);
    if (CBSubFolders) CBSubFolders->SetEnabled(SubFoldersEnabled(where));
}

void TSearchOptionControls::RGWhereClick() {
    ShowScopeControls();
    // A hidden form still gets its controls shown or hidden above, but no picker opens over it.
    if (!FormVisible() || !RGWhere) return;
    const auto where = static_cast<TSearchScope>(RGWhere->ItemIndex());
    if (where == TSearchScope::SpecificDrives) {
        BDrivesListClick();
    } else if (where == TSearchScope::SpecificFolder) {
        BSelectedClick();
        // Comes once the picker has closed, whether or not a folder was picked.
        core::ShowMultiAsk("Selected folder...", "",
                           "You can change the search folder, by clicking the \"Custom Folder\" button.",
                           core::mtInformation, 1, "-&Ok");
    }
}

void TSearchOptionControls::CBSubFoldersClick() {
    if (!FormVisible() || !CBSubFolders || CBSubFolders->Checked()) return;
    const int answer = core::ShowMultiAsk(
        "Search sub-folders unchecked...", "Normally you would WANT \"Search Sub-Folders\" checked.",
        "If you are sure you only want to search a SINGLE folder, then leave this option unchecked.\r\rNOTE: "
        "If you "
        "are NOT searching by \"Image Appearance\", it is unlikely that you will find any duplicates while "
        "this "
        "option is unchecked!",
        core::mtConfirmation, 2, "Search Sub-Folders", "Don't Search Suh-Folders");
    // Checking the box again can call this handler once more; it then returns at its first test,
    // because the box is checked. Any other answer leaves the box unchecked.
    if (answer == 1) CBSubFolders->SetChecked(true);
}

// Asks until the user cancels or picks a folder with a path. Whether that folder exists is tested
// separately, by CheckCustomFolder.
void TSearchOptionControls::BSelectedClick() {
    if (Form) Form->SetEnabled(false);
    for (;;) {
        std::string folder;
        // Cancelling keeps the folder already in the edit. An accepted but empty path goes on to
        // the warning and then round the loop again.
        if (!core::BrowseForFolder("Select Drive && Folder:", "/", folder)) break;
        if (!folder.empty()) {
            if (ESelected) ESelected->SetCaption(folder);
            break;
        }
        core::ShowMultiAsk(
            "", "",
            "You have NOT entered a valid drive/folder.\r\rIf you were selecting a network folder, "
            "please make sure you select a folder that appears under the network computer name and "
            "NOT the computer name itself.",
            core::mtWarning, 1, "-&Ok");
    }
    if (Form) {
        // Enabling comes first, as a disabled form cannot take the focus. CanFocus guards the call
        // because SetFocus raises an error when the form cannot take it.
        Form->SetEnabled(true);
        if (Form->CanFocus()) Form->SetFocus();
    }
}

void TSearchOptionControls::BDrivesListClick() {
    if (!CBDrivesList) return;
    browser::TFZarnellDriveList picker(Form);
    std::vector<std::string> selection;
    for (int i = 0; i < CBDrivesList->Items().Count(); ++i) selection.push_back(CBDrivesList->Items().Get(i));
    picker.LoadSelection(selection);
    // Anything but OK leaves the list as it was. The selection is then emptied before it is
    // fetched, so that the old drives cannot stay beside the new ones.
    if (picker.ShowModal() != mrOk) return;
    selection.clear();
    picker.GetSelection(selection);
    CBDrivesList->Clear();
    for (const std::string& d : selection) CBDrivesList->Items().Add(d);
    core::FitComboDropDownWidth(CBDrivesList);
    CBDrivesList->SetItemIndex(selection.empty() ? -1 : 0);
}

// Puts the display back on the first drive. Picking an entry has no meaning of its own, since Read
// takes the whole list.
void TSearchOptionControls::CBDrivesListChange() {
    if (CBDrivesList && CBDrivesList->Items().Count() > 0) CBDrivesList->SetItemIndex(0);
}

// Needs no visibility test, because it asks nothing and only keeps the button in step with the
// box.
void TSearchOptionControls::CBExcludeClick() {
    if (BExclude && CBExclude) BExclude->SetEnabled(CBExclude->Checked());
}

void TSearchOptionControls::CBTaggedClick() {
    // Tests writing_ alone rather than FormVisible, so a box checked on a hidden form is still
    // questioned, while one set by Write is accepted without a count.
    if (writing_ || !CBTagged || !CBTagged->Checked()) return;
    // The function is tested before the call because calling an empty std::function throws.
    // Without one the count is taken as none: a count of 2 keeps the box checked, while 0 or no
    // function leads to the warning and unchecks it.
    if (TaggedCount && TaggedCount() > 0) return;
    core::ShowMultiAsk(
        "No tagged files...", "Since you don't have any tagged files, no duplicates will be found.",
        "You don't have any images tagged from the main K7 - Tolvaro window. The search will NOT find "
        "any duplicate images.\r\rThis option looks to see if any of your TAGGED files are matching "
        "with any files in the set of files indicated by \"Where To Search\".",
        core::mtWarning, 1, "-&Ok");
    CBTagged->SetChecked(false);
}

// The lambdas capture this, so the struct must stay at its address for as long as the controls can
// fire. A copy made after wiring would leave the controls calling the original.
void TSearchOptionControls::WireHandlers() {
    if (RGWhere) RGWhere->OnClick = [this](TObject*) { RGWhereClick(); };
    if (CBSubFolders) CBSubFolders->OnClick = [this](TObject*) { CBSubFoldersClick(); };
    if (BSelected) BSelected->OnClick = [this](TObject*) { BSelectedClick(); };
    if (BDrivesList) BDrivesList->OnClick = [this](TObject*) { BDrivesListClick(); };
    if (CBDrivesList) CBDrivesList->OnChange = [this](TObject*) { CBDrivesListChange(); };
    if (CBExclude) CBExclude->OnClick = [this](TObject*) { CBExcludeClick(); };
    if (CBTagged) CBTagged->OnClick = [this](TObject*) { CBTaggedClick(); };
    if (BExclude) BExclude->OnClick = [this](TObject*) { ShowSearchExclusions(Form); };
}

controls::TxpCheckBox* NewOptionBox(TComponent* owner, TWinControl* parent, const std::string& name, int top,
                                    int width, const std::string& caption) {
    auto* box = NewControl<controls::TxpCheckBox>(owner, parent, name, 8, top, width, 20);
    box->SetCaption(caption);
    return box;
}

// Comes back without an OnClick; the form or WireHandlers assigns it.
controls::TxpButton* NewOptionButton(TComponent* owner, TWinControl* parent, const std::string& name,
                                     int left, int top, int width, const std::string& caption) {
    auto* b = NewControl<controls::TxpButton>(owner, parent, name, left, top, width, 28);
    b->SetCaption(caption);
    return b;
}

}  // namespace duplicates
