// overlay_window_logo.cpp — the overlay editor's image overlays (the logo, its preview and its box
// at 100 %), the aspect lock, the strength sliders and their link, feathering and the quick
// alignments.
#include <algorithm>

#include "controls/crop/image_crop.h"
#include "controls/hints/novice_hints.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_tabs.h"
#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/files/folder_commands.h"
#include "core/pictures/picture_display.h"
#include "core/ui/question_dialog.h"
#include "editing/overlays/overlay_editor_rules.h"
#include "editing/overlays/overlay_styles.h"
#include "editing/overlays_ui/overlay_window.h"
#include "formats/raster/picture_drawing.h"
#include "platform/os/special_folders.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// The folder the logo browser starts in after its first use.
std::string& LastLogoFolder() {
    // The string is constructed on the first call and then shared by every window until the
    // program ends. It starts out empty, and BrowseLogoClick uses startFolder_ for as long as it
    // stays empty.
    static std::string folder;
    return folder;
}

}  // namespace

// Switches the current overlay between text and image. The panels and enabled states follow the
// check box even while busy_ is raised, so code that sets the controls itself still gets the right
// layout. The record, the tab caption and the picture change only when nothing is busy and an
// overlay is selected.
void TFZarnellText::LogoClick() {
    const bool image = CBLogo->Checked();
    PImage->SetVisible(image);
    PText->SetVisible(!image);
    CBTextOverflow->SetVisible(!image);
    if (!image) CBAspect->SetChecked(false);
    UpdateEnabledStates();
    if (busy_ > 0 || current_ < 0) return;
    Rec().UseLogo = image;
    logoWidth_ = image ? Rec().LogoWidth : 10;
    logoHeight_ = image ? Rec().LogoHeight : 10;
    // ApplyLocation returns at once for an image overlay, so this call moves the box only when the
    // overlay has just become text again.
    ApplyLocation();
    TabText1->Tabs().Put(current_, OverlayTabCaption(current_ + 1, Rec()));
    RefreshLogoPreview();
    UpdateLogoLabels();
    RenderOverlays(false, false);
}

void TFZarnellText::BrowseLogoClick() {
    if (current_ < 0) return;
    TOpenDialog dialog(this);
    dialog.Title = "Select OVERLAY image and then click \"OPEN\"";
    dialog.InitialDir = LastLogoFolder().empty() ? startFolder_ : LastLogoFolder();
    dialog.Filter = GraphicFilter(GraphicClassOf<TGraphic>());
    if (!dialog.Execute()) return;
    // Stored before the image is loaded, so the folder is kept even when the chosen file then
    // fails to load.
    LastLogoFolder() = dialog.InitialDir;
    TBitmap logo;
    if (!LoadOverlayLogo(dialog.FileName, logo)) {
        core::ShowImageTooLargeError();
        PImageLogoX->SetVisible(false);
        return;
    }
    // While busy_ is raised, handlers such as StrengthChanged and FeatherChanged return early if
    // these assignments set them off. The picture is then drawn once, at the end, with all the new
    // values in place.
    ++busy_;
    ELogo->SetText(dialog.FileName);
    logoWidth_ = logo.Width();
    logoHeight_ = logo.Height();
    TAdjustText& o = Rec();
    o.LogoFile = dialog.FileName;
    o.LogoWidth = logoWidth_;
    o.LogoHeight = logoHeight_;
    CBAspect->SetChecked(true);
    // The cast keeps the division in floating point: a 300 x 200 logo gives 1.5, where integer
    // division would give 1.
    for (controls::TImageCrop* c : {ImageCrop1, ImageCrop2}) c->SeticAspect(double(logoWidth_) / logoHeight_);
    const TSize fit =
        FitWithoutEnlarging(logoWidth_, logoHeight_, base_->Graphic()->Width(), base_->Graphic()->Height());
    SetCurrentBox(TRect(0, 0, fit.cx, fit.cy));
    CBUseTrans->SetChecked(false);
    CTBTolerance->SetctbPosition(0);
    CBFeather->SetItemIndex(0);
    CTBFeather->SetEnabled(false);
    CTBOpaque->SetctbPosition(0);
    // The second slider has to be set by hand here, because StrengthChanged does no mirroring
    // while busy_ is raised. With the main slider at 0, its linked partner belongs at
    // kStrengthMax.
    if (linked_) CTBOpaque2->SetctbPosition(kStrengthMax);
    UpdateEnabledStates();
    --busy_;
    RefreshLogoPreview();
    UpdateLogoLabels();
    RenderOverlays(false, false);
}

