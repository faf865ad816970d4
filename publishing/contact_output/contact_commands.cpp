// contact_commands.cpp — the print and save commands of the contact-sheet window around the
// runs: the print dialog and its page range, the company line, the progress window.
#include <QPrinter>
#include <memory>

#include "core/files/folder_commands.h"
#include "core/ui/progress_window.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/contact_output/contact_sheets.h"

namespace publishing {

namespace {

// The progress window of a run: cells done of all, Cancel stops after the current picture.
class RunProgress {
public:
    RunProgress(TContactSheets& sheets, const std::string& caption, const std::string& button)
        : sheets_(sheets), saved_(sheets.Ports().Progress), savedText_(sheets.Ports().ShowRunText) {
        window_ = std::make_unique<core::TFZarnellCancel>(nullptr);
        window_->ShowProgressWindow(caption, button);
        window_->AddPanel();
        sheets.Ports().ShowRunText = [this](const std::string& text) {
            window_->SetPanelText(0, text);
            if (savedText_) savedText_(text);
        };
        sheets.Ports().Progress = [this](int done, int total, bool& cancel) {
            window_->SetProgress(done, total);
            window_->ProcessOwnMessages();
            if (saved_) saved_(done, total, cancel);
            cancel = cancel || window_->Cancelled;
        };
    }
    ~RunProgress() {
        sheets_.Ports().Progress = saved_;
        sheets_.Ports().ShowRunText = savedText_;
        window_->Hide();
    }

private:
    TContactSheets& sheets_;
    std::function<void(int, int, bool&)> saved_;
    std::function<void(const std::string&)> savedText_;
    std::unique_ptr<core::TFZarnellCancel> window_;
};

}  // namespace

void AskCompanyLine(std::string& line) {
    std::string value = line;
    if (core::InputQuery("Enter company info...", "Company info line:", value)) line = value;
}

bool RunContactPrintCommand(TContactSheets& sheets, int startPage) {
    const int pages = sheets.Render(ContactRenderMode::Count, 1, 999999).Pages;
    if (pages < 1) return false;
    startPage = std::clamp(startPage, 1, pages);
    QPrinter& device = Printer().Device();
    // Every page the window counts is printed unless the user narrows the range; the
    // starting page is offered as the range to narrow to.
    device.setFromTo(startPage, startPage);
    device.setPrintRange(QPrinter::AllPages);
    if (!Printer().ExecutePrintDialog(pages)) return false;
    AskCompanyLine(sheets.Options().CompanyInfo);
    int first = 1, last = pages;
    if (device.printRange() == QPrinter::Selection || device.printRange() == QPrinter::CurrentPage) {
        first = last = startPage;
    } else if (device.printRange() == QPrinter::PageRange && device.fromPage() > 0) {
        first = std::clamp(device.fromPage(), 1, pages);
        last = std::clamp(std::max(device.toPage(), first), first, pages);
    }
    RunProgress progress(sheets, "Printing progress...", "Cancel Printing...");
    return sheets.Print(first, last);
}

bool RunContactSaveCommand(TContactSheets& sheets, int startPage,
                           const std::function<bool(std::string& file)>& chooseFile) {
    const int pages = sheets.Render(ContactRenderMode::Count, 1, 999999).Pages;
    startPage = std::clamp(startPage, 1, std::max(pages, 1));
    ContactSaveChoice choice;
    if (!AskContactSaveChoices(chooseFile, pages, choice)) return false;
    AskCompanyLine(sheets.Options().CompanyInfo);
    RunProgress progress(sheets, "Saving progress...", "Cancel Saving...");
    sheets.Save(choice.File, startPage, choice.Pages, choice.QualityOrMode);
    return !sheets.Stopped();
}

}  // namespace publishing
