// colour_adjust_render.cpp — the colour-adjust editor's work: loading a picture, the render
// loop with its stop-and-repeat and patient mode, the histogram, labels, presets, the step
// order, the controls' values, zoom levels, the full-size toggle and the entry point.
#include "editing/colour_editor/colour_adjust_form.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "controls/hints/novice_hints.h"
#include "controls/view/zoom_image.h"
#include "controls/xp/cool_track_bar.h"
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
#include "formats/raster/picture_drawing.h"
#include "platform/vcl/forms/application.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

// ---- Loading --------------------------------------------------------------------------------------

void TFColorAdjust::ScaleInto(const TBitmap& source, TBitmap& target, int width, int height) {
    // The target gets its format and size before the drawing. A nonzero return code and an
    // exception both leave ok false, so either failure leads to the same single message. The
    // const_cast is there because the drawing call takes its source as non-const.
    target.SetPixelFormat(pf24bit);
    target.SetSize(width, height);
    bool ok = false;
    try {
        ok = formats::SmoothDrawPicture(true, false, &target, const_cast<TBitmap&>(source), nullptr,
                                        TRect(0, 0, width, height), formats::kDrawSmoothAlways) == 0;
    } catch (...) {  // a picture too large to scale: the message below, the editor keeps what it has
    }
    if (!ok) core::ShowImageTooLargeError();
}

// Prepares the bitmaps in the order they depend on each other: the working picture, the small
// source and its preview, the zoom source, then a first render. The single-image buttons and the
// automatic checkboxes take turns being visible, depending on singleImage.
void TFColorAdjust::LoadImage(const TBitmap& picture, int singleImage, const std::string& startFolder) {
    imageChanged_ = false;
    singleImage_ = singleImage;
    startFolder_ = startFolder;
    BAuto->SetVisible(singleImage == 1);
    BColorBalance->SetVisible(singleImage == 1);
    CBAuto->SetVisible(singleImage != 1);
    CBAutoTint->SetVisible(singleImage != 1);

    try {
        working_->Assign(&picture);
        working_->SetPixelFormat(pf24bit);
    } catch (...) {  // out of memory: the message, and the load goes on with what was drawn
        core::ShowImageTooLargeError();
    }
    // An empty picture stops the load here, before its sizes are used to fit the preview.
    if (working_->Width() == 0 || working_->Height() == 0) return;

    std::uint32_t w = 0, h = 0;
    // The fitted size is centred in the panel: a preview of 400 x 300 in a 400 x 400 panel starts
    // at (0, 50).
    core::FitSizeKeepAspect(working_->Width(), working_->Height(), Panel2->Width(), Panel2->Height(), w, h);
    ImagePreview->SetBounds((Panel2->Width() - static_cast<int>(w)) / 2,
                            (Panel2->Height() - static_cast<int>(h)) / 2, static_cast<int>(w),
                            static_cast<int>(h));
    ScaleInto(*working_, *smallSource_, static_cast<int>(w), static_cast<int>(h));
    // The preview bitmap takes the same size as smallSource_, because a pass reads one and writes
    // the other.
    ImagePreview->Picture().Bitmap().SetPixelFormat(pf24bit);
    ImagePreview->Picture().Bitmap().SetSize(static_cast<int>(w), static_cast<int>(h));

    // Fills zoomSource_, which has to exist before the first render because PassInput hands it to
    // the pass.
    SetZoomLevel(CTBZoom1->ctbPosition(), false);

    RenderOnce();
    // The zoom view and its histogram start from the unadjusted zoom source.
    zoomResult_->Assign(zoomSource_.get());
    ZoomImage1->SetBitmap(zoomResult_.get());
    histogram_.Draw(*zoomResult_, hkFullSize, ImageHist->Height(), CTBGamma->ctbPosition(), 0);

    bool saved = false;
    try {
        if (!undoBase_.empty()) {
            working_->SaveToFile(RevertFileName());
            saved = true;
        }
    } catch (...) {  // a full or missing temporary folder: the message; Revert then has nothing
    }
    if (!saved)
        core::AskMessageDlg("Out of disk space in your TEMP folder:\r\r" + core::GetTempFolder() +
                                "\r\rPlease clean up that drive to recover some disk space.",
                            core::mtWarning, core::mbOK);

    // Steps the zoom down until the picture fits the scroll box in width or the slider reaches its
    // minimum. Each step counts on the slider change reaching ZoomTo, which makes zoomSource_
    // again at the new size. Height is not tested, so a tall picture may still need scrolling.
    while (CTBZoom1->ctbPosition() > CTBZoom1->ctbMin() && zoomSource_->Width() > ScrollBoxTiled1->Width())
        CTBZoom1->SetctbPosition(CTBZoom1->ctbPosition() - 1);
}

