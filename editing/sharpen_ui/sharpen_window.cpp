// sharpen_window.cpp — the sharpen and smooth window: its controls, the viewport preview, the
// mode switch, the settings protocol and "&Accept".
#include "editing/sharpen_ui/sharpen_window.h"

#include <algorithm>
#include <cstring>

#include "controls/crop/image_crop.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "core/ui/window_helpers.h"
#include "editing/sharpen/sharpen_filter.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Lets the user tune sharpening or smoothing on a small part of a picture, then applies it to the
// whole. Control events lead to RenderPreview, which copies the viewport's pixels afresh and runs
// the filter on that copy; accepting sends the caller's picture through the same RunFilter. The
// busy_ counter is raised while code moves the controls itself, so that their events do not render
// half-set states. RunSharpenWindow shows the order of calls: construct, set AlreadySharpened,
// SetPicture, then show.
TLabel* NewCaptionLabel(TComponent* owner, TWinControl* parent, const char* name, const char* text, int l,
                        int t, int w) {
    auto* label = NewControl<TLabel>(owner, parent, name, l, t, w, 16);
    label->SetCaption(text);
    return label;
}

struct ZoomStep {
    TziZoomFactor factor;
    const char* label;
};
// Indexed by the zoom slider's position plus one, so the order here must match the slider's range:
// -1 gives "25%", 2 gives "200%" and 4 gives "600%".
const ZoomStep kZoomSteps[] = {{xFourth, "25%"}, {xHalf, "50%"}, {x01, "100%"},
                               {x02, "200%"},    {x04, "400%"},  {x06, "600%"}};

const char* const kAlreadySharpenedHint =
    "You will get better results with the SHARPENING tool, if you use it just ONCE on a photo. If you do "
    "multiple sharpens on the image, the quality of the sharpen degrades slightly.\r\rIf you want to start "
    "fresh, reload the image (click once on its thumbnail or its name in the files list) before you "
    "sharpen it.\r\rThe print layout is the exception: it always sharpens the picture as it was loaded.";

}  // namespace

TFZarnellSharp::TFZarnellSharp(TComponent* AOwner) : TSnapForm(AOwner) {
    SetName("FZarnellSharp");
    SetCaption("Sharpening / Smoothing Effects");
    SetPosition(poScreenCenter);
    SetClientWidth(760);
    SetClientHeight(540);
    SetKeyPreview(true);
    preview_ = std::make_unique<TBitmap>();
    preview_->SetPixelFormat(pf24bit);
    // Held until the starting values are in place: setting a slider or check box fires its
    // handler, and RenderPreview returns at once while the count is above zero.
    ++busy_;
    BuildControls();
    CTBSensitive->SetctbMax(kSharpenSensitivityMax);
    CBSmoothing->SetChecked(false);
    CBSmoothEqual->SetChecked(false);
    CTBEdgeContrast->SetctbPosition(1);
    CTBSensitive->SetctbPosition(25);
    CTBStrong->SetctbPosition(12);
    CBSharpOff->SetChecked(false);
    AlreadySharpened = false;
    ShowModeControls(false);
    --busy_;

    // Answers the message that showEvent posts. AlreadySharpened is read when the message arrives,
    // so a caller may still set it after construction.
    SetMessageHandler(WM_SHARP_SHOWN, [this](TMessage&) {
        if (AlreadySharpened) controls::ShowNoviceHint(2, 0, 26, {}, this, kAlreadySharpenedHint);
    });
    // Key 27 is Escape. Key preview lets the form see it before the focused control does; zeroing
    // the key stops it going further, and the result 2 is the same as the Cancel button's.
    OnKeyPress = [this](TObject*, char& key) {
        if (key == 27) {
            key = 0;
            SetModalResult(2);
        }
    };
}

TFZarnellSharp::~TFZarnellSharp() {
    // ZoomImage1 holds a bare pointer to preview_, and preview_ is freed before the base class
    // destroys the child controls, so the link is cut first.
    if (ZoomImage1) ZoomImage1->SetBitmap(nullptr);
}

