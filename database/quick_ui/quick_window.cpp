// quick_window.cpp — the quick database window.
#include "database/quick_ui/quick_window.h"

#include <algorithm>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_group_box.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/text_helpers.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_helpers.h"
#include "database/hold_ui/on_hold_window.h"
#include "database/records/batch_records.h"
#include "database/records/record_search.h"
#include "database/search_ui/search_ui_helpers.h"
#include "database/search_ui/search_window.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/tool_bar.h"

namespace database {

using namespace search_ui;

TFZarnellDataBaseQuick* FZarnellDataBaseQuick = nullptr;

namespace {

// Gives the part after the last slash, so "/p/a.jpg" becomes "a.jpg". A path without a slash comes
// back whole, and one that ends in a slash gives an empty text. ShowCurrent uses it for the status
// bar; records are still looked up by the full path.
std::string FileNameOnly(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Builds the controls, wires their events, then opens the database and brings the window into
// entry mode with field 6 chosen. The order at the end matters: the handlers are already connected
// when the first mode is set, so filling_ and Created hold back what should not happen yet. No
// file is known here; SetFileList has to follow before a record can be shown or saved.
TFZarnellDataBaseQuick::TFZarnellDataBaseQuick(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellDataBaseQuick");
    SetCaption("Simple Database Entry / Search");
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(600);
    SetClientHeight(300);
    SetShowHint(true);
    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 280, 600, 20);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->Panels().Add()->SetWidth(600);
    xpPanel1 = NewControl<controls::TxpPanel>(this, this, "xpPanel1", 0, 0, 600, 280);
    xpPanel1->SetAlign(alClient);

    RadioGroup1 = NewControl<controls::TxpRadioGroup>(this, xpPanel1, "RadioGroup1", 8, 6, 250, 62);
    RadioGroup1->SetCaption("What do you want to do");
    RadioGroup1->Items().Add("Search Database");
    RadioGroup1->Items().Add("Enter data into Database");
    LField = NewLabel(this, xpPanel1, "LField", 8, 76, 250, "Select Database field");
    CBFields = NewControl<TComboBox>(this, xpPanel1, "CBFields", 8, 94, 250, 22);
    CBFields->SetStyle(csDropDownList);
    LCaption1 = NewLabel(this, xpPanel1, "LCaption1", 8, 124, 380, "");
    Edit1 = NewControl<TEdit>(this, xpPanel1, "Edit1", 8, 142, 380, 22);
    Memo1 = NewControl<TMemo>(this, xpPanel1, "Memo1", 8, 142, 380, 80);
    Memo1->SetScrollBars(ssVertical);
    Memo1->SetVisible(false);
    BUpdate = NewButton(this, xpPanel1, "BUpdate", 8, 234, 130, 27, "Update Database",
                        "Update the database with the current information");
    BSearch = NewButton(this, xpPanel1, "BSearch", 146, 234, 110, 27, "Search All",
                        "Search ENTIRE database (All words must match)");
    BSearchCurr = NewButton(this, xpPanel1, "BSearchCurr", 262, 234, 150, 27, "Search Current Folder", "");
    BCancel = NewButton(this, xpPanel1, "BCancel", 8, 0, 80, 27, "&Close", "");
    SBHelp1 = NewFancy(this, xpPanel1, "SBHelp1", 96, 0, 44, 25, "Help", "Help tips");

    ToolBar1 = NewControl<TToolBar>(this, xpPanel1, "ToolBar1", 270, 14, 120, 26);
    // One row per navigation button: the member that receives the button, its texts, and the move
    // code that ShowCurrent understands.
    struct Nav {
        TToolButton** button;
        const char* name;
        const char* caption;
        const char* hint;
        int move;
    };
    const Nav navs[] = {{&TBFirst, "TBFirst", "|<", "Jump to FIRST record in Folder", 0},
                        {&TBPrev, "TBPrev", "<", "Jump to PREVIOUS record in folder", 1},
                        {&TBNext, "TBNext", ">", "Jump to NEXT record in folder", 2},
                        {&TBLast, "TBLast", ">|", "Jump to LAST record in Folder", 3}};
    for (const Nav& n : navs) {
        auto* b = NewNavigationButton(this, ToolBar1, n.name, n.caption, n.hint);
        // The lambda outlives both the loop and the local table, so it keeps its own copy of the
        // move code rather than a reference to the row.
        const int move = n.move;
        b->OnClick = [this, move](TObject*) { ShowCurrent(move); };
        *n.button = b;
    }
    ToolBar1->Arrange();
    PImage = NewControl<controls::TxpPanel>(this, xpPanel1, "PImage", 400, 14, 0, 0);
    PImage->SetBounds(400, 46, 190, 150);
    ImageTemp = NewControl<TImage>(this, PImage, "ImageTemp", 0, 0, 190, 150);
    ImageTemp->SetAlign(alClient);
    ImageTemp->SetCenter(true);
    ImageTemp->SetHint("Double click to open up Preview Window");
    DsFancyButton1 = NewFancy(this, xpPanel1, "DsFancyButton1", 400, 202, 190, 25, "Preview",
                              "Display image into a more flexible preview window");
    // The two buttons at the bottom right.
    BCancel->SetBounds(510, 234, 80, 27);
    SBHelp1->SetBounds(456, 235, 48, 25);

    RadioGroup1->OnClick = [this](TObject*) { RadioGroupClick(); };
    CBFields->OnChange = [this](TObject*) { FieldChanged(); };
    // This also fires when the code itself sets the text; SetChanged then ignores the call because
    // filling_ is above zero.
    Edit1->OnChange = [this](TObject*) {
        SetChanged(true);
        BSearch->SetDefault(true);
    };
    Memo1->OnChange = [this](TObject*) {
        SetChanged(true);
        BSearch->SetDefault(true);
    };
    BUpdate->OnClick = [this](TObject*) {
        UpdateClick();
        TWinControl* field = Memo1->Visible() ? static_cast<TWinControl*>(Memo1) : Edit1;
        if (field->CanFocus()) field->SetFocus();
    };
    BSearch->OnClick = [this](TObject*) { Search(false); };
    BSearchCurr->OnClick = [this](TObject*) { Search(true); };
    BCancel->OnClick = [this](TObject*) { Close(); };
    SBHelp1->OnClick = [](TObject*) { controls::ShowHelpTip(false, "DataBaseQuick"); };
    ImageTemp->OnDblClick = [this](TObject*) { OpenPreview(); };
    DsFancyButton1->OnClick = [this](TObject*) { OpenPreview(); };
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
    // With key preview the form gets the key before the focused control, so Escape closes the
    // window from inside the entry as well. Setting the key to 0 keeps that control from handling
    // it afterwards.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            key = 0;
            Close();
        }
    };

