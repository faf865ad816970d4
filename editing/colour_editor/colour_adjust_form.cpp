// colour_adjust_form.cpp — the colour-adjust editor's window: its creation with every control,
// showing, the message hook and destruction.
#include "editing/colour_editor/colour_adjust_form.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_panel.h"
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
#include "editing/colour_ui/region_copy_window.h"
#include "editing/colour_ui/region_panel.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

// Every field starts at -1, meaning nothing is remembered yet. The WM_COLOR_SHOWN handler moves
// the window only when both top and left differ from -1, so a half-filled place such as top -1
// with left 200 leaves the window centred.
TColorAdjustPlacement ColorAdjustPlacement;
TFColorAdjust* FColorAdjust = nullptr;
// Starts as white, so the first editor paints PFilter white; the constructor copies this value
// into the panel each time an editor is created.
TColor RememberedBalanceColor = static_cast<TColor>(0xFFFFFF);

namespace {

// The three colour bytes are equal (80 * 65536 + 80 * 256 + 80 = 5263440), so the order of red and
// blue in a TColor makes no difference here.
constexpr TColor kOrderPanel = static_cast<TColor>(5263440);      // grey 80
constexpr TColor kOrderPanelHot = static_cast<TColor>(10526880);  // grey 160

const char* const kPresetHint =
    " Click to toggle between:\r  * default setting \r  * Last adjusted setting\r\r YELLOW = Adjusted "
    "Setting \r"
    " GREEN = Default Setting ";

// Takes the parent before the owner, while NewControl takes the owner first. A form or a panel
// fits both parameters, so swapped arguments can compile without a word and put the label on the
// wrong surface. The height is fixed at 16.
TLabel* NewLabel(TWinControl* parent, TComponent* owner, const char* name, const char* text, int l, int t,
                 int w) {
    auto* label = NewControl<TLabel>(owner, parent, name, l, t, w, 16);
    label->SetCaption(text);
    return label;
}

// A channel list names its step in every item ("Gamma All" .. "Gamma Cyan").
controls::TxpComboBox* ChannelList(TWinControl* parent, TComponent* owner, const char* name, const char* step,
                                   int l, int t) {
    // The list gets no change handler here, so choosing item 0 below happens before anything of
    // this window listens to it.
    auto* c = NewControl<controls::TxpComboBox>(owner, parent, name, l, t, 122, 22);
    c->SetStyle(csDropDownList);
    for (const char* n : kChannelItemNames) c->Items().Add(std::string(step) + " " + n);
    c->SetItemIndex(0);
    return c;
}

}  // namespace

