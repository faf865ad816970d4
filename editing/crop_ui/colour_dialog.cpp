// colour_dialog.cpp — the editing windows' colour choice over the platform's colour dialog.
#include "editing/crop_ui/colour_dialog.h"

#include "platform/vcl/forms/color_dialog.h"

namespace editing {

TColor ChooseEditingColour(TColor initial) {
    TColorDialog dialog(nullptr);
    dialog.SetColor(initial);
    return dialog.Execute() ? dialog.Color() : TColor(-1);
}

}  // namespace editing
