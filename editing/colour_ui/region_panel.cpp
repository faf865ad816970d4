// region_panel.cpp — the region drawing panel: its controls and the events they raise.
#include "editing/colour_ui/region_panel.h"
#include "editing/colour_ui/tool_panel_controls.h"

#include "controls/help/help_tips_window.h"
#include "controls/xp/cool_track_bar.h"
#include "core/ui/window_controls.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

// Builds the region drawing window and turns clicks and slider moves on it into calls on the event
// slots that its owner fills. The constructor creates the controls and hooks small handlers to
// them; each handler that forwards to an owner event first tests that the event is set, so the
// window also works with none assigned. Setters go the other way and drive the same controls, so a
// value set by code also reaches the owner's events. ResetPanel runs several of these setters as
// one batch between two OnUpdating calls, and ShowAt ends with it.
TLabel* NewPickingNotice(TWinControl* window, int width) {
    TLabel* notice =
        NewCaptionLabel(window, window, "LFinishColorPicker", "Click STOP selecting color", 8, 8, width);
    notice->Font().SetStyle(fsBold);
    // AutoSize goes off before the bounds are set, so the label keeps its 200 pixel height and the
    // wrapped text has room to run over several lines.
    notice->SetAutoSize(false);
    notice->SetBounds(8, 8, width, 200);
    notice->SetWordWrap(true);
    notice->SetVisible(false);
    return notice;
}

// The one source of the button's two looks. The false case repeats the caption and hint the
// constructor gives SBDraw, so a change to one must be made to the other.
TDrawButtonLook DrawButtonLook(bool down) {
    if (down) return {"Drawing", "Click to STOP Drawing mode", true};
    return {"&Draw Region", "Click to Draw a new region", false};
}

