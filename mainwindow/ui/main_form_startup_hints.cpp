// main_form_startup_hints.cpp — what the deferred start-up tells the user: the hint of the three
// picture controls, the novice hint on button-bar settings that are not the standard ones, and
// the coloured novice hint on the slide show a CD starts by itself.
#include "controls/hints/novice_hint_markup.h"
#include "controls/hints/novice_hints.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"

namespace mainwindow {

namespace {

constexpr int kButtonBarSettingsHint = 81;
constexpr int kCdSlideShowHint = 102;
constexpr int kCdSlideShowHintWidth = 400;

constexpr const char* kDoubleClickHint =
    "DBL-Click alternates between these viewing modes:\r   Zoom Mode\r   Resize-To-Fit\r   Shrink-To-Fit";

constexpr const char* kButtonBarSettingsText =
    "Your Button Bar is set for multiple rows, OR is set for NO captions.\r\rTIP: These settings are not "
    "considered standard. If you want to change the Button Bar settings back, you can do so by "
    "RIGHT-CLICKING on the button bar.\r\rNOTE: You can also click the green action button at the upper "
    "right corner of this message to customize the Button Bar too.";

std::string Marked(controls::THintMarkupCode on, controls::THintMarkupCode off, const std::string& text) {
    return controls::HintMarkup(on) + text + controls::HintMarkup(off);
}

std::string CdSlideShowText() {
    using namespace controls;
    return Marked(hmBoldOn, hmBoldOff, Marked(hmSize12On, hmSize12Off, "K7 - Tolvaro Slide Show.")) +
           "\r\rNormally, the slide show displays each file for 5 seconds, while also showing the thumbnail "
           "strip at the top and the files list to the right.\r\r" +
           Marked(hmBoldOn, hmBoldOff, "NOTE:") +
           " To view the slide show in Full-Screen mode, click on the " +
           Marked(hmBoldOn, hmBoldOff, Marked(hmGreenOn, hmGreenOff, "GREEN")) +
           " Slide Show button under the thumbnail strip.\r\rNOTE: You can also click the green action "
           "button at the upper right corner of this message to enter Full-Screen mode.";
}

}  // namespace

void TFZarnell1::SetDoubleClickHint() {
    SetPictureHint(kDoubleClickHint);
}

void TFZarnell1::ShowButtonBarSettingsHint() {
    // Two rows alone are a choice of their own; only a bar without captions is pointed out.
    if (ButtonBarCaptions) return;
    controls::ShowNoviceHint(
        1, controls::nhAction, kButtonBarSettingsHint,
        [this](TObject*) { RunCommand(Command::ButtonBarMenu); }, this, kButtonBarSettingsText);
}

void TFZarnell1::ShowCdSlideShowHint() {
    if (!Startup.AutoSlideShow || !Timer1->Enabled()) return;
    Timer1->SetEnabled(false);
    controls::ShowColoredNoviceHint({.kind = 1,
                                     .flags = controls::nhAction,
                                     .hintNumber = kCdSlideShowHint,
                                     .onAction = [this](TObject*) { RunCommand(Command::FullScreenShow); },
                                     .width = kCdSlideShowHintWidth,
                                     .owner = this,
                                     .text = CdSlideShowText(),
                                     .backColor = Application->HintColor(),
                                     .textColor = clBlue});
    Timer1->SetEnabled(true);
}

}  // namespace mainwindow
