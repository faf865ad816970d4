// raw_develop_bench.cpp — the real-time RAW development on a 20-megapixel DNG (5472 x 3648,
// 16-bit colour filter) made here: the first full decode of the picture class, LibRaw's unpack
// of the same file alone, and a re-development from the development hook after a slider move
// (brightness: the rows are written again) and after a new colour space (the processing runs
// again too). Goal: a re-development after a slider move costs no more than the first full
// decode less its unpack (the unpack is never repeated).
#include <benchmark/benchmark.h>
#include <libraw/libraw.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "bench/reference_program.h"
#include "formats/raw/raw_image.h"
#include "formats/raw/raw_library.h"
#include "rawlib/tests/dng_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct BenchFile {
    std::string folder = bench_support::MakeBenchFolder("raw_develop_bench");
    std::string path = folder + "twenty.dng";
    BenchFile() {
        if (!formats::LoadRawLibrary()) formats::LoadRawLibraryFrom(TOLVARO_RAW_LIBRARY_FILE);
        testing_raw::DngOptions o;
        o.width = 5472, o.height = 3648;
        o.scene = [](int x, int y, int colour) {
            return 200 + ((x * 7 + y * 3) % 2800) + ((x / 64 + y / 64) % 2) * 600 + colour * 150;
        };
        const auto bytes = testing_raw::WriteDng(o);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~BenchFile() { bench_support::RunReferenceProgram({"rm", "-rf", folder}); }
};
BenchFile& File() {
    static BenchFile file;
    return file;
}

// One full decode; `hook` (when given) is the picture's development hook.
void Decode(const formats::TRawDevelopHook& hook) {
    formats::TRAWImage picture;
    picture.LoadFromFile(File().path);
    picture.SetPreviewMode(false);
    if (hook) picture.SetDevelopHook(hook);
    picture.EnsureDecoded();
    benchmark::DoNotOptimize(picture.Bitmap());
}

void BM_FirstFullDecode(benchmark::State& state) {
    File();
    for (auto _ : state) Decode({});
}
BENCHMARK(BM_FirstFullDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_UnpackAlone(benchmark::State& state) {
    File();
    for (auto _ : state) {
        LibRaw raw;
        if (raw.open_file(File().path.c_str()) != LIBRAW_SUCCESS || raw.unpack() != LIBRAW_SUCCESS)
            state.SkipWithError("LibRaw cannot unpack the file");
        benchmark::DoNotOptimize(raw.imgdata.rawdata.raw_alloc);
    }
}
BENCHMARK(BM_UnpackAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The time from the hook's answer 1 (with `change` made) to its next call: one re-development.
void Redevelop(benchmark::State& state,
               const std::function<void(formats::TRAWImage&, float& brightness)>& change) {
    File();
    for (auto _ : state) {
        int calls = 0;
        Clock::time_point asked;
        double seconds = 0;
        Decode([&](formats::TRAWImage& picture, const float*, float& brightness, float&, float&, float&) {
            if (++calls == 1) {
                change(picture, brightness);
                asked = Clock::now();
                return true;
            }
            seconds = std::chrono::duration<double>(Clock::now() - asked).count();
            return false;
        });
        state.SetIterationTime(seconds);
    }
}

void BM_RedevelopAfterSliderMove(benchmark::State& state) {
    Redevelop(state, [](formats::TRAWImage&, float& brightness) { brightness = 1.6f; });
}
BENCHMARK(BM_RedevelopAfterSliderMove)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_RedevelopAfterColourSpace(benchmark::State& state) {
    Redevelop(state, [](formats::TRAWImage& picture, float&) {
        formats::TRawConversionSettings s = picture.ConversionSettings();
        s.ColorSpace = 2;
        picture.SetConversionSettings(s);
    });
}
BENCHMARK(BM_RedevelopAfterColourSpace)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