// Creates the controls and then wires their events. The aligned panels fill the 760 x 540 client
// area: 170 at the bottom, 370 at the left, and the scroll box takes the remaining 390 x 370.
void TFZarnellSharp::BuildControls() {
    PBottom = NewControl<TPanel>(this, this, "PBottom", 0, 0, 760, 170);
    PBottom->SetAlign(alBottom);
    PBottom->SetBevelOuter(bvNone);
    PResize = NewControl<TPanel>(this, this, "PResize", 0, 0, 370, 370);
    PResize->SetAlign(alLeft);
    PResize->SetBevelOuter(bvLowered);
    ImageCrop1 = NewControl<controls::TImageCrop>(this, PResize, "ImageCrop1", 0, 0, 366, 366);
    ImageCrop1->SeticColorHandles(clYellow);
    ImageCrop1->SetHint("Select area to show sharpening on");
    ImageCrop1->SetShowHint(true);
    ScrollBox1 = NewControl<TScrollBoxTiled>(this, this, "ScrollBox1", 370, 0, 390, 370);
    ScrollBox1->SetAlign(alClient);
    ZoomImage1 = NewControl<TZoomImage>(this, ScrollBox1, "ZoomImage1", 0, 0, 10, 10);
    ZoomImage1->SetHint("Drag to scroll around");
    ZoomImage1->SetShowHint(true);

    TPanel* p = PBottom;
    LEdgeContrast = NewCaptionLabel(this, p, "LEdgeContrast", "How much edge contrast", 8, 6, 220);
    CTBEdgeContrast =
        controls::NewCoolTrackBar(this, p, "CTBEdgeContrast", 8, 22, 220, kSharpenEdgeMin, kSharpenEdgeMax, 1,
                                  "Slide to the right for higher contrast around edges");
    LSensitive = NewCaptionLabel(this, p, "LSensitive", "Sensitivity to sharpening (Tolerance)", 8, 54, 240);
    CTBSensitive =
        controls::NewCoolTrackBar(this, p, "CTBSensitive", 8, 70, 220, 0, kSharpenSensitivityMax, 25,
                                  "Fewer areas get sharpened/smoothed as you slide to the left");
    LStrong = NewCaptionLabel(this, p, "LStrong", "How much sharpening to apply", 8, 102, 220);
    CTBStrong =
        controls::NewCoolTrackBar(this, p, "CTBStrong", 8, 118, 220, kSharpenStrengthMin, kSharpenStrengthMax,
                                  12, "Slide to the right for increased Sharpening");
    CBSharpOff = NewControl<TCheckBox>(this, p, "CBSharpOff", 260, 20, 200, 20);
    CBSharpOff->SetCaption("Turn Adjustments OFF");
    CBSharpOff->SetHint("Turn Sharpening or Smoothing OFF/ON");
    CBSharpOff->SetShowHint(true);
    CBSmoothing = NewControl<TCheckBox>(this, p, "CBSmoothing", 260, 50, 200, 20);
    CBSmoothing->SetCaption("Smoothing");
    CBSmoothing->SetHint("Select smoothing instead of sharpening");
    CBSmoothing->SetShowHint(true);
    CBSmoothEqual = NewControl<TCheckBox>(this, p, "CBSmoothEqual", 260, 76, 200, 20);
    CBSmoothEqual->SetCaption("Equal Smoothing");
    CBSmoothEqual->SetHint("Smoothing applied equally across entire image");
    CBSmoothEqual->SetShowHint(true);
    NewCaptionLabel(this, p, "", "Preview Zoom", 470, 6, 120);
    CTBZoom1 = controls::NewCoolTrackBar(this, p, "CTBZoom1", 470, 22, 160, -1, 4, 2);
    // The starting text has to agree with the slider's starting position of 2, since
    // SetPreviewZoom rewrites it only when called.
    LZoom = NewCaptionLabel(this, p, "LZoom", "200%", 636, 28, 60);
    BOk = NewControl<TButton>(this, p, "BOk", 470, 70, 130, 28);
    BOk->SetCaption("&Accept");
    BOk->SetHint("Accept sharpened image");
    BOk->SetShowHint(true);
    BCancel = NewControl<TButton>(this, p, "BCancel", 610, 70, 130, 28);
    BCancel->SetCaption("&Cancel");
    BCancel->SetHint("Cancel and keep ORIGINAL image");
    BCancel->SetShowHint(true);
    BCancel->SetModalResult(2);
    BPrevious = NewControl<TButton>(this, p, "BPrevious", 470, 106, 130, 28);
    BPrevious->SetCaption("&Previous Settings");
    BPrevious->SetHint("Use the last ACCEPTED SETTINGS");
    BPrevious->SetShowHint(true);
    SBHelp = NewControl<TSpeedButton>(this, p, "SBHelp", 610, 106, 130, 28);
    SBHelp->SetCaption("Help tips");

    // The three filter sliders need no test of busy_ here because RenderPreview makes it.
    for (controls::TxpCoolTrackBar* t : {CTBEdgeContrast, CTBSensitive, CTBStrong})
        t->ctbOnPosition = [this](TObject*) { RenderPreview(false); };
    CBSharpOff->OnClick = [this](TObject*) { RenderPreview(false); };
    CBSmoothing->OnClick = [this](TObject*) {
        // ShowModeControls does not test busy_ itself, so without this return a tick set by
        // ApplySettings would reset the sliders in the middle of its work.
        if (busy_ > 0) return;
        ShowModeControls(true);
        RenderPreview(false);
    };
    CBSmoothEqual->OnClick = [this](TObject*) {
        if (busy_ > 0) return;
        // No reset here: switching equal smoothing only shows or hides the sensitivity slider, and
        // the positions the user chose stay.
        ShowModeControls(false);
        RenderPreview(false);
    };
    // Zooming changes the scale of the pixels already in the preview, so the filter is not run
    // again.
    CTBZoom1->ctbOnPosition = [this](TObject*) { SetPreviewZoom(CTBZoom1->ctbPosition()); };
    BOk->OnClick = [this](TObject*) { AcceptClick(); };
    BPrevious->OnClick = [this](TObject*) { PreviousClick(); };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "sharpness"); };
    // A change of the rectangle copies just the unfiltered pixels, which keeps it quick. The
    // filter waits for the move, resize, double-click and corner events below.
    ImageCrop1->OnImageDimensions = [this](TObject*) { ViewportChanged(); };
    ImageCrop1->OnImageMoveDone = ImageCrop1->OnImageResizeDone =
        ImageCrop1->OnImageDblClick = [this](TObject*) { RenderPreview(true); };
    for (TNotifyEvent& e : ImageCrop1->OnCornerUp) e = [this](TObject*) { RenderPreview(true); };
}

