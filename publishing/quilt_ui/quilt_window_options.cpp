// quilt_window_options.cpp — the quilt window's options: the controls read into TQuiltOptions and
// set from them, Defaults, which controls the colour source and texture mode leave enabled, the
// size rules as the edits show them, and the zoom of the result.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "browser/list/cool_list_view.h"
#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/splitter.h"
#include "controls/xp/xp_group_box.h"
#include "core/ui/question_dialog.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/spin_edit.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/quilt_ui/quilt_window.h"

namespace publishing {

namespace {

constexpr const char* kTextureHint =
    "You have selected to Texturize the photo instead of standard quilting. You will need to select an image "
    "to "
    "use as your texture. Just click on one of the texture thumbnails on the right side panel.\r\rNOTE: "
    "Change "
    "the Quilt ROWS to produce a larger or smaller grain for the texture applied. The Quilt Rows will not "
    "appear until you have clicked \"Make Quilted Photo\"";
constexpr const char* kVarietyHint =
    "As you move the slider to the right, you will see more variety of images in the quilted photo.\r\rBy "
    "adding variety, you are also lowering the final quality because now different images are chosen instead "
    "of the image that was the best match.\r\rNOTE: You can get more quality by using the \"Add Source "
    "Colors\" and \"Add Source Brightness\" controls.";

// Empty or non-numeric text counts as 0 and "12x" as 12, so reading the options halfway through
// typing does not throw.
int EditNumber(const TEdit* edit) {
    return std::atoi(edit->Text().c_str());
}

// Leaves an edit alone when it already shows the value, so the field being typed in is not
// rewritten under the cursor. "300" stays as it is for 300, while "0300" is replaced.
void SetTextIfChanged(TEdit* edit, int value) {
    const std::string text = std::to_string(value);
    if (edit->Text() != text) edit->SetText(text);
}

}  // namespace

// Depends on nothing but its argument, and is shared by ApplyControlStates, which enables controls
// by it, and Options, which drops disallowed choices by it. A folder of images with textures
// ticked gives textures and invert, but no variety, mirror, panning, shape, dither or cheats.
TQuiltControlStates QuiltControlStatesFor(const TQuiltControlChoices& choices) {
    const bool folder = choices.colourSource == kQuiltFolderOfImages;
    const bool letters = choices.colourSource == kQuiltTypewriterLetters;
    // Letters win over a ticked texture box: the box is ignored, so dither and cheats stay
    // available and invert does not.
    const bool texturize = choices.texturize && !letters;
    const bool varietyChecked = choices.varietyChecked, panningChecked = choices.panningChecked;
    TQuiltControlStates s;
    s.variety = folder && !texturize;
    s.varietySlider = s.variety && varietyChecked;
    s.mirror = folder && !texturize;
    s.panning = folder && !texturize;
    s.panSlider = s.panning && panningChecked;
    s.textures = !letters;
    s.shape = !letters && !texturize;
    s.dither = !texturize;
    s.cheats = !texturize;
    s.invert = texturize;
    return s;
}

// Several handlers write to controls that have handlers of their own. The counters settingUp_ and
// sizing_ keep those from acting on changes the code makes itself.
void TFZarnellQuilt::WireEvents() {
    BMake->OnClick = [this](TObject*) { MakeClick(); };
    SBSave->OnClick = [this](TObject*) { SaveClick(); };
    BDefault->OnClick = [this](TObject*) { DefaultClick(); };
    SBHelp->OnClick = [](TObject*) { controls::ShowHelpTip(false, "photoquilt"); };
    CBTextures->OnClick = [this](TObject*) { TexturesClick(); };
    CBColors->OnChange = [this](TObject*) { ColorsChange(); };
    CBUnique->OnClick = [this](TObject*) { UniqueClick(); };
    CBPanning->OnClick = [this](TObject*) { PanningClick(); };
    EWidth->OnChange = [this](TObject*) { SizeChanged(TQuiltSizeChange::Width); };
    EHeight->OnChange = [this](TObject*) { SizeChanged(TQuiltSizeChange::Height); };
    // Rows, shape and the aspect box count as a change of height, so they go through the same
    // sizing as a newly typed height.
    SERows->OnChange = [this](TObject*) { SizeChanged(TQuiltSizeChange::Height); };
    RGShape->OnClick = [this](TObject*) { SizeChanged(TQuiltSizeChange::Height); };
    CBAspect->OnClick = [this](TObject*) { SizeChanged(TQuiltSizeChange::Height); };
    CTBZoom1->ctbOnPosition = [this](TObject*) { ZoomChanged(); };
    BBrowse->OnClick = [this](TObject*) { BrowseClick(); };
    BParent->OnClick = [this](TObject*) { ParentFolderClick(); };
    BRefresh->OnClick = [this](TObject*) { RefreshClick(); };
    BExplore->OnClick = [this](TObject*) { ExploreClick(); };
    SplitterResult->OnCanResize = [this](TObject*, int& newSize, bool& accept) {
        // The splitter sizes the browser on its right; the result keeps its minimum.
        const int room = ClientWidth() - PLeft->Width() - SplitterResult->Width() - newSize;
        // newSize is the width the browser would get. With a client width of 1000, a left panel of
        // 250, a splitter of 6 and a newSize of 460, 284 pixels remain, which is below the minimum
        // of 290, so the move is refused. The relayout is posted so that it runs after the
        // splitter has finished with this event.
        if (room < kQuiltResultMinimumWidth) {
            accept = false;
            PostMessage(this, WM_QUILT_RELAYOUT);
        }
    };
    BuildBrowserEvents();
}

std::vector<TControl*> TFZarnellQuilt::CheatControls() const {
    return {CBFilter, CTBFilter, CTBColorVal, CBUseLumens, CTBLumens, CTBLumenVal};
}

TQuiltOptions TFZarnellQuilt::Options() const {
    // What counts is what the colour source and texture mode allow, not the enabled state: the
    // panels are disabled while a quilt is made.
    const TQuiltControlStates allowed = QuiltControlStatesFor({.colourSource = CBColors->ItemIndex(),
                                                               .texturize = CBTextures->Checked(),
                                                               .varietyChecked = CBUnique->Checked(),
                                                               .panningChecked = CBPanning->Checked()});
    TQuiltOptions o;
    o.rows = SERows->Value();
    o.rowsMinimum = rowsMinimum_;
    o.width = EditNumber(EWidth);
    o.height = EditNumber(EHeight);
    o.keepAspect = CBAspect->Checked();
    // An item index is -1 when nothing is selected; that is read as the first choice.
    o.shape = std::max(0, RGShape->ItemIndex());
    o.colourSource = std::max(0, CBColors->ItemIndex());
    o.blackAndWhite = CBBlackWhite->Checked();
    // A ticked box that the present mode does not allow counts as off here, yet keeps its tick for
    // when the mode allows it again.
    o.dither = CBDither->Checked() && allowed.dither;
    o.variety = CBUnique->Checked() && allowed.variety;
    o.varietyLevel = CTBUnique->ctbPosition();
    o.texturize = CBTextures->Checked() && allowed.textures;
    o.invert = CBInvert->Checked();
    o.textureColour = CTBTextureColor->ctbPosition();
    o.textureStrength = CTBTextureLumens->ctbPosition();
    o.mirror = CBMirror->Checked() && allowed.mirror;
    o.panning = CBPanning->Checked() && allowed.panning;
    o.panPosition = CTBPan->ctbPosition();
    o.frame = std::max(0, CBFrame->ItemIndex());
    o.solidColours = CBSolid->Checked();
    o.addColours = CBFilter->Checked();
    o.colourStrength = CTBFilter->ctbPosition();
    // The slider ranges travel with the positions, so the options carry the scale each strength is
    // measured on. ApplyOptions does not write the ranges back.
    o.colourStrengthMinimum = CTBFilter->ctbMin();
    o.colourStrengthMaximum = CTBFilter->ctbMax();
    o.colourAccuracy = CTBColorVal->ctbPosition();
    o.colourAccuracyMaximum = CTBColorVal->ctbMax();
    o.addBrightness = CBUseLumens->Checked();
    o.brightnessStrength = CTBLumens->ctbPosition();
    o.brightnessStrengthMinimum = CTBLumens->ctbMin();
    o.brightnessStrengthMaximum = CTBLumens->ctbMax();
    o.brightnessAccuracy = CTBLumenVal->ctbPosition();
    o.brightnessAccuracyMaximum = CTBLumenVal->ctbMax();
    return o;
}

// Writes the options into the controls with both counters raised, so that no handler works on a
// half-filled set. Enabled states and sizes are then worked out once, from the complete set.
void TFZarnellQuilt::ApplyOptions(const TQuiltOptions& o) {
    ++settingUp_;
    ++sizing_;
    rowsMinimum_ = o.rowsMinimum;
    // The limits go in before the value, so that the new row count meets the new range and not the
    // old one. Texture mode has a maximum of its own.
    SERows->SetMinValue(o.rowsMinimum);
    SERows->SetMaxValue(o.texturize ? kQuiltTextureRowsMaximum : kQuiltRowsMaximum);
    SERows->SetValue(o.rows);
    EWidth->SetText(std::to_string(o.width));
    EHeight->SetText(std::to_string(o.height));
    CBAspect->SetChecked(o.keepAspect);
    RGShape->SetItemIndex(o.shape);
    CBColors->SetItemIndex(o.colourSource);
    CBBlackWhite->SetChecked(o.blackAndWhite);
    CBDither->SetChecked(o.dither);
    CBUnique->SetChecked(o.variety);
    CTBUnique->SetctbPosition(o.varietyLevel);
    CBTextures->SetChecked(o.texturize);
    CBInvert->SetChecked(o.invert);
    CTBTextureColor->SetctbPosition(o.textureColour);
    CTBTextureLumens->SetctbPosition(o.textureStrength);
    CBMirror->SetChecked(o.mirror);
    CBPanning->SetChecked(o.panning);
    CTBPan->SetctbPosition(o.panPosition);
    CBFrame->SetItemIndex(o.frame);
    CBSolid->SetChecked(o.solidColours);
    CBFilter->SetChecked(o.addColours);
    CTBFilter->SetctbPosition(o.colourStrength);
    CTBColorVal->SetctbPosition(o.colourAccuracy);
    CBUseLumens->SetChecked(o.addBrightness);
    CTBLumens->SetctbPosition(o.brightnessStrength);
    CTBLumenVal->SetctbPosition(o.brightnessAccuracy);
    // The counters must be down again before SizeChanged below, which returns at once while
    // sizing_ is above zero.
    --sizing_;
    --settingUp_;
    ApplyControlStates();
    // Set outright because SizeChanged leaves the flag alone when a caller further up still holds
    // settingUp_.
    sourceChanged_ = true;
    SizeChanged(TQuiltSizeChange::Height);
}

// Leaves texture mode by hand: the box is cleared under settingUp_, so TexturesClick neither
// switches the mode nor shows its hint, and the folder controls take the place of the texture
// list. ApplyOptions then fills in the defaults.
void TFZarnellQuilt::DefaultClick() {
    if (CBTextures->Checked()) {
        ++settingUp_;
        CBTextures->SetChecked(false);
        --settingUp_;
        CoolListView2->SetVisible(false);
        PFolderBar->SetVisible(true);
        PFolders->SetVisible(true);
    }
    ApplyOptions(QuiltDefaultOptions());
    CTBZoom1->SetctbPosition(1);
    CBAutoZoom->SetChecked(true);
    ZoomChanged();
}

// Changes only whether controls are enabled, not their ticks or positions, so a choice survives a
// spell in a mode that rules it out.
void TFZarnellQuilt::ApplyControlStates() {
    const TQuiltControlStates s = QuiltControlStatesFor({.colourSource = CBColors->ItemIndex(),
                                                         .texturize = CBTextures->Checked(),
                                                         .varietyChecked = CBUnique->Checked(),
                                                         .panningChecked = CBPanning->Checked()});
    CBUnique->SetEnabled(s.variety);
    CTBUnique->SetEnabled(s.varietySlider);
    CBMirror->SetEnabled(s.mirror);
    CBPanning->SetEnabled(s.panning);
    CTBPan->SetEnabled(s.panSlider);
    CBTextures->SetEnabled(s.textures);
    RGShape->SetEnabled(s.shape);
    CBDither->SetEnabled(s.dither);
    for (TControl* c : CheatControls()) c->SetEnabled(s.cheats);
    CBInvert->SetEnabled(s.invert);
    CTBTextureColor->SetEnabled(s.invert);
    CTBTextureLumens->SetEnabled(s.invert);
}

void TFZarnellQuilt::TexturesClick() {
    if (settingUp_) return;
    SetTextureMode(CBTextures->Checked());
    controls::ShowNoviceHint(0, 0, 56, {}, this, kTextureHint);
}

// Starts from the current options, lets SetQuiltTextureMode adjust them for the mode and writes
// them back, so unrelated settings carry over. The folder controls and the texture list swap
// places.
void TFZarnellQuilt::SetTextureMode(bool on) {
    TQuiltOptions o = Options();
    o.texturize = on;
    SetQuiltTextureMode(o, on);
    PFolderBar->SetVisible(!on);
    PFolders->SetVisible(!on);
    CoolListView2->SetVisible(on);
    // The textures are listed before ApplyOptions, because the sizing at its end asks for the
    // texture's size.
    if (on) ListTextures();
    ApplyOptions(o);
    // The last build belongs to the other mode, so its folder is forgotten and cannot match the
    // next one.
    library_->ClearLastBuildFolder();
}

void TFZarnellQuilt::ColorsChange() {
    if (settingUp_) return;
    // Letters and textures exclude each other. The box is cleared under settingUp_ and the mode
    // switched by a direct call, which spares the user the texture hint that TexturesClick would
    // show.
    if (CBColors->ItemIndex() == kQuiltTypewriterLetters && CBTextures->Checked()) {
        ++settingUp_;
        CBTextures->SetChecked(false);
        --settingUp_;
        SetTextureMode(false);
    }
    ApplyControlStates();
    // Coming back to a folder of images forgets the last build folder, so that the next quilt does
    // not rely on it.
    if (CBColors->ItemIndex() == kQuiltFolderOfImages) library_->ClearLastBuildFolder();
    sourceChanged_ = true;
    SizeChanged(TQuiltSizeChange::Height);
}

void TFZarnellQuilt::UniqueClick() {
    if (settingUp_) return;
    // The tick decides whether the variety slider is enabled, so the states are worked out again.
    ApplyControlStates();
    controls::ShowNoviceHint(1, 0, 55, {}, this, kVarietyHint);
}

void TFZarnellQuilt::PanningClick() {
    if (settingUp_) return;
    ApplyControlStates();
}

// Works out the desired size, the patch and the actual size from the controls, and puts the
// desired size back into both edits. The argument tells which side the user changed, so that the
// other can follow it.
void TFZarnellQuilt::SizeChanged(TQuiltSizeChange changed) {
    // Writing to the edits below fires their OnChange, which leads back here. The counter ends
    // that nested call before it can treat the computed side as typed.
    if (sizing_ > 0) return;
    ++sizing_;
    int textureWidth = 0, textureHeight = 0;
    if (CBTextures->Checked()) TextureSize(textureWidth, textureHeight);
    const TQuiltSizing sizing =
        QuiltSizingFor(Options(), changed, source_->Width(), source_->Height(), textureWidth, textureHeight);
    if (sizing.limited) core::AskMessageDlg(kQuiltSizeLimitText, core::mtInformation, core::mbOK);
    SetTextIfChanged(EWidth, sizing.desired.width);
    SetTextIfChanged(EHeight, sizing.desired.height);
    patch_ = sizing.patch;
    // The actual size is made of whole patches and can be smaller than the desired one. With 10
    // rows, a height of 300 and a desired width of 375, patches are 42 x 30; 375 / 42 leaves 8
    // whole columns, so the quilt is 336 x 300.
    actual_ = sizing.actual;
    LDimensionsX->SetCaption(std::to_string(actual_.width));
    LDimensionsY->SetCaption(std::to_string(actual_.height));
    // During setup the flag is left to the caller; ApplyOptions sets it itself.
    if (!settingUp_) sourceChanged_ = true;
    --sizing_;
}

void TFZarnellQuilt::ZoomChanged() {
    const int code = QuiltZoomCode(CTBZoom1->ctbPosition());
    ZoomImage1->SetziZoomFactor(static_cast<TziZoomFactor>(code));
    const double scale = controls::ZoomScaleOf(code);
    // Rounds to the nearest whole percent, with halves going to the even number in the default
    // rounding mode: a scale of 0.125 would read 12%.
    LMagnify->SetCaption(std::to_string(static_cast<int>(std::nearbyint(scale * 100))) + "%");
    // Centred in the box on each axis that needs no scroll bar.
    const int left = std::max(0, (ScrollBox1->ClientWidth() - ZoomImage1->Width()) / 2);
    const int top = std::max(0, (ScrollBox1->ClientHeight() - ZoomImage1->Height()) / 2);
    // A child's position in a scroll box moves with the scrolling, so an image without a margin is
    // placed at minus the scroll position. A client width of 400 puts a 300 wide image at 50; a
    // 600 wide one has no margin and, scrolled by 120, sits at -120.
    ZoomImage1->SetLeft(left - (left > 0 ? 0 : ScrollBox1->HorzScrollPosition()));
    ZoomImage1->SetTop(top - (top > 0 ? 0 : ScrollBox1->VertScrollPosition()));
    ScrollBox1->UpdateScrollRange();
}

// Climbs from the smallest zoom and steps back one position at the first that overflows the box.
// If position 5 is the first too large, 4 is kept; if none overflows, the loop ends at the
// maximum. This relies on the image growing with the position.
void TFZarnellQuilt::AutoZoom() {
    const int minimum = CTBZoom1->ctbMin();
    for (int position = minimum; position <= CTBZoom1->ctbMax(); ++position) {
        CTBZoom1->SetctbPosition(position);
        ZoomChanged();
        // The box's scroll bars follow the view's size only once its resize has been handled:
        // the sizes themselves tell.
        const bool scrolls = ZoomImage1->Width() > ScrollBox1->ClientWidth() ||
                             ZoomImage1->Height() > ScrollBox1->ClientHeight();
        if (scrolls || ScrollBox1->ScrollBarVisible()) {
            // When even the smallest zoom overflows, the limit keeps the slider at its minimum.
            // ZoomChanged then has to run again, since the image still has the size that was too
            // large.
            CTBZoom1->SetctbPosition(std::max(minimum, position - 1));
            ZoomChanged();
            return;
        }
    }
}

}  // namespace publishing
