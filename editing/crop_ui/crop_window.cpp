// crop_window.cpp — the crop window over the crop rectangle control.
#include "editing/crop_ui/crop_window.h"

#include <algorithm>

#include "controls/crop/image_crop.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/keys.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// Runs the crop window on a working picture and writes to the caller's picture only on acceptance.
// Execute fills work_ and shows the form; FormShow loads it into the crop control and chooses the
// preset last used. Aspect changes go through ApplyAspect, which reads the buttons and the flip
// box into aspect_ and hands the ratio to the control. The counters loading_ and zoomGuard_ keep
// changes made by the program from running the handlers again. Accept must cut the area before
// FormClose empties work_.
constexpr const char* kAutoCropHint =
    "You have selected to AUTO-CROP.\r\r"
    "The picture is now shown at 100% (full size), so you can see exactly where the edges of the "
    "content were found. Untick \"Display at 100%\" to see the whole picture again.\r\r"
    "AUTO-CROP only looks INSIDE the current cropping area: to crop further inside, make the area smaller "
    "and click \"Auto Crop\" again.\r\r"
    "It works best on pictures framed by a SOLID background colour: the edge of the content is where the "
    "colour first changes.\r\r"
    "SCANNED images often have a slightly uneven border; if the area found is too large, move the handles "
    "in a little and try again.";

// CropAreaText parts its two lines with a carriage return; the label is given a line feed instead.
std::string LabelText(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

void GiveHint(TControl* c, const char* text) {
    c->SetHint(text);
    c->SetShowHint(true);
}

}  // namespace

TFZarnellCrop::TFZarnellCrop(TComponent* AOwner) : TSnapForm(AOwner), work_(std::make_unique<TPicture>()) {
    SetName("FZarnellCrop");
    SetCaption("Cropping");
    SetPosition(poScreenCenter);
    SetClientWidth(720);
    SetClientHeight(540);
    SetConstraints({kCropMinWidth, kCropMinHeight, 0, 0});
    SetKeyPreview(true);
    BuildControls();
    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            // Clearing the key marks it as handled, so the focused control does not act on Escape
            // too.
            key = 0;
            SetModalResult(mrCancel);
        }
    };
}

TFZarnellCrop::~TFZarnellCrop() = default;

