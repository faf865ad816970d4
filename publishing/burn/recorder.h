// recorder.h — the recorders the burner lists: TRecorder (one disc recorder, or the file-backed
// drive of tests), its disc operations, the collection TDataRecorders and the active recorder.
// Each operation opens the recorder for itself and closes it when done, so the desktop and other
// programs can use the drive between them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/base/exceptions.h"
#include "publishing/burn/burn_codes.h"
#include "publishing/burn/media_info.h"

namespace publishing {

TOLVARO_EXCEPTION(EBurnException, Exception);

class TXPBurn;

// The environment variable that adds a file-backed drive ("stdio:" + its value) to the list: an
// image file that stands for a disc; while it is missing or empty the disc is blank.
inline constexpr const char* kStdioDriveVariable = "K7_BURN_STDIO_DRIVE";

class TRecorder {
public:
    TRecorder(TXPBurn* burner, std::string path) : Path(std::move(path)), burner_(burner) {}

    std::string Vendor;
    std::string Product;
    std::string Revision;
    bool IsRewritable = false;
    std::string Path;       // the device ("/dev/sr0") or "stdio:" + the image file
    int MaxWriteSpeed = 0;  // in the disc's "x"; 0 when the drive does not say
    // Where the disc's files are: the mount point of its disc (with a final "/") while mounted,
    // else the device path.
    std::string Drive;
    std::string UniqueId;

    // Vendor + " " + Product.
    std::string DisplayName() const { return Vendor + " " + Product; }
    TXPBurn* Burner() const { return burner_; }

    // The disc in the recorder. A recorder that cannot be opened or a missing disc show only in
    // Status; nothing raises.
    void GetMediaInfo(TMediaInfo& info);
    // Raises EBurnException when the recorder cannot be opened or the disc not ejected.
    void Eject();
    // Blanks a rewritable disc (quickly unless `full`) and reports the end through the burner's
    // OnEraseComplete: 1033 when the disc was blank already. Raises EBurnException before anything
    // is erased when the disc or the recorder is not rewritable.
    void Erase(bool full);
    // The volume name of the next disc burned with this burner.
    void SetVolumeName(const std::string& name);

private:
    TXPBurn* burner_;
};

class TDataRecorders {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TRecorder* Items(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
    TRecorder* FindByPath(const std::string& path) const;
    TRecorder& Add(std::unique_ptr<TRecorder> recorder);
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TRecorder>> items_;
};

class TActiveDataRecorder {
public:
    bool Simulate = false;
    bool EjectAfterBurn = false;
    TRecorder* Recorder = nullptr;  // not owned; nullptr while no recorder is listed
    std::string VolumeName;         // applied to the recorder when a burn starts, when not empty

    void GetMediaInfo(TMediaInfo& info);
    void Eject();
};

// The recorder devices of this computer that this user may open for writing ("/dev/sr0" …), in
// the order of their numbers; `sysRoot` and `devRoot` are "/sys" and "/dev" except in tests.
std::vector<std::string> ListRecorderDevices(const std::string& sysRoot = "/sys",
                                             const std::string& devRoot = "/dev");

}  // namespace publishing
