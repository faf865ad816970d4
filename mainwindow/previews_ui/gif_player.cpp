// gif_player.cpp — the GIF Animation Player's controls, playback, timing, keys and closing.
#include "mainwindow/previews_ui/gif_player.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/cool_track_bar.h"
#include "core/ui/question_dialog.h"
#include "formats/gif/gif_movie.h"
#include "mainwindow/previews/gif_timing.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"

namespace mainwindow {

namespace {

// Plays one animated GIF in its own window through a loop of posted messages. Showing the window
// posts kLoadMessage, and LoadAndPlay then has the movie object load the file. For a frame, the
// movie fills the hidden bitmap of ImageSourceLoaded and its callback posts kFrameMessage;
// FrameShown starts Timer2 from that, and TimerFired asks for the next frame. SpeedFactor is
// shared by the slider, fast forward and the interval calculation. Keys and wheel end in
// CloseWithStep, and closing runs FormClose, which notifies the opener and frees the window. The
// free functions at the end work across the open players.
constexpr int kBottomStrip = 34;
constexpr int kMinWidth = 190, kMinHeight = 100;

constexpr const char* kWelcome =
    "WELCOME to the Gif Animation Player\r\r1. You can use your mouse wheel to scroll to the next file in "
    "the files list.\r2. You can use your arrow keys and PgUp/PgDn to scroll through the files "
    "list.\r\rNOTE: "
    "If you MOVE the current player, then clicking on a new animation will bring up a NEW player. This way "
    "you can have many animations all playing at the same time.";

// Milliseconds since the first call, not a time of day: the static clock starts when this is first
// reached, so only differences between two results mean something.
long long NowMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Counts the players ever created and is not lowered when one closes, so a form name is not used
// twice in a run.
int playerNumber = 0;

// The position is relative to the bottom strip, so PBaseGifBottom must exist before the first
// call.
TSpeedButton* Button(TFZarnellGif* f, const char* name, const char* caption, const char* hint, int left) {
    auto* b = NewControl<TSpeedButton>(f, f->PBaseGifBottom, name, left, 4, 30, 26);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}

}  // namespace

// The slots are built empty on first use, which is why callers test a slot before calling it.
GifPlayerHostSlots& GifPlayerHost() {
    static GifPlayerHostSlots host;
    return host;
}

// Builds the controls from the outer panels inwards, then connects them and the movie. No file is
// loaded here: the creator sets FileName afterwards, and loading waits for the message that OnShow
// posts.
TFZarnellGif::TFZarnellGif(TComponent* AOwner)
    : TSnapForm(AOwner), movie_(std::make_unique<formats::TGIFMovie>()) {
    // The first player is "FZarnellGif" and the second "FZarnellGif_2", because the counter is
    // raised before it is appended. OpenGifPlayers searches for this name, so the common part must
    // stay.
    SetName("FZarnellGif" + (playerNumber++ ? "_" + std::to_string(playerNumber) : std::string()));
    SetCaption("GIF Animation Player");
    SetFormStyle(fsStayOnTop);
    SetBorderIcons(biSystemMenu);
    SetKeyPreview(true);
    SetPosition(poDefaultPosOnly);
    TSizeConstraints limits;
    limits.MinWidth = kMinWidth;
    limits.MinHeight = kMinHeight;
    SetConstraints(limits);
    SetClientWidth(kMinWidth);
    // The first client height is 100 + 34 = 134, leaving the minimum height for the picture above
    // the strip.
    SetClientHeight(kMinHeight + kBottomStrip);

    ImageSourceLoaded = NewControl<TImage>(this, this, "ImageSourceLoaded", 0, 0, 10, 10);
    ImageSourceLoaded->SetVisible(false);
    PBaseGif = NewControl<TPanel>(this, this, "PBaseGif", 0, 0, ClientWidth(), ClientHeight());
    PBaseGif->SetAlign(alClient);
    PBaseGif->SetShowCaption(false);
    PBaseGifBottom = NewControl<TPanel>(this, PBaseGif, "PBaseGifBottom", 0, 0, ClientWidth(), kBottomStrip);
    PBaseGifBottom->SetAlign(alBottom);
    PBaseGifBottom->SetBevelOuter(bvNone);
    PBaseGifBottom->SetShowCaption(false);
    PGifTop = NewControl<TPanel>(this, PBaseGif, "PGifTop", 0, 0, ClientWidth(), kMinHeight);
    PGifTop->SetAlign(alClient);
    PGifTop->SetBevelOuter(bvNone);
    PGifTop->SetShowCaption(false);
    PGifTop->SetColor(clBlack);
    PGif = NewControl<TPanel>(this, PGifTop, "PGif", 0, 0, kMinWidth, kMinHeight);
    PGif->SetBevelOuter(bvNone);
    PGif->SetShowCaption(false);
    PaintBoxGif = NewControl<TPaintBox>(this, PGif, "PaintBoxGif", 0, 0, kMinWidth, kMinHeight);
    PaintBoxGif->SetAlign(alClient);
    PaintBoxGif->OnPaint = [this](TObject*) { PaintFrame(); };

    TBGifPlay = Button(this, "TBGifPlay", "\u25B6", "Play animation again.", 2);
    TBGifAdvance = Button(this, "TBGifAdvance", "\u25AE\u25B6",
                          "Continue to next frame in animation. (Useful in SLOW animations)", 32);
    TBGifContinue = Button(this, "TBGifContinue", "\u25B6\u25B6", "Fast Forward Animation to the end.", 62);
    TBGifStop = Button(this, "TBGifStop", "\u25A0", "STOP animation now.", 92);
    CTBSpeed = NewControl<controls::TxpCoolTrackBar>(this, PBaseGifBottom, "CTBSpeed", 124, 4, 80, 26);
    CTBSpeed->SetctbMin(-2);
    CTBSpeed->SetctbMax(2);
    CTBSpeed->SetctbPosition(0);
    CTBSpeed->SetHint("Control the speed of the Animation. All the way to the right is the fastest.");
    SBHelp = Button(this, "SBHelp", "?", "Help tips", 206);
    SBHelp->SetWidth(24);

    Timer2 = new TTimer(this);
    Timer2->SetEnabled(false);
    // This interval is only a starting value; FrameShown replaces it before it first enables the
    // timer.
    Timer2->SetInterval(5);
    Timer2->OnTimer = [this](TObject*) { TimerFired(); };

    TBGifPlay->OnClick = [this](TObject*) { PlayClick(); };
    TBGifAdvance->OnClick = [this](TObject*) { AdvanceClick(); };
    TBGifContinue->OnClick = [this](TObject*) { ContinueClick(); };
    TBGifStop->OnClick = [this](TObject*) { StopClick(); };
    CTBSpeed->ctbOnPosition = [this](TObject*) { SpeedChanged(); };
    SBHelp->OnClick = [](TObject*) { controls::OpenHelpTips(false, false, "GIFAnimation"); };

    OnShow = [this](TObject*) {
        // Posting lets Show return before the file is loaded. The flag keeps a second OnShow
        // without a hide in between from loading again.
        if (!showing_) PostMessage(this, kLoadMessage);
        showing_ = true;
    };
    OnHide = [this](TObject*) { showing_ = false; };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    OnKeyUp = [](TObject*, Word& key, TShiftState shift) {
        if (GifPlayerHost().KeyUp) GifPlayerHost().KeyUp(key, shift);
    };
    OnMouseWheel = [this](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        MouseWheel(delta, handled);
    };
    OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
    SetMessageHandler(kLoadMessage, [this](TMessage&) { LoadAndPlay(); });
    SetMessageHandler(kFrameMessage,
                      [this](TMessage& m) { FrameShown(static_cast<int>(m.WParam), m.LParam != 0); });
    SetMessageHandler(kIdleMessage, [](TMessage&) {});
    // Code that runs inside a movie callback posts WM_CLOSE instead of calling Close, so the
    // callback has returned before the window that owns the movie starts to close.
    SetMessageHandler(WM_CLOSE, [this](TMessage&) { Close(); });

    formats::TGIFMovie& movie = *movie_;
    movie.Loop = Loop;
    // The movie draws into the very bitmap that PaintFrame reads, so ImageSourceLoaded must stay
    // in place as long as the movie plays.
    movie.SetTarget(&ImageSourceLoaded->Picture().Bitmap());
    movie.SetProcBoxSetup([this](TPaintBox*&, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t,
                                 std::uint16_t width, std::uint16_t height,
                                 formats::TGifGraphics&) { SetupGifBox(width, height); });
    movie.SetOnKeepFormat([](bool& keep) { keep = false; });
    movie.OnImageShown = [this](std::int32_t delay, bool userInput) {
        // A negative delay becomes 0 before it travels in the unsigned wParam. Posting it also
        // gives StopClick and LoadAndPlay the chance to remove it before the timer is started.
        PostMessage(this, kFrameMessage, static_cast<WPARAM>(std::max<std::int32_t>(0, delay)),
                    userInput ? 1 : 0);
        PaintBoxGif->Invalidate();
    };
    movie.OnImageDone = [this](bool& keep) {
        // During fast forward, keep is cleared and Play becomes usable again; at other speeds keep
        // stays as the movie passed it.
        if (IsFastForward(SpeedFactor)) {
            keep = false;
            TBGifPlay->SetEnabled(true);
        }
    };
    movie.OnMovieDone = [this] {
        // The timer stops first, so no tick asks a finished movie for another frame while the
        // close message waits.
        Timer2->SetEnabled(false);
        PostMessage(this, WM_CLOSE);
    };
    // Held keys repeat; the player takes each press once.
    QApplication::instance()->installEventFilter(this);
}

// The filter was installed on the whole application, so it is taken off here; instance() is null
// once the application object has gone.
TFZarnellGif::~TFZarnellGif() {
    if (QApplication::instance()) QApplication::instance()->removeEventFilter(this);
    Timer2->SetEnabled(false);
}

// Sees the events of the whole application but swallows only auto-repeated key presses aimed at
// this player or a widget inside it. The isWidgetType test has to come before the cast to QWidget.
bool TFZarnellGif::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->isAutoRepeat() &&
        watched->isWidgetType() && (watched == this || isAncestorOf(static_cast<QWidget*>(watched))))
        return true;
    return TSnapForm::eventFilter(watched, e);
}