void TFZarnellCrop::BuildControls() {
    PBottom = NewControl<TPanel>(this, this, "PBottom", 0, 0, 720, 96);
    PBottom->SetAlign(alBottom);
    PBottom->SetBevelOuter(bvNone);

    SBLockAspect = NewControl<TSpeedButton>(this, PBottom, "SBLockAspect", 8, 8, 60, 24);
    SBLockAspect->SetCaption("Lock");
    SBLockAspect->SetGroupIndex(1);
    SBLockAspect->SetDown(true);
    GiveHint(SBLockAspect, "Locks the aspect ratio for the cropping rectangle");
    SBUnLockAspect = NewControl<TSpeedButton>(this, PBottom, "SBUnLockAspect", 70, 8, 60, 24);
    SBUnLockAspect->SetCaption("Unlock");
    SBUnLockAspect->SetGroupIndex(1);
    GiveHint(SBUnLockAspect,
             "Any shape rectangle for the cropping tool. Unlocks the aspect ratio locking options.");
    CBAspectList = NewControl<TComboBox>(this, PBottom, "CBAspectList", 138, 8, 170, 24);
    CBAspectList->SetStyle(csDropDownList);
    for (const auto& p : CropAspectPresets) CBAspectList->Items().Add(p.Text);
    GiveHint(CBAspectList, "Select an aspect ratio");
    CBAspect = NewControl<TCheckBox>(this, PBottom, "CBAspect", 316, 10, 100, 20);
    CBAspect->SetCaption("Flip Aspect");
    GiveHint(CBAspect, "Rotates the cropping rectangle if it's in the LOCKED mode");
    BAutoCrop = NewControl<TButton>(this, PBottom, "BAutoCrop", 8, 40, 90, 26);
    BAutoCrop->SetCaption("Auto Crop");
    GiveHint(BAutoCrop,
             "Automatcally select the cropping area that FITS WITHIN the current croppijng selection area");
    CBZoom = NewControl<TCheckBox>(this, PBottom, "CBZoom", 106, 44, 130, 20);
    CBZoom->SetCaption("Display at 100%");
    GiveHint(
        CBZoom,
        "Large images won't be shrunk to fit the window. You will be shown SCROLL BARS to move around the "
        "full sized image");
    LRect2 = NewControl<TLabel>(this, PBottom, "LRect2", 240, 40, 300, 34);
    LRect2->SetAutoSize(false);
    LRect2->SetBounds(244, 40, 360, 36);
    Button2 = NewControl<TButton>(this, PBottom, "Button2", 624, 8, 88, 26);
    Button2->SetCaption("&Accept");
    GiveHint(Button2, "Crop image, but save later from main screen");
    Button1 = NewControl<TButton>(this, PBottom, "Button1", 624, 38, 88, 26);
    Button1->SetCaption("&Cancel");
    GiveHint(Button1, "Exit without saving croppings.");
    SBHelpCrop = NewControl<TSpeedButton>(this, PBottom, "SBHelpCrop", 624, 68, 88, 24);
    SBHelpCrop->SetCaption("Help");
    for (TControl* c : std::initializer_list<TControl*>{Button2, Button1, SBHelpCrop})
        c->SetAnchors(akTop | akRight);

    PResize = NewControl<TPanel>(this, this, "PResize", 0, 0, 720, 444);
    PResize->SetAlign(alClient);
    PResize->SetBevelOuter(bvNone);
    ScrollBox1 = NewControl<TScrollBox>(this, this, "ScrollBox1", 0, 0, 720, 444);
    ScrollBox1->SetAlign(alClient);
    ScrollBox1->SetVisible(false);
    ImageCrop1 = NewControl<controls::TImageCrop>(this, PResize, "ImageCrop1", 0, 0, 200, 200);
    ImageCrop1->SeticColorHandles(clYellow);

    // A click puts its button of the group down (also when the program clicks it).
    SBLockAspect->OnClick = [this](TObject*) {
        SBLockAspect->SetDown(true);
        ApplyAspect();
    };
    SBUnLockAspect->OnClick = [this](TObject*) {
        SBUnLockAspect->SetDown(true);
        ApplyAspect();
    };
    CBAspectList->OnChange = [this](TObject*) { ChoosePreset(CBAspectList->ItemIndex()); };
    CBAspect->OnClick = [this](TObject*) {
        // ChoosePreset sets this box with loading_ raised and then calls ApplyAspect itself.
        // Without the test, the aspect could be applied while the Lock button is still up.
        if (loading_ == 0) ApplyAspect();
    };
    BAutoCrop->OnClick = [this](TObject*) { AutoCropArea(); };
    CBZoom->OnClick = [this](TObject*) { SetFullSize(CBZoom->Checked()); };
    Button2->OnClick = [this](TObject*) { Accept(); };
    Button1->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    SBHelpCrop->OnClick = [](TObject*) { controls::ShowHelpTip(false, "crop"); };
    ImageCrop1->OnImageDimensions = [this](TObject*) { ShowCoordinates(); };
    // The fitted view depends on the panel's size, so each resize loads the picture again at the
    // new scale.
    PResize->OnResize = [this](TObject*) { RebuildFitted(); };
}

int TFZarnellCrop::Execute(TPicture& picture, const std::string& fileName) {
    // Stays 2 on cancel, on Escape and when the conversion fails; Accept sets 1. The caller gets
    // this code, not the modal result.
    result_ = 2;
    fileName_ = fileName;
    picture_ = &picture;
    SetCaption(CropCaption(fileName));
    work_->SetGraphic(picture.Graphic());
    // The conversion comes before the window is shown, so a picture that cannot be converted ends
    // with the message and no window.
    if (!core::ConvertPictureTo24Bit(*work_)) {
        core::ShowImageTooLargeError();
        return result_;
    }
    ShowModal();
    picture_ = nullptr;
    return result_;
}

void TFZarnellCrop::FormShow() {
    // Raised so that a resize during the first load does not start RebuildFitted on a
    // half-prepared control.
    ++loading_;
    ImageCrop1->LoadPicture(*work_, true);
    ImageCrop1->SelectWholeImage(true);
    --loading_;
    // Keeps the remembered index within the list: with 14 presets the range is 0 to 13.
    const int last = std::clamp(LastCropAspect(), 0, kCropPresetCount - 1);
    CBAspectList->SetItemIndex(last);
    ChoosePreset(last);
    ShowCoordinates();
}

