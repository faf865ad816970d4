// image_fingerprint_test.cpp — the comparison of fingerprints: the presets, the early stop, the
// tolerance, brightness, grey and rotated matches, the dimension filters and the orientations.
#include <gtest/gtest.h>

#include <string>

#include "duplicates/fingerprint/image_fingerprint.h"

using namespace duplicates;

namespace {

// A fingerprint whose cell (r, c) has its own colour (no two cells alike, no symmetry).
TFingerPrint Asymmetric() {
    // Red depends on the row alone and green on the column alone, so a turn or a flip moves
    // visibly different values into every corner. The largest values are 20 + 28 * 7 = 216 and 63
    // * 3 = 189, so nothing wraps.
    TFingerPrint f;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            std::uint8_t* cell = f.Data.data() + 24 * r + 3 * c;
            cell[0] = static_cast<std::uint8_t>(20 + 28 * r);
            cell[1] = static_cast<std::uint8_t>(20 + 28 * c);
            cell[2] = static_cast<std::uint8_t>((r * 8 + c) * 3);
        }
    return f;
}

// Fractions are dropped: 216 at 60 % is 129. A percentage above 100 can exceed 255 and wrap in the
// cast.
TFingerPrint Scaled(const TFingerPrint& f, int percent) {
    TFingerPrint out;
    for (std::size_t i = 0; i < f.Data.size(); ++i)
        out.Data[i] = static_cast<std::uint8_t>(f.Data[i] * percent / 100);
    return out;
}

TFingerPrint GreyCopy(const TFingerPrint& f) {
    TFingerPrint out;
    for (int i = 0; i < 64; ++i) {
        const std::uint8_t* c = f.Data.data() + 3 * i;
        // The weights add up to 108, so the result stays within a byte. The first cell of
        // Asymmetric(), (20, 20, 0), gives 1920 / 108 = 17.
        const auto g = static_cast<std::uint8_t>((32 * c[0] + 64 * c[1] + 12 * c[2]) / 108);
        out.Data[3 * i] = out.Data[3 * i + 1] = out.Data[3 * i + 2] = g;
    }
    return out;
}

// Cells `first` .. `first + count - 1` changed by 100 in every channel.
TFingerPrint Missed(const TFingerPrint& f, int first, int count) {
    TFingerPrint out = f;
    for (int i = first; i < first + count; ++i)
        for (int ch = 0; ch < 3; ++ch) {
            auto& v = out.Data[3 * i + ch];
            // Moving towards the middle keeps the value in range: 128 to 255 become 28 to 155, and
            // 0 to 127 become 100 to 227. A change of 100 is far beyond the widest preset
            // tolerance, 33.
            v = static_cast<std::uint8_t>(v >= 128 ? v - 100 : v + 100);
        }
    return out;
}

// The closeness settings are global, so the destructor puts the close match back even when an
// assertion ends the test early. Without that, later tests would run with the wrong tolerance.
struct Preset {
    TFingerprintFlags flags;
    explicit Preset(int choice) { SetMatchCloseness(choice); }
    ~Preset() { SetMatchCloseness(kCloseMatch); }
};

int Pair(const TFingerprintFlags& flags, const TFingerPrint& reference, const TFingerPrint& candidate,
         std::uint16_t& sum, std::int32_t w1 = 640, std::int32_t h1 = 480, std::int32_t w2 = 640,
         std::int32_t h2 = 480) {
    // The normalised candidate is prepared whether or not the flags ask for brightness, since the
    // pair test takes it as an argument. The default sizes are equal, so the size filters stay out
    // of the way unless a test passes its own.
    TFingerPrint normalised;
    NormalizeFingerprintBrightness(candidate, normalised);
    return FingerprintPairMatches(flags, w1, h1, w2, h2, MakeReferenceFingerprints(flags, reference),
                                  candidate, normalised, sum);
}

