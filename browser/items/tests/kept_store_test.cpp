// kept_store_test.cpp — per-folder stores kept between runs: a later run (a fresh program-wide
// list) re-opens the store an earlier run kept instead of rendering every cell again, a kept file
// that is not this folder's store at this cell size, or that is mostly dead cells, is made anew,
// and the kept-stores folder is pruned to its newest stores.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "browser/items/thumbnail_store.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

namespace browser {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

constexpr int kW = 160;
constexpr int kH = 120;
const std::string kFolder = "/photos/trip/";

TclvListItems MakeItems(const std::string& folder, const std::vector<std::string>& names) {
    TclvListItems items;
    for (std::size_t i = 0; i < names.size(); ++i) {
        items.Names.Add(folder + names[i]);
        items.Kinds.push_back(0);
        items.Order.push_back(static_cast<std::int32_t>(i));
    }
    items.Data.resize(names.size());
    return items;
}

std::unique_ptr<TBitmap> Picture(int seed, bool noise = false) {
    auto b = std::make_unique<TBitmap>(kW, kH, pf24bit);
    std::mt19937 random(static_cast<unsigned>(seed));
    for (int y = 0; y < kH; ++y) {
        std::uint8_t* row = b->ScanLine(y);
        for (int x = 0; x < 3 * kW; ++x)
            row[x] = noise ? static_cast<std::uint8_t>(random())
                           : static_cast<std::uint8_t>(x / 3 + y + seed * 40);
    }
    return b;
}

std::int64_t SizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : std::int64_t(size);
}

class KeptStoreTest : public ::testing::Test {
protected:
    TclvStoreSettings Settings() const {
        TclvStoreSettings s;
        s.TempFolder = runTemp.Path();
        s.KeptFolder = kept.Path() + "Stores/";
        s.KeptCellValid = valid;
        return s;
    }
    std::string KeptName(const std::string& folder = kFolder, int w = kW, int h = kH) const {
        TBitmap cell(w, h, pf24bit);
        return KeptStoreName(Settings().KeptFolder, CellSizeKey(&cell), folder);
    }
    // One run on `folder`: every listed item without a cell is rendered (seed = its index), then
    // the list closes. The number of cells rendered.
    int Run(const std::vector<std::string>& names, const std::string& folder = kFolder, int w = kW) {
        TclvStoreRegistry registry;  // a new run starts with an empty list of stores
        TclvThumbnailStore store(registry);
        auto items = MakeItems(folder, names);
        store.Prepare(items, folder, w, kH, 24, Settings(), "");
        int rendered = 0;
        for (int i = 0; i < items.Count(); ++i) {
            int d = -1;
            std::string name;
            TclvFileData* r = items.ItemAt(i, d, name);
            if (!r->Rebuild) {
                EXPECT_TRUE(store.FillCellBitmap(*r, d, nullptr)) << name;
                continue;
            }
            r->Info.FileDate = 1000 + i;
            r->Info.FileSize = 5000 + i;
            EXPECT_TRUE(store.WriteStoreEntry(*r, name, *Picture(i)));
            r->Rebuild = 0;
            ++rendered;
        }
        lastFile = store.FileName();
        lastReopened = store.Reopened();
        store.Close(items);
        return rendered;
    }

    TempDir runTemp;
    TempDir kept;
    std::function<bool(const std::string&)> valid;
    std::string lastFile;
    bool lastReopened = false;
};

TEST_F(KeptStoreTest, ALaterRunReopensTheKeptStoreAndRendersOnlyNewFiles) {
    EXPECT_EQ(Run({"a.jpg", "b.jpg", "c.jpg"}), 3);
    EXPECT_EQ(lastFile, KeptName());
    EXPECT_TRUE(fs::is_empty(runTemp.Path()));  // nothing of it in the run's temporary folder
    const std::int64_t size = SizeOf(KeptName());

    EXPECT_EQ(Run({"a.jpg", "b.jpg", "c.jpg"}), 0);
    EXPECT_TRUE(lastReopened);
    EXPECT_EQ(SizeOf(KeptName()), size);  // the same cells, the record section written again

    // A file more and one gone: only the new one is rendered.
    EXPECT_EQ(Run({"b.jpg", "c.jpg", "d.jpg"}), 1);
    EXPECT_TRUE(lastReopened);
    // Another cell size is a store of its own.
    EXPECT_EQ(Run({"a.jpg"}, kFolder, 100), 1);
    EXPECT_EQ(lastFile, KeptName(kFolder, 100));
    EXPECT_TRUE(fs::exists(KeptName()));
}

