// geometry_commands.cpp — opening the resize and the 3D / shear windows on a picture.
#include "editing/geometry_ui/geometry_commands.h"

#include <memory>

#include "core/desktop/display_metrics.h"
#include "core/ui/tool_window_guard.h"
#include "editing/geometry_ui/shear_window.h"
#include "editing/geometry_ui/zoom_window.h"

namespace editing {

// Opens each window modally on the caller's picture and turns the outcome into a bool, which is
// also false when CreateToolWindowOnce declines. The unique_ptr takes over the window, so the
// later returns free it. The resize window starts from the picture's size and receives the picture
// itself after OK; the shear window gets it before it is shown.
bool RunResizeWindow(TPicture& picture) {
    static TFZarnellZoom* window = nullptr;
    if (!core::CreateToolWindowOnce("TFZarnellZoom", window)) return false;
    std::unique_ptr<TFZarnellZoom> owned(window);
    TResizeSettings settings;
    InitResizeSettings(settings);
    settings.Width = picture.Width();
    settings.Height = picture.Height();
    window->ApplySettings(settings);
    if (window->ShowModal() != mrOk) return false;
    window->GetSettings(settings);
    if (!window->SetPicture(picture)) {
        core::ShowImageTooLargeError();
        return false;
    }
    if (!window->ResizePicture(settings)) {
        // The window may have shown its own message already; a second one is then held back.
        if (!window->FailureShown()) core::ShowImageTooLargeError();
        return false;
    }
    return true;
}

bool RunShearWindow(TPicture& picture) {
    static TFZarnellShear* window = nullptr;
    if (!core::CreateToolWindowOnce("TFZarnellShear", window)) return false;
    std::unique_ptr<TFZarnellShear> owned(window);
    window->SetPicture(picture);
    return window->ShowModal() == mrOk;
}

}  // namespace editing
