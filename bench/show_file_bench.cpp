// show_file_bench.cpp — speed of showing a file in the main window (offscreen, 1920 x 1080):
// "Forward One" in a running slide show of 24-megapixel JPEGs, from the command until the
// view has painted the first frame of the new picture (the show pre-cached it), beside the
// floor of the same view painting a picture already fitted to it; a picture already in the
// decoded-picture cache shown outside a show (nothing pre-cached), from ShowFile until the
// view's source picture holds it; and the first show of the same picture uncached, beside
// vipsthumbnail --size 1920x1080 on the same file.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include "bench/reference_program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <chrono>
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
#include "mainwindow/model/program_options.h"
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
std::string MakeJpeg(const std::string& name, unsigned seed = 7) {
    const int w = 6000, h = 4000;
    TBitmap b(w, h, pf24bit);
    std::mt19937 rng(seed);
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

// The photos of the slide show, beside the big one.
const std::vector<std::string>& ShowPhotos() {
    static std::vector<std::string> paths = {BigJpeg(), MakeJpeg("show_b.jpg", 11),
                                             MakeJpeg("show_c.jpg", 13)};
    return paths;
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

// Notes when the view has painted: the time of the end of each paint of Image1.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint || inside_) return false;
        inside_ = true;
        watched->event(e);  // the paint itself, then its end is noted
        inside_ = false;
        if (!painted) painted = clock.nsecsElapsed();
        return true;
    }
    QElapsedTimer clock;
    qint64 painted = 0;

private:
    bool inside_ = false;
};

// A running slide show (no transition, a long delay so that only the command moves it) over
// the photos, looping, with the first one shown and the next pre-cached.
mainwindow::TFZarnell1& RunningShow() {
    UseCache();
    auto& form = Window();
    auto& o = mainwindow::ProgramOptions();
    o.EffectsMode = 0;
    o.Effect = 0;
    o.Looping = true;
    o.DelaySeconds = 600;
    o.Music = false;
    o.ProgramSounds = false;
    form.ApplySlideDelay(0);
    form.Viewer.ShowStopped = true;
    form.PlayShow();
    return form;
}

// "Forward One" until the first frame of the new picture is painted.
void BM_ForwardOneRunningShow24MP(benchmark::State& state) {
    auto& form = RunningShow();
    PaintWatch watch;
    form.Image1->installEventFilter(&watch);
    for (auto _ : state) {
        watch.painted = 0;
        watch.clock.start();
        form.ForwardOnePhoto();
        if (!watch.painted) {
            state.SkipWithError("the view was not painted");
            break;
        }
        state.SetIterationTime(static_cast<double>(watch.painted) / 1e9);
    }
    form.Image1->removeEventFilter(&watch);
    if (form.ImageSourceLoaded->Picture().Width() != 6000) state.SkipWithError("the picture did not load");
    form.PauseShow();
}

// The floor: the same view painting the picture already fitted to it.
void BM_PaintFittedFloor(benchmark::State& state) {
    auto& form = RunningShow();
    form.PauseShow();
    PaintWatch watch;
    form.Image1->installEventFilter(&watch);
    for (auto _ : state) {
        watch.painted = 0;
        watch.clock.start();
        form.RedrawPicture();
        if (!watch.painted) {
            state.SkipWithError("the view was not painted");
            break;
        }
        state.SetIterationTime(static_cast<double>(watch.painted) / 1e9);
    }
    form.Image1->removeEventFilter(&watch);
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

// Run with --benchmark_enable_random_interleaving=true to interleave the floor and the show.
BENCHMARK(BM_PaintFittedFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();
BENCHMARK(BM_ForwardOneRunningShow24MP)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();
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
    ShowPhotos();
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
