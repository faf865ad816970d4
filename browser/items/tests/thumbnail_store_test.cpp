// thumbnail_store_test.cpp — the per-folder thumbnail store: its file layout, re-opening and
// merging, the program-wide list of stores, the RAM cache, the sweep of leftover stores and
// store files that were cut short or overwritten.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>

#include "browser/items/thumbnail_store.h"
#include "platform/vcl/base/streams.h"
#include "tests/harness/bitmaps.h"
#include "tests/harness/fixtures.h"

namespace browser {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
namespace fs = std::filesystem;

constexpr int kW = 160;
constexpr int kH = 120;
constexpr int kBorder = 24;
// A section record is a 4-byte length, 229 bytes of file data, then the name and its zero. "a.jpg"
// therefore takes 233 + 5 + 1 = 239 bytes, the step the damage cases below use to reach the second
// record.
constexpr std::size_t kLead = 233;  // length field and record of the record section
const std::string kFolder = "/photos/trip/";

// Reads a little-endian number. The top byte is widened to unsigned before its shift, so a set
// high bit does not run into the sign of an int; four bytes of 0xFF come back as -1.
std::int32_t I32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Patches four bytes in place, low byte first. The file is opened without O_TRUNC, so everything
// around them stays. ASSERT macros need a void function and leave only this helper when they fail,
// not the calling test.
void PutI32At(const std::string& path, std::int64_t at, std::int32_t value) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                         std::uint8_t(std::uint32_t(value) >> 24)};
    ASSERT_EQ(::pwrite(fd, b, 4, at), 4);
    ::close(fd);
}

void CutFile(const std::string& path, std::int64_t size) {
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

// Names, Kinds and Data run in parallel by item index, while Order maps a display index to an item
// index. With order {2, 0, 1} the first item shown is names[2]; an empty order means display and
// item index are the same.
TclvListItems MakeItems(const std::string& folder, const std::vector<std::string>& names,
                        std::vector<std::int32_t> order = {}) {
    TclvListItems items;
    for (const auto& n : names) {
        items.Names.Add(folder + n);
        items.Kinds.push_back(0);
    }
    if (order.empty())
        for (std::size_t i = 0; i < names.size(); ++i) order.push_back(static_cast<std::int32_t>(i));
    items.Order = order;
    items.Data.resize(names.size());
    return items;
}

// A smooth picture (JPEG keeps it closely) that differs per seed.
std::unique_ptr<TBitmap> Gradient(int w, int h, int seed) {
    // Seeds 0 to 2 stay below 256 over a 160x120 cell, so these pictures have no hard edge for
    // JPEG to blur. Seed 3 wraps at x = 136 (136 + 120 = 256), and is used only where the picture
    // is compared without going through a file.
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x + seed * 40);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 2);
            row[3 * x + 2] = static_cast<std::uint8_t>(200 - seed * 50);
        }
    }
    return b;
}

// Each test gets its own temporary folder and its own list of stores. The list outlives the single
// store objects, so a test closes one store and prepares another on the same registry to get the
// file re-opened.
class StoreTest : public ::testing::Test {
protected:
    // KeptFolder is not set here, so stores land in TempFolder. The default of 4000 KB gives 72
    // RAM slots at 160x120.
    TclvStoreSettings Settings(int maxCacheKB = 4000) const {
        TclvStoreSettings s;
        s.TempFolder = temp.Path();
        s.MaxCacheKB = maxCacheKB;
        return s;
    }
    // The empty last argument leaves the choice of the file name to the store; tests that need a
    // given name, other settings or an empty folder call store.Prepare themselves.
    void Prepare(TclvThumbnailStore& store, TclvListItems& items, const std::string& folder = kFolder,
                 int w = kW, int h = kH) {
        store.Prepare(items, folder, w, h, kBorder, Settings(), "");
    }
    // Writes a cell for display index `display` the way the builder does.
    void Render(TclvThumbnailStore& store, TclvListItems& items, int display, int seed) {
        // ItemAt turns the display index into the item's record, its item index and its full name,
        // so this works for reordered lists too.
        int d = -1;
        std::string name;
        TclvFileData* r = items.ItemAt(display, d, name);
        ASSERT_NE(r, nullptr);
        // Date and size carry the display index, so a record can be recognised after a re-open:
        // the item rendered at display index 1 has size 5001.
        r->Info.FileDate = 1000 + display;
        r->Info.FileSize = 5000 + display;
        ASSERT_TRUE(store.WriteStoreEntry(*r, name, *Gradient(kW, kH, seed)));
        // Cleared only after the write succeeded; a failed ASSERT returns first and leaves the
        // item marked as having no cell.
        r->Rebuild = 0;
    }
    // A closed store of kFolder with "a.jpg", "b.jpg", "c.jpg", each rendered (seeds 0, 1, 2).
    std::string ClosedStoreOfThree() {
        // Store and items are local, so only the file and its entry in the registry reach the
        // caller. The file name is read after Close, which has to leave it in place.
        TclvThumbnailStore store(registry);
        auto items = MakeItems(kFolder, {"a.jpg", "b.jpg", "c.jpg"});
        Prepare(store, items);
        for (int i = 0; i < 3; ++i) Render(store, items, i, i);
        store.Close(items);
        return store.FileName();
    }
    // Prepare leaves Rebuild at 1 for an item without a stored cell, so straight after Prepare
    // this counts the records taken over from an old store.
    int Merged(const TclvListItems& items) const {
        int n = 0;
        for (const auto& r : items.Data) n += r.Rebuild == 0;
        return n;
    }

