// picture_display.cpp — cached picture loads, thumbnail cells, kind icons, busy state.
#include "core/pictures/picture_display.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/base/bitmap_helpers.h"
#include "core/base/drive_guard.h"
#include "core/base/size_fitting.h"
#include "core/files/file_operation_hooks.h"
#include "core/services/file_kinds.h"
#include "formats/raster/picture_drawing.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"

namespace core {

// Loads pictures for display and draws the thumbnail cell of a file. Caches, resources, dialogs
// and text drawing are reached through the function slots of this shared object, and an empty slot
// makes its step drop out or fall back. RenderFileThumbnail is the main path: it reads the header,
// sizes the cell, takes a kind icon, a cached thumbnail or a fresh load, then fits, draws and
// perhaps turns the result. Load failures are caught here and show up as a one-pixel or unchanged
// picture instead of an exception. The busy-state functions bracket the movie offer and need the
// state saved before it is changed.
PictureDisplayServices PictureDisplayHooks;

namespace {

std::string UpperExtensionOf(const std::string& name) {
    return os::AsciiUpper(os::ExtensionOf(name));
}

bool IsOneOf(const std::string& ext, std::initializer_list<const char*> list) {
    for (const char* e : list)
        if (ext == e) return true;
    return false;
}

// Judges by the extension alone, without opening the file.
bool IsPlaceholderSound(const std::string& name) {
    return IsOneOf(UpperExtensionOf(name), {".WAV", ".MID", ".MIDI"});
}

// The drive of a path as a Linux user knows it: the mount point that holds it.
std::string DriveOf(const std::string& path) {
    // Looks for the longest mount point that contains the path. With "/", "/media" and
    // "/media/usb" mounted, "/media/usb/a.gif" gives "/media/usb".
    std::ifstream mounts("/proc/self/mounts");
    std::string line, best;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, point;
        fields >> device >> point;
        if (point.empty()) continue;
        // The added "/" keeps "/media/usb" from claiming "/media/usb2/a.gif". The root needs its
        // own test, because "/" plus "/" would match no normal path.
        const bool holds = point == "/" || path == point || path.rfind(point + "/", 0) == 0;
        if (holds && point.size() > best.size()) best = point;
    }
    // Nothing is found when the mount table cannot be opened; the root is the answer then.
    return best.empty() ? "/" : best;
}

// The mark of a failed load. RenderFileThumbnail recognises it by its size, so it must stay 1 x 1.
void MakeOnePixel(TPicture& picture) {
    auto bitmap = std::make_unique<TBitmap>(1, 1, pf24bit);
    picture.TakeGraphic(std::move(bitmap));
}

// "Cover": the smallest size of the cell's aspect ratio that holds w x h.
void Cover(std::int32_t w, std::int32_t h, std::int32_t& cellW, std::int32_t& cellH) {
    // Leaves the cell as it is when a side is missing, which also keeps the divisions below away
    // from zero.
    if (cellW < 1 || cellH < 1 || w < 1 || h < 1) return;
    // Compares how much of the picture each cell side covers; the side that covers less becomes
    // equal to the picture's. For a 200 x 100 picture and a 50 x 50 cell, 0.5 > 0.25, so the width
    // becomes 200 and the height 50 * 200 / 50 = 200.
    if (double(cellH) / h > double(cellW) / w) {
        // Must come before cellW is overwritten, since the ratio uses the old width. The other
        // branch has the same order for cellH.
        cellH = static_cast<std::int32_t>(std::nearbyint(double(cellH) * w / cellW));
        cellW = w;
    } else {
        cellW = static_cast<std::int32_t>(std::nearbyint(double(cellW) * h / cellH));
        cellH = h;
    }
    if (cellW < 1) cellW = 1;
    if (cellH < 1) cellH = 1;
}

}  // namespace

// ---- Busy state ----

void SaveBusyState(TControl& Control, TBusyState& State, std::function<void()> AfterLeave,
                   std::function<void()> OnEnter, std::function<void()> OnLeave) {
    State.Enabled = Control.Enabled();
    // The window's own switch (not its parents').
    State.WindowEnabled = !Control.testAttribute(Qt::WA_ForceDisabled);
    // The callbacks move into the state, so SetBusyState can run them later without the caller
    // passing them again.
    State.AfterLeave = std::move(AfterLeave);
    State.OnEnter = std::move(OnEnter);
    State.OnLeave = std::move(OnLeave);
}

