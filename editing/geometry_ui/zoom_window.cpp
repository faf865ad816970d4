// zoom_window.cpp — the resize window: its controls, the edit, spin and check-box rules, the
// close-time checks and the resize itself with its progress window.
#include "editing/geometry_ui/zoom_window.h"

#include <algorithm>
#include <cmath>

#include "controls/help/help_tips_window.h"
#include "controls/xp/xp_group_box.h"
#include "core/base/bitmap_helpers.h"
#include "core/base/text_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/desktop/form_helpers.h"
#include "core/ui/gauge_window.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "core/ui/window_helpers.h"
#include "editing/geometry_ui/spin_buttons.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Raises the re-entry counter for a scope.
struct Reentry {
    int& depth;
    // The counter is held by reference, so scopes can nest and each one undoes just its own step.
    // While it is above 0 the change handlers of the three edits return at once, which lets code
    // write several edits without them recalculating each other.
    explicit Reentry(int& d) : depth(d) { ++depth; }
    ~Reentry() { --depth; }
};

TLabel* NewLabel(TWinControl* parent, const char* name, const char* text, int l, int t, int w) {
    auto* label = NewControl<TLabel>(parent, parent, name, l, t, w, 16);
    label->SetCaption(text);
    return label;
}

// The bars stand for line breaks, and two in a row leave a blank line. FormShow turns them into
// real breaks.
const char* const kAdvice =
    "SHRINKING:|  \"Full Smoothing\" gives the best looking photos;|  \"Mild Smoothing\" keeps line art "
    "crisp;|"
    "  \"No Smoothing\" is the fastest but jagged.||ENLARGING:|  \"Reed\" gives the best overall result;|"
    "  \"B-Spline\" is the softest; \"GENERIC\" is fast but pixelated.";

}  // namespace

TFZarnellZoom::TFZarnellZoom(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellZoom");
    SetCaption("Select ZOOMing options");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(440);
    SetClientHeight(444);
    SetKeyPreview(true);
    // Screen size and clock are held as replaceable functions, so a caller can supply fixed values
    // instead of the real ones.
    ScreenSize = [this](int& w, int& h) {
        w = core::GetWorkAreaWidth(this, true);
        h = core::GetWorkAreaHeight(this, true);
    };
    Ticks = [] { return GetTickCount(); };
    BuildControls();
    // Created with: counter 0, not batch, the Reed filter.
    CBResize->SetItemIndex(1);
    OnShow = [this](TObject*) { FormShow(); };
    // Only OK is checked; Cancel closes whatever the edits contain.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (ModalResult() == mrOk) canClose = CheckClose();
    };
    // Closing puts the counter back to 0, so the next showing starts with live change handlers.
    OnClose = [this](TObject*, TCloseAction&) { reentry_ = 0; };
}

TFZarnellZoom::~TFZarnellZoom() = default;

