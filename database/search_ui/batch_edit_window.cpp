// batch_edit_window.cpp — the batch record editor window.
#include "database/search_ui/batch_edit_window.h"

#include "controls/help/help_tips_window.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_panel.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_controls.h"
#include "core/ui/window_helpers.h"
#include "database/engine/notes_database.h"
#include "database/records/batch_records.h"
#include "database/records_ui/batch_record_commands.h"
#include "database/search/search_rules.h"
#include "database/search_ui/search_ui_helpers.h"
#include "platform/vcl/forms/messages.h"

namespace database {

using namespace search_ui;

TFZarnellDatabaseEdit* FZarnellDatabaseEdit = nullptr;

namespace {

constexpr UINT kStartUp = WM_USER + 1;
// Indexed by the field number the buttons pass on: 0 Category, 1 and 2 the types, 3 and 4 the
// values, 5 the date, 6 Keywords, 7 Notes. The order has to match SetMaxLengths and the `field`
// column of the rows.
constexpr int kFieldWidths[kNotesFieldCount] = {25, 15, 15, 8, 8, 10, 128, 200};

constexpr const char* kInstructions =
    "INSTRUCTIONS:|Enter a text beside the field you want to change, then click the button beside it: every "
    "TAGGED file gets that text in the field.|The APPEND buttons add the text to the Keywords or Notes "
    "each record already has.|\"Batch Delete\" removes the tagged files' records from the database; the "
    "files themselves stay on the drive.";

// Only digits and backspace reach a value field.
void DigitsOnly(TEdit* edit) {
    // Setting key to 0 swallows the character. Text that gets in another way is still checked by
    // CheckBatchFieldText before a record is touched.
    edit->OnKeyPress = [](TObject*, char& key) {
        if (key != 8 && (key < '0' || key > '9')) key = 0;
    };
}

}  // namespace

TFZarnellDatabaseEdit::TFZarnellDatabaseEdit(TComponent* AOwner)
    : TSnapForm(AOwner), scope_(std::make_unique<DatabaseWindowScope>("TFZarnellDatabaseEdit")) {
    SetName("FZarnellDatabaseEdit");
    SetCaption("DataBase Batch Record Editor");
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(560);
    SetClientHeight(500);
    SetShowHint(true);
    xpPanel1 = NewControl<controls::TxpPanel>(this, this, "xpPanel1", 0, 0, 560, 500);
    xpPanel1->SetAlign(alClient);
    Memo1 = NewControl<TMemo>(this, xpPanel1, "Memo1", 8, 8, 544, 70);
    Memo1->SetReadOnly(true);
    Memo1->SetScrollBars(ssVertical);
    Memo1->SetText(kInstructions);
    // The text marks its line ends with '|', so this has to come after SetText.
    core::MemoBarsToLineBreaks(Memo1);
    Label8 = NewLabel(
        this, xpPanel1, "Label8", 8, 84, 544,
        "Enter text, then click one of the 10 batch update buttons, or click the batch delete button");

    // edit and button point at the form's members, so one loop can create the six rows and fill in
    // the members that the rest of the class uses.
    struct Row {
        TEdit** edit;
        controls::TDsFancyButton** button;
        const char* editName;
        const char* buttonName;
        const char* label;
        const char* hint;
        int field;
    };
    const Row rows[] = {
        {&ECategory, &SpeedButton15, "ECategory", "SpeedButton15",
         "Category:", "Make ALL TAGGED files have the same Category text.", 0},
        {&ECat1, &SpeedButton1, "ECat1", "SpeedButton1",
         "Type 1:", "Make ALL TAGGED files have the same Type 1 text.", 1},
        {&ECat2, &SpeedButton2, "ECat2", "SpeedButton2",
         "Type 2:", "Make ALL TAGGED files have the same Type 2 text.", 2},
        {&EValue1, &SpeedButton3, "EValue1", "SpeedButton3",
         "Value 1:", "Make ALL TAGGED files have the same Value 1 text.", 3},
        {&EValue2, &SpeedButton4, "EValue2", "SpeedButton4",
         "Value 2:", "Make ALL TAGGED files have the same Value 2 text.", 4},
        {&EDate, &SBDate, "EDate", "SBDate",
         "Date Taken:", "Make ALL TAGGED files have the same Date Taken text.", 5},
    };
    // Running y position. Six rows of 28 take it from 108 to 276 for Keywords, then 342 for Notes,
    // 430 for the gauge and 454 for the bottom buttons, which end at 481 in a window 500 high.
    int top = 108;
    for (const Row& r : rows) {
        NewLabel(this, xpPanel1, std::string("L") + r.editName, 8, top + 3, 80, r.label);
        *r.edit = NewControl<TEdit>(this, xpPanel1, r.editName, 92, top, 260, 22);
        *r.button = NewFancy(this, xpPanel1, r.buttonName, 360, top - 1, 80, 24, "Set", r.hint);
        // The handler outlives this loop, so it captures the control and the field number by
        // value; the text itself is read at the click.
        TEdit* edit = *r.edit;
        const int field = r.field;
        (*r.button)->OnClick = [this, edit, field](TObject*) {
            BatchFieldOperation(false, field, edit->Text());
        };
        top += 28;
    }
    DigitsOnly(EValue1);
    DigitsOnly(EValue2);

    NewLabel(this, xpPanel1, "LKeyWords", 8, top + 3, 80, "Keywords:");
    MKeyWords = NewControl<TMemo>(this, xpPanel1, "MKeyWords", 92, top, 260, 60);
    SBKeywords = NewFancy(this, xpPanel1, "SBKeywords", 360, top, 80, 24, "Set",
                          "Make ALL TAGGED files have the same KeyWords text.");
    SBKeywordsAppend = NewFancy(this, xpPanel1, "SBKeywordsAppend", 446, top, 80, 24, "Append",
                                "APPEND ALL TAGGED files with the KeyWords text.");
    top += 66;
    NewLabel(this, xpPanel1, "LNotes", 8, top + 3, 80, "Notes:");
    MNotes = NewControl<TMemo>(this, xpPanel1, "MNotes", 92, top, 260, 80);
    MNotes->SetScrollBars(ssVertical);
    SBNotes = NewFancy(this, xpPanel1, "SBNotes", 360, top, 80, 24, "Set",
                       "Make ALL TAGGED files have the same Notes text.");
    SBNotesAppend = NewFancy(this, xpPanel1, "SBNotesAppend", 446, top, 80, 24, "Append",
                             "APPEND ALL TAGGED files with the Notes text.");
    SBKeywords->OnClick = [this](TObject*) { BatchFieldOperation(false, 6, MKeyWords->Text()); };
    SBKeywordsAppend->OnClick = [this](TObject*) { BatchFieldOperation(true, 6, MKeyWords->Text()); };
    SBNotes->OnClick = [this](TObject*) { BatchFieldOperation(false, 7, MNotes->Text()); };
    SBNotesAppend->OnClick = [this](TObject*) { BatchFieldOperation(true, 7, MNotes->Text()); };
    top += 88;

    Gauge1 = NewControl<core::SmoothProgressBar>(this, xpPanel1, "Gauge1", 8, top, 544, 16);
    Gauge1->SetRange(0, 100);
    Gauge1->SetVisible(false);
    top += 24;
    SBDelete =
        NewFancy(this, xpPanel1, "SBDelete", 8, top, 110, 27, "Batch Delete",
                 "Removes all tagged entries from the database (Actual files on the drive are NOT removed)");
    SBHelp1 = NewFancy(this, xpPanel1, "SBHelp1", 380, top, 50, 27, "Help", "Help tips");
    BClose = NewFancy(this, xpPanel1, "BClose", 440, top, 112, 27, "Close", "Close window");
    SBDelete->OnClick = [this](TObject*) { BatchDeleteClick(); };
    SBHelp1->OnClick = [](TObject*) { controls::ShowHelpTip(false, "DataBaseBatch"); };
    BClose->OnClick = [this](TObject*) { SetModalResult(kBatchEditClosed); };
    SetMaxLengths();

    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        // With KeyPreview the form sees the key first; zeroing it keeps Escape from the focused
        // control.
        if (key == VK_ESCAPE) {
            key = 0;
            Close();
        }
    };
    OnShow = [this](TObject*) { FormShow(); };
    SetMessageHandler(kStartUp, [this](TMessage&) { StartUp(); });
}

