// start_values.cpp — the start-up values.
#include "core/base/start_values.h"

#include "core/base/shared_requests.h"

namespace core {

std::string HelpFilePath;
UINT MsgVexorZarnell = 0;
UINT MsgMonitorZarnell = 0;
UINT MsgBroadCastRename = 0;
os::NamedMutex* ProgramMutex = nullptr;
bool ShowMonitorFlag = false;
bool ManualLoadFlag = false;

void RegisterProgramMessages() {
    // Registering equal text gives the same number everywhere in the session, which lets separate
    // copies recognise each other's messages.
    MsgVexorZarnell = RegisterWindowMessage(kViewerMessageName);
    MsgMonitorZarnell = RegisterWindowMessage(kMonitorMessageName);
    MsgBroadCastRename = RegisterWindowMessage(kBroadCastRenameMessageName);
}

void ClearStartValues() {
    HelpFilePath.clear();
    MsgVexorZarnell = MsgMonitorZarnell = MsgBroadCastRename = 0;
    // Only the pointer is dropped: the program body owns the mutex, so nothing is released or
    // destroyed here.
    ProgramMutex = nullptr;
    ShowMonitorFlag = ManualLoadFlag = false;
}

}  // namespace core
