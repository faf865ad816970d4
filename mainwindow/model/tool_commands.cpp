// tool_commands.cpp — the monitor items' plans and the default-viewer check's rules.
#include "mainwindow/model/tool_commands.h"

namespace mainwindow {

namespace {

constexpr int kQuit = 1, kShortcutFix = 3, kAutoLoad = 4;
// The same two values serve as the state to store and as the second value of a post.
constexpr int kOn = 1, kOff = 2;

}  // namespace

// The order of the posts matters to the plan: where a quit is included, it goes before the new
// state. Fields a case does not set keep their defaults.
MonitorItemPlan PlanMonitorItem(MonitorItem item, bool win2000OrLater) {
    MonitorItemPlan plan;
    switch (item) {
        case MonitorItem::ShortcutsOn:
            plan.shortcutState = kOn;
            plan.startCheck = true;
            plan.posts = {{kShortcutFix, kOn}};
            break;
        case MonitorItem::ShortcutsOff:
            plan.shortcutState = kOff;
            // Before Windows 2000 the plan is {1, 0}, {3, 2}; from then on only {3, 2}. Switching
            // auto-load off includes the quit on either system.
            if (!win2000OrLater) plan.posts.push_back({kQuit, 0});
            plan.posts.push_back({kShortcutFix, kOff});
            break;
        case MonitorItem::AutoLoadOn:
            plan.autoLoadState = kOn;
            plan.startCheck = true;
            plan.posts = {{kAutoLoad, kOn}};
            break;
        case MonitorItem::AutoLoadOff:
            plan.autoLoadState = kOff;
            plan.posts = {{kQuit, 0}, {kAutoLoad, kOff}};
            break;
    }
    return plan;
}

bool DefaultViewerCheckRuns(const DefaultViewerFacts& f) {
    return f.installed && f.checkWanted && !f.isDefaultViewer && !f.fromRemovableMedia;
}

bool DefaultCheckAfterPrompt(bool checkAgain, bool madeDefault) {
    // The check is turned off only when both are false; having been made the default keeps it on
    // even if checkAgain is false.
    return madeDefault || checkAgain;
}

}  // namespace mainwindow
