// colour_conversion.cpp — the row routines: each decides its depth combination and
// layout once per row and then runs one loop over the pixels.
#include "formats/colour/colour_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace formats {
namespace {

// Converts rows of pixels between colour layouts and depths. The public Convert routines for
// colour pick a channel order and pass the row to a family template, which works out strides and
// flags once and then loops; those for grey and packed samples loop themselves. In the loops a
// mask selects target pixels: a skipped pixel moves the target on but uses up no source, so the
// source holds just the selected pixels, packed together. An empty source list or a null target
// leaves the target untouched. 16-bit samples go through memcpy, so rows need no alignment.
inline std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void Store16(std::uint8_t* p, std::uint16_t v) {
    std::memcpy(p, &v, 2);
}
// Swaps the two bytes: 0x1234 becomes 0x3412.
inline std::uint16_t Swap16(std::uint16_t v) {
    return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}
// Scales 0-65535 to 0-255, rounding down: 65535 gives 255, but 65534 gives 254. The largest
// product, 65535 * 255, fits easily in 32 bits.
inline std::uint8_t Narrow(std::uint32_t v) {
    return static_cast<std::uint8_t>(v * 255 / 65535);
}
// 257 is 65535 / 255, so the byte is repeated in both halves: 0x12 becomes 0x1212 and 255 becomes
// 65535. Narrow returns exactly the byte that went in.
inline std::uint16_t Widen(std::uint32_t v) {
    return static_cast<std::uint16_t>(v * 257);
}
inline std::uint8_t Clamp255(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// The selecting bit starts at the most significant bit and rotates right per pixel.
class MaskWalker {
public:
    explicit MaskWalker(std::uint8_t mask) : mask_(mask) {}
    // Must be called once for each target pixel, written or not. The bit wraps round after eight
    // calls, so the pattern repeats along the row: mask 0xA0 selects pixels 0, 2, 8, 10 and so on.
    bool Next() {
        const bool selected = (mask_ & bit_) != 0;
        bit_ = static_cast<std::uint8_t>((bit_ >> 1) | ((bit_ & 1) << 7));
        return selected;
    }

private:
    std::uint8_t mask_;
    std::uint8_t bit_ = 0x80;
};

// Reads the samples of one pixel from interleaved data or from sample planes.
class SampleSource {
public:
    // One pointer means interleaved samples, more than one means a plane for each sample. Pointers
    // past the eighth are ignored. The list must not be empty, which the family templates check
    // first.
    SampleSource(std::span<const void* const> source, int samplesPerPixel, int bytesPerSample)
        : planar_(source.size() > 1), bytes_(bytesPerSample), stride_(samplesPerPixel * bytesPerSample) {
        for (std::size_t i = 0; i < source.size() && i < planes_.size(); ++i)
            planes_[i] = static_cast<const std::uint8_t*>(source[i]);
        planeCount_ = static_cast<int>(std::min<std::size_t>(source.size(), planes_.size()));
    }
    // Address of sample `s` of the current pixel (nullptr when the planes lack it).
    const std::uint8_t* Sample(int s) const {
        // Interleaved samples are not checked against the pixel's width; the callers make the
        // stride wide enough for the highest sample they ask for.
        if (!planar_) return planes_[0] + s * bytes_;
        return s < planeCount_ ? planes_[s] : nullptr;
    }
    // Called only after a pixel has been written. Interleaved data moves by a whole pixel, for
    // example 8 bytes for four 16-bit samples, while each plane moves by one sample.
    void Advance() {
        if (!planar_) {
            planes_[0] += stride_;
            return;
        }
        for (int i = 0; i < planeCount_; ++i) planes_[i] += bytes_;
    }
    bool Planar() const { return planar_; }
    int PlaneCount() const { return planeCount_; }

private:
    std::array<const std::uint8_t*, 8> planes_{};
    int planeCount_ = 0;
    bool planar_;
    int bytes_;
    int stride_;
};

// Bit fields of 1, 2, 4 or 8 bits, most significant bits first.
inline unsigned ReadField(const std::uint8_t* row, std::uint64_t bitPos, unsigned bits) {
    const std::uint8_t byte = row[bitPos >> 3];
    // For 2 bits at position 10 the byte is row[1], the offset in it 2 and the shift 8 - 2 - 2 =
    // 4. A field must not cross a byte border, which holds as long as the position is a multiple
    // of a width that divides 8.
    const unsigned shift = 8 - bits - static_cast<unsigned>(bitPos & 7);
    return (byte >> shift) & ((1u << bits) - 1);
}
// Changes the field's own bits only, so skipped pixels that share the byte keep their values. For
// 2 bits at position 4 the shift is 2 and the field mask 0x0C.
inline void WriteField(std::uint8_t* row, std::uint64_t bitPos, unsigned bits, unsigned value) {
    std::uint8_t& byte = row[bitPos >> 3];
    const unsigned shift = 8 - bits - static_cast<unsigned>(bitPos & 7);
    const unsigned fieldMask = ((1u << bits) - 1) << shift;
    byte = static_cast<std::uint8_t>((byte & ~fieldMask) | ((value << shift) & fieldMask));
}
// The depths of the byte-sample routines: 8 or 16 bits on both sides.
inline bool ByteDepths(const ColorConversionSettings& st) {
    return (st.sourceBits == 8 || st.sourceBits == 16) && (st.targetBits == 8 || st.targetBits == 16);
}
// These widths divide a byte evenly, as ReadField and WriteField need. Refusing 0 also keeps the
// callers from dividing by a maximum of zero.
inline bool PackedBits(unsigned bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8;
}

// RGB family: colour samples 0..2 in source order, alpha at 3.
template <bool Swap>
void RgbFamily(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
               std::uint32_t count, std::uint8_t mask) {
    if (source.empty() || target == nullptr || !ByteDepths(st)) return;
    const int sb = st.sourceBits, tb = st.targetBits;
    const bool gamma = (st.targetFlags & GammaApplied) != 0;
    const bool swapped = (st.sourceFlags & ByteSwapped) != 0;
    const bool sourceAlpha = (st.sourceFlags & AlphaPresent) != 0;
    const bool targetAlpha = (st.targetFlags & AlphaPresent) != 0;
    // A pixel is never taken as narrower than the samples read from it: a count of 3 with alpha
    // present still steps over 4. A larger count skips the extra samples.
    const int sourceSamples = std::max<int>(st.sourceCount, sourceAlpha ? 4 : 3);
    SampleSource in(source, sourceSamples, sb / 8);
    // Needs alpha on both sides and, for planes, a fourth plane. When only the target has alpha,
    // its slot is stepped over and keeps what the buffer held.
    const bool alphaCopy = sourceAlpha && targetAlpha && (!in.Planar() || in.PlaneCount() >= 4);
    const int targetSamples = targetAlpha ? 4 : 3;
    const int tBytes = tb / 8;
    auto* out = static_cast<std::uint8_t*>(target);
    // The whole swap lies in which sample is read first and last; the target is filled front to
    // back in both cases.
    constexpr int kFirst = Swap ? 2 : 0;
    constexpr int kLast = Swap ? 0 : 2;

    // The gamma table is indexed by a byte, so 8-bit samples are looked up before widening and
    // 16-bit ones after narrowing. From 16 to 16 bits the value passes without gamma.
    auto colour = [&](const std::uint8_t* p, std::uint8_t* t) {
        if (sb == 8 && tb == 8) {
            *t = gamma ? st.gamma[*p] : *p;
        } else if (sb == 8) {
            // Both halves of a widened byte are equal, so the swap after it gives the same value:
            // 0x40 is stored as 0x4040 either way.
            std::uint16_t w = Widen(gamma ? st.gamma[*p] : *p);
            Store16(t, swapped ? Swap16(w) : w);
        } else if (tb == 8) {
            std::uint16_t v = Load16(p);
            const std::uint8_t n = Narrow(swapped ? Swap16(v) : v);
            *t = gamma ? st.gamma[n] : n;
        } else {
            std::uint16_t v = Load16(p);
            Store16(t, swapped ? Swap16(v) : v);
        }
    };
    // Follows the same depth cases as the colours but leaves gamma out, so opacity is scaled only
    // in a straight line.
    auto alpha = [&](const std::uint8_t* p, std::uint8_t* t) {
        if (sb == 8 && tb == 8) {
            *t = *p;
        } else if (sb == 8) {
            std::uint16_t w = Widen(*p);
            Store16(t, swapped ? Swap16(w) : w);
        } else if (tb == 8) {
            std::uint16_t v = Load16(p);
            *t = Narrow(swapped ? Swap16(v) : v);
        } else {
            std::uint16_t v = Load16(p);
            Store16(t, swapped ? Swap16(v) : v);
        }
    };

    // The common case of every reader: 8 to 8 bits, all pixels, interleaved.
    if (sb == 8 && tb == 8 && mask == 0xFF && !in.Planar()) {
        const std::uint8_t* s = static_cast<const std::uint8_t*>(source[0]);
        // With three samples on both sides and no gamma the row is a plain exchange of bytes,
        // which SwapRedBlue can do in groups.
        if constexpr (Swap)
            if (!gamma && sourceSamples == 3 && targetSamples == 3) return SwapRedBlue(s, out, count);
        for (std::uint32_t i = 0; i < count; ++i, s += sourceSamples, out += targetSamples) {
            if (gamma) {
                out[0] = st.gamma[s[kFirst]];
                out[1] = st.gamma[s[1]];
                out[2] = st.gamma[s[kLast]];
            } else {
                out[0] = s[kFirst];
                out[1] = s[1];
                out[2] = s[kLast];
            }
            if (alphaCopy) out[3] = s[3];
        }
        return;
    }

    MaskWalker walk(mask);
    for (std::uint32_t i = 0; i < count; ++i, out += targetSamples * tBytes) {
        // Skipping here also skips Advance, while the loop header still moves the target. With
        // mask 0x80 and 16 pixels, two source pixels are used, for targets 0 and 8.
        if (!walk.Next()) continue;
        colour(in.Sample(kFirst), out);
        colour(in.Sample(1), out + tBytes);
        colour(in.Sample(kLast), out + 2 * tBytes);
        if (alphaCopy) alpha(in.Sample(3), out + 3 * tBytes);
        in.Advance();
    }
}

// Writes one 8-bit colour of a colour routine into a target of 8 or 16 bits.
inline void PutColour(std::uint8_t* t, int tb, int value8) {
    // The value must already lie in 0-255, because both stores would wrap a larger one; the
    // callers clamp first.
    if (tb == 8)
        *t = static_cast<std::uint8_t>(value8);
    else
        Store16(t, Widen(static_cast<std::uint32_t>(value8)));
}

// Writes the red, green and blue of one pixel in RGB or BGR order: stored as they are in
// 16-bit samples when `as16`, else as 8-bit colours.
template <bool ToBGR>
inline void PutRGB(std::uint8_t* out, int tb, bool as16, const int (&rgb)[3]) {
    const int tBytes = tb / 8;
    // rgb holds red, green and blue at 0, 1 and 2. The table names the colour for each target
    // slot, so BGR stores rgb[2] first.
    constexpr int order[3] = {ToBGR ? 2 : 0, 1, ToBGR ? 0 : 2};
    for (int c = 0; c < 3; ++c) {
        std::uint8_t* t = out + c * tBytes;
        if (as16)
            Store16(t, static_cast<std::uint16_t>(rgb[order[c]]));
        else
            PutColour(t, tb, rgb[order[c]]);
    }
}

// Each colour depends on one ink and black alone: C gives red, M green and Y blue. Only 16 to 16
// bits keeps 16-bit results; the other depth pairs yield 8-bit colours, which PutRGB widens for a
// 16-bit target.
template <bool ToBGR>
void CMYKFamily(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
                std::uint32_t count, std::uint8_t mask) {
    if (source.empty() || target == nullptr || !ByteDepths(st)) return;
    const int sb = st.sourceBits, tb = st.targetBits;
    // Four planes only when exactly four pointers come; else interleaved C, M, Y, K.
    std::span<const void* const> layout = source.size() == 4 ? source : source.first(1);
    // At least four samples, so that K at index 3 lies inside the pixel whatever count is given;
    // further samples are stepped over.
    SampleSource in(layout, std::max<int>(st.sourceCount, 4), sb / 8);
    const bool swapped = (st.sourceFlags & ByteSwapped) != 0;
    const int targetSamples = (st.targetFlags & AlphaPresent) ? 4 : 3;
    const int tBytes = tb / 8;
    auto* out = static_cast<std::uint8_t*>(target);
    MaskWalker walk(mask);
    for (std::uint32_t i = 0; i < count; ++i, out += targetSamples * tBytes) {
        if (!walk.Next()) continue;
        int rgb[3];
        if (sb == 8) {
            const int k = *in.Sample(3);
            for (int c = 0; c < 3; ++c) {
                const int x = *in.Sample(c);
                // This is (255 - x) * (255 - k) / 255 multiplied out, where 0 means no ink. For x
                // = 100 and k = 50 it is 19 - 100 - 50 + 255 = 124.
                rgb[c] = Clamp255(x * k / 255 - x - k + 255);
            }
        } else {
            auto get = [&](int s) {
                std::uint16_t v = Load16(in.Sample(s));
                return static_cast<std::uint32_t>(swapped ? Swap16(v) : v);
            };
            const std::uint32_t k = get(3);
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t x = get(c);
                if (tb == 16) {
                    // The same formula in unsigned 32 bits. The largest product, 65535 * 65535 =
                    // 4294836225, still fits. The sum may wrap on the way but ends in range: with
                    // x and k both 65535 the final addition brings it back to 0.
                    rgb[c] = static_cast<int>(65535 - x - k + x * k / 65535);
                } else {
                    const std::uint32_t e = x * k / 65535;
                    // x + k - e is the joint cover of ink and black, at most 65535, scaled here to
                    // 0-255 and then taken from white. Full ink without black gives f = 255 and
                    // the colour 0.
                    const std::uint32_t f = (x + k - e) * 255 / 65535;
                    rgb[c] = Clamp255(255 - static_cast<int>(f));
                }
            }
        }
        PutRGB<ToBGR>(out, tb, sb == 16 && tb == 16, rgb);
        in.Advance();
    }
}

// Brings the samples to a lightness and two signed chroma values, goes from there to XYZ and
// through a 3 by 3 matrix to RGB. All of it runs in doubles, and rounding comes once, at the end.
template <bool ToBGR>
void LabFamily(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
               std::uint32_t count, std::uint8_t mask) {
    if (source.empty() || target == nullptr || !ByteDepths(st)) return;
    const int sb = st.sourceBits, tb = st.targetBits;
    SampleSource in(source, std::max<int>(st.sourceCount, 3), sb / 8);
    const bool swapped = (st.sourceFlags & ByteSwapped) != 0;
    const bool byteRange = (st.sourceFlags & LightnessByteRange) != 0;
    const bool offset128 = (st.sourceFlags & ChromaOffset128) != 0;
    const int targetSamples = (st.targetFlags & AlphaPresent) ? 4 : 3;
    const int tBytes = tb / 8;
    auto* out = static_cast<std::uint8_t*>(target);
    MaskWalker walk(mask);
    for (std::uint32_t i = 0; i < count; ++i, out += targetSamples * tBytes) {
        if (!walk.Next()) continue;
        double L, a, b;
        if (sb == 8) {
            L = *in.Sample(0);
            // With the flag, 255 stands for lightness 100; without it the byte is the lightness
            // itself.
            if (byteRange) L /= 2.55;
            const std::uint8_t ra = *in.Sample(1), rb = *in.Sample(2);
            // The flag decides how a byte is read: 0x80 is 0 with the offset and -128 without it.
            a = offset128 ? ra - 128.0 : static_cast<std::int8_t>(ra);
            b = offset128 ? rb - 128.0 : static_cast<std::int8_t>(rb);
        } else {
            // 16-bit samples: L spans 0-65535 for the full lightness range; a and b are
            // taken from their high byte (signed, or offset by 128).
            auto get = [&](int s) {
                std::uint16_t v = Load16(in.Sample(s));
                return swapped ? Swap16(v) : v;
            };
            L = get(0);
            // Dividing by 257 brings the value to the scale of an 8-bit sample, so 12850 (0x3232)
            // gives lightness 50.
            L = byteRange ? L * 100.0 / 65535.0 : L / 257.0;
            const auto ra = static_cast<std::uint8_t>(get(1) >> 8),
                       rb = static_cast<std::uint8_t>(get(2) >> 8);
            a = offset128 ? ra - 128.0 : static_cast<std::int8_t>(ra);
            b = offset128 ? rb - 128.0 : static_cast<std::int8_t>(rb);
        }
        double X, Y, Z;
        // Dark colours take the straight part of the CIE Lab curve, the others the cube. The two
        // meet at the threshold, where both give Y of about 0.008856. The divisors are 500 and 200
        // times the slope 7.787.
        if (L < 7.9996) {
            Y = L / 903.3;
            X = Y + a / 3893.5;
            Z = Y - b / 1557.4;
        } else {
            const double fy = (L + 16) / 116;
            X = std::pow(fy + a / 500, 3);
            Y = fy * fy * fy;
            Z = std::pow(fy - b / 200, 3);
        }
        // The factors of each row add up to about 1, so white stays white: L = 100 with a = b = 0
        // makes X, Y and Z all 1, and the results 0.999, 1 and 1 round to 255. Strong colours can
        // leave 0-1, hence the clamping below.
        const double r = 2.998 * X - 1.458 * Y - 0.541 * Z;
        const double g = -0.952 * X + 1.893 * Y + 0.059 * Z;
        const double bl = 0.099 * X - 0.198 * Y + 1.099 * Z;
        const int rgb[3] = {Clamp255(static_cast<int>(std::nearbyint(r * 255))),
                            Clamp255(static_cast<int>(std::nearbyint(g * 255))),
                            Clamp255(static_cast<int>(std::nearbyint(bl * 255)))};
        // The colours above are 8-bit whatever the source depth: a 16-bit target widens them.
        PutRGB<ToBGR>(out, tb, false, rgb);
        in.Advance();
    }
}

// From 16 to 16 bits the colours are computed in floating point; the other depth pairs work on
// bytes and the chroma tables of the settings. A null crToRed stops both paths. The other three
// tables are used without a test, so they must be set together with it.
template <bool ToBGR>
void YCCFamily(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
               std::uint32_t count, std::uint8_t mask) {
    if (source.empty() || target == nullptr || st.crToRed == nullptr || !ByteDepths(st)) return;
    const int sb = st.sourceBits, tb = st.targetBits;
    SampleSource in(source, std::max<int>(st.sourceCount, 3), sb / 8);
    const bool swapped = (st.sourceFlags & ByteSwapped) != 0;
    const int targetSamples = (st.targetFlags & AlphaPresent) ? 4 : 3;
    const int tBytes = tb / 8;
    auto* out = static_cast<std::uint8_t*>(target);
    constexpr int kR = ToBGR ? 2 : 0;
    constexpr int kB = ToBGR ? 0 : 2;
    MaskWalker walk(mask);
    for (std::uint32_t i = 0; i < count; ++i, out += targetSamples * tBytes) {
        if (!walk.Next()) continue;
        if (sb == 16 && tb == 16) {
            auto get = [&](int s) {
                std::uint16_t v = Load16(in.Sample(s));
                return static_cast<double>(swapped ? Swap16(v) : v);
            };
            // 40092 and 35209 are the neutral chroma values, the bytes 156 and 137 widened. At
            // exactly these, all three colours equal y: a first sample of 10000 gives 13584 for
            // each.
            const double y = 1.3584 * get(0), c1 = get(1) - 40092, c2 = get(2) - 35209;
            // Values outside 0-65535 wrap as the 16-bit store takes them.
            const auto blue = static_cast<std::int64_t>(std::nearbyint(y + 2.2179 * c1));
            const auto green = static_cast<std::int64_t>(std::nearbyint(y - 0.4302726 * c1 - 0.9271435 * c2));
            const auto red = static_cast<std::int64_t>(std::nearbyint(y + 1.8215 * c2));
            // The detour through 64 bits is needed because converting an out-of-range double
            // straight to 16 bits is undefined. Narrowing the integer wraps it instead: 70000 is
            // stored as 4464.
            Store16(out + kB * 2, static_cast<std::uint16_t>(blue));
            Store16(out + 2, static_cast<std::uint16_t>(green));
            Store16(out + kR * 2, static_cast<std::uint16_t>(red));
        } else {
            int y, cb, cr;
            if (sb == 8) {
                y = *in.Sample(0);
                cb = *in.Sample(1);
                cr = *in.Sample(2);
            } else {
                // Narrowed before use because the chroma values index the tables, which are
                // addressed by a byte value.
                auto get = [&](int s) {
                    std::uint16_t v = Load16(in.Sample(s));
                    return static_cast<int>(Narrow(swapped ? Swap16(v) : v));
                };
                y = get(0);
                cb = get(1);
                cr = get(2);
            }
            // The tables give the amount that each chroma byte adds to y, and green takes one from
            // both. The sums can leave 0-255, and PutColour relies on that range.
            const int blue = Clamp255(y + st.cbToBlue[cb]);
            const int green = Clamp255(y + st.cbToGreen[cb] + st.crToGreen[cr]);
            const int red = Clamp255(y + st.crToRed[cr]);
            PutColour(out + kB * tBytes, tb, blue);
            PutColour(out + tBytes, tb, green);
            PutColour(out + kR * tBytes, tb, red);
        }
        in.Advance();
    }
}

}  // namespace

