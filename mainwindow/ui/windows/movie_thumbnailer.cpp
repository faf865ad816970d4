// movie_thumbnailer.cpp — the movie thumbnail offer and the "Movie Clips Thumbnails" window.
#include "mainwindow/ui/windows/movie_thumbnailer.h"

#include <algorithm>

#include "browser/list/cool_list_view.h"
#include "browser/list/list_processing.h"
#include "browser/thumbs/placeholders.h"
#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_status_bar.h"
#include "core/files/file_kinds.h"
#include "core/pictures/picture_display.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/media/bad_movies.h"
#include "mainwindow/media/movie_player.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace mainwindow {

namespace {

// Decides which movies lack a thumbnail, offers to make them, and runs the window that does it. A
// list of files is filtered through the movie, bad-movie and cache tests; the window then checks
// that the ticked movies can play, grabs a frame from each, stores it and reports the counts. One
// index addresses a movie in movies_, in the check list and in the thumbnail list, so the three
// must keep the same order. The run works on the UI thread and pumps messages itself, which is how
// a click on Cancel reaches it through cancelled_.
constexpr UINT kValidateMessage = WM_USER + 1;

// Returns what follows the last slash, or the whole text if there is none: "/films/a.avi" gives
// "a.avi".
std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The hook may be unset; the movie then counts as not cached.
bool HasCachedThumbnail(const std::string& file) {
    const auto& hooks = core::PictureDisplayHooks;
    return hooks.IsThumbnailCached && hooks.IsThumbnailCached(file, true);
}

// The run's first start in a program run shows the lock-up warning.
bool& WarnedThisRun() {
    // Lives as long as the process, not the window, so opening a second window does not bring the
    // warning back. The function returns a reference so that the caller can set it.
    static bool warned = false;
    return warned;
}

}  // namespace

// True for a movie that is not on the bad list and has no cached picture, provided that a
// thumbnail cache exists. Without that last condition every good movie would look uncached, and
// the offer would come up with nowhere to keep the result.
bool MovieNeedsThumbnail(const std::string& file) {
    const auto& hooks = core::PictureDisplayHooks;
    if (!core::IsMovieFile(file) || IsBadMovie(file)) return false;
    if (!hooks.ThumbnailCacheExists || !hooks.ThumbnailCacheExists()) return false;
    return !HasCachedThumbnail(file);
}

bool AnyMovieNeedsThumbnail(const std::vector<std::string>& files) {
    return std::any_of(files.begin(), files.end(),
                       [](const std::string& f) { return MovieNeedsThumbnail(f); });
}

// Tests movies only until one proves playable; after that the rest are counted untested, which
// spares opening every file just to make an offer. With A unplayable, B playable and C unplayable,
// A gives unplayable 1, B gives needing 1, and C is not tested and makes needing 2. Hence needing
// stays 0 only if no candidate passed. An empty canPlay counts every candidate as playable.
MovieOfferCount CountMoviesForOffer(const std::vector<std::string>& files,
                                    const std::function<bool(const std::string&)>& canPlay) {
    MovieOfferCount count;
    bool playableFound = false;
    for (const auto& file : files) {
        if (!MovieNeedsThumbnail(file)) continue;
        if (!playableFound) {
            if (canPlay && !canPlay(file)) {
                ++count.unplayable;
                count.lastUnplayable = file;
                continue;
            }
            playableFound = true;
        }
        ++count.needing;
    }
    return count;
}

// Returns true only when the user accepts the offer. The bad-movie notice appears only when not
// one candidate could be played, and it names the last one tried; a mix of good and bad movies
// leads to the offer alone.
bool AskToThumbnailMovies(const std::vector<std::string>& files) {
    const MovieOfferCount count = CountMoviesForOffer(files, CanPlayMovieFile);
    if (count.needing > 0) {
        return core::ShowMultiAsk(
                   "FOUND MOVIES...",
                   std::to_string(count.needing) +
                       " Movie clip(s) don't have thumbnails. It is recommended that you thumbnail them.",
                   "Movie clips by default have a SINGLE image of a movie camera as their thumbnail. To get "
                   "a "
                   "better idea of what the movie is about, you can take a frame from the movie and use it "
                   "as the "
                   "thumbnail image that appears across the top of K7 - Tolvaro.\r\rNOTE: Thumbnailing the "
                   "movies "
                   "can take a few seconds for each movie.",
                   core::mtConfirmation, 2, "+&Thumbnail Movies", "-&Don't thumbnail movies") == 1;
    }
    if (count.unplayable > 0)
        core::ShowMultiAsk("FOUND BAD MOVIES...",
                           "The following movie has been determined to be either corrupted or not in a valid "
                           "format for K7 - Tolvaro to play.\r\r" +
                               count.lastUnplayable,
                           "", core::mtWarning, 1, "-&Ok");
    return false;
}

