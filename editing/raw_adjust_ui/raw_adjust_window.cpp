// raw_adjust_window.cpp — the RAW development window: its controls, the settings in and out,
// the enabling rules, the labels, "Defaults", "Apply" and the closing message.
#include "editing/raw_adjust_ui/raw_adjust_window.h"

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "core/ui/tool_window_guard.h"
#include "core/ui/window_controls.h"
#include "platform/vcl/base/timer.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// The one open window, or null. RunRawAdjustWindow passes it to CreateToolWindowOnce and gives up
// when that returns false.
TFZarnellRAWAdjust* FZarnellRAWAdjust = nullptr;

TLabel* NewText(TComponent* owner, TWinControl* parent, const char* name, const std::string& text, int l,
                int t, int w) {
    auto* label = NewControl<TLabel>(owner, parent, name, l, t, w, 16);
    label->SetCaption(text);
    return label;
}

TButton* NewButton(TComponent* owner, TWinControl* parent, const char* name, const char* caption,
                   const char* hint, int l, int t, int w) {
    auto* b = NewControl<TButton>(owner, parent, name, l, t, w, 28);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
}

// The array length N is deduced from the item table. The user can only pick from the list, and the
// first entry is selected at once, so ItemIndex starts at 0 instead of -1.
template <std::size_t N>
TComboBox* NewList(TComponent* owner, TWinControl* parent, const char* name,
                   const std::array<const char*, N>& items, int l, int t, int w) {
    auto* list = NewControl<TComboBox>(owner, parent, name, l, t, w, 24);
    list->SetStyle(csDropDownList);
    for (const char* item : items) list->Items().Add(item);
    list->SetItemIndex(0);
    return list;
}

}  // namespace

// Builds the controls and sets the starting choices with busy_ raised, so that the handlers
// BuildControls has just attached ignore these changes. Labels and enabling are then brought up to
// date once, from the final values.
TFZarnellRAWAdjust::TFZarnellRAWAdjust(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellRAWAdjust");
    SetCaption("RAW Image color adjustments");
    SetPosition(poScreenCenter);
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    SetClientWidth(kRawAdjustClientWidth);
    SetClientHeight(kRawAdjustClientHeight);
    ++busy_;
    BuildControls();
    CBColors->SetItemIndex(1);
    CBNR->SetItemIndex(0);
    CBHighlights->SetItemIndex(0);
    RGColorBalance->SetItemIndex(kRawBalanceCamera);
    --busy_;
    UpdateLabels();
    UpdateEnabling();
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // Outside a run canClose keeps the value it came with, so the window closes normally.
        if (!run_.Running()) return;
        // The decode still waits in the development hook: the run ends first, then the window closes.
        canClose = false;
        closeRequested_ = true;
        // Ends the wait in DevelopCallback, which returns false; RealTimeClick sees
        // closeRequested_ after the decode and calls Close again.
        Request(TRealTimeState::Stop);
    };
    OnClose = [this](TObject*, TCloseAction&) {
        // Once: the message's own modal run may let a second close check of this window through.
        if (!applied_ || closingShown_) return;
        closingShown_ = true;
        ShowClosingMessage();
    };
}

TFZarnellRAWAdjust::~TFZarnellRAWAdjust() = default;

