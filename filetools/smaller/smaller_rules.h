// smaller_rules.h — the rules of "Make Dropped photos smaller...": the dimension and quality
// choices, the estimate of the average file size with its texts, the status text, and the size
// a picture is measured at for the total of a drop.
#pragma once

#include <string>

namespace filetools {

// RGDimensions items: "1024x768", "800x600", "640x480", "320x200", "Custom Size", "DON'T LIMIT".
inline constexpr int kDimensionCustom = 4, kDimensionNoLimit = 5;
// RGQuality items: "Superfine-SF", "Fine-F", "Medium-M", "Low-L", "CUSTOM".
inline constexpr int kQualityCustom = 4;

struct TSmallerChoice {
    int dimension = 2;  // "640x480"
    int customWidth = 600, customHeight = 600;
    bool limitWidth = true, limitHeight = true;
    int quality = 1;  // "Fine-F"
    int customQuality = 75;
};

struct TSmallerLimits {
    int maxWidth = 0, maxHeight = 0;  // 0 = no limit
    int quality = 90;
};
TSmallerLimits SmallerLimits(const TSmallerChoice& choice);

// The size factor of a quality: 95, 90, 50, 30 and 10 give 1.0, 1.3, 4.0, 5.2 and 10.0, values
// between them interpolated in whole percent of their interval. Above 95 (a custom 96 or 97)
// the factor of 95.
double QualitySizeFactor(int quality);

struct TSmallerEstimate {
    std::string text;  // LSize
    int fontSize = 10;
};
TSmallerEstimate SmallerEstimate(const TSmallerLimits& limits);
// "Larger images will be reduced to …" and its forms.
std::string SmallerStatusText(const TSmallerLimits& limits);
// When closing: a custom size under 32 is refused (hint 10).
bool CustomSizeAcceptable(const TSmallerChoice& choice);
// Unchecking one limit box while the other is unchecked checks the other again.
void LimitBoxClicked(TSmallerChoice& choice, bool widthBox);

// The size a picture of width x height is reduced to: fitted without enlarging into
// maxWidth x maxHeight and into maxHeight x maxWidth, the one with the larger width.
void MeasuredSize(int width, int height, const TSmallerLimits& limits, int& newWidth, int& newHeight);

}  // namespace filetools
