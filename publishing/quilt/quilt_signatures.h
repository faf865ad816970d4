// quilt_signatures.h — what the quilt knows of a tile: its 16 x 16 colour sample grid and the
// ten 4 x 4 signatures taken from it (the whole tile and nine crops, the pan variants), each a
// plain block and an adjusted block blended towards its own grey. All arithmetic is integer.
#pragma once

#include <array>
#include <cstdint>

namespace publishing {

inline constexpr int kQuiltVariants = 10;
inline constexpr int kQuiltGridSide = 16;
inline constexpr int kQuiltGridBytes = kQuiltGridSide * kQuiltGridSide * 3;  // 768
inline constexpr int kQuiltSignatureSamples = 16;                            // 4 x 4

struct TQuiltRGB {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const TQuiltRGB&) const = default;
};

// The 16 x 16 sample grid: row 0 at the top, red, green, blue per pixel.
using TQuiltSampleGrid = std::array<std::uint8_t, kQuiltGridBytes>;

struct TQuiltSignature {
    std::array<std::uint8_t, kQuiltSignatureSamples * 3> samples{};  // 4 rows of 4, red, green, blue
    std::uint8_t averageRed = 0, averageGreen = 0, averageBlue = 0;  // rounded means of the samples
    std::int32_t brightness = 0;
};

struct TQuiltSignaturePair {
    TQuiltSignature plain;
    TQuiltSignature adjusted;
};
using TQuiltTileSignatures = std::array<TQuiltSignaturePair, kQuiltVariants>;

// How far a variant's crop lies from the centre, in grid cells; only distances between two
// variants of one tile are ever measured.
struct TQuiltPanOffset {
    std::int32_t first = 0, second = 0;
    bool operator==(const TQuiltPanOffset&) const = default;
};
extern const std::array<TQuiltPanOffset, kQuiltVariants> QuiltPanOffsets;

// The square region of the grid a variant's signature is taken from.
struct TQuiltVariantRegion {
    int top, left, cell;  // first row, first column, cell side (the region is 4 cells a side)
};
extern const std::array<TQuiltVariantRegion, kQuiltVariants> QuiltVariantRegions;

// (4·R + 8·G + 2·B) / 14, integer.
inline std::int32_t QuiltBrightness(std::int32_t r, std::int32_t g, std::int32_t b) {
    return (4 * r + 8 * g + 2 * b) / 14;
}
// (4·R + 8·G + 2·B) / 16, truncated: the quick form used inside the score.
inline std::int32_t QuiltQuickBrightness(std::int32_t r, std::int32_t g, std::int32_t b) {
    return (4 * r + 8 * g + 2 * b) / 16;
}
// (32·R + 64·G + 12·B) / 108, integer: the grey a block is blended towards.
inline std::int32_t QuiltGrey(std::int32_t r, std::int32_t g, std::int32_t b) {
    return (32 * r + 64 * g + 12 * b) / 108;
}

// The samples of the ten plain blocks (truncated cell means); averages and brightness are left
// for FinishQuiltSignature.
void MakePlainSignatures(const TQuiltSampleGrid& grid, TQuiltTileSignatures& signatures);
// Sets a block's rounded averages and its brightness from its samples.
void FinishQuiltSignature(TQuiltSignature& signature);
// The block blended towards its grey by `percent`, its averages and brightness computed afresh.
TQuiltSignature BlendQuiltSignature(const TQuiltSignature& plain, int percent);
// A quarter turn clockwise: new row j, column 15 - i = old row i, column j.
TQuiltSampleGrid TurnGridClockwise(const TQuiltSampleGrid& grid);

}  // namespace publishing
