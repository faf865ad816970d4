// colour_adjust_regions.cpp — the colour editor's region kinds: switching between whole-picture
// adjusting and the two region kinds with the questions about unapplied changes, the region
// panel with its events and its slide-in, moving the region, the flashing outline and applying.
#include <QThread>

#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_status_bar.h"
#include "core/desktop/display_metrics.h"
#include "core/ui/question_dialog.h"
#include "core/ui/window_helpers.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/colour_ui/color_picker.h"
#include "editing/colour_ui/region_copy_window.h"
#include "editing/colour_ui/region_panel.h"
#include "editing/regions/region_copy.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/color_dialog.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

namespace {

const char* const kScrollHint =
    "Click \"DRAW REGION\" to draw a region, OR, Drag IMAGE around to scroll around a large image.";
const char* const kDrawHintText =
    "HINT: You can draw normally, OR with the proper ALT key sequence, you can draw CIRCLES, or LINES or "
    "perfect "
    "HORIZONTAL / VERTICAL lines.";
const char* const kBlendNote =
    "NOTE: You can use the Blend Slider to blend the edges of the region so that you don't have a harsh "
    "change "
    "in the image.";

}  // namespace

// The status bar panel gets the text with each carriage return turned into a space, while the
// image's own hint keeps the breaks, so one string serves both places.
void TFColorAdjust::SetStatusHint(const std::string& text) {
    std::string shown = text;
    for (char& ch : shown)
        if (ch == '\r') ch = ' ';
    StatusBar1->Panels().Items(1)->SetText(shown);
    ZoomImage1->SetHint(text);
}

// Gathers the current display state in one value, built afresh on each call because the zoom, the
// copy size and the filter can change between calls. DrawModeChange and MoveRegion read only its
// z.
TRegionView TFColorAdjust::RegionViewNow() const {
    TRegionView v;
    v.z = RegionZoomFor(zoomFactor_ < 1, zoomFactor_);
    v.viewScale = ZoomImage1->GetScale();
    v.copyPercent = CopySizePercentNow();
    v.filterName = CopyMaskFilterName(resizeFilter_);
    return v;
}

// ---- The panel ------------------------------------------------------------------------------------