TEST_F(KeptStoreTest, AKeptCellTheCallerRefusesIsRenderedAgainAndKeepsItsRecord) {
    ASSERT_EQ(Run({"a.jpg", "b.jpg", "c.jpg"}), 3);
    {
        TclvStoreRegistry registry;
        TclvThumbnailStore store(registry);
        auto items = MakeItems(kFolder, {"a.jpg", "b.jpg", "c.jpg"});
        TclvStoreSettings settings = Settings();
        settings.KeptCellValid = [](const std::string& name) { return name != kFolder + "b.jpg"; };
        store.Prepare(items, kFolder, kW, kH, 24, settings, "");
        ASSERT_TRUE(store.Reopened());
        EXPECT_EQ(items.Data[0].Rebuild, 0);
        EXPECT_EQ(items.Data[1].Rebuild, 1);
        EXPECT_EQ(items.Data[1].Info.FileSize, 5001);  // the record is the stored one
        EXPECT_EQ(items.Data[2].Rebuild, 0);
        store.Close(items);
    }
    valid = [](const std::string&) { return false; };
    EXPECT_EQ(Run({"a.jpg", "b.jpg", "c.jpg"}), 3);
}

TEST_F(KeptStoreTest, AKeptFileThatIsNotThisFoldersStoreIsMadeAnew) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> spoil;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const std::string& p) { WriteBytes(p, std::string(5000, 'x')); }},
        {"cut inside its header", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 100), 0); }},
        {"another folder's store (a name clash)",
         [this](const std::string& p) {
             Run({"a.jpg"}, "/photos/other/");
             fs::copy_file(KeptName("/photos/other/"), p, fs::copy_options::overwrite_existing);
         }},
        {"another cell size in its header",
         [this](const std::string& p) {
             Run({"a.jpg"}, kFolder, 100);
             fs::copy_file(KeptName(kFolder, 100), p, fs::copy_options::overwrite_existing);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Run({"a.jpg", "b.jpg"}), 2);
        c.spoil(KeptName());
        EXPECT_EQ(Run({"a.jpg", "b.jpg"}), 2);
        EXPECT_FALSE(lastReopened);
        EXPECT_EQ(lastFile, KeptName());
        // Made anew: its header names this folder, so the next run re-opens it.
        EXPECT_EQ(Run({"a.jpg", "b.jpg"}), 0);
        fs::remove_all(kept.Path() + "Stores/");
    }
}

TEST_F(KeptStoreTest, AStoreOfMostlyDeadCellsStartsAfresh) {
    // One photo rendered again and again (as after many changes of its file): every cell but the
    // last is dead weight.
    {
        TclvStoreRegistry registry;
        TclvThumbnailStore store(registry);
        auto items = MakeItems(kFolder, {"a.jpg"});
        store.Prepare(items, kFolder, kW, kH, 24, Settings(), "");
        for (int i = 0; i < 400 && SizeOf(store.FileName()) < (6 << 20); ++i)
            ASSERT_TRUE(store.WriteStoreEntry(items.Data[0], items.Names[0], *Picture(i, true)));
        items.Data[0].Rebuild = 0;
        store.Close(items);
    }
    ASSERT_GT(SizeOf(KeptName()), 6 << 20);
    EXPECT_EQ(Run({"a.jpg"}), 1);
    EXPECT_FALSE(lastReopened);
    EXPECT_LT(SizeOf(KeptName()), 1 << 20);
    EXPECT_EQ(Run({"a.jpg"}), 0);
}

TEST_F(KeptStoreTest, AFolderTooLongForTheHeaderIsNotKept) {
    const std::string folder = "/photos/" + std::string(300, 'f') + "/";
    EXPECT_EQ(Run({"a.jpg"}, folder), 1);
    EXPECT_EQ(lastFile.rfind(runTemp.Path(), 0), 0u) << lastFile;
    EXPECT_FALSE(fs::exists(KeptName(folder)));
}

TEST_F(KeptStoreTest, PruningKeepsTheNewestAndStoresInUse) {
    const std::string folder = Settings().KeptFolder;
    fs::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back(KeptStoreName(folder, "160x120", "/photos/" + std::to_string(i) + "/"));
        WriteBytes(files.back(), std::string(1000, 'x'));
        // File i was written i hours ago.
        fs::last_write_time(files.back(), fs::file_time_type::clock::now() - std::chrono::hours(i));
    }
    WriteBytes(folder + "notes.txt", "not a store");
    // The oldest store is in use by a list (it holds its shared lock).
    const int inUse = ::open(files[5].c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(inUse, 0);
    ASSERT_EQ(::flock(inUse, LOCK_SH), 0);

    EXPECT_EQ(KeptStoreFiles(folder).size(), 6u);  // the stores, not the note
    EXPECT_EQ(PruneKeptStores(folder, 3), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fs::exists(files[std::size_t(i)]), i < 3 || i == 5) << i;
    EXPECT_TRUE(fs::exists(folder + "notes.txt"));
    // A bound on the bytes: two stores of 1,000 bytes fit in 2,500.
    EXPECT_EQ(PruneKeptStores(folder, 100, 2500), 1);
    EXPECT_TRUE(fs::exists(files[0]) && fs::exists(files[1]) && !fs::exists(files[2]));
    ::close(inUse);
}

}  // namespace
}  // namespace browser
