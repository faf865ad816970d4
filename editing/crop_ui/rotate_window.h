// rotate_window.h — TFZarnellRotate2, "Rotate by ANY Angle": the picture turned on a preview by
// dragging it round or by the slider, in tenths of a degree, with an alignment grid that can be
// shifted pixel by pixel and a chosen background colour; "Apply" turns the caller's picture.
// Also ShowRotateWindow, the opening routine of the main window and the preview windows.
#pragma once

#include <memory>

#include "core/ui/snap_form.h"
#include "editing/crop/rotate_rules.h"

class TButton;
class TCheckBox;
class TLabel;
class TPanel;
class TPicture;
class TSpeedButton;

namespace controls {
class TRotateImage;
class TxpCoolTrackBar;
}  // namespace controls

namespace editing {

inline constexpr int kRotateMinWidth = 440, kRotateMinHeight = 320;

class TFZarnellRotate2 : public core::TSnapForm {
public:
    explicit TFZarnellRotate2(TComponent* AOwner);
    ~TFZarnellRotate2() override;

    // The caller's picture (made 24-bit; on failure the too-large message) and whether it was
    // turned before.
    void SetPicture(TPicture& picture);
    void SetAlreadyRotated(bool v) { alreadyRotated_ = v; }
    void ApplySettings(const TRotateSettings& settings);
    void GetSettings(TRotateSettings& settings) const;
    void RememberSettings();
    bool HasDefaultSettings() const;
    // Turns the caller's picture by the view's angle onto the background, without the grid.
    // The picture turned by the window's angle; false when that failed (the user was told).
    bool ApplyToPicture();

    // ---- What the controls do (public for the tests) ----
    void SliderMoved();
    void ViewMouseDown(int x, int y);
    void ViewMouseMove(int x, int y);
    void ViewMouseUp();
    void ShowGrid(bool on);
    void ShiftGrid(int dx, int dy);
    void ChooseBackground();
    void Apply();
    void LoadPrevious();
    bool BuildPreview();

    TRotateSettings Remembered() const { return remembered_; }

    controls::TRotateImage* RotateImage1 = nullptr;
    controls::TxpCoolTrackBar* ctbRotate = nullptr;
    TLabel* Label4 = nullptr;
    TCheckBox* CBGrid = nullptr;
    TSpeedButton *SBUp = nullptr, *SBDown = nullptr, *SBLeft = nullptr, *SBRight = nullptr;
    TPanel* PBackground = nullptr;
    TLabel* LBackGround = nullptr;
    TButton* BOk = nullptr;
    TButton* BCancel = nullptr;
    TButton* BPrevious = nullptr;
    TSpeedButton* SBHelpSmooth = nullptr;
    TPanel* PView = nullptr;

private:
    void BuildControls();
    void FormShow();
    void SetBackground(TColor colour);

    TPicture* picture_ = nullptr;
    bool alreadyRotated_ = false;
    TRotateSettings remembered_;
    RotateDrag drag_;
};

// Opens the window once (0 when one is already open), shows it modally on the picture and, on
// result 1, reads its settings; the window is freed and formRef cleared. The angle is 0 in
// `settings` when nothing was turned.
int ShowRotateWindow(TFZarnellRotate2*& formRef, TPicture& picture, TRotateSettings& settings,
                     bool alreadyRotated);
// The program-wide window of the main window's command.
extern TFZarnellRotate2* FZarnellRotate2;

}  // namespace editing
