// shear_window.cpp — the 3D / shear window's controls: the four pages, the strip with the
// buttons and choices, the preview with its grid arrows, and which handler each control runs.
#include "editing/geometry_ui/shear_window.h"

#include <QEvent>

#include "controls/help/help_tips_window.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_tabs.h"
#include "core/ui/window_controls.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Builds the window's controls at fixed pixel positions and connects them to their handlers. The
// constructor makes two 24-bit bitmaps, then the controls, then the handlers, so starting values
// are set while nothing listens. After that a slider typically writes its own label and calls
// UpdatePreview, while controls with more to do call a method of the class. The grid arrows share
// phaseX_, phaseY_ and gridStep_. The form owns the controls, and the page, or the form for the
// strip, is their parent.
TLabel* NewLabel(TComponent* owner, TWinControl* parent, const char* name, const std::string& text, int l,
                 int t, int w) {
    auto* label = NewControl<TLabel>(owner, parent, name, l, t, w, 16);
    label->SetCaption(text);
    return label;
}

// A null hint leaves the control without one and does not switch hints on; Button follows the same
// rule.
TCheckBox* Check(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int l, int t,
                 int w, bool checked, const char* hint = nullptr) {
    auto* c = NewControl<TCheckBox>(owner, parent, name, l, t, w, 20);
    c->SetCaption(caption);
    c->SetChecked(checked);
    if (hint) {
        c->SetHint(hint);
        c->SetShowHint(true);
    }
    return c;
}

TButton* Button(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int l, int t,
                int w, const char* hint = nullptr) {
    auto* b = NewControl<TButton>(owner, parent, name, l, t, w, 26);
    b->SetCaption(caption);
    if (hint) {
        b->SetHint(hint);
        b->SetShowHint(true);
    }
    return b;
}

}  // namespace

TFZarnellShear::TFZarnellShear(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellShear");
    SetCaption("3D Perspective / Shear / Fish-Eye / Special Effects Transformations");
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(487);
    SetClientHeight(528);
    // Lets the form see key presses before the focused control does, which the Esc handler in
    // WireHandlers relies on.
    SetKeyPreview(true);
    working_ = std::make_unique<TBitmap>();
    // The renders address three bytes a pixel, so both bitmaps are set to 24-bit from the start.
    working_->SetPixelFormat(pf24bit);
    dest_ = std::make_unique<TBitmap>();
    dest_->SetPixelFormat(pf24bit);
    // WireHandlers goes through the control pointers that BuildControls fills, so it has to come
    // second.
    BuildControls();
    WireHandlers();
}

TFZarnellShear::~TFZarnellShear() = default;

// The page control and its sheets come first because each page builder uses its sheet as the
// parent of what it creates. The strip follows, placed below the page control, which ends at y =
// 200.
void TFZarnellShear::BuildControls() {
    PageControl1 = NewControl<controls::TxpPageControl>(this, this, "PageControl1", 4, 4, 479, 196);
    // The sheet is created without a parent and joined to the page control by SetPageControl, so
    // the order of the calls below is the order of the tabs.
    const auto page = [this](const char* name, const char* caption) {
        auto* sheet = NewControl<controls::TTabSheet>(this, nullptr, name, 0, 0, 471, 166);
        sheet->SetPageControl(PageControl1);
        sheet->SetCaption(caption);
        return sheet;
    };
    TSPerspective = page("TSPerspective", "Perspective");
    TSShear = page("TSShear", "Shear");
    TSFishEye = page("TSFishEye", "Fish-Eye");
    TSEffects = page("TSEffects", "Special Effects");
    PageControl1->SetActivePage(TSPerspective);
    BuildPerspectivePage();
    BuildShearPage();
    BuildFishEyePage();
    BuildEffectsPage();
    BuildStrip();
    // The fine-tune buttons of the fish-eye and effects sliders.
    for (controls::TxpCoolTrackBar* s :
         {CTBFishEyeAmount, CTBFishEyeZoom, CTBFishEyeX, CTBFishEyeY, CTBEffects, CTBEffects1, CTBEffects2}) {
        s->ctbHintLeftButton = "Fine tune adjustment";
        s->ctbHintRightButton = "Fine tune adjustment";
    }
}