    StatusBar1->SetColor(Application->HintColor());
    SetChanged(false);
    OpenNotesDatabase(DatabaseUse);
    // Choosing the item would run RadioGroupClick before the field list exists. The raised counter
    // makes that call return at once; the explicit call below does the work when items_ and the
    // chosen field are ready.
    ++filling_;
    RadioGroup1->SetItemIndex(1);
    --filling_;
    BuildFieldItems(false);
    CBFields->SetItemIndex(QuickFieldItemIndex(items_, 6));
    RadioGroupClick();
    BSearchCurr->SetHint(
        "FASTER: Only SEARCHES records in the database that exist in the currently displayed folder.");
    // Set last, so that the FieldChanged calls made during construction do not show the novice
    // hint.
    Created = true;
}

// Ends the database use that the constructor opened. The close handler is dropped first, so that
// FormCloseQuery cannot be called on a window that is being destroyed.
TFZarnellDataBaseQuick::~TFZarnellDataBaseQuick() {
    OnCloseQuery = nullptr;
    DatabaseUse.CloseOnRelease = true;
    ReleaseNotesDatabase(DatabaseUse);
}

void TFZarnellDataBaseQuick::SetFileList(const std::string& currentFile,
                                         const std::vector<std::string>& files) {
    FileList = files;
    CurrentFile = currentFile;
    // Paths on this file system differ by case: the current file is found by its exact name.
    const auto it = std::find(FileList.begin(), FileList.end(), currentFile);
    // The index is the position in the list: with files a, b, c and current file b it is 1. A file
    // that is not in the list gives -1.
    CurrentIndex = it == FileList.end() ? -1 : static_cast<int>(it - FileList.begin());
    if (CurrentIndex < 0) {
        core::AskMessageDlg(
            "The folder you are viewing contains NO FILES.\r\rNOTE: This means you can not EDIT "
            "DATABASE entries for files in this folder, you will only be able to SEARCH DATABASE.",
            core::mtInformation, core::mbOK);
        RadioGroup1->SetEnabled(false);
        RadioGroup1->SetItemIndex(0);  // its click switches to the search
    }
    // Keeps the index found above and loads its record and picture. With -1 as index ShowCurrent
    // returns without touching the record.
    ShowCurrent(-1);
}

