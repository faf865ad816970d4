// thumbnail_building.cpp — the list's thumbnail building: one item's rendered cell from a
// placeholder, the thumbnail caches or the file, and the background scan's steps.
#include "browser/list/thumbnail_building.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "browser/items/header_scan.h"
#include "browser/list/cool_list_view.h"
#include "browser/thumbs/placeholders.h"
#include "browser/thumbs/thumbnail_front_end.h"
#include "browser/thumbs/thumbnail_loading.h"
#include "core/base/bitmap_helpers.h"
#include "core/base/drive_guard.h"
#include "core/base/text_helpers.h"
#include "core/files/file_kinds.h"
#include "core/ui/question_dialog.h"
#include "core/ui/size_fitting.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/forms.h"

namespace browser {

namespace {

// Measured from one build's start to the next and compared with >, so a gap of exactly 333 ms
// still belongs to the same operation.
constexpr std::uint32_t kLengthyGap = 333;   // ms between builds that count as one operation
constexpr std::uint32_t kProgressGap = 332;  // ms between progress reports passed on
constexpr int kKeptChecksPerPass = 200;      // kept cells checked in one idle pass

// Returned by reference so that the setter and BuildTicks share one object. An empty function
// means the system tick count is used.
std::function<std::uint32_t()>& ClockOverride() {
    static std::function<std::uint32_t()> clock;
    return clock;
}

// The picture takes ownership of the graphic it is given, so the caller's bitmap, often a local,
// is copied first.
void TakeBitmap(TPicture& picture, const TBitmap& bitmap) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(&bitmap);
    picture.InstallGraphic(std::move(copy), false);
}

void LoadPlaceholder(int kind, TPicture& L) {
    auto bitmap = std::make_unique<TBitmap>();
    LoadFileTypeBitmap(kind, *bitmap);
    L.InstallGraphic(std::move(bitmap), false);
}

// L reduced to the size it is shown at in the cell, with the sides exchanged when `turned`
// (a quarter turn follows), as a 24-bit bitmap.
void ReduceForTurn(TPicture& L, int cellW, int cellH, bool turned) {
    const int w = std::abs(L.Width()), h = std::abs(L.Height());
    // The fit is done on the sides as they will be after the turn, then exchanged back. A 400x300
    // picture for a 100x80 cell is fitted as 300x400, giving 60x80, so it is drawn here at 80x60
    // and the quarter turn makes it 60x80.
    std::uint32_t fw = 0, fh = 0;
    core::FitSizeKeepAspect(std::uint32_t(turned ? h : w), std::uint32_t(turned ? w : h),
                            std::uint32_t(cellW), std::uint32_t(cellH), fw, fh);
    const int dw = int(turned ? fh : fw), dh = int(turned ? fw : fh);
    TBitmap reduced(dw, dh, pf24bit);
    formats::SmoothDrawPicture(true, false, nullptr, L.Bitmap(), &reduced.Canvas(), TRect(0, 0, dw, dh),
                               formats::kDrawSmoothAlways);
    TakeBitmap(L, reduced);
}

// Placeholder `kind` fitted into a third of the cell, copied to a top corner.
void DrawMark(TBitmap& cell, int kind, bool right) {
    TBitmap mark;
    LoadFileTypeBitmap(kind, mark);
    // A missing placeholder leaves the cell as it is and keeps empty sides out of the fit below.
    if (mark.Empty()) return;
    std::uint32_t fw = 0, fh = 0;
    // A cell less than three pixels wide or high would give a zero box, hence the minimum of 1. In
    // a 150x120 cell the box is 50x40, so a 100x100 mark becomes 40x40 and, on the right, starts
    // at 110.
    core::FitSizeKeepAspect(std::uint32_t(mark.Width()), std::uint32_t(mark.Height()),
                            std::uint32_t(std::max(1, cell.Width() / 3)),
                            std::uint32_t(std::max(1, cell.Height() / 3)), fw, fh);
    const int left = right ? cell.Width() - int(fw) : 0;
    formats::SmoothDrawPicture(true, false, nullptr, mark, &cell.Canvas(),
                               TRect(left, 0, left + int(fw), int(fh)), formats::kDrawSmoothAlways);
}

}  // namespace

