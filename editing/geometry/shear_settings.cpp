// shear_settings.cpp — the 3D / shear record and the perspective ratio arithmetic.
#include "editing/geometry/shear_settings.h"

#include <cmath>

namespace editing {

void InitShearSettings(TShearSettings& settings) {
    settings = TShearSettings{};
}

bool IsDefaultShearSettings(const TShearSettings& settings) {
    // The ignored fields are overwritten in a copy, so the caller's record stays as it is and the
    // defaulted operator== still covers every other field, including one added later.
    TShearSettings compared = settings;
    const TShearSettings defaults;
    compared.RenderMode = defaults.RenderMode;
    compared.FishEyeZoom = defaults.FishEyeZoom;
    return compared == defaults;
}

TShearSettings& PreviousShearSettings() {
    static TShearSettings previous;
    return previous;
}

double SliderToRatio(int position) {
    const double p = position;
    if (position >= 0) return p / 40 + 1;
    // Position -40 gives 1 / (-1 - 1) = -0.5, and fabs makes it 0.5, the reciprocal of the 2 at
    // +40.
    return std::fabs(1 / (p / 40 - 1));
}

int DepthOfRatio(double ratio) {
    if (ratio == 0) return 0;
    // Ratio 2 gives 250 but ratio 0.5 gives -500: depths are not symmetric about 0.
    return static_cast<int>(std::nearbyint(500 - 500 / ratio));
}

int PositionOfFraction(int maximum, float fraction) {
    return static_cast<int>(std::nearbyint(maximum * static_cast<double>(fraction)));
}

int RescalePosition(int newMaximum, int oldPosition, int oldMaximum) {
    if (oldMaximum == 0) return 0;
    // Multiplying in double keeps the product from overflowing int.
    return static_cast<int>(std::nearbyint(static_cast<double>(newMaximum) * oldPosition / oldMaximum));
}

}  // namespace editing
