// panel_info.h — the settings a print slot carries for its photo (crop, mirror and flip, the
// aspect lock and the five editor records), the slot's spot on the page, and the rules a slot
// judges its photo by: whether a crop fits the slot's shape and whether orientations differ.
#pragma once

#include <string>

#include "controls/crop/crop_frame.h"
#include "platform/vcl/graphics/geometry.h"
#include "publishing/print_slots/slot_edits.h"

namespace publishing {

using controls::TCropInfo;

// A spot on the page in inches from the top-left corner of the printable area.
struct TSpotRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
};

// The settings of one slot (the element of ATPanelInfo).
struct TPanelInfo {
    bool AspectLocked = true;            // the crop frame is locked to the slot's shape
    bool AspectFlipped = false;          // "Flip Aspect": the locked shape turned
    bool Mirrored = false;               // "Mirror Photo"
    bool Flipped = false;                // "Flip Photo"
    SlotEditRecords Edits;               // Color, Rotate, Sharpen, Overlays, Shear
    TCropInfo PreviousCropArea;          // the crop control's remembered area; sides -1 for none
    TRect SlotRect{};                    // the slot on the screen template
    TRect CropRect{0, -1, 0, 0};         // photo pixels
    TCropInfo CropInfo;                  // photo pixels as doubles with the display size and scales
    TRect DisplayCropRect{0, -1, 0, 0};  // crop control pixels; Top -1: the crop is not set yet
    std::string FileName;
};

// A fresh photo of width x height: the whole photo as the crop, the aspect locked, no mirror or
// flip, the five records at their defaults. SlotRect and FileName are left alone.
void InitPanelInfo(TPanelInfo& info, int width, int height, bool aspectFlipped);

// The reset of a slot that takes a new photo: crop unset, aspect locked, no mirror or flip, the
// records at their defaults, no remembered crop area. AspectFlipped is the caller's.
void ResetPhotoSettings(TPanelInfo& info);

// True when the crop's shape is within 1.2 percent of the slot's, either way round. Each value
// counts as at least 1.
bool AspectMatches(double cropWidth, double cropHeight, double slotWidth, double slotHeight);

// True when a width x height picture is landscape and the photo size portrait, or the reverse
// (a square on either side: false); `turned` reverses the answer. Height 0 counts as 1.
bool OrientationDiffers(bool turned, double width, double height, double photoWidth, double photoHeight);

// The crop of a slot in photo pixels as doubles: the crop rectangle of CropInfo, or the whole
// photo when the crop was never set (Top below 0, or Right or Bottom 0).
struct CropArea {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
};
CropArea SlotCropArea(const TCropInfo& crop, int imageWidth, int imageHeight);

// SelectSlot's crop rebuilt for the crop control: CropInfo's sides times the control's current
// display scales (Left and Right by scaleX, Top and Bottom by scaleY), each rounded.
TRect DisplayCropFromInfo(const TCropInfo& crop, double scaleX, double scaleY);

// The slot's fit frame is lime when the crop fits the spot's shape, else red.
bool SlotFitsPerfectly(const TPanelInfo& info, const TSpotRect& spot, int imageWidth, int imageHeight);

}  // namespace publishing
