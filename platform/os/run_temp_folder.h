// run_temp_folder.h — the private temporary folder of one run of the program.
//
// Each run makes its own folder (mode 0700) under $TMPDIR (default /tmp), named
// "k7tolvaro-<uid>-XXXXXX", and holds a lock file inside it with flock while it lives.
// When a run starts it removes the folders of this user's earlier runs whose lock is no
// longer held (a crashed run's files never pile up; a folder changed in the last minute is
// left for the next sweep, as its run may still be starting); a live run's folder is never
// touched, nor anything that is not such a folder. The folder is removed when the object goes.
#pragma once

#include "platform/os/path_tools.h"

#include <memory>
#include <string>

namespace os {

class RunTempFolder {
public:
    // Sweeps the dead runs' folders of `base` (empty: $TMPDIR or /tmp), then makes this
    // run's folder. nullptr when no folder can be made.
    static std::unique_ptr<RunTempFolder> Create(const std::string& base = {});
    ~RunTempFolder();
    RunTempFolder(const RunTempFolder&) = delete;
    RunTempFolder& operator=(const RunTempFolder&) = delete;

    // The folder, with a trailing "/".
    const std::string& Path() const { return path_; }

    // Makes a new empty file `prefix` + unique part + `ext` in the folder with O_EXCL and
    // answers its path; empty when none could be made.
    std::string MakeUniqueFile(const std::string& prefix, const std::string& ext) const;

    // Removes the folders of dead runs of this user under `base`; the number removed.
    static int SweepDeadRuns(const std::string& base);

    // The name of the lock file inside every run's folder.
    static constexpr const char* kLockName = ".k7tolvaro-run.lock";

private:
    RunTempFolder(std::string path, UniqueFd lock) : path_(std::move(path)), lock_(std::move(lock)) {}
    std::string path_;
    UniqueFd lock_;
};

// $TMPDIR when it is an absolute path, else /tmp; with a trailing "/".
std::string SystemTempBase();

}  // namespace os
