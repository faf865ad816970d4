// colour_adjust_controls.cpp — the colour editor's picking controls and "Show Starting Image",
// and the handlers of its option controls, region kinds and view.
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_panel.h"
#include "core/ui/window_controls.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/colour_ui/color_picker.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

// Builds the picking panel and the "Show Starting Image" box, then ties the form's controls,
// region kinds and view to the methods that do the work. The creating half has to run before the
// wiring half, because the wiring dereferences CBOriginal, BWhite and CBWhite. Nearly all handlers
// are thin lambdas that capture the form and forward to one method; mouse events on the view go to
// the drawing code, and some switches ask for a new render directly.
void TFColorAdjust::BuildOptionControls() {
    // Under the read-outs, so it stays at hand while everything else is hidden.
    PZoomBar->SetHeight(72);
    LRGB->SetWidth(150);
    LARGB->SetBounds(304, LARGB->Top(), 180, LARGB->Height());
    CBOriginal = NewControl<TCheckBox>(this, PZoomBar, "CBOriginal", 8, 50, 180, 20);
    CBOriginal->SetCaption("Show Starting Image");
    CBOriginal->SetHint("Show the image as it was before the current adjustments");
    CBOriginal->SetShowHint(true);

    PPicking = NewControl<TPanel>(this, this, "PPicking", 0, 0, kMinClientWidth, 110);
    PPicking->SetAlign(alBottom);
    PPicking->SetBevelOuter(bvNone);
    PPicking->SetVisible(false);
    BWhite = NewControl<TButton>(this, PPicking, "BWhite", 8, 8, 360, 26);
    BWhite->SetCaption("&Stop selecting Color From Image");
    BWhite->SetHint("Done selecting the Color from the image");
    BWhite->SetShowHint(true);
    PWhite = NewControl<TPanel>(this, PPicking, "PWhite", 376, 10, 22, 22);
    PWhite->SetHint("Selected color");
    PWhite->SetShowHint(true);
    CBWhite = NewControl<TCheckBox>(this, PPicking, "CBWhite", 406, 11, 200, 20);
    CBWhite->SetCaption("No Image Processing");
    CBWhite->SetHint(
        "Show image WITHOUT color adjustments. This is GREAT when picking a color.\r\rImage will NOT change "
        "to reflect the new image location you just clicked on");
    CBWhite->SetShowHint(true);
    LFinishColorPicker = NewControl<TLabel>(this, PPicking, "LFinishColorPicker", 8, 40, 740, 64);
    LFinishColorPicker->SetAutoSize(false);
    // The bounds are set again once AutoSize is off, since a label that still sizes itself may
    // have fitted its box to the caption. Word wrap needs this fixed width.
    LFinishColorPicker->SetBounds(8, 40, 740, 64);
    LFinishColorPicker->SetWordWrap(true);
    LFinishColorPicker->Font().SetStyle(fsBold);
}

void TFColorAdjust::WireOptionHandlers() {
    CBRegionType->OnChange = [this](TObject*) { RegionTypeChange(); };
    BAuto->OnClick = [this](TObject*) { AutoAdjust(); };
    CBAuto->OnClick = [this](TObject*) { AutoAdjustBoxClick(); };
    BColorBalance->OnClick = [this](TObject*) { AutoColorBalance(); };
    CBAutoTint->OnClick = [this](TObject*) { AutoTintBoxClick(); };
    PFilter->SetHint(
        "Click to Color Balance an image. For example: To fix an indoor photo that is too yellow looking.");
    PFilter->SetShowHint(true);
    // The panel and the button share one handler, so a click on either takes the same path.
    PFilter->OnClick = BColBalance->OnClick = [this](TObject*) { BalanceMethodClick(); };
    CTBFilter->ctbOnPosition = [this](TObject*) { FilterMoved(); };
    // The hint hangs on a window message, so it appears when the message loop delivers it. An open
    // colour picker is raised afterwards so that it is not left behind the hint.
    SetMessageHandler(WM_COLOR_FILTER_MOVED, [this](TMessage&) {
        controls::ShowNoviceHint(0, 0, 33, {}, PPreviewSmall,
                                 "The TINT Color button and the tint SLIDER work together. After clicking on "
                                 "the \"COLOR BALANCE\" on "
                                 "the left side of the slider, you can move the slider to adjust how much "
                                 "tint is removed or added.");
        if (ColorPicker->Visible()) ColorPicker->BringToFront();
    });
    CBColorRange->OnClick = [this](TObject*) { ColorRangeClick(); };
    PColorRange->OnClick = [this](TObject*) { ColorRangeChoice(); };
    SBColorRangeXOR->OnClick = [this](TObject*) {
        // The caption names the state the button is in now: "NOT" while down, "XOR" while up. It
        // is updated even during loading, but a render is requested only when loading_ is zero.
        SBColorRangeXOR->SetCaption(SBColorRangeXOR->Down() ? "NOT" : "XOR");
        if (loading_ == 0) RequestRender();
    };
    for (controls::TxpCoolTrackBar* t : {CTBMLRed, CTBMLGreen, CTBMLBlue})
        t->ctbOnPosition = [this](TObject*) { MoreLessMoved(); };
    CBMLStrength->OnClick = [this](TObject*) { ByStrengthClick(); };
    for (controls::TxpComboBox* c : {CBGamma, CBBrightness, CBContrast})
        c->OnChange = [this, c](TObject*) { ChannelChange(c); };
    // Run once by hand for each combo, because no OnChange has been raised through these handlers
    // yet.
    for (controls::TxpComboBox* c : {CBGamma, CBBrightness, CBContrast}) ChannelChange(c);
    PDeteriorate->SetHint("Color to show areas of UNDER/OVER exposure, and areas of deterioration");
    PDeteriorate->SetShowHint(true);
    PDeteriorate->OnClick = [this](TObject*) { DeteriorateColourClick(); };
    CBDeteriorate->OnChange = [this](TObject*) { DeteriorateChange(); };
    BPrevious->SetHint("Use the last ACCEPTED SETTINGS");
    BPrevious->SetShowHint(true);
    BPrevious->OnClick = [this](TObject*) { PreviousClick(); };
    CBOriginal->OnClick = [this](TObject*) { OriginalClick(); };
    BWhite->OnClick = [this](TObject*) { StopPicking(); };
    CBWhite->OnClick = [this](TObject*) { RequestForcedRender(); };

    ZoomImage1->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        ZoomMouseDown(b, s, x, y);
    };
    ZoomImage1->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { ZoomMouseMove(s, x, y); };
    ZoomImage1->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        ZoomMouseUp(b, s, x, y);
    };
    // Covers a right click that lands on the scroll box beside the image; ZoomMouseUp ends picking
    // for one on the image itself.
    ScrollBoxTiled1->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int, int) {
        if (b == mbRight) StopPicking();
    };
    TimerRegion->OnTimer = [this](TObject*) { RegionTimerTick(); };
    // With key preview the form sees keys before the focused control does, so the ALT shortcuts
    // and the held-keys count work wherever the focus is.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    OnKeyUp = [this](TObject*, Word& key, TShiftState shift) { FormKeyUp(key, shift); };
}

}  // namespace editing
