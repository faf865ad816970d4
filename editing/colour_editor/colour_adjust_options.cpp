// colour_adjust_options.cpp — the colour editor's option handlers that are more than a slider
// move: "Auto Adjust" over the step driver, "Auto Color Balance", the three colour-balance
// methods and the colour wheel's handlers, the colour range, the RGB sliders' hints, the
// exposure highlight colour, and "Show Starting Image".
#include <cstdio>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "core/desktop/display_metrics.h"
#include "core/ui/question_dialog.h"
#include "editing/colour/auto_adjust.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/colour_ui/color_picker.h"
#include "editing/colour_ui/region_panel.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/color_dialog.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Once per program run: the first-use messages of white-point and colour-range picking.
bool whitePointToldOnce = false;
bool rangeToldOnce = false;

// The editor's side of the automatic contrast and brightness.
class EditorSteps : public TAutoAdjustSteps {
public:
    // Holds a reference, so the form must outlive this object. AutoAdjust keeps it on the stack
    // for the length of one run.
    explicit EditorSteps(TFColorAdjust& f) : f_(f) {}
    // Puts the sliders on fixed starting positions, so the result doesn't depend on where the user
    // had left them. CBFull is unticked and the window disabled for the run. Both earlier states
    // are noted first, because Finish needs them to put things back.
    void Begin() override {
        f_.CTBContrast->SetctbPosition(40);
        f_.CTBBright->SetctbPosition(0);
        f_.CTBGamma->SetctbPosition(9);
        f_.CTBCShadow->SetctbPosition(0);
        f_.CTBCMidTone->SetctbPosition(0);
        f_.CTBCHighLight->SetctbPosition(0);
        full_ = f_.CBFull->Checked();
        if (full_) f_.CBFull->SetChecked(false);
        enabled_ = f_.Enabled();
        // Each step pumps messages, so without this the user could move a slider or start a second
        // run between two measurements.
        f_.SetEnabled(false);
    }
    int Contrast() const override { return f_.CTBContrast->ctbPosition(); }
    int Brightness() const override { return f_.CTBBright->ctbPosition(); }
    int ContrastMax() const override { return f_.CTBContrast->ctbMax(); }
    int BrightnessMin() const override { return f_.CTBBright->ctbMin(); }
    int BrightnessMax() const override { return f_.CTBBright->ctbMax(); }
    // A value beyond either end of the slider lands on that end, so Contrast() can differ from v
    // afterwards. The render and the reading follow the move, so the returned figures belong to
    // the position actually reached.
    TAutoAdjustReading SetContrast(int v) override {
        f_.CTBContrast->SetctbPosition(std::clamp(v, f_.CTBContrast->ctbMin(), ContrastMax()));
        return Read();
    }
    TAutoAdjustReading SetBrightness(int v) override {
        f_.CTBBright->SetctbPosition(std::clamp(v, BrightnessMin(), BrightnessMax()));
        return Read();
    }
    // Draws the final picture while the window is still disabled, then gives back the enabled
    // state and the CBFull tick that Begin recorded. A window that was already disabled before the
    // run stays disabled. The tick comes last, after the preview of the final settings has been
    // drawn.
    void Finish() override {
        double marked = 0;
        f_.RenderPreview(true, false, marked);
        Application->ProcessMessages();
        f_.SetEnabled(enabled_);
        if (full_) f_.CBFull->SetChecked(true);
    }

private:
    // Takes one measurement. The render has to come before Histogram() is read, or the figures
    // would describe the previous slider positions. Pumping messages in between lets the window
    // repaint, so the user sees the sliders and picture move during the run.
    TAutoAdjustReading Read() {
        double marked = 0;
        f_.RenderPreview(true, true, marked);
        Application->ProcessMessages();
        const THistogramAnalysis& h = f_.Histogram();
        return {h.BlackPoint, h.WhitePointDistance, h.UnderExposedPercent, h.OverExposedPercent, marked};
    }
    TFColorAdjust& f_;
    // Carried from Begin to Finish. With these defaults, a Finish without a Begin would enable the
    // window and leave CBFull as it is.
    bool full_ = false, enabled_ = true;
};

}  // namespace

