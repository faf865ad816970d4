// color_picker.h — TFColorPicker, "Color Picker": the colour wheel from which the colour editor
// picks its balance, range and similar colours. The owner points it at a colour with
// PickColorFor and is called back after every change the user makes; it reads the picked red,
// green and blue inside the callback.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ui/snap_form.h"
#include "editing/colour/colour_wheel.h"

class TImage;
class TLabel;
class TPanel;
class TSpeedButton;

namespace editing {

class TFColorPicker : public core::TSnapForm {
public:
    using TChangeCallback = std::function<void(TFColorPicker* picker)>;

    explicit TFColorPicker(TComponent* AOwner);
    ~TFColorPicker() override;

    // The owner's routine after every change of the picked colour; an empty one clears it.
    void SetChangeCallback(TChangeCallback callback);
    // Caption "Pick color for [ Name ]" and the marker on the wheel position nearest `color`;
    // the callback is not called.
    void PickColorFor(TColor color, const std::string& name);
    // The marker to the centre of the picture (white).
    void CentreMarker();

    int Red() const { return red_; }
    int Green() const { return green_; }
    int Blue() const { return blue_; }
    TColor PickedColor() const { return RGB(red_, green_, blue_); }
    // The marker in wheel coordinates (0..255 each) and in the picture's coordinates.
    TWheelPosition WheelMarker() const { return wheelMarker_; }
    TPoint ImageMarker() const { return imageMarker_; }
    const TBitmap& Wheel() const { return *wheel_; }

    // The marker at wheel position (wx, wy); ignored when either is 256 or more.
    void PlaceAtWheel(int wx, int wy);
    // The user's mouse on the wheel picture (picture coordinates).
    void WheelMouseDown(int x, int y);
    void WheelMouseMove(int x, int y);
    void WheelMouseUp();
    // The fine-tune buttons and the reset button.
    void NudgeMarker(int dx, int dy);
    void ResetClick();

    TLabel* Label1 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* LColor = nullptr;
    TPanel* PColor = nullptr;
    TSpeedButton* SBUp = nullptr;
    TSpeedButton* SBDown = nullptr;
    TSpeedButton* SBLeft = nullptr;
    TSpeedButton* SBRight = nullptr;
    TSpeedButton* SBHelp3 = nullptr;
    TPanel* Shape1 = nullptr;  // the reset button: lime at the default (white), else yellow

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ShowMarkerAt(int x, int y);
    void Changed();
    std::unique_ptr<TBitmap> wheel_;
    std::unique_ptr<TBitmap> clean_;
    TChangeCallback callback_;
    TWheelPosition wheelMarker_{128, 128};
    TPoint imageMarker_{128, 128};
    int red_ = 255, green_ = 255, blue_ = 255;
    bool dragging_ = false;
};

}  // namespace editing
