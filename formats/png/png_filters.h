// png_filters.h — the five row filters of the PNG format: undoing them on decode and
// computing the candidates on encode, written for speed (they run once per image byte).
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats {

inline constexpr std::uint8_t kFilterNone = 0;
inline constexpr std::uint8_t kFilterSub = 1;
inline constexpr std::uint8_t kFilterUp = 2;
inline constexpr std::uint8_t kFilterAverage = 3;
inline constexpr std::uint8_t kFilterPaeth = 4;

// The predictor of the Paeth filter.
inline std::uint8_t PaethPredictor(int a, int b, int c) {
    const int pa = b > c ? b - c : c - b;
    const int pb = a > c ? a - c : c - a;
    const int t = a + b - 2 * c;
    const int pc = t < 0 ? -t : t;
    if (pa <= pb && pa <= pc) return std::uint8_t(a);
    if (pb <= pc) return std::uint8_t(b);
    return std::uint8_t(c);
}

// Reverses `filter` on `row` (rowBytes bytes, no filter byte) against the previous raw row
// `prev` with `distance` bytes to the left neighbour. Unknown filter types leave the row.
void UnfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t rowBytes,
                 int distance);

// Writes the `filter` candidate of `raw` against the previous raw row into `out`.
void FilterRow(std::uint8_t filter, const std::uint8_t* raw, const std::uint8_t* prev, std::uint8_t* out,
               std::size_t rowBytes, int distance);

// The encoder's score of a candidate: positions k from 2 on whose byte equals one of the two
// bytes before it.
std::size_t FilterScore(const std::uint8_t* row, std::size_t rowBytes);

}  // namespace formats