void TFZarnellGif::moveEvent(QMoveEvent* e) {
    TSnapForm::moveEvent(e);
    // Moves made before the window is shown, or while SetupGifBox has showing_ lowered, do not
    // count as the user's.
    if (showing_ && isVisible()) Moved = true;
}

// The first size wins: one given before Show is kept when the movie reports its own, and replaying
// does not resize the window. With a bevel of 1 and a strip of 34, a 300 x 200 picture gives a
// client area of 302 x 236, while 50 x 40 gives the minimum, 190 x 100.
void TFZarnellGif::SetupGifBox(int width, int height) {
    if (BoxSetUp) return;
    BoxSetUp = true;
    const int bevel =
        PBaseGif->BevelWidth() * ((PBaseGif->BevelOuter() != bvNone) + (PBaseGif->BevelInner() != bvNone));
    const int w = std::max(kMinWidth, width + 2 * bevel);
    const int h = std::max(kMinHeight, height + 2 * bevel + PBaseGifBottom->Height());
    const bool wasShowing = showing_;
    showing_ = false;  // our own resize is no move of the user's
    SetClientWidth(w);
    SetClientHeight(h);
    showing_ = wasShowing;
    // Centres the picture in what the resized window leaves above the strip: 50 wide in a panel of
    // 190 starts at 70. The panel's size must therefore be read after the resize.
    PGif->SetBounds((PGifTop->Width() - width) / 2, (PGifTop->Height() - height) / 2, width, height);
}

