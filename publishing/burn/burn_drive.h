// burn_drive.h — one recorder held open for one piece of work (the media query, an eject, an
// erase, a burn, a read-back): the library's grab of the drive, released when the holder goes.
// A drive is named by its address: its device ("/dev/sr0") or a file-backed drive ("stdio:" and
// the path of an image file).
#pragma once

#include <memory>
#include <string>

#include "publishing/burn/burn_codes.h"

namespace burn {
struct burn_drive;
struct burn_drive_info;
}  // namespace burn

namespace publishing {

struct TMediaInfo;

inline constexpr const char* kStdioPrefix = "stdio:";

bool IsStdioAddress(const std::string& address);

class TBurnDrive {
public:
    // Opens the drive at `address`; `loadTray` closes an open tray first. Nullptr with `status`
    // (IMAPI_E_STASHINUSE: another program or piece of work holds it; IMAPI_E_DEVICE_NOTACCESSIBLE:
    // it cannot be opened) and `error` when the drive cannot be had.
    static std::unique_ptr<TBurnDrive> Open(const std::string& address, bool loadTray, HRESULT& status,
                                            std::string& error);
    ~TBurnDrive();
    TBurnDrive(const TBurnDrive&) = delete;
    TBurnDrive& operator=(const TBurnDrive&) = delete;

    burn::burn_drive* Drive() const { return drive_; }
    const std::string& Address() const { return address_; }
    std::string Vendor() const;
    std::string Product() const;
    std::string Revision() const;
    // True when the drive writes rewritable discs (a file-backed drive always does).
    bool WritesRewritable() const;
    // The fastest write speed in the disc's "x" (176.4 kB/s for CD), 0 when the drive does not say.
    int MaxWriteSpeed() const;
    // The medium as the mastering interface describes it; Status is S_OK or the query's failure.
    TMediaInfo MediaInfo() const;
    // Ejects the disc when the drive is released.
    void EjectOnRelease() { eject_ = true; }

private:
    TBurnDrive(std::string address, burn::burn_drive_info* infos);

    std::string address_;
    burn::burn_drive_info* infos_ = nullptr;
    burn::burn_drive* drive_ = nullptr;
    bool eject_ = false;
};

}  // namespace publishing
