// decoded_picture_cache_test.cpp — keys and variants, hits and misses, eviction, scale choice,
// orientation and failures of the decoded-picture cache.
#include "browser/cache/decoded_picture_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "core/base/program_globals.h"
#include "formats/all/picture_classes.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/loader/picture_loader.h"
#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/fixtures.h"

using namespace browser;
using testing_support::TempDir;

namespace {

// Runs the decoded-picture cache against real picture files in a temporary folder, with a
// simulated amount of free disk space. Tests make a picture, load it through Get and look at the
// size, the options and one red value that come back, or at the cache's entries. To tell a hit
// from a new decode, Mark overwrites an entry's bitmap file with another colour, which a later hit
// shows and a decode does not. SetUp registers the formats and installs the loader before the
// cache is made, and TearDown destroys the cache before undoing both. The tests without the
// fixture check the key and scale functions and the program-wide cache.
class DecodedCache : public ::testing::Test {
protected:
    void SetUp() override {
        formats::RegisterPictureFormats(formats::AllPictureClasses());
        formats::InstallPictureLoader();
        cache = std::make_unique<TCacheFile>();
        cache->SetCacheFolder(dir.Path() + "store");
        // The default of 1,048,576 is far above the 60,000 pixels of a 300 x 200 test picture;
        // with 0 no picture lies below the limit.
        cache->MinPixels = 0;
        // The call reads freeMB each time it is asked, so a test can fill the disk between two
        // requests by assigning the field. It captures the fixture, which must outlive the cache.
        cache->DiskSpace = [this](const std::string&, os::DiskSpace& s) {
            s.available = s.free = freeMB * 1024 * 1024;
            s.total = s.free * 2;
            return true;
        };
    }
    void TearDown() override {
        cache.reset();
        formats::UnregisterPictureFormats(formats::AllPictureClasses());
        formats::ShutdownPictureLoader();
    }

    // Expects a 24-bit bitmap, three bytes a pixel in the order blue, green, red. Rows are fetched
    // one by one through ScanLine because their stride may include padding.
    static void Fill(TBitmap& b, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
        for (int y = 0; y < b.Height(); ++y) {
            auto* row = b.ScanLine(y);
            for (int x = 0; x < b.Width(); ++x) {
                row[3 * x] = blue;
                row[3 * x + 1] = green;
                row[3 * x + 2] = red;
            }
        }
    }
    // The red value identifies the picture in later checks. Calling it again with the same name
    // replaces the file, which is how a changed source is made.
    std::string MakeBmp(const std::string& name, int w, int h, std::uint8_t red = 200) {
        TBitmap b(w, h, pf24bit);
        Fill(b, 10, 20, red);
        const std::string path = dir / name;
        b.SaveToFile(path);
        return path;
    }
    // A JPEG with an EXIF block holding only the orientation (when not 0).
    std::string MakeJpeg(const std::string& name, int w, int h, int orientation = 0,
                         const std::vector<std::uint8_t>& block = {}) {
        TBitmap b(w, h, pf24bit);
        Fill(b, 30, 160, 90);
        for (int y = 0; y < h / 4; ++y)  // a dark band at the top tells the turn
            for (int x = 0; x < w; ++x)
                b.ScanLine(y)[3 * x] = b.ScanLine(y)[3 * x + 1] = b.ScanLine(y)[3 * x + 2] = 0;
        formats::TJPEGImage jpeg;
        jpeg.Assign(&b);
        if (orientation) {
            const std::uint8_t exif[] = {'E', 'x',  'i',  'f', 0,
                                         0,   'I',  'I',  42,  0,
                                         8,   0,    0,    0,   1,
                                         0,   0x12, 0x01, 3,   0,
                                         1,   0,    0,    0,   static_cast<std::uint8_t>(orientation),
                                         0,   0,    0,    0,   0,
                                         0,   0};
            jpeg.SetExifBlock(true, sizeof exif, exif);
        }
        // Tests pass either an orientation or a whole block, not both; with both, the block would
        // be set second.
        if (!block.empty()) jpeg.SetExifBlock(true, static_cast<std::int32_t>(block.size()), block.data());
        const std::string path = dir / name;
        jpeg.SaveToFile(path);
        return path;
    }

