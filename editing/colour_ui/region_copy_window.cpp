// region_copy_window.cpp — the copy region window: its controls and the events they raise.
#include "editing/colour_ui/region_copy_window.h"
#include "editing/colour_ui/region_panel.h"
#include "editing/colour_ui/tool_panel_controls.h"

#include <cmath>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/cool_track_bar.h"
#include "core/ui/window_controls.h"
#include "editing/regions/region_copy.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Builds a tool panel and turns what the user does there into calls on the owner's events, which
// may be left empty. Slider moves reach the strengths through StrengthMoved, values set from code
// through Strengths, and both end in OnStrengthChange. They share updating_, a counter that
// silences StrengthMoved while code moves the sliders. ShowAt opens a hidden window and then runs
// ResetCopyWindow, which puts the settings back to their starting values between OnUpdating(1) and
// OnUpdating(0).
constexpr TColor kUnlinkedFace = static_cast<TColor>(0xEFEFEF);  // RGB(239, 239, 239)

}  // namespace

TFZarnellRegionCopy::TFZarnellRegionCopy(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellRegionCopy");
    SetCaption("Copy / Paste / Clone Region Settings");
    PControls = SetUpToolPanel(*this, 226, 392);
    TPanel* p = PControls;

    Label1 = NewToolPanelTitle(this, p, "Copy, Paste Settings", 210);
    LCopyStrength = NewCaptionLabel(this, p, "LCopyStrength", "Overlay Strength %", 8, 26, 210);

    Label2 = NewCaptionLabel(this, p, "Label2", "Main Image", 8, 50, 80);
    // Starts at 0 with the overlay slider at 100, a pair that already meets the linked rule that
    // the two add up to 100.
    CTBTransMain =
        controls::NewCoolTrackBar(this, p, "CTBTransMain", 90, 44, 128, 0, 100, 0,
                                  "Move right to see more of the BACKGROUND in the cloned area (Stronger)");
    CTBTransMain->SetctbFrequency(20);
    CTBTransMain->ctbOnPosition = [this](TObject*) { StrengthMoved(true); };
    Label3 = NewCaptionLabel(this, p, "Label3", "Overlay Region", 8, 76, 80);
    CTBTransCopy = controls::NewCoolTrackBar(this, p, "CTBTransCopy", 90, 70, 128, 0, 100, 100,
                                             "Move right to see more of the CLONED region (Stronger)");
    CTBTransCopy->SetctbFrequency(20);
    CTBTransCopy->ctbOnPosition = [this](TObject*) { StrengthMoved(false); };
    BLink = NewControl<TPanel>(this, p, "BLink", 8, 98, 210, 20);
    BLink->SetHint(
        "You can LINK the 2 sliders, or you can UN-LINK the sliders so they can move separately from each "
        "other");
    BLink->SetShowHint(true);
    BLink->OnClick = [this](TObject*) { SetLinked(!linked_); };

    LCopySize = NewCaptionLabel(this, p, "LCopySize", "Size 100%", 8, 124, 210);
    CTBCopySize = controls::NewCoolTrackBar(this, p, "CTBCopySize", 8, 140, 210, kCopySizeMin, kCopySizeMax,
                                            0, "Control the SIZE of the cloned area");
    CTBCopySize->SetctbFrequency(40);
    // The owner's converter takes precedence over CopySizePercent when it is set. The label is
    // brought up to date before the owner hears of the change, and the event carries the raw
    // slider value, not the percentage.
    CTBCopySize->ctbOnPosition = [this](TObject*) {
        const int v = CTBCopySize->ctbPosition();
        const double percent = OnSizeToPercent ? OnSizeToPercent(v) : CopySizePercent(v);
        LCopySize->SetCaption(CopySizeLabel(percent));
        if (OnCopySizeChange) OnCopySizeChange(v);
    };
    CBResize = NewControl<TComboBox>(this, p, "CBResize", 8, 168, 210, 22);
    CBResize->SetStyle(csDropDownList);
    for (const char* n : CopyResizeItems) CBResize->Items().Add(n);
    CBResize->SetItemIndex(kCopyFilterReed);
    CBResize->SetHint(
        "Select enlargement method to use when region needs to be enlarged (greater than 100%)");
    CBResize->SetShowHint(true);
    CBResize->OnChange = [this](TObject*) {
        if (OnResizeFilterChange) OnResizeFilterChange(CBResize->ItemIndex());
    };
    // Takes the same rectangle as CBResize, so only one of the two may be visible; ShowGauge swaps
    // them.
    Gauge1 = NewControl<core::SmoothProgressBar>(this, p, "Gauge1", 8, 168, 210, 22);
    Gauge1->SetHint("Progress for each image being processed");
    Gauge1->SetShowHint(true);
    Gauge1->SetVisible(false);

    CBTransUse = NewControl<TCheckBox>(this, p, "CBTransUse", 8, 198, 110, 20);
    CBTransUse->SetCaption("Transparent");
    CBTransUse->SetHint("Ignore BACKGROUND color from color adjustments");
    CBTransUse->SetShowHint(true);
    CBTransUse->OnClick = [this](TObject*) {
        TransparentLook();
        if (OnTransparentChange) OnTransparentChange(CBTransUse->Checked());
    };
    PBackground = NewControl<TPanel>(this, p, "PBackground", 124, 199, 18, 18);
    PBackground->SetColor(clBlack);
    PBackground->SetHint("Click to select a new TRANSPARENT background color");
    PBackground->SetShowHint(true);
    PBackground->OnClick = [this](TObject*) {
        if (OnBackgroundClick) OnBackgroundClick();
    };
    CBTransSolid = NewControl<TCheckBox>(this, p, "CBTransSolid", 8, 220, 110, 20);
    CBTransSolid->SetCaption("Fade out");
    CBTransSolid->SetHint(
        "Fade transparent colors that are CLOSE to matching transparent color, INSTEAD of treating them as "
        "transparent.");
    CBTransSolid->SetShowHint(true);
    CBTransSolid->OnClick = [this](TObject*) {
        if (OnFadeOutChange) OnFadeOutChange(CBTransSolid->Checked());
    };
    CTBTransToleranceColor = controls::NewCoolTrackBar(
        this, p, "CTBTransToleranceColor", 56, 244, 162, 1, 80, 80,
        "Controls background color tolerance. If more tolerant, more colors close to the TRANSPARENT color "
        "WILL BE CONSIDERED TRANSPARENT");
    CTBTransToleranceShade = controls::NewCoolTrackBar(
        this, p, "CTBTransToleranceShade", 56, 270, 162, 1, 80, 80,
        "Controls background color tolerance. If more tolerant, more shades of color close to the "
        "TRANSPARENT color WILL BE CONSIDERED TRANSPARENT");
    NewCaptionLabel(this, p, "", "Color", 8, 250, 46);
    NewCaptionLabel(this, p, "", "Shade", 8, 276, 46);
    // Both bars share one handler because OnToleranceChange carries the two values together,
    // whichever bar moved.
    for (controls::TxpCoolTrackBar* t : {CTBTransToleranceColor, CTBTransToleranceShade}) {
        t->SetctbFrequency(15);
        t->ctbOnPosition = [this](TObject*) { ToleranceMoved(); };
    }

    // The returned handler refers to the event member itself, not to a copy. The events are still
    // empty while the constructor runs, so this is what lets a button find a callback the owner
    // assigns later. The argument must therefore be a member that lives as long as the buttons.
    auto raise = [](const TPlainEvent& e) {
        return [&e](TObject*) {
            if (e) e();
        };
    };
    SBRefresh =
        NewHintedButton(this, p, "SBRefresh", "Recapture", "Recapture the cloned region area", 8, 300, 68);
    SBCopy = NewHintedButton(this, p, "SBCopy", "Copy", "COPY the Clone area to the ClipBoard", 79, 300, 68);
    SBPaste = NewHintedButton(this, p, "SBPaste", "Paste",
                              "PASTE the last copied Clone area from the ClipBoard", 150, 300, 68);
    SBMirror = NewHintedButton(this, p, "SBMirror", "Mirror", "Mirror the Clone area", 8, 328, 68);
    SBFlip = NewHintedButton(this, p, "SBFlip", "Flip", "Flip the Clone Area", 79, 328, 68);
    SBSharp =
        NewHintedButton(this, p, "SBSharp", "Sharpen", "SHARPEN or SMOOTH the drawn region", 150, 328, 68);
    BLoadImage =
        NewHintedButton(this, p, "BLoadImage", "Load Image",
                        "Load Image to be used as the overlay instead of the drawn region.", 8, 356, 139);
    SBHelp = NewHintedButton(this, p, "SBHelp", "Help", "Help tips", 150, 356, 68);
    SBRefresh->OnClick = raise(OnRecapture);
    SBCopy->OnClick = raise(OnCopyToClipboard);
    SBPaste->OnClick = raise(OnPaste);
    SBMirror->OnClick = raise(OnMirror);
    SBFlip->OnClick = raise(OnFlip);
    SBSharp->OnClick = raise(OnSharpen);
    BLoadImage->OnClick = raise(OnLoadImage);
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "color|clone"); };

    // The notice is made on the form and not on p: ShowPickingNotice hides PControls, and a child
    // of a hidden panel would vanish with it.
    LFinishColorPicker = NewPickingNotice(this, 210);

    // The key goes on by reference, so the owner's handler can change it.
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (OnPanelKeyDown) OnPanelKeyDown(key, shift);
    };
    OnKeyUp = [this](TObject*, Word& key, TShiftState shift) {
        if (OnPanelKeyUp) OnPanelKeyUp(key, shift);
    };
    // These two calls need the sliders, BLink and the check boxes to exist, so they stay at the
    // end. No event is assigned yet, so they only set the look, including the label "Overlay
    // Strengths 0%/100%".
    SetLinked(true);
    TransparentLook();
}

