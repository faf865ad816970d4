// quilt_letters.cpp — drawing the typewriter-letter tiles.
#include "publishing/quilt/quilt_letters.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "platform/vcl/graphics/canvas.h"

namespace publishing {

// There is no range check: n has to be 1 to 26. For example, 10 gives J, which is returned as a
// plus sign.
char QuiltLetter(int n) {
    const char c = char('A' + n - 1);
    switch (c) {
        case 'O':
            return '|';
        case 'Y':
            return '/';
        case 'J':
            return '+';
        case 'Q':
            return '.';
        case 'G':
            return '-';
        default:
            return c;
    }
}

std::vector<std::string> QuiltLetterPairs() {
    std::vector<std::string> pairs;
    pairs.reserve(kQuiltLetterTiles);
    // Starting j at i leaves out reversed pairs, giving 26 x 27 / 2 = 351 texts: AA, BA, CA and so
    // on.
    for (int i = 1; i <= 26; ++i)
        for (int j = i; j <= 26; ++j) pairs.push_back({QuiltLetter(j), QuiltLetter(i)});
    return pairs;
}

std::unique_ptr<TBitmap> DrawQuiltLetterTile(const std::string& pair, int patchWidth, int patchHeight) {
    auto tile = std::make_unique<TBitmap>(std::max(patchWidth, 1), std::max(patchHeight, 1), pf24bit);
    TCanvas& canvas = tile->Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(TRect(0, 0, tile->Width(), tile->Height()));
    canvas.Font().SetName("Courier New");
    canvas.Font().SetStyle(fsBold);
    canvas.Font().SetColor(clBlack);
    canvas.Font().SetHeight(int(std::nearbyint(patchHeight * 1.65)));
    // The clear brush keeps the second letter's background from wiping out the first.
    canvas.Brush().SetStyle(bsClear);
    const int descent = QFontMetrics(canvas.Font().ToQFont()).descent();
    for (const char c : pair) {
        // Both letters use the same rectangle, moved up by half the descent. The extra 100 below
        // leaves room for a font taller than the patch: 20 high gives 33.
        TRect rect(0, -(descent / 2), patchWidth, patchHeight + 100);
        DrawText(canvas, std::string(1, c), rect, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    }
    return tile;
}

}  // namespace publishing