// Serves the first load and each press of Play, so it resets whatever an earlier pass left behind.
// A wrong extension and a failed load both end in the same message and a posted close; the
// extension test ignores case.
void TFZarnellGif::LoadAndPlay() {
    ++LoadBusy;
    const std::string ext = UpperCase(ExtractFileExt(FileName));
    bool ok = ext == ".GIF";
    if (ok) {
        TBGifPlay->SetEnabled(false);
        TBGifAdvance->SetEnabled(true);
        TBGifContinue->SetEnabled(true);
        TBGifStop->SetEnabled(true);
        PBaseGif->SetVisible(true);
        CTBSpeed->SetctbPosition(0);
        // Set outright as well as through the slider, because ContinueClick changes the factor
        // without moving the slider.
        SpeedFactor = 1.0;
        Timer2->SetEnabled(false);
        // A frame message left from the previous pass would start Timer2 with an old delay.
        RemovePostedMessages(this, kFrameMessage);
        try {
            // Loop may have been changed since the constructor handed its default to the movie.
            movie_->Loop = Loop;
            movie_->LoadMovie(FileName);
        } catch (const std::exception&) {
            ok = false;  // the message below says so
        }
    }
    --LoadBusy;
    if (!ok) {
        core::ShowMultiAsk("Error...", "Error loading file:" + FileName, "", core::mtError, 1, "-&Ok");
        PostMessage(this, WM_CLOSE);
        return;
    }
    // With an empty slot the hint is not shown.
    if (GifPlayerHost().SlideShowStopped && GifPlayerHost().SlideShowStopped())
        controls::ShowNoviceHint(0, 0, 42, nullptr, this, kWelcome);
}

