// quilt_assembly.h — making the quilted photo from the tile library: the options the quilt window's
// controls give (with the Defaults button's state), the patch-size and output-size rules, the cell
// preparation (signatures, palette, index map) and the assembly that draws every patch — the tile
// cropped to its pan variant, resized, mirrored, tinted and lit towards the source, framed and
// copied into its cell — plus the small "from a distance" preview. Plain code: what the window
// shows meanwhile (the gauge, the message loop, the Abort button, the image error) goes through
// TQuiltAssemblyHooks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/geometry.h"
#include "publishing/quilt/quilt_library.h"
#include "publishing/quilt/quilt_matching.h"
#include "publishing/quilt/quilt_palette.h"

namespace publishing {

// ---- Limits and slider ranges ----

inline constexpr int kQuiltMaxOutputSide = 6000;
inline constexpr int kQuiltMinOutputSide = 40;
inline constexpr int kQuiltRowsMaximum = 300;
inline constexpr int kQuiltRowsMinimum = 10;         // photos, letters, solid palettes
inline constexpr int kQuiltTextureRowsMinimum = 5;   // texture mode
inline constexpr int kQuiltTextureRowsMaximum = 10;  // texture mode (and its default)
inline constexpr double kQuiltPatchAspect = 1.4;     // landscape width / height, portrait height / width

// B in texture mode: Trunc(the maximum of "Add Source Brightness" x 1.2).
inline constexpr int kQuiltTextureBrightnessStrength = 120;

// Frame items.
inline constexpr int kQuiltNoFrame = 0;
inline constexpr int kQuiltSquareFrame = 1;
inline constexpr int kQuiltCircleFrame = 2;

// ---- The options ----

// What the window's controls give the assembly; the member defaults are the Defaults button's
// state. Positions are the sliders' positions within their ranges (minimum and maximum kept here
// where the rules need them).
struct TQuiltOptions {
    int rows = 40;                            // "Quilt Rows:"
    int rowsMinimum = kQuiltRowsMinimum;      // 5 in texture mode
    int width = 1500, height = 1200;          // the desired output size ("Width:", "Height:")
    bool keepAspect = true;                   // "Keep Aspect Ratio"
    int shape = kQuiltShapeLandscape;         // "Square Shaped", "Landscape Shaped", "Portrait Shaped"
    int colourSource = kQuiltFolderOfImages;  // the colour source item
    bool blackAndWhite = false;               // "Black && White Photo"
    bool dither = false;                      // "Dither (For small photo collections)"
    bool variety = false;                     // "More variety"
    int varietyLevel = 1;                     // 1-4
    bool texturize = false;                   // "Texturize Photo" (checked and enabled)
    bool invert = false;                      // "Invert" (texture mode only)
    int textureColour = 2;                    // "How much colorization", 2-100
    int textureStrength = 100;                // "How much strength", 1-200 (contrast in %)
    bool mirror = true;                       // "Try Mirrors"
    bool panning = false;                     // "Photo Panning:"
    int panPosition = 1;                      // 1 minimal, 2 maximum
    int frame = kQuiltNoFrame;                // "No Thumbnail Framing", "Square Framing", "Circle Framing"
    bool solidColours = false;                // "Solid Colors"
    bool addColours = true;                   // "Add Source Colors"
    int colourStrength = 5;                   // 0-10 (x 10 %)
    int colourStrengthMinimum = 0, colourStrengthMaximum = 10;
    int colourAccuracy = 0;  // "Applying colors accuracy", 0-10 (x 10 %)
    int colourAccuracyMaximum = 10;
    bool addBrightness = true;    // "Add Source Brightness"
    int brightnessStrength = 75;  // 1-100
    int brightnessStrengthMinimum = 1, brightnessStrengthMaximum = 100;
    int brightnessAccuracy = 0;  // "Applying light & dark accuracy", 0-10 (x 10 %)
    int brightnessAccuracyMaximum = 10;
};

// The state after the Defaults button.
inline TQuiltOptions QuiltDefaultOptions() {
    return {};
}
// Entering texture mode: rows 10 with minimum 5, no framing, no "Solid Colors"; leaving it:
// rows 40 with minimum 10.
void SetQuiltTextureMode(TQuiltOptions& options, bool on);
// "+Use Enhancement Cheats": both "Add Source" boxes checked and their four sliders at maximum.
void ApplyQuiltEnhancementCheats(TQuiltOptions& options);

// The colour percentage P: 100 for "Black && White Photo", the texture colour in texture mode,
// the "Add Source Colors" percentage, else 0 (AdjustTileSignatures takes it too).
int QuiltColourPercent(const TQuiltOptions& options);
// What the matching reads of the options (P, L, mirrors, variants, variety, dither, the source).
TQuiltMatchSettings QuiltMatchSettingsOf(const TQuiltOptions& options);

// ---- Sizes ----

struct TQuiltPatchSize {
    int width = 1, height = 1;
    bool operator==(const TQuiltPatchSize&) const = default;
};
struct TQuiltSize {
    int width = 0, height = 0;
    bool operator==(const TQuiltSize&) const = default;
};

// The patch size: desired height div rows (rows 1 when not positive); the width by the shape
// (square, Round(h x 1.4), Round(h / 1.4)); with a texture (its thumbnail size given, both
// positive) texture width x h div texture height; with letters square; both at least 1.
TQuiltPatchSize QuiltPatchSize(int rows, int shape, int desiredHeight, bool texture, int textureWidth,
                               int textureHeight, bool letters);
// The same from the options (texture and letters taken from them).
TQuiltPatchSize QuiltPatchSize(const TQuiltOptions& options, int textureWidth = 0, int textureHeight = 0);

inline constexpr const char* kQuiltSizeLimitText = "Your destination Width or Height can NOT EXCEED 6000.";
// A typed side above 6000 becomes 6000; `limited` tells the window to show kQuiltSizeLimitText
// (information) and set the edit to "6000".
int QuiltLimitSide(int typed, bool& limited);

// Which control changed the size: a typed width sets the height from the source's aspect; a
// typed height, the rows, the shape and the aspect box set the width.
enum class TQuiltSizeChange { Width, Height };
// The aspect rule: height := Round(width / (source width / source height)), or
// width := Round(height x source width / source height). Without an aspect (keepAspect off, or a
// source of no size) `desired` is returned unchanged. A side so made is limited to 6000 too.
TQuiltSize QuiltAspectSize(TQuiltSize desired, TQuiltSizeChange changed, bool keepAspect, int sourceWidth,
                           int sourceHeight);
// The actual output size: (desired width div patch width) x patch width by the rows asked for
// (at most desired height div patch height) x patch height.
TQuiltSize QuiltActualSize(TQuiltSize desired, TQuiltPatchSize patch, int rows);

// Everything one size change recomputes, in order: the limit of the typed side, the aspect rule,
// the patch size and the actual size.
struct TQuiltSizing {
    TQuiltSize desired;  // what the width and height edits show afterwards
    TQuiltPatchSize patch;
    TQuiltSize actual;     // LDimensionsX, LDimensionsY
    bool limited = false;  // a side was cut to 6000: show kQuiltSizeLimitText
};
TQuiltSizing QuiltSizingFor(const TQuiltOptions& options, TQuiltSizeChange changed, int sourceWidth,
                            int sourceHeight, int textureWidth = 0, int textureHeight = 0);

// An actual size below 40 in either direction refuses the quilt.
inline bool QuiltOutputTooSmall(TQuiltSize actual) {
    return actual.width < kQuiltMinOutputSide || actual.height < kQuiltMinOutputSide;
}

// ---- The texts of Make ----

// "You need to have at least " + minimum + " quilted rows for your output image."
std::string QuiltRowsMinimumText(int minimum);
// The 40 x 40 warning with the size the settings would produce.
std::string QuiltTooSmallText(TQuiltSize actual);
// The warning for a quilt folder without images.
extern const char* const kQuiltNoImagesText;
// The "Low Image Count..." question for a folder of one image.
struct TQuiltAskTexts {
    std::string caption, shortText, longText;
    std::vector<std::string> buttons;  // "+Use Enhancement Cheats", "-Cancel"
};
TQuiltAskTexts QuiltLowImageCountAsk(int count);

// ---- The cells ----

// The source resampled with the high-quality scaler to the actual output size (a failing copy
// gives a 100 x 100 picture).
std::unique_ptr<TBitmap> QuiltSourceAtOutputSize(TBitmap& source, TQuiltSize actual);

// The palette and the cell index map of one quilt (grid picture, index map, default tiles).
struct TQuiltCells {
    TQuiltPalette palette;
    TQuiltCellIndexMap map;
};
// AdjustTileSignatures with the options' colour percentage, BuildQuiltPalette and
// BuildCellIndexMap.
TQuiltCells PrepareQuiltCells(TBitmap& sourceAtOutputSize, TQuiltLibrary& library,
                              const TQuiltOptions& options, TQuiltPatchSize patch);

// ---- The assembly ----

// The window's side of an assembly. An empty slot does nothing (abortRequested: never).
struct TQuiltAssemblyHooks {
    std::function<void(bool visible, int percent)> gauge;  // Gauge1: shown, after every row, hidden
    std::function<void()> processMessages;                 // once per row
    std::function<bool()> abortRequested;                  // the Abort button
    std::function<void()> showImageError;                  // ShowImageTooLargeError
    std::function<void(bool busy)> busyCursor;
};

struct TQuiltAssemblyRequest {
    TBitmap* sourceAtOutputSize = nullptr;  // QuiltSourceAtOutputSize
    const TQuiltCells* cells = nullptr;     // QuiltGridPicture, QuiltIndexMap, the palette
    TQuiltLibrary* library = nullptr;       // the tiles (pictures loaded into it and released after)
    TQuiltOptions options;
    TQuiltPatchSize patch;
    TBitmap* output = nullptr;  // QuiltOutput: made columns x patch width by rows x patch height
    TQuiltAssemblyHooks hooks;
};

struct TQuiltAssemblyResult {
    int columns = 0, rows = 0;
    int rowsDone = 0;  // rows drawn (the others were skipped after an abort)
    bool aborted = false;
    bool failed = false;                     // an exception stopped the quilt (shown once as the image error)
    int decodes = 0;                         // tile pictures decoded from their files
    std::vector<TQuiltMatchResult> choices;  // per cell in row order (tile -1: a solid palette)
};

// AssembleQuilt: every cell matched and drawn in row order; after it every tile picture is
// released and every kind set back to 2.
TQuiltAssemblyResult AssembleQuilt(const TQuiltAssemblyRequest& request);

// ---- Pieces of a patch (exposed for tests) ----

// The crop of a pan variant in a picture of width x height: variants 1-5 half the size, 6-9
// three quarters; 0 the whole picture.
TRect QuiltPanCrop(int variant, int width, int height);
// Entry i = Round(255 x ((i / 255 - 0.5) x contrast / 100 + 0.5)), limited to 0..255.
std::array<std::uint8_t, 256> QuiltTextureContrastTable(int contrast);
// The frame bitmap of a patch (white, the square outline or the circle with black corners);
// nullptr without framing.
std::unique_ptr<TBitmap> QuiltFrameBitmap(int frame, TQuiltPatchSize patch);
// Framing compensation: 0 none, 4 square, 7 circle.
int QuiltFrameCompensation(int frame);

// ---- Textures ----

// The program's texture folder: "Textures" in the program's data folder (beside the executable,
// or its share/k7tolvaro folder when installed).
std::string QuiltTextureFolder();

// ---- The small preview ----

struct TQuiltPreview {
    std::unique_ptr<TBitmap> picture;  // the output fitted into the box (aspect kept)
    int left = 0, top = 0;             // where it stands centred in the box
};
TQuiltPreview QuiltSmallPreview(TBitmap& output, int boxWidth, int boxHeight);

}  // namespace publishing
