// picture_load.h — the decisions of loading a picture into the view, free of widgets: the
// background tint taken from the picture's dominant colour, the throttling of load progress,
// the zoom and enlarge values a placeholder picture puts aside, the remembered rotation, the
// cache's load options and the comment text's trailing line breaks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mainwindow {

struct RgbColour {
    int r = 128, g = 128, b = 128;
    bool operator==(const RgbColour&) const = default;
};

// The dominant colour of a 24-bit picture given as rows of blue, green, red bytes (`stride`
// bytes apart). Pixels are counted in 32,768 bins of 5 bits each; walking the bins largest
// first, greys, near-blacks and near-whites are passed over, and the first ten others are
// averaged by their counts. A picture with none of those gives 128, 128, 128. Pictures above a
// megapixel are counted on an even grid of about a million pixels.
RgbColour FindDominantColour(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride);

// The load progress a picture reports (stages 0 start, 1 progress, 2 end): updates are shown at
// most every 100 ms and only once a load has run for 1.5 s; the very first accepted report of
// the program's run shows nothing either (it only starts the clock).
class LoadProgressThrottle {
public:
    static constexpr long long kIntervalMs = 100;
    static constexpr long long kDelayMs = 1500;
    // True when the report is to be shown. Stage 2 is always shown.
    bool Accept(int stage, long long nowMs);

private:
    long long startMs_ = 0;
    long long lastAcceptedMs_ = -1'000'000;
    bool firstAccepted_ = false;
};

// The zoom and enlarge values set aside while a placeholder picture (which forces zoom off and
// enlarge on) is shown, and given back with the next real picture.
class PlaceholderZoomMemory {
public:
    struct Values {
        bool zoom = false;
        bool enlarge = false;
    };
    // After a load: `noted` are the values before it, `current` the values now. A placeholder
    // puts the noted values aside (each only when it differs from the current one); a real
    // picture answers the values to set back (each present only when pending) and clears them.
    struct Restore {
        std::optional<bool> zoom;
        std::optional<bool> enlarge;
    };
    Restore AfterLoad(bool placeholder, Values noted, Values current);
    bool Pending() const { return zoom_.has_value() || enlarge_.has_value(); }

private:
    std::optional<bool> zoom_;
    std::optional<bool> enlarge_;
};

// The thumbnail view's rotation (quarter turns, any sign) as the turns the view makes: modulo 4
// with the sign kept, 3 becoming -1 and -3 becoming 1.
int NormaliseQuarterTurns(int rotation);

// The cache's load options of the view: the PCD size of the checked menu item (2, 3 or 4 for
// 512x768, 1024x1536, 2048x3072) and the RAW quality (0 full best, 1 full good, 2 quarter).
struct ViewLoadChoices {
    int pcdSize = 4;
    int rawQuality = 0;
    bool rawMenuVisible = false;
};
struct ViewLoadOptions {
    std::uint8_t pcdLevel = 4;
    std::uint8_t rawMode = 0;
    std::uint8_t forceRawVariant = 0;
};
ViewLoadOptions BuildLoadOptions(const ViewLoadChoices& choices);

// The comment text with every trailing CR LF pair removed (texts of two characters or fewer
// are kept as they are).
std::string TrimTrailingLineBreaks(const std::string& text);

// The comment panel's fitting: the font steps 0..2 are tried until the text fits, then the
// heights 75, 120 and 200 pixels up to the window's size class (0: 75, 1: up to 120, 2: up to
// 200). `overflows(fontStep, height)` says whether the text overflows.
struct CommentFit {
    int fontStep = 0;
    int height = 75;
};
template <class Overflows>
CommentFit ChooseCommentFit(int sizeClass, Overflows overflows) {
    constexpr int kHeights[] = {75, 120, 200};
    CommentFit fit;
    for (fit.fontStep = 0; fit.fontStep < 2 && overflows(fit.fontStep, kHeights[0]); ++fit.fontStep) {
    }
    const int last = sizeClass < 0 ? 0 : (sizeClass > 2 ? 2 : sizeClass);
    int i = 0;
    while (i < last && overflows(fit.fontStep, kHeights[i])) ++i;
    fit.height = kHeights[i];
    return fit;
}

}  // namespace mainwindow