    struct Result {
        int width = 0, height = 0;
        std::array<std::int32_t, 2> size{};
        TCacheLoadOptions options;
        std::uint8_t red = 0;
    };
    // Loads through the positional form with storing on and 24-bit output, and lets ECache through
    // to the test. The red value is the third byte of the bottom row's first pixel: this needs the
    // 24-bit layout and stays clear of the dark band at the top of an unturned JPEG.
    Result Get(const std::string& file, int w, int h, bool fitRotated = false, bool autoRotate = true) {
        Result r;
        TPicture picture;
        bool aborted = false;
        formats::TExifBlock exif;
        cache->GetPicture(w, h, r.size, fitRotated, r.options, file, picture, aborted, false, exif,
                          autoRotate, true, false);
        r.width = picture.Width();
        r.height = picture.Height();
        r.red = picture.Bitmap().ScanLine(picture.Height() - 1)[2];
        return r;
    }
    // Entries are ordered by last use, so with several boxes cached for one file this gives the
    // one requested last. The pointer belongs to the cache and dangles once the entry is dropped;
    // tests copy BitmapFile first when they need the name afterwards.
    const TCacheEntry* Find(const std::string& file) const {
        for (const auto& e : cache->Entries())
            if (e->Key.FileName == file) return e.get();
        return nullptr;
    }
    // Replaces an entry's bitmap with a marker picture of the same size: a later hit shows it.
    static void Mark(const TCacheEntry& e, std::uint8_t red) {
        TBitmap b;
        b.LoadFromFile(e.BitmapFile);
        Fill(b, 1, 2, red);
        // Saving changes the bitmap file's modification time, so pixels kept in memory no longer
        // match it and the next hit reads the marker. The source file is untouched, so the entry
        // itself stays valid.
        b.SaveToFile(e.BitmapFile);
    }

    // Declared before the cache, so it is destroyed after it and the folder outlasts the cache
    // that writes there.
    TempDir dir;
    // In MiB, far above the cache's default margin of 160, so only a test that lowers it meets a
    // full disk.
    std::uint64_t freeMB = 100000;
    std::unique_ptr<TCacheFile> cache;
};

}  // namespace

// The requested variant names just the choices that change that result. A full-size request
// carries the RAW mode or Photo-CD level; a request for a box leaves them out and lists them as
// full-size decodings it could reuse.
TEST(DecodedCacheKeys, VariantsOfEachKindOfRequest) {
    struct Case {
        bool fullSize, raw, pcd, jpeg;
        std::uint8_t rawMode, pcdLevel;
        bool autoRotate, fitRotated;
        const char *variant, *fullA, *fullB;
    } cases[] = {
        {true, false, false, false, 0, 4, false, false, "SR0", "", ""},
        {true, false, false, true, 0, 4, true, false, "JPGR1SR0", "JPGR1", "JPGR1"},
        {true, true, false, false, 1, 4, false, true, "1SR1", "", ""},
        {true, true, false, false, 2, 4, false, true, "2SR1", "", ""},
        {true, false, true, false, 0, 3, false, false, "3SR0", "", ""},
        {false, true, false, false, 1, 4, false, false, "SR0", "0", "1"},
        {false, true, false, false, 3, 4, false, false, "SR0", "T", "T"},
        {false, true, false, true, 0, 4, false, false, "JPGR0SR0", "0JPGR0", "1JPGR0"},
        {false, false, true, false, 0, 4, false, true, "SR1", "4", ""},
        {false, false, false, true, 0, 4, true, true, "JPGR1SR1", "JPGR1", "JPGR1"},
    };
    // Traced for the eighth row, a box request for JPEG data on the RAW path with no turning: the
    // variant is "JPGR0" plus "SR0", and the reusable decodings are "0JPGR0" and "1JPGR0". With
    // RAW mode 3 both candidates are "T" instead.
    for (const auto& c : cases) {
        TCacheLoadOptions o;
        o.RawMode = c.rawMode;
        o.PcdLevel = c.pcdLevel;
        auto v = BuildCacheVariants(c.fullSize, c.raw, c.pcd, c.jpeg, o, c.autoRotate, c.fitRotated);
        EXPECT_EQ(v.Variant, c.variant) << c.variant;
        EXPECT_EQ(v.FullSizeA, c.fullA) << c.variant;
        EXPECT_EQ(v.FullSizeB, c.fullB) << c.variant;
    }
}

