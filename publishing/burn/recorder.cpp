// recorder.cpp — the recorder's disc operations and the list of recorder devices.
#include "publishing/burn/recorder.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "publishing/burn/burn_drive.h"
#include "publishing/burn/burn_libs.h"
#include "publishing/burn/xp_burn.h"

namespace publishing {

namespace {

// Runs the disc operations of a recorder and finds the recorder devices in sysfs. Query, eject and
// erase each open a TBurnDrive for Path and let it go before they end, so no drive stays held
// between calls. Failures travel three ways: GetMediaInfo leaves them in Status, Eject passes them
// to the burner's CheckResult, and Erase throws for a wrong medium but reports later failures
// through NotifyEraseComplete.
std::unique_ptr<TBurnDrive> OpenOrRaise(TXPBurn* burner, const std::string& path) {
    HRESULT status = S_OK;
    std::string error;
    std::unique_ptr<TBurnDrive> drive = TBurnDrive::Open(path, false, status, error);
    if (!drive) burner->CheckResult(status);
    return drive;
}

// Waits for the drive's current job (an erase) to end.
void WaitUntilIdle(burn::burn_drive* drive) {
    burn::burn_progress progress{};
    // libburn erases in a thread of its own, so the erase call returns early; the status is polled
    // every 20 ms until the drive is idle.
    while (burn::burn_drive_get_status(drive, &progress) != burn::BURN_DRIVE_IDLE)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace

void TRecorder::GetMediaInfo(TMediaInfo& info) {
    // Cleared first, so a failed open leaves no values of an earlier query beside its Status.
    info = TMediaInfo{};
    std::string error;
    std::unique_ptr<TBurnDrive> drive = TBurnDrive::Open(Path, false, info.Status, error);
    if (!drive) return;
    info = drive->MediaInfo();
}

void TRecorder::Eject() {
    std::unique_ptr<TBurnDrive> drive = OpenOrRaise(burner_, Path);
    drive->EjectOnRelease();
    // The ejection is tied to the release, so the drive is let go before the callback hears of it.
    drive.reset();
    if (burner_->Seams().ejected) burner_->Seams().ejected(Path);
}

void TRecorder::Erase(bool full) {
    TMediaInfo info;
    GetMediaInfo(info);
    // A disc that could not be queried leaves Rewritable false and so ends here too.
    if (!IsRewritable || !info.Rewritable) {
        burner_->SetLastErrorText("Recorder type and Media type must be CDRW to erase disc");
        throw EBurnException("Recorder type and Media type must be CDRW to erase disc");
    }
    GetMediaInfo(info);
    if (info.Blank) {
        burner_->NotifyEraseComplete(kEraseNothingToDo);
        return;
    }
    HRESULT status = S_OK;
    std::string error;
    std::unique_ptr<TBurnDrive> drive = TBurnDrive::Open(Path, false, status, error);
    if (drive) {
        error.clear();
        TakeBurnMessages();
        // The last argument asks for a fast blanking: 1 for the quick erase, 0 for the whole disc.
        burn::isoburn_disc_erase(drive->Drive(), full ? 0 : 1);
        WaitUntilIdle(drive->Drive());
        // An erase the drive refused is not reported as done.
        if (burn::burn_drive_wrote_well(drive->Drive()) != 1) {
            status = IMAPI_E_GENERIC;
            error = "The disc was not erased. " + TakeBurnMessages();
        }
        // Closed before the completion is reported, so this object no longer holds the drive when
        // a handler wants it.
        drive.reset();
    }
    burner_->NotifyEraseComplete(status, error);
}

void TRecorder::SetVolumeName(const std::string& name) {
    burner_->SetJolietVolumeName(name);
}

TRecorder* TDataRecorders::FindByPath(const std::string& path) const {
    for (const auto& r : items_)
        if (r->Path == path) return r.get();
    return nullptr;
}

TRecorder& TDataRecorders::Add(std::unique_ptr<TRecorder> recorder) {
    // The list holds pointers, so a TRecorder keeps its address while the list grows; Clear()
    // destroys the objects and ends every pointer handed out.
    items_.push_back(std::move(recorder));
    return *items_.back();
}

void TActiveDataRecorder::GetMediaInfo(TMediaInfo& info) {
    info = TMediaInfo{};
    if (!Recorder) {
        info.Status = IMAPI_E_NOACTIVERECORDER;
        return;
    }
    Recorder->GetMediaInfo(info);
}

void TActiveDataRecorder::Eject() {
    if (!Recorder) throw EBurnException(HResultText(IMAPI_E_NOACTIVERECORDER));
    Recorder->Eject();
}

std::vector<std::string> ListRecorderDevices(const std::string& sysRoot, const std::string& devRoot) {
    namespace fs = std::filesystem;
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sysRoot + "/class/block", ec)) {
        const std::string name = entry.path().filename().string();
        // "sr0" and "sr10" pass; "sr", "srx" and "sda" do not. The digits-only rule also gives
        // std::stoi below something to parse.
        if (name.size() < 3 || name.rfind("sr", 0) != 0 ||
            !std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string device = devRoot + "/" + name;
        // A recorder this user may not open for writing cannot burn: it is left out.
        if (::access(device.c_str(), R_OK | W_OK) != 0) continue;
        found.emplace_back(std::stoi(name.substr(2)), device);
    }
    // Pairs sort by number first, so sr2 comes before sr10, which a sort by name would reverse.
    std::sort(found.begin(), found.end());
    std::vector<std::string> devices;
    for (auto& f : found) devices.push_back(std::move(f.second));
    return devices;
}

}  // namespace publishing
