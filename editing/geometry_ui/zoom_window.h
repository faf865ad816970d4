// zoom_window.h — TFZarnellZoom, "Select ZOOMing options": the resize window. The caller sets the
// picture's size with ApplySettings (or SetDimensions), shows it modally, reads GetSettings, and on
// OK hands the picture to SetPicture and ResizePicture. Batch mode asks for one longest side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "editing/geometry/resize_picture.h"
#include "editing/geometry/resize_settings.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TMemo;
class TPicture;
class TSpeedButton;
namespace controls {
class TxpRadioGroup;
}
namespace core {
class TFZarnellGauge;
}

namespace editing {

class TSpinButtons;

class TFZarnellZoom : public core::TSnapForm {
public:
    explicit TFZarnellZoom(TComponent* AOwner);
    ~TFZarnellZoom() override;

    void SetBatchMode();
    bool BatchMode() const { return batch_; }
    void SetDimensions(int width, int height);
    void ApplySettings(const TResizeSettings& settings);
    void GetSettings(TResizeSettings& settings) const;
    bool IsSettingsEmpty(const TResizeSettings& settings) const { return IsResizeSettingsEmpty(settings); }
    // Remembers the picture (not owned) and makes it 24-bit; false when that fails.
    bool SetPicture(TPicture& picture);
    // Resizes the remembered picture as the record says; false on failure, and then the
    // picture is as it was.
    bool ResizePicture(const TResizeSettings& settings);
    // The last ResizePicture failure was already shown to the user (a resampler failure).
    bool FailureShown() const { return failureShown_; }

    int CurrentWidth() const { return currentWidth_; }
    int CurrentHeight() const { return currentHeight_; }
    // The screen size "Use Screen Size" takes; tests set their own.
    std::function<void(int& width, int& height)> ScreenSize;
    // The tick count; tests set their own.
    std::function<std::uint32_t()> Ticks;

    // The handlers (public so that tests drive them as the user would).
    void EWidthChange();
    void EHeightChange();
    void EZoomChange();
    void UpdateControlStates();
    void ApplyScreenSize();
    void ShowNewSize(int width, int height);
    void ResizeProgress(int percent);
    // The close-time checks of an OK: false keeps the window open.
    bool CheckClose();

    TLabel* Label6 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* LWidth = nullptr;
    TLabel* LHeight = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* EWidth = nullptr;
    TSpinButtons* SBWidth = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* EHeight = nullptr;
    TSpinButtons* SBHeight = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* EZoom = nullptr;
    TSpinButtons* SBZoom = nullptr;
    TCheckBox* CBAspect = nullptr;
    TCheckBox* CBScreenSize = nullptr;
    TCheckBox* CBDimensionsOnly = nullptr;
    TLabel* Label7 = nullptr;
    controls::TxpRadioGroup* RGSmoothing = nullptr;
    TLabel* Label9 = nullptr;
    TComboBox* CBResize = nullptr;
    controls::TxpRadioGroup* RGOption = nullptr;
    TMemo* Memo1 = nullptr;
    TButton* BOk = nullptr;
    TButton* Button2 = nullptr;
    TSpeedButton* SBHelpCrop = nullptr;
    // Made for one ResizePicture call, shown once the resampler has run 250 ms.
    core::TFZarnellGauge* Gauge = nullptr;

private:
    void BuildControls();
    void FormShow();
    int EditValue(const TEdit* edit) const;
    void SetEditText(TEdit* edit, int value);

    int currentWidth_ = 0, currentHeight_ = 0;
    bool batch_ = false;
    TPicture* picture_ = nullptr;
    std::uint32_t startTick_ = 0;
    int reentry_ = 0;
    bool failureShown_ = false;
};

}  // namespace editing
