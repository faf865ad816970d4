// raw_adjust_window.h — TFZarnellRAWAdjust, "RAW Image color adjustments": the development
// settings of one camera make and model, and the real-time run that develops the current RAW
// file again each time the user moves a slider (the RAW picture's development hook waits in
// a local event loop for the next request; every re-development starts from the sensor data
// unpacked once).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/ui/snap_form.h"
#include "editing/raw_adjust/raw_adjust_settings.h"

class QEventLoop;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TImage;
class TLabel;
class TScrollBox;
class TSpinEdit;
class TTimer;

namespace controls {
class TxpCoolTrackBar;
class TxpGroupBox;
class TxpRadioGroup;
}  // namespace controls

namespace core {
class SmoothProgressBar;
}

namespace editing {

// The window's client size outside a real-time run, and its width during one.
inline constexpr int kRawAdjustClientWidth = 432, kRawAdjustClientHeight = 578;
inline constexpr int kRawAdjustRunWidth = 770;
// How long a multiplier edit waits for more typing before it asks for a development.
inline constexpr unsigned kRawMultiplierDelayMs = 600;

class TFZarnellRAWAdjust : public core::TSnapForm {
public:
    explicit TFZarnellRAWAdjust(TComponent* AOwner);
    ~TFZarnellRAWAdjust() override;

    // The RAW file the real-time run develops.
    void SetFileName(const std::string& name) { fileName_ = name; }
    const std::string& FileName() const { return fileName_; }
    // The record into the controls; keeps make and model and shows "make - model".
    void SetRawSettings(const std::string& make, const std::string& model, const TRawColorSettings& s);
    // The controls as a record (zero-filled, Highlights 0).
    void GetRawSettings(TRawColorSettings& s) const;
    const std::string& Make() const { return make_; }
    const std::string& Model() const { return model_; }

    TRawAdjustControls CurrentControls() const;
    void ShowControls(const TRawAdjustControls& c);
    void UpdateEnabling();
    void UpdateLabels();

    // The buttons.
    void DefaultsClick();
    void RealTimeClick();
    void StopClick();
    void UseDefaultClick();
    void LoadCameraClick();
    void ApplyClick();
    // A change of a slider, list or the balance: a development with the controls.
    void RequestDevelopment();

    bool Running() const { return run_.Running(); }
    TRealTimeState State() const { return run_.State(); }
    bool Applied() const { return applied_; }
    bool CameraHasMultipliers() const { return !noMultipliers_; }
    int Developments() const { return developments_; }
    // Fired each time the run starts to wait for the next request (tests script a run here).
    std::function<void(TFZarnellRAWAdjust&)> OnRealTimeWaiting;

    TLabel* LModel = nullptr;
    TCheckBox* CBCustom = nullptr;
    controls::TxpGroupBox* GBFast = nullptr;
    controls::TxpCoolTrackBar *ctbGamma = nullptr, *ctbBright = nullptr, *ctbBrightAdded = nullptr,
                              *ctbContrast = nullptr;
    TLabel *LGammaV = nullptr, *LBrightV = nullptr, *LBrightAddedV = nullptr, *LContrastV = nullptr;
    TComboBox* CBColors = nullptr;
    TComboBox* CBNR = nullptr;
    controls::TxpRadioGroup* RGColorBalance = nullptr;
    std::array<TEdit*, 4> SE{};            // SE1..SE4: red, green, blue, second green
    std::array<TLabel*, 4> LMultiplier{};  // their labels
    TButton* BLoadCamera = nullptr;
    TButton* BDefaults = nullptr;
    TComboBox* CBHighlights = nullptr;
    TCheckBox* CBBlackPoint = nullptr;
    TSpinEdit* SEBlackPoint = nullptr;
    TButton* BRealTime = nullptr;
    TCheckBox* CBUseDefault = nullptr;
    TButton* BStop = nullptr;
    core::SmoothProgressBar* GRaw = nullptr;
    TLabel* LProgress = nullptr;
    TButton* BApply = nullptr;
    TButton* BClose = nullptr;
    TButton* BHelp = nullptr;
    TScrollBox* SBPicture = nullptr;
    TImage* Image1 = nullptr;
    TTimer* TimerLoop = nullptr;

private:
    void BuildControls();
    void BuildFastGroup();
    void Request(TRealTimeState state);
    bool DevelopCallback(formats::TRAWImage& picture, const float* camera, float& brightness, float& adder,
                         float& contrast, float& gamma);
    void BeginRunLayout();
    void EndRunLayout();
    void SizeImageToPicture();
    void ShowPixelHint(int x, int y);
    void ShowClosingMessage();
    void MultiplierEdited();

    std::string fileName_, make_, model_;
    TRealTimeRun run_;
    QEventLoop* waitLoop_ = nullptr;
    std::array<float, 4> camera_{};
    bool noMultipliers_ = false;
    bool cameraRequested_ = false;
    bool applied_ = false;
    bool closingShown_ = false;
    bool closeRequested_ = false;
    bool settingUseDefault_ = false;
    int busy_ = 0;
    int developments_ = 0;
};

// Opens the window on a RAW file with the camera's make, model and stored settings: true on
// "Apply", with the settings read back. False as well when such a window is open already.
bool RunRawAdjustWindow(const std::string& fileName, std::string& make, std::string& model,
                        TRawColorSettings& settings);

}  // namespace editing
