// burn_drive.cpp — holding a recorder open through libisoburn, and what it says of its disc.
#include "publishing/burn/burn_drive.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>
#include <vector>

#include "platform/vcl/base/unique_fd.h"
#include "publishing/burn/burn_libs.h"
#include "publishing/burn/media_info.h"

namespace publishing {

namespace {

// Holds a recorder through libisoburn for the lifetime of one object and turns the library's
// reports into the burner's codes and media fields. Open starts the libraries, reserves the
// address in a process-wide set and then grabs the drive; the destructor releases the grab before
// it gives the address back. The queries in between read the grabbed drive and the info record
// that came with it.
constexpr int kBlock = 2048;
constexpr int kCdSpeedKBs = 176;  // 1x for a CD, in kB/s

// The drives this process holds now: libburn refuses a second grab of one drive, and the
// mastering interface answers that as "held by someone else".
std::mutex& HeldMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string>& HeldDrives() {
    static std::set<std::string> held;
    return held;
}

// Why a device could not be opened: no permission, or another program holding it.
HRESULT DeviceOpenFailure(const std::string& device) {
    if (!UniqueFd(::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)).Valid())
        return IMAPI_E_DEVICE_NOTACCESSIBLE;
    // On a block device O_EXCL without O_CREAT fails with EBUSY while the device is in exclusive
    // use. The plain open above has to come first, so that a missing device or a lack of
    // permission is already ruled out.
    const UniqueFd exclusive(::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_EXCL | O_CLOEXEC));
    if (!exclusive.Valid()) return errno == EBUSY ? IMAPI_E_STASHINUSE : IMAPI_E_DEVICE_NOTACCESSIBLE;
    // Both opens worked, so the library's refusal had another cause, reported under the general
    // code.
    return IMAPI_E_DEVICE_NOTACCESSIBLE;
}

