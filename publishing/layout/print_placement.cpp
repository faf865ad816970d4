// print_placement.cpp — picture placement on a page and the band plan.
#include "publishing/layout/print_placement.h"

#include <algorithm>

#include "platform/vcl/base/sysutils.h"

namespace publishing {

// Works out where a picture lands on a page and how its drawing is split into bands. The placement
// step reads DpiX, DpiY, PageWidth and PageHeight from the record, so they must be set first; it
// corrects the picture to square pixels, takes the margins off the page, picks a scale and writes
// the target rectangle into the same record. The bitmap page fills those fields itself and then
// runs the same step. The band plan is separate arithmetic on source and destination sizes, with
// PixelSpan turning fractional edges into whole pixels.
void PlacePictureOnPage(TPrintPlacement& p, const PrintPlacementRequest& picture) {
    const std::uint16_t width = std::max<std::uint16_t>(picture.width, 1);
    const std::uint16_t height = std::max<std::uint16_t>(picture.height, 1);
    const double marginY = picture.marginY, marginX = picture.marginX;
    const bool noMargins = picture.noMargins, actualSize = picture.actualSize, centred = picture.centred;
    const double dpiX = std::max<int>(p.DpiX, 1);
    const double dpiY = std::max<int>(p.DpiY, 1);
    // Square pixels: the side along the finer resolution is stretched.
    if (dpiX < dpiY) {
        p.ImageWidth = width;
        p.ImageHeight = static_cast<std::uint16_t>(Trunc(height / (dpiX / dpiY)));
    } else {
        p.ImageWidth = static_cast<std::uint16_t>(Trunc(width / (dpiY / dpiX)));
        p.ImageHeight = height;
    }
    if (p.ImageWidth == 0) p.ImageWidth = 1;
    if (p.ImageHeight == 0) p.ImageHeight = 1;
    p.MarginY = noMargins ? 0 : marginY;
    p.MarginX = noMargins ? 0 : marginX;
    // A margin counts twice, once for either side: 3150 - 300 * 0.5 * 2 = 2850 pixels.
    p.AreaHeight = static_cast<double>(Trunc(p.PageHeight - dpiY * p.MarginY * 2));
    p.AreaWidth = static_cast<double>(Trunc(p.PageWidth - dpiX * p.MarginX * 2));
    if (actualSize) {
        p.AreaWidth = p.ImageWidth;
        p.AreaHeight = p.ImageHeight;
    }
    p.ScaleY = p.AreaHeight / p.ImageHeight;
    p.ScaleX = p.AreaWidth / p.ImageWidth;
    // The smaller factor keeps the whole picture inside the area: 1200x900 on 2400x3150 gives
    // ScaleX 2 and ScaleY 3.5, so 2 is used.
    p.Scale = p.ScaleY > p.ScaleX ? p.ScaleX : p.ScaleY;
    if (actualSize) p.Scale = 1;
    // Scale plays no part here: the rectangle is the area itself, moved in by the margins.
    if (!centred) {
        p.Left = static_cast<std::int32_t>(Trunc(dpiX * p.MarginX));
        p.Top = static_cast<std::int32_t>(Trunc(dpiY * p.MarginY));
        p.Right = static_cast<std::int32_t>(Trunc(p.Left + p.AreaWidth));
        p.Bottom = static_cast<std::int32_t>(Trunc(p.Top + p.AreaHeight));
        return;
    }
    const double w = p.ImageWidth * p.Scale;
    const double h = p.ImageHeight * p.Scale;
    p.Left = static_cast<std::int32_t>(Trunc((p.PageWidth - w) / 2));
    p.Top = static_cast<std::int32_t>(Trunc((p.PageHeight - h) / 2));
    p.Right = static_cast<std::int32_t>(Trunc((p.PageWidth - static_cast<double>(Trunc(w))) / 2 + w));
    p.Bottom = static_cast<std::int32_t>(Trunc((p.PageHeight - static_cast<double>(Trunc(h))) / 2 + h));
}

void InitBitmapPagePlacement(TPrintPlacement& p, std::uint16_t pageWidth, std::uint16_t pageHeight) {
    p = TPrintPlacement{};
    p.PrinterHandle = nullptr;
    p.DpiX = p.DpiY = 150;
    p.PageWidth = pageWidth;
    p.PageHeight = pageHeight;
    PlacePictureOnPage(p, {.width = pageWidth, .height = pageHeight});
}

// Rounds the two edges, not the length: with length 749.5 the span from 0 is 750 and the next is
// 749, together 1499.
int PixelSpan(double start, double length) {
    return static_cast<int>(Round(start + length) - Round(start));
}

// Halving both sides together keeps their proportion: 5000x3000 becomes 2500x1500, then 1250x750.
void HalveToPrintLimit(int& a, int& b) {
    while (a > 2400 || b > 2400) {
        a /= 2;
        b /= 2;
    }
}

PrintSettings& CurrentPrintSettings() {
    static PrintSettings settings;
    return settings;
}

BandPlan PlanBands(int sourceWidth, int sourceHeight, int destLeft, int destTop, int destWidth,
                   int destHeight, int bandMaxSize) {
    BandPlan plan;
    bandMaxSize = std::max(bandMaxSize, 1);
    // An empty source yields no bands although Columns and Rows stay at 1, so callers must go by
    // Bands.
    if (sourceWidth <= 0 || sourceHeight <= 0) return plan;
    // The division rounds down, so a band may be larger than bandMaxSize, though less than twice
    // it: 1499 with 500 gives 2 columns of 749.5.
    plan.Columns = sourceWidth > bandMaxSize ? sourceWidth / bandMaxSize : 1;
    plan.Rows = sourceHeight > bandMaxSize ? sourceHeight / bandMaxSize : 1;
    const double sw = static_cast<double>(sourceWidth) / plan.Columns;
    const double sh = static_cast<double>(sourceHeight) / plan.Rows;
    const double dw = static_cast<double>(destWidth) / plan.Columns;
    const double dh = static_cast<double>(destHeight) / plan.Rows;
    plan.Bands.reserve(static_cast<std::size_t>(plan.Columns) * plan.Rows);
    // Positions are kept fractional and grown by the band sizes, so the whole-pixel spans tile.
    double sy = 0, dy = destTop;
    for (int row = 0; row < plan.Rows; ++row, sy += sh, dy += dh) {
        double sx = 0, dx = destLeft;
        for (int col = 0; col < plan.Columns; ++col, sx += sw, dx += dw) {
            PrintBand b{};
            b.SourceLeft = static_cast<int>(Round(sx));
            b.SourceTop = static_cast<int>(Round(sy));
            b.SourceWidth = PixelSpan(sx, sw);
            b.SourceHeight = PixelSpan(sy, sh);
            b.DestLeft = static_cast<int>(Round(dx));
            b.DestTop = static_cast<int>(Round(dy));
            b.DestWidth = PixelSpan(dx, dw);
            b.DestHeight = PixelSpan(dy, dh);
            plan.Bands.push_back(b);
        }
    }
    return plan;
}

}  // namespace publishing
