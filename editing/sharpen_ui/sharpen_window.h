// sharpen_window.h — TFZarnellSharp, "Sharpening / Smoothing Effects": the sharpen and smooth
// editor. It previews the filter on a square viewport of the caller's picture, placed with a crop
// rectangle and shown at a chosen zoom; "&Accept" filters the whole picture in place.
#pragma once

#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "editing/sharpen/sharpen_settings.h"
#include "platform/vcl/base/message_numbers.h"

class TButton;
class TCheckBox;
class TLabel;
class TPanel;
class TPicture;
class TScrollBoxTiled;
class TSpeedButton;
class TZoomImage;

namespace controls {
class TImageCrop;
class TxpCoolTrackBar;
}  // namespace controls

namespace editing {

inline constexpr UINT WM_SHARP_SHOWN = WM_USER + 1;
// The viewport's side at the start, and above which the preview is slow.
inline constexpr int kSharpViewportStart = 300, kSharpViewportLarge = 400;

class TFZarnellSharp : public core::TSnapForm {
public:
    explicit TFZarnellSharp(TComponent* AOwner);
    ~TFZarnellSharp() override;

    // The caller's picture (kept, not owned), made 24-bit; the viewport starts at most 300 x 300.
    void SetPicture(TPicture& picture);
    void ApplySettings(const TSharpenSettings& s);
    void GetSettings(TSharpenSettings& s) const;
    void RememberSettings();
    void EnableAdjustments();
    bool IsAdjustmentOff() const;
    // The filter on the whole caller's picture; false when it could not run (the user was told
    // and the picture is as it was).
    bool ApplyToPicture();

    // The filter on the preview, which starts again from the viewport's unfiltered pixels.
    void RenderPreview(bool centre);
    // The viewport's pixels into the preview.
    void UpdatePreview(bool repaint, bool centre);
    void ShowModeControls(bool reset);
    // -1 .. 4: 25 %, 50 %, 100 %, 200 %, 400 %, 600 %.
    void SetPreviewZoom(int position);
    void PreviousClick();
    void AcceptClick();

    bool AlreadySharpened = false;
    const TBitmap& Preview() const { return *preview_; }
    int FilterRuns() const { return filterRuns_; }

    TPanel* PResize = nullptr;
    controls::TImageCrop* ImageCrop1 = nullptr;
    TScrollBoxTiled* ScrollBox1 = nullptr;
    TZoomImage* ZoomImage1 = nullptr;
    TPanel* PBottom = nullptr;
    controls::TxpCoolTrackBar* CTBEdgeContrast = nullptr;
    controls::TxpCoolTrackBar* CTBSensitive = nullptr;
    controls::TxpCoolTrackBar* CTBStrong = nullptr;
    controls::TxpCoolTrackBar* CTBZoom1 = nullptr;
    TLabel *LEdgeContrast = nullptr, *LSensitive = nullptr, *LStrong = nullptr, *LZoom = nullptr;
    TCheckBox* CBSharpOff = nullptr;
    TCheckBox* CBSmoothing = nullptr;
    TCheckBox* CBSmoothEqual = nullptr;
    TButton* BOk = nullptr;
    TButton* BCancel = nullptr;
    TButton* BPrevious = nullptr;
    TSpeedButton* SBHelp = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    void ViewportChanged();
    bool RunFilter(TBitmap& target);

    TPicture* picture_ = nullptr;
    std::unique_ptr<TBitmap> preview_;
    TSharpenSettings remembered_{};
    int busy_ = 0;
    int filterRuns_ = 0;
};

// The notice after "&Accept" with the adjustments off on a picture sharpened before.
void ShowSharpenOffNotice();

// Opens the window on `picture` (told whether it was sharpened before): true when "&Accept"
// changed it; `offNotice` tells that the adjustments were off on an already sharpened picture.
bool RunSharpenWindow(TPicture& picture, bool alreadySharpened, bool& offNotice);

}  // namespace editing
