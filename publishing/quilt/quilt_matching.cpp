// quilt_matching.cpp — tables, scores, the candidate list, the variety pick and the dither errors.
#include "publishing/quilt/quilt_matching.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "publishing/quilt/quilt_pictures.h"

namespace publishing {

// Halves go to the even number in the default rounding mode: position 1 of 8 is 12.5 and gives 12.
// A slider with no range gives 0 instead of a division by zero.
int QuiltSliderPercent(int position, int maximum) {
    return maximum == 0 ? 0 : int(std::nearbyint(position * 100.0 / maximum));
}

// The scale runs to 120 rather than 100, so the middle of the slider gives 60.
int QuiltBrightnessPercent(int position, int maximum) {
    return maximum == 0 ? 0 : int(std::nearbyint(position * 100.0 / maximum * 1.2));
}

// The numbers index the regions listed in QuiltTileSums: 0 is the whole tile, 1 to 5 are 2 x 2
// parts and 6 to 9 are 3 x 3 parts. Pan position 1 leaves out the small parts.
std::vector<int> QuiltSearchedVariants(bool panning, int panPosition) {
    if (!panning) return {0};
    if (panPosition == 1) return {0, 6, 7, 8, 9};
    return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

// ---- Tables ----

TQuiltTables::TQuiltTables(int colourPercent)
    : shift_(256 * 256), shiftByK_(256 * 256), blend_(256 * 256), colourPercent_(colourPercent) {
    for (int c = 0; c < 256; ++c)
        for (int k = 0; k < 256; ++k) {
            // k = 127 is the neutral shift and returns c unchanged. With c = 100 and k = 159 the
            // shift is a quarter of the range: 100 + 63.75 gives 164. Results are held within 0 to
            // 255.
            const double x = c / 255.0 + (k - 127) / 128.0;
            const std::uint8_t v = x <= 0 ? 0 : std::uint8_t(std::min(255.0, std::nearbyint(255 * x)));
            shift_[std::size_t(c) * 256 + std::size_t(k)] = v;
            // The same values with the indexes swapped, so that one shift is an unbroken row
            // indexed by colour, as Score reads it.
            shiftByK_[std::size_t(k) * 256 + std::size_t(c)] = v;
        }
    // The added 50 rounds to the nearest value. With P = 25, j = 200 and i = 100 the entry is
    // (15000 + 2500 + 50) / 100 = 175. The clamp matters only for a percentage outside 0 to 100.
    const int p = colourPercent;
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i)
            blend_[std::size_t(j) * 256 + std::size_t(i)] =
                std::uint8_t(std::clamp(((100 - p) * j + p * i + 50) / 100, 0, 255));
}

// ---- Cell signature and score ----

TQuiltCellSignature MakeCellSignature(std::array<std::uint8_t, 48> samples, bool mirrored,
                                      const std::array<std::int32_t, 3>* ditherError, int colourPercent) {
    // Column 0 is exchanged with 3 and column 1 with 2. Going on past the second column would swap
    // them back.
    if (mirrored)
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 2; ++col)
                for (int c = 0; c < 3; ++c)
                    std::swap(samples[(row * 4 + col) * 3 + c], samples[(row * 4 + 3 - col) * 3 + c]);
    // The error is a sum over 16 samples, so each sample receives a sixteenth of it. An error of
    // 40 adds 2.5: 101 becomes 104 and 100 becomes 102, as halves go to the even number.
    if (ditherError)
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 3; ++c) {
                // Round(value + e / 16): the sixteenth is exact in binary, so only halves are ties.
                const double v = std::nearbyint(samples[i * 3 + c] + (*ditherError)[std::size_t(c)] / 16.0);
                samples[i * 3 + c] = std::uint8_t(std::clamp(v, 0.0, 255.0));
            }
    TQuiltCellSignature cell;
    cell.samples.samples = samples;
    // This follows the mirroring and the dither error, so the averages and the brightness describe
    // the samples that are really compared.
    FinishQuiltSignature(cell.samples);
    cell.grey = BlendQuiltSignature(cell.samples, colourPercent);
    return cell;
}

