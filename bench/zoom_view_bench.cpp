// zoom_view_bench.cpp — repainting a 1920 x 1080 view of a 24-megapixel picture while
// panning, at 100 % and at 800 % (the goal is well under 16 ms a frame), through the view's
// own paint and through the whole tiled scroll box; plus the one-off reduction a zoom-out
// step costs. Runs on Qt's offscreen platform, painting into an image of the view's size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>

#include "controls/view/zoom_image.h"
#include "platform/vcl/forms/forms.h"

namespace {

constexpr int kPictureWidth = 6000;
constexpr int kPictureHeight = 4000;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

// A form with a 1920 x 1080 tiled box showing the 24-megapixel picture.
struct Scene {
    TForm form{nullptr};
    TScrollBoxTiled* box = nullptr;
    TZoomImage* view = nullptr;
    TImage* image = nullptr;
    TImage* tile = nullptr;

    Scene() {
        form.SetClientSize(kViewWidth, kViewHeight);
        box = NewControl<TScrollBoxTiled>(&form, &form, "Box", 0, 0, kViewWidth, kViewHeight);
        box->SetBorderStyle(bsNone);
        image = NewControl<TImage>(&form, nullptr, "Picture", 0, 0, 10, 10);
        TBitmap& b = image->Picture().Bitmap();
        b.SetPixelFormat(pf24bit);
        b.SetSize(kPictureWidth, kPictureHeight);
        for (int y = 0; y < kPictureHeight; ++y) {
            std::uint8_t* row = b.ScanLine(y);
            for (int x = 0; x < kPictureWidth; ++x) {
                row[3 * x] = static_cast<std::uint8_t>((x * 255) / kPictureWidth);
                row[3 * x + 1] = static_cast<std::uint8_t>((y * 255) / kPictureHeight);
                row[3 * x + 2] = static_cast<std::uint8_t>(((x ^ y) & 0x3F) * 4);
            }
        }
        tile = NewControl<TImage>(&form, nullptr, "Tile", 0, 0, 10, 10);
        TBitmap& t = tile->Picture().Bitmap();
        t.SetPixelFormat(pf24bit);
        t.SetSize(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) t.SetPixelColor(x, y, ((x / 8 + y / 8) % 2) ? clGray : clSilver);
        box->SetziMarbleTile(tile);
        view = NewControl<TZoomImage>(&form, box, "View", 0, 0, 64, 64);
        form.AfterConstruction();
        form.Show();
        QApplication::processEvents();
        view->SetziZoomImage(image);
    }
};

Scene& TheScene() {
    static Scene* scene = new Scene;  // kept to the end of the run
    return *scene;
}

// The view's own paint of the visible 1920 x 1080 rectangle, panning a step each frame.
void PanViewPaint(benchmark::State& state, TziZoomFactor factor) {
    Scene& s = TheScene();
    s.view->SetziZoomFactor(factor);
    QImage frame(kViewWidth, kViewHeight, QImage::Format_RGB32);
    const int maxX = s.view->Width() - kViewWidth, maxY = s.view->Height() - kViewHeight;
    int x = 0, y = 0;
    for (auto _ : state) {
        x = (x + 37) % maxX;
        y = (y + 23) % maxY;
        QPainter painter(&frame);
        painter.translate(-x, -y);
        TCanvas dc(&painter);
        s.view->PaintRect(dc, Bounds(x, y, kViewWidth, kViewHeight));
        dc.Detach();
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// The whole box (tile and view) scrolled a step and rendered as Qt repaints it.
void PanBoxRender(benchmark::State& state, TziZoomFactor factor) {
    Scene& s = TheScene();
    s.view->SetziZoomFactor(factor);
    QImage frame(kViewWidth, kViewHeight, QImage::Format_RGB32);
    QWidget* viewport = s.box->QtScrollArea()->viewport();
    const int maxX = s.view->Width() - kViewWidth, maxY = s.view->Height() - kViewHeight;
    int x = 0, y = 0;
    for (auto _ : state) {
        x = (x + 37) % maxX;
        y = (y + 23) % maxY;
        s.box->SetHorzScrollPosition(x);
        s.box->SetVertScrollPosition(y);
        viewport->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// A picture smaller than the box at a reduction: the tile shows round it.
void ZoomedOutBoxRender(benchmark::State& state) {
    Scene& s = TheScene();
    s.view->SetziZoomFactor(xEleventh);
    QImage frame(kViewWidth, kViewHeight, QImage::Format_RGB32);
    QWidget* viewport = s.box->QtScrollArea()->viewport();
    for (auto _ : state) {
        viewport->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// One zoom step out: the high-quality reduction of the whole picture.
void ZoomOutStep(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        s.view->SetziZoomFactor(xFourth);
        benchmark::DoNotOptimize(s.view->ReducedBitmap().Bits());
    }
}

}  // namespace

BENCHMARK_CAPTURE(PanViewPaint, at_100, x01)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PanViewPaint, at_800, x08)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PanBoxRender, at_100, x01)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PanBoxRender, at_800, x08)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomedOutBoxRender)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomOutStep)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
