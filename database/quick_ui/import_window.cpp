// import_window.cpp — the import field mapping window.
#include "database/quick_ui/import_window.h"

#include "controls/help/help_tips_window.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_panel.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "database/search_ui/search_ui_helpers.h"
#include "platform/vcl/forms/messages.h"

namespace database {

using namespace search_ui;

namespace {

// Shows an import mapping, lets the user change it and closes with mrOk once it is complete and
// confirmed. LoadImportFields fills mapping_ and the lists before the window is shown; showing it
// posts kAutoMap, which tries the automatic mapping. Clicks on the target list move the highlight
// in the import list, and clicks on the import list assign a row to the selected target. Two
// counters keep these paths from triggering one another. RefreshView copies the check boxes into
// mapping_ and redraws the result list, and GetFieldAssignments hands the outcome to the caller.
constexpr UINT kAutoMap = WM_USER + 1;
constexpr int kNameColumnWidth = 150;

// The three check box states carry the three case rules: checked is lower, gray is upper/lower and
// unchecked leaves the text alone.
int CaseRuleOf(TCheckBoxState state) {
    return state == cbChecked ? kCaseLower : state == cbGrayed ? kCaseUpperLower : kCaseLeave;
}

}  // namespace

TFZarnellImport::TFZarnellImport(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellImport");
    SetCaption("Import Fields Selection...");
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(720);
    SetClientHeight(520);
    SetShowHint(true);
    xpPanel1 = NewControl<controls::TxpPanel>(this, this, "xpPanel1", 0, 0, 720, 520);
    xpPanel1->SetAlign(alClient);

    NewLabel(this, xpPanel1, "LTargets", 8, 6, 220, "Database fields (check mark: case rule)");
    CLBFieldsReal = NewControl<core::TCheckListBoxFix>(this, xpPanel1, "CLBFieldsReal", 8, 24, 220, 200);
    // Without the gray state the upper/lower rule could not be chosen.
    CLBFieldsReal->SetAllowGrayed(true);
    LHeader = NewLabel(this, xpPanel1, "LHeader", 240, 6, 230, "Import file fields");
    CLBFieldsImport = NewControl<TListBox>(this, xpPanel1, "CLBFieldsImport", 240, 24, 230, 200);
    CLBFieldsImport->SetHint("Click only ONE field");
    Label1 = NewLabel(this, xpPanel1, "Label1", 480, 30, 80, "Checked:");
    Label7 = NewLabel(this, xpPanel1, "Label7", 564, 30, 150, "Use lower case");
    Label2 = NewLabel(this, xpPanel1, "Label2", 480, 50, 80, "Gray Check:");
    Label8 = NewLabel(this, xpPanel1, "Label8", 564, 50, 150, "Use upper/lower case");
    Label3 = NewLabel(this, xpPanel1, "Label3", 480, 70, 80, "UnChecked:");
    Label9 = NewLabel(this, xpPanel1, "Label9", 564, 70, 150, "Leave case alone");

    NewLabel(this, xpPanel1, "LFieldNames", 8, 232, kNameColumnWidth, "Field Names");
    NewLabel(this, xpPanel1, "LImportedFrom", 12 + kNameColumnWidth, 232, 300, "Imported From");
    LVFields = NewControl<TListBox>(this, xpPanel1, "LVFields", 8, 250, 704, 110);
    LVFields->SetStyle(lbOwnerDrawFixed);
    // RefreshView stores a row as name, tab, source text. Drawing splits it at the tab to make two
    // columns, the second starting kNameColumnWidth to the right.
    LVFields->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState) {
        if (index < 0 || index >= LVFields->Count()) return;
        const std::string row = LVFields->Items()[index];
        const std::size_t tab = row.find('\t');
        TCanvas& c = LVFields->Canvas();
        c.FillRect(rect);
        // With no tab, substr receives npos as its length and the whole row is drawn as the name.
        c.TextOut(rect.Left + 2, rect.Top, row.substr(0, tab));
        if (tab != std::string::npos) c.TextOut(rect.Left + kNameColumnWidth, rect.Top, row.substr(tab + 1));
    };
    LData =
        NewLabel(this, xpPanel1, "LData", 8, 368, 400, "Import File Data Records (Only shows first 1000)");
    LBImportData = NewControl<TListBox>(this, xpPanel1, "LBImportData", 8, 386, 704, 92);
    BOk = NewButton(this, xpPanel1, "BOk", 472, 486, 110, 27, "Apply",
                    "Continue with import process using the selected fields");
    BCancel = NewButton(this, xpPanel1, "BCancel", 590, 486, 122, 27, "Cancel", "Cancel the import process");
    SBHelp1 = NewFancy(this, xpPanel1, "SBHelp1", 8, 487, 48, 25, "Help", "Help tips");

    CLBFieldsImport->OnClick = [this](TObject*) { ImportRowClick(); };
    CLBFieldsReal->OnClick = [this](TObject*) { TargetRowSelected(); };
    // Runs the same step as OnClick; a repeat gives the same highlight and the same list.
    CLBFieldsReal->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { TargetRowSelected(); };
    // Nothing is passed on here because RefreshView reads the box states itself.
    CLBFieldsReal->OnClickCheck = [this](TObject*, int) { RefreshView(); };
    BOk->OnClick = [this](TObject*) { ApplyClick(); };
    BCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    SBHelp1->OnClick = [](TObject*) { controls::ShowHelpTip(false, "ImportFields"); };
    OnShow = [this](TObject*) { FormShow(); };
    // Receives the message that FormShow posts.
    SetMessageHandler(kAutoMap, [this](TMessage&) { AutoMap(); });
}

