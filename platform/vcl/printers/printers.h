// printers.h — the program's printer over QPrinter: the CUPS printers, orientation, job
// title, BeginDoc / NewPage / EndDoc / Abort, the canvas of the page, the resolution and the
// printable page in pixels; the setup and print dialogs go through the modal runner
// ("PrinterSetupDialog", "PrintDialog"). UsePdfPrinter makes the current printer a PDF file.
#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/graphics/canvas.h"

class QPainter;
class QPrinter;

// Raised by the printer when a job cannot be started or a page not made.
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The system's printers (CUPS), the default one first when there is one.
    std::vector<std::string> Printers() const;
    // Selects a printer by name; false when there is none of that name.
    bool SetPrinterName(const std::string& name);
    std::string PrinterName() const;
    // The seam of the tests and of "print to file": the current printer becomes a PDF file
    // of this paper, margins (inches) and resolution.
    void UsePdfPrinter(const std::string& fileName, QPageSize::PageSizeId paper, double marginInches,
                       int dpi);

    TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation orientation);
    std::string Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    // Raises EPrinter "Printer is not printing"/"Printing in progress" and the like, and
    // "The printer could not start the document" when the device refuses the job.
    void BeginDoc();
    void NewPage();
    // Ends the job; false when the device reports an error while finishing.
    bool EndDoc();
    void Abort();
    bool Printing() const { return painter_ != nullptr; }
    bool Aborted() const { return aborted_; }

    // The page's canvas while printing (raises EPrinter outside a job).
    TCanvas& Canvas();
    // Logical pixels per inch, and the printable page in pixels.
    int DpiX() const;
    int DpiY() const;
    int PageWidth() const;
    int PageHeight() const;
    // True while the device has no fault (false after a failed begin or page).
    bool DeviceOk() const;

    // The system dialogs; true for OK.
    bool ExecuteSetupDialog();
    bool ExecutePrintDialog();
    // The print dialog of a document of pages 1 to lastPage: its range is bounded by them and
    // the printer's own range choice (all pages, or From to To) comes back in Device().
    bool ExecutePrintDialog(int lastPage);

    QPrinter& Device() { return *printer_; }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    TCanvas canvas_;
    std::string title_;
    bool aborted_ = false;
};

// The program's printer.
TPrinter& Printer();
// True when the system lists no printer (the PDF seam counts as one).
bool NoPrinterAvailable();
