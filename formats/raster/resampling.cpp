// resampling.cpp — the eight kernels, the contributor lists and the two passes, in memory or
// through temporary files.
#include "formats/raster/resampling.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/base/bitmap_helpers.h"
#include "core/base/program_globals.h"
#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/base/unique_fd.h"

namespace formats {

// ---- Kernels ----

float BoxFilter(float x) {
    return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f;
}

float TriangleFilter(float x) {
    const float a = std::fabs(x);
    return a < 1.0f ? 1.0f - a : 0.0f;
}

float HermiteFilter(float x) {
    const float a = std::fabs(x);
    return a < 1.0f ? (2.0f * a - 3.0f) * a * a + 1.0f : 0.0f;
}

float BellFilter(float x) {
    const float a = std::fabs(x);
    if (a < 0.5f) return 0.75f - a * a;
    if (a < 1.5f) {
        const float t = a - 1.5f;
        return 0.5f * t * t;
    }
    return 0.0f;
}

float SplineFilter(float x) {
    const float a = std::fabs(x);
    if (a < 1.0f) return a * a * a / 2.0f - a * a + 2.0f / 3.0f;
    if (a < 2.0f) {
        const float t = 2.0f - a;
        return t * t * t / 6.0f;
    }
    return 0.0f;
}

namespace {

constexpr float kPi = 3.14159265358979323846f;

float Sinc(float x) {
    if (x == 0.0f) return 1.0f;
    const float px = kPi * x;
    return std::sin(px) / px;
}

}  // namespace

float Lanczos3Filter(float x) {
    return std::fabs(x) < 3.0f ? Sinc(x) * Sinc(x / 3.0f) : 0.0f;
}

float MitchellFilter(float x) {
    const float a = std::fabs(x);
    const float a2 = a * a, a3 = a2 * a;
    if (a < 1.0f) return (7.0f * a3 - 12.0f * a2 + 16.0f / 3.0f) / 6.0f;
    if (a < 2.0f) return (-7.0f / 3.0f * a3 + 12.0f * a2 - 20.0f * a + 32.0f / 3.0f) / 6.0f;
    return 0.0f;
}

float ReedFilter(float x) {
    const float sum = MitchellFilter(x) + Lanczos3Filter(x);
    return sum == 0.0f ? 0.0f : sum / 2.0f;
}

const std::array<TResampleFilter, 8> ResampleFilters = {{
    {"Box", BoxFilter, 0.5f},
    {"Triangle", TriangleFilter, 1.0f},
    {"Hermite", HermiteFilter, 1.0f},
    {"Bell", BellFilter, 1.5f},
    {"B-Spline", SplineFilter, 2.0f},
    {"Lanczos3", Lanczos3Filter, 3.0f},
    {"Reed", ReedFilter, 2.0f},
    {"Mitchell", MitchellFilter, 2.0f},
}};

const TResampleFilter* ResampleFilterByNumber(int number) {
    // Number -> table row: 1 Box, 2 Bell, 3 Hermite, 4 Lanczos3, 5 B-Spline, 6 Mitchell, 7 Reed, 8 Triangle.
    static constexpr int kRowOfNumber[8] = {0, 3, 2, 5, 4, 7, 6, 1};
    if (number < 1 || number > 8) return nullptr;
    return &ResampleFilters[static_cast<std::size_t>(kRowOfNumber[number - 1])];
}

// ---- Contributors ----

ContributorList MakeContributors(int sourceLength, int outputLength, TFilterProc filter, float support) {
    ContributorList list;
    const int n = std::max(outputLength, 0);
    list.start.assign(static_cast<std::size_t>(n) + 1, 0);
    if (n == 0 || sourceLength <= 0) return list;
    const float scale = static_cast<float>(outputLength) / static_cast<float>(sourceLength);
    const bool reducing = scale < 1.0f;
    const float width = reducing ? support / scale : support;
    const float fscale = reducing ? 1.0f / scale : 1.0f;
    for (int i = 0; i < n; ++i) {
        list.start[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(list.index.size());
        const float center = (static_cast<float>(i) + 0.5f) / scale - 0.5f;
        const int left = static_cast<int>(std::floor(center - width));
        const int right = static_cast<int>(std::ceil(center + width));
        for (int j = left; j <= right; ++j) {
            const float weight = reducing ? filter((center - static_cast<float>(j)) / fscale) / fscale
                                          : filter(center - static_cast<float>(j));
            if (weight == 0.0f) continue;
            list.index.push_back(j < 0 ? 0 : j >= sourceLength ? sourceLength - 1 : j);
            list.weight.push_back(weight);
        }
    }
    list.start[static_cast<std::size_t>(n)] = static_cast<std::uint32_t>(list.index.size());
    return list;
}

namespace {

// Clamped to 0..255, else rounded to nearest with ties to even (the magic constant rounds in
// the default rounding mode without a library call).
inline std::uint8_t ToByte(float sum) {
    if (sum > 255.0f) return 255;
    if (sum < 0.0f) return 0;
    const float rounded = (sum + 12582912.0f) - 12582912.0f;
    return static_cast<std::uint8_t>(static_cast<int>(rounded));
}

#if defined(__SSE2__)
// ToByte on four lanes, as 32-bit integers: clamped first, then rounded in the default mode
// (to nearest, ties to even), which gives ToByte's value for every float.
inline __m128i RoundedClamped(__m128 sum) {
    return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
}
// ToByte of the low three lanes in the low three bytes.
inline std::uint32_t BytesOf(__m128 sum) {
    const __m128i words = _mm_packs_epi32(RoundedClamped(sum), _mm_setzero_si128());
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#endif

// The first pass, set up once for a picture width: each source row is turned into floats (the
// exact values of its bytes), then every output pixel sums its contributors' weights times the
// blue, green and red of the pixel in three lanes at once, in the order of the list. Four output
// pixels run side by side so that their sums do not wait on one another.
class HorizontalPass {
public:
    HorizontalPass(const ContributorList& cols, int srcWidth, int newWidth)
        : cols_(cols), newWidth_(newWidth), samples_(std::size_t(srcWidth) * 3 + 1, 0.0f) {}

    // `src` has 3 bytes a pixel, `out` newWidth * 3 bytes.
    void Row(const std::uint8_t* src, std::uint8_t* out) {
        ToFloats(src, samples_.data(), samples_.size() - 1);
#if defined(__SSE2__)
        int x = 0;
        for (; x + 4 <= newWidth_; x += 4) FourPixels(x, out);
        for (; x < newWidth_; ++x) StorePixel(out + 3 * x, Sum(x, cols_.start[std::size_t(x)]));
#else
        for (int x = 0; x < newWidth_; ++x) {
            float b = 0.0f, g = 0.0f, r = 0.0f;
            for (std::uint32_t k = cols_.start[std::size_t(x)]; k < cols_.start[std::size_t(x) + 1]; ++k) {
                const float* p = &samples_[3 * std::size_t(cols_.index[k])];
                const float w = cols_.weight[k];
                b += w * p[0];
                g += w * p[1];
                r += w * p[2];
            }
            out[3 * x] = ToByte(b);
            out[3 * x + 1] = ToByte(g);
            out[3 * x + 2] = ToByte(r);
        }
#endif
    }

private:
    static void ToFloats(const std::uint8_t* src, float* dst, std::size_t n) {
        std::size_t i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
            _mm_storeu_ps(dst + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
            _mm_storeu_ps(dst + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
            _mm_storeu_ps(dst + i + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
            _mm_storeu_ps(dst + i + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
        }
#endif
        for (; i < n; ++i) dst[i] = static_cast<float>(src[i]);
    }

#if defined(__SSE2__)
    // The contributor's term: its weight times the pixel's three floats (and the next float,
    // which nothing reads; the row has one float of room behind its last pixel).
    __m128 Term(std::uint32_t k) const {
        return _mm_mul_ps(_mm_set1_ps(cols_.weight[k]),
                          _mm_loadu_ps(&samples_[3 * std::size_t(cols_.index[k])]));
    }
    // `acc` plus the terms of output x's contributors from entry `from` on, in order.
    __m128 Sum(int x, std::uint32_t from, __m128 acc = _mm_setzero_ps()) const {
        const std::uint32_t to = cols_.start[std::size_t(x) + 1];
        for (std::uint32_t k = from; k < to; ++k) acc = _mm_add_ps(acc, Term(k));
        return acc;
    }
    void FourPixels(int x, std::uint8_t* out) const {
        const std::uint32_t* start = &cols_.start[std::size_t(x)];
        const std::uint32_t s0 = start[0], s1 = start[1], s2 = start[2], s3 = start[3];
        const std::uint32_t common = std::min({s1 - s0, s2 - s1, s3 - s2, start[4] - s3});
        __m128 a0 = _mm_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
        for (std::uint32_t k = 0; k < common; ++k) {
            a0 = _mm_add_ps(a0, Term(s0 + k));
            a1 = _mm_add_ps(a1, Term(s1 + k));
            a2 = _mm_add_ps(a2, Term(s2 + k));
            a3 = _mm_add_ps(a3, Term(s3 + k));
        }
        StorePixel(out + 3 * x, Sum(x, s0 + common, a0));
        StorePixel(out + 3 * x + 3, Sum(x + 1, s1 + common, a1));
        StorePixel(out + 3 * x + 6, Sum(x + 2, s2 + common, a2));
        StorePixel(out + 3 * x + 9, Sum(x + 3, s3 + common, a3));
    }
    static void StorePixel(std::uint8_t* out, __m128 sum) {
        const std::uint32_t v = BytesOf(sum);
        out[0] = std::uint8_t(v);
        out[1] = std::uint8_t(v >> 8);
        out[2] = std::uint8_t(v >> 16);
    }
#endif

    const ContributorList& cols_;
    int newWidth_;
    std::vector<float> samples_;
};

// Second pass for one target row: the sum over the contributing work rows, each `count` bytes,
// in the order of the rows; sixteen bytes of the row at a time in registers.
void VerticalRow(const std::uint8_t* const* rows, const float* weights, int taps, std::uint8_t* out,
                 int count) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= count; x += 16) {
        __m128 a0 = _mm_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
        for (int k = 0; k < taps; ++k) {
            const __m128 w = _mm_set1_ps(weights[k]);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
            const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
            a0 = _mm_add_ps(a0, _mm_mul_ps(w, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero))));
            a1 = _mm_add_ps(a1, _mm_mul_ps(w, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero))));
            a2 = _mm_add_ps(a2, _mm_mul_ps(w, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero))));
            a3 = _mm_add_ps(a3, _mm_mul_ps(w, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero))));
        }
        const __m128i low = _mm_packs_epi32(RoundedClamped(a0), RoundedClamped(a1));
        const __m128i high = _mm_packs_epi32(RoundedClamped(a2), RoundedClamped(a3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < count; ++x) {
        float a = 0.0f;
        for (int k = 0; k < taps; ++k) a += weights[k] * static_cast<float>(rows[k][x]);
        out[x] = ToByte(a);
    }
}