// The order matters: the bitmaps and the tone curve come first, then the controls, then the two
// dialogs, the message handlers and the option wiring. The defaults are set last, because they
// write to controls that must exist by then.
TFColorAdjust::TFColorAdjust(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FColorAdjust");
    SetCaption("Color Adjustments");
    SetPosition(poScreenCenter);
    SetClientWidth(kMinClientWidth);
    SetClientHeight(kMinClientHeight);
    // Kept in a public std::function, so the pass can be replaced after construction without
    // touching the rendering code.
    RunPass = [](const TColorPassInput& in, TColorPassOutput& out) { ApplyColorAdjustments(in, out); };

    // The hint pause is longer over the zoom view, so its colour read-out can be read.
    savedHintHidePause_ = Application->HintHidePause();
    // Installed on the application, because mouse moves go to the child widget under the pointer
    // and not to this form. The filter therefore runs for every widget of the program from here
    // on, even before the controls exist, and must cope with members that are still null.
    qApp->installEventFilter(this);

    // The undo base name; the revert and undo files are made from it.
    std::string folder = core::GetTempFolder();
    // Without a name of its own reserved in the private folder the editor keeps no files at all:
    // a guessed name could be another window's.
    if (folder == "?" || !core::MakeUniqueTempFileName(folder, "~QXundo", "@.TMP", 5, true, undoBase_))
        undoBase_.clear();
    controls::ResetNoviceHint(93);

    // The order is fixed: initialise, set the ranges, then build the curve from them.
    // FreeToneCurve in the destructor is the counterpart.
    InitToneCurve(tone_);
    // Shadows cover levels 0 to 100 and highlights 150 to 255, which leaves 101 to 149 belonging
    // to neither.
    tone_.ShadowFirst = 0, tone_.ShadowLast = 100, tone_.HighlightFirst = 150, tone_.HighlightLast = 255;
    BuildToneCurve(tone_);

    working_ = std::make_unique<TBitmap>();
    smallSource_ = std::make_unique<TBitmap>();
    zoomSource_ = std::make_unique<TBitmap>();
    zoomResult_ = std::make_unique<TBitmap>();
    // Raw pointers are listed because a unique_ptr cannot be copied into an initializer list;
    // ownership stays with the members.
    for (TBitmap* b : {working_.get(), smallSource_.get(), zoomSource_.get(), zoomResult_.get()})
        b->SetPixelFormat(pf24bit);

    BuildControls();
    BuildOptionControls();

    // Both dialogs get this window as owner and are not deleted in the destructor, so they can
    // still exist while the destructor body runs.
    ColorPicker = new TFColorPicker(this);
    OrderDialog = new TFZarnellAdjustOrder(this);
    // A new order is first copied into stepOrder_, then shown in the LO labels, and only then
    // rendered, so the labels and the picture follow the same order.
    OrderDialog->SetChangeCallback([this](TFZarnellAdjustOrder* d) {
        stepOrder_ = d->StepOrder();
        ShowStepOrder();
        RequestRender();
    });
    // The default items are put in and then adopted as the order the dialog regards as its
    // default. stepOrder_ already starts as DefaultStepOrder(), so the labels need only be drawn.
    OrderDialog->FillOrder(DefaultOrderItems());
    OrderDialog->AdoptAsDefaultOrder();
    ShowStepOrder();

    // Region defaults: no region, full-image adjusting (the region state starts so).

    PFilter->SetColor(RememberedBalanceColor);

    // A render is never started inside a running pass. While ColorPass.Busy is not 0 the handler
    // only raises StopRequested and returns; with Busy at 0 it renders at once. The share of
    // marked pixels is written straight into markedPercent_.
    SetMessageHandler(WM_COLOR_RENDER, [this](TMessage&) {
        if (ColorPass.Busy == 0)
            RenderPreview(false, false, markedPercent_);
        else
            ColorPass.StopRequested = true;
    });
    // Works like the handler above, except that RenderPreview gets force as true. When a pass is
    // running, the force flag is not kept here: only the stop request is left behind.
    SetMessageHandler(WM_COLOR_FORCED_RENDER, [this](TMessage&) {
        if (ColorPass.Busy == 0)
            RenderPreview(true, false, markedPercent_);
        else
            ColorPass.StopRequested = true;
    });
    // Runs from a message that showEvent posts, so the remembered place is applied after the show
    // event has been handled and overrides the centring asked for in the constructor.
    SetMessageHandler(WM_COLOR_SHOWN, [this](TMessage&) {
        if (ColorAdjustPlacement.top != -1 && ColorAdjustPlacement.left != -1) {
            SetTop(ColorAdjustPlacement.top);
            SetLeft(ColorAdjustPlacement.left);
        }
        // Read here and not in the constructor, because the caller can set this public flag only
        // once the object exists.
        if (AlreadyColorAdjusted)
            controls::ShowNoviceHint(
                0, 0, 59, {}, this,
                "You will get better results with the COLOR ADJUSTING TOOL, if you use it just "
                "ONCE on a photo.\r\rEvery time colours are adjusted, a little of the picture's "
                "detail is lost. Make all your adjustments in one go, then apply them.");
    });

    // Comes after BuildOptionControls and the creation of the dialogs, so the handlers have their
    // controls to attach to.
    WireOptionHandlers();
    BuildUndoButtons();
    // These bitmaps serve the regions and copies. They exist for the whole life of the window,
    // since accessors such as RegionWorkingCopy and CopySource dereference them without a null
    // test.
    regionWorking_ = std::make_unique<TBitmap>();
    copySource_ = std::make_unique<TBitmap>();
    previewSource_ = std::make_unique<TBitmap>();
    copyOriginal_ = std::make_unique<TBitmap>();
    copyPicture_ = std::make_unique<TBitmap>();
    for (TBitmap* b : {regionWorking_.get(), copySource_.get(), previewSource_.get(), copyOriginal_.get(),
                       copyPicture_.get()})
        b->SetPixelFormat(pf24bit);

    // While loading_ is above 0, the shared change handler and the full-size tick box ignore
    // changes, so filling in defaults does not ask for a render per control. It is a counter, so
    // nested raising works as long as every increment has its decrement.
    ++loading_;
    for (TComboBox* combo :
         std::initializer_list<TComboBox*>{CBDeteriorate, CBRegionType, CBBrightness, CBContrast, CBGamma})
        core::FitComboDropDownWidth(combo);
    CBDeteriorate->SetItemIndex(0);
    CBRegionType->SetItemIndex(0);
    CBInvert->SetChecked(false);
    // The defaults must be in the controls before RememberSettings takes its copy, because
    // SettingsEqualRemembered later compares the controls with that copy.
    ResetToDefaults(true);
    RememberSettings();
    --loading_;
}

