// save_image_rules.h — the rules of the save-image window that need no widgets: the remembered
// settings, the quality, GIF and zoom tables, the target names, the encodings of the four file
// types with their size estimate, and the write that replaces an existing file only once the
// new one is complete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "formats/exif/exif_block.h"

class TBitmap;

namespace filetools {

// RGFileType items.
enum TSaveFileType : std::int32_t { sftBMP = 0, sftJPG = 1, sftGIF = 2, sftPNG = 3 };

// The window's six quality choices, as control values.
struct TSaveImageSettings {
    std::int32_t FileType = sftJPG;   // RGFileType index
    std::int32_t JpegQuality = 1;     // RGQuality index (5 = custom)
    std::int32_t CustomQuality = 75;  // SEQual value
    std::int32_t GifQuality = 0;      // RGGifQuality index
    std::int32_t GifDither = 1;       // RGGifDither index (0 = dither)
    std::int32_t GifBrightness = 2;   // CoolTrackBar1 position
    bool operator==(const TSaveImageSettings&) const = default;
};

// The choices of the last save of this run (never stored on disk), and whether the Overwrite
// button still asks before replacing the original.
extern TSaveImageSettings LastSaveSettings;
extern bool AskBeforeOverwrite;
// Both back to their start-of-run values.
void ResetSaveImageState();

inline constexpr std::int32_t JpegQualityPresets[5] = {97, 92, 75, 60, 40};
inline constexpr std::int32_t kCustomQualityItem = 5;

// The JPEG quality the settings choose (a preset, or the custom value clamped to 0..100).
std::int32_t JpegQualityOf(const TSaveImageSettings& settings);
// GIF level index -> colour count and few-colours flag; brightness position -> ReduceColors value.
void GifLevel(std::int32_t index, std::int32_t& colourCount, bool& fewColours);
std::int32_t GifBrightnessValue(std::int32_t position);
// The codec's colour code of a GIF level.
std::int32_t GifColourCode(std::int32_t index);

// CTBZoom1 position (-2..6, clamped) -> label and scale in percent.
struct TSaveZoomStep {
    const char* Label;
    std::int32_t Percent;  // 25, 33, 50, 100, 200, 400, 600, 900, 1200
};
TSaveZoomStep SaveZoomStep(std::int32_t position);

// The type a file name's extension names (any case), -1 for none.
std::int32_t SaveFileTypeOfName(const std::string& fileName);
// "bmp", "jpg", "gif", "png" and the save dialog's filter index 2..5.
const char* DefaultSaveExtension(std::int32_t fileType);
std::int32_t SaveFilterIndex(std::int32_t fileType);

// The Overwrite button's target: the source itself when its extension already names the type
// (Photo.JPG as JPG), else folder + base name + "." + the lower-case default extension.
std::string OverwriteTargetName(const std::string& sourceName, std::int32_t fileType);
// The folder of a path with its final "/" ("" for a bare name).
std::string FolderOfPath(const std::string& path);
// The file name without folder and extension, upper-cased, of both paths are equal.
bool SameBaseName(const std::string& a, const std::string& b);
// The base name itself ends in a still-picture extension ("Flower.bmp.jpg").
bool HasPictureExtensionInBaseName(const std::string& path);
// The original's date is put on the new file only for Save File As under the same base name,
// when the date could be read and "Keep Original File Date" is ticked.
struct TKeepDateArgs {
    bool sameBase = false;         // saved under the original's base name
    bool dateRead = false;         // the original's date could be read
    bool overwriteButton = false;  // saved with the Overwrite button
    bool keepDateTicked = false;   // "Keep Original File Date"
};
bool ShouldKeepOriginalDate(const TKeepDateArgs& args);
inline bool ShouldKeepOriginalDate(bool sameBase, bool dateRead, bool overwriteButton, bool keepDateTicked) {
    return ShouldKeepOriginalDate({.sameBase = sameBase,
                                   .dateRead = dateRead,
                                   .overwriteButton = overwriteButton,
                                   .keepDateTicked = keepDateTicked});
}

// Bytes shown as KB with one decimal and thousands grouped: "  1.5 KB.".
std::string FormatSizeKB(std::int64_t bytes);

// What one encoding needs: the type and its choices, and whether EXIF goes in.
struct TSaveEncoding {
    std::int32_t FileType = sftJPG;
    std::int32_t JpegQuality = 92;
    std::int32_t GifColourCode = 0;
    bool GifDither = false;
    std::int32_t GifBrightness = 128;
    bool KeepExif = false;
};
TSaveEncoding SaveEncodingOf(const TSaveImageSettings& settings, bool keepExifTicked);

// The file bytes of the picture (a 24-bit bitmap) in the chosen type. PNG uses row filter {Sub},
// level 6 and, with KeepExif and a present block, the "Properties" text chunk holding the block;
// JPEG and PNG carry the block fitted to the picture (formats::FitExifBlockToPicture: its size,
// Orientation and thumbnail; byte for byte when the picture matches it). Raises on failure.
std::string EncodeSaveImage(const TBitmap& picture, const TSaveEncoding& encoding,
                            const formats::TExifBlock& exif);

// The size estimate: the file size the type gives and, in `preview`, the picture as it looks
// after encoding (BMP: width x height x 3 + 128 bytes, the picture unchanged). The GIF goes
// through a uniquely named file in `tempFolder`, removed afterwards. Raises on failure.
std::int64_t EstimateSaveImage(const TBitmap& picture, const TSaveEncoding& encoding,
                               const formats::TExifBlock& exif, const std::string& tempFolder,
                               TBitmap& preview);

// Writes `bytes` as `target`. The new file is written completely beside the target under a
// temporary name and flushed; only then is an existing target handed to `moveToTrash` (true when
// it is gone) and the new file renamed into place. On any failure the temporary file is removed,
// an existing target stays untouched and the answer is false.
bool WriteSaveTarget(const std::string& target, const std::string& bytes,
                     const std::function<bool(const std::string& file)>& moveToTrash);

}  // namespace filetools
