// raw_adjust_settings.h — the logic of the RAW development settings window without its
// widgets: the controls' values and how they map to and from the settings record, the
// "Defaults", the enabling rules, the slider labels, the multiplier texts, what a
// re-development hands the RAW picture, the state of a real-time run and the window's texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "formats/raw/raw_image.h"

namespace editing {

using formats::TRawColorSettings;

// The sliders: range and the divisor that turns a position into a value.
struct TRawSlider {
    int min, max, scale;
};
inline constexpr TRawSlider kRawGammaSlider{5, 100, 100};
inline constexpr TRawSlider kRawBrightSlider{1, 80, 20};
inline constexpr TRawSlider kRawBrightAddedSlider{-100, 100, 100};
inline constexpr TRawSlider kRawContrastSlider{0, 400, 100};

// The items of the lists, in order.
inline constexpr std::array<const char*, 6> kRawColorSpaceItems = {
    "RAW Colors",           "sRGB Colors", "Adobe RGB (1998) Colors", "Wide Gamut D65 Colors",
    "ProPhoto  D65 Colors", "XYZ Colors"};
inline constexpr std::array<const char*, 6> kRawNoiseItems = {
    "Noise Reduction <none> Default", "Noise Reduction 100, minimal",     "Noise Reduction 250, little more",
    "Noise Reduction 500, stronger",  "Noise Reduction 750, very strong", "Noise Reduction 1000, strongest"};
inline constexpr std::array<std::int32_t, 6> kRawNoiseValues = {0, 100, 250, 500, 750, 1000};
inline constexpr std::array<const char*, 3> kRawBalanceItems = {"Auto Color Balance", "Camera Color Balance",
                                                                "Normal Color Balance"};
inline constexpr std::array<const char*, 2> kRawBrightnessItems = {
    "Auto Brightness (Burn Out Possible)", "No Auto Brightness (Darker, no burn outs)"};
inline constexpr int kRawBalanceAuto = 0, kRawBalanceCamera = 1, kRawBalanceNormal = 2;

// What the window's controls hold.
struct TRawAdjustControls {
    bool custom = false;
    int gamma = 48, bright = 20, brightAdded = 0, contrast = 100;  // slider positions
    int colorSpace = 1;                                            // item of CBColors
    int noise = 0;                                                 // item of CBNR
    int balance = kRawBalanceCamera;                               // item of RGColorBalance
    int brightness = 0;                                            // item of CBHighlights
    bool setBlackPoint = false;
    int blackPoint = 0;
    std::array<std::string, 4> multipliers = {"0", "0", "0", "0"};  // red, green, blue, second green

    bool operator==(const TRawAdjustControls&) const = default;
};

// The record's colour balance (as the RAW picture class reads it: 0 camera, 1 automatic,
// 2 none, 3 the multipliers) as an item of the list, and back; a Normal balance with
// multipliers given uses them. An unknown code gives -1.
int BalanceItemOfCode(std::int32_t code);
std::int32_t BalanceCodeOfItem(int item, bool multipliersGiven);

// A multiplier edit's text as a number: text that is no number counts as 0. And a number
// as the edit shows it.
float ParseMultiplier(const std::string& text);
std::string MultiplierText(float value);

// The slider's position of a value: round(value x scale), halves to even, kept in range.
int SliderPosition(const TRawSlider& slider, float value);
// A slider label: position / scale as the shortest decimal text ("0.48", "1", "-0.5").
std::string SliderLabel(int position, int scale);

// SetRawSettings: the record into the controls. A noise reduction that is not one of the
// list's values and a balance code that is unknown leave those controls as they are.
void ControlsFromSettings(const TRawColorSettings& s, TRawAdjustControls& controls);
// GetRawSettings: the controls as a record, zero-filled first; Highlights is always 0.
TRawColorSettings SettingsFromControls(const TRawAdjustControls& controls);
// "Defaults": the RAW class's default development values (positions 48, 20, 0, 100), sRGB,
// no noise reduction, automatic brightness, black point off and 0, camera balance and "0" in
// the four multiplier edits; "Use Custom Settings" stays.
void ResetToDefaults(TRawAdjustControls& controls);

// Which controls work and which show.
struct TRawAdjustEnabling {
    bool custom = true;            // "Use Custom Settings"
    bool fastGroupOpaque = false;  // the "FAST Real Time Adjustments" group is not shown transparent
    bool brightnessList = false, blackPoint = false, blackPointValue = false;
    bool realTime = false;  // "Adjust Image In Real Time"
    bool sliders = false, colorSpace = false, noise = false, balance = false;
    bool multipliers = false, multipliersShown = true;  // the four edits and their labels
    bool loadCamera = false, loadCameraShown = true;    // "Load Camera RGBG Values"
    bool defaults = false;
    bool apply = true, close = true;

    bool operator==(const TRawAdjustEnabling&) const = default;
};
// The window's state the enabling follows.
struct TRawAdjustEnablingArgs {
    bool custom = false;         // "Use Custom Settings" ticked
    bool setBlackPoint = false;  // "Set Black Point" ticked
    int balance = 0;             // the colour balance choice
    bool running = false;        // a development runs
    bool cameraHasMultipliers = false;
};
TRawAdjustEnabling ComputeEnabling(const TRawAdjustEnablingArgs& args);
inline TRawAdjustEnabling ComputeEnabling(bool custom, bool setBlackPoint, int balance, bool running,
                                          bool cameraHasMultipliers) {
    return ComputeEnabling({.custom = custom,
                            .setBlackPoint = setBlackPoint,
                            .balance = balance,
                            .running = running,
                            .cameraHasMultipliers = cameraHasMultipliers});
}

// What one development hands the RAW picture: its conversion settings (balance, multipliers,
// colour space, noise reduction; black point, brightness mode and highlights as loaded) and
// the four curve values.
struct TRawDevelopment {
    formats::TRawConversionSettings conversion;
    float brightness = formats::kRawDefaultBrightness;
    float adder = formats::kRawDefaultBrightnessAdder;
    float contrast = formats::kRawDefaultContrast;
    float gamma = formats::kRawDefaultGamma;
};
// With the window's controls (as "Use Custom Settings" on), or with the RAW class's defaults
// (default gamma, brightness, adder and contrast, camera balance, multipliers 0, default colour
// space, no noise reduction).
TRawDevelopment DevelopmentOf(const TRawAdjustControls& controls, bool defaults);

// The real-time run: 0 re-develop with the sliders, 1 with the defaults, 2 stop, 3 waiting.
enum class TRealTimeState { Develop = 0, DevelopDefaults = 1, Stop = 2, Waiting = 3 };

class TRealTimeRun {
public:
    void Start();
    void End();
    bool Running() const { return running_; }
    TRealTimeState State() const { return state_; }
    // A request: taken at once while the run waits, kept for the next wait otherwise (a later
    // request replaces a kept one, except that a stop is never replaced). False outside a run.
    bool Request(TRealTimeState state);
    // At a call of the development hook: the kept request becomes the state, or the run waits.
    TRealTimeState Enter();

private:
    bool running_ = false;
    TRealTimeState state_ = TRealTimeState::Stop;
    std::optional<TRealTimeState> pending_;
};

// The hint at the cursor over the picture.
std::string PixelHintText(int x, int y, int red, int green, int blue);

// The texts shown when the window closes after "Apply".
extern const char* const kRawAdjustHint73;
struct TRawClosingMessage {
    std::string caption, shortText, longText, button;
};
TRawClosingMessage RawClosingMessage(const std::string& modelText);

}  // namespace editing