bool TFZarnellDataBaseQuick::SearchMode() const {
    return RadioGroup1->ItemIndex() == 0;
}

int TFZarnellDataBaseQuick::ChosenField() const {
    const int i = CBFields->ItemIndex();
    // items_ runs parallel to the combo box, so the item index can be used directly. The check
    // covers a box with no selection as well as an index beyond the list.
    return i >= 0 && i < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(i)].Field : -2;
}

// Fills the field list for the given mode and keeps the user's choice where possible. The choice
// is remembered by field number, because the same field may stand at another position in the other
// mode's list. A field that the new list lacks falls back to the first item.
void TFZarnellDataBaseQuick::BuildFieldItems(bool searchMode) {
    // Must be read before items_ is replaced, since ChosenField looks the number up in items_.
    const int remembered = ChosenField();
    items_ = QuickFieldItems(searchMode);
    ++filling_;
    CBFields->Items().Clear();
    for (const TQuickFieldItem& item : items_) CBFields->Items().Add(item.Text);
    int index = 0;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Field == remembered) index = static_cast<int>(i);
    CBFields->SetItemIndex(index);
    --filling_;
}

// Switches the window between entry and search: offers to save a pending edit, rebuilds the field
// list, shows the matching controls and recomputes the width. FieldChanged runs again after the
// rebuild because the chosen item may have changed with the list.
void TFZarnellDataBaseQuick::RadioGroupClick() {
    if (filling_ > 0) return;
    FieldChanged();
    const bool search = SearchMode();
    // Has to come before the entries are cleared below, because UpdateClick takes the text to save
    // from them. shownField_ still names the edited field at this point.
    if (search) ConfirmSave();
    BuildFieldItems(search);
    if (search) {
        BUpdate->SetVisible(false);
        // The search buttons move into the place of the hidden update button: BSearch goes to 8
        // and, being 110 wide, puts BSearchCurr at 8 + 110 + 6 = 124.
        BSearch->SetLeft(BUpdate->Left());
        BSearchCurr->SetLeft(BSearch->Left() + BSearch->Width() + 6);
        BSearch->SetVisible(true);
        BSearchCurr->SetVisible(true);
        LField->SetCaption("Select Search Field(s)");
        // Clearing the entries fires their change events; the counter keeps these from counting as
        // edits.
        ++filling_;
        Edit1->Clear();
        Memo1->Clear();
        --filling_;
        PImage->SetVisible(false);
        DsFancyButton1->SetVisible(false);
        ToolBar1->SetVisible(false);
        SetClientWidth(
            std::max(BSearchCurr->Left() + BSearchCurr->Width(), BCancel->Left() + BCancel->Width()) + 16);
    } else {
        BUpdate->SetVisible(true);
        BSearch->SetVisible(false);
        BSearchCurr->SetVisible(false);
        LField->SetCaption("Select Database field");
        PImage->SetVisible(true);
        DsFancyButton1->SetVisible(true);
        ToolBar1->SetVisible(true);
        // With the picture panel at 400 and 190 wide the client width becomes 606. The lines below
        // then put the close button at 606 - 80 - 10 = 516 and the help button at 516 - 48 - 6 =
        // 462.
        SetClientWidth(PImage->Left() + PImage->Width() + 16);
    }
    BCancel->SetLeft(ClientWidth() - BCancel->Width() - 10);
    SBHelp1->SetLeft(BCancel->Left() - SBHelp1->Width() - 6);
    FieldChanged();
    // In search mode FieldChanged does not read a record, so this call is what empties the entry
    // and resets shownField_ to -2.
    ReadAndFill();
    SetChanged(false);
}