TEST(DecodedCacheKeys, JpegScaleAndPhotoCdLevel) {
    // The chosen scale is the smallest that still covers the wanted width, equality included. 2000
    // at one eighth is 250, enough for 200 but not for 300, which needs the quarter's 500; 6000 at
    // one eighth is exactly 750 and is accepted.
    struct {
        std::int64_t full, ref;
        std::uint8_t scale;
    } scales[] = {{2000, 300, formats::jsQuarter},   {2000, 200, formats::jsEighth},
                  {2000, 1800, formats::jsFullSize}, {2000, 1000, formats::jsHalf},
                  {6000, 1920, formats::jsHalf},     {6000, 750, formats::jsEighth}};
    for (const auto& s : scales) EXPECT_EQ(ChooseJpegScale(s.full, s.ref), s.scale) << s.full << "/" << s.ref;
    // Each threshold belongs to the higher level: 255 gives 1 and 256 gives 2. From 1024 upwards
    // the level stays at 4.
    struct {
        std::int64_t g;
        std::uint8_t level;
    } levels[] = {{400, 2}, {255, 1}, {256, 2}, {512, 3}, {1024, 4}, {5000, 4}};
    for (const auto& l : levels) EXPECT_EQ(ChoosePcdLevel(l.g), l.level) << l.g;
}

TEST_F(DecodedCache, TheRequestFormIsThePositionalLoad) {
    const std::string a = MakeBmp("wide.bmp", 400, 300, 120);
    TPicture picture;
    const auto result = cache->GetPicture({.file = a, .box = {200, 200}, .fitRotated = true}, picture);
    EXPECT_FALSE(result.aborted);
    EXPECT_EQ(result.sourceSize, TSize(400, 300));
    // The first load stored the entry and this one hits it, since the defaults of the request form
    // match what Get passes. Equal options therefore also show that a hit hands back the same
    // options as the decode did.
    const Result positional = Get(a, 200, 200, true);
    EXPECT_EQ(picture.Width(), positional.width);
    EXPECT_EQ(picture.Height(), positional.height);
    EXPECT_EQ(result.options, positional.options);
    EXPECT_EQ(cache->GetCount(), 1);  // the same entry served both
}

TEST_F(DecodedCache, KeysKeepNamesAsTheyAreAndBoxesApart) {
    // "*" is a legal name character, and case makes two files.
    const std::string a = MakeBmp("a*1.bmp", 400, 300, 100);
    // Needs a file system that tells case apart; otherwise this would overwrite the first picture
    // and both loads would show 150.
    const std::string b = MakeBmp("A*1.bmp", 400, 300, 150);
    EXPECT_EQ(Get(a, 200, 200).red, 100);
    EXPECT_EQ(Get(b, 200, 200).red, 150);
    Get(a, 100, 100);
    Get(a, 200, 200, true);  // turn-to-fit is a variant of its own
    // Four keys: both files at 200 x 200, the first one at 100 x 100, and the first one again at
    // 200 x 200 with turning to fit.
    ASSERT_EQ(cache->GetCount(), 4);
    const TCacheEntry* e = Find(a);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Key.FileName, a);
    EXPECT_EQ(e->Key.Variant, "SR1");
    EXPECT_TRUE(std::filesystem::exists(e->BitmapFile));
    EXPECT_NE(e->BitmapFile.find("/~ZN_Cache_"), std::string::npos);
    EXPECT_EQ(e->BitmapFile.substr(e->BitmapFile.size() - 4), ".BMP");
    // A second request of the same key is served from the bitmap file.
    for (const auto& entry : cache->Entries())
        if (entry->Key == TCacheKey{a, 200, 200, "SR0"}) Mark(*entry, 7);
    // Only the entry with exactly this name, box and variant was marked, so 7 proves the hit, and
    // the other file's 150 shows that the names did not mix.
    EXPECT_EQ(Get(a, 200, 200).red, 7);
    EXPECT_EQ(Get(b, 200, 200).red, 150);
    EXPECT_EQ(cache->GetCount(), 4);
    // Only this user may open the cache folder.
    struct stat st {};
    ASSERT_EQ(::stat(cache->CacheFolder().c_str(), &st), 0);
    // The mask keeps the nine permission bits and drops the file type, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(DecodedCache, FittedResultAndSourceSize) {
    const std::string f = MakeBmp("p.bmp", 400, 300);
    auto r = Get(f, 200, 200);
    // The wider side decides: 400 to 200 is one half, so 300 becomes 150. The size handed out
    // stays that of the source, on a hit too, where only the reduced bitmap is read.
    EXPECT_EQ(r.width, 200);
    EXPECT_EQ(r.height, 150);
    EXPECT_EQ(r.size, (std::array<std::int32_t, 2>{400, 300}));
    auto hit = Get(f, 200, 200);
    EXPECT_EQ(hit.width, 200);
    EXPECT_EQ(hit.size, (std::array<std::int32_t, 2>{400, 300}));
}