TFZarnellRegionCopy::~TFZarnellRegionCopy() = default;

// While linked, the overlay slider is disabled because the main slider drives it. Linking also
// pulls the pair into line and reports it: main 40 with copy 90 becomes 40 and 60. Unlinking
// leaves both positions alone and reports nothing.
void TFZarnellRegionCopy::SetLinked(bool linked) {
    linked_ = linked;
    CTBTransCopy->SetEnabled(!linked);
    BLink->SetCaption(linked ? "LINKED Sliders" : "UN-LINKED Sliders");
    BLink->SetColor(linked ? clLime : kUnlinkedFace);
    if (linked) StrengthMoved(true);
}

// Answers a move of either strength slider, with fromMain telling which one. When linked, a main
// value of 30 sets the copy to 70; when unlinked, both positions are taken as they stand.
void TFZarnellRegionCopy::StrengthMoved(bool fromMain) {
    if (updating_ > 0) return;
    int main = CTBTransMain->ctbPosition(), copy = CTBTransCopy->ctbPosition();
    if (linked_ && fromMain && copy != 100 - main) {
        // The copy slider follows; its own event reports the pair.
        ++updating_;
        // If this raises the slider's own event, the nested StrengthMoved returns at once because
        // updating_ is raised. The pair is thus reported once, by the call at the end of this
        // method.
        CTBTransCopy->SetctbPosition(100 - main);
        --updating_;
        copy = 100 - main;
    }
    LCopyStrength->SetCaption("Overlay Strengths " + std::to_string(main) + "%/" + std::to_string(copy) +
                              "%");
    if (OnStrengthChange) OnStrengthChange(main, copy);
}

