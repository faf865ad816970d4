// report_dialogs.cpp — the file dialogs and the find dialog of the results pane.
#include "duplicates/report_ui/report_dialogs.h"

#include <QFileDialog>

#include "core/base/path_helpers.h"
#include "duplicates/report/search_report.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/stdctrls.h"

namespace duplicates {

// Asks for the report file and for the text to find, and leaves the saving, loading and searching
// to the caller. AskReportFile returns a path, or an empty string on cancel. The find dialog
// passes its text and direction to the callback it was built with.
std::string AskReportFile(bool save, const std::string& folder) {
    std::string chosen;
    const QString suggested = QString::fromStdString(folder + kReportFileName + ".txt");
    const QString filter = "Text files (*.txt)";
    RunModalWindow(
        save ? "SaveDialog" : "OpenDialog",
        [&] {
            const QString name =
                save ? QFileDialog::getSaveFileName(nullptr, "Save RESULTS INFO to...", suggested, filter)
                     : QFileDialog::getOpenFileName(nullptr, "Load previous RESULTS INFO from disk",
                                                    suggested, filter);
            if (name.isEmpty()) return int(mrCancel);
            chosen = name.toStdString();
            // Saving as "list" gives "list.txt", while "list.log" keeps its ending. A name chosen
            // for loading is taken as it is.
            if (save && core::SafeExtractFileExt(chosen).empty()) chosen += ".txt";
            return int(mrOk);
        },
        [&](const TModalAnswer& a) {
            // A scripted answer counts only with mrOk and a text, and its name gets no ending
            // added.
            if (a.ModalResult == mrOk && !a.Texts.empty()) chosen = a.Texts.front();
            return a.ModalResult;
        });
    return chosen;
}

TReportFindDialog::TReportFindDialog(TComponent* AOwner, std::function<bool(const std::string&, bool)> find)
    : TForm(AOwner), find_(std::move(find)) {
    SetName("FindDialog1");
    SetCaption("Find");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(360);
    SetClientHeight(76);
    Label1 = NewControl<TLabel>(this, this, "Label1", 8, 12, 70, 16);
    Label1->SetCaption("Fi&nd what:");
    EFind = NewControl<TEdit>(this, this, "EFind", 80, 8, 180, 22);
    RBUp = NewControl<TRadioButton>(this, this, "RBUp", 80, 40, 60, 20);
    RBUp->SetCaption("&Up");
    RBDown = NewControl<TRadioButton>(this, this, "RBDown", 150, 40, 70, 20);
    RBDown->SetCaption("&Down");
    RBDown->SetChecked(true);
    BFindNext = NewControl<TButton>(this, this, "BFindNext", 272, 8, 80, 26);
    BFindNext->SetCaption("&Find Next");
    BFindNext->SetDefault(true);
    // No modal result is set for this button, so a click searches and the dialog stays open.
    BFindNext->OnClick = [this](TObject*) { FindNext(); };
    BCancel = NewControl<TButton>(this, this, "BCancel", 272, 40, 80, 26);
    BCancel->SetCaption("Cancel");
    BCancel->SetCancel(true);
    BCancel->SetModalResult(mrCancel);
}

void TReportFindDialog::FindNext() {
    const std::string text = EFind->Caption();
    // An empty text starts no search. The direction is read from Up alone.
    if (!text.empty() && find_) find_(text, !RBUp->Checked());
}

}  // namespace duplicates
