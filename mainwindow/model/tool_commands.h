// tool_commands.h — the rules of the main window's tool and service commands that need no window:
// what each of the rename monitor's four menu items stores and sends, and when the default-viewer
// check runs at start and what it stores afterwards; the download page of the update check.
#pragma once

#include <vector>

namespace mainwindow {

// The product's download page that "Check for updates on Internet" opens in the web browser.
inline constexpr const char* kDownloadPageAddress = "https://www.brontel.example/tolvaro/download.html";

// The monitor's items of the Options menu.
enum class MonitorItem { ShortcutsOn, ShortcutsOff, AutoLoadOn, AutoLoadOff };

// One "MonitorZarnell" message to the monitor.
struct MonitorPost {
    int wParam = 0;
    int lParam = 0;
    bool operator==(const MonitorPost&) const = default;
};

struct MonitorItemPlan {
    int shortcutState = 0;    // [Monitor] MonitorSCState to store (1 on, 2 off); 0 unchanged
    int autoLoadState = 0;    // [Monitor] MonitorAutoLoadState to store; 0 unchanged
    bool startCheck = false;  // make sure a wanted monitor runs before the messages go
    std::vector<MonitorPost> posts;
};

// win2000OrLater: the system class is 4 or above (a monitor below it quits before it is told to stop
// fixing shortcuts).
MonitorItemPlan PlanMonitorItem(MonitorItem item, bool win2000OrLater);

// What the default-viewer check at start knows.
struct DefaultViewerFacts {
    bool installed = false;        // [General] "Installed" reads 1 (the program folder is writable)
    bool checkWanted = true;       // [General] "DefaultCheck" reads 1 (default 1)
    bool isDefaultViewer = false;  // the program already owns the six common types
    bool fromRemovableMedia = false;
};
bool DefaultViewerCheckRuns(const DefaultViewerFacts& facts);
// "DefaultCheck" after the prompt: the prompt's answer (check again), or 1 when the user made the
// program the default viewer there.
bool DefaultCheckAfterPrompt(bool checkAgain, bool madeDefault);

}  // namespace mainwindow