// One uninterrupted pass into the preview of the current layout, then its histogram.
void TFColorAdjust::RenderOnce() {
    // The layout is chosen by the full-size checkbox, which PassInput reads. An uninterrupted pass
    // is used because there is no loop here to repeat one that was stopped.
    TColorPassInput in = PassInput(pmUninterrupted, CBDeteriorate->ItemIndex());
    TColorPassOutput out;
    RunOnePass(in, out);
    if (!CBFull->Checked()) markedPercent_ = out.MarkedPercent;
    UpdateHistogram();
    ImagePreview->Repaint();
}

// Returns the live bitmap that the passes draw into, not a copy, so its contents change with the
// next render.
const TBitmap& TFColorAdjust::SmallPreview() const {
    return ImagePreview->Picture().Bitmap();
}

// ---- Rendering ------------------------------------------------------------------------------------

TColorPassInput TFColorAdjust::PassInput(int mode, int markMode) const {
    // Takes one snapshot of all the controls, so a slider moved during the pass does not alter the
    // settings it was given. The bitmaps are passed as pointers to the editor's own, and the
    // progress callback holds this, so the input must not outlive the form.
    const TAdjustControls c = Controls();
    TColorPassInput in;
    in.Mode = static_cast<std::uint8_t>(mode);
    in.MarkMode = markMode;
    in.MarkColor = PDeteriorate->Color();
    in.Extra.RGBByStrength = c.byStrength;
    in.Extra.MoreLessRed = c.moreLessRed, in.Extra.MoreLessGreen = c.moreLessGreen;
    in.Extra.MoreLessBlue = c.moreLessBlue;
    // Sums up the three colour shifts in one flag: red at -5 with green and blue at 0 gives 1, and
    // all three at 0 give 0.
    in.Extra.AnyMoreLess = (c.moreLessRed || c.moreLessGreen || c.moreLessBlue) ? 1 : 0;
    in.Extra.BrightnessChannel = c.brightnessChannel, in.Extra.ContrastChannel = c.contrastChannel;
    in.Extra.GammaChannel = c.gammaChannel;
    in.Extra.ColorRangeColor = c.colorRangeColor;
    in.Extra.ColorSensitivity = c.colorSensitivity, in.Extra.ShadeSensitivity = c.shadeSensitivity;
    in.Extra.ColorRangeOn = c.colorRangeOn, in.Extra.ColorRangeReverse = c.colorRangeReverse;
    in.Extra.RGBShuffle = c.shuffle;
    in.Extra.GrayScale = c.grey;
    in.Extra.StepOrder = c.stepOrder;
    in.Sepia = c.sepia, in.Negative = c.negative;
    in.BalanceColor = c.balanceColor, in.BalanceStrength = c.balanceStrength;
    in.Hue = c.hue, in.Saturation = c.saturation, in.Gamma = c.gamma, in.Brightness = c.brightness;
    in.Contrast = c.contrast;
    in.SetTone(tone_);
    in.BalanceMeans = ImageMeans;
    in.FullSize = CBFull->Checked();
    in.PreviewSource = smallSource_.get();
    // The target is the bitmap on screen. RenderPreview replaces this pointer when it wants a
    // result that is not shown.
    in.PreviewTarget = &const_cast<TFColorAdjust*>(this)->ImagePreview->Picture().Bitmap();
    in.FullSource = zoomSource_.get();
    in.FullTarget = zoomResult_.get();
    TRegionStuffView view;
    view.fullSizePreview = in.FullSize;
    view.zoomBelowFull = zoomFactor_ < 1;
    view.zoomScale = zoomFactor_;
    // Worked out with the same call as in RegionViewNow, so the pass and the region tools agree on
    // how display and picture coordinates relate.
    view.z = RegionZoomFor(zoomFactor_ < 1, zoomFactor_);
    view.fullWidth = working_->Width(), view.fullHeight = working_->Height();
    view.previewWidth = smallSource_->Width(), view.previewHeight = smallSource_->Height();
    in.Region = GetRegionStuff(region_, view);
    in.OnProgress = [this](int percent) { const_cast<TFColorAdjust*>(this)->ShowProgress(percent); };
    return in;
}

