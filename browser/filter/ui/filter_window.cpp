// filter_window.cpp — the file-type filter window.
#include "browser/filter/ui/filter_window.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "controls/help/help_tips_window.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_button.h"
#include "controls/xp/xp_panel.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace browser {

// Builds the filter window around a check list and carries the user's choice into and out of it.
// The list widget itself holds the state: loading turns two filter strings into its items, the
// buttons change the check marks on those items, and reading back makes rows from them again.
// Apply and Cancel only set the modal result, and the close query handler then decides whether the
// window may go.
FileTypeListView::FileTypeListView(TComponent* AOwner) : TWinControl(AOwner), list_(new QTreeWidget(this)) {
    list_->setColumnCount(2);
    list_->setHeaderLabels({"File Type", "File Extensions"});
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->header()->setStretchLastSection(true);
    list_->setColumnWidth(0, 100);
}

// No layout manages the inner list, so it is fitted to the control by hand at each change of size.
void FileTypeListView::resizeEvent(QResizeEvent* e) {
    TWinControl::resizeEvent(e);
    list_->setGeometry(0, 0, width(), height());
}

void FileTypeListView::SetRows(const std::vector<FileTypeRow>& rows) {
    list_->clear();
    for (const auto& row : rows) {
        auto* item = new QTreeWidgetItem(list_);  // owned by the list
        item->setText(0, QString::fromStdString(row.name));
        item->setText(1, QString::fromStdString(row.mask));
        // The flags replace Qt's defaults: the user can toggle the check box, but the texts stay
        // fixed, which matters because Rows() reads names and masks back from them.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<FileTypeRow> FileTypeListView::Rows() const {
    std::vector<FileTypeRow> rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        rows.push_back(
            {item->text(0).toStdString(), item->text(1).toStdString(), item->checkState(0) == Qt::Checked});
    }
    return rows;
}

int FileTypeListView::Count() const {
    return list_->topLevelItemCount();
}

// The index must lie in 0..Count()-1, since topLevelItem returns null outside that range. The same
// holds for SetChecked.
bool FileTypeListView::Checked(int index) const {
    return list_->topLevelItem(index)->checkState(0) == Qt::Checked;
}

void FileTypeListView::SetChecked(int index, bool value) {
    list_->topLevelItem(index)->setCheckState(0, value ? Qt::Checked : Qt::Unchecked);
}

TFZarnellFilter::TFZarnellFilter(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellFilter");
    SetCaption("Filter File Types...");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // Lets the form's OnKeyDown see Escape before the focused control does.
    SetKeyPreview(true);
    SetClientWidth(424);
    SetClientHeight(366);

    xpPanel1 = NewControl<controls::TxpPanel>(this, this, "xpPanel1", 0, 0, 424, 366);
    xpPanel1->SetAlign(alClient);
    Label1 = NewControl<TLabel>(this, xpPanel1, "Label1", 12, 10, 400, 16);
    Label1->SetCaption("Select the file types you want $tolvaro to load and display");
    ListView1 = NewControl<FileTypeListView>(this, xpPanel1, "ListView1", 12, 32, 400, 240);
    BCheckAll = NewControl<controls::TxpButton>(this, xpPanel1, "BCheckAll", 12, 280, 126, 25);
    BCheckAll->SetCaption("&Check All");
    BCheckAll->OnClick = [this](TObject*) { CheckAll(); };
    BUnCheckAll = NewControl<controls::TxpButton>(this, xpPanel1, "BUnCheckAll", 149, 280, 126, 25);
    BUnCheckAll->SetCaption("&Un-Check All");
    BUnCheckAll->OnClick = [this](TObject*) { UnCheckAll(); };
    BFlip = NewControl<controls::TxpButton>(this, xpPanel1, "BFlip", 286, 280, 126, 25);
    BFlip->SetCaption("&Flip Checkmarks");
    BFlip->OnClick = [this](TObject*) { Flip(); };
    BApply = NewControl<controls::TDsFancyButton>(this, xpPanel1, "BApply", 196, 320, 100, 32);
    BApply->SetCaption("Apply");
    BApply->SetModalResult(mrOk);
    BCancel = NewControl<controls::TDsFancyButton>(this, xpPanel1, "BCancel", 312, 320, 100, 32);
    BCancel->SetCaption("Cancel");
    BCancel->SetModalResult(mrCancel);
    SBHelp = NewControl<controls::TDsFancyButton>(this, xpPanel1, "SBHelp", 12, 320, 100, 32);
    SBHelp->SetCaption("&Help");
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "filter"); };

    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // A zero key marks the press as handled, so the focused control does not get it as
            // well.
            key = 0;
            // The result is set before Close so that the close query sees mrCancel and lets the
            // window go even with nothing checked.
            SetModalResult(mrCancel);
            Close();
        }
    };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // Only Apply is held to the rule; any other way of closing passes.
        if (ModalResult() != mrOk) return;
        std::string masks, checked;
        GetFileTypes(masks, checked);
        // A checked row adds its name, its mask and two bars, of which only the last one is cut,
        // so this string is empty exactly when no row is checked.
        if (!checked.empty()) return;
        canClose = false;
        core::AskMessageDlg(kFilterNothingChecked, core::mtInformation, core::mbOK);
    };
    // Runs last because the controls, and the caption of Label1 with its placeholder, have to
    // exist by now.
    ReplaceTextInControls("$tolvaro", "K7 - Tolvaro", this);
}

// Replaces whatever was listed before, including check marks the user has set. A checked type that
// is not among all types is dropped silently.
void TFZarnellFilter::LoadFileTypes(const std::string& AllTypes, const std::string& CheckedTypes) {
    ListView1->SetRows(LoadFileTypeRows(AllTypes, CheckedTypes));
}

// Reads the check marks as they stand in the list, so it gives the current choice at any time. The
// close query uses it this way while the window is still open.
void TFZarnellFilter::GetFileTypes(std::string& Masks, std::string& CheckedTypes) const {
    const FileTypeSelection s = GetFileTypeSelection(ListView1->Rows());
    Masks = s.masks;
    CheckedTypes = s.checkedTypes;
}

void TFZarnellFilter::CheckAll() {
    for (int i = 0; i < ListView1->Count(); ++i) ListView1->SetChecked(i, true);
}

void TFZarnellFilter::UnCheckAll() {
    for (int i = 0; i < ListView1->Count(); ++i) ListView1->SetChecked(i, false);
}

void TFZarnellFilter::Flip() {
    for (int i = 0; i < ListView1->Count(); ++i) ListView1->SetChecked(i, !ListView1->Checked(i));
}

}  // namespace browser
