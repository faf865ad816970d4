// burn_wizard_bench.cpp — one tick in the burn wizard's folder list: a web gallery of 2,000 photos
// (and their 2,000 gallery thumbnails) whose thumbnails are in the main thumbnail cache is ticked,
// and the wizard rescans it, builds the disc's thumbnail cache and works out the file system's
// overhead before the gauges show the new total. Goal: at most 1 s. A plain timing program on Qt's
// offscreen platform; the files live under $TMPDIR and are removed at the end.
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/reference_program.h"
#include "browser/list/thumbnail_services.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "controls/xp/xp_group_box.h"
#include "core/base/drive_guard.h"
#include "core/base/program_globals.h"
#include "core/files/companions.h"
#include "formats/all/picture_classes.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/os/named_mutex.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/modal_runner.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/burn_wizard_ui/burn_folder_list.h"
#include "publishing/burn_wizard_ui/burn_wizard.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each photo brings two cache entries, its own and its gallery thumbnail's, so the setup stores
// 4,000 thumbnails.
constexpr int kPhotos = 2000;
// An odd count gives the sorted times a true middle: 7 / 2 is index 3, the fourth of seven.
constexpr int kRuns = 7;
constexpr double kGoalMs = 1000;

// Reads a monotonic clock, so a change of the system time during a run cannot distort a figure.
// The result keeps fractions of a millisecond.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A small JPEG, the same bytes for every photo of the gallery.
std::string SmallJpeg(const std::string& path) {
    TBitmap b(160, 120, pf24bit);
    for (int y = 0; y < 120; ++y) {
        std::uint8_t* row = b.ScanLine(y);
        // x counts bytes, not pixels, so a row has 160 * 3 = 480 steps. The cast wraps at 256: x =
        // 40 in row 0 gives 280, stored as 24.
        for (int x = 0; x < 160 * 3; ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
    }
    formats::TJPEGImage jpeg;
    jpeg.Assign(&b);
    jpeg.SaveToFile(path);
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, because Qt picks its platform plugin
    // there.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string root = bench_support::MakeBenchFolder("burn_wizard_bench");
    // Cache, runtime and temporary files are all redirected below the bench folder before any
    // program service starts, so the run neither reads nor fills the user's own cache. The paths
    // are joined without a separator, so root must end in a slash.
    setenv("XDG_CACHE_HOME", (root + "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "run").c_str(), 1);
    setenv("TMPDIR", (root + "tmp").c_str(), 1);
    fs::create_directories(root + "run");
    fs::create_directories(root + "tmp");
    // The XDG rules want the runtime folder to be accessible to its owner alone.
    fs::permissions(root + "run", fs::perms::owner_all);

    QApplication app(argc, argv);
    formats::RegisterPictureFormats(formats::AllPictureClasses());
    formats::InstallPictureLoader();
    core::SupportedImageExtensions = core::SortExtensionList(formats::SupportedFileMasks() + ";");
    browser::InstallThumbnailServices();
    // Handed over by address, so it has to outlive its users. The wizard is declared later and is
    // therefore destroyed first.
    os::NamedMutex mutex("BurnWizardBenchMutex");
    browser::SetInstanceMutex(&mutex);
    browser::OpenThumbnailCache();
    if (!browser::IsThumbnailCacheOpen()) {
        std::fprintf(stderr, "burn_wizard_bench: the thumbnail cache did not open\n");
        return 1;
    }

    // The gallery: its photos, its thumbnails and its home page; every picture's thumbnail cached.
    const std::string galleries = root + "WebGalleries/";
    const std::string gallery = galleries + "Holiday 2004/";
    fs::create_directories(gallery + "webthumbs");
    fs::create_directories(gallery + "webpages");
    const std::string sample = SmallJpeg(root + "sample.jpg");
    TPicture picture;
    picture.LoadFromFile(sample);
    std::ifstream in(sample, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Writes one picture file and stores its thumbnail under that file's name. The temporary
    // stream closes at the end of its statement, so the file is complete on disk before FileAge
    // reads its date. The entry's date and size thus describe the real file.
    const auto store = [&](const std::string& file) {
        std::ofstream(file, std::ios::binary) << bytes;
        browser::TclvImageInfo info;
        info.Width = 160;
        info.Height = 120;
        info.FileDate = core::FileAge(file);
        info.FileSize = static_cast<std::int32_t>(bytes.size());
        return browser::StoreThumbnail(file, &picture, info, {}, 1, 133, 100, false);
    };
    // Counting from 10000 to 11999 keeps five digits in each name. Photo 0 becomes IMG_10000.jpg,
    // with WP_THUMB_10000.JPG in webthumbs and Web_IMG_10000.jpg.Html in webpages.
    for (int i = 0; i < kPhotos; ++i) {
        const std::string n = std::to_string(10000 + i);
        if (!store(gallery + "IMG_" + n + ".jpg") || !store(gallery + "webthumbs/WP_THUMB_" + n + ".JPG")) {
            std::fprintf(stderr, "burn_wizard_bench: a thumbnail was not stored\n");
            return 1;
        }
        std::ofstream(gallery + "webpages/Web_IMG_" + n + ".jpg.Html") << "<html></html>";
    }
    // The home page brings the pages to 2,001, the kPhotos + 1 of the report.
    std::ofstream(gallery + "webpages/index.html") << "<html></html>";

    TModalResponder responder;
    // A question or message from the wizard lands on stderr, where it shows that a run did not go
    // as planned.
    responder.OnFailure = [](const std::string& m) {
        std::fprintf(stderr, "burn_wizard_bench: asked %s\n", m.c_str());
    };
    publishing::TFZarnellCDBurn wizard(nullptr);
    wizard.SetGalleriesFolder(galleries);
    wizard.SetSource(root, "Zarnell1.Wav", {});
    // Walks the wizard as a user would: next, choose web galleries, next. The check afterwards
    // makes sure it stands on the folder list with the one gallery in it; otherwise the loop would
    // time the wrong thing.
    wizard.NextClick();
    wizard.RGWhatToBurn->SetItemIndex(publishing::kBurnWebGalleries);
    wizard.WhatToBurnClick();
    wizard.NextClick();
    if (wizard.Page() != 6 || wizard.LVFolders->Count() != 1) {
        std::fprintf(stderr, "burn_wizard_bench: the gallery is not listed\n");
        return 1;
    }

    std::vector<double> ticks, cpu;
    std::int64_t totalKB = 0, cacheKB = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        const double cpuStart = bench_support::ThreadCpuSeconds();
        // Only work done inside this call counts. Whatever it leaves in the message queue runs in
        // ProcessMessages, after both clocks have been read.
        wizard.LVFolders->SetChecked(0, true);
        ticks.push_back(MsSince(start));
        cpu.push_back((bench_support::ThreadCpuSeconds() - cpuStart) * 1000);
        Application->ProcessMessages();  // the gallery check: complete, so nothing is asked
        // The totals are taken while the folder is still ticked, since the untick below changes
        // the selection.
        totalKB = wizard.Plan().totalKB;
        cacheKB = wizard.Plan().cacheKB;
        // Unticking returns the list to its starting state, so each run times a change from
        // unticked to ticked.
        wizard.LVFolders->SetChecked(0, false);
        Application->ProcessMessages();
    }
    // Where the time of a tick goes: the rescan, the overhead and the disc's thumbnail cache alone.
    wizard.LVFolders->SetChecked(0, true);
    Application->ProcessMessages();
    // The rescan and the overhead are timed on a local selection object, whereas
    // BuildThumbnailsForCD runs on the wizard itself, which is why the folder was ticked again.
    publishing::TBurnSelection selection = wizard.Plan().selection;
    auto start = Clock::now();
    std::vector<std::string> files;
    selection.CollectBurnFiles(false, false, files, nullptr);
    const double rescan = MsSince(start);
    start = Clock::now();
    selection.FileSystemOverheadKB();
    const double overhead = MsSince(start);
    start = Clock::now();
    wizard.BuildThumbnailsForCD();
    const double cache = MsSince(start);
    std::sort(ticks.begin(), ticks.end());
    std::sort(cpu.begin(), cpu.end());
    const double median = ticks[ticks.size() / 2];
    std::printf("burn wizard, one tick over %d cached photos (+%d gallery thumbnails, %d pages):\n", kPhotos,
                kPhotos, kPhotos + 1);
    std::printf("  median %.1f ms, fastest %.1f ms, slowest %.1f ms over %d runs (goal <= %.0f ms): %s\n",
                median, ticks.front(), ticks.back(), kRuns, kGoalMs, median <= kGoalMs ? "met" : "MISSED");
    std::printf(
        "  processor time of a tick: median %.1f ms (the wall time includes waiting on a shared machine)\n",
        cpu[cpu.size() / 2]);
    std::printf("  job %lld KB, disc thumbnail cache %lld KB\n", static_cast<long long>(totalKB),
                static_cast<long long>(cacheKB));
    std::printf("  of one tick: rescan %.1f ms, file system overhead %.1f ms, disc thumbnail cache %.1f ms\n",
                rescan, overhead, cache);
    // The cache lives below root, so it is closed before the folder is deleted.
    browser::CloseThumbnailCache();
    // With an error code, a failed removal does not throw and leaves the exit code alone.
    std::error_code ec;
    fs::remove_all(root, ec);
    // A fast median is not enough: a run that produced no disc thumbnail cache also exits with 1.
    return median <= kGoalMs && cacheKB > 0 ? 0 : 1;
}
