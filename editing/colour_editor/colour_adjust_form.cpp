// colour_adjust_form.cpp — the colour-adjust editor's window: creation, loading, the render
// loop, presets, step order, zoom and the full-size toggle.
#include "editing/colour_editor/colour_adjust_form.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_status_bar.h"
#include "core/base/path_helpers.h"
#include "core/base/program_globals.h"
#include "core/base/size_fitting.h"
#include "core/desktop/display_metrics.h"
#include "core/files/folder_commands.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_controls.h"
#include "core/ui/window_helpers.h"
#include "editing/colour/adjust_order.h"
#include "editing/colour_ui/adjust_order_window.h"
#include "editing/colour_ui/color_picker.h"
#include "editing/colour_ui/colour_tone_window.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

TColorAdjustPlacement ColorAdjustPlacement;
TFColorAdjust* FColorAdjust = nullptr;
TColor RememberedBalanceColor = static_cast<TColor>(0xFFFFFF);

namespace {

constexpr int kMinClientWidth = 765, kMinClientHeight = 540;
constexpr int kFullClientWidth = 1000, kFullClientHeight = 740;
constexpr int kSmallBoxWidth = 256, kSmallBoxHeight = 171;
constexpr TColor kOrderPanel = static_cast<TColor>(5263440);      // grey 80
constexpr TColor kOrderPanelHot = static_cast<TColor>(10526880);  // grey 160

const char* const kPresetHint =
    " Click to toggle between:\r  * default setting \r  * Last adjusted setting\r\r YELLOW = Adjusted "
    "Setting \r"
    " GREEN = Default Setting ";
const char* const kChannelNames[] = {"RGB", "Red", "Green", "Blue", "Yellow", "Magenta", "Cyan"};

TLabel* NewLabel(TWinControl* parent, TComponent* owner, const char* name, const char* text, int l, int t,
                 int w) {
    auto* label = NewControl<TLabel>(owner, parent, name, l, t, w, 16);
    label->SetCaption(text);
    return label;
}

controls::TxpCoolTrackBar* Slider(TWinControl* parent, TComponent* owner, const char* name, int l, int t,
                                  int w, int min, int max, int position, const std::string& hint = {}) {
    auto* s = NewControl<controls::TxpCoolTrackBar>(owner, parent, name, l, t, w, 26);
    s->SetctbMin(min);
    s->SetctbMax(max);
    s->SetctbPosition(position);
    if (!hint.empty()) {
        s->SetHint(hint);
        s->SetShowHint(true);
    }
    return s;
}

TComboBox* ChannelList(TWinControl* parent, TComponent* owner, const char* name, int l, int t) {
    auto* c = NewControl<TComboBox>(owner, parent, name, l, t, 80, 22);
    c->SetStyle(csDropDownList);
    for (const char* n : kChannelNames) c->Items().Add(n);
    c->SetItemIndex(0);
    return c;
}

}  // namespace

TFColorAdjust::TFColorAdjust(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FColorAdjust");
    SetCaption("Color Adjustments");
    SetPosition(poScreenCenter);
    SetClientWidth(kMinClientWidth);
    SetClientHeight(kMinClientHeight);
    RunPass = [](const TColorPassInput& in, TColorPassOutput& out) { ApplyColorAdjustments(in, out); };

    // The hint pause is longer over the zoom view, so its colour read-out can be read.
    savedHintHidePause_ = Application->HintHidePause();
    qApp->installEventFilter(this);

    // The undo base name; the revert and undo files are made from it.
    std::string folder = core::GetTempFolder();
    core::MakeUniqueTempFileName(folder, "~QXundo", "@.TMP", 5, true, undoBase_);
    controls::ResetNoviceHint(93);

    InitToneCurve(tone_);
    tone_.ShadowFirst = 0, tone_.ShadowLast = 100, tone_.HighlightFirst = 150, tone_.HighlightLast = 255;
    BuildToneCurve(tone_);

    working_ = std::make_unique<TBitmap>();
    smallSource_ = std::make_unique<TBitmap>();
    zoomSource_ = std::make_unique<TBitmap>();
    zoomResult_ = std::make_unique<TBitmap>();
    for (TBitmap* b : {working_.get(), smallSource_.get(), zoomSource_.get(), zoomResult_.get()})
        b->SetPixelFormat(pf24bit);

    BuildControls();

    ColorPicker = new TFColorPicker(this);
    OrderDialog = new TFZarnellAdjustOrder(this);
    OrderDialog->SetChangeCallback([this](TFZarnellAdjustOrder* d) {
        stepOrder_ = d->StepOrder();
        ShowStepOrder();
        RequestRender();
    });
    OrderDialog->FillOrder(DefaultOrderItems());
    OrderDialog->AdoptAsDefaultOrder();
    ShowStepOrder();

    // Region defaults: no region, full-image adjusting (the region state starts so).

    PFilter->SetColor(RememberedBalanceColor);

    SetMessageHandler(WM_COLOR_RENDER, [this](TMessage&) {
        if (ColorPass.Busy == 0)
            RenderPreview(false, false, markedPercent_);
        else
            ColorPass.StopRequested = true;
    });
    SetMessageHandler(WM_COLOR_FORCED_RENDER, [this](TMessage&) {
        if (ColorPass.Busy == 0)
            RenderPreview(true, false, markedPercent_);
        else
            ColorPass.StopRequested = true;
    });
    SetMessageHandler(WM_COLOR_SHOWN, [this](TMessage&) {
        if (ColorAdjustPlacement.top != -1 && ColorAdjustPlacement.left != -1) {
            SetTop(ColorAdjustPlacement.top);
            SetLeft(ColorAdjustPlacement.left);
        }
        if (AlreadyColorAdjusted)
            controls::ShowNoviceHint(
                0, 0, 59, {}, this,
                "You will get better results with the COLOR ADJUSTING TOOL, if you use it just "
                "ONCE on a photo.\r\rEvery time colours are adjusted, a little of the picture's "
                "detail is lost. Make all your adjustments in one go, then apply them.");
    });

    ++loading_;
    CBDeteriorate->SetItemIndex(0);
    CBRegionType->SetItemIndex(0);
    CBInvert->SetChecked(false);
    ResetToDefaults(true);
    RememberSettings();
    --loading_;
}

TFColorAdjust::~TFColorAdjust() {
    qApp->removeEventFilter(this);
    Application->SetHintHidePause(savedHintHidePause_);
    ClearRegion(region_);
    // Only this window's own undo, revert and base files: other windows' files are theirs.
    if (!undoBase_.empty()) core::DeleteFilesByMask(undoBase_ + "*");
    if (ColorPicker) ColorPicker->SetChangeCallback({});
    if (ZoomImage1) ZoomImage1->SetBitmap(nullptr);
    FreeToneCurve(tone_);
}

// ---- Building -----------------------------------------------------------------------------------