void TFZarnellSharp::showEvent(QShowEvent* e) {
    TSnapForm::showEvent(e);
    // Needs the picture set beforehand; without one UpdatePreview returns early and there are no
    // pixels to show.
    RenderPreview(true);
    // Posted rather than called, so the hint comes up from the message loop after this event has
    // returned.
    PostMessage(this, WM_SHARP_SHOWN);
}

void TFZarnellSharp::SetPicture(TPicture& picture) {
    // Only the address is kept, so the picture must outlive the form's use of it. The conversion
    // below works on the caller's own picture, and cancelling does not turn it back.
    picture_ = &picture;
    if (!core::ConvertPictureTo24Bit(picture)) core::ShowImageTooLargeError();
    // While the crop control is being set up, this holds back the large-viewport hint and the
    // filter. ViewportChanged still copies pixels if the control reports a change.
    ++busy_;
    ImageCrop1->SeticAspect(1);
    ImageCrop1->LoadPicture(picture, true);
    ImageCrop1->ApplyAspect();
    ImageCrop1->UpdateCropArea();
    // Its top left corner anchors each attempt below; only the side changes.
    const TRect r = ImageCrop1->GetCropRect();
    // The rectangle is kept in display pixels: the side is taken down until it reads at most 300.
    for (int side = kSharpViewportStart; side > kSharpViewportStart - 8; --side) {
        // Read back each time because the control may not return the side it was given. If 300
        // came back as 302, the next pass would set 299. A rectangle that already fits is left
        // alone, and 293 is the last side tried.
        const TRect now = ImageCrop1->GetCropRect();
        if (now.Width() <= kSharpViewportStart && now.Height() <= kSharpViewportStart) break;
        ImageCrop1->SetCropRect(TRect(r.Left, r.Top, r.Left + side, r.Top + side));
    }
    SetPreviewZoom(CTBZoom1->ctbPosition());
    --busy_;
}

void TFZarnellSharp::ViewportChanged() {
    // The hint depends on the width alone: 400 is still quiet, 401 brings it up.
    if (busy_ == 0 && ImageCrop1->GetCropRect().Width() > kSharpViewportLarge)
        controls::ShowNoviceHint(
            0, 0, 32, {}, PResize,
            "Your VIEWPORT area is very LARGE. The speed of updating the preview window will "
            "be slower than if you had a SMALLER VIEWPORT area.");
    UpdatePreview(true, true);
}