namespace {

// floor(n / d) for 0 <= n <= 25,500 and 1 <= d <= 255 as (n x m) >> 24, m = ceil(2^24 / d): the
// error n (m d - 2^24) / (d 2^24) stays below 1/255, the least distance of n / d from the next
// integer, so the quotient is exact.
struct TQuotients {
    // Entry 0 stays 0, so callers must pass a divisor of at least 1.
    std::array<std::uint32_t, 256> m{};
    TQuotients() {
        for (std::uint32_t d = 1; d < 256; ++d) m[d] = ((1u << 24) + d - 1) / d;
    }
    // For 100 / 3 the factor is 5592406, and the product shifted by 24 bits gives 33. The product
    // needs 64 bits, since 25,500 times 2^24 does not fit in 32.
    int Divide(int n, int d) const { return int((std::uint64_t(n) * m[std::size_t(d)]) >> 24); }
};
const TQuotients kQuotients;

// What a score needs of the cell, worked out once a cell pass.
struct TCellScorer {
    const std::uint8_t* samples;  // the cell's samples, or its grey copy
    int light, cellBrightness;    // L and the cell brightness x 1000 div 255
    // The tint formula split into its fixed parts, rounding included. With P = 30 and an average
    // red of 200, keep is 70 and towards0 is 6050, so a tile value of 100 becomes (7000 + 6050) /
    // 100 = 130.
    int keep, towards0, towards1, towards2;
    const TQuiltTables* tables;
};

// The scorer points into the cell and the tables without copying them, so both must outlive it.
TCellScorer ScorerFor(const TQuiltCellSignature& cell, const TQuiltMatchSettings& settings,
                      const TQuiltTables& tables) {
    const int p = settings.colourPercent;
    return {settings.greyComparison ? cell.grey.samples.data() : cell.samples.samples.data(),
            settings.brightnessPercent,
            cell.samples.brightness * 1000 / 255,
            100 - p,
            p * cell.samples.averageRed + 50,
            p * cell.samples.averageGreen + 50,
            p * cell.samples.averageBlue + 50,
            &tables};
}

// The comparison of 16 samples, the tile's lit (Light) and tinted (Tint) towards the cell first.
// The blend and scale entries are computed with the tables' own integer formulas,
// ((100 - P) j + P i + 50) / 100 and min((r v + 50) / 100, 255); a blend of values within
// 0..255 never leaves that range. `tileBrightness` is the tile's brightness x 1000 div 255.
template <bool Light, bool Tint>
inline std::int32_t Score(const TCellScorer& c, const std::uint8_t* tile, int tileBrightness,
                          std::int32_t threshold) {
    std::int32_t sum = 0, compared = 0;
    const std::uint8_t* shift = nullptr;
    // Equal brightness gives the neutral row 127. With a light of 60, a cell at 800 and a tile at
    // 500, the row is 60 * 300 / 1000 + 127 = 145, which brightens the tile.
    if constexpr (Light)
        shift = c.tables->ShiftRow(
            std::clamp(c.light * (c.cellBrightness - tileBrightness) / 1000 + 127, 0, 255));
    const std::uint8_t* cell = c.samples;
    for (int i = 0; i < 16; ++i, cell += 3, tile += 3) {
        unsigned t0 = tile[0], t1 = tile[1], t2 = tile[2];
        if constexpr (Light) {
            t0 = shift[t0];
            t1 = shift[t1];
            t2 = shift[t2];
        }
        if constexpr (Tint) {
            // The tint must not change how bright the sample looks, so its weighted brightness is
            // taken before and after, and the colours are scaled by the ratio in percent. A drop
            // from 120 to 90 is undone by r = 133.
            const unsigned before = (4 * t0 + 8 * t1 + 2 * t2) / 16;
            t0 = (unsigned(c.keep) * t0 + unsigned(c.towards0)) / 100;
            t1 = (unsigned(c.keep) * t1 + unsigned(c.towards1)) / 100;
            t2 = (unsigned(c.keep) * t2 + unsigned(c.towards2)) / 100;
            const unsigned after = (4 * t0 + 8 * t1 + 2 * t2) / 16;
            // A sample that is black after the tint would divide by zero, hence the lower limit of
            // 1.
            const unsigned r = unsigned(kQuotients.Divide(int(before * 100), int(std::max(1u, after))));
            t0 = std::min((r * t0 + 50) / 100, 255u);
            t1 = std::min((r * t1 + 50) / 100, 255u);
            t2 = std::min((r * t2 + 50) / 100, 255u);
        }
        sum += std::abs(cell[0] - int(t0)) + std::abs(cell[1] - int(t1)) + std::abs(cell[2] - int(t2));
        compared += 3;
        // The sum can only grow, so this product is the highest score the tile can still reach.
        // Once it falls below the threshold the tile is given up. The test runs after every other
        // sample, and a possible tie is compared to the end.
        if ((i & 1) == 0 && (kQuiltFullDifference - sum) * 48 < threshold) break;
    }
    // A tile given up early has compared fewer than 48 values, so its result is a partial score
    // and must not be read as its true one.
    return compared * (kQuiltFullDifference - sum);
}

template <bool Light, bool Tint>
void ScoreAll(const TCellScorer& c, const TQuiltTileRange& tiles, bool grey, int variant, bool mirror,
              bool variety, TQuiltCandidateList& list) {
    const std::uint8_t* samples = grey ? tiles.adjusted : tiles.plain;
    for (int t = 0; t < tiles.count; ++t) {
        // Read again for each tile, because every insertion can raise it. Without variety only the
        // first entry is used, so tiles that cannot reach it are cut short. Their partial scores
        // may still enter lower places, which does no harm there. With variety every place counts,
        // so the last entry sets the limit.
        const std::int32_t threshold = variety ? list[kQuiltCandidates - 1].score : list[0].score;
        const std::int32_t s = Score<Light, Tint>(c, samples + std::size_t(t) * 48,
                                                  Light ? tiles.brightness[t] * 1000 / 255 : 0, threshold);
        if (s >= list.Threshold()) list.Insert(s, t, variant, mirror);
    }
}

}  // namespace

