// quilt_letters.h — the 351 typewriter-letter tiles: every pair of capitals, the second letter
// overprinted on the first in bold "Courier New" (Liberation Mono through fontconfig), with five
// letters replaced by signs (O "|", Y "/", J "+", Q ".", G "-").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"

namespace publishing {

inline constexpr int kQuiltLetterTiles = 351;

// The n-th capital (1 = A), or its replacement sign.
char QuiltLetter(int n);
// The texts of the 351 tiles in tile order: for i = 1..26, j = i..26, letter(j) then letter(i).
std::vector<std::string> QuiltLetterPairs();
// One tile: patch width x patch height, white, the two characters drawn into the same rectangle.
std::unique_ptr<TBitmap> DrawQuiltLetterTile(const std::string& pair, int patchWidth, int patchHeight);

}  // namespace publishing
