// colour_pass.h — ApplyColorAdjustments, the one pass that renders the colour editor's settings
// into a picture: every pixel of the work area through the colour steps in the user's order,
// limited by a drawn region with its soft edge or by a colour range, or a copied picture pasted
// into a region; with a memo of computed colours for large pictures, exposure marks for the
// preview, progress, message pumping and a stop request.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "editing/colour/colour_settings.h"
#include "editing/colour/colour_steps.h"
#include "editing/colour/tone_curve.h"
#include "editing/regions/region_geometry.h"

namespace editing {

// The editor's extra adjustments, fields in their record's order.
struct TExtraAdjustments {
    std::uint8_t RGBByStrength = 0;
    std::int32_t MoreLessRed = 0, MoreLessGreen = 0, MoreLessBlue = 0;
    std::int32_t StrengthDivisor = 75;  // kept for the record; the pass does not read it
    std::uint8_t AnyMoreLess = 0;
    std::int32_t BrightnessChannel = 0, ContrastChannel = 0, GammaChannel = 0;
    TColor ColorRangeColor = static_cast<TColor>(0xFF0000);
    std::int32_t ColorSensitivity = 55, ShadeSensitivity = 45;
    std::uint8_t ColorRangeOn = 0, ColorRangeReverse = 0;
    std::int32_t RGBShuffle = 0;
    std::int32_t ColorSensitivityMin = 4, ColorSensitivityMax = 80;
    std::int32_t ShadeSensitivityMin = 0, ShadeSensitivityMax = 50;
    std::uint8_t GrayScale = 0;
    std::uint8_t NoProcessing = 0;
    TStepOrder StepOrder = DefaultStepOrder();
};

enum TPassMode : std::uint8_t { pmInteractive = 0, pmUninterrupted = 1, pmPatient = 2 };

struct TColorPassInput {
    std::uint8_t Mode = pmUninterrupted;
    TExtraAdjustments Extra;
    TRegionStuff Region;
    int MarkMode = 0;  // -1, 0, 1 or 2
    bool Sepia = false, Negative = false;
    TColor MarkColor = clRed;
    TColor BalanceColor = static_cast<TColor>(0xFFFFFF);
    int BalanceStrength = 0, Hue = 0, Saturation = 50, Gamma = 9, Brightness = 0, Contrast = 40;
    // The tone curve's strengths and curve (from the editor's TToneCurve).
    int ShadowStrength = 0, HighlightStrength = 0;
    std::array<std::int32_t, 256> ToneCurve = IdentityToneCurve();
    bool FullSize = false;
    TBitmap* PreviewSource = nullptr;
    TBitmap* FullSource = nullptr;
    TBitmap* PreviewTarget = nullptr;
    TBitmap* FullTarget = nullptr;
    std::function<void(int percent)> OnProgress;
    // The mean colour of the last colour-balance analysis (all 0 before any).
    TMeanColor BalanceMeans;

    void SetTone(const TToneCurve& t) {
        ShadowStrength = t.ShadowStrength;
        HighlightStrength = t.HighlightStrength;
        ToneCurve = t.Curve;
    }
};

struct TColorPassOutput {
    bool Aborted = false;
    int Progress = 100;
    double MarkedPercent = 0;
    bool UsedMemo = false;  // for tests and benchmarks
    bool UsedTransparencyCache = false;
};

// Program-wide state of the pass and what the program plugs in.
struct TColorPassControl {
    bool StopRequested = false;  // cleared when a pass starts
    int Busy = 0;                // raised for the duration of every pass
    // The application's message pump (every 150 rows in modes 0 and 2); the row it is called at.
    std::function<void(int row)> PumpMessages;
    std::function<void(bool busy)> BusyCursor;
    // Total physical memory in bytes; empty: asked of the system.
    std::function<std::uint64_t()> PhysicalMemory;
    std::function<std::int64_t()> NowMs;  // empty: a steady clock
    // Pictures (and regions) of at least this many pixels use the memo table.
    std::int64_t MemoThreshold = 360000;
    // False turns the memo table off whatever the size (the benchmark compares both).
    bool MemoAllowed = true;
};
extern TColorPassControl ColorPass;

void ApplyColorAdjustments(const TColorPassInput& in, TColorPassOutput& out);

// ---- Pieces of the pass -------------------------------------------------------------------------

struct TRgb8 {
    int r = 0, g = 0, b = 0;
    bool operator==(const TRgb8&) const = default;
};

struct TExposureFlags {
    bool white = false, clipped = false;
};
// On the 8-bit scale before clamping: white when all three are above 255; a channel above 255
// becomes 255 (clipped when it was above 265); a channel below 0 becomes 0 and is clipped.
TExposureFlags ClampWithExposureFlags(int& r, int& g, int& b);
// White: the new colour is white and the old was not; clipped: a channel reached 255.
TExposureFlags ExposureChangeFlags(const TRgb8& now, const TRgb8& before);

// Moves a dark colour up and scales it so its largest component is 255 (black gives white).
void NormalizeChroma(double& r, double& g, double& b);
// How much colour c belongs to the range around colour k, 0..1, by chroma distance within the
// colour sensitivity and, for a shade sensitivity of 0 or more, by the difference of lumas.
double ColorRangeWeight(const TRgb8& c, const TRgb8& k, int colorSensitivity, int shadeSensitivity);

}  // namespace editing