    // Declared before the registry, so it is destroyed after it: the folder still exists while the
    // list of stores goes away.
    TempDir temp;
    TclvStoreRegistry registry;
};

// Pins the byte layout of a fresh store, which holds nothing but its header, along with the
// bitmaps, the file name pattern and the registry entry that Prepare sets up.
TEST_F(StoreTest, NewStoreHasItsHeaderAndIsListed) {
    TclvThumbnailStore store(registry);
    auto items = MakeItems(kFolder, {"a.jpg", "sub"});
    // A kind of 1 has to come out as Info.IsFolder = 1 in the item's record.
    items.Kinds[1] = 1;
    Prepare(store, items);

    ASSERT_TRUE(store.Prepared());
    ASSERT_TRUE(store.StoreOpen());
    EXPECT_FALSE(store.Reopened());
    EXPECT_EQ(store.CellBitmap()->Width(), kW);
    EXPECT_EQ(store.CellBitmap()->Height(), kH);
    EXPECT_EQ(store.CellBitmap()->PixelFormat(), pf24bit);
    EXPECT_EQ(store.BorderBitmap()->Width(), kW);
    EXPECT_EQ(store.BorderBitmap()->Height(), kH + kBorder);
    const std::string name = fs::path(store.FileName()).filename();
    EXPECT_EQ(fs::path(store.FileName()).parent_path().string() + "/", temp.Path());
    EXPECT_EQ(name.rfind("~ZN_CLV_A", 0), 0u) << name;
    // Five characters chosen by the store stand between the prefix and the four of ".TMP".
    EXPECT_EQ(name.size(), std::string("~ZN_CLV_A").size() + 5 + 4) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".TMP");

    const auto b = ReadBytes(store.FileName());
    ASSERT_EQ(b.size(), kStoreHeaderSize);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 64),
              "Delete this file, If you see this text. It's just a temp file.\r\n");
    EXPECT_EQ(b[64], 26);
    EXPECT_EQ(b[65], 0);
    // From here the header holds cell width (66), cell height (70), offset of the record section
    // (74), number of records (78) and the folder (82). The section fields stay -1 while the store
    // is open, since records are written by Close.
    EXPECT_EQ(I32(b, 66), kW);
    EXPECT_EQ(I32(b, 70), kH);
    EXPECT_EQ(I32(b, 74), -1);
    EXPECT_EQ(I32(b, 78), -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[82])), kFolder);
    // The folder is zero-terminated and the rest of its field is filled with 0xFF. The 13 bytes of
    // kFolder take 82 to 94, the zero is at 95, so the filling begins at 96.
    EXPECT_EQ(b[82 + kFolder.size() + 1], 0xFF);
    // 82 + 260 = 342 is where the zero of a folder filling the whole room would stand.
    EXPECT_EQ(b[342], 0xFF);

    ASSERT_EQ(registry.Count(), 1);
    // The key joins cell size and folder in upper case, which makes the lookup blind to case.
    EXPECT_EQ(registry.KeyAt(0), "160X120/PHOTOS/TRIP/");
    EXPECT_EQ(registry.FileAt(0), store.FileName());
    for (const auto& r : items.Data) EXPECT_EQ(r.Rebuild, 1);
    EXPECT_EQ(items.Data[0].Info.IsFolder, 0);
    EXPECT_EQ(items.Data[1].Info.IsFolder, 1);
}

// Walks the section that Close appends. The order puts c.jpg first on screen, then a.jpg, then
// bb.jpg, and the records have to follow that and not the item order.
TEST_F(StoreTest, CloseWritesTheRecordSectionInDisplayOrder) {
    TclvThumbnailStore store(registry);
    auto items = MakeItems(kFolder, {"a.jpg", "bb.jpg", "c.jpg"}, {2, 0, 1});
    Prepare(store, items);
    Render(store, items, 0, 0);  // c.jpg
    // Data is indexed by item, so this is bb.jpg. It has no cell, which shows that the state of an
    // item that was not rendered is saved as well.
    items.Data[1].State.Checked = 1;
    // Taken before Close, when the file ends with the last entry; the section has to start exactly
    // here.
    const std::int64_t entriesEnd = static_cast<std::int64_t>(fs::file_size(store.FileName()));
    store.Close(items);

    EXPECT_FALSE(store.Prepared());
    EXPECT_FALSE(store.StoreOpen());
    EXPECT_EQ(store.RamSlotCount(), 0);
    ASSERT_EQ(registry.Count(), 1);
    // Closing does not let go of the file: the list keeps a hold on it, which is what saves it
    // from the sweep of leftovers.
    EXPECT_TRUE(registry.HeldAt(0));

    const auto b = ReadBytes(store.FileName());
    ASSERT_EQ(I32(b, 74), entriesEnd);
    ASSERT_EQ(I32(b, 78), 3);
    std::size_t at = static_cast<std::size_t>(entriesEnd);
    for (const std::string expected : {"c.jpg", "a.jpg", "bb.jpg"}) {
        SCOPED_TRACE(expected);
        ASSERT_LE(at + kLead, b.size());
        const std::int32_t length = I32(b, at);
        // The length counts its own four bytes and the name's zero: 239 for "c.jpg", 240 for
        // "bb.jpg". The name is stored without its folder.
        EXPECT_EQ(length, static_cast<std::int32_t>(kLead + expected.size() + 1));
        const TclvFileData record = DecodeFileData(&b[at + 4]);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[at + kLead])), expected);
        if (expected == "c.jpg") {
            // The only cell written, so its entry follows the header directly.
            EXPECT_EQ(record.StoreOffset, static_cast<std::int32_t>(kStoreHeaderSize));
            EXPECT_EQ(record.Rebuild, 0);
        }
        if (expected == "bb.jpg") {
            EXPECT_EQ(record.State.Checked, 1);
        }
        at += static_cast<std::size_t>(length);
    }
    // Adding up the lengths has to land on the end of the file, with no stray bytes after the last
    // record.
    EXPECT_EQ(at, b.size());
}

