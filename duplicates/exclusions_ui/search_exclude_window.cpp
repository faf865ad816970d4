// search_exclude_window.cpp — the window of the search exclusion and inclusion lists.
#include "duplicates/exclusions_ui/search_exclude_window.h"

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_button.h"
#include "core/files/folder_lists.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/comctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace duplicates {

namespace {

// The check box of a row lies at its left end (as the list draws it): 2 pixels in, 11 wide.
constexpr int kCheckRight = 2 + 11 + 2;

}  // namespace

// Builds and runs a window with two check-box lists whose rows live in editor_, not in the list
// controls. The lists fetch captions and check marks through OnData, so a change goes to editor_
// first and the view is then told its new count or which rows to redraw. One set of methods serves
// both lists, with an ExcludeList value naming the one meant. Edits stay in memory until
// CloseQuery, which asks once whether to save them. The Exit button's Enter and Esc roles are
// switched off while a row is being edited.
TFZarnellSearchExclude::TFZarnellSearchExclude(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellSearchExclude");
    SetCaption(kExcludeWindowCaption);
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetClientWidth(640);
    SetClientHeight(470);

    Label1 = NewControl<TLabel>(this, this, "Label1", 10, 8, 500, 16);
    Label1->SetCaption(kExcludeListCaption);
    ListView1 = NewControl<TListView>(this, this, "ListView1", 10, 26, 500, 150);
    Label3 = NewControl<TLabel>(this, this, "Label3", 10, 180, 500, 16);
    Label3->SetCaption(kExcludeCheckedText);
    BAdd1 = NewControl<controls::TxpButton>(this, this, "BAdd1", 520, 26, 110, 28);
    BAdd1->SetCaption("&Add New Folder");
    BDelete1 = NewControl<controls::TxpButton>(this, this, "BDelete1", 520, 60, 110, 28);
    BDelete1->SetCaption("&Delete");

    Label2 = NewControl<TLabel>(this, this, "Label2", 10, 208, 500, 16);
    Label2->SetCaption(kIncludeListCaption);
    ListView2 = NewControl<TListView>(this, this, "ListView2", 10, 226, 500, 150);
    Label4 = NewControl<TLabel>(this, this, "Label4", 10, 380, 500, 16);
    Label4->SetCaption(kIncludeCheckedText);
    BAdd2 = NewControl<controls::TxpButton>(this, this, "BAdd2", 520, 226, 110, 28);
    BAdd2->SetCaption("&Add New Folder");
    BDelete2 = NewControl<controls::TxpButton>(this, this, "BDelete2", 520, 260, 110, 28);
    BDelete2->SetCaption("&Delete");

    Label5 = NewControl<TLabel>(this, this, "Label5", 10, 410, 500, 16);
    Label5->SetCaption(kEditNoteText);
    BHelp = NewControl<controls::TxpButton>(this, this, "BHelp", 400, 434, 110, 28);
    BHelp->SetCaption("&Help");
    BExit = NewControl<controls::TxpButton>(this, this, "BExit", 520, 434, 110, 28);
    BExit->SetCaption("&Exit");
    // BExit must exist by now, because SetExitKeys uses it without a null test.
    SetExitKeys(true);

    MakeList(ListView1, ExcludeList::Exclusions);
    MakeList(ListView2, ExcludeList::Inclusions);
    BAdd1->OnClick = [this](TObject*) { AddClick(ExcludeList::Exclusions); };
    BAdd2->OnClick = [this](TObject*) { AddClick(ExcludeList::Inclusions); };
    BDelete1->OnClick = [this](TObject*) { DeleteClick(ExcludeList::Exclusions); };
    BDelete2->OnClick = [this](TObject*) { DeleteClick(ExcludeList::Inclusions); };
    BHelp->OnClick = [](TObject*) { controls::ShowHelpTip(true, kExcludeHelpKey); };
    BExit->OnClick = [this](TObject*) { Close(); };
    // Closing cannot be refused here: canClose becomes true after a No and after a failed save
    // too.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        CloseQuery();
        canClose = true;
    };

    // The rows have to be loaded before the two Refresh calls, which take the item counts from
    // editor_.
    editor_.Load();
    Refresh(ExcludeList::Exclusions);
    Refresh(ExcludeList::Inclusions);
}

// editor_ is destroyed before the base form's destructor runs, so these handlers, which use this
// window, are emptied first. A list that asked for a row during the teardown would otherwise read
// a dead editor.
TFZarnellSearchExclude::~TFZarnellSearchExclude() {
    for (TListView* view : {ListView1, ListView2}) {
        view->OnData = nullptr;
        view->OnEditing = nullptr;
        view->OnEdited = nullptr;
    }
}

