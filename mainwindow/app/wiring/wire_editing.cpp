// wire_editing.cpp — the editing windows the main window's commands open: crop, free rotation,
// the rotate-files options, red-eye removal, resizing, the 3D / shear window and the colour
// adjustments and sharpening, each behind its slot in EditingTools().
#include "core/ui/tool_window_guard.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/crop_ui/crop_window.h"
#include "editing/crop_ui/rotate_files_window.h"
#include "editing/crop_ui/rotate_window.h"
#include "editing/geometry_ui/geometry_commands.h"
#include "editing/overlays_ui/overlay_window.h"
#include "editing/raw_adjust_ui/raw_adjust_window.h"
#include "editing/redeye_ui/redeye_window.h"
#include "editing/sharpen_ui/sharpen_window.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/tool_slots.h"

namespace app {

namespace {
// Puts an adapter or a plain function into each editing slot, so that the main window's commands
// need not know the editor windows' own types. The adapters turn a window's answer into a bool
// and, where there is more to return, fill the caller's output parameter. Crop and red-eye removal
// create their form through the one-tool-window guard, run it and delete it within the call; this
// pointer is the guard's variable for the crop form. UnwireEditing empties the same slots again.
editing::TFZarnellCrop* FZarnellCrop = nullptr;
}

void WireEditing(TProgram&) {
    mainwindow::EditingToolSlots& tools = mainwindow::EditingTools();
    tools.CropPicture = [](TPicture& picture, const std::string& fileName) {
        // When the guard refuses, the caller gets the same false as for a crop that was not
        // carried out.
        if (!core::CreateToolWindowOnce("TFZarnellCrop", FZarnellCrop)) return false;
        // The delete below clears the shared pointer, so the form is held in a local one, and the
        // answer is taken before the form goes.
        editing::TFZarnellCrop* form = FZarnellCrop;
        const bool cropped = form->Execute(picture, fileName) == 1;
        delete form;  // clears FZarnellCrop
        return cropped;
    };
    tools.RotatePictureByAnyAngle = [](TPicture& picture, bool alreadyRotated, int& angle) {
        editing::TRotateSettings settings;
        const int result =
            editing::ShowRotateWindow(editing::FZarnellRotate2, picture, settings, alreadyRotated);
        // The angle is written on every path: result 1 with a chosen angle of 12 gives 12 and
        // true, any other result gives 0 and false.
        angle = result == 1 ? settings.Angle : 0;
        return result == 1;
    };
    tools.AskRotateFilesOptions = [](mainwindow::RotateFilesChoice& choice) {
        const auto asked = editing::AskRotateFilesOptions();
        // Without an answer, choice keeps the values the caller put in.
        if (!asked) return false;
        choice.Direction = asked->Direction;
        choice.Manipulation = asked->Manipulation;
        choice.SaveMethod = asked->SaveMethod;
        return true;
    };
    tools.RemoveRedEye = [](TPicture& picture, const std::string& fileName) {
        if (!core::CreateToolWindowOnce("TFZarnellRedEye", editing::FZarnellRedEye)) return false;
        editing::TFZarnellRedEye* form = editing::FZarnellRedEye;
        std::string resultText;
        const bool fixed = form->Execute(picture, resultText, fileName) == 1;
        delete form;  // clears FZarnellRedEye
        return fixed;
    };
    tools.ResizePicture = editing::RunResizeWindow;
    tools.ShearPicture = editing::RunShearWindow;
    tools.AdjustColours = [](TPicture& picture, const std::string& folder, bool alreadyAdjusted) {
        editing::TColorAdjustRequest request;
        // The request points at the picture's own bitmap, while the outcome arrives in a separate
        // one, which is copied over only once it is accepted.
        request.picture = &picture.Bitmap();
        request.singleImage = 1;
        request.startFolder = folder;
        request.alreadyColorAdjusted = alreadyAdjusted;
        TBitmap result;
        const editing::TColorAdjustResult answer = editing::ShowColorAdjust(request, &result);
        // The picture is replaced only if the window opened, reported a change and delivered
        // pixels; an empty result must not overwrite the photo.
        if (!answer.opened || !answer.imageChanged || result.Empty()) return false;
        picture.Bitmap().Assign(&result);
        return true;
    };
    tools.SharpenPicture = [](TPicture& picture, bool alreadySharpened) {
        bool offNotice = false;
        const bool sharpened = editing::RunSharpenWindow(picture, alreadySharpened, offNotice);
        // The notice waits until the sharpening window has returned, and it doesn't depend on
        // whether the picture was sharpened.
        if (offNotice) editing::ShowSharpenOffNotice();
        return sharpened;
    };
    tools.AddOverlays = editing::RunOverlayWindow;
    tools.AdjustRawSettings = editing::RunRawAdjustWindow;
}

// The slots are cleared one by one because EditingTools() also holds StartBatchEditors, which
// UnwireBatch empties; resetting the whole structure would drop that one too. A slot added in
// WireEditing needs its line here.
void UnwireEditing(TProgram&) {
    mainwindow::EditingToolSlots& tools = mainwindow::EditingTools();
    tools.CropPicture = nullptr;
    tools.RotatePictureByAnyAngle = nullptr;
    tools.AskRotateFilesOptions = nullptr;
    tools.RemoveRedEye = nullptr;
    tools.ResizePicture = nullptr;
    tools.ShearPicture = nullptr;
    tools.AdjustColours = nullptr;
    tools.SharpenPicture = nullptr;
    tools.AddOverlays = nullptr;
    tools.AdjustRawSettings = nullptr;
}

}  // namespace app