// Creates the controls with their starting values first and connects the handlers last. That order
// matters: setting the zoom text or a check box with its handler attached would run rules that use
// controls not yet created.
void TFZarnellZoom::BuildControls() {
    Label6 = NewLabel(this, "Label6", "Set new dimensions for the image", 8, 8, 424);
    Label6->Font().SetStyle(fsBold);
    Label1 = NewLabel(this, "Label1", "Enter a new width or height, or a ZOOM factor in percent", 8, 28, 424);
    Label2 = NewLabel(this, "Label2", "Current size:", 8, 52, 100);
    LWidth = NewLabel(this, "LWidth", "Current Width:", 110, 52, 150);
    LHeight = NewLabel(this, "LHeight", "Current Height:", 270, 52, 160);

    Label3 = NewLabel(this, "Label3", "New Width:", 8, 82, 100);
    EWidth = NewControl<TEdit>(this, this, "EWidth", 110, 78, 78, 22);
    SBWidth = NewControl<TSpinButtons>(this, this, "SBWidth", 190, 78, 16, 22);
    Label4 = NewLabel(this, "Label4", "New Height:", 230, 82, 90);
    EHeight = NewControl<TEdit>(this, this, "EHeight", 324, 78, 78, 22);
    SBHeight = NewControl<TSpinButtons>(this, this, "SBHeight", 404, 78, 16, 22);
    Label5 = NewLabel(this, "Label5", "ZOOM Factor % :", 8, 112, 100);
    EZoom = NewControl<TEdit>(this, this, "EZoom", 110, 108, 78, 22);
    EZoom->SetText("100");
    SBZoom = NewControl<TSpinButtons>(this, this, "SBZoom", 190, 108, 16, 22);

    CBAspect = NewControl<TCheckBox>(this, this, "CBAspect", 230, 108, 200, 20);
    CBAspect->SetCaption("Keep Aspect Ratio");
    CBAspect->SetChecked(true);
    CBScreenSize = NewControl<TCheckBox>(this, this, "CBScreenSize", 230, 130, 200, 20);
    CBScreenSize->SetCaption("Use Screen Size");
    CBDimensionsOnly = NewControl<TCheckBox>(this, this, "CBDimensionsOnly", 8, 138, 210, 20);
    CBDimensionsOnly->SetCaption("Only adjust dimensions");
    CBDimensionsOnly->SetHint(
        "When adjusting the dimensions, DO NOT RESIZE THE IMAGE TO FIT THE NEW DIMENSIONS");
    CBDimensionsOnly->SetShowHint(true);

    Label7 = NewLabel(this, "Label7", "Shrinking Options", 8, 168, 210);
    Label7->Font().SetStyle(fsBold);
    RGSmoothing = NewControl<controls::TxpRadioGroup>(this, this, "RGSmoothing", 8, 186, 210, 92);
    RGSmoothing->SetCaption("Smoothing Options");
    for (const char* item : {"No Smoothing", "Mild Smoothing (Line Art)", "Full Smoothing (Photos)"})
        RGSmoothing->Items().Add(item);
    RGSmoothing->SetItemIndex(2);
    Label9 = NewLabel(this, "Label9", "Enlarging Options", 230, 168, 200);
    Label9->Font().SetStyle(fsBold);
    CBResize = NewControl<TComboBox>(this, this, "CBResize", 230, 188, 202, 22);
    CBResize->SetStyle(csDropDownList);
    for (const char* item : kEnlargeFilterItems) CBResize->Items().Add(item);
    // Measured after the items are added, as the width depends on their texts.
    core::FitComboDropDownWidth(CBResize);
    RGOption = NewControl<controls::TxpRadioGroup>(this, this, "RGOption", 230, 216, 202, 62);
    RGOption->SetCaption("Adjustment to use");
    RGOption->Items().Add("Use Dimensions");
    RGOption->Items().Add("Use ZOOM Factor");
    RGOption->SetItemIndex(0);
    // The choice between dimensions and zoom stays hidden until SetBatchMode shows it; outside
    // batch mode GetSettings reports dimensions regardless.
    RGOption->SetVisible(false);

    Memo1 = NewControl<TMemo>(this, this, "Memo1", 8, 288, 424, 110);
    Memo1->SetReadOnly(true);
    Memo1->Lines().SetText(kAdvice);

    BOk = NewControl<TButton>(this, this, "BOk", 176, 408, 80, 28);
    BOk->SetCaption("&Ok");
    BOk->SetModalResult(mrOk);
    BOk->SetDefault(true);
    Button2 = NewControl<TButton>(this, this, "Button2", 264, 408, 80, 28);
    Button2->SetCaption("&Cancel");
    Button2->SetModalResult(mrCancel);
    Button2->SetCancel(true);
    SBHelpCrop = NewControl<TSpeedButton>(this, this, "SBHelpCrop", 352, 408, 80, 28);
    SBHelpCrop->SetCaption("Help");

    EWidth->OnChange = [this](TObject*) { EWidthChange(); };
    EHeight->OnChange = [this](TObject*) { EHeightChange(); };
    EZoom->OnChange = [this](TObject*) { EZoomChange(); };
    // FormShow turns OK off, and a click in an edit is enough to turn it on, so the size can be
    // accepted without changing it.
    for (TEdit* e : {EWidth, EHeight, EZoom}) e->OnClick = [this](TObject*) { BOk->SetEnabled(true); };
    // Writing the new value runs EWidthChange, which brings the height and zoom along. Stepping
    // down from 1 is clamped back to 1, so the text is unchanged and nothing runs.
    SBWidth->OnUpClick = [this] { SetEditText(EWidth, ClampDimension(std::int64_t(EditValue(EWidth)) + 1)); };
    SBWidth->OnDownClick = [this] {
        SetEditText(EWidth, ClampDimension(std::int64_t(EditValue(EWidth)) - 1));
    };
    SBHeight->OnUpClick = [this] {
        SetEditText(EHeight, ClampDimension(std::int64_t(EditValue(EHeight)) + 1));
    };
    SBHeight->OnDownClick = [this] {
        SetEditText(EHeight, ClampDimension(std::int64_t(EditValue(EHeight)) - 1));
    };
    SBZoom->OnUpClick = [this] { SetEditText(EZoom, ZoomStepUp(EditValue(EZoom))); };
    SBZoom->OnDownClick = [this] { SetEditText(EZoom, ZoomStepDown(EditValue(EZoom))); };
    // The size comes first because UpdateControlStates reads the zoom it leaves in the edit.
    // ApplyScreenSize writes with the handlers silenced, so the states have to be updated here.
    CBScreenSize->OnClick = [this](TObject*) {
        if (CBScreenSize->Checked()) ApplyScreenSize();
        UpdateControlStates();
    };
    // Outside screen-size mode a change of this box alters nothing yet; it counts from the next
    // width or height edit.
    CBAspect->OnClick = [this](TObject*) {
        if (CBScreenSize->Checked()) ApplyScreenSize();
    };
    RGOption->OnClick = [this](TObject*) { UpdateControlStates(); };
    CBDimensionsOnly->OnClick = [this](TObject*) { UpdateControlStates(); };
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, "resizing"); };
}