// Anything that could call back into this window is cut off in the body, because the members are
// destroyed right after it, while the base classes and the components they own go later still.
TFColorAdjust::~TFColorAdjust() {
    // First of all, so that events raised during the teardown no longer reach eventFilter.
    qApp->removeEventFilter(this);
    // The pause belongs to the whole application. If the window closes with the pointer over the
    // zoom view, the longer pause is still set and would stay for every other window.
    Application->SetHintHidePause(savedHintHidePause_);
    ClearRegion(region_);
    // Goes before the deletion by mask, so the store has let go of its files first. The mask is
    // the base name plus "*"; with an empty base it would be a bare "*", hence the test for an
    // empty name.
    undo_.reset();  // closes and deletes the states
    // Only this window's own undo, revert and base files: other windows' files are theirs.
    if (!undoBase_.empty()) core::DeleteFilesByMask(undoBase_ + "*");
    // The picker is not deleted here, so its callback is emptied to keep a late colour change from
    // running code on a window that is half destroyed.
    if (ColorPicker) ColorPicker->SetChangeCallback({});
    if (RegionPanel) {
        // The panel outlives nothing of ours: its events point here.
        delete RegionPanel;
        RegionPanel = nullptr;
    }
    // Deleted here like the region panel, and the pointer is cleared so that later teardown code
    // sees that the window is gone.
    if (RegionCopy) {
        delete RegionCopy;
        RegionCopy = nullptr;
    }
    // The bitmaps die with the members, before the base class destroys the child controls.
    // Detaching the picture keeps the view from pointing at a freed bitmap in between.
    if (ZoomImage1) ZoomImage1->SetBitmap(nullptr);
    FreeToneCurve(tone_);
}

// ---- Building -----------------------------------------------------------------------------------

void TFColorAdjust::BuildControls() {
    // The heights add up at the minimum client size: 540 less 22 for the status bar and 318 for
    // PBottom leaves 200, the height given to the histogram and preview panels. Changing one of
    // them means checking the others.
    StatusBar1 = NewControl<controls::TxpStatusBar>(this, this, "StatusBar1", 0, 0, kMinClientWidth, 22);
    StatusBar1->SetAlign(alBottom);
    // The first status panel has to hold the progress bar, which is a child of the status bar: it
    // starts at 4 and is 150 wide, so it ends at 154 of the 160.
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
    // In a caption a single ampersand marks a shortcut key, so it is doubled to show one. The list
    // items further down are not captions and use a single one.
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
    for (TLabel* l : {LOverBlack, LUENum, LOverWhite, LOENum}) l->SetVisible(false);

    BuildPreviews();
}