void TFColorAdjust::RunOnePass(const TColorPassInput& in, TColorPassOutput& out) {
    // Without a pass function the output stays as the caller made it, and nothing is drawn.
    if (!RunPass) return;
    // An interruptible pass hands the user's changes in through the application's messages;
    // without a pump of the program's own, the editor lends it one for the pass.
    const bool lendPump = !ColorPass.PumpMessages;
    if (lendPump) ColorPass.PumpMessages = [](int) { Application->ProcessMessages(); };
    // While Busy is above zero, RequestRender and RequestForcedRender raise StopRequested instead
    // of posting a message. That matters because the pass may pump messages, so slider events can
    // arrive in the middle of it.
    ++ColorPass.Busy;
    try {
        RunPass(in, out);
    } catch (...) {  // a failed pass ends quietly; the preview keeps what was drawn
        // RenderPreview repeats a pass for as long as it reports an abort. Clearing the flag after
        // an exception ends that loop; otherwise a pass that keeps failing could be repeated
        // without end.
        out.Aborted = false;
    }
    // Placed after the catch, so the count and the borrowed pump are put back for a failed pass
    // too. A Busy count left raised would stop new renders from being posted.
    --ColorPass.Busy;
    if (lendPump) ColorPass.PumpMessages = nullptr;
}

// Renders until a pass finishes without being stopped. Each round reads the controls again, so a
// change made during one pass is picked up by the next. Without force, nothing is rendered when
// the controls equal those of the last round.
void TFColorAdjust::RenderPreview(bool force, bool clipMarks, double& markedPercent) {
    ++renderDepth_;
    // The panel is disabled because messages may be handled during the pass. The earlier state is
    // saved and not assumed, so a nested render puts back the disabled state it found.
    const bool bottomEnabled = PBottom->Enabled();
    PBottom->SetEnabled(false);
    if (force || !lastRenderValid_ || !(Controls() == lastRender_)) {
        const bool full = CBFull->Checked();
        // The full-size view may be slow, so its pass can be interrupted by new input. The small
        // preview runs through without stopping.
        const int baseMode = full ? pmInteractive : pmUninterrupted;
        passCount_ = 0;
        for (;;) {
            // HandlesTick sets patient_ when passes keep being repeated. That mode takes the place
            // of the interactive one, so a full render gets its chance to finish.
            const int mode = patient_ ? pmPatient : baseMode;
            ++passCount_;
            // Recorded before the pass starts, so a change that arrives while it runs differs from
            // lastRender_ and is not mistaken for something already rendered.
            lastRender_ = Controls();
            lastRenderValid_ = true;
            UpdateValueLabels();
            if (UpdatePresetColours() > 1)
                controls::ShowNoviceHint(
                    0, 0, 105, {}, this,
                    "It appears that you want to APPLY multiple adjustments simultaneously.\r\r"
                    "Each adjustment is processed in the ORDER shown at the bottom of the "
                    "window; click it to change that order.");
            ShowStepOrder();
            // While a load is in progress the labels, preset colours and step order are brought up
            // to date, but no pass runs.
            if (loading_ > 0) break;

            // The value -1 asks for clip marks and takes precedence over the choice in the combo
            // box.
            const int markMode = clipMarks ? -1 : CBDeteriorate->ItemIndex();
            const int kind = CBRegionType->ItemIndex();
            if ((kind == rkAdjust || kind == rkCopy) && !region_.RegionHandle)
                controls::ShowNoviceHint(
                    0, 0, 66, {}, PPreviewFull,
                    "YOU NEED to draw a region first, because the region area is the only part "
                    "of the image to be adjusted.");
            if (full && CTBZoom1->ctbPosition() > 0)
                controls::ShowNoviceHint(
                    0, 0, 67, {}, PPreviewFull,
                    "NOTE: Your ZOOM % is \"" + LZoom->Caption() +
                        "\" If you use a ZOOM % less than 100%, the color adjustments will "
                        "perform much faster!");
            // The curve is rebuilt before PassInput copies tone_ into the input; the other way
            // round, the pass would work with the curve of the previous settings.
            BuildToneCurve(tone_);

            TColorPassOutput out;
            TBitmap clean;
            bool haveClean = false;
            // Marking applies to the small preview only, so full size always runs one pass with
            // marks off and reports 0 percent.
            if (markMode == 0 || full) {
                RunOnePass(PassInput(mode, 0), out);
                markedPercent = 0;
            } else {
                RunOnePass(PassInput(mode, markMode), out);
                markedPercent = out.MarkedPercent;
                if (!out.Aborted) {
                    // The first pass painted marks into the visible preview, and their colour
                    // would distort the histogram. A second pass without marks goes into a local
                    // bitmap used only for that analysis. It is skipped after an abort, since the
                    // first pass is about to be repeated.
                    TColorPassInput second = PassInput(pmUninterrupted, 0);
                    second.PreviewTarget = &clean;
                    TColorPassOutput cleanOut;
                    RunOnePass(second, cleanOut);
                    haveClean = true;
                }
            }
            if (full) ShowProgress(100);
            // Patience lasts for one pass. After a pass that is not interactive, the flag and the
            // count start again, so the next full-size change can be interrupted as before.
            if (mode != pmInteractive) {
                patient_ = false;
                passCount_ = 0;
            }
            // An aborted pass leaves the histogram and the marked percentage alone and goes round
            // again with the current controls.
            if (!out.Aborted) {
                markedPercent_ = markedPercent;
                UpdateHistogram(haveClean ? &clean : nullptr);
                if (!full) ImagePreview->Repaint();
                if (full) ZoomImage1->Repaint();
                break;
            }
        }
    }
    if (CBRegionType->ItemIndex() == rkAdjust || CBRegionType->ItemIndex() == rkCopy)
        core::SetCursorImmediately(ZoomImage1, crHandPoint);
    // RegionTimerTick checks this depth and does not flash the outline until every nested render
    // has ended.
    --renderDepth_;
    PBottom->SetEnabled(bottomEnabled);
}