// The limit is applied in 64 bits before narrowing, so a typed 5000000000 becomes 1000000 instead
// of overflowing an int. Negative values pass through, which EZoomChange needs to recognise a zoom
// of 0 or less.
int TFZarnellZoom::EditValue(const TEdit* edit) const {
    return static_cast<int>(std::clamp<std::int64_t>(core::TextToInt(edit->Text()), -1000000, 1000000));
}

// Changed text fires the edit's change handler. The spin buttons rely on that to update the other
// edits, while code that sets several edits together raises reentry_ first.
void TFZarnellZoom::SetEditText(TEdit* edit, int value) {
    const std::string text = std::to_string(value);
    // Unchanged text is left alone: the caret stays where the user put it.
    if (edit->Text() != text) edit->SetText(text);
}

// Switches the window to asking for one long side. The height edit is hidden but still filled and
// read by GetSettings, and the aspect box is disabled with its check mark kept.
void TFZarnellZoom::SetBatchMode() {
    Label6->SetCaption("Set new dimensions for the batch of images");
    Label4->SetVisible(false);
    EHeight->SetVisible(false);
    SBHeight->SetVisible(false);
    CBAspect->SetEnabled(false);
    EWidth->SetHint("Enter maximum value for each photo's longest side.");
    EWidth->SetShowHint(true);
    Label3->SetCaption("Dimension:");
    Label1->SetCaption("Enter maximum size for the long side of each image");
    Label2->SetVisible(false);
    LWidth->SetVisible(false);
    LHeight->SetVisible(false);
    RGOption->SetVisible(true);
    // Has to be set before UpdateControlStates, which passes it on as one of its facts.
    batch_ = true;
    BOk->SetEnabled(true);
    UpdateControlStates();
}

// Sets both the current size, from which aspect and zoom are worked out, and the edits. Without
// the guard, writing the width would recalculate the height while the old height was still in the
// edit.
void TFZarnellZoom::SetDimensions(int width, int height) {
    Reentry guard(reentry_);
    currentWidth_ = ClampDimension(width);
    currentHeight_ = ClampDimension(height);
    SetEditText(EWidth, currentWidth_);
    SetEditText(EHeight, currentHeight_);
    // The width is compared with itself, so this gives 100%.
    SetEditText(EZoom, ZoomPercentFor(currentWidth_, currentWidth_));
}

