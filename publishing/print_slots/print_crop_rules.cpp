// print_crop_rules.cpp — the crop panel's plain rules.
#include "publishing/print_slots/print_crop_rules.h"

#include <algorithm>

#include "core/base/size_fitting.h"
#include "platform/vcl/base/sysutils.h"

namespace publishing {

// Works out the crop panel's label, aspect and thumbnail placement from plain numbers, keeping no
// state. CropThumbnailSize relies on CropThumbnailTurned to choose the box it fits into, and its
// result is the size that CropThumbnailOffset can then centre.
std::string CroppedAreaText(const TRect& crop) {
    return "Cropped Area: (Left:" + std::to_string(crop.Left + 1) + ", Top:" + std::to_string(crop.Top + 1) +
           ", Right:" + std::to_string(crop.Right) + ", Bottom:" + std::to_string(crop.Bottom) +
           ")\nWidth:" + std::to_string(crop.Width()) + ", Height:" + std::to_string(crop.Height());
}

double CropAspectFor(bool unlocked, bool flipAspect, double photoWidth, double photoHeight) {
    if (unlocked) return 0;
    const double w = photoWidth == 0 ? 1 : photoWidth;
    const double h = photoHeight == 0 ? 1 : photoHeight;
    return flipAspect ? h / w : w / h;
}

bool CropThumbnailTurned(int cropWidth, int cropHeight, double slotAspect) {
    return (cropWidth > cropHeight && slotAspect < 1) || (cropHeight > cropWidth && slotAspect > 1);
}

TSize CropThumbnailSize(int cropWidth, int cropHeight, int slotWidth, int slotHeight, double slotAspect) {
    // Raising to 1 before the cast matters, since a negative int would become a huge unsigned
    // side.
    const auto side = [](int v) { return static_cast<std::uint32_t>(std::max(1, v)); };
    std::uint32_t w = 1, h = 1;
    // The size returned is that of the unturned crop: 120 x 80 for a 40 x 60 slot is fitted into
    // 60 x 40, so the caller still has to turn it.
    if (CropThumbnailTurned(cropWidth, cropHeight, slotAspect))
        core::FitSizeKeepAspect(side(cropWidth), side(cropHeight), side(slotHeight), side(slotWidth), w, h);
    else
        core::FitSizeKeepAspect(side(cropWidth), side(cropHeight), side(slotWidth), side(slotHeight), w, h);
    return TSize{static_cast<int>(std::max<std::uint32_t>(1, w)),
                 static_cast<int>(std::max<std::uint32_t>(1, h))};
}

TPoint CropThumbnailOffset(int thumbWidth, int thumbHeight, int slotWidth, int slotHeight, bool centred) {
    if (!centred) return TPoint{0, 0};
    return TPoint{(slotWidth - thumbWidth) / 2, (slotHeight - thumbHeight) / 2};
}

bool SlotTakesCrop(bool isSelected, bool sameForDuplicates, const std::string& selectedFile,
                   const std::string& slotFile) {
    // The selected slot is accepted before the empty-name test, so it qualifies even without a
    // file.
    if (isSelected) return true;
    if (!sameForDuplicates || slotFile.empty()) return false;
    return AnsiLowerCase(selectedFile) == AnsiLowerCase(slotFile);
}

}  // namespace publishing