// An idle editor posts a message, so the render starts from the message loop and not inside the
// control's event. During a pass only the stop flag is raised: ten slider events in one pass still
// lead to a single repeat.
void TFColorAdjust::RequestRender() {
    if (requestSuppress_ > 0) return;
    if (ColorPass.Busy == 0)
        PostMessage(this, WM_COLOR_RENDER);
    else
        ColorPass.StopRequested = true;
}

void TFColorAdjust::RequestForcedRender() {
    if (requestSuppress_ > 0) return;
    // Queued requests of both kinds are dropped first, so several calls in a row leave one forced
    // render waiting. A plain request has nothing to add to it.
    RemovePostedMessages(this, WM_COLOR_RENDER);
    RemovePostedMessages(this, WM_COLOR_FORCED_RENDER);
    if (ColorPass.Busy == 0)
        PostMessage(this, WM_COLOR_FORCED_RENDER);
    else
        ColorPass.StopRequested = true;
}

// Counts the passes since the previous tick. Three or more mean that input keeps cutting renders
// short, so the next round is patient: 4 passes set the flag, 2 clear it. The count restarts at
// every tick.
void TFColorAdjust::HandlesTick() {
    patient_ = passCount_ >= 3;
    passCount_ = 0;
}

void TFColorAdjust::UpdateHistogram(const TBitmap* cleanCopy) {
    try {
        const bool full = CBFull->Checked();
        // Full size analyses the zoom result. The small layout prefers the clean copy, because the
        // visible preview may contain mark colours, and falls back to the preview when no clean
        // copy was made.
        const TBitmap& analysed = full ? *zoomResult_ : (cleanCopy ? *cleanCopy : SmallPreview());
        THistogramPanel panel = histogram_.Draw(analysed, full ? hkFullSize : hkSmallPreview,
                                                ImageHist->Height(), CTBGamma->ctbPosition(), markedPercent_);
        LOverBlack->SetVisible(panel.showUnder);
        LUENum->SetVisible(panel.showUnder);
        LUENum->SetCaption(panel.underText);
        LOverWhite->SetVisible(panel.showOver);
        LOENum->SetVisible(panel.showOver);
        LOENum->SetCaption(panel.overText);
        // The clipping labels are already up to date here; without a new drawing the previous
        // histogram picture stays in place.
        if (!panel.drawn) return;
        LDeterioration->SetEnabled(!full);
        LDeterioration->SetCaption(panel.deteriorationText);
        // The drawing is scaled into a temporary bitmap first, so an exception while scaling
        // leaves the visible picture untouched.
        TBitmap scaled;
        scaled.SetPixelFormat(pf24bit);
        scaled.SetSize(ImageHist->Width(), ImageHist->Height());
        formats::SmoothDrawPicture(true, false, &scaled, *panel.drawing, nullptr,
                                   TRect(0, 0, ImageHist->Width(), ImageHist->Height()),
                                   formats::kDrawSmoothAlways);
        ImageHist->Picture().Assign(&scaled);
        ImageHist->Repaint();
    } catch (...) {  // a drawing error keeps the previous histogram picture
    }
}

// ---- Labels, presets and order --------------------------------------------------------------------

