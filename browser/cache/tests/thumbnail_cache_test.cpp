// thumbnail_cache_test.cpp — storing, fetching, checking, compacting, renaming and purging the
// thumbnail cache, and opening it from damaged or half-written files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "browser/cache/thumbnail_cache.h"
#include "core/base/drive_guard.h"
#include "core/base/record_checksum.h"
#include "platform/os/path_tools.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"
#include "tests/harness/fixtures.h"
#include "tests/harness/replace_faults.h"

namespace browser {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

// Drives a thumbnail cache on real files and checks both what its look-ups answer and what it
// leaves on disk. Three files make up a cache: the blobs with the thumbnails, entry records of a
// fixed size, and a name list whose line N names record N. The fixture makes photo files with
// fixed dates, stores drawn pictures for them and reopens the cache, so later look-ups depend on
// what was saved. Damage tests keep to one order: save, which closes the cache, then change the
// files, then open again. Thumbnails are fitted into a square box of this side.
constexpr int kBox = 225;

// Draws a pattern that changes with position and seed, so pictures with different seeds get
// different pixels. Values past 255 wrap in the casts, which is harmless here because no test
// compares exact colours.
std::unique_ptr<TPicture> MakePicture(int w, int h, int seed = 0) {
    auto bitmap = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x + seed);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 2);
            row[3 * x + 2] = static_cast<std::uint8_t>((x ^ y) + seed * 7);
        }
    }
    auto picture = std::make_unique<TPicture>();
    // The bitmap's ownership moves into the picture, so `bitmap` is empty from here on.
    picture->TakeGraphic(std::move(bitmap));
    return picture;
}

// A picture file on disk (the cache only reads its date and size) and its image info.
struct PhotoFile {
    std::string path;
    TclvImageInfo info;
};

// The width and height are only claimed in the info; the file itself holds filler bytes and cannot
// be decoded. The date and size are read back from the disk, so they must be taken after the file
// is written and its date set.
PhotoFile MakePhoto(const std::string& path, int w = 600, int h = 400) {
    fs::create_directories(fs::path(path).parent_path());
    // The length follows the path: a path of 40 characters gives 1040 bytes. Two names of equal
    // length therefore give files of equal size.
    WriteBytes(path, std::string(1000 + path.size(), 'x'));
    // A fixed date keeps every run alike and lets a test change a file's contents and then put the
    // same date back.
    testing_support::SetModificationTime(path, 1100000000);
    PhotoFile p{path, {}};
    p.info.Width = w;
    p.info.Height = h;
    p.info.FileDate = core::FileAge(path);
    p.info.FileSize = static_cast<std::int32_t>(core::GetFileSizeByName(path));
    // Non-zero values, so comparing the whole info after a look-up also shows that these words
    // were stored.
    p.info.ListWords = {1, 2, 3, 4};
    return p;
}

formats::TExifSummary Camera(const std::string& make, const std::string& model) {
    formats::TExifSummary s;
    s.Make = make;
    s.Model = model;
    return s;
}

class ThumbCacheTest : public ::testing::Test {
protected:
    // Also called again inside table tests: every case starts from an empty main cache.
    void SetUp() override {
        // The old object goes before its folder does. Destroying an open cache writes it out, so
        // with the order reversed its files could come back after the removal.
        cache.reset();
        fs::remove_all(os::ThumbnailCacheFolder());
        // The empty folder name selects the main cache, which lives in the folder just removed.
        cache = std::make_unique<TCache_Thumbs>("");
        // Pretends 1 TiB is free in the temporary folder. With too little space look-ups are
        // refused, so without this the results would depend on the machine. It has to be set
        // before Open.
        cache->Hooks.TempFreeSpace = [] { return std::int64_t(1) << 40; };
        cache->Open();
    }
    void TearDown() override {
        // As in SetUp, the cache must be gone before its folder is removed.
        cache.reset();
        fs::remove_all(os::ThumbnailCacheFolder());
    }
    // Closes the cache and opens a new object on the same files.
    void Reopen() {
        // Does nothing harmful when a test has already saved: a closed cache leaves the files as
        // they are, which the damage tests rely on when they change a file and then call this.
        cache->Save(true, true);
        // The new object starts with default hooks and limits. Only the free-space hook is set
        // again below; a test that needs others must set them after reopening.
        cache = std::make_unique<TCache_Thumbs>("");
        cache->Hooks.TempFreeSpace = [] { return std::int64_t(1) << 40; };
        cache->Open();
    }
    // Stores a freshly drawn picture at the size the info claims, with no ready-made JPEG. Quality
    // 1 is a full-quality entry and 0 a preview. The result is false when the cache declines the
    // picture.
    bool StorePhoto(const PhotoFile& p, std::uint8_t quality = 1, const formats::TExifSummary& exif = {}) {
        // The path length is the seed, so photos with names of equal length and equal sizes get
        // identical pixels; tests tell such entries apart by size or name.
        auto picture = MakePicture(p.info.Width, p.info.Height, int(p.path.size()));
        return cache->Store(p.path, picture.get(), kBox, kBox, p.info, exif, quality, false, nullptr, false);
    }
    // Looks a photo up for a square cell of `want` pixels and drops the skip and too-small
    // answers. A failed look-up can also remove the entry, so the order of these calls matters
    // within a test.
    bool GetPhoto(const PhotoFile& p, TPicture* picture = nullptr, int want = kBox, bool fullOnly = false) {
        TPicture local;
        // Get takes the info by reference and may fill it in; the copy keeps the test's own
        // PhotoFile unchanged.
        TclvImageInfo info = p.info;
        formats::TExifSummary exif;
        bool skip = false, small = false;
        return cache->Get(p.path, picture ? picture : &local, want, want, kBox, kBox, info, exif, false,
                          fullOnly, nullptr, skip, small);
    }

    // Lives for the whole test and is not emptied by SetUp. Table tests therefore meet the photo
    // files of the case before, and MakePhoto writes them afresh.
    TempDir dir;
    std::unique_ptr<TCache_Thumbs> cache;
};