// Adapts the entry to the chosen field: its length limit, single line or memo, caption, and focus.
// In entry mode the pending edit and the new field's text are handled on the way, inside
// UpdateCaption.
void TFZarnellDataBaseQuick::FieldChanged() {
    if (filling_ > 0) return;
    if (Created)
        controls::ShowNoviceHintAtControl(
            0, 0, 71, {}, CBFields,
            "HINT: You can use the ADVANCED Database Edit/Search menu function to "
            "search on multiple fields or enter multiple fields at a time.");
    const int field = ChosenField();
    // The entry takes the chosen field's width, in the search too ("Search All Fields": no limit).
    Edit1->SetMaxLength(QuickFieldWidth(field));
    Memo1->SetMaxLength(QuickFieldWidth(field));
    // Fields 6 and 7 are edited in the memo, the others in the single line. A search uses the
    // single line for these two as well, because Search takes its words from Edit1.
    const bool memo = !SearchMode() && (field == 6 || field == 7);
    Memo1->SetVisible(memo);
    Edit1->SetVisible(!memo);
    UpdateCaption();
    TWinControl* shown = memo ? static_cast<TWinControl*>(Memo1) : Edit1;
    // Focus moves only while this window is the active one, so filling it before it is shown does
    // not ask for focus.
    if (TScreen::Instance().ActiveForm() == this && shown->CanFocus()) shown->SetFocus();
}

// Does more than set the caption. In entry mode this is where a change of field offers to save the
// old field's edit and then loads the new field's text; in search mode it stops after the caption,
// leaving the typed search words alone.
void TFZarnellDataBaseQuick::UpdateCaption() {
    const int i = CBFields->ItemIndex();
    const std::string text = i >= 0 && i < CBFields->Items().Count() ? CBFields->Items()[i] : std::string();
    if (SearchMode()) {
        LCaption1->SetCaption("Field to search - " + text);
        return;
    }
    ConfirmSave();
    ReadAndFill();
    SetChanged(false);
    LCaption1->SetCaption("Enter " + text);
}

// Keeps Changed and the update button in step. While filling_ is above zero every call is ignored,
// including one with false, so callers must lower the counter first. Typing in search mode is not
// an edit of a record and does not set the flag.
void TFZarnellDataBaseQuick::SetChanged(bool changed) {
    if (filling_ > 0) return;
    if (changed && SearchMode()) return;
    Changed = changed;
    BUpdate->SetEnabled(changed);
}

// Asks about an unsaved edit and saves it through UpdateClick on Yes. The flag is cleared on No
// too, so the edit is given up and the question does not return at the next step. Call it before
// CurrentFile, RecordCopy or the entry text is replaced.
void TFZarnellDataBaseQuick::ConfirmSave() {
    if (!Changed) return;
    if (core::AskYesNo(false, "Current record changed and not yet saved...",
                       "You have edited the CURRENT record.\r\rDo you wish to UPDATE the record?", "",
                       core::mtWarning) == mrYes)
        UpdateClick();
    SetChanged(false);
}

