// raw_adjust_settings.cpp — the RAW development window's logic.
#include "editing/raw_adjust/raw_adjust_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace editing {

namespace {

// Turns a settings record into slider positions, list items and texts, and turns those back into a
// record. ControlsFromSettings and SettingsFromControls are the two directions, and they share the
// slider ranges and list tables, so a value on a slider step survives the round trip.
// DevelopmentOf builds on SettingsFromControls to get what one development uses. These conversions
// keep nothing between calls. TRealTimeRun is the one piece with state: it accepts requests
// between Start and End and hands them over in Enter.
float ValueOf(const TRawSlider& slider, int position) {
    return static_cast<float>(position) / static_cast<float>(slider.scale);
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // Blank text has to leave here, because substr with npos as its start would throw.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

// Codes 2 and 3 share one item. The difference is regained from the multipliers on the way back,
// so a record with code 2 and a red scale of 1.5 returns as code 3.
int BalanceItemOfCode(std::int32_t code) {
    switch (code) {
        case 0:
            return kRawBalanceCamera;
        case 1:
            return kRawBalanceAuto;
        case 2:
        case 3:
            return kRawBalanceNormal;
        default:
            return -1;
    }
}

std::int32_t BalanceCodeOfItem(int item, bool multipliersGiven) {
    switch (item) {
        case kRawBalanceAuto:
            return 1;
        case kRawBalanceNormal:
            return multipliersGiven ? 3 : 2;
        default:
            return 0;
    }
}

// from_chars skips neither blanks nor a plus sign, so both are removed first. It ignores the
// locale: the decimal sign is a point everywhere. A minus sign is accepted, so "-2" gives -2.
float ParseMultiplier(const std::string& text) {
    std::string t = Trimmed(text);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    float value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The end check refuses trailing characters: "1.5x" stops at the x and gives 0. from_chars
    // also reads "nan" and "inf", which is why the finite check is needed.
    if (t.empty() || error != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return 0;
    return value;
}

// Writes the shortest text that reads back as the same float, so ParseMultiplier recovers a finite
// value exactly.
std::string MultiplierText(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

int SliderPosition(const TRawSlider& slider, float value) {
    const double scaled = static_cast<double>(value) * slider.scale;
    // Converting NaN to int is undefined, and clamp would let it through. Infinities take this
    // exit too, so even a positive one gives the minimum.
    if (!std::isfinite(scaled)) return slider.min;
    // nearbyint rounds halves to the even neighbour.
    const double position = std::nearbyint(std::clamp<double>(scaled, slider.min, slider.max));
    // Rounding matters for ordinary values as well: 0.48f times 100 is slightly below 48, and a
    // bare cast would give 47.
    return static_cast<int>(position);
}

std::string SliderLabel(int position, int scale) {
    char text[32];
    const double value = static_cast<double>(position) / scale;
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

void ControlsFromSettings(const TRawColorSettings& s, TRawAdjustControls& c) {
    c.custom = s.UseCustom != 0;
    c.gamma = SliderPosition(kRawGammaSlider, s.GammaValue);
    c.bright = SliderPosition(kRawBrightSlider, s.BrightValue);
    c.brightAdded = SliderPosition(kRawBrightAddedSlider, s.BrightAddedValue);
    c.contrast = SliderPosition(kRawContrastSlider, s.ContrastValue);
    if (s.RGB_ColorSpace >= 0 && s.RGB_ColorSpace < static_cast<int>(kRawColorSpaceItems.size()))
        c.colorSpace = s.RGB_ColorSpace;
    // Only an exact match counts: 250 gives item 2, while 300 finds nothing and the earlier item
    // stays.
    const auto nr = std::find(kRawNoiseValues.begin(), kRawNoiseValues.end(), s.NR);
    if (nr != kRawNoiseValues.end()) c.noise = static_cast<int>(nr - kRawNoiseValues.begin());
    if (const int item = BalanceItemOfCode(s.ColorBalance); item >= 0) c.balance = item;
    c.brightness = s.NoAutoBrightness ? 1 : 0;
    c.setBlackPoint = s.SetBlackPoint != 0;
    c.blackPoint = std::clamp(s.BlackPoint, 0, 255);
    c.multipliers = {MultiplierText(s.ScaleR), MultiplierText(s.ScaleG), MultiplierText(s.ScaleB),
                     MultiplierText(s.ScaleG2)};
}

TRawColorSettings SettingsFromControls(const TRawAdjustControls& c) {
    TRawColorSettings s;
    s.UseCustom = c.custom ? 1 : 0;
    s.GammaValue = ValueOf(kRawGammaSlider, c.gamma);
    s.BrightValue = ValueOf(kRawBrightSlider, c.bright);
    s.BrightAddedValue = ValueOf(kRawBrightAddedSlider, c.brightAdded);
    s.ContrastValue = ValueOf(kRawContrastSlider, c.contrast);
    s.RGB_ColorSpace = c.colorSpace;
    // The clamp keeps the index inside the six values; a negative item would otherwise become a
    // huge unsigned index.
    s.NR = kRawNoiseValues[static_cast<std::size_t>(std::clamp(c.noise, 0, 5))];
    s.Highlights = 0;
    s.SetBlackPoint = c.setBlackPoint ? 1 : 0;
    s.BlackPoint = c.blackPoint;
    s.NoAutoBrightness = c.brightness == 1 ? 1 : 0;
    s.ScaleR = ParseMultiplier(c.multipliers[0]);
    s.ScaleG = ParseMultiplier(c.multipliers[1]);
    s.ScaleB = ParseMultiplier(c.multipliers[2]);
    s.ScaleG2 = ParseMultiplier(c.multipliers[3]);
    // One multiplier above zero is enough. This has to follow the parsing above, since bad text
    // has become 0 by then and does not count.
    const bool given = s.ScaleR > 0 || s.ScaleG > 0 || s.ScaleB > 0 || s.ScaleG2 > 0;
    s.ColorBalance = BalanceCodeOfItem(c.balance, given);
    return s;
}

void ResetToDefaults(TRawAdjustControls& c) {
    c.gamma = SliderPosition(kRawGammaSlider, formats::kRawDefaultGamma);
    c.bright = SliderPosition(kRawBrightSlider, formats::kRawDefaultBrightness);
    c.brightAdded = SliderPosition(kRawBrightAddedSlider, formats::kRawDefaultBrightnessAdder);
    c.contrast = SliderPosition(kRawContrastSlider, formats::kRawDefaultContrast);
    c.colorSpace = formats::kRawDefaultColorSpace;
    c.noise = 0;
    c.brightness = 0;
    c.setBlackPoint = false;
    c.blackPoint = 0;
    c.balance = kRawBalanceCamera;
    c.multipliers = {"0", "0", "0", "0"};
}

TRawAdjustEnabling ComputeEnabling(const TRawAdjustEnablingArgs& args) {
    const bool running = args.running, cameraHasMultipliers = args.cameraHasMultipliers;
    TRawAdjustEnabling e;
    // A run locks "Use Custom Settings", "Apply" and "Close Window".
    e.custom = e.apply = e.close = !running;
    // With custom settings off, the rest keeps the struct's initial values: disabled, but with the
    // multiplier edits and the camera button still shown.
    if (!args.custom) return e;
    e.fastGroupOpaque = true;
    e.defaults = true;
    // These three work only between runs, while the sliders and lists below work only during one.
    e.brightnessList = e.blackPoint = e.realTime = !running;
    e.blackPointValue = !running && args.setBlackPoint;
    e.sliders = e.colorSpace = e.noise = e.balance = running;
    e.multipliers = running && args.balance == kRawBalanceNormal && cameraHasMultipliers;
    e.loadCamera = running && cameraHasMultipliers;
    // Hidden only during a run for a camera without multipliers; between runs they show but are
    // disabled.
    e.multipliersShown = e.loadCameraShown = !(running && !cameraHasMultipliers);
    return e;
}

TRawDevelopment DevelopmentOf(const TRawAdjustControls& controls, bool defaults) {
    TRawColorSettings s = SettingsFromControls(controls);
    // The controls count here even if the custom box is unticked.
    s.UseCustom = 1;
    TRawDevelopment d;
    d.conversion = formats::RawConversionOf(s);
    // Black point and brightness mode are not overwritten, so they still come from the controls.
    if (defaults) {
        formats::TRawConversionSettings& c = d.conversion;
        c.Gamma = formats::kRawDefaultGamma;
        c.Brightness = formats::kRawDefaultBrightness;
        c.BrightnessAdder = formats::kRawDefaultBrightnessAdder;
        c.Contrast = formats::kRawDefaultContrast;
        c.CameraBalance = true;
        c.AutoBalance = c.UseMultipliers = false;
        c.ScaleR = c.ScaleG = c.ScaleB = c.ScaleG2 = 0;
        c.ColorSpace = formats::kRawDefaultColorSpace;
        c.NoiseReduction = 0;
    }
    // Copied after the defaults branch, so the curve values agree with the conversion in both
    // cases. Copied earlier, they would still hold the slider values.
    d.brightness = d.conversion.Brightness;
    d.adder = d.conversion.BrightnessAdder;
    d.contrast = d.conversion.Contrast;
    d.gamma = d.conversion.Gamma;
    return d;
}

// ---- the real-time run ----

void TRealTimeRun::Start() {
    // A run begins with a development of its own, without a request, and drops anything kept from
    // before.
    running_ = true;
    state_ = TRealTimeState::Develop;
    pending_.reset();
}

void TRealTimeRun::End() {
    running_ = false;
    state_ = TRealTimeState::Stop;
    pending_.reset();
}

bool TRealTimeRun::Request(TRealTimeState state) {
    // Waiting cannot be requested; it is reached only through Enter, when nothing is kept.
    if (!running_ || state == TRealTimeState::Waiting) return false;
    if (state_ == TRealTimeState::Waiting) {
        state_ = state;
    } else if (pending_ != TRealTimeState::Stop) {
        // An empty pending_ also compares unequal to Stop, so the first request is stored. A
        // request dropped behind a kept stop still returns true.
        pending_ = state;
    }
    return true;
}

TRealTimeState TRealTimeRun::Enter() {
    // Each call uses up the kept request, so a second call with no new request returns Waiting.
    // Entering Stop leaves running_ set until End is called.
    if (pending_) {
        state_ = *pending_;
        pending_.reset();
    } else {
        state_ = TRealTimeState::Waiting;
    }
    return state_;
}

// ---- texts ----

std::string PixelHintText(int x, int y, int red, int green, int blue) {
    // The widths are minimums. Five 11-character numbers, 25 fixed characters and the terminator
    // need 81 bytes, so 96 hold any int values.
    char text[96];
    std::snprintf(text, sizeof text, "X: %04d,  Y: %04d\r\rRGB ( %03d : %03d : %03d )", x, y, red, green,
                  blue);
    return text;
}

// A const pointer at namespace scope is local to its source file by default; the extern
// declaration in the header gives this one external linkage.
const char* const kRawAdjustHint73 =
    "You have made changes to the way RAW images will be displayed.\r\rThe pictures of this camera that "
    "are kept in the cache will be reloaded, so that they show with your new settings.";

TRawClosingMessage RawClosingMessage(const std::string& modelText) {
    TRawClosingMessage m;
    m.caption = "RAW Image Adjustments...";
    m.shortText = "All image adjustments are remembered for this camera, until you exit K7 - Tolvaro";
    m.longText =
        "Any changes you made to this Image Adjustments screen will be reflected in all of the images you "
        "view for this specific camera make & model.\r\r          " +
        modelText +
        "\r\rNOTE: Once you quit K7 - Tolvaro, the image adjustments will go back to default values.";
    m.button = "-&Ok";
    return m;
}

}  // namespace editing