TEST_F(ThumbCacheTest, StoresAndFetchesAcrossASave) {
    const auto p = MakePhoto(dir / "pics/one.jpg");
    ASSERT_TRUE(StorePhoto(p, 1, Camera("Canon", "EOS 10D")));
    EXPECT_TRUE(cache->Persistent());
    Reopen();
    ASSERT_EQ(cache->GetCount(), 1);
    EXPECT_TRUE(cache->Contains(p.path, false));

    TPicture picture;
    // Left empty on purpose: what is compared with p.info below can then only have come from the
    // saved entry.
    TclvImageInfo info;
    formats::TExifSummary exif;
    // Both start as true, so the checks below fail if Get leaves them untouched.
    bool skip = true, small = true;
    ASSERT_TRUE(
        cache->Get(p.path, &picture, kBox, kBox, kBox, kBox, info, exif, false, false, nullptr, skip, small));
    EXPECT_FALSE(skip);
    EXPECT_FALSE(small);
    // The wider side decides: 225 / 600 = 0.375, and 400 x 0.375 = 150.
    EXPECT_EQ(picture.Width(), 225);  // 600 x 400 fitted into the box
    EXPECT_EQ(picture.Height(), 150);
    EXPECT_EQ(info, p.info);
    EXPECT_EQ(exif.Make, "Canon");
    EXPECT_EQ(exif.Model, "EOS 10D");

    const auto raw = cache->Fetch(p.path);
    ASSERT_TRUE(raw);
    // Checked with ASSERT so that the bytes below are not read from a shorter buffer.
    ASSERT_GE(raw->jpeg.size(), 4u);
    // FF D8 is the marker every JPEG stream starts with, so the blob is handed out as a plain JPEG
    // without the cache's own header.
    EXPECT_EQ(raw->jpeg[0], 0xFF);
    EXPECT_EQ(raw->jpeg[1], 0xD8);

    // The three files with the cache's names, the name list in CR LF lines.
    EXPECT_EQ(testing_support::ReadText(cache->DirFile()), p.path + "\r\n");
    // One record takes 206 bytes and the file has no header, so its size is the entry count times
    // 206. Other tests compute record offsets from this.
    EXPECT_EQ(ReadBytes(cache->DatFile()).size(), 206u);
}

TEST_F(ThumbCacheTest, EachFailingReplaceStepKeepsTheSavedIndexFiles) {
    const auto one = MakePhoto(dir / "pics/one.jpg");
    ASSERT_TRUE(StorePhoto(one));
    // Puts a good set of index files on disk. The bytes and the folder listing taken next are what
    // every failed save has to leave behind.
    Reopen();
    const std::string folder = os::ParentOf(cache->DatFile());
    const auto dat = ReadBytes(cache->DatFile());
    const auto names = ReadBytes(cache->DirFile());
    const auto listing = testing_support::NamesIn(folder);
    const auto two = MakePhoto(dir / "pics/two.jpg");
    for (ReplaceStep step : {ReplaceStep::Write, ReplaceStep::Flush, ReplaceStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Stored again in each round, because the previous round's failed save lost it.
        ASSERT_TRUE(StorePhoto(two));
        {
            // The fault ends with this block. The old object is then destroyed and the new one
            // opened with replacing working again, and neither may complete the failed save.
            ReplaceFaultScope fault(step);
            cache->Save(true, true);
        }
        // Built by hand instead of through Reopen, which would save once more, this time without
        // the fault.
        cache = std::make_unique<TCache_Thumbs>("");
        cache->Hooks.TempFreeSpace = [] { return std::int64_t(1) << 40; };
        cache->Open();
        EXPECT_EQ(ReadBytes(cache->DatFile()), dat);
        EXPECT_EQ(ReadBytes(cache->DirFile()), names);
        EXPECT_EQ(testing_support::NamesIn(folder), listing);  // no clone or temporary left
        // Only the first photo is left: the second one's blob may have been written, but no saved
        // record refers to it.
        EXPECT_EQ(cache->GetCount(), 1);
    }
}

TEST_F(ThumbCacheTest, TheRequestFormIsThePositionalLookUp) {
    const auto p = MakePhoto(dir / "pics/one.jpg");
    ASSERT_TRUE(StorePhoto(p, 1, Camera("Canon", "EOS 10D")));
    TPicture picture;
    // Gives the same answers as the long form, but returned in one result instead of through
    // reference parameters. Fields not named here keep their defaults.
    const auto r = cache->Get(
        {.file = p.path, .want = {kBox, kBox}, .box = {kBox, kBox}, .imageInfo = p.info}, &picture);
    ASSERT_TRUE(r.found);
    EXPECT_FALSE(r.skipCache);
    EXPECT_FALSE(r.tooSmall);
    EXPECT_EQ(picture.Width(), 225);
    EXPECT_EQ(picture.Height(), 150);
    EXPECT_EQ(r.imageInfo, p.info);
    EXPECT_EQ(r.exif.Model, "EOS 10D");
    // A name that was never stored is an ordinary miss, reported in `found`.
    EXPECT_FALSE(
        cache->Get({.file = dir / "pics/none.jpg", .want = {kBox, kBox}, .box = {kBox, kBox}}, &picture)
            .found);
}

// Stores a preview through the request form. The full-only look-up has to come last, since it
// drops a preview entry instead of merely passing over it.
TEST_F(ThumbCacheTest, TheStoreRequestIsThePositionalStore) {
    const auto p = MakePhoto(dir / "pics/two.jpg");
    auto picture = MakePicture(p.info.Width, p.info.Height, 7);
    ASSERT_TRUE(cache->Store({.file = p.path,
                              .picture = picture.get(),
                              .box = {kBox, kBox},
                              .imageInfo = p.info,
                              .exif = Camera("Nikon", "D70"),
                              .quality = 0}));
    TPicture back;
    const auto r =
        cache->Get({.file = p.path, .want = {kBox, kBox}, .box = {kBox, kBox}, .imageInfo = p.info}, &back);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.exif.Model, "D70");
    // A preview-quality entry does not serve a full-only look-up.
    EXPECT_FALSE(cache
                     ->Get({.file = p.path,
                            .want = {kBox, kBox},
                            .box = {kBox, kBox},
                            .imageInfo = p.info,
                            .fullOnly = true},
                           &back)
                     .found);
}