// Runs the whole adjustment before returning, with EditorSteps turning the driver's requests into
// slider moves and previews. It does nothing while loading_ is above zero, when the controls are
// being filled rather than used.
void TFColorAdjust::AutoAdjust() {
    if (loading_ > 0) return;
    EditorSteps steps(*this);
    try {
        RunAutoAdjust(steps);
    } catch (...) {  // a failed step ends the adjusting; the driver restored the window
    }
}

// The ticked branch needs no loading check of its own because AutoAdjust makes one. Unticking does
// not bring back the user's earlier settings: it puts contrast on 40 and brightness and the three
// colour sliders on 0.
void TFColorAdjust::AutoAdjustBoxClick() {
    if (CBAuto->Checked()) {
        AutoAdjust();
        return;
    }
    if (loading_ > 0) return;
    CTBContrast->SetctbPosition(40);
    CTBBright->SetctbPosition(0);
    CTBCShadow->SetctbPosition(0);
    CTBCMidTone->SetctbPosition(0);
    CTBCHighLight->SetctbPosition(0);
    Repaint();
}

// Looks for the cast in working_, and if there is one makes it the filter colour in the panel, the
// remembered colour and the wheel together, so all three agree. The slider goes to 100 before the
// search and stays there even when no cast is found. The preview is rendered in both cases.
void TFColorAdjust::AutoColorBalance() {
    if (loading_ > 0) return;
    CTBFilter->SetctbPosition(100);
    std::int64_t c = FindColorCast(*working_);
    // -1 means no cast was found. The test is made on the 64-bit value, before narrowing to
    // TColor, so the marker can't be mistaken for a colour.
    if (c != -1) {
        TColor colour = static_cast<TColor>(c);
        NormalizeColorRef(colour);
        PFilter->SetColor(colour);
        RememberedBalanceColor = colour;
        ColorPicker->PickColorFor(colour, "Color BALANCE");
    } else if (Visible()) {
        core::ShowMultiAsk("No color correction...",
                           "Automatic color correction could NOT be done for this image.",
                           "Please click the \"Color Balance\" button and select another method (Click white "
                           "point or select color from palette) to get the color correction color.",
                           core::mtInformation, 1, "-&Ok");
    }
    double marked = 0;
    RenderPreview(true, false, marked);
}

void TFColorAdjust::AutoTintBoxClick() {
    if (CBAutoTint->Checked()) {
        AutoColorBalance();
        return;
    }
    if (loading_ > 0) return;
    CTBFilter->SetctbPosition(0);
    Repaint();
}

// Installs the callback that sends the wheel's changes to the right place, but doesn't open the
// wheel; callers do that themselves with Show(). The purpose is captured by value, so a wheel that
// stays open keeps serving the task it was set up for until another callback is set.
void TFColorAdjust::ShowWheelFor(int purpose) {
    ColorPicker->SetChangeCallback([this, purpose](TFColorPicker* picker) {
        if (purpose == ppBalance) {
            // The slider counts in tenths: position 14 gives 1.40 and brings up the hint, while 15
            // gives 1.50 and does not. The absolute value makes -14 count as low too.
            const double x = CTBFilter->ctbPosition() / 10.0;
            if (std::fabs(x) < 1.5) {
                char value[32];
                std::snprintf(value, sizeof value, "%2.2f", x);
                controls::ShowNoviceHint(
                    1, 0, 86, {}, picker,
                    std::string("Your \"Color Balance\" slider setting of ") + value +
                        " is very low (less than 1.50). With low settings, you may not see enough adjustment "
                        "to have your desired effect." +
                        "\r\r" +
                        "NOTE: Slide the slider more to the right/left to achieve a greater impact on the "
                        "image.");
            }
            PFilter->SetColor(picker->PickedColor());
            RememberedBalanceColor = picker->PickedColor();
        } else {
            PColorRange->SetColor(picker->PickedColor());
            pickedColor_ = picker->PickedColor();
        }
        RequestForcedRender();
    });
}

