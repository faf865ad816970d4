// png_bench.cpp — speed of the PNG codec against libpng on large pictures made at run
// time: decoding 24-megapixel files as other encoders write them (libpng with each single
// filter, plain and interlaced; ImageMagick at its defaults, plain and interlaced; palette,
// grey with alpha, 16-bit RGB) and encoding at the picture class's default settings (Sub
// filter, zlib level 7).
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "formats/png/png_object.h"

namespace {

// Twenty-four million pixels: an 8-bit RGB picture takes 72,000,000 bytes and a 16-bit one
// 144,000,000. Both sizes are compiled into the pixel maker, the PNG header, the row stride and
// the PPM header, so a pixel buffer of another shape can't be passed to the encoders here.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

using Bytes = std::vector<std::uint8_t>;

// A picture with the statistics of a photo: smooth gradients and shapes plus sensor noise.
// One channel is an index or grey picture; two add an alpha ramp; six are 16-bit RGB, big-endian,
// the low bytes noise.
Bytes MakePixels(int channels) {
    Bytes px(std::size_t(kWidth) * kHeight * std::size_t(channels));
    // The fixed seed gives the same noise, and so the same pixels, on every run; results from
    // different runs then compare like with like.
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Three of the top bits of the generator, shifted to the range -3 to 4.
            const int noise = int((seed >> 24) & 7) - 3;
            // A block pattern of 0 to 63 with edges every 7 columns and 11 rows, which gives the
            // filters something other than a smooth slope to predict.
            const int base = ((x / 7) ^ (y / 11)) & 0x3F;
            std::uint8_t* p = &px[(std::size_t(y) * kWidth + std::size_t(x)) * std::size_t(channels)];
            if (channels <= 2) {
                // Wraps instead of clamping, so a palette picture uses indices over the whole byte
                // range: in the last column of the last row, 249 + 249 + 50 = 548 is stored as 36
                // when the noise bit is 0.
                p[0] = std::uint8_t((x / 24 + y / 16 + base + (noise & 1)) & 0xFF);
                if (channels == 2) p[1] = std::uint8_t(std::clamp(y * 255 / kHeight + noise, 0, 255));
            } else {
                const int r = std::clamp(x * 255 / kWidth + noise, 0, 255);
                // The clamp matters at the bottom of the picture: 254 from the gradient, 15 from
                // the pattern and 4 of noise make 273, which is held at 255 rather than wrapping
                // to a dark 17.
                const int g = std::clamp(y * 255 / kHeight + base / 4 + noise, 0, 255);
                const int b = std::clamp(128 + base + noise, 0, 255);
                if (channels == 3) {
                    p[0] = std::uint8_t(r);
                    p[1] = std::uint8_t(g);
                    p[2] = std::uint8_t(b);
                } else {
                    // The remaining 24 bits of the seed supply one low byte for each of the three
                    // samples.
                    const int low = int(seed >> 8);
                    p[0] = std::uint8_t(r), p[1] = std::uint8_t(low);
                    p[2] = std::uint8_t(g), p[3] = std::uint8_t(low >> 8);
                    p[4] = std::uint8_t(b), p[5] = std::uint8_t(low >> 16);
                }
            }
        }
    }
    return px;
}

// Collects the encoded file; libpng hands it back to WriteToMemory through its I/O pointer.
struct PngWriteTarget {
    Bytes out;
};

// Called by libpng for each piece of output, so it has to append: one file arrives in many calls.
void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* t = static_cast<PngWriteTarget*>(png_get_io_ptr(png));
    t->out.insert(t->out.end(), data, data + length);
}
// Given to libpng because a null flush callback would select its default one, which treats the I/O
// pointer as a FILE*.
void FlushNothing(png_structp) {}

// The defaults describe an 8-bit RGB file with the Sub filter and no interlacing, so callers name
// just the fields that differ.
struct LibpngFile {
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    int filters = PNG_FILTER_SUB;  // one PNG_FILTER_… flag, or several for libpng's own choice
    bool interlaced = false;
};

// Bytes per pixel rather than samples: 16-bit RGB gives 3 * 16 / 8 = 6, the count to pass to
// MakePixels for the same picture. Depth has to be 8 or 16, since a smaller one would divide down
// to 0 for a single sample.
int ChannelsOf(const LibpngFile& f) {
    const int samples = f.colorType == PNG_COLOR_TYPE_RGB          ? 3
                        : f.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                   : 1;
    return samples * f.depth / 8;
}