// A look-up decodes at the smallest scale that is still at least as wide as the cell. The square
// picture is stored as 225 x 225, so the widths tell which scale was used.
TEST_F(ThumbCacheTest, DecodesSmallWhenTheCellIsSmall) {
    const auto p = MakePhoto(dir / "a.jpg", 900, 900);
    ASSERT_TRUE(StorePhoto(p));
    TPicture picture;
    // For a cell of 50 one quarter gives 56.25, rounded up to 57, which is enough.
    ASSERT_TRUE(GetPhoto(p, &picture, 50));
    EXPECT_EQ(picture.Width(), 57);  // 225 at one quarter, rounded up
    // One quarter (57) is now too narrow for 100, while one half, 112.5 rounded up to 113,
    // suffices.
    ASSERT_TRUE(GetPhoto(p, &picture, 100));
    EXPECT_EQ(picture.Width(), 113);  // one half
    // One half gives only 113 for a cell of 120, so the thumbnail is decoded whole.
    ASSERT_TRUE(GetPhoto(p, &picture, 120));
    EXPECT_EQ(picture.Width(), 225);  // full size: half would be narrower than the cell
}

TEST_F(ThumbCacheTest, SkipsSmallPicturesAndFlagsTooSmallThumbnails) {
    const auto p = MakePhoto(dir / "a.jpg");
    ASSERT_TRUE(StorePhoto(p));
    TPicture picture;
    formats::TExifSummary exif;
    bool skip = false, small = false;

    TclvImageInfo info = p.info;
    // Only 25 pixels wider than the box: the answer is to skip the cache for this picture,
    // although an entry for it exists.
    info.Width = 250;
    EXPECT_FALSE(
        cache->Get(p.path, &picture, 100, 100, kBox, kBox, info, exif, false, false, nullptr, skip, small));
    EXPECT_TRUE(skip);

    // Puts the real width back; with 250 still in place the next look-ups would be refused for the
    // earlier reason.
    info = p.info;
    // This and the next look-up enclose the limit for enlarging: a thumbnail 225 wide does not
    // serve a cell 300 wide, but still serves one of 281.
    EXPECT_FALSE(
        cache->Get(p.path, &picture, 300, 100, kBox, kBox, info, exif, false, false, nullptr, skip, small));
    EXPECT_TRUE(small);
    EXPECT_TRUE(skip);
    // Succeeding here also shows that the refusals before did not drop the entry, and that Get
    // clears a too-small flag left over from an earlier call.
    EXPECT_TRUE(
        cache->Get(p.path, &picture, 281, 100, kBox, kBox, info, exif, false, false, nullptr, skip, small));
    EXPECT_FALSE(small);

    // 100 MiB free is too little. The look-up is refused with skip set, but the entry stays, as a
    // full disk says nothing about the thumbnail.
    cache->Hooks.TempFreeSpace = [] { return std::int64_t(100) << 20; };
    EXPECT_FALSE(
        cache->Get(p.path, &picture, 100, 100, kBox, kBox, info, exif, false, false, nullptr, skip, small));
    EXPECT_TRUE(skip);
    EXPECT_TRUE(cache->Contains(p.path, false));
}

TEST_F(ThumbCacheTest, StoreRules) {
    // 200 x 150 already fits into the box of 225, so a thumbnail would save nothing and the store
    // is declined.
    const auto tiny = MakePhoto(dir / "tiny.jpg", 200, 150);
    EXPECT_FALSE(StorePhoto(tiny));
    const auto wide = MakePhoto(dir / "wide.jpg", 300, 100);
    ASSERT_TRUE(StorePhoto(wide));
    // Looked up without a known size (with it, 100 pixels high is read directly, never cached).
    TPicture picture;
    // A default info means the size is not known, so the rule for small pictures cannot refuse the
    // look-up.
    TclvImageInfo unknown;
    formats::TExifSummary exif;
    bool skip = false, small = false;
    ASSERT_TRUE(cache->Get(wide.path, &picture, kBox, kBox, kBox, kBox, unknown, exif, false, false, nullptr,
                           skip, small));
    // 225 / 300 = 0.75 and 100 x 0.75 = 75: one side over the box is enough for a picture to be
    // stored.
    EXPECT_EQ(picture.Width(), 225);
    EXPECT_EQ(picture.Height(), 75);

    auto unknownDate = MakePhoto(dir / "nodate.jpg");
    // The file exists and has a date; only the info says it is unknown. An entry without a date
    // could not be checked against its file later.
    unknownDate.info.FileDate = -1;
    EXPECT_FALSE(StorePhoto(unknownDate));

    // A full-quality entry stays; a preview is replaced by a full one, its blob left as dead space.
    const auto p = MakePhoto(dir / "p.jpg");
    ASSERT_TRUE(StorePhoto(p, 0));
    // An entry of the same quality is already there, so nothing is written.
    EXPECT_FALSE(StorePhoto(p, 0));
    const auto first = cache->EntryOf(p.path);
    EXPECT_FALSE(GetPhoto(p, nullptr, kBox, true));  // a preview will not do: dropped
    // Accepted again only because the full-only look-up above removed the first preview.
    ASSERT_TRUE(StorePhoto(p, 0));
    // A higher quality replaces the entry without any look-up in between.
    ASSERT_TRUE(StorePhoto(p, 1));
    const auto second = cache->EntryOf(p.path);
    ASSERT_TRUE(first && second);
    // New blobs go to the end of the blob file, so the replacement lies behind the first one and
    // does not overwrite it.
    EXPECT_GT(second->Position, first->Position);
    EXPECT_EQ(second->Quality, 1);
    EXPECT_FALSE(StorePhoto(p, 1));
    EXPECT_TRUE(GetPhoto(p, nullptr, kBox, true));
}

TEST_F(ThumbCacheTest, NamesDifferingInCaseAreTwoFiles) {
    // The two paths have equal length, so both files have the same size and date. Only the exact
    // name can keep the entries apart.
    const auto upper = MakePhoto(dir / "A.JPG", 600, 400);
    const auto lower = MakePhoto(dir / "a.jpg", 400, 600);
    ASSERT_TRUE(StorePhoto(upper));
    ASSERT_TRUE(StorePhoto(lower));
    Reopen();
    EXPECT_EQ(cache->GetCount(), 2);
    TPicture a, b;
    ASSERT_TRUE(GetPhoto(upper, &a));
    ASSERT_TRUE(GetPhoto(lower, &b));
    // Widths show which blob came back: 600 x 400 becomes 225 wide, 400 x 600 becomes 150 wide.
    EXPECT_EQ(a.Width(), 225);
    EXPECT_EQ(b.Width(), 150);
}

