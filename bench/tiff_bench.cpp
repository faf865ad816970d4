// tiff_bench.cpp — speed of the TIFF reader against libtiff on a 3000 x 2000 RGB photo, for
// each compression the reader takes (none, PackBits, LZW, deflate, deflate with horizontal
// differencing), in strips and in tiles. libtiff writes the files in memory; both readers
// decode from memory: ours into its bitmap, libtiff every strip or tile through
// TIFFReadEncodedStrip / TIFFReadEncodedTile into one buffer of the picture (from the heap, and
// mapped afresh as a bitmap's pixels are).
//
// BM_FileDecodeRatio reads files from disk as a viewer does: strips of 112 rows as ImageMagick
// writes them (LZW without predictor, PackBits), ours through LoadFromFile, libtiff through
// TIFFOpen (which maps the file) and TIFFReadEncodedStrip. TIFF_BENCH_FILES, a list of files
// parted by ':', takes other files instead (such as ImageMagick's own).
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "formats/extended/tiff_graphic.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

using bench_support::Median;

constexpr int kWidth = 3000;
constexpr int kHeight = 2000;
constexpr int kTile = 256;

using Bytes = std::vector<std::uint8_t>;

// Smooth gradients and shapes plus a little sensor noise, red, green, blue.
Bytes MakePixels() {
    Bytes px(std::size_t(kWidth) * kHeight * 3);
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) & 3) - 1;
            const int base = ((x / 9) ^ (y / 13)) & 0x3F;
            std::uint8_t* p = &px[(std::size_t(y) * kWidth + std::size_t(x)) * 3];
            p[0] = std::uint8_t(std::clamp(x * 255 / kWidth + noise, 0, 255));
            p[1] = std::uint8_t(std::clamp(y * 255 / kHeight + base / 4 + noise, 0, 255));
            p[2] = std::uint8_t(std::clamp(96 + base + noise, 0, 255));
        }
    return px;
}

// A TIFF file in memory that libtiff reads and writes through its client functions.
struct MemoryFile {
    Bytes data;
    toff_t at = 0;
};

tsize_t MemRead(thandle_t h, tdata_t buf, tsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    const toff_t left = f->at < f->data.size() ? f->data.size() - f->at : 0;
    const tsize_t got = tsize_t(std::min<toff_t>(toff_t(n), left));
    if (got > 0) std::memcpy(buf, f->data.data() + f->at, std::size_t(got));
    f->at += toff_t(got);
    return got;
}
tsize_t MemWrite(thandle_t h, tdata_t buf, tsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    if (f->at + toff_t(n) > f->data.size()) f->data.resize(std::size_t(f->at + toff_t(n)));
    std::memcpy(f->data.data() + f->at, buf, std::size_t(n));
    f->at += toff_t(n);
    return n;
}
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    const toff_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? f->data.size() : 0;
    f->at = base + off;
    return f->at;
}
int MemClose(thandle_t) {
    return 0;
}
toff_t MemSize(thandle_t h) {
    return static_cast<MemoryFile*>(h)->data.size();
}
int MemMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void MemUnmap(thandle_t, tdata_t, toff_t) {}

TIFF* OpenMemory(MemoryFile& f, const char* mode) {
    return TIFFClientOpen("memory", mode, &f, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap,
                          MemUnmap);
}

struct FileKind {
    const char* name;
    int compression;
    int predictor;
    bool tiled;
};

const FileKind kKinds[] = {
    {"none_strips", COMPRESSION_NONE, 1, false},
    {"packbits_strips", COMPRESSION_PACKBITS, 1, false},
    {"lzw_strips", COMPRESSION_LZW, 1, false},
    {"deflate_strips", COMPRESSION_ADOBE_DEFLATE, 1, false},
    {"deflate_predictor_strips", COMPRESSION_ADOBE_DEFLATE, 2, false},
    {"none_tiles", COMPRESSION_NONE, 1, true},
    {"packbits_tiles", COMPRESSION_PACKBITS, 1, true},
    {"lzw_tiles", COMPRESSION_LZW, 1, true},
    {"deflate_tiles", COMPRESSION_ADOBE_DEFLATE, 1, true},
    {"deflate_predictor_tiles", COMPRESSION_ADOBE_DEFLATE, 2, true},
};
constexpr int kKindCount = int(sizeof kKinds / sizeof kKinds[0]);