// A progress report before target row `row` (0-based) whenever the percent changes.
class ProgressReporter {
public:
    ProgressReporter(const TResampleProgress& progress, bool inBitmap, int total)
        : progress_(progress), inBitmap_(inBitmap), total_(total) {}
    // False when the caller cancelled.
    bool BeforeRow(int row) {
        if (!progress_) return true;
        const int current = row + 1;
        const int percent = static_cast<int>(std::int64_t(current) * 100 / total_);
        if (percent == last_) return true;
        last_ = percent;
        bool cancel = false;
        progress_(inBitmap_, percent, current, total_, cancel);
        return !cancel;
    }

private:
    const TResampleProgress& progress_;
    bool inBitmap_;
    int total_;
    int last_ = -1;
};

// A file of the resampler, closed (and, for the work file, deleted) whatever happens.
class RawFile {
public:
    RawFile(const std::string& name, bool removeAtEnd) : name_(name), remove_(removeAtEnd) {
        stream_ = std::make_unique<TFileStream>(name, fmCreate);
    }
    ~RawFile() {
        stream_.reset();
        if (remove_) ::unlink(name_.c_str());
    }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;
    TFileStream& Stream() { return *stream_; }

private:
    std::string name_;
    bool remove_;
    std::unique_ptr<TFileStream> stream_;
};