// Wires one list control to one of the editor's lists. The handlers capture `list` by value, so
// the same code serves both without comparing controls.
void TFZarnellSearchExclude::MakeList(TListView* view, ExcludeList list) {
    view->SetViewStyle(vsReport);
    view->SetCheckBoxes(true);
    view->SetHideSelection(false);
    view->OnData = [this, list](TObject*, TListItem& item) {
        const auto& rows = editor_.Rows(list);
        // An index outside the current rows leaves the item as it came, for instance when a redraw
        // arrives while the count and the rows differ.
        if (item.Index() < 0 || item.Index() >= static_cast<int>(rows.size())) return;
        const ExcludeRow& row = rows[static_cast<std::size_t>(item.Index())];
        item.Caption = row.folder;
        item.Checked = row.withSubFolders;
    };
    view->OnMouseDown = [this, view, list](TObject*, TMouseButton button, TShiftState, int x, int y) {
        // Only a left click on the box itself toggles. For a row whose Left is 0 the limit is 15,
        // so x = 14 toggles and x = 15 does not; a negative index means no row was hit.
        const int index = view->GetItemAt(x, y);
        if (button == mbLeft && index >= 0 && x < view->ItemRect(index, drBounds).Left + kCheckRight)
            ToggleRow(list, index);
    };
    view->OnKeyDown = [this, view, list](TObject*, Word& key, TShiftState) {
        if (key == VK_SPACE && view->SelectedIndex() >= 0) {
            ToggleRow(list, view->SelectedIndex());
            // A zeroed key counts as handled in the VCL, so the space goes no further after the
            // toggle.
            key = 0;
        }
    };
    view->OnEditing = [this](TObject*, TListItem&, bool& allow) {
        allow = true;
        EditBegins();
    };
    // The typed text goes to the editor and is not written back into `text`; the row then shows
    // what the editor stored, which may differ, as when it adds a final slash.
    view->OnEdited = [this, list](TObject*, TListItem& item, std::string& text) {
        EditEnds(list, item.Index(), text);
    };
    // An edit given up with Esc ends without OnEdited: the focus comes back to the list.
    view->OnEnter = [this](TObject*) { SetExitKeys(true); };
}

void TFZarnellSearchExclude::Refresh(ExcludeList list) {
    TListView* view = View(list);
    // The count is set before the redraw so that the range matches the rows. An empty list gives
    // the range 0 to -1.
    view->SetItemCount(static_cast<int>(editor_.Rows(list).size()));
    view->UpdateItems(0, view->ItemCount() - 1);
}

// Default makes Enter press the button and Cancel makes Esc press it. Both must be off during an
// edit in place, where these keys end the edit and must not close the window.
void TFZarnellSearchExclude::SetExitKeys(bool on) {
    BExit->SetDefault(on);
    BExit->SetCancel(on);
}

// Cancelling the folder dialog, or an empty path, ends without a message. A refusal by the editor
// is reported as the limit on folders and leaves the view alone.
void TFZarnellSearchExclude::AddClick(ExcludeList list) {
    std::string folder;
    if (!core::BrowseForFolder(kPickFolderCaption, "/", folder) || folder.empty()) return;
    if (!editor_.AddFolder(list, folder)) {
        core::ShowMultiAsk("", "", TooManyFoldersText(), core::mtInformation, 1, "-&Ok");
        return;
    }
    Refresh(list);
    // The count is read after the add: with 4 rows now present, index 3 is selected and scrolled
    // into view.
    const int last = static_cast<int>(editor_.Rows(list).size()) - 1;
    View(list)->SetItemSelected(last, true);
    View(list)->MakeVisible(last, false);
}

void TFZarnellSearchExclude::DeleteClick(ExcludeList list) {
    // The selected index goes to the editor unchecked; its refusal is what brings up the request
    // to click on a folder first.
    if (!editor_.DeleteRow(list, View(list)->SelectedIndex())) {
        core::ShowMultiAsk("", "", kDeleteFirstText, core::mtInformation, 1, "-&Ok");
        return;
    }
    // The selection is dropped because its index has lost its meaning: after deleting row 1 of
    // three, index 1 is the former row 2.
    View(list)->ClearSelection();
    Refresh(list);
}

// Flips the sub-folder mark in the editor and redraws that one row. The range test matters because
// callers may pass an index directly, and rows[index] has no check of its own.
void TFZarnellSearchExclude::ToggleRow(ExcludeList list, int index) {
    const auto& rows = editor_.Rows(list);
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    editor_.SetWithSubFolders(list, index, !rows[static_cast<std::size_t>(index)].withSubFolders);
    View(list)->UpdateItems(index, index);
}

void TFZarnellSearchExclude::EditBegins() {
    SetExitKeys(false);
}

void TFZarnellSearchExclude::EditEnds(ExcludeList list, int index, const std::string& text) {
    editor_.EditRow(list, index, text);
    // The row is redrawn whatever the editor made of the text, so the view shows the stored row
    // and not the typed one.
    View(list)->UpdateItems(index, index);
    SetExitKeys(true);
}

void TFZarnellSearchExclude::CloseQuery() {
    if (asked_) return;
    // Set before anything else, so the question comes at most once per window. A direct call uses
    // up that one turn even when nothing has changed, so it belongs after the last edit.
    asked_ = true;
    if (!editor_.Changed()) return;
    // Any answer but Yes drops the edits, since they exist only in editor_ and go with the window.
    if (core::AskYesNo(false, kSaveCaption, kSaveQuestion, "", core::mtConfirmation) != mrYes) return;
    const SaveResult saved = editor_.Save();
    if (!saved.ok) core::ShowMultiAsk("Saving folders...", "", saved.message, core::mtError, 1, "-&Ok");
}

void ShowSearchExclusions(TComponent* owner) {
    // The window lives on the stack, so it must stay in scope until ShowModal returns; its
    // destructor then unhooks the lists.
    TFZarnellSearchExclude window(owner);
    window.ShowModal();
}

}  // namespace duplicates
