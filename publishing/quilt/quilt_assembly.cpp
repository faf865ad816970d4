// quilt_assembly.cpp — drawing the quilt: every cell matched in row order, its tile picture loaded
// once for the whole assembly, cropped, resized, mirrored, adjusted towards the source, framed and
// copied into the output.
#include "publishing/quilt/quilt_assembly.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/bitmap_helpers.h"
#include "core/base/size_fitting.h"
#include "platform/os/special_folders.h"
#include "publishing/quilt/quilt_patch.h"
#include "publishing/quilt/quilt_pictures.h"

namespace publishing {

namespace {

// The tile's picture as drawn, or null (a grey patch): a kind-2 tile is loaded from its file once
// and kept as a bitmap (kind 0) for the rest of the assembly; one that fails shows the image error
// once and is drawn grey from then on.
const TBitmap* TilePicture(TQuiltTile& tile, const TQuiltAssemblyRequest& request,
                           TQuiltAssemblyResult& result) {
    if (tile.kind == kQuiltTileFromFile) {
        if (tile.file.empty()) {
            tile.kind = kQuiltTileNone;
            return nullptr;
        }
        // The count goes up before the load, so a file that fails to decode is counted too.
        ++result.decodes;
        TQuiltTilePicture loaded = LoadQuiltTilePicture(tile.file, request.patch.width, request.patch.height,
                                                        request.options.shape, request.hooks.showImageError);
        if (!loaded.picture) {
            if (loaded.loaded && request.hooks.showImageError) request.hooks.showImageError();
            // Dropping the tile to kQuiltTileNone is what stops later cells that choose it from
            // loading the file again. ReleaseTilePictures puts the kind back at the end, so the
            // next assembly makes a new attempt.
            tile.kind = kQuiltTileNone;
            return nullptr;
        }
        tile.picture = std::move(loaded.picture);
        tile.kind = kQuiltTileBitmap;
    }
    // The tile keeps ownership of the bitmap. The returned pointer is good until
    // ReleaseTilePictures resets it at the end of AssembleQuilt.
    if (tile.kind == kQuiltTileBitmap && tile.picture && !tile.picture->Empty()) return tile.picture.get();
    return nullptr;
}

// The chosen crop of the tile resized to the patch; null when the scaler failed.
std::unique_ptr<TBitmap> CroppedPatch(const TBitmap& picture, int variant, TQuiltPatchSize patch) {
    // QuiltPanCrop keeps the rectangle inside the picture, which the row copies below depend on:
    // they have no bounds check of their own. The offsets count three bytes per pixel, so the tile
    // picture has to be 24-bit as well.
    const TRect crop = QuiltPanCrop(variant, picture.Width(), picture.Height());
    TBitmap part(crop.Width(), crop.Height(), pf24bit);
    for (int y = 0; y < crop.Height(); ++y)
        std::memcpy(part.ScanLine(y), picture.ScanLine(crop.Top + y) + 3 * crop.Left,
                    std::size_t(crop.Width()) * 3);
    return QuiltResample(part, patch.width, patch.height);
}

// A pf24bit row stores blue, green, red in that order, hence the reversed writing of the colour's
// members.
std::unique_ptr<TBitmap> FilledPatch(TQuiltPatchSize patch, TQuiltRGB colour) {
    auto b = std::make_unique<TBitmap>(patch.width, patch.height, pf24bit);
    for (int y = 0; y < patch.height; ++y) {
        std::uint8_t* row = b->ScanLine(y);
        for (int x = 0; x < patch.width; ++x) {
            row[3 * x] = colour.b;
            row[3 * x + 1] = colour.g;
            row[3 * x + 2] = colour.r;
        }
    }
    return b;
}

constexpr TQuiltRGB kGreyPatch{128, 128, 128};

}  // namespace

std::unique_ptr<TBitmap> QuiltSourceAtOutputSize(TBitmap& source, TQuiltSize actual) {
    std::unique_ptr<TBitmap> out;
    try {
        out = QuiltResample(source, actual.width, actual.height);
    } catch (...) {
        // The copy failed (no memory): the stand-in below.
    }
    // A null from the scaler and an exception both end here, so the caller gets a bitmap either
    // way. Its size is then 100 x 100 and not the size asked for.
    if (!out) out = std::make_unique<TBitmap>(100, 100, pf24bit);
    return out;
}

TQuiltCells PrepareQuiltCells(TBitmap& sourceAtOutputSize, TQuiltLibrary& library,
                              const TQuiltOptions& options, TQuiltPatchSize patch) {
    // The matcher in AssembleQuilt reads these signatures as they stand and does not adjust them
    // itself. After a change of the colour percentage this function has to run again before the
    // assembly.
    library.AdjustTileSignatures(QuiltColourPercent(options));
    std::vector<TQuiltRGB> averages;
    averages.reserve(library.Tiles().size());
    // Entry i belongs to tile i; the palette and the index map are both built from this order.
    for (const TQuiltTile& tile : library.Tiles()) averages.push_back(tile.average);
    // Texture mode overrides the chosen colour source, so a solid palette left selected in the
    // options has no effect there. Dithering is switched off for it below as well.
    const int source = options.texturize ? kQuiltFolderOfImages : options.colourSource;
    TQuiltCells cells;
    cells.palette = BuildQuiltPalette(source, options.blackAndWhite, averages);
    cells.map = BuildCellIndexMap(sourceAtOutputSize, patch.width, patch.height, cells.palette, source,
                                  averages, options.dither && !options.texturize);
    return cells;
}

TQuiltAssemblyResult AssembleQuilt(const TQuiltAssemblyRequest& request) {
    TQuiltAssemblyResult result;
    // With an input missing the result stays empty and no hook is called, so neither the cursor
    // nor the gauge needs undoing.
    if (!request.sourceAtOutputSize || !request.cells || !request.library || !request.output ||
        !request.cells->map.indexMap)
        return result;
    const TQuiltOptions& options = request.options;
    const TQuiltAssemblyHooks& hooks = request.hooks;
    const TQuiltCellIndexMap& map = request.cells->map;
    TQuiltLibrary& library = *request.library;
    const TQuiltPatchSize patch{std::max(request.patch.width, 1), std::max(request.patch.height, 1)};
    // The grid comes from the index map and not from options.rows. The cells must therefore have
    // been prepared with the same patch size as this request.
    result.columns = map.indexMap->Width();
    result.rows = map.indexMap->Height();
    const bool solidPalette = !options.texturize && options.colourSource >= kQuiltFirstSolidPalette;

    // Cursor and gauge are switched on outside the try block and off after the catch, so an abort
    // or an exception while drawing still restores both.
    if (hooks.busyCursor) hooks.busyCursor(true);
    if (hooks.gauge) hooks.gauge(true, 0);
    try {
        TBitmap& output = *request.output;
        output.SetPixelFormat(pf24bit);
        output.SetSize(result.columns * patch.width, result.rows * patch.height);
        // Clearing first leaves rows skipped by an abort, or not reached after a failure, black
        // instead of undefined.
        for (int y = 0; y < output.Height(); ++y)
            std::memset(output.ScanLine(y), 0, std::size_t(output.Width()) * 3);
        result.choices.assign(std::size_t(result.columns) * std::size_t(result.rows), {});

        // The matcher holds the adjustment tables for the assembly and frees them with it.
        const TQuiltMatchSettings settings = QuiltMatchSettingsOf(options);
        TQuiltMatcher matcher(library.Signatures(), settings, result.columns, result.rows);
        // The painter works with the matcher's tables, so it is declared after the matcher and
        // destroyed before it.
        const TQuiltPatchPainter painter(options, patch, matcher.Tables());
        std::vector<TQuiltTile>& tiles = library.MutableTiles();

        for (int y = 0; y < result.rows; ++y) {
            // Messages are handled before the abort question, so a click waiting in the queue can
            // count for this very row.
            if (hooks.processMessages) hooks.processMessages();
            if (hooks.abortRequested && hooks.abortRequested()) {
                result.aborted = true;
                // This skips one row and does not leave the loop: messages are still handled for
                // the remaining rows, and rowsDone stays at the number drawn.
                continue;
            }
            const std::uint8_t* indexRow = map.indexMap->ScanLine(y);
            for (int x = 0; x < result.columns; ++x) {
                // The cell's place in the output in pixels: with 30 x 20 patches, column 2 of row
                // 1 covers (60, 20) to (90, 40).
                const TRect cell(patch.width * x, patch.height * y, patch.width * (x + 1),
                                 patch.height * (y + 1));
                const int index = indexRow[x];
                std::unique_ptr<TBitmap> picture;
                TQuiltMatchResult& choice = result.choices[std::size_t(y * result.columns + x)];
                if (solidPalette) {
                    choice = {-1, 0, false};
                    picture = FilledPatch(patch, request.cells->palette.entries[std::size_t(index)]);
                } else {
                    choice = matcher.MatchQuiltCell(*request.sourceAtOutputSize, x, y, cell,
                                                    map.DefaultTile(x, y));
                    // A choice outside the tile list gives no picture and ends as a grey patch,
                    // like a tile that failed to load.
                    const TBitmap* tile = choice.tile >= 0 && choice.tile < int(tiles.size())
                                              ? TilePicture(tiles[std::size_t(choice.tile)], request, result)
                                              : nullptr;
                    if (tile) {
                        picture = CroppedPatch(*tile, choice.variant, patch);
                        if (!picture && hooks.showImageError) hooks.showImageError();
                    }
                    if (!picture) picture = FilledPatch(patch, kGreyPatch);
                    // Mirroring follows the crop, so the pan variant refers to the unmirrored
                    // picture: a left-hand crop is still taken from the left and then flipped.
                    if (choice.mirror) core::MirrorBitmapColumns(*picture, 0, picture->Width() - 1);
                }
                // Painting comes after the mirroring, so the tint, light and frame follow the
                // output's orientation and are not flipped with the tile.
                painter.Paint(*picture, *request.sourceAtOutputSize, *map.gridPicture, x, y);
                for (int py = 0; py < patch.height; ++py)
                    std::memcpy(output.ScanLine(cell.Top + py) + 3 * cell.Left, picture->ScanLine(py),
                                std::size_t(patch.width) * 3);
            }
            ++result.rowsDone;
            // The last row gives 100: with 41 rows, y = 10 shows 25 and y = 40 shows 100. A single
            // row is left out because the divisor would be 0.
            if (hooks.gauge && result.rows > 1) hooks.gauge(true, y * 100 / (result.rows - 1));
        }
    } catch (...) {
        // Whatever stopped the quilt (no memory, a bitmap too large) is shown once; what was drawn stays.
        result.failed = true;
        if (hooks.showImageError) hooks.showImageError();
    }
    if (hooks.busyCursor) hooks.busyCursor(false);
    // This runs after a failure or an abort too, so decoded pictures do not stay in memory between
    // assemblies.
    library.ReleaseTilePictures();
    if (hooks.gauge) hooks.gauge(false, 0);
    return result;
}

TRect QuiltPanCrop(int variant, int width, int height) {
    if (variant < 1 || variant > 9) return TRect(0, 0, width, height);
    const double share = variant <= 5 ? 0.5 : 0.75;
    // nearbyint rounds halves to the even number in the default rounding mode, so half of 101
    // gives 50 and half of 103 gives 52. The minimum of 1 keeps tiny pictures from giving an empty
    // crop.
    const int cw = std::max(1, int(std::nearbyint(width * share)));
    const int ch = std::max(1, int(std::nearbyint(height * share)));
    int left = 0, top = 0;
    // Variants 1 and 6 keep the top left corner; the others move to a corner or, for 5, the
    // middle. In a 400 x 300 picture variant 9 gives (100, 75) to (400, 300) and variant 5 gives
    // (100, 75) to (300, 225).
    switch (variant) {
        case 2:
        case 7:
            left = width - cw;
            break;
        case 3:
        case 8:
            top = height - ch;
            break;
        case 4:
        case 9:
            left = width - cw;
            top = height - ch;
            break;
        case 5:
            left = width - int(std::nearbyint(width / 4.0)) - cw;
            top = height - int(std::nearbyint(height / 4.0)) - ch;
            break;
        default:
            break;
    }
    // The limits matter for a side of 0: cw is still 1, so variant 2 would start at -1. It is
    // moved to 0, and the min below makes the crop 0 wide.
    left = std::clamp(left, 0, std::max(width - cw, 0));
    top = std::clamp(top, 0, std::max(height - ch, 0));
    return TRect(left, top, left + std::min(cw, width), top + std::min(ch, height));
}

std::string QuiltTextureFolder() {
    return os::ProgramDataFolder() + "Textures/";
}

TQuiltPreview QuiltSmallPreview(TBitmap& output, int boxWidth, int boxHeight) {
    TQuiltPreview preview;
    // The preview's picture stays null here and when the scaler fails, so callers have to test it
    // before drawing.
    if (output.Empty() || boxWidth <= 0 || boxHeight <= 0) return preview;
    std::uint32_t w = 0, h = 0;
    core::FitSizeKeepAspect(std::uint32_t(output.Width()), std::uint32_t(output.Height()),
                            std::uint32_t(boxWidth), std::uint32_t(boxHeight), w, h);
    // A very long, thin output can shrink to a side of 0 in the box, so each side is kept at 1 or
    // more.
    preview.picture = QuiltResample(output, std::max(int(w), 1), std::max(int(h), 1));
    if (!preview.picture) return preview;
    preview.left = (boxWidth - preview.picture->Width()) / 2;
    preview.top = (boxHeight - preview.picture->Height()) / 2;
    return preview;
}

}  // namespace publishing
