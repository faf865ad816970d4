// movie_thumbnailer.cpp — the movie thumbnail offer and the "Movie Clips Thumbnails" window.
#include "mainwindow/ui/windows/movie_thumbnailer.h"

#include <algorithm>

#include "browser/list/cool_list_view.h"
#include "browser/list/list_processing.h"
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

constexpr UINT kValidateMessage = WM_USER + 1;

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasCachedThumbnail(const std::string& file) {
    const auto& hooks = core::PictureDisplayHooks;
    return hooks.IsThumbnailCached && hooks.IsThumbnailCached(file, true);
}

// The run's first start in a program run shows the lock-up warning.
bool& WarnedThisRun() {
    static bool warned = false;
    return warned;
}

}  // namespace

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

TFZarnellWMP::TFZarnellWMP(TComponent* AOwner, const std::vector<std::string>& files) : TForm(AOwner) {
    SetName("FZarnellWMP");
    SetCaption("Movie Clips Thumbnails");
    SetBounds(0, 0, 560, 440);
    Grab = [](const std::string& file, const MovieGrabCancel& cancelled) {
        return GrabMovieFrameGuarded(file, cancelled);
    };
    CanPlay = CanPlayMovieFile;
    Store = [](const std::string& file, TPicture& picture, int w, int h) {
        browser::RecacheThumbnail(file, picture, w, h);
    };

    PLeft = NewControl<TPanel>(this, this, "PLeft", 0, 0, 300, 440);
    PLeft->SetAlign(alLeft);
    PLeft->SetShowCaption(false);
    CLBMovies = NewControl<core::TCheckListBoxFix>(this, PLeft, "CLBMovies", 4, 4, 292, 260);
    const auto button = [this](const char* name, const char* caption, int left, int top, int width) {
        auto* b = NewControl<TButton>(this, PLeft, name, left, top, width, 25);
        b->SetCaption(caption);
        return b;
    };
    BTagAll = button("BTagAll", "Tag All", 4, 270, 90);
    BFlipAll = button("BFlipAll", "Flip All", 100, 270, 90);
    BUntagAll = button("BUntagAll", "Untag All", 196, 270, 100);
    TBStart = button("TBStart", "START", 4, 302, 140);
    TBCancel = button("TBCancel", "Cancel", 156, 302, 140);
    TBCancel->SetVisible(false);
    BHelp = button("BHelp", "Help", 4, 334, 140);
    BExit = button("BExit", "Exit", 156, 334, 140);
    BExit->SetModalResult(mrOk);
    PanelWMP = NewControl<TPanel>(this, PLeft, "PanelWMP", 4, 366, 160, 120);
    PanelWMP->SetVisible(false);
    LStatus = NewControl<TLabel>(this, PLeft, "LStatus", 4, 416, 292, 18);
    PRight = NewControl<TPanel>(this, this, "PRight", 300, 0, 260, 440);
    PRight->SetAlign(alClient);
    PRight->SetShowCaption(false);
    CoolListView1 = NewControl<browser::TCoolListView>(this, PRight, "CoolListView1", 0, 0, 260, 440);
    CoolListView1->SetAlign(alClient);

    for (const auto& f : files)
        if (core::IsMovieFile(f)) movies_.push_back(f);
    std::sort(movies_.begin(), movies_.end());
    int widest = 0;
    for (const auto& movie : movies_) {
        const int index = CLBMovies->Items().Add(movie);
        if (IsBadMovie(movie)) {
            lockUpSeen_ = true;
            CLBMovies->SetChecked(index, false);
        } else {
            CLBMovies->SetChecked(index, !HasCachedThumbnail(movie));
        }
        widest = std::max(widest, static_cast<int>(movie.size()));
    }
    CoolListView1->FillItems("", movies_, {});

    BTagAll->OnClick = [this](TObject*) {
        for (int i = 0; i < static_cast<int>(movies_.size()); ++i) SetChecked(i, true);
    };
    BFlipAll->OnClick = [this](TObject*) {
        for (int i = 0; i < static_cast<int>(movies_.size()); ++i) SetChecked(i, !IsChecked(i));
    };
    BUntagAll->OnClick = [this](TObject*) {
        for (int i = 0; i < static_cast<int>(movies_.size()); ++i) SetChecked(i, false);
    };
    TBCancel->OnClick = [this](TObject*) { CancelRun(); };
    TBStart->OnClick = [this](TObject*) { StartThumbnailing(); };
    OnShow = [this](TObject*) {
        SetLeft(0);
        SetTop(0);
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

bool TFZarnellWMP::IsChecked(int index) const {
    return CLBMovies->Checked(index);
}

void TFZarnellWMP::SetChecked(int index, bool checked) {
    CLBMovies->SetChecked(index, checked);
}

std::string TFZarnellWMP::StatusText() const {
    return LStatus->Caption();
}

void TFZarnellWMP::SetStatus(const std::string& text) {
    LStatus->SetCaption(text);
}

void TFZarnellWMP::EnableControls(bool enabled) {
    for (TControl* c :
         std::initializer_list<TControl*>{BExit, BTagAll, BFlipAll, BUntagAll, TBStart, CLBMovies})
        c->SetEnabled(enabled);
}

void TFZarnellWMP::ValidateChecked() {
    const TCursor saved = TScreen::Instance().Cursor();
    TScreen::Instance().SetCursor(crHourGlass);
    TBStart->SetEnabled(false);
    for (int i = 0; i < static_cast<int>(movies_.size()); ++i) {
        SetStatus("Checking validity of " + NameOf(movies_[static_cast<std::size_t>(i)]) + "...");
        CLBMovies->SetItemIndex(i);
        if (IsChecked(i) && CanPlay && !CanPlay(movies_[static_cast<std::size_t>(i)])) SetChecked(i, false);
    }
    SetStatus("Ready...");
    TBStart->SetEnabled(true);
    validated_ = true;
    TScreen::Instance().SetCursor(saved);
}

ThumbnailRunCounts TFZarnellWMP::StartThumbnailing() {
    ThumbnailRunCounts counts;
    TBCancel->SetVisible(true);
    EnableControls(false);
    cancelled_ = false;
    for (int i = 0; i < static_cast<int>(movies_.size()); ++i)
        if (IsChecked(i)) ++counts.total;
    if (!WarnedThisRun()) {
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
    const MovieGrabCancel cancelled = [this] {
        Application->ProcessMessages();
        return cancelled_;
    };
    for (int i = 0; i < static_cast<int>(movies_.size()); ++i) {
        if (!IsChecked(i)) continue;
        CLBMovies->SetItemIndex(i);
        Application->ProcessMessages();
        if (cancelled_) break;
        const std::string& movie = movies_[static_cast<std::size_t>(i)];
        SetStatus("Processing:" + NameOf(movie));
        CoolListView1->RevealItem(i, {.makeVisibleFirst = false});
        MovieGrab grab = Grab ? Grab(movie, cancelled) : MovieGrab{};
        if (grab.success) {
            TPicture picture;
            picture.Assign(grab.picture.get());
            if (Store) Store(movie, picture, grab.width, grab.height);
            if (!grab.placeholder) ++counts.thumbnailed;
        } else if (grab.shortMovie) {
            ++counts.shortOnes;
        }
        if (grab.placeholder) ++counts.placeholders;
    }
    SetStatus("Ready...");
    EnableControls(true);
    TBCancel->SetVisible(false);
    for (const auto& m : ThumbnailRunMessages(counts))
        core::ShowMultiAsk(m.caption, m.shortText, m.longText, static_cast<std::uint8_t>(m.type), 1, "-&Ok");
    // With every checked movie thumbnailed only the check list stays usable.
    bool allDone = true;
    for (int i = 0; i < static_cast<int>(movies_.size()); ++i)
        if (IsChecked(i) && !HasCachedThumbnail(movies_[static_cast<std::size_t>(i)])) allDone = false;
    if (allDone && counts.total > 0 && counts.thumbnailed == counts.total) {
        EnableControls(false);
        BExit->SetEnabled(true);  // the window can always be closed
        CLBMovies->SetEnabled(true);
    }
    return counts;
}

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