TEST(Fingerprint, CloseMatchBeforeAnyChoice) {
    // These two checks read the values in force before a choice is made, so they hold only while
    // the other tests leave the close match behind them.
    EXPECT_EQ(MatchTolerance, 22);
    EXPECT_EQ(MatchThreshold, 177);
    // Each entry is the choice followed by its tolerance and threshold. A looser choice allows a
    // larger difference per channel and asks for fewer points.
    const std::pair<int, std::pair<int, int>> presets[] = {{0, {4, 186}}, {1, {22, 177}}, {2, {33, 174}}};
    for (const auto& [choice, values] : presets) {
        SetMatchCloseness(choice);
        EXPECT_EQ(MatchTolerance, values.first);
        EXPECT_EQ(MatchThreshold, values.second);
        TFingerprintFlags flags;
        std::uint16_t sum = 1;
        EXPECT_EQ(Pair(flags, Asymmetric(), Asymmetric(), sum), fmColour);
        // Nothing in this test sets MissLimit, so the value comes from the pair test: 6, 15 and 18
        // for the three choices.
        EXPECT_EQ(MissLimit, 192 - values.second);
    }
    SetMatchCloseness(kCloseMatch);
}

TEST(Fingerprint, IdenticalScoreTheMostWithNoDifference) {
    std::uint16_t sum = 99;
    // The comparison is called directly here, without the pair test that would set this limit, so
    // the test has to set it first.
    MissLimit = 192 - MatchThreshold;
    // 64 cells of 30 points make 1920, and the score is a tenth of that.
    EXPECT_EQ(CompareFingerprintsColour(Asymmetric(), Asymmetric(), sum), 192);
    EXPECT_EQ(sum, 0);
}

TEST(Fingerprint, ExactMatchStopsAtTheThirdMissedCell) {
    Preset exact(kExactMatch);
    const TFingerPrint a = Asymmetric();
    std::uint16_t sum = 0;
    // Two missed cells: 62 cells of 30 points make exactly the threshold.
    EXPECT_EQ(Pair(exact.flags, a, Missed(a, 10, 2), sum), fmColour);
    // Two cells with three channels each 100 off. The points are 62 * 30 / 10 = 186, which still
    // counts as a match, so the threshold is inclusive.
    EXPECT_EQ(sum, 600);
    // A third: misses 9 > 6, the comparison stops after cell 12 and the pair fails.
    EXPECT_EQ(Pair(exact.flags, a, Missed(a, 10, 3), sum), fmNoMatch);
    EXPECT_EQ(sum, 900);
    // Only cells 0 to 9 scored before the stop, so the result is 30 although the 51 cells after
    // cell 12 are identical. MissLimit is still the 6 left by the pair test above.
    EXPECT_EQ(CompareFingerprintsColour(a, Missed(a, 10, 3), sum), 10 * 30 / 10);
}

TEST(Fingerprint, ADifferenceOfExactlyTheToleranceMatches) {
    const TFingerPrint a = Asymmetric();
    TFingerPrint b = a;
    for (int i = 0; i < 64; ++i) {
        // Values below 128 go up and the others go down, so the shift of 22 cannot leave the byte
        // range. Blue stays equal, which makes the difference 44 a cell.
        b.Data[3 * i] = static_cast<std::uint8_t>(a.Data[3 * i] + (a.Data[3 * i] < 128 ? 22 : -22));
        b.Data[3 * i + 1] =
            static_cast<std::uint8_t>(a.Data[3 * i + 1] + (a.Data[3 * i + 1] < 128 ? 22 : -22));
    }
    std::uint16_t sum = 0;
    MissLimit = 192 - MatchThreshold;
    EXPECT_EQ(CompareFingerprintsColour(a, b, sum), 192);
    EXPECT_EQ(sum, 64 * 44);
    // One more and two channels miss in every cell.
    b.Data[0] = static_cast<std::uint8_t>(b.Data[0] + (a.Data[0] < 128 ? 1 : -1));
    b.Data[1] = static_cast<std::uint8_t>(b.Data[1] + (a.Data[1] < 128 ? 1 : -1));
    // Red and green of cell 0 are now 23 off, so that cell earns nothing: 63 * 30 / 10 = 189.
    EXPECT_EQ(CompareFingerprintsColour(a, b, sum), 189);
}