// Only builds the texts; StartThumbnailing shows them in this order. When thumbnailed equals
// total, which includes 0 of 0, there is a single success message. Otherwise a warning comes
// first, followed by a second one if shortOnes is above 0: total 5, thumbnailed 3 and shortOnes 1
// give two messages.
std::vector<DialogText> ThumbnailRunMessages(const ThumbnailRunCounts& c) {
    std::vector<DialogText> out;
    if (c.thumbnailed == c.total) {
        out.push_back({"FINISHED...", "Movie thumbnailing is completed.",
                       "There were " + std::to_string(c.total) +
                           " movies to thumbnail and they all were processed successfully.",
                       core::mtInformation});
        return out;
    }
    out.push_back({"FINISHED...", "Not all movies were thumbnailed.",
                   "There were " + std::to_string(c.total) + " movie file(s) to thumbnail. " + "\r" +
                       std::to_string(c.thumbnailed) + " movie(s) were thumbnailed." + "\r" +
                       std::to_string(c.placeholders) + " movie(s) couldn't be thumbnailed." + "\r" +
                       std::to_string(c.total - c.thumbnailed) +
                       " movie(s) were skipped either because you CANCELED the operation, or because there "
                       "was a problem in "
                       "thumbnailing the particular files." +
                       "\r" + "\r" +
                       "NOTE: You can RE-THUMBNAIL the movies when you use the REFRESH option on the folder "
                       "and select to "
                       "clear the thumbnail cache for the folder.",
                   core::mtWarning});
    if (c.shortOnes > 0)
        out.push_back(
            {"Problem...",
             std::to_string(c.shortOnes) +
                 " movie(s) were not thumbnailed. They were less than 3 seconds, OR contained some "
                 "corruption.",
             "Real short movie clips can not be thumbnailed. Also movies that have some garbage in them "
             "MAY not be able to get thumbnailed.\r\rNOTE: Garbage would appear as wierd looking blocky "
             "colors appearing in the movie OR maybe real JERKY playing of the movie.",
             core::mtWarning});
    return out;
}

// Wraps the guarded grab with the two outcomes that need extra work: a cancel, and a movie without
// a usable frame. The window uses it as its default Grab.
MovieGrab GrabMovieThumbnail(const std::string& file, const MovieGrabCancel& cancelled) {
    MovieGrab grab = GrabMovieFrameGuarded(file, cancelled);
    // Asked again after the grab, because the user may have cancelled while it ran. This has to
    // precede the placeholder step, or a cancelled movie would be given the stock picture.
    if (cancelled && cancelled()) {
        grab.success = false;  // a cancelled grab stores nothing
        return grab;
    }
    // A failed grab, or one that asks for a placeholder, gets the general movie picture in place
    // of a frame.
    if (!grab.success || grab.placeholder) {
        TBitmap movie;
        browser::LoadFileTypeBitmap(browser::ftbMovie, movie);
        UseMoviePlaceholder(grab, movie);
    }
    return grab;
}

// Keeps the size and replaces only the position. A 520 by 640 window at (100, 50) with a work area
// starting at (0, 24) becomes left 0, top 24, right 520, bottom 664.
TRect PinnedToCorner(const TRect& window, const TRect& workArea) {
    return Bounds(workArea.Left, workArea.Top, window.Width(), window.Height());
}

namespace {

// The controls of the left panel are placed for this width: the rows end at 328, which leaves the
// same margin of 8 as on the left.
constexpr int kLeftWidth = 336;
constexpr int kThumbWidth = 120, kThumbHeight = 90;

}  // namespace

