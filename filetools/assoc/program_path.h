// program_path.h — the record of the installed program's path in the registry store (the key
// …\K7Tolvaro\ProgramEXE, its default value), which a copy started from a CD reads to prefer an
// installed copy.
#pragma once

#include <string>

#include "platform/os/mounts.h"

namespace filetools {

inline constexpr const char* kProgramExeKey = "\\Software\\Brontel\\K7Tolvaro\\ProgramEXE";

// The recorded path; empty when the key or its value is missing or cannot be read.
std::string GetProgramExePath();
// Only a copy on a fixed or network drive records itself: a CD or a removable drive goes away.
bool RecordsProgramPathFrom(os::DriveKind runningDrive);
// Writes `path` as the record when the running program lies on such a drive (errors swallowed);
// true when it was written.
bool SetProgramExePath(const std::string& path, os::DriveKind runningDrive);
// The same for the drive the running program lies on.
bool SetProgramExePath(const std::string& path);

}  // namespace filetools
