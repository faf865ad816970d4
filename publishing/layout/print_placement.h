// print_placement.h — where one picture goes on a printer page: the placement record, the
// geometry of a picture on the page (square pixels, margins, centred or filling the area),
// the page of a bitmap, whole-pixel band spans, the band plan of the band printer and the
// process-wide print settings the debug dialog changes.
#pragma once

#include <cstdint>
#include <vector>

namespace publishing {

// Page geometry and the target rectangle of one picture on the current printer.
struct TPrintPlacement {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // target on the page, printer pixels
    std::uint16_t ImageWidth = 0, ImageHeight = 0;          // picture size corrected to square pixels
    std::uint16_t PageWidth = 0, PageHeight = 0;            // printable page in printer pixels
    double Scale = 0;
    double ScaleX = 0, ScaleY = 0;
    double AreaWidth = 0, AreaHeight = 0;  // printable area inside the margins, pixels
    double MarginY = 0, MarginX = 0;       // inches, top/bottom and left/right
    std::uint16_t DpiX = 0, DpiY = 0;
    const void* PrinterHandle = nullptr;  // the printer the record was made for; none for a bitmap page
};

// The geometry step alone: DpiX, DpiY, PageWidth and PageHeight must be filled. A width or
// height of 0 counts as 1.
struct PrintPlacementRequest {
    std::uint16_t width = 1, height = 1;  // the picture in pixels; 0 counts as 1
    double marginY = 0, marginX = 0;      // inches
    bool noMargins = true;
    bool actualSize = false;
    bool centred = true;
};
void PlacePictureOnPage(TPrintPlacement& p, const PrintPlacementRequest& picture);
inline void PlacePictureOnPage(TPrintPlacement& p, std::uint16_t width, std::uint16_t height, double marginY,
                               double marginX, bool noMargins, bool actualSize, bool centred) {
    PlacePictureOnPage(p, {width, height, marginY, marginX, noMargins, actualSize, centred});
}

// The placement for a printer that could not be asked: an 8 x 10.5 inch page at 300 dpi.
inline constexpr std::uint16_t kFallbackDpi = 300;
inline constexpr std::uint16_t kFallbackPageWidth = 2400;
inline constexpr std::uint16_t kFallbackPageHeight = 3150;

// A page that is a bitmap of the given size: no printer, 150 dpi, the picture as the whole page.
void InitBitmapPagePlacement(TPrintPlacement& p, std::uint16_t pageWidth, std::uint16_t pageHeight);

// Whole-pixel length of a fractional span: round(start + length) - round(start), halves to
// even. Spans added up tile without gaps.
int PixelSpan(double start, double length);

// Halves both while either is above 2400 (integer division).
void HalveToPrintLimit(int& a, int& b);

// The four process-wide print settings (never saved), changed by the debug dialog.
struct PrintSettings {
    std::int32_t BandMaxSize = 500;
    bool UseNewCopyMethod = true;
    bool UseNewStretchMethod = false;
    bool ShowAllPrintResults = false;
};
PrintSettings& CurrentPrintSettings();

// One band of the band printer: source rectangle in the (resampled) picture and
// destination rectangle on the page, whole pixels.
struct PrintBand {
    int SourceLeft, SourceTop, SourceWidth, SourceHeight;
    int DestLeft, DestTop, DestWidth, DestHeight;
};
// Bands of a source of sourceWidth x sourceHeight drawn into the destination rectangle,
// rows from the top, columns from the left. A side above bandMaxSize is cut into
// side div bandMaxSize bands; bandMaxSize below 1 counts as 1.
struct BandPlan {
    int Columns = 1, Rows = 1;
    std::vector<PrintBand> Bands;
};
BandPlan PlanBands(int sourceWidth, int sourceHeight, int destLeft, int destTop, int destWidth,
                   int destHeight, int bandMaxSize);

}  // namespace publishing