// Sets both sliders in silence, then reports the pair once. The link is not applied here: 30 and
// 50 stay as given even when linked_ is true, until the main slider next moves or SetLinked(true)
// is called. Label and event use the arguments, not positions read back from the sliders.
void TFZarnellRegionCopy::Strengths(int main, int copy, bool hint) {
    ++updating_;
    CTBTransMain->SetctbPosition(main);
    CTBTransCopy->SetctbPosition(copy);
    --updating_;
    LCopyStrength->SetCaption("Overlay Strengths " + std::to_string(main) + "%/" + std::to_string(copy) +
                              "%");
    if (OnStrengthChange) OnStrengthChange(main, copy);
    // updating_ is above 0 here only inside an outer update, such as a callback running during
    // ResetCopyWindow, and then the hint stays away.
    if (hint && updating_ == 0 && Visible())
        controls::ShowNoviceHint(
            0, 0, 88, {}, CTBTransMain,
            "The 2 OVERLAY STRENGTH sliders are LINKED: moving the \"Main Image\" slider "
            "moves the \"Overlay Region\" slider the other way. Click the LINK button to "
            "move them separately.");
}

void TFZarnellRegionCopy::SetStrengths(int main, int copy) {
    Strengths(main, copy, true);
}

void TFZarnellRegionCopy::SetStrengthsQuiet(int main, int copy) {
    Strengths(main, copy, false);
}