void TFColorAdjust::BuildControls() {
    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 0, kMinClientWidth, 22);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->Panels().Add()->SetWidth(160);
    StatusBar1->Panels().Add()->SetWidth(300);
    ProgressBar1 = NewControl<core::SmoothProgressBar>(this, StatusBar1, "ProgressBar1", 4, 5, 150, 12);

    PBottom = NewControl<TPanel>(this, this, "PBottom", 0, 0, kMinClientWidth, 318);
    PBottom->SetAlign(alBottom);
    PBottom->SetBevelOuter(bvNone);
    BuildAdjustControls();

    PHist = NewControl<TPanel>(this, this, "PHist", 0, 0, 276, 200);
    PHist->SetAlign(alRight);
    PHist->SetBevelOuter(bvNone);
    LHistogram = NewLabel(PHist, this, "LHistogram", "Histogram && Gamma Curve", 10, 4, 200);
    ImageHist = NewControl<TImage>(this, PHist, "ImageHist", 10, 22, 256, 110);
    ImageHist->SetHint("Show how much of the image is dark and light etc...");
    ImageHist->SetShowHint(true);
    LOverBlack = NewLabel(PHist, this, "LOverBlack", "Under Exposed", 10, 136, 90);
    LUENum = NewLabel(PHist, this, "LUENum", "", 100, 136, 60);
    LOverWhite = NewLabel(PHist, this, "LOverWhite", "Over Exposed", 140, 136, 80);
    LOENum = NewLabel(PHist, this, "LOENum", "", 222, 136, 50);
    LDeterioration = NewLabel(PHist, this, "LDeterioration", "", 10, 154, 256);
    PDeteriorate = NewControl<TPanel>(this, PHist, "PDeteriorate", 10, 174, 18, 18);
    PDeteriorate->SetColor(clRed);
    CBDeteriorate = NewControl<TComboBox>(this, PHist, "CBDeteriorate", 34, 172, 232, 22);
    CBDeteriorate->SetStyle(csDropDownList);
    for (const char* n : {"NONE", "Near Over Exposure", "Near Over Exposure & Deterioration"})
        CBDeteriorate->Items().Add(n);
    CBDeteriorate->OnChange = [this](TObject*) { RequestForcedRender(); };
    for (TLabel* l : {LOverBlack, LUENum, LOverWhite, LOENum}) l->SetVisible(false);

    BuildPreviews();
}

void TFColorAdjust::BuildPreviews() {
    PPreviewSmall = NewControl<TPanel>(this, this, "PPreviewSmall", 0, 0, 480, 200);
    PPreviewSmall->SetAlign(alClient);
    PPreviewSmall->SetBevelOuter(bvNone);
    Panel2 = NewControl<TPanel>(this, PPreviewSmall, "Panel2", 8, 8, kSmallBoxWidth, kSmallBoxHeight);
    Panel2->SetBevelOuter(bvLowered);
    Panel2->SetColor(clBlack);
    ImagePreview = NewControl<TImage>(this, Panel2, "ImagePreview", 0, 0, kSmallBoxWidth, kSmallBoxHeight);
    ImagePreview->SetStretch(true);
    CBFull = NewControl<TCheckBox>(this, PPreviewSmall, "CBFull", 276, 12, 200, 20);
    CBFull->SetCaption("Full Sized Preview (Slower)");
    CBFull->SetHint("View the image in it's actual size with a ZOOM slider");
    CBFull->SetShowHint(true);
    CBFull->OnClick = [this](TObject*) {
        if (loading_ == 0) FullClick();
    };

    PPreviewFull = NewControl<TPanel>(this, this, "PPreviewFull", 0, 0, 480, 200);
    PPreviewFull->SetAlign(alClient);
    PPreviewFull->SetBevelOuter(bvNone);
    PPreviewFull->SetVisible(false);
    PZoomBar = NewControl<TPanel>(this, PPreviewFull, "PZoomBar", 0, 0, 480, 50);
    PZoomBar->SetAlign(alTop);
    PZoomBar->SetBevelOuter(bvNone);
    CTBZoom1 =
        Slider(PZoomBar, this, "CTBZoom1", 4, 2, 160, kZoomMin, kZoomMax, 1, "Select the level of Zoom");
    LZoom = NewLabel(PZoomBar, this, "LZoom", "Zoom 100%", 170, 8, 80);
    LXY = NewLabel(PZoomBar, this, "LXY", "Coordinates", 8, 31, 140);
    LRGB = NewLabel(PZoomBar, this, "LRGB", "RGB Values", 150, 31, 80);
    LARGB = NewLabel(PZoomBar, this, "LARGB", "", 232, 31, 200);
    ScrollBoxTiled1 = NewControl<TScrollBoxTiled>(this, PPreviewFull, "ScrollBoxTiled1", 0, 50, 480, 150);
    ScrollBoxTiled1->SetAlign(alClient);
    ScrollBoxTiled1->SetziScrollAround(true);
    ZoomImage1 = NewControl<TZoomImage>(this, ScrollBoxTiled1, "ZoomImage1", 0, 0, 10, 10);
    CTBZoom1->ctbOnPosition = [this](TObject*) { SetZoomLevel(CTBZoom1->ctbPosition(), true); };
}