void TFZarnellImport::LoadImportFields(const std::vector<std::string>& targetFields,
                                       std::vector<std::string>& dataLines, const std::string& headerLine) {
    // The database:: prefix is needed: the plain name would find this member function. The call
    // also cuts dataLines, so the loop below adds at most 1,000 lines.
    mapping_ = database::LoadImportFields(targetFields, dataLines, headerLine);
    CLBFieldsReal->Items().Clear();
    CLBFieldsImport->Items().Clear();
    LBImportData->Items().Clear();
    LBImportData->Items().BeginUpdate();
    for (const std::string& line : dataLines) LBImportData->Items().Add(line);
    LBImportData->Items().EndUpdate();
    core::SetListBoxHorizontalExtent(LBImportData);
    // Rows are added in the order of mapping_.Rows, so an item index in this list can be used
    // directly as a row number. The target list follows Targets in the same way.
    for (const TImportRow& row : mapping_.Rows) CLBFieldsImport->Items().Add(row.Text);
    for (const std::string& target : mapping_.Targets) CLBFieldsReal->Items().Add(target);
    // A target is selected from the start, so a first click on an import field has something to
    // assign to.
    if (CLBFieldsReal->Count() > 0) CLBFieldsReal->SetItemIndex(0);
    RefreshView();
}

void TFZarnellImport::GetFieldAssignments(std::vector<std::pair<std::string, int>>& targetFields,
                                          std::vector<TImportRow>& importRows,
                                          std::vector<int>& caseRules) const {
    targetFields.clear();
    // The number in the pair is an index into importRows, special rows included, not a column
    // number.
    for (std::size_t t = 0; t < mapping_.Targets.size(); ++t)
        targetFields.emplace_back(mapping_.Targets[t], mapping_.Assigned[t]);
    importRows = mapping_.Rows;
    caseRules.clear();
    // Rules come from the check boxes themselves, not from the copy in mapping_.CaseRules.
    for (int i = 0; i < CLBFieldsReal->Count(); ++i) caseRules.push_back(CaseRuleOf(CLBFieldsReal->State(i)));
}

void TFZarnellImport::FormShow() {
    // Posting queues the work instead of running it inside the show handler, so the message box in
    // AutoMap does not open from within OnShow.
    PostMessage(this, kAutoMap);
}

void TFZarnellImport::AutoMap() {
    // The attempt runs on a copy, so mapping_ keeps its old assignments while the message box is
    // open. Afterwards Assigned alone is taken over, leaving the case rules as they are.
    TImportMapping mapped = mapping_;
    if (!AutoMapImportFields(mapped)) return;
    core::AskMessageDlg(
        "The import datafile has all the fields needed to map ALL fields automatically.\r\rYou can "
        "change any of the field mappings before you close the import window.",
        core::mtInformation, core::mbOK);
    mapping_.Assigned = mapped.Assigned;
    RefreshView();
    // Moves the import list's highlight to the row just mapped for the selected target.
    TargetRowSelected();
}

void TFZarnellImport::ImportRowClick() {
    // Ignores a click event raised while TargetRowSelected is setting the highlight; it is not a
    // choice by the user.
    if (selectingImportRow_ > 0) return;
    const int target = CLBFieldsReal->ItemIndex();
    const int row = CLBFieldsImport->ItemIndex();
    // An item index of -1 means that nothing is selected.
    if (target < 0 || row < 0) return;
    // Stays raised while the message box is open, so that TargetRowSelected does not move the
    // import list's highlight in the meantime.
    ++assigningImportRow_;
    std::string error;
    // An empty error means an index out of range, which is passed over without a message.
    if (!AssignImportRow(mapping_, target, row, error) && !error.empty())
        core::AskMessageDlg(error, core::mtInformation, core::mbOK);
    --assigningImportRow_;
    RefreshView();
}

void TFZarnellImport::TargetRowSelected() {
    const int target = CLBFieldsReal->ItemIndex();
    // The highlight is left alone while an assignment is under way, but the view is refreshed in
    // either case.
    if (target >= 0 && target < static_cast<int>(mapping_.Assigned.size()) && assigningImportRow_ == 0) {
        ++selectingImportRow_;
        CLBFieldsImport->SetItemIndex(mapping_.Assigned[static_cast<std::size_t>(target)]);
        --selectingImportRow_;
    }
    RefreshView();
}

void TFZarnellImport::RefreshView() {
    // Case rules are copied before the rows are built, because ImportedFromText reads them:
    // checking box 1 must turn its text into "converted to lowercase" in this same pass. Both
    // lengths bound the loop, so neither list is read past its end.
    for (int i = 0; i < CLBFieldsReal->Count() && i < static_cast<int>(mapping_.CaseRules.size()); ++i)
        mapping_.CaseRules[static_cast<std::size_t>(i)] = CaseRuleOf(CLBFieldsReal->State(i));
    LVFields->Items().BeginUpdate();
    LVFields->Items().Clear();
    for (std::size_t t = 0; t < mapping_.Targets.size(); ++t)
        LVFields->Items().Add(mapping_.Targets[t] + "\t" + ImportedFromText(mapping_, static_cast<int>(t)));
    LVFields->Items().EndUpdate();
}

void TFZarnellImport::ApplyClick() {
    // Brings the case rules up to date for the summary below.
    RefreshView();
    const std::vector<std::string> unassigned = UnassignedImportMessages(mapping_);
    for (const std::string& message : unassigned)
        core::AskMessageDlg(message, core::mtInformation, core::mbOK);
    // A single unassigned target keeps the window open, after one message for each such target.
    if (!unassigned.empty()) return;
    // An answer other than Yes leaves the window open with the mapping unchanged.
    if (core::AskMessageDlg(ImportSummaryText(mapping_), core::mtConfirmation, core::mbYes | core::mbNo) ==
        mrYes)
        SetModalResult(mrOk);
}

}  // namespace database
