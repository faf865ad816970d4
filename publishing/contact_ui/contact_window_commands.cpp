// contact_window_commands.cpp — the contact-sheet window's commands around the runs: printing
// and saving with both windows disabled, and Change Order with its reset.
#include <QFileDialog>

#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/contact_ui/contact_window.h"

namespace publishing {

// Runs the print and save commands of the contact sheets and offers a reset of the dragged order.
// Both commands refuse to start while a run is busy, disable the main window and this one, work
// between BeginRun and EndRun on a local TContactSheets, copy its company line and error flag
// back, and enable the windows again. Requests that came due meanwhile are left to Timer1. A reset
// replaces order_ and previews again.
void TFZarnellContact::SetBothWindowsEnabled(bool enabled) {
    if (TForm* main = Application->MainForm(); main && main != this) main->SetEnabled(enabled);
    SetEnabled(enabled);
}

void TFZarnellContact::PrintClick() {
    if (requests_.Busy()) return;
    SetBothWindowsEnabled(false);
    LZoom->SetVisible(true);
    CBResize->SetVisible(false);
    // A true result leads to one more pass; the second result is ignored, so there are at most
    // two.
    if (Recount(false)) Recount(false);
    ResetPreview(true);
    // From here to EndRun a refresh or recount request is held back instead of running inside the
    // print.
    requests_.BeginRun();
    {
        TContactSheets sheets(Options(), CurrentList(), RunPorts());
        sheets.ReportThumbnailErrors = ReportThumbnailErrors;
        sheets.SetPreviewSize(frame_.Rect.Width(), frame_.Rect.Height());
        RunContactPrintCommand(sheets, SEStart->Value());
        // The run may change both values, and sheets dies with this block, so they are read back
        // before it ends.
        CompanyInfo = sheets.Options().CompanyInfo;
        ReportThumbnailErrors = sheets.ReportThumbnailErrors;
    }
    requests_.EndRun();
    LZoom->SetVisible(false);
    CBResize->SetVisible(true);
    Gauge1->SetPosition(0);
    SetBothWindowsEnabled(true);
    BringToFront();
    AutoPreviewStep();
    // A refresh asked for during the run is picked up by the timer's tick, once the windows are
    // usable again.
    if (requests_.AnyDue()) Timer1->SetEnabled(true);
}

void TFZarnellContact::SaveClick() {
    if (requests_.Busy()) return;
    SetBothWindowsEnabled(false);
    // A ChooseSaveFile that is set replaces the dialog altogether; the lambda below is only the
    // fallback.
    std::function<bool(std::string&)> choose = ChooseSaveFile;
    if (!choose)
        choose = [this](std::string& file) {
            std::string chosen = file;
            const int r = RunModalWindow(
                "SaveDialog",
                [&] {
                    const QString name = QFileDialog::getSaveFileName(
                        this, "Save Contact Sheets", QString::fromStdString(file),
                        "JPG (*.jpg);;BMP (*.bmp);;GIF (*.gif)");
                    if (name.isEmpty()) return int(mrCancel);
                    chosen = name.toStdString();
                    return int(mrOk);
                },
                [&](const TModalAnswer& a) {
                    // An answer that stands in for the dialog may carry no text; the proposed name
                    // then stays.
                    if (a.ModalResult == mrOk && !a.Texts.empty()) chosen = a.Texts.front();
                    return a.ModalResult;
                });
            // The caller's name is written only after OK, so a cancel leaves it as it was.
            if (r != mrOk) return false;
            file = chosen;
            return true;
        };
    requests_.BeginRun();
    {
        TContactSheets sheets(Options(), CurrentList(), RunPorts());
        sheets.ReportThumbnailErrors = ReportThumbnailErrors;
        sheets.SetPreviewSize(frame_.Rect.Width(), frame_.Rect.Height());
        RunContactSaveCommand(sheets, SEStart->Value(), choose);
        CompanyInfo = sheets.Options().CompanyInfo;
        ReportThumbnailErrors = sheets.ReportThumbnailErrors;
    }
    requests_.EndRun();
    SetBothWindowsEnabled(true);
    BringToFront();
    AutoPreviewStep();
    if (requests_.AnyDue()) Timer1->SetEnabled(true);
}

void TFZarnellContact::OrderClick() {
    const int answer = core::ShowMultiAsk("Change viewing order...",
                                          "You can change the order that the thumbnails appear by dragging "
                                          "and dropping them into the order that "
                                          "you want.\r\rNOTE: You can also RESET the order of the thumbnails "
                                          "back to their original default order "
                                          "by clicking the \"Reset\" button. Use this if you have moved a "
                                          "bunch of them around and want their old "
                                          "positions restored.",
                                          "", core::mtConfirmation, 2,
                                          "+&Reset Order|Restore the default order of the thumbnails",
                                          "-&Continue|Don't change the order at this time");
    // Reset Order answers 1 and Continue 2; whatever is not 1 keeps the present order.
    if (answer != 1) return;
    order_ = DefaultContactOrder(static_cast<int>(orderNames_.size()));
    PreviewClick();
}

}  // namespace publishing
