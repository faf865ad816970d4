// quilt_matcher.cpp — the search of one cell over the tile tables.
#include <algorithm>

#include "publishing/quilt/quilt_matching.h"

namespace publishing {

// Copies the signatures into flat arrays for each variant, 48 bytes a tile (16 samples of 3
// colours), so tile 5 starts at byte 240. Later changes to the signatures are therefore not seen.
// Since choices_ and errors_ are sized from columns_ and rows_, the class must declare those two
// first.
TQuiltMatcher::TQuiltMatcher(const std::vector<TQuiltTileSignatures>& signatures,
                             const TQuiltMatchSettings& settings, int columns, int rows)
    : settings_(settings),
      tables_(BuildQuiltTables(settings.colourPercent)),
      tileCount_(int(signatures.size())),
      columns_(std::max(columns, 1)),
      rows_(std::max(rows, 1)),
      choices_(std::size_t(columns_) * std::size_t(rows_)),
      errors_(columns_) {
    for (int v = 0; v < kQuiltVariants; ++v) {
        plain_[v].resize(std::size_t(tileCount_) * 48);
        adjusted_[v].resize(std::size_t(tileCount_) * 48);
        brightness_[v].resize(std::size_t(tileCount_));
        for (int t = 0; t < tileCount_; ++t) {
            const TQuiltSignaturePair& pair = signatures[std::size_t(t)][std::size_t(v)];
            std::copy(pair.plain.samples.begin(), pair.plain.samples.end(), plain_[v].begin() + t * 48);
            std::copy(pair.adjusted.samples.begin(), pair.adjusted.samples.end(),
                      adjusted_[v].begin() + t * 48);
            brightness_[v][std::size_t(t)] = pair.plain.brightness;
        }
    }
}

TQuiltMatchResult TQuiltMatcher::MatchQuiltCell(TBitmap& source, int column, int row, const TRect& cell,
                                                std::int32_t defaultTile) {
    // A texture build always uses tile 0 whole and unmirrored, and letters or an empty library
    // fall back to the caller's default tile, all without scoring.
    if (settings_.texturize) return {0, 0, false};
    if (settings_.letters || tileCount_ == 0) return {defaultTile, 0, false};
    return MatchSamples(QuiltCellSamples(source, cell), column, row, defaultTile);
}

TQuiltMatchResult TQuiltMatcher::MatchSamples(const std::array<std::uint8_t, 48>& samples, int column,
                                              int row, std::int32_t defaultTile) {
    // A change of row number moves the dither errors on by one row, so all cells of a row must be
    // matched together and the rows from top to bottom.
    if (row != currentRow_) {
        errors_.StartRow();
        currentRow_ = row;
    }
    const int col = std::clamp(column, 0, columns_ - 1);
    candidates_.Reset();
    TQuiltCellSignature cell;
    for (const int v : settings_.variants) {
        // The number of passes is held to 1 or 2, and the second one scores the mirrored cell.
        for (int m = 1; m <= std::max(1, std::min(2, settings_.mirrorPasses)); ++m) {
            cell = MakeCellSignature(samples, m == 2, settings_.dither ? &errors_.Current(col) : nullptr,
                                     settings_.colourPercent);
            ScoreTilesInto(cell, {plain_[v].data(), adjusted_[v].data(), brightness_[v].data(), tileCount_},
                           v, m == 2, settings_, tables_, candidates_);
        }
    }
    TQuiltMatchResult result{defaultTile, 0, false};
    // A best score of 0 counts as no match and leaves the default tile in place.
    if (candidates_[0].score != 0)
        result = {candidates_[0].tile, candidates_[0].variant, candidates_[0].mirror != 0};
    if (settings_.variety) {
        const TQuiltCandidate& pick = candidates_[QuiltVarietyPick(settings_.varietyLevel, candidates_,
                                                                   choices_, columns_, rows_, col, row)];
        result = {pick.tile, pick.variant, pick.mirror != 0};
        // Cells to the right and below read this entry in QuiltVarietyPick, so it must hold the
        // final choice.
        if (row >= 0 && row < rows_) choices_[std::size_t(row * columns_ + col)] = {pick.tile, pick.pan};
    }
    if (settings_.dither && result.tile >= 0 && result.tile < tileCount_) {
        // The cell is the one from the last pass and may be mirrored. That only moves samples
        // about, so its colour sums are the same. They already include the error received from
        // earlier cells, which is how leftover error travels on.
        std::array<std::int32_t, 3> cellSums{0, 0, 0};
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 3; ++c)
                cellSums[std::size_t(c)] += cell.samples.samples[std::size_t(i * 3 + c)];
        // The sums are taken from the whole tile's samples, and the variant selects the region
        // within them.
        const auto tileSums = QuiltTileSums(plain_[0].data() + result.tile * 48, result.variant);
        errors_.Spread(col,
                       {cellSums[0] - tileSums[0], cellSums[1] - tileSums[1], cellSums[2] - tileSums[2]});
    }
    return result;
}

}  // namespace publishing