// Runs once the movie has delivered a frame, and starts the wait for the next one. TimerFired
// switches the timer off again, so each start here gives a single tick.
void TFZarnellGif::FrameShown(int delayMs, bool userInput) {
    Timer2->SetInterval(static_cast<unsigned>(GifFrameInterval(delayMs, userInput, SpeedFactor)));
    Timer2->SetEnabled(true);
    FrameStartMs = NowMs();
    PostMessage(this, kIdleMessage);
}

void TFZarnellGif::TimerFired() {
    // Switched off first, so a frame that is slow to draw does not collect further ticks; the new
    // frame's message starts the timer again with its own delay.
    Timer2->SetEnabled(false);
    movie_->ShowNextFrame();
}

// Applies the new speed to the wait already set up, not just to later frames. The current interval
// is turned back into an unscaled delay with the old factor, so that must happen before
// SpeedFactor is overwritten.
void TFZarnellGif::SpeedChanged() {
    const int delay = GifUnscaledDelay(static_cast<int>(Timer2->Interval()), SpeedFactor);
    SpeedFactor = GifSpeedFactor(CTBSpeed->ctbPosition());
    // Remembered and put back, so moving the slider on a stopped player does not start it.
    const bool running = Timer2->Enabled();
    Timer2->SetInterval(static_cast<unsigned>(GifScaledInterval(delay, SpeedFactor)));
    Timer2->SetEnabled(running);
}

void TFZarnellGif::PlayClick() {
    LoadAndPlay();
}

// Skips the rest of the current wait. The frame shown posts its own message, which starts the
// timer again, so playback goes on from there.
void TFZarnellGif::AdvanceClick() {
    Timer2->SetEnabled(false);
    movie_->ShowNextFrame();
}

// Shortens the current wait to 1 ms, and FrameShown uses the fast-forward factor for the frames
// that follow. The three buttons stay disabled until LoadAndPlay enables them again.
void TFZarnellGif::ContinueClick() {
    SpeedFactor = kFastForwardFactor;
    Timer2->SetInterval(1);
    TBGifStop->SetEnabled(false);
    TBGifAdvance->SetEnabled(false);
    TBGifContinue->SetEnabled(false);
}

void TFZarnellGif::StopClick() {
    Timer2->SetEnabled(false);
    // A frame just drawn may still have its message waiting, and handling that would switch the
    // timer back on after the stop.
    RemovePostedMessages(this, kFrameMessage);
    TBGifPlay->SetEnabled(true);
    TBGifAdvance->SetEnabled(false);
    TBGifContinue->SetEnabled(false);
    TBGifStop->SetEnabled(false);
}

void TFZarnellGif::CloseWithStep(int step) {
    Timer2->SetEnabled(false);
    // Stored before Close, so the step is already in place when FormClose calls OnPlayerClosed.
    Step = step;
    Close();
}

