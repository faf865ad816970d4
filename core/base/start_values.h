// start_values.h — the program-wide values that the program body sets at start-up and other
// parts of the program read: the help file's path, the numbers of the three registered
// messages between copies, this viewer's mutex and the monitor's start switches. The second-copy
// flag is SecondCopyRunning of program_globals.h.
#pragma once

#include <string>

#include "platform/vcl/forms/messages.h"

namespace os {
class NamedMutex;
}

namespace core {

inline constexpr const char* kHelpFileName = "Tolvaro.rtf";
inline constexpr const char* kBroadCastRenameMessageName = "QXBroadCastRename";

// ExeFolder + "Tolvaro.rtf".
extern std::string HelpFilePath;
// RegisterWindowMessage of "VexorZarnell", "MonitorZarnell" and "QXBroadCastRename" (0 before).
extern UINT MsgVexorZarnell;
extern UINT MsgMonitorZarnell;
extern UINT MsgBroadCastRename;
// The mutex "VexorZarnellMutex" of this viewer copy (viewer road only; owned by the program
// body, nullptr before and after).
extern os::NamedMutex* ProgramMutex;
// From the monitor switches: "/SHOW" and "/MONITORMANUALLOAD".
extern bool ShowMonitorFlag;
extern bool ManualLoadFlag;

// Registers the three messages into the values above.
void RegisterProgramMessages();
// Clears every value above.
void ClearStartValues();

}  // namespace core