TFZarnellRegion::TFZarnellRegion(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellRegion");
    SetCaption("Region Drawing Settings");
    // The panel must exist before any control below, since it is the parent of nearly all of them.
    // The 196 pixel client width leaves an 8 pixel margin on both sides of the 180 wide rows.
    PControls = SetUpToolPanel(*this, 196, 330);
    TPanel* p = PControls;

    Label1 = NewToolPanelTitle(this, p, "Drawing Settings", 180);
    SBDraw = NewHintedButton(this, p, "SBDraw", "&Draw Region", "Click to Draw a new region", 8, 26, 180, 26);
    // A group index above 0 makes the speed button stay down after a click, and AllowAllUp lets a
    // second click release it. Without both lines it could not serve as an on/off switch.
    SBDraw->SetGroupIndex(1);
    SBDraw->SetAllowAllUp(true);
    // The look is refreshed before the owner is told, so the button already shows its new state
    // while the owner's handler runs.
    SBDraw->OnClick = [this](TObject*) {
        DrawLook();
        if (OnDrawClick) OnDrawClick(SBDraw->Down());
    };

    Label3 = NewCaptionLabel(this, p, "Label3", "Select Drawing Mode", 8, 58, 180);
    CBDrawMode = NewControl<TComboBox>(this, p, "CBDrawMode", 8, 74, 180, 22);
    CBDrawMode->SetStyle(csDropDownList);
    for (const char* n :
         {"Draw New Region - Default", "Add To Current Region", "Subtract From Current Region"})
        CBDrawMode->Items().Add(n);
    CBDrawMode->SetItemIndex(0);
    CBDrawMode->SetHint("Region drawing mode");
    CBDrawMode->SetShowHint(true);
    CBDrawMode->OnChange = [this](TObject*) {
        if (OnDrawModeChange) OnDrawModeChange(CBDrawMode->ItemIndex());
    };

    Label8 = NewCaptionLabel(this, p, "Label8", "Edge Blending amount", 8, 102, 180);
    // The slider runs from 0 to 300, and ResetPanel later reads its lower end back through ctbMin.
    CTBFeather = controls::NewCoolTrackBar(this, p, "CTBFeather", 8, 118, 180, 0, 300, 1,
                                           "Move slider right for more EDGE BLENDING");
    CTBFeather->SetctbFrequency(10);
    CTBFeather->ctbOnPosition = [this](TObject*) { FeatherMoved(); };

    Label2 = NewCaptionLabel(this, p, "Label2", "Edge Blending Direction", 8, 148, 180);
    CBRegionBlend = NewControl<TComboBox>(this, p, "CBRegionBlend", 8, 164, 180, 22);
    CBRegionBlend->SetStyle(csDropDownList);
    for (const char* n :
         {"Blend All Edges", "Blend From Top", "Blend From Right", "Blend From Bottom", "Blend From Left"})
        CBRegionBlend->Items().Add(n);
    CBRegionBlend->SetItemIndex(0);
    CBRegionBlend->SetHint("Select how you want the blend to work");
    CBRegionBlend->SetShowHint(true);
    CBRegionBlend->OnChange = [this](TObject*) {
        if (OnBlendChange) OnBlendChange(CBRegionBlend->ItemIndex());
    };

    CBReverseRegion = NewControl<TCheckBox>(this, p, "CBReverseRegion", 8, 192, 180, 20);
    CBReverseRegion->SetCaption("Reverse Region");
    CBReverseRegion->SetHint("Invert the selected region INSIDE OUT");
    CBReverseRegion->SetShowHint(true);
    CBReverseRegion->OnClick = [this](TObject*) {
        if (OnReverseChange) OnReverseChange(CBReverseRegion->Checked());
    };
    CBFlash = NewControl<TCheckBox>(this, p, "CBFlash", 8, 212, 180, 20);
    CBFlash->SetCaption("FLASH Region Outline");
    CBFlash->SetHint("Show drawn region as FLASHING");
    CBFlash->SetShowHint(true);
    // Ticked before OnClick is attached, so this starting state raises no event. It matches what
    // ResetPanel sets.
    CBFlash->SetChecked(true);
    CBFlash->OnClick = [this](TObject*) {
        if (OnFlashChange) OnFlashChange(CBFlash->Checked());
    };
    // Only 130 wide, unlike the boxes above: it ends at 138, just short of the colour swatch at
    // 140, which itself ends at 158 before the "..." button at 162.
    CBFloodFill = NewControl<TCheckBox>(this, p, "CBFloodFill", 8, 232, 130, 20);
    CBFloodFill->SetCaption("Flood Fill Region");
    CBFloodFill->SetHint("Fill region with specified color");
    CBFloodFill->SetShowHint(true);
    CBFloodFill->OnClick = [this](TObject*) {
        if (OnFloodFillClick) OnFloodFillClick(CBFloodFill->Checked());
    };
    PRegionFill = NewControl<TPanel>(this, p, "PRegionFill", 140, 233, 18, 18);
    PRegionFill->SetHint("Flood fill color (Click to change the color)");
    PRegionFill->SetShowHint(true);
    SBRegionFill =
        NewHintedButton(this, p, "SBRegionFill", "...", "Select color for the Flood Fill", 162, 231, 26, 22);
    // One handler serves both the swatch and the button beside it, so a click on either asks the
    // owner for a new fill colour.
    auto floodColour = [this](TObject*) {
        if (OnFloodColorClick) OnFloodColorClick();
    };
    PRegionFill->OnClick = floodColour;
    SBRegionFill->OnClick = floodColour;

    // The nudge cross: up, left, upper left, right, down.
    SBUp = NewHintedButton(this, p, "SBUp", "^", "Move drawn REGION UP ONE UNIT", 38, 258, 26, 22);
    SBLeft = NewHintedButton(this, p, "SBLeft", "<", "Move drawn REGION LEFT ONE UNIT", 8, 280, 26, 22);
    SBUL = NewHintedButton(this, p, "SBUL", "UL", "Move drawn REGION to the UPPER LEFT corner of your image",
                           38, 280, 26, 22);
    SBRight = NewHintedButton(this, p, "SBRight", ">", "Move drawn REGION RIGHT ONE UNIT", 68, 280, 26, 22);
    SBDown = NewHintedButton(this, p, "SBDown", "v", "Move drawn REGION DOWN ONE UNIT", 38, 302, 26, 22);
    SBUp->OnClick = [this](TObject*) {
        if (OnMoveUp) OnMoveUp();
    };
    SBDown->OnClick = [this](TObject*) {
        if (OnMoveDown) OnMoveDown();
    };
    SBLeft->OnClick = [this](TObject*) {
        if (OnMoveLeft) OnMoveLeft();
    };
    SBRight->OnClick = [this](TObject*) {
        if (OnMoveRight) OnMoveRight();
    };
    SBUL->OnClick = [this](TObject*) {
        if (OnMoveUpperLeft) OnMoveUpperLeft();
    };
    SBHelp = NewHintedButton(this, p, "SBHelp", "Help", "Help tips", 128, 290, 60, 26);
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "color|region"); };

    // Its parent is the window and not PControls, because ShowPickingNotice hides that panel and
    // would hide the notice with it.
    LFinishColorPicker = NewPickingNotice(this, 180);

    // The form sees keys before the focused control because SetUpToolPanel turned KeyPreview on.
    // The key is passed on by reference, so the owner can set it to 0 to keep it from that
    // control.
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (OnPanelKeyDown) OnPanelKeyDown(key, shift);
    };
    OnKeyUp = [this](TObject*, Word& key, TShiftState shift) {
        if (OnPanelKeyUp) OnPanelKeyUp(key, shift);
    };
}

