// single_instance.cpp — the mutex test, finding a running copy's window and bringing it forward.
#include "core/desktop/single_instance.h"

#include "platform/os/named_mutex.h"
#include "platform/vcl/forms/forms.h"

namespace core {

// Two signs of a running copy, the mutex held elsewhere and a listening socket, are combined into
// one answer, and a copy that was found can be brought forward. FindAndActivateInstance relies on
// FindInstanceWindow for the search and on the window overload of RestoreOrActivateWindow for the
// request.
bool IsObjectUnsignalled(os::NamedMutex* mutex) {
    return mutex && mutex->IsHeldByOther();
}

bool FindInstanceWindow(const std::string& className, os::NamedMutex* mutex, InstanceWindow& window) {
    const bool held = IsObjectUnsignalled(mutex);
    const std::string path = SharedSocketPath(className);
    // Assigned on both paths, so a window left over from an earlier search does not survive.
    window = InstanceListens(path) ? InstanceWindow{path} : InstanceWindow{};
    // A held mutex alone gives true with an invalid window.
    return window.Valid() || held;
}

bool FindAndActivateInstance(const std::string& className, os::NamedMutex* mutex, InstanceWindow& window,
                             bool activate) {
    const bool found = FindInstanceWindow(className, mutex, window);
    if (window.Valid() && activate) RestoreOrActivateWindow(window);
    return found;
}

bool RestoreOrActivateWindow(const InstanceWindow& window) {
    return ActivateInstance(window);
}

void RestoreOrActivateWindow(TForm* form) {
    if (!form) return;
    if (form->WindowState() == wsMinimized) {
        form->SetWindowState(wsNormal);
        form->Show();
    } else {
        form->Show();
        form->BringToFront();
    }
}

}  // namespace core