void TFColorAdjust::BuildAdjustControls() {
    TPanel* p = PBottom;
    auto changed = [this](TObject*) {
        if (loading_ == 0) RequestRender();
    };
    struct Row {
        controls::TxpCoolTrackBar** slider;
        TLabel** value;
        const char* name;
        const char* caption;
        const char* valueName;
        int min, max, position;
        const char* hint;
    };
    // Left column: the tone sliders; right column: colour.
    const Row left[] = {
        {&CTBGamma, &LGamma, "CTBGamma", "Gamma", "LGamma", 0, 80, 9,
         "Standard = 1.0,  What GAMMA is applied."},
        {&CTBBright, &LHighLight, "CTBBright", "Brightness", "LHighLight", -100, 100, 0,
         "Standard = 0.0,  How much brightness/darkness is applied."},
        {&CTBContrast, &LContrast, "CTBContrast", "Contrast", "LContrast", 0, 160, 40,
         "Standard = 1.0,  How much contrast is applied."},
        {&CTBCShadow, &LCShadow, "CTBCShadow", "Shadows", "LCShadow", -15, 15, 0,
         "Standard = 0.0,  How much shadow is applied."},
        {&CTBCHighLight, &LCHighLight, "CTBCHighLight", "HighLights", "LCHighLight", -15, 15, 0,
         "Standard = 0.0,  How much highlight is applied."},
    };
    const Row right[] = {
        {&CTBSaturation, &LSaturation, "CTBSaturation", "Saturation", "LSaturation", 0, 300, 50,
         "Standard = 1.0,  How much color saturation should be applied."},
        {&CTBHue, &LHue, "CTBHue", "Hue", "LHue", 0, 239, 0,
         "Standard = 0,  What hue do you want the image to have."},
        {&CTBFilter, &LFilter, "CTBFilter", "Color Balance", "LFilter", -100, 100, 0,
         "Standard = 0,  What color tint do you want the image to have or REMOVE."},
        {&CTBMLRed, &LMLRed, "CTBMLRed", "Red", "LMLRed", -99, 99, 0, ""},
        {&CTBMLGreen, &LMLGreen, "CTBMLGreen", "Green", "LMLGreen", -99, 99, 0, ""},
        {&CTBMLBlue, &LMLBlue, "CTBMLBlue", "Blue", "LMLBlue", -99, 99, 0, ""},
    };
    auto build = [&](const Row& r, int x, int y) {
        NewLabel(p, this, "", r.caption, x + 22, y + 5, 82);
        *r.slider = Slider(p, this, r.name, x + 104, y, 150, r.min, r.max, r.position, r.hint);
        (*r.slider)->ctbOnPosition = changed;
        *r.value = NewLabel(p, this, r.valueName, "", x + 258, y + 5, 40);
    };
    for (int i = 0; i < 5; ++i) build(left[i], 4, 4 + 28 * i);
    for (int i = 0; i < 6; ++i) build(right[i], 384, 4 + 28 * i);
    CTBCMidTone =
        Slider(p, this, "CTBCMidTone", 0, 0, 10, -15, 15, 0, "Standard = 0.0,  How much midtone is applied.");
    CTBCMidTone->SetVisible(false);
    LCMidTone = NewLabel(p, this, "LCMidTone", "", 0, 0, 10);
    LCMidTone->SetVisible(false);
    CTBCMidTone->ctbOnPosition = changed;

    // The preset buttons sit before their sliders' captions.
    const int presetRows[kPresetCount][2] = {{384, 88}, {384, 116}, {384, 144}, {384, 32},
                                             {384, 60}, {384, 200}, {4, 60},    {4, 32},
                                             {4, 4},    {4, 88},    {384, 4},   {4, 200}};
    for (int i = 0; i < kPresetCount; ++i) {
        const int s = i + 1;
        auto* b = NewControl<TPanel>(this, p, "Shape" + std::to_string(s), presetRows[i][0] + 2,
                                     presetRows[i][1] + 6, 16, 14);
        b->SetColor(clLime);
        b->SetHint(kPresetHint);
        b->SetShowHint(true);
        b->OnClick = [this, s](TObject*) { PresetClick(s); };
        Shapes[i] = b;
    }

    CBGamma = ChannelList(p, this, "CBGamma", 302, 4);
    CBBrightness = ChannelList(p, this, "CBBrightness", 302, 32);
    CBContrast = ChannelList(p, this, "CBContrast", 302, 60);
    for (TComboBox* c : {CBGamma, CBBrightness, CBContrast}) c->OnChange = changed;
    BShadows = NewControl<TButton>(this, p, "BShadows", 302, 88, 80, 24);
    BShadows->SetCaption("Shadows");
    BHighLights = NewControl<TButton>(this, p, "BHighLights", 302, 116, 80, 24);
    BHighLights->SetCaption("HighLights");
    BShadows->OnClick = BHighLights->OnClick = [this](TObject*) { OpenToneWindow(); };

    PFilter = NewControl<TPanel>(this, p, "PFilter", 686, 62, 18, 18);
    BColBalance = NewControl<TButton>(this, p, "BColBalance", 686, 34, 74, 24);
    BColBalance->SetCaption("Color Balance");
    BColBalance->OnClick = [this](TObject*) { PickBalanceColour(); };
    CBMLStrength = NewControl<TCheckBox>(this, p, "CBMLStrength", 406, 174, 140, 20);
    CBMLStrength->SetCaption("RGB (By strength)");
    CBMLStrength->OnClick = changed;

    NewLabel(p, this, "", "RGB Shuffle", 26, 205, 76);
    CBRGBColorSwap = NewControl<TComboBox>(this, p, "CBRGBColorSwap", 108, 200, 110, 22);
    CBRGBColorSwap->SetStyle(csDropDownList);
    for (const char* n : {"None", "R-B-G", "G-R-B", "G-B-R", "B-R-G", "B-G-R"})
        CBRGBColorSwap->Items().Add(n);
    CBRGBColorSwap->SetItemIndex(0);
    CBRGBColorSwap->OnChange = changed;

    CBInvert = NewControl<TCheckBox>(this, p, "CBInvert", 26, 228, 90, 20);
    CBInvert->SetCaption("Negative");
    CBGray = NewControl<TCheckBox>(this, p, "CBGray", 118, 228, 90, 20);
    CBGray->SetCaption("Grey Scale");
    CBSepia = NewControl<TCheckBox>(this, p, "CBSepia", 210, 228, 90, 20);
    CBSepia->SetCaption("Sepia");
    for (TCheckBox* c : {CBInvert, CBGray, CBSepia}) c->OnClick = changed;

    CBColorRange = NewControl<TCheckBox>(this, p, "CBColorRange", 406, 200, 110, 20);
    CBColorRange->SetCaption("Color Range");
    CBColorRange->OnClick = changed;
    PColorRange = NewControl<TPanel>(this, p, "PColorRange", 518, 201, 18, 18);
    PColorRange->SetColor(static_cast<TColor>(0xFF0000));
    PColorRange->SetHint("CLICK to choose a Color Range color.");
    PColorRange->SetShowHint(true);
    SBColorRangeXOR = NewControl<TSpeedButton>(this, p, "SBColorRangeXOR", 540, 199, 40, 22);
    SBColorRangeXOR->SetCaption("XOR");
    SBColorRangeXOR->SetGroupIndex(7);
    SBColorRangeXOR->SetAllowAllUp(true);
    SBColorRangeXOR->SetHint(
        "REVERSES FUNCTIONALITY:\r\rBUTTON DOWN: The entire image is adjusted, EXCEPT for the selected Color "
        "Range.\r\rBUTTON UP: Only the ares of the image that have the selected Color Range are adjusted.");
    SBColorRangeXOR->SetShowHint(true);
    SBColorRangeXOR->OnClick = changed;
    CTBLMColorSensitive = Slider(p, this, "CTBLMColorSensitive", 406, 226, 120, 4, 80, 55);
    LColorSensitive = NewLabel(p, this, "LColorSensitive", "", 528, 231, 30);
    CTBLMShadeSensitive = Slider(p, this, "CTBLMShadeSensitive", 560, 226, 120, 0, 50, 45);
    LShadeSensitive = NewLabel(p, this, "LShadeSensitive", "", 682, 231, 30);
    CTBLMColorSensitive->ctbOnPosition = CTBLMShadeSensitive->ctbOnPosition = changed;

    NewLabel(p, this, "", "Region", 26, 257, 60);
    CBRegionType = NewControl<TComboBox>(this, p, "CBRegionType", 86, 253, 180, 22);
    CBRegionType->SetStyle(csDropDownList);
    for (const char* n : {"Full Image Adjusting", "Region Adjusting", "Region Copying"})
        CBRegionType->Items().Add(n);

    BAuto = NewControl<TButton>(this, p, "BAuto", 280, 252, 200, 26);
    BAuto->SetCaption("Auto Adjust Contrast/Brightness");
    BColorBalance = NewControl<TButton>(this, p, "BColorBalance", 486, 252, 180, 26);
    BColorBalance->SetCaption("Auto Adjust Color Balance");
    CBAuto = NewControl<TCheckBox>(this, p, "CBAuto", 280, 255, 120, 20);
    CBAuto->SetCaption("Auto Adjust");
    CBAutoTint = NewControl<TCheckBox>(this, p, "CBAutoTint", 486, 255, 160, 20);
    CBAutoTint->SetCaption("Auto Color Balance");
    CBAuto->SetVisible(false);
    CBAutoTint->SetVisible(false);

    BDefault = NewControl<TButton>(this, p, "BDefault", 4, 286, 120, 26);
    BDefault->SetCaption("Default Settings");
    BDefault->SetHint(
        "Reset all color adjusting controls to default values\r\r YELLOW = Some controls were "
        "Adjusted \r GREEN = All controls are Default values");
    BDefault->SetShowHint(true);
    BDefault->OnClick = [this](TObject*) { ResetToDefaults(true); };
    BPrevious = NewControl<TButton>(this, p, "BPrevious", 130, 286, 120, 26);
    BPrevious->SetCaption("Previous Settings");
    BRevert = NewControl<TButton>(this, p, "BRevert", 256, 286, 80, 26);
    BRevert->SetCaption("Revert");
    BRevert->SetEnabled(false);
    BApply = NewControl<TButton>(this, p, "BApply", 342, 286, 80, 26);
    BApply->SetCaption("Apply");

    // The order of the steps, in two panels.
    POrder1 = NewControl<TPanel>(this, p, "POrder1", 430, 286, 200, 26);
    POrder2 = NewControl<TPanel>(this, p, "POrder2", 634, 286, 126, 26);
    for (TPanel* o : {POrder1, POrder2}) {
        o->SetColor(kOrderPanel);
        o->SetBevelOuter(bvNone);
        o->SetHint("Click to change the ORDER in which the adjustments get processed");
        o->SetShowHint(true);
        o->OnClick = [this](TObject*) { OpenOrderDialog(); };
        o->installEventFilter(this);
    }
    for (int i = 0; i < 14; ++i) {
        const std::string name = "LO" + std::to_string(i + 1);
        TLabel* l = nullptr;
        if (i < 7) {
            l = NewLabel(POrder1, this, name.c_str(), "", 6 + 27 * i, 5, 20);
        } else if (i < 10) {
            // The RGB-strength position, beside each more-or-less slider.
            l = NewLabel(p, this, name.c_str(), "", 688, 4 + 28 * (i - 4) + 5, 20);
        } else {
            l = NewLabel(POrder2, this, name.c_str(), "", 6 + 30 * (i - 10), 5, 20);
        }
        if (i < 7 || i >= 10) l->Font().SetColor(clWhite);
        LO[i] = l;
    }

    TimerHandles = new TTimer(this);
    TimerHandles->SetInterval(500);
    TimerHandles->OnTimer = [this](TObject*) { HandlesTick(); };
    TimerRegion = new TTimer(this);
    TimerRegion->SetInterval(750);
    TimerRegion->SetEnabled(false);
}