// Creates every control first and attaches the handlers last, because the handlers use controls
// from all over the window, including those made by BuildFastGroup.
void TFZarnellRAWAdjust::BuildControls() {
    LModel = NewText(this, this, "LModel", "", 8, 8, 416);
    LModel->Font().SetStyle(fsBold);
    CBCustom = NewControl<TCheckBox>(this, this, "CBCustom", 8, 30, 260, 22);
    CBCustom->SetCaption("Use Custom Settings");
    CBCustom->SetHint("Use these settings for this camera instead of the default development");
    CBCustom->SetShowHint(true);
    BuildFastGroup();

    CBHighlights = NewList(this, this, "CBHighlights", kRawBrightnessItems, 8, 418, 300);
    CBBlackPoint = NewControl<TCheckBox>(this, this, "CBBlackPoint", 8, 450, 130, 22);
    CBBlackPoint->SetCaption("Set Black Point");
    SEBlackPoint = NewControl<TSpinEdit>(this, this, "SEBlackPoint", 140, 448, 70, 24);
    // The range is that of an 8-bit level, 0 to 255.
    SEBlackPoint->SetMinValue(0);
    SEBlackPoint->SetMaxValue(255);
    SEBlackPoint->SetValue(0);

    BRealTime = NewButton(this, this, "BRealTime", "Adjust Image In Real Time",
                          "Open the RAW image and see your adjustments as you make them", 8, 480, 200);
    // Shares its place with BRealTime, as both start at the left edge near 480. DevelopCallback
    // shows this box and hides the button, and EndRunLayout swaps them back.
    CBUseDefault = NewControl<TCheckBox>(this, this, "CBUseDefault", 8, 484, 200, 22);
    CBUseDefault->SetCaption("Use DEFAULT Settings");
    CBUseDefault->SetVisible(false);
    BStop = NewButton(this, this, "BStop", "Stop Adjusting", "Stop adjusting the image in real time", 216,
                      480, 130);
    BStop->SetVisible(false);
    BDefaults =
        NewButton(this, this, "BDefaults", "Defaults", "Set the default development values", 352, 480, 72);
    GRaw = NewControl<core::SmoothProgressBar>(this, this, "GRaw", 8, 514, 416, 14);
    GRaw->SetVisible(false);
    LProgress = NewText(this, this, "LProgress", "", 8, 530, 416);
    LProgress->SetVisible(false);

    BApply = NewButton(this, this, "BApply", "Apply", "Remember these settings for this camera", 8, 546, 110);
    BClose =
        NewButton(this, this, "BClose", "Close Window", "Close without changing the settings", 126, 546, 130);
    BHelp = NewButton(this, this, "BHelp", "Help", "Help tips", 344, 546, 80);

    // Starts at 432 + 4 = 436, just past the client edge, so it is out of sight until a run widens
    // the window. Being anchored on both sides it then grows with the form: widening to 770 adds
    // roughly 340 to its starting width of 10.
    SBPicture = NewControl<TScrollBox>(this, this, "SBPicture", kRawAdjustClientWidth + 4, 8, 10,
                                       kRawAdjustClientHeight - 16);
    SBPicture->SetAnchors(akLeft | akTop | akRight | akBottom);
    Image1 = NewControl<TImage>(this, SBPicture, "Image1", 0, 0, 10, 10);
    // Owned by the form, which frees it. It stays off until MultiplierEdited starts it.
    TimerLoop = new TTimer(this);
    TimerLoop->SetEnabled(false);
    TimerLoop->SetInterval(kRawMultiplierDelayMs);

    // This tick changes only which controls are enabled; it asks for no development. The busy_
    // test skips changes made by ShowControls, which updates the enabling itself at the end.
    CBCustom->OnClick = [this](TObject*) {
        if (busy_ == 0) UpdateEnabling();
    };
    CBBlackPoint->OnClick = [this](TObject*) {
        if (busy_ == 0) UpdateEnabling();
    };
    // Every slider develops again: the adder and contrast are as much a part of the picture.
    for (controls::TxpCoolTrackBar* t : {ctbGamma, ctbBright, ctbBrightAdded, ctbContrast})
        t->ctbOnPosition = [this](TObject*) { RequestDevelopment(); };
    CBColors->OnChange = CBNR->OnChange = [this](TObject*) { RequestDevelopment(); };
    // The balance decides whether the multiplier boxes can be used, so the enabling is renewed
    // before the development is requested. RequestDevelopment has its own busy_ test, but
    // UpdateEnabling has none, hence the test here.
    RGColorBalance->OnClick = [this](TObject*) {
        if (busy_ > 0) return;
        UpdateEnabling();
        RequestDevelopment();
    };
    // Typing does not develop directly as a slider does; it goes through the timer.
    for (TEdit* e : SE) e->OnChange = [this](TObject*) { MultiplierEdited(); };
    TimerLoop->OnTimer = [this](TObject*) {
        // A TTimer repeats until it is switched off, so it is stopped first to give one
        // development for each pause in typing.
        TimerLoop->SetEnabled(false);
        RequestDevelopment();
    };
    BDefaults->OnClick = [this](TObject*) { DefaultsClick(); };
    BRealTime->OnClick = [this](TObject*) { RealTimeClick(); };
    BStop->OnClick = [this](TObject*) { StopClick(); };
    CBUseDefault->OnClick = [this](TObject*) { UseDefaultClick(); };
    BLoadCamera->OnClick = [this](TObject*) { LoadCameraClick(); };
    BApply->OnClick = [this](TObject*) { ApplyClick(); };
    // Any result other than mrOk makes RunRawAdjustWindow leave the caller's settings as they
    // were.
    BClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    BHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "RAWADJUST"); };
    Image1->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { ShowPixelHint(x, y); };
}