// The answers follow the order of the buttons: 1 automatic, 2 white point, 3 wheel, 4 cancel, 5
// help. Adding or moving a button means renumbering the cases below. Cancel falls to the default.
void TFColorAdjust::BalanceMethodClick() {
    const int answer = core::ShowMultiAsk(
        "Select method for color correcting (balancing) an image...",
        "How do you want to do the Color Balancing?",
        "In order to color balance an image, you need to figure out what color there seems to be too much "
        "of. "
        "An indoor photo taken with regular light bulb lighting will end up with too much yellow in the "
        "photo. "
        "Once you know the offending color you want to REDUCE, then the whole image is reduced and then it "
        "looks less yellow and more normal. \r\rThere are 3 methods for selecting the color to reduce:\r\r   "
        " 1. "
        "Auto:  Auto-Pick White Point color (works pretty well)\r    2. Manual: Click a spot on the image "
        "that's "
        "supposed to be white. (Like paper)\r    3. Custom: Pick a color directly from a color "
        "wheel\r\rNOTE: You "
        "can control how much the photo is reduced or increased by using the slider.The more you slide to "
        "the "
        "right, the MORE the color is reduced.\r\rHINT: For option 2, you can pick a shade of gray if there "
        "is "
        "NO WHITE in the photo. Grays work better, but the lighter the gray the better! Just don't pick the "
        "brightest white area, because this could be an overexposed spot on the photo.",
        core::mtConfirmation, 5,
        "+&Auto Select|Automatically select what color is needed to do the color balancing",
        "Select White &Point on image|Click on the white point on the photo and then use the Tint Slider.",
        "Select color from Color &Wheel|Pick any color from the palette then use the Slider.", "-&Cancel",
        "&Help");
    FindColorCast(*working_);
    switch (answer) {
        case 1:
            AutoColorBalance();
            break;
        case 2:
            // A weak setting would hide the effect of the picked point. Position 29 or lower,
            // negative ones included, jumps to 70, while 30 and above is left as the user set it.
            if (CTBFilter->ctbPosition() < 30) CTBFilter->SetctbPosition(70);
            if (!whitePointToldOnce) {
                whitePointToldOnce = true;
                core::AskMessageDlg(
                    "Please click on a spot in the image that you believe should be the WHITE area in the "
                    "photo. "
                    "Then use the TINT SLIDER to filter out the tint to correct the photo.\r\rHINT: You can "
                    "continue clicking on white spots until you get the color balance you want. When you are "
                    "FINISHED picking white spots, just RIGHT-CLICK the mouse instead of LEFT-CLICKING "
                    "inside the "
                    "image area.",
                    core::mtInformation, core::mbOK);
            }
            // This just switches the form into picking mode and returns. The colours arrive later,
            // one for each click, through PickClick.
            StartPicking(PFilter, ppBalance);
            break;
        case 3:
            CTBFilter->SetctbPosition(100);
            // The callback goes in before the wheel is given its colour and shown, so a change
            // made on it already reaches the balance and not an earlier purpose.
            ShowWheelFor(ppBalance);
            ColorPicker->PickColorFor(PFilter->Color(), "Color BALANCE");
            // Placed just when it is about to appear, so a wheel that is already open stays where
            // the user moved it.
            if (!ColorPicker->Visible()) {
                ColorPicker->SetLeft(core::GetMonitorLeft(this) + 100);
                ColorPicker->SetTop(core::GetMonitorTop(this) + 100);
            }
            ColorPicker->Show();
            break;
        case 5:
            controls::ShowHelpTip(false, "Color|Colorbalance");
            break;
        default:
            break;
    }
}