// Refills preview_ from the picture, overwriting any filtered pixels, which is why repeated
// renders do not build up. It does not test busy_ and does nothing without a picture.
void TFZarnellSharp::UpdatePreview(bool repaint, bool centre) {
    if (!picture_ || !picture_->Graphic()) return;
    TBitmap& source = picture_->Bitmap();
    const int W = source.Width(), H = source.Height();
    const TRect r = ImageCrop1->GetCropRect();
    int w = r.Width(), h = r.Height();
    if (r.Right > W + 1) --w;
    if (r.Bottom > H + 1) --h;
    // Cuts the copy off at the picture's edge. With a width of 1000, a left edge of 800 and a
    // rectangle 300 wide, 200 columns remain; a left edge beyond the picture gives 0, not a
    // negative size.
    w = std::max(0, std::min(w, W - r.Left));
    h = std::max(0, std::min(h, H - r.Top));
    preview_->SetPixelFormat(pf24bit);
    preview_->SetSize(w, h);
    // The copy assumes three bytes per pixel, so a left edge of 10 skips 30 bytes. Other pixel
    // formats and negative corners are not copied.
    if (source.PixelFormat() == pf24bit && r.Left >= 0 && r.Top >= 0)
        for (int y = 0; y < h; ++y)
            std::memcpy(preview_->ScanLine(y), source.ScanLine(r.Top + y) + 3 * r.Left, 3 * std::size_t(w));
    ZoomImage1->SetBitmap(preview_.get());
    if (centre) {
        const double S = ZoomImage1->GetScale();
        // Scrolls by half of what overhangs the box. For 300 pixels at scale 2 in a box 390 wide,
        // that is (600 - 390) / 2 = 105.
        ScrollBox1->SetHorzScrollPosition(
            (static_cast<int>(std::nearbyint(w * S)) - ScrollBox1->ClientWidth()) / 2);
        ScrollBox1->SetVertScrollPosition(
            (static_cast<int>(std::nearbyint(h * S)) - ScrollBox1->ClientHeight()) / 2);
    }
    if (repaint) ZoomImage1->Repaint();
}

bool TFZarnellSharp::RunFilter(TBitmap& target) {
    TSharpenSettings s;
    GetSettings(s);
    // Settings that change nothing count as success, so accepting them still closes the window.
    // Such a call does not add to filterRuns_, whereas a run that fails does.
    if (IsSharpenSettingsOff(s)) return true;
    ++filterRuns_;
    const TCursor saved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    const bool ok = SharpenPicture(target, s);
    // Restored before any error message, so the dialog does not appear under the hourglass.
    Screen->SetCursor(saved);
    if (!ok) core::ShowImageTooLargeError();
    return ok;
}

void TFZarnellSharp::RenderPreview(bool centre) {
    if (busy_ > 0) return;
    // Asks for no repaint yet, because the preview holds unfiltered pixels until RunFilter is
    // done.
    UpdatePreview(false, centre);
    RunFilter(*preview_);
    ZoomImage1->SetziZoomFactor(ZoomImage1->ziZoomFactor());
    ZoomImage1->Repaint();
}

bool TFZarnellSharp::ApplyToPicture() {
    if (!picture_ || !picture_->Graphic()) return false;
    // Works on the full picture, not on the preview, so viewport and zoom have no effect on the
    // result.
    return RunFilter(picture_->Bitmap());
}

// Matches captions, hints and visibility to the two smoothing boxes, so those must be set first.
// With reset it also puts the sliders at the mode's starting values, and busy_ keeps those moves
// from rendering one by one.
void TFZarnellSharp::ShowModeControls(bool reset) {
    ++busy_;
    if (CBSmoothing->Checked()) {
        CBSmoothEqual->SetVisible(true);
        CTBSensitive->SetVisible(!CBSmoothEqual->Checked());
        LSensitive->SetVisible(!CBSmoothEqual->Checked());
        LStrong->SetCaption("How much smoothing to apply");
        CTBStrong->SetHint("Slide to the right for more smoothing");
        LEdgeContrast->SetCaption("Smoothing strength");
        CTBEdgeContrast->SetHint("Slide to the right for smoother appearance");
        LSensitive->SetCaption("Sensitivity to smoothing (Tolerance)");
        if (reset) {
            // Three quarters of the maximum, rounded: a maximum of 40 gives 30.
            CTBStrong->SetctbPosition(static_cast<int>(std::nearbyint(kSharpenStrengthMax * 0.75)));
            CTBEdgeContrast->SetctbPosition(1);
            CTBSensitive->SetctbPosition(kSharpenSensitivityMax / 2);
        }
    } else {
        // The box is hidden but keeps its tick, so returning to smoothing brings equal smoothing
        // back as it was.
        CBSmoothEqual->SetVisible(false);
        CTBSensitive->SetVisible(true);
        LSensitive->SetVisible(true);
        LStrong->SetCaption("How much sharpening to apply");
        CTBStrong->SetHint("Slide to the right for increased Sharpening");
        LEdgeContrast->SetCaption("How much edge contrast");
        CTBEdgeContrast->SetHint("Slide to the right for higher contrast around edges");
        LSensitive->SetCaption("Sensitivity to sharpening (Tolerance)");
        if (reset) {
            CTBEdgeContrast->SetctbPosition(1);
            CTBSensitive->SetctbPosition(25);
            CTBStrong->SetctbPosition(12);
        }
    }
    --busy_;
}

