// colour_adjust_undo.cpp — the colour editor's applied states: Apply (whole picture or through
// the region), the undo store with Undo, Redo and Revert, "Accept " with its question about an
// unapplied region, the close question, the layout kept at close and the full-size refresh the
// batch and print callers use.
#include <cmath>

#include "controls/help/help_tips_window.h"
#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "core/base/program_globals.h"
#include "core/files/folder_commands.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_controls.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/colour_ui/region_panel.h"
#include "editing/undo/undo_store.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

// The hourglass for the length of a scope.
struct BusyCursor {
    // The member initialiser runs before the constructor body, so this holds the cursor from
    // before the hourglass. A nested scope saves the hourglass itself and puts it back, and the
    // outermost one restores the user's cursor.
    TCursor saved = Screen->Cursor();
    BusyCursor() { Screen->SetCursor(crHourGlass); }
    ~BusyCursor() { Screen->SetCursor(saved); }
};

// The window disabled while one of its operations runs, so no second one starts.
struct Disabled {
    TFColorAdjust& form;
    explicit Disabled(TFColorAdjust& f) : form(f) { form.SetEnabled(false); }
    // Declared first in its click handler, this guard is destroyed last, on early returns too. A
    // pass still counted in ColorPass.Busy at that moment is asked to stop.
    ~Disabled() {
        form.SetEnabled(true);
        if (ColorPass.Busy > 0) ColorPass.StopRequested = true;
    }
};

}  // namespace