void SetBusyState(TControl& Control, const TBusyState& State, bool Enabled) {
    if (!Enabled) {
        // OnEnter runs while the control is still enabled.
        if (State.OnEnter) State.OnEnter();
        Control.SetEnabled(false);
        return;
    }
    if (State.OnLeave) State.OnLeave();
    Control.SetEnabled(true);
    Control.Repaint();
    // Comes last, when the control is enabled and repainted, so the callback can already work with
    // it.
    if (State.AfterLeave) State.AfterLeave();
}

void RestoreBusyState(TControl& Control, const TBusyState& State) {
    // The saved value picks the branch. A control that was enabled gets OnLeave, the repaint and
    // AfterLeave; one that was disabled goes through the entering branch, so OnEnter runs again.
    SetBusyState(Control, State, State.Enabled);
    // Calls the QWidget version directly and after SetBusyState, so the widget's own saved switch
    // has the last word.
    Control.QWidget::setEnabled(State.WindowEnabled);
}

// ---- Movies ----

bool IsThumbnailMovieName(const std::string& fileName) {
    return IsMovieFile(fileName);
}

namespace {
void OfferMovies(const std::vector<std::string>& files) {
    std::vector<std::string> movies;
    for (const auto& f : files)
        if (IsThumbnailMovieName(f)) movies.push_back(f);
    auto& h = PictureDisplayHooks;
    // An unset question counts as a no. The list may be empty here, as finding no movie does not
    // skip the question.
    if (!h.AskToThumbnailMovies || !h.AskToThumbnailMovies(movies)) return;
    // The media player is reset before the thumbnailer opens, and only after a yes.
    if (MainWindowHooks.ResetMediaPlayer) MainWindowHooks.ResetMediaPlayer(true);
    if (h.ShowMovieThumbnailer) h.ShowMovieThumbnailer(movies);
}
}  // namespace

void OfferMovieThumbnails(TControl& Control, TControl* ListView, std::function<void()> AfterLeave,
                          std::function<void()> OnEnter, std::function<void()> OnLeave) {
    TBusyState state;
    // Must come before the control is made busy; otherwise the disabled state would be saved and
    // restored at the end.
    SaveBusyState(Control, state, std::move(AfterLeave), std::move(OnEnter), std::move(OnLeave));
    try {
        SetBusyState(Control, state, false);
        if (PictureDisplayHooks.ListViewFiles) OfferMovies(PictureDisplayHooks.ListViewFiles(ListView));
    } catch (...) {
        // Boundary of a menu command: a failed offer only drops the offer (nothing was changed);
        // the window must still come back from its busy state below.
    }
    try {
        // Has a try block of its own, so it is reached both after a finished offer and after one
        // that threw.
        RestoreBusyState(Control, state);
    } catch (...) {
        // Boundary: a control that cannot take its state back stays as it is; nothing else is lost.
    }
}

void OfferMovieThumbnailsForList(const TStrings& Files) {
    try {
        std::vector<std::string> files;
        for (int i = 0; i < Files.Count(); ++i) files.push_back(Files[i]);
        OfferMovies(files);
    } catch (...) {
        // Boundary of a menu command: a failed offer drops only the offer itself.
    }
}

bool ViewHasMoviesWithoutThumbnails(TControl* ListView) {
    return PictureDisplayHooks.ViewHasMoviesWithoutThumbnails &&
           PictureDisplayHooks.ViewHasMoviesWithoutThumbnails(ListView);
}

// ---- Loading ----

void LoadPictureCached(std::int32_t MaxWidth, std::int32_t MaxHeight, TPicture& Picture, bool NoStore,
                       bool Make24Bit, bool WantExif, formats::TExifBlock& ExifBlock,
                       const std::string& FileName) {
    auto& h = PictureDisplayHooks;
    // Without a loader the picture keeps its content, the same outcome as a failed load.
    if (!h.GetPicture) return;
    try {
        TCacheLoadOptions options;
        if (h.DefaultOptions) h.DefaultOptions(options);
        // The fields are positional. The fixed true asks for automatic rotation, and the last
        // false rules out turning the picture to fit.
        TCacheRequest request{FileName, MaxWidth, MaxHeight, NoStore, Make24Bit, true, WantExif, false};
        // Required by the loader's signature but not passed on, so callers of this function cannot
        // tell an aborted load from a finished one.
        bool aborted = false, isRaw = false;
        TSize size;
        h.GetPicture(request, options, Picture, ExifBlock, aborted, size, isRaw);
    } catch (...) {
        // Boundary: a picture that cannot be loaded leaves Picture as it was (the caller shows
        // what it holds); the cause (a bad file, a cache error) is dropped here.
    }
}