void TFZarnellShear::BuildPerspectivePage() {
    controls::TTabSheet* p = TSPerspective;
    NewLabel(this, p, "LPerspectiveDirection", "Perspective Direction", 8, 6, 200)->Font().SetStyle(fsBold);
    NewLabel(this, p, "LUpDown", "Up / Down", 8, 30, 80);
    CTB4B =
        controls::NewCoolTrackBar(this, p, "CTB4B", 90, 24, 300, -200, 200, 0, "Adjust up/down perspective");
    CTB4B->SetctbFrequency(15);
    // Starting captions are typed in by hand, since the handlers that refresh them are not
    // attached yet. Changing a slider's start position means changing its label here too.
    LTrackBar4B = NewLabel(this, p, "LTrackBar4B", "1.00", 396, 30, 60);
    NewLabel(this, p, "LLeftRight", "Left / Right", 8, 60, 80);
    CTB5B = controls::NewCoolTrackBar(this, p, "CTB5B", 90, 54, 300, -200, 200, 0,
                                      "Adjust left/right perspective");
    CTB5B->SetctbFrequency(15);
    LTrackBar5B = NewLabel(this, p, "LTrackBar5B", "1.00", 396, 60, 60);
    NewLabel(this, p, "LPerspectiveAdjustments", "Perspective Adjustments", 8, 86, 200)
        ->Font()
        .SetStyle(fsBold);
    LHorzAdjust = NewLabel(this, p, "LHorzAdjust", "Horizontal Slide", 8, 110, 120);
    CTB2 = controls::NewCoolTrackBar(this, p, "CTB2", 130, 104, 260, -100, 100, 0);
    LTrackBar2 = NewLabel(this, p, "LTrackBar2", "0", 396, 110, 60);
    LVertAdjust = NewLabel(this, p, "LVertAdjust", "Vertical Squeeze", 8, 140, 120);
    CTB3 = controls::NewCoolTrackBar(this, p, "CTB3", 130, 134, 260, -100, 100, 0);
    LTrackBar3 = NewLabel(this, p, "LTrackBar3", "0", 396, 140, 60);
    BReset = Button(this, p, "BReset", "Reset To Center", 340, 82, 120, "Reset sliders to center positions");
    // The corner depths the render reads; hidden, as is the advanced mode that would show them.
    int x = 8;
    // Looping over the addresses of the members lets one body create all four: 40 wide with a gap
    // of 4, they start at 8, 52, 96 and 140. Hidden and disabled, they take no typing, but code
    // can still set their text.
    for (TEdit** e : {&Edit3, &Edit6, &Edit9, &Edit12}) {
        *e = NewControl<TEdit>(this, p, "", x, 160, 40, 20);
        (*e)->SetText("0");
        (*e)->SetVisible(false);
        (*e)->SetEnabled(false);
        x += 44;
    }
    // The loop creates the edits with an empty name, so each gets its own here.
    Edit3->SetName("Edit3"), Edit6->SetName("Edit6"), Edit9->SetName("Edit9"), Edit12->SetName("Edit12");
    CBAdvanced = Check(this, p, "CBAdvanced", "Corner Depth Values", 190, 160, 160, false);
    CBAdvanced->SetVisible(false);
    CBAdvanced->SetEnabled(false);
}

void TFZarnellShear::BuildShearPage() {
    controls::TTabSheet* p = TSShear;
    NewLabel(this, p, "LShearHorz", "Shear Amount Horizontal", 8, 8, 200);
    // Zero, the middle of the range, means no shear; the sign chooses the direction of the slant.
    CTB6 = controls::NewCoolTrackBar(this, p, "CTB6", 8, 26, 380, -100, 100, 0, "Shear to the left/right");
    LTrackBar6 = NewLabel(this, p, "LTrackBar6", "0", 396, 32, 60);
    NewLabel(this, p, "LShearVert", "Shear Amount Vertical", 8, 60, 200);
    CTB6B = controls::NewCoolTrackBar(this, p, "CTB6B", 8, 78, 380, -100, 100, 0, "Shear to the top/bottom");
    LTrackBar6B = NewLabel(this, p, "LTrackBar6B", "0", 396, 84, 60);
    // Ticked at the start, in line with the default of smooth in TShearInput.
    CBResample =
        Check(this, p, "CBResample", "Smooth diagonals", 8, 116, 200, true, "Smooth the jagged diagonals");
    CBLockShear = Check(this, p, "CBLockShear", "Shear in ONE direction", 220, 116, 200, true);
    CBLockShear->SetVisible(false);
}