void CheckWorkSize(std::int64_t width, std::int64_t height) {
    if (width * height > static_cast<std::int64_t>(kMaxBitmapPixels))
        throw EOutOfResources("Out Of Resources");
}

bool ResampleToFile(TBitmap& source, const std::string& tempName, const TResampleProgress& progress,
                    int newWidth, int newHeight, const ContributorList& cols, const ContributorList& rows) {
    const int srcHeight = source.Height();
    const std::int64_t rowBytes = std::int64_t(newWidth) * 3;
    RawFile result(tempName, false);
    RawFile work(tempName + ".A.tmp", true);

    // First pass: every source row becomes a work row in the work file.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(rowBytes));
    HorizontalPass horizontal(cols, source.Width(), newWidth);
    for (int y = 0; y < srcHeight; ++y) {
        horizontal.Row(source.ScanLine(y), line.data());
        work.Stream().WriteBuffer(line.data(), static_cast<std::int32_t>(rowBytes));
    }

    // Second pass in vertical strips of 1024 columns: the contributing work rows' part of the
    // strip is read into the cache, one slot a contributor.
    constexpr int kStrip = 1024;
    int maxTaps = 0;
    for (int i = 0; i < newHeight; ++i) maxTaps = std::max(maxTaps, rows.Count(i));
    std::vector<std::uint8_t> cache(static_cast<std::size_t>(maxTaps) * kStrip * 3);
    std::vector<const std::uint8_t*> slots(static_cast<std::size_t>(maxTaps));
    ProgressReporter reporter(progress, false, newHeight);
    for (int i = 0; i < newHeight; ++i) {
        if (!reporter.BeforeRow(i)) return false;
        const std::uint32_t from = rows.start[static_cast<std::size_t>(i)];
        const int taps = rows.Count(i);
        for (int x0 = 0; x0 < newWidth; x0 += kStrip) {
            const int columns = std::min(kStrip, newWidth - x0);
            const auto bytes = static_cast<std::int32_t>(columns * 3);
            for (int k = 0; k < taps; ++k) {
                std::uint8_t* slot = cache.data() + static_cast<std::size_t>(k) * kStrip * 3;
                work.Stream().Seek(
                    rowBytes * rows.index[from + static_cast<std::uint32_t>(k)] + std::int64_t(x0) * 3,
                    soBeginning);
                work.Stream().ReadBuffer(slot, bytes);
                slots[static_cast<std::size_t>(k)] = slot;
            }
            VerticalRow(slots.data(), &rows.weight[from], taps, line.data() + std::size_t(x0) * 3, bytes);
        }
        result.Stream().WriteBuffer(line.data(), static_cast<std::int32_t>(rowBytes));
    }
    return true;
}

}  // namespace

