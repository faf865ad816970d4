// database_windows.cpp — the registry of open database windows.
#include "database/engine/database_windows.h"

#include <algorithm>
#include <vector>

namespace database {

namespace {

// Keeps pointers to the living scopes in one list that constructor and destructor maintain.
// DeferRenameUpdates marks the scopes in it, and the destructor of a marked scope runs the
// broadcaster.
std::vector<DatabaseWindowScope*>& OpenWindows() {
    static std::vector<DatabaseWindowScope*> windows;
    return windows;
}

std::function<void()>& Broadcaster() {
    static std::function<void()> broadcast;
    return broadcast;
}

}  // namespace

DatabaseWindowScope::DatabaseWindowScope(std::string name) : name_(std::move(name)) {
    OpenWindows().push_back(this);
}

DatabaseWindowScope::~DatabaseWindowScope() {
    auto& windows = OpenWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    // The scope has left the list by now, so a handler that asks AnyDatabaseWindowOpen no longer
    // sees the closing window.
    if (deferred_ && Broadcaster()) Broadcaster()();
}

bool AnyDatabaseWindowOpen() {
    return !OpenWindows().empty();
}

bool AllDatabaseWindowsDeferred() {
    const auto& windows = OpenWindows();
    // With no window open, all_of answers true.
    return std::all_of(windows.begin(), windows.end(),
                       [](const DatabaseWindowScope* w) { return w->Deferred(); });
}

void DeferRenameUpdates() {
    for (DatabaseWindowScope* w : OpenWindows()) w->deferred_ = true;
}

void SetRenameBroadcaster(std::function<void()> broadcast) {
    Broadcaster() = std::move(broadcast);
}

}  // namespace database