TEST_F(StoreTest, ReopenMergesRecordsByNameAndShowsTheStoredCells) {
    const std::string file = ClosedStoreOfThree();
    // Read while the store is closed, because opening it sets this field back to -1.
    const std::int64_t section = I32(ReadBytes(file), 74);

    // The folder again, with other cases, a file gone (c) and a new one (d), in another order.
    TclvThumbnailStore store(registry);
    auto items = MakeItems(kFolder, {"d.jpg", "B.JPG", "A.jpg"});
    Prepare(store, items);
    ASSERT_TRUE(store.Reopened());
    EXPECT_EQ(store.FileName(), file);
    EXPECT_EQ(registry.Count(), 1);
    // Opening cuts the file back to the end of its entries. The header says -1 again until the
    // next Close writes a new section.
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(file)), section);  // the section goes again
    EXPECT_EQ(I32(ReadBytes(file), 74), -1);

    EXPECT_EQ(items.Data[0].Rebuild, 1);
    EXPECT_EQ(items.Data[0].StoreOffset, -1);
    for (int d : {1, 2}) {
        SCOPED_TRACE(d);
        const TclvFileData& r = items.Data[static_cast<std::size_t>(d)];
        EXPECT_EQ(r.Rebuild, 0);
        EXPECT_GE(r.StoreOffset, static_cast<std::int32_t>(kStoreHeaderSize));
        // Strictly less, because StoreLength covers the image alone, while the entry also has 20
        // fixed bytes and the name in front of it.
        EXPECT_LT(r.StoreOffset + r.StoreLength, section);
        // B.JPG takes the record of b.jpg (5001) and A.jpg that of a.jpg (5000), although case and
        // position differ.
        EXPECT_EQ(r.Info.FileSize, 5000 + (d == 1 ? 1 : 0));
        ASSERT_TRUE(store.FillCellBitmap(r, d, nullptr));
        // The cell went through JPEG, so it is compared with a tolerance of 12 and not exactly.
        EXPECT_TRUE(testing_support::SameImage(
            testing_support::BitmapToRgb(*Gradient(kW, kH, d == 1 ? 1 : 0)), *store.CellBitmap(), 12));
    }
    EXPECT_FALSE(store.FillCellBitmap(items.Data[0], 0, nullptr));
}

TEST_F(StoreTest, NamesThatDifferOnlyInCaseKeepTheirOwnRecords) {
    {
        TclvThumbnailStore store(registry);
        auto items = MakeItems(kFolder, {"a.jpg", "A.JPG"});
        Prepare(store, items);
        // The rotations serve as marks that tell the two records apart; no cell is needed for them
        // to be saved.
        items.Data[0].State.Rotation = 1;
        items.Data[1].State.Rotation = 2;
        store.Close(items);
    }
    TclvThumbnailStore store(registry);
    // The order is swapped, so neither matching by position nor taking the first name that agrees
    // without regard to case would pass: an exact match has to win.
    auto items = MakeItems(kFolder, {"A.JPG", "a.jpg"});
    Prepare(store, items);
    ASSERT_TRUE(store.Reopened());
    EXPECT_EQ(items.Data[0].State.Rotation, 2);
    EXPECT_EQ(items.Data[1].State.Rotation, 1);
}