// Leaving the database windows posts the rename broadcast when renames were deferred meanwhile.
TFZarnellDatabaseEdit::~TFZarnellDatabaseEdit() = default;

// Puts the record's field widths on the inputs, so a text cannot be typed longer than its field.
// The array follows field numbers 0 to 5; the memos are 6 and 7.
void TFZarnellDatabaseEdit::SetMaxLengths() {
    TEdit* edits[] = {ECategory, ECat1, ECat2, EValue1, EValue2, EDate};
    for (int i = 0; i < 6; ++i) edits[i]->SetMaxLength(kFieldWidths[i]);
    MKeyWords->SetMaxLength(kFieldWidths[6]);
    MNotes->SetMaxLength(kFieldWidths[7]);
}

// Has to be called before the window is shown, because StartUp closes it when the list is empty.
// The list is copied, so a caller may change its own afterwards.
void TFZarnellDatabaseEdit::SetFileList(const std::vector<std::string>& files, bool showBatchDelete,
                                        bool fromSearchWindow) {
    files_ = files;
    SBDelete->SetVisible(showBatchDelete);
    FromSearchWindow = fromSearchWindow;
}

void TFZarnellDatabaseEdit::DeferRenameUpdates() {
    // The qualified name is needed: a plain call would find this method and recurse without end.
    database::DeferRenameUpdates();
}

