// main_form_show_load.cpp — LoadImageIntoView: a file into the view's source picture through the
// decoded-picture cache, with its thumbnail refreshed, its remembered rotation, the background
// tinted by its dominant colour, the GIF check, its text comment and the placeholder pictures.
#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>

#include "browser/cache/decoded_picture_cache.h"
#include "browser/items/file_data.h"
#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/bitmap_helpers.h"
#include "core/base/display_metrics.h"
#include "core/base/program_globals.h"
#include "core/base/shell_links.h"
#include "core/files/companions.h"
#include "core/files/file_kinds.h"
#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/shared_images.h"
#include "core/ui/window_controls.h"
#include "database/panel/sub_caption.h"
#include "formats/exif/exif_orientation.h"
#include "formats/gif/gif_reader.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_form_show_road.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

constexpr const char* kZoomModeHint =
    "NOTE: Since you are in Zoom mode, you will NOT see any transition effects like fade in/out etc... "
    "Transitions are only displayed if you are NOT in Zoom mode.\r\n\r\nYou can turn Zoom mode off in the "
    "Program Options window.\r\n\r\nThe action button of this hint opens the Program Options window.";

std::string Upper(std::string s) {
    // The cast to unsigned char matters for bytes above 127, as in UTF-8 names, which could
    // otherwise reach toupper as negative numbers.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Gives the part after the last "/", so "/a/b.jpg" becomes "b.jpg". A path without a slash comes
// back whole.
std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// While a load runs: presses on the listed controls (and any wheel turn) are noted and held
// back; a noted press aborts an abortable load and is delivered after it.
class LoadInputWatch : public QObject {
public:
    LoadInputWatch(std::vector<QWidget*> targets, QWidget* cancel)
        : targets_(std::move(targets)), cancel_(cancel) {
        // The filter sits on the application and sees the events of all widgets, so the object
        // should live no longer than the load it guards.
        qApp->installEventFilter(this);
    }
    ~LoadInputWatch() override {
        // The filter goes first, so the held events are not in its way when they arrive. They are
        // posted in the order they came, and posting hands their ownership to Qt. A widget
        // destroyed in the meantime is skipped.
        qApp->removeEventFilter(this);
        for (auto& [target, event] : held_)
            if (target) QCoreApplication::postEvent(target, event.release());
    }
    bool Noted() const { return !held_.empty(); }
    bool CancelPressed() const { return cancelPressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Qt passes input through window objects before it reaches a widget. Those pass unchanged,
        // so one press is not noted twice.
        if (!widget) return false;
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            // The cancel button is tested before the targets and its press goes through, so the
            // button still works as usual while the load learns of it at once.
            if (cancel_ && (widget == cancel_ || cancel_->isAncestorOf(widget))) {
                cancelPressed_ = true;
                return false;
            }
            if (press->button() == Qt::LeftButton && IsTarget(widget)) {
                // Qt keeps the original event just for the time of its delivery, so a copy is
                // stored. Returning true stops the original here.
                held_.emplace_back(widget, std::unique_ptr<QEvent>(press->clone()));
                return true;
            }
        } else if (event->type() == QEvent::Wheel) {
            held_.emplace_back(widget, std::unique_ptr<QEvent>(event->clone()));
            return true;
        }
        return false;
    }

private:
    // A press lands on the innermost child, so a widget anywhere inside a listed control counts as
    // that control.
    bool IsTarget(QWidget* widget) const {
        for (QWidget* t : targets_)
            if (t && (widget == t || t->isAncestorOf(widget))) return true;
        return false;
    }
    std::vector<QWidget*> targets_;
    QWidget* cancel_;
    // The guarded pointer becomes null when its widget is destroyed, which the destructor checks
    // before posting.
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
    bool cancelPressed_ = false;
};

}  // namespace

