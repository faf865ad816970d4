// shear_window.h — TFZarnellShear, "3D Perspective / Shear / Fish-Eye / Special Effects
// Transformations": four pages of sliders over a live preview of a copy fitted into 350 x 250.
// Apply renders the settings once at full quality on the full-size picture and writes the result
// into the caller's picture; a failed render leaves the caller's picture as it was.
#pragma once

#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "editing/geometry/shear_settings.h"
#include "editing/geometry/transform_render.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TImage;
class TLabel;
class TPanel;
class TPicture;
class TSpeedButton;
namespace controls {
class TTabSheet;
class TxpCoolTrackBar;
class TxpPageControl;
}  // namespace controls
namespace core {
class SmoothProgressBar;
}

namespace editing {

class TFZarnellShear : public core::TSnapForm {
public:
    explicit TFZarnellShear(TComponent* AOwner);
    ~TFZarnellShear() override;

    void SetPicture(TPicture& picture);
    void ApplySettings(const TShearSettings& settings);
    void GetSettings(TShearSettings& settings) const;
    bool HasDefaultSettings() const;
    void UpdatePreview() { Render(1); }
    void SetEnlargeAllowed(bool allowed);
    // Renders at full quality and writes the result into the caller's picture; false when the
    // render or a copy failed (the caller's picture is then unchanged).
    bool ApplyToPicture();
    // The one render entry: nothing while a render runs.
    void Render(std::uint8_t mode);

    // What the last render made (the preview, or after an apply the full-size result).
    const TBitmap& Destination() const { return *dest_; }
    const TBitmap& WorkingSource() const { return *working_; }
    bool LastRenderFailed() const { return renderFailed_; }
    int GridPhaseX() const { return phaseX_; }
    int GridPhaseY() const { return phaseY_; }
    // Where the random ripple takes its numbers; the window seeds one from the clock.
    std::function<int(int n)> Random;
    // Called as each render starts; a test makes a render fail by raising from it.
    std::function<void(const TRenderContext&)> OnRenderStart;

    // Handlers that other code (and tests) run as the user would.
    void PerspectiveVertChange();
    void PerspectiveHorzChange();
    void ShearHorzChange();
    void ShearVertChange();
    void EffectChange();
    void AllowEnlargeClick();
    void BackgroundClick();
    void PreviousClick();
    void ApplyClick();

    controls::TxpPageControl* PageControl1 = nullptr;
    controls::TTabSheet* TSPerspective = nullptr;
    controls::TTabSheet* TSShear = nullptr;
    controls::TTabSheet* TSFishEye = nullptr;
    controls::TTabSheet* TSEffects = nullptr;
    // Perspective.
    controls::TxpCoolTrackBar* CTB4B = nullptr;
    controls::TxpCoolTrackBar* CTB5B = nullptr;
    TLabel* LTrackBar4B = nullptr;
    TLabel* LTrackBar5B = nullptr;
    controls::TxpCoolTrackBar* CTB2 = nullptr;
    controls::TxpCoolTrackBar* CTB3 = nullptr;
    TLabel* LTrackBar2 = nullptr;
    TLabel* LTrackBar3 = nullptr;
    TLabel* LHorzAdjust = nullptr;
    TLabel* LVertAdjust = nullptr;
    TButton* BReset = nullptr;
    TEdit* Edit3 = nullptr;
    TEdit* Edit6 = nullptr;
    TEdit* Edit9 = nullptr;
    TEdit* Edit12 = nullptr;
    TCheckBox* CBAdvanced = nullptr;
    // Shear.
    controls::TxpCoolTrackBar* CTB6 = nullptr;
    controls::TxpCoolTrackBar* CTB6B = nullptr;
    TLabel* LTrackBar6 = nullptr;
    TLabel* LTrackBar6B = nullptr;
    TCheckBox* CBResample = nullptr;
    TCheckBox* CBLockShear = nullptr;
    // Fish-eye.
    controls::TxpCoolTrackBar* CTBFishEyeAmount = nullptr;
    controls::TxpCoolTrackBar* CTBFishEyeZoom = nullptr;
    controls::TxpCoolTrackBar* CTBFishEyeX = nullptr;
    controls::TxpCoolTrackBar* CTBFishEyeY = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* LFishEyeX = nullptr;
    TLabel* LFishEyeY = nullptr;
    TCheckBox* CBFEDirection = nullptr;
    TButton* BResetZero = nullptr;
    TCheckBox* CBAutoCrop = nullptr;
    TLabel* LFishSize = nullptr;
    // Special effects.
    TComboBox* CBCool = nullptr;
    controls::TxpCoolTrackBar* CTBEffects = nullptr;
    controls::TxpCoolTrackBar* CTBEffects1 = nullptr;
    controls::TxpCoolTrackBar* CTBEffects2 = nullptr;
    TLabel* Label9 = nullptr;
    TLabel* LEffects1 = nullptr;
    TLabel* LEffects2 = nullptr;
    TLabel* LEffects1B = nullptr;
    TLabel* LEffects2B = nullptr;
    TCheckBox* CBEmbossGray = nullptr;
    // The preview and the strip between.
    TImage* Image2 = nullptr;
    TSpeedButton* SBLeft = nullptr;
    TSpeedButton* SBUp = nullptr;
    TSpeedButton* SBRight = nullptr;
    TSpeedButton* SBDown = nullptr;
    core::SmoothProgressBar* Gauge1 = nullptr;
    TSpeedButton* SBHelpCrop = nullptr;
    TButton* BSave = nullptr;
    TButton* BCanvel = nullptr;
    TLabel* LBackground = nullptr;
    TPanel* PBackground = nullptr;
    TCheckBox* CBGrid = nullptr;
    TCheckBox* CBAllowEnlarge = nullptr;
    TButton* BPrevious = nullptr;

private:
    void BuildControls();
    void BuildPerspectivePage();
    void BuildShearPage();
    void BuildFishEyePage();
    void BuildEffectsPage();
    void BuildStrip();
    void WireHandlers();
    TRenderContext Context();
    void DrawGrid(TBitmap& picture) const;
    void ShowDestination();
    void SetPerspectiveEnabled();
    bool Advanced() const;
    void SetSizeRanges(int width, int height, bool rescale);

    std::unique_ptr<TBitmap> working_;
    std::unique_ptr<TBitmap> dest_;
    TPicture* picture_ = nullptr;
    int boxWidth_ = kPreviewBoxWidth, boxHeight_ = kPreviewBoxHeight;
    int busy_ = 0;
    int rangeLock_ = 0;
    bool fullQuality_ = false;
    bool renderFailed_ = false;
    std::uint8_t renderMode_ = 1;
    int gridStep_ = 20;
    int phaseX_ = 0, phaseY_ = 0;
    bool enlargeAllowed_ = true;
};

}  // namespace editing