TEST_F(ThumbCacheTest, AShortcutIsCheckedAgainstItsTarget) {
    const auto target = MakePhoto(dir / "pics/t.jpg");
    // The link takes over the target's date and size, since those are what its entry is compared
    // with.
    PhotoFile link = target;
    link.path = dir / "pics/t.jpg.lnk";
    fs::create_symlink(target.path, link.path);
    ASSERT_TRUE(StorePhoto(link));
    EXPECT_TRUE(GetPhoto(link));
    // Only the target's date changes, not the link itself, and the link's entry still fails its
    // check.
    testing_support::SetModificationTime(target.path, 1200000000);
    EXPECT_FALSE(GetPhoto(link));
}

// The name list has one name per line and pairs with the records by position. A name with a break
// would take two lines and shift every name after it, so it is refused.
TEST_F(ThumbCacheTest, ANameWithALineBreakIsNotCached) {
    const auto p = MakePhoto(dir / "two\nlines.jpg");
    const auto q = MakePhoto(dir / "after.jpg");
    EXPECT_FALSE(StorePhoto(p));
    ASSERT_TRUE(StorePhoto(q));
    Reopen();
    // The photo stored after the refused one still has its own name, so the list and the records
    // have not slipped.
    EXPECT_EQ(cache->GetCount(), 1);
    EXPECT_TRUE(GetPhoto(q));
}