void TFZarnellShear::BuildFishEyePage() {
    controls::TTabSheet* p = TSFishEye;
    NewLabel(this, p, "LFishAmount", "Amount of Fish-Eye or Pin Cushion", 8, 4, 260);
    CTBFishEyeAmount = controls::NewCoolTrackBar(this, p, "CTBFishEyeAmount", 8, 20, 300, 1, 1000, 300);
    Label6 = NewLabel(this, p, "Label6", "300", 314, 26, 50);
    NewLabel(this, p, "LFishZoom", "Zoom Control", 8, 48, 200);
    // Positions are hundredths of the zoom: 41 is 0.41, and the range 1..5000 stands for 0.01 to
    // 50.00.
    CTBFishEyeZoom = controls::NewCoolTrackBar(this, p, "CTBFishEyeZoom", 8, 64, 300, 1, 5000, 41);
    Label8 = NewLabel(this, p, "Label8", "0.41", 314, 70, 50);
    NewLabel(this, p, "LFishRollX", "Horizontal Slide", 8, 92, 200);
    CTBFishEyeX = controls::NewCoolTrackBar(this, p, "CTBFishEyeX", 8, 108, 300, -150, 150, 0,
                                            "Roll the image left / right");
    LFishEyeX = NewLabel(this, p, "LFishEyeX", "0", 314, 114, 50);
    NewLabel(this, p, "LFishRollY", "Vertical Slide", 370, 4, 96);
    // Built step by step because the NewCoolTrackBar calls used for the other sliders pass neither
    // a height nor an orientation. The range is set before the position, so that 0 already lies
    // inside it.
    CTBFishEyeY = NewControl<controls::TxpCoolTrackBar>(this, p, "CTBFishEyeY", 432, 22, 26, 110);
    CTBFishEyeY->SetctbOrientation(controls::trVertical);
    CTBFishEyeY->SetctbMin(-150);
    CTBFishEyeY->SetctbMax(150);
    CTBFishEyeY->SetctbPosition(0);
    CTBFishEyeY->SetHint("Roll the image up / down");
    CTBFishEyeY->SetShowHint(true);
    LFishEyeY = NewLabel(this, p, "LFishEyeY", "0", 400, 70, 30);
    CBFEDirection = Check(this, p, "CBFEDirection", "Reverse Fish-Eye (Pin Cushion)", 8, 140, 230, false);
    CBAutoCrop = Check(this, p, "CBAutoCrop", "Auto Cropping", 240, 140, 120, true,
                       "Crop the image to fit the best usable portion");
    BResetZero = Button(this, p, "BResetZero", "Reset To Center", 360, 136, 104,
                        "Reset the Roll sliders to default of ZERO");
    LFishSize = NewLabel(this, p, "LFishSize", "", 8, 158, 300);
    LFishSize->SetVisible(true);
}

void TFZarnellShear::BuildEffectsPage() {
    controls::TTabSheet* p = TSEffects;
    CBCool = NewControl<TComboBox>(this, p, "CBCool", 8, 8, 200, 22);
    CBCool->SetStyle(csDropDownList);
    // The names are added in the order of TEffectIndex, so an item's index is also its effect:
    // item 4 is "Emboss" and kEffectEmboss is 4. Sorting the list or inserting a name on one side
    // would select the wrong effect.
    for (const char* name : kEffectNames) CBCool->Items().Add(name);
    CBCool->SetItemIndex(kEffectTwist);
    NewLabel(this, p, "LEffectAmount", "Amount of Special Effect to use:", 8, 40, 260);
    // The limits 50 and 1200 come from the constants declared beside the renders, so a change
    // there reaches the slider as well.
    CTBEffects =
        controls::NewCoolTrackBar(this, p, "CTBEffects", 8, 56, 340, kEffectAmountMin, kEffectAmountMax, 500);
    Label9 = NewLabel(this, p, "Label9", "500", 354, 62, 60);
    LEffects1 = NewLabel(this, p, "LEffects1", "Twist Left/Right Adjust", 8, 96, 170);
    CTBEffects1 = controls::NewCoolTrackBar(this, p, "CTBEffects1", 180, 90, 220, -200, 200, 0);
    CTBEffects1->SetctbFrequency(20);
    LEffects1B = NewLabel(this, p, "LEffects1B", "0", 406, 96, 50);
    LEffects2 = NewLabel(this, p, "LEffects2", "Twist Up/Down Adjust", 8, 126, 170);
    CTBEffects2 = controls::NewCoolTrackBar(this, p, "CTBEffects2", 180, 120, 220, -200, 200, 0);
    CTBEffects2->SetctbFrequency(20);
    LEffects2B = NewLabel(this, p, "LEffects2B", "0", 406, 126, 50);
    CBEmbossGray = Check(this, p, "CBEmbossGray", "Emboss in Gray-Scale", 240, 8, 200, true);
    // Disabled at first because the list starts on Twist, and the gray choice belongs to Emboss.
    CBEmbossGray->SetEnabled(false);
}