TEST(Fingerprint, TwoChannelsMatchingAndAnOddOneWithinItsResidue) {
    TFingerPrint a, b;
    a.Data.fill(100);
    b.Data.fill(100);
    // Cell 0: red and green equal, blue 40 off: residue 40 <= 44 gives 25 points.
    b.Data[2] = 60;
    // Cell 1: blue 70 off: a miss.
    b.Data[5] = 30;
    std::uint16_t sum = 0;
    MissLimit = 192 - MatchThreshold;
    // The total is 1885 points, and integer division makes it 188. Cell 1 adds nothing, because
    // its 70 is over the residue of 44.
    EXPECT_EQ(CompareFingerprintsColour(a, b, sum), (25 + 62 * 30) / 10);
    // 40 from cell 0 and 70 from cell 1: a missed cell still adds to the sum of differences.
    EXPECT_EQ(sum, 110);
}

TEST(Fingerprint, ADarkerCopyMatchesOnlyWithBrightness) {
    const TFingerPrint a = Asymmetric();
    const TFingerPrint darker = Scaled(a, 60);
    TFingerprintFlags flags;
    std::uint16_t sum = 0;
    // At 60 % a channel of 216 becomes 129, a difference of 87 against a tolerance of 22.
    EXPECT_EQ(Pair(flags, a, darker, sum), fmNoMatch);
    flags.Brightness = true;
    EXPECT_EQ(Pair(flags, a, darker, sum), fmColourBrightness);
}

TEST(Fingerprint, AGreyCopyMatchesOnlyWithWrongColouringAndThenNoColourTestIsMade) {
    const TFingerPrint a = Asymmetric();
    const TFingerPrint grey = GreyCopy(a);
    TFingerprintFlags flags;
    std::uint16_t sum = 0;
    EXPECT_EQ(Pair(flags, a, grey, sum), fmNoMatch);
    flags.Grey = true;
    EXPECT_EQ(Pair(flags, a, grey, sum), fmGrey);
    // With the grey flag even the identical copy is a grey match: the colour test is not run.
    EXPECT_EQ(Pair(flags, a, a, sum), fmGrey);
    flags.Brightness = true;
    // This copy is both grey and darker, so it needs the two flags together, and the result names
    // both.
    EXPECT_EQ(Pair(flags, a, Scaled(grey, 60), sum), fmGreyBrightness);
}

TEST(Fingerprint, OnlyRotatedRefusesThePlainCopyAndTakesAQuarterTurn) {
    const TFingerPrint a = Asymmetric();
    TFingerprintFlags flags;
    flags.RotatedOnly = true;
    std::uint16_t sum = 0;
    // Even an identical picture is refused, because the unturned position is left out of this
    // search.
    EXPECT_EQ(Pair(flags, a, a, sum), fmNoMatch);
    TFingerPrint turned;
    RotateFingerprintQuarter(a, turned);
    // The candidate turned three quarters is the reference once turned one more.
    const auto o = FingerprintOrientations(a);
    // The candidate's sides are swapped as well, as a quarter turn of a 640 x 480 picture gives
    // 480 x 640.
    EXPECT_EQ(Pair(flags, a, o[3], sum, 640, 480, 480, 640), fmColour);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(Pair(flags, a, o[5], sum), fmColour);  // a flipped copy, upside down
}