TEST_F(StoreTest, StoreOfAnotherCellSizeInTheHeaderIsReplaced) {
    const std::string file = ClosedStoreOfThree();
    // Only the header changes; the registry still lists the file under 160x120. The store is
    // therefore found by its key and must then be refused for the 161 in its header.
    PutI32At(file, 66, 161);
    const auto oldSize = fs::file_size(file);

    TclvThumbnailStore store(registry);
    auto items = MakeItems(kFolder, {"a.jpg", "b.jpg"});
    Prepare(store, items);
    EXPECT_FALSE(store.Reopened());
    ASSERT_TRUE(store.StoreOpen());
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(fs::file_size(store.FileName()), kStoreHeaderSize);
    EXPECT_NE(fs::file_size(store.FileName()), oldSize);
    EXPECT_EQ(Merged(items), 0);
    for (const auto& r : items.Data) EXPECT_EQ(r.StoreOffset, -1);
    // The new store may come out with the same file name as the old one. Only when the names
    // differ does the old file have to be gone.
    if (store.FileName() != file) {
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST_F(StoreTest, ListWithoutAFolderNeverReusesAStore) {
    std::string first;
    {
        TclvThumbnailStore store(registry);
        auto items = MakeItems("/a/", {"x.jpg"});
        // With an empty folder the key is the bare cell size, which lists of unrelated files would
        // share. Such a store is thus replaced and not re-opened, even for the very same items.
        store.Prepare(items, "", kW, kH, kBorder, Settings(), "");
        Render(store, items, 0, 0);
        store.Close(items);
        first = store.FileName();
    }
    TclvThumbnailStore store(registry);
    auto items = MakeItems("/a/", {"x.jpg"});
    store.Prepare(items, "", kW, kH, kBorder, Settings(), "");
    EXPECT_FALSE(store.Reopened());
    EXPECT_EQ(items.Data[0].Rebuild, 1);
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(registry.KeyAt(0), "160X120");
    if (store.FileName() != first) {
        EXPECT_FALSE(fs::exists(first));
    }
}

TEST_F(StoreTest, ChangingTheCellSizeMakesANewStoreAndKeepsTheOld) {
    const std::string big = ClosedStoreOfThree();
    {
        TclvThumbnailStore store(registry);
        auto items = MakeItems(kFolder, {"a.jpg"});
        Prepare(store, items, kFolder, 100, 75);
        EXPECT_FALSE(store.Reopened());
        EXPECT_NE(store.FileName(), big);
        store.Close(items);
    }
    ASSERT_EQ(registry.Count(), 2);
    // The list runs from the most recently used store to the least, so the size opened last is at
    // index 0, and re-opening the big one brings that to the front.
    EXPECT_EQ(registry.KeyAt(0), "100X75/PHOTOS/TRIP/");
    EXPECT_EQ(registry.KeyAt(1), "160X120/PHOTOS/TRIP/");
    EXPECT_TRUE(fs::exists(big));

    TclvThumbnailStore store(registry);
    auto items = MakeItems(kFolder, {"a.jpg"});
    Prepare(store, items);
    EXPECT_TRUE(store.Reopened());
    EXPECT_EQ(store.FileName(), big);
    EXPECT_EQ(registry.KeyAt(0), "160X120/PHOTOS/TRIP/");
}

TEST_F(StoreTest, LongFolderIsMatchedWhole) {
    // Two folders that agree in far more than the header's 260 characters.
    const std::string common = "/" + std::string(150, 'p') + "/" + std::string(150, 'q') + "/";
    // The common part is 303 bytes, so the 260 bytes in the headers are identical. Only the
    // registry key, which holds the whole folder, can tell the two stores apart.
    const std::string one = common + "one/", two = common + "two/";
    {
        TclvThumbnailStore store(registry);
        auto items = MakeItems(one, {"a.jpg"});
        Prepare(store, items, one);
        Render(store, items, 0, 0);
        store.Close(items);
        const auto b = ReadBytes(store.FileName());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[82])), one.substr(0, kStoreFolderRoom));
    }
    {
        TclvThumbnailStore store(registry);
        auto items = MakeItems(two, {"a.jpg"});
        Prepare(store, items, two);
        EXPECT_FALSE(store.Reopened());
        EXPECT_EQ(items.Data[0].Rebuild, 1);
        store.Close(items);
    }
    EXPECT_EQ(registry.Count(), 2);
    TclvThumbnailStore store(registry);
    auto items = MakeItems(one, {"a.jpg"});
    Prepare(store, items, one);
    EXPECT_TRUE(store.Reopened());
    EXPECT_EQ(items.Data[0].Rebuild, 0);
}

TEST_F(StoreTest, LongTextsAreCutAtACharacterBoundary) {
    // "é" is two bytes; 259 bytes of "x" put one across the 260-byte room of both fields.
    const std::string folder = "/" + std::string(258, 'x') + "\xC3\xA9/";
    // In both texts the two-byte character occupies bytes 259 and 260. A plain cut at 260 would
    // keep half of it, so the text has to end at 259 bytes.
    const std::string name = std::string(259, 'n') + "\xC3\xA9.jpg";
    TclvThumbnailStore store(registry);
    auto items = MakeItems(folder, {name});
    Prepare(store, items, folder);
    Render(store, items, 0, 0);
    const std::int32_t entry = items.Data[0].StoreOffset;
    store.Close(items);

    const auto b = ReadBytes(store.FileName());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[82])), folder.substr(0, 259));
    const auto e = static_cast<std::size_t>(entry);
    // An entry starts with a length byte and the tag "JPG", then date (4), size (8), name length
    // with its zero (12), image length (16), the name (20) and the image.
    EXPECT_EQ(std::string(&b[e], &b[e + 4]), "\x03JPG");
    EXPECT_EQ(I32(b, e + 4), 1000);
    EXPECT_EQ(I32(b, e + 8), 5000);
    EXPECT_EQ(I32(b, e + 12), 260);  // 259 bytes and the zero
    EXPECT_EQ(I32(b, e + 16), items.Data[0].StoreLength);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[e + 20])), name.substr(0, 259));
    EXPECT_EQ(b[e + 20 + 260], 0xFF);  // the JPEG starts
    const auto section = static_cast<std::size_t>(I32(b, 74));
    // The name in the record section is cut the same way: 233 + 259 + 1 = 493 bytes.
    EXPECT_EQ(I32(b, section), static_cast<std::int32_t>(kLead + 260));
}