// Translates the seven navigation keys into a closing step. Other keys return early with key
// untouched, so they go on to the focused control.
void TFZarnellGif::FormKeyDown(Word& key, TShiftState) {
    GifNavKey nav;
    switch (key) {
        case VK_ESCAPE:
            nav = GifNavKey::Escape;
            break;
        case VK_LEFT:
            nav = GifNavKey::Left;
            break;
        case VK_UP:
            nav = GifNavKey::Up;
            break;
        case VK_RIGHT:
            nav = GifNavKey::Right;
            break;
        case VK_DOWN:
            nav = GifNavKey::Down;
            break;
        case VK_PRIOR:
            nav = GifNavKey::PageUp;
            break;
        case VK_NEXT:
            nav = GifNavKey::PageDown;
            break;
        default:
            return;
    }
    // A zero key tells the form that the key has been used, so no control acts on it as well.
    key = 0;
    CloseWithStep(GifKeyStep(nav));
}

void TFZarnellGif::MouseWheel(int delta, bool& handled) {
    // The wheel counts as handled even when the turn gives no step and the window stays open.
    handled = true;
    if (const auto step = GifWheelStep(delta)) CloseWithStep(*step);
}

void TFZarnellGif::PaintFrame() {
    TBitmap& frame = ImageSourceLoaded->Picture().Bitmap();
    TCanvas& canvas = PaintBoxGif->Canvas();
    const TRect all(0, 0, PaintBoxGif->Width(), PaintBoxGif->Height());
    // Until the first frame arrives there is nothing to stretch, so the box is painted black.
    if (frame.Empty()) {
        canvas.Brush().SetColor(clBlack);
        canvas.FillRect(all);
        return;
    }
    canvas.StretchDraw(all, &frame);
}

// Reached by every way of closing the form. The callback is moved to a local and the member
// cleared before the call, so closing again from inside it does not notify twice, and replacing
// the member does not destroy the function while it runs.
void TFZarnellGif::FormClose(TCloseAction& action) {
    Timer2->SetEnabled(false);
    if (OnPlayerClosed) {
        const auto notify = std::move(OnPlayerClosed);
        OnPlayerClosed = nullptr;
        notify(FileName);
    }
    action = caFree;
}

// Spreads the flag by calling itself for the other players. With A and B open, A raises its guard,
// sets its flag and calls B; B does the same and calls A, which returns at once. A window that
// already has the value ends the call without visiting the others.
void SetGifPlayersLoop(TFZarnellGif* window, bool loop) {
    if (!window || window->loopGuard_ > 0) return;
    if (window->Loop == loop) return;
    ++window->loopGuard_;
    window->Loop = loop;
    window->Movie().Loop = loop;
    for (TFZarnellGif* other : OpenGifPlayers())
        if (other != window) SetGifPlayersLoop(other, loop);
    --window->loopGuard_;
}

// Clearing the callback first makes FormClose skip the notification; the rest of the closing runs
// as usual.
void CloseGifPlayerWithoutNotify(TFZarnellGif* window) {
    if (!window) return;
    window->OnPlayerClosed = nullptr;
    window->Close();
}

// Gives plain pointers that the caller does not own and that last only as long as the windows. The
// name narrows the search, and the cast drops other forms that happen to carry it.
std::vector<TFZarnellGif*> OpenGifPlayers() {
    std::vector<TFZarnellGif*> players;
    TScreen& screen = TScreen::Instance();
    for (int i = 0; i < screen.FormCount(); ++i) {
        TForm* form = screen.Forms(i);
        if (UpperCase(form->Name()).find("FZARNELLGIF") == std::string::npos) continue;
        if (auto* player = dynamic_cast<TFZarnellGif*>(form)) players.push_back(player);
    }
    return players;
}

// The application owns the player, and closing frees it, so the returned pointer must not be used
// after that. FileName is set before Show because the load it posts reads it.
TFZarnellGif* OpenGifPlayerFromPreview(const std::string& file) {
    auto* player = new TFZarnellGif(&TApplication::Instance());
    player->OpenedFromPreview = true;
    SetGifPlayersLoop(player, true);
    player->FileName = file;
    // The picture's size, read by loading it (0 x 0 when that fails).
    TPicture picture;
    int width = 0, height = 0;
    try {
        picture.LoadFromFile(file);
        width = picture.Width();
        height = picture.Height();
    } catch (const std::exception&) {
        // an unreadable file plays (and reports) as the player loads it
    }
    // A size of zero is not passed on, which leaves BoxSetUp false so that the movie can still
    // size the window when it loads.
    if (width > 0 && height > 0) player->SetupGifBox(width, height);
    player->Show();
    return player;
}

}  // namespace mainwindow