bool Resample(TBitmap& source, TBitmap& target, const std::string& tempName,
              const TResampleProgress& progress, int newWidth, int newHeight, TFilterProc filter,
              float support) {
    if (source.Width() < 1 || source.Height() < 1) throw EInvalidGraphicOperation("Source bitmap too small");
    source.SetPixelFormat(pf24bit);
    const int srcWidth = source.Width(), srcHeight = source.Height();
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    // One row of the result must fit a single file write.
    if (std::int64_t(newWidth) * 3 > 0x7FFFFFFF) throw EOutOfResources("Out Of Resources");

    // The lists are built once per pass: the kernel is never evaluated per pixel.
    const ContributorList cols = MakeContributors(srcWidth, newWidth, filter, support);
    const ContributorList rows = MakeContributors(srcHeight, newHeight, filter, support);

    if (!tempName.empty()) return ResampleToFile(source, tempName, progress, newWidth, newHeight, cols, rows);

    CheckWorkSize(newWidth, srcHeight);
    target.SetPixelFormat(pf24bit);
    if (target.Width() < newWidth || target.Height() < newHeight) target.SetSize(newWidth, newHeight);
    const std::size_t workStride = static_cast<std::size_t>(newWidth) * 3;
    std::vector<std::uint8_t> work(workStride * static_cast<std::size_t>(srcHeight));
    HorizontalPass horizontal(cols, srcWidth, newWidth);
    for (int y = 0; y < srcHeight; ++y)
        horizontal.Row(source.ScanLine(y), work.data() + workStride * static_cast<std::size_t>(y));

    ProgressReporter reporter(progress, true, newHeight);
    std::vector<const std::uint8_t*> slots;
    bool completed = true;
    for (int i = 0; i < newHeight; ++i) {
        if (!reporter.BeforeRow(i)) {
            completed = false;
            break;
        }
        const std::uint32_t from = rows.start[static_cast<std::size_t>(i)];
        const int taps = rows.Count(i);
        slots.resize(static_cast<std::size_t>(taps));
        for (int k = 0; k < taps; ++k)
            slots[static_cast<std::size_t>(k)] =
                work.data() +
                workStride * static_cast<std::size_t>(rows.index[from + static_cast<std::uint32_t>(k)]);
        VerticalRow(slots.data(), &rows.weight[from], taps, target.ScanLine(i), static_cast<int>(workStride));
    }
    target.Changed();
    return completed;
}

