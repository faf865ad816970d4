// open_folder_bench.cpp — the main window opening a folder of 20,000 pictures whose thumbnails
// are already in the thumbnail view's per-folder store: OpenPath until the first screen of the
// thumbnail strip is painted (goal: under 600 ms), and a re-sort of the 20,000 by name (goal:
// under 100 ms). A plain timing program on Qt's offscreen platform; files live under $TMPDIR and
// are removed at the end.
#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/list/cool_list_view.h"
#include "core/base/shell_links.h"
#include "core/ui/check_list_box.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/forms.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictures = 20000;
constexpr double kOpenGoalMs = 600.0;
constexpr double kResortGoalMs = 100.0;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string MakeRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/open_folder_bench_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    if (!made) {
        std::perror("open_folder_bench: mkdtemp");
        std::exit(2);
    }
    return std::string(made) + "/";
}

std::unique_ptr<TBitmap> RenderedCell(int w, int h) {
    auto cell = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = cell->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x * 255 / w);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 255 / h);
            row[3 * x + 2] = 128;
        }
    }
    return cell;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    formats::RegisterPictureFormats(formats::AllPictureClasses());
    const std::string root = MakeRoot();
    const std::string folder = root + "photos/";
    const std::string other = root + "other/";
    fs::create_directories(folder);
    fs::create_directories(other);
    char leaf[32];
    // Written in reverse so that the folder's own order is not the name order.
    for (int i = kPictures - 1; i >= 0; --i) {
        std::snprintf(leaf, sizeof leaf, "IMG_%05d.jpg", i);
        const std::string name = folder + leaf;
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const auto written = ::write(fd, leaf, 12);
            ::close(fd);
        }
    }
    int rc = 0;
    {
        mainwindow::TFZarnell1* form = mainwindow::CreateMainForm({.sampleFolder = other});
        form->SetBounds(0, 0, 1280, 960);
        form->Show();
        QApplication::processEvents();
        browser::TCoolListView* list = form->CoolListView1;

        // The first opening: every cell rendered and stored, as the thumbnail builder does.
        auto start = Clock::now();
        form->OpenPath(true, folder, "");
        const browser::TclvCellLayout& layout = list->CellLayout();
        const auto cell = RenderedCell(layout.CellBitmapWidth, layout.CellBitmapHeight);
        for (int i = 0; i < list->ItemCount(); ++i) {
            browser::TclvFileData* record = nullptr;
            int dataIndex = -1;
            std::string name;
            if (!list->GetItemFileData(i, record, dataIndex, name)) continue;
            if (list->Store().WriteStoreEntry(*record, name, *cell)) record->Rebuild = 0;
        }
        std::printf("setup: %d files listed, cells of %dx%d stored in %.0f ms\n", list->ItemCount(),
                    layout.CellBitmapWidth, layout.CellBitmapHeight, MsSince(start));
        form->OpenPath(true, other, "");
        QApplication::processEvents();

        // Opening the folder again: its store is re-used.
        start = Clock::now();
        form->OpenPath(true, folder, "");
        const double openMs = MsSince(start);
        QApplication::processEvents();
        const QImage screen = list->grab().toImage();
        const double firstScreenMs = MsSince(start);
        std::printf(
            "OpenPath: %.1f ms; to the first painted screen of the strip: %.1f ms (goal < %.0f ms) %s\n",
            openMs, firstScreenMs, kOpenGoalMs, firstScreenMs < kOpenGoalMs ? "ok" : "MISSED");
        std::printf("files list: %d lines, store re-used: %s\n", form->LBFileNames->Items().Count(),
                    list->Store().Reopened() ? "yes" : "no");
        if (screen.isNull() || form->LBFileNames->Items().Count() != kPictures) rc = 1;
        if (const char* shot = std::getenv("OPEN_FOLDER_BENCH_SHOT")) screen.save(QString::fromUtf8(shot));

        // Re-sorting by name: from name descending back to ascending, the files list rebuilt.
        mainwindow::ProgramOptions().SetSortOrder(4);
        start = Clock::now();
        mainwindow::ProgramOptions().SetSortOrder(3);
        const double resortMs = MsSince(start);
        std::printf("re-sort of %d files by name (files list rebuilt): %.1f ms (goal < %.0f ms) %s\n",
                    form->LBFileNames->Items().Count(), resortMs, kResortGoalMs,
                    resortMs < kResortGoalMs ? "ok" : "MISSED");
        delete form;
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
