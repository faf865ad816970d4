// print_crop_panel.cpp — the crop panel of the print layout window: its controls, the slot's
// selection into the crop control, the aspect lock, mirror and flip, the crop carried into the
// slots, and the crop kept on the same part of the photo while the panel is resized. The editor
// buttons and Save are in print_crop_editors.cpp.
#include "publishing/print_layout_ui/print_crop_panel.h"

#include <algorithm>

#include "controls/crop/image_crop.h"
#include "controls/hints/novice_hints.h"
#include "core/base/bitmap_helpers.h"
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/print_layout_ui/print_crop_editors.h"
#include "publishing/print_slots/print_crop_rules.h"
#include "publishing/print_slots_ui/drop_panel.h"

namespace publishing {

const char* const kCropNoviceHint =
    "Below are some special notes about the cropping window on the right side of this window.\r\r"
    "1.  Click on the lock button below to lock the shape (aspect ratio) of the cropping frame to be the "
    "same "
    "shape as the slots in the template that you have selected for your photo paper..\r\r"
    "2.  Click on the UN-lock button below to allow cropping that is a different shape (aspect ratio) than "
    "the "
    "slots in the template.  That means there will be some white space on two sides of the cropped photo.\r\r"
    "3.  Drag the corners to make the frame the size you want.\r\r"
    "4.  Drag the whole frame with the hand cursor to position it where you want it.";

namespace {

void GiveHint(TControl* c, const char* text) {
    c->SetHint(text);
    c->SetShowHint(true);
}

// The screen cursor for the length of a block.
class CursorScope {
public:
    // Saving and restoring in a pair covers the early returns and lets scopes nest: SelectSlot
    // shows crAppStart, ApplyCropToSlots puts crHourGlass over it, and leaving each one brings
    // back the cursor that was there before. Copying is deleted because a copy would restore a
    // second time.
    explicit CursorScope(TCursor cursor) : saved_(Screen->Cursor()) { Screen->SetCursor(cursor); }
    ~CursorScope() { Screen->SetCursor(saved_); }
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;

private:
    TCursor saved_;
};

// A counter raised for the length of a block.
class Raise {
public:
    // A counter and not a flag, so an inner block that ends does not lift the guard of an outer
    // one. The handlers test for a value above 0. The counter is held by reference and must
    // outlive the block.
    explicit Raise(int& counter) : counter_(counter) { ++counter_; }
    ~Raise() { --counter_; }
    Raise(const Raise&) = delete;
    Raise& operator=(const Raise&) = delete;

private:
    int& counter_;
};

constexpr int kMargin = 4;
constexpr int kMinCropArea = kPrintCropMinArea;

}  // namespace

// The size is set before BuildControls because LayoutControls, at its end, works from the client
// size. A size change that comes before the controls exist finds PResize null and skips the
// layout.
TPrintCropPanel::TPrintCropPanel(TComponent* owner, TPrintSlotPage& page, PrintCropPorts ports)
    : TPanel(owner), page_(page), ports_(std::move(ports)), windows_(std::make_unique<PrintCropWindows>()) {
    SetName("PMainCrop");
    SetCaption("");
    SetBevelOuter(bvNone);
    InitSize(280, 520);
    BuildControls();
}

// Defined here, where PrintCropWindows is a complete type; the panel's header only declares it,
// and unique_ptr needs the full type to delete it.
TPrintCropPanel::~TPrintCropPanel() = default;

// The bounds given here are only starting values, since LayoutControls at the end places the
// controls anew. The handlers are connected after the first captions and button states are set, so
// setting those does not run them.
void TPrintCropPanel::BuildControls() {
    PResize = NewControl<TPanel>(this, this, "PResize", kMargin, kMargin, 272, 340);
    PResize->SetCaption("");
    PResize->SetBevelOuter(bvLowered);
    ImageCrop1 = NewControl<controls::TImageCrop>(this, PResize, "ImageCrop1", 0, 0, 268, 336);
    ImageCrop1->SeticColorHandles(clYellow);

    LRect2 = NewControl<TLabel>(this, this, "LRect2", kMargin, 350, 272, 30);
    LRect2->SetAutoSize(false);
    LRect2->SetWordWrap(true);
    LRect2->SetCaption(CroppedAreaText(TRect(0, 0, 0, 0)));

    SBLockAspect = NewControl<TSpeedButton>(this, this, "SBLockAspect", kMargin, 384, 56, 24);
    SBLockAspect->SetCaption("Lock");
    // Both lock buttons share group 1, so pressing one releases the other; the rest of the panel
    // relies on exactly one being down.
    SBLockAspect->SetGroupIndex(1);
    SBLockAspect->SetDown(true);
    GiveHint(SBLockAspect, "Lock the shape of the cropping frame to the shape of the slots in the template");
    SBUnLockAspect = NewControl<TSpeedButton>(this, this, "SBUnLockAspect", 62, 384, 56, 24);
    SBUnLockAspect->SetCaption("Unlock");
    SBUnLockAspect->SetGroupIndex(1);
    GiveHint(SBUnLockAspect, "Allow a cropping frame of any shape (white space will show on two sides)");
    CBFlipAspect = NewControl<TCheckBox>(this, this, "CBFlipAspect", 124, 386, 100, 20);
    CBFlipAspect->SetCaption("Flip Aspect");
    GiveHint(CBFlipAspect, "Turn the locked shape of the cropping frame");
    SBHelpCrop = NewControl<TSpeedButton>(this, this, "SBHelpCrop", 248, 384, 28, 24);
    SBHelpCrop->SetCaption("?");
    GiveHint(SBHelpCrop, "Notes about the cropping window");

    CBCropDup = NewControl<TCheckBox>(this, this, "CBCropDup", kMargin, 412, 272, 20);
    CBCropDup->SetCaption("Use same Adjustments for duplicate photos");
    GiveHint(CBCropDup, "Crop and adjust every slot of the template that holds the same photo together");
    CBMirror = NewControl<TCheckBox>(this, this, "CBMirror", kMargin, 434, 130, 20);
    CBMirror->SetCaption("Mirror Photo");
    CBFlip = NewControl<TCheckBox>(this, this, "CBFlip", 140, 434, 130, 20);
    CBFlip->SetCaption("Flip Photo");

    struct EditorButton {
        TSpeedButton** button;
        const char* name;
        const char* caption;
        const char* hint;
    };
    // The table holds the addresses of the button fields, so the loop below fills the members
    // themselves. The order here is the order from left to right, and LayoutControls keeps its own
    // row in the same order.
    const EditorButton buttons[] = {
        {&SBAdjustColors, "SBAdjustColors", "Colors", "Adjust the colors, brightness, hue etc..."},
        {&SBRotate, "SBRotate", "Rotate", "Rotate the image to ANY ANGLE"},
        {&SBSharp, "SBSharp", "Sharpen", "How much SHARPENING or SMOOTHING should be applied, if any."},
        {&SBText, "SBText", "Text", "Overlay TEXT boxes or LOGOS(images) onto your printed image."},
        {&SBShear, "SBShear", "3D",
         "Apply 3D Perspective or Shear or Fish-Eye or Special Effects to the photo"},
        {&SBSave, "SBSave", "Save", "Save adjusted photo (area within cropping rectangle) as new file."},
    };
    int x = kMargin;
    for (const EditorButton& b : buttons) {
        *b.button = NewControl<TSpeedButton>(this, this, b.name, x, 460, 45, 26);
        (*b.button)->SetCaption(b.caption);
        GiveHint(*b.button, b.hint);
        x += 45;
    }

    ImageCrop1->OnImageDimensions = [this](TObject*) { ImageDimensions(); };
    // These events, with the corner and mouse-up ones below, rebuild the slot thumbnails through
    // CropChanged. The label and the slot's crop values come separately, from OnImageDimensions.
    ImageCrop1->OnImageMoveDone = ImageCrop1->OnImageResizeDone =
        ImageCrop1->OnImageDblClick = [this](TObject*) { CropChanged(); };
    for (TNotifyEvent& e : ImageCrop1->OnCornerUp) e = [this](TObject*) { CropChanged(); };
    ImageCrop1->OnCropMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { CropChanged(); };
    SBHelpCrop->OnClick = [this](TObject*) { HelpCropClick(); };
    SBLockAspect->OnClick = [this](TObject*) { LockClick(); };
    SBUnLockAspect->OnClick = [this](TObject*) { UnlockClick(); };
    CBFlipAspect->OnClick = [this](TObject*) { FlipAspectClick(); };
    CBCropDup->OnClick = [this](TObject*) { CropDupClick(); };
    CBMirror->OnClick = [this](TObject*) { MirrorClick(); };
    CBFlip->OnClick = [this](TObject*) { FlipClick(); };
    SBAdjustColors->OnClick = [this](TObject*) { EditorClick(SlotEditor::Color); };
    SBRotate->OnClick = [this](TObject*) { EditorClick(SlotEditor::Rotate); };
    SBSharp->OnClick = [this](TObject*) { EditorClick(SlotEditor::Sharpen); };
    SBText->OnClick = [this](TObject*) { EditorClick(SlotEditor::Overlays); };
    SBShear->OnClick = [this](TObject*) { EditorClick(SlotEditor::Shear); };
    SBSave->OnClick = [this](TObject*) { SaveClick(); };
    // A resize event raised by the first layout is harmless: RestoreCrop returns while the working
    // picture is still empty.
    PResize->OnResize = [this](TObject*) { PResizeResize(); };
    LayoutControls();
}

// The controls from the bottom up; the crop area takes what is left (at least 100 x 100).
void TPrintCropPanel::LayoutControls() {
    // Each row's top is found by subtracting from the client height. With a client area of 280 x
    // 520, w is 272 and y runs 490 (buttons), 466 (mirror and flip), 444 (duplicates), 416 (lock
    // row) and 382 (label); the six buttons get 45 each.
    const int w = std::max(ClientWidth() - 2 * kMargin, 200);
    int y = ClientHeight() - kMargin - 26;
    const int buttonW = w / 6;
    TSpeedButton* row[] = {SBAdjustColors, SBRotate, SBSharp, SBText, SBShear, SBSave};
    for (int i = 0; i < 6; ++i) row[i]->SetBounds(kMargin + i * buttonW, y, buttonW - 1, 26);
    y -= 24;
    CBMirror->SetBounds(kMargin, y, w / 2, 20);
    CBFlip->SetBounds(kMargin + w / 2, y, w - w / 2, 20);
    y -= 22;
    CBCropDup->SetBounds(kMargin, y, w, 20);
    y -= 28;
    SBLockAspect->SetBounds(kMargin, y, 56, 24);
    SBUnLockAspect->SetBounds(kMargin + 58, y, 56, 24);
    CBFlipAspect->SetBounds(kMargin + 122, y + 2, std::max(60, w - 122 - 32), 20);
    SBHelpCrop->SetBounds(kMargin + w - 28, y, 28, 24);
    y -= 34;
    LRect2->SetBounds(kMargin, y, w, 32);
    // Takes off the top margin and a gap above the label: with the label at 382 the area is 374
    // high and ends at 378. From a client height of 246 downwards the lower limit of 100 applies.
    const int cropH = std::max(kMinCropArea, y - 2 * kMargin);
    PResize->SetBounds(kMargin, kMargin, std::max(kMinCropArea, w), cropH);
}

// Storing has to come before LayoutControls, because that resizes PResize, whose OnResize restores
// from storedCrop_. While a resize is running the crop stored at its start is kept, so rounding
// does not add up from step to step.
void TPrintCropPanel::SizeChanged() {
    // The crop is kept in picture pixels before the crop area changes size.
    if (!resizeRunning_) StoreCropInfo();
    if (PResize) LayoutControls();
    TPanel::SizeChanged();
}

// Gives null both for a slot number the page does not know and for a slot without a photo. Loading
// a picture can empty the slot, so callers ask again after LoadPreview.
TDropPanel* TPrintCropPanel::Selected() const {
    TDropPanel* slot = page_.Slot(page_.SelectedSlot);
    return slot && !slot->FileName.empty() ? slot : nullptr;
}

// ---- The selection ----

void TPrintCropPanel::LoadPreview(TDropPanel& slot, bool flipped, bool mirrored) {
    // Flip and mirror are passed separately from slot.Info because MirrorOrFlipChanged loads with
    // the new check box states before ApplyCropToSlots has written them to the slot.
    try {
        LoadSlotPictureWithEdits(slot, working_, slot.Info.Edits, flipped, mirrored);
    } catch (const std::exception&) {
        // An edit that failed leaves the picture as far as it got; the slot stays usable.
        page_.ThumbnailError();
    }
}

void TPrintCropPanel::SelectSlot(int slotNumber) {
    TDropPanel* slot = page_.Slot(slotNumber);
    // Returns before SelectedSlot is touched, so a click on an empty slot keeps the earlier
    // selection.
    if (!slot || slot->FileName.empty()) return;
    const CursorScope busy(crAppStart);
    // The number must be set before the crop is, since ImageDimensions and ApplyCropToSlots find
    // their slot through Selected().
    page_.SelectedSlot = slotNumber;
    ImageCrop1->SetBlank(false);
    LoadPreview(*slot, slot->Info.Flipped, slot->Info.Mirrored);
    if (slot->FileName.empty()) {
        // The photo could not be loaded and left the slot (another one may be selected now).
        if (!Selected()) SetBlank();
        return;
    }
    {
        // While the picture is loading, the crop control reports values that are not this slot's
        // crop; the raised counter keeps ImageDimensions from writing them over the slot's record.
        // The block ends before the crop is set below, so that the real crop does reach the slot.
        const Raise quiet(restoring_);
        ImageCrop1->LoadPicture(working_, false);
        ImageCrop1->SavedCropInfo = slot->Info.PreviousCropArea;
        SBLockAspect->SetDown(slot->Info.AspectLocked);
        SBUnLockAspect->SetDown(!slot->Info.AspectLocked);
        ImageCrop1->SeticAspect(CropAspectFor(!slot->Info.AspectLocked, slot->Info.AspectFlipped,
                                              page_.PhotoWidth, page_.PhotoHeight));
        // Setting a check box from code can run its OnClick. The guard makes those handlers
        // return, otherwise the picture would be loaded again and a half-filled panel written into
        // the slot.
        const Raise guard(checkGuard_);
        CBMirror->SetChecked(slot->Info.Mirrored);
        CBFlip->SetChecked(slot->Info.Flipped);
        edits_ = slot->Info.Edits;
        CBFlipAspect->SetChecked(slot->Info.AspectFlipped);
    }
    // A negative Top stands for a slot with no crop yet, which gets the whole image. Otherwise the
    // display rectangle is worked out from CropInfo at the current scales, because a saved display
    // rectangle only fits the control size it was taken at.
    if (slot->Info.DisplayCropRect.Top < 0)
        ImageCrop1->SelectWholeImage(true);
    else
        ImageCrop1->SetDisplayCropRect(
            DisplayCropFromInfo(slot->Info.CropInfo, ImageCrop1->ScaleX(), ImageCrop1->ScaleY()));
    // Without this a later resize could bring back the crop of the slot selected before.
    storedCrop_ = slot->Info.CropInfo;
    // This writes the lock, the check boxes and edits_ back into the slot, so it must come after
    // they have been loaded from it; earlier, the former slot's settings would land in this one.
    ApplyCropToSlots();
    for (TDropPanel* s : page_.SlotTable) s->RefreshLook();
}

// Changes only the shape the crop control works with. The crop area and the thumbnails stay as
// they are until AspectChanged or another crop change.
void TPrintCropPanel::SetPhotoSize(double width, double height) {
    page_.PhotoWidth = width;
    page_.PhotoHeight = height;
    UpdateCropAspect();
}

// The raised counter keeps the blank control's values out of the selected slot. The label is
// cleared last because ImageDimensions sets its caption even while the counter is up.
void TPrintCropPanel::SetBlank() {
    const Raise quiet(restoring_);
    ImageCrop1->SetBlank(true);
    LRect2->SetCaption("");
}

void TPrintCropPanel::SetEnabledForPrinting(bool enabled) {
    SetEnabled(enabled);
}

// The slots keep their own records; only the panel's copies go. With working_ empty, RestoreCrop
// and ApplyCropToSlots have no picture to work on until SelectSlot loads one.
void TPrintCropPanel::Release() {
    const Raise quiet(restoring_);
    ImageCrop1->ClearPicture();
    working_.SetGraphic(nullptr);
    storedCrop_ = {};
    edits_ = {};
}

// ---- The crop control's events ----

void TPrintCropPanel::ImageDimensions() {
    // The label follows every report of the control and is repainted at once by Update, so it
    // keeps up during a drag. The slot takes the values only while restoring_ is 0; this is where
    // the selected slot gets its crop, as ApplyCropToSlots writes those three fields only to the
    // other slots.
    const TRect crop = ImageCrop1->GetCropRect();
    LRect2->SetCaption(CroppedAreaText(crop));
    LRect2->Update();
    if (restoring_ > 0) return;
    if (TDropPanel* slot = Selected()) {
        slot->Info.DisplayCropRect = ImageCrop1->GetDisplayCropRect();
        slot->Info.CropRect = crop;
        slot->Info.CropInfo = ImageCrop1->GetCropInfo();
    }
}

void TPrintCropPanel::CropChanged() {
    controls::ShowNoviceHint(0, 0, kCropNoviceHintNumber, {}, this, kCropNoviceHint);
    ApplyCropToSlots();
}

void TPrintCropPanel::HelpCropClick() {
    controls::ShowNoviceHint(2, 0, kCropNoviceHintNumber, {}, this, kCropNoviceHint);
}

void TPrintCropPanel::UpdateCropAspect() {
    ImageCrop1->SeticAspect(
        CropAspectFor(SBUnLockAspect->Down(), CBFlipAspect->Checked(), page_.PhotoWidth, page_.PhotoHeight));
}

// The order matters: the shape first, then the crop area recomputed under it, then the thumbnails
// cut from the new area. Applying earlier would show the template with the old crop.
void TPrintCropPanel::AspectChanged() {
    UpdateCropAspect();
    ImageCrop1->UpdateCropArea();
    ApplyCropToSlots();
}

// The button is pressed here as well, so a direct call has the same effect as a click;
// UpdateCropAspect reads the button states.
void TPrintCropPanel::LockClick() {
    SBLockAspect->SetDown(true);
    AspectChanged();
}

void TPrintCropPanel::UnlockClick() {
    SBUnLockAspect->SetDown(true);
    AspectChanged();
}

void TPrintCropPanel::FlipAspectClick() {
    // SelectSlot sets this box while loading a slot, and that must not recompute the crop.
    if (checkGuard_ > 0) return;
    AspectChanged();
}

// Ticking the box carries the current crop and settings to the duplicates at once. Unticking it
// takes nothing back: they keep what they were given last.
void TPrintCropPanel::CropDupClick() {
    ApplyCropToSlots();
}

void TPrintCropPanel::MirrorClick() {
    MirrorOrFlipChanged(true);
}

void TPrintCropPanel::FlipClick() {
    MirrorOrFlipChanged(false);
}

// The picture is loaded again with both box states instead of turning working_ in place, and the
// crop area is then turned the same way, so the frame stays on the same part of the photo.
void TPrintCropPanel::MirrorOrFlipChanged(bool mirror) {
    if (checkGuard_ > 0) return;
    if (TDropPanel* slot = Selected()) {
        LoadPreview(*slot, CBFlip->Checked(), CBMirror->Checked());
        // The load may have taken the photo out of the slot, which leaves nothing to show or turn.
        if (!Selected()) return;
        {
            // Keeps the crop reported during loading out of the slot; the turned crop below is
            // reported with the counter down again.
            const Raise quiet(restoring_);
            ImageCrop1->LoadPicture(working_, false);
        }
        if (mirror)
            ImageCrop1->MirrorCropArea();
        else
            ImageCrop1->FlipCropArea();
    }
    ImageCrop1->UpdateCropArea();
    ApplyCropToSlots();
}

// ---- Resizing ----

void TPrintCropPanel::StoreCropInfo() {
    // With no photo selected the earlier value stays in storedCrop_.
    if (TDropPanel* slot = Selected()) storedCrop_ = slot->Info.CropInfo;
}

void TPrintCropPanel::RestoreCrop() {
    TDropPanel* slot = Selected();
    if (!slot || working_.Width() <= 0) return;
    {
        const Raise quiet(restoring_);
        // The picture is loaded again so that the control fits it to its new size. ScaleX and
        // ScaleY must be read after this, or the stored crop would be placed at the old scales.
        ImageCrop1->LoadPicture(working_, false);
    }
    // A negative Top, or a Right or Bottom that is not above 0, does not describe a usable crop
    // and selects the whole image. The counter is down again here, so ImageDimensions can record
    // the new display rectangle in the slot.
    if (storedCrop_.Top < 0 || storedCrop_.Right <= 0 || storedCrop_.Bottom <= 0)
        ImageCrop1->SelectWholeImage(true);
    else
        ImageCrop1->SetDisplayCropRect(
            DisplayCropFromInfo(storedCrop_, ImageCrop1->ScaleX(), ImageCrop1->ScaleY()));
}

// Stores before raising the mark; from then on SizeChanged and the can-resize handlers leave
// storedCrop_ alone, and each step of the drag restores from the same starting crop.
void TPrintCropPanel::EnterSizeMove() {
    StoreCropInfo();
    resizeRunning_ = true;
}

// The last restore brings the crop to the final size, after which single resizes store for
// themselves again.
void TPrintCropPanel::ExitSizeMove() {
    resizeRunning_ = false;
    RestoreCrop();
}

// A size of 99 is refused before anything is stored, 100 goes through. The event can come many
// times in one drag, and only the first accepted one stores the crop.
void TPrintCropPanel::SplitterCanResize(int& newSize, bool& accept) {
    if (newSize < kMinCropArea) {
        accept = false;
        return;
    }
    if (!resizeRunning_) {
        StoreCropInfo();
        resizeRunning_ = true;
    }
}

// Only ends the mark; the crop itself comes back through PResizeResize as the area changes size.
void TPrintCropPanel::SplitterMoved(bool mouseButtonHeld) {
    if (!mouseButtonHeld) resizeRunning_ = false;
}

void TPrintCropPanel::PResizeCanResize(int newWidth, int newHeight, bool& accept) {
    if (newWidth < kMinCropArea || newHeight < kMinCropArea) {
        accept = false;
        return;
    }
    // Outside a running resize this is the last moment at which the slot still holds the crop for
    // the old size; PResizeResize restores it afterwards.
    if (!resizeRunning_) StoreCropInfo();
}

void TPrintCropPanel::PResizeResize() {
    RestoreCrop();
}

// ---- The crop into the slots ----

void TPrintCropPanel::ApplyCropToSlots() {
    // The crop is cut and scaled once, in an upright and a turned version, and the loop then gives
    // each slot that takes it the version that suits its shape. A failure before the loop reports
    // ThumbnailError and leaves the slots' records and pictures as they were.
    TDropPanel* selected = Selected();
    if (!selected) return;
    const CursorScope busy(crHourGlass);
    const TRect display = ImageCrop1->GetDisplayCropRect();
    const TCropInfo info = ImageCrop1->GetCropInfo();
    TRect crop = ImageCrop1->GetCropRect();

    // The crop picture: the crop rectangle of the working picture, inside the picture and at
    // least 1 x 1.
    if (working_.Width() <= 0 || working_.Height() <= 0) {
        page_.ThumbnailError();
        return;
    }
    TBitmap& source = working_.Bitmap();
    // The converted bitmap replaces the working picture's own, so later calls find 24 bits and
    // skip this step.
    if (source.PixelFormat() != pf24bit) {
        TBitmap converted;
        if (!core::BitmapToBitmap24(source, converted, false)) {
            page_.ThumbnailError();
            return;
        }
        source.Assign(&converted);
    }
    // Left and Top are limited first because the lower bounds of Right and Bottom depend on them.
    // In a picture 100 wide, a crop from 120 to 150 becomes 99 to 100, still one pixel wide.
    crop.Left = std::clamp(crop.Left, 0, source.Width() - 1);
    crop.Top = std::clamp(crop.Top, 0, source.Height() - 1);
    crop.Right = std::clamp(crop.Right, crop.Left + 1, source.Width());
    crop.Bottom = std::clamp(crop.Bottom, crop.Top + 1, source.Height());
    TBitmap cropped(crop.Width(), crop.Height(), pf24bit);
    cropped.Canvas().CopyRect(Rect(0, 0, crop.Width(), crop.Height()), source.Canvas(), crop);

    // Thumbnail A fitted to the selected slot (or to it turned), thumbnail B a quarter turned.
    const int slotW = std::max(1, selected->ImageMain->Picture().Width());
    const int slotH = std::max(1, selected->ImageMain->Picture().Height());
    // The size is worked out for the selected slot alone; duplicates reuse these thumbnails
    // unscaled. The slot sizes are at least 1, so an empty slot picture does not give a zero size.
    const TSize size = CropThumbnailSize(crop.Width(), crop.Height(), slotW, slotH, selected->Aspect);
    TPicture thumbA;
    thumbA.Bitmap().SetPixelFormat(pf24bit);
    thumbA.Bitmap().SetSize(size.cx, size.cy);
    // A result other than 0 is a failure.
    if (formats::SmoothDrawPicture(true, true, &thumbA.Bitmap(), cropped, nullptr,
                                   Rect(0, 0, size.cx, size.cy), 2) != 0) {
        page_.ThumbnailError();
        return;
    }
    TPicture thumbB;
    thumbB.Bitmap().Assign(&thumbA.Bitmap());
    bool turned = false;
    core::RotatePicture90(thumbB, true, turned);
    // If the turn did not take place, B is made a plain copy of A, so that a slot asking for the
    // turned version still gets a whole picture.
    if (!turned) thumbB.Bitmap().Assign(&thumbA.Bitmap());

    const bool centred = ports_.AutoSpacing && ports_.AutoSpacing();
    const std::string file = selected->FileName;
    for (TDropPanel* s : page_.SlotTable) {
        if (!SlotTakesCrop(s == selected, CBCropDup->Checked(), file, s->FileName)) continue;
        // The selected slot already has its crop from ImageDimensions. CropRect is copied from
        // there and not from the local crop, which has been limited to the picture above.
        if (s != selected) {
            s->Info.DisplayCropRect = display;
            s->Info.CropRect = selected->Info.CropRect;
            s->Info.CropInfo = info;
        }
        // From here on the selected slot is written too: this is how the panel's lock, check boxes
        // and edit records get into its Info.
        s->Info.AspectLocked = SBLockAspect->Down();
        s->Info.AspectFlipped = CBFlipAspect->Checked();
        s->Info.Mirrored = CBMirror->Checked();
        s->Info.Flipped = CBFlip->Checked();
        s->Info.Edits = edits_;
        s->Info.PreviousCropArea = ImageCrop1->SavedCropInfo;
        // The choice is made for each slot, since duplicates of one photo can sit in slots of
        // different Aspect.
        TBitmap& thumb =
            CropThumbnailTurned(crop.Width(), crop.Height(), s->Aspect) ? thumbB.Bitmap() : thumbA.Bitmap();
        // The new picture takes the size of the one it replaces, so repeated calls do not make the
        // slot's picture grow or shrink.
        const int w = std::max(1, s->ImageMain->Picture().Width());
        const int h = std::max(1, s->ImageMain->Picture().Height());
        TBitmap look(w, h, pf24bit);
        // White shows wherever the thumbnail does not cover the slot, as with an unlocked crop of
        // another shape.
        look.Canvas().Brush().SetColor(clWhite);
        look.Canvas().FillRect(Rect(0, 0, w, h));
        const TPoint at = CropThumbnailOffset(thumb.Width(), thumb.Height(), w, h, centred);
        look.Canvas().Draw(at.X, at.Y, &thumb);
        s->ImageMain->Picture().SetGraphic(&look);
        s->ImageSourceSmall.SetGraphic(&look);
        s->RefreshLook();
    }
}

}  // namespace publishing