TResampleResult ResamplePicture(const TResampleRequest& request, TPicture& picture, TBitmap& bitmap) {
    const bool copyBack = request.copyBack, useTempFile = request.useTempFile;
    const TResampleProgress& progress = request.progress;
    const int newWidth = request.newWidth, newHeight = request.newHeight, filter = request.filter;
    TResampleResult result;
    std::string& tempName = result.tempName;
    result.code = [&] {
        tempName.clear();
        try {
            if (!core::ConvertPictureTo24Bit(picture)) return kResampleFailed;
            const TResampleFilter* row = ResampleFilterByNumber(filter);
            if (row == nullptr || newWidth < 1 || newHeight < 1) return kResampleFailed;
            if (useTempFile) {
                const std::string folder = core::GetTempFolder();
                if (folder.empty() || folder == "?") return kResampleNoTempName;
                std::string pattern = folder + "~zmXXXXXX.tmp";
                std::vector<char> buffer(pattern.begin(), pattern.end());
                buffer.push_back('\0');
                if (!UniqueFd(::mkstemps(buffer.data(), 4)).Valid()) return kResampleNoTempName;
                tempName = buffer.data();
            } else if (bitmap.Width() != newWidth || bitmap.Height() != newHeight) {
                bitmap.SetHeight(0);
                bitmap.SetPixelFormat(pf24bit);
                bitmap.SetWidth(newWidth);
                bitmap.SetHeight(newHeight);
            }
            TBitmap& source = picture.Bitmap();
            const bool completed = Resample(source, bitmap, useTempFile ? tempName : std::string(), progress,
                                            newWidth, newHeight, row->Filter, row->Support);
            // A cancelled resample leaves the picture as it was: half a result is not copied back.
            if (copyBack && !useTempFile && completed) {
                if (!core::BitmapToBitmap24(bitmap, picture.Bitmap(), false))
                    throw EOutOfResources("Out Of Resources");
            }
            return kResampleOk;
        } catch (...) {
            // Any failure (memory, the temporary file) is the resample's failure result; the picture stays as
            // it was.
            return kResampleFailed;
        }
    }();
    return result;
}

}  // namespace formats