// Reads the current file's record into RecordCopy and puts the chosen field into the entry,
// replacing whatever was there without asking. In search mode the record is still read, but the
// entry stays empty.
void TFZarnellDataBaseQuick::ReadAndFill() {
    ++filling_;
    RecordCopy = {};
    std::string folder, errorText;
    MakeNotesKey(folder, RecordCopy, CurrentFile);
    std::uint16_t result = kNotesFailed;
    // Without a current file nothing is read and the result stays at kNotesFailed, which leads to
    // the empty record below.
    if (!CurrentFile.empty()) ReadNotesRecord(SharedNotesDatabase(), RecordCopy, folder, errorText, result);
    const int field = ChosenField();
    Edit1->Clear();
    Memo1->Clear();
    // When no record could be read, the copy is emptied again and given the file's key once more.
    // UpdateClick can then fill in a field and write it as a new record for this file. A record
    // reported as corrupted is kept and shown.
    if (result != kNotesOk && result != kNotesCorrupted) {
        RecordCopy = {};
        MakeNotesKey(folder, RecordCopy, CurrentFile);
    }
    if ((result == kNotesOk || result == kNotesCorrupted) && !SearchMode()) {
        if (field == 6 || field == 7)
            Memo1->SetText(QuickFieldText(RecordCopy, field));
        else
            Edit1->SetText(QuickFieldText(RecordCopy, field));
    }
    shownField_ = SearchMode() ? -2 : field;
    --filling_;
    // Works only after the counter is lowered, since SetChanged ignores calls during filling.
    SetChanged(false);
}

// Moves the index within the list, then loads that file's record, status text and picture. The
// ends do not wrap: with three files "next" at index 2 stays at 2 and "previous" at 0 stays at 0.
// Staying on the same file reloads it.
void TFZarnellDataBaseQuick::ShowCurrent(int move) {
    const int last = static_cast<int>(FileList.size()) - 1;
    if (FileList.empty()) {
        CurrentIndex = -1;
        return;
    }
    switch (move) {
        case 0:
            CurrentIndex = 0;
            break;
        case 1:
            CurrentIndex = std::max(0, CurrentIndex - 1);
            break;
        case 2:
            CurrentIndex = std::min(last, CurrentIndex + 1);
            break;
        case 3:
            CurrentIndex = last;
            break;
        default:
            break;
    }
    if (CurrentIndex < 0 || CurrentIndex > last) return;
    // The old record must be saved while CurrentFile and RecordCopy still belong to it; the next
    // lines replace both.
    if (!SearchMode()) ConfirmSave();
    CurrentFile = FileList[static_cast<std::size_t>(CurrentIndex)];
    ReadAndFill();
    {
        ScreenCursor busy(crHourGlass);
        core::SetStatusPanelText(StatusBar1, 0, FileNameOnly(CurrentFile));
        ShowRecordPreview({.file = CurrentFile, .panel = PImage}, ImageTemp->Picture(), KeepPreviewErrors);
    }
    SetChanged(false);
}

// Puts the entry's text into the record copy and writes the whole record, so the other fields go
// back as they were read. If the text is refused, the message is shown and nothing is written.
void TFZarnellDataBaseQuick::UpdateClick() {
    // The entry's text belongs to the field it was read for, even when the choice has moved on.
    const int field = shownField_;
    // shownField_ is -2 after a fill in search mode or with no field chosen, so neither case can
    // write a record.
    if (field < 0 || CurrentFile.empty()) return;
    const std::string text = (field == 6 || field == 7) ? Memo1->Text() : Edit1->Text();
    std::string error;
    if (!ApplyQuickFieldUpdate(RecordCopy, field, text, error)) {
        core::AskMessageDlg(error, core::mtWarning, core::mbOK);
        return;
    }
    FillMissingDateTaken(RecordCopy, DateTakenOfFile(CurrentFile));
    // The folder comes from the key stored in the record copy, the same key the record is written
    // under.
    std::string folder = NotesKeyFolder(RecordCopy.KeyView()), errorText;
    std::uint16_t result = kNotesFailed;
    // kNotesHasNotes is added to the flags the record already carries; the others stay set.
    WriteNotesRecord(SharedNotesDatabase(), RecordCopy, folder,
                     static_cast<std::uint8_t>(RecordCopy.Flags() | kNotesHasNotes), false, 0, 0, result,
                     errorText);
    if (result != kNotesOk)
        core::AskMessageDlg("Problem with database...\r\r" + errorText, core::mtError, core::mbOK);
    SetChanged(false);
}