// Fills the list through AddStore with one-byte files, since the eviction order depends on the
// list alone and not on what the files hold.
TEST_F(StoreTest, TheHundredAndFirstStoreEvictsTheLeastRecent) {
    std::vector<std::string> files;
    for (int i = 0; i < kMaxStores; ++i) {
        files.push_back(temp.Write("~ZN_CLV_A" + std::to_string(i) + ".TMP", "x"));
        registry.AddStore("1x1", "/f" + std::to_string(i) + "/", files.back());
    }
    ASSERT_EQ(registry.Count(), kMaxStores);
    // The oldest is used again, so the second oldest is now the least recent.
    std::string taken;
    // Taking a store leaves its entry in the list and moves it to the front, so file 0 goes from
    // last to first and file 1 becomes the next to be evicted. The key is given in upper case to
    // show that case does not matter.
    ASSERT_TRUE(registry.TakeStore("1x1", "/F0/", taken));
    EXPECT_EQ(taken, files[0]);

    const std::string newest = temp.Write("~ZN_CLV_Anew.TMP", "x");
    registry.AddStore("1x1", "/new/", newest);
    EXPECT_EQ(registry.Count(), kMaxStores);
    EXPECT_EQ(registry.FileAt(0), newest);
    // The new store pushed file 0 from index 0 to 1, while file 1 fell off the end and was deleted
    // from disk.
    EXPECT_EQ(registry.FileAt(1), files[0]);
    EXPECT_FALSE(fs::exists(files[1]));
    for (int i = 0; i < kMaxStores; ++i)
        if (i != 1) {
            EXPECT_TRUE(fs::exists(files[static_cast<std::size_t>(i)])) << i;
        }
    EXPECT_FALSE(registry.TakeStore("1x1", "/f1/", taken));
    // A failed take also empties the output string, so the caller is not left with the name from
    // the earlier take.
    EXPECT_TRUE(taken.empty());
}

TEST_F(StoreTest, DropAndDeleteAllRemoveTheFiles) {
    const std::string a = temp.Write("~ZN_CLV_A1.TMP", "x"), b = temp.Write("~ZN_CLV_A2.TMP", "x");
    registry.AddStore("1x1", "/a/", a);
    registry.AddStore("1x1", "/b/", b);
    registry.PinStore("1x1", "/a/");
    EXPECT_TRUE(registry.HeldAt(0));
    // A pin does not protect a store from its own list: dropping it deletes the file, and
    // DeleteAll below does the same for the pinned /c/ and the unpinned /b/.
    registry.DropStore("1x1", "/a/");
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(registry.Count(), 1);
    const std::string c = temp.Write("~ZN_CLV_A3.TMP", "x");
    registry.AddStore("1x1", "/c/", c);
    registry.PinStore("1x1", "/c/");
    registry.DeleteAll();
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fs::exists(c));
}

struct SlotCase {
    // The expected count is the number of whole cells of w * h * 3 bytes that fit into maxKB, plus
    // one. For 133x100 that is 4,096,000 / 39,900 = 102 and one, so 103. The last case would give
    // over 43 million and stops at 65,536.
    int w, h, maxKB, slots;
};
const SlotCase kSlotCases[] = {
    {160, 120, 4000, 72},     // 56.25 KB a cell: 71 and one
    {160, 120, 0, 1},         // always one slot
    {133, 100, 4000, 103},    // 38.96 KB a cell
    {0, 0, 4000, 1},          // no cell pixels: no division by zero
    {1, 1, 128000, 1 << 16},  // cells of one pixel: the slot table stays bounded
};

TEST_F(StoreTest, RamCacheHoldsAboutTheWantedKilobytes) {
    for (const auto& c : kSlotCases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::to_string(c.maxKB));
        TclvThumbnailStore store(registry);
        // One item is enough: the slot count follows from cell size and limit, not from the length
        // of the list.
        auto items = MakeItems(kFolder, {"a.jpg"});
        store.Prepare(items, kFolder, c.w, c.h, kBorder, Settings(c.maxKB), "");
        EXPECT_EQ(store.RamSlotCount(), c.slots);
        store.Close(items);
    }
}

// The picture given as third argument stands for a cell just rendered. The test passes one that
// differs from the stored cell, so the result shows which source was used.
TEST_F(StoreTest, FillCellBitmapTakesSlotThenJustRenderedThenStore) {
    TclvThumbnailStore store(registry);
    auto items = MakeItems(kFolder, {"a.jpg", "b.jpg"});
    Prepare(store, items);
    Render(store, items, 0, 0);
    const auto stored = testing_support::BitmapToRgb(*Gradient(kW, kH, 0));
    const auto fresh = Gradient(kW, kH, 3);
    const TclvFileData& r = items.Data[0];

    ASSERT_TRUE(store.FillCellBitmap(r, 0, nullptr));  // the store
    EXPECT_TRUE(testing_support::SameImage(stored, *store.CellBitmap(), 12));
    EXPECT_GE(store.FindRamSlot(0), 0);
    // A filled slot hides even a newer picture, so whoever renders an item again has to call
    // ForgetRamSlot before showing it.
    ASSERT_TRUE(store.FillCellBitmap(r, 0, fresh.get()));  // its slot comes first
    EXPECT_TRUE(testing_support::SameImage(stored, *store.CellBitmap(), 12));

    store.ForgetRamSlot(0);
    EXPECT_EQ(store.FindRamSlot(0), -1);
    ASSERT_TRUE(store.FillCellBitmap(r, 0, fresh.get()));  // just rendered beats the store
    // Compared exactly: a picture handed over directly has not been through JPEG.
    EXPECT_TRUE(testing_support::SameImage(testing_support::BitmapToRgb(*fresh), *store.CellBitmap()));
    ASSERT_TRUE(store.FillCellBitmap(r, 0, nullptr));  // and is what the slot keeps
    EXPECT_TRUE(testing_support::SameImage(testing_support::BitmapToRgb(*fresh), *store.CellBitmap()));

    // With the slots empty the stored seed 0 shows again, so filling the cell from a fresh picture
    // did not write that picture to the file.
    store.ClearRamSlots();
    ASSERT_TRUE(store.FillCellBitmap(r, 0, nullptr));
    EXPECT_TRUE(testing_support::SameImage(stored, *store.CellBitmap(), 12));

    // Nothing to show: the cell stays and the item gets no slot that would stand for it.
    EXPECT_FALSE(store.FillCellBitmap(items.Data[1], 1, nullptr));
    EXPECT_TRUE(testing_support::SameImage(stored, *store.CellBitmap(), 12));
    // If the failed item got a slot, the picture left over from another item would be shown as its
    // own from then on.
    EXPECT_EQ(store.FindRamSlot(1), -1);
}