std::uint32_t BuildTicks() {
    return ClockOverride() ? ClockOverride()() : GetTickCount();
}

// Passing an empty function brings back the system tick count.
void SetBuildClockForTesting(std::function<std::uint32_t()> clock) {
    ClockOverride() = std::move(clock);
}

std::string ThumbnailFailureMessage(const std::string& FileName) {
    // The drive is asked about first, so that an empty drive is named as the cause and not
    // reported as an unavailable image.
    if (core::IsDriveNotReady(FileName)) {
        std::string drive = DriveRootOf(FileName);
        // A root such as "E:/" is shown as "E:", while a lone "/" is kept because nothing would be
        // left of it.
        if (drive.size() > 1 && drive.back() == '/') drive.pop_back();
        return "  Drive " + drive + "  \r  Empty!  ";
    }
    if (core::DoesFileExist(FileName)) return "  IMAGE  \r  PROBLEM!  ";
    return "  IMAGE  \r  NOT  \r  AVAILABLE!  ";
}

bool ShowThumbnailErrorMessage() {
    const std::string text =
        "Error in thumbnailing photo(s). Image may be too LARGE in dimension, OR image corrupted. These "
        "images will "
        "appear as BLANK in the Thumbnail list. Try exiting other programs or re-booting to see if that "
        "helps."
        "\r\r"
        "NOTE: On older Windows Win95/98 it's possible that a RESTART will fix the problem. WinNT, Win2000, "
        "XP do "
        "NOT have this problem."
        "\r\r"
        "So, if you see thumbnails that are blank, and you expected images to appear, then these are the "
        "ones that "
        "simply couldn't be thumbnailed!"
        "\r\r"
        "Please click CANCEL if you do NOT want to see this message anymore during this session.";
    // BuildItemThumbnail keeps this result as its flag for showing the message again, so any
    // answer other than OK silences it.
    return core::AskMessageDlg(text, core::mtError, core::mbOK | core::mbCancel) == mrOk;
}

// ---- One thumbnail ---------------------------------------------------------------------------

