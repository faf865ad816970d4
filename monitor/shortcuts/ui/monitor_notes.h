// monitor_notes.h — the monitor's two small windows: the splash TFZarnellMonitor2 shown while the
// shortcuts are being found, and the countdown note TFZarnellMonitor3 shown after start, which
// closes itself after 15 seconds.
#pragma once

#include <functional>
#include <string>

#include "core/ui/snap_form.h"

class QTimer;
class TLabel;
class TButton;

namespace controls {
class TDsFancyButton;
class TxpStatusBar;
}  // namespace controls
namespace core {
class SmoothProgressBar;
}

namespace monitor {

class TFZarnellMonitor2 : public core::TSnapForm {
public:
    explicit TFZarnellMonitor2(TComponent* owner);

    TLabel* Label1 = nullptr;
    core::SmoothProgressBar* ProgressBar1 = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;
    controls::TDsFancyButton* DsFancyButton1 = nullptr;
    // What "Don't Auto-Fix ShortCuts" does (nothing while empty).
    std::function<void()> OnDontAutoFix;

    // The scan's status: the path fitted to the status bar, the progress 0..100.
    void ShowStatus(const std::string& path, int progress);
};

class TFZarnellMonitor3 : public core::TSnapForm {
public:
    explicit TFZarnellMonitor3(TComponent* owner);

    TLabel* Label1 = nullptr;
    TButton* BContinue = nullptr;
    TButton* BHelp98 = nullptr;
    QTimer* Timer1 = nullptr;
    // One tick of Timer1 (tests call it in place of the timer).
    void Tick();
};

// The countdown shown modally (the start-up check's TFZarnellMonitor3).
void ShowMonitorCountdown();

}  // namespace monitor