void TFColorAdjust::BuildPreviews() {
    // This panel and PPreviewFull both fill the same client area, so just one of them may be
    // visible at a time; the small one is shown at the start.
    PPreviewSmall = NewControl<TPanel>(this, this, "PPreviewSmall", 0, 0, 480, 200);
    PPreviewSmall->SetAlign(alClient);
    PPreviewSmall->SetBevelOuter(bvNone);
    Panel2 = NewControl<TPanel>(this, PPreviewSmall, "Panel2", 8, 8, kSmallBoxWidth, kSmallBoxHeight);
    Panel2->SetBevelOuter(bvLowered);
    Panel2->SetColor(clBlack);
    ImagePreview = NewControl<TImage>(this, Panel2, "ImagePreview", 0, 0, kSmallBoxWidth, kSmallBoxHeight);
    // Whatever size the bitmap has, it is drawn over the whole 256 x 171 control.
    ImagePreview->SetStretch(true);
    CBFull = NewControl<TCheckBox>(this, PPreviewSmall, "CBFull", 276, 12, 200, 20);
    CBFull->SetCaption("Full Sized Preview (Slower)");
    CBFull->SetHint("View the image in it's actual size with a ZOOM slider");
    CBFull->SetShowHint(true);
    // With loading_ raised, code can set the tick without switching the layout.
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
    CTBZoom1 = controls::NewCoolTrackBar(this, PZoomBar, "CTBZoom1", 4, 2, 160, kZoomMin, kZoomMax, 1,
                                         "Select the level of Zoom");
    LZoom = NewLabel(PZoomBar, this, "LZoom", "Zoom 100%", 170, 8, 80);
    LXY = NewLabel(PZoomBar, this, "LXY", "Coordinates", 8, 31, 140);
    LRGB = NewLabel(PZoomBar, this, "LRGB", "RGB Values", 150, 31, 80);
    LARGB = NewLabel(PZoomBar, this, "LARGB", "", 232, 31, 200);
    ScrollBoxTiled1 = NewControl<TScrollBoxTiled>(this, PPreviewFull, "ScrollBoxTiled1", 0, 50, 480, 150);
    ScrollBoxTiled1->SetAlign(alClient);
    ScrollBoxTiled1->SetziScrollAround(true);
    // The 10 x 10 size is only a starting value for a view that has no picture yet. From this line
    // on, eventFilter can tell whether the pointer is over the zoom view.
    ZoomImage1 = NewControl<TZoomImage>(this, ScrollBoxTiled1, "ZoomImage1", 0, 0, 10, 10);
    // Every position change is passed on as if the user had moved the slider, with no look at
    // loading_, unlike the adjusting sliders.
    CTBZoom1->ctbOnPosition = [this](TObject*) { SetZoomLevel(CTBZoom1->ctbPosition(), true); };
}