// The message is posted rather than handled on the spot, so its handler runs from the queue after
// this one has returned.
void TFColorAdjust::FilterMoved() {
    if (loading_ > 0) return;
    PostMessage(this, WM_COLOR_FILTER_MOVED);
    RequestRender();
}

// Reacts to the tick box, whether the user or ColorRangeChoice changed it. The hint and the colour
// question are held back while requestSuppress_ or loading_ is above zero, but the dependent
// controls are switched either way, so they match the box after loading too.
void TFColorAdjust::ColorRangeClick() {
    const bool on = CBColorRange->Checked();
    if (on && requestSuppress_ == 0 && loading_ == 0)
        controls::ShowNoviceHint(
            1, controls::nhAction, 82, [this](TObject*) { ColorRangeChoice(); }, CBColorRange,
            "You are now limiting the areas of adjustment for the image, to a narrow range of "
            "colors.\r\rOnly "
            "the colors like the Color Range color (within the sensitivity of the two sliders) are "
            "adjusted.\r\r"
            "You can click on the colored box next to the Color Range checkbox to select the Color Range "
            "color, "
            "OR you can click on the GREEN ACTION BUTTON inside this help window.");
    for (TControl* c : std::initializer_list<TControl*>{CTBLMColorSensitive, CTBLMShadeSensitive,
                                                        LColorSensitive, LShadeSensitive, SBColorRangeXOR})
        c->SetEnabled(on);
    // Black, value 0, stands for no colour chosen yet, so ticking the box leads straight to the
    // choice. A range colour that really is black therefore brings the question up again at the
    // next tick.
    if (on && requestSuppress_ == 0 && loading_ == 0 && ColorToRGB(PColorRange->Color()) == 0)
        ColorRangeChoice();
    if (loading_ == 0) RequestRender();
}

// Answers follow the button order: 1 image, 2 wheel, 3 cancel, 4 help. Cancel and any other
// unhandled answer return before the shared ending, leaving the tick box and the colour as they
// were.
void TFColorAdjust::ColorRangeChoice() {
    const int answer = core::ShowMultiAsk(
        "Select Color Range Color...", "Select color to use as the Color Range color.",
        "This color is searched for in the image and then adjusted according to your adjustment "
        "sliders.\r\rFor "
        "example: You could select a spot in the sky, then as you slide the blue slider to the right, then "
        "the "
        "bluish colors will become BLUER. This is great for sky enhancments. You can use the color wheel, or "
        "pick "
        "a color in the image.",
        core::mtConfirmation, 4, "Select &Color On Image", "Color &Wheel", "-&Cancel", "&Help");
    TColor colour = PColorRange->Color();
    switch (answer) {
        case 1:
            if (!rangeToldOnce) {
                rangeToldOnce = true;
                core::AskMessageDlg(
                    "Please click on a spot in the image that you would like to use as the Color Range color."
                    "\r\rHINT: You can continue clicking on the image until you get the color you want. When "
                    "you "
                    "are FINISHED selecting the Color Range color, just RIGHT-CLICK the mouse instead of "
                    "LEFT-CLICKING inside the image area.",
                    core::mtInformation, core::mbOK);
            }
            StartPicking(PColorRange, ppRange);
            // StartPicking doesn't wait for a click, so this is still the colour the panel had
            // before. The ending writes it back unchanged, and PickClick replaces it later.
            colour = PColorRange->Color();
            break;
        case 2:
            ShowWheelFor(ppRange);
            ColorPicker->PickColorFor(PColorRange->Color(), "Color RANGE");
            if (!ColorPicker->Visible()) {
                ColorPicker->SetLeft(core::GetMonitorLeft(this) + 100);
                ColorPicker->SetTop(core::GetMonitorTop(this) + 100);
            }
            ColorPicker->Show();
            // Takes the colour the wheel holds at this moment. Later changes on it come in through
            // the callback set by ShowWheelFor.
            colour = ColorPicker->PickedColor();
            break;
        case 4:
            controls::ShowHelpTip(false, "Color|colorrange");
            colour = clWhite;
            break;
        default:
            return;
    }
    // Ticking the box from code would otherwise let ColorRangeClick show its hint and, with a
    // black panel, ask this same question again. It is a counter, so nested suppressions can
    // overlap.
    ++requestSuppress_;
    CBColorRange->SetChecked(true);
    --requestSuppress_;
    PColorRange->SetColor(colour);
    RequestForcedRender();
}