bool TCoolListView::BuildThumbnail(TclvFileData& Record, const TThumbnailRequest& request, TBitmap& Picture) {
    // The result says only whether a rotation failed. A thumbnail that could not be made is
    // reported through the record instead, with StoreOffset and StoreLength set to -1.
    const std::string& FileName = request.fileName;
    const std::string& OriginalName = request.originalName;
    const int CellWidth = request.cellWidth, CellHeight = request.cellHeight;
    const bool DiskHasRoom = request.diskHasRoom, AutoRotate = request.autoRotate;
    bool ErrorFlag = false;
    // Decided from the original name, because the resolving step below works on `file` and the
    // shortcut mark must still be drawn for the target's picture.
    const bool isShortcutItem = IsShortcutName(OriginalName) && allowShortCuts_;
    std::string file = FileName;
    ResolveItemShortcut(allowShortCuts_, &Record, file);
    // While this stays true, the fit uses the sides from the file header and not those of the
    // loaded picture, which a scaled JPEG load makes smaller. Every branch that takes a
    // placeholder or a cached picture turns it off.
    bool useHeaderSize = IsJpegName(file);

    const std::uint32_t now = BuildTicks();
    bool lengthy = false;
    // The first build has no earlier start to compare with, hence buildStarted_. For builds
    // starting at 1000, 1200 and 1600 ms, the first and third announce an operation; the second
    // comes only 200 ms after the first.
    if (clvOnLengthyOperationStart &&
        (!buildStarted_ || core::TickDiff(lastBuildStart_, now) > kLengthyGap)) {
        clvOnLengthyOperationStart(this);
        lengthy = true;
    }
    buildStarted_ = true;
    lastBuildStart_ = now;

    bool ok = true;
    const int cellW = std::max(1, CellWidth), cellH = std::max(1, CellHeight);

    TPicture L;
    // The last tick is a member, so the limit holds across builds too. Reports that come too soon
    // are dropped without moving the tick; otherwise a steady stream of them would never let one
    // through.
    L.OnProgress = [this](TGraphic* sender, TProgressStage stage, std::uint8_t percent, bool redraw,
                          const TRect& r, const std::string& msg) {
        const std::uint32_t t = BuildTicks();
        if (!clvOnProgress || core::TickDiff(lastProgressTick_, t) <= kProgressGap) return;
        lastProgressTick_ = t;
        clvOnProgress(sender, stage, percent, redraw, r, msg);
    };

    // Runs before the source is chosen, since the cache lookups are handed Record.Info and the fit
    // may need the header's sides.
    ScanPictureHeader(file, Record);
    int hw = Record.Info.Width, hh = Record.Info.Height;
    auto takePlaceholderSize = [&] {
        Record.Info.Width = hw = L.Width();
        Record.Info.Height = hh = L.Height();
    };

    // The source.
    const bool movie = core::IsMovieFile(file);
    // skipCache is handed to both cache lookups, and the load branch reads it afterwards to choose
    // its width.
    bool skipCache = true, tooSmall = false;
    // The order of the branches matters. Movies never reach the picture loader: one without a
    // cached thumbnail gets the placeholder at once, and one that both caches then fail to deliver
    // gets it in the later movie branch.
    if (IsSoundFile(file)) {
        LoadPlaceholder(ftbSound, L);
        takePlaceholderSize();
        useHeaderSize = false;
    } else if (movie && !IsThumbnailCached(file, true)) {
        LoadPlaceholder(ftbMovie, L);
        takePlaceholderSize();
        useHeaderSize = false;
    } else if (!core::IsDriveNotReady(file) && core::DirectoryExists(file)) {
        // The readiness test comes first in the condition, so the folder test is not tried on a
        // drive that is not ready.
        LoadPlaceholder(ftbFolder, L);
        takePlaceholderSize();
        useHeaderSize = false;
    } else if (TCache_Thumbs* main = MainThumbnailCache();
               main && main->Get(file, &L, cellW, cellH, CacheBoxWidth(), CacheBoxHeight(), Record.Info,
                                 Record.Exif, false, false, nullptr, skipCache, tooSmall)) {
        // The cached picture's own sides are used for the fit. A rotation already set in the
        // record wins over the one that came with the entry.
        useHeaderSize = false;
        // A rotation remembered in an earlier run comes back with the entry.
        if (Record.State.Rotation == 0) Record.State.Rotation = RememberedTurns(Record.Info);
    } else if (LoadFromCDCache(file, &L, cellW, cellH, CacheBoxWidth(), CacheBoxHeight(), Record.Info,
                               Record.Exif, false, false, nullptr, skipCache, tooSmall)) {
        useHeaderSize = false;
    } else if (movie) {
        // Unlike the earlier movie branch, this one leaves the size in the record alone instead of
        // replacing it with the placeholder's.
        LoadPlaceholder(ftbMovie, L);
        useHeaderSize = false;
    } else {
        // A picture that will not be cached need only be as wide as the cell; one that will be
        // cached is loaded for the cache box, which serves other cell sizes as well.
        const int want = skipCache ? cellW : CacheBoxWidth();
        const TThumbnailLoadResult loaded =
            LoadPictureForThumbnail({.fileName = file,
                                     .wantWidth = want,
                                     .useJpegScale = useHeaderSize,
                                     .rawHandler = DefaultRawSettingsHandler()},
                                    L, Record.Exif);
        useHeaderSize = loaded.useJpegScale;
        if (loaded.loaded) {
            // A fullWidth of -1 means the loader reported no full size, for height as well, and
            // the loaded picture's own sides are taken.
            Record.Info.Width = loaded.fullWidth != -1 ? loaded.fullWidth : L.Width();
            Record.Info.Height = loaded.fullWidth != -1 ? loaded.fullHeight : L.Height();
        } else {
            ok = false;
        }
        if (!allowLargeThumbnails_ || !ok) skipCache = true;
        // Stored before any turning below, so the cache holds the unturned picture and the turns
        // are applied again at each build.
        if (ok)
            StoreThumbnail(file, &L, Record.Info, Record.Exif, loaded.previewUsed ? 0 : 1, CacheBoxWidth(),
                           CacheBoxHeight(), skipCache);
    }

    // The remembered rotation, unless it fights the automatic turn.
    if (rotationMemory_ && ok) {
        const int r = NormalizedRotation(&Record);
        const bool mismatch = OrientationMismatch(cellW, cellH, Record);
        const bool odd = (r % 2) != 0;
        // With automatic turning on, a remembered quarter turn (r = 1) is applied only when there
        // is a mismatch, and a half turn (r = 2) only when there is none. Otherwise the automatic
        // turn below would work against it.
        if (r != 0 && (!AutoRotate || mismatch == odd)) {
            // Reducing first means the turns handle only cell-sized pictures, not full-sized ones.
            ReduceForTurn(L, cellW, cellH, odd);
            for (int i = 0; i < std::abs(r); ++i) {
                bool done = false;
                core::RotatePicture90(L, r > 0, done);
                if (!done) ErrorFlag = true;
                // Keeps the header's sides in step with the picture: one turn makes 640x480 into
                // 480x640, and two bring it back.
                std::swap(hw, hh);
            }
        }
    }

    int sw = useHeaderSize ? hw : std::abs(L.Width());
    int sh = useHeaderSize ? hh : std::abs(L.Height());
    if (AutoRotate && ok) {
        const int lw = std::abs(L.Width()), lh = std::abs(L.Height());
        // Works on the picture as the remembered rotation left it. A 300x400 picture in a 160x120
        // cell is turned; a square picture or a square cell never causes a turn.
        if ((cellW > cellH && lh > lw) || (cellH > cellW && lw > lh)) {
            ReduceForTurn(L, cellW, cellH, true);
            bool done = false;
            core::RotatePicture90(L, true, done);
            if (!done) ErrorFlag = true;
            std::swap(sw, sh);
        }
    }
    std::uint32_t fw = 0, fh = 0;
    // The minimum of 1 keeps a zero side, as from a header that gave no size, out of the fit.
    core::FitSizeKeepAspect(std::uint32_t(std::max(sw, 1)), std::uint32_t(std::max(sh, 1)),
                            std::uint32_t(cellW), std::uint32_t(cellH), fw, fh);
    // Centres the picture: one fitted to 120x120 in a 160x120 cell starts at 20, 0.
    const int left = (cellW - int(fw)) / 2, top = (cellH - int(fh)) / 2;
    const TRect dest(left, top, left + int(fw), top + int(fh));

    // A load that gave nothing, or failed, is shown as the red error cell.
    bool failed =
        !ok || (Record.Info.Width != 1 && Record.Info.Height != 1 && L.Width() == 1 && L.Height() == 1);

    // The cell is filled black first, and this shows as bars wherever the fitted picture does not
    // reach.
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(cellW, cellH);
    Picture.Canvas().Brush().SetColor(clBlack);
    Picture.Canvas().Brush().SetStyle(bsSolid);
    Picture.Canvas().FillRect(TRect(0, 0, cellW, cellH));
    // A result above 1 from the drawing counts as a failure, so even a picture that loaded well
    // can end as the error cell.
    if (!failed && formats::SmoothDrawPicture(true, false, nullptr, L.Bitmap(), &Picture.Canvas(), dest,
                                              formats::kDrawSmoothAlways) > 1)
        failed = true;
    if (failed) {
        Picture.Canvas().Brush().SetColor(clRed);
        Picture.Canvas().FillRect(TRect(0, 0, cellW, cellH));
        DrawFittedText(Picture.Canvas(), TRect(0, 0, cellW, cellH), ThumbnailFailureMessage(file), false,
                       false);
        // A failed drawing leaves ok true up to here; clearing it keeps the red cell out of the
        // store.
        ok = false;
    }

    // The frame: white at the edge, black inside it.
    Picture.Canvas().Brush().SetColor(clWhite);
    // Drawn after the picture or message, so the two frames cover the outer two pixels of the
    // cell.
    Picture.Canvas().FrameRect(TRect(0, 0, cellW, cellH));
    Picture.Canvas().Brush().SetColor(clBlack);
    Picture.Canvas().FrameRect(TRect(1, 1, cellW - 1, cellH - 1));

    try {
        // The marks sit in opposite corners, so an animated item reached through a shortcut can
        // show both.
        if (Record.Info.Animated) DrawMark(Picture, ftbMovie, false);
        if (isShortcutItem) DrawMark(Picture, ftbShortcut, true);
    } catch (...) {
        // The movie and shortcut marks are decoration: a mark that cannot be drawn leaves the thumbnail
        // without it.
    }

    // Written under the name the caller gave, not the shortcut's target, and only for a cell that
    // was really drawn.
    if (DiskHasRoom && ok) store_->WriteStoreEntry(Record, FileName, Picture);
    if (failed) Record.StoreOffset = Record.StoreLength = -1;
    // Only the build that announced the start announces the end, so the two events stay paired.
    if (lengthy && clvOnLengthyOperationEnd) clvOnLengthyOperationEnd(this);
    return ErrorFlag;
}