TEST_F(DecodedCache, EvictsTheLeastRecentlyUsedByCount) {
    cache->MaxCount = 3;
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) files.push_back(MakeBmp("f" + std::to_string(i) + ".bmp", 300, 200));
    Get(files[0], 100, 100);
    // Copied now, because the entry and its name are gone once the fourth picture pushes it out.
    const std::string first = Find(files[0])->BitmapFile;
    Get(files[1], 100, 100);
    Get(files[2], 100, 100);
    EXPECT_TRUE(std::filesystem::exists(first));
    // The fourth entry exceeds MaxCount of 3. The first file was used longest ago, so its entry
    // goes together with its bitmap file, and the new one stands at the front.
    Get(files[3], 100, 100);
    EXPECT_EQ(cache->GetCount(), 3);
    EXPECT_EQ(Find(files[0]), nullptr);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(cache->Entries().front()->Key.FileName, files[3]);
}

TEST_F(DecodedCache, TooLittleFreeSpaceStoresNothingAndEvictsOnePerRequest) {
    const std::string a = MakeBmp("a.bmp", 300, 200), b = MakeBmp("b.bmp", 300, 200),
                      c = MakeBmp("c.bmp", 300, 200);
    Get(a, 100, 100);
    Get(b, 100, 100);
    ASSERT_EQ(cache->GetCount(), 2);
    freeMB = 150;                            // below the 160 MiB margin
    // A picture that is not stored is not reduced either: the box is 100 wide and the caller gets
    // all 300, so callers must not count on the result fitting.
    EXPECT_EQ(Get(c, 100, 100).width, 300);  // not stored: as decoded
    EXPECT_EQ(cache->GetCount(), 1);
    EXPECT_EQ(Find(c), nullptr);
    // Each request made while space is short removes one entry, so the count goes from 2 to 1 to
    // 0.
    Get(c, 100, 100);
    EXPECT_EQ(cache->GetCount(), 0);
    EXPECT_EQ(cache->GetFreeDiskMB(), 150);
}

TEST_F(DecodedCache, ChangedSourceIsAMissAndDropsTheOldBitmap) {
    const std::string f = MakeBmp("s.bmp", 300, 200, 100);
    Get(f, 100, 100);
    const std::string old = Find(f)->BitmapFile;
    // The marker separates the outcomes: a wrong hit would show 9, a new decode shows 120.
    Mark(*Find(f), 9);
    MakeBmp("s.bmp", 300, 200, 120);  // same size, new contents and time
    // The rewritten bitmap has the same length as before, so only the time can reveal the change.
    // Setting it explicitly avoids relying on the clock having moved between the two writes.
    testing_support::SetModificationTime(f, 1'600'000'000);
    EXPECT_EQ(Get(f, 100, 100).red, 120);
    EXPECT_EQ(cache->GetCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(old));
}

TEST_F(DecodedCache, TruncatedCacheFileIsAMiss) {
    const std::string f = MakeBmp("t.bmp", 300, 200, 100);
    Get(f, 100, 100);
    const std::string bmp = Find(f)->BitmapFile;
    // Sixty bytes keep the usual 54-byte BMP header but almost none of the pixels, so the damage
    // shows only when the rows are read. The source is unchanged, which leaves the bitmap file as
    // the sole reason for the miss.
    std::filesystem::resize_file(bmp, 60);
    auto r = Get(f, 100, 100);
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.red, 100);
    // The entry is looked up again because the reload replaced the bitmap, possibly under another
    // name.
    ASSERT_NE(Find(f), nullptr);
    EXPECT_GT(std::filesystem::file_size(Find(f)->BitmapFile), 60u);
}