void TFZarnellCrop::FormClose() {
    // Gives the pixels back while the form object may live on. The zero width also makes
    // RebuildFitted return early afterwards.
    work_->Bitmap().SetSize(0, 0);
    // Kept for the next crop window in this run; an index of -1, meaning no entry selected, leaves
    // the earlier value.
    if (CBAspectList->ItemIndex() >= 0) LastCropAspect() = CBAspectList->ItemIndex();
}

void TFZarnellCrop::ChoosePreset(int index) {
    aspect_.ChoosePreset(index, work_->Width(), work_->Height());
    ++loading_;
    // The preset decides the flip from the picture's shape, and ApplyAspect reads it back from
    // this box, so the box must be set first. Preset 3 on a 640 x 480 picture ticks it and gives
    // 594 / 420, about 1.41.
    CBAspect->SetChecked(aspect_.Flip());
    --loading_;
    SBLockAspect->SetDown(true);
    ApplyAspect();
}

void TFZarnellCrop::ApplyAspect() {
    // The controls are the source here: whatever aspect_ held for lock and flip is overwritten.
    // When unlocked, Ratio() is 0 and the rectangle is free.
    aspect_.SetLocked(!SBUnLockAspect->Down());
    aspect_.SetFlip(CBAspect->Checked());
    ImageCrop1->SeticAspect(aspect_.Ratio());
    ShowCoordinates();
}

void TFZarnellCrop::SetFullSize(bool on) {
    // Unticking CBZoom in the refusal below can call this method again through its click handler;
    // the guard makes that inner call return at once.
    if (zoomGuard_ > 0) return;
    ++zoomGuard_;
    // The width alone decides: 80 pixels are refused, 81 are accepted.
    if (on && !CanCropAtFullSize(work_->Width())) {
        core::ShowMultiAsk("", "Your image is too small to allow cropping at full image size.",
                           "NOTE: This feature is only useful for LARGE images.", core::mtInformation, 1,
                           "-&Ok");
        CBZoom->SetChecked(false);
    } else if (on) {
        ScrollBox1->SetVisible(true);
        // The same control moves between the two containers, so the fitted view and the full-size
        // view share one crop rectangle and its handlers.
        ImageCrop1->MoveToParent(ScrollBox1, *work_);
        PResize->SetVisible(false);
    } else if (ImageCrop1->Parent() == ScrollBox1) {
        // Reached only when the control really sits in the scroll box; unticking in the fitted
        // view moves nothing.
        PResize->SetVisible(true);
        ImageCrop1->MoveToParent(PResize, *work_);
        ScrollBox1->SetVisible(false);
    }
    ShowCoordinates();
    --zoomGuard_;
}

void TFZarnellCrop::AutoCropArea() {
    // Taken before the aspect and the view change, since either may alter the rectangle. It is the
    // area the search is confined to.
    const TRect remembered = ImageCrop1->GetCropRect();
    // The content found can have any shape, so the lock is released before the search sets the
    // rectangle.
    SBUnLockAspect->SetDown(true);
    ApplyAspect();
    // A small picture stays in the fitted view without the message.
    if (CanCropAtFullSize(work_->Width()) && !CBZoom->Checked()) CBZoom->SetChecked(true);
    ImageCrop1->AutoCrop(work_->Bitmap(), remembered);
    ShowCoordinates();
    controls::ShowNoviceHint(1, 0, 87, {}, BAutoCrop, kAutoCropHint);
}

void TFZarnellCrop::ShowCoordinates() {
    LRect2->SetCaption(LabelText(CropAreaText(ImageCrop1->GetCropRect())));
}

void TFZarnellCrop::RebuildFitted() {
    // In the full-size view the panel's size does not matter, and before showing or after closing
    // there is nothing to fit.
    if (loading_ > 0 || CBZoom->Checked() || work_->Width() == 0 || !Visible()) return;
    // Loading fits the picture to the new panel size; the rectangle is saved around it so that a
    // resize does not lose the chosen area.
    const TRect kept = ImageCrop1->GetCropRect();
    ++loading_;
    ImageCrop1->LoadPicture(*work_, false);
    ImageCrop1->SetCropRect(kept);
    --loading_;
    ShowCoordinates();
}

void TFZarnellCrop::Accept() {
    // With no caller's picture or an empty working bitmap the window still closes, but the result
    // stays 2.
    if (picture_ && !work_->Bitmap().Empty()) {
        TBitmap cropped;
        ImageCrop1->CopyCropArea(work_->Bitmap(), cropped);
        picture_->SetGraphic(&cropped);
        result_ = 1;
    }
    SetModalResult(mrOk);
}

}  // namespace editing
