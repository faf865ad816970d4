// png_filters.cpp — row filters. Decoding works on whole rows with the distance to the left
// neighbour fixed at compile time for each pixel size the format has (1, 2, 3, 4, 6 and 8
// bytes). The Sub, Average and Paeth filters depend on the pixel to the left, so they run pixel
// by pixel; from 3 bytes a pixel on, all bytes of one pixel are done at once in SSE2 lanes.
#include "formats/png/png_filters.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace formats {

namespace {

// The left neighbours are carried in variables: read back from the row, each byte would wait
// on the store of the one before.
template <int Bpp>
void UnfilterSubScalar(std::uint8_t* row, std::size_t n) {
    std::uint8_t left[Bpp] = {};
    for (std::size_t i = 0; i + Bpp <= n; i += Bpp)
        for (int k = 0; k < Bpp; ++k) row[i + k] = left[k] = std::uint8_t(row[i + k] + left[k]);
    for (std::size_t i = n / Bpp * Bpp; i < n; ++i) row[i] = std::uint8_t(row[i] + left[i % Bpp]);
}

void UnfilterUp(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
}

template <int Bpp>
void UnfilterAverageScalar(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    const std::size_t first = Bpp < n ? Bpp : n;
    for (std::size_t i = 0; i < first; ++i) row[i] = std::uint8_t(row[i] + (prev[i] >> 1));
    for (std::size_t i = first; i < n; ++i) row[i] = std::uint8_t(row[i] + ((row[i - Bpp] + prev[i]) >> 1));
}

template <int Bpp>
void UnfilterPaethScalar(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    const std::size_t first = Bpp < n ? Bpp : n;
    for (std::size_t i = 0; i < first; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
    for (std::size_t i = first; i < n; ++i)
        row[i] = std::uint8_t(row[i] + PaethPredictor(row[i - Bpp], prev[i], prev[i - Bpp]));
}

#if defined(__SSE2__)

// The bytes of one pixel in the low bytes of a register; the other bytes are unspecified when
// `wide` (a load of whole 4 or 8 bytes, allowed while the row goes on behind the pixel), else
// zero. The narrow loads are put together in registers: a copy through memory of 3 bytes into a
// wider variable would stall the following load on each pixel.
template <int Bpp>
inline __m128i LoadPixel(const std::uint8_t* p, bool wide) {
    static_assert(Bpp == 3 || Bpp == 4 || Bpp == 6 || Bpp == 8);
    if constexpr (Bpp == 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return _mm_cvtsi32_si128(int(v));
    } else if constexpr (Bpp == 8) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    } else if constexpr (Bpp == 3) {
        if (wide) {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return _mm_cvtsi32_si128(int(v));
        }
        return _mm_cvtsi32_si128(
            int(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16));
    } else {
        if (wide) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        std::uint32_t low;
        std::uint16_t high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + 4, 2);
        return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(low)), _mm_cvtsi32_si128(int(high)));
    }
}

// Writes the low Bpp bytes of `x`.
template <int Bpp>
inline void StorePixel(std::uint8_t* p, __m128i x) {
    if constexpr (Bpp == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), x);
    } else {
        const std::uint32_t low = std::uint32_t(_mm_cvtsi128_si32(x));
        if constexpr (Bpp == 4) {
            std::memcpy(p, &low, 4);
        } else if constexpr (Bpp == 3) {
            const std::uint16_t two = std::uint16_t(low);
            std::memcpy(p, &two, 2);
            p[2] = std::uint8_t(low >> 16);
        } else {
            std::memcpy(p, &low, 4);
            const std::uint16_t high = std::uint16_t(_mm_cvtsi128_si32(_mm_srli_si128(x, 4)));
            std::memcpy(p + 4, &high, 2);
        }
    }
}

// Calls step(i, wide) for each whole pixel of a row of n bytes; `wide` while 8 more bytes
// follow the pixel's start (enough for the widest load).
template <int Bpp, typename Step>
inline void ForEachPixel(std::size_t n, Step step) {
    const std::size_t whole = n / Bpp * Bpp;
    std::size_t i = 0;
    // A row shorter than 8 bytes has no pixel that may be loaded wide.
    for (; i < whole && i + 8 <= n; i += Bpp) step(i, true);
    for (; i < whole; i += Bpp) step(i, false);
}

template <int Bpp>
void UnfilterSubSse(std::uint8_t* row, std::size_t n) {
    __m128i a = _mm_setzero_si128();
    ForEachPixel<Bpp>(n, [&](std::size_t i, bool wide) {
        a = _mm_add_epi8(a, LoadPixel<Bpp>(row + i, wide));
        StorePixel<Bpp>(row + i, a);
    });
}