void LoadPictureCached(const TCachedLoadRequest& r, TPicture& Picture, formats::TExifBlock& ExifBlock) {
    LoadPictureCached(r.maxWidth, r.maxHeight, Picture, r.noStore, r.make24Bit, r.wantExif, ExifBlock,
                      r.file);
}

bool LoadPictureScaled(const std::string& FileName, TPicture& Picture, std::int32_t MaxWidth, bool& Aborted,
                       TPictureImageInfo& ImageInfo, TSize& Size, bool NoStore, bool TurnToFit,
                       bool AutoRotate, bool ScaleJpeg, bool& CacheFlag, std::int32_t MaxHeight) {
    // Both outputs are set first, so the early returns below leave them defined.
    Aborted = false;
    CacheFlag = false;
    // A folder has no picture to load: Picture and ImageInfo stay untouched, and a kind icon
    // already in place survives.
    if (DirectoryExists(FileName)) return true;
    bool loaded = false;
    try {
        auto& h = PictureDisplayHooks;
        if (FileExists(FileName) && h.GetPicture) {
            formats::TExifBlock exif;
            // Drops both size limits for a JPEG when the caller does not want it scaled while
            // loading.
            if (!ScaleJpeg && IsJpegFileName(FileName)) MaxWidth = MaxHeight = 0;
            TCacheLoadOptions options;
            if (h.DefaultOptions) h.DefaultOptions(options);
            // Must follow DefaultOptions, which could otherwise overwrite the mode.
            if (ImageInfo.RawSettings) options.RawMode = 3;
            TCacheRequest request{FileName, MaxWidth, MaxHeight, NoStore, false, AutoRotate, true, TurnToFit};
            bool isRaw = false;
            // When the loader answers false, the function leaves at once. Picture is not replaced
            // by the one-pixel mark, and the Exif summary is not cleared. The return value is true
            // on this path as on the others, so it does not tell success from failure.
            if (!h.GetPicture(request, options, Picture, exif, Aborted, Size, isRaw)) return true;
            loaded = true;
            // Read after the call, because the loader received the options object and this field
            // is its way of reporting back.
            CacheFlag = options.WasJpeg != 0;
            // Brings Size into the same orientation as the loaded picture. A 30 x 40 picture with
            // Size 400 x 300 gives 300 x 400; a square picture leaves Size alone.
            const bool pictureLandscape = Picture.Width() > Picture.Height();
            const bool picturePortrait = Picture.Width() < Picture.Height();
            if ((pictureLandscape && Size.cy > Size.cx) || (picturePortrait && Size.cx > Size.cy))
                std::swap(Size.cx, Size.cy);
            // Cleared before the optional read, so a picture without Exif data does not inherit
            // the summary of the previous one.
            formats::ClearExifSummary(ImageInfo.Exif);
            // Only raises the flag; a false isRaw leaves an earlier value standing.
            if (isRaw) ImageInfo.RawFlag = true;
            if (exif.Present && h.ReadExifSummary)
                h.ReadExifSummary(exif.Data.data(), static_cast<std::int32_t>(exif.Data.size()),
                                  ImageInfo.Exif);
        }
    } catch (...) {
        // Boundary: any failure of the load is the "not loaded" answer below.
        loaded = false;
    }
    // Reached with false for a missing file, an unset loader or an exception. An exception in the
    // Exif step also counts, so a picture that did load is then replaced.
    if (!loaded) {
        MakeOnePixel(Picture);
        formats::ClearExifSummary(ImageInfo.Exif);
    }
    return true;
}

TScaledLoadResult LoadPictureScaled(const TScaledLoadRequest& Request, TPicture& Picture,
                                    TPictureImageInfo& ImageInfo) {
    TScaledLoadResult result;
    // The bool answer can be dropped, since it is true on every path.
    LoadPictureScaled(Request.file, Picture, Request.maxWidth, result.aborted, ImageInfo, result.size,
                      Request.noStore, Request.turnToFit, Request.autoRotate, Request.scaleJpeg,
                      result.cacheFlag, Request.maxHeight);
    return result;
}