// The picture as libtiff writes it: strips of its default size (about 8 KB) or 256 x 256 tiles.
Bytes WriteWithLibtiff(const Bytes& px, const FileKind& k, std::uint32_t rowsPerStrip = 0) {
    MemoryFile f;
    TIFF* tif = OpenMemory(f, "w");
    if (!tif) return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, k.compression);
    if (k.predictor != 1) TIFFSetField(tif, TIFFTAG_PREDICTOR, k.predictor);
    const std::size_t stride = std::size_t(kWidth) * 3;
    if (k.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, kTile);
        Bytes tile(std::size_t(kTile) * kTile * 3);
        for (int ty = 0; ty < kHeight; ty += kTile)
            for (int tx = 0; tx < kWidth; tx += kTile) {
                std::fill(tile.begin(), tile.end(), 0);
                for (int r = 0; r < kTile && ty + r < kHeight; ++r) {
                    const int n = std::min(kTile, kWidth - tx) * 3;
                    std::memcpy(&tile[std::size_t(r) * kTile * 3],
                                &px[std::size_t(ty + r) * stride + std::size_t(tx) * 3], std::size_t(n));
                }
                TIFFWriteTile(tif, tile.data(), std::uint32_t(tx), std::uint32_t(ty), 0, 0);
            }
    } else {
        const std::uint32_t rows = rowsPerStrip ? rowsPerStrip : TIFFDefaultStripSize(tif, 0);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
        for (std::uint32_t y = 0, s = 0; y < std::uint32_t(kHeight); y += rows, ++s) {
            const std::uint32_t n = std::min<std::uint32_t>(rows, std::uint32_t(kHeight) - y);
            TIFFWriteEncodedStrip(tif, s, const_cast<std::uint8_t*>(&px[y * stride]), tmsize_t(n * stride));
        }
    }
    TIFFClose(tif);
    return f.data;
}

// Every strip or tile of the file decoded by libtiff into one buffer of the picture; the bytes
// it decoded. The buffer comes from `allocate` and goes to `release`.
template <typename Allocate, typename Release>
std::size_t DecodeWithLibtiffInto(const Bytes& file, Allocate&& allocate, Release&& release) {
    MemoryFile f{file, 0};
    TIFF* tif = OpenMemory(f, "r");
    if (!tif) return 0;
    std::size_t done = 0;
    const bool tiled = TIFFIsTiled(tif);
    const tmsize_t size = tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
    const std::uint32_t n = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    const std::size_t bytes = std::size_t(size) * n;
    auto* out = static_cast<std::uint8_t*>(allocate(bytes));
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint8_t* to = out + std::size_t(size) * i;
        const tmsize_t got =
            tiled ? TIFFReadEncodedTile(tif, i, to, size) : TIFFReadEncodedStrip(tif, i, to, size);
        if (got > 0) done += std::size_t(got);
    }
    done += out[done / 2];
    release(out, bytes);
    TIFFClose(tif);
    return done;
}

// Into a new buffer from the C++ heap, as a program using libtiff would make one. Freed and made
// again at once, the C library hands back the same memory each time, already mapped.
std::size_t DecodeWithLibtiff(const Bytes& file) {
    return DecodeWithLibtiffInto(
        file, [](std::size_t n) { return static_cast<void*>(new std::uint8_t[n]); },
        [](std::uint8_t* p, std::size_t) { delete[] p; });
}

// Into memory mapped afresh the way our bitmaps' pixels are (AllocateLargePixelBuffer): the
// kernel's cost of clearing, mapping and unmapping the pages then falls on both readers alike.
std::size_t DecodeWithLibtiffFresh(const Bytes& file) {
    return DecodeWithLibtiffInto(
        file, [](std::size_t n) { return AllocateLargePixelBuffer(n); },
        [](std::uint8_t* p, std::size_t n) { FreeLargePixelBuffer(p, n); });
}