// ---- Showing --------------------------------------------------------------------------------------

void TFColorAdjust::showEvent(QShowEvent* e) {
    TSnapForm::showEvent(e);
    BApply->SetEnabled(singleImage_ == 1);
    ClearRegion(region_);
    PostMessage(this, WM_COLOR_SHOWN);
}

bool TFColorAdjust::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(watched);
        const bool over = ZoomImage1 && w && (w == ZoomImage1 || ZoomImage1->isAncestorOf(w));
        if (over != overZoom_) {
            overZoom_ = over;
            Application->SetHintHidePause(over ? 2500 : savedHintHidePause_);
        }
    }
    if (watched == POrder1 || watched == POrder2) {
        auto* panel = static_cast<TPanel*>(watched == POrder1 ? POrder1 : POrder2);
        if (event->type() == QEvent::Enter) panel->SetColor(kOrderPanelHot);
        if (event->type() == QEvent::Leave) panel->SetColor(kOrderPanel);
    }
    return TSnapForm::eventFilter(watched, event);
}

// ---- Loading --------------------------------------------------------------------------------------

void TFColorAdjust::ScaleInto(const TBitmap& source, TBitmap& target, int width, int height) {
    target.SetPixelFormat(pf24bit);
    target.SetSize(width, height);
    bool ok = false;
    try {
        ok = formats::SmoothDrawPicture(true, false, &target, const_cast<TBitmap&>(source), nullptr,
                                        TRect(0, 0, width, height), formats::kDrawSmoothAlways) == 0;
    } catch (...) {  // a picture too large to scale: the message below, the editor keeps what it has
    }
    if (!ok) core::ShowImageTooLargeError();
}

void TFColorAdjust::LoadImage(const TBitmap& picture, int singleImage, const std::string& startFolder) {
    imageChanged_ = false;
    singleImage_ = singleImage;
    startFolder_ = startFolder;
    BAuto->SetVisible(singleImage == 1);
    BColorBalance->SetVisible(singleImage == 1);
    CBAuto->SetVisible(singleImage != 1);
    CBAutoTint->SetVisible(singleImage != 1);

    try {
        working_->Assign(&picture);
        working_->SetPixelFormat(pf24bit);
    } catch (...) {  // out of memory: the message, and the load goes on with what was drawn
        core::ShowImageTooLargeError();
    }
    if (working_->Width() == 0 || working_->Height() == 0) return;

    std::uint32_t w = 0, h = 0;
    core::FitSizeKeepAspect(working_->Width(), working_->Height(), Panel2->Width(), Panel2->Height(), w, h);
    ImagePreview->SetBounds((Panel2->Width() - static_cast<int>(w)) / 2,
                            (Panel2->Height() - static_cast<int>(h)) / 2, static_cast<int>(w),
                            static_cast<int>(h));
    ScaleInto(*working_, *smallSource_, static_cast<int>(w), static_cast<int>(h));
    ImagePreview->Picture().Bitmap().SetPixelFormat(pf24bit);
    ImagePreview->Picture().Bitmap().SetSize(static_cast<int>(w), static_cast<int>(h));

    SetZoomLevel(CTBZoom1->ctbPosition(), false);

    RenderOnce();
    zoomResult_->Assign(zoomSource_.get());
    ZoomImage1->SetBitmap(zoomResult_.get());
    histogram_.Draw(*zoomResult_, hkFullSize, ImageHist->Height(), CTBGamma->ctbPosition(), 0);

    bool saved = false;
    try {
        working_->SaveToFile(RevertFileName());
        saved = true;
    } catch (...) {  // a full or missing temporary folder: the message; Revert then has nothing
    }
    if (!saved)
        core::AskMessageDlg("Out of disk space in your TEMP folder:\r\r" + core::GetTempFolder() +
                                "\r\rPlease clean up that drive to recover some disk space.",
                            core::mtWarning, core::mbOK);

    while (CTBZoom1->ctbPosition() > CTBZoom1->ctbMin() && zoomSource_->Width() > ScrollBoxTiled1->Width())
        CTBZoom1->SetctbPosition(CTBZoom1->ctbPosition() - 1);
}

// One uninterrupted pass into the preview of the current layout, then its histogram.
void TFColorAdjust::RenderOnce() {
    TColorPassInput in = PassInput(pmUninterrupted, CBDeteriorate->ItemIndex());
    TColorPassOutput out;
    RunOnePass(in, out);
    if (!CBFull->Checked()) markedPercent_ = out.MarkedPercent;
    UpdateHistogram();
    ImagePreview->Repaint();
}