bool LoadFileKindIcon(const std::string& FileName, TPicture& Picture) {
    const char* name = nullptr;
    // The name tests come before the folder test, so a folder called "x.wav" gets the sound icon.
    // The true answer means that the file has a kind icon, even if the grey square had to stand in
    // for it.
    if (IsPlaceholderSound(FileName))
        name = "SOUNDEAR";
    else if (IsThumbnailMovieName(FileName))
        name = "MOVIE";
    else if (DirectoryExists(FileName))
        name = "FOLDER";
    // Picture is untouched here, which lets the caller pass one that already holds something.
    if (!name) return false;
    auto& h = PictureDisplayHooks;
    if (!h.LoadBitmapResource || !h.LoadBitmapResource(name, Picture)) {
        // Without the program's resources a plain grey 32 x 32 square stands in.
        auto bitmap = std::make_unique<TBitmap>(32, 32, pf24bit);
        bitmap->Canvas().Brush().SetColor(clGray);
        bitmap->Canvas().FillRect(TRect(0, 0, 32, 32));
        Picture.TakeGraphic(std::move(bitmap));
    }
    return true;
}

// ---- Thumbnail cells ----

void ApplyCellSizing(const TCellSizingRequest& request, TCellSize& cell) {
    const std::int32_t w = request.width, h = request.height;
    const std::int32_t originalWidth = request.originalWidth, originalHeight = request.originalHeight;
    std::int32_t& cellWidth = cell.width;
    std::int32_t& cellHeight = cell.height;
    // A size of zero means that the header gave no usable size; the cell then keeps its
    // dimensions.
    if (w == 0 || h == 0) return;
    switch (request.mode) {
        case 0:
            // Catches pictures under a fifteenth of the original cell on either side. A 10 x 10
            // picture in a 300 x 300 cell has 150 < 300, so the cell shrinks to 20 x 20 instead of
            // all the way to 10 x 10.
            if (w * 15 < originalWidth || h * 15 < originalHeight) {
                // Integer division can give 0 for a side under 15, and Cover then leaves the cell
                // unchanged.
                Cover(originalWidth / 15, originalHeight / 15, cellWidth, cellHeight);
                break;
            }
            [[fallthrough]];
        case 1:
        case 3:
            // One short side is enough, so the cell can grow as well as shrink. A 50 x 200 picture
            // turns a 100 x 100 cell into 200 x 200, because the shape is kept and the height must
            // fit.
            if (w < cellWidth || h < cellHeight) Cover(w, h, cellWidth, cellHeight);
            break;
        case 4:
            // Only this mode sets the multiplier, and nothing here resets it, so the caller has to
            // start it at 1.
            cell.multiplier = 10;
            // Here the cell only grows, when the picture exceeds it: 400 x 100 turns 100 x 100
            // into 400 x 400.
            if (w > cellWidth || h > cellHeight) Cover(w, h, cellWidth, cellHeight);
            break;
        default:
            break;
    }
    // Works on the cell as the mode left it. Both sides must be smaller, because a picture that
    // fills one side is not enlarged by fitting.
    if (request.noEnlarge && w < cellWidth && h < cellHeight) Cover(w, h, cellWidth, cellHeight);
}

std::string ThumbnailFailureText(const std::string& fileName, bool aborted) {
    // Asked first, since a file on an empty drive would otherwise be reported as merely not
    // available.
    if (IsDriveNotReady(fileName)) return "  Drive " + DriveOf(fileName) + "  \r  Empty!  ";
    if (FileExists(fileName) || DirectoryExists(fileName))
        return aborted ? "  IMAGE LOAD  \r  ABORTED!  " : "  IMAGE  \r  PROBLEM!  ";
    return "  IMAGE  \r  NOT  \r  AVAILABLE!  ";
}

namespace {

void DrawFailure(TBitmap& cell, const std::string& text) {
    TCanvas& canvas = cell.Canvas();
    const TRect all(0, 0, cell.Width(), cell.Height());
    canvas.Brush().SetColor(clRed);
    // The red fill alone marks the failure when no text hook is set.
    canvas.FillRect(all);
    if (PictureDisplayHooks.DrawTextFitted) {
        canvas.Font().SetColor(clYellow);
        PictureDisplayHooks.DrawTextFitted(false, 0, canvas, text, all);
    }
}

}  // namespace