// The defaults are filled in first and three fields are then replaced by the user's choices. The
// same options are used to ask for a pre-cached picture and for a normal load through the cache.
browser::TCacheLoadOptions TFZarnell1::CurrentLoadOptions() const {
    const ViewLoadOptions o = BuildLoadOptions(LoadChoices);
    browser::TCacheLoadOptions options;
    browser::TCacheFile::DefaultOptions(options);
    options.PcdLevel = o.pcdLevel;
    options.RawMode = o.rawMode;
    options.ForceRawVariant = o.forceRawVariant;
    return options;
}

// On success data points into the view's own record, so it is not the caller's to free. A file
// missing from the list or the view gives false, a null record and no turns.
bool TFZarnell1::GetThumbRotation(const std::string& fileName, browser::TclvFileData*& data,
                                  int& quarterTurns) {
    data = nullptr;
    quarterTurns = 0;
    const int listIndex = LBFileNames->Items().IndexOf(NameOf(fileName));
    if (listIndex < 0 || !CoolListView1) return false;
    const int index = ThumbIndexOf(fileName);
    int dataIndex = -1;
    std::string name;
    browser::TclvFileData* record = nullptr;
    if (index < 0 || !CoolListView1->GetItemFileData(index, record, dataIndex, name) || !record) return false;
    data = record;
    quarterTurns = NormaliseQuarterTurns(record->State.Rotation);
    return true;
}

// Searches the view from the start for an exact match, including case. The name is compared as
// given, without cutting off its folder, and -1 means not found.
int TFZarnell1::ThumbIndexOf(const std::string& fileName) {
    if (!CoolListView1) return -1;
    auto& items = CoolListView1->GetListData();
    for (int i = 0; i < items.Count(); ++i) {
        int dataIndex = -1;
        std::string name;
        items.ItemAt(i, dataIndex, name);
        if (name == fileName) return i;
    }
    return -1;
}

void TFZarnell1::SBAbortRAWClick() {
    // Two flags are needed: the cache watches its own during decoding, while LoadCancelled is
    // looked at after the load and also covers one without a cache. Both are cleared before the
    // next load begins.
    LoadCancelled = true;
    if (core::ImageCache) core::ImageCache->AbortRequested = true;
}

void TFZarnell1::PictureLoadProgress(int stage, const std::string& text, bool abortable, int percent) {
    // This stands before the throttle, so the cursor is reset at the end even if that report is
    // not accepted.
    if (stage == 2) TScreen::Instance().SetCursor(crDefault);
    if (ProgressThrottle.Accept(stage, NowMs())) {
        switch (stage) {
            case 0:
                // The gauge needs the status bar: shown for the load, without a new layout.
                if (!StatusBarShown()) {
                    ShowStatusBar(true);
                    statusBarForLoad_ = true;
                }
                GRaw->SetVisible(true);
                SBAbortRAW->SetVisible(true);
                break;
            case 1:
                // Gauge and button are shown here as well, so they appear even when the first
                // accepted report is one from the middle of the load.
                GRaw->SetVisible(true);
                SBAbortRAW->SetVisible(true);
                GRaw->SetPosition(percent);
                StatusBar1->Panels()[2]->SetText(text);
                break;
            default:
                GRaw->SetVisible(false);
                SBAbortRAW->SetVisible(false);
                // The bar is hidden again only if this load brought it up; one the user had
                // switched on stays.
                if (statusBarForLoad_) ShowStatusBar(false, true, true);
                statusBarForLoad_ = false;
                break;
        }
    }
    // This runs for reports the throttle turned away too, so a cancel is noticed quickly. Handling
    // events is what lets the watch see a press at all. It also lets other handlers run in the
    // middle of the load, so state used after this point may have changed.
    if (stage == 1 && abortable && inputWatch_) {
        QCoreApplication::processEvents();
        auto* watch = static_cast<LoadInputWatch*>(inputWatch_.get());
        if (watch->Noted() || watch->CancelPressed()) SBAbortRAWClick();
    }
}

