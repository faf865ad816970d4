// crop_rules.cpp — presets, orientation rule and coordinates text of the crop window.
#include "editing/crop/crop_rules.h"

namespace editing {

// Holds the crop presets and works out the ratio and texts the crop window shows. ChoosePreset
// copies a pair from this table and decides by PresetNeedsFlip whether to turn it; Ratio then
// combines pair, flip and lock. Presets are addressed by position, so reordering the rows changes
// what kDefaultCropAspect and a remembered index mean.
const std::array<TCropAspectPreset, kCropPresetCount> CropAspectPresets = {{
    {"Square", 1000, 1000},
    {"Standard 1.33 Aspect", 1333, 1000},
    {"Alternate 1.25 Aspect", 1250, 1000},
    {"A2 42x59.4 cm.", 420, 594},
    {"A3 29.7x42 cm.", 297, 420},
    {"A4 21x29.7 cm.", 210, 297},
    {"A5 14.8x21 cm.", 148, 210},
    {"16x20 in.", 20, 16},
    {"13x19 in.", 19, 13},
    {"11x14 in.", 14, 11},
    {"8x10 in.", 10, 8},
    {"5x7 in.", 7, 5},
    {"4x6 in.", 6, 4},
    {"3.5x5 in.", 1000, 700},
}};

// Returns a reference so that the caller can store the next choice through it; the value lasts
// until the program ends.
int& LastCropAspect() {
    static int last = kDefaultCropAspect;
    return last;
}

bool PresetNeedsFlip(int pictureWidth, int pictureHeight, int first, int second) {
    const double c = static_cast<double>(pictureWidth) / (pictureHeight == 0 ? 1 : pictureHeight);
    // A second side of 0 counts as square, and a square on either side never asks for a flip.
    const double d = second == 0 ? 1.0 : static_cast<double>(first) / second;
    return (c > 1 && d < 1) || (c < 1 && d > 1);
}

bool CropAspectChoice::ChoosePreset(int index, int pictureWidth, int pictureHeight) {
    const bool known = index >= 0 && index < kCropPresetCount;
    if (known) {
        first_ = CropAspectPresets[static_cast<std::size_t>(index)].First;
        second_ = CropAspectPresets[static_cast<std::size_t>(index)].Second;
        flip_ = PresetNeedsFlip(pictureWidth, pictureHeight, first_, second_);
    }
    locked_ = true;
    return known;
}

// A 480x640 picture with the 1333x1000 preset is flipped, giving 1000 / 1333, about 0.75.
double CropAspectChoice::Ratio() const {
    if (!locked_ || first_ <= 0 || second_ <= 0) return 0;
    return flip_ ? static_cast<double>(second_) / first_ : static_cast<double>(first_) / second_;
}

// Left and top gain 1 to count pixels from 1. Right and bottom are exclusive, so they already
// equal the last pixel's number.
std::string CropAreaText(const TRect& a) {
    return "Crop Area: (Left:" + std::to_string(a.Left + 1) + ", Top:" + std::to_string(a.Top + 1) +
           ", Right:" + std::to_string(a.Right) + ", Bottom:" + std::to_string(a.Bottom) +
           ")\rWidth:" + std::to_string(a.Right - a.Left) + ", Height:" + std::to_string(a.Bottom - a.Top);
}

std::string CropCaption(const std::string& fileName) {
    // Accepts both kinds of slash; a name without one is used whole.
    const auto slash = fileName.find_last_of("/\\");
    return "Cropping [ " + (slash == std::string::npos ? fileName : fileName.substr(slash + 1)) + " ]";
}

}  // namespace editing