void TFZarnellSharp::SetPreviewZoom(int position) {
    // The clamp keeps the table index within 0 to 5 for any position passed in.
    const ZoomStep& step = kZoomSteps[std::clamp(position, -1, 4) + 1];
    ZoomImage1->SetziZoomFactor(step.factor);
    LZoom->SetCaption(step.label);
    LZoom->Repaint();
    // A new zoom changes the size of the image in the box, so the scroll range has to follow.
    ScrollBox1->UpdateScrollRange();
}

// Loads a set of settings into the controls without rendering; the caller does that, as
// PreviousClick shows. busy_ is a counter, not a flag, because ShowModeControls raises and lowers
// it again inside this method.
void TFZarnellSharp::ApplySettings(const TSharpenSettings& s) {
    ++busy_;
    CBSmoothing->SetChecked(s.UseSmoothing != 0);
    CBSmoothEqual->SetChecked(s.EqualSmoothing != 0);
    CTBEdgeContrast->SetctbPosition(s.EdgeContrast);
    CTBSensitive->SetctbPosition(s.Sensitivity);
    CTBStrong->SetctbPosition(s.Strength);
    CBSharpOff->SetChecked(s.AdjustmentsOn == 0);
    // Comes after the check boxes, which it reads, and passes false because a reset would
    // overwrite the slider positions just set.
    ShowModeControls(false);
    --busy_;
    remembered_ = s;
}

void TFZarnellSharp::GetSettings(TSharpenSettings& s) const {
    s.UseSmoothing = CBSmoothing->Checked();
    s.EqualSmoothing = CBSmoothEqual->Checked();
    s.EdgeContrast = CTBEdgeContrast->ctbPosition();
    s.Sensitivity = CTBSensitive->ctbPosition();
    s.Strength = CTBStrong->ctbPosition();
    // The box says "OFF" while the field says "on", so the value is inverted here and in
    // ApplySettings.
    s.AdjustmentsOn = !CBSharpOff->Checked();
}

void TFZarnellSharp::RememberSettings() {
    GetSettings(remembered_);
}

void TFZarnellSharp::EnableAdjustments() {
    // busy_ is not raised, so clearing a ticked box renders the preview through its click handler.
    CBSharpOff->SetChecked(false);
}

bool TFZarnellSharp::IsAdjustmentOff() const {
    return CBSharpOff->Checked();
}

void TFZarnellSharp::PreviousClick() {
    ApplySettings(PreviousSharpenSettings);
    // ApplySettings held back the events of the controls, so one render is asked for here.
    RenderPreview(true);
}

void TFZarnellSharp::AcceptClick() {
    GetSettings(PreviousSharpenSettings);
    // A filter that could not run leaves the picture untouched and the window open.
    if (!ApplyToPicture()) return;
    SetModalResult(1);
}

void ShowSharpenOffNotice() {
    core::AskMessageDlg(
        "You had selected the \"Turn Adjustments OFF\" feature. This will NOT remove any PREVIOUS sharpening "
        "or "
        "smoothing you've done during this session with the image.\r\rYou may want to consider reloading the "
        "image so you can start fresh with no sharpening or smoothing adjustments.\r\rHINT: You can click "
        "once "
        "on the thumbnail or the filename in the files list to reload the image.",
        core::mtInformation, core::mbOK);
}

// The result 1 comes from AcceptClick; Cancel and Escape give 2 and return false with offNotice
// already cleared. Accepting with the adjustments off also returns false, since nothing was
// filtered, and sets offNotice if the picture had been sharpened before.
bool RunSharpenWindow(TPicture& picture, bool alreadySharpened, bool& offNotice) {
    offNotice = false;
    TFZarnellSharp form(nullptr);
    form.AfterConstruction();
    // Set after construction, which clears it, and before ShowModal, whose shown message reads it.
    form.AlreadySharpened = alreadySharpened;
    form.SetPicture(picture);
    if (form.ShowModal() != 1) return false;
    offNotice = form.IsAdjustmentOff() && alreadySharpened;
    return !form.IsAdjustmentOff();
}

}  // namespace editing
