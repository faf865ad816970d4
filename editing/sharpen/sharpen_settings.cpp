// sharpen_settings.cpp — the sharpen record's defaults.
#include "editing/sharpen/sharpen_settings.h"

namespace editing {

// Resets a record to its member defaults, which leave adjustments off, and starts the remembered
// settings from those defaults with adjustments on.
void InitSharpenSettings(TSharpenSettings& s) {
    s = TSharpenSettings{};
}

bool IsSharpenSettingsOff(const TSharpenSettings& s) {
    return s.AdjustmentsOn == 0;
}

TSharpenSettings PreviousSharpenSettings = [] {
    TSharpenSettings s;
    InitSharpenSettings(s);
    s.AdjustmentsOn = 1;
    return s;
}();

}  // namespace editing