// Builds the group from a table of sliders, followed by the lists, the balance and a two by two
// grid of multiplier boxes.
void TFZarnellRAWAdjust::BuildFastGroup() {
    GBFast = NewControl<controls::TxpGroupBox>(this, this, "GBFast", 8, 56, 416, 354);
    GBFast->SetCaption("FAST Real Time Adjustments");
    struct Slider {
        // References to the form's own pointers, so the loop below fills ctbGamma, LGammaV and the
        // others through the table. The table must therefore list each slider with its own value
        // label.
        controls::TxpCoolTrackBar*& bar;
        TLabel*& value;
        const char *name, *valueName, *caption, *hint;
        TRawSlider range;
        int position;
    };
    const Slider sliders[] = {
        {ctbGamma, LGammaV, "ctbGamma", "LGammaV", "Gamma", "Slide to change the gamma of the picture",
         kRawGammaSlider, 48},
        {ctbBright, LBrightV, "ctbBright", "LBrightV", "Brightness",
         "Slide to the right for a brighter picture", kRawBrightSlider, 20},
        {ctbBrightAdded, LBrightAddedV, "ctbBrightAdded", "LBrightAddedV", "Brightness Added",
         "Slide to add brightness to every part of the picture", kRawBrightAddedSlider, 0},
        {ctbContrast, LContrastV, "ctbContrast", "LContrastV", "Contrast",
         "Slide to the right for more contrast", kRawContrastSlider, 100},
    };
    int top = 22;
    for (const Slider& s : sliders) {
        NewText(this, GBFast, "", s.caption, 12, top, 200);
        s.bar = controls::NewCoolTrackBar(this, GBFast, s.name, 12, top + 16, 330, s.range.min, s.range.max,
                                          s.position, s.hint);
        s.value = NewText(this, GBFast, s.valueName, "", 350, top + 20, 60);
        // Rows start at 22, 72, 122 and 172, which leaves top at 222, just above the lists placed
        // at 226.
        top += 50;
    }
    CBColors = NewList(this, GBFast, "CBColors", kRawColorSpaceItems, 12, 226, 190);
    CBNR = NewList(this, GBFast, "CBNR", kRawNoiseItems, 212, 226, 192);
    RGColorBalance = NewControl<controls::TxpRadioGroup>(this, GBFast, "RGColorBalance", 12, 258, 190, 88);
    for (const char* item : kRawBalanceItems) RGColorBalance->Items().Add(item);
    const char* const names[] = {"SE1", "SE2", "SE3", "SE4"};
    const char* const captions[] = {"R", "G", "B", "G2"};
    for (int i = 0; i < 4; ++i) {
        // Column from the remainder, row from the quotient: i = 3 gives l = 212 + 98 = 310 and t =
        // 262 + 28 = 290, the lower right box.
        const int l = 212 + (i % 2) * 98, t = 262 + (i / 2) * 28;
        LMultiplier[i] = NewText(this, GBFast, "", captions[i], l, t + 4, 20);
        SE[i] = NewControl<TEdit>(this, GBFast, names[i], l + 22, t, 70, 24);
        SE[i]->SetText("0");
        SE[i]->SetHint("Multiplier of this colour (Normal Color Balance)");
        SE[i]->SetShowHint(true);
    }
    BLoadCamera = NewButton(this, GBFast, "BLoadCamera", "Load Camera RGBG Values",
                            "Put the camera's own multipliers into the four boxes", 212, 318, 192);
}

// ---- settings in and out ----

TRawAdjustControls TFZarnellRAWAdjust::CurrentControls() const {
    // A plain snapshot of the window that can be changed without touching a control. The
    // multipliers stay as typed text, so an unfinished entry is carried along unchanged.
    TRawAdjustControls c;
    c.custom = CBCustom->Checked();
    c.gamma = ctbGamma->ctbPosition();
    c.bright = ctbBright->ctbPosition();
    c.brightAdded = ctbBrightAdded->ctbPosition();
    c.contrast = ctbContrast->ctbPosition();
    c.colorSpace = CBColors->ItemIndex();
    c.noise = CBNR->ItemIndex();
    c.balance = RGColorBalance->ItemIndex();
    c.brightness = CBHighlights->ItemIndex();
    c.setBlackPoint = CBBlackPoint->Checked();
    c.blackPoint = SEBlackPoint->Value();
    for (int i = 0; i < 4; ++i) c.multipliers[i] = SE[i]->Text();
    return c;
}

