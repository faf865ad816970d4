// thumbnail_build_bench.cpp — one thumbnail cell built from a 24-megapixel JPEG (decoded at one
// eighth, scaled, framed, written to the list's store and the main thumbnail cache), against
// `vipsthumbnail --size 133x100` on the same file (goal: at most 1.2 times its time), and the
// longest idle pass of a list's background scan over eight such files. A plain timing program on
// Qt's offscreen platform; files live under $TMPDIR, removed at the end.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include "bench/reference_program.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/list/cool_list_view.h"
#include "browser/list/list_processing.h"
#include "browser/list/thumbnail_services.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "browser/thumbs/thumbnail_loading.h"
#include "formats/all/picture_classes.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/os/named_mutex.h"
#include "platform/vcl/forms/forms.h"

// Builds eight identical large JPEGs in a private temporary folder, then times three things one
// after another: a single list cell built from the first file, the outside thumbnailer on that
// same file and on all eight, and the idle passes of the list's background scan. The folder, the
// environment, the picture formats and the thumbnail cache have to be set up in that order before
// the list exists. The cell runs and the scan use the same list and the same cache, so entries are
// dropped before each of them. Results go to stdout; a missed speed goal does not change the exit
// code.
extern char** environ;

namespace {

using bench_support::Median;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 6000, kHeight = 4000;  // 24 megapixels
constexpr int kRuns = 15;
constexpr double kGoalRatio = 1.2;

// Reads a steady clock, so a change of the system time during a run cannot distort a result;
// fractions of a millisecond are kept.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A photo-like picture: smooth gradients with fine noise, so the JPEG has real detail.
std::vector<std::uint8_t> MakePhoto() {
    TBitmap b(kWidth, kHeight, pf24bit);
    std::uint32_t seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            // Unsigned arithmetic wraps at 32 bits, and the start value is fixed, so each run of
            // the program makes the same picture.
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, shifted to -8 to 7.
            const int noise = int(seed >> 28) - 8;
            // The clamp matters at the edges: x = 0 with noise -8 gives -8 and becomes 0, while x
            // = 5999 gives 254 and with noise 7 would be 261, which the cast would wrap to 5.
            row[3 * x] = std::uint8_t(std::clamp(x * 255 / kWidth + noise, 0, 255));
            row[3 * x + 1] = std::uint8_t(std::clamp(y * 255 / kHeight + noise, 0, 255));
            row[3 * x + 2] = std::uint8_t(std::clamp(((x ^ y) & 255) / 2 + 60 + noise, 0, 255));
        }
    }
    return formats::EncodeJpegBytes(b, 90);
}