// The truncating average of the left and the upper byte: the rounding average less the bit it
// rounded up.
template <int Bpp>
void UnfilterAverageSse(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    const __m128i one = _mm_set1_epi8(1);
    __m128i a = _mm_setzero_si128();
    ForEachPixel<Bpp>(n, [&](std::size_t i, bool wide) {
        const __m128i b = LoadPixel<Bpp>(prev + i, wide);
        const __m128i x = LoadPixel<Bpp>(row + i, wide);
        const __m128i average = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        a = _mm_add_epi8(x, average);
        StorePixel<Bpp>(row + i, a);
    });
}

inline __m128i Abs16(__m128i x) {
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

// Per lane: `yes` where `mask` is set, else `no`.
inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

template <int Bpp>
void UnfilterPaethSse(std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero;  // the pixel to the left, one 16-bit lane a byte
    __m128i c = zero;  // the pixel above that
    ForEachPixel<Bpp>(n, [&](std::size_t i, bool wide) {
        const __m128i b = _mm_unpacklo_epi8(LoadPixel<Bpp>(prev + i, wide), zero);
        const __m128i x = _mm_unpacklo_epi8(LoadPixel<Bpp>(row + i, wide), zero);
        const __m128i bc = _mm_sub_epi16(b, c);
        const __m128i ac = _mm_sub_epi16(a, c);
        const __m128i pa = Abs16(bc);
        const __m128i pb = Abs16(ac);
        const __m128i pc = Abs16(_mm_add_epi16(bc, ac));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        // Ties go to a, then b, then c.
        const __m128i pred =
            Select(_mm_cmpeq_epi16(pa, smallest), a, Select(_mm_cmpeq_epi16(pb, smallest), b, c));
        // Byte additions wrap as the format wants; the high bytes of the lanes stay zero.
        a = _mm_add_epi8(x, pred);
        StorePixel<Bpp>(row + i, _mm_packus_epi16(a, a));
        c = b;
    });
}

#endif

void UnfilterAnyDistance(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t n,
                         std::size_t d) {
    const std::size_t first = d < n ? d : n;
    switch (filter) {
        case kFilterSub:
            for (std::size_t i = first; i < n; ++i) row[i] = std::uint8_t(row[i] + row[i - d]);
            break;
        case kFilterUp:
            UnfilterUp(row, prev, n);
            break;
        case kFilterAverage:
            for (std::size_t i = 0; i < first; ++i) row[i] = std::uint8_t(row[i] + (prev[i] >> 1));
            for (std::size_t i = first; i < n; ++i)
                row[i] = std::uint8_t(row[i] + ((row[i - d] + prev[i]) >> 1));
            break;
        case kFilterPaeth:
            for (std::size_t i = 0; i < first; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
            for (std::size_t i = first; i < n; ++i)
                row[i] = std::uint8_t(row[i] + PaethPredictor(row[i - d], prev[i], prev[i - d]));
            break;
        default:
            break;
    }
}

// The unfiltering of a row of Bpp-byte pixels. A row that is not a whole number of pixels only
// comes from a damaged layout; the scalar code takes any length.
template <int Bpp>
void UnfilterPixels(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t n) {
#if defined(__SSE2__)
    constexpr bool kLanes = Bpp >= 3;
#else
    constexpr bool kLanes = false;
#endif
    const bool whole = n % Bpp == 0;
    switch (filter) {
        case kFilterSub:
#if defined(__SSE2__)
            if constexpr (kLanes)
                if (whole) return UnfilterSubSse<Bpp>(row, n);
#endif
            return UnfilterSubScalar<Bpp>(row, n);
        case kFilterUp:
            return UnfilterUp(row, prev, n);
        case kFilterAverage:
#if defined(__SSE2__)
            if constexpr (kLanes)
                if (whole) return UnfilterAverageSse<Bpp>(row, prev, n);
#endif
            return UnfilterAverageScalar<Bpp>(row, prev, n);
        case kFilterPaeth:
#if defined(__SSE2__)
            if constexpr (kLanes)
                if (whole) return UnfilterPaethSse<Bpp>(row, prev, n);
#endif
            return UnfilterPaethScalar<Bpp>(row, prev, n);
        default:
            return;
    }
}

}  // namespace

void UnfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prev, std::size_t n, int bpp) {
    switch (bpp) {
        case 1:
            return UnfilterPixels<1>(filter, row, prev, n);
        case 2:
            return UnfilterPixels<2>(filter, row, prev, n);
        case 3:
            return UnfilterPixels<3>(filter, row, prev, n);
        case 4:
            return UnfilterPixels<4>(filter, row, prev, n);
        case 6:
            return UnfilterPixels<6>(filter, row, prev, n);
        case 8:
            return UnfilterPixels<8>(filter, row, prev, n);
        default:
            // No colour type has other pixel sizes; the plain loops take any.
            return UnfilterAnyDistance(filter, row, prev, n, std::size_t(bpp));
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
