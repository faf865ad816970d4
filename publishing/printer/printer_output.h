// printer_output.h — everything that puts pixels on a printer page: the placement on the
// current printer, the band printer (one resample to the target size, then bands of bounded
// size by either copy and either stretch method), the picture print of the main window, the
// printer error box, the no-printer test, fitted text and the print debug dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/layout/print_placement.h"

namespace publishing {

// Progress of long picture jobs: in-memory flag, percent, done, total, in-out cancel.
using TPrintProgressEvent =
    std::function<void(bool inMemory, int percent, int done, int total, bool& cancel)>;

inline constexpr char kPrinterErrorText[] =
    "There is NO Default printer selected, OR there is a printer error. If a document is still "
    "printing, wait until it's finished, then try again.";
void ShowPrinterError();
// True when the system lists no printer.
bool NoPrinterInstalled();

// Fills the whole record for the current printer; a printer that cannot be asked gives the
// 2400 x 3150 page at 300 dpi (after the printer error when showError).
void InitPrintPlacement(TPrintPlacement& p, const PrintPlacementRequest& picture, bool showError);
inline void InitPrintPlacement(TPrintPlacement& p, std::uint16_t width, std::uint16_t height, double marginY,
                               double marginX, bool noMargins, bool actualSize, bool centred,
                               bool showError) {
    InitPrintPlacement(p, {width, height, marginY, marginX, noMargins, actualSize, centred}, showError);
}

// What the band printer needs beyond its arguments. The memory limit (MB of the 24-bit
// target) decides between resampling in memory and through the temporary file; deviceOk
// tells whether the device took a band.
struct BandPrintOptions {
    int MemoryLimitMB = 320;
    std::function<bool()> DeviceOk;
};
inline constexpr int kBandsPrinted = 0;
inline constexpr int kBandsReported = 1;
inline constexpr int kBandsFailed = -1;
// The enlargement methods the print windows offer: each item's text and its band-printer filter.
const std::vector<std::pair<const char*, int>>& EnlargementMethods();

// Draws the picture into target on the canvas (between BeginDoc and EndDoc). Filter 0 draws
// the picture's own bitmap stretched; 1..8 resample it once to the target size first.
int PrintPictureInBands(TCanvas& canvas, const TRect& target, TPicture& picture, int filter,
                        const TPrintProgressEvent& onProgress, std::string& errorText, bool& cancelled,
                        const BandPrintOptions& options = {});

// The picture alone on one page of the current printer: fitted, centred, Reed filter, the
// file's name as the job title. Every failure shows the printer error.
void PrintPicture(TPicture& image, const std::string& fileName, TPrintPlacement& placement);

// Text as large as it fits into the rectangle (a carriage return breaks lines), in white,
// shifted one pixel right and down; size 6 when nothing larger fits.
void DrawTextFitted(TCanvas& canvas, const TRect& rect, const std::string& text);

// The hidden dialog that changes the four print settings.
void ShowPrintDebugOptions();

// DIB helpers of the band printer.
int BytesPerScanLine(int pixels, int bitsPerPixel, int alignment);

}  // namespace publishing