void TFColorAdjust::UpdateValueLabels() {
    const TAdjustControls c = Controls();
    // Each divisor maps a slider position to a ratio, where gamma position 9, contrast 40,
    // brightness 100 and saturation 50 all give 1.0. The other values are shown as plain numbers.
    LGamma->SetCaption(FormatPercent2((c.gamma + 1) / 10.0));
    LContrast->SetCaption(FormatPercent2(c.contrast / 40.0));
    LHighLight->SetCaption(FormatPercent2(c.brightness / 100.0));
    LCShadow->SetCaption(std::to_string(c.shadow));
    LCMidTone->SetCaption(std::to_string(c.midTone));
    LCHighLight->SetCaption(std::to_string(c.highlight));
    LSaturation->SetCaption(FormatPercent2(c.saturation / 50.0));
    LHue->SetCaption(std::to_string(c.hue));
    LMLRed->SetCaption(std::to_string(c.moreLessRed));
    LMLGreen->SetCaption(std::to_string(c.moreLessGreen));
    LMLBlue->SetCaption(std::to_string(c.moreLessBlue));
    LColorSensitive->SetCaption(std::to_string(c.colorSensitivity));
    LShadeSensitive->SetCaption(std::to_string(c.shadeSensitivity));
    LFilter->SetCaption(FormatPercent2(c.balanceStrength / 100.0));
}

int TFColorAdjust::UpdatePresetColours() {
    const TAdjustControls c = Controls();
    BDefault->SetColor(clLime);
    bool any = false;
    // Presets are numbered from 1 while Shapes starts at 0, hence s - 1. A lime shape is at its
    // default and a yellow one has been changed.
    for (int s = 1; s <= kPresetCount; ++s) {
        const bool atDefault = PresetGroupAtDefault(c, s);
        Shapes[s - 1]->SetColor(atDefault ? clLime : clYellow);
        any = any || !atDefault;
    }
    // Negative, grey and sepia are tested separately, so the default button turns yellow for them
    // even when all the preset groups are at rest.
    if (any || c.negative || c.grey || c.sepia) BDefault->SetColor(clYellow);
    // RenderPreview shows its hint about the processing order when this count is above 1.
    return AdjustedGroupCount(c);
}

void TFColorAdjust::PresetClick(int shape) {
    controls::ShowNoviceHint(
        0, 0, 101, {}, this,
        "You can toggle the setting between the DEFAULT setting and the last NON-DEFAULT "
        "setting you had used.");
    // The toggle works on a copy of the settings, and presets_ is passed along to hold the
    // remembered values. SetControls then applies the result with one render request instead of
    // one per control.
    TAdjustControls c = Controls();
    TogglePreset(c, presets_, shape);
    SetControls(c);
}

void TFColorAdjust::ShowStepOrder() {
    // Turns the order inside out: stepOrder_ holds a step for each place, and position holds a
    // place for each step. If stepOrder_[0] is csHue, position[csHue] becomes 1 and the hue label
    // shows 1. Identifiers out of range are skipped, and a step that is not listed shows 0.
    std::array<int, kColorStepCount> position{};
    for (int i = 0; i < kColorStepCount; ++i) {
        const int id = stepOrder_[i];
        if (id >= 0 && id < kColorStepCount) position[id] = i + 1;
    }
    // LO1..LO7 hue .. shadows/highlights, LO8..LO10 the RGB strength, LO11..LO14 shuffle,
    // negative, grey scale, sepia.
    const int idOf[14] = {csHue,        csColorBalance,      csSaturation,  csGamma,       csContrast,
                          csBrightness, csShadowsHighlights, csRGBStrength, csRGBStrength, csRGBStrength,
                          csRGBShuffle, csNegative,          csGrayScale,   csSepia};
    for (int i = 0; i < 14; ++i) LO[i]->SetCaption(std::to_string(position[idOf[i]]));
}

void TFColorAdjust::OpenOrderDialog() {
    OrderDialog->Show();
}

void TFColorAdjust::OpenToneWindow() {
    // Kept from before the window opens, so that cancelling can put the tone settings back after
    // any previewed changes.
    const TToneValues saved{CTBCShadow->ctbPosition(), CTBCHighLight->ctbPosition(), tone_.ShadowFirst,
                            tone_.ShadowLast,          tone_.HighlightFirst,         tone_.HighlightLast};
    // Writes the ranges into tone_ and the strengths into the sliders. The sliders are set inside
    // a quiet stretch, so each caller makes one render request of its own once all the values are
    // in place.
    auto take = [this](const TToneValues& v) {
        tone_.ShadowFirst = v.shadowFirst, tone_.ShadowLast = v.shadowLast;
        tone_.HighlightFirst = v.highlightFirst, tone_.HighlightLast = v.highlightLast;
        ++requestSuppress_;
        CTBCShadow->SetctbPosition(v.shadowStrength);
        CTBCHighLight->SetctbPosition(v.highlightStrength);
        --requestSuppress_;
    };
    TFZarnellColorTone tone(this);
    tone.SetToneDefaults(0, 100, 150, 255);
    tone.SetToneValues(saved.shadowStrength, saved.highlightStrength, saved.shadowFirst, saved.shadowLast,
                       saved.highlightFirst, saved.highlightLast);
    // Every change in the window shows at once in the preview.
    tone.SetPreviewCallback([this, &tone, take](const TToneCurve&) {
        take(tone.GetToneValues());
        RequestRender();
    });
    const bool ok = tone.ShowModal() == mrOk;
    // The callback refers to the local window object, so it is removed before the final values are
    // taken.
    tone.SetPreviewCallback({});
    take(ok ? tone.GetToneValues() : saved);
    RequestRender();
}

