// image_fingerprint.cpp — fingerprint copies, comparisons, filters and the pair test.
#include "duplicates/fingerprint/image_fingerprint.h"

#include <algorithm>
#include <cstdlib>

#include "platform/vcl/graphics/bitmap.h"

namespace duplicates {

// Decides whether two pictures look alike by comparing grids of 64 colour cells. A bitmap is read
// into a grid, copies of it are made (brightness-scaled, grey, turned, flipped), and a pair test
// runs the cheap size filters before scoring cells. The tolerance, threshold and miss limit are
// program-wide variables: the closeness choice sets the first two, and each orientation tested
// derives the third from the threshold before the comparison loops read it.
std::uint16_t MatchTolerance = 22;
std::uint16_t MatchThreshold = 177;
// A missed cell costs 3 of the 192 points, so this is the loss a pair can bear and still reach the
// threshold. At 177 the limit is 15: five missed cells leave 177, a sixth leaves at most 174.
std::uint16_t MissLimit = 192 - 177;

namespace {

constexpr int kCells = 64;

// The weights add up to 108, so the result stays within a byte: white gives 108 * 255 / 108 = 255.
int GreyOf(const std::uint8_t* cell) {
    return (32 * cell[0] + 64 * cell[1] + 12 * cell[2]) / 108;
}

std::uint8_t ClampToByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

// MissLimit is left alone here; FingerprintsMatch derives it again from the new threshold before
// it compares.
void SetMatchCloseness(int choice) {
    switch (choice) {
        case kExactMatch:
            MatchTolerance = 4;
            MatchThreshold = 186;
            break;
        case kCloseMatch:
            MatchTolerance = 22;
            MatchThreshold = 177;
            break;
        case kLooseMatch:
            MatchTolerance = 33;
            MatchThreshold = 174;
            break;
        default:
            break;
    }
}

void ReadFingerprintFromBitmap(const TBitmap& bitmap, TFingerPrint& fingerprint) {
    // Clearing first means that a bitmap that is too small or not 24-bit leaves an all-zero
    // fingerprint, not the previous contents. Of a larger bitmap only the top left 8 x 8 pixels
    // are read.
    ClearFingerprint(fingerprint);
    if (bitmap.Width() < 8 || bitmap.Height() < 8 || bitmap.PixelFormat() != pf24bit) return;
    for (int y = 0; y < 8; ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < 8; ++x) {
            // Rows hold blue, green, red; the colour value's low byte is red.
            std::uint8_t* cell = fingerprint.Data.data() + 24 * y + 3 * x;
            cell[0] = row[3 * x + 2];
            cell[1] = row[3 * x + 1];
            cell[2] = row[3 * x];
        }
    }
}

void ClearFingerprint(TFingerPrint& fingerprint) {
    fingerprint.Data.fill(0);
}

void NormalizeFingerprintBrightness(const TFingerPrint& source, TFingerPrint& normalised) {
    // The channel sums are 16-bit (64 cells of at most 255 fit).
    std::uint16_t sums[3] = {0, 0, 0};
    for (int i = 0; i < kCells; ++i)
        for (int ch = 0; ch < 3; ++ch)
            sums[ch] = static_cast<std::uint16_t>(sums[ch] + source.Data[3 * i + ch]);
    // Each channel mean is rounded down before the three are averaged. An all-black picture would
    // give 0 and a division by zero below, hence the 1.
    int mean = (sums[0] / 64 + sums[1] / 64 + sums[2] / 64) / 3;
    if (mean == 0) mean = 1;
    // The factor is a percentage: a mean of 100 gives 128, so a byte of 50 becomes 64, while 200
    // comes to 256 and is clamped to 255.
    const int factor = 12800 / mean;
    for (std::size_t i = 0; i < source.Data.size(); ++i)
        normalised.Data[i] = ClampToByte(source.Data[i] * factor / 100);
}

void MakeGreyFingerprint(const TFingerprintFlags& flags, const TFingerPrint& fingerprint, TFingerPrint& grey,
                         TFingerPrint& greyNormalised) {
    if (!flags.Grey) return;
    for (int i = 0; i < kCells; ++i) {
        const auto g = static_cast<std::uint8_t>(GreyOf(fingerprint.Data.data() + 3 * i));
        grey.Data[3 * i] = grey.Data[3 * i + 1] = grey.Data[3 * i + 2] = g;
    }
    // Needs the grey cells written above, since it scales the grey copy and not the colours.
    NormalizeFingerprintBrightness(grey, greyNormalised);
}

void RotateFingerprintQuarter(const TFingerPrint& source, TFingerPrint& rotated) {
    // Built in a local and copied at the end, so source and rotated may be the same object. The
    // top right cell (0, 7) goes to (0, 0), a quarter turn anticlockwise.
    TFingerPrint out;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            std::copy_n(source.Data.begin() + 24 * r + 3 * c, 3, out.Data.begin() + 24 * (7 - c) + 3 * r);
    rotated = out;
}

void FlipFingerprint(const TFingerPrint& source, TFingerPrint& flipped) {
    TFingerPrint out;
    for (int r = 0; r < 8; ++r)
        std::copy_n(source.Data.begin() + 24 * r, 24, out.Data.begin() + 24 * (7 - r));
    flipped = out;
}

std::array<TFingerPrint, 8> FingerprintOrientations(const TFingerPrint& fingerprint) {
    std::array<TFingerPrint, 8> o;
    o[0] = fingerprint;
    // Each turn starts from the one before, and the flips need all four turns finished, so the
    // order of the two loops matters.
    for (int k = 0; k < 3; ++k) RotateFingerprintQuarter(o[k], o[k + 1]);
    for (int k = 0; k < 4; ++k) FlipFingerprint(o[k], o[k + 4]);
    return o;
}

int CompareFingerprintsColour(const TFingerPrint& reference, const TFingerPrint& candidate,
                              std::uint16_t& sum) {
    // Locals throughout: the search runs this for every pair of pictures.
    const int tolerance = MatchTolerance;
    const int missLimit = MissLimit;
    const std::uint8_t* a = reference.Data.data();
    const std::uint8_t* b = candidate.Data.data();
    int points = 0, misses = 0;
    // At most 64 * 3 * 255 = 48,960, so the cast to 16 bits at the end loses nothing.
    unsigned total = 0;
    for (int i = 0; i < kCells; ++i, a += 3, b += 3) {
        const int d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
        const int m0 = std::abs(d0), m1 = std::abs(d1), m2 = std::abs(d2);
        total += static_cast<unsigned>(m0 + m1 + m2);
        const bool k0 = m0 <= tolerance, k1 = m1 <= tolerance, k2 = m2 <= tolerance;
        const int matched = k0 + k1 + k2;
        bool miss = false;
        if (matched == 3) {
            // Points are kept in tenths: 64 full cells give 1,920, which is returned as 192. A
            // cell with one odd channel earns 2.5 points without counting as a miss, so a score
            // can end below the threshold with no early stop.
            points += 30;
        } else if (matched == 2) {
            // The odd channel against the mean of the two that matched (shift: rounds down).
            const int odd = !k0 ? d0 : !k1 ? d1 : d2;
            const int matchedTotal = (k0 ? d0 : 0) + (k1 ? d1 : 0) + (k2 ? d2 : 0);
            // Measures how far the odd channel strays from the shift the other two share. With
            // tolerance 22 and differences 10, 14 and 50, the mean is 12 and the residue 38,
            // within 44, so the cell earns 25; with -10, -14 and 50 the residue is 62 and the cell
            // is a miss.
            const int residue = odd - (matchedTotal >> 1);
            if (std::abs(residue) <= tolerance + 22)
                points += 25;
            else
                miss = true;
        } else {
            miss = true;
        }
        if (miss) {
            misses += 3;
            // Past the limit the threshold is out of reach, so the remaining cells are skipped;
            // score and sum then cover only the cells seen so far.
            if (misses > missLimit) break;
        }
    }
    sum = static_cast<std::uint16_t>(total);
    return points / 10;
}

int CompareFingerprintsGrey(const TFingerPrint& referenceGrey, const TFingerPrint& candidate,
                            std::uint16_t& sum) {
    const int tolerance = MatchTolerance;
    const int missLimit = MissLimit;
    int points = 0, misses = 0;
    unsigned total = 0;
    for (int i = 0; i < kCells; ++i) {
        // The reference already holds its grey value in all three channels, so one is enough; the
        // candidate's is worked out here. The sum gets one difference per cell, not three, so grey
        // and colour sums are on different scales.
        const int d = GreyOf(candidate.Data.data() + 3 * i) - referenceGrey.Data[3 * i];
        total += static_cast<unsigned>(std::abs(d));
        if (std::abs(d) <= tolerance) {
            points += 3;
        } else {
            misses += 3;
            if (misses > missLimit) break;
        }
    }
    sum = static_cast<std::uint16_t>(total);
    return points;
}

TReferenceFingerprints MakeReferenceFingerprints(const TFingerprintFlags& flags,
                                                 const TFingerPrint& fingerprint) {
    TReferenceFingerprints r;
    r.Colour = fingerprint;
    // Made whatever the flags say, while the grey copies depend on the grey flag. The tests must
    // therefore get the same grey setting as was used here.
    NormalizeFingerprintBrightness(fingerprint, r.Normalised);
    MakeGreyFingerprint(flags, fingerprint, r.Grey, r.GreyNormalised);
    return r;
}

int TestColourMatch(const TFingerprintFlags& flags, const TReferenceFingerprints& reference,
                    const TFingerPrint& candidate, const TFingerPrint& candidateNormalised,
                    std::uint16_t& sum) {
    if (CompareFingerprintsColour(reference.Colour, candidate, sum) >= MatchThreshold) return fmColour;
    // The second comparison overwrites sum, so after a brightness match or a failure it belongs to
    // the normalised copies. Without the brightness flag candidateNormalised is never read.
    if (flags.Brightness &&
        CompareFingerprintsColour(reference.Normalised, candidateNormalised, sum) >= MatchThreshold)
        return fmColourBrightness;
    return fmNoMatch;
}

int TestGreyMatch(const TFingerprintFlags& flags, const TReferenceFingerprints& reference,
                  const TFingerPrint& candidate, const TFingerPrint& candidateNormalised,
                  std::uint16_t& sum) {
    if (CompareFingerprintsGrey(reference.Grey, candidate, sum) >= MatchThreshold) return fmGrey;
    if (flags.Brightness &&
        CompareFingerprintsGrey(reference.GreyNormalised, candidateNormalised, sum) >= MatchThreshold)
        return fmGreyBrightness;
    return fmNoMatch;
}

bool FingerprintsMatch(const TFingerprintFlags& flags, const TReferenceFingerprints& reference,
                       const TFingerPrint& candidate, const TFingerPrint& candidateNormalised, int& kind,
                       std::uint16_t& sum) {
    // Must come before the tests, because the comparison loops read MissLimit and the threshold
    // may have changed since the last pair.
    MissLimit = static_cast<std::uint16_t>(192 - MatchThreshold);
    kind = flags.Grey ? TestGreyMatch(flags, reference, candidate, candidateNormalised, sum)
                      : TestColourMatch(flags, reference, candidate, candidateNormalised, sum);
    return kind != fmNoMatch;
}

bool PassesSizeFilters(const TFingerprintFlags& flags, std::int32_t w1, std::int32_t h1, std::int32_t w2,
                       std::int32_t h2) {
    // Besides letting unknown sizes through, this keeps the ratio divisions below from dividing by
    // zero.
    if (w1 == 0 || h1 == 0 || w2 == 0 || h2 == 0) return true;
    if (flags.CloseDimensions &&
        (w2 > (4 * w1) / 3 || h2 > (4 * h1) / 3 || w2 < (3 * w1) / 4 || h2 < (3 * h1) / 4))
        return false;
    // Sides up to 20 million pixels keep the ratios in 32 bits (the cheaper division, per pair).
    constexpr std::int32_t kSmall = 20000000;
    if (w1 < kSmall && w2 < kSmall && w1 > -kSmall && w2 > -kSmall) {
        // Ratios are width as a percentage of height, rounded down. A reference of 800 x 600 gives
        // 133, so the candidate's must lie from 107 to 165: 1024 x 768 (133) passes, 1000 x 1000
        // (100) does not.
        const std::int32_t r1 = (100 * w1) / h1, r2 = (100 * w2) / h2;
        return (4 * r1) / 5 < r2 && r2 < (5 * r1) / 4;
    }
    const std::int64_t r1 = (100 * static_cast<std::int64_t>(w1)) / h1;
    const std::int64_t r2 = (100 * static_cast<std::int64_t>(w2)) / h2;
    return (4 * r1) / 5 < r2 && r2 < (5 * r1) / 4;
}

namespace {
int PairMatches(const TFingerprintFlags& flags, std::int32_t w1, std::int32_t h1, std::int32_t w2,
                std::int32_t h2, const TReferenceFingerprints& reference, const TFingerPrint& candidate,
                const TFingerPrint& candidateNormalised, std::uint16_t& sum) {
    // A pair turned away by the filters reports 0, as no comparison has run.
    sum = 0;
    int kind = fmNoMatch;
    if (!flags.RotatedOnly) {
        if (!PassesSizeFilters(flags, w1, h1, w2, h2)) return fmNoMatch;
        FingerprintsMatch(flags, reference, candidate, candidateNormalised, kind, sum);
        return kind;
    }
    // The second call swaps the candidate's sides for quarter turns: 800 x 600 against 600 x 800
    // fails as it stands (133 against 75) but passes swapped. Passing either way admits all seven
    // turned orientations.
    if (!PassesSizeFilters(flags, w1, h1, w2, h2) && !PassesSizeFilters(flags, w1, h1, h2, w2))
        return fmNoMatch;
    const auto colour = FingerprintOrientations(candidate);
    std::array<TFingerPrint, 8> normalised{};
    // Turning the normalised copy equals normalising the turned one, since the mean ignores cell
    // order. Without the flag the zero-filled copies are passed along but not read.
    if (flags.Brightness) normalised = FingerprintOrientations(candidateNormalised);
    // A candidate that matches as it is (an untouched copy, or a picture that looks the same
    // turned, as an even texture does) is no turned copy: only turned matches are reported.
    if (PassesSizeFilters(flags, w1, h1, w2, h2) &&
        FingerprintsMatch(flags, reference, colour[0], normalised[0], kind, sum)) {
        // The comparison that just matched left its own sum, which must not go out with a no-match
        // result.
        sum = 0;
        return fmNoMatch;
    }
    // The first orientation that matches wins, not the best one, and sum is the one from that
    // orientation.
    for (int k = 1; k < 8; ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (FingerprintsMatch(flags, reference, colour[at], normalised[at], kind, sum)) return kind;
    }
    return fmNoMatch;
}
}  // namespace

// The request holds references, so the flags and fingerprints behind it must stay alive until this
// returns.
FingerprintPairResult FingerprintPairMatches(const FingerprintPairRequest& p) {
    FingerprintPairResult r;
    r.kind = PairMatches(p.flags, p.referenceWidth, p.referenceHeight, p.candidateWidth, p.candidateHeight,
                         p.reference, p.candidate, p.candidateNormalised, r.sum);
    return r;
}

}  // namespace duplicates
