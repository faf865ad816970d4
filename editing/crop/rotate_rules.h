// rotate_rules.h — the free-rotation logic without widgets: the settings record and the
// program-wide previous settings, slider positions and view angles, the drag round the view's
// centre, the grid's shifting, the preview's fitted size, and the choices of the rotate-files
// dialog with their refusal when nothing is chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/geometry.h"

namespace editing {

// `Angle` is the slider position in tenths of a degree (-3600..3600); the picture turns by
// -Angle / 10 degrees. `BackgroundColor` fills the area outside the turned picture.
struct TRotateSettings {
    std::int32_t Angle = 0;
    std::int32_t BackgroundColor = 0;
    bool operator==(const TRotateSettings&) const = default;
};

void InitRotateSettings(TRotateSettings& settings);
bool IsRotateSettingsEmpty(const TRotateSettings& settings);
// The settings of the last "Apply" in this run (0 and black until then).
TRotateSettings& PreviousRotateSettings();

inline constexpr int kRotateSliderMin = -3600;
inline constexpr int kRotateSliderMax = 3600;
inline constexpr int kRotateGridStep = 20;
inline constexpr int kRotatePreviewBox = 400;

// The view's angle in degrees for a slider position.
inline double ViewAngleOf(int sliderPosition) {
    return -sliderPosition / 10.0;
}
// "Angle = -90.0°".
std::string RotateAngleText(double degrees);

// A drag round the view's centre: the bearing of the press is kept with the view's angle then;
// each move gives the slider position that turns the picture with the pointer.
class RotateDrag {
public:
    // Starts at a point of a view of size w x h (y growing downwards) with the view at `angle`.
    void Press(int x, int y, int w, int h, double angle);
    bool Dragging() const { return dragging_; }
    // The slider position for the pointer at (x, y); nothing when no drag runs.
    std::optional<int> Move(int x, int y, int w, int h) const;
    void Release() { dragging_ = false; }

private:
    bool dragging_ = false;
    double startAngle_ = 0;
    double startBearing_ = 0;
};

// The slider position for a drag from bearing b0 to bearing b (radians) begun at `startAngle`.
int DragSliderPosition(double startBearing, double bearing, double startAngle);

// A grid base moved by `delta`, wrapped within 0 .. step - 1.
int ShiftGridBase(int base, int delta, int step = kRotateGridStep);

// The preview's size: the picture fitted into box x box, keeping its aspect (small pictures
// are enlarged); at least 1 x 1.
TSize FitRotatePreview(int width, int height, int box = kRotatePreviewBox);

// ---- The rotate-files dialog ----

// What the dialog hands back: direction 0 none, 1 left, 2 right; manipulation 0 none, 1 flip,
// 2 mirror, 3 mirror and flip; save method 0 rotate the actual files, 1 set the attribute.
struct TRotateFilesChoice {
    std::uint8_t Direction = 0;
    std::uint8_t Manipulation = 0;
    std::uint8_t SaveMethod = 0;
    bool operator==(const TRotateFilesChoice&) const = default;
};

// The choice for the dialog's three radio groups (items as listed: direction "NONE", "Rotate
// Left", "Rotate Right"; other "NONE", "Mirror", "Flip", "Mirror && Flip"; save 1.) and 2.));
// nothing when both direction and manipulation are NONE (or an item is out of range).
std::optional<TRotateFilesChoice> MapRotateFilesItems(int directionItem, int otherItem, int saveItem);

inline constexpr const char* kRotateFilesNothingChosen =
    "Since you selected NONE for \"Rotation Direction\" and NONE for \"Other Manipulations\", this operation "
    "will be canceled!";

}  // namespace editing
