// quilt_library.cpp — the tile library's sources: letters, the trimmed tile list, the signature
// adjustment and the choice of tile files.
#include "publishing/quilt/quilt_library.h"

#include <algorithm>

#include "core/services/file_kinds.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/sysutils.h"
#include "publishing/quilt/quilt_letters.h"
#include "publishing/quilt/quilt_pictures.h"
#include "publishing/quilt/quilt_tile_info.h"

namespace publishing {

TQuiltLibrary::TQuiltLibrary(TQuiltTempArea& area) : area_(area) {}

// The adjusted signature is made from the plain one each time, not from its former value, so calls
// with different percentages do not add up.
void TQuiltLibrary::AdjustTileSignatures(int colourPercent) {
    for (TQuiltTileSignatures& tile : signatures_)
        for (TQuiltSignaturePair& pair : tile) {
            FinishQuiltSignature(pair.plain);
            pair.adjusted = BlendQuiltSignature(pair.plain, colourPercent);
        }
}

// Letter tiles are reset as well, and BuildLetterTiles gives them no file to reload from. They
// need another build before the next assembly.
void TQuiltLibrary::ReleaseTilePictures() {
    for (TQuiltTile& tile : tiles_) {
        tile.picture.reset();
        tile.kind = kQuiltTileFromFile;
    }
}

void TQuiltLibrary::BuildLetterTiles(const TQuiltBuildRequest& request, const TQuiltBuildHooks& hooks) {
    const std::vector<std::string> pairs = QuiltLetterPairs();
    tiles_.clear();
    tiles_.resize(pairs.size());
    // signatures_ runs parallel to tiles_: index t means the same tile in both, and the two have
    // to be resized together.
    signatures_.assign(pairs.size(), {});
    for (std::size_t t = 0; t < pairs.size(); ++t) {
        auto drawn = DrawQuiltLetterTile(pairs[t], request.patchWidth, request.patchHeight);
        std::unique_ptr<TBitmap> copy = QuiltResample(*drawn, drawn->Width(), drawn->Height());
        TQuiltTile& tile = tiles_[t];
        // If the resampled copy could not be made, the drawn bitmap itself is used, so the tile
        // has a picture for the average and signatures below.
        tile.picture = copy ? std::move(copy) : std::move(drawn);
        if (hooks.showStatus) hooks.showStatus(*tile.picture);
        tile.kind = kQuiltTileBitmap;
        tile.average = QuiltAverageColourOf(*tile.picture);
        MakePlainSignatures(QuiltSampleGridOf(*tile.picture), signatures_[t]);
    }
    // The table no longer holds the folder's tiles: the next folder build must not be skipped.
    key_.quiltFolder.clear();
}

namespace {

constexpr const char* kNewFolderText =
    "The folder of images needs to be loaded so that we can build your quilts. This may take a little "
    "while.\r\rOnce they are loaded, the \"Make Quilted Photo\" button will process real fast, UNTIL you "
    "choose "
    "a different folder for your quilting images.";
constexpr const char* kNoTempFolderText =
    "Congratulations.......You have found a bug. Please write down what image you were quilting and what "
    "Quilt "
    "Folder you were using. Send this in an email with a screen shot of the quilting screen so that we may "
    "be "
    "able to figure out the problem.\r\rIn the mean time, you can just select a different Quilt Folder to "
    "continue.";

void Tell(const TQuiltBuildHooks& hooks, const std::string& text, TQuiltMessage kind) {
    if (hooks.message) hooks.message(text, kind);
}

}  // namespace

// Files of the folder itself, with their last-write times; defined with the build.
std::vector<std::pair<std::string, std::int32_t>> ListQuiltFolderFiles(const std::string& folder);

// Takes one of three ways: letters are drawn anew on each call, an unchanged folder and patch size
// keep the present tiles, and anything else is built from the files. The list is taken by value
// because it is sorted and trimmed here.
TQuiltBuildResult TQuiltLibrary::BuildTileLibrary(const TQuiltBuildRequest& request,
                                                  std::vector<std::string> tileFiles,
                                                  const TQuiltBuildHooks& hooks) {
    TQuiltBuildResult result;
    if (request.colourSource == kQuiltTypewriterLetters && !request.texturize) {
        BuildLetterTiles(request, hooks);
        result.rebuilt = true;
        return result;
    }
    // Sorting comes before the limit below, so which files are kept depends on their names and not
    // on the order in which the caller listed them.
    std::sort(tileFiles.begin(), tileFiles.end(),
              [](const std::string& a, const std::string& b) { return AnsiCompareStr(a, b) < 0; });
    const auto listed = ListQuiltFolderFiles(request.quiltFolder);
    if (!request.texturize) {
        // Drops files that are no longer in the folder. The search compares names alone, so the 0
        // is just a filler for the time, and it needs the listing in plain std::string order, not
        // the AnsiCompareStr order used above. Texture mode skips this, since its file comes from
        // the texture list.
        std::erase_if(tileFiles, [&](const std::string& file) {
            return !std::binary_search(listed.begin(), listed.end(),
                                       std::pair<std::string, std::int32_t>(file, 0),
                                       [](const auto& a, const auto& b) { return a.first < b.first; });
        });
    }
    // Cutting after the filter keeps vanished files from taking up places within the limit.
    if (tileFiles.size() > std::size_t(kMaxQuiltTiles)) tileFiles.resize(kMaxQuiltTiles);

    const bool fromPictures = request.colourSource == kQuiltFolderOfImages || request.texturize;
    // The key describes the last complete folder build. A new patch size alone is enough to
    // differ, because the tiles are prepared for one patch size.
    const bool keyDiffers = request.patchWidth != key_.patchWidth ||
                            request.patchHeight != key_.patchHeight ||
                            !os::SamePath(request.quiltFolder, key_.quiltFolder);
    // Solid palettes need no pictures, so their tables are just brought to the length of the file
    // list. With a matching key the tables are left as they are.
    if (!fromPictures || !keyDiffers) {
        if (!fromPictures) tiles_.resize(tileFiles.size());
        if (!fromPictures) signatures_.resize(tileFiles.size());
        return result;
    }
    // A change of patch size alone keeps the temporary folder already found for this quilt folder.
    if (!os::SamePath(request.quiltFolder, key_.quiltFolder) || tempFolder_.empty()) {
        bool isNew = false;
        tempFolder_ = area_.QuiltTempFolderFor(request.quiltFolder, isNew);
        // The flag is raised here and lowered after BuildFromFiles, so it stays set until a build
        // has run.
        if (isNew) folderIsNew_ = true;
    }
    if (tempFolder_.empty()) {
        Tell(hooks, kNoTempFolderText, TQuiltMessage::Error);
        return result;
    }
    // The notice comes before the busy cursor, so the user does not read it under an hourglass.
    if (folderIsNew_) Tell(hooks, kNewFolderText, TQuiltMessage::Information);
    if (hooks.busyCursor) hooks.busyCursor(true);
    BuildFromFiles(request, tileFiles, listed, folderIsNew_, hooks, result);
    if (hooks.busyCursor) hooks.busyCursor(false);
    folderIsNew_ = false;
    result.rebuilt = true;
    // After a texture or an aborted build the tables do not hold the complete folder. Clearing the
    // key's folder makes the next request build again instead of taking them as finished.
    if (request.texturize || result.aborted) {
        key_.quiltFolder.clear();
    } else {
        key_ = {request.patchWidth, request.patchHeight, request.quiltFolder};
    }
    return result;
}

// ---- The tile list ----

namespace {

constexpr const char* kNoTextureSelectedShort =
    "Since you have checked \"Texturize Photo\", you need to select a texture image.\r\rThe FIRST Texture "
    "Image "
    "will now be selected.";
constexpr const char* kNoTextureSelectedLong =
    "The Texture image is used to build your texturized photo. If you don't select one, there can be no "
    "texture "
    "applied to the photo.\r\rNOTE: You can manually select a texture of your choice by clicking on any of "
    "the "
    "texture thumbnails shown.";

}  // namespace

// Returns true when there is at least one file to build from. An empty photo list returns false
// without a message, so telling the user is left to the caller; a missing texture is reported
// here.
bool CollectTileFiles(const TQuiltTileFileChoice& choice, std::vector<std::string>& tileFiles,
                      const TQuiltTileFileHooks& hooks) {
    tileFiles.clear();
    if (!choice.texturize) {
        for (const std::string& file : choice.quiltFolderItems)
            if (core::IsStillPictureFile(file)) tileFiles.push_back(file);
        return !tileFiles.empty();
    }
    if (choice.textureItems.empty()) {
        if (hooks.message)
            hooks.message("There are NO textures in the Texture folder.\r\r" + choice.textureFolder +
                              "\r\rK7 - Tolvaro by default has several texture images. You must have deleted "
                              "them or renamed them or moved them.\r\rNOTE: You can NOT texturize a photo "
                              "without any texture images.",
                          TQuiltMessage::Error);
        return false;
    }
    int selected = choice.selectedTexture;
    // This catches both no selection (-1) and an index past the end of the list. The hook at the
    // end passes the forced choice on, so the window's selection can match the texture used.
    if (selected < 0 || selected >= int(choice.textureItems.size())) {
        if (hooks.ask)
            hooks.ask({"Select Texture Image...", kNoTextureSelectedShort, kNoTextureSelectedLong, {"-&Ok"}});
        selected = 0;
        if (hooks.selectTexture) hooks.selectTexture(0);
    }
    // Texture mode hands on exactly one file, so the whole quilt is made from a single tile.
    tileFiles.push_back(choice.textureItems[std::size_t(selected)]);
    return true;
}

}  // namespace publishing