// Loads a record into the controls, where -1 for the width or the zoom means leave as it is. The
// current size goes first because writing the zoom runs EZoomChange, which derives the new size
// from it: 64 x 48 at 50% gives 32 x 24.
void TFZarnellZoom::ApplySettings(const TResizeSettings& s) {
    if (s.Width != -1) {
        currentWidth_ = ClampDimension(s.Width);
        currentHeight_ = ClampDimension(s.Height);
    }
    if (s.ZoomPercent != -1) SetEditText(EZoom, ClampDimension(s.ZoomPercent));
    CBAspect->SetChecked(s.KeepAspect);
    CBDimensionsOnly->SetChecked(s.DimensionsOnly);
    // A smoothing value outside the three choices keeps the present selection.
    if (s.Smoothing >= 0 && s.Smoothing <= 2) RGSmoothing->SetItemIndex(s.Smoothing);
    CBResize->SetItemIndex(s.EnlargeFilter);
    const int option = s.UseDimensions ? 0 : 1;
    if (RGOption->ItemIndex() != option) {
        RGOption->SetItemIndex(option);
        UpdateControlStates();
    }
    // Comes last because checking the box runs ApplyScreenSize, which uses the current size and
    // the aspect box set above and replaces the size that came from the zoom.
    CBScreenSize->SetChecked(s.UseScreenSize);
}

void TFZarnellZoom::GetSettings(TResizeSettings& s) const {
    s.Width = ClampDimension(core::TextToInt(EWidth->Text()));
    s.Height = ClampDimension(core::TextToInt(EHeight->Text()));
    s.ZoomPercent = ClampDimension(core::TextToInt(EZoom->Text()));
    s.KeepAspect = CBAspect->Checked();
    s.UseScreenSize = CBScreenSize->Checked();
    s.DimensionsOnly = CBDimensionsOnly->Checked();
    const int smoothing = RGSmoothing->ItemIndex();
    // No selection, which is index -1, is stored as 0, so the record holds a valid choice.
    s.Smoothing = smoothing >= 0 && smoothing <= 2 ? smoothing : 0;
    s.EnlargeFilter = CBResize->ItemIndex();
    // Outside batch mode this is true whatever RGOption holds. In batch mode it is false only with
    // the zoom option chosen and the screen size off.
    s.UseDimensions = RGOption->ItemIndex() == 0 || CBScreenSize->Checked() || !batch_;
}

void TFZarnellZoom::FormShow() {
    core::MemoBarsToLineBreaks(Memo1);
    LWidth->SetCaption("Current Width: " + std::to_string(currentWidth_));
    LHeight->SetCaption("Current Height: " + std::to_string(currentHeight_));
    // A single picture needs a change or a click in an edit before OK; a batch can be accepted
    // with the values as they stand.
    if (!batch_) BOk->SetEnabled(false);
    // Each showing starts from full smoothing, replacing a choice that ApplySettings may have
    // made.
    RGSmoothing->SetItemIndex(2);
    {
        // Filling the empty edits through live handlers would turn OK back on.
        Reentry guard(reentry_);
        if (EWidth->Text().empty()) SetEditText(EWidth, currentWidth_);
        if (EHeight->Text().empty()) SetEditText(EHeight, currentHeight_);
        if (EZoom->Text().empty()) EZoom->SetText("100");
    }
    // Brings all three edits within limits and derives the zoom from the width.
    ShowNewSize(EditValue(EWidth), EditValue(EHeight));
}

// Writes size and zoom together with the handlers silenced, so callers must update OK and the
// control states themselves. The zoom follows the width alone: 577 of 640 shows 90, whatever the
// height is.
void TFZarnellZoom::ShowNewSize(int width, int height) {
    Reentry guard(reentry_);
    const int w = ClampDimension(width), h = ClampDimension(height);
    SetEditText(EWidth, w);
    SetEditText(EHeight, h);
    SetEditText(EZoom, ZoomPercentFor(w, currentWidth_));
}

void TFZarnellZoom::EWidthChange() {
    if (reentry_ > 0) return;
    // An empty edit is a normal moment while typing, so the other edits are left alone and only OK
    // goes off.
    if (EWidth->Text().empty()) {
        BOk->SetEnabled(false);
    } else {
        const int width = ClampDimension(core::TextToInt(EWidth->Text()));
        int height = EditValue(EHeight);
        // The ratio comes from the current size, not from the edits, so rounding does not build up
        // over many changes. For 640 x 480, a width of 320 gives 240.
        if (CBAspect->Checked()) height = AspectHeightFor(width, currentWidth_, currentHeight_);
        // Also writes the width back, which is how an entry of 99999 turns into 15000 in the edit.
        ShowNewSize(width, height);
        BOk->SetEnabled(true);
    }
    // The new width may have moved the zoom across 100, and the silenced zoom handler did not
    // react to it.
    UpdateControlStates();
}

