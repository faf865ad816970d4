// colour_analysis.h — what the colour editor measures in a picture: the luma and channel
// histograms with their scale means, the rise of pure black and pure white since the first
// histogram of a preview, the black and white points, the drawing of the histogram panel
// (bars, channel ticks, grey ramps and the gamma curve), and the colour cast of a picture
// with the picture's mean colour that the colour-balance step keeps its brightness by.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editing/colour/colour_steps.h"
#include "platform/vcl/graphics/bitmap.h"

namespace editing {

// ---- Histograms ---------------------------------------------------------------------------------

using THistogram = std::array<std::uint32_t, 256>;

struct THistograms {
    THistogram luma{}, red{}, green{}, blue{};
    std::int64_t pixels = 0;
};
// Counts every pixel of a 24-bit picture (other formats are read through a 24-bit copy);
// the luma level is (77 R + 151 G + 28 B) shifted right by 8.
THistograms CountHistograms(const TBitmap& picture);

// The mean (integer division) of the distinct count values of the histogram, zero included:
// the typical bar height the drawing scales by.
std::uint32_t DistinctCountMean(const THistogram& h);

// The lowest level holding at least pixels div 1000 pixels (and at least one); 255 when none
// qualifies below 255.
int BlackPointOf(const THistogram& luma, std::int64_t pixels);
// 255 minus the highest level holding at least pixels div 1000 pixels (and at least one); 255
// when none qualifies.
int WhitePointDistanceOf(const THistogram& luma, std::int64_t pixels);

// ---- The histogram panel ------------------------------------------------------------------------

// The two previews keep their own first histogram.
enum THistogramKind : int { hkSmallPreview = 0, hkFullSize = 1 };

// A rise of pure black or white counts when it is more than this share of the pixels.
inline constexpr double kExposureRiseShare = 0.00009;  // 0.009 %

struct THistogramPanel {
    bool drawn = false;  // false: an empty picture, nothing changed
    bool first = false;  // the first histogram of this preview kind: no exposure labels
    bool showUnder = false, showOver = false;
    std::string underText, overText;  // "%f" with two decimals and "%"
    bool deteriorationEnabled = true;
    std::string deteriorationText;  // "Overall deterioration: ...%"
    // 256 x H, 24-bit, before scaling into the panel's picture.
    std::unique_ptr<TBitmap> drawing = std::make_unique<TBitmap>();
};

// What the editor keeps of its histograms between renders.
class THistogramAnalysis {
public:
    // Analyses `picture` for a panel of height `panelHeight` (at least 17), with the gamma
    // slider's position and the colour pass's marked percentage.
    THistogramPanel Draw(const TBitmap& picture, THistogramKind kind, int panelHeight, int gammaSlider,
                         double markedPercent);
    // Forgets both first histograms (a new editor window).
    void Reset();

    double UnderExposedPercent = 0;
    double OverExposedPercent = 0;
    int BlackPoint = 255;
    int WhitePointDistance = 255;
    // The luma counts of levels 0 and 255 of the first histogram, per kind; -1 while unset.
    struct TFirst {
        std::int64_t black = -1, white = -1;
    };
    std::array<TFirst, 2> First{};
};

// The text of a real with two decimals, as the labels show it ("%f").
std::string FormatPercent2(double value);

// ---- Colour cast --------------------------------------------------------------------------------

// The picture's mean red, green and blue from the last colour-cast analysis (all 0 before
// any); the colour-balance step reads them.
extern TMeanColor ImageMeans;

// A colour scaled so that its largest channel is 255 (a dark colour lifted first), each
// channel rounded.
void NormalizeColorRef(TColor& color);

// The colour of the neutral-but-tinted highlights of `picture` (scaled into 300 x 300 first),
// or -1 when the picture is empty, no pixel qualifies or its pixels could not be read. Sets
// ImageMeans unless reading failed.
std::int64_t FindColorCast(const TBitmap& picture);

// The same on a picture already scaled: `row(y)` hands out row y (blue, green, red triples) or
// nullptr when it cannot be read, which ends the analysis with -1 and ImageMeans unchanged.
std::int64_t FindColorCastInRows(int width, int height, const std::function<const std::uint8_t*(int y)>& row);

}  // namespace editing
