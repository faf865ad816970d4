// redeye_window.h — TFZarnellRedEye, "Red-Eye / Green Eye Removal": the five guided steps over
// the red-eye session: click the eye on the whole picture, draw (or drag) the outline on the
// enlarged crop, adjust colour, shade, weight, highlight and feathering while the fixed crop
// shows beside it, keep the fix and go on with further eyes, then apply or cancel.
#pragma once

#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "editing/redeye/redeye_session.h"

class TButton;
class TImage;
class TLabel;
class TPanel;
class TPicture;
class TScrollBox;
class TScrollBoxTiled;
class TSpeedButton;
class TZoomImage;

namespace controls {
class TxpCoolTrackBar;
}

namespace editing {

class TFZarnellRedEye : public core::TSnapForm {
public:
    explicit TFZarnellRedEye(TComponent* AOwner);
    ~TFZarnellRedEye() override;

    // Shows the window modally on the picture; on OK the fixed photo replaces the picture.
    // The result text comes back empty.
    int Execute(TPicture& picture, std::string& resultText, const std::string& fileName);
    // The photo of the window before it is shown (Execute calls it); false when it cannot be
    // made 24-bit (the too-large message was shown).
    bool LoadPicture(TPicture& picture);

    // ---- What the controls do (public for the tests) ----
    void SelectClick(int cx, int cy);      // step 1, a click on ImageSelect
    void RegionMouseDown(int vx, int vy);  // step 2, on ZoomImage1 (view coordinates)
    void RegionMouseMove(int vx, int vy);
    void RegionMouseUp(int vx, int vy);
    void AdjustChanged();  // a slider moved
    void ChooseEyeColour();
    void KeepFix();
    void ReloadImage();
    void ApplyFix();
    void ZoomChanged(bool left);
    void CentreOnOutline(TScrollBox* box, TZoomImage* view, bool actualSize, double scale);
    // The close question when a fix is pending; false keeps the window open (never here).
    bool AskBeforeClose();

    RedEyeSession& Session() { return session_; }

    TPanel* PanelTop = nullptr;
    TPanel* PSelect = nullptr;
    TImage* ImageSelect = nullptr;
    TScrollBoxTiled* ScrollBoxActual = nullptr;
    TZoomImage* ZoomImage3 = nullptr;
    TSpeedButton *RoundButton1 = nullptr, *RoundButton2 = nullptr, *RoundButton3 = nullptr,
                 *RoundButton4 = nullptr, *RoundButton5 = nullptr;
    TButton* SBKeep = nullptr;
    TButton* SBReload = nullptr;
    TButton* SBAccept = nullptr;
    TButton* SBCancel = nullptr;
    TSpeedButton* SBHelpCrop = nullptr;
    TPanel* PBottom = nullptr;
    TScrollBox* ScrollBoxRegion = nullptr;
    TZoomImage* ZoomImage1 = nullptr;
    TScrollBoxTiled* ScrollBoxLarge = nullptr;
    TZoomImage* ZoomImage2 = nullptr;
    TPanel* ImageColor = nullptr;
    TLabel* LColors = nullptr;
    TLabel* LXY = nullptr;
    TLabel* LHint = nullptr;
    TPanel* PColor = nullptr;
    controls::TxpCoolTrackBar* CTBShade = nullptr;
    controls::TxpCoolTrackBar* CTBColorWeight = nullptr;
    controls::TxpCoolTrackBar* CTBHiLight = nullptr;
    controls::TxpCoolTrackBar* CTBFeather = nullptr;
    controls::TxpCoolTrackBar* CTBZoom1 = nullptr;
    controls::TxpCoolTrackBar* CTBZoom2 = nullptr;

private:
    void BuildTop();
    void BuildBottom();
    void FormShow();
    void ShowSelectPicture();
    void ShowAdjustControls(bool on);
    void EnableBottom(bool on);
    void PutAdjustIntoControls();
    void RefreshViews();
    void ShowEyeColour();
    TPoint RegionPoint(int vx, int vy) const;
    void ShowPointer(TPoint crop);

    RedEyeSession session_;
    TPicture* picture_ = nullptr;
    std::string fileName_;
    int busy_ = 0;
    bool closeAsked_ = false;
};

// The program-wide window of the main window's command.
extern TFZarnellRedEye* FZarnellRedEye;

}  // namespace editing