// Whole groups of five pixels go through one byte shuffle where the processor has it.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
namespace {

// Compiled for SSSE3 whatever the build's own target, so it may run only after the processor check
// in SwapRedBlue, which also makes sure that the rows do not overlap.
__attribute__((target("ssse3"))) void SwapRedBlueSsse3(const std::uint8_t* src, std::uint8_t* dst,
                                                       std::uint32_t count) {
    // Reverses the bytes of five pixels: 2, 1, 0, then 5, 4, 3 and so on. Byte 15 belongs to the
    // sixth pixel and is copied as it is; the next step or the loop below then writes it properly.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    std::uint32_t k = 0;
    // Each step reads and writes 16 bytes of which 15 are its five pixels; the sixth pixel
    // after them keeps both inside the row.
    for (; k + 6 <= count; k += 5) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * std::size_t(k)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * std::size_t(k)), _mm_shuffle_epi8(v, order));
    }
    // Takes the remaining one to five pixels: a row of 10 makes one group and leaves five, a row
    // of 11 makes two groups and leaves one.
    for (; k < count; ++k) {
        const std::uint8_t r = src[3 * k], g = src[3 * k + 1], b = src[3 * k + 2];
        dst[3 * k] = b;
        dst[3 * k + 1] = g;
        dst[3 * k + 2] = r;
    }
}

}  // namespace
#endif