void TFZarnellRegionCopy::SetCopySize(int value) {
    // When the slider already stands at the value, the handler is called directly, so the label is
    // rewritten and the owner told without relying on a position change.
    if (CTBCopySize->ctbPosition() == value)
        CTBCopySize->ctbOnPosition(CTBCopySize);
    else
        CTBCopySize->SetctbPosition(value);
}

// Fade out and the two tolerances can be used only while "Transparent" is ticked. Their values are
// kept when they are disabled.
void TFZarnellRegionCopy::TransparentLook() {
    const bool on = CBTransUse->Checked();
    CBTransSolid->SetEnabled(on);
    CTBTransToleranceColor->SetEnabled(on);
    CTBTransToleranceShade->SetEnabled(on);
}

void TFZarnellRegionCopy::ToleranceMoved() {
    if (OnToleranceChange)
        OnToleranceChange(CTBTransToleranceColor->ctbPosition(), CTBTransToleranceShade->ctbPosition());
}

void TFZarnellRegionCopy::ShowAt(int left, int top) {
    // A window already on screen is neither moved nor reset, so the user's current settings
    // survive a second call.
    if (Visible()) return;
    SetLeft(left);
    SetTop(top);
    Show();
    ResetCopyWindow();
}

void TFZarnellRegionCopy::ResetCopyWindow() {
    if (OnUpdating) OnUpdating(1);
    // This silences only StrengthMoved and the novice hint. Tolerance and size changes still reach
    // the owner during the reset, and the OnUpdating calls let it tell them from the user's own.
    ++updating_;
    try {
        CBTransUse->SetChecked(false);
        CBTransSolid->SetChecked(false);
        // Called outright so that the dependent controls are right even if clearing a box that was
        // already clear raises no click.
        TransparentLook();
        // Puts each bar a third of the way up its range: for 1 to 80, 79 / 3 = 26.33 rounds to 26,
        // giving position 27.
        for (controls::TxpCoolTrackBar* t : {CTBTransToleranceColor, CTBTransToleranceShade})
            t->SetctbPosition(t->ctbMin() +
                              static_cast<int>(std::nearbyint((t->ctbMax() - t->ctbMin()) / 3.0)));
        // Reports the final pair even if neither bar had to move.
        ToleranceMoved();
        SetLinked(true);
        // SetLinked(true) just before reports nothing, as StrengthMoved is silenced, so this call
        // is the one that sends the starting strengths to the owner.
        Strengths(0, 100, false);
        SetCopySize(0);
        CBResize->SetItemIndex(kCopyFilterReed);
    } catch (...) {  // a failed step skips the rest; the owner still hears the end
    }
    // Placed after the catch so that it also runs when a step failed; a counter left raised would
    // keep StrengthMoved silent from then on.
    --updating_;
    if (OnUpdating) OnUpdating(0);
}

// The percentage is ignored when show is false. Repaint draws at once instead of waiting for the
// event loop, so progress can be seen while the caller is still busy.
void TFZarnellRegionCopy::ShowGauge(bool show, int percent) {
    Gauge1->SetVisible(show);
    CBResize->SetVisible(!show);
    if (show) Gauge1->SetPosition(percent);
    Repaint();
}

// Panel and notice are always switched together, so exactly one of them is set visible after a
// call.
void TFZarnellRegionCopy::ShowPickingNotice(bool picking) {
    PControls->SetVisible(!picking);
    LFinishColorPicker->SetVisible(picking);
}

}  // namespace editing