void TFZarnellDatabaseEdit::FormShow() {
    // Only posts the message, so StartUp with its notices and its Close runs from the message
    // loop, after the show event has returned.
    PostMessage(this, kStartUp);
}

void TFZarnellDatabaseEdit::StartUp() {
    SetMaxLengths();
    // Returns after the first notice, so an empty list with the database off shows one message,
    // not two.
    if (files_.empty()) {
        core::AskMessageDlg("You need to TAG some files before using this batch function.",
                            core::mtInformation, core::mbOK);
        Close();
        return;
    }
    if (NotesDatabaseDisabled) {
        core::AskMessageDlg(
            "Database functions are turned off because you had another copy of K7 - Tolvaro already "
            "running!" +
                CR + CR +
                "NOTE You can use the first copy that you were running to do the database "
                "functions. If you have already closed this copy, then close all copies and then "
                "re-run K7 - Tolvaro.",
            core::mtInformation, core::mbOK);
        Close();
    }
}

// Called by the engine during a batch. A run may send -1, then 40, then -2: gauge shown, at 40
// percent, hidden. Repaint draws at once, as the click that started the batch has not yet returned
// to the message loop.
void TFZarnellDatabaseEdit::ShowBatchProgress(const std::string&, int value) {
    if (value == -1)
        Gauge1->SetVisible(true);
    else if (value == -2)
        Gauge1->SetVisible(false);
    else if (value >= 0)
        Gauge1->SetPosition(value);
    Repaint();
}

// Checks the text, asks, runs the batch, reports, then closes if the outcome says so. A refused
// text or an answer other than Yes leaves the records untouched and the window open.
void TFZarnellDatabaseEdit::BatchFieldOperation(bool append, int field, const std::string& text) {
    std::string error;
    if (!CheckBatchFieldText(field, text, error)) {
        core::AskMessageDlg(error, core::mtInformation, core::mbOK);
        return;
    }
    if (core::AskMessageDlg(BatchConfirmationText(append, static_cast<int>(files_.size()), text, field),
                            core::mtConfirmation, core::mbYes | core::mbNo) != mrYes)
        return;
    // Filled in by AppendTextToTaggedRecords and used for the report alone; whether the window
    // closes depends on the returned outcome.
    int shortened = 0, skipped = 0, appended = 0;
    const NotesProgressFn progress = [this](void*, const std::string& caption, std::int32_t percent) {
        ShowBatchProgress(caption, percent);
    };
    lastOutcome_ = AppendTextToTaggedRecords(FromSearchWindow, append, field, shortened, skipped, appended,
                                             files_, text, progress, this);
    // BatchAppendReport gives an empty text for an outcome without news, such as 0, and then no
    // box appears. The report is shown before the modal result is set, so it is read over the open
    // window.
    const std::string report = BatchAppendReport(lastOutcome_, appended, skipped, shortened);
    if (!report.empty()) core::AskMessageDlg(report, core::mtInformation, core::mbOK);
    if (BatchOutcomeCloses(lastOutcome_)) SetModalResult(mrOk);
}

void TFZarnellDatabaseEdit::BatchDeleteClick() {
    // ShowMultiAsk returns the number of the button pressed, counted from 1 in the order given, so
    // only "Yes" goes on.
    if (core::ShowMultiAsk("Remove entries from database...",
                           "Do you wish to REMOVE ALL TAGGED entries from the database?", "", core::mtWarning,
                           2, "+&Yes", "-&No") != 1)
        return;
    DeleteTaggedRecords(
        files_,
        [this](void*, const std::string& caption, std::int32_t percent) {
            ShowBatchProgress(caption, percent);
        },
        this);
    // mrOk, not kBatchEditClosed, lets the caller tell a batch that ran from a plain Close.
    SetModalResult(mrOk);
}

int RunBatchRecordEditor(const std::vector<std::string>& files, bool showBatchDelete, bool fromSearchWindow,
                         const std::function<void(TFZarnellDatabaseEdit&)>& prepare) {
    // The guard creates the window into FZarnellDatabaseEdit or answers false when one is open;
    // then 0 is returned and neither the file list nor prepare is used.
    if (!core::CreateToolWindowOnce("TFZarnellDatabaseEdit", FZarnellDatabaseEdit)) return 0;
    std::unique_ptr<TFZarnellDatabaseEdit> window(FZarnellDatabaseEdit);  // clears the reference when freed
    window->SetFileList(files, showBatchDelete, fromSearchWindow);
    // Runs after the file list is set, so prepare may replace it, and before StartUp looks at it.
    if (prepare) prepare(*window);
    return window->ShowModal();
}

}  // namespace database
