// wire_editing_geometry.cpp — the resize and 3D / shear windows fill the main window's editing
// slots.
#include "editing/geometry_ui/geometry_commands.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/tool_slots.h"

namespace app {

void WireGeometryEditing(TProgram&) {
    mainwindow::EditingTools().ResizePicture = editing::RunResizeWindow;
    mainwindow::EditingTools().ShearPicture = editing::RunShearWindow;
}

void UnwireGeometryEditing(TProgram&) {
    mainwindow::EditingTools().ResizePicture = nullptr;
    mainwindow::EditingTools().ShearPicture = nullptr;
}

}  // namespace app
