// main_form_geometry_edits.cpp — the resize ("Resizing Dimensions", "Resize", WM_ZOOM) and 3D /
// shear ("3D Perspective / Shear / Fish-Eye / Special Effects", "3D /Shear", WM_3DSHEAR) commands:
// the window on the shown picture, then the edit kind and the view drawn again. They stay
// disabled while their window is not part of the program.
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"

namespace mainwindow {

namespace {
constexpr std::uint8_t kEditShear = 1;
constexpr std::uint8_t kEditZoom = 6;
}  // namespace

void TFZarnell1::RegisterGeometryEditCommands() {
    if (EditingTools().ResizePicture) Commands.Register(Command::Resize, [this] { ResizeShownPicture(); });
    if (EditingTools().ShearPicture) Commands.Register(Command::Shear, [this] { ShearShownPicture(); });
}

void TFZarnell1::ResizeShownPicture() {
    PauseShow();
    auto& resize = EditingTools().ResizePicture;
    if (!resize || !ImageSourceLoaded->Picture().Graphic()) return;
    if (!resize(ImageSourceLoaded->Picture())) return;
    EditKinds.SetEditFlag(kEditZoom, true);
    RedrawTurnedPicture(true);
}

void TFZarnell1::ShearShownPicture() {
    PauseShow();
    auto& shear = EditingTools().ShearPicture;
    if (!shear || !ImageSourceLoaded->Picture().Graphic()) return;
    if (!shear(ImageSourceLoaded->Picture())) return;
    EditKinds.SetEditFlag(kEditShear, true);
    Repaint();
    RedrawTurnedPicture(true);
}

}  // namespace mainwindow
