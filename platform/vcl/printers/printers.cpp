// printers.cpp — the program's printer over QPrinter.
#include "platform/vcl/printers/printers.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "platform/vcl/forms/modal_runner.h"

namespace {
// Runs print jobs on one QPrinter and lends its painter to a TCanvas. A job is open exactly while
// painter_ is set: BeginDoc creates it, NewPage and Canvas require it, and EndDoc or Abort takes
// it away from the canvas before destroying it. This flag is shared by the whole program rather
// than kept per printer, so that the free function NoPrinterAvailable can read it; UsePdfPrinter
// sets it and a successful SetPrinterName clears it.
bool pdfSeam = false;  // set while the current printer is a PDF file
}

TPrinter::TPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// Cancels a job left open, since QPainter's own destructor would end it as if it were complete.
// The header only forward-declares QPrinter and QPainter, so the destructor must stay here, where
// both types are complete.
TPrinter::~TPrinter() {
    if (painter_) Abort();
}

std::vector<std::string> TPrinter::Printers() const {
    std::vector<std::string> names;
    const QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty()) names.push_back(def.toStdString());
    // The default is already at the front and is skipped here: with A, B, C and default B the
    // result is B, A, C.
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        if (n != def) names.push_back(n.toStdString());
    return names;
}

bool TPrinter::SetPrinterName(const std::string& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    // The lookup comes before the changes, so an unknown name leaves the current printer as it
    // was.
    if (info.isNull()) return false;
    printer_->setOutputFormat(QPrinter::NativeFormat);
    printer_->setPrinterName(info.printerName());
    pdfSeam = false;
    return true;
}

std::string TPrinter::PrinterName() const {
    return printer_->outputFormat() == QPrinter::PdfFormat ? printer_->outputFileName().toStdString()
                                                           : printer_->printerName().toStdString();
}

void TPrinter::UsePdfPrinter(const std::string& fileName, QPageSize::PageSizeId paper, double marginInches,
                             int dpi) {
    // The QPrinter is replaced below, which must not happen while a painter is drawing on it.
    // References obtained earlier from Device() end with the old object.
    if (painter_) throw EPrinter("Printing in progress");
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(fileName));
    printer_->setResolution(dpi);
    printer_->setPageLayout(QPageLayout(QPageSize(paper), QPageLayout::Portrait,
                                        QMarginsF(marginInches, marginInches, marginInches, marginInches),
                                        QPageLayout::Inch));
    pdfSeam = true;
}

TPrinterOrientation TPrinter::Orientation() const {
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation orientation) {
    if (painter_) throw EPrinter("Printing in progress");
    printer_->setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TPrinter::BeginDoc() {
    if (painter_) throw EPrinter("Printing in progress");
    // Aborted() therefore stays true from Abort until the next BeginDoc.
    aborted_ = false;
    // The title is handed over here, so a SetTitle during a job takes effect with the next one.
    printer_->setDocName(QString::fromStdString(title_));
    // Kept local until begin succeeds: on failure painter_ is still null, so Printing() stays
    // false and BeginDoc may be tried again.
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer_.get())) throw EPrinter("The printer could not start the document");
    painter_ = std::move(painter);
    canvas_.AttachPainter(painter_.get());
}

void TPrinter::NewPage() {
    if (!painter_) throw EPrinter("Printer is not printing");
    // A failure leaves the job open; the caller still has to call EndDoc or Abort.
    if (!printer_->newPage()) throw EPrinter("The printer could not start a new page");
}

bool TPrinter::EndDoc() {
    if (!painter_) throw EPrinter("Printer is not printing");
    // The canvas was given a raw pointer to the painter and must let go before the painter is
    // destroyed.
    canvas_.Detach();
    const bool ok = painter_->end();
    // Done even when end() failed, so the job is closed whatever this returns.
    painter_.reset();
    return ok && printer_->printerState() != QPrinter::Error;
}

void TPrinter::Abort() {
    if (!painter_) return;
    // Comes before the painter ends, because ending it would finish the job normally.
    printer_->abort();
    canvas_.Detach();
    painter_->end();
    painter_.reset();
    aborted_ = true;
}

TCanvas& TPrinter::Canvas() {
    if (!painter_) throw EPrinter("Printer is not printing");
    return canvas_;
}

int TPrinter::DpiX() const {
    return printer_->logicalDpiX();
}
int TPrinter::DpiY() const {
    return printer_->logicalDpiY();
}
int TPrinter::PageWidth() const {
    // Computed from the layout, so it also works outside a job. Paper 8.5 inches wide with 0.5
    // inch margins at 300 dpi gives 7.5 * 300 = 2250.
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).width();
}
int TPrinter::PageHeight() const {
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).height();
}
bool TPrinter::DeviceOk() const {
    return printer_->printerState() != QPrinter::Error;
}

bool TPrinter::ExecuteSetupDialog() {
    // Both callables use 1 for acceptance: the first runs the Qt dialog on printer_, the second
    // takes ModalResult from an answer. Other values count as a refusal.
    return RunModalWindow(
               "PrinterSetupDialog",
               [this] {
                   QPageSetupDialog dialog(printer_.get());
                   return dialog.exec() == QDialog::Accepted ? 1 : 2;
               },
               [](const TModalAnswer& a) { return a.ModalResult; }) == 1;
}

bool TPrinter::ExecutePrintDialog() {
    return RunModalWindow(
               "PrintDialog",
               [this] {
                   QPrintDialog dialog(printer_.get());
                   return dialog.exec() == QDialog::Accepted ? 1 : 2;
               },
               [](const TModalAnswer& a) { return a.ModalResult; }) == 1;
}

bool TPrinter::ExecutePrintDialog(int lastPage) {
    return RunModalWindow(
               "PrintDialog",
               [this, lastPage] {
                   QPrintDialog dialog(printer_.get());
                   // A lastPage of 0 or less becomes 1, so the maximum never falls below the
                   // minimum.
                   dialog.setMinMax(1, std::max(lastPage, 1));
                   return dialog.exec() == QDialog::Accepted ? 1 : 2;
               },
               [](const TModalAnswer& a) { return a.ModalResult; }) == 1;
}

TPrinter& Printer() {
    // Built on the first call, which must come after the application object exists because
    // QPrinter needs it.
    static TPrinter printer;
    return printer;
}

bool NoPrinterAvailable() {
    return !pdfSeam && QPrinterInfo::availablePrinterNames().isEmpty();
}