// Puts the inputs before the options in one command line, so one program run handles one file or
// many. True only when the program returns 0.
bool RunVips(const std::vector<std::string>& inputs, const std::string& out) {
    std::vector<std::string> args = {"vipsthumbnail"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    args.insert(args.end(), {"--size", "133x100", "-o", out});
    return bench_support::RunReferenceProgram(args) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is made, so this has to come before it.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X characters in place,
    // hence the writable, zero-terminated copy in buf.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/thumb_build_bench_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return 2;
    const std::string root = std::string(buf.data()) + "/";
    // Both variables point into the temporary folder before Qt and the thumbnail cache start, to
    // keep the user's own folders out of the measurement.
    setenv("XDG_CACHE_HOME", (root + "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "run").c_str(), 1);
    fs::create_directories(root + "run");
    // A runtime folder must be open to its owner only; Qt complains about wider permissions.
    fs::permissions(root + "run", fs::perms::owner_all);
    fs::create_directories(root + "photos");

    QApplication app(argc, argv);
    formats::RegisterPictureFormats(formats::AllPictureClasses());
    formats::InstallPictureLoader();
    browser::InstallThumbnailServices();
    // Lives until main returns, so it outlasts the cache that is opened after it and closed at the
    // end.
    os::NamedMutex mutex("ThumbBuildBenchMutex");
    browser::SetInstanceMutex(&mutex);
    browser::OpenThumbnailCache();

    // Encoded once and written eight times, so the files differ in name only and their times can
    // be compared.
    const auto bytes = MakePhoto();
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
        files.push_back(root + "photos/photo" + std::to_string(i) + ".jpg");
        FILE* f = std::fopen(files.back().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    const std::string& file = files[0];

    auto form = std::make_unique<TForm>(nullptr);
    form->SetClientSize(1024, 768);
    auto* list = NewControl<browser::TCoolListView>(form.get(), form.get(), "List", 0, 0, 1024, 768);
    form->AfterConstruction();
    // Only the first file is listed here; the scan further down fills the list again with all
    // eight.
    list->FillItems(root + "photos/", {file}, {});
    const auto& layout = list->CellLayout();

    // Our cell: every run loads the file again (its cache entry is dropped first).
    std::vector<double> ours;
    for (int run = 0; run < kRuns; ++run) {
        // Dropping the entry and making a fresh record and bitmap happen before the clock starts,
        // so only BuildThumbnail is timed.
        browser::RemoveCachedThumbnail(file);
        browser::TclvFileData record;
        browser::InitFileData(record, false);
        TBitmap cell;
        bool error = false;
        const auto start = Clock::now();
        list->BuildThumbnail(record, file, file, layout.CellBitmapWidth, layout.CellBitmapHeight, cell, true,
                             true, error);
        ours.push_back(MsSince(start));
        // Checked outside the timed part: a cell missing from the list's store or from the main
        // cache would mean the run skipped work and its time is worthless.
        if (record.StoreOffset == -1 || !browser::IsThumbnailCached(file, false)) {
            std::fprintf(stderr, "thumbnail_build_bench: the cell was not stored\n");
            return 1;
        }
    }
    std::vector<double> vips;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        if (!RunVips({file}, root + "vips_out.jpg")) {
            std::fprintf(stderr, "thumbnail_build_bench: vipsthumbnail did not run (libvips-tools)\n");
            // An empty list marks the reference as unavailable: the eight-file runs and the
            // comparison are skipped, but our own figures are still printed.
            vips.clear();
            break;
        }
        vips.push_back(MsSince(start));
    }

    // vipsthumbnail's own work per file, without its start-up: eight files in one run against one.
    std::vector<double> vipsEight;
    for (int run = 0; run < 5 && !vips.empty(); ++run) {
        const auto start = Clock::now();
        // vipsthumbnail puts each input's base name in place of %s, so the eight outputs do not
        // overwrite one another.
        RunVips(files, root + "vips_%s.jpg");
        vipsEight.push_back(MsSince(start));
    }

    // The background scan over eight new files: the longest idle pass.
    for (const auto& f : files) browser::RemoveCachedThumbnail(f);
    list->FillItems(root + "photos/", files, {});
    form->Show();
    double longest = 0;
    int passes = 0;
    // Each pass starts with idle set to true, and the handler clears it while work is left. The
    // loop ends after the first pass that leaves it true, which is counted too, or after 100
    // passes.
    for (bool idle = false; !idle && passes < 100; ++passes) {
        idle = true;
        const auto start = Clock::now();
        browser::TclvProcessMessages::Instance().Idle(nullptr, idle);
        longest = std::max(longest, MsSince(start));
    }

    const double oursMs = Median(ours);
    std::printf(
        "cell from a 24 MP JPEG (1/8 decode, scale, frame, store and cache entries): %.1f ms (median of "
        "%d)\n",
        oursMs, kRuns);
    if (!vips.empty()) {
        const double vipsMs = Median(vips);
        const double ratio = oursMs / vipsMs;
        std::printf("vipsthumbnail --size 133x100 on the same file: %.1f ms (median of %d)\n", vipsMs, kRuns);
        std::printf("ratio: %.2f x (goal at most %.1f x) %s\n", ratio, kGoalRatio,
                    ratio <= kGoalRatio ? "OK" : "SLOW");
        // One run costs start-up plus one file, the other start-up plus eight, so the difference
        // is seven files. With 100 ms and 450 ms this gives 350 / 7 = 50 ms per file.
        const double perFile = (Median(vipsEight) - vipsMs) / 7.0;
        std::printf(
            "vipsthumbnail per file without its start-up (8 files in one run): %.1f ms; ratio %.2f x\n",
            perFile, oursMs / perFile);
    }
    std::printf("background scan of 8 such files: %d idle passes, longest %.1f ms\n", passes, longest);

    // The form and its list go first, then the caches, and the folder that holds their files last.
    form.reset();
    browser::CloseThumbnailCache();
    browser::ShutdownThumbnailCaches();
    fs::remove_all(root);
    return 0;
}