TFZarnellRegion::~TFZarnellRegion() = default;

// Reads the button's real state instead of taking a parameter, so it must run after Down has
// changed.
void TFZarnellRegion::DrawLook() {
    const TDrawButtonLook look = DrawButtonLook(SBDraw->Down());
    SBDraw->SetCaption(look.caption);
    SBDraw->SetHint(look.hint);
    SBDraw->Font().SetStyle(look.bold ? fsBold : 0);
}

// Sends the position first and the slider's maximum second, so the owner can relate the two: 150
// with a maximum of 300 is half way.
void TFZarnellRegion::FeatherMoved() {
    const int v = CTBFeather->ctbPosition();
    Label8->SetCaption("Edge Blending Amount " + std::to_string(v));
    if (OnFeatherChange) OnFeatherChange(v);
    if (OnFeatherMaxChange) OnFeatherMaxChange(CTBFeather->ctbMax());
}

// When the slider already stands at the value there is no move to react to, so FeatherMoved is
// called directly and the label and events still go out. Otherwise the slider's own position
// handler leads there.
void TFZarnellRegion::SetFeather(int value) {
    if (CTBFeather->ctbPosition() == value)
        FeatherMoved();
    else
        CTBFeather->SetctbPosition(value);
}

void TFZarnellRegion::SetReverseEnabled(bool on) {
    CBReverseRegion->SetEnabled(on);
}

// The owner hears of this through the box's OnClick, which a change of Checked raises; setting the
// state it already has is silent.
void TFZarnellRegion::SetReverse(bool on) {
    CBReverseRegion->SetChecked(on);
}

void TFZarnellRegion::SetFloodFill(bool on) {
    CBFloodFill->SetChecked(on);
}

void TFZarnellRegion::SetFlash(bool on) {
    CBFlash->SetChecked(on);
}

// Setting ItemIndex from code does not raise OnChange in a VCL combo box, so the event is raised
// by hand.
void TFZarnellRegion::SetDrawMode(int index) {
    CBDrawMode->SetItemIndex(index);
    if (OnDrawModeChange) OnDrawModeChange(index);
}

// Setting Down from code does not run the click handler, so its two steps are repeated here in the
// same order.
void TFZarnellRegion::SetDrawDown(bool down) {
    SBDraw->SetDown(down);
    DrawLook();
    if (OnDrawClick) OnDrawClick(down);
}

bool TFZarnellRegion::DrawDown() const {
    return SBDraw->Down();
}

// A window already on screen is neither moved nor reset, so a repeated call leaves the user's
// settings alone.
void TFZarnellRegion::ShowAt(int left, int top) {
    if (Visible()) return;
    SetLeft(left);
    SetTop(top);
    Show();
    ResetPanel();
}

void TFZarnellRegion::ResetPanel() {
    // This call stands outside the try block, so an exception from it leaves the function before
    // anything is reset.
    if (OnUpdating) OnUpdating(1);
    try {
        // The blend list has no setter of its own, so its event is raised here even if the index
        // was 0 before.
        CBRegionBlend->SetItemIndex(0);
        if (OnBlendChange) OnBlendChange(0);
        SetFeather(CTBFeather->ctbMin());
        SetFloodFill(false);
        SetReverse(false);
        SetFlash(true);
    } catch (...) {  // a failed step skips the rest; the owner still hears the end
    }
    if (OnUpdating) OnUpdating(0);
}

void TFZarnellRegion::ShowPickingNotice(bool picking) {
    PControls->SetVisible(!picking);
    LFinishColorPicker->SetVisible(picking);
}

}  // namespace editing