// The returned bitmap stays owned by the view and is overwritten by the next build, so callers
// must not free it or hold on to it. Null means the store is not prepared, there is no build
// bitmap, or there is no such item.
TBitmap* TCoolListView::BuildItemThumbnail(int Index) {
    TclvFileData* record = nullptr;
    int dataIndex = -1;
    std::string name;
    if (!store_->Prepared() || !buildPicture_) return nullptr;
    record = items_.ItemAt(Index, dataIndex, name);
    if (!record) return nullptr;
    // The store's own cell size comes before the layout's, so that a new cell matches those
    // already kept.
    const TBitmap* cell = store_->CellBitmap();
    const int w = cell ? cell->Width() : layout_.CellBitmapWidth;
    const int h = cell ? cell->Height() : layout_.CellBitmapHeight;
    // Asked once, so that writing the cell and marking the record below rest on the same answer.
    const bool room = TempDriveHasRoom();
    const bool errorFlag = BuildThumbnail(*record,
                                          {.fileName = name,
                                           .originalName = name,
                                           .cellWidth = w,
                                           .cellHeight = h,
                                           .diskHasRoom = room,
                                           .autoRotate = autoRotate_},
                                          *buildPicture_);
    if (errorFlag && showThumbnailErrors_) showThumbnailErrors_ = ShowThumbnailErrorMessage();
    // Without room the cell was not written, so the item stays marked and is not listed as failed,
    // which lets the scan try it again. With room, a failed build keeps its old mark and is
    // listed, which stops the scan from retrying it endlessly.
    if (record->StoreOffset != -1) record->Rebuild = room ? 0 : 1;
    // With room on the temporary drive an item still marked could not be built or stored.
    NoteBuildResult(dataIndex, !(room && record->Rebuild));
    return buildPicture_.get();
}