std::string Trimmed(const char* text) {
    std::string s(text);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

bool IsStdioAddress(const std::string& address) {
    return address.rfind(kStdioPrefix, 0) == 0;
}

TBurnDrive::TBurnDrive(std::string address, burn::burn_drive_info* infos)
    : address_(std::move(address)), infos_(infos), drive_(infos[0].drive) {}

std::unique_ptr<TBurnDrive> TBurnDrive::Open(const std::string& address, bool loadTray, HRESULT& status,
                                             std::string& error) {
    status = S_OK;
    error.clear();
    if (!InitBurnLibraries(error)) {
        status = IMAPI_E_NOTINITIALIZED;
        return nullptr;
    }
    {
        std::lock_guard lock(HeldMutex());
        // insert reports false in second when the address is already held, so the test and the
        // reservation are one step under the lock.
        if (!HeldDrives().insert(address).second) {
            status = IMAPI_E_STASHINUSE;
            error = "The recorder " + address + " is in use.";
            return nullptr;
        }
    }
    // Drops messages left from earlier work, so that the error text below tells only of this
    // attempt.
    TakeBurnMessages();
    // The library takes a non-const char pointer, hence a writable copy with its own terminator.
    std::vector<char> adr(address.begin(), address.end());
    adr.push_back('\0');
    burn::burn_drive_info* infos = nullptr;
    // bit0: close the tray; bit5, bit6: the sources' access lists and attributes stay behind.
    const int flags = (loadTray ? 1 : 0) | 32 | 64;
    const int r = burn::isoburn_drive_aquire(&infos, adr.data(), flags);
    if (r <= 0 || !infos) {
        {
            // Without this, each later Open of the address would answer IMAPI_E_STASHINUSE. The
            // lock ends with the block, before the device is probed.
            std::lock_guard lock(HeldMutex());
            HeldDrives().erase(address);
        }
        status = IsStdioAddress(address) ? IMAPI_E_DEVICE_NOTACCESSIBLE : DeviceOpenFailure(address);
        error = "The recorder " + address + " could not be opened. " + TakeBurnMessages();
        return nullptr;
    }
    return std::unique_ptr<TBurnDrive>(new TBurnDrive(address, infos));
}

TBurnDrive::~TBurnDrive() {
    // The address leaves the set last: were it removed before the release, another thread could
    // pass Open's check while libburn still had the drive grabbed.
    burn::isoburn_drive_release(drive_, eject_ ? 1 : 0);
    burn::burn_drive_info_free(infos_);
    std::lock_guard lock(HeldMutex());
    HeldDrives().erase(address_);
}

std::string TBurnDrive::Vendor() const {
    return Trimmed(infos_[0].vendor);
}
std::string TBurnDrive::Product() const {
    return Trimmed(infos_[0].product);
}
std::string TBurnDrive::Revision() const {
    return Trimmed(infos_[0].revision);
}

bool TBurnDrive::WritesRewritable() const {
    return IsStdioAddress(address_) || infos_[0].write_cdrw || infos_[0].write_dvdram;
}

int TBurnDrive::MaxWriteSpeed() const {
    const int kbs = burn::burn_drive_get_write_speed(drive_);
    // Whole multiples only: 7056 kB/s gives 7056 / 176 = 40.
    return kbs > 0 ? kbs / kCdSpeedKBs : 0;
}

TMediaInfo TBurnDrive::MediaInfo() const {
    TMediaInfo info;
    const burn::burn_disc_status status = burn::isoburn_disc_get_status(drive_);
    switch (status) {
        case burn::BURN_DISC_BLANK:
            info.MediaPresent = info.Blank = info.Writable = info.Usable = true;
            break;
        case burn::BURN_DISC_APPENDABLE:
            info.MediaPresent = info.Writable = info.Usable = true;
            break;
        case burn::BURN_DISC_FULL:
            info.MediaPresent = info.Usable = true;
            break;
        case burn::BURN_DISC_UNSUITABLE:
            info.MediaPresent = true;
            break;
        // With no disc, or a status not listed here, the failure goes into Status and the drive is
        // asked nothing more.
        case burn::BURN_DISC_EMPTY:
            info.Status = IMAPI_E_MEDIUM_NOTPRESENT;
            return info;
        default:
            info.Status = IMAPI_E_DISKINFO;
            return info;
    }
    info.Rewritable = IsStdioAddress(address_) || burn::isoburn_disc_erasable(drive_) != 0;
    if (status == burn::BURN_DISC_APPENDABLE || status == burn::BURN_DISC_FULL) {
        if (burn::isoburn_toc_disc* toc = burn::isoburn_toc_drive_get_disc(drive_)) {
            int sessions = 0;
            burn::isoburn_toc_disc_get_sessions(toc, &sessions);
            // The field has 8 bits, so 300 sessions are stored as 255 instead of wrapping to 44.
            info.Sessions = static_cast<std::uint8_t>(std::clamp(sessions, 0, 255));
            info.LastTrack = info.Sessions;
            burn::isoburn_toc_disc_free(toc);
        }
        int msc1 = 0;
        if (burn::isoburn_disc_get_msc1(drive_, &msc1) > 0 && msc1 >= 0)
            info.StartAddress = static_cast<std::uint32_t>(msc1);
    }
    if (info.Writable) {
        int lba = 0, nwa = 0;
        if (burn::isoburn_disc_track_lba_nwa(drive_, nullptr, 0, &lba, &nwa) == 1 && nwa >= 0)
            info.NextWritable = static_cast<std::uint32_t>(nwa);
        const off_t space = burn::isoburn_disc_available_space(drive_, nullptr);
        // Bytes become whole blocks, held within 32 bits: 734003200 bytes free are 358400 blocks.
        const std::int64_t blocks = std::clamp<std::int64_t>(space / kBlock, 0, 0xFFFFFFFFLL);
        info.FreeBlocks = static_cast<std::uint32_t>(blocks);
    }
    info.FreeBytes = static_cast<std::int64_t>(info.FreeBlocks) * kBlock;
    // Blocks before the next writable address count as used: 300000 free and 58400 used make
    // 358400 blocks, or 734003200 bytes. The cast comes first because the product can exceed 32
    // bits.
    info.Capacity = (static_cast<std::int64_t>(info.FreeBlocks) + info.NextWritable) * kBlock;
    return info;
}

}  // namespace publishing
