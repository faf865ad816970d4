// print_page_print.cpp — step 3 of the print layout window: "&Print" runs the print job over the
// slot table (or, while it runs, cancels it), and the window between printing and normal mode.
#include "core/ui/window_controls.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/stdctrls.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/print_layout_ui/print_crop_panel.h"
#include "publishing/print_layout_ui/print_page_window.h"

namespace publishing {

void TFZarnellPrintPage::BPrintClick() {
    // A click while the job runs arrives inside the job's message processing: it only cancels.
    if (job_->Running()) {
        job_->RequestAbort();
        return;
    }
    // The printer and copies are chosen first, as for a full-page print; a printer or paper
    // chosen here lays the slots out again, so the job prints what the template shows.
    if (!Printer().ExecutePrintDialog()) return;
    PageSetupChanged();
    PrintJobPorts ports = JobPorts;
    ports.SetPrintingMode = [this](bool done) { SetPrintingMode(done); };
    ports.ShowStatus = [this](const std::string& text) { ShowStatus(text); };
    ports.ShowProgress = [this](bool inMemory, int percent) {
        Gauge1->SetPosition(percent);
        LZoom->SetCaption(inMemory ? "RAM" : "Disk");
        Gauge1->Repaint();
        LZoom->Repaint();
    };
    job_ = std::make_unique<TPrintLayoutJob>(std::move(ports));
    job_->ThumbnailErrorAllowed = ThumbnailErrorAllowed;
    job_->ExifBlock = ExifBlock;
    const auto& methods = PrintEnlargementMethods();
    const int item = CBResize->ItemIndex();
    const int filter = item >= 0 && item < static_cast<int>(methods.size()) ? methods[item].second : 7;
    job_->BPrintClick(PrintJobSlotsOf(*this), filter, placement_);
    ThumbnailErrorAllowed = job_->ThumbnailErrorAllowed;
}

void TFZarnellPrintPage::SetPrintingMode(bool done) {
    Panel4->SetEnabled(done);
    Panel5->SetEnabled(done);
    PMainCrop->SetEnabledForPrinting(done);
    CBResize->SetEnabled(done);
    Button5->SetEnabled(done);
    if (done) {
        BPrint->SetCaption("&Print");
        BPrint->Font().SetColor(Button5->Font().Color());
        BPrint->Font().SetStyle({});
        BPrint->SetCursor(crDefault);
    } else {
        BPrint->SetCaption("CANCEL");
        BPrint->Font().SetColor(clRed);
        BPrint->Font().SetStyle({fsBold});
        BPrint->SetCursor(crArrow);
    }
    Gauge1->SetVisible(!done);
    LZoom->SetVisible(!done);
}

}  // namespace publishing
