// colour_dialog.h — the colour dialog of the editing windows, through the modal runner.
#pragma once

#include "platform/vcl/graphics/color.h"

namespace editing {

// Shows the colour dialog at `initial`: the chosen colour, or -1 when it was cancelled. Runs
// as the modal kind "ColorDialog": a scripted answer mrOk with a colour text ("$BBGGRR" or
// decimal) as its first text chooses that colour.
TColor ChooseEditingColour(TColor initial);

}  // namespace editing