// The mirror of EWidthChange, with the height leading: 960 on a 640 x 480 picture gives a width of
// 1280. The zoom is then taken from that width and shows 200.
void TFZarnellZoom::EHeightChange() {
    if (reentry_ > 0) return;
    if (EHeight->Text().empty()) {
        BOk->SetEnabled(false);
    } else {
        const int height = ClampDimension(core::TextToInt(EHeight->Text()));
        int width = EditValue(EWidth);
        if (CBAspect->Checked()) width = AspectWidthFor(height, currentWidth_, currentHeight_);
        ShowNewSize(width, height);
        BOk->SetEnabled(true);
    }
    UpdateControlStates();
}

void TFZarnellZoom::EZoomChange() {
    if (reentry_ > 0) return;
    if (EZoom->Text().empty()) {
        BOk->SetEnabled(false);
        return;
    }
    int zoom = EditValue(EZoom);
    // A zoom of 0 or less has no usable size, so it counts as 100 and the edit is rewritten to
    // match. The guard keeps that write from starting this handler again.
    if (zoom <= 0) {
        zoom = 100;
        Reentry guard(reentry_);
        EZoom->SetText("100");
    }
    // nearbyint rounds halves to the even number by default, so 50% of 5 gives 2. The clamp then
    // holds the result in range: 1% of 48 rounds to 0 and becomes 1. Both sides use the same
    // percentage, so the aspect box plays no part here.
    const int width = ClampDimension(
        static_cast<std::int64_t>(std::nearbyint(static_cast<double>(zoom) * currentWidth_ / 100.0)));
    const int height = ClampDimension(
        static_cast<std::int64_t>(std::nearbyint(static_cast<double>(zoom) * currentHeight_ / 100.0)));
    {
        // The typed percentage stays as typed; only the dimensions follow it.
        Reentry guard(reentry_);
        SetEditText(EWidth, width);
        SetEditText(EHeight, height);
    }
    UpdateControlStates();
    BOk->SetEnabled(true);
}

// Collects the facts from the controls, lets ResizeControlStates decide and copies its answer
// back, so the rules stay out of the window. Call it after any silenced change of the edits.
// ResizePicture later reads whether CBResize is enabled, so a stale state would affect the resize
// and not just the look.
void TFZarnellZoom::UpdateControlStates() {
    TResizeControlFacts facts;
    facts.screenSize = CBScreenSize->Checked();
    facts.zoom = EditValue(EZoom);
    facts.batch = batch_;
    facts.useZoomOption = RGOption->ItemIndex() == 1;
    facts.dimensionsOnly = CBDimensionsOnly->Checked();
    const TResizeControlStates s = ResizeControlStates(facts);
    // The casts give the list a single element type; controls of different classes could not be
    // deduced together.
    for (TControl* c : {static_cast<TControl*>(Label7), static_cast<TControl*>(Label9)})
        c->SetEnabled(s.enlargeLabels);
    CBResize->SetEnabled(s.resizeList);
    RGSmoothing->SetEnabled(s.smoothing);
    for (TControl* c :
         {static_cast<TControl*>(Label3), static_cast<TControl*>(EWidth), static_cast<TControl*>(SBWidth),
          static_cast<TControl*>(Label4), static_cast<TControl*>(EHeight), static_cast<TControl*>(SBHeight)})
        c->SetEnabled(s.dimensions);
    for (TControl* c :
         {static_cast<TControl*>(Label5), static_cast<TControl*>(EZoom), static_cast<TControl*>(SBZoom)})
        c->SetEnabled(s.zoom);
    RGOption->SetEnabled(s.option);
}