// Scores a single tile with the same choice of samples, light and tint as ScoreTilesInto, so a
// change to one must be made in the other. The grey comparison uses the adjusted samples with
// neither light nor tint.
std::int32_t ScoreTile(const TQuiltCellSignature& cell, const TQuiltTileBlock& tile,
                       const TQuiltMatchSettings& settings, const TQuiltTables& tables,
                       std::int32_t threshold) {
    const TCellScorer c = ScorerFor(cell, settings, tables);
    if (settings.greyComparison) return Score<false, false>(c, tile.adjusted, 0, threshold);
    const int b = tile.plainBrightness * 1000 / 255;
    const bool light = settings.brightnessPercent > 0, tint = settings.colourPercent > 0;
    if (light && tint) return Score<true, true>(c, tile.plain, b, threshold);
    if (light) return Score<true, false>(c, tile.plain, b, threshold);
    if (tint) return Score<false, true>(c, tile.plain, b, threshold);
    return Score<false, false>(c, tile.plain, b, threshold);
}

void ScoreTilesInto(const TQuiltCellSignature& cell, const TQuiltTileRange& tiles, int variant, bool mirror,
                    const TQuiltMatchSettings& settings, const TQuiltTables& tables,
                    TQuiltCandidateList& list) {
    const TCellScorer c = ScorerFor(cell, settings, tables);
    const bool grey = settings.greyComparison;
    // Light and tint are decided once for the whole pass and select a compiled version of the
    // loop, so no setting is tested for each sample.
    const bool light = !grey && settings.brightnessPercent > 0, tint = !grey && settings.colourPercent > 0;
    const bool variety = settings.variety;
    if (light && tint)
        ScoreAll<true, true>(c, tiles, grey, variant, mirror, variety, list);
    else if (light)
        ScoreAll<true, false>(c, tiles, grey, variant, mirror, variety, list);
    else if (tint)
        ScoreAll<false, true>(c, tiles, grey, variant, mirror, variety, list);
    else
        ScoreAll<false, false>(c, tiles, grey, variant, mirror, variety, list);
}

// ---- Candidates ----

