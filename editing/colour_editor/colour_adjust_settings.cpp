// colour_adjust_settings.cpp — the colour editor's settings protocol (reading every control
// into a settings record, setting them from one in a fixed order, remembering them, copying the
// result out, comparing with what was remembered), "Previous Settings", the defaults, and the
// channel lists' button colours.
#include <algorithm>
#include <cstring>

#include "controls/xp/cool_track_bar.h"
#include "controls/xp/xp_panel.h"
#include "core/ui/question_dialog.h"
#include "editing/colour/adjust_order.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/colour_ui/adjust_order_window.h"
#include "platform/vcl/forms/buttons.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/stdctrls.h"

namespace editing {

// Moves the editor's state between its controls, settings records and the remembered copy.
// GetSettings takes a snapshot of the controls, ApplySettings writes a record into them and then
// remembers the outcome, and SettingsEqualRemembered compares the present controls with that copy.
// Two counters, loading_ and requestSuppress_, are raised around bulk changes; ChannelChange and
// ResetToDefaults request a render only while loading_ is 0. PreviousClick joins these parts: it
// resets, remembers the reset state, applies this record and then forces a render.
TColorSettings PreviousSettings = [] {
    TColorSettings s;
    InitColorSettings(s);
    return s;
}();
// Chooses only the message in PreviousClick; the record above is applied there whether or not this
// is set.
bool PreviousValid = false;

namespace {

// The face colour of a channel list's button for each channel.
TColor ChannelButtonColour(int index) {
    // The order follows kChannelItemNames, from All (grey) to Cyan. An index outside 0..6, such as
    // -1 for no selection, gets the grey of All.
    static const TColor colours[] = {RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 128, 0),  RGB(0, 0, 255),
                                     RGB(255, 255, 0),   RGB(128, 0, 128), RGB(0, 255, 255)};
    return index >= 0 && index < 7 ? colours[index] : colours[0];
}

// Ids outside the step table are skipped because each id indexes AdjustmentStepNames, so the list
// can be shorter than the order.
std::vector<TOrderItem> OrderItemsOf(const TStepOrder& order) {
    std::vector<TOrderItem> items;
    for (int id : order)
        if (id >= 0 && id < kColorStepCount) items.push_back({AdjustmentStepNames[id], id});
    return items;
}

}  // namespace

// Everything comes from one Controls() snapshot except the two automatic boxes, which
// TAdjustControls does not hold and which are read directly.
void TFColorAdjust::GetSettings(TColorSettings& s) const {
    const TAdjustControls c = Controls();
    s.Contrast = c.contrast, s.Brightness = c.brightness, s.Gamma = c.gamma;
    s.BrightnessChannel = c.brightnessChannel, s.ContrastChannel = c.contrastChannel;
    s.GammaChannel = c.gammaChannel;
    s.ShadowStrength = c.shadow, s.HighlightStrength = c.highlight;
    s.ShadowFirst = c.shadowFirst, s.ShadowLast = c.shadowLast;
    s.HighlightFirst = c.highlightFirst, s.HighlightLast = c.highlightLast;
    s.StepOrder = c.stepOrder;
    s.Saturation = c.saturation, s.Hue = c.hue;
    s.RGBByStrength = c.byStrength;
    s.MoreLessRed = c.moreLessRed, s.MoreLessGreen = c.moreLessGreen, s.MoreLessBlue = c.moreLessBlue;
    s.ColorRangeColor = c.colorRangeColor;
    s.ColorSensitivity = c.colorSensitivity, s.ShadeSensitivity = c.shadeSensitivity;
    s.ColorRangeOn = c.colorRangeOn, s.ColorRangeReverse = c.colorRangeReverse;
    s.BalanceColor = c.balanceColor, s.BalanceStrength = c.balanceStrength;
    s.AutoLevels = CBAuto->Checked(), s.AutoColorBalance = CBAutoTint->Checked();
    s.Negative = c.negative, s.GrayScale = c.grey, s.Sepia = c.sepia;
    s.RGBShuffle = c.shuffle;
}

void TFColorAdjust::RememberSettings() {
    GetSettings(remembered_);
}