TEST_F(DecodedCache, JpegDecodesAtTheScaleTheBoxNeeds) {
    const std::string f = MakeJpeg("big.jpg", 2000, 1500);
    auto r = Get(f, 300, 300);  // one quarter (500 x 375), stored reduced
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 225);
    EXPECT_EQ(r.size, (std::array<std::int32_t, 2>{2000, 1500}));
    EXPECT_EQ(r.options.WasJpeg, 1);
    auto small = Get(f, 200, 150);  // one eighth, kept as decoded
    // One eighth of 2000 x 1500 is 250 x 187.5, with the height rounded up to 188. The result is
    // larger than the box of 200 x 150.
    EXPECT_EQ(small.width, 250);
    EXPECT_EQ(small.height, 188);
    EXPECT_EQ(Find(f)->Key.Variant, "JPGR1SR0");
    // Get starts with fresh options, so the value can only come from the cached entry.
    EXPECT_EQ(Get(f, 300, 300).options.WasJpeg, 1);  // the out bytes come back on a hit
}

TEST_F(DecodedCache, OrientationIsAppliedOnce) {
    const std::string f = MakeJpeg("turned.jpg", 400, 200, 6);
    // Orientation 6 is a quarter turn, so 400 x 200 becomes 200 x 400. The stored bitmap is
    // already upright; turning it again on the second load would give 400 x 200 back.
    auto first = Get(f, 1000, 1000);
    EXPECT_EQ(first.width, 200);
    EXPECT_EQ(first.height, 400);
    auto again = Get(f, 1000, 1000);
    EXPECT_EQ(again.width, 200);
    EXPECT_EQ(again.height, 400);
    // Without the automatic turn the key differs, so the upright entry is not served by mistake.
    auto off = Get(f, 1000, 1000, false, false);
    EXPECT_EQ(off.width, 400);
    EXPECT_EQ(cache->GetCount(), 2);  // JPGR1 and JPGR0
}

TEST_F(DecodedCache, ReusesACachedFullSizeDecoding) {
    const std::string f = MakeJpeg("full.jpg", 800, 600);
    auto full = Get(f, 0, 0);
    EXPECT_EQ(full.width, 800);
    const TCacheEntry* e = Find(f);
    ASSERT_NE(e, nullptr);
    // A box side of 0 is stored as kNoLimit, so requests without a limit share one key.
    EXPECT_EQ(e->Key.Width, kNoLimit);
    Mark(*e, 33);
    // The box has no entry of its own yet, so a red of 33 means the marked full-size bitmap was
    // scaled down and the source was not decoded.
    auto fitted = Get(f, 400, 400);
    EXPECT_EQ(fitted.width, 400);
    EXPECT_EQ(fitted.height, 300);
    EXPECT_EQ(fitted.red, 33);
    // Far below 1/128 of the area a JPEG is decoded at a reduced scale instead.
    auto tiny = Get(f, 40, 30);
    // 40 x 30 is 1,200 of 480,000 pixels, or 1/400, so the marked bitmap is passed over and the
    // source's own colour appears.
    EXPECT_NE(tiny.red, 33);
}

TEST_F(DecodedCache, FailuresGiveTheirCause) {
    const std::string junk = dir.Write("junk.jpg", std::string(100, 'x'));
    const std::string missing = dir / "none.png";
    for (const auto& f : {junk, missing}) {
        try {
            Get(f, 100, 100);
            // Reached only when Get returns without raising; an exception of another type would
            // pass the handler below and fail the test as well.
            ADD_FAILURE() << f;
        } catch (const ECache& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind("Cache File Load Failed. ", 0), 0u) << m;
            EXPECT_EQ(m.find("GDI"), std::string::npos) << m;
            // The fixed prefix has 24 characters, so a longer message must carry a cause after it.
            EXPECT_GT(m.size(), 30u) << m;
        }
    }
    // A failed load leaves no entry behind.
    EXPECT_EQ(cache->GetCount(), 0);
}

