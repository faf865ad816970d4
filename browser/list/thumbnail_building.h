// thumbnail_building.h — what the thumbnail building of the lists offers besides the list's
// own members: the thumbnail-error message, the error cell's texts, and the clock seam of the
// lengthy-operation events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace browser {

// The text of the red cell of a file that could not be shown: the drive message when its
// drive is not ready (the drive named by its mount point), else "IMAGE PROBLEM!" for a file
// that exists and "IMAGE NOT AVAILABLE!" for one that does not. Lines are separated by CR.
std::string ThumbnailFailureMessage(const std::string& FileName);

// The thumbnail-error message; true when the user pressed OK (keep showing it).
bool ShowThumbnailErrorMessage();

// The millisecond clock of the builds (GetTickCount); tests put in their own.
std::uint32_t BuildTicks();
void SetBuildClockForTesting(std::function<std::uint32_t()> clock);

}  // namespace browser
