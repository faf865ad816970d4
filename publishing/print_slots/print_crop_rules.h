// print_crop_rules.h — what the print layout's crop panel decides without a window: the
// cropped-area label, the crop control's aspect from the lock buttons and "Flip Aspect", the
// size and turn of a slot's thumbnail for a crop, where the thumbnail sits in its slot, and which
// slots take the selected slot's crop and settings.
#pragma once

#include <string>

#include "platform/vcl/graphics/geometry.h"

namespace publishing {

// The label under the crop control, in picture pixels: "Cropped Area: (Left:" left + 1 ...
// ")" and on a second line "Width:" ... ", Height:" ....
std::string CroppedAreaText(const TRect& crop);

// The crop control's aspect ratio: 0 (free) when unlocked, else the photo size's width / height,
// turned with "Flip Aspect". A photo side of 0 counts as 1.
double CropAspectFor(bool unlocked, bool flipAspect, double photoWidth, double photoHeight);

// True when a crop of cropWidth x cropHeight is shown turned a quarter in a slot: the crop is
// wider than tall and the slot's aspect below 1, or taller than wide and the aspect above 1.
bool CropThumbnailTurned(int cropWidth, int cropHeight, double slotAspect);

// The thumbnail size of a crop in a slot of slotWidth x slotHeight: the crop fitted into the
// slot keeping its shape, or (turned) into the slot with width and height swapped. Each side
// is at least 1.
TSize CropThumbnailSize(int cropWidth, int cropHeight, int slotWidth, int slotHeight, double slotAspect);

// Where a thumbnail of thumbWidth x thumbHeight is drawn into its slot picture: centred (the
// offsets halved toward zero) with "Auto Spacing Between Images", else at the top-left corner.
TPoint CropThumbnailOffset(int thumbWidth, int thumbHeight, int slotWidth, int slotHeight, bool centred);

// True when a slot takes the selected slot's crop and settings: it is the selected one, or it
// holds the same file (letter case ignored) while "Use same Adjustments for duplicate photos"
// is checked. An empty file name is never a duplicate.
bool SlotTakesCrop(bool isSelected, bool sameForDuplicates, const std::string& selectedFile,
                   const std::string& slotFile);

}  // namespace publishing