// These controls have the form as parent instead of a sheet, so they stay in view whichever page
// is active.
void TFZarnellShear::BuildStrip() {
    LBackground = NewLabel(this, this, "LBackground", "Background Color", 8, 210, 104);
    PBackground = NewControl<TPanel>(this, this, "PBackground", 114, 206, 28, 22);
    PBackground->SetColor(clBlack);
    PBackground->SetCaption("");
    PBackground->SetBevelOuter(bvLowered);
    PBackground->SetHint("Background color (filler area not part of photo), usually black");
    PBackground->SetShowHint(true);
    CBGrid = Check(this, this, "CBGrid", "Show Grid", 154, 208, 90, false);
    CBAllowEnlarge = Check(this, this, "CBAllowEnlarge", "Allow Enlarging", 250, 208, 120, true);
    BPrevious =
        Button(this, this, "BPrevious", "Previous Settings", 372, 204, 110, "Use the last ACCEPTED SETTINGS");
    Gauge1 = NewControl<core::SmoothProgressBar>(this, this, "Gauge1", 8, 240, 200, 20);
    // The range matches the percentages the renders report through their progress callback, so a
    // value can be shown without scaling.
    Gauge1->SetRange(0, 100);
    Gauge1->SetVisible(false);
    SBHelpCrop = NewControl<TSpeedButton>(this, this, "SBHelpCrop", 216, 236, 70, 28);
    SBHelpCrop->SetCaption("Help");
    BSave = Button(this, this, "BSave", "Apply", 294, 236, 90, "Accept changes");
    // Enter presses Apply. The button is given no modal result, so a click does not close the
    // window by itself; that is left to ApplyClick.
    BSave->SetDefault(true);
    BCanvel = Button(this, this, "BCanvel", "Cancel", 392, 236, 90);
    // The modal result is enough to close the window, which is why WireHandlers gives this button
    // no handler. As the cancel button it also answers Esc.
    BCanvel->SetModalResult(mrCancel);
    BCanvel->SetCancel(true);

    // The size equals kPreviewBoxWidth x kPreviewBoxHeight, the default target box of a render, so
    // the two should change together. A preview that fills less of the box is centred in it.
    Image2 = NewControl<TImage>(this, this, "Image2", 58, 272, 350, 250);
    Image2->SetCenter(true);
    const char* arrowHint = "Adjust positioning of the GRID";
    // The arrows start hidden, like the grid they move, whose box starts unticked. They form a
    // cross to the right of the preview, which ends at x = 408.
    const auto arrow = [&](const char* name, const char* glyph, int l, int t) {
        auto* b = NewControl<TSpeedButton>(this, this, name, l, t, 24, 24);
        b->SetCaption(glyph);
        b->SetHint(arrowHint);
        b->SetShowHint(true);
        b->SetVisible(false);
        return b;
    };
    SBUp = arrow("SBUp", "\u25B2", 440, 360);
    SBLeft = arrow("SBLeft", "\u25C0", 420, 386);
    SBRight = arrow("SBRight", "\u25B6", 460, 386);
    SBDown = arrow("SBDown", "\u25BC", 440, 412);
}