TEST_F(DecodedCache, OneChangeListRenamesFoldersAndFiles) {
    dir.MakeDir("x");
    const std::string a = MakeBmp("x/a.bmp", 300, 200), b = MakeBmp("b.bmp", 300, 200);
    Get(a, 100, 100);
    Get(b, 100, 100);
    // The files move on disk first and the cache is told afterwards. A rename keeps a file's
    // modification time and size, so the stored stamps still match under the new names.
    std::filesystem::rename(dir / "x", dir / "y");
    std::filesystem::rename(b, dir / "c.bmp");
    // Folder names carry their closing slash, as RenameFolder expects.
    cache->Rename({{.from = dir / "x/", .to = dir / "y/", .folder = true}, {.from = b, .to = dir / "c.bmp"}});
    EXPECT_NE(Find(dir / "y/a.bmp"), nullptr);
    EXPECT_NE(Find(dir / "c.bmp"), nullptr);
    EXPECT_EQ(Find(a), nullptr);
    EXPECT_EQ(Find(b), nullptr);
}

TEST_F(DecodedCache, RemoveRenameAndClear) {
    dir.MakeDir("x");
    const std::string a = MakeBmp("x/a.bmp", 300, 200), b = MakeBmp("x/b.bmp", 300, 200);
    Get(a, 100, 100);
    Get(a, 150, 150);
    Get(b, 100, 100);
    const std::string bBitmap = Find(b)->BitmapFile;
    // Both boxes of the first file go with one call, leaving the single entry of the second.
    cache->RemoveFile(a);
    EXPECT_EQ(cache->GetCount(), 1);
    std::filesystem::rename(dir / "x", dir / "y");
    cache->RenameFolder(dir / "x/", dir / "y/");
    const std::string nb = dir / "y/b.bmp";
    ASSERT_NE(Find(nb), nullptr);
    Mark(*Find(nb), 44);
    EXPECT_EQ(Get(nb, 100, 100).red, 44);  // still a hit
    // The two lists are matched by position, old name to new name.
    cache->RenameFiles({nb}, {dir / "y/c.bmp"});
    EXPECT_NE(Find(dir / "y/c.bmp"), nullptr);
    // Read before Clear so that the check afterwards looks at the folder that was really in use.
    const std::string folder = cache->CacheFolder();
    cache->Clear();
    EXPECT_EQ(cache->GetCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(bBitmap));
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(DecodedCache, InvalidateCameraDropsThatCamerasPictures) {
    // Make "Acme", Model "X1" in IFD0.
    const std::vector<std::uint8_t> camera = {'E', 'x', 'i',  'f',  0,    0,   'I', 'I', 42,  0, 8,   0,   0,
                                              0,   2,   0,    0x0F, 0x01, 2,   0,   5,   0,   0, 0,   38,  0,
                                              0,   0,   0x10, 0x01, 2,    0,   3,   0,   0,   0, 'X', '1', 0,
                                              0,   0,   0,    0,    0,    'A', 'c', 'm', 'e', 0};
    const std::string shot = MakeJpeg("shot.jpg", 400, 300, 0, camera);
    const std::string plain = MakeBmp("plain.bmp", 400, 300);
    Get(shot, 200, 200);
    Get(plain, 200, 200);
    ASSERT_EQ(cache->GetCount(), 2);
    // Get does not ask for the EXIF block, yet the entry keeps its summary, which InvalidateCamera
    // relies on.
    EXPECT_EQ(Find(shot)->Summary.Make, "Acme");
    // The list names only CR2, but JPEG files are included regardless, and make and model match in
    // any case. The BMP has no camera data and stays.
    cache->InvalidateCamera("*.CR2;", "ACME", "x1");
    EXPECT_EQ(Find(shot), nullptr);
    EXPECT_NE(Find(plain), nullptr);
}

TEST(DecodedCacheStartUp, ProgramWideCacheComesFromTheSlot) {
    InstallImageCache();
    // The ASSERT returns from the lambda alone, which is enough to keep the lines after it from
    // using an empty pointer.
    auto check = [] {
        ASSERT_TRUE(core::ImageCache);
        EXPECT_EQ(core::ImageCache->MaxCount, 300);
        EXPECT_EQ(core::ImageCache->SubFolder, "Tolvaro_Cache");
    };
    // Covers both orders of start-up: with the globals already there the cache must appear at
    // once, otherwise it is made with them. The check runs inside the scope, while the globals
    // live.
    if (core::ProgramGlobalsReady()) {
        check();
    } else {
        core::ProgramGlobalsScope scope;
        check();
    }
    // Clears the installed factory so that later tests do not inherit it.
    core::SetImageCacheFactory({});
}

// The most recently used bitmaps are kept in memory too: a hit gives the same pixels as the
// file, follows a file changed behind the cache's back, and the memory stays within MemoryMB.
TEST_F(DecodedCache, HitsFromMemoryAreTheFilesPixels) {
    const std::string f = MakeJpeg("m.jpg", 320, 200);
    // Returns whole rows, padding included. A 320-pixel row takes 960 bytes, a multiple of four,
    // so there is no padding here to upset the comparison.
    auto pixels = [&](int w, int h) {
        TPicture picture;
        std::array<std::int32_t, 2> size{};
        TCacheLoadOptions options;
        bool aborted = false;
        formats::TExifBlock exif;
        cache->GetPicture(w, h, size, false, options, f, picture, aborted, false, exif, true, true, false);
        const TBitmap& b = picture.Bitmap();
        std::vector<std::uint8_t> out;
        for (int y = 0; y < b.Height(); ++y)
            out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + b.BytesPerLine());
        return out;
    };
    const auto decoded = pixels(0, 0);
    ASSERT_NE(Find(f), nullptr);
    EXPECT_NE(Find(f)->Pixels, nullptr);
    TBitmap file;
    file.LoadFromFile(Find(f)->BitmapFile);
    std::vector<std::uint8_t> stored;
    for (int y = 0; y < file.Height(); ++y)
        stored.insert(stored.end(), file.ScanLine(y), file.ScanLine(y) + file.BytesPerLine());
    EXPECT_EQ(decoded, stored);
    EXPECT_EQ(pixels(0, 0), stored);  // from memory
    Mark(*Find(f), 77);               // the file rewritten: the hit reads it
    // The first load notices the rewritten file and reads it; the second can then use the copy
    // taken from that read. Both must show the marker.
    EXPECT_EQ(Get(f, 0, 0).red, 77);
    EXPECT_EQ(Get(f, 0, 0).red, 77);

    // A budget of 1 MiB holds one 600 x 400 bitmap (720,000 bytes), not two, and none of 800 x 600.
    cache->MemoryMB = 1;
    const std::string a = MakeBmp("a.bmp", 1200, 800, 1), b = MakeBmp("b.bmp", 1200, 800, 2),
                      big = MakeBmp("big.bmp", 1600, 1200, 3);
    Get(a, 600, 600);
    EXPECT_NE(Find(a)->Pixels, nullptr);
    Get(b, 600, 600);
    EXPECT_NE(Find(b)->Pixels, nullptr);
    // Only the in-memory copy was given up to stay within the budget. The entry and its file
    // remain, as the next load shows.
    EXPECT_EQ(Find(a)->Pixels, nullptr);
    EXPECT_EQ(Get(a, 600, 600).red, 1);  // read back from its file, and kept again
    EXPECT_NE(Find(a)->Pixels, nullptr);
    EXPECT_EQ(Find(b)->Pixels, nullptr);
    EXPECT_EQ(Get(big, 800, 800).width, 800);
    // 800 x 600 takes 1,440,000 bytes, more than the whole budget, so this hit has to come from
    // the file.
    EXPECT_EQ(Get(big, 800, 800).red, 3);
    EXPECT_EQ(Find(big)->Pixels, nullptr);
    cache->MemoryMB = 0;
    EXPECT_EQ(Get(b, 600, 600).red, 2);
    EXPECT_EQ(Find(b)->Pixels, nullptr);
}

