// The tile library built from a folder of photos: thumbnails, the cache file and what a second
// build may skip.
#include <filesystem>

#include "platform/os/file_queries.h"
#include "platform/vcl/base/atomic_file.h"
#include "publishing/quilt/quilt_tile_info.h"
#include "publishing/quilt/tests/quilt_library_fixture.h"

namespace publishing {
namespace {

// Builds tile libraries from small generated photos and checks what each build made, decoded, took
// from the cache or skipped. Most tests build once, change one thing (a photo, the shape, the
// cache file, the list) and build again with the same library object, reading the counters in the
// result and the files in the temporary folder. A repeated request is skipped while the last
// build's key still matches, so tests that want the cache consulted call ClearLastBuildFolder
// first. Messages and image errors gather in the fixture over all builds of a test, so their
// counts are running totals.
TEST_F(QuiltLibraryTest, FirstBuildMakesThumbnailsAndTheCacheThenTheKeySkipsEverything) {
    // Listed out of order on purpose: the tiles must come out as a, b, c, so index 1 below is the
    // portrait b.jpg.
    const std::vector<std::string> files = {Photo("c.jpg", 64, 48, {200, 40, 40}),
                                            Photo("a.jpg", 64, 48, {40, 200, 40}),
                                            Photo("b.jpg", 48, 64, {40, 40, 200})};
    const TQuiltBuildResult first = library.BuildTileLibrary(Request(), files, hooks);
    EXPECT_TRUE(first.rebuilt);
    EXPECT_EQ(first.thumbnailsMade, 3);
    EXPECT_EQ(first.decodes, 6);  // each photo, then each thumbnail
    EXPECT_TRUE(first.cacheWritten);
    ASSERT_EQ(messages.size(), 1u);  // the new folder's notice
    EXPECT_EQ(kinds[0], TQuiltMessage::Information);
    EXPECT_NE(messages[0].find("\"Make Quilted Photo\""), std::string::npos);

    ASSERT_EQ(library.TileCount(), 3);
    const auto& tiles = library.Tiles();
    EXPECT_EQ(tiles[0].file, QuiltThumbnailPath(library.QuiltTempFolder(), photos + "a.jpg"));  // sorted
    EXPECT_EQ(tiles[2].file, QuiltThumbnailPath(library.QuiltTempFolder(), photos + "c.jpg"));
    for (const TQuiltTile& tile : tiles) {
        EXPECT_EQ(tile.kind, kQuiltTileFromFile);
        EXPECT_TRUE(os::FileExists(tile.file));
    }
    EXPECT_EQ(os::FileAge(tiles[1].file), os::FileAge(photos + "b.jpg"));  // dated like its photo
    // JPEG and scaling move the values a little, so the averages are held to a loose bound well
    // under the 200 that was painted.
    EXPECT_GT(tiles[0].average.g, 120);
    EXPECT_GT(tiles[1].average.b, 120);
    // The portrait photo was turned for the landscape patches.
    EXPECT_GT(tiles[1].width, tiles[1].height);
    const std::string cache = library.QuiltTempFolder() + kQuiltCacheFileName;
    EXPECT_EQ(testing_support::ReadBytes(cache).size(), 3 * 1042u);

    // Same request and same files: the key matches, so not even the cache needs reading, and the
    // notice about the folder is not repeated.
    const TQuiltBuildResult again = library.BuildTileLibrary(Request(), files, hooks);
    EXPECT_FALSE(again.rebuilt);
    EXPECT_EQ(again.decodes, 0);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(QuiltLibraryTest, ForcedRebuildReadsTheCacheAndAChangedPhotoGetsANewThumbnail) {
    std::vector<std::string> files = {Photo("a.jpg", 64, 48, {200, 40, 40}),
                                      Photo("b.jpg", 64, 48, {40, 200, 40})};
    library.BuildTileLibrary(Request(), files, hooks);
    const auto before = library.Signatures();

    // Without this the key would match and the build would be skipped, leaving the cache untested.
    library.ClearLastBuildFolder();
    const TQuiltBuildResult hits = library.BuildTileLibrary(Request(), files, hooks);
    EXPECT_TRUE(hits.rebuilt);
    EXPECT_EQ(hits.decodes, 0);
    EXPECT_EQ(hits.cacheHits, 2);
    EXPECT_EQ(messages.size(), 1u);  // the folder is no longer new
    for (int t = 0; t < 2; ++t)
        EXPECT_EQ(library.Signatures()[t][3].plain.samples, before[t][3].plain.samples);

    // Overwrites the photo with a date of 1,700,000,000, while its thumbnail still carries the
    // 1,600,000,000 of the old one.
    Photo("b.jpg", 64, 48, {40, 40, 220}, 1700000000);  // changed after its thumbnail was made
    library.ClearLastBuildFolder();
    const TQuiltBuildResult changed = library.BuildTileLibrary(Request(), files, hooks);
    EXPECT_EQ(changed.thumbnailsMade, 1);
    // The changed photo and its new thumbnail, one decode each; a.jpg still comes from its record.
    EXPECT_EQ(changed.decodes, 2);
    EXPECT_EQ(changed.cacheHits, 1);
    // Shows that the new picture was used: blue was 40 in the old b.jpg and is 220 in the new one.
    EXPECT_GT(library.Tiles()[1].average.b, 150);
    EXPECT_EQ(os::FileAge(library.Tiles()[1].file), os::FileAge(files[1]));
}

TEST_F(QuiltLibraryTest, ShapeChangeTurnsCachedGridsWithoutDecoding) {
    const std::vector<std::string> files = {Photo("wide.jpg", 64, 48, {200, 100, 40})};
    library.BuildTileLibrary(Request(20, 15, kQuiltShapeLandscape), files, hooks);
    // Read before the second build, so that the expected grids come from the landscape records.
    const auto records = ReadQuiltTileCache(library.QuiltTempFolder() + kQuiltCacheFileName);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_GT(records[0].width, records[0].height);

    // The new shape and patch size are enough to cause a rebuild; the last build folder need not
    // be cleared.
    const TQuiltBuildResult portrait =
        library.BuildTileLibrary(Request(15, 20, kQuiltShapePortrait), files, hooks);
    EXPECT_TRUE(portrait.rebuilt);
    EXPECT_EQ(portrait.decodes, 0);
    TQuiltTileSignatures turned{};
    // The expected signatures are worked out here from the cached grid, turned once clockwise, as
    // a portrait patch needs of a wide photo.
    MakePlainSignatures(TurnGridClockwise(records[0].samples), turned);
    EXPECT_EQ(library.Signatures()[0][1].plain.samples, turned[1].plain.samples);
    TQuiltTileSignatures plain{};
    MakePlainSignatures(records[0].samples, plain);
    // Guards the check above: if turned and unturned grids gave equal samples it would prove
    // nothing. The dark left edge that Photo paints keeps them apart.
    EXPECT_NE(library.Signatures()[0][1].plain.samples, plain[1].plain.samples);
}

TEST_F(QuiltLibraryTest, DamagedPhotoGivesTheImageErrorAndTheBuildGoesOn) {
    const std::vector<std::string> files = {Photo("a.jpg", 64, 48, {200, 40, 40}),
                                            dir.Write("photos/broken.jpg", "\xFF\xD8\xFF not a photo"),
                                            Photo("c.jpg", 64, 48, {40, 200, 40})};
    const TQuiltBuildResult result = library.BuildTileLibrary(Request(), files, hooks);
    // One error for the photo itself; the grey thumbnail made in its place reads without another.
    EXPECT_EQ(imageErrors, 1);
    EXPECT_TRUE(result.cacheWritten);
    ASSERT_EQ(library.TileCount(), 3);
    // The photo sorted after the broken one still has its own colour, so the failure did not shift
    // or stop the later tiles.
    EXPECT_GT(library.Tiles()[2].average.g, 120);
    EXPECT_TRUE(os::FileExists(library.Tiles()[1].file));  // a plain grey tile
}

TEST_F(QuiltLibraryTest, AbortMarksTheRestAndWritesNoCache) {
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i)
        files.push_back(Photo("p" + std::to_string(i) + ".jpg", 32, 24, {100, 100, 100}));
    int asked = 0;
    // The question is put once per photo: the first two answers let p0 and p1 through, and the
    // third stops the build at p2, so tiles 2 to 4 are left without a picture.
    hooks.abortRequested = [&] { return ++asked > 2; };
    const TQuiltBuildResult result = library.BuildTileLibrary(Request(), files, hooks);
    EXPECT_TRUE(result.aborted);
    EXPECT_FALSE(result.cacheWritten);
    EXPECT_EQ(library.Tiles()[1].kind, kQuiltTileFromFile);
    for (int t = 2; t < 5; ++t) EXPECT_EQ(library.Tiles()[std::size_t(t)].kind, kQuiltTileNone);
    EXPECT_FALSE(os::FileExists(library.QuiltTempFolder() + kQuiltCacheFileName));
    EXPECT_EQ(library.LastBuildKey().quiltFolder, "");  // the next quilt builds again
}

TEST_F(QuiltLibraryTest, CutNameIsNeverStoredNorMatched) {
    // The name alone, 244 characters, would fit the field of 261; it is the folder path in front
    // of it that makes the thumbnail's path too long.
    const std::string longName = std::string(240, 'n') + ".jpg";
    const std::vector<std::string> files = {Photo("a.jpg", 32, 24, {200, 40, 40}),
                                            Photo(longName, 32, 24, {40, 40, 200})};
    library.BuildTileLibrary(Request(), files, hooks);
    // A precondition of the test: with a very short temporary path the name would fit, and the
    // checks below would mean nothing.
    ASSERT_FALSE(QuiltTileNameFits(library.Tiles()[1].file));
    const auto records = ReadQuiltTileCache(library.QuiltTempFolder() + kQuiltCacheFileName);
    // The tile still gets its record, only with the name left blank, so the file keeps one record
    // per tile.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].fileName, "");

    library.ClearLastBuildFolder();
    const TQuiltBuildResult second = library.BuildTileLibrary(Request(), files, hooks);
    EXPECT_EQ(second.cacheHits, 1);
    // The thumbnail is still on disk and up to date, so only that is decoded, not the photo as
    // well.
    EXPECT_EQ(second.decodes, 1);  // the long one is simply a miss
    EXPECT_GT(library.Tiles()[1].average.b, 120);
}

TEST_F(QuiltLibraryTest, ForeignCacheFileMeansAllMisses) {
    const std::vector<std::string> files = {Photo("a.jpg", 32, 24, {200, 40, 40}),
                                            Photo("b.jpg", 32, 24, {40, 200, 40})};
    library.BuildTileLibrary(Request(), files, hooks);
    // One record over the limit, 6,253,042 bytes, so the reader refuses the file by its size
    // before decoding a record.
    testing_support::WriteBytes(library.QuiltTempFolder() + kQuiltCacheFileName,
                                std::vector<std::uint8_t>(6001 * 1042, 'x'));
    library.ClearLastBuildFolder();
    const TQuiltBuildResult result = library.BuildTileLibrary(Request(), files, hooks);
    EXPECT_EQ(result.cacheHits, 0);
    EXPECT_EQ(result.decodes, 2);  // the thumbnails, not the photos
    EXPECT_EQ(result.thumbnailsMade, 0);
    // The build replaces the foreign file with its own two records, so the next one can hit again.
    EXPECT_EQ(testing_support::ReadBytes(library.QuiltTempFolder() + kQuiltCacheFileName).size(), 2 * 1042u);
}

TEST_F(QuiltLibraryTest, FullTempDriveSaysSoAndKeepsTheLibrary) {
    const std::vector<std::string> files = {Photo("a.jpg", 32, 24, {200, 40, 40})};
    {
        // The fault lasts for the enclosing block only and makes the write step of a file
        // replacement fail, as a full disk would.
        ReplaceFaultScope full(ReplaceStep::Write);
        const TQuiltBuildResult result = library.BuildTileLibrary(Request(), files, hooks);
        EXPECT_FALSE(result.cacheWritten);
    }
    // The first message is the new folder's notice, the second the error.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(kinds[1], TQuiltMessage::Error);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the sentence.
    EXPECT_EQ(messages[1].rfind("You have run out of disk space on your temp drive.", 0), 0u);
    EXPECT_EQ(library.TileCount(), 1);
}

TEST_F(QuiltLibraryTest, StalePhotosAndFilesOutsideTheFolderAreDropped) {
    const std::string a = Photo("a.jpg", 32, 24, {200, 40, 40});
    const std::string b = Photo("b.jpg", 32, 24, {40, 200, 40});
    library.BuildTileLibrary(Request(), {a, b}, hooks);
    // Copied now, because the last build drops this tile and its path can then no longer be asked
    // of the library.
    const std::string thumbB = library.Tiles()[1].file;
    library.ClearLastBuildFolder();
    // Neither extra entry becomes a tile: one names a file that does not exist, the other lies
    // outside the quilt folder.
    library.BuildTileLibrary(Request(), {a, b, photos + "missing.jpg", "/elsewhere/x.jpg"}, hooks);
    EXPECT_EQ(library.TileCount(), 2);
    library.ClearLastBuildFolder();
    library.BuildTileLibrary(Request(), {a}, hooks);  // b is no longer a tile: its thumbnail goes
    EXPECT_FALSE(os::FileExists(thumbB));
}

TEST_F(QuiltLibraryTest, SixThousandAndOnePicturesGiveSixThousandTiles) {
    TBitmap tiny(8, 8, pf24bit);
    // Encoded once and written 6,001 times: only names and counts matter here, so the photos may
    // be identical and tiny.
    const auto bytes = formats::EncodeJpegBytes(tiny, 80);
    std::vector<std::string> files;
    for (int i = 0; i < 6001; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%05d.jpg", i);
        files.push_back(photos + name);
        testing_support::WriteBytes(files.back(), bytes);
    }
    // Puts p06000 first, so the test tells whether the list is sorted before it is cut: cutting
    // first would keep p06000 and lose p00000.
    std::reverse(files.begin(), files.end());
    TQuiltBuildRequest request = Request(2, 2, kQuiltShapeSquare);
    request.thumbnailCacheWidth = request.thumbnailCacheHeight = 4;
    library.BuildTileLibrary(request, files, hooks);
    ASSERT_EQ(library.TileCount(), 6000);
    // Sorted, the 6,000 tiles run from p00000 to p05999, and p06000 is the one left out, without
    // even a thumbnail.
    EXPECT_EQ(library.Tiles()[5999].file,
              QuiltThumbnailPath(library.QuiltTempFolder(), photos + "p05999.jpg"));
    EXPECT_FALSE(os::FileExists(QuiltThumbnailPath(library.QuiltTempFolder(), photos + "p06000.jpg")));
    EXPECT_EQ(testing_support::ReadBytes(library.QuiltTempFolder() + kQuiltCacheFileName).size(),
              6000 * 1042u);
}

}  // namespace
}  // namespace publishing