// Shows one file, or a placeholder when the path is empty, the file is missing or it cannot be
// decoded. The text comment and its font go back through the reference parameters. The numbered
// steps depend on their order: the current file is set before the load, and edit marks, comment
// and zoom values are settled after it.
void TFZarnell1::LoadImageIntoView(TImage* image, const std::string& path, bool& cacheFlag, int mode,
                                   std::string& commentFont, int& commentSize, TStrings& commentLines) {
    // 1. What the placeholder pictures may change is noted first.
    const PlaceholderZoomMemory::Values noted{ProgramOptions().ZoomMode, ProgramOptions().EnlargeToFit};
    // A tag of 0 stands for a real picture and 1 for a placeholder; step 12 reads it to decide
    // about the zoom values.
    image->SetTag(0);
    if (!path.empty()) FileHistory.Add({.text = path});
    std::string resolved = path;
    core::ResolveIfShortcut(resolved, 0);
    const std::string name = NameOf(resolved);
    // The list holds a shortcut under its own name, so the row is looked up by the given path.
    // Reading the file uses the resolved one. For "x.lnk" leading to "y.jpg", the row is that of
    // "x.lnk" and the picture is "y.jpg".
    const int listIndex = path.empty() ? -1 : LBFileNames->Items().IndexOf(NameOf(path));
    // CurrentIndex counts in the play order, which may differ from the row in the list, so the row
    // is translated first.
    Viewer.CurrentIndex = PlayPositionOf(listIndex);
    Loading = true;
    LoadCancelled = false;
    const bool isMovie = !path.empty() && core::IsMovieFile(resolved);
    const bool exists = !path.empty() && QFileInfo::exists(QString::fromStdString(resolved));

    // 2. The movie panel for a movie, the picture view for anything else.
    try {
        if (isMovie && exists) {
            ShowMovieInView(resolved);
        } else {
            HideMoviePanel();
            if (ProgramOptions().ZoomMode && !zoomHintShown_) {
                zoomHintShown_ = true;
                controls::ShowNoviceHint(1, 0, 19, nullptr, this, kZoomModeHint);
            }
        }
    } catch (...) {
        // The movie panel and the zoom hint are decoration of the load: the picture is shown either way.
    }

    // 3. The unsaved comment and the edited picture were offered for saving before the show began
    //    (MayReplaceShownPicture), so that keeping them leaves all of this untouched.

    // 4. The file becomes the current one.
    if (PBase && PBase->Visible()) image->Picture().Assign(static_cast<TGraphic*>(nullptr));
    // Cleared up front, so a missing file or an unreadable comment cannot leave the text of the
    // picture before it.
    commentLines.Clear();
    const TCursor savedCursor = TScreen::Instance().Cursor();
    TScreen::Instance().SetCursor(crHourGlass);
    // Set before the load, so these already name the new file when the load is cancelled, fails or
    // is skipped.
    Viewer.CurrentFile = resolved;
    Viewer.OriginalPath = path;
    Viewer.WasShortcut = Upper(resolved) != Upper(path);

    // 5. Its entry is selected.
    if (listIndex >= 0) {
        // The mode tells where the request came from. Mode 1 leaves the thumbnails alone, mode 0
        // leaves the list alone, and any other mode selects the entry in both.
        const int thumb = mode != 1 ? ThumbIndexOf(resolved) : -1;
        if (thumb >= 0) {
            CoolListView1->SelectIndexOnly(thumb);
            CoolListView1->RevealItem(thumb, {.makeVisibleFirst = false});
        }
        if (mode != 0) LBFileNames->SetItemIndex(listIndex);
    }
    StatusBar1->Panels()[0]->SetText(name);

    // Cleared for movies, placeholders and failed loads as well, otherwise the hint in step 11
    // would speak about an earlier picture.
    LastWasRaw = LastWasPcd = false;
    if (path.empty()) {
        CopyPictureToImage(ImageNoFiles, image);  // 6.
    } else if (!exists) {
        CopyPictureToImage(ImageFNF, image);
    } else if (!isMovie) {
        // 7. The picture itself.
        try {
            auto watch = std::make_unique<LoadInputWatch>(
                std::vector<QWidget*>{PSButtonBar, TVFolders, LBFileNames, CoolListView1}, SBAbortRAW);
            inputWatch_ = std::shared_ptr<QObject>(std::move(watch));
            // Ends the watch however the block is left, also by an exception. Resetting it
            // destroys the watch, which then delivers the held presses.
            struct WatchEnd {
                TFZarnell1& f;
                ~WatchEnd() { f.inputWatch_.reset(); }
            } watchEnd{*this};
            // One round of events lets newer show requests arrive before the costly part. If there
            // is one, this load is skipped and LoadForShow learns of it through staleSkipped.
            QCoreApplication::processEvents();
            if (Shows().DropStaleRequests()) {
                showRoad_->staleSkipped = true;
            } else {
                // Loaded straight into the target: a 24-megapixel picture is copied as little
                // as possible.
                TPicture& picture = image->Picture();
                picture.OnProgress = [this](TGraphic*, TProgressStage stage, std::uint8_t percent, bool,
                                            const TRect&, const std::string& msg) {
                    PictureLoadProgress(static_cast<int>(stage), msg, true, percent);
                };
                // The picture outlives this call, so its progress handler must be taken off on
                // every way out, exceptions included.
                struct ProgressEnd {
                    TPicture& p;
                    ~ProgressEnd() { p.OnProgress = nullptr; }
                } progressEnd{picture};
                browser::TCacheLoadOptions options = CurrentLoadOptions();
                std::array<std::int32_t, 2> native{};
                bool aborted = false;
                // A new block for each load, so a picture without camera data does not keep that
                // of the one before.
                exifBlock_ = std::make_shared<formats::TExifBlock>();
                // The next slide of a running show was made ready while the slide before it was
                // on screen: the cache's own picture, taken over instead of copied.
                std::unique_ptr<PreCachedPicture> ready =
                    core::ImageCache && showRoad_ ? showRoad_->TakePreCached(resolved, options) : nullptr;
                if (ready) {
                    picture.TakeGraphic(std::move(ready->picture));
                    *exifBlock_ = std::move(ready->exif);
                    // The options found during pre-caching replace the requested ones, because
                    // WasRaw and WasPcd are read from them below. Just the picture and the camera
                    // data are moved out; the tint and the fitted copy in ready are still used
                    // later.
                    options = ready->optionsOut;
                    native = ready->native;
                    cacheFlag = true;
                } else if (core::ImageCache) {
                    // A request left over from an earlier cancel would otherwise be taken for one
                    // against this load.
                    core::ImageCache->AbortRequested = false;
                    core::ImageCache->GetPicture(0, 0, native, false, options, resolved, picture, aborted,
                                                 true, *exifBlock_, true, true, false);
                    cacheFlag = true;
                } else {
                    picture.LoadFromFile(resolved);
                }
                if (aborted || LoadCancelled) {
                    // A cancelled load ends silently; the view keeps what it showed.
                    picture.Assign(&Image1->Picture());
                } else {
                    LastWasRaw = options.WasRaw != 0;
                    LastWasPcd = options.WasPcd != 0;
                    TGraphic* g = picture.Graphic();
                    // The throw goes to the handler below, so an empty picture ends as the
                    // bad-file placeholder like any other failed decode.
                    if (!g || g->Width() == 0 || g->Height() == 0) throw std::runtime_error("empty picture");
                    int nw = native[0] > 0 ? native[0] : g->Width(),
                        nh = native[1] > 0 ? native[1] : g->Height();
                    // The native size may be given before the camera's orientation is applied. A
                    // picture of 600 by 800 with a native size of 4000 by 3000 is recorded as 3000
                    // by 4000. A square native size needs no swap.
                    if ((g->Width() > g->Height()) != (nw > nh) && nw != nh) std::swap(nw, nh);
                    // Stored before the remembered rotation is applied, so the thumbnail is made
                    // from the unturned picture while the turn stays in the view's record.
                    StoreViewThumbnail(resolved, picture, nw, nh);
                    const bool turned = ApplyRememberedRotation(image, resolved);
                    // Has to come before the colour search, which reads the raw bits of a bitmap.
                    core::ConvertPictureTo24Bit(picture);
                    // A picture made ready beforehand brings its tint and fitted copy along, but a
                    // turn makes that copy the wrong shape. It is then dropped and the tint is
                    // worked out afresh.
                    if (ready && !turned) {
                        ColourizeMarble(ready->tint.r, ready->tint.g, ready->tint.b);
                        if (ready->fitted)
                            showRoad_->readyFitted = {std::move(ready->fitted), ready->fittedMethod,
                                                      picture.Width(), picture.Height()};
                    } else if (auto* bitmap = dynamic_cast<TBitmap*>(picture.Graphic())) {
                        const RgbColour tint = FindDominantColour(bitmap->Bits(), bitmap->Width(),
                                                                  bitmap->Height(), bitmap->BytesPerLine());
                        ColourizeMarble(tint.r, tint.g, tint.b);
                    }
                    // Comes last, since a GIF without a screen size of its own takes the size of
                    // the loaded picture.
                    CheckGif(resolved, image, listIndex);
                }
            }
        } catch (...) {
            // A picture that cannot be decoded shows the bad-file picture.
            CopyPictureToImage(ImageBadFile, image);
        }
        // 8. The text comment.
        try {
            core::LoadTextComment(resolved, commentLines, commentFont, commentSize);
        } catch (...) {
            // An unreadable comment file shows no comment; the picture is shown all the same.
        }
    }

    // 9. Whatever the load gave, the edits of the picture before it are gone.
    EditKinds.SetEditFlag(core::TFDirty::kAllEdits, false);
    if (SubCaptionMemo1) {
        SubCaptionMemo1->SetstText(TrimTrailingLineBreaks(commentLines.Text()));
        // Has to follow the new text, so that text which was just loaded does not count as an edit
        // waiting to be saved.
        SubCaptionMemo1->SetModified(false);
    }
    FitCommentPanel();
    TScreen::Instance().SetCursor(savedCursor);

    // 10. The shutter click for a picture (heard to its end before a voice memo), then the
    //     voice memo, or the folder music.
    if (!resolved.empty() && !core::IsMovieFile(resolved)) {
        std::string memo;
        // Looked up before any sound, because a memo decides how the click is played. A missing
        // file gets no click, but its memo or the music is still tried.
        const bool hasMemo = FindVoiceMemo(resolved, memo);
        if (exists) {
            if (hasMemo)
                PlayProgramSoundNow("CameraClick", false);
            else
                PlayProgramSound("CameraClick");
        }
        PlayVoiceMemoOrMusic(resolved, memo);
    }

    // 11. Done; RAW and PCD pictures explain their loading qualities once.
    Loading = false;
    if (LastWasRaw || LastWasPcd) ShowLoadingQualityHint(LastWasPcd);

    // 12. A real picture gives back the zoom values a placeholder put aside.
    if (image->Tag() == 0) {
        // Catches graphics that missed the conversion above, such as the one a cancelled load
        // takes back from the view.
        if (TGraphic* g = image->Picture().Graphic(); g && dynamic_cast<TBitmap*>(g) == nullptr)
            core::ConvertPictureTo24Bit(image->Picture());
    }
    // The values noted in step 1 are compared with the present ones, which shows what a
    // placeholder has changed. An empty result leaves that option as it is.
    const auto restore = ZoomMemory.AfterLoad(image->Tag() == 1, noted,
                                              {ProgramOptions().ZoomMode, ProgramOptions().EnlargeToFit});
    if (restore.zoom) ProgramOptions().SetZoomMode(*restore.zoom);
    if (restore.enlarge) ProgramOptions().SetEnlargeToFit(*restore.enlarge);
    LBFileNames->Invalidate();
}

