// raw_callbacks.cpp — the image-sink slots the RAW library calls back during a decode.
#include "formats/raw/raw_callbacks.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/base/program_globals.h"
#include "formats/raw/raw_image.h"
#include "formats/raw/raw_library.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/unique_fd.h"

namespace formats {

namespace {

// Samples are counted in bin value >> 3, so each bin spans eight values and the highest sample,
// 65535, lands in bin 8191.
constexpr int kBins = TOLVARO_RAW_HISTOGRAM_BINS;
// Memory that must still be obtainable while the stash block is held, so that the stash does not
// take the last of it.
constexpr std::uint64_t kProbeExtra = 52'428'800;        // 50 MB
// Disk space that must remain free beyond the stash file itself.
constexpr std::uint64_t kFreeSpaceMargin = 104'857'600;  // 100 MB
// A probe that takes longer counts as failed even if both allocations succeeded, and the stash
// then tries a file first.
constexpr std::int64_t kProbeTimeLimitMs = 2000;

// One table for the whole process: all zero at first, then replaced by each table that is kept.
std::array<std::uint16_t, 65536> g_keptTable{};

// The host picture of a sink, or none.
TRAWImage* HostOf(TRawImageSink* sink) {
    // The cast is unchecked, so Host must point to a TRAWImage or be null.
    return sink ? static_cast<TRAWImage*>(sink->Host) : nullptr;
}

std::uint64_t StashSize(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    // Eight bytes hold the four 16-bit samples of a pixel. Widening comes before the
    // multiplication, so large pictures do not overflow 32 bits: 6000 x 4000 gives 192,000,000
    // bytes.
    return std::uint64_t(width) * std::uint64_t(height) * 8;
}

bool DefaultProbeMemory(std::uint64_t size) {
    if (size == 0 || size > SIZE_MAX / 2) return false;
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    if (void* block = std::malloc(size)) {
        // Writing to the block matters: the system may grant an allocation and find the memory
        // behind it only when the pages are touched. The time this takes is part of the
        // measurement.
        std::memset(block, 0xAC, size);
        if (void* extra = std::malloc(kProbeExtra)) {
            std::memset(extra, 0xAC, kProbeExtra);
            std::free(extra);
            ok = true;
        }
        std::free(block);
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    return ok && ms <= kProbeTimeLimitMs;
}

std::int64_t DefaultFreeSpace(const std::string& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return -1;
    // Counts the blocks open to ordinary users, in units of the fragment size. A failed query
    // gives -1, which RawSinkStash takes as no room for a file.
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

// A stash memory block carries its size in front of it, so that a later call with other
// dimensions never copies past its end.
constexpr std::size_t kBlockHeader = 16;

// Valid only for pointers from AllocateBlock, since it reads the size kept 16 bytes before the
// address.
std::uint64_t BlockSize(const void* memory) {
    std::uint64_t size = 0;
    std::memcpy(&size, static_cast<const std::uint8_t*>(memory) - kBlockHeader, sizeof size);
    return size;
}

void FreeBlock(void* memory) {
    if (memory) std::free(static_cast<std::uint8_t*>(memory) - kBlockHeader);
}

void* AllocateBlock(std::uint64_t size) {
    // Without this check the addition of the header could wrap round and yield a block far too
    // small.
    if (size > SIZE_MAX - kBlockHeader) return nullptr;
    auto* block = static_cast<std::uint8_t*>(std::malloc(size + kBlockHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    return block + kBlockHeader;
}

void KeepInMemory(TRawPixel* buffer, std::uint64_t size, TRawStash& stash) {
    // Settles the mode for later calls as well: a stash that came here because its file failed
    // goes straight to memory next time.
    stash.Mode = 2;
    // A block that is large enough is reused and keeps its recorded size, so BlockSize tells the
    // capacity, not the bytes stashed last.
    if (stash.Memory && BlockSize(stash.Memory) < size) {
        FreeBlock(stash.Memory);
        stash.Memory = nullptr;
    }
    if (!stash.Memory) stash.Memory = AllocateBlock(size);
    if (stash.Memory) std::memcpy(stash.Memory, buffer, size);
    stash.Location = 2;
}

// A first byte of 1 marks a record without a file, as set by RawSinkStashInit and DropStashFile; 0
// is an empty name.
bool HasTempName(const TRawStash& stash) {
    return stash.TempFileName[0] != 0 && stash.TempFileName[0] != 1;
}

void DropStashFile(TRawStash& stash) {
    if (stash.File) RawFileClose(stash.File);
    stash.File = nullptr;
    if (HasTempName(stash))
        ::unlink(std::string(stash.TempFileName, strnlen(stash.TempFileName, 1000)).c_str());
    // Restores the no-name mark, so a second call neither closes nor deletes anything.
    std::memset(stash.TempFileName, 1, sizeof stash.TempFileName);
}

// Writes or reads the whole buffer through the stash file; the bytes moved.
std::uint64_t MoveThroughFile(TRawFileHandle* file, TRawPixel* buffer, std::uint64_t size, bool write) {
    // Each transfer starts at the beginning of the file, so a new stash overwrites the previous
    // one and a restore can be repeated.
    if (RawFileSeek(file, 0, 0) != 0) return 0;
    auto* bytes = reinterpret_cast<std::uint8_t*>(buffer);
    std::uint64_t done = 0;
    while (done < size) {
        // The library's count is a 32-bit integer, so the buffer moves in pieces of at most 1 GB;
        // 2.5 GB take three rounds.
        const auto chunk = static_cast<std::int32_t>(std::min<std::uint64_t>(size - done, 1u << 30));
        const std::int32_t n =
            write ? RawFileWrite(bytes + done, 1, chunk, file) : RawFileRead(bytes + done, 1, chunk, file);
        if (n <= 0) break;
        done += static_cast<std::uint64_t>(n);
        // A short transfer ends the loop. The caller learns of it by comparing the returned total
        // with the size.
        if (n < chunk) break;
    }
    return done;
}

}  // namespace

// ---- curve parameters ----

TRawCurveParameters& RawCurveParameters() {
    static TRawCurveParameters parameters;
    return parameters;
}

// The old parameters are copied in the initialiser, before the body overwrites them. The
// destructor puts them back, so scopes must end in the reverse order of their creation.
RawCurveScope::RawCurveScope(const TRawCurveParameters& parameters) : saved_(RawCurveParameters()) {
    RawCurveParameters() = parameters;
}

RawCurveScope::~RawCurveScope() {
    RawCurveParameters() = saved_;
}

// ---- progress ----

std::uint8_t RawProgressPercent(std::int32_t total, std::int32_t done) {
    if (total == 0 || done == 0) return 0;
    // Dividing by the larger of the two keeps the share at 100 when more is done than announced.
    // With 1 of 3 done the result is 33.33, truncated to 33.
    const double p = static_cast<double>(done) / std::max(total, done) * 100.0;
    return static_cast<std::uint8_t>(std::clamp(std::trunc(p), 0.0, 100.0));
}

void ReportRawProgress(TRAWImage& host, std::int32_t stage, std::int32_t total, std::int32_t done,
                       const std::string& message, std::uint32_t tick) {
    host.ReportLibraryProgress(stage, RawProgressPercent(total, done), message, tick);
}

void RawSinkProgress(std::int32_t stage, std::int32_t total, std::int32_t done, void* host,
                     const char* message) {
    EnterRawLibraryFloatingPoint();
    // An exception of the host's handler (EAbort: the user cancelled) leaves through the library.
    if (host)
        ReportRawProgress(*static_cast<TRAWImage*>(host), stage, total, done, message ? message : "",
                          GetTickCount());
    LeaveRawLibraryFloatingPoint();
}

// ---- tables ----

void RawSinkKeepTable(const std::uint16_t* table) {
    // Copies all 65536 entries, so the table passed in must be that long. A null table leaves the
    // kept one as it is.
    if (table) std::memcpy(g_keptTable.data(), table, sizeof g_keptTable);
}

// Hands out the live table, not a copy: its contents change with the next RawSinkKeepTable.
const std::array<std::uint16_t, 65536>& KeptRawTable() {
    return g_keptTable;
}

std::int32_t RawSinkCheckSettings(TRawImageSink*, TRawDecodeSettings*, std::int32_t) {
    return 0;
}

std::int32_t RawSinkDevelop(TRawImageSink* sink, const float* cameraMultipliers,
                            TRawDecodeSettings* settings) {
    TRAWImage* host = HostOf(sink);
    // Without host, multipliers or settings the answer is 0; otherwise the hook's own answer goes
    // back to the library unchanged.
    if (!host || !cameraMultipliers || !settings) return 0;
    EnterRawLibraryFloatingPoint();
    // An exception of the hook leaves through the library, as one of the progress report does.
    const std::int32_t again = host->RunDevelopHook(cameraMultipliers, *settings);
    LeaveRawLibraryFloatingPoint();
    return again;
}

void BuildToneCurve(std::uint8_t* table, float white, float divisor, const TRawCurveParameters& p) {
    // The lower limits keep W above zero and the divisions defined when white or divisor is zero
    // or negative.
    const double w = std::max<double>(white, 0.00001);
    const double d = std::max<double>(divisor, 0.00001);
    // White is a histogram bin, and the factor 8 turns it back into a sample value. White 4096
    // with divisor 1 puts the white point at 32768.
    const double W = 8.0 * w / d;
    const double g = p.Gamma;
    const double s = 3.0 / g - 2.0;
    const double t = 0.018;
    const double tg = std::pow(t, g);
    double A = 0, step = 200;
    while (step >= 0.000001) {
        // Halving search for the A at which the power curve meets the line of slope s at t. The
        // left side falls as A grows, so a value that is too high calls for a larger A. With Gamma
        // 0.45, s * t is 0.084 and A ends near 1.096.
        if (A * tg - (A - 1) > s * t)
            A += step;
        else
            A -= step;
        step /= 2;
    }
    // Makes the curve exactly 1 at i = W, as A - B = 1 there.
    const double B = A - 1;
    for (int i = 0; i < 65536; ++i) {
        double y = A * std::pow(i / W, g) - B;
        y *= 256;
        // Contrast turns about the middle value 128: a factor of 1.5 moves 200 to 236. BrightAdded
        // is a share of the full range, so 0.1 adds 25.5. Results outside 0 to 255 are cut off by
        // the next step.
        y = (y - 128) * p.Contrast + 128 + 255 * p.BrightAdded;
        y = std::clamp(y, 0.0, 255.0);
        table[i] = static_cast<std::uint8_t>(std::nearbyint(y));
    }
}

void RawSinkCurve(const TRawCurveRequest& request, std::uint8_t* table) {
    if (table) BuildToneCurve(table, request.white, request.divisor, RawCurveParameters());
}

void RawSinkCurve(TRawImageSink*, std::uint8_t* table, float white, float divisor, void*, std::int32_t,
                  std::int32_t, std::int32_t, void*, void*, void*) {
    // Only white and divisor are passed on; gamma, contrast and brightness come from
    // RawCurveParameters, so a RawCurveScope has to be alive when the library makes this call.
    RawSinkCurve({.white = white, .divisor = divisor}, table);
}

// ---- histogram and white level ----

void RawSinkHistogram(TRawImageSink* sink, std::int32_t* histogram, void*, std::int32_t flip,
                      std::int32_t dim1, std::int32_t dim2, std::int32_t colors, std::int32_t mode,
                      TRawPixel** image, void*) {
    RawSinkHistogram({.host = HostOf(sink),
                      .image = image ? *image : nullptr,
                      .flip = flip,
                      .dim1 = dim1,
                      .dim2 = dim2,
                      .colors = colors,
                      .mode = mode},
                     histogram);
}

// Adds to the counts already present, so the caller must supply a cleared histogram. In modes 1
// and 2 one run of kBins is filled, otherwise one run per channel, and the buffer must be large
// enough for that.
void RawSinkHistogram(const TRawHistogramRequest& request, std::int32_t* histogram) {
    const std::int32_t flip = request.flip, dim1 = request.dim1, dim2 = request.dim2;
    const std::int32_t colors = request.colors, mode = request.mode;
    if (!histogram || !request.image || dim1 <= 0 || dim2 <= 0) return;
    std::int32_t first = dim1, second = dim2;
    // Columns times rows stays the same, so every pixel is counted either way; the swap changes
    // the row length and with it the progress steps.
    if (flip == 5 || flip == 6) std::swap(first, second);
    const std::int32_t columns = first, rows = second;
    const int channels = std::clamp(colors, 1, 4);
    const TRawPixel* pixels = request.image;
    TRAWImage* host = request.host;
    // The white levels of modes 1 and 2 are taken from the whole picture: a level found in a
    // part of it (a dark centre) would burn out the brighter rest.
    for (std::int32_t r = 0; r < rows; ++r) {
        if (r % 8 == 0 && host) RawSinkProgress(1, rows, r, host, "Making Histogram");
        // The offset is computed in 64 bits, as the pixel index of a very large picture can exceed
        // 32.
        const TRawPixel* row = pixels + std::int64_t(r) * columns;
        if (mode == 1 || mode == 2) {
            for (std::int32_t c = 0; c < columns; ++c) {
                std::uint16_t top = 0;
                for (int ch = 0; ch < channels; ++ch) top = std::max(top, row[c][ch]);
                // One count per pixel, by its brightest channel: a top value of 40000 goes to bin
                // 5000.
                ++histogram[top >> 3];
            }
        } else {
            for (std::int32_t c = 0; c < columns; ++c)
                for (int ch = 0; ch < channels; ++ch) ++histogram[ch * kBins + (row[c][ch] >> 3)];
        }
    }
}

std::uint16_t WhiteLevelByMedian(const std::int32_t* h, float factor) {
    std::int64_t total = 0;
    for (int b = 0; b < kBins; ++b) total += h[b];
    // A twentieth of all counts is trimmed at each end before the median is sought. Bin 0 is part
    // of the total, but the search for the lower end starts at bin 1.
    const std::int64_t t = total / 20;
    std::int64_t sum = 0;
    int low = 1;
    for (; low < kBins - 1; ++low) {
        sum += h[low];
        if (sum > t) break;
    }
    // The last bin, where clipped samples gather, is left out of the upper trim unless the lower
    // search has already run up to it.
    const int top = low == kBins - 1 ? kBins - 1 : kBins - 2;
    sum = 0;
    int high = top;
    for (; high > low; --high) {
        sum += h[high];
        if (sum > t) break;
    }
    std::int64_t span = 0;
    for (int b = low; b <= high; ++b) span += h[b];
    const std::int64_t half = span >> 1;
    sum = 0;
    int median = low;
    for (; median < high; ++median) {
        sum += h[median];
        if (sum > half) break;
    }
    const int end = high == kBins - 1 ? kBins - 1 : kBins - 2;
    std::int64_t upper = 0;
    for (int b = median; b <= end; ++b) upper += h[b];
    // The number of pixels that may be drawn white, as a share of those from the median upwards.
    const double target = std::nearbyint(static_cast<double>(upper) * factor);
    // The white level is the lowest bin above which no more than the target lies: every
    // value from it up is drawn white, so that is what is clipped.
    sum = 0;
    int b = end;
    for (; b > 0; --b) {
        sum += h[b];
        if (sum > target) break;
    }
    // The loop stops at the bin that exceeds the target, so the level is the one above. With a
    // target of 10 and counts of 4, 5 and 6 from the top, the sums are 4, 9 and 15: it stops at
    // the third bin and returns the second.
    if (b < end) ++b;
    // The last bin may have been left out of the search, so a level just below it is raised to the
    // top.
    return static_cast<std::uint16_t>(b == kBins - 2 ? kBins - 1 : b);
}

std::uint16_t WhiteLevelByHalf(const std::int32_t* h, float factor) {
    std::int64_t total = 0;
    int highest = -1;
    for (int b = 0; b < kBins; ++b) {
        total += h[b];
        if (h[b] > 0) highest = b;
    }
    if (highest < 0) return kBins - 1;
    // Here the share is taken of half of all counts, without a median: 2000 pixels and a factor of
    // 0.01 allow 10 above the level. If the highest filled bin alone exceeds that, the answer
    // stays at the top bin.
    const double target = std::nearbyint(static_cast<double>(total >> 1) * factor);
    std::int64_t sum = 0;
    int answer = kBins - 1;
    for (int b = highest; b >= 0; --b) {
        sum += h[b];
        if (sum > target) break;
        answer = b;
    }
    return static_cast<std::uint16_t>(answer);
}

std::uint16_t RawSinkWhiteLevel(TRawImageSink*, const std::int32_t* histogram, std::int32_t, std::int32_t,
                                std::int32_t, std::int32_t colors, std::int32_t mode, float factor, void*,
                                void*) {
    return RawSinkWhiteLevel({.colors = colors, .mode = mode, .factor = factor}, histogram);
}

std::uint16_t RawSinkWhiteLevel(const TRawWhiteLevelRequest& request, const std::int32_t* histogram) {
    const std::int32_t colors = request.colors, mode = request.mode;
    const float factor = request.factor;
    if (!histogram) return 0;
    switch (mode) {
        case 1:
            return WhiteLevelByMedian(histogram, factor);
        case 2:
            return WhiteLevelByHalf(histogram, factor);
        case 3: {
            int best = 0;
            for (int ch = 0; ch < std::clamp(colors, 1, 4); ++ch) {
                const std::int32_t* bins = histogram + ch * kBins;
                std::int64_t sum = 0;
                int b = kBins - 1;
                // Up to 64 samples per channel are passed over as too few to set the level, and
                // the search goes no lower than bin 30. The brightest channel decides. This needs
                // the per-channel layout that RawSinkHistogram fills outside modes 1 and 2.
                for (; b > 30; --b) {
                    sum += bins[b];
                    if (sum > 64) break;
                }
                best = std::max(best, b);
            }
            return static_cast<std::uint16_t>(best);
        }
        default:
            return 0;
    }
}

// ---- colour filter ----

void BalanceGreenChannels(TRawPixel* image, std::int64_t count) {
    if (!image || count <= 0) return;
    // Sums in double: float sums drift on pictures of many million pixels.
    double sum1 = 0, sum3 = 0;
    std::int64_t n1 = 0, n3 = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        // A zero counts as no sample: it stays out of the mean here and is left alone in the
        // correction below.
        if (image[i][1]) sum1 += image[i][1], ++n1;
        if (image[i][3]) sum3 += image[i][3], ++n3;
    }
    if (n1 == 0 || n3 == 0) return;
    // The two greens must occur almost equally often. With 1000 samples of one, 995 of the other
    // pass and 994 leave the picture unchanged.
    if (static_cast<double>(std::min(n1, n3)) < 0.995 * static_cast<double>(std::max(n1, n3))) return;
    const double mean1 = sum1 / n1, mean3 = sum3 / n3;
    if (!(mean1 > 0) || !(mean3 > 0)) return;
    // Both channels move to the midpoint of their means: 1000 and 1020 meet at 1010, with factors
    // of 1.01 and about 0.99.
    const double m = (mean1 + mean3) / 2;
    const double f1 = m / mean1, f3 = m / mean3;
    // The tables hold the rounded and limited result for each possible sample, so the pass over
    // the picture needs only lookups.
    std::vector<std::uint16_t> t1(65536), t3(65536);
    for (int v = 0; v < 65536; ++v) {
        t1[v] = static_cast<std::uint16_t>(std::clamp(std::nearbyint(v * f1), 0.0, 65535.0));
        t3[v] = static_cast<std::uint16_t>(std::clamp(std::nearbyint(v * f3), 0.0, 65535.0));
    }
    for (std::int64_t i = 0; i < count; ++i) {
        if (image[i][1]) image[i][1] = t1[image[i][1]];
        if (image[i][3]) image[i][3] = t3[image[i][3]];
    }
}

void RawSinkColorFilter(TRawImageSink* sink, TRawPixel** image, std::int32_t, std::int32_t columns,
                        std::int32_t rows) {
    if (!sink || !sink->Description || !image || columns <= 0 || rows <= 0) return;
    const TRawImageDescription& d = *sink->Description;
    // Only this filter order with three colours has its second green in channel 3, which
    // BalanceGreenChannels relies on.
    if (std::memcmp(d.FilterText, "RGBG", 4) != 0 || d.Colors != 3) return;
    BalanceGreenChannels(*image, std::int64_t(columns) * rows);
}

// ---- stash ----

TRawStashEnvironment DefaultRawStashEnvironment() {
    return {DefaultProbeMemory, DefaultFreeSpace, [] { return core::GetTempFolder(); }};
}

// Returns the shared record itself, so a function replaced in it takes effect from the next stash
// on.
TRawStashEnvironment& RawStashEnvironment() {
    static TRawStashEnvironment environment = DefaultRawStashEnvironment();
    return environment;
}

// Must run before the first stash, since RawSinkStash reads these fields. It frees nothing, so a
// stash in use has to go through RawSinkRelease first.
void RawSinkStashInit(TRawStash* stash) {
    if (!stash) return;
    stash->File = nullptr;
    stash->Memory = nullptr;
    stash->Mode = 0;
    stash->Location = 0;
    std::memset(stash->TempFileName, 1, sizeof stash->TempFileName);
}

void RawSinkStash(TRawPixel** buffer, std::int32_t width, std::int32_t height, TRawStash* stash) {
    const std::uint64_t size = StashSize(width, height);
    if (!buffer || !*buffer || !stash || size == 0) return;
    TRawStashEnvironment& env = RawStashEnvironment();
    // The probe runs only for a fresh record; its answer is kept in Mode, and later calls skip the
    // costly test.
    if (stash->Mode == 0 && !stash->File && !stash->Memory)
        stash->Mode = env.ProbeMemory && env.ProbeMemory(size) ? 2 : 1;
    if (stash->Mode == 2) {
        KeepInMemory(*buffer, size, *stash);
        return;
    }
    if (!stash->File) {
        const std::string folder = env.TempFolder ? env.TempFolder() : std::string();
        const std::int64_t free = env.FreeSpace && !folder.empty() ? env.FreeSpace(folder) : -1;
        // A stash of 192,000,000 bytes needs more than 296,857,600 bytes free.
        if (free >= 0 && static_cast<std::uint64_t>(free) > size + kFreeSpaceMargin) {
            // The name is simply appended, so the folder must end with a separator.
            std::string pattern = folder + "MSdcrawXXXXXX";
            std::vector<char> name(pattern.begin(), pattern.end());
            name.push_back(0);
            // mkstemp creates the file under a unique name. Its descriptor is held only for this
            // condition, because the library opens the file again by name for its own handle.
            if (UniqueFd(::mkstemp(name.data())).Valid()) {
                // Clearing first and copying at most one byte less than the field keeps the name
                // terminated.
                std::memset(stash->TempFileName, 0, sizeof stash->TempFileName);
                std::memcpy(stash->TempFileName, name.data(),
                            std::min(name.size(), sizeof stash->TempFileName - 1));
                stash->File = RawFileOpen(name.data(), "w+b");
                if (!stash->File) DropStashFile(*stash);
            }
        }
        if (!stash->File) {
            KeepInMemory(*buffer, size, *stash);
            return;
        }
    }
    // An incomplete file is useless for a restore, so it is deleted and the picture, still whole
    // in the buffer, goes to memory instead.
    if (MoveThroughFile(stash->File, *buffer, size, true) < size) {
        DropStashFile(*stash);
        KeepInMemory(*buffer, size, *stash);
        return;
    }
    stash->Location = 1;
}

void RawSinkRestore(TRawPixel** buffer, std::int32_t width, std::int32_t height, TRawStash* stash) {
    const std::uint64_t size = StashSize(width, height);
    if (!buffer || !*buffer || !stash || size == 0) return;
    // The data stays in the stash after a restore. The file is read only in mode 1; a memory block
    // gives at most its recorded size, even when the dimensions now ask for more.
    if (stash->Mode == 1 && stash->File)
        MoveThroughFile(stash->File, *buffer, size, false);
    else if (stash->Memory)
        std::memcpy(*buffer, stash->Memory, std::min(size, BlockSize(stash->Memory)));
}

// May be called twice, as pointer, handle and name are reset. Mode stays as it was, so a later
// stash takes the same way without a new probe.
void RawSinkRelease(TRawStash* stash) {
    if (!stash) return;
    FreeBlock(stash->Memory);
    stash->Memory = nullptr;
    DropStashFile(*stash);
}

}  // namespace formats