const TBitmap& TFColorAdjust::SmallPreview() const {
    return ImagePreview->Picture().Bitmap();
}

// ---- Rendering ------------------------------------------------------------------------------------

TColorPassInput TFColorAdjust::PassInput(int mode, int markMode) const {
    const TAdjustControls c = Controls();
    TColorPassInput in;
    in.Mode = static_cast<std::uint8_t>(mode);
    in.MarkMode = markMode;
    in.MarkColor = PDeteriorate->Color();
    in.Extra.RGBByStrength = c.byStrength;
    in.Extra.MoreLessRed = c.moreLessRed, in.Extra.MoreLessGreen = c.moreLessGreen;
    in.Extra.MoreLessBlue = c.moreLessBlue;
    in.Extra.AnyMoreLess = (c.moreLessRed || c.moreLessGreen || c.moreLessBlue) ? 1 : 0;
    in.Extra.BrightnessChannel = c.brightnessChannel, in.Extra.ContrastChannel = c.contrastChannel;
    in.Extra.GammaChannel = c.gammaChannel;
    in.Extra.ColorRangeColor = c.colorRangeColor;
    in.Extra.ColorSensitivity = c.colorSensitivity, in.Extra.ShadeSensitivity = c.shadeSensitivity;
    in.Extra.ColorRangeOn = c.colorRangeOn, in.Extra.ColorRangeReverse = c.colorRangeReverse;
    in.Extra.RGBShuffle = c.shuffle;
    in.Extra.GrayScale = c.grey;
    in.Extra.StepOrder = c.stepOrder;
    in.Sepia = c.sepia, in.Negative = c.negative;
    in.BalanceColor = c.balanceColor, in.BalanceStrength = c.balanceStrength;
    in.Hue = c.hue, in.Saturation = c.saturation, in.Gamma = c.gamma, in.Brightness = c.brightness;
    in.Contrast = c.contrast;
    in.SetTone(tone_);
    in.BalanceMeans = ImageMeans;
    in.FullSize = CBFull->Checked();
    in.PreviewSource = smallSource_.get();
    in.PreviewTarget = &const_cast<TFColorAdjust*>(this)->ImagePreview->Picture().Bitmap();
    in.FullSource = zoomSource_.get();
    in.FullTarget = zoomResult_.get();
    TRegionStuffView view;
    view.fullSizePreview = in.FullSize;
    view.zoomBelowFull = zoomFactor_ < 1;
    view.zoomScale = zoomFactor_;
    view.fullWidth = working_->Width(), view.fullHeight = working_->Height();
    view.previewWidth = smallSource_->Width(), view.previewHeight = smallSource_->Height();
    in.Region = GetRegionStuff(region_, view);
    in.OnProgress = [this](int percent) { const_cast<TFColorAdjust*>(this)->ShowProgress(percent); };
    return in;
}

void TFColorAdjust::RunOnePass(const TColorPassInput& in, TColorPassOutput& out) {
    if (!RunPass) return;
    // An interruptible pass hands the user's changes in through the application's messages;
    // without a pump of the program's own, the editor lends it one for the pass.
    const bool lendPump = !ColorPass.PumpMessages;
    if (lendPump) ColorPass.PumpMessages = [](int) { Application->ProcessMessages(); };
    ++ColorPass.Busy;
    try {
        RunPass(in, out);
    } catch (...) {  // a failed pass ends quietly; the preview keeps what was drawn
        out.Aborted = false;
    }
    --ColorPass.Busy;
    if (lendPump) ColorPass.PumpMessages = nullptr;
}

void TFColorAdjust::RenderPreview(bool force, bool clipMarks, double& markedPercent) {
    ++renderDepth_;
    const bool bottomEnabled = PBottom->Enabled();
    PBottom->SetEnabled(false);
    if (force || !lastRenderValid_ || !(Controls() == lastRender_)) {
        const bool full = CBFull->Checked();
        const int baseMode = full ? pmInteractive : pmUninterrupted;
        passCount_ = 0;
        for (;;) {
            const int mode = patient_ ? pmPatient : baseMode;
            ++passCount_;
            lastRender_ = Controls();
            lastRenderValid_ = true;
            UpdateValueLabels();
            if (UpdatePresetColours() > 1)
                controls::ShowNoviceHint(
                    0, 0, 105, {}, this,
                    "It appears that you want to APPLY multiple adjustments simultaneously.\r\r"
                    "Each adjustment is processed in the ORDER shown at the bottom of the "
                    "window; click it to change that order.");
            ShowStepOrder();
            if (loading_ > 0) break;

            const int markMode = clipMarks ? -1 : CBDeteriorate->ItemIndex();
            const int kind = CBRegionType->ItemIndex();
            if ((kind == rkAdjust || kind == rkCopy) && !region_.RegionHandle)
                controls::ShowNoviceHint(
                    0, 0, 66, {}, PPreviewFull,
                    "YOU NEED to draw a region first, because the region area is the only part "
                    "of the image to be adjusted.");
            if (full && CTBZoom1->ctbPosition() > 0)
                controls::ShowNoviceHint(
                    0, 0, 67, {}, PPreviewFull,
                    "NOTE: Your ZOOM % is \"" + LZoom->Caption() +
                        "\" If you use a ZOOM % less than 100%, the color adjustments will "
                        "perform much faster!");
            BuildToneCurve(tone_);

            TColorPassOutput out;
            TBitmap clean;
            bool haveClean = false;
            if (markMode == 0 || full) {
                RunOnePass(PassInput(mode, 0), out);
                markedPercent = 0;
            } else {
                RunOnePass(PassInput(mode, markMode), out);
                markedPercent = out.MarkedPercent;
                if (!out.Aborted) {
                    TColorPassInput second = PassInput(pmUninterrupted, 0);
                    second.PreviewTarget = &clean;
                    TColorPassOutput cleanOut;
                    RunOnePass(second, cleanOut);
                    haveClean = true;
                }
            }
            if (full) ShowProgress(100);
            if (mode != pmInteractive) {
                patient_ = false;
                passCount_ = 0;
            }
            if (!out.Aborted) {
                UpdateHistogram(haveClean ? &clean : nullptr);
                if (!full) ImagePreview->Repaint();
                if (full) ZoomImage1->Repaint();
                break;
            }
        }
    }
    if (CBRegionType->ItemIndex() == rkAdjust || CBRegionType->ItemIndex() == rkCopy)
        core::SetCursorImmediately(ZoomImage1, crHandPoint);
    --renderDepth_;
    PBottom->SetEnabled(bottomEnabled);
}

void TFColorAdjust::RequestRender() {
    if (requestSuppress_ > 0) return;
    if (ColorPass.Busy == 0)
        PostMessage(this, WM_COLOR_RENDER);
    else
        ColorPass.StopRequested = true;
}

void TFColorAdjust::RequestForcedRender() {
    if (requestSuppress_ > 0) return;
    RemovePostedMessages(this, WM_COLOR_RENDER);
    RemovePostedMessages(this, WM_COLOR_FORCED_RENDER);
    if (ColorPass.Busy == 0)
        PostMessage(this, WM_COLOR_FORCED_RENDER);
    else
        ColorPass.StopRequested = true;
}