// ---- The background scan ---------------------------------------------------------------------

void TCoolListView::ScanNextItems() {
    // Each call does a small piece of work: it returns after one build, after 200 kept cells have
    // been checked, or when nothing is left. The position is a member, so the next call carries on
    // from there.
    int checked = 0;
    while (scanPosition_ != -1) {
        bool pause = false;
        // The list may have become shorter since the last call; a position past the end falls
        // through to the wrap below.
        if (scanPosition_ < items_.Count()) {
            int dataIndex = -1;
            std::string name;
            TclvFileData* record = items_.ItemAt(scanPosition_, dataIndex, name);
            const bool verify = record && !record->Rebuild && checkKeptCells_;
            // Resolved only when the name will be used, so that the cache check and the scanning
            // event get the shortcut's target.
            if (verify || (record && record->Rebuild && !BuildFailedSinceFill(dataIndex)))
                ResolveItemShortcut(allowShortCuts_, record, name);
            if (verify) {
                // A kept cell stands while the main cache's thumbnail of the file checks out; one
                // the cache lost, or whose file changed, is built again (and stored again).
                if (!VerifyCachedThumbnail(name))
                    record->Rebuild = 1;
                else
                    pause = ++checked >= kKeptChecksPerPass;
            }
            // Tested again because the check above may just have marked the record.
            if (record && record->Rebuild && !BuildFailedSinceFill(dataIndex)) {
                BuildItemThumbnail(scanPosition_);
                if (clvOnScanning) clvOnScanning(name, scanPosition_);
                // Repainted only when the mark was cleared; an item still marked has no newly
                // stored cell to show.
                if (!record->Rebuild) UpdateItems(scanPosition_, scanPosition_);
                pause = true;
            }
        }
        // Moved on before the pause is honoured, or the next call would take the same item again.
        ++scanPosition_;
        if (scanPosition_ >= items_.Count()) {
            // Kept cells are checked up to the first time the end is reached. After that the scan
            // jumps to the first item still marked, such as one before the point where the scan
            // began, or to -1, which ends it.
            checkKeptCells_ = false;
            scanPosition_ = NextItemToBuild(0);
        }
        if (scanPosition_ == -1 && clvOnScanningDone) clvOnScanningDone(this);
        if (pause) return;
    }
}