// While loading_ is raised, the ChannelChange calls below recolour their buttons without
// requesting a render. This function requests none itself either, so a caller that wants the new
// picture must ask for it, as PreviousClick does.
void TFColorAdjust::ApplySettings(const TColorSettings& s) {
    ++loading_;
    ++ColorPass.Busy;
    try {
        CTBContrast->SetctbPosition(s.Contrast);
        CTBBright->SetctbPosition(s.Brightness);
        CTBGamma->SetctbPosition(s.Gamma);
        CBGamma->SetItemIndex(s.GammaChannel);
        // Called by hand so that the button colour follows the new index.
        ChannelChange(CBGamma);
        CBContrast->SetItemIndex(s.ContrastChannel);
        ChannelChange(CBContrast);
        CBBrightness->SetItemIndex(s.BrightnessChannel);
        ChannelChange(CBBrightness);
        CTBCShadow->SetctbPosition(s.ShadowStrength);
        tone_.ShadowFirst = s.ShadowFirst, tone_.ShadowLast = s.ShadowLast;
        CTBCHighLight->SetctbPosition(s.HighlightStrength);
        tone_.HighlightFirst = s.HighlightFirst, tone_.HighlightLast = s.HighlightLast;
        // An invalid order is passed over: the current order and the dialog's list stay as they
        // were, while the rest of the record is still applied.
        if (IsValidStepOrder(s.StepOrder)) {
            stepOrder_ = s.StepOrder;
            OrderDialog->FillOrder(OrderItemsOf(stepOrder_));
        }
        ShowStepOrder();
        CTBSaturation->SetctbPosition(s.Saturation);
        CTBHue->SetctbPosition(s.Hue);
        CBRGBColorSwap->SetItemIndex(s.RGBShuffle);
        CBMLStrength->SetChecked(s.RGBByStrength != 0);
        CTBMLRed->SetctbPosition(s.MoreLessRed);
        CTBMLGreen->SetctbPosition(s.MoreLessGreen);
        CTBMLBlue->SetctbPosition(s.MoreLessBlue);
        PColorRange->SetColor(s.ColorRangeColor);
        CTBLMColorSensitive->SetctbPosition(s.ColorSensitivity);
        CTBLMShadeSensitive->SetctbPosition(s.ShadeSensitivity);
        CBColorRange->SetChecked(s.ColorRangeOn != 0);
        SBColorRangeXOR->SetDown(s.ColorRangeReverse != 0);
        PFilter->SetColor(s.BalanceColor);
        CTBFilter->SetctbPosition(s.BalanceStrength);
        CBAuto->SetChecked(s.AutoLevels != 0);
        CBAutoTint->SetChecked(s.AutoColorBalance != 0);
        CBInvert->SetChecked(s.Negative != 0);
        CBGray->SetChecked(s.GrayScale != 0);
        CBSepia->SetChecked(s.Sepia != 0);
    } catch (...) {  // the counters come down whatever a handler did
        --ColorPass.Busy;
        --loading_;
        throw;
    }
    --ColorPass.Busy;
    --loading_;
    UpdatePresetColours();
    // Reads back from the controls instead of storing s, so the remembered copy holds what was
    // really set, including a step order that was kept because the one in s was invalid.
    RememberSettings();
}

// Copies the top left area that both bitmaps share. With a 640 x 480 result and an 800 x 600
// target, the target's remaining columns and rows are not written. An empty overlap or a result
// that is not 24 bit leaves the target untouched.
void TFColorAdjust::CopyResultTo(TBitmap& target) const {
    const int w = std::min(target.Width(), zoomResult_->Width());
    const int h = std::min(target.Height(), zoomResult_->Height());
    if (w <= 0 || h <= 0 || zoomResult_->PixelFormat() != pf24bit) return;
    // Must come before the row copy, which counts 3 bytes per pixel: a width of 640 copies 1920
    // bytes per row.
    target.SetPixelFormat(pf24bit);
    for (int y = 0; y < h; ++y) std::memcpy(target.ScanLine(y), zoomResult_->ScanLine(y), 3 * std::size_t(w));
}

void TFColorAdjust::PreviousClick() {
    ResetToDefaults(true);
    RememberSettings();
    // ApplySettings ends by overwriting remembered_, so the reset state is set aside here and put
    // back afterwards. Later comparisons then measure against the reset controls, not against the
    // previous settings just applied.
    const TColorSettings kept = remembered_;
    ApplySettings(PreviousSettings);
    remembered_ = kept;
    if (!PreviousValid) {
        core::ShowMultiAsk(
            "No previous settings...", "There is no previous settings to use.",
            "When you edit an image and then click to \"Accept\" the adjusted image, then those "
            "settings are saved into the Previous Settings holding area.",
            core::mtInformation, 1, "-&Ok");
    } else if (HasDefaultSettings()) {
        core::ShowMultiAsk("Default settings...", "There will not be any adjustments made to the image.",
                           "The Previous Settings had default settings. Thie means that all sliders have the "
                           "GREEN(No adjutment to make) button next to them instead of a YELLOW(Adjustments "
                           "to image will occur) button.",
                           core::mtInformation, 1, "-&Ok");
    }
    RequestForcedRender();
}

