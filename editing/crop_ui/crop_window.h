// crop_window.h — TFZarnellCrop, "Cropping [ name ]": the picture inside the crop rectangle,
// free or locked to one of the aspect presets (either way round), "Auto Crop" to the content
// inside the area, the 100 % view in a scroll box, the area's coordinates, and "&Accept",
// which replaces the caller's picture by the cropped area.
#pragma once

#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "editing/crop/crop_rules.h"

class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
class TPanel;
class TPicture;
class TScrollBox;
class TSpeedButton;

namespace controls {
class TImageCrop;
}

namespace editing {

inline constexpr int kCropMinWidth = 430, kCropMinHeight = 220;

class TFZarnellCrop : public core::TSnapForm {
public:
    explicit TFZarnellCrop(TComponent* AOwner);
    ~TFZarnellCrop() override;

    // Shows the window modally on the picture: 1 when "&Accept" cropped it, else 2 (the picture
    // untouched).
    int Execute(TPicture& picture, const std::string& fileName);

    // ---- What the controls do (public for the tests) ----
    void ChoosePreset(int index);
    void ApplyAspect();
    void SetFullSize(bool on);
    void AutoCropArea();
    void Accept();
    void RebuildFitted();
    void ShowCoordinates();

    TPicture& WorkCopy() { return *work_; }
    int ResultCode() const { return result_; }
    const CropAspectChoice& Aspect() const { return aspect_; }

    TPanel* PResize = nullptr;
    TPanel* PBottom = nullptr;
    TScrollBox* ScrollBox1 = nullptr;
    controls::TImageCrop* ImageCrop1 = nullptr;
    TSpeedButton* SBLockAspect = nullptr;
    TSpeedButton* SBUnLockAspect = nullptr;
    TComboBox* CBAspectList = nullptr;
    TCheckBox* CBAspect = nullptr;
    TButton* BAutoCrop = nullptr;
    TCheckBox* CBZoom = nullptr;
    TLabel* LRect2 = nullptr;
    TButton* Button2 = nullptr;  // "&Accept"
    TButton* Button1 = nullptr;  // "&Cancel"
    TSpeedButton* SBHelpCrop = nullptr;

private:
    void FormShow();
    void FormClose();
    void BuildControls();

    TPicture* picture_ = nullptr;
    std::unique_ptr<TPicture> work_;
    std::string fileName_;
    int result_ = 2;
    CropAspectChoice aspect_;
    int zoomGuard_ = 0;
    int loading_ = 0;
};

}  // namespace editing