// Searches on the chosen field, or on all of them, and offers to put the found files on hold. The
// status bar shows the progress text while the search runs and gets the current file back
// afterwards. An empty result ends with a message.
void TFZarnellDataBaseQuick::Search(bool currentFolderOnly) {
    const int field = ChosenField();
    TNotesSearchRequest request;
    request.SearchType = kSearchAllRecords;
    request.WordMode = kAllWordsMustMatch;
    request.AllFields = field == kQuickAllFields;
    request.Texts[static_cast<std::size_t>(QuickSearchSlot(field))] = Edit1->Text();
    request.CurrentFolderOnly = currentFolderOnly;
    request.Files = FileList;
    request.Owner = this;
    // The search runs inside this call, so the window is repainted here to make each progress text
    // visible.
    request.Progress = [this](void*, int, const std::string& text) {
        core::SetStatusPanelText(StatusBar1, 0, text);
        Repaint();
    };
    TStringList found;
    SearchNotesRecords(SharedNotesDatabase(), request, found);
    core::SetStatusPanelText(StatusBar1, 0, CurrentFile);
    if (found.Count() == 0) {
        core::AskMessageDlg(
            "NO records were found to match your search options.\r\rNOTE: You may try searching on "
            "a different field or try matching on less words.",
            core::mtInformation, core::mbOK);
        return;
    }
    const int answer = core::ShowMultiAsk(
        "Database entries found...",
        "There were " + core::IntToText(found.Count()) +
            " record(s) found that match your search criteria.\r\rHow do you want the associated files to be "
            "loaded into the ON-HOLD thumbnail window?",
        "All files found will be placed into the ON-HOLD thumbnails window. You can either clear the ON-HOLD "
        "window first, or you can just add these files to the files currently shown in the ON-HOLD window.",
        core::mtInformation, 3,
        "Clear ON-HOLD then ADD|Clear the ON-HOLD window, then add the found files from the search into the "
        "ON-HOLD window",
        "ADD to ON-HOLD|Add found files into the ON-HOLD window", "Cancel|Don't do anything at this time");
    // Answers 1 and 2 are the two ways of adding; Cancel and any other result leave the hold
    // window untouched.
    if (answer != 1 && answer != 2) return;
    try {
        TFZarnellOnHold* window = ShowOnHoldWindow();
        if (!window) return;
        if (answer == 1) window->ClearList();
        // The stored paths: they name the files as they are.
        std::vector<std::string> files;
        for (int i = 0; i < found.Count(); ++i) files.push_back(found[i]);
        window->AddFiles(this, files);
        window->Show();
    } catch (const std::exception&) {
        // The hold window keeps what it took.
    }
}

// The preview is reached through a hook that may be unset; then, or without a current file, the
// double click and the button do nothing.
void TFZarnellDataBaseQuick::OpenPreview() {
    if (OnHoldHooks.ShowImagePreview && !CurrentFile.empty()) OnHoldHooks.ShowImagePreview(CurrentFile, "");
}

// Offers to save, then lets the window close whatever the answer was; the question has no way to
// keep it open.
void TFZarnellDataBaseQuick::FormCloseQuery(bool& canClose) {
    ConfirmSave();
    canClose = true;
}

// Creates the window, fills it and runs it until it is closed, then frees it. When the guard does
// not create one, the call returns without doing anything. prepare runs after SetFileList, so it
// finds the file list and the current record already loaded and can still change the window before
// it appears.
void RunQuickDatabase(const std::string& currentFile, const std::vector<std::string>& files,
                      const std::function<void(TFZarnellDataBaseQuick&)>& prepare) {
    if (!core::CreateToolWindowOnce("TFZarnellDataBaseQuick", FZarnellDataBaseQuick)) return;
    std::unique_ptr<TFZarnellDataBaseQuick> window(FZarnellDataBaseQuick);  // clears the reference when freed
    window->SetFileList(currentFile, files);
    if (prepare) prepare(*window);
    window->ShowModal();
}

}  // namespace database