bool RenderFileThumbnail(const TThumbnailCellRequest& Request, TPictureImageInfo& ImageInfo, TPicture& Output,
                         TThumbnailCellResult& Result) {
    // Clears what an earlier call left in the result, before anything can throw.
    Result = {};
    // Becomes false only when no real picture was found. A failed drawing step or an exception is
    // reported through Result.Failed alone, so a caller has to look at both.
    bool answer = true;
    try {
        auto& h = PictureDisplayHooks;
        const std::string& file = Request.FileName;
        TPicture work;
        work.OnProgress = Output.OnProgress;

        // The header comes first because the cell is sized from it before anything is loaded.
        // UseExif makes it exchange the sides of a picture that Exif turns.
        ReadImageHeaderInfo(file, ImageInfo.Header, Request.UseExif);
        // Must be set before the load, as LoadPictureScaled takes the raw mode from this field.
        ImageInfo.RawSettings = Request.RawSettings;

        const std::int32_t originalWidth = std::max(Request.Width, 1);
        const std::int32_t originalHeight = std::max(Request.Height, 1);
        std::int32_t cellW = originalWidth, cellH = originalHeight;
        int multiplier = 1;
        // First pass, with the header's size. Its cell and multiplier decide how large a picture
        // is requested below.
        ApplyCellSizing(Request.SizingMode, Request.NoEnlarge, ImageInfo.Header.Width,
                        ImageInfo.Header.Height, originalWidth, originalHeight, cellW, cellH, multiplier);

        // Loading: the placeholder, the thumbnail cache, then the picture itself.
        std::int32_t picW = 0, picH = 0;
        bool sizeFromHeader = false;
        const bool movie = IsThumbnailMovieName(file);
        // The icon goes straight into work, so it is what gets drawn if no later step replaces it.
        const bool hasPlaceholder = LoadFileKindIcon(file, work);
        bool done = false;
        // A movie without a cached thumbnail is finished with its icon, and the size is fixed at
        // 32 x 32. An unset hook counts as not cached.
        if (movie && !(h.IsThumbnailCached && h.IsThumbnailCached(file, true))) {
            picW = picH = 32;
            done = true;
        }
        const bool cacheExists = h.ThumbnailCacheExists && h.ThumbnailCacheExists();
        const int thumbW = h.ThumbnailWidth ? h.ThumbnailWidth() : cellW * multiplier;
        const int thumbH = h.ThumbnailHeight ? h.ThumbnailHeight() : cellH * multiplier;
        // Filled in by the cache lookup. After a miss it can ask for a picture of the cell's size
        // instead of the cache's own thumbnail size.
        bool wantsCellSize = false;
        if (!done && cacheExists && h.LoadCachedThumbnail) {
            TPicture cached;
            bool isJpeg = false;
            if (h.LoadCachedThumbnail(file, thumbW, thumbH, cached, ImageInfo, isJpeg, wantsCellSize)) {
                work.Assign(&cached);
                // A cached thumbnail is smaller than its original, so the cell is sized from the
                // header when that is known.
                sizeFromHeader = ImageInfo.Header.Width > 0 && ImageInfo.Header.Height > 0;
                done = true;
            }
        }
        // Movies do not go to the picture loader; one whose cached thumbnail fails to load keeps
        // its icon.
        if (!done && !movie) {
            TPicture loaded;
            TSize size;
            bool cacheFlag = false;
            const int wantW = wantsCellSize ? cellW * multiplier : thumbW;
            const int wantH = wantsCellSize ? cellH * multiplier : thumbH;
            LoadPictureScaled(file, loaded, wantW, Result.Aborted, ImageInfo, size, false, Request.TurnToFit,
                              true, true, cacheFlag, wantH);
            // One side above 1 is enough, so a 1 x 50 line passes while the 1 x 1 mark of a failed
            // load does not.
            const bool gotPicture = loaded.Graphic() && (loaded.Width() > 1 || loaded.Height() > 1);
            // A sound file or folder keeps its placeholder when nothing better loads.
            if (gotPicture || !hasPlaceholder) work.Assign(&loaded);
            // Keeps icons, failure marks and half-loaded pictures out of the cache, where they
            // would come back on later calls.
            if (gotPicture && !Result.Aborted && cacheExists && h.StoreThumbnail)
                h.StoreThumbnail(file, work, ImageInfo);
        }

        // Still zero unless the movie branch has set it.
        if (picW == 0) {
            picW = sizeFromHeader ? ImageInfo.Header.Width : work.Width();
            picH = sizeFromHeader ? ImageInfo.Header.Height : work.Height();
        }
        // Second pass, now with the size of the picture really in hand. It starts from the cell
        // the first pass left, while the original size stays the caller's.
        ApplyCellSizing(Request.SizingMode, Request.NoEnlarge, picW, picH, originalWidth, originalHeight,
                        cellW, cellH, multiplier);
        // Example: a 300 x 400 picture in a 200 x 150 cell is counted as 400 x 300 and fills the
        // cell exactly. The last step turns the result into 150 x 200, with the picture upright
        // again.
        if (Request.TurnToFit && ((cellW > cellH && picH > picW) || (cellW < cellH && picW > picH))) {
            std::swap(picW, picH);
            Result.Turned = true;
            // The cell is drawn lying down and turned clockwise at the end, so a picture that
            // still stands upright is laid down the other way first.
            if ((work.Width() > work.Height()) != (picW > picH) && work.Width() != work.Height()) {
                bool turnedOk = false;
                RotatePicture90(work, false, turnedOk);
            }
        }
        std::uint32_t fitW = 1, fitH = 1;
        // The lower bound of 1 keeps an empty picture from passing zero as a size.
        FitSizeKeepAspect(std::uint32_t(std::max(picW, 1)), std::uint32_t(std::max(picH, 1)),
                          std::uint32_t(cellW), std::uint32_t(cellH), fitW, fitH);

        // A file that really measures 1 x 1 must not be taken for the mark of a failed load.
        const bool headerSaysOne = ImageInfo.Header.Width == 1 && ImageInfo.Header.Height == 1;
        if (work.Width() <= 1 && work.Height() <= 1 && !headerSaysOne) {
            Result.Failed = true;
            answer = false;
        }

        // With Stretch the bitmap is only as large as the fitted picture; without it, the cell
        // keeps its size and the background shows around the picture.
        const int outW = Request.Stretch ? int(fitW) : cellW;
        const int outH = Request.Stretch ? int(fitH) : cellH;
        auto cell = std::make_unique<TBitmap>(outW, outH, pf24bit);
        cell->Canvas().Brush().SetColor(Request.Background);
        cell->Canvas().FillRect(TRect(0, 0, outW, outH));
        if (!Result.Failed) {
            // Centres the picture. An odd rest goes to the right or bottom: a width of 75 in 100
            // gives 12 on the left and 13 on the right.
            const int left = (outW - int(fitW)) / 2, top = (outH - int(fitH)) / 2;
            const TRect target(left, top, left + int(fitW), top + int(fitH));
            TBitmap& source = work.Bitmap();
            // A return value above 1 counts as a failed drawing.
            if (formats::SmoothDrawPicture(true, false, nullptr, source, &cell->Canvas(), target,
                                           Request.DrawQuality) > 1)
                Result.Failed = true;
        }
        // Stands after the drawing so that it covers both kinds of failure and paints over a
        // half-drawn picture.
        if (Result.Failed) DrawFailure(*cell, ThumbnailFailureText(file, Result.Aborted));
        // Drawn after the picture or failure mark, which would otherwise cover it.
        if (Request.DrawFrame) {
            cell->Canvas().Brush().SetColor(Request.FrameColour);
            cell->Canvas().FrameRect(TRect(0, 0, outW, outH));
        }
        // Ownership passes to Output, so cell must not be used after this line.
        Output.TakeGraphic(std::move(cell));
        // Turns the finished cell as a whole, with its frame and any failure text.
        if (Result.Turned) {
            bool turnedOk = false;
            RotatePicture90(Output, true, turnedOk);
            if (!turnedOk) Result.Failed = true;
        }
    } catch (...) {
        // Boundary: any failure while drawing the cell is the cell's failure mark.
        Result.Failed = true;
    }
    return answer;
}

void ProcessListViewMessages() {
    if (PictureDisplayHooks.RefreshAllListViews) PictureDisplayHooks.RefreshAllListViews();
}

}  // namespace core
