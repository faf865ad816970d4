// main_form_slideshow.cpp — the slide show's run control: the slide timer over SlideClock,
// play and pause, next and previous, the end-of-show hint, jumping to a file, the focus of
// the files list and the full-screen slide show. The timing rules are model/slide_clock's.
#include <QApplication>

#include <algorithm>
#include <limits>

#include "browser/list/cool_list_view.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/splitter.h"
#include "core/files/folder_commands.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/sound_helpers.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/previews_ui/gif_player.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_form_show_road.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/menus.h"

namespace mainwindow {

namespace {

constexpr const char* kStartFullScreen = "&Start FULL Screen Slide Show";
constexpr const char* kStopFullScreen = "&Stop FULL Screen Slide Show";

constexpr const char* kHint29 =
    "CONGRATULATIONS, you have just completed the Slide Show.\r\rYou can REPLAY the Slide Show by clicking "
    "on "
    "the green action button in the right side of this message window.\r\rNOTE: If you want to make the "
    "Slide "
    "Show LOOP CONTINUOUSLY, then change that option in the Slide Show Options.";

// The slide clock's view of the main window.
class FormClockHost : public SlideClockHost {
public:
    explicit FormClockHost(TFZarnell1& f) : f_(f) {}

    SlideWaitFacts WaitFacts() override {
        const T3& o = ProgramOptions();
        SlideWaitFacts facts;
        facts.musicWanted = f_.IsMusicWanted();
        facts.playVoiceClips = o.PlayVoiceClips;
        facts.showUntilClipDone = o.ShowUntilClipDone;
        facts.musicPlayerPlaying = f_.IsMusicPlaying();
        facts.showRunning = !f_.Viewer.ShowStopped;
        const int movie = f_.MoviePlayState ? f_.MoviePlayState() : -1;
        facts.moviePlayerExists = movie >= 0;
        facts.moviePlayState = movie < 0 ? 0 : movie;
        facts.gifShowsCurrentFile = f_.GifShowsCurrentFile && f_.GifShowsCurrentFile();
        return facts;
    }
    int DelaySeconds() override { return ProgramOptions().DelaySeconds; }
    PlayOrderState PlayOrder() override {
        PlayOrderState order;
        order.currentIndex = f_.Viewer.CurrentIndex;
        order.count = Count();
        order.looping = ProgramOptions().Looping;
        order.playListActive = f_.PlayListCaption;
        return order;
    }
    void SetCurrentIndex(int index) override { f_.Viewer.CurrentIndex = index; }
    bool ShowRunning() override { return !f_.Viewer.ShowStopped; }
    void StopShow() override {
        if (FZarnell2)
            FZarnell2->Stop();
        else
            f_.PauseShow();
    }
    // A pass of the show wrapped: the list is sorted again by the sort order now in force (a
    // random order is shuffled anew), which rebuilds the play order.
    void ResortPlayOrder() override { f_.ResortFilesList(ProgramOptions().SortOrder); }
    void ShowSlide(int index) override {
        TStrings& names = f_.LBFileNames->Items();
        int entry = index;
        if (!f_.Viewer.PlayOrder.empty() && index >= 0 &&
            index < static_cast<int>(f_.Viewer.PlayOrder.size()))
            entry = f_.Viewer.PlayOrder[static_cast<std::size_t>(index)];
        if (entry < 0 || entry >= names.Count()) return;
        f_.ShowFile(f_.Startup.CurrentFolder + names[entry], 2);
        // The show road may have moved the position; the clock goes on from the slide asked for,
        // or from the picture the user kept in its place.
        if (!f_.ShownPictureKept) f_.Viewer.CurrentIndex = index;
    }
    void ShowCongratulations() override { f_.ShowCongratulations(); }
    void FocusFileList(bool force) override { f_.FocusFileList(force); }
    bool PlayControlsEnabled() override { return !FZarnell2 || FZarnell2->PlayControlsEnabled(); }
    void StopSoundsUnlessMusicWanted() override { f_.StopMusicUnlessWanted(); }

private:
    int Count() const {
        return f_.Viewer.PlayOrder.empty() ? f_.LBFileNames->Items().Count()
                                           : static_cast<int>(f_.Viewer.PlayOrder.size());
    }
    TFZarnell1& f_;
};

}  // namespace

void TFZarnell1::BuildSlideShowParts() {
    Viewer.ShowStopped = true;
    clockHost_ = std::make_unique<FormClockHost>(*this);
    Clock = std::make_unique<SlideClock>(*clockHost_);
    Clock->ApplySlideDelay();
    Timer1->OnTimer = [this](TObject*) { Timer1Timer(); };
    SetMessageHandler(msg::NextFile, [this](TMessage& m) { ForwardPhotos(static_cast<int>(m.WParam)); });
    SetMessageHandler(msg::PreviousFile, [this](TMessage& m) { BackPhotos(static_cast<int>(m.WParam)); });
    // The Slide Show menu's items come from the command table; the names the show uses point at them.
    Play1 = MenuItem("Play2");
    Pause1 = MenuItem("Stop1");
    BackwardOne1 = MenuItem("Previous1");
    ForwardOne1 = MenuItem("Next1");
    MStartFullScreenZarnell = MenuItem("MStartFullScreenZarnell");
    RecordVoiceMemo1 = MenuItem("RecordVoiceMemo2");
    // The full-screen state is the one the full-screen show sets; Escape leaves it.
    InFullScreen = [this] { return MStartFullScreenZarnell->Caption() == kStopFullScreen; };
    LeaveFullScreen = [this] { FullScreenShow(false); };
}

void TFZarnell1::RegisterSlideShowCommands() {
    Commands.Register({
        {Command::Play, [this] { Play1Click(); }},
        {Command::Pause, [this] { Pause1Click(); }},
        {Command::BackOne, [this] { BackOnePhoto(); }},
        {Command::ForwardOne, [this] { ForwardOnePhoto(); }},
        {Command::FullScreenShow, [this] { MStartFullScreenZarnellClick(); }},
        {Command::FullScreenButton, [this] { SBZarnellClick(); }},
    });
}

void TFZarnell1::SyncSlideClock(bool timerFired) {
    if (!Clock) return;
    // The clock's time is the show road's, from the moment the clock was first told it.
    const long long now = NowMs();
    if (!slideClockOrigin_) slideClockOrigin_ = now - Clock->Now();
    long long target = now - *slideClockOrigin_;
    // The timer's event is the step it was armed for, even when it came a little early.
    if (timerFired && Clock->TimerEnabled()) target = std::max<long long>(target, Clock->NextTick());
    const long long step = target - Clock->Now();
    if (step > 0) Clock->Tick(static_cast<int>(std::min<long long>(step, std::numeric_limits<int>::max())));
}

void TFZarnell1::ArmSlideTimer() {
    if (Clock && Clock->TimerEnabled() && slideClockOrigin_) {
        // The next event comes when the clock's next step is due, so that the steps keep the
        // time of the slide they count from.
        const long long wait = Clock->NextTick() - (NowMs() - *slideClockOrigin_);
        Timer1->SetInterval(
            static_cast<unsigned>(std::clamp<long long>(wait, 1, 10 * SlideClock::kIntervalMs)));
    }
    Timer1->SetEnabled(Clock && Clock->TimerEnabled());
}

void TFZarnell1::Timer1Timer() {
    SyncSlideClock(true);
    ArmSlideTimer();
}

void TFZarnell1::ApplySlideDelay(int intervalMs) {
    (void)intervalMs;  // the clock reads DelaySeconds itself
    if (!Clock) return;
    Clock->ApplySlideDelay();
    Timer1->SetInterval(SlideClock::kIntervalMs);
}

void TFZarnell1::PlayShow() {
    Viewer.PreloadCost = 0;
    const int count =
        Viewer.PlayOrder.empty() ? LBFileNames->Items().Count() : static_cast<int>(Viewer.PlayOrder.size());
    Viewer.CurrentIndex = PlayShowStartIndex(Viewer.CurrentIndex, count);
    Viewer.ShowStopped = false;
    // GIF players play their movie once while the show runs, then let it go on.
    if (const auto players = OpenGifPlayers(); !players.empty()) SetGifPlayersLoop(players.front(), false);
    SyncSlideClock();
    Clock->SetSlideTimerEnabled(true);
    PlayMusicFile(Startup.CurrentFolder + MusicFileName);
    if (StopPlayingMovie) StopPlayingMovie();
    HoldScreenSaver(true);
    Clock->FireNow();
    ArmSlideTimer();
}

void TFZarnell1::PauseShow() {
    if (IsMusicPlaying() && musicIsTagged_) core::BackgroundMusicPosition = GetMusicPosition();
    Viewer.ShowStopped = true;
    // The next slide kept ready is not wanted any more: its memory goes.
    if (showRoad_) showRoad_->DropPreCached();
    if (const auto players = OpenGifPlayers(); !players.empty()) SetGifPlayersLoop(players.front(), true);
    core::StopAllSounds();
    musicIsTagged_ = false;
    Clock->SetSlideTimerEnabled(false);
    Timer1->SetEnabled(false);
    HoldScreenSaver(false);
}

void TFZarnell1::StopButtonBar() {
    if (FZarnell2) FZarnell2->Stop();
}

void TFZarnell1::ForwardPhotos(int count) {
    SyncSlideClock();
    Clock->ForwardPhotos(count);
    ArmSlideTimer();
}

void TFZarnell1::BackPhotos(int count) {
    SyncSlideClock();
    Clock->BackPhotos(count);
    ArmSlideTimer();
}

void TFZarnell1::ForwardOnePhoto() {
    ForwardPhotos(1);
}
void TFZarnell1::BackOnePhoto() {
    BackPhotos(1);
}
void TFZarnell1::PostForward(int count) {
    PostMessage(this, msg::NextFile, WPARAM(count));
}
void TFZarnell1::PostBack(int count) {
    PostMessage(this, msg::PreviousFile, WPARAM(count));
}

void TFZarnell1::ShowCurrentFile() {
    StopButtonBar();
    Viewer.CurrentIndex = -1;
    if (LBFileNames->Items().Count() == 0 && Viewer.PlayOrder.empty()) {
        ShowFile("", 2);
    } else {
        SyncSlideClock();
        Clock->FireNow();
    }
    Clock->SetSlideTimerEnabled(false);
    Timer1->SetEnabled(false);
}

void TFZarnell1::JumpToFile(const std::string& path) {
    StopButtonBar();
    ShowFile(path, 2);
    Clock->SetSlideTimerEnabled(false);
    Timer1->SetEnabled(false);
}

void TFZarnell1::FocusFileList() {
    FocusFileList(false);
}

void TFZarnell1::FocusFileList(bool force) {
    if (IsFullScreen() && !force) return;
    if (!isVisible()) return;
    if (FilesListShown && LBFileNames->CanFocus())
        LBFileNames->SetFocus();
    else if (ThumbnailsShown && CoolListView1->CanFocus())
        CoolListView1->SetFocus();
}

void TFZarnell1::ShowCongratulations() {
    controls::ShowNoviceHint(
        0, controls::nhAction, 29,
        [this](TObject* sender) {
            Viewer.CurrentIndex = -1;
            PlayShow();
            if (auto* hint = dynamic_cast<TForm*>(sender)) hint->Close();
        },
        this, kHint29);
}

void TFZarnell1::Play1Click() {
    if (FZarnell2)
        FZarnell2->Play();
    else
        PlayShow();
}

void TFZarnell1::Pause1Click() {
    if (FZarnell2)
        FZarnell2->Stop();
    else
        PauseShow();
}

void TFZarnell1::SetBounds(int left, int top, int width, int height) {
    if (isFullScreen()) return;
    core::TSnapForm::SetBounds(left, top, width, height);
}

bool TFZarnell1::IsFullScreenWindow() const {
    return isFullScreen();
}

void TFZarnell1::RestoreWindowBeforeFullScreen() {
    if (!windowBeforeFullScreen_) {
        const WindowRequest r = WindowRequestForStyle(Settings.WindowStyle == 0 ? 1 : Settings.WindowStyle,
                                                      Settings.WindowWidth, Settings.WindowHeight);
        SetWindowLayout(r.width, r.height, false);
        return;
    }
    // The window comes back as it was: maximised, or at its own size and place.
    const WindowBefore before = *windowBeforeFullScreen_;
    windowBeforeFullScreen_.reset();
    const LayoutRect& g = before.geometry;
    SetWindowLayout(g.width, g.height, false);
    setGeometry(g.left, g.top, g.width, g.height);
    if (before.maximised) SetWindowState(wsMaximized);
}

bool TFZarnell1::IsFullScreen() const {
    return !FilesListShown && !ThumbnailsShown;
}

void TFZarnell1::FullScreenShow(bool start) {
    if (start) {
        // The show runs with the menu's auto-hide on (Tag 0) and without side panels.
        autoHideMenuBefore_ = MenuRules.autoHideOn;
        if (!IsFullScreenWindow()) {
            const bool maximised = WindowState() == wsMaximized;
            const QRect g = maximised ? normalGeometry() : geometry();
            windowBeforeFullScreen_ = {.maximised = maximised,
                                       .geometry = {g.x(), g.y(), g.width(), g.height()}};
        }
        if (!MenuRules.autoHideOn) MEnableDisableAutoHideMenuClick();
        Timer3->SetEnabled(false);
        SetWindowLayout(-1, -1, true);
        HideALLSidePanels1Click();
        SetMenuShown(false);
        MStartFullScreenZarnell->SetCaption(kStopFullScreen);
        RefitImage();
        if (FZarnell2 && FZarnell2->Visible()) PlaceButtonBar(BarHorizontal, BarVertical);
        core::AskMessageDlg(
            "Full Screen Slide Show is about to begin...\r\rWhen you are finished, press the ESCape key.",
            core::mtInformation, core::mbOK);
        Timer3->SetEnabled(true);
        Play1Click();
    } else {
        if (!autoHideMenuBefore_ && MenuRules.autoHideOn) MEnableDisableAutoHideMenuClick();
        ShowMouseCursor();
        RestoreWindowBeforeFullScreen();
        MSizableMovable->SetChecked(true);
        ViewALLSidePanels1Click();
        // The comment panel follows the shown photo's comment again, as after each load.
        if (ProgramOptions().AutoSizeComments) FitCommentPanel();
        MStartFullScreenZarnell->SetCaption(kStartFullScreen);
        RefitImage();
        if (FZarnell2 && FZarnell2->Visible()) PlaceButtonBar(BarHorizontal, BarVertical);
        Pause1Click();
    }
}

void TFZarnell1::SBZarnellClick() {
    FullScreenShow(true);
}

void TFZarnell1::MStartFullScreenZarnellClick() {
    FullScreenShow(MStartFullScreenZarnell->Caption() == kStartFullScreen);
}

}  // namespace mainwindow