void TFColorAdjust::HandlesTick() {
    patient_ = passCount_ >= 3;
    passCount_ = 0;
}

void TFColorAdjust::UpdateHistogram(const TBitmap* cleanCopy) {
    try {
        const bool full = CBFull->Checked();
        const TBitmap& analysed = full ? *zoomResult_ : (cleanCopy ? *cleanCopy : SmallPreview());
        THistogramPanel panel = histogram_.Draw(analysed, full ? hkFullSize : hkSmallPreview,
                                                ImageHist->Height(), CTBGamma->ctbPosition(), markedPercent_);
        LOverBlack->SetVisible(panel.showUnder);
        LUENum->SetVisible(panel.showUnder);
        LUENum->SetCaption(panel.underText);
        LOverWhite->SetVisible(panel.showOver);
        LOENum->SetVisible(panel.showOver);
        LOENum->SetCaption(panel.overText);
        if (!panel.drawn) return;
        LDeterioration->SetEnabled(!full);
        LDeterioration->SetCaption(panel.deteriorationText);
        TBitmap scaled;
        scaled.SetPixelFormat(pf24bit);
        scaled.SetSize(ImageHist->Width(), ImageHist->Height());
        formats::SmoothDrawPicture(true, false, &scaled, *panel.drawing, nullptr,
                                   TRect(0, 0, ImageHist->Width(), ImageHist->Height()),
                                   formats::kDrawSmoothAlways);
        ImageHist->Picture().Assign(&scaled);
        ImageHist->Repaint();
    } catch (...) {  // a drawing error keeps the previous histogram picture
    }
}

// ---- Labels, presets and order --------------------------------------------------------------------

void TFColorAdjust::UpdateValueLabels() {
    const TAdjustControls c = Controls();
    LGamma->SetCaption(FormatPercent2((c.gamma + 1) / 10.0));
    LContrast->SetCaption(FormatPercent2(c.contrast / 40.0));
    LHighLight->SetCaption(FormatPercent2(c.brightness / 100.0));
    LCShadow->SetCaption(std::to_string(c.shadow));
    LCMidTone->SetCaption(std::to_string(c.midTone));
    LCHighLight->SetCaption(std::to_string(c.highlight));
    LSaturation->SetCaption(FormatPercent2(c.saturation / 50.0));
    LHue->SetCaption(std::to_string(c.hue));
    LMLRed->SetCaption(std::to_string(c.moreLessRed));
    LMLGreen->SetCaption(std::to_string(c.moreLessGreen));
    LMLBlue->SetCaption(std::to_string(c.moreLessBlue));
    LColorSensitive->SetCaption(std::to_string(c.colorSensitivity));
    LShadeSensitive->SetCaption(std::to_string(c.shadeSensitivity));
    LFilter->SetCaption(FormatPercent2(c.balanceStrength / 100.0));
}

int TFColorAdjust::UpdatePresetColours() {
    const TAdjustControls c = Controls();
    BDefault->SetColor(clLime);
    bool any = false;
    for (int s = 1; s <= kPresetCount; ++s) {
        const bool atDefault = PresetGroupAtDefault(c, s);
        Shapes[s - 1]->SetColor(atDefault ? clLime : clYellow);
        any = any || !atDefault;
    }
    if (any || c.negative || c.grey || c.sepia) BDefault->SetColor(clYellow);
    return AdjustedGroupCount(c);
}

void TFColorAdjust::PresetClick(int shape) {
    controls::ShowNoviceHint(
        0, 0, 101, {}, this,
        "You can toggle the setting between the DEFAULT setting and the last NON-DEFAULT "
        "setting you had used.");
    TAdjustControls c = Controls();
    TogglePreset(c, presets_, shape);
    SetControls(c);
}

void TFColorAdjust::ShowStepOrder() {
    std::array<int, kColorStepCount> position{};
    for (int i = 0; i < kColorStepCount; ++i) {
        const int id = stepOrder_[i];
        if (id >= 0 && id < kColorStepCount) position[id] = i + 1;
    }
    // LO1..LO7 hue .. shadows/highlights, LO8..LO10 the RGB strength, LO11..LO14 shuffle,
    // negative, grey scale, sepia.
    const int idOf[14] = {csHue,        csColorBalance,      csSaturation,  csGamma,       csContrast,
                          csBrightness, csShadowsHighlights, csRGBStrength, csRGBStrength, csRGBStrength,
                          csRGBShuffle, csNegative,          csGrayScale,   csSepia};
    for (int i = 0; i < 14; ++i) LO[i]->SetCaption(std::to_string(position[idOf[i]]));
}

void TFColorAdjust::OpenOrderDialog() {
    OrderDialog->Show();
}

void TFColorAdjust::OpenToneWindow() {
    TFZarnellColorTone tone(this);
    tone.SetToneValues(CTBCShadow->ctbPosition(), CTBCHighLight->ctbPosition(), tone_.ShadowFirst,
                       tone_.ShadowLast, tone_.HighlightFirst, tone_.HighlightLast);
    if (tone.ShowModal() != mrOk) return;
    const TToneValues v = tone.GetToneValues();
    tone_.ShadowFirst = v.shadowFirst, tone_.ShadowLast = v.shadowLast;
    tone_.HighlightFirst = v.highlightFirst, tone_.HighlightLast = v.highlightLast;
    ++requestSuppress_;
    CTBCShadow->SetctbPosition(v.shadowStrength);
    CTBCHighLight->SetctbPosition(v.highlightStrength);
    --requestSuppress_;
    RequestRender();
}

void TFColorAdjust::PickBalanceColour() {
    ColorPicker->SetChangeCallback([this](TFColorPicker* picker) {
        PFilter->SetColor(picker->PickedColor());
        RememberedBalanceColor = picker->PickedColor();
        RequestRender();
    });
    ColorPicker->PickColorFor(PFilter->Color(), "Color Balance");
    ColorPicker->Show();
}

// ---- Controls -------------------------------------------------------------------------------------

TAdjustControls TFColorAdjust::Controls() const {
    TAdjustControls c;
    c.gamma = CTBGamma->ctbPosition();
    c.gammaChannel = CBGamma->ItemIndex();
    c.saturation = CTBSaturation->ctbPosition();
    c.hue = CTBHue->ctbPosition();
    c.shuffle = std::max(0, CBRGBColorSwap->ItemIndex());
    c.byStrength = CBMLStrength->Checked();
    c.moreLessRed = CTBMLRed->ctbPosition();
    c.moreLessGreen = CTBMLGreen->ctbPosition();
    c.moreLessBlue = CTBMLBlue->ctbPosition();
    c.colorSensitivity = CTBLMColorSensitive->ctbPosition();
    c.shadeSensitivity = CTBLMShadeSensitive->ctbPosition();
    c.colorRangeOn = CBColorRange->Checked();
    c.colorRangeReverse = SBColorRangeXOR->Down();
    c.colorRangeColor = PColorRange->Color();
    c.balanceStrength = CTBFilter->ctbPosition();
    c.balanceColor = PFilter->Color();
    c.contrast = CTBContrast->ctbPosition();
    c.contrastChannel = CBContrast->ItemIndex();
    c.brightness = CTBBright->ctbPosition();
    c.brightnessChannel = CBBrightness->ItemIndex();
    c.shadow = CTBCShadow->ctbPosition();
    c.midTone = CTBCMidTone->ctbPosition();
    c.highlight = CTBCHighLight->ctbPosition();
    c.shadowFirst = tone_.ShadowFirst, c.shadowLast = tone_.ShadowLast;
    c.highlightFirst = tone_.HighlightFirst, c.highlightLast = tone_.HighlightLast;
    c.stepOrder = stepOrder_;
    c.grey = CBGray->Checked();
    c.negative = CBInvert->Checked();
    c.sepia = CBSepia->Checked();
    return c;
}