struct Fixture {
    Bytes pixels = MakePixels();
    std::map<int, Bytes> files;
    const Bytes& File(int kind) {
        auto it = files.find(kind);
        if (it == files.end()) it = files.emplace(kind, WriteWithLibtiff(pixels, kKinds[kind])).first;
        return it->second;
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void DecodeWithOurs(TMemoryStream& stream) {
    stream.SetPosition(0);
    formats::TTIFFGraphic tiff;
    tiff.LoadFromStream(stream);
    benchmark::DoNotOptimize(tiff.ScanLine(kHeight / 2)[0]);
}

// Every reader once an iteration, in rotating turns; each reader's wall and processor seconds of
// every iteration.
template <std::size_t N>
struct TurnSamples {
    std::vector<double> wall[N], cpu[N];
    // Reader a's time over reader b's, iteration by iteration.
    std::vector<double> Ratios(const std::vector<double> (&of)[N], std::size_t a, std::size_t b) const {
        std::vector<double> r;
        for (std::size_t i = 0; i < of[a].size(); ++i) r.push_back(of[a][i] / of[b][i]);
        return r;
    }
};

template <std::size_t N>
TurnSamples<N> RunInTurns(benchmark::State& state, const std::function<void()> (&runs)[N]) {
    TurnSamples<N> t;
    std::size_t first = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < N; ++k) {
            const std::size_t r = (first + k) % N;
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = bench_support::ThreadCpuSeconds();
            runs[r]();
            t.cpu[r].push_back(bench_support::ThreadCpuSeconds() - c0);
            t.wall[r].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        first = (first + 1) % N;
    }
    return t;
}

// Both readers on the same file in each iteration, in turn (which goes first rotates), so a
// machine whose load changes during the run still gives a fair ratio. The figures are medians
// over the iterations: each reader's wall time, and the ratio ours / libtiff of each iteration (a
// burst of other work that hits one iteration shifts a sum, not a median). libtiff decodes into a
// heap buffer (the reference of the goal: ratio) and into freshly mapped memory like our bitmap
// (libtiff_fresh_ms, ratio_fresh: the same work without the kernel's part that only our fresh
// bitmap pays). The processor times of the same runs (ours_cpu_ms, libtiff_cpu_ms, cpu_ratio
// against the heap buffer) leave out the waits when another program shares the core.
void BM_DecodeRatio(benchmark::State& state) {
    const Bytes& file = Data().File(int(state.range(0)));
    TMemoryStream stream;
    stream.Write(file.data(), std::int32_t(file.size()));
    const std::function<void()> runs[3] = {
        [&] { DecodeWithOurs(stream); },
        [&] { benchmark::DoNotOptimize(DecodeWithLibtiff(file)); },
        [&] { benchmark::DoNotOptimize(DecodeWithLibtiffFresh(file)); },
    };
    const auto t = RunInTurns(state, runs);
    const auto& wall = t.wall;
    const auto& cpu = t.cpu;
    state.SetLabel(kKinds[state.range(0)].name);
    state.counters["ours_ms"] = Median(wall[0]) * 1000;
    state.counters["libtiff_ms"] = Median(wall[1]) * 1000;
    state.counters["ratio"] = Median(t.Ratios(wall, 0, 1));
    state.counters["libtiff_fresh_ms"] = Median(wall[2]) * 1000;
    state.counters["ratio_fresh"] = Median(t.Ratios(wall, 0, 2));
    state.counters["ours_cpu_ms"] = Median(cpu[0]) * 1000;
    state.counters["libtiff_cpu_ms"] = Median(cpu[1]) * 1000;
    state.counters["cpu_ratio"] = Median(t.Ratios(cpu, 0, 1));
    state.counters["file_MB"] = double(file.size()) / 1e6;
}

// ---------------------------------------------------------------------------
// Files on disk, strips of 112 rows as ImageMagick writes a 3000 x 2000 RGB picture.

struct DiskFile {
    std::string name;
    std::string path;
};

std::vector<DiskFile> MakeDiskFiles() {
    std::vector<DiskFile> files;
    if (const char* list = std::getenv("TIFF_BENCH_FILES"); list && *list) {
        std::string all = list;
        for (std::size_t at = 0; at <= all.size();) {
            std::size_t end = all.find(':', at);
            if (end == std::string::npos) end = all.size();
            if (end > at) {
                const std::string path = all.substr(at, end - at);
                files.push_back({path.substr(path.find_last_of('/') + 1), path});
            }
            at = end + 1;
        }
        return files;
    }
    const std::string folder = bench_support::MakeBenchFolder("tiff_bench");
    const FileKind kinds[] = {
        {"lzw_strips_112", COMPRESSION_LZW, 1, false},
        {"packbits_strips_112", COMPRESSION_PACKBITS, 1, false},
    };
    for (const FileKind& k : kinds) {
        const Bytes data = WriteWithLibtiff(Data().pixels, k, 112);
        const std::string path = folder + k.name + ".tif";
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data.data(), 1, data.size(), f);
            std::fclose(f);
            files.push_back({k.name, path});
        }
    }
    return files;
}

