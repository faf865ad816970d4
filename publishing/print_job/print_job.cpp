// print_job.cpp — the print job of the print layout window.
#include "publishing/print_job/print_job.h"

#include <cstring>

#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/graphic.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/print_slots/slot_print_geometry.h"
#include "publishing/print_slots_ui/drop_panel.h"
#include "publishing/printer/printer_output.h"

namespace publishing {

// Prints the slots of a layout page as one printer document. The panels' data is first copied into
// plain job slots, keeping the table's order. The print click asks about photos that do not match
// their spots, opens the document, prints the filled slots one after another and then ends or
// aborts it. Each photo is loaded, mirrored, edited, cropped, turned if needed and sent out in
// bands. Messages are handled during the work, so the click handler can be entered again; running_
// and abort_ turn that second click into a cancel.
std::vector<PrintJobSlot> PrintJobSlotsOf(const TPrintSlotPage& page) {
    std::vector<PrintJobSlot> slotList;
    for (const TDropPanel* s : page.SlotTable) {
        PrintJobSlot j;
        j.FileName = s->FileName;
        j.SpotRect = s->SpotRect;
        j.CropInfo = s->Info.CropInfo;
        j.Edits = s->Info.Edits;
        j.Mirrored = s->Info.Mirrored;
        j.Flipped = s->Info.Flipped;
        j.ImageWidth = s->ImageWidth;
        j.ImageHeight = s->ImageHeight;
        slotList.push_back(std::move(j));
    }
    return slotList;
}

TPrintLayoutJob::TPrintLayoutJob(PrintJobPorts ports) : ports_(std::move(ports)) {}

// The ports are optional: without a ShowStatus the text is simply dropped.
void TPrintLayoutJob::Status(const std::string& text) const {
    if (ports_.ShowStatus) ports_.ShowStatus(text);
}

// A LoadPicture port replaces the cached loader completely, including the size test at the end, so
// its own result decides.
bool TPrintLayoutJob::Load(const std::string& file, TPicture& picture) const {
    if (ports_.LoadPicture) return ports_.LoadPicture(file, picture);
    // The loader is handed a local copy instead of ExifBlock itself.
    formats::TExifBlock exif = ExifBlock;
    core::LoadPictureCached({.file = file, .make24Bit = true}, picture, exif);
    return picture.Width() > 0 && picture.Height() > 0;
}

// The dialog's answer decides whether later errors are shown. With always set the dialog appears
// even after they were turned off, and its answer replaces the earlier one.
void TPrintLayoutJob::ThumbnailError(bool always) {
    if (always || ThumbnailErrorAllowed) ThumbnailErrorAllowed = core::ShowThumbnailError();
}

// Compares the shape of the cropped area with that of the spot and stops at the first mismatch,
// since one is enough to ask the question. Slots without a file are skipped.
bool TPrintLayoutJob::AnySlotMisfits(const std::vector<PrintJobSlot>& slotList) {
    for (const PrintJobSlot& s : slotList) {
        if (s.FileName.empty()) continue;
        const CropArea crop = SlotCropArea(s.CropInfo, s.ImageWidth, s.ImageHeight);
        if (!AspectMatches(crop.Width(), crop.Height(), s.SpotRect.Width(), s.SpotRect.Height())) return true;
    }
    return false;
}

void TPrintLayoutJob::PrintProgress(bool inMemory, int percent, int, int, bool& cancel) {
    if (ports_.ShowProgress) ports_.ShowProgress(inMemory, percent);
    if (ports_.ProcessMessages) {
        ports_.ProcessMessages();
    } else {
        Application->ProcessMessages();
    }
    // Read after the messages have been handled, so that a stop requested during them takes effect
    // at once.
    cancel = abort_;
}

TPrintLayoutJob::Outcome TPrintLayoutJob::BPrintClick(const std::vector<PrintJobSlot>& slotList, int filter,
                                                      const TPrintPlacement& placement) {
    // Reached when the button is clicked again while messages are handled inside a running job.
    // The outer call still owns the document and restores the window.
    if (running_) {
        RequestAbort();
        return Outcome::Cancelled;
    }
    // Clears a stop left from an earlier job, which would otherwise cancel this one at its first
    // progress report.
    abort_ = false;
    if (AnySlotMisfits(slotList) &&
        core::ShowMultiAsk(kFitCaption, kFitShortText, kFitLongText, core::mtConfirmation, 2, kFitPrintButton,
                           kFitCancelButton) == 2)
        return Outcome::Declined;

    // Set before the first message handling of the job, so that a second click cannot open another
    // document.
    running_ = true;
    Screen->SetCursor(crAppStart);
    if (ports_.SetPrintingMode) ports_.SetPrintingMode(false);
    // Shared by the failed start and the normal end, so both leave the window, cursor and running_
    // in the same state.
    auto backToNormal = [&] {
        if (ports_.SetPrintingMode) ports_.SetPrintingMode(true);
        Status("");
        Screen->SetCursor(crDefault);
        running_ = false;
    };
    TPrinter& printer = Printer();
    try {
        printer.BeginDoc();
    } catch (const std::exception&) {
        // The window is already in printing mode: back to normal before the printer's error.
        backToNormal();
        ShowPrinterError();
        return Outcome::PrinterFailed;
    }
    const int n = static_cast<int>(slotList.size());
    bool cancelled = false;
    // The remaining count goes by position: with three slots it is 3, 2, 1, and empty slots are
    // counted too.
    for (int j = 1; j <= n && !cancelled; ++j) {
        const PrintJobSlot& slot = slotList[j - 1];
        if (slot.FileName.empty()) continue;
        PrintSlot(slot, n - j + 1, cancelled, filter, placement);
    }
    Outcome outcome = Outcome::Printed;
    // A cancelled document is aborted and never reaches EndDoc; otherwise a false result from
    // EndDoc counts as a printer failure.
    if (cancelled) {
        printer.Abort();
        outcome = Outcome::Cancelled;
    } else if (!printer.EndDoc()) {
        outcome = Outcome::PrinterFailed;
    }
    backToNormal();
    // A device that failed while finishing has not printed the page: say so.
    if (outcome == Outcome::PrinterFailed) ShowPrinterError();
    return outcome;
}

namespace {

// The crop rectangle of a 24-bit picture as a new 24-bit bitmap.
void CutRect(TBitmap& source, const TRect& r, TPicture& out) {
    // Needs a 24-bit source, because offsets and lengths count 3 bytes a pixel, and a rectangle
    // that lies inside it.
    TBitmap cut(r.Right - r.Left, r.Bottom - r.Top, pf24bit);
    const std::size_t rowBytes = static_cast<std::size_t>(cut.Width()) * 3;
    // Rows are fetched one at a time through ScanLine, as bitmap rows can be padded and need not
    // follow each other directly.
    for (int y = 0; y < cut.Height(); ++y)
        std::memcpy(cut.ScanLine(y), source.ScanLine(r.Top + y) + static_cast<std::size_t>(r.Left) * 3,
                    rowBytes);
    out.SetGraphic(&cut);
}

}  // namespace

// A failure here ends only this slot; the job stops early only when cancelled is set.
void TPrintLayoutJob::PrintSlot(const PrintJobSlot& slot, int remaining, bool& cancelled, int filter,
                                const TPrintPlacement& placement) {
    Status(ProcessingStatusText(remaining, slot.FileName));
    if (ports_.ProcessMessages) ports_.ProcessMessages();
    TPicture picture, cut;
    try {
        // Thrown to reach the handler at the end, which reports the photo and lets the next slot
        // print.
        if (!Load(slot.FileName, picture)) throw EInvalidGraphic("The photo could not be loaded");
        if (!core::ConvertPictureTo24Bit(picture)) {
            ThumbnailError(false);
            return;
        }
        // Mirror and flip before the edits, as the slot's preview does, so that an overlay's
        // text prints the way it reads on the screen.
        if ((slot.Mirrored && !core::MirrorPicture(picture)) || (slot.Flipped && !core::FlipPicture(picture)))
            ThumbnailError(true);
        const std::string folder = ExtractFilePath(slot.FileName);
        ApplySlotEdits(slot.Edits, picture, {folder, slot.FileName, ports_.ShowStatus});
        // Converted again because the edits may leave another pixel format, and CutRect copies
        // three bytes a pixel.
        if (!core::ConvertPictureTo24Bit(picture)) throw EInvalidGraphic("The edited photo is not 24-bit");

        // The crop is worked out from the picture as it is now, not from the slot's stored size,
        // which the loaded and edited photo need not match.
        const TRect crop = CropPixelRect(SlotCropArea(slot.CropInfo, picture.Width(), picture.Height()),
                                         picture.Width(), picture.Height());
        CutRect(picture.Bitmap(), crop, cut);
        // Tested after the crop, since the shape of the cut piece, not of the whole photo, has to
        // suit the spot.
        if (CropNeedsQuarterTurn(cut.Width(), cut.Height(), slot.SpotRect)) {
            bool done = false;
            core::RotatePicture90(cut, true, done);
            if (!done) {
                ThumbnailError(false);
                return;
            }
        }
        // The spot goes to printer pixels first; both resolutions are then passed on for the fit,
        // as they may differ.
        const TRect spot = SpotPageRect(slot.SpotRect, placement.DpiX, placement.DpiY);
        const TRect target =
            FitPictureInSpot(cut.Width(), cut.Height(), spot, placement.DpiX, placement.DpiY);

        TPrinter& printer = Printer();
        BandPrintOptions options;
        options.DeviceOk = [&printer] { return printer.DeviceOk(); };
        std::string errorText;
        const int result = PrintPictureInBands(
            printer.Canvas(), target, cut, filter,
            [this](bool inMemory, int percent, int done, int total, bool& cancel) {
                PrintProgress(inMemory, percent, done, total, cancel);
            },
            errorText, cancelled, options);
        // The warning names this photo, and the loop in BPrintClick then carries on unless
        // cancelled was set.
        if (result != kBandsPrinted)
            core::AskMessageDlg(SlotPrintErrorText(result, slot.FileName, errorText), core::mtWarning,
                                core::mbOK);
    } catch (const std::exception&) {
        // Boundary: a photo that cannot be loaded, edited or cut is reported and the job goes on.
        core::ShowImageTooLargeError();
    }
}

}  // namespace publishing