void TFColorAdjust::SetControls(const TAdjustControls& c) {
    ++requestSuppress_;
    CTBGamma->SetctbPosition(c.gamma);
    CBGamma->SetItemIndex(c.gammaChannel);
    CTBSaturation->SetctbPosition(c.saturation);
    CTBHue->SetctbPosition(c.hue);
    CBRGBColorSwap->SetItemIndex(c.shuffle);
    CBMLStrength->SetChecked(c.byStrength);
    CTBMLRed->SetctbPosition(c.moreLessRed);
    CTBMLGreen->SetctbPosition(c.moreLessGreen);
    CTBMLBlue->SetctbPosition(c.moreLessBlue);
    CTBLMColorSensitive->SetctbPosition(c.colorSensitivity);
    CTBLMShadeSensitive->SetctbPosition(c.shadeSensitivity);
    CBColorRange->SetChecked(c.colorRangeOn);
    SBColorRangeXOR->SetDown(c.colorRangeReverse);
    PColorRange->SetColor(c.colorRangeColor);
    CTBFilter->SetctbPosition(c.balanceStrength);
    PFilter->SetColor(c.balanceColor);
    CTBContrast->SetctbPosition(c.contrast);
    CBContrast->SetItemIndex(c.contrastChannel);
    CTBBright->SetctbPosition(c.brightness);
    CBBrightness->SetItemIndex(c.brightnessChannel);
    CTBCShadow->SetctbPosition(c.shadow);
    CTBCMidTone->SetctbPosition(c.midTone);
    CTBCHighLight->SetctbPosition(c.highlight);
    tone_.ShadowFirst = c.shadowFirst, tone_.ShadowLast = c.shadowLast;
    tone_.HighlightFirst = c.highlightFirst, tone_.HighlightLast = c.highlightLast;
    stepOrder_ = c.stepOrder;
    CBGray->SetChecked(c.grey);
    CBInvert->SetChecked(c.negative);
    CBSepia->SetChecked(c.sepia);
    --requestSuppress_;
    ShowStepOrder();
    if (loading_ == 0) RequestRender();
}

bool TFColorAdjust::HasDefaultSettings() const {
    return ControlsAtDefault(Controls(), CBAuto->Checked(), CBAutoTint->Checked());
}

void TFColorAdjust::ResetToDefaults(bool resetBalance) {
    ++requestSuppress_;
    presets_ = TPresetMemory{};
    TAdjustControls c = Controls();
    const TAdjustControls defaults;
    const int balance = c.balanceStrength;
    const TColor balanceColour = c.balanceColor;
    const TColor rangeColour = c.colorRangeColor;
    c = defaults;
    c.balanceColor = balanceColour;
    c.colorRangeColor = rangeColour;
    c.shadowFirst = tone_.ShadowFirst, c.shadowLast = tone_.ShadowLast;
    c.highlightFirst = tone_.HighlightFirst, c.highlightLast = tone_.HighlightLast;
    if (!resetBalance) c.balanceStrength = balance;
    ++loading_;
    SetControls(c);
    --loading_;
    OrderDialog->RestoreDefaultOrder();
    stepOrder_ = DefaultStepOrder();
    ShowStepOrder();
    --requestSuppress_;
    UpdatePresetColours();
    if (loading_ == 0) RequestRender();
}

void TFColorAdjust::RememberSettings() {
    const TAdjustControls c = Controls();
    TColorSettings& s = remembered_;
    s.Gamma = c.gamma, s.GrayScale = c.grey, s.Sepia = c.sepia, s.Negative = c.negative;
    s.Hue = c.hue, s.RGBShuffle = c.shuffle, s.RGBByStrength = c.byStrength;
    s.MoreLessRed = c.moreLessRed, s.MoreLessGreen = c.moreLessGreen, s.MoreLessBlue = c.moreLessBlue;
    s.ColorSensitivity = c.colorSensitivity, s.ShadeSensitivity = c.shadeSensitivity;
    s.ColorRangeOn = c.colorRangeOn, s.ColorRangeReverse = c.colorRangeReverse;
    s.ColorRangeColor = c.colorRangeColor;
    s.BalanceStrength = c.balanceStrength, s.BalanceColor = c.balanceColor;
    s.Contrast = c.contrast, s.Brightness = c.brightness;
    s.ShadowStrength = c.shadow, s.ShadowFirst = c.shadowFirst, s.ShadowLast = c.shadowLast;
    s.HighlightStrength = c.highlight, s.HighlightFirst = c.highlightFirst, s.HighlightLast = c.highlightLast;
    s.BrightnessChannel = c.brightnessChannel, s.ContrastChannel = c.contrastChannel;
    s.GammaChannel = c.gammaChannel;
    s.Saturation = c.saturation;
    s.StepOrder = c.stepOrder;
    s.AutoLevels = CBAuto->Checked(), s.AutoColorBalance = CBAutoTint->Checked();
}

bool TFColorAdjust::SettingsEqualRemembered() const {
    const TAdjustControls c = Controls();
    const TColorSettings& s = remembered_;
    bool orderEqual = true;
    for (int i = 0; i < 11; ++i) orderEqual = orderEqual && s.StepOrder[i] == c.stepOrder[i];
    const bool balanceEqual = s.BalanceStrength == c.balanceStrength || s.BalanceColor == c.balanceColor;
    return s.Gamma == c.gamma && (s.GrayScale != 0) == c.grey && (s.Sepia != 0) == c.sepia &&
           (s.Negative != 0) == c.negative && s.Hue == c.hue && s.RGBShuffle == c.shuffle &&
           (s.RGBByStrength != 0) == c.byStrength && s.MoreLessRed == c.moreLessRed &&
           s.MoreLessGreen == c.moreLessGreen && s.MoreLessBlue == c.moreLessBlue &&
           s.ColorSensitivity == c.colorSensitivity && s.ShadeSensitivity == c.shadeSensitivity &&
           (s.ColorRangeOn != 0) == c.colorRangeOn && (s.ColorRangeReverse != 0) == c.colorRangeReverse &&
           s.Contrast == c.contrast && s.Brightness == c.brightness && s.ShadowStrength == c.shadow &&
           s.ShadowFirst == c.shadowFirst && s.ShadowLast == c.shadowLast &&
           s.HighlightStrength == c.highlight && s.HighlightFirst == c.highlightFirst &&
           s.HighlightLast == c.highlightLast && s.BrightnessChannel == c.brightnessChannel &&
           s.ContrastChannel == c.contrastChannel && s.GammaChannel == c.gammaChannel &&
           s.Saturation == c.saturation && orderEqual && balanceEqual;
}