// Both counters are checked, so sliders moved by code under suppression or during loading cause
// neither a hint nor a render.
void TFColorAdjust::MoreLessMoved() {
    if (requestSuppress_ > 0 || loading_ > 0) return;
    controls::ShowNoviceHint(
        0, 0, 83, {}, PBottom,
        "You are now adding/subtracting red, green or blue from the image. The brightness of the picture is "
        "kept while the colour moves.");
    RequestRender();
}

void TFColorAdjust::ByStrengthClick() {
    if (loading_ > 0) return;
    controls::ShowNoviceHint(0, 0, 95, {}, PBottom,
                             "By checking this option, you can add/subtract RED, GREEN, BLUE from your "
                             "image. Areas that contain large "
                             "amounts of a color will have that color reduced a lot. Areas that have a tiny "
                             "amount of a color will "
                             "have just a tiny amount of that color reduced.");
    RequestForcedRender();
}

// Cancelling the colour dialog keeps the old colour, but the steps after it still run: marking is
// switched on and the preview refreshed.
void TFColorAdjust::DeteriorateColourClick() {
    TColorDialog dialog(this);
    dialog.SetColor(PDeteriorate->Color());
    if (dialog.Execute()) PDeteriorate->SetColor(dialog.Color());
    // A colour chosen while "NONE" is selected wants its marks seen: the fullest marking.
    if (CBDeteriorate->ItemIndex() <= 0) CBDeteriorate->SetItemIndex(2);
    // With CBFull ticked, the refresh is left to the change of that box, and a direct render is
    // made just when there is nothing to untick.
    if (CBFull->Checked()) {
        CBFull->SetChecked(false);
    } else {
        double marked = 0;
        RenderPreview(true, false, marked);
    }
}

// Choosing no marking redraws and leaves CBFull alone. Any other choice also unticks CBFull if it
// was ticked, as in DeteriorateColourClick.
void TFColorAdjust::DeteriorateChange() {
    if (loading_ > 0) return;
    if (CBDeteriorate->ItemIndex() <= 0) {
        double marked = 0;
        RenderPreview(true, false, marked);
        return;
    }
    if (CBFull->Checked()) {
        CBFull->SetChecked(false);
    } else {
        double marked = 0;
        RenderPreview(true, false, marked);
    }
}

// Switches the view between the starting image and the adjusted result. CBOriginal is left out of
// the hidden controls, since it is the way back.
void TFColorAdjust::OriginalClick() {
    if (!CBFull->Checked()) CBFull->SetChecked(true);
    const bool starting = CBOriginal->Checked();
    for (TControl* c : std::initializer_list<TControl*>{PBottom, PHist, CTBZoom1, LZoom, LXY, LRGB, LARGB,
                                                        CBRegionType, CBFull})
        c->SetVisible(!starting);
    if (RegionPanel) RegionPanel->SetEnabled(!starting);
    if (starting) {
        // The view gets its own copy of zoomSource_, owned by originalView_ for as long as it is
        // on display.
        originalView_ = std::make_unique<TBitmap>();
        originalView_->Assign(zoomSource_.get());
        ZoomImage1->SetBitmap(originalView_.get());
    } else {
        // The view is handed the adjusted bitmap before the copy is freed. In the opposite order
        // it could be left pointing at a destroyed bitmap.
        ZoomImage1->SetBitmap(zoomResult_.get());
        originalView_.reset();
    }
    ScrollBoxTiled1->SetziScrollAround(true);
    ZoomImage1->Repaint();
}

}  // namespace editing
