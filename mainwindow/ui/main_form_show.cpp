// main_form_show.cpp — the one road by which a file is shown: the show queue and what the main
// window does for it (the ".MOV" hand-over to the desktop, the load, the transition, the
// pre-caching of a running show's next file), and the messages 0x408 and 0x40E.
#include <QFileInfo>
#include <chrono>
#include <random>
#include <vector>

#include "browser/cache/decoded_picture_cache.h"
#include "controls/hints/novice_hints.h"
#include "core/base/program_globals.h"
#include "core/base/shell_links.h"
#include "core/files/file_kinds.h"
#include "core/ui/check_list_box.h"
#include "core/ui/question_dialog.h"
#include "database/panel/sub_caption.h"
#include "mainwindow/model/main_messages.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_form_show_road.h"
#include "platform/os/processes.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

namespace {

constexpr const char* kCaptionTooLongHint =
    "Your photo has a caption that is larger than can be shown in the caption window at the bottom of your "
    "screen.\r\n\r\nNOTE: You can use the Program Options and check the \"Auto Size/Show Comment Window\" "
    "checkbox to make the comment window auto-sized.\r\n\r\nHINT: You can of course use the scroll bar in "
    "the "
    "caption window to scroll thru the caption text OR you can use the \"Aa\" button and the button below "
    "it, "
    "to change the font size and window size for the caption text.";

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

transitions::UniformSource SystemRandom() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(*engine); };
}

}  // namespace

ShowRoad::ShowRoad(TFZarnell1& form) : form_(form), queue_(*this, SystemRandom()) {}
ShowRoad::~ShowRoad() = default;

bool ShowRoad::ShowMovieFallback(const std::string& path, int mode) {
    // Only a ".MOV" file is ever handed over, so the test load runs for those alone.
    if (!core::IsQuickTimeMovieFile(path) || !core::IsMovieFile(path)) return false;
    if (CanPlayMovieFile(path)) return false;
    std::string resolved = path;
    core::ResolveIfShortcut(resolved, 0);
    form_.Viewer.CurrentFile = resolved;
    form_.Viewer.OriginalPath = path;
    form_.Viewer.WasShortcut = Upper(resolved) != Upper(path);
    form_.Image1->Picture().Assign(&form_.ImageMovie->Picture());
    if (mode < 2) {
        const int answer =
            core::ShowMultiAsk("Movie Playing Option...", "You are about to play a movie using Quick Time.",
                               "You have chosen a movie file. If you choose to play the movie clip, K7 - "
                               "Tolvaro minimizes to the "
                               "task bar. In order to display K7 - Tolvaro again, just click on the program "
                               "in your task bar at the "
                               "bottom of the screen.\r\n\r\nNOTE: The reason for minimizing is so that you "
                               "can see the MOVIE while "
                               "it's playing.",
                               core::mtInformation, 2, "+&Play Movie", "-&Cancel");
        if (answer == 1) {
            form_.showMinimized();
            if (form_.OpenWithDesktop) form_.OpenWithDesktop(resolved);
        }
    }
    return true;
}

bool ShowRoad::LoadForShow(const std::string& path, int mode) {
    form_.Viewer.ShowBusy = queue_.ShowBusy();
    form_.Viewer.QueuedCount = 0;
    form_.FocusFileList();
    form_.Timer1->SetEnabled(false);
    form_.Viewer.FittedFileName.clear();  // the fitted copy is stale
    readyFitted = {};
    bool cacheFlag = false;
    std::string commentFont;
    int commentSize = 0;
    TStringList commentLines;
    staleSkipped = false;
    form_.LoadImageIntoView(form_.ImageSourceLoaded, path, cacheFlag, mode, commentFont, commentSize,
                            commentLines);
    // A load skipped for a newer request shows nothing: the newer one is served next.
    return !staleSkipped;
}

int ShowRoad::EffectsMode() {
    return ProgramOptions().GetEffectsMode();
}

int ShowRoad::ChosenEffect() {
    return ProgramOptions().Effect;
}