void SwapRedBlue(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t count) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The processor is asked on the first call only, and the answer is kept.
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    // Rows that overlap, such as a swap in place, take the loop below, which reads all three bytes
    // of a pixel before it writes any.
    if (ssse3 && (dst + 3 * std::size_t(count) <= src || src + 3 * std::size_t(count) <= dst))
        return SwapRedBlueSsse3(src, dst, count);
#endif
    for (std::uint32_t k = 0; k < count; ++k, src += 3, dst += 3) {
        const std::uint8_t r = src[0], g = src[1], b = src[2];
        dst[0] = b;
        dst[1] = g;
        dst[2] = r;
    }
}

void ConvertIndexed16To16(const ColorConversionSettings& st, std::span<const void* const> source,
                          void* target, std::uint32_t count, std::uint8_t mask) {
    if (source.empty() || target == nullptr) return;
    const auto* s = static_cast<const std::uint8_t*>(source[0]);
    auto* t = static_cast<std::uint8_t*>(target);
    const bool swapped = (st.sourceFlags & ByteSwapped) != 0;
    // With every pixel selected and no swapping, source and target run in step and the row is one
    // block copy. A partial mask needs the loop, as the two positions drift apart.
    if (!swapped && mask == 0xFF) {
        std::memcpy(t, s, std::size_t(count) * 2);
        return;
    }
    MaskWalker walk(mask);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!walk.Next()) continue;
        const std::uint16_t v = Load16(s);
        // The target is addressed by i, which counts skipped pixels too, while s moves on for
        // written ones only.
        Store16(t + std::size_t(i) * 2, swapped ? Swap16(v) : v);
        s += 2;
    }
}

