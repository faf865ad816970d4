// batch_editors.cpp — the first file's editor windows of a batch run.
#include "editing/saved_apply/batch_editors.h"

#include <memory>

#include "core/desktop/display_metrics.h"
#include "core/ui/tool_window_guard.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/crop_ui/rotate_window.h"
#include "editing/geometry_ui/shear_window.h"
#include "editing/geometry_ui/zoom_window.h"
#include "editing/overlays_ui/overlay_window.h"
#include "editing/sharpen_ui/sharpen_window.h"
#include "platform/vcl/graphics/graphic.h"

namespace editing {

namespace {

template <class T>
std::unique_ptr<T> MakeWindow() {
    // The form gets no owner, so the returned pointer alone frees it when the caller leaves.
    // AfterConstruction is called here by hand, before any caller sets the form up.
    auto form = std::make_unique<T>(nullptr);
    form->AfterConstruction();
    return form;
}

}  // namespace

bool EditColourForBatch(TPicture& picture, TColorSettings& record) {
    // One colour editor at a time: a second one refused (the user was told) changes nothing.
    if (!core::CreateToolWindowOnce("TFColorAdjust", FColorAdjust)) return true;
    // The guard has put the new form into FColorAdjust; the pointer takes it over so that each
    // return below frees it.
    std::unique_ptr<TFColorAdjust> form(FColorAdjust);
    form->SetWholeImageOnly();
    form->LoadImage(picture.Bitmap(), 0, "");
    // Cancelling also returns true, with record and picture untouched. On OK the settings are read
    // and the adjusted image replaces the picture's bitmap.
    if (form->ShowModal() != mrOk) return true;
    form->GetSettings(record);
    form->CopyResultTo(picture.Bitmap());
    return true;
}

bool EditRotationForBatch(TPicture& picture, TRotateSettings& record) {
    // Cancelling is recorded as an angle of 0, so no earlier angle stays in the record.
    if (ShowRotateWindow(FZarnellRotate2, picture, record, false) != mrOk) record.Angle = 0;
    return true;
}

bool EditSharpeningForBatch(TPicture& picture, TSharpenSettings& record) {
    auto form = MakeWindow<TFZarnellSharp>();
    form->SetPicture(picture);
    // Here a cancelled window switches the record's adjustments off, unlike the colour and shear
    // editors, which leave the record as it was.
    if (form->ShowModal() == mrOk)
        form->GetSettings(record);
    else
        record.AdjustmentsOn = 0;
    return true;
}

bool EditResizeForBatch(TPicture& picture, TResizeSettings& record) {
    auto form = MakeWindow<TFZarnellZoom>();
    form->SetBatchMode();
    // The window is shown with 640 x 640 as its dimensions; the picture is handed over only after
    // OK, so cancelling costs no loading.
    form->SetDimensions(640, 640);
    if (form->ShowModal() != mrOk) return true;
    form->GetSettings(record);
    if (!form->SetPicture(picture)) {
        core::ShowImageTooLargeError();
        return false;
    }
    if (form->ResizePicture(record)) return true;
    // The window may already have reported the failure itself, and the user should not get a
    // second message. False is returned either way.
    if (!form->FailureShown()) core::ShowImageTooLargeError();
    return false;
}

bool EditOverlaysForBatch(TPicture& picture, const std::string& folder, const std::string& fileName,
                          TAAdjustText& set, TAdjustTextResponse& reply) {
    static TFZarnellText* window = nullptr;
    if (!core::CreateToolWindowOnce("TFZarnellText", window)) return true;
    std::unique_ptr<TFZarnellText> form(window);
    // A picture under 30 x 30 gets no overlays.
    if (!form->PrepareImage(folder, fileName, picture)) return true;
    // The set is loaded before the window opens and written back only after OK, together with the
    // reply; a cancelled window leaves both alone.
    form->LoadOverlays(set, 0);
    form->UseLoadedOverlays();
    form->SetBatchMode();
    if (form->ShowModal() != mrOk) return true;
    form->GetOverlays(set);
    form->GetResponse(reply);
    return true;
}

bool EditShearForBatch(TPicture& picture, TShearSettings& record) {
    auto form = MakeWindow<TFZarnellShear>();
    form->SetPicture(picture);
    // Cancelling leaves the shear record as the caller passed it.
    if (form->ShowModal() == mrOk) form->GetSettings(record);
    return true;
}

}  // namespace editing