// Creates the controls, fills both lists from the movies among files and wires the handlers. No
// movie is opened here; the playability check waits until the window is shown.
TFZarnellWMP::TFZarnellWMP(TComponent* AOwner, const std::vector<std::string>& files) : TForm(AOwner) {
    SetName("FZarnellWMP");
    SetCaption("Movie Clips Thumbnails");
    SetFormStyle(fsStayOnTop);
    SetBorderIcons(biSystemMenu | biMaximize);
    TSizeConstraints limits;
    limits.MinWidth = 340;
    limits.MinHeight = 410;
    SetConstraints(limits);
    SetBounds(0, 0, 520, 640);
    // Grab, CanPlay, Store and ShowHelp are replaceable functions with the program's own as
    // defaults. Each is tested for being empty before it is called.
    Grab = GrabMovieThumbnail;
    CanPlay = CanPlayMovieFile;
    Store = [](const std::string& file, TPicture& picture, int w, int h) {
        browser::RecacheThumbnail(file, picture, w, h);
    };
    ShowHelp = [](const std::string& key) { controls::ShowHelpTip(false, key); };

    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 620, 520, 20);
    StatusBar1->SetAlign(alBottom);
    // SetStatus and StatusText use panel 0 without checking, so it has to be added before either
    // is called.
    StatusBar1->Panels().Add()->SetWidth(520);
    PLeft = NewControl<TPanel>(this, this, "PLeft", 0, 0, kLeftWidth, 620);
    PLeft->SetAlign(alLeft);
    PLeft->SetShowCaption(false);
    PLeft->SetBevelOuter(bvNone);
    const auto button = [this](const char* name, const char* caption, const char* hint, int left, int top,
                               int width) {
        auto* b = NewControl<TButton>(this, PLeft, name, left, top, width, 25);
        b->SetCaption(caption);
        if (*hint) {
            b->SetHint(hint);
            b->SetShowHint(true);
        }
        return b;
    };
    TBTagsOn = button("TBTagsOn", "Tag All", "Checkmark ALL files in list", 8, 6, 100);
    TBTagsFlip = button("TBTagsFlip", "Flip Tags", "Flip all checkmarks", 116, 6, 100);
    TBTagsOff = button("TBTagsOff", "Untag All", "UN-check all checkmarks", 224, 6, 104);
    TBStart = button("TBStart", "Start", "Start making the thumbnails for the movies", 8, 36, 100);
    TBCancel = button("TBCancel", "Cancel", "Stop making thumbnails", 116, 36, 100);
    // Shown only while a run is going on; StartThumbnailing shows and hides it.
    TBCancel->SetVisible(false);
    BHelp = button("BHelp", "Help", "", 224, 36, 50);
    BExit = button("BExit", "&Exit", "Exit this thumbnailing window", 278, 36, 50);
    Label1 = NewControl<TLabel>(this, PLeft, "Label1", 8, 68, 320, 16);
    Label1->SetCaption("Movie files to be thumbnailed are CHECKMARKED.");
    CBList = NewControl<core::TCheckListBoxFix>(this, PLeft, "CBList", 8, 88, 320, 276);
    // The list takes up any change in height, while the preview below is anchored to the bottom
    // and moves with it, so the gap of 8 between them (88 + 276 = 364, preview at 372) is kept.
    CBList->SetAnchors(akLeft | akTop | akRight | akBottom);
    PanelWMP = NewControl<TPanel>(this, PLeft, "PanelWMP", 8, 372, kMovieGrabWidth, kMovieGrabHeight);
    PanelWMP->SetAnchors(akLeft | akBottom);
    PanelWMP->SetShowCaption(false);
    PanelWMP->SetBevelOuter(bvNone);
    PanelWMP->SetColor(clBlack);
    ImageGrab = NewControl<TImage>(this, PanelWMP, "ImageGrab", 0, 0, kMovieGrabWidth, kMovieGrabHeight);
    ImageGrab->SetAlign(alClient);
    ImageGrab->SetStretch(true);
    ImageGrab->SetProportional(true);
    ImageGrab->SetCenter(true);
    PRight = NewControl<TPanel>(this, this, "PRight", kLeftWidth, 0, 184, 620);
    PRight->SetAlign(alClient);
    PRight->SetShowCaption(false);
    PRight->SetBevelOuter(bvNone);
    CoolListView1 = NewControl<browser::TCoolListView>(this, PRight, "CoolListView1", 0, 0, 184, 620);
    CoolListView1->SetAlign(alClient);

    for (const auto& f : files)
        if (core::IsMovieFile(f)) movies_.push_back(f);
    // Sorted before either list is filled. Sorting later would break the index that ties the lists
    // to movies_.
    std::sort(movies_.begin(), movies_.end());
    for (const auto& movie : movies_) {
        const int index = CBList->Items().Add(movie);
        // A movie on the bad list starts unticked and sets the flag that ShowMovieThumbnailer
        // reads. Other movies start ticked only if they have no cached thumbnail.
        if (IsBadMovie(movie)) {
            lockUpSeen_ = true;
            CBList->SetChecked(index, false);
        } else {
            CBList->SetChecked(index, !HasCachedThumbnail(movie));
        }
    }
    CoolListView1->FillItems("", movies_, {});

    TBTagsOn->OnClick = [this](TObject*) {
        for (int i = 0; i < static_cast<int>(movies_.size()); ++i) SetChecked(i, true);
    };
    TBTagsFlip->OnClick = [this](TObject*) {
        for (int i = 0; i < static_cast<int>(movies_.size()); ++i) SetChecked(i, !IsChecked(i));
    };
    TBTagsOff->OnClick = [this](TObject*) {
        for (int i = 0; i < static_cast<int>(movies_.size()); ++i) SetChecked(i, false);
    };
    TBCancel->OnClick = [this](TObject*) { CancelRun(); };
    TBStart->OnClick = [this](TObject*) { StartThumbnailing(); };
    BHelp->OnClick = [this](TObject*) {
        if (ShowHelp) ShowHelp("MovieThumbnail");
    };
    BExit->OnClick = [this](TObject*) { Close(); };
    CBList->OnClick = [this](TObject*) { MovieClicked(CBList->ItemIndex()); };
    CoolListView1->clvOnClicked = [this](int index) { ThumbnailClicked(index); };
    OnShow = [this](TObject*) {
        LayOut();
        // Posted rather than called, so that OnShow can return first; the check may take a while
        // and ends in a dialog, and both then run from the message queue.
        PostMessage(this, kValidateMessage);
    };
    SetMessageHandler(kValidateMessage, [this](TMessage&) {
        ValidateChecked();
        core::ShowMultiAsk(
            "Movie Clips Thumbnails",
            "Click the \"START\" button, or check/un-check movies then click the \"START\" button.", "",
            core::mtInformation, 1, "-&Ok");
    });
}