TEST_F(StoreTest, RamSlotsAreReusedInTurn) {
    TclvThumbnailStore store(registry);
    auto items = MakeItems(kFolder, {"a.jpg", "b.jpg"});
    // A limit of 0 KB still gives one slot, so the second item has to push out the first.
    store.Prepare(items, kFolder, kW, kH, kBorder, Settings(0), "");
    ASSERT_EQ(store.RamSlotCount(), 1);
    const auto one = Gradient(kW, kH, 1), two = Gradient(kW, kH, 2);
    ASSERT_TRUE(store.FillCellBitmap(items.Data[0], 0, one.get()));
    EXPECT_EQ(store.FindRamSlot(0), 0);
    ASSERT_TRUE(store.FillCellBitmap(items.Data[1], 1, two.get()));
    EXPECT_EQ(store.FindRamSlot(1), 0);
    EXPECT_EQ(store.FindRamSlot(0), -1);
}

TEST_F(StoreTest, WindowsBitmapEntryIsRead) {
    TclvThumbnailStore store(registry);
    auto items = MakeItems(kFolder, {"a.bmp"});
    Prepare(store, items);
    // An entry with another tag than "JPG" holds a Windows bitmap.
    auto picture = testing_support::PatternBitmap(pf24bit, kW, kH);
    TMemoryStream bmp;
    picture->SaveToStream(bmp);
    // Built by hand: 20 fixed bytes, then "a.bmp" and its zero. The image length at 16 stays 0, so
    // the cell can only be read by the StoreLength of the record.
    std::vector<std::uint8_t> entry(20 + 6, 0);
    entry[0] = 3;
    std::memcpy(&entry[1], "BMP", 3);
    entry[12] = 6;
    std::memcpy(&entry[20], "a.bmp", 5);
    entry.insert(entry.end(), bmp.Bytes().begin(), bmp.Bytes().end());
    // The entry is appended, so the present end of the file is its offset.
    const auto at = static_cast<std::int32_t>(fs::file_size(store.FileName()));
    {
        const int fd = ::open(store.FileName().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, entry.data(), entry.size()), static_cast<ssize_t>(entry.size()));
        ::close(fd);
    }
    items.Data[0].StoreOffset = at;
    items.Data[0].StoreLength = static_cast<std::int32_t>(bmp.Size());
    ASSERT_TRUE(store.FillCellBitmap(items.Data[0], 0, nullptr));
    // A bitmap loses nothing, so this compares exactly, unlike the JPEG cells.
    EXPECT_TRUE(testing_support::SameImage(testing_support::BitmapToRgb(*picture), *store.CellBitmap()));
}

// Damage to a closed store of three rendered files, and what re-opening it gives.
struct DamageCase {
    // Text for SCOPED_TRACE, to name the failing case.
    const char* what;
    // Gets the offset of the record section as it was before the damage.
    std::function<void(const std::string& file, std::int64_t section)> damage;
    bool reopened;
    int merged;  // records taken over
};