void TQuiltCandidateList::Reset() {
    entries_.fill(TQuiltCandidate{});
    // Starting below zero lets even a score of 0 enter the list. The list must be reset before
    // each cell, or candidates of the previous cell would compete.
    threshold_ = -1;
}

void TQuiltCandidateList::Insert(std::int32_t score, std::int32_t tile, std::int32_t variant, bool mirror) {
    if (score < threshold_) return;
    // Entries with a strictly higher score stay in front, so a new score equal to an old one goes
    // before it. If tiles 3 and 7 tie within a pass, 7 ends up ahead.
    int at = 0;
    while (at < kQuiltCandidates && entries_[std::size_t(at)].score > score) ++at;
    if (at >= kQuiltCandidates) return;
    // The entries move down starting from the end so that none is overwritten before it is copied.
    // The last one drops out.
    for (int i = kQuiltCandidates - 1; i > at; --i) entries_[std::size_t(i)] = entries_[std::size_t(i - 1)];
    entries_[std::size_t(at)] = {score, tile, QuiltPanOffsets[std::size_t(variant)],
                                 std::uint8_t(mirror ? 1 : 0), variant};
    threshold_ = entries_[kQuiltCandidates - 1].score;
}

// ---- Variety ----

bool QuiltConflicts(int level, const TQuiltCandidate& candidate, const TQuiltChoice& neighbour) {
    // Different tiles never conflict. From level 3 the same tile always does. Below that, the
    // distance between the two pan offsets decides, and mirroring plays no part.
    if (candidate.tile != neighbour.tile) return false;
    if (level >= 3) return true;
    const double dx = candidate.pan.first - neighbour.pan.first,
                 dy = candidate.pan.second - neighbour.pan.second;
    // Offsets 3 apart both ways give 4.24, rounded to 4, which conflicts at level 1. Offsets 4
    // apart both ways give 5.66, rounded to 6, which conflicts only at level 2.
    const double distance = std::nearbyint(std::sqrt(dx * dx + dy * dy));
    return distance <= (level == 1 ? 4 : 6);
}

int QuiltVarietyPick(int level, const TQuiltCandidateList& list, const std::vector<TQuiltChoice>& grid,
                     int columns, int rows, int column, int row) {
    std::vector<const TQuiltChoice*> neighbours;
    const auto add = [&](int r, int c) {
        if (r >= 0 && r < rows && c >= 0 && c < columns)
            neighbours.push_back(&grid[std::size_t(r * columns + c)]);
    };
    // Only cells matched earlier are looked at, above and to the left, with the upper diagonals
    // added at levels 2 and 4. This relies on cells being matched row by row from the left.
    add(row - 1, column);
    add(row, column - 1);
    if (level == 2 || level == 4) {
        add(row - 1, column - 1);
        add(row - 1, column + 1);
    }
    // The candidates are sorted by score, so the first one without a conflict is also the best one
    // allowed.
    for (int i = 0; i < kQuiltCandidates; ++i) {
        const bool conflicts = std::any_of(neighbours.begin(), neighbours.end(), [&](const TQuiltChoice* n) {
            return QuiltConflicts(level, list[i], *n);
        });
        if (!conflicts) return i;
    }
    // When every candidate conflicts, the last and lowest scored entry is taken, even though it
    // conflicts too.
    return kQuiltCandidates - 1;
}

// ---- Dither errors ----

std::int32_t QuiltRoundRatio(std::int64_t n, std::int64_t d) {
    // Rounds to the nearest integer with halves going to the even one, for either sign; d must not
    // be 0. For -5 / 10 the floor step gives q = -1 and r = 5, and the tie moves the odd q up to
    // 0.
    if (d < 0) n = -n, d = -d;
    std::int64_t q = n / d, r = n % d;
    if (r < 0) r += d, --q;  // floor division
    if (2 * r > d || (2 * r == d && (q & 1) != 0)) ++q;
    return std::int32_t(q);
}

void TQuiltErrorRows::StartRow() {
    // What the finished row passed down becomes the error of the new row. The lower row must then
    // be cleared, or the old errors would be counted again.
    current_ = next_;
    std::fill(next_.begin(), next_.end(), std::array<std::int32_t, 3>{0, 0, 0});
}