// libpng at zlib level 7 with the default strategy and the given filters.
Bytes EncodeWithLibpng(const Bytes& px, const LibpngFile& f) {
    PngWriteTarget target;
    target.out.reserve(px.size() / 2);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error callbacks given, a libpng error jumps back here; the caller then gets an empty
    // result, which HaveFile later takes as a file that could not be made.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &target, WriteToMemory, FlushNothing);
    png_set_IHDR(png, info, kWidth, kHeight, f.depth, f.colorType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    if (f.colorType == PNG_COLOR_TYPE_PALETTE) {
        // All 256 entries are filled because the index picture can hold any byte value. Index 100
        // becomes red 100, green 155 and blue 188 (700 modulo 256).
        for (int i = 0; i < 256; ++i)
            palette[std::size_t(i)] = {png_byte(i), png_byte(255 - i), png_byte(i * 7)};
        png_set_PLTE(png, info, palette.data(), 256);
    }
    // Level, strategy and filters are set before any image data is written, as they shape the
    // compressed stream from its first row.
    png_set_compression_level(png, 7);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, f.filters);
    png_write_info(png, info);
    const std::size_t stride = std::size_t(kWidth) * std::size_t(ChannelsOf(f));
    // png_write_image wants the whole picture as row pointers, since an interlaced file goes over
    // the rows in seven passes. The cast is there for libpng's signature; the pixels are not
    // changed.
    std::vector<png_bytep> rows(kHeight);
    for (int y = 0; y < kHeight; ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(&px[std::size_t(y) * stride]);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return target.out;
}

// Short form for 8-bit pictures with the Sub filter. The encoding benchmarks time it, and the
// fixture makes its RGB and palette files with it.
Bytes EncodeWithLibpng(const Bytes& px, int colorType, bool interlaced) {
    return EncodeWithLibpng(px, LibpngFile{.colorType = colorType, .interlaced = interlaced});
}

// The RGB picture written by ImageMagick at its defaults (it picks the filters itself: Average
// and Paeth on most rows of a photo); empty when ImageMagick is missing.
Bytes EncodeWithImageMagick(const Bytes& rgb, bool interlaced) {
    const std::string folder = bench_support::MakeBenchFolder("png_bench");
    const std::string ppm = folder + "in.ppm", png = folder + "out.png";
    {
        // The block closes the stream before the converter starts, so that the last buffered
        // pixels are on disk by then.
        std::ofstream f(ppm, std::ios::binary);
        f << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        f.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    }
    std::vector<std::string> args = {"convert-im6.q16", ppm};
    if (interlaced) args.insert(args.end(), {"-interlace", "PNG"});
    args.push_back(png);
    Bytes out;
    if (bench_support::RunReferenceProgram(args, true) == 0) {
        std::ifstream f(png, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // Both files go before the folder, as rmdir removes empty folders only. A PNG that was never
    // written just makes its remove fail, which is ignored.
    std::remove(ppm.c_str());
    std::remove(png.c_str());
    ::rmdir(folder.c_str());
    return out;
}

// A read position in a file held elsewhere; the bytes must outlive the decoding.
struct PngReadSource {
    const Bytes* in;
    std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* s = static_cast<PngReadSource*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in DecodeWithLibpng, so a truncated file
    // never reaches the copy below.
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
    // Has to come before png_read_update_info, which fixes the row layout; png_read_image then
    // makes all seven passes over an interlaced file. No other conversion is asked for, so samples
    // come out as stored: 18,000 bytes a row for RGB, 36,000 for 16-bit RGB.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    const std::uint32_t height = png_get_image_height(png, info);
    // Plain new leaves the bytes unset, so the timing has no clearing of the buffer in it.
    image.reset(new std::uint8_t[rowBytes * height]);
    std::vector<png_bytep> rows(height);
    for (std::uint32_t y = 0; y < height; ++y) rows[y] = image.get() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Mixing in a byte from the middle ties the result to the decoded pixels, which the benchmarks
    // then pass to DoNotOptimize. A failed decode gives 0.
    return rowBytes * height + image[rowBytes * height / 2];
}

// The files decoded, by benchmark argument.
enum FileKind {
    kRgbNone,
    kRgbSub,
    kRgbUp,
    kRgbAverage,
    kRgbPaeth,
    kRgbInterlaced,
    kImageMagick,
    kImageMagickInterlaced,
    kPalette,
    kGreyAlpha,
    kRgb16,
    kFileKinds
};

const char* KindName(int kind) {
    static const char* const kNames[kFileKinds] = {
        "rgb_none",  "rgb_sub",        "rgb_up",      "rgb_average",
        "rgb_paeth", "rgb_interlaced", "imagemagick", "imagemagick_interlaced",
        "palette",   "grey_alpha",     "rgb16"};
    return kind >= 0 && kind < kFileKinds ? kNames[kind] : "?";
}

// Members are initialised in the order declared, so rgb has to stay above rgbFile, which is
// encoded from it.
struct Fixture {
    Bytes rgb = MakePixels(3);
    Bytes rgbFile = EncodeWithLibpng(rgb, PNG_COLOR_TYPE_RGB, false);
    std::map<int, Bytes> files;

    // Each file is made the first time a benchmark asks for it.
    const Bytes& File(int kind) {
        auto it = files.find(kind);
        if (it != files.end()) return it->second;
        Bytes made;
        switch (kind) {
            case kRgbNone:
            case kRgbSub:
            case kRgbUp:
            case kRgbAverage:
            case kRgbPaeth: {
                static const int kFilters[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP,
                                                PNG_FILTER_AVG, PNG_FILTER_PAETH};
                // The Sub file has the same settings as rgbFile, so it is copied instead of being
                // encoded a second time.
                made =
                    kind == kRgbSub ? rgbFile : EncodeWithLibpng(rgb, LibpngFile{.filters = kFilters[kind]});
                break;
            }
            case kRgbInterlaced:
                made = EncodeWithLibpng(rgb, PNG_COLOR_TYPE_RGB, true);
                break;
            case kImageMagick:
            case kImageMagickInterlaced:
                made = EncodeWithImageMagick(rgb, kind == kImageMagickInterlaced);
                break;
            case kPalette:
                made = EncodeWithLibpng(MakePixels(1), PNG_COLOR_TYPE_PALETTE, false);
                break;
            case kGreyAlpha:
                made = EncodeWithLibpng(MakePixels(2), LibpngFile{.colorType = PNG_COLOR_TYPE_GRAY_ALPHA,
                                                                  .filters = PNG_ALL_FILTERS});
                break;
            case kRgb16:
                made = EncodeWithLibpng(MakePixels(6), LibpngFile{.depth = 16, .filters = PNG_ALL_FILTERS});
                break;
            default:
                break;
        }
        return files.emplace(kind, std::move(made)).first->second;
    }
};

// Built on the first call, which makes and encodes a whole picture. The decoding benchmarks and
// LoadForEncoding get here before their timed loops.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// Rewinds first because the same stream is decoded in each iteration. A new object each time puts
// its construction and release into the measured time; reading a decoded byte keeps the result in
// use.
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

// Takes total seconds over all iterations. With 10 iterations, 2 s against 4 s gives 200 ms, 400
// ms and a ratio of 0.5.
void SetRatioCounters(benchmark::State& state, double ours, double theirs) {
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["libpng_ms"] = theirs * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / theirs;
}

// Skips the benchmark when its file could not be made (ImageMagick missing).
bool HaveFile(benchmark::State& state, const Bytes& file) {
    if (!file.empty()) return true;
    state.SkipWithError("the file could not be made (convert-im6.q16 missing?)");
    return false;
}

void BM_DecodeOurs(benchmark::State& state) {
    const Bytes& file = Data().File(int(state.range(0)));
    if (!HaveFile(state, file)) return;
    TMemoryStream stream;
    stream.Write(file.data(), std::int32_t(file.size()));
    for (auto _ : state) DecodeWithOurs(stream);
    state.SetLabel(KindName(int(state.range(0))));
    // Counts compressed bytes, so the rate compares the two decoders on one file but not one kind
    // of file with another.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

void BM_DecodeLibpng(benchmark::State& state) {
    const Bytes& file = Data().File(int(state.range(0)));
    if (!HaveFile(state, file)) return;
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWithLibpng(file));
    state.SetLabel(KindName(int(state.range(0))));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

void BM_EncodeOurs(benchmark::State& state) {
    formats::TPNGObject png;
    LoadForEncoding(png);
    std::size_t size = 0;
    for (auto _ : state) {
        // A new stream for each save, so that the size is that of one file and not of several in a
        // row.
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
    if (!HaveFile(state, file)) return;
    TMemoryStream stream;
    stream.Write(file.data(), std::int32_t(file.size()));
    // The stream is filled outside both lambdas, which leaves just the two decodes to be timed
    // against each other.
    const bench_support::TurnTimes t = bench_support::TimeInTurn(
        state, [&] { DecodeWithOurs(stream); }, [&] { benchmark::DoNotOptimize(DecodeWithLibpng(file)); });
    state.SetLabel(KindName(int(state.range(0))));
    SetRatioCounters(state, t.ours, t.theirs);
    state.counters["cpu_ratio"] = t.oursCpu / t.theirsCpu;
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
        // The clock is restarted so that each encoder is charged for its own work alone; loading
        // the picture came before the loop.
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(EncodeWithLibpng(Data().rgb, PNG_COLOR_TYPE_RGB, false).size());
        theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    SetRatioCounters(state, ours, theirs);
}

// The range runs from 0 to 10, one run for each FileKind, and follows kFileKinds when a kind is
// added. MinTime is in seconds.
BENCHMARK(BM_DecodeRatio)->DenseRange(0, kFileKinds - 1)->Unit(benchmark::kMillisecond)->MinTime(4);
BENCHMARK(BM_EncodeRatio)->Unit(benchmark::kMillisecond)->MinTime(10);
BENCHMARK(BM_DecodeOurs)->DenseRange(0, kFileKinds - 1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DecodeLibpng)->DenseRange(0, kFileKinds - 1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EncodeOurs)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_EncodeLibpng)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

// Stays outside the unnamed namespace, where the main it defines would not be the program's entry
// point.
BENCHMARK_MAIN();