TFZarnellWMP::~TFZarnellWMP() = default;

// Fits the window's width to the left panel plus one column of thumbnails and moves it to the
// corner; the height is kept.
void TFZarnellWMP::LayOut() {
    PLeft->SetAlign(alLeft);
    PRight->SetAlign(alClient);
    // The -1 marks a width that was not supplied. In that case the column is taken from the icon
    // spacing plus 20.
    int listW = -1, listH = -1;
    CoolListView1->SetThumbnailSize(kThumbWidth, kThumbHeight, listW, listH);
    const int column = listW > 0 ? listW : CoolListView1->CellLayout().IconSpacing.cx + 20;
    const TRect pinned = PinnedToCorner(BoundsRect(), TScreen::Instance().WorkAreaRect());
    // For example, a column of 150 gives 336 + 150 + 16 = 502.
    SetBounds(pinned.Left, pinned.Top, PLeft->Width() + column + 16, Height());
}

void TFZarnellWMP::moveEvent(QMoveEvent* e) {
    // The base class handles the event first, so the bounds read below are the new ones.
    TForm::moveEvent(e);
    // The user moves or sizes the window: it stays in the screen's top-left corner.
    if (pinning_ || !Visible()) return;
    const TRect pinned = PinnedToCorner(BoundsRect(), TScreen::Instance().WorkAreaRect());
    if (pinned == BoundsRect()) return;
    // SetBounds can raise another move event; the flag makes that nested call return at once
    // instead of pinning again.
    pinning_ = true;
    SetBounds(pinned.Left, pinned.Top, pinned.Width(), pinned.Height());
    pinning_ = false;
}