void ConvertIndexed16ToPacked(const ColorConversionSettings& st, std::span<const void* const> source,
                              void* target, std::uint32_t count, std::uint8_t mask) {
    if (source.empty() || target == nullptr || !PackedBits(st.targetBits)) return;
    const auto* s = static_cast<const std::uint8_t*>(source[0]);
    auto* t = static_cast<std::uint8_t*>(target);
    const bool swapped = (st.sourceFlags & ByteSwapped) != 0;
    const unsigned tb = st.targetBits, tmax = (1u << tb) - 1;
    MaskWalker walk(mask);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!walk.Next()) continue;
        std::uint16_t v = Load16(s);
        if (swapped) v = Swap16(v);
        // Scales to the narrower range, rounding down: for 4 bits 65535 becomes 15 and 32768
        // becomes 7. The byte swap has to come first, since the scaling needs the true value.
        WriteField(t, std::uint64_t(i) * tb, tb, v * tmax / 65535);
        s += 2;
    }
}

void ConvertPackedToIndexed16(const ColorConversionSettings& st, std::span<const void* const> source,
                              void* target, std::uint32_t count, std::uint8_t mask) {
    if (source.empty() || target == nullptr || !PackedBits(st.sourceBits)) return;
    const auto* s = static_cast<const std::uint8_t*>(source[0]);
    auto* t = static_cast<std::uint8_t*>(target);
    const bool swapped = (st.sourceFlags & ByteSwapped) != 0;
    const unsigned sb = st.sourceBits, smax = (1u << sb) - 1;
    std::uint64_t sourceBit = 0;
    MaskWalker walk(mask);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!walk.Next()) continue;
        // 65535 is a multiple of 1, 3, 15 and 255, so the division is exact: 2-bit values 0 to 3
        // become 0, 21845, 43690 and 65535.
        const auto v = static_cast<std::uint16_t>(ReadField(s, sourceBit, sb) * 65535u / smax);
        // Packed samples have no byte order, so the source flag turns the stored result here.
        Store16(t + std::size_t(i) * 2, swapped ? Swap16(v) : v);
        sourceBit += sb;
    }
}

