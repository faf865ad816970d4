// image_fingerprint.h — the 8 x 8 colour fingerprint of a picture and its comparison: the copies
// derived from it (brightness-normalised, grey, the eight orientations), the colour and grey
// comparisons with their tolerance, scoring and early stop, the three closeness presets, the
// dimension filters and the test of one pair of pictures.
//
// A fingerprint holds 64 cells row by row, row 0 at the top, each red, green, blue; cell (r, c)
// starts at byte 24 r + 3 c. The arithmetic below is integer arithmetic exactly as the search
// has always done it, so scores and difference sums are the same wherever they are computed.
#pragma once

#include <array>
#include <cstdint>

#include "database/engine/notes_record.h"

class TBitmap;

namespace duplicates {

using database::TFingerPrint;

// ---- Closeness presets ----------------------------------------------------------------------------

// The "How Close To Match" choices.
inline constexpr int kExactMatch = 0;  // "Exact Match": tolerance 4, threshold 186
inline constexpr int kCloseMatch = 1;  // "Close Match  (Best)": 22, 177
inline constexpr int kLooseMatch = 2;  // "Loose Match": 33, 174

// Program-wide: set by the closeness choice and kept between searches (Close Match before any).
extern std::uint16_t MatchTolerance;
extern std::uint16_t MatchThreshold;
// 192 - MatchThreshold, set at the start of every pair test.
extern std::uint16_t MissLimit;
// Sets MatchTolerance and MatchThreshold from a choice (0..2; another value changes nothing).
void SetMatchCloseness(int choice);

// The search's options that the tests read.
struct TFingerprintFlags {
    bool Brightness = false;       // "Allow Brightness differences"
    bool Grey = false;             // "Allow Wrong Coloring"
    bool RotatedOnly = false;      // "Only Rotated Matches"
    bool CloseDimensions = false;  // "Close Dimensions"
};

// How a pair matched.
enum TFingerprintMatchKind : int {
    fmNoMatch = 0,
    fmColour = 1,
    fmColourBrightness = 2,  // colour after brightness normalising
    fmGrey = 3,
    fmGreyBrightness = 4,  // grey after brightness normalising
};

// ---- The fingerprint and its copies -----------------------------------------------------------------

// Cell (row y, column x) := the pixel at x, y of an 8 x 8 24-bit bitmap.
void ReadFingerprintFromBitmap(const TBitmap& bitmap, TFingerPrint& fingerprint);
void ClearFingerprint(TFingerPrint& fingerprint);
// Every byte scaled by one factor so that the mean brightness comes to about 128.
void NormalizeFingerprintBrightness(const TFingerPrint& source, TFingerPrint& normalised);
// With the grey flag: every cell's grey value (32 red + 64 green + 12 blue) div 108 in all three
// channels, and its brightness-normalised copy. Without it nothing is written.
void MakeGreyFingerprint(const TFingerprintFlags& flags, const TFingerPrint& fingerprint, TFingerPrint& grey,
                         TFingerPrint& greyNormalised);
// Cell (r, c) to (7 - c, r): the top row becomes the left column read from the bottom up.
void RotateFingerprintQuarter(const TFingerPrint& source, TFingerPrint& rotated);
// Row r to row 7 - r.
void FlipFingerprint(const TFingerPrint& source, TFingerPrint& flipped);
// 0 as it is, 1 to 3 one to three quarter turns, 4 to 7 the flips of 0 to 3.
std::array<TFingerPrint, 8> FingerprintOrientations(const TFingerPrint& fingerprint);

// ---- Comparison -------------------------------------------------------------------------------------

// The score (at most 192) of a candidate against a reference; `sum` gets the absolute channel
// differences of the cells examined (16 bits). The comparison stops after the cell whose miss
// takes the misses (3 a cell) beyond MissLimit.
int CompareFingerprintsColour(const TFingerPrint& reference, const TFingerPrint& candidate,
                              std::uint16_t& sum);
// The reference's grey copy against the grey values of a candidate in colour.
int CompareFingerprintsGrey(const TFingerPrint& referenceGrey, const TFingerPrint& candidate,
                            std::uint16_t& sum);

// What a search keeps of the file it compares others with.
struct TReferenceFingerprints {
    TFingerPrint Colour;
    TFingerPrint Normalised;
    TFingerPrint Grey;            // with the grey flag
    TFingerPrint GreyNormalised;  // with the grey flag
};
// All four copies of a fingerprint (the grey ones only with the grey flag).
TReferenceFingerprints MakeReferenceFingerprints(const TFingerprintFlags& flags,
                                                 const TFingerPrint& fingerprint);

// The colour test (grey flag off) and the grey test (on): kind 1 or 2, 3 or 4, or 0.
int TestColourMatch(const TFingerprintFlags& flags, const TReferenceFingerprints& reference,
                    const TFingerPrint& candidate, const TFingerPrint& candidateNormalised,
                    std::uint16_t& sum);
int TestGreyMatch(const TFingerprintFlags& flags, const TReferenceFingerprints& reference,
                  const TFingerPrint& candidate, const TFingerPrint& candidateNormalised, std::uint16_t& sum);
// One orientation of the candidate: sets MissLimit, runs the grey test with the grey flag (no colour
// test then) or else the colour test. `sum` is the last comparison's.
bool FingerprintsMatch(const TFingerprintFlags& flags, const TReferenceFingerprints& reference,
                       const TFingerPrint& candidate, const TFingerPrint& candidateNormalised, int& kind,
                       std::uint16_t& sum);

// False when the pair is rejected by "Close Dimensions" (the candidate within 3/4 and 4/3 of the
// reference's sides, bounds included) or by the aspect ratio (always: within 4/5 and 5/4, bounds
// excluded). A side of 0 on either file (movies in the exact search) passes both: the byte
// comparison decides.
bool PassesSizeFilters(const TFingerprintFlags& flags, std::int32_t referenceWidth,
                       std::int32_t referenceHeight, std::int32_t candidateWidth,
                       std::int32_t candidateHeight);

// The test of one pair: the kind (0 no match) and the difference sum. With "Only Rotated Matches"
// the candidate's orientations 1 to 7 are tried (never 0) and the filters may pass with its sides
// exchanged.
struct FingerprintPairRequest {
    const TFingerprintFlags& flags;
    std::int32_t referenceWidth = 0, referenceHeight = 0;
    std::int32_t candidateWidth = 0, candidateHeight = 0;
    const TReferenceFingerprints& reference;
    const TFingerPrint& candidate;
    const TFingerPrint& candidateNormalised;
};
struct FingerprintPairResult {
    int kind = 0;  // 0: no match
    std::uint16_t sum = 0;
};
FingerprintPairResult FingerprintPairMatches(const FingerprintPairRequest& pair);
inline int FingerprintPairMatches(const TFingerprintFlags& flags, std::int32_t referenceWidth,
                                  std::int32_t referenceHeight, std::int32_t candidateWidth,
                                  std::int32_t candidateHeight, const TReferenceFingerprints& reference,
                                  const TFingerPrint& candidate, const TFingerPrint& candidateNormalised,
                                  std::uint16_t& sum) {
    const FingerprintPairResult r =
        FingerprintPairMatches({flags, referenceWidth, referenceHeight, candidateWidth, candidateHeight,
                                reference, candidate, candidateNormalised});
    sum = r.sum;
    return r.kind;
}

}  // namespace duplicates
