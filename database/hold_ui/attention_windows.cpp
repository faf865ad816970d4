// attention_windows.cpp — the keyword list and the records-needing-attention windows.
#include "database/hold_ui/attention_windows.h"

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_status_bar.h"
#include "core/files/file_operation_hooks.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "database/records_ui/batch_record_commands.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/stdctrls.h"

namespace database {

// Callbacks through which RowClick reaches the search window. It tests each one before calling it,
// so the link may stay empty.
TDatabaseSearchLink DatabaseSearchWindow;

namespace {

// Creates a button of the common height 25. An empty hint also turns hint display off, as for the
// Help buttons.
controls::TxpButton* NewButton(TForm* form, TWinControl* parent, const char* name, int l, int t, int w,
                               const std::string& caption, const std::string& hint) {
    auto* b = NewControl<controls::TxpButton>(form, parent, name, l, t, w, 25);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(!hint.empty());
    return b;
}

// Key preview gives the form each key before the focused control, so Escape works while the list
// box has the focus. Setting key to 0 marks it as handled. This takes the form's OnKeyDown, so a
// form using it has to combine any key handling of its own with this one.
void CloseOnEscape(TForm* form) {
    form->SetKeyPreview(true);
    form->OnKeyDown = [form](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            key = 0;
            form->Close();
        }
    };
}

}  // namespace

// ---- Keywords ---------------------------------------------------------------------------------

TFZarnellDatabaseKeywords::TFZarnellDatabaseKeywords(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellDatabaseKeywords");
    SetCaption("Used Keywords List");
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(380);
    // The panel's 360 and the status bar's 20 fill the client height of 380. The anchors below let
    // the list grow with the window while the buttons keep to its bottom edge.
    Panel1 = NewControl<controls::TxpPanel>(this, this, "Panel1", 0, 0, 300, 360);
    Panel1->SetAlign(alClient);
    ListBox1 = NewControl<TListBox>(this, Panel1, "ListBox1", 8, 8, 284, 310);
    ListBox1->SetAnchors(akLeft | akTop | akRight | akBottom);
    BAdd = NewButton(this, Panel1, "BAdd", 8, 326, 110, "Add Keyword",
                     "Add selected keyword to current record in database");
    BAdd->SetAnchors(akLeft | akBottom);
    SBHelp1 = NewButton(this, Panel1, "SBHelp1", 126, 326, 60, "Help", "");
    SBHelp1->SetAnchors(akLeft | akBottom);
    BCancel = NewButton(this, Panel1, "BCancel", 194, 326, 98, "Exit", "Stop adding keywords");
    BCancel->SetAnchors(akRight | akBottom);
    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 360, 300, 20);
    StatusBar1->SetAlign(alBottom);

    ListBox1->OnClick = [this](TObject*) { ListBox1Click(); };
    BAdd->OnClick = [this](TObject*) { BAddClick(); };
    BCancel->OnClick = [this](TObject*) { Close(); };
    SBHelp1->OnClick = [](TObject*) { controls::ShowHelpTip(false, "DataBaseKeywords"); };
    // Selecting a row from code does not raise OnClick, so the handler is called directly to set
    // the Add button. With an empty list nothing is selected and the button is disabled.
    OnShow = [this](TObject*) {
        if (ListBox1->Count() > 0) ListBox1->SetItemIndex(0);
        ListBox1Click();
    };
    CloseOnEscape(this);
}

// Replaces the whole list. Separators go in as ordinary rows; the two handlers below keep them
// from being added as keywords.
void TFZarnellDatabaseKeywords::SetKeywordList(const std::vector<std::string>& list) {
    ListBox1->Items().Clear();
    for (const auto& k : list) ListBox1->Items().Add(k);
}

void TFZarnellDatabaseKeywords::ListBox1Click() {
    const int i = ListBox1->ItemIndex();
    // The index is tested first, because it is -1 without a selection and must not reach Items().
    BAdd->SetEnabled(i >= 0 && ListBox1->Items()[i] != kKeywordSeparator);
}

void TFZarnellDatabaseKeywords::BAddClick() {
    const int i = ListBox1->ItemIndex();
    if (!AddKeywordCallback || i < 0) return;
    // A copy, so the text stays valid whatever the callback does to the list.
    const std::string keyword = ListBox1->Items()[i];
    if (keyword == kKeywordSeparator) return;
    std::string error;
    // The window stays open after success and failure alike, so several keywords can be added in
    // turn. On failure the callback's own message follows the general text.
    if (!AddKeywordCallback(keyword, error))
        core::ShowMultiAsk(
            "Keywords field FULL...", "Could not add the keyword.",
            "The Keywords field is full. You may be able to add a shorter keyword.\r\r" + error,
            core::mtWarning, 1, "-&Ok");
}

