// tool_slots.h — the editing and file-tool windows the main window's commands open, as named slots that the
// editing subsystem fills when its windows exist. An empty slot means the window is not there
// yet; the command that needs it then says so instead of failing. Tests fill the slots with
// recording fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mainwindow {

// The choices of "Image Rotation Options" (the rotate-files options window).
struct RotateFilesChoice {
    std::uint8_t Direction = 0;     // 0 none, 1 left, 2 right
    std::uint8_t Manipulation = 0;  // 0 none, 1 flip, 2 mirror, 3 mirror and flip
    std::uint8_t SaveMethod = 1;    // 0 rotate the actual files, 1 set the rotation attribute
};

struct EditingToolSlots {
    // "Image Rotation Options" shown modally: true on OK, with the choices filled.
    std::function<bool(RotateFilesChoice& choice)> AskRotateFilesOptions;
};

// The program-wide slots.
EditingToolSlots& EditingTools();

}  // namespace mainwindow
