// geometry_commands.h — the resize and the 3D / shear windows as the main window opens them on
// its picture: one window of each kind at a time, shown modally, freed after use.
#pragma once

class TPicture;

namespace editing {

// "Select ZOOMing options" on the picture; true when the picture was resized. A picture that
// cannot be made 24-bit or a failed resize is reported with the too-large message and leaves
// the picture as it was.
bool RunResizeWindow(TPicture& picture);
// The 3D / shear window on the picture; true when it was applied (the picture holds the result).
bool RunShearWindow(TPicture& picture);

}  // namespace editing