bool TFZarnellWMP::IsChecked(int index) const {
    return CBList->Checked(index);
}

void TFZarnellWMP::SetChecked(int index, bool checked) {
    CBList->SetChecked(index, checked);
}

std::string TFZarnellWMP::StatusText() const {
    return StatusBar1->Panels().Items(0)->Text();
}

void TFZarnellWMP::SetStatus(const std::string& text) {
    StatusBar1->Panels().Items(0)->SetText(text);
}

// Cancel and Help are left out on purpose of the list: both must still respond while a run has the
// other controls disabled.
void TFZarnellWMP::EnableControls(bool enabled) {
    for (TControl* c :
         std::initializer_list<TControl*>{BExit, TBTagsOn, TBTagsFlip, TBTagsOff, TBStart, CBList})
        c->SetEnabled(enabled);
}

// Brings the thumbnail list to the clicked movie. It also enables the controls again, which is the
// way back from the state StartThumbnailing leaves when everything is done. It can do so without
// disturbing a run, since the check list is disabled during one.
void TFZarnellWMP::MovieClicked(int index) {
    if (index < 0 || index >= static_cast<int>(movies_.size())) return;
    CoolListView1->SelectIndex(index);
    CoolListView1->RevealItem(index, {.makeVisibleFirst = false});
    EnableControls(true);
}

// The opposite direction of MovieClicked: a click on a thumbnail selects the same index in the
// check list and changes no tick.
void TFZarnellWMP::ThumbnailClicked(int index) {
    if (index < 0 || index >= static_cast<int>(movies_.size())) return;
    CBList->SetItemIndex(index);
}

// Unticks the ticked movies that CanPlay refuses; it never ticks one. Start is disabled meanwhile,
// so a run cannot begin with ticks not yet checked, and the earlier cursor is put back at the end.
void TFZarnellWMP::ValidateChecked() {
    const TCursor saved = TScreen::Instance().Cursor();
    TScreen::Instance().SetCursor(crHourGlass);
    TBStart->SetEnabled(false);
    for (int i = 0; i < static_cast<int>(movies_.size()); ++i) {
        SetStatus("Checking validity of " + NameOf(movies_[static_cast<std::size_t>(i)]) + "...");
        CBList->SetItemIndex(i);
        // The tick is tested first, so unticked movies, among them those on the bad list, are not
        // opened.
        if (IsChecked(i) && CanPlay && !CanPlay(movies_[static_cast<std::size_t>(i)])) SetChecked(i, false);
    }
    SetStatus("Ready...");
    TBStart->SetEnabled(true);
    TScreen::Instance().SetCursor(saved);
}

