// printer_output.cpp — the printer output: placement on the current printer, the band
// printer, the picture print, fitted text and the print debug dialog.
#include "publishing/printer/printer_output.h"

#include <QFileInfo>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <vector>

#include "core/base/text_helpers.h"
#include "core/files/file_operations.h"
#include "core/files/folder_commands.h"
#include "core/ui/question_dialog.h"
#include "formats/raster/resampling.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/printers/printers.h"

namespace publishing {

void ShowPrinterError() {
    core::AskMessageDlg(kPrinterErrorText, core::mtError, core::mbOK);
}

// The items stand in display order, not in filter order, so the second value and not the position
// must reach PrintPictureInBands as its filter. The list is static, which keeps the returned
// reference and the text pointers valid after the call.
const std::vector<std::pair<const char*, int>>& EnlargementMethods() {
    static const std::vector<std::pair<const char*, int>> methods = {
        {"GENERIC (Fast - Pixelated)", 0},
        {"Reed (Slow - Best on Photos)", 7},
        {"B-Spline (Total Smoothing)", 5},
        {"Triangle (Good for some line-art)", 8},
        {"LancZos - Advanced", 4},
        {"Mitchell - Advanced", 6},
        {"Bell - Advanced", 2},
        {"Hermite - Advanced", 3},
    };
    return methods;
}

bool NoPrinterInstalled() {
    return NoPrinterAvailable();
}

// The record is cleared first, so nothing of an earlier placement survives. Then it takes its page
// from the printer or, on failure, from the fallback constants. Both ways end in
// PlacePictureOnPage, so the caller gets a placed picture even without a printer and can tell the
// two cases apart by PrinterHandle, which is null for the fallback.
void InitPrintPlacement(TPrintPlacement& p, const PrintPlacementRequest& picture, bool showError) {
    p = TPrintPlacement{};
    try {
        if (NoPrinterAvailable()) throw EPrinter("No printer");
        TPrinter& printer = Printer();
        const int dpiX = printer.DpiX(), dpiY = printer.DpiY();
        const int pageW = printer.PageWidth(), pageH = printer.PageHeight();
        // The page fields hold 16 bits: a width of 65536 would be stored as 0. Such a page is
        // refused here and handled like a missing printer.
        if (dpiX <= 0 || dpiY <= 0 || pageW <= 0 || pageH <= 0 || pageW > 65535 || pageH > 65535)
            throw EPrinter("The printer gives no page");
        p.PrinterHandle = &printer;
        p.DpiX = static_cast<std::uint16_t>(dpiX);
        p.DpiY = static_cast<std::uint16_t>(dpiY);
        p.PageWidth = static_cast<std::uint16_t>(pageW);
        p.PageHeight = static_cast<std::uint16_t>(pageH);
    } catch (const std::exception&) {
        if (showError) ShowPrinterError();
        p.PrinterHandle = nullptr;
        p.DpiX = p.DpiY = kFallbackDpi;
        p.PageWidth = kFallbackPageWidth;
        p.PageHeight = kFallbackPageHeight;
    }
    PlacePictureOnPage(p, picture);
}

// Rounds a row up to a whole number of alignment units and answers bytes. The alignment is given
// in bits and must be a power of two, because the mask relies on it. For 10 pixels of 24 bits
// aligned to 32: 240 + 31 = 271, masked to 256, which is 32 bytes.
int BytesPerScanLine(int pixels, int bitsPerPixel, int alignment) {
    --alignment;
    return ((pixels * bitsPerPixel + alignment) & ~alignment) / 8;
}

namespace {

// The temporary file of a file-mode resample: read band by band, always deleted.
struct TempPicture {
    std::string name;
    std::ifstream in;
    // Runs on every way out of PrintPictureInBands, exceptions included. The stream is closed
    // before the file is removed, since some systems refuse to delete a file that is still open.
    ~TempPicture() {
        if (in.is_open()) {
            in.clear();
            in.close();
        }
        if (!name.empty()) std::remove(name.c_str());
    }
};

// A 24-bit device-independent bitmap: rows bottom-up, each padded to 4 bytes.
struct Dib {
    int width = 0, height = 0, stride = 0;
    std::vector<std::uint8_t> bits;
    // Must be called before either copy function, as both write into bits at the stride set here.
    // The buffer is zeroed each time, so the padding at the row ends holds no leftovers of the
    // previous band. A width of 3 gives a stride of 12: 9 bytes of pixels and 3 of padding.
    void Size(int w, int h) {
        width = w;
        height = h;
        stride = BytesPerScanLine(w, 24, 32);
        bits.assign(static_cast<std::size_t>(stride) * h, 0);
    }
};

// New copy method: the band's own scan lines, bottom row first.
bool CopyScanLinesToDib(const TBitmap& band, Dib& dib) {
    // This equals the DIB's stride for the same width. Taking the smaller of it and the band's own
    // line length keeps the copy from reading past the source row or writing past the target row.
    const int rowBytes = (band.Width() * 3 + 3) / 4 * 4;
    const int copy = std::min(rowBytes, band.BytesPerLine());
    // The two counters run against each other: in a band of 300 rows, row 299 lands in DIB row 0
    // and row 0 in DIB row 299.
    for (int y = band.Height() - 1, out = 0; y >= 0; --y, ++out)
        std::memcpy(dib.bits.data() + static_cast<std::size_t>(out) * dib.stride, band.ScanLine(y), copy);
    return true;
}

// Old copy method: the pixels fetched through the bitmap's image, as the system's query does.
bool GetBitmapDib(const TBitmap& band, Dib& dib) {
    // BGR888 stores blue first, the same byte order the DIB is later drawn with. The conversion
    // can give a null image, and a size that differs from the DIB's would spoil the row copy, so
    // both end as a failed copy.
    const QImage image = band.toQImage().convertToFormat(QImage::Format_BGR888);
    if (image.isNull() || image.width() != dib.width || image.height() != dib.height) return false;
    // Here the source is walked from the top and the target from the bottom, which gives the same
    // layout as CopyScanLinesToDib. Only the pixel bytes are copied; the padding stays zero.
    for (int y = 0; y < dib.height; ++y)
        std::memcpy(dib.bits.data() + static_cast<std::size_t>(dib.height - 1 - y) * dib.stride,
                    image.constScanLine(y), static_cast<std::size_t>(dib.width) * 3);
    return true;
}

std::string BandReport(std::size_t bitSize, std::size_t headerSize, bool dibOk, int previousMode,
                       int drawResult, int pageW, int pageH, const PrintBand& b, int sourceW, int sourceH) {
    std::string r;
    r += "BitSize=" + std::to_string(bitSize) + ", HeaderSize=" + std::to_string(headerSize) + "\r";
    r += "GetDIB (must be true) Result=" + core::BoolToText(dibOk) + "\r";
    r += "StretchMode (must be >0) Result=" + std::to_string(previousMode) + "\r";
    r += "StretchDIBits (must be >0) Result=" + std::to_string(drawResult) + "\r\r";
    r += "Printer width pixels=" + std::to_string(pageW) + "\r";
    r += "Printer height pixels=" + std::to_string(pageH) + "\r";
    r += "Printer current printing square=Left:" + std::to_string(b.DestLeft) +
         " Top:" + std::to_string(b.DestTop) + " Width:" + std::to_string(b.DestWidth) +
         " Height:" + std::to_string(b.DestHeight) + "\r\r";
    r += "Image Width=" + std::to_string(sourceW) + "\r";
    r += "Image Height=" + std::to_string(std::abs(sourceH)) + "\r";
    r += "Image current box info=Left:0 Top:0 Width:" + std::to_string(b.SourceWidth) +
         " Height:" + std::to_string(b.SourceHeight) + "\r";
    r += "NOTE: Since each source image MIGHT be broken up and sent as several smaller boxes to the printer, "
         "the "
         "above \"current box info\" might not match the whole image width and whole image height!\r\r";
    return r;
}

}  // namespace

// First one of four sources is chosen: the picture's own bitmap, a 24-bit copy of it, a resample
// in memory or a resample in a temporary file. Then each planned band is cut out, offered to the
// progress event, copied into a DIB and drawn. Standard exceptions do not leave the function; they
// become kBandsFailed. A cancelled job is told by the cancelled flag alone, as the result code
// does not change for it.
int PrintPictureInBands(TCanvas& canvas, const TRect& target, TPicture& picture, int filter,
                        const TPrintProgressEvent& onProgress, std::string& errorText, bool& cancelled,
                        const BandPrintOptions& options) {
    cancelled = false;
    errorText.clear();
    const PrintSettings& settings = CurrentPrintSettings();
    canvas.Lock();
    int result = kBandsPrinted;
    std::string report;
    TempPicture temp;
    TBitmap resampled;
    TBitmap ownCopy;
    const TBitmap* source = nullptr;
    int sourceW = 0, sourceH = 0;
    const int W = target.Right - target.Left, H = target.Bottom - target.Top;
    int pageW = 0, pageH = 0;
    // The page size serves the report only. Outside a print job, as when drawing onto a bitmap, it
    // stays 0 x 0.
    if (TPrinter& printer = Printer(); printer.Printing()) {
        pageW = printer.PageWidth();
        pageH = printer.PageHeight();
    }
    // Read before the mode is changed below, because the report shows the mode found on entry.
    const TStretchBltMode previousMode = canvas.StretchBltMode();
    try {
        if (W <= 0 || H <= 0) throw EInvalidOperation("Empty print rectangle");
        if (filter == 0) {
            TBitmap& own = picture.Bitmap();
            if (own.Empty()) throw EInvalidOperation("No picture");
            // The band loop copies 3 bytes for each pixel, so other formats must be converted
            // first. The conversion works on a copy, which leaves the caller's picture as it is.
            if (own.PixelFormat() != pf24bit) {
                ownCopy.Assign(&own);
                ownCopy.SetPixelFormat(pf24bit);
                source = &ownCopy;
            } else {
                source = &own;
            }
            sourceW = source->Width();
            sourceH = source->Height();
        } else {
            // The product is formed in 64 bits, as large targets would overflow an int. A target
            // of 2400 x 3150 takes 22680000 bytes, which counts as 21 MB and stays in memory under
            // the default limit of 320. A limit of 0 sends even the smallest target through the
            // file, since 0 is not below 0.
            const std::int64_t mb = static_cast<std::int64_t>(W) * H * 3 / 1048576;
            bool inMemory = mb < options.MemoryLimitMB;
            if (inMemory) {
                // The memory test: the target and one more bitmap of its size must be possible.
                try {
                    resampled.SetPixelFormat(pf24bit);
                    resampled.SetSize(W, H);
                    TBitmap probe(W, H, pf24bit);
                } catch (const std::bad_alloc&) {
                    // Gives back whatever the first allocation got before the resample is
                    // redirected to the file.
                    resampled.SetSize(0, 0);
                    inMemory = false;
                }
            }
            // The result arrives in resampled or, in file mode, in the file whose name is put into
            // temp.name. From then on TempPicture owns that file.
            const int r = formats::ResamplePicture(picture, resampled, false, onProgress, temp.name,
                                                   !inMemory, W, H, filter);
            // No temporary name means no file to read: as failed as a failed resample.
            if (r != formats::kResampleOk) throw EInvalidOperation("The picture could not be resampled");
            if (inMemory) {
                source = &resampled;
            } else {
                // In file mode source stays null, and the band loop takes that as the sign to read
                // its rows from this stream.
                temp.in.open(temp.name, std::ios::binary);
                if (!temp.in) throw EInvalidOperation("The resampled picture could not be read");
            }
            // The resample already has the target's size, so the bands are planned over W x H and
            // no longer over the picture's own size. In file mode the width is also the row length
            // used for seeking.
            sourceW = W;
            sourceH = H;
        }
        canvas.SetStretchBltMode(COLORONCOLOR);
        const BandPlan plan =
            PlanBands(sourceW, sourceH, target.Left, target.Top, W, H, settings.BandMaxSize);
        const int total = static_cast<int>(plan.Bands.size());
        TBitmap band;
        band.SetPixelFormat(pf24bit);
        Dib dib;
        for (int i = 0; i < total; ++i) {
            const PrintBand& b = plan.Bands[i];
            // The same bitmap serves all bands and is resized for each, since the plan gives every
            // band its own source size.
            band.SetSize(b.SourceWidth, b.SourceHeight);
            const std::size_t rowBytes = static_cast<std::size_t>(b.SourceWidth) * 3;
            for (int row = 0; row < b.SourceHeight; ++row) {
                if (source != nullptr) {
                    std::memcpy(
                        band.ScanLine(row),
                        source->ScanLine(b.SourceTop + row) + static_cast<std::size_t>(b.SourceLeft) * 3,
                        rowBytes);
                } else {
                    // The file is read as bare rows from the top, 3 bytes a pixel, without header
                    // or padding. With a width of 2400, row 302 and left edge 400 the offset is
                    // (302 * 2400 + 400) * 3 = 2175600. The cast comes before the multiplication
                    // so that large pages do not overflow an int.
                    const std::streamoff offset =
                        (static_cast<std::streamoff>(b.SourceTop + row) * sourceW + b.SourceLeft) * 3;
                    temp.in.seekg(offset);
                    temp.in.read(reinterpret_cast<char*>(band.ScanLine(row)),
                                 static_cast<std::streamsize>(rowBytes));
                    // A short read also sets the stream's failure state, so a truncated file ends
                    // the job instead of printing stale rows.
                    if (!temp.in) throw EInvalidOperation("The resampled picture could not be read");
                }
            }
            if (onProgress) {
                bool cancel = false;
                // Called before the band is drawn: a cancel at band 2 leaves band 1 on the page
                // and band 2 off it. The percentage counts the current band as done, so four bands
                // report 25, 50, 75 and 100.
                onProgress(true, (i + 1) * 100 / total, i + 1, total, cancel);
                if (cancel) {
                    cancelled = true;
                    break;
                }
            }
            dib.Size(b.SourceWidth, b.SourceHeight);
            bool dibOk = true;
            if (settings.UseNewCopyMethod) {
                dibOk = CopyScanLinesToDib(band, dib);
            } else {
                dibOk = GetBitmapDib(band, dib);
                if (!dibOk)
                    core::AskMessageDlg(
                        "GETDIB FAILED with OLD STYLE COPY METHOD,\r\rPress CTRL-D in Custom Print "
                        "Layout screen to change to NEW COPY METHOD",
                        core::mtWarning, core::mbOK);
            }
            int drawResult = 0;
            if (dibOk) {
                // Clears the last error, so that the system message put into errorText below does
                // not stem from an earlier call.
                core::SetLastFileError(0);
                const TRect dest(b.DestLeft, b.DestTop, b.DestLeft + b.DestWidth, b.DestTop + b.DestHeight);
                // The new method draws straight from the band, the old one from the DIB. The DIB
                // is filled in both cases, and a failed copy skips the draw whichever method is
                // set.
                if (settings.UseNewStretchMethod) {
                    canvas.StretchBitmap(dest, band, TRect(0, 0, b.SourceWidth, b.SourceHeight), cmSrcCopy);
                } else {
                    // The DIB's rows run bottom-up: the image over them is turned the right way.
                    const QImage image(dib.bits.data(), dib.width, dib.height, dib.stride,
                                       QImage::Format_BGR888);
                    // The image only refers to the DIB's buffer and does not own it, so the buffer
                    // must not be resized before the draw. The mirroring yields a separate,
                    // top-down image.
                    canvas.DrawImage(dest, image.mirrored(false, true));
                }
                // Without a DeviceOk callback the draw counts as successful; this is how a canvas
                // without a device is printed.
                drawResult = (!options.DeviceOk || options.DeviceOk()) ? 1 : -1;
            }
            // A band is reported when the device refused it, when its copy failed, or when all
            // results were asked for. A failed copy does not stop the loop: later bands are still
            // drawn and the result stays kBandsReported. Each report replaces the one before, so
            // the caller sees the last.
            if (drawResult == -1 || !dibOk || settings.ShowAllPrintResults) {
                errorText = "System message:" + core::GetLastErrorText();
                result = kBandsReported;
                report = BandReport(dib.bits.size(), 40, dibOk, static_cast<int>(previousMode), drawResult,
                                    pageW, pageH, b, sourceW, sourceH);
                if (settings.ShowAllPrintResults)
                    core::AskMessageDlg(errorText + "\r\r" + report, core::mtError, core::mbOK);
            }
            if (drawResult == -1) {
                // The device refused the band: what follows would be lost as well.
                result = kBandsFailed;
                break;
            }
        }
    } catch (const std::exception&) {
        result = kBandsFailed;
    }
    // The low-resources text goes in front of whatever system message was gathered. A failure
    // carries no band report; that is added only for kBandsReported.
    if (result == kBandsFailed) errorText = "Running low on system resources...\r\r" + errorText;
    if (result == kBandsReported) errorText += "\r\r" + report;
    // Reached after failures too, because the catch above swallows them. A return placed between
    // Lock and here would leave the canvas locked.
    canvas.Unlock();
    return result;
}

// Works out the placement, then runs one document with one page through the band printer. The
// caller's placement is overwritten and afterwards tells where the picture went.
void PrintPicture(TPicture& image, const std::string& fileName, TPrintPlacement& placement) {
    InitPrintPlacement(placement,
                       {.width = static_cast<std::uint16_t>(std::clamp(image.Width(), 0, 65535)),
                        .height = static_cast<std::uint16_t>(std::clamp(image.Height(), 0, 65535))},
                       true);
    TPrinter& printer = Printer();
    try {
        printer.SetTitle(QFileInfo(QString::fromStdString(fileName)).fileName().toStdString());
        printer.BeginDoc();
        std::string errorText;
        bool cancelled = false;
        BandPrintOptions options;
        options.DeviceOk = [&printer] { return printer.DeviceOk(); };
        // The progress event is empty, so this print cannot be cancelled, and cancelled only fills
        // the parameter.
        const int r = PrintPictureInBands(
            printer.Canvas(), TRect(placement.Left, placement.Top, placement.Right, placement.Bottom), image,
            7, {}, errorText, cancelled, options);
        // The document is ended before the result is looked at, so a failed band does not leave
        // the job open. A result of kBandsReported raises no further message here.
        const bool ended = printer.EndDoc();
        if (r == kBandsFailed || !ended) {
            core::AskMessageDlg(
                std::string(kPrinterErrorText) + (errorText.empty() ? "" : "\r\r" + errorText), core::mtError,
                core::mbOK);
        }
    } catch (const std::exception&) {
        // An exception may come while the job is open, and Abort ends it before the message box
        // waits for the user.
        printer.Abort();
        ShowPrinterError();
    }
}

// Borrows the canvas's font, brush and background mode: the state is saved, the largest fitting
// size is searched by measuring, the text is drawn and the state is put back. Empty text returns
// before anything is touched.
void DrawTextFitted(TCanvas& canvas, const TRect& rect, const std::string& text) {
    if (text.empty()) return;
    const bool multiLine = text.find('\r') != std::string::npos;
    const unsigned single = multiLine ? 0 : DT_SINGLELINE;
    TFont& font = canvas.Font();
    const std::string oldName = font.Name();
    const int oldSize = font.Size();
    const TColor oldColor = font.Color();
    const TFontPitch oldPitch = font.Pitch();
    const TColor oldBrushColor = canvas.Brush().Color();
    const TBrushStyle oldBrushStyle = canvas.Brush().Style();
    const TPenStyle oldPenStyle = canvas.Pen().Style();
    const TBkMode oldBkMode = canvas.BkMode();
    font.SetName("Arial");
    font.SetPitch(fpVariable);
    const int width = rect.Right - rect.Left, height = rect.Bottom - rect.Top;
    int size = 142;
    TRect measured;
    // Tries 142, 140 and so on down to 8. DT_CALCRECT only measures and writes the extent into the
    // rectangle, which is why it is set anew for each size. The text must be strictly smaller than
    // the rectangle both ways.
    for (; size > 6; size -= 2) {
        font.SetSize(size);
        measured = TRect(0, 0, width, height);
        DrawText(canvas, text, measured,
                 DT_CALCRECT | DT_NOCLIP | DT_BOTTOM | DT_VCENTER | DT_CENTER | single);
        if (measured.Right - measured.Left < width && measured.Bottom - measured.Top < height) break;
    }
    // The loop ends at 6 without having tried it, and measured still holds the extent at size 8.
    // It is taken again because the vertical centring below depends on it.
    if (size <= 6) {
        size = 6;
        font.SetSize(size);
        measured = TRect(0, 0, width, height);
        DrawText(canvas, text, measured,
                 DT_CALCRECT | DT_NOCLIP | DT_BOTTOM | DT_VCENTER | DT_CENTER | single);
    }
    TRect r(rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1);
    // DT_VCENTER works only together with DT_SINGLELINE, so several lines are centred by hand.
    // Text 120 high in a rectangle of 200 starts 40 lower; text taller than the rectangle gets a
    // negative shift and overhangs at both ends.
    if (multiLine) r.Top += (height - (measured.Bottom - measured.Top)) / 2;
    font.SetColor(clWhite);
    canvas.SetBkMode(TRANSPARENT);
    canvas.Brush().SetStyle(bsClear);
    DrawText(canvas, text, r, DT_NOCLIP | DT_VCENTER | DT_CENTER | single);
    font.SetName(oldName);
    font.SetSize(oldSize);
    font.SetColor(oldColor);
    font.SetPitch(oldPitch);
    // The colour goes back before the style, so the saved style is set last.
    canvas.Brush().SetColor(oldBrushColor);
    canvas.Brush().SetStyle(oldBrushStyle);
    canvas.Pen().SetStyle(oldPenStyle);
    canvas.SetBkMode(oldBkMode);
}

// Works on the shared settings by reference: a change takes effect with the next call of
// PrintPictureInBands, without any further step to apply it.
void ShowPrintDebugOptions() {
    PrintSettings& settings = CurrentPrintSettings();
    const int choice = core::ShowMultiAsk("DEBUG PRINTING PROBLEMS...",
                                          "You have entered the debugging of printer driver problems. If you "
                                          "have entered this mode accidentally, "
                                          "then use a MAX_SIZE of 500 which effectively does nothing.",
                                          "You have 4 debug options to choose from:\r"
                                          "     1. Enter a new MAX_SIZE for the bitmap (100-2000)\r"
                                          "          NOTE: If you enter a number smaller than 5, you will be "
                                          "waiting a LONG TIME to print a page.\r"
                                          "     2. OLD COPY METHOD\r"
                                          "     3. NEW COPY METHOD\r"
                                          "     4. OLD STRETCH MODE\r"
                                          "\r"
                                          "     5. NEW STRETCH MODE\r"
                                          "\r"
                                          "Please select your choice:",
                                          core::mtInformation, 5, "MAX SIZE", "OLD COPY", "NEW COPY",
                                          "OLD STRETCH", "NEW STRETCH");
    switch (choice) {
        case 1:
            // Asks until a usable size is given or the input is cancelled. Numbers below 1 are
            // asked again without a message, 10 and above are taken at once, and 1 to 9 need a
            // confirmation.
            for (;;) {
                std::string value = std::to_string(settings.BandMaxSize);
                if (!core::InputQuery("enter size", "max size (1-3000) decent range (400-1000)", value))
                    break;
                int number = 0;
                if (!TryStrToInt(Trim(value), number)) {
                    // The platform's conversion error; the setting stays as it was.
                    core::AskMessageDlg("'" + value + "' is not a valid integer value", core::mtError,
                                        core::mbOK);
                    // Leaves the whole dialog, so the closing question is not asked and
                    // ShowAllPrintResults keeps its value too.
                    return;
                }
                if (number < 1) continue;
                // Stored before the small-number question: answering No keeps the number,
                // answering Yes asks again with it as the proposed text.
                settings.BandMaxSize = number;
                if (number >= 10) break;
                if (core::AskMessageDlg("The number you entered is REAL SMALL (" + std::to_string(number) +
                                            ").\r\rDo you want to enter a DIFFERENT number?",
                                        core::mtWarning, core::mbYes | core::mbNo) != mrYes)
                    break;
            }
            break;
        case 2:
            settings.UseNewCopyMethod = false;
            break;
        case 3:
            settings.UseNewCopyMethod = true;
            break;
        case 4:
            settings.UseNewStretchMethod = false;
            break;
        case 5:
            settings.UseNewStretchMethod = true;
            break;
        default:
            break;
    }
    // Asked after every choice that gets here, even when no button's setting was changed. Any
    // answer but Yes turns the reports off.
    settings.ShowAllPrintResults =
        core::AskMessageDlg(
            "You can display all results from printing.\r\rThis may produce many messages on your "
            "screen, but these are handy for debugging the printing problems.",
            core::mtInformation, core::mbYes | core::mbNo) == mrYes;
}

}  // namespace publishing