void ConvertPackedToPacked(const ColorConversionSettings& st, std::span<const void* const> source,
                           void* target, std::uint32_t count, std::uint8_t mask) {
    if (source.empty() || target == nullptr) return;
    const unsigned sb = st.sourceBits, tb = st.targetBits;
    if (!PackedBits(sb) || !PackedBits(tb)) return;
    const auto* s = static_cast<const std::uint8_t*>(source[0]);
    auto* t = static_cast<std::uint8_t*>(target);
    if (sb == tb && mask == 0xFF) {
        // Rounds up to whole bytes: five 4-bit pixels are 20 bits and take 3 bytes. Unused bits at
        // the end of the last byte are copied along.
        std::memcpy(t, s, (std::size_t(count) * sb + 7) / 8);
        return;
    }
    const unsigned smax = (1u << sb) - 1, tmax = (1u << tb) - 1;
    std::uint64_t sourceBit = 0;
    MaskWalker walk(mask);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!walk.Next()) continue;
        // Rescales between the two maxima, rounding down: 2 of 3 becomes 10 of 15, while 7 of 15
        // becomes 1 of 3.
        WriteField(t, std::uint64_t(i) * tb, tb, ReadField(s, sourceBit, sb) * tmax / smax);
        sourceBit += sb;
    }
}

