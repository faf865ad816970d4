// shear_settings.h — TShearSettings, the choices of the 3D / shear window carried between the
// window, its "Previous Settings", the batch, the headless re-apply and the print layout; the
// size-dependent sliders are kept as fractions of their maximum so a record taken on a preview
// applies to a picture of any size. Also the perspective sliders' ratio arithmetic.
#pragma once

#include <cstdint>

namespace editing {

struct TShearSettings {
    std::int32_t Page = 0;  // 0 Perspective, 1 Shear, 2 Fish-Eye, 3 Special Effects
    bool AllowEnlarge = true;
    std::uint8_t RenderMode = 1;  // 1: the fish-eye finds its zoom; 0: it takes the slider's
    std::int32_t PerspectiveVert = 0;
    std::int32_t PerspectiveHorz = 0;
    float AdjustHorz = 0;  // position / maximum
    float AdjustVert = 0;
    float ShearHorz = 0;
    float ShearVert = 0;
    std::int32_t EffectIndex = 0;
    std::int32_t EffectAmount = 500;
    std::int32_t Effect1 = 0;
    std::int32_t Effect2 = 0;
    bool EmbossGray = true;
    bool ReverseFishEye = false;
    bool AutoCrop = false;
    std::int32_t FishEyeAmount = 300;
    std::int32_t FishEyeZoom = 410;
    std::int32_t RollX = 0;
    std::int32_t RollY = 0;
    bool SmoothDiagonals = true;

    bool operator==(const TShearSettings&) const = default;
};

void InitShearSettings(TShearSettings& settings);
// The defaults in every field but RenderMode and FishEyeZoom.
bool IsDefaultShearSettings(const TShearSettings& settings);

// The one "previous settings" record of the program run.
TShearSettings& PreviousShearSettings();

// Perspective slider position (-200..200) to its ratio (1/6 .. 6; position 0 is ratio 1), and
// the depth given to the moved edge for a ratio.
double SliderToRatio(int position);
int DepthOfRatio(double ratio);

// round(maximum x fraction), and a position carried to a slider of another maximum.
int PositionOfFraction(int maximum, float fraction);
int RescalePosition(int newMaximum, int oldPosition, int oldMaximum);

}  // namespace editing