void TFColorAdjust::CreateRegionPanel() {
    // The panel and its handlers are made once, and later calls return here. CreateCopyWindow runs
    // at the end of the same first call, which is why ShowRegionPanel can use RegionCopy straight
    // after calling this method.
    if (RegionPanel) return;
    RegionPanel = new TFZarnellRegion(this);
    TFZarnellRegion* p = RegionPanel;
    p->PRegionFill->SetColor(region_.FloodFillColor);
    // A value of 1 opens a quiet stretch and any other value closes it. requestSuppress_ is a
    // counter, so the calls must come in pairs. RequestForcedRender does nothing while the count
    // is above zero, so with nested stretches only the outermost close asks for a render.
    p->OnUpdating = [this](int v) {
        if (v == 1) {
            ++requestSuppress_;
        } else {
            --requestSuppress_;
            RequestForcedRender();
        }
    };
    p->OnFeatherChange = [this](int v) {
        region_.FeatherWidth = v;
        RequestRender();
    };
    p->OnFeatherMaxChange = [this](int) { RequestForcedRender(); };
    p->OnDrawModeChange = [this](int m) { DrawModeChange(m); };
    p->OnBlendChange = [this](int i) {
        region_.BlendDirection = static_cast<TBlendDirection>(i);
        // The edge map depends on the blend direction, so with a region present it is worked out
        // again from the existing mask, together with the pixel count. Without a region or mask
        // only the direction is stored.
        if (region_.RegionHandle && !region_.SizedMask.Empty()) {
            const TScanRegion r = MaskToRegion(region_.SizedMask);
            region_.RegionPixelCount =
                CalculateEdgeBoundaries(r, region_.SizedMask, region_.BlendDirection, region_.EdgeMap)
                    .pixelCount;
        }
        RequestRender();
    };
    p->OnReverseChange = [this](bool on) {
        region_.ReverseRegion = on;
        // The flag is stored even without a region. The explanation appears only when no quiet
        // stretch is open, so settings changed between the OnUpdating calls do not bring up a
        // dialog.
        if (!region_.RegionHandle && requestSuppress_ == 0)
            core::AskMessageDlg(
                "You need to draw a region FIRST. Then that region will be FLIPPED so that what is IN the "
                "region "
                "will be considered OUT of the region.\r\rThis is handy for applying color changes to most "
                "of the "
                "image, while all you do is draw around the portion that you do NOT want affected.",
                core::mtInformation, core::mbOK);
        RestoreDrawingLayer();
        RequestForcedRender();
    };
    // Only the flag changes here; RegionTimerTick reads it on its next tick.
    p->OnFlashChange = [this](bool on) { region_.FlashOutline = on; };
    p->OnDrawClick = [this](bool down) { SetDrawingArmed(down); };
    // The first number is MoveRegion's direction code: 0 up, 1 down, 2 left, 3 right. The second
    // is the distance, one display pixel per event.
    p->OnMoveUp = [this] { MoveRegion(0, 1); };
    p->OnMoveDown = [this] { MoveRegion(1, 1); };
    p->OnMoveLeft = [this] { MoveRegion(2, 1); };
    p->OnMoveRight = [this] { MoveRegion(3, 1); };
    p->OnMoveUpperLeft = [this] {
        // The outline is drawn by inverting pixels, so it has to be taken off while the region
        // still lies where it was drawn. Hiding it after the move would invert other pixels and
        // leave the old frame behind.
        HideOutline();
        MoveRegionToUpperLeft();
        ToggleOutline();
        RequestForcedRender();
    };
    p->OnFloodColorClick = [this] {
        TColorDialog dialog(this);
        dialog.SetColor(region_.FloodFillColor);
        if (!dialog.Execute()) return;
        region_.FloodFillColor = dialog.Color();
        RegionPanel->PRegionFill->SetColor(dialog.Color());
        // The new colour is always kept, but it calls for a render only while flood fill is on.
        if (region_.FloodFill) RequestForcedRender();
    };
    p->OnFloodFillClick = [this](bool on) {
        region_.FloodFill = on;
        // Switching the fill on for a copy region sets both strengths to 50, through the copy
        // window when it exists so that its sliders agree, otherwise directly in region_.
        // Switching the fill off leaves the strengths as they are.
        if (on && CBRegionType->ItemIndex() == rkCopy) {
            if (RegionCopy)
                RegionCopy->SetStrengthsQuiet(50, 50);
            else
                region_.MainStrength = 50, region_.CopyStrength = 50;
        }
        RequestForcedRender();
    };
    // Keys pressed while the panel has the focus go to the editor's own key handlers, so they act
    // as if typed in the editor.
    p->OnPanelKeyDown = [this](Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    p->OnPanelKeyUp = [this](Word& key, TShiftState shift) { FormKeyUp(key, shift); };
    CreateCopyWindow();
}

void TFColorAdjust::ShowRegionPanel(bool show) {
    CreateRegionPanel();
    if (!show) {
        RegionPanel->Hide();
        RegionCopy->Hide();
        return;
    }
    const int monitorLeft = core::GetMonitorLeft(this), monitorTop = core::GetMonitorTop(this);
    // A hidden panel needs room at the monitor's left edge, so the editor moves right by the
    // panel's width first. If the panel is already visible the editor stays where the user put it.
    if (!RegionPanel->Visible()) {
        SetLeft(monitorLeft + RegionPanel->Width());
        SetTop(monitorTop);
    }
    const int start = Left();
    RegionPanel->ShowAt(start, monitorTop);
    // Slides out from under the editor's left edge, two pixels a step, drawn now and then.
    for (int x = start; x >= monitorLeft; x -= 2) {
        // Draws the first and last positions and the multiples of 15 between them. With the
        // monitor's left edge at 0 and a start of 240, x stays even, so it draws at 240, 210, 180
        // and so on to 0: nine draws, each with a 20 ms pause.
        const bool shown = x == start || x - 2 < monitorLeft || x % 15 == 0;
        if (!shown) continue;
        RegionPanel->SetLeft(x);
        RegionPanel->Repaint();
        Repaint();
        QThread::msleep(20);
    }
    // The loop can stop one pixel short: a start of 241 with the edge at 0 ends at x = 1. It also
    // does not run at all when the editor starts left of the edge. This line settles the final
    // place in both cases.
    RegionPanel->SetLeft(monitorLeft);
    // The copy window belongs to copy regions, below the panel.
    if (CBRegionType->ItemIndex() == rkCopy)
        RegionCopy->ShowAt(monitorLeft, monitorTop + RegionPanel->Height() + 4);
    else
        RegionCopy->Hide();
}

// Position 0 is the 100% copy size. The stored value is cleared even before the copy window
// exists, and the slider is touched only when it is somewhere else.
void TFColorAdjust::ResetCopySize() {
    copySizeValue_ = 0;
    if (RegionCopy && RegionCopy->CTBCopySize->ctbPosition() != 0) RegionCopy->SetCopySize(0);
}

// Puts the strengths back to 0 for the main picture and 100 for the copy. For a copy region this
// goes through the copy window to keep its sliders in step; otherwise the values are written
// straight into region_.
void TFColorAdjust::ResetCopyStrengthsAndSize() {
    if (RegionCopy && CBRegionType->ItemIndex() == rkCopy)
        RegionCopy->SetStrengthsQuiet(0, 100);
    else
        region_.MainStrength = 0, region_.CopyStrength = 100;
    ResetCopySize();
}

void TFColorAdjust::DrawModeChange(int mode) {
    region_.DrawMode = mode;
    // Only adding and subtracting combine a new outline with the existing region, so the other
    // modes need none of the checks below. Those checks either turn the mode back to dmNew and
    // leave, or correct the setting in the way and carry on.
    if (mode != dmAdd && mode != dmSubtract) return;
    if (loadedOverlay_) {
        core::AskMessageDlg(
            "You can't add/subtract the region area when you've loaded an image overlay.\r\rNOTE: If you "
            "need to "
            "use only a section of the loaded image overlay, you should EXIT this window and load that image "
            "and "
            "then get back into this window and draw the region(section) you want to use. Then use the "
            "\"COPY\" "
            "button to copy the region to the clipboard. Then go back to the main window and reload this "
            "current "
            "image and get back into this screen and use the \"PASTE\" button. Then you can position that "
            "region "
            "on your screen.\r\rTIP:  You can draw a NEW REGION if you wish, you just can't add/subtract "
            "from the "
            "current region when you've loaded an image overlay.",
            core::mtInformation, core::mbOK);
        RegionPanel->SetDrawMode(dmNew);
        return;
    }
    if (CBRegionType->ItemIndex() == rkCopy && copySizeValue_ != 0) {
        core::AskMessageDlg(
            "The COPY SIZE MUST be set to 100% in order for you to ADD or SUBTRACT from the current region "
            "area.",
            core::mtInformation, core::mbOK);
        ResetCopySize();
    }
    // The small margin below 1 keeps a floating-point rounding difference from counting as a
    // reduced zoom.
    if (RegionViewNow().z < 0.99999) {
        controls::ShowNoviceHint(
            2, 0, 34, {}, this,
            "WARNING: If you ADD/SUBTRACT regions while you are viewing the image at less "
            "than 100% Zoom, the resulting adjusted region will be more jagged.");
        region_.DrawMode = dmNew;  // the zoom may change while the mode waits
        CTBZoom1->SetctbPosition(1);
        region_.DrawMode = mode;
    }
    // Subtracting needs something to subtract from, so without a region the panel returns to
    // dmNew. Adding is let through without one.
    if (mode == dmSubtract && !region_.RegionHandle) {
        controls::ShowNoviceHint(
            2, 0, 36, {}, this,
            "You selected to SUBTRACT from the current region. You need to draw a region "
            "FIRST before you can subtract from it.");
        RegionPanel->SetDrawMode(dmNew);
        return;
    }
    if (mode == dmAdd)
        controls::ShowNoviceHint(0, 0, 35, {}, this,
                                 "You selected to ADD to the current region. The new region you draw will be "
                                 "ADDED to the current region already drawn.");
    else
        controls::ShowNoviceHint(
            2, 0, 37, {}, this,
            "You selected to SUBTRACT from the current region. The new region you draw will "
            "be SUBTRACTED from the current region already drawn.");
    // Hiding first clears any flash state, so the toggle that follows leaves the outline drawn
    // exactly once, with OutlineShown at 1, whatever the timer had done before.
    HideOutline();
    ToggleOutline();
    ZoomImage1->Repaint();
    RegionPanel->SetDrawDown(true);
}

// ---- Switching the kind ---------------------------------------------------------------------------

void TFColorAdjust::RebuildViews() {
    // The zoom source is made again, as after a zoom change.
    ZoomTo(CTBZoom1->ctbPosition(), false, true);
    RebuildSmallSource();
}

// The 0.9 limit matches ZoomTo. Below it the zoom source is a reduced bitmap, so a 4000 x 3000
// picture at a factor of 0.5 is scaled here to 2000 x 1500. At 100% and above the bitmaps stay at
// picture size and a plain copy is enough.
void TFColorAdjust::RebuildCopySource() {
    // The region's working copy at the zoom source's size.
    if (zoomFactor_ < 0.9 && zoomSource_->Width() > 0 && zoomSource_->Height() > 0 &&
        (zoomSource_->Width() != regionWorking_->Width() ||
         zoomSource_->Height() != regionWorking_->Height()))
        ScaleInto(*regionWorking_, *copySource_, zoomSource_->Width(), zoomSource_->Height());
    else
        copySource_->Assign(regionWorking_.get());
}

// Overwrites working_ with the picture that holds the regions applied so far, so changes that were
// not applied are dropped. An apply must therefore come before this call.
void TFColorAdjust::RebuildFromRegionWorking() {
    working_->Assign(regionWorking_.get());
    RebuildViews();
}

// Returns false only when the user chooses to stay, after putting the combo box back to the old
// kind. Otherwise the region has been applied or given up, and for both region kinds the views are
// rebuilt from regionWorking_, even when no question was needed.
bool TFColorAdjust::ConfirmPendingRegion(int kind, int& answer) {
    answer = 0;
    bool pending = false;
    if (region_.RegionHandle && (kind == rkAdjust || kind == rkCopy)) {
        // An outline alone does not count as work to lose: there must be changed settings, a fill
        // or a reversal. For a copy region, having moved the copy is enough too.
        pending = !SettingsEqualRemembered() || region_.FloodFill || region_.ReverseRegion;
        if (kind == rkCopy) pending = pending || region_.CopyMoves > 0;
    }
    if (pending) {
        answer = core::ShowMultiAsk(
            "Accept changes...", "It appears that you have a region that you have NOT applied yet.",
            "Do you wish to APPLY this region, or DISCARD the changes to the region.\r\rPlease select your "
            "choice "
            "now:",
            core::mtConfirmation, 3, "&APPLY region to image|Apply the current region to the image",
            "+&DISCARD region|Ignore the current region and don't apply to image",
            "-&CANCEL|Stay in current image editing mode");
        if (answer == 1) ApplyAdjustments(kind);
        if (answer == 3) {
            CBRegionType->SetItemIndex(kind);
            return false;
        }
    }
    if (kind == rkAdjust || kind == rkCopy) RebuildFromRegionWorking();
    return true;
}

void TFColorAdjust::RegionTypeChange() {
    ColorPicker->Hide();
    const int kind = CBRegionType->ItemIndex();
    if (wholeImageOnly_ && kind != rkFullImage) {
        core::AskMessageDlg(
            "You can only apply color adjustments to the WHOLE IMAGE when you are in BATCH MODE, or from the "
            "PRINT CUSTOM LAYOUT window.\r\rYou need to load this function from the main K7 - Tolvaro window "
            "to "
            "perform region adjustments or cloning.",
            core::mtInformation, core::mbOK);
        CBRegionType->SetItemIndex(rkFullImage);
        return;
    }
    // The switching methods set the combo box themselves when the user cancels, and inKindChange_
    // keeps such a change from starting a second switch. previousKind_ moves on only after a
    // switch succeeds, so a cancelled one leaves it naming the kind still in force.
    if (inKindChange_ || kind == previousKind_) return;
    inKindChange_ = true;
    CBFull->SetEnabled(true);
    bool changed = true;
    if (kind == rkFullImage)
        changed = BackToFullImageFrom(previousKind_);
    else
        changed = EnterRegionKind(kind);
    if (changed) previousKind_ = kind;
    inKindChange_ = false;
}

bool TFColorAdjust::BackToFullImageFrom(int previous) {
    SetStatusHint("Ready...");
    int answer = 0;
    // The question comes before anything is cleared, because applying still needs the region and
    // its settings.
    if (!ConfirmPendingRegion(previous, answer)) return false;
    region_.CopyMoves = 0;
    ClearCopy();
    ClearRegion(region_);
    region_.RegionKind = rkFullImage;
    region_.CopySource = region_.PreviewSource = nullptr;
    // Render messages already queued were meant for the region that has just been cleared. They
    // are removed here, and one forced render is requested at the end, once the sliders are back
    // at their defaults.
    RemovePostedMessages(this, WM_COLOR_RENDER);
    RemovePostedMessages(this, WM_COLOR_FORCED_RENDER);
    core::AskMessageDlg(
        "You are now back in normal FULL IMAGE Adjusting mode where the sliders affect the whole image.",
        core::mtInformation, core::mbOK);
    ScrollBoxTiled1->SetziScrollAround(true);
    ZoomImage1->SetBitmap(zoomResult_.get());
    ShowRegionPanel(false);
    ResetToDefaults(true);
    // The defaults become the remembered settings, so the next switch does not take the reset
    // itself for a change by the user.
    RememberSettings();
    RequestForcedRender();
    return true;
}

bool TFColorAdjust::EnterRegionKind(int kind) {
    CreateRegionPanel();
    const int previous = previousKind_;
    SetStatusHint(kScrollHint);
    RegionPanel->SetDrawDown(false);
    drawingArmed_ = movingAllowed_ = false;
    // ShowRegionPanel moves the editor to make room for the panel, which needs a window that is
    // not maximized.
    if (WindowState() == wsMaximized) SetWindowState(wsNormal);
    RegionPanel->SetDrawMode(dmNew);
    RegionPanel->SetReverse(false);
    RegionPanel->SetFloodFill(false);
    if (previous == rkAdjust || previous == rkCopy) {
        int answer = 0;
        if (!ConfirmPendingRegion(previous, answer)) return false;
    }
    ClearRegion(region_);
    if (previous == rkFullImage) {
        if (!SettingsEqualRemembered()) {
            const int answer =
                core::ShowMultiAsk("Accept changes...", "You have made changes to the overall image.",
                                   "You can either accept the changes or discard the changes before you go "
                                   "into the REGION adjustment "
                                   "mode. You can also select to STAY in the Full Image Adjusting mode.",
                                   core::mtConfirmation, 3, "Accept Adjustments", "Discard Adjustments",
                                   "Stay In Full Image Adjusting Mode");
            // An answer of 0 is treated like the choice to stay, so leaving the question without a
            // choice does not discard the adjustments.
            if (answer == 3 || answer == 0) {
                CBRegionType->SetItemIndex(rkFullImage);
                return false;
            }
            if (answer == 1) ApplyAdjustments(rkFullImage);
            // Discarded changes leave the sliders at rest, so the region starts without them.
            ResetToDefaults(true);
            RememberSettings();
        }
        // The region kinds start from the whole picture as it stands now. The copy is taken after
        // the question above, so accepted adjustments are part of it.
        regionWorking_->Assign(working_.get());
    }
    RegionPanel->SetDrawDown(true);
    // From here InRegionKind is true and ZoomBase returns regionWorking_, so that bitmap must be
    // filled before this line. The zoom change below already relies on it.
    region_.RegionKind = kind;

    CBFull->SetChecked(true);
    CBFull->SetEnabled(false);
    CTBZoom1->SetctbPosition(1);
    ScrollBoxTiled1->SetziScrollAround(true);
    // Both sources are filled before the forced render, which reads them through region_.
    // Afterwards copySource_ takes the rendered result, because RestoreDrawingLayer copies it back
    // to wipe outlines off the display.
    copySource_->Assign(zoomSource_.get());
    previewSource_->Assign(&SmallPreview());
    region_.CopySource = copySource_.get();
    region_.PreviewSource = previewSource_.get();
    double marked = 0;
    RenderPreview(true, false, marked);
    copySource_->Assign(zoomResult_.get());
    ZoomImage1->SetBitmap(zoomResult_.get());
    ShowRegionPanel(true);
    if (CBColorRange->Checked())
        controls::ShowNoviceHint(1, 0, 84, {}, this,
                                 "You have checked the COLOR RANGE option. This means that only the colors "
                                 "that match the Color Range "
                                 "color will be adjusted inside the region that you draw.\r\rNOTE: If you "
                                 "want the entire region to be "
                                 "adjusted, then UN-check the Color Range checkbox.");
    if (kind == rkAdjust) {
        RegionPanel->SetReverseEnabled(true);
        controls::ShowNoviceHint(
            1, 0, 38, {}, this,
            std::string(
                "You can now DRAW around the area that you want to perform the color adjustments on.\r\r"
                "After you draw your region, move the adjustment sliders and ONLY the area inside the "
                "region will be adjusted.\r\r") +
                kDrawHintText + "\r\r" + kBlendNote);
    } else {
        RegionPanel->SetReverseEnabled(false);
        controls::ShowNoviceHint(
            1, 0, 39, {}, this,
            std::string(
                "You can now DRAW around the area that you want to COPY.\r\rAfter you draw your region, "
                "move the selected area to another spot on your image and you will see the COPY appear. "
                "You can move the adjustment sliders and ONLY the area inside the region will be "
                "adjusted.\r\r") +
                kDrawHintText + "\r\r" + kBlendNote + "\r\r" +
                "TIP: You can use the COPY/PASTE OVERLAY STRENGTH sliders to control the amount of "
                "visibility for "
                "the REGION.");
    }
    return true;
}

// ---- Moving, the outline and applying --------------------------------------------------------------

void TFColorAdjust::MoveRegion(int direction, int amount) {
    if (!region_.RegionHandle) {
        core::AskMessageDlg("Please DRAW a REGION first, then you can move it around.", core::mtInformation,
                            core::mbOK);
        return;
    }
    HideOutline();
    dragTotal_ = TPoint(0, 0);
    // Turns the direction code into a display offset: direction 2 with amount 1 gives (-1, 0), and
    // direction 1 gives (0, 1). An unknown code gives no movement.
    const int dx = direction == 2 ? -amount : direction == 3 ? amount : 0;
    const int dy = direction == 0 ? -amount : direction == 1 ? amount : 0;
    region_.RegionHandle->Offset(dx, dy);
    ToggleOutline();
    RequestForcedRender();
    // The region itself lives in display coordinates, while RegionBox is in picture coordinates,
    // so it is worked out again from the moved bounds at the current zoom.
    region_.RegionBox = DisplayToPicture(region_.RegionHandle->Bounds(), RegionViewNow().z);
}

// Inverting the same frame twice restores the pixels, so one call draws the outline and the next
// removes it. An odd OutlineShown means it is visible. The pairing holds only if neither the
// region nor the bitmap changes between the two calls.
void TFColorAdjust::ToggleOutline() {
    if (!region_.RegionHandle) return;
    InvertFrameRegion(*zoomResult_, *region_.RegionHandle);
    ++region_.OutlineShown;
}

// An odd count needs one more inversion to clear the outline: at 3 the toggle brings it to 4, and
// then the count restarts at 0. At an even count the pixels are already restored and are left
// alone.
void TFColorAdjust::HideOutline() {
    if (region_.OutlineShown % 2 == 1) ToggleOutline();
    region_.OutlineShown = 0;
}

void TFColorAdjust::RegionTimerTick() {
    const int kind = CBRegionType->ItemIndex();
    // Flashing pauses while the mouse button is held or a render is under way, since both work
    // with the display bitmap that the outline is inverted into.
    if (!region_.FlashOutline || (kind != rkAdjust && kind != rkCopy) || buttonHeld_ ||
        !region_.RegionHandle || renderDepth_ > 0 || !CBFull->Checked())
        return;
    ToggleOutline();
    ZoomImage1->Repaint();
}

void TFColorAdjust::RestoreDrawingLayer() {
    if (copySource_->Width() == zoomResult_->Width() && copySource_->Height() == zoomResult_->Height())
        zoomResult_->Assign(copySource_.get());
    // Copying the clean layer back wipes the outline without an inversion, so the counter is set
    // directly. Calling HideOutline after the copy with an odd count would draw a frame instead of
    // removing one.
    region_.OutlineShown = 0;
}

// This frame is painted in a solid colour, not inverted, so a second call does not remove it and
// OutlineShown does not count it. Copying the layer back with RestoreDrawingLayer does.
void TFColorAdjust::FrameOnLayer() {
    if (region_.RegionHandle) FrameRegion(*zoomResult_, *region_.RegionHandle, clAqua);
}

}  // namespace editing