void ConvertGray(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
                 std::uint32_t count, std::uint8_t mask) {
    if (source.empty() || target == nullptr || !ByteDepths(st)) return;
    const int sb = st.sourceBits, tb = st.targetBits;
    // Only the first sample of each pixel is used. The alpha flag makes the step at least two
    // samples, so 16-bit grey with alpha moves 4 bytes, and the alpha is dropped.
    const int stride = std::max<int>(st.sourceCount, (st.sourceFlags & AlphaPresent) ? 2 : 1) * (sb / 8);
    const bool swapped = (st.sourceFlags & ByteSwapped) != 0;
    const auto* s = static_cast<const std::uint8_t*>(source[0]);
    auto* t = static_cast<std::uint8_t*>(target);
    const int tBytes = tb / 8;
    MaskWalker walk(mask);
    for (std::uint32_t i = 0; i < count; ++i, t += tBytes) {
        if (!walk.Next()) continue;
        if (sb == 8) {
            if (tb == 8)
                *t = *s;
            else
                Store16(t, Widen(*s));
        } else {
            std::uint16_t v = Load16(s);
            // Swapped before either store, so narrowing works on the true value and a 16-bit
            // target gets the turned bytes.
            if (swapped) v = Swap16(v);
            if (tb == 8)
                *t = Narrow(v);
            else
                Store16(t, v);
        }
        s += stride;
    }
}