// ---- Records that need attention ----------------------------------------------------------------

TFZarnellDatabaseHold::TFZarnellDatabaseHold(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellDatabaseHold");
    SetCaption("Records that need attention");
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(460);
    SetClientHeight(300);
    Panel1 = NewControl<controls::TxpPanel>(this, this, "Panel1", 0, 0, 460, 300);
    Panel1->SetAlign(alClient);
    ListBox1 = NewControl<TListBox>(this, Panel1, "ListBox1", 8, 8, 444, 250);
    ListBox1->SetAnchors(akLeft | akTop | akRight | akBottom);
    SBHelp1 = NewButton(this, Panel1, "SBHelp1", 8, 266, 60, "Help", "");
    SBHelp1->SetAnchors(akLeft | akBottom);
    BCancel = NewButton(this, Panel1, "BCancel", 364, 266, 88, "Close", "Close this window");
    BCancel->SetAnchors(akRight | akBottom);
    Timer1 = new TTimer(this);  // owned by the form
    // Every three seconds TimerTick brings the window back to the front.
    Timer1->SetInterval(3000);
    Timer1->OnTimer = [this](TObject*) { TimerTick(); };

    ListBox1->OnClick = [this](TObject*) { RowClick(ListBox1->ItemIndex()); };
    BCancel->OnClick = [this](TObject*) { Close(); };
    SBHelp1->OnClick = [this](TObject*) {
        // Generic is read at the click and not here, since SetGenericMode can run only after
        // construction.
        controls::ShowHelpTip(false, Generic ? "GenericHold" : "DatabaseHold");
    };
    // The form is freed on closing, so a pointer to it must not be used after that.
    OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    CloseOnEscape(this);
}

// Appends to the rows already there, while boundToEditor replaces the earlier value for the whole
// window. The update bracket avoids a repaint per row, and the horizontal extent is set last so
// that it takes in the new names.
void TFZarnellDatabaseHold::AddRecordNames(bool boundToEditor, const std::vector<std::string>& names) {
    BoundToEditor = boundToEditor;
    ListBox1->Items().BeginUpdate();
    for (const auto& n : names) ListBox1->Items().Add(n);
    ListBox1->Items().EndUpdate();
    core::SetListBoxHorizontalExtent(ListBox1);
}

// Makes the window a plain file list: a click goes straight to the main window, with no notice and
// no use of the search window. A later AddRecordNames sets BoundToEditor again, so it has to pass
// false to keep this.
void TFZarnellDatabaseHold::SetGenericMode(const std::string& caption) {
    Generic = true;
    SetCaption(caption);
    BoundToEditor = false;
    MainWindowNoticeShown = true;
}

// An open search window comes first, unless the list is generic. Otherwise a list bound to the
// editor only advises closing, and any other list shows the file in the main window.
void TFZarnellDatabaseHold::RowClick(int index) {
    if (index < 0 || index >= ListBox1->Count()) return;
    // Copied before any dialog opens, so the file shown at the end is the one that was clicked.
    const std::string file = ListBox1->Items()[index];
    const bool searchOpen = DatabaseSearchWindow.IsOpen && DatabaseSearchWindow.IsOpen();
    if (searchOpen && !Generic) {
        if (DatabaseSearchWindow.ShowRecordOfFile) DatabaseSearchWindow.ShowRecordOfFile(file);
        return;
    }
    if (BoundToEditor) {
        core::AskMessageDlg("Since the Database Editor window is closed, you should close this window.",
                            core::mtInformation, core::mbOK);
        return;
    }
    if (!MainWindowNoticeShown) {
        // Set before the dialog opens, so the notice comes up at most once for each window, even
        // if another click is handled meanwhile.
        MainWindowNoticeShown = true;
        core::AskMessageDlg(
            "Since the Database Editor window is closed, the file will be displayed in the main K7 - Tolvaro "
            "window.",
            core::mtInformation, core::mbOK);
    }
    if (core::MainWindowHooks.ShowFileInFolder) core::MainWindowHooks.ShowFileInFolder(file);
}

void TFZarnellDatabaseHold::TimerTick() {
    // Skipped while the form is disabled, so it does not push itself over a window that disabled
    // it.
    if (Enabled()) BringToFront();
}

void InstallProblemRecordsWindow() {
    // Captures nothing, so the hook can stay installed for the whole run. Each call opens a window
    // of its own, and fromSearchWindow ends up as BoundToEditor, which decides what a click does
    // once the search window is closed.
    ShowProblemRecordsHook = [](bool fromSearchWindow, const std::vector<std::string>& names) {
        auto* window = Application->CreateForm<TFZarnellDatabaseHold>();  // frees itself when closed
        window->AddRecordNames(fromSearchWindow, names);
        window->Show();
    };
}

}  // namespace database