// ---- Controls -------------------------------------------------------------------------------------

TAdjustControls TFColorAdjust::Controls() const {
    // SetControls is the counterpart, and a new setting has to be added to both. The result is
    // also compared with lastRender_, so a setting left out here would not cause a new render on
    // its own.
    TAdjustControls c;
    c.gamma = CTBGamma->ctbPosition();
    c.gammaChannel = CBGamma->ItemIndex();
    c.saturation = CTBSaturation->ctbPosition();
    c.hue = CTBHue->ctbPosition();
    // A combo box with nothing selected has index -1, which is turned into 0 here.
    c.shuffle = std::max(0, CBRGBColorSwap->ItemIndex());
    c.byStrength = CBMLStrength->Checked();
    c.moreLessRed = CTBMLRed->ctbPosition();
    c.moreLessGreen = CTBMLGreen->ctbPosition();
    c.moreLessBlue = CTBMLBlue->ctbPosition();
    c.colorSensitivity = CTBLMColorSensitive->ctbPosition();
    c.shadeSensitivity = CTBLMShadeSensitive->ctbPosition();
    c.colorRangeOn = CBColorRange->Checked();
    c.colorRangeReverse = SBColorRangeXOR->Down();
    c.colorRangeColor = PColorRange->Color();
    c.balanceStrength = CTBFilter->ctbPosition();
    c.balanceColor = PFilter->Color();
    c.contrast = CTBContrast->ctbPosition();
    c.contrastChannel = CBContrast->ItemIndex();
    c.brightness = CTBBright->ctbPosition();
    c.brightnessChannel = CBBrightness->ItemIndex();
    c.shadow = CTBCShadow->ctbPosition();
    c.midTone = CTBCMidTone->ctbPosition();
    c.highlight = CTBCHighLight->ctbPosition();
    // The tone ranges and the step order have no control in this window and come from members.
    // Including them lets a change made in the other windows count as a change of settings.
    c.shadowFirst = tone_.ShadowFirst, c.shadowLast = tone_.ShadowLast;
    c.highlightFirst = tone_.HighlightFirst, c.highlightLast = tone_.HighlightLast;
    c.stepOrder = stepOrder_;
    c.grey = CBGray->Checked();
    c.negative = CBInvert->Checked();
    c.sepia = CBSepia->Checked();
    return c;
}

void TFColorAdjust::SetControls(const TAdjustControls& c) {
    // Setting a control can raise its change event, so requests are held back until all the values
    // are in. Otherwise a pass could start from a mixture of old and new settings. One request
    // follows at the end, and none while a load is in progress.
    ++requestSuppress_;
    CTBGamma->SetctbPosition(c.gamma);
    CBGamma->SetItemIndex(c.gammaChannel);
    CTBSaturation->SetctbPosition(c.saturation);
    CTBHue->SetctbPosition(c.hue);
    CBRGBColorSwap->SetItemIndex(c.shuffle);
    CBMLStrength->SetChecked(c.byStrength);
    CTBMLRed->SetctbPosition(c.moreLessRed);
    CTBMLGreen->SetctbPosition(c.moreLessGreen);
    CTBMLBlue->SetctbPosition(c.moreLessBlue);
    CTBLMColorSensitive->SetctbPosition(c.colorSensitivity);
    CTBLMShadeSensitive->SetctbPosition(c.shadeSensitivity);
    CBColorRange->SetChecked(c.colorRangeOn);
    SBColorRangeXOR->SetDown(c.colorRangeReverse);
    PColorRange->SetColor(c.colorRangeColor);
    CTBFilter->SetctbPosition(c.balanceStrength);
    PFilter->SetColor(c.balanceColor);
    CTBContrast->SetctbPosition(c.contrast);
    CBContrast->SetItemIndex(c.contrastChannel);
    CTBBright->SetctbPosition(c.brightness);
    CBBrightness->SetItemIndex(c.brightnessChannel);
    CTBCShadow->SetctbPosition(c.shadow);
    CTBCMidTone->SetctbPosition(c.midTone);
    CTBCHighLight->SetctbPosition(c.highlight);
    tone_.ShadowFirst = c.shadowFirst, tone_.ShadowLast = c.shadowLast;
    tone_.HighlightFirst = c.highlightFirst, tone_.HighlightLast = c.highlightLast;
    stepOrder_ = c.stepOrder;
    CBGray->SetChecked(c.grey);
    CBInvert->SetChecked(c.negative);
    CBSepia->SetChecked(c.sepia);
    --requestSuppress_;
    ShowStepOrder();
    if (loading_ == 0) RequestRender();
}