// The order is a template argument, so the pixel loops carry no test for it; the routines below
// fix theirs in the same way.
void ConvertSameOrder(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
                      std::uint32_t count, std::uint8_t mask) {
    RgbFamily<false>(st, source, target, count, mask);
}
// The exchange works in both directions, RGB to BGR and back; alpha keeps the fourth place.
void ConvertSwappedOrder(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
                         std::uint32_t count, std::uint8_t mask) {
    RgbFamily<true>(st, source, target, count, mask);
}
// Samples are amounts of ink, so a pixel with all four at 0 comes out white.
void ConvertCMYKToRGB(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
                      std::uint32_t count, std::uint8_t mask) {
    CMYKFamily<false>(st, source, target, count, mask);
}
void ConvertCMYKToBGR(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
                      std::uint32_t count, std::uint8_t mask) {
    CMYKFamily<true>(st, source, target, count, mask);
}
void ConvertLabToRGB(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
                     std::uint32_t count, std::uint8_t mask) {
    LabFamily<false>(st, source, target, count, mask);
}
void ConvertLabToBGR(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
                     std::uint32_t count, std::uint8_t mask) {
    LabFamily<true>(st, source, target, count, mask);
}
void ConvertYCCToRGB(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
                     std::uint32_t count, std::uint8_t mask) {
    YCCFamily<false>(st, source, target, count, mask);
}
void ConvertYCCToBGR(const ColorConversionSettings& st, std::span<const void* const> source, void* target,
                     std::uint32_t count, std::uint8_t mask) {
    YCCFamily<true>(st, source, target, count, mask);
}

}  // namespace formats
