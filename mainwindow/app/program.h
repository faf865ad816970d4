// program.h — TProgram, what one run of zarnell owns for its whole life: its command line, the
// program-wide globals, the hidden form of the shared pictures, the two mutexes, the uses of the
// notes database that the file operations hold, and how it is wired.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/engine/shared_notes_database.h"

namespace core {
class ProgramGlobalsScope;
class TFZarnellU4;
}  // namespace core
namespace os {
class NamedMutex;
}

namespace app {

enum class WiringMode {
    Viewer,      // every slot this build can fill
    SecondCopy,  // a viewer beside a running one: no notes database, no thumbnail cache
    Monitor,     // the rename monitor
};

class TProgram {
public:
    // `commandLine`: the program path first, then the parameters, as main() got them.
    explicit TProgram(std::vector<std::string> commandLine);
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    const std::vector<std::string>& CommandLine() const { return commandLine_; }
    // The parameters without the program path.
    std::vector<std::string> Parameters() const;
    // The running program file (absolute).
    std::string ProgramPath() const;

    // Set by the wiring.
    std::unique_ptr<core::ProgramGlobalsScope> globals;
    core::TFZarnellU4* sharedImages = nullptr;  // owned by the application
    bool wired = false;
    WiringMode wiringMode = WiringMode::Viewer;
    // The uses of the shared notes database begun through PhotoDatabaseHooks and not ended yet.
    std::vector<database::TNotesDatabaseUse> databaseUses;

    // The mutexes of the run (viewer "VexorZarnellMutex", monitor "TolvaroMonitor").
    std::unique_ptr<os::NamedMutex> viewerMutex;
    std::unique_ptr<os::NamedMutex> monitorMutex;

private:
    std::vector<std::string> commandLine_;
};

}  // namespace app
