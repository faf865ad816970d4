// colour_adjust_rules.cpp — defaults, preset groups and zoom levels of the colour-adjust editor.
#include "editing/colour_editor/colour_adjust_rules.h"

#include <algorithm>

namespace editing {

// Handles the colour controls as numbered groups and compares them with fixed defaults. Reading,
// defaults and writing share one slot layout per group, so TogglePreset can move a group between
// the controls and its memory without knowing its fields. The default numbers stand here, in
// PresetGroupDefaults and in the initialisers of TAdjustControls, and the three must agree. A
// separate table turns a slider position into a zoom level.
bool ControlsAtDefault(const TAdjustControls& c, bool autoLevels, bool autoTint) {
    const bool balanceNeutral = c.balanceStrength == 0 || (c.balanceColor & 0xFFFFFF) == 0xFFFFFF;
    return c.gamma == 9 && c.hue == 0 && c.shuffle == 0 && !c.byStrength && c.moreLessRed == 0 &&
           c.moreLessGreen == 0 && c.moreLessBlue == 0 && c.colorSensitivity == 55 &&
           c.shadeSensitivity == 45 && !c.colorRangeOn && !c.colorRangeReverse && c.contrast == 40 &&
           c.brightness == 0 && c.shadow == 0 && c.midTone == 0 && c.highlight == 0 && c.saturation == 50 &&
           !c.grey && !c.negative && !c.sepia && balanceNeutral && !autoLevels && !autoTint;
}

// Unused slots stay 0 so that whole arrays can be compared. An unknown shape gives zeros here and
// in PresetGroupDefaults, so it counts as at default.
TPresetValues PresetGroupValues(const TAdjustControls& c, int shape) {
    switch (shape) {
        case 1:
            return {c.moreLessRed, 0, 0, 0};
        case 2:
            return {c.moreLessGreen, 0, 0, 0};
        case 3:
            return {c.moreLessBlue, 0, 0, 0};
        case 4:
            return {c.hue, 0, 0, 0};
        case 5:
            return {c.balanceStrength, 0, 0, 0};
        case 6:
            return {c.colorSensitivity, c.shadeSensitivity, c.colorRangeOn ? 1 : 0,
                    c.colorRangeReverse ? 1 : 0};
        case 7:
            return {c.contrast, c.contrastChannel, 0, 0};
        case 8:
            return {c.brightness, c.brightnessChannel, 0, 0};
        case 9:
            return {c.gamma, c.gammaChannel, 0, 0};
        case 10:
            return {c.shadow, c.highlight, 0, 0};
        case 11:
            return {c.saturation, 0, 0, 0};
        case 12:
            return {c.shuffle, 0, 0, 0};
    }
    return {};
}

// Only groups with a nonzero default need a case; the others return zeros. The channel belongs to
// the group, so contrast 40 on channel 2 reads {40, 2, 0, 0} and is off its default.
TPresetValues PresetGroupDefaults(int shape) {
    switch (shape) {
        case 6:
            return {55, 45, 0, 0};
        case 7:
            return {40, 0, 0, 0};
        case 9:
            return {9, 0, 0, 0};
        case 11:
            return {50, 0, 0, 0};
    }
    return {};
}

// The slots must mirror PresetGroupValues, or a toggle would put values back into the wrong
// controls. An unknown shape changes nothing.
void SetPresetGroup(TAdjustControls& c, int shape, const TPresetValues& v) {
    switch (shape) {
        case 1:
            c.moreLessRed = v[0];
            break;
        case 2:
            c.moreLessGreen = v[0];
            break;
        case 3:
            c.moreLessBlue = v[0];
            break;
        case 4:
            c.hue = v[0];
            break;
        case 5:
            c.balanceStrength = v[0];
            break;
        case 6:
            c.colorSensitivity = v[0], c.shadeSensitivity = v[1];
            c.colorRangeOn = v[2] != 0, c.colorRangeReverse = v[3] != 0;
            break;
        case 7:
            c.contrast = v[0], c.contrastChannel = v[1];
            break;
        case 8:
            c.brightness = v[0], c.brightnessChannel = v[1];
            break;
        case 9:
            c.gamma = v[0], c.gammaChannel = v[1];
            break;
        case 10:
            c.shadow = v[0], c.highlight = v[1];
            break;
        case 11:
            c.saturation = v[0];
            break;
        case 12:
            c.shuffle = v[0];
            break;
    }
}

TPresetMemory::TPresetMemory() {
    for (int shape = 1; shape <= kPresetCount; ++shape) values[shape - 1] = PresetGroupDefaults(shape);
}

void TogglePreset(TAdjustControls& c, TPresetMemory& memory, int shape) {
    if (shape < 1 || shape > kPresetCount) return;
    TPresetValues& kept = memory.values[shape - 1];
    if (!PresetGroupAtDefault(c, shape)) {
        // Saved before the defaults overwrite the group: contrast 60 on channel 2 is kept as {60,
        // 2, 0, 0}, and the next click restores it.
        kept = PresetGroupValues(c, shape);
        SetPresetGroup(c, shape, PresetGroupDefaults(shape));
    } else {
        SetPresetGroup(c, shape, kept);
    }
}

// Shadow and highlight share group 10, so moving both adds one, not two.
int AdjustedGroupCount(const TAdjustControls& c) {
    int n = 0;
    for (int shape = 1; shape <= kPresetCount; ++shape) n += PresetGroupAtDefault(c, shape) ? 0 : 1;
    return n + (c.negative ? 1 : 0) + (c.grey ? 1 : 0) + (c.sepia ? 1 : 0);
}

namespace {
// Must run without gaps from kZoomMin to kZoomMax, because ZoomLevelAt computes the index: -4
// gives 0, while 9 is clamped to 6 and gives 10.
constexpr TZoomLevel kZoomLevels[] = {
    {-4, "Zoom 6%", 1.0 / 16}, {-3, "Zoom 12%", 1.0 / 8}, {-2, "Zoom 25%", 1.0 / 4},
    {-1, "Zoom 33%", 1.0 / 3}, {0, "Zoom 50%", 1.0 / 2},  {1, "Zoom 100%", 1},
    {2, "Zoom 200%", 2},       {3, "Zoom 400%", 4},       {4, "Zoom 600%", 6},
    {5, "Zoom 900%", 9},       {6, "Zoom 1200%", 12},
};
}  // namespace

const TZoomLevel& ZoomLevelAt(int position) {
    return kZoomLevels[std::clamp(position, kZoomMin, kZoomMax) - kZoomMin];
}

}  // namespace editing