namespace {

// A PNG with an alpha channel is shown with its transparent pixels on white (as its thumbnail
// cell shows them) and its half-transparent ones blended with white, never on black.
TEST_F(DecodedCache, TransparentPixelsOfAPngEndOnWhite) {
    if (!testing_support::ToolAvailable(testing_support::kImageMagick)) GTEST_SKIP() << "ImageMagick missing";
    const std::string f = dir / "alpha.png";
    ASSERT_EQ(testing_support::RunTool(testing_support::kImageMagick,
                                       {"-size", "20x10", "xc:none", "-fill", "rgba(255,0,0,0.5)", "-draw",
                                        "rectangle 10,0 19,9", "PNG32:" + f})
                  .exitCode,
              0);
    // Covers the full-size load, which is not stored, and the load into a box, which brings the 20
    // x 10 picture down to 10 x 5 and may be stored.
    for (bool fullSize : {true, false}) {
        SCOPED_TRACE(fullSize ? "full size" : "in a box");
        TPicture picture;
        TCacheFile::PictureRequest rq;
        rq.file = f;
        rq.box = fullSize ? TSize{0, 0} : TSize{10, 10};
        rq.noStore = fullSize;
        cache->GetPicture(rq, picture);
        ASSERT_EQ(picture.Bitmap().PixelFormat(), pf24bit);
        const TColor clear = picture.Bitmap().PixelColor(1, 1);
        EXPECT_EQ(clear, clWhite);
        // Two columns from the right edge lies in the half-transparent part at either size. Red at
        // half strength over white gives 255, 127.5, 127.5; over black, green and blue would be 0.
        // The tolerance allows for rounding.
        const TColor half = picture.Bitmap().PixelColor(picture.Width() - 2, 1);
        EXPECT_NEAR(GetRValue(half), 255, 2);
        EXPECT_NEAR(GetGValue(half), 127, 3);
        EXPECT_NEAR(GetBValue(half), 127, 3);
    }
}

}  // namespace