// Needs undoBase_ to be set already, because the store is made from it here. Calling it again
// replaces the store, while the buttons are reused and get their places, captions and enabled
// states afresh.
void TFColorAdjust::BuildUndoButtons() {
    undo_ = std::make_unique<TUndoStore>(undoBase_);
    TPanel* p = PBottom;
    auto button = [&](TButton*& b, const char* name, const char* caption, const char* hint, int l, int t) {
        if (!b) b = NewControl<TButton>(this, p, name, l, t, 86, 24);
        b->SetBounds(l, t, 86, 24);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetShowHint(true);
    };
    // The applied states beside the tone sliders; leaving the window at the bottom.
    button(BApply, "BApply", "Apply", "Apply current adjustments and continue to make more", 26, 146);
    button(BUndo, "BUndo", "Undo", "Undo last adjustments", 116, 146);
    button(BRedo, "BRedo", "Redo", "Redo last adjustments", 206, 146);
    button(BRevert, "BRevert", "Revert", "Undo ALL changes", 116, 172);
    button(BAccept, "BAccept", "Accept ", "Accept changes and RETURN to main program window", 256, 287);
    button(BCancel, "BCancel", "Cancel", "Quit without keeping the changes", 342, 287);
    BAccept->Font().SetStyle(fsBold);
    BUndo->SetEnabled(false);
    BRedo->SetEnabled(false);
    BRevert->SetEnabled(false);
    BApply->OnClick = [this](TObject*) { ApplyClick(); };
    BUndo->OnClick = [this](TObject*) { UndoClick(); };
    BRedo->OnClick = [this](TObject*) { RedoClick(); };
    BRevert->OnClick = [this](TObject*) { RevertClick(); };
    BAccept->OnClick = [this](TObject*) { AcceptClick(); };
    BCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };

    // Setting key to 0 swallows Escape so that no control handles it as well. A modal window
    // leaves through its result, which FormCloseQuery may still refuse; a non-modal one has no
    // modal loop to end and closes directly.
    OnKeyPress = [this](TObject*, char& key) {
        if (key != 27) return;
        key = 0;
        if (Modal())
            SetModalResult(mrCancel);
        else
            Close();
    };
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = FormCloseQuery(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

// Dereferences undo_, so it must not be called before BuildUndoButtons has made the store.
const TUndoStore& TFColorAdjust::UndoStore() const {
    return *undo_;
}

// ---- The undo store -------------------------------------------------------------------------------

void TFColorAdjust::SaveUndoState(bool regionFlag, bool after) {
    // Stores one picture as an undo state. For a region that is regionWorking_, whatever the value
    // of after; for the whole picture it is working_ before an Apply and zoomResult_ after it. A
    // failed save is reported but not returned, so the caller carries on and the buttons are still
    // refreshed.
    BusyCursor busy;
    TBitmap& picture = regionFlag ? *regionWorking_ : after ? *zoomResult_ : *working_;
    if (!undo_->Save(picture))
        core::AskMessageDlg("Out of disk space in your TEMP folder:\r\r" + core::GetTempFolder() +
                                "\r\rPlease clean up that drive to recover some disk space.",
                            core::mtError, core::mbOK);
    // The region kinds draw from a copy source derived from regionWorking_, so it is made again
    // and a render is queued for it.
    if (regionFlag) {
        RebuildCopySource();
        RequestForcedRender();
    }
    UpdateUndoButtons();
}

// Loads a neighbouring state, step -1 for undo and +1 for redo, straight into the working picture
// of the current kind. The pictures on screen are derived from that one, so they are rebuilt
// afterwards. On failure the views are left alone and the user is told; the buttons are refreshed
// either way.
void TFColorAdjust::LoadUndoState(bool regionFlag, int step) {
    BusyCursor busy;
    TBitmap& target = regionFlag ? *regionWorking_ : *working_;
    if (undo_->Load(step, target)) {
        HideOutline();
        if (regionFlag) {
            // The views follow the region's working copy, which the working copy mirrors here.
            RebuildFromRegionWorking();
            // Order matters: zoomSource_ and smallSource_ must already be rebuilt, since the copy
            // source, the shown result and the small preview are all filled from them.
            copySource_->Assign(zoomSource_.get());
            zoomResult_->Assign(copySource_.get());
            previewSource_->Assign(smallSource_.get());
            RequestForcedRender();
        } else {
            RebuildViews();
            zoomResult_->Assign(zoomSource_.get());
            RequestForcedRender();
        }
        // The forced render is a posted message, so this shows the loaded state without waiting
        // for it.
        ZoomImage1->Repaint();
    } else {
        core::AskMessageDlg("ERROR in Undo/ReDo operation. Last Undo/ReDo operation can not be performed.",
                            core::mtError, core::mbOK);
    }
    UpdateUndoButtons();
}

// The store gets the present button states and may change them, so callers set BUndo and BRedo to
// their expected values first and the store has the last word.
void TFColorAdjust::UpdateUndoButtons() {
    bool undo = BUndo->Enabled(), redo = BRedo->Enabled();
    undo_->UpdateButtons(undo, redo);
    BUndo->SetEnabled(undo);
    BRedo->SetEnabled(redo);
}

// ---- Apply ----------------------------------------------------------------------------------------

void TFColorAdjust::ApplyClick() {
    // Tested before ApplyAdjustments enables Undo, so a first Apply gives no hint; it appears once
    // there is an earlier state to go back to.
    if (BUndo->Enabled())
        controls::ShowNoviceHint(
            0, 1, 106, [](TObject*) { controls::ShowHelpTip(false, "MultipleColorAdjustments"); }, this,
            "When APPLYing several sets of adjustments, you can lose quality. The quality you lose is very "
            "minor and you would need a keen eye to detect the loss.\r\rEach APPLY works on the result of "
            "the one before, so small rounding losses add up.\r\rNOTE: To help you perform your adjustments "
            "in one shot, you can change the order of processing by clicking on the \"Order of "
            "Processing\" panel.");
    Disabled off(*this);
    ApplyAdjustments(CBRegionType->ItemIndex());
}

// Renders the whole of working_ with the current settings into zoomResult_ at 100 %, in a pass
// that isn't interrupted. It moves the zoom slider to 1 and leaves it there, so a caller that
// wants the old zoom must read it beforehand.
void TFColorAdjust::RenderFullSizeNow() {
    if (zoomFactor_ != 1 || zoomSource_->Width() != working_->Width()) {
        // A counter and not a flag, so that nested sections work; every increment needs its
        // matching decrement.
        ++requestSuppress_;
        CTBZoom1->SetctbPosition(1);
        SetZoomLevel(1, false);
        --requestSuppress_;
    }
    TColorPassInput in = PassInput(pmUninterrupted, 0);
    in.FullSize = true;
    // An empty region makes the pass cover the whole picture, even if PassInput filled one in.
    in.Region = TRegionStuff{};
    in.FullSource = working_.get();
    TBitmap result;
    in.FullTarget = &result;
    TColorPassOutput out;
    RunOnePass(in, out);
    // Whichever branch runs, zoomResult_ ends with the dimensions of working_. A result of another
    // size, such as an empty one, is replaced by the unadjusted working copy.
    if (result.Width() == working_->Width() && result.Height() == working_->Height())
        zoomResult_->Assign(&result);
    else
        zoomResult_->Assign(working_.get());
}

// Carries out the current settings for good. The whole picture goes through working_, every other
// kind through regionWorking_ and the outline. Both paths store the state before and the state
// after, so Undo and Redo each have a picture to load, and both restore the zoom and scroll
// position found on entry.
void TFColorAdjust::ApplyAdjustments(int kind) {
    imageChanged_ = true;
    BRevert->SetEnabled(true);
    BUndo->SetEnabled(true);
    BRedo->SetEnabled(false);
    // Read before anything is rendered, because the work at 100 % moves the zoom.
    const int hScroll = ScrollBoxTiled1->HorzScrollPosition();
    const int vScroll = ScrollBoxTiled1->VertScrollPosition();
    const int zoomPosition = CTBZoom1->ctbPosition();
    HideOutline();
    if (kind == rkFullImage) {
        // After a previous save the store may already hold this very state; JustSaved keeps it
        // from being stored twice.
        if (!undo_->JustSaved()) SaveUndoState(false, false);
        RenderFullSizeNow();
        SaveUndoState(false, true);
        // zoomResult_ has to be stored and copied to working_ before the views are rebuilt,
        // because it is overwritten from zoomSource_ a few lines below and the full-size result
        // would be lost.
        working_->Assign(zoomResult_.get());
        // The zoom the user had, made again from the new working copy.
        ++requestSuppress_;
        CTBZoom1->SetctbPosition(zoomPosition);
        --requestSuppress_;
        RebuildViews();
        zoomResult_->Assign(zoomSource_.get());
        ZoomImage1->SetBitmap(zoomResult_.get());
        // Scroll positions are in pixels of the zoomed view, so they go back after the view has
        // its bitmap at the old zoom.
        ScrollBoxTiled1->SetHorzScrollPosition(hScroll);
        ScrollBoxTiled1->SetVertScrollPosition(vScroll);
        // The adjustments are now in the pixels. With the sliders left at, say, brightness 20, the
        // next render would add that 20 a second time. Remembering the defaults then keeps the
        // close question from seeing unapplied settings.
        ResetToDefaults(true);
        RememberSettings();
        ZoomImage1->Repaint();
        return;
    }
    if (!undo_->JustSaved()) SaveUndoState(true, false);
    // The region is carried out at 100 %, where its outline lies in picture space.
    if (zoomPosition != 1) {
        ++requestSuppress_;
        CTBZoom1->SetctbPosition(1);
        --requestSuppress_;
    }
    TColorPassInput in = PassInput(pmUninterrupted, 0);
    in.FullSize = true;
    in.FullSource = regionWorking_.get();
    TRegionStuffView view;
    view.fullWidth = regionWorking_->Width(), view.fullHeight = regionWorking_->Height();
    // Must be read after the slider has gone to 1, so that the outline is converted with the
    // factor for 100 %.
    view.z = RegionViewNow().z;
    in.Region = GetRegionStuff(region_, view);
    in.Region.SourcePicture = regionWorking_.get();
    TBitmap result;
    in.FullTarget = &result;
    TColorPassOutput out;
    RunOnePass(in, out);
    // A result of another size is dropped and regionWorking_ keeps its pixels.
    if (result.Width() == regionWorking_->Width() && result.Height() == regionWorking_->Height())
        regionWorking_->Assign(&result);
    if (zoomPosition != 1) {
        ++requestSuppress_;
        CTBZoom1->SetctbPosition(zoomPosition);
        --requestSuppress_;
    }
    RebuildFromRegionWorking();
    copySource_->Assign(zoomSource_.get());
    zoomResult_->Assign(copySource_.get());
    previewSource_->Assign(smallSource_.get());
    ScrollBoxTiled1->SetHorzScrollPosition(hScroll);
    ScrollBoxTiled1->SetVertScrollPosition(vScroll);
    // The region moves to the top-left of what the view shows, ready to be used again.
    if (region_.RegionHandle) {
        double s = ZoomImage1->GetScale();
        // A scale under 0.9 counts as 1, so the scroll position is then used undivided.
        if (s < 0.9) s = 1;
        const TRect box = region_.RegionHandle->Bounds();
        // Example: with scale 2, hScroll 300 and box.Left 500 the offset is -(500 - 150) = -350,
        // which puts the left edge at 150, the first column in view. A box at 100 gets +50 and
        // lands there too.
        region_.RegionHandle->Offset(-static_cast<int>(std::trunc(box.Left - hScroll / s)),
                                     -static_cast<int>(std::trunc(box.Top - vScroll / s)));
        // The outline has moved, so its box in picture coordinates is worked out again.
        region_.RegionBox = DisplayToPicture(region_.RegionHandle->Bounds(), RegionViewNow().z);
    }
    region_.CopyMoves = 0;
    SaveUndoState(true, true);
    // The sliders keep their values here, unlike after a whole-picture Apply, so the same settings
    // can go to the next region. Remembering them marks them as applied.
    RememberSettings();
    ZoomImage1->Repaint();
}

// ---- Undo, redo, revert ---------------------------------------------------------------------------

void TFColorAdjust::UndoClick() {
    Disabled off(*this);
    BRedo->SetEnabled(true);
    BUndo->SetEnabled(false);
    undo_->BeginUndo();
    const int kind = CBRegionType->ItemIndex();
    LoadUndoState(kind == rkAdjust || kind == rkCopy, -1);
    ResetToDefaults(true);
    RememberSettings();
}

// Leaves the sliders as they are, whereas Undo sets them to their defaults.
void TFColorAdjust::RedoClick() {
    Disabled off(*this);
    BRedo->SetEnabled(false);
    BUndo->SetEnabled(true);
    const int kind = CBRegionType->ItemIndex();
    LoadUndoState(kind == rkAdjust || kind == rkCopy, +1);
}

// Goes back to the picture in the revert file by way of an ordinary undo: the store takes the
// file, then one step back loads it. Answering anything but Yes leaves everything untouched.
void TFColorAdjust::RevertClick() {
    Disabled off(*this);
    if (core::AskYesNo(false, "Lose changes?",
                       "Do you wish to start all over and lose all the changes you have made?",
                       "You are about to get rid of all the changes you have made to your image.\r\rAre you "
                       "SURE you want to start over?",
                       core::mtConfirmation) != mrYes)
        return;
    undo_->Revert(RevertFileName());  // a failure shows with the undo below
    BRedo->SetEnabled(true);
    BUndo->SetEnabled(false);
    undo_->BeginUndo();
    const int kind = CBRegionType->ItemIndex();
    LoadUndoState(kind == rkAdjust || kind == rkCopy, -1);
    region_.CopyMoves = 0;
    ResetToDefaults(true);
    RememberSettings();
    // Repeated after the load, because the refresh inside LoadUndoState may have enabled a button
    // again.
    BUndo->SetEnabled(false);
    BRedo->SetEnabled(false);
}

// ---- Leaving --------------------------------------------------------------------------------------

void TFColorAdjust::AcceptClick() {
    ReleaseCursorClip();
    const int kind = CBRegionType->ItemIndex();
    if ((kind == rkAdjust || kind == rkCopy) && RegionApplyPending()) {
        int answer = 0;
        HideOutline();
        inKindChange_ = true;  // the combo keeps its kind while the question runs
        const bool go = ConfirmPendingRegion(kind, answer);
        inKindChange_ = false;
        if (!go) {
            if (ColorPass.Busy > 0) ColorPass.StopRequested = true;
            return;
        }
        PreviousValid = true;
        zoomResult_->Assign(working_.get());
        SetModalResult(mrOk);
        Hide();
    } else {
        PreviousValid = true;
        // mrOk is set before hiding so that FormCloseQuery lets the window go without asking.
        // Hiding comes before the full-size render, which then runs with the window out of the
        // way.
        SetModalResult(mrOk);
        Hide();
        if (kind == rkFullImage) {
            RenderFullSizeNow();
        } else {
            HideOutline();
            working_->Assign(regionWorking_.get());
            zoomResult_->Assign(working_.get());
        }
        GetSettings(PreviousSettings);
        // Sliders off their defaults count as a change even if Apply was never clicked, since the
        // render above has carried them out.
        if (!HasDefaultSettings()) imageChanged_ = true;
        RememberSettings();
    }
    if (ColorPass.Busy > 0) ColorPass.StopRequested = true;
}

bool TFColorAdjust::FormCloseQuery() {
    ReleaseCursorClip();
    if (ModalResult() == mrOk) return true;
    // A second close asked while the question is open (the modal check runs between messages)
    // waits for the answer to the first.
    if (closeQuestionOpen_) return false;
    // An enabled Undo counts too: applied adjustments are also lost when the window closes without
    // saving.
    if (!SettingsEqualRemembered() || RegionApplyPending() || BUndo->Enabled()) {
        const TModalResult asking = ModalResult();
        closeQuestionOpen_ = true;
        const int answer = core::ShowMultiAsk(
            "Image may have been edited...", "Do you wish to SAVE your changes?",
            "You probably made some image adjustments. If you do not save your changes now, you will lose "
            "your edits and the image will revert back to it's original state.",
            core::mtConfirmation, 3, "+&Save Changes|Save changes and exit window",
            "&Lose Changes|Lose changes and exit window",
            "-Stay In Editing &Window|DO NOT leave Adjusting window yet.");
        closeQuestionOpen_ = false;
        // The refused second close cleared the result this close ends with.
        if (Modal() && ModalResult() != asking && answer == 2) SetModalResult(asking);
        if (answer == 1) {
            AcceptClick();
            // AcceptClick returns nothing and may have been refused, so the modal result tells
            // whether it went through.
            return ModalResult() == mrOk || !Modal();
        }
        if (answer != 2) return false;
    }
    return true;
}

void TFColorAdjust::FormClose() {
    ReleaseCursorClip();
    // The layout is kept for the full-size preview alone; the small preview shrinks the window,
    // and storing that size would overwrite the user's larger one.
    if (CBFull->Checked()) {
        ColorAdjustPlacement.clientHeight = ClientHeight();
        ColorAdjustPlacement.clientWidth = ClientWidth();
        ColorAdjustPlacement.top = Top();
        ColorAdjustPlacement.left = Left();
    }
}

void TFColorAdjust::ReleaseCursorClip() {
    // The cursor is never confined to a rectangle here: the window system offers no clip to a
    // program, so there is nothing to remember or release.
}

void TFColorAdjust::RefreshFullPreview() {
    ++requestSuppress_;
    CTBZoom1->SetctbPosition(1);
    --requestSuppress_;
    SetZoomLevel(1, false);
    if (!CBFull->Checked()) {
        CBFull->SetChecked(true);  // its click renders
        // While loading_ is above zero the click is carried out here by hand, so the full-size
        // view is set up during loading as well.
        if (loading_ > 0) FullClick();
    } else {
        double marked = 0;
        // The first argument forces a render even when no setting has changed; the value returned
        // in marked is not used.
        RenderPreview(true, false, marked);
    }
    if (CBAutoTint->Checked()) AutoColorBalance();
    if (CBAuto->Checked()) AutoAdjust();
}

}  // namespace editing