// All positions are relative to PBottom. Rows are 28 apart starting at 4, and the fixed numbers
// below depend on that grid, so moving a row also means moving its preset button, list and order
// label.
void TFColorAdjust::BuildAdjustControls() {
    TPanel* p = PBottom;
    // Each control stores its own copy of this handler. It captures only the window, not a local
    // variable, so it stays valid after the function returns.
    auto changed = [this](TObject*) {
        if (loading_ == 0) RequestRender();
    };
    struct Row {
        // The address of the member pointer, not the control: the build step below creates the
        // control and stores it through this address.
        controls::TxpCoolTrackBar** slider;
        TLabel** value;
        const char* name;
        const char* caption;
        // Look closely at these names: the Brightness row writes its value to LHighLight, while
        // the HighLights row uses LCHighLight.
        const char* valueName;
        // Slider steps, not the values shown to the user. Gamma starts at 9, Contrast at 40 and
        // Saturation at 50, although the hints of all three call the standard 1.0.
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
        {&CTBMLRed, &LMLRed, "CTBMLRed", "Red", "LMLRed", -99, 99, 0,
         "More or Less RED in the image WHILE MAINTAINING BRIGHTNESS"},
        {&CTBMLGreen, &LMLGreen, "CTBMLGreen", "Green", "LMLGreen", -99, 99, 0,
         "More or Less GREEN in the image WHILE MAINTAINING BRIGHTNESS"},
        {&CTBMLBlue, &LMLBlue, "CTBMLBlue", "Blue", "LMLBlue", -99, 99, 0,
         "More or Less BLUE in the image WHILE MAINTAINING BRIGHTNESS"},
    };
    // The left sliders are shorter, leaving room for the channel lists beside them.
    auto build = [&](const Row& r, int x, int y, int width) {
        // The caption starts 22 to the right of the row so that the preset button, 16 wide at x +
        // 2, fits before it. On the left, x = 4 and width 110 put the slider at 108 to 218 and its
        // value at 222 to 258, just short of the channel lists at 260. On the right, x = 384 and
        // width 150 end the value at 678, before the column at 686.
        NewLabel(p, this, "", r.caption, x + 22, y + 5, 82);
        *r.slider =
            controls::NewCoolTrackBar(this, p, r.name, x + 104, y, width, r.min, r.max, r.position, r.hint);
        (*r.slider)->ctbOnPosition = changed;
        *r.value = NewLabel(p, this, r.valueName, "", x + 108 + width, y + 5, 36);
    };
    for (int i = 0; i < 5; ++i) build(left[i], 4, 4 + 28 * i, 110);
    for (int i = 0; i < 6; ++i) build(right[i], 384, 4 + 28 * i, 150);
    // Hidden and given no real place, yet a full slider with range and handler, so code can read
    // and set the midtone like the other tone values.
    CTBCMidTone = controls::NewCoolTrackBar(this, p, "CTBCMidTone", 0, 0, 10, -15, 15, 0,
                                            "Standard = 0.0,  How much midtone is applied.");
    CTBCMidTone->SetVisible(false);
    LCMidTone = NewLabel(p, this, "LCMidTone", "", 0, 0, 10);
    LCMidTone->SetVisible(false);
    CTBCMidTone->ctbOnPosition = changed;

    // The preset buttons sit before their sliders' captions.
    const int presetRows[kPresetCount][2] = {{384, 88}, {384, 116}, {384, 144}, {384, 32},
                                             {384, 60}, {384, 200}, {4, 60},    {4, 32},
                                             {4, 4},    {4, 88},    {384, 4},   {4, 200}};
    // Presets are numbered from 1 while Shapes counts from 0. For i = 0 the button is Shape1,
    // placed at 386, 94 in the Red row (4 + 28 * 3 = 88, plus 6), stored in Shapes[0], and its
    // click calls PresetClick(1).
    for (int i = 0; i < kPresetCount; ++i) {
        const int s = i + 1;
        auto* b = NewControl<TPanel>(this, p, "Shape" + std::to_string(s), presetRows[i][0] + 2,
                                     presetRows[i][1] + 6, 16, 14);
        b->SetColor(clLime);
        b->SetHint(kPresetHint);
        b->SetShowHint(true);
        // The number is captured by value, so each button keeps its own and not the last one of
        // the loop.
        b->OnClick = [this, s](TObject*) { PresetClick(s); };
        Shapes[i] = b;
    }

    // The lists share the rows of the Gamma, Brightness and Contrast sliders. They are 122 wide
    // and end at 382, right before the second column at 384.
    CBGamma = ChannelList(p, this, "CBGamma", "Gamma", 260, 4);
    CBBrightness = ChannelList(p, this, "CBBrightness", "Brightness", 260, 32);
    CBContrast = ChannelList(p, this, "CBContrast", "Contrast", 260, 60);
    BShadows = NewControl<TButton>(this, p, "BShadows", 302, 88, 80, 24);
    BShadows->SetCaption("Shadows");
    BHighLights = NewControl<TButton>(this, p, "BHighLights", 302, 116, 80, 24);
    BHighLights->SetCaption("HighLights");
    // Both buttons run the same handler, and the window it opens is not told which of them was
    // clicked.
    BShadows->OnClick = BHighLights->OnClick = [this](TObject*) { OpenToneWindow(); };

    // Gets its colour in the constructor, from RememberedBalanceColor, and not here.
    PFilter = NewControl<TPanel>(this, p, "PFilter", 686, 62, 18, 18);
    BColBalance = NewControl<TButton>(this, p, "BColBalance", 686, 34, 74, 24);
    BColBalance->SetCaption("Color Balance");
    CBMLStrength = NewControl<TCheckBox>(this, p, "CBMLStrength", 406, 174, 140, 20);
    CBMLStrength->SetCaption("RGB (By strength)");
    CBMLStrength->OnClick = changed;

    NewLabel(p, this, "", "RGB Shuffle", 26, 205, 76);
    CBRGBColorSwap = NewControl<TComboBox>(this, p, "CBRGBColorSwap", 108, 200, 110, 22);
    CBRGBColorSwap->SetStyle(csDropDownList);
    for (const char* n : kShuffleItemNames) CBRGBColorSwap->Items().Add(n);
    // Chosen before the handler is attached. loading_ is still 0 while the controls are being
    // built, so with the handler already in place the guard would not hold back a render request.
    CBRGBColorSwap->SetItemIndex(0);
    CBRGBColorSwap->OnChange = changed;

    CBInvert = NewControl<TCheckBox>(this, p, "CBInvert", 26, 228, 112, 20);
    CBInvert->SetCaption("Negative Image");
    CBGray = NewControl<TCheckBox>(this, p, "CBGray", 140, 228, 126, 20);
    CBGray->SetCaption("Gray Scale Image");
    CBSepia = NewControl<TCheckBox>(this, p, "CBSepia", 268, 228, 110, 20);
    CBSepia->SetCaption("Sepia Effect");
    for (TCheckBox* c : {CBInvert, CBGray, CBSepia}) c->OnClick = changed;

    CBColorRange = NewControl<TCheckBox>(this, p, "CBColorRange", 406, 200, 110, 20);
    CBColorRange->SetCaption("Color Range");
    CBColorRange->OnClick = changed;
    PColorRange = NewControl<TPanel>(this, p, "PColorRange", 518, 201, 18, 18);
    PColorRange->SetColor(clBlack);  // no range colour chosen yet: ticking "Color Range" asks for one
    PColorRange->SetHint("CLICK to choose a Color Range color.");
    PColorRange->SetShowHint(true);
    SBColorRangeXOR = NewControl<TSpeedButton>(this, p, "SBColorRangeXOR", 540, 199, 40, 22);
    SBColorRangeXOR->SetCaption("XOR");
    // A speed button with a group number stays down when clicked. As the group allows all buttons
    // to be up, a second click releases it, which turns this single button into an on/off switch.
    SBColorRangeXOR->SetGroupIndex(7);
    SBColorRangeXOR->SetAllowAllUp(true);
    SBColorRangeXOR->SetHint(
        "REVERSES FUNCTIONALITY:\r\rBUTTON DOWN: The entire image is adjusted, EXCEPT for the selected Color "
        "Range.\r\rBUTTON UP: Only the ares of the image that have the selected Color Range are adjusted.");
    SBColorRangeXOR->SetShowHint(true);
    SBColorRangeXOR->OnClick = changed;
    CTBLMColorSensitive = controls::NewCoolTrackBar(this, p, "CTBLMColorSensitive", 406, 226, 120, 4, 80, 55);
    LColorSensitive = NewLabel(p, this, "LColorSensitive", "", 528, 231, 30);
    CTBLMShadeSensitive = controls::NewCoolTrackBar(this, p, "CTBLMShadeSensitive", 560, 226, 120, 0, 50, 45);
    LShadeSensitive = NewLabel(p, this, "LShadeSensitive", "", 682, 231, 30);
    CTBLMColorSensitive->ctbOnPosition = CTBLMShadeSensitive->ctbOnPosition = changed;

    NewLabel(p, this, "", "Region", 26, 257, 46);
    CBRegionType = NewControl<TComboBox>(this, p, "CBRegionType", 72, 253, 204, 22);
    // No item is chosen here; the constructor does it later, while loading_ is raised.
    CBRegionType->SetStyle(csDropDownList);
    for (const char* n : kRegionTypeItemNames) CBRegionType->Items().Add(n);

    BAuto = NewControl<TButton>(this, p, "BAuto", 280, 252, 200, 26);
    BAuto->SetCaption("Auto Adjust Contrast/Brightness");
    BAuto->SetHint("Auto Contrast/Brightness Levels");
    BAuto->SetShowHint(true);
    BColorBalance = NewControl<TButton>(this, p, "BColorBalance", 486, 252, 180, 26);
    BColorBalance->SetCaption("Auto Adjust Color Balance");
    BColorBalance->SetHint("Auto Color Balance (Example: Removes yellowish color from indoor photos)");
    BColorBalance->SetShowHint(true);
    // This box and the one for colour balance lie on top of the two buttons above, so of each pair
    // only one should be visible. The buttons are shown at first and the boxes hidden.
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
    // Passing true resets the colour balance along with the other controls.
    BDefault->OnClick = [this](TObject*) { ResetToDefaults(true); };
    BPrevious = NewControl<TButton>(this, p, "BPrevious", 130, 286, 120, 26);
    BPrevious->SetCaption("Previous Settings");
    BRevert = NewControl<TButton>(this, p, "BRevert", 256, 286, 80, 26);
    BRevert->SetCaption("Revert");
    BRevert->SetEnabled(false);
    BApply = NewControl<TButton>(this, p, "BApply", 342, 286, 80, 26);
    BApply->SetCaption("Apply");
    SBHelpCrop = NewControl<TSpeedButton>(this, p, "SBHelpCrop", 686, 252, 74, 26);
    SBHelpCrop->SetCaption("Help");
    SBHelpCrop->SetHint("Help tips");
    SBHelpCrop->SetShowHint(true);
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, "Color"); };

    // The order of the steps, in two panels.
    POrder1 = NewControl<TPanel>(this, p, "POrder1", 430, 286, 200, 26);
    POrder2 = NewControl<TPanel>(this, p, "POrder2", 634, 286, 126, 26);
    // eventFilter swaps the colour of these two panels when the pointer enters or leaves, so the
    // colour set here must be the one it goes back to.
    for (TPanel* o : {POrder1, POrder2}) {
        o->SetColor(kOrderPanel);
        o->SetBevelOuter(bvNone);
        o->SetHint("Click to change the ORDER in which the adjustments get processed");
        o->SetShowHint(true);
        o->OnClick = [this](TObject*) { OpenOrderDialog(); };
        o->installEventFilter(this);
    }
    // Fourteen positions in three places: LO1 to LO7 in POrder1, LO8 to LO10 next to the Red,
    // Green and Blue sliders, LO11 to LO14 in POrder2. For i = 7 the top is 4 + 28 * 3 + 5 = 93,
    // level with the Red caption. The last label in POrder1 ends at 6 + 27 * 6 + 20 = 188 of 200.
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
        // White suits only the dark order panels. The three labels in between lie directly on
        // PBottom and keep their normal colour.
        if (i < 7 || i >= 10) l->Font().SetColor(clWhite);
        LO[i] = l;
    }

    // Ticks every half second and is not switched off here, unlike the region timer, which stays
    // disabled until it is needed.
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
    // singleImage_ is 1 for a single picture from the viewer; with 0, for batch or print layout,
    // the button stays disabled.
    BApply->SetEnabled(singleImage_ == 1);
    // Each show starts without a region, so nothing marked earlier carries over.
    ClearRegion(region_);
    // Posted, not called, so moving the window and showing the hint wait until this event is
    // finished.
    PostMessage(this, WM_COLOR_SHOWN);
}

// Watches without consuming: the result comes from the base class, so every event still reaches
// its receiver.
bool TFColorAdjust::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // A receiver that is not a widget gives null here and counts as not being over the zoom
        // view.
        auto* w = qobject_cast<QWidget*>(watched);
        const bool over = ZoomImage1 && w && (w == ZoomImage1 || ZoomImage1->isAncestorOf(w));
        // The pause is written only when the pointer crosses the border of the view, not on every
        // move. Children of the zoom view count as part of it.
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

}  // namespace editing
