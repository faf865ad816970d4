// show_file_bench.cpp — speed of showing a file in the main window (offscreen, 1920 x 1080):
// the next picture of a running show, a 24-megapixel JPEG already in the decoded-picture cache,
// from ShowFile until the view's source picture holds it; and the first show of the same
// picture uncached, beside vipsthumbnail --size 1920x1080 on the same file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include "bench/reference_program.h"

#include <QApplication>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "browser/cache/decoded_picture_cache.h"
#include "core/base/program_globals.h"
#include "formats/all/picture_classes.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/graphics/bitmap.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string& Root() {
    static std::string root = bench_support::MakeBenchFolder("show_file_bench");
    return root;
}

// A 6000 x 4000 photo-like JPEG (gradients with noise) under `name`.
std::string MakeJpeg(const std::string& name) {
    const int w = 6000, h = 4000;
    TBitmap b(w, h, pf24bit);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y) {
        auto* row = b.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int n = static_cast<int>(rng() & 15);
            row[3 * x] = static_cast<std::uint8_t>((x * 255 / w + n) & 255);
            row[3 * x + 1] = static_cast<std::uint8_t>((y * 255 / h + n) & 255);
            row[3 * x + 2] = static_cast<std::uint8_t>(((x + y) * 127 / (w + h) + n) & 255);
        }
    }
    formats::TJPEGImage jpeg;
    jpeg.SetCompressionQuality(90);
    jpeg.Assign(&b);
    const std::string p = Root() + "photos/" + name;
    fs::create_directories(Root() + "photos");
    jpeg.SaveToFile(p);
    return p;
}

const std::string& BigJpeg() {
    static std::string path = MakeJpeg("photo_24mp.jpg");
    return path;
}

mainwindow::TFZarnell1*& Form() {
    static mainwindow::TFZarnell1* form = nullptr;
    return form;
}

mainwindow::TFZarnell1& Window() {
    auto*& form = Form();
    if (!form) {
        mainwindow::MainFormStart start;
        start.parameters = {Root() + "photos/"};
        start.settingsFolder = Root() + "settings/";
        fs::create_directories(start.settingsFolder);
        form = mainwindow::CreateMainForm(start);
        form->WorkArea = [] { return mainwindow::LayoutRect{0, 0, 1920, 1080}; };
        form->Show();
        for (int i = 0; i < 5 && form->Startup.StartupInProgress; ++i) DeliverPostedMessages(form);
        form->SetWindowLayout(1920, 1080, false);
        form->Viewer.ShowStopped = false;  // a running show
    }
    return *form;
}

void UseCache() {
    auto cache = std::make_shared<browser::TCacheFile>();
    cache->SetCacheFolder(Root() + "cache");
    cache->MaxCount = 10;
    core::ImageCache = cache;
}

void BM_ShowNextPreCached24MP(benchmark::State& state) {
    UseCache();
    auto& form = Window();
    form.ShowFile(BigJpeg(), 2);  // decoded once and stored, as the show's pre-caching does
    if (form.ImageSourceLoaded->Picture().Width() != 6000) state.SkipWithError("the picture did not load");
    for (auto _ : state) {
        form.ShowFile(BigJpeg(), 2);
        benchmark::DoNotOptimize(form.ImageSourceLoaded->Picture().Width());
    }
}

// The load alone (what a show does before its transition).
void BM_LoadPreCached24MP(benchmark::State& state) {
    UseCache();
    auto& form = Window();
    form.ShowFile(BigJpeg(), 2);
    for (auto _ : state) {
        bool cacheFlag = false;
        std::string font;
        int size = 0;
        TStringList lines;
        form.LoadImageIntoView(form.ImageSourceLoaded, BigJpeg(), cacheFlag, 2, font, size, lines);
        benchmark::DoNotOptimize(form.ImageSourceLoaded->Picture().Width());
    }
}

void BM_ShowFirstUncached24MP(benchmark::State& state) {
    auto& form = Window();
    for (auto _ : state) {
        state.PauseTiming();
        UseCache();  // an empty cache: the picture is decoded
        state.ResumeTiming();
        form.ShowFile(BigJpeg(), 2);
        benchmark::DoNotOptimize(form.ImageSourceLoaded->Picture().Width());
    }
}

void BM_VipsthumbnailReference(benchmark::State& state) {
    const std::string out = Root() + "vips_out.jpg";
    bench_support::TimeReferenceProgram(state,
                                        {"vipsthumbnail", "--size", "1920x1080", "-o", out, BigJpeg()});
}

}  // namespace

BENCHMARK(BM_ShowNextPreCached24MP)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_LoadPreCached24MP)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_ShowFirstUncached24MP)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_VipsthumbnailReference)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    formats::RegisterPictureFormats(formats::AllPictureClasses());
    formats::InstallPictureLoader();
    BigJpeg();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Form();
    core::ImageCache.reset();
    formats::UnregisterPictureFormats(formats::AllPictureClasses());
    formats::ShutdownPictureLoader();
    std::error_code ignored;
    fs::remove_all(Root(), ignored);
    return 0;
}
