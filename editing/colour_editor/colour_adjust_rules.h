// colour_adjust_rules.h — the plain rules of the colour-adjust editor: the values of every
// control that a render depends on (the last-render memory compares them), what counts as
// default, the twelve preset toggle groups with their memory, and the zoom levels.
#pragma once

#include <array>
#include <string>

#include "editing/colour/colour_settings.h"

namespace editing {

// The controls a render reads.
struct TAdjustControls {
    int gamma = 9, gammaChannel = 0;
    int saturation = 50, hue = 0, shuffle = 0;
    bool byStrength = false;
    int moreLessRed = 0, moreLessGreen = 0, moreLessBlue = 0;
    int colorSensitivity = 55, shadeSensitivity = 45;
    bool colorRangeOn = false, colorRangeReverse = false;
    TColor colorRangeColor = 0;
    int balanceStrength = 0;
    TColor balanceColor = static_cast<TColor>(0xFFFFFF);
    int contrast = 40, contrastChannel = 0;
    int brightness = 0, brightnessChannel = 0;
    int shadow = 0, midTone = 0, highlight = 0;
    int shadowFirst = 0, shadowLast = 100, highlightFirst = 150, highlightLast = 255;
    TStepOrder stepOrder = DefaultStepOrder();
    bool grey = false, negative = false, sepia = false;

    bool operator==(const TAdjustControls&) const = default;
};

// Every control at its default, the balance neutral (strength 0 or colour white) and neither
// automatic box ticked; channel lists and step order are not looked at.
bool ControlsAtDefault(const TAdjustControls& c, bool autoLevels, bool autoTint);

// ---- Preset toggle buttons ---------------------------------------------------------------------

inline constexpr int kPresetCount = 12;

// What one preset group holds (up to four values).
using TPresetValues = std::array<int, 4>;

// The group of button `shape` (1..12): its values read from the controls, its defaults, and
// writing values back.
TPresetValues PresetGroupValues(const TAdjustControls& c, int shape);
TPresetValues PresetGroupDefaults(int shape);
void SetPresetGroup(TAdjustControls& c, int shape, const TPresetValues& v);
inline bool PresetGroupAtDefault(const TAdjustControls& c, int shape) {
    return PresetGroupValues(c, shape) == PresetGroupDefaults(shape);
}

// The remembered last non-default values of each group (initially the defaults).
struct TPresetMemory {
    std::array<TPresetValues, kPresetCount> values;
    TPresetMemory();
};

// The click of preset button `shape`: a group off its default is remembered and set to the
// default; a group at its default gets its remembered values back.
void TogglePreset(TAdjustControls& c, TPresetMemory& memory, int shape);

// How many groups are off their default, plus each of negative, grey and sepia that is on.
int AdjustedGroupCount(const TAdjustControls& c);

// ---- The items of the editor's lists ----------------------------------------------------------

// The channel sets of the gamma, brightness and contrast steps; each list puts its step's name
// before them ("Brightness All" .. "Brightness Cyan").
inline constexpr std::array<const char*, 7> kChannelItemNames = {"All",    "Red",     "Green", "Blue",
                                                                 "Yellow", "Magenta", "Cyan"};
// The channel shuffles, by shuffle number.
inline constexpr std::array<const char*, 6> kShuffleItemNames = {"No Shuffle", "RGB = BRG", "RGB = GBR",
                                                                 "RGB = BGR",  "RGB = RBG", "RGB = GRB"};
// The region kinds, by kind number.
inline constexpr std::array<const char*, 3> kRegionTypeItemNames = {
    "Full Image Adjusting", "Draw Region For Adjusting", "Draw Region For Copying/Pasting"};

// ---- Zoom levels -------------------------------------------------------------------------------

inline constexpr int kZoomMin = -4, kZoomMax = 6;
struct TZoomLevel {
    int position;
    const char* label;
    double factor;
};
// The level of a slider position (clamped to -4..6).
const TZoomLevel& ZoomLevelAt(int position);

}  // namespace editing