TEST(Fingerprint, Orientations) {
    const TFingerPrint a = Asymmetric();
    const auto o = FingerprintOrientations(a);
    const auto cell = [](const TFingerPrint& f, int r, int c) {
        return std::string(f.Data.begin() + 24 * r + 3 * c, f.Data.begin() + 24 * r + 3 * c + 3);
    };
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // Cell (1, 5) moves to (2, 1), and the top right corner moves to the top left, so the
            // turn is anticlockwise.
            EXPECT_EQ(cell(o[1], 7 - c, r), cell(a, r, c));  // a quarter turn
            EXPECT_EQ(cell(o[4], 7 - r, c), cell(a, r, c));  // upside down
            EXPECT_EQ(cell(o[2], 7 - r, 7 - c), cell(a, r, c));
        }
    // The top row becomes the left column read from the bottom up.
    for (int c = 0; c < 8; ++c) EXPECT_EQ(cell(o[1], 7 - c, 0), cell(a, 0, c));
    TFingerPrint back;
    // o[3] is three quarter turns, so one more must bring back the starting picture.
    RotateFingerprintQuarter(o[3], back);
    EXPECT_EQ(back, a);
    // Entries 4 to 7 are entries 0 to 3 turned upside down, in the same order.
    for (int k = 0; k < 4; ++k) {
        TFingerPrint flipped;
        FlipFingerprint(o[static_cast<std::size_t>(k)], flipped);
        EXPECT_EQ(flipped, o[static_cast<std::size_t>(k + 4)]);
    }
}

struct SizeCase {
    bool close, rotated;
    std::int32_t w1, h1, w2, h2;
    bool passes;
};

TEST(Fingerprint, SizeFilters) {
    // Without close dimensions the shapes are compared: against 100 x 100 a width of 124 or 81
    // passes, while 125 and 80 fail. With close dimensions the sides matter too: 300 against 400
    // or 225 is exactly 75 % and passes, 401 and 224 do not. A side of 0 lets the pair through in
    // both modes.
    const SizeCase cases[] = {
        {false, false, 640, 480, 640, 480, true}, {false, false, 640, 480, 480, 640, false},
        {false, false, 640, 480, 320, 240, true}, {true, false, 300, 300, 400, 400, true},
        {true, false, 300, 300, 401, 400, false}, {true, false, 300, 300, 225, 225, true},
        {true, false, 300, 300, 224, 225, false}, {false, false, 100, 100, 125, 100, false},
        {false, false, 100, 100, 124, 100, true}, {false, false, 100, 100, 81, 100, true},
        {false, false, 100, 100, 80, 100, false}, {true, false, 0, 480, 5000, 10, true},
        {false, false, 640, 480, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w1) + "x" + std::to_string(c.h1) + " " + std::to_string(c.w2) + "x" +
                     std::to_string(c.h2));
        TFingerprintFlags flags;
        flags.CloseDimensions = c.close;
        EXPECT_EQ(PassesSizeFilters(flags, c.w1, c.h1, c.w2, c.h2), c.passes);
    }
    // The pair test: 640 x 480 against 480 x 640 only with "Only Rotated Matches".
    std::uint16_t sum = 0;
    TFingerprintFlags flags;
    const TFingerPrint a = Asymmetric();
    EXPECT_EQ(Pair(flags, a, a, sum, 640, 480, 480, 640), fmNoMatch);
    flags.RotatedOnly = true;
    TFingerPrint turned;
    // o[2] is a half turn, so this makes three quarters in all, and one more quarter leads back to
    // the reference.
    RotateFingerprintQuarter(FingerprintOrientations(a)[2], turned);
    EXPECT_EQ(Pair(flags, a, turned, sum, 640, 480, 480, 640), fmColour);
}

TEST(Fingerprint, BrightnessNormalising) {
    TFingerPrint dark;
    dark.Data.fill(64);
    TFingerPrint out;
    NormalizeFingerprintBrightness(dark, out);
    // The mean of 64 gives a factor of 12800 / 64 = 200 %, and 64 * 200 / 100 = 128.
    for (auto v : out.Data) EXPECT_EQ(v, 128);
    TFingerPrint black;
    NormalizeFingerprintBrightness(black, out);  // a mean of 0 counts as 1
    for (auto v : out.Data) EXPECT_EQ(v, 0);
    TFingerPrint bright;
    bright.Data.fill(200);
    bright.Data[0] = 255;
    NormalizeFingerprintBrightness(bright, out);
    EXPECT_EQ(out.Data[1], 200 * (12800 / 200) / 100);
    // The mean is 38455 / 192, cut to 200, and the factor is 64 %. So 255 becomes 163, and the one
    // brighter channel does not shift the others.
    EXPECT_EQ(out.Data[0], 163);
}

}  // namespace