struct DiskFiles {
    std::vector<DiskFile> files = MakeDiskFiles();
    ~DiskFiles() {
        if (std::getenv("TIFF_BENCH_FILES")) return;
        std::string folder;
        for (const DiskFile& f : files) {
            std::remove(f.path.c_str());
            folder = f.path.substr(0, f.path.find_last_of('/'));
        }
        if (!folder.empty()) ::rmdir(folder.c_str());
    }
};

DiskFiles& Disk() {
    static DiskFiles files;
    return files;
}

void DecodeFileWithOurs(const std::string& path) {
    formats::TTIFFGraphic tiff;
    tiff.LoadFromFile(path);
    benchmark::DoNotOptimize(tiff.ScanLine(tiff.Height() / 2)[0]);
}

// libtiff as a program uses it on a file: TIFFOpen (which maps the file), every strip or tile
// through TIFFReadEncodedStrip / TIFFReadEncodedTile into one heap buffer of the picture.
std::size_t DecodeFileWithLibtiff(const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return 0;
    const bool tiled = TIFFIsTiled(tif);
    const tmsize_t size = tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
    const std::uint32_t n = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    auto out = std::make_unique<std::uint8_t[]>(std::size_t(size) * n);
    std::size_t done = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint8_t* to = out.get() + std::size_t(size) * i;
        const tmsize_t got =
            tiled ? TIFFReadEncodedTile(tif, i, to, size) : TIFFReadEncodedStrip(tif, i, to, size);
        if (got > 0) done += std::size_t(got);
    }
    done += out[done / 2];
    TIFFClose(tif);
    return done;
}

// Both readers on the same file in turn (which goes first alternates), medians of each reader's
// wall and processor time and of the ratio ours / libtiff of each pair.
void BM_FileDecodeRatio(benchmark::State& state) {
    const auto& files = Disk().files;
    if (std::size_t(state.range(0)) >= files.size()) {
        state.SkipWithError("no such file");
        return;
    }
    const DiskFile& file = files[std::size_t(state.range(0))];
    const std::function<void()> runs[2] = {
        [&] { DecodeFileWithOurs(file.path); },
        [&] { benchmark::DoNotOptimize(DecodeFileWithLibtiff(file.path)); },
    };
    const auto t = RunInTurns(state, runs);
    const auto& wall = t.wall;
    const auto& cpu = t.cpu;
    state.SetLabel(file.name);
    state.counters["ours_ms"] = Median(wall[0]) * 1000;
    state.counters["libtiff_ms"] = Median(wall[1]) * 1000;
    state.counters["ratio"] = Median(t.Ratios(wall, 0, 1));
    state.counters["ours_cpu_ms"] = Median(cpu[0]) * 1000;
    state.counters["libtiff_cpu_ms"] = Median(cpu[1]) * 1000;
    state.counters["cpu_ratio"] = Median(t.Ratios(cpu, 0, 1));
}

// Ours alone on a file, for profiling.
void BM_FileDecodeOurs(benchmark::State& state) {
    const auto& files = Disk().files;
    if (std::size_t(state.range(0)) >= files.size()) {
        state.SkipWithError("no such file");
        return;
    }
    for (auto _ : state) DecodeFileWithOurs(files[std::size_t(state.range(0))].path);
    state.SetLabel(files[std::size_t(state.range(0))].name);
}

// Ours alone, for profiling one kind.
void BM_DecodeOurs(benchmark::State& state) {
    const Bytes& file = Data().File(int(state.range(0)));
    TMemoryStream stream;
    stream.Write(file.data(), std::int32_t(file.size()));
    for (auto _ : state) DecodeWithOurs(stream);
    state.SetLabel(kKinds[state.range(0)].name);
}

// libtiff alone, for profiling one kind.
void BM_DecodeLibtiff(benchmark::State& state) {
    const Bytes& file = Data().File(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWithLibtiff(file));
    state.SetLabel(kKinds[state.range(0)].name);
}

// Six seconds a kind: some twenty rounds of the slowest (LZW strips), hundreds of the fastest.
BENCHMARK(BM_DecodeRatio)
    ->DenseRange(0, kKindCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(6)
    ->MinWarmUpTime(0.2);
BENCHMARK(BM_FileDecodeRatio)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4)
    ->MinWarmUpTime(0.2);
BENCHMARK(BM_FileDecodeOurs)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_DecodeOurs)->DenseRange(0, kKindCount - 1)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_DecodeLibtiff)->DenseRange(0, kKindCount - 1)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

BENCHMARK_MAIN();
