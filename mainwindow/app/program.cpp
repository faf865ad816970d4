// program.cpp — TProgram.
#include "mainwindow/app/program.h"

#include <QCoreApplication>

#include "core/base/program_globals.h"
#include "mainwindow/app/wiring/wiring.h"
#include "platform/os/named_mutex.h"

namespace app {

// Keeps the command line of the run, answers questions about it, and undoes the wiring at the end.
TProgram::TProgram(std::vector<std::string> commandLine) : commandLine_(std::move(commandLine)) {}

// Unwiring comes first, while the mutexes are still held and the members it is handed still exist.
TProgram::~TProgram() {
    if (wired) UnwireProgram(*this);
    if (viewerMutex) viewerMutex->Unlock();
    if (monitorMutex) monitorMutex->Unlock();
}

std::vector<std::string> TProgram::Parameters() const {
    // Guards begin() + 1, which is undefined on an empty vector.
    if (commandLine_.size() <= 1) return {};
    return {commandLine_.begin() + 1, commandLine_.end()};
}

std::string TProgram::ProgramPath() const {
    const QString path = QCoreApplication::applicationFilePath();
    if (!path.isEmpty()) return path.toStdString();
    return commandLine_.empty() ? std::string() : commandLine_.front();
}

}  // namespace app
