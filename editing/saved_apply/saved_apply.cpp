// saved_apply.cpp — the six routines over the editors' hidden windows.
#include "editing/saved_apply/saved_apply.h"

#include <memory>

#include "controls/xp/xp_status_bar.h"
#include "core/desktop/display_metrics.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/crop_ui/rotate_window.h"
#include "editing/geometry_ui/shear_window.h"
#include "editing/geometry_ui/zoom_window.h"
#include "editing/overlays_ui/overlay_window.h"
#include "editing/sharpen_ui/sharpen_window.h"
#include "platform/vcl/graphics/graphic.h"

namespace editing {

std::function<void(const std::string& editor)> HiddenEditorFaultSeam;

namespace {

int windowsMade = 0;

// The editor's window, built but never shown.
template <class T>
std::unique_ptr<T> MakeHidden() {
    auto form = std::make_unique<T>(nullptr);
    form->AfterConstruction();
    ++windowsMade;
    return form;
}

// The routine's text in the caller's first status panel while it works, when that panel was
// empty; the status bar is painted at once because no messages run meanwhile.
class WorkStatus {
public:
    WorkStatus(TApplyStatusBar* bar, const char* text) {
        if (!bar || bar->Panels().Count() == 0 || !bar->Panels().Items(0)->Text().empty()) return;
        bar_ = bar;
        Show(text);
    }
    ~WorkStatus() {
        if (bar_) Show("");
    }
    WorkStatus(const WorkStatus&) = delete;
    WorkStatus& operator=(const WorkStatus&) = delete;

private:
    void Show(const char* text) {
        bar_->Panels().Items(0)->SetText(text);
        bar_->Repaint();
        bar_->Update();
    }
    TApplyStatusBar* bar_ = nullptr;
};

// Steps 4 to 7 of a routine: an exception is the too-large message and a failed routine.
template <class F>
bool Guarded(F&& work) {
    try {
        return work();
    } catch (const std::exception&) {
        core::ShowImageTooLargeError();
        return false;
    }
}

void AtWork(const char* editor) {
    if (HiddenEditorFaultSeam) HiddenEditorFaultSeam(editor);
}

}  // namespace

int HiddenEditorWindowsMade() {
    return windowsMade;
}

bool ApplyColorAdjustment(TPicture& picture, const TColorSettings& settings, TApplyStatusBar* status) {
    const TColorSettings record = settings;
    if (IsDefaultColorSettings(record)) return true;
    auto form = MakeHidden<TFColorAdjust>();
    return Guarded([&] {
        WorkStatus shown(status, "Color Adjusting the photo...");
        AtWork("TFColorAdjust");
        form->LoadImage(picture.Bitmap(), 0, "");
        form->ApplySettings(record);
        form->RefreshFullPreview();
        form->CopyResultTo(picture.Bitmap());
        return true;
    });
}

bool ApplyTextOverlay(const std::string& startFolder, const std::string& fileName, TPicture& picture,
                      TApplyStatusBar* status, TAdjustTextResponse& response, const TAAdjustText& set) {
    TAAdjustText record;
    CopyOverlaySet(set, record);
    record.OverflowMode = set.OverflowMode;
    if (record.Overlays.empty()) return true;
    auto form = MakeHidden<TFZarnellText>();
    return Guarded([&] {
        WorkStatus shown(status, "Text Adjusting the photo...");
        AtWork("TFZarnellText");
        // A picture too small for overlays gets none.
        if (!form->PrepareImage(startFolder, fileName, picture)) return true;
        form->LoadOverlays(record, 0);
        form->UseLoadedOverlays();
        form->SetBatchMode();
        // What the window's first showing does: the result picture from the caller's, then the
        // loaded overlays drawn, all of them.
        form->FormShow();
        form->StartEditing();
        form->CopyResultTo(picture);
        form->GetResponse(response);
        return true;
    });
}

bool ApplyRotation(TPicture& picture, const TRotateSettings& settings, TApplyStatusBar* status) {
    const TRotateSettings record = settings;
    auto form = MakeHidden<TFZarnellRotate2>();
    return Guarded([&] {
        form->ApplySettings(record);
        if (form->HasDefaultSettings()) return true;
        WorkStatus shown(status, "Angle Adjusting the photo...");
        AtWork("TFZarnellRotate2");
        form->SetPicture(picture);
        return form->ApplyToPicture();
    });
}

bool ApplySharpening(TPicture& picture, const TSharpenSettings& settings, TApplyStatusBar* status) {
    const TSharpenSettings record = settings;
    auto form = MakeHidden<TFZarnellSharp>();
    return Guarded([&] {
        form->ApplySettings(record);
        if (form->IsAdjustmentOff()) return true;
        WorkStatus shown(status, "Sharpening the photo...");
        AtWork("TFZarnellSharp");
        form->SetPicture(picture);
        return form->ApplyToPicture();  // a filter that could not run was told
    });
}

bool ApplyZoomResize(TPicture& picture, const TResizeSettings& settings, TApplyStatusBar* status) {
    const TResizeSettings record = settings;
    auto form = MakeHidden<TFZarnellZoom>();
    return Guarded([&] {
        if (form->IsSettingsEmpty(record)) return true;
        form->ApplySettings(record);
        WorkStatus shown(status, "Size Adjusting the photo...");
        AtWork("TFZarnellZoom");
        form->SetPicture(picture);
        if (form->ResizePicture(record)) return true;
        if (!form->FailureShown()) core::ShowImageTooLargeError();
        return false;
    });
}

bool ApplyShearEffects(TPicture& picture, const TShearSettings& settings, TApplyStatusBar* status) {
    const TShearSettings record = settings;
    auto form = MakeHidden<TFZarnellShear>();
    return Guarded([&] {
        form->ApplySettings(record);
        if (form->HasDefaultSettings()) return true;
        WorkStatus shown(status, "3D/Shear/Effects Adjusting the photo...");
        AtWork("TFZarnellShear");
        form->SetPicture(picture);
        form->ApplySettings(record);
        if (form->ApplyToPicture()) return true;
        // A failed render told the user already; a failed copy did not.
        if (!form->LastRenderFailed()) core::ShowImageTooLargeError();
        return false;
    });
}

}  // namespace editing
