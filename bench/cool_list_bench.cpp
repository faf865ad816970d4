// cool_list_bench.cpp — the thumbnail list on a folder of 20,000 pictures whose cells are
// already in the list's per-folder store: the time from filling the list to its first painted
// screen (goal: under 300 ms), and the time a frame takes while the list scrolls one row at a
// time through every item (goal: under 16.7 ms, 60 frames a second), the same with items marked
// and check boxes on, and SortList of every item by name, date and EXIF date (goal: under 50 ms
// each). A plain timing program on
// Qt's offscreen platform; the list is 1024 x 768. Files live under $TMPDIR, removed at the end.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/list/cool_list_view.h"
#include "core/base/shell_links.h"
#include "platform/vcl/forms/forms.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictures = 20000;
constexpr int kListWidth = 1024;
constexpr int kListHeight = 768;
constexpr double kFirstScreenGoalMs = 300.0;
constexpr double kFrameGoalMs = 1000.0 / 60.0;
// Nearly every frame well inside one refresh: the 99th percentile under 12 ms.
constexpr double kP99GoalMs = 12.0;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string MakeRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cool_list_bench_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    if (!made) {
        std::perror("cool_list_bench: mkdtemp");
        std::exit(2);
    }
    return std::string(made) + "/";
}

// One small rendered cell: a gradient with a frame, as the builder leaves them.
std::unique_ptr<TBitmap> RenderedCell(int w, int h) {
    auto cell = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = cell->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            row[3 * x] = frame ? 255 : static_cast<std::uint8_t>(x * 255 / w);
            row[3 * x + 1] = frame ? 255 : static_cast<std::uint8_t>(y * 255 / h);
            row[3 * x + 2] = frame ? 255 : static_cast<std::uint8_t>(((x / 8 + y / 8) % 2) * 160);
        }
    }
    return cell;
}

struct Figures {
    double mean = 0, median = 0, p99 = 0, worst = 0;
};

