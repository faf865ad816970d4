// quilt_matching.h — which tile, which crop and which side each cell of the quilt grid is drawn
// with: the cell's 4 x 4 signature scored against every tile's signatures (with the brightness
// and colour adjustments), the 41 best kept, the best one taken or, with "More variety", the best
// one that does not repeat a neighbour; with dither the difference is carried to the next cells.
// Plain code over plain tables: the tile side is copied out of the library once per quilt.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/geometry.h"
#include "publishing/quilt/quilt_signatures.h"

namespace publishing {

inline constexpr int kQuiltCandidates = 41;
inline constexpr std::int32_t kQuiltFullDifference = 12240;  // 48 x 255

// ---- The settings read from the window ----

struct TQuiltMatchSettings {
    int colourPercent = 0;      // P
    int brightnessPercent = 0;  // L
    bool greyComparison = false;
    int mirrorPasses = 1;
    std::vector<int> variants{0};
    bool variety = false;
    int varietyLevel = 1;
    bool dither = false;
    bool texturize = false;
    bool letters = false;  // typewriter letters: the default tile alone
};

// Round(position x 100 / maximum), the percentages of the window's sliders.
int QuiltSliderPercent(int position, int maximum);
// Round(position x 100 / maximum x 1.2).
int QuiltBrightnessPercent(int position, int maximum);
// 0 only; 0, 6, 7, 8, 9 (minimal panning); 0 to 9 (maximum panning).
std::vector<int> QuiltSearchedVariants(bool panning, int panPosition);

// ---- The adjustment tables ----

class TQuiltTables {
public:
    // Builds every table for the colour percentage.
    explicit TQuiltTables(int colourPercent);
    std::uint8_t Shift(int c, int k) const { return shift_[std::size_t(c) * 256 + std::size_t(k)]; }
    // The 256 entries of one shift index k, by channel value.
    const std::uint8_t* ShiftRow(int k) const { return &shiftByK_[std::size_t(k) * 256]; }
    std::uint8_t Blend(int j, int i) const { return blend_[std::size_t(j) * 256 + std::size_t(i)]; }
    // The scale entry (r·v + 50) / 100 limited to 255, computed: 6.5 million table entries read at
    // random cost more than the arithmetic.
    static std::uint8_t Scale(int v, int r) { return std::uint8_t(std::min((r * v + 50) / 100, 255)); }
    int ColourPercent() const { return colourPercent_; }

private:
    std::vector<std::uint8_t> shift_, shiftByK_, blend_;
    int colourPercent_ = 0;
};
inline constexpr int kQuiltScaleRange = 25500;
// BuildQuiltTables: the tables of one assembly.
inline TQuiltTables BuildQuiltTables(int colourPercent) {
    return TQuiltTables(colourPercent);
}

// ---- Cell and tile sides of a score ----

struct TQuiltCellSignature {
    TQuiltSignature samples;  // the cell's own samples, averages and brightness
    TQuiltSignature grey;     // blended towards its grey by P
};
// The cell signature of 16 samples: mirrored left to right for the second pass, the dither error
// of its column added, then averaged and blended.
TQuiltCellSignature MakeCellSignature(std::array<std::uint8_t, 48> samples, bool mirrored,
                                      const std::array<std::int32_t, 3>* ditherError, int colourPercent);

// One tile variant as the score sees it.
struct TQuiltTileBlock {
    const std::uint8_t* plain;     // 48 samples
    const std::uint8_t* adjusted;  // 48 samples
    std::int32_t plainBrightness;
};
// The score of a tile variant against the cell, stopping early after every even sample once
// (12,240 - sum) x 48 falls below `threshold`.
std::int32_t ScoreTile(const TQuiltCellSignature& cell, const TQuiltTileBlock& tile,
                       const TQuiltMatchSettings& settings, const TQuiltTables& tables,
                       std::int32_t threshold);

// ---- The candidate list ----

struct TQuiltCandidate {
    std::int32_t score = 0, tile = 0;
    TQuiltPanOffset pan;
    std::uint8_t mirror = 0;
    std::int32_t variant = 0;
};

class TQuiltCandidateList {
public:
    TQuiltCandidateList() { Reset(); }
    void Reset();
    // Below the threshold: dropped; else before the first entry whose score is at most its own.
    void Insert(std::int32_t score, std::int32_t tile, std::int32_t variant, bool mirror);
    const TQuiltCandidate& operator[](int i) const { return entries_[std::size_t(i)]; }
    std::int32_t Threshold() const { return threshold_; }

private:
    std::array<TQuiltCandidate, kQuiltCandidates> entries_{};
    std::int32_t threshold_ = -1;
};

// The tiles of one variant side by side: 48 plain and 48 adjusted samples a tile, and the plain
// blocks' brightness.
struct TQuiltTileRange {
    const std::uint8_t* plain;
    const std::uint8_t* adjusted;
    const std::int32_t* brightness;
    int count;
};
// ScoreTile and Insert for tiles 0 .. count - 1 in order, each threshold taken from the list as the
// search takes it (the 41st score with "More variety", else the best so far).
void ScoreTilesInto(const TQuiltCellSignature& cell, const TQuiltTileRange& tiles, int variant, bool mirror,
                    const TQuiltMatchSettings& settings, const TQuiltTables& tables,
                    TQuiltCandidateList& list);

// ---- The variety pick ----

struct TQuiltChoice {
    std::int32_t tile = 0;
    TQuiltPanOffset pan;
};
// Whether a candidate repeats a neighbour's choice at the variety level.
bool QuiltConflicts(int level, const TQuiltCandidate& candidate, const TQuiltChoice& neighbour);
// The first of the 41 that conflicts with no neighbour of (row, column), else entry 41.
int QuiltVarietyPick(int level, const TQuiltCandidateList& list, const std::vector<TQuiltChoice>& grid,
                     int columns, int rows, int column, int row);

// ---- Dither errors ----

// Round(n / d) with halves to even, exactly.
std::int32_t QuiltRoundRatio(std::int64_t n, std::int64_t d);

class TQuiltErrorRows {
public:
    explicit TQuiltErrorRows(int columns = 0) : current_(std::size_t(columns)), next_(std::size_t(columns)) {}
    // The start of a grid row: the next row's errors become the current ones.
    void StartRow();
    // Spreads the error of a cell (per channel, cell sum minus tile sum).
    void Spread(int column, const std::array<std::int32_t, 3>& error);
    const std::array<std::int32_t, 3>& Current(int column) const { return current_[std::size_t(column)]; }
    const std::array<std::int32_t, 3>& Next(int column) const { return next_[std::size_t(column)]; }

private:
    std::vector<std::array<std::int32_t, 3>> current_, next_;
};
// The chosen tile's plain variant-0 block summed over the chosen variant's region, times its factor.
std::array<std::int32_t, 3> QuiltTileSums(const std::uint8_t* variant0Samples, int variant);

// ---- The matcher ----

struct TQuiltMatchResult {
    std::int32_t tile = 0;
    int variant = 0;
    bool mirror = false;
};

class TQuiltMatcher {
public:
    // `signatures`: every tile's signatures, the adjusted blocks made for this quilt.
    TQuiltMatcher(const std::vector<TQuiltTileSignatures>& signatures, const TQuiltMatchSettings& settings,
                  int columns, int rows);
    // MatchQuiltCell: the cell's rectangle in the source at output size; called in row order.
    TQuiltMatchResult MatchQuiltCell(TBitmap& sourceAtOutputSize, int column, int row, const TRect& cell,
                                     std::int32_t defaultTile);
    const TQuiltCandidateList& Candidates() const { return candidates_; }
    const TQuiltErrorRows& ErrorRows() const { return errors_; }
    const std::vector<TQuiltChoice>& ChoiceGrid() const { return choices_; }
    const TQuiltTables& Tables() const { return tables_; }

    // The search for one cell's 16 samples (for tests and the benchmark): MatchQuiltCell after the
    // samples are taken.
    TQuiltMatchResult MatchSamples(const std::array<std::uint8_t, 48>& samples, int column, int row,
                                   std::int32_t defaultTile);

private:
    TQuiltMatchSettings settings_;
    TQuiltTables tables_;
    int tileCount_ = 0, columns_ = 0, rows_ = 0, currentRow_ = -1;
    std::array<std::vector<std::uint8_t>, kQuiltVariants> plain_, adjusted_;
    std::array<std::vector<std::int32_t>, kQuiltVariants> brightness_;
    TQuiltCandidateList candidates_;
    std::vector<TQuiltChoice> choices_;
    TQuiltErrorRows errors_;
};

// The cell's 16 samples: its rectangle of the source resampled to 4 x 4 with the high-quality scaler.
std::array<std::uint8_t, 48> QuiltCellSamples(TBitmap& sourceAtOutputSize, const TRect& cell);

}  // namespace publishing