void ShowRoad::RunEffect(int effect) {
    form_.Viewer.StopRequested = false;
    form_.Viewer.EffectNumber = effect;
    // The fitted copy (unless in zoom mode), then the transition of that number onto the view.
    if (!ProgramOptions().ZoomMode) form_.PrepareFittedPicture(form_.ImageSourceLoaded, true);
    form_.RunTransitionEffect(effect);
}

void ShowRoad::AfterEffect() {
    // Without a play order of its own the show runs through the files list.
    const bool anyFile = !form_.Viewer.PlayOrder.empty() || form_.LBFileNames->Items().Count() > 0;
    if (form_.SlideShowRunning() && anyFile) PreCacheNext();
    if (form_.PComment->Visible() && form_.CommentOverflows())
        controls::ShowNoviceHint(1, 0, 41, nullptr, &form_, kCaptionTooLongHint);
}

void ShowRoad::ShowEnded() {
    form_.Viewer.ShowBusy = 0;
    form_.Viewer.QueuedCount = 0;
    if (!form_.SlideShowRunning() || !form_.Clock) return;
    // The countdown starts again, less the time this show took since its slide was due (at
    // least what reading the pre-cached next picture back cost).
    form_.SyncSlideClock();
    form_.Clock->ResumeAfterShow(static_cast<int>(form_.Viewer.PreloadCost));
    form_.ArmSlideTimer();
}

void ShowRoad::PostPendingMessage(int message, int wParam) {
    PostMessage(&form_, static_cast<UINT>(message), static_cast<WPARAM>(wParam), 0);
}

ShowQueue& TFZarnell1::Shows() {
    return showRoad_->Queue();
}

bool TFZarnell1::SlideShowRunning() const {
    return !Viewer.ShowStopped;
}

long long TFZarnell1::NowMs() const {
    if (ShowClockMs) return ShowClockMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TFZarnell1::ShowFile(const std::string& path, int mode) {
    if (!showRoad_) return;
    ShownPictureKept = false;
    Shows().ShowFile(path, mode);
    Viewer.ShowBusy = Shows().ShowBusy();
    Viewer.QueuedCount = Shows().QueuedCount();
}

void TFZarnell1::WMShowCurrentFile(int mode) {
    const auto& order = Viewer.PlayOrder;
    const int position = Viewer.CurrentIndex;
    int listIndex = position;
    if (!order.empty())
        listIndex = position >= 0 && position < static_cast<int>(order.size())
                        ? order[static_cast<std::size_t>(position)]
                        : -1;
    if (listIndex >= 0 && listIndex < LBFileNames->Items().Count())
        ShowFile(Startup.CurrentFolder + LBFileNames->Items()[listIndex], mode);
    if (SlideShowRunning()) Timer1->SetEnabled(true);
}

void TFZarnell1::InstallShowHooks() {
    showRoad_ = std::make_shared<ShowRoad>(*this);
    // No slide show runs when the window starts.
    Viewer.ShowStopped = true;
    Shows().RefillRandomEffects();
    OpenWithDesktop = [](const std::string& path) { return os::OpenDocument(path); };
    BuildPlaceholderPictures();
    SBAbortRAW->SetCaption("Cancel Load");
    SBAbortRAW->OnClick = [this](TObject*) { SBAbortRAWClick(); };
    SetMessageHandler(msg::ShowCurrentFile,
                      [this](TMessage& m) { WMShowCurrentFile(static_cast<int>(m.WParam)); });
    SetMessageHandler(msg::DeferredMessage, [this](TMessage& m) {
        // Posted at once when no show runs (else it would wait for the next one).
        if (Shows().ShowBusy() > 0)
            Shows().SetPendingMessage(static_cast<int>(m.LParam), static_cast<int>(m.WParam));
        else
            PostMessage(this, static_cast<UINT>(m.LParam), m.WParam, 0);
    });
    InstallMovieHooks();
}

void TFZarnell1::UninstallShowHooks() {
    UninstallMovieHooks();
    FreeMoviePlayer(MediaPlayer, true);
}

}  // namespace mainwindow