// Takes and returns positions in display order, while the marks and the failed list go by data
// index. Order entries that point outside Data are skipped, and -1 means nothing is left to build.
int TCoolListView::NextItemToBuild(int FromIndex) const {
    for (int i = std::max(0, FromIndex); i < items_.Count(); ++i) {
        const auto dataIndex = items_.Order[static_cast<std::size_t>(i)];
        if (dataIndex < 0 || static_cast<std::size_t>(dataIndex) >= items_.Data.size()) continue;
        if (items_.Data[static_cast<std::size_t>(dataIndex)].Rebuild && !BuildFailedSinceFill(dataIndex))
            return i;
    }
    return -1;
}

void TCoolListView::RescanItem(int Index, bool Quick) {
    int dataIndex = -1;
    std::string name;
    TclvFileData* record = items_.ItemAt(Index, dataIndex, name);
    if (!record) return;
    ResolveItemShortcut(allowShortCuts_, record, name);
    ScanPictureHeader(name, *record);
    // The picture itself is loaded only when the header gave no width and the caller has time for
    // it. A width of 20 is enough, since only the full size is wanted.
    if (Quick || record->Info.Width > 0) return;
    TPicture picture;
    const TThumbnailLoadResult loaded = LoadPictureForThumbnail(
        {.fileName = name, .wantWidth = 20, .rawHandler = DefaultRawSettingsHandler()}, picture,
        record->Exif);
    record->Info.Width = loaded.fullWidth != -1 ? loaded.fullWidth : std::abs(picture.Width());
    record->Info.Height = loaded.fullWidth != -1 ? loaded.fullHeight : std::abs(picture.Height());
}

void TCoolListView::RestartScanNear(int StartIndex, int EndIndex) {
    // A finished scan is not started again from here.
    if (scanPosition_ == -1) return;
    // Goes back one visible range and a little more, so items just above the view are built too.
    // For 40 to 59 the scan resumes at 40 - 19 - 2 = 19.
    scanPosition_ = std::max(0, StartIndex - (EndIndex - StartIndex) - 2);
}

// The binary search relies on failedBuilds_ being sorted, which NoteBuildResult maintains.
bool TCoolListView::BuildFailedSinceFill(int DataIndex) const {
    return std::binary_search(failedBuilds_.begin(), failedBuilds_.end(), DataIndex);
}

void TCoolListView::NoteBuildResult(int DataIndex, bool Built) {
    // Gives either the entry itself or the place where it belongs. With 2, 5, 9 listed, a failure
    // of 7 goes in before 9, and repeating it adds no duplicate.
    const auto it = std::lower_bound(failedBuilds_.begin(), failedBuilds_.end(), DataIndex);
    const bool listed = it != failedBuilds_.end() && *it == DataIndex;
    // Erasing invalidates the iterator, but the insertion below needs the opposite value of Built,
    // so at most one of the two runs.
    if (Built && listed) failedBuilds_.erase(it);
    if (!Built && !listed) failedBuilds_.insert(it, DataIndex);
}

}  // namespace browser
