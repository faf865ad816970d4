// contact_sheets_bench.cpp — contact sheets of 200 photos on A4, 6 rows, landscape cells,
// header and captions, with the thumbnails cached (a 360 x 270 thumbnail scaled to the cell).
// Goals: a count run at most 5 ms; the preview of one page at most 1.5 s; all pages printed to
// a 300 dpi PDF at most 40 s; all pages saved as 1500 x 1125 JPEG files at most 20 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/graphic.h"
#include "platform/vcl/printers/printers.h"
#include "publishing/contact_output/contact_sheets.h"

namespace {

using namespace publishing;

// The bitmap is filled once, through the initialiser of a second static declared after it, and
// then shared by reference. Colours wrap at 256: column 300 gets red 44.
TBitmap& CachedThumbnail() {
    static TBitmap thumb(360, 270, pf24bit);
    static const bool filled = [] {
        for (int y = 0; y < 270; ++y)
            for (int x = 0; x < 360; ++x) thumb.SetPixelColor(x, y, RGB(x % 256, y % 256, (x + y) % 256));
        return true;
    }();
    (void)filled;
    return thumb;
}

// Builds the same 200-photo job for each benchmark; saveToDisk chooses between JPEG sheets of 1500
// x 1125 and printed pages.
TContactSheets MakeSheets(bool saveToDisk) {
    ContactSheetOptions o;
    o.Layout.Rows = 6;
    o.CompanyInfo = "Brontel Photo";
    o.SaveToDisk = saveToDisk;
    o.SaveWidth = 1500;
    o.SaveHeight = 1125;
    ContactSheetList list;
    list.Folder = "/photos/trip/";
    // Names run from IMG_1000.JPG to IMG_1199.JPG. The thumbnail port below ignores the name, so
    // it needs no such files.
    for (int i = 0; i < 200; ++i) list.Names.push_back("IMG_" + std::to_string(1000 + i) + ".JPG");
    // One flag per name, so its length has to follow the number of names.
    list.Tagged.assign(200, false);
    ContactSheetPorts ports;
    // Stands for a cache hit: no file is read or decoded, and the cost is the scaling of the
    // shared bitmap to the w x h cell.
    ports.RenderThumbnail = [](const std::string&, int w, int h, bool, TPicture& out) {
        TBitmap cell(w, h, pf24bit);
        cell.Canvas().StretchDraw(TRect(0, 0, w, h), &CachedThumbnail());
        out.SetGraphic(&cell);
        return true;
    };
    return TContactSheets(o, list, ports);
}

void UseA4Pdf(const std::string& file) {
    Printer().UsePdfPrinter(file, QPageSize::A4, 0.25, 300);
}

void BM_ContactCount(benchmark::State& state) {
    UseA4Pdf(QDir::tempPath().toStdString() + "/contact_count.pdf");
    TContactSheets sheets = MakeSheets(false);
    // 999999 lies far beyond the last page of 200 photos, so the range means all pages.
    for (auto _ : state) benchmark::DoNotOptimize(sheets.Render(ContactRenderMode::Count, 1, 999999).Pages);
}
BENCHMARK(BM_ContactCount)->Unit(benchmark::kMillisecond);

void BM_ContactPreviewOnePage(benchmark::State& state) {
    UseA4Pdf(QDir::tempPath().toStdString() + "/contact_preview.pdf");
    TContactSheets sheets = MakeSheets(false);
    // Keeps the proportions of A4: 496 / 701 is 0.708, and 210 / 297 is 0.707.
    sheets.SetPreviewSize(496, 701);
    for (auto _ : state) sheets.Render(ContactRenderMode::Preview, 1, 1);
}
BENCHMARK(BM_ContactPreviewOnePage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ContactPrintAllPages(benchmark::State& state) {
    QTemporaryDir dir;
    UseA4Pdf(dir.path().toStdString() + "/contact_print.pdf");
    TContactSheets sheets = MakeSheets(false);
    // Counted before the loop, so the timing covers the printing only.
    const int pages = sheets.Render(ContactRenderMode::Count, 1, 999999).Pages;
    for (auto _ : state) sheets.Print(1, pages);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ContactPrintAllPages)->Unit(benchmark::kMillisecond)->Iterations(1);

// Selects no printer, unlike the benchmarks above, as the sheets take their size from the save
// options.
void BM_ContactSaveAllPagesJpeg(benchmark::State& state) {
    QTemporaryDir dir;
    TContactSheets sheets = MakeSheets(true);
    const int pages = sheets.Render(ContactRenderMode::Count, 1, 999999).Pages;
    for (auto _ : state) sheets.Save(dir.path().toStdString() + "/sheet.jpg", 1, pages, 92);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ContactSaveAllPagesJpeg)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, which is when Qt reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Takes the benchmark library's own flags out of argv before the registered benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