// Hands the picture and its details to the thumbnail store, if one is installed. The width and
// height recorded are the native ones, which can be larger than those of the picture as decoded.
void TFZarnell1::StoreViewThumbnail(const std::string& file, TPicture& picture, int nativeWidth,
                                    int nativeHeight) {
    auto& hooks = core::PictureDisplayHooks;
    if (!hooks.StoreThumbnail) return;
    core::TPictureImageInfo info;
    info.Header.Width = nativeWidth;
    info.Header.Height = nativeHeight;
    std::int64_t size = 0;
    std::int32_t date = -1;
    int attr = -1;
    core::GetFileSizeDateAttr(file, size, date, attr, 0);
    // The header holds the size in 32 bits, so larger files are cut to the highest value. A file
    // of 5368709120 bytes is recorded as 2147483647; a plain cast would turn it into 1073741824.
    info.Header.Size = static_cast<std::int32_t>(std::min<std::int64_t>(size, 0x7FFFFFFF));
    info.Header.Date = date;
    // A picture without camera data leaves the summary at its starting values.
    if (exifBlock_ && hooks.ReadExifSummary && !exifBlock_->Data.empty())
        hooks.ReadExifSummary(exifBlock_->Data.data(), static_cast<std::int32_t>(exifBlock_->Data.size()),
                              info.Exif);
    try {
        hooks.StoreThumbnail(file, picture, info);
    } catch (...) {
        // Storing the thumbnail is an extra: a failure leaves the cache without it.
    }
}