// Processes the ticked movies in list order, then shows the report and returns the counts.
// Controls are disabled for the whole loop because it pumps messages: otherwise a click could
// change the ticks or start a second run inside the first.
ThumbnailRunCounts TFZarnellWMP::StartThumbnailing() {
    ThumbnailRunCounts counts;
    TBCancel->SetVisible(true);
    EnableControls(false);
    // Cleared before the first message pump, so that a cancel from an earlier run does not stop
    // this one.
    cancelled_ = false;
    // Counted before the work starts, so movies not reached after a cancel still belong to the
    // total and the report shows them as not done.
    for (int i = 0; i < static_cast<int>(movies_.size()); ++i)
        if (IsChecked(i)) ++counts.total;
    if (!WarnedThisRun()) {
        // Set before the dialog opens, so the warning is already marked as given while it is on
        // screen.
        WarnedThisRun() = true;
        core::ShowMultiAsk(
            "WARNING...",
            "Most movies are thumbnailed in a couple of seconds, some may take longer.\r\rCorrupted or "
            "INVALID "
            "movie files can cause this process to LOCK-UP.",
            "Some movies can take up to 20 seconds to try to get a thumbnail from them.\r\rIf you encounter "
            "a "
            "lock-up during the thumbnailing process, don't worry. Just kill/close the K7 - Tolvaro program "
            "and it "
            "will automatically know the bad/invalid movies and will keep track of them so that later in the "
            "future you don't try to thumbnail a bad/invalid movie.\r\rNOTE: MoviesBad.TXT contains the list "
            "of "
            "bad movies.",
            core::mtInformation, 1, "-&Ok");
    }
    // Passed down into the grab, which can ask it while working. Pumping messages here lets the
    // click on Cancel arrive and set cancelled_ before the value is returned.
    const MovieGrabCancel cancelled = [this] {
        Application->ProcessMessages();
        return cancelled_;
    };
    for (int i = 0; i < static_cast<int>(movies_.size()); ++i) {
        if (!IsChecked(i)) continue;
        CBList->SetItemIndex(i);
        // Also pumped between movies, so a cancel takes effect before the next file is opened.
        Application->ProcessMessages();
        if (cancelled_) break;
        const std::string& movie = movies_[static_cast<std::size_t>(i)];
        SetStatus("Processing:" + NameOf(movie));
        CoolListView1->RevealItem(i, {.makeVisibleFirst = false});
        MovieGrab grab = Grab ? Grab(movie, cancelled) : MovieGrab{};
        // Only a successful grab is previewed and stored. A cancelled one comes back from the
        // default Grab with success false, so it leaves the cache alone, and the next pass ends
        // the loop.
        if (grab.success) {
            TPicture picture;
            picture.Assign(grab.picture.get());
            ImageGrab->Picture().Assign(grab.picture.get());
            if (Store) Store(movie, picture, grab.width, grab.height);
            // A placeholder that was stored is not counted as thumbnailed. One such movie is
            // therefore enough to keep the report from saying that all were processed.
            if (!grab.placeholder) ++counts.thumbnailed;
        } else if (grab.shortMovie) {
            ++counts.shortOnes;
        }
        if (grab.placeholder) ++counts.placeholders;
    }
    // Refreshed once after the loop, also after a cancel, so the list is redrawn with what was
    // stored.
    CoolListView1->RefreshList();
    Application->ProcessMessages();
    SetStatus("Ready...");
    EnableControls(true);
    TBCancel->SetVisible(false);
    for (const auto& m : ThumbnailRunMessages(counts))
        core::ShowMultiAsk(m.caption, m.shortText, m.longText, static_cast<std::uint8_t>(m.type), 1, "-&Ok");
    // Every checked movie has its thumbnail now: only the check list stays usable (a click on a
    // movie there brings the rest back).
    bool allDone = true;
    // Asks the cache itself instead of relying on the counts, and ignores unticked movies. One
    // ticked movie without a cached picture, as after a cancel, keeps all the controls enabled.
    for (int i = 0; i < static_cast<int>(movies_.size()); ++i)
        if (IsChecked(i) && !HasCachedThumbnail(movies_[static_cast<std::size_t>(i)])) allDone = false;
    if (allDone) {
        EnableControls(false);
        // Must follow the call above, which disables the check list too; a click there is what
        // enables the rest.
        CBList->SetEnabled(true);
    }
    return counts;
}

// The window is built before the notice because its constructor finds the movies on the bad list.
// The unique_ptr destroys the form once ShowModal returns, without waiting for its owner,
// Application, to do it.
void ShowMovieThumbnailer(const std::vector<std::string>& files) {
    auto window = std::make_unique<TFZarnellWMP>(&*Application, files);
    if (window->LockUpSeen())
        core::ShowMultiAsk("PREVIOUS LOCK-UP",
                           "Previous LOCK-UP detected. The movies that caused K7 - Tolvaro to LOCK-UP will "
                           "NOT be tagged for "
                           "thumbnailing.",
                           "It has been detected that a previous thumbnailing of some of these movies caused "
                           "K7 - Tolvaro to "
                           "LOCK-UP.\r\rTherefore, in order to prevent this from happening again, those bad "
                           "movies in question will "
                           "NOT be tagged for the thumbnailing process.",
                           core::mtWarning, 1, "-&Ok");
    window->ShowModal();
}

}  // namespace mainwindow
