// quilt_library.h — the quilt's tile library: every tile's thumbnail, average colour and ten
// signature pairs, built from the typewriter letters, one texture or the pictures of the quilt
// folder. Photo tiles keep a small thumbnail in the quilt temp folder, dated like their photo,
// and the folder's cache file keeps their sample grids, so a second build from the same folder
// decodes nothing. Runs on the user-interface thread; what the window shows or asks meanwhile
// goes through TQuiltBuildHooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "publishing/quilt/quilt_signatures.h"
#include "publishing/quilt/quilt_temp_area.h"

namespace publishing {

// The colour source items ("Folder of images", "Typewriter Letters", then the solid palettes).
inline constexpr int kQuiltFolderOfImages = 0;
inline constexpr int kQuiltTypewriterLetters = 1;
inline constexpr int kQuiltFirstSolidPalette = 2;
// Patch shapes.
inline constexpr int kQuiltShapeSquare = 0;
inline constexpr int kQuiltShapeLandscape = 1;
inline constexpr int kQuiltShapePortrait = 2;

// TileKind.
inline constexpr std::uint8_t kQuiltTileBitmap = 0;    // the picture is in `picture` (letters)
inline constexpr std::uint8_t kQuiltTileFromFile = 2;  // loaded again from `file` when drawn
inline constexpr std::uint8_t kQuiltTileNone = 3;      // the build was aborted before it: a grey patch

struct TQuiltTile {
    std::string file;                  // a photo or texture tile's thumbnail path; empty for a letter
    std::unique_ptr<TBitmap> picture;  // the in-memory picture (letter tiles only)
    std::uint8_t kind = kQuiltTileFromFile;
    TQuiltRGB average;
    std::int32_t width = 0, height = 0;  // the thumbnail as loaded and turned
};

// Patch width, patch height and quilt folder of the last build from a folder of images.
struct TQuiltBuildKey {
    int patchWidth = -1, patchHeight = -1;
    std::string quiltFolder = "??";
};

struct TQuiltBuildRequest {
    int colourSource = kQuiltFolderOfImages;  // the colour source item
    bool texturize = false;                   // "Texturize Photo" (enabled and checked)
    std::string quiltFolder;                  // the folder of images, or the texture's folder
    int patchWidth = 0, patchHeight = 0;
    int shape = kQuiltShapeSquare;
    int thumbnailCacheWidth = 150, thumbnailCacheHeight = 150;  // the thumbnail cache's size
};

enum class TQuiltMessage { Information, Error };
// What the window is asked to refresh, at the thinned rates of the build.
inline constexpr unsigned kQuiltRepaintStatus = 1;
inline constexpr unsigned kQuiltUpdateWindow = 2;
inline constexpr unsigned kQuiltUpdateMainWindow = 4;

// The window's side of a build. An empty slot does nothing (abortRequested: never).
struct TQuiltBuildHooks {
    std::function<void(const std::string& text, TQuiltMessage kind)> message;  // AskMessageDlg
    std::function<void()> showImageError;                                      // ShowImageTooLargeError
    std::function<void()> processMessages;                                     // at most every 150 ms
    std::function<bool()> abortRequested;                                      // the Abort button
    std::function<void(TBitmap& picture)> showStatus;                          // ImageStatus
    std::function<void(bool visible, int percent)> gauge;                      // Gauge1
    std::function<void(unsigned what)> refresh;
    std::function<void(bool busy)> busyCursor;
    std::function<std::int64_t()> clockMs;  // a steady clock; the system's when empty
};

struct TQuiltBuildResult {
    bool rebuilt = false;  // the table was made afresh (not kept by the last-build key)
    bool aborted = false;
    bool cacheWritten = false;
    int thumbnailsMade = 0;  // photos rendered into new thumbnails
    int decodes = 0;         // pictures decoded (photos and thumbnails)
    int cacheHits = 0;
};

class TQuiltLibrary {
public:
    explicit TQuiltLibrary(TQuiltTempArea& area = ProgramQuiltTempArea());

    // Builds or refreshes the tile table for the request's colour source (letters, a texture, the
    // folder of images; for the solid palettes the list is only trimmed and counted).
    TQuiltBuildResult BuildTileLibrary(const TQuiltBuildRequest& request, std::vector<std::string> tileFiles,
                                       const TQuiltBuildHooks& hooks = {});
    // Every block's averages and brightness, and the adjusted blocks for the colour percentage.
    void AdjustTileSignatures(int colourPercent);
    // After an assembly: every picture dropped and every kind set to 2.
    void ReleaseTilePictures();

    int TileCount() const { return int(tiles_.size()); }
    const std::vector<TQuiltTile>& Tiles() const { return tiles_; }
    // The assembly keeps the pictures it loads in the tiles until ReleaseTilePictures.
    std::vector<TQuiltTile>& MutableTiles() { return tiles_; }
    const std::vector<TQuiltTileSignatures>& Signatures() const { return signatures_; }
    const TQuiltBuildKey& LastBuildKey() const { return key_; }
    // The window forces the next build by clearing the key's folder.
    void ClearLastBuildFolder() { key_.quiltFolder.clear(); }
    const std::string& QuiltTempFolder() const { return tempFolder_; }

private:
    void BuildLetterTiles(const TQuiltBuildRequest& request, const TQuiltBuildHooks& hooks);
    // `photos`: the quilt folder's files with their last-write times, sorted.
    void BuildFromFiles(const TQuiltBuildRequest& request, const std::vector<std::string>& files,
                        const std::vector<std::pair<std::string, std::int32_t>>& photos, bool newFolder,
                        const TQuiltBuildHooks& hooks, TQuiltBuildResult& result);

    TQuiltTempArea& area_;
    std::vector<TQuiltTile> tiles_;
    std::vector<TQuiltTileSignatures> signatures_;
    TQuiltBuildKey key_;
    std::string tempFolder_;  // the quilt temp folder of the key's folder
    bool folderIsNew_ = false;
};

// A photo or texture tile's picture as the quilt draws it: its thumbnail loaded fitted into twice
// the patch size, turned a quarter turn clockwise when its shape crosses the patches' shape, and
// resampled to twice the patch size. A failed load or turn shows the image error; `picture` is
// null when nothing could be made.
struct TQuiltTilePicture {
    std::unique_ptr<TBitmap> picture;
    bool loaded = false;                 // the file was decoded
    std::int32_t width = 0, height = 0;  // the thumbnail as loaded and turned
};
TQuiltTilePicture LoadQuiltTilePicture(const std::string& file, int patchWidth, int patchHeight, int shape,
                                       const std::function<void()>& showImageError);

// ---- The tile list ----

// What CollectTileFiles reads of the window.
struct TQuiltTileFileChoice {
    bool texturize = false;
    std::vector<std::string> quiltFolderItems;  // the files of the quilt folder's thumbnail list
    std::vector<std::string> textureItems;      // the files of the texture list
    int selectedTexture = -1;
    std::string textureFolder;  // ExeFolder + "Textures"
};
struct TQuiltTileFileHooks {
    std::function<void(const TQuiltAsk& ask)> ask;  // ShowMultiAsk, warning
    std::function<void(const std::string& text, TQuiltMessage kind)> message;
    std::function<void(int index)> selectTexture;
};
// The tile list: the still pictures of the quilt folder, or the selected texture (the first one,
// after telling the user, when none is selected). False when the list is empty.
bool CollectTileFiles(const TQuiltTileFileChoice& choice, std::vector<std::string>& tileFiles,
                      const TQuiltTileFileHooks& hooks = {});

}  // namespace publishing
