// program_path.cpp — reading and writing the installed program's path.
#include "filetools/assoc/program_path.h"

#include <filesystem>

#include "platform/os/special_folders.h"
#include "platform/vcl/base/registry.h"

namespace filetools {

namespace {

// The kind of drive the running program lies on; a fixed drive when the mounts cannot be read.
os::DriveKind RunningProgramDrive() {
    std::error_code ec;
    const std::string folder = std::filesystem::weakly_canonical(os::ProgramFolder(), ec).string();
    const auto mounts = os::ReadMountTable();
    const os::MountEntry* mount = os::FindMountHolding(mounts, ec ? os::ProgramFolder() : folder);
    return mount ? os::ClassifyMount(*mount) : os::DriveKind::Fixed;
}

}  // namespace

std::string GetProgramExePath() {
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (!reg.OpenKeyReadOnly(kProgramExeKey)) return {};
        return reg.ReadString("");
    } catch (...) {
        // A value of another type, or an unreadable store: nothing recorded.
        return {};
    }
}

bool RecordsProgramPathFrom(os::DriveKind runningDrive) {
    return runningDrive == os::DriveKind::Fixed || runningDrive == os::DriveKind::Remote;
}

bool SetProgramExePath(const std::string& path, os::DriveKind runningDrive) {
    if (!RecordsProgramPathFrom(runningDrive)) return false;
    try {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (!reg.OpenKey(kProgramExeKey, true)) return false;
        reg.WriteString("", path);
        reg.CloseKey();
        return true;
    } catch (...) {
        // A store that cannot be written keeps the old record.
        return false;
    }
}

bool SetProgramExePath(const std::string& path) {
    return SetProgramExePath(path, RunningProgramDrive());
}

}  // namespace filetools
