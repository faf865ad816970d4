// png_bench.cpp — speed of the PNG codec against libpng on large pictures made at run
// time: decoding (24-megapixel RGB plain and interlaced, 8-bit palette) and encoding at the
// picture class's default settings (Sub filter, zlib level 7).
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/png/png_object.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

using Bytes = std::vector<std::uint8_t>;

// A picture with the statistics of a photo: smooth gradients and shapes plus sensor noise.
Bytes MakePixels(int channels) {
    Bytes px(std::size_t(kWidth) * kHeight * std::size_t(channels));
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) & 7) - 3;
            const int base = ((x / 7) ^ (y / 11)) & 0x3F;
            std::uint8_t* p = &px[(std::size_t(y) * kWidth + std::size_t(x)) * std::size_t(channels)];
            if (channels == 1) {
                p[0] = std::uint8_t((x / 24 + y / 16 + base + (noise & 1)) & 0xFF);
            } else {
                p[0] = std::uint8_t(std::clamp(x * 255 / kWidth + noise, 0, 255));
                p[1] = std::uint8_t(std::clamp(y * 255 / kHeight + base / 4 + noise, 0, 255));
                p[2] = std::uint8_t(std::clamp(128 + base + noise, 0, 255));
            }
        }
    }
    return px;
}

struct PngWriteTarget {
    Bytes out;
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* t = static_cast<PngWriteTarget*>(png_get_io_ptr(png));
    t->out.insert(t->out.end(), data, data + length);
}
void FlushNothing(png_structp) {}

// libpng at the same settings as our encoder: zlib level 7, the Sub filter, the default strategy.
Bytes EncodeWithLibpng(const Bytes& px, int colorType, bool interlaced) {
    PngWriteTarget target;
    target.out.reserve(px.size() / 2);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &target, WriteToMemory, FlushNothing);
    png_set_IHDR(png, info, kWidth, kHeight, 8, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 256; ++i)
            palette[std::size_t(i)] = {png_byte(i), png_byte(255 - i), png_byte(i * 7)};
        png_set_PLTE(png, info, palette.data(), 256);
    }
    png_set_compression_level(png, 7);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(&px[std::size_t(y) * kWidth * std::size_t(channels)]);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return target.out;
}

struct PngReadSource {
    const Bytes* in;
    std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* s = static_cast<PngReadSource*>(png_get_io_ptr(png));
    if (s->at + length > s->in->size()) png_error(png, "read past end");
    std::memcpy(data, s->in->data() + s->at, length);
    s->at += length;
}

// Decodes into one buffer of the whole picture, as our decoder does.
std::size_t DecodeWithLibpng(const Bytes& file) {
    PngReadSource source{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::unique_ptr<std::uint8_t[]> image;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_read_fn(png, &source, ReadFromMemory);
    png_read_info(png, info);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    const std::uint32_t height = png_get_image_height(png, info);
    image.reset(new std::uint8_t[rowBytes * height]);
    std::vector<png_bytep> rows(height);
    for (std::uint32_t y = 0; y < height; ++y) rows[y] = image.get() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return rowBytes * height + image[rowBytes * height / 2];
}

struct Fixture {
    Bytes rgb = MakePixels(3);
    Bytes indexed = MakePixels(1);
    Bytes rgbFile = EncodeWithLibpng(rgb, PNG_COLOR_TYPE_RGB, false);
    Bytes rgbInterlacedFile = EncodeWithLibpng(rgb, PNG_COLOR_TYPE_RGB, true);
    Bytes paletteFile = EncodeWithLibpng(indexed, PNG_COLOR_TYPE_PALETTE, false);

    const Bytes& File(int kind) const {
        return kind == 0 ? rgbFile : kind == 1 ? rgbInterlacedFile : paletteFile;
    }
};

const Fixture& Data() {
    static const Fixture fixture;
    return fixture;
}

const char* KindName(int kind) {
    return kind == 0 ? "rgb" : kind == 1 ? "rgb_interlaced" : "palette";
}

void DecodeWithOurs(TMemoryStream& stream) {
    stream.SetPosition(0);
    formats::TPNGObject png;
    png.LoadFromStream(stream);
    benchmark::DoNotOptimize(png.Header().ImageData()[0]);
}

// The RGB file loaded, set up to be written again at level 7 with the Sub filter.
void LoadForEncoding(formats::TPNGObject& png) {
    TMemoryStream in;
    in.Write(Data().rgbFile.data(), std::int32_t(Data().rgbFile.size()));
    in.SetPosition(0);
    png.LoadFromStream(in);
    png.FilterSet = formats::pfSub;
    png.DeflateLevel = 7;
}

void SetRatioCounters(benchmark::State& state, double ours, double theirs) {
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["libpng_ms"] = theirs * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / theirs;
}

void BM_DecodeOurs(benchmark::State& state) {
    const Bytes& file = Data().File(int(state.range(0)));
    TMemoryStream stream;
    stream.Write(file.data(), std::int32_t(file.size()));
    for (auto _ : state) DecodeWithOurs(stream);
    state.SetLabel(KindName(int(state.range(0))));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

void BM_DecodeLibpng(benchmark::State& state) {
    const Bytes& file = Data().File(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWithLibpng(file));
    state.SetLabel(KindName(int(state.range(0))));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

void BM_EncodeOurs(benchmark::State& state) {
    formats::TPNGObject png;
    LoadForEncoding(png);
    std::size_t size = 0;
    for (auto _ : state) {
        TMemoryStream out;
        png.SaveToStream(out);
        size = std::size_t(out.Size());
    }
    state.counters["bytes_out"] = double(size);
}

void BM_EncodeLibpng(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) size = EncodeWithLibpng(Data().rgb, PNG_COLOR_TYPE_RGB, false).size();
    state.counters["bytes_out"] = double(size);
}

// Both decoders on the same file in each iteration, in turn, so that a machine whose load
// changes during the run still gives a fair ratio (ours / libpng, below 1 = faster).
void BM_DecodeRatio(benchmark::State& state) {
    const Bytes& file = Data().File(int(state.range(0)));
    TMemoryStream stream;
    stream.Write(file.data(), std::int32_t(file.size()));
    double ours = 0, theirs = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        auto runOurs = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            DecodeWithOurs(stream);
            ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        auto runLibpng = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(DecodeWithLibpng(file));
            theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        if (oursFirst) {
            runOurs();
            runLibpng();
        } else {
            runLibpng();
            runOurs();
        }
        oursFirst = !oursFirst;
    }
    state.SetLabel(KindName(int(state.range(0))));
    SetRatioCounters(state, ours, theirs);
}

// The same for encoding at level 7 with the Sub filter.
void BM_EncodeRatio(benchmark::State& state) {
    formats::TPNGObject png;
    LoadForEncoding(png);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        TMemoryStream out;
        png.SaveToStream(out);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(EncodeWithLibpng(Data().rgb, PNG_COLOR_TYPE_RGB, false).size());
        theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    SetRatioCounters(state, ours, theirs);
}

BENCHMARK(BM_DecodeRatio)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(8);
BENCHMARK(BM_EncodeRatio)->Unit(benchmark::kMillisecond)->MinTime(10);
BENCHMARK(BM_DecodeOurs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DecodeLibpng)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EncodeOurs)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_EncodeLibpng)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