void TQuiltErrorRows::Spread(int column, const std::array<std::int32_t, 3>& error) {
    const int columns = int(current_.size());
    for (int c = 0; c < 3; ++c) {
        // Four tenths go right, one below left, four below and one below right. Each share is
        // rounded by itself, so they need not add up exactly: an error of 25 passes on 10 + 2 + 10
        // + 2 = 24. Shares that fall outside the grid are dropped.
        const std::int32_t four = QuiltRoundRatio(4 * std::int64_t(error[std::size_t(c)]), 10);
        const std::int32_t one = QuiltRoundRatio(error[std::size_t(c)], 10);
        if (column + 1 < columns) current_[std::size_t(column + 1)][std::size_t(c)] += four;
        if (column - 1 >= 0) next_[std::size_t(column - 1)][std::size_t(c)] += one;
        next_[std::size_t(column)][std::size_t(c)] += four;
        if (column + 1 < columns) next_[std::size_t(column + 1)][std::size_t(c)] += one;
    }
}

std::array<std::int32_t, 3> QuiltTileSums(const std::uint8_t* samples, int variant) {
    struct Region {
        int top, left, side;
        float factor;
    };
    // The factor brings each region up to the weight of 16 samples, so its sums compare with a
    // whole cell's: 4 samples times 4, or 9 times 1.77. A 3 x 3 region of value 100 gives 1593,
    // close to the 1600 of a full tile.
    static constexpr Region kRegions[kQuiltVariants] = {
        {0, 0, 4, 1.0f}, {0, 0, 2, 4.0f},  {0, 2, 2, 4.0f},  {2, 0, 2, 4.0f},  {2, 2, 2, 4.0f},
        {1, 1, 2, 4.0f}, {0, 0, 3, 1.77f}, {0, 1, 3, 1.77f}, {1, 0, 3, 1.77f}, {1, 1, 3, 1.77f},
    };
    const Region& region = kRegions[std::clamp(variant, 0, kQuiltVariants - 1)];
    std::array<std::int32_t, 3> sums{0, 0, 0};
    for (int r = region.top; r < region.top + region.side; ++r)
        for (int c = region.left; c < region.left + region.side; ++c)
            for (int k = 0; k < 3; ++k) sums[std::size_t(k)] += samples[(r * 4 + c) * 3 + k];
    for (auto& s : sums) s = std::int32_t(std::nearbyint(double(s) * double(region.factor)));
    return sums;
}

// ---- Cell samples ----

std::array<std::uint8_t, 48> QuiltCellSamples(TBitmap& source, const TRect& cell) {
    std::array<std::uint8_t, 48> samples{};
    // The cell is clipped to the picture, so cells over the edge are sampled from the part inside.
    const TRect r(std::max(0, cell.Left), std::max(0, cell.Top), std::min(source.Width(), cell.Right),
                  std::min(source.Height(), cell.Bottom));
    // A cell wholly outside the picture, or a picture that is not 24 bit, gives all zero samples,
    // which is black. The copy below relies on 3 bytes a pixel.
    if (r.Right <= r.Left || r.Bottom <= r.Top || source.PixelFormat() != pf24bit) return samples;
    TBitmap part(r.Right - r.Left, r.Bottom - r.Top, pf24bit);
    for (int y = 0; y < part.Height(); ++y)
        std::copy_n(source.ScanLine(r.Top + y) + 3 * r.Left, 3 * part.Width(), part.ScanLine(y));
    const auto small = QuiltResample(part, 4, 4);
    if (!small) return samples;
    for (int y = 0; y < 4; ++y) {
        const std::uint8_t* row = small->ScanLine(y);
        for (int x = 0; x < 4; ++x) {
            // Scan lines store blue first, while the samples hold red first, so the outer two
            // bytes change places.
            samples[(y * 4 + x) * 3] = row[3 * x + 2];
            samples[(y * 4 + x) * 3 + 1] = row[3 * x + 1];
            samples[(y * 4 + x) * 3 + 2] = row[3 * x];
        }
    }
    return samples;
}

}  // namespace publishing