namespace {

// Relies on Linux's /proc. The count includes the descriptor that the iteration itself holds, so
// only differences between two calls mean anything.
int OpenFiles() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

}  // namespace

// The viewer's full-size load decodes a JPEG from its file: the same pixels as the JPEG picture
// decoding its held bytes, turned, grey or in colour, and no file left open once it is done.
TEST_F(DecodedCache, AFullSizeJpegLoadShowsTheFilesPixelsAndLeavesNoFileOpen) {
    const std::string gray = dir / "gray.jpg";
    {
        TBitmap b(64, 48, pf24bit);
        Fill(b, 40, 120, 200);
        formats::TJPEGImage jpeg;
        jpeg.SetGrayscale(true);
        jpeg.Assign(&b);
        jpeg.SaveToFile(gray);
    }
    const std::string files[] = {MakeJpeg("plain.jpg", 320, 200), MakeJpeg("turned.jpg", 320, 200, 6), gray};
    // Taken after the pictures are written, so it is the baseline for the loads alone.
    const int before = OpenFiles();
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        TPicture picture;
        std::array<std::int32_t, 2> size{};
        TCacheLoadOptions options;
        bool aborted = false;
        formats::TExifBlock exif;
        // The last argument turns storing off. A stored entry would keep its bitmap file open
        // through ReadHandle and raise the count of open files.
        ASSERT_TRUE(
            cache->GetPicture(0, 0, size, false, options, f, picture, aborted, true, exif, true, true, true));
        const auto* shown = dynamic_cast<const TBitmap*>(picture.Graphic());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->PixelFormat(), pf24bit);
        // Checked while the picture is still alive, so the shown bitmap itself must not hold the
        // file.
        EXPECT_EQ(OpenFiles(), before);

        formats::TJPEGImage held;
        held.LoadFromFile(f);
        ASSERT_TRUE(held.ApplyExifOrientation());
        TBitmap expected;
        expected.Assign(held.GetBitmap());
        // The grey JPEG may decode to another pixel format; both sides must be 24-bit before their
        // bytes can be compared.
        expected.SetPixelFormat(pf24bit);
        ASSERT_EQ(shown->Width(), expected.Width());
        ASSERT_EQ(shown->Height(), expected.Height());
        // Only the three bytes of each pixel are compared, since padding at the end of a row has
        // no defined content.
        for (int y = 0; y < expected.Height(); ++y)
            ASSERT_EQ(
                std::memcmp(shown->ScanLine(y), expected.ScanLine(y), std::size_t(expected.Width()) * 3), 0)
                << "row " << y;
    }
}
