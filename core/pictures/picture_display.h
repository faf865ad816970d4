// picture_display.h — pictures ready to show: loads through the program's decoded-picture
// cache, finished thumbnail cells (or a red cell with a short text when the picture cannot be
// shown), placeholder icons of sound, movie and folder entries, the offer to make movie
// thumbnails, and the record that keeps a control disabled during long work. The caches,
// the thumbnail views and the text drawing belong to later subsystems; they plug in through
// PictureDisplayHooks at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/cache_load_options.h"
#include "core/files/header_info.h"
#include "formats/exif/exif_block.h"
#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/geometry.h"
#include "platform/vcl/graphics/graphic.h"

class TCanvas;
class TControl;
class TStrings;

namespace core {

// ---- Busy state ----
struct TBusyState {
    bool Enabled = false;              // the control's Enabled when the state was taken
    bool WindowEnabled = false;        // whether its window was enabled then
    std::function<void()> OnLeave;     // before the control is enabled again
    std::function<void()> OnEnter;     // before it is disabled
    std::function<void()> AfterLeave;  // after it was enabled and repainted
};
void SaveBusyState(TControl& Control, TBusyState& State, std::function<void()> AfterLeave,
                   std::function<void()> OnEnter, std::function<void()> OnLeave);
void SetBusyState(TControl& Control, const TBusyState& State, bool Enabled);
void RestoreBusyState(TControl& Control, const TBusyState& State);

// ---- What the display routines need from the caches and views ----

// The options of a cache load: core::TCacheLoadOptions (core/base/cache_load_options.h), the
// cache's own type.

struct TCacheRequest {
    std::string FileName;
    std::int32_t MaxWidth = 0, MaxHeight = 0;  // 0 or less: no limit
    bool NoStore = false;
    bool Make24Bit = false;  // hand the picture back as a 24-bit bitmap
    bool AutoRotate = true;  // turn JPEG pictures upright by their EXIF orientation
    bool WantExif = false;   // keep the picture's EXIF block for the caller
    bool TurnToFit = false;
};

// The per-file record the display routines read and fill.
struct TPictureImageInfo {
    TImageHeaderInfo Header;
    bool RawSettings = false;  // develop RAW files with the RAW settings
    bool RawFlag = false;      // the loaded picture was a RAW picture
    formats::TExifSummary Exif;
};

struct PictureDisplayServices {
    // The decoded-picture cache: true when Picture holds the file's picture; fills the EXIF
    // block, Aborted, Size (the source picture's size) and the options' WasJpeg.
    std::function<bool(const TCacheRequest& request, TCacheLoadOptions& options, TPicture& picture,
                       formats::TExifBlock& exif, bool& aborted, TSize& size, bool& isRaw)>
        GetPicture;
    // Default options: PcdLevel 4, the rest 0.
    std::function<void(TCacheLoadOptions& options)> DefaultOptions;
    // The thumbnail cache; may be absent.
    std::function<bool()> ThumbnailCacheExists;
    std::function<bool(const std::string& fileName, int width, int height, TPicture& picture,
                       TPictureImageInfo& info, bool& isJpeg, bool& wantsCellSize)>
        LoadCachedThumbnail;
    std::function<bool(const std::string& fileName, TPicture& picture, const TPictureImageInfo& info)>
        StoreThumbnail;
    std::function<bool(const std::string& fileName, bool askCdCache)> IsThumbnailCached;
    std::function<int()> ThumbnailWidth;
    std::function<int()> ThumbnailHeight;
    std::function<void(const std::uint8_t* bytes, std::int32_t length, formats::TExifSummary& summary)>
        ReadExifSummary;
    std::function<void()> RefreshAllListViews;
    // Text centred in the rectangle at the largest size that fits (a '\r' breaks the line).
    std::function<void(bool drawCross, int reserved, TCanvas& canvas, const std::string& text,
                       const TRect& rect)>
        DrawTextFitted;
    // The program's bitmap resources ("SOUNDEAR", "MOVIE", "FOLDER"); false when missing.
    std::function<bool(const std::string& name, TPicture& picture)> LoadBitmapResource;
    // Movie thumbnails.
    std::function<std::vector<std::string>(TControl* listView)> ListViewFiles;
    std::function<bool(const std::vector<std::string>& files)> AskToThumbnailMovies;
    std::function<void(const std::vector<std::string>& files)> ShowMovieThumbnailer;
    std::function<bool(TControl* listView)> ViewHasMoviesWithoutThumbnails;
};
extern PictureDisplayServices PictureDisplayHooks;

// ---- Loading ----
bool IsThumbnailMovieName(const std::string& fileName);
void OfferMovieThumbnails(TControl& Control, TControl* ListView, std::function<void()> AfterLeave,
                          std::function<void()> OnEnter, std::function<void()> OnLeave);
void OfferMovieThumbnailsForList(const TStrings& Files);
bool ViewHasMoviesWithoutThumbnails(TControl* ListView);

// A when the graphic is wider than high, else B.
template <class T>
T ChooseByOrientation(const TGraphic& Graphic, T A, T B) {
    return Graphic.Width() > Graphic.Height() ? A : B;
}

void LoadPictureCached(std::int32_t MaxWidth, std::int32_t MaxHeight, TPicture& Picture, bool NoStore,
                       bool Make24Bit, bool WantExif, formats::TExifBlock& ExifBlock,
                       const std::string& FileName);
// LoadPictureCached as a request with named fields:
//   LoadPictureCached({.file = f, .maxWidth = w, .maxHeight = h, .noStore = true}, picture, exif)
struct TCachedLoadRequest {
    std::string file;
    std::int32_t maxWidth = 0, maxHeight = 0;
    bool noStore = false;
    bool make24Bit = false;
    bool wantExif = false;
};
void LoadPictureCached(const TCachedLoadRequest& Request, TPicture& Picture, formats::TExifBlock& ExifBlock);
// Always true; Picture is a 1 x 1 bitmap when the file is missing or cannot be loaded.
bool LoadPictureScaled(const std::string& FileName, TPicture& Picture, std::int32_t MaxWidth, bool& Aborted,
                       TPictureImageInfo& ImageInfo, TSize& Size, bool NoStore, bool TurnToFit,
                       bool AutoRotate, bool ScaleJpeg, bool& CacheFlag, std::int32_t MaxHeight);
// LoadPictureScaled as a request with named fields:
//   LoadPictureScaled({.file = f, .maxWidth = 64, .maxHeight = 48, .noStore = true}, picture, info)
struct TScaledLoadRequest {
    std::string file;
    std::int32_t maxWidth = 0, maxHeight = 0;  // 0 or less: no limit
    bool noStore = false;
    bool turnToFit = false;
    bool autoRotate = true;
    bool scaleJpeg = true;  // false loads a JPEG file at full size
};
struct TScaledLoadResult {
    bool aborted = false;
    bool cacheFlag = false;  // the cache loaded it as a JPEG picture
    TSize size;              // the source picture's size
};
TScaledLoadResult LoadPictureScaled(const TScaledLoadRequest& Request, TPicture& Picture,
                                    TPictureImageInfo& ImageInfo);
bool LoadFileKindIcon(const std::string& FileName, TPicture& Picture);

// ---- Thumbnail cells ----
struct TThumbnailCellRequest {
    std::string FileName;
    std::int32_t Width = 0, Height = 0;
    std::uint8_t SizingMode = 1;  // 0 to 4
    bool NoEnlarge = false;
    TColor Background = clWhite;
    TColor FrameColour = clBlack;
    bool DrawFrame = false;
    bool TurnToFit = false;
    bool Stretch = false;
    int DrawQuality = 0;  // the drawing method of the smooth picture drawing
    bool UseExif = true;
    bool RawSettings = false;
};
struct TThumbnailCellResult {
    bool Aborted = false;
    bool Failed = false;
    bool Turned = false;
};

// The cell size the sizing rules give a width x height picture, starting from `cell` (a first
// size from the header, then the picture's own); the multiplier becomes 10 in mode 4.
struct TCellSizingRequest {
    std::uint8_t mode = 0;
    bool noEnlarge = false;
    std::int32_t width = 0;  // of the picture; nothing changes when a side is 0
    std::int32_t height = 0;
    std::int32_t originalWidth = 1;  // the cell asked for
    std::int32_t originalHeight = 1;
};
struct TCellSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int multiplier = 1;
};
void ApplyCellSizing(const TCellSizingRequest& request, TCellSize& cell);
inline void ApplyCellSizing(std::uint8_t mode, bool noEnlarge, std::int32_t w, std::int32_t h,
                            std::int32_t originalWidth, std::int32_t originalHeight, std::int32_t& cellWidth,
                            std::int32_t& cellHeight, int& multiplier) {
    TCellSize cell{.width = cellWidth, .height = cellHeight, .multiplier = multiplier};
    ApplyCellSizing({.mode = mode,
                     .noEnlarge = noEnlarge,
                     .width = w,
                     .height = h,
                     .originalWidth = originalWidth,
                     .originalHeight = originalHeight},
                    cell);
    cellWidth = cell.width, cellHeight = cell.height, multiplier = cell.multiplier;
}
// The failure text of a file that cannot be shown (pieces broken by '\r').
std::string ThumbnailFailureText(const std::string& fileName, bool aborted);

// False when the file's picture came out as 1 x 1 (unloadable).
bool RenderFileThumbnail(const TThumbnailCellRequest& Request, TPictureImageInfo& ImageInfo, TPicture& Output,
                         TThumbnailCellResult& Result);

void ProcessListViewMessages();

}  // namespace core