// Each way an entry can stop matching its file or its blob: the look-up fails and the entry goes.
TEST_F(ThumbCacheTest, EntriesThatNoLongerCheckOutAreDropped) {
    struct Case {
        const char* what;
        // A plain function pointer, so the cases cannot capture anything. It runs while the cache
        // is closed and gets the entry as it was before the save.
        void (*spoil)(const PhotoFile& p, const std::string& thm, const TThumbCacheEntry& e);
    };
    const Case cases[] = {
        {"file grew",
         [](const PhotoFile& p, const std::string&, const TThumbCacheEntry&) {
             std::ofstream(p.path, std::ios::app) << "more";
             // Appending changed the date as well; putting it back leaves the size as the only
             // difference.
             testing_support::SetModificationTime(p.path, 1100000000);
         }},
        {"file touched",
         [](const PhotoFile& p, const std::string&, const TThumbCacheEntry&) {
             // Here the size stays and only the date differs.
             testing_support::SetModificationTime(p.path, 1200000000);
         }},
        {"file gone",
         [](const PhotoFile& p, const std::string&, const TThumbCacheEntry&) { fs::remove(p.path); }},
        {"data checksum",
         [](const PhotoFile&, const std::string& thm, const TThumbCacheEntry& e) {
             auto b = ReadBytes(thm);
             // Offsets count from the start of the blob. One flipped bit keeps the length right,
             // so only the checksum can notice it.
             b[e.Position + 40] ^= 1;
             WriteBytes(thm, b);
         }},
        {"name length",
         [](const PhotoFile&, const std::string& thm, const TThumbCacheEntry& e) {
             auto b = ReadBytes(thm);
             b[e.Position + 8] += 1;
             WriteBytes(thm, b);
         }},
        {"name checksum",
         [](const PhotoFile&, const std::string& thm, const TThumbCacheEntry& e) {
             auto b = ReadBytes(thm);
             b[e.Position + 12] ^= 0x10;
             WriteBytes(thm, b);
         }},
        {"blob cut short",
         [](const PhotoFile&, const std::string& thm, const TThumbCacheEntry& e) {
             // Cuts off just the last byte of this entry's blob.
             fs::resize_file(thm, e.Position + e.Length - 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts the case with an empty cache, as the previous one left a spoilt blob file behind.
        SetUp();
        const auto p = MakePhoto(dir / "pics/x.jpg");
        const auto keep = MakePhoto(dir / "pics/keep.jpg");
        // Stored before the photo to be spoilt, so that the other blob is last in the file.
        // Cutting that one short then leaves this one whole.
        ASSERT_TRUE(StorePhoto(keep));
        ASSERT_TRUE(StorePhoto(p));
        const auto entry = cache->EntryOf(p.path);
        ASSERT_TRUE(entry);
        // A new cache keeps its blobs in a scratch file until it is saved. Saving first puts them
        // where the spoil function looks for them.
        cache->Save(true, true);
        c.spoil(p, cache->ThmFile(), *entry);
        Reopen();
        // Opening checks neither photos nor blobs, so the bad entry is still listed; the look-up
        // below finds the mismatch and removes it.
        ASSERT_TRUE(cache->Contains(p.path, false));
        EXPECT_FALSE(GetPhoto(p));
        EXPECT_FALSE(cache->Contains(p.path, false));
        EXPECT_TRUE(GetPhoto(keep));
    }
}

TEST_F(ThumbCacheTest, EntryFileCutAnywhereStillOpens) {
    std::vector<PhotoFile> photos;
    for (int i = 0; i < 5; ++i) {
        photos.push_back(MakePhoto(dir / ("pics/p" + std::to_string(i) + ".jpg")));
        ASSERT_TRUE(StorePhoto(photos.back()));
    }
    cache->Save(true, true);
    const auto dat = ReadBytes(cache->DatFile());
    const auto names = ReadBytes(cache->DirFile());
    ASSERT_EQ(dat.size(), 5 * 206u);
    // Steps of half a record, so the cuts fall both between records and in the middle of one. At
    // 309 bytes, for example, 309 / 206 leaves one whole record and half of the next.
    for (std::size_t cut = 0; cut <= dat.size(); cut += 103) {
        SCOPED_TRACE(cut);
        WriteBytes(cache->DatFile(), std::vector<std::uint8_t>(dat.begin(), dat.begin() + cut));
        // A second object on the same main cache files. The fixture's own cache is closed and only
        // supplies file names here.
        TCache_Thumbs c("");
        c.Hooks.TempFreeSpace = [] { return std::int64_t(1) << 40; };
        c.Open();
        EXPECT_TRUE(c.Persistent());
        EXPECT_EQ(c.GetCount(), static_cast<int>(cut / 206));
        // The name list still has all five lines; the surplus ones must not disturb the names of
        // the records that remain.
        for (std::size_t i = 0; i < cut / 206; ++i) EXPECT_TRUE(c.Fetch(photos[i].path)) << i;
        c.Save(true, true);
        // The save above wrote a shortened index, so both files are put back before the next cut.
        WriteBytes(cache->DatFile(), dat);
        WriteBytes(cache->DirFile(), names);
    }
}

TEST_F(ThumbCacheTest, ADamagedRecordGoesAndTheOthersStay) {
    std::vector<PhotoFile> photos;
    for (int i = 0; i < 4; ++i) {
        photos.push_back(MakePhoto(dir / ("p" + std::to_string(i) + ".jpg")));
        ASSERT_TRUE(StorePhoto(photos.back()));
    }
    cache->Save(true, true);
    auto dat = ReadBytes(cache->DatFile());
    // Records are found by index: entry 2 starts at 2 x 206 = 412, and one inverted byte inside it
    // makes that record invalid.
    dat[2 * 206 + 50] ^= 0xFF;  // record of p2
    dat[3 * 206 + 4] = 0;       // p3: empty slot
    WriteBytes(cache->DatFile(), dat);
    Reopen();
    // The two good records come before the bad ones and keep their own names.
    EXPECT_EQ(cache->Names(), (std::vector<std::string>{photos[0].path, photos[1].path}));
    EXPECT_TRUE(GetPhoto(photos[0]));
    // The next save writes only what is valid, and leaves no half-written files behind.
    Reopen();
    EXPECT_EQ(cache->GetCount(), 2);
    EXPECT_FALSE(fs::exists(cache->DatFile() + ".Clone"));
    EXPECT_FALSE(fs::exists(cache->DirFile() + ".Clone"));
}

// A crash loses at most what was stored since the last automatic save: the index files on disk
// follow the open cache after every few stores and after a stretch of time.
TEST_F(ThumbCacheTest, SavesItselfAfterSomeStoresOrSomeTime) {
    auto clock = std::chrono::steady_clock::now();
    // The hook reads the variable by reference, so adding to `clock` below moves the cache's time
    // without waiting.
    cache->Hooks.Now = [&clock] { return clock; };
    // A save is due at the third unsaved store, or at a store more than 300 seconds after the last
    // save, whichever comes first.
    cache->AutoSave = {.everyStores = 3, .every = std::chrono::seconds(300)};
    // Closes the cache before its folder is removed. The same object is then opened again, so the
    // hooks and limits set above stay in force.
    cache->Save(true, true);
    fs::remove_all(os::ThumbnailCacheFolder());
    cache->Open();  // a new cache: its blobs live in a scratch file until the first save
    // Counts the names saved on disk, one line each; a list that does not exist yet counts as 0.
    const auto lines = [this] {
        const std::string text =
            fs::exists(cache->DirFile()) ? testing_support::ReadText(cache->DirFile()) : "";
        return std::count(text.begin(), text.end(), '\n');
    };
    std::vector<PhotoFile> photos;
    for (int i = 0; i < 7; ++i) photos.push_back(MakePhoto(dir / ("pics/a" + std::to_string(i) + ".jpg")));
    ASSERT_TRUE(StorePhoto(photos[0]));
    ASSERT_TRUE(StorePhoto(photos[1]));
    EXPECT_EQ(lines(), 0);
    ASSERT_TRUE(StorePhoto(photos[2]));
    EXPECT_EQ(lines(), 3);
    // The first automatic save also moves the blobs out of the scratch file into the cache's own
    // file.
    EXPECT_EQ(cache->BlobFileName(), cache->ThmFile());
    EXPECT_EQ(ReadBytes(cache->DatFile()).size(), 3 * 206u);
    EXPECT_EQ(cache->UnsavedStores(), 0);
    ASSERT_TRUE(StorePhoto(photos[3]));
    // The count started again at the save, so this fourth photo is only the first unsaved store.
    EXPECT_EQ(lines(), 3);
    // One second past the limit: the fifth photo is saved, and the fourth with it, though only two
    // stores are waiting.
    clock += std::chrono::seconds(301);
    ASSERT_TRUE(StorePhoto(photos[4]));
    EXPECT_EQ(lines(), 5);
    // What the files say is a whole cache: a copy of them opens with every saved thumbnail.
    const std::string copy = dir / "copy/";
    fs::create_directories(copy);
    // Copied while the cache is still open, just as a crash would leave the files.
    for (const auto& f : {cache->ThmFile(), cache->DatFile(), cache->DirFile()})
        fs::copy_file(f, copy + fs::path(f).filename().string());
    TCache_Thumbs saved(copy);
    saved.Hooks.TempFreeSpace = [] { return std::int64_t(1) << 40; };
    // Keeps this object from writing to the copy, so only what the automatic save wrote is being
    // judged.
    saved.SetWriteBack(false);
    saved.Open();
    EXPECT_EQ(saved.GetCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(saved.Fetch(photos[i].path)) << i;
    // Empty means that opening found neither index file damaged, so the records and names on disk
    // belong together.
    EXPECT_TRUE(saved.DamagedCopies().empty());
}

// A damaged entry file or name list is not used as it is, and not overwritten either: it is kept
// beside the cache, while the good entries go on working.
TEST_F(ThumbCacheTest, DamagedIndexFilesAreKeptBesideTheCache) {
    const auto a = MakePhoto(dir / "pics/a.jpg");
    const auto b = MakePhoto(dir / "pics/b.jpg");
    ASSERT_TRUE(StorePhoto(a));
    ASSERT_TRUE(StorePhoto(b));
    Reopen();
    EXPECT_TRUE(cache->DamagedCopies().empty());
    cache->Save(true, true);
    auto dat = ReadBytes(cache->DatFile());
    const auto names = ReadBytes(cache->DirFile());
    // Offset 60 in the second record, which starts at 206. The name list itself is left intact.
    dat[206 + 60] ^= 0x5A;  // b's record
    WriteBytes(cache->DatFile(), dat);
    cache = std::make_unique<TCache_Thumbs>("");
    cache->Hooks.TempFreeSpace = [] { return std::int64_t(1) << 40; };
    cache->Open();
    EXPECT_TRUE(cache->Persistent());
    // Both index files are set aside although only one was changed, because records and names can
    // only be read as a pair.
    ASSERT_EQ(cache->DamagedCopies().size(), 2u);
    EXPECT_TRUE(GetPhoto(a));
    EXPECT_FALSE(cache->Contains(b.path, false));
    // The dropped photo can be stored again at once, and the save that follows writes new index
    // files without touching the kept copies.
    ASSERT_TRUE(StorePhoto(b));
    cache->Save(true, true);
    for (const std::string& kept : cache->DamagedCopies()) {
        SCOPED_TRACE(kept);
        const bool isDat = kept.find("ThumbsCache.dat.damaged-") != std::string::npos;
        EXPECT_TRUE(isDat || kept.find("ThumbsCache.dir.damaged-") != std::string::npos);
        // The copies must hold the bytes as they were before opening, damage included.
        EXPECT_EQ(ReadBytes(kept), isDat ? dat : names);
    }
    EXPECT_NE(ReadBytes(cache->DatFile()), dat);
    Reopen();
    // The list covers only what the latest opening set aside; the new index files gave no reason
    // to keep anything.
    EXPECT_TRUE(cache->DamagedCopies().empty());
    EXPECT_EQ(cache->GetCount(), 2);
}

TEST_F(ThumbCacheTest, UnreadableCacheFilesAreNeverOverwritten) {
    for (const bool spoilDat : {true, false}) {
        SCOPED_TRACE(spoilDat ? "entry file" : "name list");
        SetUp();
        const auto p = MakePhoto(dir / "p.jpg");
        ASSERT_TRUE(StorePhoto(p));
        cache->Save(true, true);
        const std::string spoilt = spoilDat ? cache->DatFile() : cache->DirFile();
        const std::string other = spoilDat ? cache->DirFile() : cache->DatFile();
        const auto thm = ReadBytes(cache->ThmFile());
        const auto otherBytes = ReadBytes(other);
        // A folder where the file should be: it exists but cannot be read.
        fs::remove(spoilt);
        // Stands in for a file that is present but fails to read. That differs from a missing
        // file, which would simply mean a new cache.
        fs::create_directory(spoilt);
        Reopen();
        // Not persistent means that this session's work will not be written to the cache's files.
        EXPECT_FALSE(cache->Persistent());
        const auto q = MakePhoto(dir / "q.jpg");
        EXPECT_TRUE(StorePhoto(q));  // works in a scratch file
        const std::string scratch = cache->BlobFileName();
        EXPECT_NE(scratch, cache->ThmFile());
        // Saving here only throws the scratch file away; the blobs and the readable index file
        // must keep their exact bytes.
        cache->Save(true, true);
        EXPECT_FALSE(fs::exists(scratch));
        EXPECT_EQ(ReadBytes(cache->ThmFile()), thm);
        EXPECT_EQ(ReadBytes(other), otherBytes);
        EXPECT_TRUE(fs::is_directory(spoilt));
        fs::remove(spoilt);
    }
}

// The compaction offer: over 40 MiB of blob file and more than about 14 KB of it per entry.
TEST_F(ThumbCacheTest, OffersCompactionWhenTheBlobFileIsMostlyDead) {
    struct Case {
        int entries;
        bool offered;
    };
    // The file is made 52,428,800 bytes long. With 1000 entries that is about 52,400 bytes each,
    // well over the limit; with 4000 it is about 13,100 each, just under it.
    const Case cases[] = {{1000, true}, {4000, false}};
    // Only a start and an end marker: the blob is handed over ready-made, so thousands of entries
    // can be stored without encoding a picture.
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        SetUp();
        const auto p = MakePhoto(dir / "p.jpg");
        // These files do not exist on disk. Store relies on the info it is given, and nothing is
        // looked up afterwards.
        for (int i = 0; i < c.entries; ++i)
            ASSERT_TRUE(cache->Store(dir / ("f" + std::to_string(i)), nullptr, kBox, kBox, p.info, {}, 1,
                                     true, &jpeg, false));
        cache->Save(true, true);
        fs::resize_file(cache->ThmFile(), 50 << 20);  // dead space behind the blobs (sparse)
        cache->Open();
        int asked = 0;
        // The comma expression counts the question and then declines it.
        cache->Hooks.AskCompact = [&](const std::string&, const std::string&) { return ++asked, false; };
        // Passing false first is what lets this save ask; the saves elsewhere that must run
        // without a question pass true.
        cache->Save(false, true);
        EXPECT_EQ(asked, c.offered ? 1 : 0);
        EXPECT_EQ(fs::file_size(cache->ThmFile()), std::uintmax_t(50) << 20);  // declined: left alone
        cache->Open();
        EXPECT_EQ(cache->GetCount(), c.entries);
    }
}

TEST_F(ThumbCacheTest, AnInterruptedSaveIsFinishedOrForgotten) {
    const auto p = MakePhoto(dir / "p.jpg");
    const auto q = MakePhoto(dir / "q.jpg");
    ASSERT_TRUE(StorePhoto(p));
    cache->Save(true, true);
    const auto oldDat = ReadBytes(cache->DatFile());
    const auto oldDir = ReadBytes(cache->DirFile());
    // Opens the saved cache again, so the second photo's blob is added behind the first. The blob
    // file then serves both the old and the new index pair.
    cache->Open();
    ASSERT_TRUE(StorePhoto(q));
    cache->Save(true, true);
    const auto newDat = ReadBytes(cache->DatFile());
    const auto newDir = ReadBytes(cache->DirFile());

    // Cut off before the name list's clone: the old set stays, the stray clone goes.
    WriteBytes(cache->DatFile(), oldDat);
    WriteBytes(cache->DirFile(), oldDir);
    WriteBytes(cache->DatFile() + ".Clone", newDat);
    WriteBytes(cache->ThmFile() + ".Clone",
               std::vector<std::uint8_t>{1, 2, 3});  // a compaction cut off half way
    Reopen();
    EXPECT_EQ(cache->GetCount(), 1);
    EXPECT_TRUE(GetPhoto(p));
    EXPECT_FALSE(fs::exists(cache->DatFile() + ".Clone"));
    EXPECT_FALSE(fs::exists(cache->ThmFile() + ".Clone"));

    // Cut off after the complete set was written: the next open puts it in place.
    cache->Save(true, true);
    // The name list's clone is written last, so finding both means the set is complete and can
    // safely replace the old one.
    WriteBytes(cache->DatFile() + ".Clone", newDat);
    WriteBytes(cache->DirFile() + ".Clone", newDir);
    Reopen();
    EXPECT_EQ(cache->GetCount(), 2);
    EXPECT_TRUE(GetPhoto(q));
    EXPECT_FALSE(fs::exists(cache->DirFile() + ".Clone"));
}

TEST_F(ThumbCacheTest, PurgeRemovesOrphansAndCompactionKeepsEveryValidEntry) {
    std::vector<PhotoFile> photos;
    for (int i = 0; i < 6; ++i) {
        photos.push_back(MakePhoto(dir / ("pics/p" + std::to_string(i) + ".jpg")));
        ASSERT_TRUE(StorePhoto(photos.back(), 0));
    }
    // The full version replaces the preview, so the cache has one entry but two blobs for this
    // photo.
    ASSERT_TRUE(StorePhoto(photos[0], 1));  // leaves a dead blob
    const auto sub = MakePhoto(dir / "pics/sub/s.jpg");
    ASSERT_TRUE(StorePhoto(sub));
    // The position is noted while the cache is open, to find the blob in the saved file later.
    const auto damaged = cache->EntryOf(photos[4].path);
    cache->Save(true, true);
    const auto before = fs::file_size(cache->ThmFile());
    fs::remove(photos[5].path);  // an orphan
    auto thm = ReadBytes(cache->ThmFile());
    thm[damaged->Position + 20] ^= 1;  // a blob that no longer matches its checksum
    WriteBytes(cache->ThmFile(), thm);

    cache->Open();
    std::vector<std::string> told;
    int asked = 0;
    // Counts the question and agrees to the removal.
    cache->Hooks.AskRemoveOrphans = [&](const std::string&) { return ++asked, true; };
    cache->Hooks.Inform = [&](const std::string& t) { told.push_back(t); };
    std::vector<int> percents;
    cache->PurgeOrphans([&](const std::string& caption, int percent) {
        EXPECT_EQ(caption, "Thumbnails:");
        percents.push_back(percent);
    });
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(told.size(), 1u);
    // Only the photo missing from the disk counts as an orphan. The entry with the damaged blob
    // goes as well, but during compaction and without being reported here.
    EXPECT_EQ(told[0], "REPORT: 1 Orphans have been removed from the thumbnail cache.");
    ASSERT_FALSE(percents.empty());
    // A percentage of -1 as the last call tells the progress display that the work is over.
    EXPECT_EQ(percents.back(), -1);

    EXPECT_FALSE(cache->Closed());
    // Seven entries, less the orphan and the damaged one.
    EXPECT_EQ(cache->GetCount(), 5);
    EXPECT_FALSE(cache->Contains(photos[4].path, false));
    EXPECT_FALSE(cache->Contains(photos[5].path, false));
    for (int i : {0, 1, 2, 3}) EXPECT_TRUE(GetPhoto(photos[i])) << i;
    EXPECT_TRUE(GetPhoto(sub));
    // The replaced preview, the orphan's blob and the damaged blob are no longer in the file.
    EXPECT_LT(fs::file_size(cache->ThmFile()), before);
    EXPECT_FALSE(fs::exists(cache->ThmFile() + ".Clone"));
    Reopen();
    EXPECT_EQ(cache->GetCount(), 5);
    EXPECT_EQ(cache->EntryOf(photos[0].path)->Quality, 1);
}

TEST_F(ThumbCacheTest, OneChangeListRenamesFoldersAndFiles) {
    const auto a = MakePhoto(dir / "old/a.jpg");
    const auto c = MakePhoto(dir / "other/c.jpg");
    for (const auto* p : {&a, &c}) ASSERT_TRUE(StorePhoto(*p));
    // The files are moved on disk first, because the look-ups below check each entry against the
    // file under its new name. Renaming keeps its date and size.
    fs::rename(dir / "old", dir / "new");
    fs::rename(c.path, dir / "other/d.jpg");
    // One list may mix both kinds: a folder entry changes the start of every name below it, a file
    // entry changes one whole name.
    cache->Rename({{.from = dir / "old/", .to = dir / "new/", .folder = true},
                   {.from = c.path, .to = dir / "other/d.jpg"}});
    PhotoFile a2 = a, d = c;
    a2.path = dir / "new/a.jpg";
    d.path = dir / "other/d.jpg";
    EXPECT_TRUE(GetPhoto(a2));
    EXPECT_TRUE(GetPhoto(d));
    EXPECT_FALSE(cache->Contains(a.path, false));
    EXPECT_FALSE(cache->Contains(c.path, false));
}

TEST_F(ThumbCacheTest, RenamesFoldersAndFiles) {
    const auto a = MakePhoto(dir / "old/a.jpg");
    const auto b = MakePhoto(dir / "old/2004/b.jpg");
    const auto c = MakePhoto(dir / "older/c.jpg");
    for (const auto* p : {&a, &b, &c}) ASSERT_TRUE(StorePhoto(*p));
    // Copied before the rename, so the check below reads the blob header at its old position and
    // shows that the blob has not moved.
    const auto oldEntry = *cache->EntryOf(b.path);
    fs::rename(dir / "old", dir / "new");
    cache->RenameFolder(dir / "old/", dir / "new/", {});
    EXPECT_FALSE(cache->Closed());
    PhotoFile a2 = a, b2 = b;
    a2.path = dir / "new/a.jpg";
    b2.path = dir / "new/2004/b.jpg";
    EXPECT_TRUE(GetPhoto(a2));
    EXPECT_TRUE(GetPhoto(b2));
    EXPECT_TRUE(GetPhoto(c));  // "older/" does not begin with "old/"
    EXPECT_FALSE(cache->Contains(a.path, false));
    // Renames rewrite the name fields of the blob header in place; the total length stays.
    const auto thm = ReadBytes(cache->ThmFile());
    EXPECT_EQ(GetU32(thm.data() + oldEntry.Position),
              std::uint32_t(oldEntry.Length - 16 + b.path.size() + 8));

    fs::rename(a2.path, dir / "new/z.jpg");
    // The two lists are paired by index: the first old name becomes the first new name.
    TStringList olds, news;
    olds.Add(a2.path);
    news.Add(dir / "new/z.jpg");
    cache->RenameFiles(olds, news, {});
    PhotoFile z = a;
    z.path = dir / "new/z.jpg";
    EXPECT_TRUE(GetPhoto(z));
    EXPECT_FALSE(cache->Contains(a2.path, false));
    // Shows that the new names reach the saved name list and are not just held in memory.
    Reopen();
    EXPECT_EQ(cache->GetCount(), 3);
    EXPECT_TRUE(GetPhoto(z));
}

TEST_F(ThumbCacheTest, RemovesFilesFoldersAndCameras) {
    const auto a = MakePhoto(dir / "f/a.jpg");
    const auto b = MakePhoto(dir / "f/b.CRW");
    const auto c = MakePhoto(dir / "f/sub/c.jpg");
    const auto d = MakePhoto(dir / "g/d.crw");
    ASSERT_TRUE(StorePhoto(a));
    ASSERT_TRUE(StorePhoto(b, 1, Camera("Canon", "EOS 10D")));
    ASSERT_TRUE(StorePhoto(c));
    ASSERT_TRUE(StorePhoto(d, 1, Camera("CANON", "eos 10d")));
    // The masks are separated by semicolons, and an empty one at the end does no harm. Masks, make
    // and model all ignore case, so both b.CRW and d.crw go.
    cache->RemoveCamera("*.CRW;*.CR2;", "canon", "EOS 10D");
    EXPECT_EQ(cache->Names(), (std::vector<std::string>{a.path, c.path}));
    // Takes only the files directly in the folder; the one in f/sub/ stays.
    cache->RemoveFolder(dir / "f/");
    EXPECT_EQ(cache->Names(), (std::vector<std::string>{c.path}));
    // File names do respect case, so SUB does not match sub and nothing is removed.
    cache->RemoveFile(dir / "f/SUB/c.jpg");
    EXPECT_EQ(cache->GetCount(), 1);
    cache->RemoveFile(c.path);
    EXPECT_EQ(cache->GetCount(), 0);
}

TEST_F(ThumbCacheTest, NeverWritesAPositionPast2GiB) {
    const auto p = MakePhoto(dir / "p.jpg");
    ASSERT_TRUE(StorePhoto(p));
    cache->Save(true, true);
    // A blob file a few bytes short of the 32-bit limit (sparse: no disk space used).
    fs::resize_file(cache->ThmFile(), kMaxBlobFileSize - 100);
    int needed = 0;
    cache->Open();
    cache->Hooks.CompactionNeeded = [&] { ++needed; };
    const auto q = MakePhoto(dir / "q.jpg");
    EXPECT_FALSE(StorePhoto(q));
    EXPECT_FALSE(StorePhoto(q));
    // Two stores were refused, but the need for compaction is announced once, not at every
    // attempt.
    EXPECT_EQ(needed, 1);
    EXPECT_TRUE(cache->CompactionWanted());
    // Refusing new blobs does not affect reading the old ones.
    EXPECT_TRUE(GetPhoto(p));
    bool asked = false;
    cache->Hooks.AskCompact = [&](const std::string& shortText, const std::string&) {
        asked = true;
        EXPECT_NE(shortText.find("Thumbnail Cache Needs Compacting."), std::string::npos);
        return true;
    };
    cache->Save(false, true);
    EXPECT_TRUE(asked);
    // Compaction copies only the one valid blob, so nearly 2 GiB of dead space is gone and there
    // is room to store again.
    EXPECT_LT(fs::file_size(cache->ThmFile()), 100000u);
    cache->Open();
    EXPECT_FALSE(cache->CompactionWanted());
    EXPECT_TRUE(GetPhoto(p));
    EXPECT_TRUE(StorePhoto(q));
}

TEST_F(ThumbCacheTest, AThrowAwayCacheAndClear) {
    const auto p = MakePhoto(dir / "p.jpg");
    ASSERT_TRUE(StorePhoto(p));
    EXPECT_EQ(cache->BlobFileName().find(cache->Folder()),
              std::string::npos);  // a new cache starts in scratch
    cache->Save(true, false);
    EXPECT_TRUE(fs::exists(cache->ThmFile()));
    cache->Open();
    EXPECT_EQ(cache->BlobFileName(), cache->ThmFile());
    // Deletes the files on disk along with the entries, even though the cache is open on them.
    cache->Clear();
    EXPECT_EQ(cache->GetCount(), 0);
    EXPECT_FALSE(fs::exists(cache->ThmFile()));
    EXPECT_FALSE(fs::exists(cache->DatFile()));
}

// A cache in a given folder (a CD's) works on a copy of its blob file and accepts files whose
// date changed.
TEST_F(ThumbCacheTest, AFolderCacheReadsACopy) {
    const std::string folder = dir.MakeDir("cd") + "/";
    const auto p = MakePhoto(dir / "pics/p.jpg");
    {
        TCache_Thumbs built(folder);
        // No explicit save follows: the object writes its files when it is destroyed at the end of
        // this block.
        built.Hooks.TempFreeSpace = [] { return std::int64_t(1) << 40; };
        built.Open();
        EXPECT_FALSE(built.IsMain());
        auto picture = MakePicture(600, 400);
        ASSERT_TRUE(built.Store(p.path, picture.get(), kBox, kBox, p.info, {}, 0, false, nullptr, false));
    }
    const auto thm = ReadBytes(folder + "ThumbsCache.thm");
    // In the main cache a changed date is enough to drop an entry; a folder cache still serves it.
    testing_support::SetModificationTime(p.path, 1300000000);
    TCache_Thumbs cd(folder);
    cd.Hooks.TempFreeSpace = [] { return std::int64_t(1) << 40; };
    // Must come before Open. The folder may be read-only, like a disc, so nothing is to be written
    // back to it.
    cd.SetWriteBack(false);
    cd.Open();
    EXPECT_NE(cd.BlobFileName(), cd.ThmFile());
    TPicture picture;
    TclvImageInfo info = p.info;
    formats::TExifSummary exif;
    bool skip = false, small = false;
    EXPECT_TRUE(
        cd.Get(p.path, &picture, 100, 100, kBox, kBox, info, exif, false, false, nullptr, skip, small));
    // The name is kept from before the save, which closes the cache and deletes the working copy.
    const std::string copy = cd.BlobFileName();
    cd.Save(true, true);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(ReadBytes(folder + "ThumbsCache.thm"), thm);
}

}  // namespace
}  // namespace browser
