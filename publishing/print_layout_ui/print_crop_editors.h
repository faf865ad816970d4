// print_crop_editors.h — the crop panel's editor and save windows: the references the panel
// keeps while one is open (each opened at most once through the tool-window guard), the real
// editor windows behind PrintCropEditor, and the default save and notes-record copy.
#pragma once

#include <memory>
#include <string>

#include "publishing/print_layout_ui/print_crop_panel.h"

namespace editing {
class TFColorAdjust;
class TFZarnellRotate2;
class TFZarnellSharp;
class TFZarnellText;
class TFZarnellShear;
}  // namespace editing

namespace publishing {

struct PrintCropWindows {
    editing::TFColorAdjust* Color = nullptr;
    editing::TFZarnellRotate2* Rotate = nullptr;
    editing::TFZarnellSharp* Sharpen = nullptr;
    editing::TFZarnellText* Overlays = nullptr;
    editing::TFZarnellShear* Shear = nullptr;
};

// The editor's window over the panel's reference; nullptr when the guard made none (one is
// open already).
std::unique_ptr<PrintCropEditor> OpenPrintCropEditor(PrintCropWindows& windows, SlotEditor editor);

// The notes-database record of `from` copied to `to`, with the shared database borrowed.
void CopyPrintCropNotes(const std::string& from, const std::string& to);

// The colour record's "Auto Adjust" switched off (a record of another type is left alone).
void ClearAutoAdjust(EditRecord& record);

}  // namespace publishing
