// slot_print_geometry.h — the arithmetic of printing one slot: the enlargement methods and
// their filters, the crop in whole photo pixels, the quarter turn of a crop whose orientation
// differs from its spot's, the spot in printer pixels and the picture fitted and centred in
// it; and the texts the print job shows.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/graphics/geometry.h"
#include "publishing/print_slots/panel_info.h"

namespace publishing {

// The items of "Enlargement Method", in order, and the band printer's filter of each.
const std::vector<std::string>& ResizeMethodNames();
int ResizeFilterOfItem(int item);
// The item chosen when the window opens: "Reed (Slow - Best on Photos)".
inline constexpr int kDefaultResizeItem = 1;

// The crop cut out of the photo: each side rounded, at least 1 x 1, inside the photo.
TRect CropPixelRect(const CropArea& crop, int photoWidth, int photoHeight);

// True when the cut picture must turn a quarter: wider than tall in a spot taller than wide,
// or the reverse.
bool CropNeedsQuarterTurn(int cutWidth, int cutHeight, const TSpotRect& spot);

// The spot in printer pixels from the printable area's top-left corner, each side rounded.
TRect SpotPageRect(const TSpotRect& spot, int dpiX, int dpiY);

// The rectangle the cut picture of cutWidth x cutHeight is printed into: the spot's
// rectangle shrunk on each side by half the difference to the fitted size, so the picture is
// centred; a picture within the aspect tolerance fills the spot exactly.
TRect FitPictureInSpot(int cutWidth, int cutHeight, const TRect& spotRect, int dpiX, int dpiY);

// The fit question before a job of which some photos do not fit their slots.
inline constexpr char kFitCaption[] = "Photo doesn't fit perfectly...";
inline constexpr char kFitShortText[] =
    "Do you want to print the photos even though they don't all fit perfectly?";
inline constexpr char kFitLongText[] =
    "WARNING: You are about to print a layout in which some photos won't fit PERFECTLY. This means there "
    "will be some white margins around the photo. So, if you expected a 5x7 print, you may actually get a "
    "5x6.8 print.\r\rIf you desire PERFECTLY FIT photos on the template, please click the LOCK button for "
    "each photo that has a RED border around it in the paper template. And then re-crop those photos. The "
    "RED border should change to GREEN, which indicates perfect fit.\r\rDo you wish to print this layout "
    "which would result in some white margins?";
inline constexpr char kFitPrintButton[] = "+&Print";
inline constexpr char kFitCancelButton[] = "-&Cancel";

// "Processing:[ Photo:3 ] beach.jpg".
std::string ProcessingStatusText(int remaining, const std::string& fileName);
// The warning of a slot the band printer reported: "Error (-1) printing "beach.jpg".", two
// line breaks, the band printer's text.
std::string SlotPrintErrorText(int result, const std::string& fileName, const std::string& bandText);

// The captions of the print button.
inline constexpr char kPrintCaption[] = "&Print";
inline constexpr char kCancelCaption[] = "CANCEL";
// "RAM" or "Disk": where the resampler works.
inline const char* ResampleStoreText(bool inMemory) {
    return inMemory ? "RAM" : "Disk";
}

}  // namespace publishing