TEST_F(StoreTest, DamagedStoreFilesAreReadSafely) {
    // With 239 bytes a record, a cut at s + 339 leaves one whole record. A count that is too large
    // stops at the end of the file, after three. The entry offset sits two bytes into a record, so
    // s + 239 + 4 + 2 is that of b.jpg; pointing it past s loses that record alone. Bad section
    // numbers cost the records but the store is still re-opened, while a damaged notice or header
    // means a new store.
    const DamageCase cases[] = {
        {"intact", [](const std::string&, std::int64_t) {}, true, 3},
        {"cut inside the second record",
         [](const std::string& f, std::int64_t s) { CutFile(f, s + 239 + 100); }, true, 1},
        {"count far beyond the file", [](const std::string& f, std::int64_t) { PutI32At(f, 78, 0x7FFFFFFF); },
         true, 3},
        {"negative count", [](const std::string& f, std::int64_t) { PutI32At(f, 78, -5); }, true, 0},
        {"section offset beyond the end",
         [](const std::string& f, std::int64_t s) { PutI32At(f, 74, int(s) + 5000); }, true, 0},
        {"section offset inside the header", [](const std::string& f, std::int64_t) { PutI32At(f, 74, 10); },
         true, 0},
        {"record length too small", [](const std::string& f, std::int64_t s) { PutI32At(f, s, 100); }, true,
         0},
        {"record length absurd", [](const std::string& f, std::int64_t s) { PutI32At(f, s, 0x7FFFFFF0); },
         true, 0},
        {"second record's entry outside the entries",
         [](const std::string& f, std::int64_t s) { PutI32At(f, s + 239 + 4 + 2, int(s) + 100); }, true, 2},
        {"header cut short", [](const std::string& f, std::int64_t) { CutFile(f, 100); }, false, 0},
        {"notice overwritten", [](const std::string& f, std::int64_t) { PutI32At(f, 0, 0x41414141); }, false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, ClosedStoreOfThree would re-open the damaged file of the previous case
        // instead of starting from a new one.
        registry.DeleteAll();
        const std::string file = ClosedStoreOfThree();
        const std::int64_t section = I32(ReadBytes(file), 74);
        c.damage(file, section);

        TclvThumbnailStore store(registry);
        auto items = MakeItems(kFolder, {"a.jpg", "b.jpg", "c.jpg"});
        Prepare(store, items);
        EXPECT_EQ(store.Reopened(), c.reopened);
        EXPECT_TRUE(store.StoreOpen());
        EXPECT_EQ(Merged(items), c.merged);
        for (int d = 0; d < 3; ++d) {
            const TclvFileData& r = items.Data[static_cast<std::size_t>(d)];
            if (r.Rebuild == 0) {
                // A record counted as merged has to lead to a readable cell, so the count alone is
                // not enough.
                EXPECT_TRUE(store.FillCellBitmap(r, d, nullptr)) << d;
            } else {
                // A refused record must leave no offset behind that could point into the file at
                // random.
                EXPECT_EQ(r.StoreOffset, -1) << d;
            }
        }
        store.Close(items);
    }
}

// Entries whose numbers disagree with the file: the cell is left alone.
TEST_F(StoreTest, DamagedEntriesLeaveTheCellAsItWas) {
    struct EntryCase {
        const char* what;
        // Works on the file or on a copy of the record, since either can disagree with the other.
        std::function<void(const std::string& file, TclvFileData& record)> damage;
    };
    // Offsets are those of the entry: the name length at 12, and the image at 20 + 6, after
    // "a.jpg" and its zero.
    const EntryCase cases[] = {
        {"name length absurd",
         [](const std::string& f, TclvFileData& r) { PutI32At(f, r.StoreOffset + 12, 0x40000000); }},
        {"name length zero",
         [](const std::string& f, TclvFileData& r) { PutI32At(f, r.StoreOffset + 12, 0); }},
        {"image length past the end", [](const std::string&, TclvFileData& r) { r.StoreLength += 100000; }},
        {"image length negative", [](const std::string&, TclvFileData& r) { r.StoreLength = -7; }},
        {"offset past the end", [](const std::string&, TclvFileData& r) { r.StoreOffset = 0x7FFFFF00; }},
        {"offset inside the header", [](const std::string&, TclvFileData& r) { r.StoreOffset = 5; }},
        {"image bytes garbage",
         [](const std::string& f, TclvFileData& r) {
             for (int i = 0; i < 40; i += 4) PutI32At(f, r.StoreOffset + 20 + 6 + i, 0x12345678);
         }},
        {"bitmap tag with a huge bitmap header",
         [](const std::string& f, TclvFileData& r) {
             // Written low byte first, this puts 03 42 4D 50 into the file: length 3 and "BMP".
             // That sends the image to the bitmap reader instead of the JPEG one.
             PutI32At(f, r.StoreOffset, 0x504D4203);  // 3 "BMP"
             const std::int64_t data = r.StoreOffset + 20 + 6;
             PutI32At(f, data, 0x00004D42);  // "BM"
             PutI32At(f, data + 14, 40);
             // Width and height of a Windows bitmap are at 18 and 22. Together they claim 3.6
             // billion pixels, far more than the few bytes of the entry can hold, and must be
             // refused.
             PutI32At(f, data + 18, 60000);
             PutI32At(f, data + 22, 60000);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TclvThumbnailStore store(registry);
        auto items = MakeItems(kFolder, {"a.jpg", "b.jpg"});
        Prepare(store, items);
        // The registry is not emptied between cases, so later ones re-open the same store.
        // Rendering appends a new entry for a.jpg, which keeps earlier damage out of the way.
        Render(store, items, 0, 0);
        const auto before = Gradient(kW, kH, 3);
        // Puts a known picture into the cell by way of the other item, so that "left as it was"
        // can be checked.
        ASSERT_TRUE(store.FillCellBitmap(items.Data[1], 1, before.get()));
        // A copy, so the record that Close writes to the section keeps its good numbers.
        TclvFileData r = items.Data[0];
        c.damage(store.FileName(), r);
        EXPECT_FALSE(store.FillCellBitmap(r, 0, nullptr));
        EXPECT_TRUE(testing_support::SameImage(testing_support::BitmapToRgb(*before), *store.CellBitmap()));
        EXPECT_EQ(store.FindRamSlot(0), -1);
        store.Close(items);
    }
}

// A child process that opens `path`, takes a shared flock on it (only system calls after the
// fork) and waits to be killed; its pid once it holds the lock.
pid_t ChildHoldingSharedLock(const std::string& path) {
    // The pipe tells the parent when the lock is held; without it the sweep could run before the
    // child got that far.
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        const int fd = ::open(path.c_str(), O_RDONLY);
        // _exit ends the child at once, without running the exit handlers and buffered output it
        // inherited from the test program.
        if (fd < 0 || ::flock(fd, LOCK_SH) != 0) _exit(1);
        const char ok = 'k';
        if (::write(ready[1], &ok, 1) != 1) _exit(1);
        while (true) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    // The parent has closed its own writing end, so if the child dies early this returns 0 instead
    // of waiting forever.
    const bool held = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    // A child that failed is reaped here. On success the caller has to kill and reap it, as it
    // pauses without end.
    if (!held) {
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST_F(StoreTest, SweepDeletesLeftoversOnly) {
    const std::string leftover = temp.Write("~ZN_CLV_A12345.TMP", "old");
    const std::string other = temp.Write("notes.txt", "keep");
    const std::string folder = temp.MakeDir("~ZN_CLV_folder");
    ::symlink(other.c_str(), (temp / "~ZN_CLV_link").c_str());
    int scratch = 0;
    // The return value is the number of files deleted. Of the four names here only the plain file
    // with the store prefix goes; the folder and the link carry the prefix too but are not regular
    // files.
    EXPECT_EQ(DeleteStaleStores(temp.Path(), [&] { ++scratch; }), 1);
    EXPECT_EQ(scratch, 1);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_symlink(temp / "~ZN_CLV_link"));
}

TEST_F(StoreTest, SweepKeepsStoresInUseInThisProcess) {
    TclvThumbnailStore running(registry);
    auto items = MakeItems(kFolder, {"a.jpg"});
    Prepare(running, items);

    // A second program-wide list (as a second copy of the program would have) with a pinned store.
    TclvStoreRegistry second;
    // Uses the same temporary folder as the first list, so one sweep meets an open store and a
    // closed one that is only pinned.
    TclvThumbnailStore pinned(second);
    auto items2 = MakeItems("/other/", {"b.jpg"});
    Prepare(pinned, items2, "/other/");
    pinned.Close(items2);
    ASSERT_TRUE(second.HeldAt(0));

    EXPECT_EQ(DeleteStaleStores(temp.Path()), 0);
    EXPECT_TRUE(fs::exists(running.FileName()));
    EXPECT_TRUE(fs::exists(pinned.FileName()));

    // Taken out of the list without being opened again, it is a leftover.
    std::string name;
    // Taking a store gives up the hold on its file, as the caller is expected to open it next.
    // Until that happens nothing protects it from a sweep.
    ASSERT_TRUE(second.TakeStore("160x120", "/other/", name));
    EXPECT_FALSE(second.HeldAt(0));
    EXPECT_EQ(DeleteStaleStores(temp.Path()), 1);
    EXPECT_FALSE(fs::exists(name));
    EXPECT_TRUE(fs::exists(running.FileName()));
}

TEST_F(StoreTest, SweepKeepsAStoreHeldByAnotherProcess) {
    const std::string file = temp.Write("~ZN_CLV_B00001.TMP", "held elsewhere");
    // No list in this process knows the file, so the shared lock of the child is the only thing
    // that can keep it.
    const pid_t child = ChildHoldingSharedLock(file);
    ASSERT_GT(child, 0);
    EXPECT_EQ(DeleteStaleStores(temp.Path()), 0);
    EXPECT_TRUE(fs::exists(file));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been reaped by now, so the kernel has closed its descriptor and released the
    // lock; the same file is now a leftover.
    EXPECT_EQ(DeleteStaleStores(temp.Path()), 1);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(StoreTest, GivenFileNameIsUsedForANewStore) {
    const std::string wanted = temp / "~ZN_CLV_Xmine.TMP";
    // The old content is longer than what a new store would overwrite only in part, so the size
    // check below shows that the file was emptied first.
    testing_support::WriteBytes(wanted, std::string(1000, 'z'));  // replaced
    TclvThumbnailStore store(registry);
    auto items = MakeItems(kFolder, {"a.jpg"});
    store.Prepare(items, kFolder, kW, kH, kBorder, Settings(), wanted);
    ASSERT_TRUE(store.StoreOpen());
    EXPECT_EQ(store.FileName(), wanted);
    EXPECT_EQ(fs::file_size(wanted), kStoreHeaderSize);
    EXPECT_EQ(registry.FileAt(0), wanted);
}

TEST_F(StoreTest, WithoutAStoreCellsAreNotWrittenAndCloseFreesEverything) {
    TclvStoreSettings settings = Settings();
    // The folder does not exist, so no store file can be created. Prepare still has to succeed,
    // because cells can be shown from RAM without a file.
    settings.TempFolder = temp / "missing/";
    TclvThumbnailStore store(registry);
    auto items = MakeItems(kFolder, {"a.jpg"});
    store.Prepare(items, kFolder, kW, kH, kBorder, settings, "");
    EXPECT_TRUE(store.Prepared());
    EXPECT_FALSE(store.StoreOpen());
    // A store that could not be created must not be listed, or a later Prepare would look for a
    // file that is not there.
    EXPECT_EQ(registry.Count(), 0);
    TclvFileData& r = items.Data[0];
    EXPECT_FALSE(store.WriteStoreEntry(r, kFolder + "a.jpg", *Gradient(kW, kH, 0)));
    // After a failed write, offset and length stay -1, so the record does not point at an entry
    // that was not written.
    EXPECT_EQ(r.StoreOffset, -1);
    EXPECT_EQ(r.StoreLength, -1);
    store.Close(items);
    EXPECT_FALSE(store.Prepared());
    EXPECT_EQ(store.RamSlotCount(), 0);
}

}  // namespace
}  // namespace browser
