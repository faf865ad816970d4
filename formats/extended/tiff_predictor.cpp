// tiff_predictor.cpp — horizontal differencing undone: 8-bit rows of one to four samples a pixel
// as prefix sums over whole byte vectors, other rows sample by sample.
#include "formats/extended/tiff_predictor.h"

#include <cstddef>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#define TOLVARO_PREDICTOR_SSSE3 1
#endif

namespace formats {

namespace {

// The plain form: one running sum a sample.
template <int S>
void UndoPredictor8Plain(std::uint8_t* row, std::size_t from, std::size_t n, const std::uint8_t* start) {
    std::uint8_t sum[S];
    for (int s = 0; s < S; ++s) sum[s] = start[s];
    for (std::size_t i = from; i < n; i += S)
        for (int s = 0; s < S; ++s) row[i + s] = sum[s] = static_cast<std::uint8_t>(sum[s] + row[i + s]);
}

#if defined(TOLVARO_PREDICTOR_SSSE3)
// Whole pixels of a 16-byte vector at a time (16 bytes, or 15 of five pixels for 3 samples): the
// differences are summed within the vector in a few shifted adds, then the last pixel of the
// vector before is added to all of them. Only that last add and the shuffle that spreads the
// last pixel wait on the vector before, so the sums of a row no longer go one pixel at a time.
template <int S>
__attribute__((target("ssse3"))) void UndoPredictor8Ssse3(std::uint8_t* row, std::uint32_t pixels) {
    constexpr std::size_t kStep = 16 / S * S;
    const std::size_t n = std::size_t(pixels) * S;
    // Byte j of the carry is sample j % S of the last pixel of the vector.
    alignas(16) std::uint8_t spread[16];
    for (int j = 0; j < 16; ++j) spread[j] = static_cast<std::uint8_t>(kStep - S + std::size_t(j % S));
    const __m128i last = _mm_load_si128(reinterpret_cast<const __m128i*>(spread));
    __m128i carry = _mm_setzero_si128();
    std::size_t i = 0;
    if (n >= 16) {
        __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        for (;;) {
            __m128i v = _mm_add_epi8(raw, _mm_slli_si128(raw, S));
            v = _mm_add_epi8(v, _mm_slli_si128(v, 2 * S));
            if constexpr (4 * S < 16) v = _mm_add_epi8(v, _mm_slli_si128(v, 4 * S));
            if constexpr (8 * S < 16) v = _mm_add_epi8(v, _mm_slli_si128(v, 8 * S));
            v = _mm_add_epi8(v, carry);
            carry = _mm_shuffle_epi8(v, last);
            // For 3 samples the 16th byte is the next pixel's first difference, which the store
            // overwrites: the next vector is read before it, and after the last vector the byte is
            // put back for the rest of the row.
            if (i + kStep + 16 <= n) {
                const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + kStep));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
                raw = next;
                i += kStep;
                continue;
            }
            if constexpr (kStep < 16) {
                const std::uint8_t kept = row[i + 15];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
                row[i + 15] = kept;
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
            }
            i += kStep;
            break;
        }
    }
    alignas(16) std::uint8_t sums[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), carry);
    UndoPredictor8Plain<S>(row, i, n, sums);
}
#endif

template <int S>
void UndoPredictor8(std::uint8_t* row, std::uint32_t pixels) {
#if defined(TOLVARO_PREDICTOR_SSSE3)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) return UndoPredictor8Ssse3<S>(row, pixels);
#endif
    const std::uint8_t zero[S] = {};
    UndoPredictor8Plain<S>(row, 0, std::size_t(pixels) * S, zero);
}

}  // namespace

void UndoHorizontalPredictor(std::uint8_t* row, std::uint32_t pixels, int samples, int bits, bool bigEndian) {
    if (samples <= 0) return;
    const std::size_t n = std::size_t(pixels) * std::size_t(samples);
    if (bits == 8) {
        switch (samples) {
            case 1:
                return UndoPredictor8<1>(row, pixels);
            case 2:
                return UndoPredictor8<2>(row, pixels);
            case 3:
                return UndoPredictor8<3>(row, pixels);
            case 4:
                return UndoPredictor8<4>(row, pixels);
            default:
                for (std::size_t i = std::size_t(samples); i < n; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + row[i - std::size_t(samples)]);
                return;
        }
    }
    if (bits == 16) {
        auto get = [&](std::size_t i) -> std::uint16_t {
            return bigEndian ? std::uint16_t(row[2 * i] << 8 | row[2 * i + 1])
                             : std::uint16_t(row[2 * i + 1] << 8 | row[2 * i]);
        };
        for (std::size_t i = std::size_t(samples); i < n; ++i) {
            const auto v = static_cast<std::uint16_t>(get(i) + get(i - std::size_t(samples)));
            if (bigEndian) {
                row[2 * i] = static_cast<std::uint8_t>(v >> 8);
                row[2 * i + 1] = static_cast<std::uint8_t>(v);
            } else {
                row[2 * i] = static_cast<std::uint8_t>(v);
                row[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
            }
        }
    }
}

}  // namespace formats