// Attached last on purpose: in the VCL, setting a check box or an edit's text can fire its event,
// and during building that would ask for a preview while other controls do not exist yet.
void TFZarnellShear::WireHandlers() {
    CTB4B->ctbOnPosition = [this](TObject*) { PerspectiveVertChange(); };
    CTB5B->ctbOnPosition = [this](TObject*) { PerspectiveHorzChange(); };
    CTB2->ctbOnPosition = [this](TObject*) {
        LTrackBar2->SetCaption(std::to_string(CTB2->ctbPosition()));
        UpdatePreview();
    };
    CTB3->ctbOnPosition = [this](TObject*) {
        LTrackBar3->SetCaption(std::to_string(CTB3->ctbPosition()));
        UpdatePreview();
    };
    // Moves the sliders and nothing else; the labels and the preview are left to the position
    // handlers above.
    BReset->OnClick = [this](TObject*) {
        CTB2->SetctbPosition(0);
        CTB3->SetctbPosition(0);
    };
    // The edits are hidden, but a text set by code also raises OnChange, so new corner depths ask
    // for a new preview.
    for (TEdit* e : {Edit3, Edit6, Edit9, Edit12}) e->OnChange = [this](TObject*) { UpdatePreview(); };
    CTB6->ctbOnPosition = [this](TObject*) { ShearHorzChange(); };
    CTB6B->ctbOnPosition = [this](TObject*) { ShearVertChange(); };
    CTBFishEyeAmount->ctbOnPosition = [this](TObject*) {
        Label6->SetCaption(std::to_string(CTBFishEyeAmount->ctbPosition()));
        UpdatePreview();
    };
    CTBFishEyeZoom->ctbOnPosition = [this](TObject*) {
        // Two decimals of the position divided by 100: 41 gives "0.41" and the maximum 5000 gives
        // "50.00", well within the 32 bytes.
        char text[32];
        std::snprintf(text, sizeof text, "%4.2f", CTBFishEyeZoom->ctbPosition() / 100.0);
        Label8->SetCaption(text);
        // Calls Render directly, unlike the other sliders. In the render context, mode 0 takes the
        // zoom from the slider, while mode 1 finds one itself and would disregard the position
        // just chosen.
        Render(0);
    };
    CTBFishEyeX->ctbOnPosition = [this](TObject*) {
        LFishEyeX->SetCaption(std::to_string(CTBFishEyeX->ctbPosition()));
        UpdatePreview();
    };
    CTBFishEyeY->ctbOnPosition = [this](TObject*) {
        LFishEyeY->SetCaption(std::to_string(CTBFishEyeY->ctbPosition()));
        UpdatePreview();
    };
    BResetZero->OnClick = [this](TObject*) {
        CTBFishEyeX->SetctbPosition(0);
        CTBFishEyeY->SetctbPosition(0);
    };
    CBFEDirection->OnClick = [this](TObject*) {
        // Clicking the button from code reuses its handler. The roll goes back to zero before the
        // preview is asked for, so the new direction is first seen centred.
        BResetZero->Click();
        UpdatePreview();
    };
    // These four can share one handler because no label has to follow them.
    for (TCheckBox* c : {CBAutoCrop, CBResample, CBEmbossGray, CBGrid})
        c->OnClick = [this](TObject*) { UpdatePreview(); };
    // Each page stands for a different transformation, so the old preview no longer fits once the
    // page changes.
    PageControl1->OnChange = [this](TObject*) { UpdatePreview(); };
    CTBEffects->ctbOnPosition = [this](TObject*) {
        Label9->SetCaption(std::to_string(CTBEffects->ctbPosition()));
        UpdatePreview();
    };
    CTBEffects1->ctbOnPosition = [this](TObject*) {
        LEffects1B->SetCaption(std::to_string(CTBEffects1->ctbPosition()));
        UpdatePreview();
    };
    CTBEffects2->ctbOnPosition = [this](TObject*) {
        LEffects2B->SetCaption(std::to_string(CTBEffects2->ctbPosition()));
        UpdatePreview();
    };
    CBCool->OnChange = [this](TObject*) { EffectChange(); };
    CBAllowEnlarge->OnClick = [this](TObject*) { AllowEnlargeClick(); };
    PBackground->OnClick = [this](TObject*) { BackgroundClick(); };
    BPrevious->OnClick = [this](TObject*) { PreviousClick(); };
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, "3dshear"); };
    BSave->OnClick = [this](TObject*) { ApplyClick(); };
    SBUp->OnClick = [this](TObject*) {
        // The phase runs from 0 to gridStep_ - 1 and wraps: with a step of 20, Up takes 0 to 19
        // and 19 to 18.
        phaseY_ = phaseY_ == 0 ? gridStep_ - 1 : phaseY_ - 1;
        UpdatePreview();
    };
    SBDown->OnClick = [this](TObject*) {
        // The wrap tests for equality, so the phase must already lie below gridStep_. With a step
        // of 20, a phase of 25 would go on to 26 instead of returning to 0; code that lowers the
        // step has to bring both phases back into range.
        phaseY_ = phaseY_ == gridStep_ - 1 ? 0 : phaseY_ + 1;
        UpdatePreview();
    };
    SBLeft->OnClick = [this](TObject*) {
        // Left and Right treat phaseX_ by the same rule, with the same step as the vertical phase.
        phaseX_ = phaseX_ == 0 ? gridStep_ - 1 : phaseX_ - 1;
        UpdatePreview();
    };
    SBRight->OnClick = [this](TObject*) {
        phaseX_ = phaseX_ == gridStep_ - 1 ? 0 : phaseX_ + 1;
        UpdatePreview();
    };
    OnKeyPress = [this](TObject*, char& key) {
        // 27 is Esc. Setting the key to 0 marks it as handled, so the focused control does not
        // receive it, and mrCancel makes RunShearWindow return false.
        if (key == 27) {
            key = 0;
            SetModalResult(mrCancel);
            Close();
        }
    };
}

}  // namespace editing