void TFColorAdjust::ChannelChange(controls::TxpComboBox* combo) {
    combo->SetButtonColor(ChannelButtonColour(combo->ItemIndex()));
    if (loading_ == 0) RequestRender();
}

bool TFColorAdjust::HasDefaultSettings() const {
    return ControlsAtDefault(Controls(), CBAuto->Checked(), CBAutoTint->Checked());
}

// Balance colour, range colour and the shadow and highlight bounds survive a reset; balance
// strength survives only when resetBalance is false. With strength 30, passing false keeps 30 and
// passing true gives 0. The preset memory is cleared too, so a preset click straight afterwards
// has only defaults to bring back.
void TFColorAdjust::ResetToDefaults(bool resetBalance) {
    ++requestSuppress_;
    presets_ = TPresetMemory{};
    TAdjustControls c = Controls();
    const TAdjustControls defaults;
    const int balance = c.balanceStrength;
    const TColor balanceColour = c.balanceColor;
    const TColor rangeColour = c.colorRangeColor;
    c = defaults;
    c.balanceColor = balanceColour;
    c.colorRangeColor = rangeColour;
    // Without these lines SetControls would be handed the structure's initial bounds, 0..100 and
    // 150..255, in place of the ones in use.
    c.shadowFirst = tone_.ShadowFirst, c.shadowLast = tone_.ShadowLast;
    c.highlightFirst = tone_.HighlightFirst, c.highlightLast = tone_.HighlightLast;
    if (!resetBalance) c.balanceStrength = balance;
    ++loading_;
    SetControls(c);
    --loading_;
    OrderDialog->RestoreDefaultOrder();
    stepOrder_ = DefaultStepOrder();
    ShowStepOrder();
    --requestSuppress_;
    UpdatePresetColours();
    // One request stands for the whole reset, and it is left out when a caller is itself loading.
    if (loading_ == 0) RequestRender();
}

bool TFColorAdjust::SettingsEqualRemembered() const {
    const TAdjustControls c = Controls();
    const TColorSettings& s = remembered_;
    bool orderEqual = true;
    // Compared place by place, so the same steps in another sequence count as a difference.
    for (int i = 0; i < 11; ++i) orderEqual = orderEqual && s.StepOrder[i] == c.stepOrder[i];
    const bool balanceEqual = s.BalanceStrength == c.balanceStrength || s.BalanceColor == c.balanceColor;
    // The record's flags are tested against 0 before comparing, so any nonzero value matches a
    // ticked control.
    return s.Gamma == c.gamma && (s.GrayScale != 0) == c.grey && (s.Sepia != 0) == c.sepia &&
           (s.Negative != 0) == c.negative && s.Hue == c.hue && s.RGBShuffle == c.shuffle &&
           (s.RGBByStrength != 0) == c.byStrength && s.MoreLessRed == c.moreLessRed &&
           s.MoreLessGreen == c.moreLessGreen && s.MoreLessBlue == c.moreLessBlue &&
           s.ColorSensitivity == c.colorSensitivity && s.ShadeSensitivity == c.shadeSensitivity &&
           (s.ColorRangeOn != 0) == c.colorRangeOn && (s.ColorRangeReverse != 0) == c.colorRangeReverse &&
           s.Contrast == c.contrast && s.Brightness == c.brightness && s.ShadowStrength == c.shadow &&
           s.ShadowFirst == c.shadowFirst && s.ShadowLast == c.shadowLast &&
           s.HighlightStrength == c.highlight && s.HighlightFirst == c.highlightFirst &&
           s.HighlightLast == c.highlightLast && s.BrightnessChannel == c.brightnessChannel &&
           s.ContrastChannel == c.contrastChannel && s.GammaChannel == c.gammaChannel &&
           s.Saturation == c.saturation && orderEqual && balanceEqual;
}

}  // namespace editing