Figures Summarise(std::vector<double> v) {
    Figures f;
    if (v.empty()) return f;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    f.mean = sum / static_cast<double>(v.size());
    f.median = v[v.size() / 2];
    f.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    f.worst = v.back();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    const std::string root = MakeRoot();
    const std::string folder = root + "photos/";
    fs::create_directories(folder);
    std::vector<std::string> names;
    names.reserve(kPictures);
    char leaf[32];
    for (int i = 0; i < kPictures; ++i) {
        std::snprintf(leaf, sizeof leaf, "IMG_%05d.jpg", i);
        names.push_back(folder + leaf);
        const int fd = ::open(names.back().c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const auto written = ::write(fd, leaf, 12);
            ::close(fd);
        }
    }

    int rc = 0;
    {
        TForm form(nullptr);
        form.SetClientSize(kListWidth, kListHeight);
        auto* list = NewControl<browser::TCoolListView>(&form, &form, "List", 0, 0, kListWidth, kListHeight);
        form.AfterConstruction();
        form.Show();
        QApplication::processEvents();

        // The first showing of the folder: every cell rendered and stored, as the builder does.
        auto start = Clock::now();
        list->FillItems(folder, names, {});
        const browser::TclvCellLayout& layout = list->CellLayout();
        const auto cell = RenderedCell(layout.CellBitmapWidth, layout.CellBitmapHeight);
        for (int i = 0; i < list->ItemCount(); ++i) {
            browser::TclvFileData* record = nullptr;
            int dataIndex = -1;
            std::string name;
            if (!list->GetItemFileData(i, record, dataIndex, name)) continue;
            std::int64_t size = 0;
            int attr = 0;
            core::GetFileSizeDateAttr(name, size, record->Info.FileDate, attr, 0);
            record->Info.FileSize = static_cast<std::int32_t>(size);
            if (list->Store().WriteStoreEntry(*record, name, *cell)) record->Rebuild = 0;
        }
        std::printf("setup: %d cells of %dx%d rendered into the store in %.0f ms\n", list->ItemCount(),
                    layout.CellBitmapWidth, layout.CellBitmapHeight, MsSince(start));

        // Filling again closes the list (its records go into the store) and re-opens the store.
        start = Clock::now();
        list->FillItems(folder, names, {});
        const double fillMs = MsSince(start);
        QApplication::processEvents();
        QImage screen = list->grab().toImage();
        const double firstScreenMs = MsSince(start);
        std::printf("fill with the store re-opened: %.1f ms (store re-used: %s)\n", fillMs,
                    list->Store().Reopened() ? "yes" : "NO");
        std::printf("fill to first screen painted: %.1f ms (goal < %.0f ms) %s\n", firstScreenMs,
                    kFirstScreenGoalMs, firstScreenMs < kFirstScreenGoalMs ? "ok" : "MISSED");
        if (screen.isNull() || !list->Store().Reopened()) rc = 1;
        // COOL_LIST_BENCH_SHOT=file.png keeps the first screen for a look.
        if (const char* shot = std::getenv("COOL_LIST_BENCH_SHOT")) screen.save(QString::fromUtf8(shot));

        // COOL_LIST_BENCH_FRAMES=n stops each scrolling run after n frames (for profiling).
        const char* cap = std::getenv("COOL_LIST_BENCH_FRAMES");
        const int frameCap = cap && std::atoi(cap) > 0 ? std::atoi(cap) : kPictures;
        // One row a frame, from the top to the end of the list.
        const int row = std::max(1, list->IconSpacing().cy);
        std::vector<double> frames;
        for (int guard = 0; guard < frameCap; ++guard) {
            const TPoint before = list->ViewOrigin();
            const auto frameStart = Clock::now();
            list->Scroll(0, row);
            screen = list->grab().toImage();
            frames.push_back(MsSince(frameStart));
            if (list->ViewOrigin() == before) break;  // the end of the list
        }
        const Figures f = Summarise(frames);
        std::printf(
            "scrolling one row (%d px) a frame: %zu frames, mean %.2f ms, median %.2f ms, "
            "99th percentile %.2f ms (goal < %.0f ms), worst %.2f ms (goal < %.1f ms) %s\n",
            row, frames.size(), f.mean, f.median, f.p99, kP99GoalMs, f.worst, kFrameGoalMs,
            f.p99 < kP99GoalMs ? "ok" : "MISSED");

        // The same with the marking on: check boxes, every third item checked, and in every
        // frame an item of the screen selected (a checked one every other frame), so each screen
        // shows plain, checked, selected and split rings.
        list->SetCheckBoxes(true);
        for (int i = 0; i < list->ItemCount(); i += 3) list->clvItemChecked(i, true, false);
        list->Scroll(0, -list->ViewOrigin().Y);
        frames.clear();
        for (int guard = 0; guard < frameCap; ++guard) {
            const TPoint before = list->ViewOrigin();
            const auto frameStart = Clock::now();
            list->Scroll(0, row);
            const int top = std::max(0, list->TopItem());
            list->SetItemSelected(std::min(list->ItemCount() - 1, top + 6 + guard % 2), true);
            screen = list->grab().toImage();
            frames.push_back(MsSince(frameStart));
            if (list->ViewOrigin() == before) break;
        }
        const Figures m = Summarise(frames);
        std::printf(
            "scrolling with marking and check boxes: %zu frames, mean %.2f ms, median %.2f ms, "
            "99th percentile %.2f ms (goal < %.0f ms), worst %.2f ms (goal < %.1f ms) %s\n",
            frames.size(), m.mean, m.median, m.p99, kP99GoalMs, m.worst, kFrameGoalMs,
            m.p99 < kP99GoalMs ? "ok" : "MISSED");
        if (const char* shot = std::getenv("COOL_LIST_BENCH_MARKED_SHOT")) {
            list->Scroll(0, -list->ViewOrigin().Y);
            list->grab().toImage().save(QString::fromUtf8(shot));
        }

        // SortList of every item by name, date and EXIF date (half the files without one).
        browser::TclvListItems& items = list->GetListData();
        for (int d = 0; d < static_cast<int>(items.Data.size()); ++d) {
            browser::TclvFileData& r = items.Data[static_cast<std::size_t>(d)];
            r.Info.FileDate =
                (20 << 25) | (((d * 7) % 12 + 1) << 21) | (((d * 13) % 28 + 1) << 16) | (d % 24) << 11;
            if (d % 2 == 0) {
                char date[32];
                std::snprintf(date, sizeof date, "20%02d:%02d:%02d 10:%02d:00", d % 20, d % 12 + 1,
                              d % 28 + 1, d % 60);
                r.Exif.DateTime = date;
            }
        }
        const std::pair<browser::TSortMode, const char*> sorts[] = {
            {browser::smFileNameDesc, "name"},     {browser::smFileNameAsc, "name"},
            {browser::smFileDateAsc, "date"},      {browser::smFileDateDesc, "date"},
            {browser::smExifDateAsc, "EXIF date"}, {browser::smExifDateDesc, "EXIF date"},
        };
        constexpr double kSortGoalMs = 50.0;
        for (const auto& [mode, what] : sorts) {
            list->SetclvSortMode(mode);
            const auto sortStart = Clock::now();
            list->SortList();
            const double ms = MsSince(sortStart);
            std::printf("SortList of %d items by %s (%s): %.1f ms (goal < %.0f ms) %s\n", list->ItemCount(),
                        what, browser::SortModeDirection(mode) == 'A' ? "ascending" : "descending", ms,
                        kSortGoalMs, ms < kSortGoalMs ? "ok" : "MISSED");
            if (ms >= kSortGoalMs) rc = 1;
        }
        list->CloseThumbnails();
    }
    browser::ProgramStores().DeleteAll();

    std::error_code ec;
    fs::remove_all(root, ec);
    return rc;
}
