// colour_steps.h — the twelve colour steps of the colour engine as formulas on one pixel. A step
// works on three signed values, ten times the 8-bit channel (0..2550 nominal); values may leave
// that range between steps and are clamped only after the last one. A TColorStepContext holds
// what a pass prepares once (the balance multipliers, the channel formulas with their optional
// tables, the tone curve with its extrapolation slopes); RunColorSteps runs the steps in the
// user's order.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "editing/colour/colour_settings.h"

namespace editing {

// ---- Single-channel formulas --------------------------------------------------------------------

// Exponent of the gamma slider: value / 10 + 0.1 (slider 9 gives 1.0).
double GammaExponent(int gammaSlider);
// The value that non-positive inputs are multiplied by: round(2550 (1 / 2550)^g).
int GammaZeroFactor(double exponent);
// c > 0: round(2550 (c / 2550)^g); c <= 0: c z.
int GammaValue(int c, double exponent, int zeroFactor);
// round(((v / 2550 - 0.5) k + 0.5) 2550).
int ContrastValue(int v, double factor);
// round((c / 2550 + b) 2550).
int BrightnessValue(int c, double shift);

// Lookup tables of the pass cover the inputs -4096..4095.
inline constexpr int kChannelTableOffset = 4096;
inline constexpr int kChannelTableSize = 8192;
// The table answers inputs -2550..2550; others are computed.
inline constexpr int kChannelTableSpan = 2550;

// One single-channel formula with its parameter and, once a pass filled it, its table.
struct ChannelFormula {
    enum Kind : std::uint8_t { Gamma, Contrast, Brightness };
    Kind kind = Contrast;
    double param = 1;    // exponent, factor or shift
    int zeroFactor = 1;  // gamma only
    const std::int32_t* table = nullptr;

    int Direct(int v) const {
        switch (kind) {
            case Gamma:
                return GammaValue(v, param, zeroFactor);
            case Contrast:
                return ContrastValue(v, param);
            case Brightness:
                return BrightnessValue(v, param);
        }
        return v;
    }
    int operator()(int v) const {
        if (table && v >= -kChannelTableSpan && v <= kChannelTableSpan) return table[v + kChannelTableOffset];
        return Direct(v);
    }
};
// Fills `storage` (kChannelTableSize entries) with the formula's values for -4096..4095.
void FillChannelTable(const ChannelFormula& f, std::vector<std::int32_t>& storage);

// ---- Colour balance -----------------------------------------------------------------------------

struct TBalanceFactors {
    float kR = 1, kG = 1, kB = 1;
    float t = 1;  // the luminance-keeping scale that the search found
};
// The multipliers that turn `balanceColor` neutral, scaled by the t at which the picture's mean
// colour (meanR, meanG, meanB from the last colour-balance analysis; all 0 without one) keeps
// its luminance. The search steps t by 0.0001 in single precision.
TBalanceFactors BuildColorBalanceFactors(TColor balanceColor, double meanR, double meanG, double meanB);

// ---- Shadows and highlights ---------------------------------------------------------------------

// The two slopes that carry the tone curve beyond its ends, each from the sixth value change
// counted from that end. Searches stop at the ends of the curve; with fewer than six changes
// the farthest change found is used, and with none the slope is 0.
void ToneExtrapolationSlopes(const std::array<std::int32_t, 256>& curve, double& lowSlope, double& highSlope);

struct TShadowStep {
    std::array<std::int32_t, 256> curve{};
    double lowSlope = 0;
    double highSlope = 0;
};

// ---- The steps ----------------------------------------------------------------------------------

void StepHue(int& R, int& G, int& B, int hue);
void StepColorBalance(int& R, int& G, int& B, const TBalanceFactors& k, int strength);
void StepSaturation(int& R, int& G, int& B, int saturation);
void StepGamma(int& R, int& G, int& B, const ChannelFormula& gamma, ChannelSet set);
// factor = Contrast / 40; above 1 the luma path.
void StepContrast(int& R, int& G, int& B, const ChannelFormula& contrast, ChannelSet set);
void StepBrightness(int& R, int& G, int& B, const ChannelFormula& brightness, ChannelSet set);
void StepShadowsHighlights(int& R, int& G, int& B, const TShadowStep& tone);
void StepRGBStrength(int& R, int& G, int& B, bool byStrength, int moreLessRed, int moreLessGreen,
                     int moreLessBlue);
void StepRGBShuffle(int& R, int& G, int& B, int shuffle);
void StepNegative(int& R, int& G, int& B);
void StepGrayScale(int& R, int& G, int& B);
void StepSepia(int& R, int& G, int& B);

// ---- A pass's prepared steps --------------------------------------------------------------------

struct TColorStepContext {
    TStepOrder order{};
    std::array<bool, kColorStepCount> runs{};  // by step id
    int hue = 0;
    TBalanceFactors balance;
    int balanceStrength = 0;
    int saturation = 50;
    ChannelFormula gamma{ChannelFormula::Gamma};
    ChannelSet gammaSet;
    ChannelFormula contrast{ChannelFormula::Contrast};
    ChannelSet contrastSet;
    ChannelFormula brightness{ChannelFormula::Brightness};
    ChannelSet brightnessSet;
    TShadowStep tone;
    bool rgbByStrength = false;
    int moreLessRed = 0, moreLessGreen = 0, moreLessBlue = 0;
    int shuffle = 0;
};

// The analysed mean colour of the picture for the colour-balance step (all 0: none).
struct TMeanColor {
    double red = 0, green = 0, blue = 0;
};

// Prepares the steps of `s`; `toneCurve` is the 256-entry curve built from its six shadow and
// highlight fields. The channel formulas compute directly until a pass gives them tables.
TColorStepContext PrepareColorSteps(const TColorSettings& s, const std::array<std::int32_t, 256>& toneCurve,
                                    const TMeanColor& means = {});
// Runs every step whose run condition holds, in the context's order.
void RunColorSteps(const TColorStepContext& c, int& R, int& G, int& B);

}  // namespace editing
