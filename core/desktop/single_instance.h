// single_instance.h — finding, testing and bringing forward a running copy of the program:
// the zero-wait mutex test, the listening window of a copy, and restoring or activating it.
#pragma once

#include <string>

#include "core/desktop/shared_requests.h"

class TForm;

namespace os {
class NamedMutex;
}

namespace core {

// True when the zero-wait test of the mutex times out: another process (or another mutex
// object) holds it. A free mutex answers false and is held by the caller from now on; a null
// or unusable mutex answers false.
bool IsObjectUnsignalled(os::NamedMutex* mutex);

// IsObjectUnsignalled(mutex) first; then `window` := the listening window of the running copy
// of that window class (TFZarnell1 the viewer, TFZarnellMonitor the monitor), when one of this
// user answers at its socket. True when such a window exists, otherwise the mutex's answer.
// Windows here have no owner windows, so the window found is the one that listens.
bool FindInstanceWindow(const std::string& className, os::NamedMutex* mutex, InstanceWindow& window);
// FindInstanceWindow; when a window was found and `activate` is set, RestoreOrActivateWindow.
bool FindAndActivateInstance(const std::string& className, os::NamedMutex* mutex, InstanceWindow& window,
                             bool activate);

// A minimised window is shown normally; any other is brought to the front and activated. For
// the window of another copy the request goes over its socket and that copy does it.
bool RestoreOrActivateWindow(const InstanceWindow& window);
void RestoreOrActivateWindow(TForm* form);

}  // namespace core
