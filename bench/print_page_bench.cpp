// print_page_bench.cpp — a 24-megapixel photo printed full page (fitted, Reed filter, bands)
// to a 600 dpi Letter PDF. Goal: at most 4 s a page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/printer/printer_output.h"

namespace {

void BM_PrintFullPage24MP(benchmark::State& state) {
    TBitmap photo(6000, 4000, pf24bit);
    for (int y = 0; y < photo.Height(); ++y) {
        std::uint8_t* row = photo.ScanLine(y);
        // Here x counts bytes, 18,000 to a row, not pixels. Byte 100 of row 10 is 730 modulo 256,
        // or 218.
        for (int x = 0; x < photo.Width() * 3; ++x) row[x] = static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF);
    }
    TPicture picture;
    picture.SetGraphic(&photo);
    const std::string pdf = QDir::tempPath().toStdString() + "/print_page_bench.pdf";
    Printer().UsePdfPrinter(pdf, QPageSize::Letter, 0.25, 600);
    for (auto _ : state) {
        publishing::TPrintPlacement placement;
        publishing::PrintPicture(picture, "photo.jpg", placement);
    }
    QFile::remove(QString::fromStdString(pdf));
}
// A fixed count of three pages; the time shown is the average for one, so the goal reads as 4000
// ms.
BENCHMARK(BM_PrintFullPage24MP)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform plugin when constructed. It replaces
    // any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