bool TFColorAdjust::RegionApplyPending() const {
    const int kind = CBRegionType->ItemIndex();
    if (!region_.RegionHandle || kind == rkFullImage) return false;
    if (kind == rkAdjust) return !SettingsEqualRemembered() || !RegionModifiersOff();
    return !(SettingsEqualRemembered() && RegionModifiersOff() && region_.CopyMoves == 0);
}

void TFColorAdjust::MoveRegionToUpperLeft() {
    if (!region_.RegionHandle) return;
    const TRect box = region_.RegionHandle->Bounds();
    region_.RegionHandle->Offset(-box.Left, -box.Top);
    region_.RegionBox = region_.RegionHandle->Bounds();
}

void TFColorAdjust::CheckRegionVisible() {
    const int kind = CBRegionType->ItemIndex();
    if (kind != rkAdjust && kind != rkCopy) return;
    const TRect r = region_.RegionBox;
    if (r.Top == r.Bottom && r.Left == r.Right) return;
    const int w = zoomResult_->Width(), h = zoomResult_->Height();
    if (r.Right < 20 || r.Bottom < 20 || r.Left > w - 20 || r.Top > h - 20)
        controls::ShowNoviceHint(
            0, 1, 93, [this](TObject*) { MoveRegionToUpperLeft(); }, this,
            "Your REGION is now only partially visible or not visible at all.\r\rResizing or "
            "moving the region caused it. Click the button to move the region to the upper "
            "left of the image.");
}

void TFColorAdjust::ShowProgress(int percent) {
    if (percent == 0) StatusBar1->Panels().Items(1)->SetText("Applying settings...");
    ProgressBar1->SetPosition(percent);
    if (percent == 100) {
        StatusBar1->Panels().Items(1)->SetText("Ready...");
        ProgressBar1->SetPosition(0);
    }
    ZoomImage1->Repaint();
    StatusBar1->Repaint();
}

// ---- Zoom and the full-size toggle ----------------------------------------------------------------

void TFColorAdjust::SetZoomLevel(int position, bool fromSlider) {
    const TZoomLevel& level = ZoomLevelAt(position);
    if (level.factor < 1 && (region_.DrawMode == dmAdd || region_.DrawMode == dmSubtract) &&
        CBRegionType->ItemIndex() != rkFullImage) {
        core::AskMessageDlg("You can't ADD/SUBTRACT regions in a Zoom of less than 100%.", core::mtWarning,
                            core::mbOK);
        CTBZoom1->SetctbPosition(1);
        return;
    }
    const double previous = zoomFactor_;
    zoomPosition_ = level.position;
    if (level.factor != zoomFactor_ || zoomCode_ != level.position) {
        zoomCode_ = level.position;
        zoomFactor_ = level.factor;
        if (working_->Width() > 0 && working_->Height() > 0) {
            if (level.factor < 0.9) {
                const int w = std::max(1, static_cast<int>(std::nearbyint(level.factor * working_->Width())));
                const int h =
                    std::max(1, static_cast<int>(std::nearbyint(level.factor * working_->Height())));
                ScaleInto(*working_, *zoomSource_, w, h);
                zoomResult_->Assign(zoomSource_.get());
                ZoomImage1->SetziZoomFactor(x01);
            } else {
                if (previous < 0.9 || zoomSource_->Width() != working_->Width()) {
                    zoomSource_->Assign(working_.get());
                    zoomResult_->Assign(zoomSource_.get());
                }
                ZoomImage1->SetziZoomFactor(
                    static_cast<TziZoomFactor>(x01 + static_cast<int>(level.factor) - 1));
            }
            ZoomImage1->SetBitmap(zoomResult_.get());
        }
    }
    LZoom->SetCaption(level.label);
    ZoomImage1->Repaint();
    if (fromSlider && CBFull->Checked() && (level.position <= 0 || previous < 1)) RequestForcedRender();
}

void TFColorAdjust::RebuildSmallSource() {
    if (working_->Width() == 0) return;
    ScaleInto(*working_, *smallSource_, std::max(1, smallSource_->Width()),
              std::max(1, smallSource_->Height()));
}

void TFColorAdjust::FullClick() {
    if (CBFull->Checked()) {
        PPreviewSmall->SetVisible(false);
        PPreviewFull->SetVisible(true);
        CBFull->SetParent(PZoomBar);
        CBFull->SetBounds(256, 6, 220, 20);
        if (WindowState() != wsMaximized) {
            if (ColorAdjustPlacement.clientHeight != -1 && ColorAdjustPlacement.clientWidth != -1) {
                SetClientHeight(ColorAdjustPlacement.clientHeight);
                SetClientWidth(ColorAdjustPlacement.clientWidth);
            } else {
                // Nothing remembered yet: a full-size preview wants room, so the window grows to
                // its roomy size (inside the screen's work area) rather than staying at the minimum.
                const TRect area = Screen->WorkAreaRect();
                const int w = std::clamp(kFullClientWidth, kMinClientWidth,
                                         std::max(kMinClientWidth, area.Width() - 40));
                const int h = std::clamp(kFullClientHeight, kMinClientHeight,
                                         std::max(kMinClientHeight, area.Height() - 80));
                SetClientWidth(w);
                SetClientHeight(h);
                // Grown from the centre of the small layout, it must still be on the screen.
                if (Left() + Width() > area.Right) SetLeft(std::max(area.Left, area.Right - Width()));
                if (Top() + Height() > area.Bottom) SetTop(std::max(area.Top, area.Bottom - Height()));
            }
        }
    } else {
        StatusBar1->Panels().Items(1)->SetText("Ready...");
        RebuildSmallSource();
        PPreviewFull->SetVisible(false);
        PPreviewSmall->SetVisible(true);
        CBFull->SetParent(PPreviewSmall);
        CBFull->SetBounds(276, 12, 200, 20);
        if (WindowState() != wsMaximized) {
            ColorAdjustPlacement.clientHeight = ClientHeight();
            ColorAdjustPlacement.clientWidth = ClientWidth();
            ColorAdjustPlacement.top = Top();
            ColorAdjustPlacement.left = Left();
            SetClientWidth(kMinClientWidth);
            SetClientHeight(kMinClientHeight);
        }
    }
    Repaint();
    RenderOnce();
}

// ---- Entry point ----------------------------------------------------------------------------------

TColorAdjustResult ShowColorAdjust(const TColorAdjustRequest& request, TBitmap* result) {
    TColorAdjustResult answer;
    if (!request.picture || !core::CreateToolWindowOnce("TFColorAdjust", FColorAdjust)) return answer;
    TFColorAdjust* form = FColorAdjust;
    answer.opened = true;
    form->AlreadyColorAdjusted = request.alreadyColorAdjusted;
    form->LoadImage(*request.picture, request.singleImage, request.startFolder);
    answer.modalResult = form->ShowModal();
    answer.imageChanged = form->WasImageChanged();
    answer.defaultSettings = form->HasDefaultSettings();
    if (answer.imageChanged && result) result->Assign(&form->ZoomResult());
    delete form;  // clears FColorAdjust
    return answer;
}

}  // namespace editing
