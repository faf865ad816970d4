// colour_steps.cpp — the colour steps' formulas, the balance search and the prepared pass state.
#include "editing/colour/colour_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editing/colour/hsl.h"

namespace editing {

namespace {

// Computes the colour steps on channels held in tenths of a grey level, so 2550 stands for 255.
// PrepareColorSteps turns the settings into factors, formulas and run flags once per pass;
// RunColorSteps then applies the flagged steps to one colour in the chosen order. Each step
// changes R, G and B in place and hands its result to the next. Most formulas don't clamp, so
// values below 0 or above 2550 can travel between steps, and the formulas have to cope with them.
constexpr double kFull = 2550.0;

int Round(double v) {
    // Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

// ---- Single-channel formulas --------------------------------------------------------------------

double GammaExponent(int gammaSlider) {
    // Slider 0 gives 0.1, 9 gives 1 and 80 gives 8.1, so the exponent stays above zero over the
    // slider's range.
    return gammaSlider / 10.0 + 0.1;
}

int GammaZeroFactor(double exponent) {
    // This is the gamma result for channel value 1, used as the slope of a straight line at and
    // below zero. Exponent 0.5 gives round(50.497) = 50.
    return Round(kFull * std::pow(1.0 / kFull, exponent));
}

int GammaValue(int c, double exponent, int zeroFactor) {
    if (c > 0) return Round(kFull * std::pow(c / kFull, exponent));
    // A negative base with a fractional exponent has no real power, so these values follow the
    // line instead: with zeroFactor 50, -3 becomes -150, and 0 stays 0.
    return c * zeroFactor;
}

int ContrastValue(int v, double factor) {
    // Stretches the distance from mid-grey 1275, which itself stays put. With factor 2, 1785
    // becomes 2295 and 2550 becomes 3825, which is not cut off here.
    return Round(((v / kFull - 0.5) * factor + 0.5) * kFull);
}

int BrightnessValue(int c, double shift) {
    return Round((c / kFull + shift) * kFull);
}

void FillChannelTable(const ChannelFormula& f, std::vector<std::int32_t>& storage) {
    storage.resize(kChannelTableSize);
    // Entry i belongs to channel value i - kChannelTableOffset, so a lookup must add the same
    // offset.
    for (int i = 0; i < kChannelTableSize; ++i) storage[i] = f.Direct(i - kChannelTableOffset);
}

// ---- Colour balance -----------------------------------------------------------------------------

TBalanceFactors BuildColorBalanceFactors(TColor balanceColor, double meanR, double meanG, double meanB) {
    double cR = GetRValue(balanceColor), cG = GetGValue(balanceColor), cB = GetBValue(balanceColor);
    // Red is the divisor for all three ratios, so it must not be zero.
    if (cR == 0) cR = 1;
    double a[3] = {cR / cR, cG / cR, cB / cR};
    for (double& v : a) {
        // Keeps the inverse finite when green or blue is 0.
        if (v == 0) v = 0.0001;
        v = 1 / v;
    }
    double top = std::max({a[0], a[1], a[2]});
    if (top < 0.0001) top = 0.0001;
    // After this the largest factor is 1. Colour (200, 100, 50) has ratios 1, 0.5, 0.25, inverses
    // 1, 2, 4, and ends as 0.25, 0.5, 1.
    for (double& v : a) v /= top;

    double q[3] = {meanR, meanG, meanB};
    double qTop = std::max({q[0], q[1], q[2]});
    // An all-black mean stays at zero instead of dividing by zero; M is then 0 and the search
    // stops at t = 1.
    if (qTop < 0.0001) qTop = 0.0001;
    for (double& v : q) v /= qTop;

    const float a1 = static_cast<float>(a[0]), a2 = static_cast<float>(a[1]), a3 = static_cast<float>(a[2]);
    const float qR = static_cast<float>(q[0]), qG = static_cast<float>(q[1]), qB = static_cast<float>(q[2]);
    // The weighted luma change of the mean colour when its channels are scaled by a1 * t, a2 * t
    // and a3 * t. With non-negative means it starts at or below zero for t = 1, as no factor
    // exceeds 1, and rises with t. For factors 0.25, 0.5, 1 and a grey mean it is 0.48 t - 1, so t
    // ends near 2.083.
    auto M = [&](float t) -> float {
        return (a1 * t - 1) * qR * 0.3f + (a2 * t - 1) * qG * 0.59f + (a3 * t - 1) * qB * 0.11f;
    };
    // The search ends where M(t) reaches zero. A balance colour with a channel near 0 can put
    // that t so far out that single-precision steps of 0.0001 stop moving t: the search ends
    // there (and after ten million steps) instead of running on for ever.
    float t = 1.0f;
    for (int steps = 0; steps < 10'000'000; ++steps) {
        const float m = M(t);
        // The slope of M is at most about 1, so one step of t moves m by about 0.0001 at most,
        // half the width of this window.
        if (m > -0.0001f && m <= 0.0001f) break;
        const float next = t + 0.0001f;
        if (next == t) break;
        t = next;
    }
    TBalanceFactors f;
    f.t = t;
    f.kR = a1 * t;
    f.kG = a2 * t;
    f.kB = a3 * t;
    return f;
}

// ---- Shadows and highlights ---------------------------------------------------------------------

void ToneExtrapolationSlopes(const std::array<std::int32_t, 256>& curve, double& lowSlope,
                             double& highSlope) {
    // From the bottom: each search runs over equal neighbours; where it stops is a change.
    int low = -1;
    for (int n = 0, i = 0; n < 6; ++n) {
        while (i < 255 && curve[i] == curve[i + 1]) ++i;
        if (i >= 255) break;
        low = i;
        i = low + 1;
    }
    // Average slope from 0 to the sixth change, or to the last one found. A straight curve stops
    // at 5 and gives 5 / 5 = 1. A flat curve, or one that changes only at 0, gives 0 and avoids
    // dividing by zero.
    lowSlope = low > 0 ? std::abs(curve[0] - curve[low]) / static_cast<double>(low) : 0.0;
    int high = -1;
    for (int n = 0, j = 255; n < 6; ++n) {
        while (j > 0 && curve[j] == curve[j - 1]) --j;
        if (j <= 0) break;
        high = j;
        j = high - 1;
    }
    // high is the upper side of a change, so the span starts at high - 1. A straight curve gives
    // high 250 and (255 - 249) / 6 = 1.
    highSlope = high > 0 ? (curve[255] - curve[high - 1]) / static_cast<double>(256 - high) : 0.0;
}

// ---- The steps ----------------------------------------------------------------------------------

void StepHue(int& R, int& G, int& B, int hue) {
    double H, S, L;
    RGBToHSL(R, G, B, H, S, L);
    // The slider is a fraction of a full turn: 120 adds about 0.502, so a hue of 0.7 becomes 1.202
    // and wraps to 0.202.
    H += hue / 239.0;
    if (H > 1) H -= 1;
    HSLToRGB(H, S, L, R, G, B);
}

void StepColorBalance(int& R, int& G, int& B, const TBalanceFactors& k, int strength) {
    const double f = strength / 100.0;
    auto apply = [f](int& c, float m) {
        if (c < 1) c = 1;
        // Blends the balanced and the unchanged value by strength. At 50, factor 1.2 takes 1000 to
        // 600 + 500 = 1100; at -50 it takes it to 900, the opposite way.
        c = Round(c * static_cast<double>(m) * f + (1 - f) * c);
    };
    apply(R, k.kR);
    apply(G, k.kG);
    apply(B, k.kB);
}

namespace {

// Moves the colour along its own chroma direction from the luma Y until channel `pinned`
// reaches `target`, keeping the luma.
void PullToward(int* c, int pinned, int target, int Y) {
    // Integer arithmetic with scales 1000 and 10000. For Y 500, pinned channel -500 and target 0,
    // d is 2000 there and -800 for a channel at 900; k is -2500, so that channel becomes 500 + 200
    // = 700.
    const std::int64_t x = c[pinned] == 0 ? 1 : c[pinned];
    std::int64_t d[3];
    for (int i = 0; i < 3; ++i) d[i] = (static_cast<std::int64_t>(c[i] - Y) * 1000) / x;
    if (d[pinned] == 0) d[pinned] = 1;
    const std::int64_t k = (static_cast<std::int64_t>(target - Y) * 10000) / d[pinned];
    // The pinned channel is set directly, so truncation in the divisions can't leave it just off
    // the target.
    for (int i = 0; i < 3; ++i) c[i] = i == pinned ? target : static_cast<int>(Y + (k * d[i]) / 10000);
}

}  // namespace

void StepSaturation(int& R, int& G, int& B, int saturation) {
    const int Y = IntLuma(R, G, B);
    int c[3] = {R, G, B};
    // Scales each channel's distance from the luma: 0 gives grey, 50 changes nothing and 100
    // doubles it, so 1400 at luma 1000 becomes 1800.
    for (int& v : c) v = v - ((Y - v) * (saturation - 50)) / 50;
    if (c[0] < 0 || c[1] < 0 || c[2] < 0) {
        int m = 0;
        if (c[1] < c[m]) m = 1;
        if (c[2] < c[m]) m = 2;
        // Pulling in the lowest channel brings the others nearer the luma too, so the upper test
        // below must look at the new values.
        PullToward(c, m, 0, Y);
    }
    if (c[0] > 2550 || c[1] > 2550 || c[2] > 2550) {
        int M;
        // On a tie red goes before the others, and green before blue.
        if (c[0] >= c[1] && c[0] >= c[2])
            M = 0;
        else if (c[1] < c[2] || c[1] < c[0])
            M = 2;
        else
            M = 1;
        PullToward(c, M, 2550, Y);
    }
    R = c[0];
    G = c[1];
    B = c[2];
}

void StepGamma(int& R, int& G, int& B, const ChannelFormula& gamma, ChannelSet set) {
    if (set.red) R = gamma(R);
    if (set.green) G = gamma(G);
    if (set.blue) B = gamma(B);
}

void StepContrast(int& R, int& G, int& B, const ChannelFormula& contrast, ChannelSet set) {
    if (contrast.param <= 1) {
        if (set.red) R = contrast(R);
        if (set.green) G = contrast(G);
        if (set.blue) B = contrast(B);
        return;
    }
    // Above factor 1 the formula runs on the luma, and the selected channels all get the same
    // shift, which keeps the differences between them.
    const int Y = RealLuma(R, G, B);
    const int eY = contrast(Y);
    const int eR = set.red ? eY : Y, eG = set.green ? eY : Y, eB = set.blue ? eY : Y;
    R += eR - Y;
    G += eG - Y;
    B += eB - Y;
    int T = RealLuma(eR, eG, eB);
    const int negatives = (R < 0) + (G < 0) + (B < 0);
    // Only a mix of negative and other channels needs the repair below.
    if (negatives == 0 || negatives == 3) return;
    if (R < 0) R = 0;
    if (G < 0) G = 0;
    if (B < 0) B = 0;
    int x = IntLuma(R, G, B);
    if (x == 0) x = 1;
    if (T == 0) T = 1;
    // Cutting negatives to 0 raised the luma from T to x, so dividing by x / T brings it back.
    // (-200, 800, 600) with T 478 is cut to (0, 800, 600), x is 537, and the result is (0, 712,
    // 534).
    const double divisor = static_cast<double>(x) / T;
    R = Round(R / divisor);
    G = Round(G / divisor);
    B = Round(B / divisor);
}

void StepBrightness(int& R, int& G, int& B, const ChannelFormula& brightness, ChannelSet set) {
    if (set.red) R = brightness(R);
    if (set.green) G = brightness(G);
    if (set.blue) B = brightness(B);
}

void StepShadowsHighlights(int& R, int& G, int& B, const TShadowStep& tone) {
    // The curve is indexed by whole grey levels, so the luma in tenths is divided by 10.
    const int Y = RealLuma(R, G, B) / 10;
    int a;
    if (Y >= 0 && Y <= 255)
        a = (tone.curve[Y] - Y) * 10;
    else if (Y < 0)
        a = Round((Y * tone.lowSlope - Y) * 10);
    else
        a = Round(((Y - 255) * tone.highSlope - Y + tone.curve[255]) * 10);
    R += a;
    G += a;
    B += a;
}

void StepRGBStrength(int& R, int& G, int& B, bool byStrength, int moreLessRed, int moreLessGreen,
                     int moreLessBlue) {
    if (byStrength) {
        // Each channel grows in proportion to itself: slider 30 adds 400 to a value of 1000, and 0
        // stays 0.
        R +=
            static_cast<int>(std::nearbyint(static_cast<float>(moreLessRed) * static_cast<float>(R) / 75.0f));
        G += static_cast<int>(
            std::nearbyint(static_cast<float>(moreLessGreen) * static_cast<float>(G) / 75.0f));
        B += static_cast<int>(
            std::nearbyint(static_cast<float>(moreLessBlue) * static_cast<float>(B) / 75.0f));
        return;
    }
    int Y = IntLuma(R, G, B);
    // A negative luma would turn the sliders' direction round; at 0 the step changes nothing.
    if (Y < 0) Y = 0;
    // The weight is the luma divided by 50. At luma 1000 it is 20, so red slider 10 adds 200 to
    // red and takes about 95 from green and from blue.
    const float w = std::fabs(static_cast<float>(Y * 1000) / 50000.0f);
    const float dR = w * moreLessRed, dG = w * moreLessGreen, dB = w * moreLessBlue;
    // The order of these single-precision sums is part of the result.
    constexpr double kRedShare = 0.47297297297297297;  // 35 / 74
    constexpr double kGreenShare = 1.18;
    constexpr double kBlueShare = 0.1595744680851064;  // 15 / 94
    float r = 0, g = 0, b = 0;
    r = static_cast<float>(r + static_cast<double>(dR));
    b = static_cast<float>(b - kRedShare * dR);
    g = static_cast<float>(g - kRedShare * dR);
    g = static_cast<float>(g + static_cast<double>(dG));
    b = static_cast<float>(b - kGreenShare * dG);
    r = static_cast<float>(r - kGreenShare * dG);
    b = static_cast<float>(b + static_cast<double>(dB));
    g = static_cast<float>(g - kBlueShare * dB);
    r = static_cast<float>(r - kBlueShare * dB);
    R += static_cast<int>(std::nearbyint(r));
    G += static_cast<int>(std::nearbyint(g));
    B += static_cast<int>(std::nearbyint(b));
}

void StepRGBShuffle(int& R, int& G, int& B, int shuffle) {
    // The copies are needed because the assignments below overwrite channels that are read again.
    const int r = R, g = G, b = B;
    switch (shuffle) {
        case 1:
            R = g, G = b, B = r;
            break;
        case 2:
            R = b, G = r, B = g;
            break;
        case 3:
            R = b, G = g, B = r;
            break;
        case 4:
            R = r, G = b, B = g;
            break;
        case 5:
            R = g, G = r, B = b;
            break;
        default:
            break;
    }
}

void StepNegative(int& R, int& G, int& B) {
    // Values outside the range are mirrored too: 2700 becomes -150.
    R = 2550 - R;
    G = 2550 - G;
    B = 2550 - B;
}

void StepGrayScale(int& R, int& G, int& B) {
    R = G = B = RealLuma(R, G, B);
}

void StepSepia(int& R, int& G, int& B) {
    const int Y = RealLuma(R, G, B);
    // Tints by +35, -10 and -50 grey levels. Luma 1000 gives (1350, 900, 500), while luma 300
    // leaves blue at -200.
    R = Y + 350;
    G = Y - 100;
    B = Y - 500;
}

// ---- A pass's prepared steps --------------------------------------------------------------------

TColorStepContext PrepareColorSteps(const TColorSettings& s, const std::array<std::int32_t, 256>& toneCurve,
                                    const TMeanColor& means) {
    TColorStepContext c;
    c.order = s.StepOrder;
    c.hue = s.Hue;
    c.balanceStrength = s.BalanceStrength;
    // The search for the factors can be long, so it is left out when the balance step won't run.
    if (s.BalanceStrength != 0)
        c.balance = BuildColorBalanceFactors(s.BalanceColor, means.red, means.green, means.blue);
    c.saturation = s.Saturation;
    const double g = GammaExponent(s.Gamma);
    c.gamma = {ChannelFormula::Gamma, g, GammaZeroFactor(g), nullptr};
    c.gammaSet = ChannelsOf(s.GammaChannel);
    c.contrast = {ChannelFormula::Contrast, s.Contrast / 40.0, 1, nullptr};
    c.contrastSet = ChannelsOf(s.ContrastChannel);
    c.brightness = {ChannelFormula::Brightness, s.Brightness / 100.0, 1, nullptr};
    c.brightnessSet = ChannelsOf(s.BrightnessChannel);
    c.tone.curve = toneCurve;
    if (s.ShadowStrength != 0 || s.HighlightStrength != 0)
        ToneExtrapolationSlopes(c.tone.curve, c.tone.lowSlope, c.tone.highSlope);
    c.rgbByStrength = s.RGBByStrength != 0;
    c.moreLessRed = s.MoreLessRed;
    c.moreLessGreen = s.MoreLessGreen;
    c.moreLessBlue = s.MoreLessBlue;
    c.shuffle = s.RGBShuffle;

    c.runs[csHue] = s.Hue != 0;
    c.runs[csColorBalance] = s.BalanceStrength != 0;
    c.runs[csSaturation] = s.Saturation != 50;
    // The exponent comes from floating-point arithmetic, so it is compared with a margin. Slider
    // steps are 0.1 apart, so only 9 falls inside it.
    c.runs[csGamma] = g < 0.99 || g > 1.01;
    // Contrast has no neutral test of its own; at factor 1 its formula gives each channel back.
    c.runs[csContrast] = true;
    c.runs[csBrightness] = s.Brightness != 0;
    c.runs[csShadowsHighlights] = s.ShadowStrength != 0 || s.HighlightStrength != 0;
    c.runs[csRGBStrength] = s.MoreLessRed != 0 || s.MoreLessGreen != 0 || s.MoreLessBlue != 0;
    c.runs[csRGBShuffle] = s.RGBShuffle >= 1 && s.RGBShuffle <= 5;
    c.runs[csNegative] = s.Negative != 0;
    c.runs[csGrayScale] = s.GrayScale != 0;
    c.runs[csSepia] = s.Sepia != 0;
    return c;
}

void RunColorSteps(const TColorStepContext& c, int& R, int& G, int& B) {
    for (std::int32_t id : c.order) {
        // The range test must precede runs[id], which it guards; an id outside the range is
        // skipped. Order matters to the result: negative then brightness +0.2 takes 1000 to 1550
        // and 2060, while the reverse gives 1510 and 1040.
        if (id < 0 || id >= kColorStepCount || !c.runs[id]) continue;
        switch (id) {
            case csHue:
                StepHue(R, G, B, c.hue);
                break;
            case csColorBalance:
                StepColorBalance(R, G, B, c.balance, c.balanceStrength);
                break;
            case csSaturation:
                StepSaturation(R, G, B, c.saturation);
                break;
            case csGamma:
                StepGamma(R, G, B, c.gamma, c.gammaSet);
                break;
            case csContrast:
                StepContrast(R, G, B, c.contrast, c.contrastSet);
                break;
            case csBrightness:
                StepBrightness(R, G, B, c.brightness, c.brightnessSet);
                break;
            case csShadowsHighlights:
                StepShadowsHighlights(R, G, B, c.tone);
                break;
            case csRGBStrength:
                StepRGBStrength(R, G, B, c.rgbByStrength, c.moreLessRed, c.moreLessGreen, c.moreLessBlue);
                break;
            case csRGBShuffle:
                StepRGBShuffle(R, G, B, c.shuffle);
                break;
            case csNegative:
                StepNegative(R, G, B);
                break;
            case csGrayScale:
                StepGrayScale(R, G, B);
                break;
            case csSepia:
                StepSepia(R, G, B);
                break;
        }
    }
}

}  // namespace editing
