// crop_rules.h — the crop window's logic without widgets: the fourteen aspect presets, the
// rule that turns a preset to the picture's orientation, the locked or free ratio handed to the
// crop rectangle, the coordinates text, the smallest picture shown at full size, and the preset
// the window starts with.
#pragma once

#include <array>
#include <string>

#include "platform/vcl/graphics/geometry.h"

namespace editing {

struct TCropAspectPreset {
    const char* Text;
    int First;   // the first side (width when the box "Flip Aspect" is clear)
    int Second;  // the second side
};

inline constexpr int kCropPresetCount = 14;
extern const std::array<TCropAspectPreset, kCropPresetCount> CropAspectPresets;

// The preset the window starts with: "Standard 1.33 Aspect" at program start, then the one
// chosen when the window last closed.
inline constexpr int kDefaultCropAspect = 1;
int& LastCropAspect();

// Pictures this wide or narrower are never shown at 100 %.
inline constexpr int kSmallestFullSizeCrop = 80;
inline bool CanCropAtFullSize(int pictureWidth) {
    return pictureWidth > kSmallestFullSizeCrop;
}
inline constexpr const char* kTooSmallForFullSize =
    "Your image is too small to allow cropping at full image size.\r\rNOTE: This feature is only useful for "
    "LARGE images.";

// True when the preset's orientation is the opposite of the picture's (one wider than high,
// the other higher than wide); a picture of height 0 counts as height 1.
bool PresetNeedsFlip(int pictureWidth, int pictureHeight, int first, int second);

// The aspect state of the window: the chosen pair, the "Flip Aspect" box and the lock.
class CropAspectChoice {
public:
    // Takes preset `index` for a picture of this size and ticks or clears the flip box by the
    // orientation rule; an index outside the list keeps the previous pair (and the box). The
    // lock goes down either way. False when the index was not a preset.
    bool ChoosePreset(int index, int pictureWidth, int pictureHeight);
    void SetFlip(bool flip) { flip_ = flip; }
    void SetLocked(bool locked) { locked_ = locked; }
    bool Flip() const { return flip_; }
    bool Locked() const { return locked_; }
    int First() const { return first_; }
    int Second() const { return second_; }
    // Width / height of the crop rectangle: 0 (free) when unlocked, else the pair, turned
    // when flipped.
    double Ratio() const;

private:
    int first_ = CropAspectPresets[kDefaultCropAspect].First;
    int second_ = CropAspectPresets[kDefaultCropAspect].Second;
    bool flip_ = false;
    bool locked_ = true;
};

// "Crop Area: (Left:1, Top:1, Right:640, Bottom:480)" CR "Width:640, Height:480" for a crop area
// in picture pixels (right and bottom exclusive).
std::string CropAreaText(const TRect& area);

// "Cropping [ photo.jpg ]" for a path.
std::string CropCaption(const std::string& fileName);

}  // namespace editing