// Writes a whole set into the controls with busy_ raised, so that a dozen changes do not each ask
// for a development or start the timer. Nothing is developed here; a caller that wants the result
// shown in a run must call RequestDevelopment, as DefaultsClick does. busy_ is a counter, so such
// sections may nest.
void TFZarnellRAWAdjust::ShowControls(const TRawAdjustControls& c) {
    ++busy_;
    CBCustom->SetChecked(c.custom);
    ctbGamma->SetctbPosition(c.gamma);
    ctbBright->SetctbPosition(c.bright);
    ctbBrightAdded->SetctbPosition(c.brightAdded);
    ctbContrast->SetctbPosition(c.contrast);
    CBColors->SetItemIndex(c.colorSpace);
    CBNR->SetItemIndex(c.noise);
    RGColorBalance->SetItemIndex(c.balance);
    CBHighlights->SetItemIndex(c.brightness);
    CBBlackPoint->SetChecked(c.setBlackPoint);
    SEBlackPoint->SetValue(c.blackPoint);
    for (int i = 0; i < 4; ++i) SE[i]->SetText(c.multipliers[i]);
    --busy_;
    // The handlers were silent during the changes, so labels and enabling are renewed here.
    UpdateLabels();
    UpdateEnabling();
}

void TFZarnellRAWAdjust::SetRawSettings(const std::string& make, const std::string& model,
                                        const TRawColorSettings& s) {
    // Starts from the present controls, so whatever ControlsFromSettings does not set keeps its
    // value.
    TRawAdjustControls c = CurrentControls();
    ControlsFromSettings(s, c);
    ShowControls(c);
    make_ = make;
    model_ = model;
    // ShowClosingMessage later reads the camera back from this caption.
    LModel->SetCaption(make + " - " + model);
}

void TFZarnellRAWAdjust::GetRawSettings(TRawColorSettings& s) const {
    // Replaces the whole record; nothing the caller had in it is kept.
    s = SettingsFromControls(CurrentControls());
}

// Each label is made from its slider's position and that slider's own scale. Moves by the user
// reach this through RequestDevelopment, and changes from code through ShowControls.
void TFZarnellRAWAdjust::UpdateLabels() {
    LGammaV->SetCaption(SliderLabel(ctbGamma->ctbPosition(), kRawGammaSlider.scale));
    LBrightV->SetCaption(SliderLabel(ctbBright->ctbPosition(), kRawBrightSlider.scale));
    LBrightAddedV->SetCaption(SliderLabel(ctbBrightAdded->ctbPosition(), kRawBrightAddedSlider.scale));
    LContrastV->SetCaption(SliderLabel(ctbContrast->ctbPosition(), kRawContrastSlider.scale));
}

// Derives every enabled and visible flag from the present ticks, balance and run state in one
// pass, so it can be called at any time and in any order. It must be called again after run_,
// noMultipliers_ or one of these controls changes, since nothing else refreshes the flags.
void TFZarnellRAWAdjust::UpdateEnabling() {
    const TRawAdjustEnabling e = ComputeEnabling({.custom = CBCustom->Checked(),
                                                  .setBlackPoint = CBBlackPoint->Checked(),
                                                  .balance = RGColorBalance->ItemIndex(),
                                                  .running = run_.Running(),
                                                  .cameraHasMultipliers = !noMultipliers_});
    CBCustom->SetEnabled(e.custom);
    // The group is drawn transparent exactly when it is disabled.
    GBFast->SetTransparent(!e.fastGroupOpaque);
    GBFast->SetEnabled(e.fastGroupOpaque);
    CBHighlights->SetEnabled(e.brightnessList);
    CBBlackPoint->SetEnabled(e.blackPoint);
    SEBlackPoint->SetEnabled(e.blackPointValue);
    BRealTime->SetEnabled(e.realTime);
    for (controls::TxpCoolTrackBar* t : {ctbGamma, ctbBright, ctbBrightAdded, ctbContrast})
        t->SetEnabled(e.sliders);
    CBColors->SetEnabled(e.colorSpace);
    CBNR->SetEnabled(e.noise);
    RGColorBalance->SetEnabled(e.balance);
    for (int i = 0; i < 4; ++i) {
        SE[i]->SetEnabled(e.multipliers);
        LMultiplier[i]->SetEnabled(e.multipliers);
        // Shown and enabled are separate results: a box can stay visible while it cannot be
        // edited.
        SE[i]->SetVisible(e.multipliersShown);
        LMultiplier[i]->SetVisible(e.multipliersShown);
    }
    BLoadCamera->SetEnabled(e.loadCamera);
    BLoadCamera->SetVisible(e.loadCameraShown);
    BDefaults->SetEnabled(e.defaults);
    BApply->SetEnabled(e.apply);
    BClose->SetEnabled(e.close);
}