// True tells the caller that copies made ready for the unturned picture no longer apply. False
// means nothing was turned: the option is off, there is no record or turn, or the picture is not a
// bitmap.
bool TFZarnell1::ApplyRememberedRotation(TImage* image, const std::string& file) {
    browser::TclvFileData* data = nullptr;
    int turns = 0;
    // The order of the tests matters, because GetThumbRotation fills in the turns that the last
    // one looks at.
    if (!ProgramOptions().RotationMemory || !GetThumbRotation(file, data, turns) || turns == 0) return false;
    core::ConvertPictureTo24Bit(image->Picture());
    auto* bitmap = dynamic_cast<TBitmap*>(image->Picture().Graphic());
    if (!bitmap) return false;
    // The turns are made on a copy, so a failure at the second of two leaves the shown picture
    // whole and not half turned.
    TBitmap turned;
    turned.Assign(bitmap);
    // The sign gives the direction and the amount gives the number of quarter turns: 2 makes two
    // one way, -1 a single one the other way.
    for (int i = 0; i < std::abs(turns); ++i) {
        bool ok = false;
        formats::RotateBitmapQuarter(turns > 0, ok, turned);
        if (!ok) {
            core::ShowImageTooLargeError();
            return true;  // the picture stays unturned (a bitmap copy of it)
        }
    }
    image->Picture().Assign(&turned);
    return true;
}

void TFZarnell1::CheckGif(const std::string& file, TImage* image, int listIndex) {
    // The length is tested first, because a name of three characters would make the unsigned start
    // position wrap to a huge number and substr would throw.
    if (Upper(file).size() < 4 || Upper(file).substr(file.size() - 4) != ".GIF") return;
    formats::TGifGraphics gif;
    gif.CheckGifFile(file);
    GifWidth = gif.ScreenWidth() ? gif.ScreenWidth() : image->Picture().Width();
    GifHeight = gif.ScreenHeight() ? gif.ScreenHeight() : image->Picture().Height();
    // Posted, so the player opens after this load has finished. The list row goes along and is -1
    // for a file that is not in the list.
    if (gif.IsAnimated()) PostMessage(this, msg::OpenGifPlayer, 0, listIndex);
}

}  // namespace mainwindow
