// The other tile sources: the letters, a texture, the solid palettes, and the choice of tile files.
#include "core/base/program_globals.h"
#include "platform/os/file_queries.h"
#include "publishing/quilt/quilt_letters.h"
#include "publishing/quilt/quilt_tile_info.h"
#include "publishing/quilt/tests/quilt_library_fixture.h"

namespace publishing {
namespace {

// Builds tile libraries from letters, a texture and solid palettes, and checks what each build
// reports and leaves behind. The tests on QuiltLibraryTest go through BuildTileLibrary with the
// fixture's library and hooks, and texts the build reports end up in messages. The tests on
// CollectTileFiles need no library: they fill a choice, collect into a vector and look at the
// answer. Letter tiles are drawn rather than read, so they need no input files and carry a picture
// instead of a file name.
TEST_F(QuiltLibraryTest, LetterTilesAreBitmapsRebuiltForEveryQuilt) {
    TQuiltBuildRequest request = Request(12, 16, kQuiltShapeSquare);
    request.colourSource = kQuiltTypewriterLetters;
    const TQuiltBuildResult result = library.BuildTileLibrary(request, {}, hooks);
    EXPECT_TRUE(result.rebuilt);
    ASSERT_EQ(library.TileCount(), kQuiltLetterTiles);
    const TQuiltTile& first = library.Tiles()[0];
    EXPECT_EQ(first.kind, kQuiltTileBitmap);
    EXPECT_TRUE(first.file.empty());
    ASSERT_TRUE(first.picture);
    EXPECT_EQ(first.picture->Width(), 12);
    EXPECT_LT(first.average.r, 255);  // ink on white
    EXPECT_GT(first.average.r, 100);
    EXPECT_TRUE(messages.empty());
    // Releasing drops the picture and also turns the kind from bitmap to from-file, so a tile
    // without a picture is no longer marked as a bitmap.
    library.ReleaseTilePictures();
    EXPECT_FALSE(library.Tiles()[0].picture);
    EXPECT_EQ(library.Tiles()[0].kind, kQuiltTileFromFile);
}

TEST_F(QuiltLibraryTest, TextureIsOneTileAndWritesNoCache) {
    const std::string texture = Photo("canvas.jpg", 64, 48, {180, 170, 150});
    TQuiltBuildRequest request = Request();
    request.texturize = true;
    const TQuiltBuildResult result = library.BuildTileLibrary(request, {texture}, hooks);
    EXPECT_TRUE(result.rebuilt);
    ASSERT_EQ(library.TileCount(), 1);
    EXPECT_FALSE(result.cacheWritten);
    EXPECT_FALSE(os::FileExists(library.QuiltTempFolder() + kQuiltCacheFileName));
    // Red comes to 180 x 3 / 4 = 135, so a bound of 120 leaves 15 levels of slack.
    EXPECT_GT(library.Tiles()[0].average.r, 120);  // three quarters of 180
    EXPECT_EQ(library.LastBuildKey().quiltFolder, "");
}

// Two files give two tiles, yet rebuilt stays false and decodes stays 0: the count comes from the
// file list without opening a picture.
TEST_F(QuiltLibraryTest, SolidPalettesOnlyTrimAndCount) {
    const std::vector<std::string> files = {Photo("a.jpg", 16, 16, {1, 2, 3}),
                                            Photo("b.jpg", 16, 16, {1, 2, 3})};
    TQuiltBuildRequest request = Request();
    request.colourSource = kQuiltFirstSolidPalette + 2;
    const TQuiltBuildResult result = library.BuildTileLibrary(request, files, hooks);
    EXPECT_FALSE(result.rebuilt);
    EXPECT_EQ(result.decodes, 0);
    EXPECT_EQ(library.TileCount(), 2);
}

// A temporary area on which PrepareQuiltRunFolder was not called has no run folder. The build must
// then stop with a single message instead of making tiles.
TEST_F(QuiltLibraryTest, NoRunFolderIsReportedAndNothingBuilt) {
    TQuiltTempArea unset;
    TQuiltLibrary orphan(unset);
    const TQuiltBuildResult result =
        orphan.BuildTileLibrary(Request(), {Photo("a.jpg", 16, 16, {1, 2, 3})}, hooks);
    EXPECT_FALSE(result.rebuilt);
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests a prefix and leaves
    // the rest of the text free.
    EXPECT_EQ(messages[0].rfind("Congratulations.......You have found a bug.", 0), 0u);
}

TEST_F(QuiltLibraryTest, AdjustedBlocksFollowTheColourPercentage) {
    library.BuildTileLibrary(Request(), {Photo("a.jpg", 32, 24, {220, 30, 30})}, hooks);
    library.AdjustTileSignatures(100);
    // The reference is read again after the second adjustment, so that call has to rewrite the
    // blocks where they lie.
    const TQuiltSignaturePair& pair = library.Signatures()[0][0];
    // Index 36 is the first colour byte of the thirteenth sample and 37 its second. They are equal
    // although the photo is 220, 30, 30, so 100 percent removes the colour.
    EXPECT_EQ(pair.adjusted.samples[12 * 3], pair.adjusted.samples[12 * 3 + 1]);  // grey
    EXPECT_EQ(pair.plain.averageRed, BlendQuiltSignature(pair.plain, 0).averageRed);
    library.AdjustTileSignatures(0);
    EXPECT_EQ(library.Signatures()[0][0].adjusted.samples, pair.plain.samples);
}

TEST(QuiltTileFiles, StillPicturesOfTheQuiltFolder) {
    // The program's list of picture and movie extensions, as the start-up sets it.
    const std::string saved = core::SupportedImageExtensions;
    core::SupportedImageExtensions = "*.AVI;*.JPG;*.PNG;";
    // The extension list is a program-wide global. The destructor puts it back however the test
    // ends, so later tests see the old list.
    struct Restore {
        std::string value;
        ~Restore() { core::SupportedImageExtensions = value; }
    } restore{saved};
    TQuiltTileFileChoice choice;
    // The clip is refused although its extension is listed, and the text file because its
    // extension is not. The list is upper case and the paths lower case, so the match ignores
    // case.
    choice.quiltFolderItems = {"/p/a.jpg", "/p/clip.avi", "/p/b.png", "/p/notes.txt"};
    std::vector<std::string> files;
    EXPECT_TRUE(CollectTileFiles(choice, files));
    EXPECT_EQ(files, (std::vector<std::string>{"/p/a.jpg", "/p/b.png"}));
    choice.quiltFolderItems = {"/p/clip.avi"};
    EXPECT_FALSE(CollectTileFiles(choice, files));
}

TEST(QuiltTileFiles, TextureChoiceAndItsTwoMessages) {
    TQuiltTileFileChoice choice;
    choice.texturize = true;
    choice.textureFolder = "/opt/k7/Textures";
    std::vector<std::string> texts;
    int selected = -1;
    TQuiltTileFileHooks hooks;
    hooks.ask = [&](const TQuiltAsk& ask) { texts.push_back(ask.caption + "|" + ask.buttons.at(0)); };
    hooks.message = [&](const std::string& text, TQuiltMessage) { texts.push_back(text); };
    hooks.selectTexture = [&](int i) { selected = i; };
    std::vector<std::string> files;
    EXPECT_FALSE(CollectTileFiles(choice, files, hooks));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(
        texts[0].rfind("There are NO textures in the Texture folder.\r\r/opt/k7/Textures\r\rK7 - Tolvaro by "
                       "default has several texture images.",
                       0),
        0u);

    choice.textureItems = {"/t/one.jpg", "/t/two.jpg"};
    // With textures present and none chosen yet, the question is asked, the first texture is taken
    // and its index 0 goes to selectTexture.
    EXPECT_TRUE(CollectTileFiles(choice, files, hooks));
    EXPECT_EQ(texts.back(), "Select Texture Image...|-&Ok");
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(files, (std::vector<std::string>{"/t/one.jpg"}));
    choice.selectedTexture = 1;
    EXPECT_TRUE(CollectTileFiles(choice, files, hooks));
    EXPECT_EQ(files, (std::vector<std::string>{"/t/two.jpg"}));
    // Still two texts, the missing-textures message and one question: a texture that is already
    // selected is used without asking.
    EXPECT_EQ(texts.size(), 2u);
}

}  // namespace
}  // namespace publishing
