// colour_tone_window.h — TFZarnellColorTone, "Adjust Shadows / HighLights Ranges": the four
// triangles that set where the shadow and highlight ranges begin and end, the two strengths,
// the tone curve they give (graph and ramp) and, while "Preview main editing window" is ticked,
// a callback to the colour editor after every change. "Apply" and "Cancel" end it.
#pragma once

#include <functional>
#include <memory>

#include "core/ui/snap_form.h"
#include "editing/colour/tone_curve.h"
#include "editing/colour/tone_range_rules.h"

class TButton;
class TCheckBox;
class TImage;
class TLabel;
class TMemo;
class TSpeedButton;

namespace controls {
class TxpCoolTrackBar;
class TxpSlider;
}  // namespace controls

namespace editing {

struct TToneValues {
    int shadowStrength = 0, highlightStrength = 0;
    int shadowFirst = 0, shadowLast = 100, highlightFirst = 150, highlightLast = 255;
};

class TFZarnellColorTone : public core::TSnapForm {
public:
    using TPreviewCallback = std::function<void(const TToneCurve& curve)>;

    explicit TFZarnellColorTone(TComponent* AOwner);
    ~TFZarnellColorTone() override;

    // The positions "Default" restores.
    void SetToneDefaults(int shadowFirst, int shadowLast, int highlightFirst, int highlightLast);
    // Loads the window (range rules suspended); defaults still unset are taken from these.
    void SetToneValues(int shadowStrength, int highlightStrength, int shadowFirst, int shadowLast,
                       int highlightFirst, int highlightLast);
    TToneValues GetToneValues() const;
    void SetPreviewCallback(TPreviewCallback callback) { preview_ = std::move(callback); }

    // Takes the controls' values, rebuilds the curve and redraws; calls the preview callback.
    void RefreshTone();
    // A triangle dragged toward `position` (as its drag handler does): the rules may refuse it.
    void DragLimitTo(ToneLimit limit, int position);
    // The end of a drag: the labels and limit marks follow the triangles.
    void LimitDragEnded();
    void DefaultClick();

    const TToneCurve& Curve() const { return tone_; }
    int RefreshCount() const { return refreshes_; }
    controls::TxpSlider* Slider(ToneLimit limit) const;

    TImage* IGraph = nullptr;
    TImage* ISource = nullptr;
    TImage* IDest = nullptr;
    TImage* Image1 = nullptr;
    controls::TxpSlider* slFirstSH = nullptr;
    controls::TxpSlider* slLastSH = nullptr;
    controls::TxpSlider* slFirstHL = nullptr;
    controls::TxpSlider* slLastHL = nullptr;
    TLabel* LSlider1 = nullptr;
    TLabel* LSlider2 = nullptr;
    TLabel* LSlider3 = nullptr;
    TLabel* LSlider4 = nullptr;
    TLabel* LShadows = nullptr;
    TLabel* LHighlights = nullptr;
    controls::TxpCoolTrackBar* CTBCSH = nullptr;
    controls::TxpCoolTrackBar* CTBCHL = nullptr;
    TLabel* LSH = nullptr;
    TLabel* LHL = nullptr;
    TCheckBox* CBPreview = nullptr;
    TMemo* Memo1 = nullptr;
    TButton* BDefault = nullptr;
    TSpeedButton* SBHelp = nullptr;
    TButton* BApply = nullptr;
    TButton* BCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TToneLimits Limits() const;
    void PlaceLabels();
    void DrawGraph();
    void DrawRamp();
    TToneCurve tone_;
    TPreviewCallback preview_;
    TToneLimits defaults_{-1, -1, -1, -1};
    TToneLimits marked_;
    int loading_ = 0;
    int refreshing_ = 0;
    int refreshes_ = 0;
};

}  // namespace editing