void TFColorAdjust::ShowProgress(int percent) {
    // 0 marks the start of a pass and 100 the end, when the bar goes back to empty. Both repaints
    // happen at once, so the growing result and the bar are visible during a long pass.
    if (percent == 0) StatusBar1->Panels().Items(1)->SetText("Applying settings...");
    ProgressBar1->SetPosition(percent);
    if (percent == 100) {
        StatusBar1->Panels().Items(1)->SetText("Ready...");
        ProgressBar1->SetPosition(0);
    }
    ZoomImage1->Repaint();
    StatusBar1->Repaint();
}

// ---- Zoom and the full-size toggle ----------------------------------------------------------------

void TFColorAdjust::SetZoomLevel(int position, bool fromSlider) {
    ZoomTo(position, fromSlider, false);
}

bool TFColorAdjust::InRegionKind() const {
    // Reads region_ and not the combo box, because the box already shows the new kind while the
    // questions before a switch are still open.
    return region_.RegionKind == rkAdjust || region_.RegionKind == rkCopy;
}

const TBitmap& TFColorAdjust::ZoomBase() const {
    // A region kind shows the region's working copy: the picture with its regions applied so far.
    if (InRegionKind() && regionWorking_->Width() > 0 && regionWorking_->Height() > 0) return *regionWorking_;
    return *working_;
}

// Below 100% the picture is really reduced, which makes passes faster; from 100% up the bitmaps
// stay at full size and the view magnifies them. Set rebuild when the base picture has changed but
// the level has not, since the bitmaps would otherwise be kept.
void TFColorAdjust::ZoomTo(int position, bool fromSlider, bool rebuild) {
    const TZoomLevel& level = ZoomLevelAt(position);
    if (level.factor < 1 && (region_.DrawMode == dmAdd || region_.DrawMode == dmSubtract) &&
        CBRegionType->ItemIndex() != rkFullImage) {
        core::AskMessageDlg("You can't ADD/SUBTRACT regions in a Zoom of less than 100%.", core::mtWarning,
                            core::mbOK);
        CTBZoom1->SetctbPosition(1);
        return;
    }
    // Taken before zoomFactor_ is overwritten. The old factor decides below whether the full-size
    // bitmaps can be reused and whether a render is due.
    const double previous = zoomFactor_;
    zoomPosition_ = level.position;
    const TBitmap& base = ZoomBase();
    if (rebuild || level.factor != zoomFactor_ || zoomCode_ != level.position) {
        const bool regionKind = InRegionKind();
        // The outline is framed in the display space that is about to change.
        if (regionKind) HideOutline();
        zoomCode_ = level.position;
        zoomFactor_ = level.factor;
        if (base.Width() > 0 && base.Height() > 0) {
            if (level.factor < 0.9) {
                // nearbyint, in its default mode, rounds halves to the even number: at a factor of
                // 0.5, a width of 3001 gives 1500.5 and so 1500. The lower limit of 1 keeps a very
                // thin picture from losing a dimension.
                const int w = std::max(1, static_cast<int>(std::nearbyint(level.factor * base.Width())));
                const int h = std::max(1, static_cast<int>(std::nearbyint(level.factor * base.Height())));
                ScaleInto(base, *zoomSource_, w, h);
                zoomResult_->Assign(zoomSource_.get());
                ZoomImage1->SetziZoomFactor(x01);
            } else {
                // Going from 100% to 200% keeps both bitmaps, so the adjusted result stays visible
                // without a new pass. They are copied again only after a reduced level, for a base
                // of another size, or on a rebuild.
                if (rebuild || previous < 0.9 || zoomSource_->Width() != base.Width() ||
                    zoomSource_->Height() != base.Height()) {
                    zoomSource_->Assign(&base);
                    zoomResult_->Assign(zoomSource_.get());
                }
                // The view's zoom steps are counted from x01: a factor of 1 gives x01 itself and a
                // factor of 3 gives x01 + 2.
                ZoomImage1->SetziZoomFactor(
                    static_cast<TziZoomFactor>(x01 + static_cast<int>(level.factor) - 1));
            }
            ZoomImage1->SetBitmap(zoomResult_.get());
            if (regionKind) {
                // The drawing layer and the pass's source follow at the new size, and the region
                // and its copy are laid out again in the new display space.
                copySource_->Assign(zoomSource_.get());
                RegionFollowsZoom();
            }
        }
    }
    LZoom->SetCaption(level.label);
    ZoomImage1->Repaint();
    // Moving to or from a reduced level replaced the result with unadjusted pixels, so it has to
    // be rendered again. Moves between 100% and above kept the result and need no pass.
    if (fromSlider && CBFull->Checked() && (level.position <= 0 || previous < 1)) RequestForcedRender();
}

