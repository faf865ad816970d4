// picture_load.cpp — dominant colour, progress throttling, placeholder zoom memory, rotation
// and load options of the view.
#include "mainwindow/model/picture_load.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace mainwindow {

// Turns pictures, times and menu choices into plain values that the view can apply. The colour
// search, the rotation, the load options and the text trimming depend on their arguments alone.
// The progress throttle and the placeholder memory keep state from one call to the next, so one
// object of each has to see the loads in the order they happen.
RgbColour FindDominantColour(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride) {
    constexpr long long kMaxCountedPixels = 1'000'000;
    constexpr int kBins = 32768;
    std::vector<std::uint32_t> counts(kBins, 0);
    if (pixels && width > 0 && height > 0) {
        // Large pictures are counted on an even grid of about kMaxCounted pixels: the bins'
        // order, and so the tint, stays the same while a 24-megapixel photo costs a fraction.
        const long long total = static_cast<long long>(width) * height;
        // For 6000 x 4000 pixels, step 4 still leaves 1,500,000 and step 5 gives 960,000, so every
        // fifth pixel of every fifth row is counted.
        int step = 1;
        while (total / (static_cast<long long>(step) * step) > kMaxCountedPixels) ++step;
        for (int y = 0; y < height; y += step) {
            const std::uint8_t* p = pixels + y * stride;
            for (int x = 0; x < width; x += step, p += 3 * step) {
                // Five bits each of red, green and blue, red on top: red 50, green 100, blue 200
                // gives 6, 12, 25 and so bin 6144 + 384 + 25 = 6553.
                const int bin = ((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3);
                ++counts[static_cast<std::size_t>(bin)];
            }
        }
    }
    std::vector<int> order(kBins);
    std::iota(order.begin(), order.end(), 0);
    // Largest first; equal counts keep the bin order so the answer never depends on the sort.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return counts[static_cast<std::size_t>(a)] > counts[static_cast<std::size_t>(b)];
    });
    long long weight = 0, r = 0, g = 0, b = 0;
    int taken = 0;
    for (const int bin : order) {
        const std::uint32_t count = counts[static_cast<std::size_t>(bin)];
        if (count == 0) break;  // the rest are empty too
        const int br = ((bin >> 10) & 31) * 8, bg = ((bin >> 5) & 31) * 8, bb = (bin & 31) * 8;
        const bool dark = br < 64 && bg < 64 && bb < 64;
        const bool light = br > 230 && bg > 230 && bb > 230;
        // Red and blue must lie within 16 of each other even in a dark bin, so the dark blue (0,
        // 0, 56) still counts as a colour.
        const bool greyish = (dark || light || std::abs(br - bg) <= 16) && std::abs(br - bb) <= 16;
        if (greyish) continue;
        weight += count;
        r += static_cast<long long>(br) * count;
        g += static_cast<long long>(bg) * count;
        b += static_cast<long long>(bb) * count;
        if (++taken == 10) break;
    }
    // Also reached for null pixels or an empty size, where nothing was counted; it keeps the
    // divisions below from dividing by zero.
    if (weight == 0) return {};
    return {static_cast<int>(r / weight), static_cast<int>(g / weight), static_cast<int>(b / weight)};
}

bool LoadProgressThrottle::Accept(int stage, long long nowMs) {
    if (stage == 0) startMs_ = nowMs;
    if (stage == 2) return true;
    // A stage 0 report always stops here, because startMs_ has just become nowMs. For a load
    // started at 10000, nothing passes before 11500, and a report accepted then blocks others
    // until 11600.
    if (nowMs - lastAcceptedMs_ < kIntervalMs || nowMs - startMs_ < kDelayMs) return false;
    lastAcceptedMs_ = nowMs;
    if (!firstAccepted_) {
        firstAccepted_ = true;
        return false;
    }
    return true;
}

PlaceholderZoomMemory::Restore PlaceholderZoomMemory::AfterLoad(bool placeholder, Values noted,
                                                                Values current) {
    Restore restore;
    if (placeholder) {
        // When several placeholders follow one another, the first value put aside is kept; a later
        // one does not replace it.
        if (noted.zoom != current.zoom && !zoom_) zoom_ = noted.zoom;
        if (noted.enlarge != current.enlarge && !enlarge_) enlarge_ = noted.enlarge;
        return restore;
    }
    restore.zoom = zoom_;
    restore.enlarge = enlarge_;
    zoom_.reset();
    enlarge_.reset();
    return restore;
}

int NormaliseQuarterTurns(int rotation) {
    const int turns = rotation % 4;  // the sign of the rotation is kept
    if (turns == 3) return -1;
    if (turns == -3) return 1;
    return turns;
}

ViewLoadOptions BuildLoadOptions(const ViewLoadChoices& choices) {
    ViewLoadOptions options;
    // Clamping comes before the narrowing to 8 bits; otherwise a value of -1 would turn into 255.
    options.pcdLevel = static_cast<std::uint8_t>(std::clamp(choices.pcdSize, 2, 4));
    options.rawMode = static_cast<std::uint8_t>(std::clamp(choices.rawQuality, 0, 2));
    options.forceRawVariant = choices.rawMenuVisible ? 1 : 0;
    return options;
}

std::string TrimTrailingLineBreaks(const std::string& text) {
    // This check looks only at the incoming text: a lone CR LF is kept, while two in a row are
    // both removed and leave an empty text.
    if (text.size() <= 2) return text;
    std::string out = text;
    while (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0) out.resize(out.size() - 2);
    return out;
}

}  // namespace mainwindow
