// database_windows.h — which database windows are open: the database search window, the batch
// record editor and the verify/compact window join this registry while they are open. The rename
// journal leaves the database alone while any of them is open; it marks them instead
// (DeferRenameUpdates), and a marked window has the rename broadcast posted when it closes, so
// the journal is applied then.
#pragma once

#include <functional>
#include <string>

namespace database {

// Joins the registry for its lifetime (a member of the window, made when it opens).
class DatabaseWindowScope {
public:
    // `name` is the window's class name ("TFZarnellDataBaseSearch", …).
    explicit DatabaseWindowScope(std::string name);
    ~DatabaseWindowScope();
    DatabaseWindowScope(const DatabaseWindowScope&) = delete;
    DatabaseWindowScope& operator=(const DatabaseWindowScope&) = delete;
    const std::string& Name() const { return name_; }
    bool Deferred() const { return deferred_; }

private:
    friend void DeferRenameUpdates();
    std::string name_;
    bool deferred_ = false;
};

// True while a database window is open.
bool AnyDatabaseWindowOpen();
// True when every open database window is already marked (nothing new to tell the user).
bool AllDatabaseWindowsDeferred();
// Marks every open database window: it posts the rename broadcast when it closes.
void DeferRenameUpdates();
// What "posts the rename broadcast" means in this program (the wiring sets it; empty: nothing).
void SetRenameBroadcaster(std::function<void()> broadcast);

}  // namespace database