// Loads the logo named in the edit box again and draws a scaled copy of it. The prompt text in
// that box counts as no file. The flag shown becomes true only after a successful load, so every
// other path ends with the preview hidden and the Browse button in bold.
void TFZarnellText::RefreshLogoPreview() {
    const bool image = CBLogo->Checked();
    const std::string stored = ELogo->Text() == "Click the BROWSE button" ? "" : ELogo->Text();
    TBitmap logo;
    bool shown = false;
    if (image && logoWidth_ > 2 && logoHeight_ > 2 && !stored.empty()) {
        const std::string found = ResolveLogoFile(stored, startFolder_, os::ProgramDataFolder());
        // The file may turn up under another path than the stored one. The edit box then shows the
        // path found, but this method does not itself write that path to the record.
        if (!found.empty() && found != stored) ELogo->SetText(found);
        if (!found.empty()) {
            if (LoadOverlayLogo(found, logo)) {
                const int W = ImageLogo->Width(), H = ImageLogo->Height();
                // The smaller ratio makes the whole logo fit: in a 100 x 100 view a 400 x 200 logo
                // gets min(0.25, 0.5) = 0.25 and is drawn at 100 x 50. A logo smaller than the
                // view is enlarged. The lower limit of 1 keeps a very flat logo from being rounded
                // down to no height.
                const double s = std::min(double(W) / logo.Width(), double(H) / logo.Height());
                const int w = std::max(1, static_cast<int>(logo.Width() * s)),
                          h = std::max(1, static_cast<int>(logo.Height() * s));
                TBitmap scaled;
                scaled.SetPixelFormat(pf24bit);
                scaled.SetSize(w, h);
                formats::SmoothDrawPicture(true, false, &scaled, logo, nullptr, TRect(0, 0, w, h), 2);
                ImageLogo->Picture().Assign(&scaled);
                shown = true;
            } else {
                core::ShowImageTooLargeError();
            }
        }
    }
    PImageLogoX->SetVisible(shown);
    TFont font = BBrowse->Font();
    font.SetStyle(shown ? 0 : fsBold);
    BBrowse->Font().Assign(font);
}

void TFZarnellText::UpdateLogoLabels() {
    const bool chosen = CBLogo->Checked() && ELogo->Text() != "Click the BROWSE button" && logoWidth_ > 2;
    const TRect box = CurrentBox();
    BResize->SetEnabled(LogoBoxResizable(box, logoWidth_, logoHeight_, chosen));
    LWidthPerc->SetCaption(chosen ? LogoWidthPercent(box, logoWidth_) : "");
    LHeightPerc->SetCaption(chosen ? LogoHeightPercent(box, logoHeight_) : "");
}

// The message about a reduced size only informs. The box is replaced in either case, and the
// labels are refreshed after that because they are worked out from the current box.
void TFZarnellText::ResizeLogoBoxClick() {
    if (current_ < 0 || !base_ || !base_->Graphic()) return;
    const TLogoBox r = LogoBoxAt100(CurrentBox(), logoWidth_, logoHeight_, base_->Graphic()->Width(),
                                    base_->Graphic()->Height());
    if (r.reduced)
        core::AskMessageDlg(
            "The overlay image won't fit inside the main image unless it's reduced in size. The overlay "
            "image will "
            "be reduced in size enough to fit inside the main image. This means that the overlay image will "
            "NOT be "
            "set to 100% size.",
            core::mtInformation, core::mbOK);
    SetCurrentBox(r.box);
    UpdateLogoLabels();
    RenderOverlays(false, false);
}

// For an image the ratio comes from the logo's own size and not from the box, so a box that was
// stretched earlier does not pass on its distortion. For text the current box counts: 195 x 40
// gives 4.875. The ratio is 0 when the lock is off or the height is not positive.
void TFZarnellText::AspectClick() {
    double aspect = 0;
    if (CBAspect->Checked()) {
        const TRect box = CurrentBox();
        if (CBLogo->Checked() && logoHeight_ > 0)
            aspect = double(logoWidth_) / logoHeight_;
        else if (box.Height() > 0)
            aspect = double(box.Width()) / box.Height();
    }
    for (controls::TImageCrop* c : {ImageCrop1, ImageCrop2}) c->SeticAspect(aspect);
}

// While the sliders are linked, the second is the complement of the main one, kStrengthMax minus
// its position. The static flag stops a change event from that second slider, which would
// otherwise bring another hint and another render. No mirroring back is needed, since LinkClick
// disables the second slider while linked.
void TFZarnellText::StrengthChanged(bool main) {
    static bool linkedUpdate = false;
    if (busy_ > 0 || linkedUpdate) return;
    if (main && linked_) {
        linkedUpdate = true;
        CTBOpaque2->SetctbPosition(kStrengthMax - CTBOpaque->ctbPosition());
        linkedUpdate = false;
    }
    core::ShowStrengthSlidersHint(this);
    RenderOverlays(false, false);
}

void TFZarnellText::LinkClick() {
    linked_ = !linked_;
    CTBOpaque2->SetEnabled(!linked_);
    BLink->SetCaption(linked_ ? "Linked" : "Unlinked");
}

void TFZarnellText::FeatherChanged() {
    // Done before the busy_ check, so the slider is also right when code sets the list. Index 0 is
    // the choice without feathering.
    CTBFeather->SetEnabled(CBFeather->ItemIndex() > 0);
    if (busy_ > 0) return;
    ShowHint(89,
             "If you have selected a FEATHERING method, then you should use the FEATHER SLIDER to control "
             "just how "
             "much feathering gets done.",
             CTBFeather);
    RenderOverlays(false, false);
}

void TFZarnellText::LocationChanged() {
    if (busy_ > 0) return;
    refusedAlignment_ = -1;
    ApplyLocation();
    RenderOverlays(false, false);
}

// Applies the quick alignment to text overlays only; without a result, box and direction stay as
// they are. The direction goes into both the list and the record, so the two agree. Nothing is
// drawn here: LocationChanged and LogoClick both render afterwards.
void TFZarnellText::ApplyLocation() {
    if (current_ < 0 || CBLogo->Checked() || !base_ || !base_->Graphic()) return;
    const auto aligned = QuickAlignment(CBLocation->ItemIndex(), CurrentBox(), base_->Graphic()->Width(),
                                        base_->Graphic()->Height());
    if (!aligned) return;
    ++busy_;
    SetCurrentBox(aligned->box);
    CBDirection->SetItemIndex(aligned->direction);
    Rec().DirectionIndex = aligned->direction;
    --busy_;
}

}  // namespace editing