// Fits the current size to the screen and writes it to the edits. On 1600 x 1000 a 640 x 480
// picture becomes 1333 x 1000 with the aspect kept, or 1600 x 1000 without it, after a word of
// advice.
void TFZarnellZoom::ApplyScreenSize() {
    // Both stay 0 if no ScreenSize function is set.
    int sw = 0, sh = 0;
    if (ScreenSize) ScreenSize(sw, sh);
    const TScreenSizeChoice choice =
        ScreenSizeFor(batch_, CBAspect->Checked(), currentWidth_, currentHeight_, sw, sh);
    if (choice.warnAspect)
        core::AskMessageDlg(
            "It is highly suggested that you have the \"KEEP ASPECT RATIO\" checked so that the "
            "image isn't distorted wide or tall. You can do so by check marking it!",
            core::mtInformation, core::mbOK);
    ShowNewSize(choice.width, choice.height);
    // ShowNewSize silences the handlers that would otherwise turn OK on.
    BOk->SetEnabled(true);
}

// Decides whether OK may close the window, asking the user where needed. A width of 1 is refused
// outright, while shrinking with no smoothing can go ahead once confirmed.
bool TFZarnellZoom::CheckClose() {
    bool canClose = true;
    const int width = EditValue(EWidth), height = EditValue(EHeight);
    switch (CheckResizeClose(width, height, currentWidth_, currentHeight_, RGSmoothing->ItemIndex())) {
        case TResizeCloseCheck::BadDimensions:
            core::ShowMultiAsk("Bad dimensions...", "You can not use a Width or Height value less than 2.",
                               "", core::mtInformation, 1, "-&Ok");
            canClose = false;
            break;
        case TResizeCloseCheck::AskAboutSmoothing:
            // The answer is the button's number, counted from 1: 2 is the cancel button and keeps
            // the window open, any other answer goes on.
            if (core::ShowMultiAsk(
                    "Smoothing...",
                    "If you are planning on SHRINKING the image, then it is highly suggested that you "
                    "use the \"Mild Smoothing\" or \"Full Smoothing\" option.",
                    "This makes reduced images look much better and less jagged on curved or diagonal "
                    "objects.",
                    core::mtInformation, 2, "+&Zoom Now", "-&CANCEL Zoom") == 2)
                canClose = false;
            break;
        case TResizeCloseCheck::Accept:
            break;
    }
    return canClose;
}

bool TFZarnellZoom::SetPicture(TPicture& picture) {
    // Keeps a pointer and not a copy, so the picture must stay alive until ResizePicture is done.
    // The conversion to 24 bits also changes the caller's own picture, before any resize is
    // accepted.
    picture_ = &picture;
    return core::ConvertPictureTo24Bit(picture);
}

void TFZarnellZoom::ResizeProgress(int percent) {
    // The progress window appears only when more than 250 ms have passed since the start, so a
    // quick resize does not flash it up.
    if (!Gauge || core::TickDiff(startTick_, Ticks()) <= 250) return;
    if (!Gauge->Visible()) Gauge->Show();
    Gauge->Gauge1->SetPosition(percent);
    Gauge->Repaint();
}

// Resizes the picture given to SetPicture and returns true only when the resize was done; without
// a picture it returns false at once. ApplySettings or the edits must have run before, because the
// state of CBResize goes into the plan beside the record.
bool TFZarnellZoom::ResizePicture(const TResizeSettings& settings) {
    failureShown_ = false;
    if (!picture_) return false;
    core::UpdateAllForms(nullptr);
    std::unique_ptr<core::TFZarnellGauge> gauge(new core::TFZarnellGauge(nullptr));
    // A plain pointer for ResizeProgress to use during the call; the local unique_ptr owns the
    // window.
    Gauge = gauge.get();
    const TResizePlan plan = PlanResize(settings, picture_->Width(), picture_->Height(), CBResize->Enabled(),
                                        CBResize->ItemIndex());
    startTick_ = Ticks();
    const TResizeOutcome outcome =
        ResizeByPlan(*picture_, plan, [this](int percent) { ResizeProgress(percent); });
    // Cleared before the window is destroyed, so ResizeProgress cannot reach a deleted gauge.
    Gauge = nullptr;
    gauge.reset();
    if (outcome == TResizeOutcome::ResamplerFailed) {
        core::ShowImageTooLargeError();
        // Records that the user has already seen an error for this attempt. It is cleared at the
        // start of each call, and other unsuccessful outcomes return false without a message from
        // here.
        failureShown_ = true;
    }
    return outcome == TResizeOutcome::Done;
}

}  // namespace editing
