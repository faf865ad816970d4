// monitor_notes.cpp — the splash and the countdown note.
#include "monitor/shortcuts/ui/monitor_notes.h"

#include <QFontMetrics>
#include <QTimer>

#include "controls/help/help_tips_window.h"
#include "controls/xp/fancy_button.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/text_helpers.h"
#include "core/ui/window_controls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace monitor {

namespace {
// Builds two small monitor windows: a splash with a progress bar and a path line, and a modal note
// that counts down and closes itself. The splash is passive: its caller pushes a path and a
// percentage in through ShowStatus and may hang a function on OnDontAutoFix. The note drives
// itself once built, as a one-second timer calls Tick and the seconds left live in the tag of
// BContinue. Both constructors write captions with a marker and swap in the word below near their
// end.
constexpr const char* kProductWord = "K7 - Tolvaro";
}

TFZarnellMonitor2::TFZarnellMonitor2(TComponent* owner) : core::TSnapForm(owner) {
    SetName("FZarnellMonitor2");
    SetCaption("$QX$ Monitor Loading....");
    SetBorderStyle(bsToolWindow);
    SetPosition(poScreenCenter);
    SetClientWidth(420);
    SetClientHeight(150);
    Label1 = NewControl<TLabel>(this, this, "Label1", 12, 12, 396, 18);
    Label1->SetCaption("Finding all shortcuts in local drives");
    ProgressBar1 = NewControl<core::SmoothProgressBar>(this, this, "ProgressBar1", 12, 38, 396, 18);
    ProgressBar1->SetRange(0, 100);
    DsFancyButton1 = NewControl<controls::TDsFancyButton>(this, this, "DsFancyButton1", 110, 66, 200, 28);
    DsFancyButton1->SetCaption("Don't Auto-Fix ShortCuts");
    DsFancyButton1->SetHint(
        "Normally the ShortCut monitor will look for all shortcuts on your system and then update them as "
        "you "
        "move and rename folders so that the ShortCuts don't become broken.");
    DsFancyButton1->SetShowHint(true);
    // OnDontAutoFix is looked up at click time, so it may be assigned after construction.
    DsFancyButton1->OnClick = [this](TObject*) {
        if (OnDontAutoFix) OnDontAutoFix();
    };
    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 126, 420, 24);
    StatusBar1->SetAlign(alBottom);
    // ShowStatus writes to panel 0, so this panel has to exist before the first status arrives.
    StatusBar1->Panels().Add();
    // Runs after the controls and their captions are in place; a caption set later would still
    // show the marker.
    ReplaceTextInControls("$QX$", kProductWord, this);
}

void TFZarnellMonitor2::ShowStatus(const std::string& path, int progress) {
    std::string fitted;
    // Measured with the status bar's own font, so the fitted path matches what is drawn; 8 pixels
    // of the width are kept free.
    const QFontMetrics metrics(StatusBar1->Font().ToQFont());
    core::FitTextToWidth(StatusBar1->Width() - 8, path, metrics, fitted);
    StatusBar1->Panels()[0]->SetText(fitted);
    ProgressBar1->SetPosition(progress);
}

TFZarnellMonitor3::TFZarnellMonitor3(TComponent* owner) : core::TSnapForm(owner) {
    SetName("FZarnellMonitor3");
    SetCaption("$QX$ Monitor ShortCuts Question?");
    SetBorderStyle(bsToolWindow);
    SetPosition(poScreenCenter);
    SetClientWidth(400);
    SetClientHeight(130);
    Label1 = NewControl<TLabel>(this, this, "Label1", 12, 12, 376, 60);
    Label1->SetAutoSize(false);
    Label1->SetBounds(12, 12, 376, 60);
    Label1->SetWordWrap(true);
    Label1->SetCaption(
        "The $QX$ Monitor is now loaded. If you want to change any Monitor options, you can click on the "
        "Monitor "
        "ICON in your system tray.");
    BContinue = NewControl<TButton>(this, this, "BContinue", 84, 90, 140, 28);
    BContinue->SetCaption("Continue");
    // The tag is the countdown itself: the number of seconds Tick still has to show.
    BContinue->SetTag(15);
    BContinue->SetDefault(true);
    BContinue->OnClick = [this](TObject*) { Close(); };
    BHelp98 = NewControl<TButton>(this, this, "BHelp98", 236, 90, 80, 28);
    BHelp98->SetCaption("Help");
    BHelp98->OnClick = [](TObject*) { controls::ShowHelpTip(false, "Monitor3Message"); };
    ReplaceTextInControls("$QX$", kProductWord, this);
    Timer1 = new QTimer(this);  // owned by the window
    Timer1->setInterval(1000);
    // The window is the context object, so Qt drops the connection when the window is destroyed.
    connect(Timer1, &QTimer::timeout, this, [this] { Tick(); });
    Timer1->start();
}

void TFZarnellMonitor3::Tick() {
    BringToFront();
    if (BContinue->Tag() > 0) {
        // The caption is set before the tag drops: the first tick shows 15 and leaves 14, the
        // fifteenth shows 1, leaves 0 and closes the window in that same call.
        BContinue->SetCaption("Continues in " + std::to_string(BContinue->Tag()));
        BContinue->SetTag(BContinue->Tag() - 1);
    }
    if (BContinue->Tag() <= 0) {
        Timer1->stop();
        Close();
    }
}

void ShowMonitorCountdown() {
    TFZarnellMonitor3 note(nullptr);
    note.AfterConstruction();
    // Blocks until Continue or the last tick closes the note, which lives on this stack frame.
    note.ShowModal();
}

}  // namespace monitor
