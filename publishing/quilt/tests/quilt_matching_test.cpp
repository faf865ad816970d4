// The matching of cells to tiles: tables, scores with their early stop, the candidate list, the
// choice, the variety pick and the dither errors.
#include <gtest/gtest.h>

#include <algorithm>

#include "publishing/quilt/quilt_matching.h"

namespace publishing {
namespace {

using Samples = std::array<std::uint8_t, 48>;

// Tests the matching from the bottom up: lookup tables, the score of one tile, the ranked
// candidate list, the variety rule, the dither errors and finally the whole matcher. Flat sample
// blocks keep the expected scores to simple arithmetic: a tile starts from 48 · 255 = 12240, loses
// the sum of its channel differences, and what is left is multiplied by the number of channels
// compared. Variety looks at neighbours already chosen and dither at errors already spread, so the
// cells of one matcher are taken row by row from the left.
Samples Filled(std::uint8_t v) {
    Samples s;
    s.fill(v);
    return s;
}

// Gives all variants the same samples, so no pan variant can win by its score. The blend at 0
// percent leaves the samples as they are, which makes the adjusted block equal to the plain one.
TQuiltTileSignatures TileOf(const Samples& samples) {
    TQuiltTileSignatures sig{};
    for (auto& pair : sig) {
        pair.plain.samples = samples;
        // The averages and the brightness are derived from the samples, so this has to follow the
        // assignment above.
        FinishQuiltSignature(pair.plain);
        pair.adjusted = BlendQuiltSignature(pair.plain, 0);
    }
    return sig;
}

TEST(QuiltTables, ShiftBlendAndScaleEntries) {
    const TQuiltTables tables(30);
    EXPECT_EQ(tables.Shift(100, 127), 100);       // no shift
    EXPECT_EQ(tables.Shift(0, 0), 0);             // x <= 0
    EXPECT_EQ(tables.Shift(200, 255), 255);       // limited
    EXPECT_EQ(tables.Shift(100, 127 + 32), 164);  // 255 · (100/255 + 32/128) = 163.75
    EXPECT_EQ(tables.Shift(100, 127 - 64), 0);    // 100/255 - 0.5 <= 0
    EXPECT_EQ(tables.Blend(200, 100), 170);       // (70·200 + 30·100 + 50) / 100
    EXPECT_EQ(tables.Scale(200, 50), 100);        // (50·200 + 50) / 100
    EXPECT_EQ(tables.Scale(200, 25500), 255);
    // 4.5 goes up to 5, because the added 50 rounds halves upwards; the dither code rounds halves
    // to even instead.
    EXPECT_EQ(tables.Scale(3, 150), 5);  // (450 + 50) / 100
}

struct ScoreCase {
    const char* what;
    std::uint8_t cell;
    std::uint8_t tile;
    int lastTwoDiffer;  // samples 14 and 15 of the tile set to this instead (-1: not)
    // The stop is strict: a tile is given up once even a perfect remainder would leave it below
    // this value. With 0 it cannot happen, as the differences add up to at most 12240.
    std::int32_t threshold;
    // 10 off in three channels costs 30 a sample and 480 in all. Against 587520 the first sample
    // already decides: 48 · (12240 - 30) = 586080 is too low, so 3 channels count. Against 564481
    // the bound after sample 14 is 48 · (12240 - 450) = 565920, so the tile is scored in full and
    // ends at 564480, one below the threshold.
    std::int32_t score;
};
const ScoreCase kScoreCases[] = {
    {"equal, full", 100, 100, -1, 587520, 587520},
    {"30 off, no threshold", 100, 90, -1, 0, 48 * (12240 - 480)},
    {"30 off, stops after the first sample", 100, 90, -1, 587520, 3 * (12240 - 30)},
    {"just below a reachable threshold: full", 100, 90, -1, 564481, 48 * (12240 - 480)},
    {"the last samples spoil it: stops after sample 14", 255, 255, 0, 560000, 45 * (12240 - 765)},
    {"all 255 apart: zero", 0, 255, -1, 0, 0},
};

TEST(QuiltScore, FullScoresAndTheEarlyStop) {
    const TQuiltTables tables(0);
    const TQuiltMatchSettings settings;
    for (const ScoreCase& c : kScoreCases) {
        SCOPED_TRACE(c.what);
        Samples tile = Filled(c.tile);
        if (c.lastTwoDiffer >= 0)
            for (int i = 14 * 3; i < 48; ++i) tile[std::size_t(i)] = std::uint8_t(c.lastTwoDiffer);
        const auto cell = MakeCellSignature(Filled(c.cell), false, nullptr, 0);
        EXPECT_EQ(ScoreTile(cell, {tile.data(), tile.data(), 0}, settings, tables, c.threshold), c.score);
    }
}

TEST(QuiltScore, GreyComparisonUsesTheAdjustedBlocks) {
    const TQuiltTables tables(100);
    TQuiltMatchSettings settings;
    settings.greyComparison = true;
    settings.colourPercent = 100;
    Samples red{};
    for (int i = 0; i < 16; ++i) red[std::size_t(i * 3)] = 200;
    const auto cell = MakeCellSignature(red, false, nullptr, 100);  // grey 59 in every channel
    const Samples grey = Filled(59), other = Filled(0);
    // The plain block is black and only the adjusted one equals the cell's grey of 59, so the full
    // score is reached only if the adjusted block is compared.
    EXPECT_EQ(ScoreTile(cell, {other.data(), grey.data(), 0}, settings, tables, 0), 48 * 12240);
}

TEST(QuiltScore, BrightnessShiftMovesTheTileTowardsTheCell) {
    const TQuiltTables tables(0);
    TQuiltMatchSettings settings;
    settings.brightnessPercent = 100;
    const auto cell = MakeCellSignature(Filled(150), false, nullptr, 0);
    // Only the brightness is taken from this signature; the score reads its samples through the
    // pointers.
    const TQuiltSignature tileBlock = TileOf(Filled(100))[0].plain;
    const Samples tile = Filled(100);
    // k = 100 · (150·1000/255 - 100·1000/255) / 1000 = (588 - 392) / 10 = 19; 255·(100/255 + 19/128).
    const std::int32_t shifted =
        ScoreTile(cell, {tile.data(), tile.data(), tileBlock.brightness}, settings, tables, 0);
    const std::int32_t plain =
        ScoreTile(cell, {tile.data(), tile.data(), tileBlock.brightness}, {}, tables, 0);
    EXPECT_GT(shifted, plain);
    // The shift brings 100 up to 138, so 12 is lost in each of the 48 channels instead of 50.
    EXPECT_EQ(shifted, 48 * (12240 - 48 * (150 - 138)));
}

// The score written straight from its rule with the tables, against which the matcher's own
// arithmetic must agree for every light and colour percentage and threshold.
std::int32_t ReferenceScore(const TQuiltCellSignature& cell, const Samples& tile, std::int32_t tileBrightness,
                            int p, int l, const TQuiltTables& tables, std::int32_t threshold) {
    // The sum of differences and the count of compared channels grow together, so a tile that
    // stops early is scored on the part it got through.
    std::int32_t sum = 0, compared = 0;
    // Both brightnesses are cut to whole thousandths before they are subtracted, and folding the
    // divisions together changes the result: for 2 and 1 this gives 7 - 3 = 4, while (2 - 1) ·
    // 1000 / 255 is 3.
    const int k = l * (cell.samples.brightness * 1000 / 255 - tileBrightness * 1000 / 255) / 1000;
    const int averages[3] = {cell.samples.averageRed, cell.samples.averageGreen, cell.samples.averageBlue};
    for (int i = 0; i < 16; ++i) {
        int t[3] = {tile[std::size_t(i * 3)], tile[std::size_t(i * 3 + 1)], tile[std::size_t(i * 3 + 2)]};
        // Entry 127 of the shift table means no change, so k is added to it and the result is held
        // within 0 to 255.
        if (l > 0)
            for (int& v : t) v = tables.Shift(v, std::clamp(k + 127, 0, 255));
        // Blending towards the cell's averages also changes the tile's brightness, so the ratio r
        // restores it afterwards. With p = 50, a sample of (200, 0, 0) and black averages, the
        // blend gives 100, the brightness falls from 50 to 25, r is 200 and red returns to 200.
        if (p > 0) {
            const int before = (4 * t[0] + 8 * t[1] + 2 * t[2]) / 16;
            for (int c = 0; c < 3; ++c) t[c] = tables.Blend(t[c], averages[c]);
            const int after = (4 * t[0] + 8 * t[1] + 2 * t[2]) / 16;
            // A sample blended to black has the brightness 0, and the 1 keeps the division
            // defined.
            const int r = before * 100 / std::max(1, after);
            for (int& v : t) v = std::min((r * v + 50) / 100, 255);
        }
        for (int c = 0; c < 3; ++c) sum += std::abs(cell.samples.samples[std::size_t(i * 3 + c)] - t[c]);
        compared += 3;
        // The bound assumes that the remaining samples match exactly, so a tile that could still
        // reach the threshold is not dropped. The test runs after even samples only; sample 15 is
        // therefore added without a further check.
        if (i % 2 == 0 && (12240 - sum) * 48 < threshold) break;
    }
    return compared * (12240 - sum);
}

TEST(QuiltScore, AdjustedScoresFollowTheirRule) {
    std::uint32_t seed = 12345;
    auto next = [&] {
        // The unsigned product wraps at 32 bits and the top byte gives 0 to 255. The fixed seed
        // makes a failing round repeatable, but the sequence runs on through all percentages, so
        // changing the loops changes the data of later rounds.
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 24);
    };
    for (const int p : {0, 1, 37, 50, 100})
        for (const int l : {0, 12, 90, 120}) {
            SCOPED_TRACE(testing::Message() << "P " << p << ", L " << l);
            // The tables are built for one colour percentage, so the same p has to go into the
            // settings and the cell signature as well.
            const TQuiltTables tables(p);
            TQuiltMatchSettings settings;
            settings.colourPercent = p;
            settings.brightnessPercent = l;
            for (int round = 0; round < 200; ++round) {
                Samples cellSamples, tile;
                for (auto& v : cellSamples) v = std::uint8_t(next());
                // Every third tile is dark, 0 to 31, which brings large upward shifts and small
                // blended brightnesses into the comparison.
                for (auto& v : tile) v = std::uint8_t(round % 3 == 0 ? next() / 8 : next());
                const TQuiltCellSignature cell = MakeCellSignature(cellSamples, false, nullptr, p);
                TQuiltSignature tileSignature;
                tileSignature.samples = tile;
                FinishQuiltSignature(tileSignature);
                // Odd rounds are scored in full. Even rounds take a threshold from 0 to 255 · 2300
                // = 586500, just under the full score of 587520, so the stop falls at varying
                // samples.
                const std::int32_t threshold = round % 2 ? 0 : next() * 2300;
                ASSERT_EQ(ScoreTile(cell, {tile.data(), tile.data(), tileSignature.brightness}, settings,
                                    tables, threshold),
                          ReferenceScore(cell, tile, tileSignature.brightness, p, l, tables, threshold))
                    << round;
            }
        }
}

TEST(QuiltCandidates, NewTiesGoAheadAndTheThresholdIsThe41st) {
    TQuiltCandidateList list;
    // No score is below 0, so an empty list cannot make a tile stop early.
    EXPECT_EQ(list.Threshold(), -1);
    list.Insert(100, 1, 0, false);
    list.Insert(100, 2, 4, true);
    EXPECT_EQ(list[0].tile, 2);  // the later of two equal scores first
    EXPECT_EQ(list[0].pan, QuiltPanOffsets[4]);
    EXPECT_EQ(list[0].mirror, 1);
    EXPECT_EQ(list[1].tile, 1);
    EXPECT_EQ(list.Threshold(), 0);  // the reset entries still fill the tail
    // These 47 equal scores are more than the places left behind the two 100s, so the reset
    // entries and the oldest 50s are pushed out.
    for (int t = 3; t < 50; ++t) list.Insert(50, t, 0, false);
    EXPECT_EQ(list.Threshold(), 50);
    list.Insert(49, 99, 0, false);  // below the threshold: dropped
    for (int i = 0; i < kQuiltCandidates; ++i) EXPECT_NE(list[i].tile, 99);
    EXPECT_EQ(list[2].tile, 49);  // newest 50 first
    list.Reset();
    EXPECT_EQ(list[0].score, 0);
    EXPECT_EQ(list.Threshold(), -1);
}

// A conflict needs the same tile and pan offsets too close for the level; the distance is rounded
// before it is compared.
TEST(QuiltVariety, DistancesBetweenPanOffsets) {
    const auto candidate = [](int tile, int variant) {
        TQuiltCandidate c;
        c.tile = tile;
        c.variant = variant;
        c.pan = QuiltPanOffsets[std::size_t(variant)];
        return c;
    };
    const auto choice = [](int tile, int variant) {
        return TQuiltChoice{tile, QuiltPanOffsets[std::size_t(variant)]};
    };
    // Variants 1 and 4: about 11.3 apart, beside each other at level 1 but not at level 3.
    EXPECT_FALSE(QuiltConflicts(1, candidate(5, 1), choice(5, 4)));
    EXPECT_TRUE(QuiltConflicts(3, candidate(5, 1), choice(5, 4)));
    // Variants 0 and 6: about 2.8 apart, a conflict at level 1.
    EXPECT_TRUE(QuiltConflicts(1, candidate(5, 0), choice(5, 6)));
    // Variants 0 and 1: 5.66, rounded 6: apart at level 1, a conflict at level 2.
    EXPECT_FALSE(QuiltConflicts(1, candidate(5, 0), choice(5, 1)));
    EXPECT_TRUE(QuiltConflicts(2, candidate(5, 0), choice(5, 1)));
    // Both offsets are the same here, so only the differing tile number prevents the conflict.
    EXPECT_FALSE(QuiltConflicts(4, candidate(6, 0), choice(5, 0)));  // another tile never conflicts
}

TEST(QuiltVariety, PickSkipsNeighboursAndFallsBackToThe41st) {
    TQuiltCandidateList list;
    // Inserted from the worst score to the best, so that entry t has the score 1000 - t and the
    // tile t % 3.
    for (int t = 40; t >= 0; --t) list.Insert(1000 - t, t % 3, 0, false);  // tiles 0, 1, 2, 0, 1, ...
    ASSERT_EQ(list[0].tile, 0);
    std::vector<TQuiltChoice> grid(3 * 2);
    grid[1] = {0, {}};  // above (row 0, column 1)
    grid[3] = {1, {}};  // left (row 1, column 0)
    grid[2] = {2, {}};  // above right: a neighbour at levels 2 and 4 only
    // The tiles above and to the left rule out entries 0 and 1, which leaves entry 2 as the best
    // one allowed.
    EXPECT_EQ(QuiltVarietyPick(3, list, grid, 3, 2, 1, 1), 2);
    EXPECT_EQ(list[2].tile, 2);
    EXPECT_EQ(QuiltVarietyPick(4, list, grid, 3, 2, 1, 1), kQuiltCandidates - 1);  // every tile is taken
    // Cell (0, 0) gets entry 0 although the cell to its right already holds tile 0: only
    // neighbours earlier in the matching order count.
    EXPECT_EQ(QuiltVarietyPick(3, list, grid, 3, 2, 0, 0), 0);                     // no neighbours at all
}

// An error goes 0.4 to the right, 0.4 below and 0.1 to each lower diagonal. Shares that would
// leave the grid are dropped, as at columns 0 and 2 here.
TEST(QuiltDither, ErrorsSpreadOverAThreeByTwoGrid) {
    TQuiltErrorRows rows(3);
    rows.StartRow();
    rows.Spread(0, {10, -10, 5});   // 0.4 e = 4, -4, 2; 0.1 e = 1, -1, 0.5 -> 0 (to even)
    rows.Spread(2, {20, 25, -15});  // 8, 10, -6; 2, 2.5 -> 2, -1.5 -> -2
    EXPECT_EQ(rows.Current(1), (std::array<std::int32_t, 3>{4, -4, 2}));
    EXPECT_EQ(rows.Next(0), (std::array<std::int32_t, 3>{4, -4, 2}));
    EXPECT_EQ(rows.Next(1), (std::array<std::int32_t, 3>{1 + 2, -1 + 2, 0 - 2}));
    EXPECT_EQ(rows.Next(2), (std::array<std::int32_t, 3>{8, 10, -6}));
    // Starting a row makes the next row the current one and leaves an empty row behind it, so it
    // is called once before the cells of each row.
    rows.StartRow();
    EXPECT_EQ(rows.Current(2), (std::array<std::int32_t, 3>{8, 10, -6}));
    EXPECT_EQ(rows.Next(0), (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(QuiltRoundRatio(15, 10), 2);
    EXPECT_EQ(QuiltRoundRatio(25, 10), 2);
    EXPECT_EQ(QuiltRoundRatio(-25, 10), -2);
    EXPECT_EQ(QuiltRoundRatio(-26, 10), -3);
}

// The sum of a partial region is scaled up towards 16 samples so that it compares with a cell's
// sum. Nine samples use the factor 1.77 rather than 16/9, hence 159 and not 160.
TEST(QuiltDither, TileSumsOverTheVariantsRegion) {
    const Samples tile = Filled(10);
    EXPECT_EQ(QuiltTileSums(tile.data(), 0)[0], 160);
    EXPECT_EQ(QuiltTileSums(tile.data(), 1)[0], 160);  // 4 samples x 4
    EXPECT_EQ(QuiltTileSums(tile.data(), 6)[2], 159);  // 90 x 1.77 = 159.3
}

TEST(QuiltMatcher, OneTileEverywhereAndTheVarietyFallback) {
    TQuiltMatchSettings settings;
    settings.variety = true;
    settings.varietyLevel = 3;
    TQuiltMatcher matcher({TileOf(Filled(80))}, settings, 2, 2);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            const auto r = matcher.MatchSamples(Filled(80), col, row, 0);
            EXPECT_EQ(r.tile, 0);
            if (row > 0 || col > 0) {
                // After the first cell the only tile conflicts with its neighbours, so the pick
                // falls back to the last entry. One tile cannot fill the list that far, so that
                // entry is still a reset one with the score 0, and the default tile is used.
                EXPECT_EQ(matcher.Candidates()[kQuiltCandidates - 1].score, 0);
            }
        }
}

TEST(QuiltMatcher, LaterTileWinsATieAndZeroScoresTakeTheDefault) {
    TQuiltMatcher equal({TileOf(Filled(80)), TileOf(Filled(80))}, {}, 1, 1);
    // Both tiles score the same, and the list puts a new tie ahead of the older one.
    EXPECT_EQ(equal.MatchSamples(Filled(80), 0, 0, 0).tile, 1);
    TQuiltMatcher hopeless({TileOf(Filled(255))}, {}, 1, 1);
    // Black against white scores 0. The matcher has no tile 7, so the 7 in the result can only be
    // the default passed in.
    const auto r = hopeless.MatchSamples(Filled(0), 0, 0, 7);
    EXPECT_EQ(r.tile, 7);
    EXPECT_EQ(r.variant, 0);
    EXPECT_FALSE(r.mirror);
}

TEST(QuiltMatcher, MirrorsAndPanningFindTheBetterSide) {
    // The dark column is the first in one block and the last in the other, so they are mirror
    // images. Unmirrored, 8 samples differ by 200 in three channels, which costs 4800 of the
    // 12240.
    Samples leftDark = Filled(200), rightDark = Filled(200);
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 3; ++c) {
            leftDark[std::size_t((row * 4) * 3 + c)] = 0;
            rightDark[std::size_t((row * 4 + 3) * 3 + c)] = 0;
        }
    TQuiltMatchSettings settings;
    settings.mirrorPasses = 2;
    TQuiltMatcher matcher({TileOf(rightDark)}, settings, 1, 1);
    const auto r = matcher.MatchSamples(leftDark, 0, 0, 0);
    EXPECT_TRUE(r.mirror);
    settings.mirrorPasses = 1;
    settings.variants = QuiltSearchedVariants(true, 2);
    ASSERT_EQ(settings.variants.size(), 10u);
    // Level 1 searches the whole tile and the four larger crops; level 2 adds variants 1 to 5, and
    // without panning only the whole tile is left.
    EXPECT_EQ(QuiltSearchedVariants(true, 1), (std::vector<int>{0, 6, 7, 8, 9}));
    EXPECT_EQ(QuiltSearchedVariants(false, 2), (std::vector<int>{0}));
}

TEST(QuiltMatcher, CellSamplesComeFromTheCellsRectangle) {
    TBitmap source(20, 10, pf24bit);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            std::uint8_t* p = source.ScanLine(y) + 3 * x;
            p[0] = x < 10 ? 10 : 30;  // blue
            p[1] = 20;
            p[2] = x < 10 ? 200 : 100;  // red
        }
    // The bitmap stores blue first, while the samples start with red: index 0 is the red of the
    // first sample and 47 the blue of the last.
    const Samples right = QuiltCellSamples(source, TRect(10, 0, 20, 10));
    EXPECT_EQ(right[0], 100);
    EXPECT_EQ(right[1], 20);
    EXPECT_EQ(right[47], 30);
    TQuiltMatchSettings settings;
    settings.texturize = true;
    TQuiltMatcher texture({TileOf(Filled(1)), TileOf(Filled(100))}, settings, 2, 1);
    // The texture result is tile 0 even though the default passed in is 1.
    EXPECT_EQ(texture.MatchQuiltCell(source, 1, 0, TRect(10, 0, 20, 10), 1).tile, 0);
    settings.texturize = false;
    settings.letters = true;
    TQuiltMatcher letters({TileOf(Filled(1)), TileOf(Filled(100))}, settings, 2, 1);
    EXPECT_EQ(letters.MatchQuiltCell(source, 1, 0, TRect(10, 0, 20, 10), 1).tile, 1);
}

TEST(QuiltMatcher, DitherCarriesTheErrorToTheNextCell) {
    TQuiltMatchSettings settings;
    settings.dither = true;
    TQuiltMatcher matcher({TileOf(Filled(100))}, settings, 2, 1);
    matcher.MatchSamples(Filled(110), 0, 0, 0);
    // Cell sums 16 x 110, tile sums 16 x 100: e = 160, 0.4 e = 64 to the next column's row.
    EXPECT_EQ(matcher.ErrorRows().Current(1)[0], 64);
    // The cell below receives the same 0.4 share as the cell to the right.
    EXPECT_EQ(matcher.ErrorRows().Next(0)[1], 64);
}

}  // namespace
}  // namespace publishing