// ---- buttons ----

void TFZarnellRAWAdjust::DefaultsClick() {
    TRawAdjustControls c = CurrentControls();
    ResetToDefaults(c);
    ShowControls(c);
    // ShowControls kept the handlers silent, so the development has to be requested explicitly,
    // once for the whole set.
    RequestDevelopment();
}

// The common end of every change to the development controls. It refreshes the labels even outside
// a run. It also unticks "Use DEFAULT Settings", because a development from the controls is no
// longer one from the defaults.
void TFZarnellRAWAdjust::RequestDevelopment() {
    if (busy_ > 0) return;
    UpdateLabels();
    // Unticking from code can fire OnClick as well; the flag makes UseDefaultClick ignore it, so
    // that only the request below is made.
    settingUseDefault_ = true;
    CBUseDefault->SetChecked(false);
    settingUseDefault_ = false;
    Request(TRealTimeState::Develop);
}

// Changes made under busy_, such as the boxes being filled by LoadCameraClick, must not start the
// timer.
void TFZarnellRAWAdjust::MultiplierEdited() {
    if (busy_ > 0) return;
    // Typing is collected first: each change starts the wait again.
    TimerLoop->SetEnabled(false);
    // Switching off and on restarts the full 600 ms: keys at 0 and 300 ms give one development at
    // about 900 ms, not two.
    TimerLoop->SetEnabled(true);
}

// Ticking develops with the defaults while the sliders keep their values, so unticking brings the
// user's own development back for comparison.
void TFZarnellRAWAdjust::UseDefaultClick() {
    if (settingUseDefault_) return;
    Request(CBUseDefault->Checked() ? TRealTimeState::DevelopDefaults : TRealTimeState::Develop);
}

// With "Use DEFAULT Settings" ticked, the picture on screen was made from the defaults while the
// controls still hold other values. The defaults are therefore written into the controls before
// stopping, so that they match what the user saw.
void TFZarnellRAWAdjust::StopClick() {
    if (CBUseDefault->Checked()) {
        DefaultsClick();
        settingUseDefault_ = true;
        CBUseDefault->SetChecked(false);
        settingUseDefault_ = false;
    }
    // DefaultsClick may already have asked for a development and told the loop to quit, but exec
    // returns only after this handler does, so the stop request is made before DevelopCallback
    // reads the state.
    Request(TRealTimeState::Stop);
}

// Copies the multipliers kept from the latest development into the boxes; before the first one
// camera_ holds zeros. busy_ keeps the four text changes off the timer, and a single development
// is requested at the end.
void TFZarnellRAWAdjust::LoadCameraClick() {
    cameraRequested_ = true;
    ++busy_;
    for (int i = 0; i < 4; ++i) SE[i]->SetText(MultiplierText(camera_[static_cast<std::size_t>(i)]));
    --busy_;
    cameraRequested_ = false;
    RequestDevelopment();
}

void TFZarnellRAWAdjust::ApplyClick() {
    // Set before the window starts to close, because OnClose reads it to decide on the message.
    // The settings themselves are read by RunRawAdjustWindow once ShowModal returns.
    applied_ = true;
    SetModalResult(mrOk);
}

void TFZarnellRAWAdjust::ShowClosingMessage() {
    controls::ShowNoviceHint(1, 0, 73, {}, this, kRawAdjustHint73);
    // Built from the caption "make - model", so it names the camera given to SetRawSettings.
    const TRawClosingMessage m = RawClosingMessage(LModel->Caption());
    core::ShowMultiAsk(m.caption, m.shortText, m.longText, core::mtInformation, 1, m.button);
}

// Runs the window modally from creation to deletion. The three reference arguments are written
// only after "Apply"; on any other way out they keep their values.
bool RunRawAdjustWindow(const std::string& fileName, std::string& make, std::string& model,
                        TRawColorSettings& settings) {
    if (!core::CreateToolWindowOnce("TFZarnellRAWAdjust", FZarnellRAWAdjust)) return false;
    TFZarnellRAWAdjust* form = FZarnellRAWAdjust;
    form->AfterConstruction();
    form->SetFileName(fileName);
    form->SetRawSettings(make, model, settings);
    const bool ok = form->ShowModal() == mrOk;
    if (ok) {
        // The controls still exist after ShowModal returns, so everything is read here, before the
        // form is deleted.
        form->GetRawSettings(settings);
        make = form->Make();
        model = form->Model();
    }
    delete form;  // clears FZarnellRAWAdjust
    return ok;
}

}  // namespace editing
