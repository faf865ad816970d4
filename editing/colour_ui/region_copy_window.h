// region_copy_window.h — TFZarnellRegionCopy, "Copy / Paste / Clone Region Settings": the colour
// editor's stay-on-top tool window for copy regions. It sets the two overlay strengths (linked or
// apart), the copy size and its enlargement method, the transparency of the copy around a
// background colour with its two tolerances, and offers recapture, copy, paste, mirror, flip,
// sharpen and loading a picture as the overlay. It holds no copy data: every change is reported
// through the events its owner assigns.
#pragma once

#include <functional>

#include "core/ui/snap_form.h"
#include "platform/vcl/forms/controls.h"

class TCheckBox;
class TComboBox;
class TLabel;
class TPanel;
class TSpeedButton;

namespace controls {
class TxpCoolTrackBar;
}
namespace core {
class SmoothProgressBar;
}

namespace editing {

class TFZarnellRegionCopy : public core::TSnapForm {
public:
    using TIntEvent = std::function<void(int value)>;
    using TBoolEvent = std::function<void(bool value)>;
    using TPlainEvent = std::function<void()>;
    using TPairEvent = std::function<void(int a, int b)>;
    using TPanelKeyEvent = std::function<void(Word& key, TShiftState shift)>;

    explicit TFZarnellRegionCopy(TComponent* AOwner);
    ~TFZarnellRegionCopy() override;

    // Set by the editor; an unset event is skipped.
    TIntEvent OnUpdating;         // 1 before ResetCopyWindow, 0 after
    TPairEvent OnStrengthChange;  // main, copy
    TIntEvent OnCopySizeChange;   // the slider's value
    std::function<double(int value)> OnSizeToPercent;
    TPlainEvent OnMirror, OnFlip, OnRecapture, OnCopyToClipboard, OnPaste, OnLoadImage, OnSharpen;
    TBoolEvent OnTransparentChange, OnFadeOutChange;
    TPlainEvent OnBackgroundClick;
    TPairEvent OnToleranceChange;  // colour, shade
    TIntEvent OnResizeFilterChange;
    TPanelKeyEvent OnPanelKeyDown, OnPanelKeyUp;

    // Both sliders, the label, OnStrengthChange; shown, outside an update, novice hint 88.
    void SetStrengths(int main, int copy);
    void SetStrengthsQuiet(int main, int copy);
    void SetCopySize(int value);
    // When hidden: placed, shown and reset.
    void ShowAt(int left, int top);
    void ResetCopyWindow();
    bool Linked() const { return linked_; }
    void SetLinked(bool linked);
    // The resampler's progress in place of the method list (show false puts the list back).
    void ShowGauge(bool show, int percent);
    // While a colour is picked from the picture the controls give way to the stop notice.
    void ShowPickingNotice(bool picking);

    // Components (published names).
    TPanel* PControls = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* LCopyStrength = nullptr;
    TLabel* Label2 = nullptr;
    controls::TxpCoolTrackBar* CTBTransMain = nullptr;
    TLabel* Label3 = nullptr;
    controls::TxpCoolTrackBar* CTBTransCopy = nullptr;
    TPanel* BLink = nullptr;
    TLabel* LCopySize = nullptr;
    controls::TxpCoolTrackBar* CTBCopySize = nullptr;
    TComboBox* CBResize = nullptr;
    core::SmoothProgressBar* Gauge1 = nullptr;
    TCheckBox* CBTransUse = nullptr;
    TPanel* PBackground = nullptr;
    TCheckBox* CBTransSolid = nullptr;
    controls::TxpCoolTrackBar* CTBTransToleranceColor = nullptr;
    controls::TxpCoolTrackBar* CTBTransToleranceShade = nullptr;
    TSpeedButton *SBRefresh = nullptr, *SBCopy = nullptr, *SBPaste = nullptr, *SBMirror = nullptr,
                 *SBFlip = nullptr, *SBSharp = nullptr, *BLoadImage = nullptr, *SBHelp = nullptr;
    TLabel* LFinishColorPicker = nullptr;

private:
    void StrengthMoved(bool fromMain);
    void Strengths(int main, int copy, bool hint);
    void TransparentLook();
    void ToleranceMoved();
    int updating_ = 0;
    bool linked_ = true;
};

}  // namespace editing