void TFColorAdjust::RebuildSmallSource() {
    const TBitmap& base = ZoomBase();
    if (base.Width() == 0) return;
    // Keeps the size the small source already has, so it still matches the preview bitmap fitted
    // by LoadImage.
    ScaleInto(base, *smallSource_, std::max(1, smallSource_->Width()), std::max(1, smallSource_->Height()));
}

void TFColorAdjust::FullClick() {
    if (CBFull->Checked()) {
        PPreviewSmall->SetVisible(false);
        PPreviewFull->SetVisible(true);
        CBFull->SetParent(PZoomBar);
        CBFull->SetBounds(256, 6, 220, 20);
        if (WindowState() != wsMaximized) {
            // A stored value of -1 means that no full-size dimensions have been remembered yet in
            // ColorAdjustPlacement.
            if (ColorAdjustPlacement.clientHeight != -1 && ColorAdjustPlacement.clientWidth != -1) {
                SetClientHeight(ColorAdjustPlacement.clientHeight);
                SetClientWidth(ColorAdjustPlacement.clientWidth);
            } else {
                // Nothing remembered yet: a full-size preview wants room, so the window grows to
                // its roomy size (inside the screen's work area) rather than staying at the minimum.
                const TRect area = Screen->WorkAreaRect();
                // The inner max keeps the upper limit from dropping below the lower one, which
                // std::clamp requires. On a very small screen the window therefore takes the
                // minimum width, even if that is more than the work area offers.
                const int w = std::clamp(kFullClientWidth, kMinClientWidth,
                                         std::max(kMinClientWidth, area.Width() - 40));
                const int h = std::clamp(kFullClientHeight, kMinClientHeight,
                                         std::max(kMinClientHeight, area.Height() - 80));
                SetClientWidth(w);
                SetClientHeight(h);
                // Grown from the centre of the small layout, it must still be on the screen.
                if (Left() + Width() > area.Right) SetLeft(std::max(area.Left, area.Right - Width()));
                if (Top() + Height() > area.Bottom) SetTop(std::max(area.Top, area.Bottom - Height()));
            }
        }
    } else {
        StatusBar1->Panels().Items(1)->SetText("Ready...");
        // The small source is made again from the current base, since the picture may have changed
        // while the full-size view was open.
        RebuildSmallSource();
        PPreviewFull->SetVisible(false);
        PPreviewSmall->SetVisible(true);
        CBFull->SetParent(PPreviewSmall);
        CBFull->SetBounds(276, 12, 200, 20);
        if (WindowState() != wsMaximized) {
            // The size and place are stored before the window shrinks; afterwards they would
            // describe the small layout, and the next switch to full size would restore that.
            ColorAdjustPlacement.clientHeight = ClientHeight();
            ColorAdjustPlacement.clientWidth = ClientWidth();
            ColorAdjustPlacement.top = Top();
            ColorAdjustPlacement.left = Left();
            SetClientWidth(kMinClientWidth);
            SetClientHeight(kMinClientHeight);
        }
    }
    Repaint();
    // The two layouts draw into different bitmaps, so the one now visible needs a pass of its own.
    RenderOnce();
}

// ---- Entry point ----------------------------------------------------------------------------------

TColorAdjustResult ShowColorAdjust(const TColorAdjustRequest& request, TBitmap* result) {
    TColorAdjustResult answer;
    // Without a picture, or when the window cannot be created, the untouched answer goes back with
    // opened not set by this function.
    if (!request.picture || !core::CreateToolWindowOnce("TFColorAdjust", FColorAdjust)) return answer;
    TFColorAdjust* form = FColorAdjust;
    answer.opened = true;
    form->AlreadyColorAdjusted = request.alreadyColorAdjusted;
    form->LoadImage(*request.picture, request.singleImage, request.startFolder);
    answer.modalResult = form->ShowModal();
    // Only "Accept " keeps the changes; its result is the zoom result at full size.
    answer.imageChanged = answer.modalResult == mrOk && form->WasImageChanged();
    answer.defaultSettings = form->HasDefaultSettings();
    // The result belongs to the form, so it has to be copied before the form is deleted.
    if (answer.imageChanged && result) result->Assign(&form->ZoomResult());
    delete form;  // clears FColorAdjust
    return answer;
}

}  // namespace editing
