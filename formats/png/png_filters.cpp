// png_filters.cpp — row filters. The Average and Paeth filters depend on the pixel to the
// left, so they run pixel by pixel; for 3- and 4-byte pixels all channels of one pixel are
// done at once in SSE2 lanes.
#include "formats/png/png_filters.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace formats {

namespace {

void UnfilterSub(std::uint8_t* row, std::size_t n, int bpp) {
    for (std::size_t i = std::size_t(bpp); i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - bpp]);
}

void UnfilterUp(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
}

template <int Bpp>
void UnfilterAverageScalar(std::uint8_t* row, const std::uint8_t* prev, std::size_t n, int bpp) {
    const std::size_t d = Bpp > 0 ? std::size_t(Bpp) : std::size_t(bpp);
    const std::size_t first = d < n ? d : n;
    for (std::size_t i = 0; i < first; ++i) row[i] = std::uint8_t(row[i] + (prev[i] >> 1));
    for (std::size_t i = first; i < n; ++i) row[i] = std::uint8_t(row[i] + ((row[i - d] + prev[i]) >> 1));
}

template <int Bpp>
void UnfilterPaethScalar(std::uint8_t* row, const std::uint8_t* prev, std::size_t n, int bpp) {
    const std::size_t d = Bpp > 0 ? std::size_t(Bpp) : std::size_t(bpp);
    const std::size_t first = d < n ? d : n;
    for (std::size_t i = 0; i < first; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
    for (std::size_t i = first; i < n; ++i)
        row[i] = std::uint8_t(row[i] + PaethPredictor(row[i - d], prev[i], prev[i - d]));
}

#if defined(__SSE2__)

// One pixel of 3 or 4 bytes in the low 16-bit lanes of a register.
template <int Bpp>
inline __m128i LoadPixel(const std::uint8_t* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, Bpp);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
}

template <int Bpp>
inline void StorePixel(std::uint8_t* p, __m128i x) {
    const std::uint32_t v = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(x, x)));
    std::memcpy(p, &v, Bpp);
}

inline __m128i Abs16(__m128i x) {
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

template <int Bpp>
void UnfilterPaethSse(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    const __m128i mask = _mm_set1_epi16(0xFF);
    __m128i a = _mm_setzero_si128();  // the pixel to the left
    __m128i c = _mm_setzero_si128();  // the pixel above that
    const std::size_t whole = n / Bpp * Bpp;
    for (std::size_t i = 0; i < whole; i += Bpp) {
        const __m128i b = LoadPixel<Bpp>(prev + i);
        __m128i x = LoadPixel<Bpp>(row + i);
        const __m128i bc = _mm_sub_epi16(b, c);
        const __m128i ac = _mm_sub_epi16(a, c);
        const __m128i pa = Abs16(bc);
        const __m128i pb = Abs16(ac);
        const __m128i pc = Abs16(_mm_add_epi16(bc, ac));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i takeA = _mm_cmpeq_epi16(pa, smallest);
        const __m128i takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(pb, smallest));
        const __m128i takeC = _mm_andnot_si128(_mm_or_si128(takeA, takeB), _mm_set1_epi16(-1));
        const __m128i pred = _mm_or_si128(_mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)),
                                          _mm_and_si128(takeC, c));
        x = _mm_and_si128(_mm_add_epi16(x, pred), mask);
        StorePixel<Bpp>(row + i, x);
        a = x;
        c = b;
    }
}

template <int Bpp>
void UnfilterAverageSse(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    const __m128i mask = _mm_set1_epi16(0xFF);
    __m128i a = _mm_setzero_si128();
    const std::size_t whole = n / Bpp * Bpp;
    for (std::size_t i = 0; i < whole; i += Bpp) {
        const __m128i b = LoadPixel<Bpp>(prev + i);
        __m128i x = LoadPixel<Bpp>(row + i);
        x = _mm_and_si128(_mm_add_epi16(x, _mm_srli_epi16(_mm_add_epi16(a, b), 1)), mask);
        StorePixel<Bpp>(row + i, x);
        a = x;
    }
}

#endif

template <int Bpp>
void UnfilterPaeth(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
#if defined(__SSE2__)
    UnfilterPaethSse<Bpp>(row, prev, n);
#else
    UnfilterPaethScalar<Bpp>(row, prev, n, Bpp);
#endif
}

template <int Bpp>
void UnfilterAverage(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
#if defined(__SSE2__)
    UnfilterAverageSse<Bpp>(row, prev, n);
#else
    UnfilterAverageScalar<Bpp>(row, prev, n, Bpp);
#endif
}

}  // namespace

void UnfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t n, int bpp) {
    switch (filter) {
        case kFilterSub:
            switch (bpp) {
                case 1:
                    UnfilterSub(row, n, 1);
                    break;
                case 3:
                    UnfilterSub(row, n, 3);
                    break;
                case 4:
                    UnfilterSub(row, n, 4);
                    break;
                default:
                    UnfilterSub(row, n, bpp);
                    break;
            }
            break;
        case kFilterUp:
            UnfilterUp(row, prev, n);
            break;
        case kFilterAverage:
            // Rows whose length is not a whole number of pixels only come from damaged
            // layouts; the scalar code handles any length.
            if (bpp == 3 && n % 3 == 0)
                UnfilterAverage<3>(row, prev, n);
            else if (bpp == 4 && n % 4 == 0)
                UnfilterAverage<4>(row, prev, n);
            else if (bpp == 1)
                UnfilterAverageScalar<1>(row, prev, n, 1);
            else
                UnfilterAverageScalar<0>(row, prev, n, bpp);
            break;
        case kFilterPaeth:
            if (bpp == 3 && n % 3 == 0)
                UnfilterPaeth<3>(row, prev, n);
            else if (bpp == 4 && n % 4 == 0)
                UnfilterPaeth<4>(row, prev, n);
            else if (bpp == 1)
                UnfilterPaethScalar<1>(row, prev, n, 1);
            else
                UnfilterPaethScalar<0>(row, prev, n, bpp);
            break;
        default:
            break;
    }
}

void FilterRow(std::uint8_t filter, const std::uint8_t* raw, const std::uint8_t* prev, std::uint8_t* out,
               std::size_t n, int bpp) {
    const std::size_t d = std::size_t(bpp);
    const std::size_t first = d < n ? d : n;
    switch (filter) {
        case kFilterSub:
            for (std::size_t i = 0; i < first; ++i) out[i] = raw[i];
            for (std::size_t i = first; i < n; ++i) out[i] = std::uint8_t(raw[i] - raw[i - d]);
            break;
        case kFilterUp:
            for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(raw[i] - prev[i]);
            break;
        case kFilterAverage:
            for (std::size_t i = 0; i < first; ++i) out[i] = std::uint8_t(raw[i] - (prev[i] >> 1));
            for (std::size_t i = first; i < n; ++i)
                out[i] = std::uint8_t(raw[i] - ((raw[i - d] + prev[i]) >> 1));
            break;
        case kFilterPaeth:
            for (std::size_t i = 0; i < first; ++i) out[i] = std::uint8_t(raw[i] - prev[i]);
            for (std::size_t i = first; i < n; ++i)
                out[i] = std::uint8_t(raw[i] - PaethPredictor(raw[i - d], prev[i], prev[i - d]));
            break;
        default:
            std::memcpy(out, raw, n);
            break;
    }
}

std::size_t FilterScore(const std::uint8_t* row, std::size_t n) {
    std::size_t score = 0;
    for (std::size_t k = 2; k < n; ++k) score += (row[k] == row[k - 1]) | (row[k] == row[k - 2]);
    return score;
}

}  // namespace formats
