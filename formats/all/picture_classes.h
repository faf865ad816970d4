// picture_classes.h — every picture class the formats subsystem has, in one list, for the
// program's start-up (and the tools and tests that load pictures the way the program does).
#pragma once

#include <vector>

#include "platform/vcl/graphics/graphic.h"

namespace formats {

// The classes to hand to RegisterPictureFormats: the loader registers each row of its table
// whose class is in this list, in the table's order. The RAW class is among them; whether the
// outside RAW library is there is a separate matter (LoadRawLibrary), and without it RAW files
// fall back as the loader says.
std::vector<TGraphicClass> AllPictureClasses();

}  // namespace formats
