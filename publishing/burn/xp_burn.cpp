// xp_burn.cpp — the burner component: its recorder list, file list, burn thread and the hidden
// object that raises its events on the owner's thread.
#include "publishing/burn/xp_burn.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QFileSystemWatcher>
#include <QObject>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "core/base/drive_guard.h"
#include "platform/os/mounts.h"
#include "publishing/burn/burn_drive.h"
#include "publishing/burn/burn_libs.h"
#include "publishing/burn/burn_thread.h"

namespace publishing {

namespace {

// Qt hands out this number at run time, so it cannot clash with another registered event type.
// Window::event compares against it to pick out burn messages.
const QEvent::Type kBurnEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries one message through Qt's event queue. The three values are copied in, so the posting
// thread need not keep anything alive until delivery.
struct BurnEvent : QEvent {
    BurnEvent(UINT m, WPARAM w, LPARAM l) : QEvent(kBurnEventType), msg(m), wParam(w), lParam(l) {}
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

const char* const kAddFileEmpty = "Neither argument to AddFile may be empty strings";

// The mount point of the disc in `device` (with a final "/"), or empty while none is mounted.
std::string MountPointOf(const std::string& device, const std::vector<os::MountEntry>& mounts) {
    std::string point;
    // The loop runs to the end of the table, so the last entry for a device wins when it is
    // mounted more than once. The root stays "/" instead of becoming "//".
    for (const os::MountEntry& m : mounts)
        if (m.source == device) point = m.mountPoint == "/" ? "/" : m.mountPoint + "/";
    return point;
}

// The recorder's own identity: the hardware behind the device, which stays when its number moves.
std::string DeviceIdentity(const std::string& device) {
    std::error_code ec;
    // For "/dev/sr0" the name is "sr0" and the link followed is /sys/class/block/sr0/device. The
    // error_code overload keeps a missing link from throwing; the device path itself then serves
    // as the identity.
    const std::string name = std::filesystem::path(device).filename().string();
    const auto real = std::filesystem::canonical("/sys/class/block/" + name + "/device", ec);
    return ec ? device : real.string();
}

// Builds one entry for the recorder list. When the drive cannot be opened, a stdio address gives
// null and is left out of the list, while a real device is still listed without its vendor,
// product and speed data.
std::unique_ptr<TRecorder> DescribeRecorder(TXPBurn* burner, const std::string& address,
                                            const std::vector<os::MountEntry>& mounts) {
    auto recorder = std::make_unique<TRecorder>(burner, address);
    HRESULT status = S_OK;
    std::string error;
    if (std::unique_ptr<TBurnDrive> drive = TBurnDrive::Open(address, false, status, error)) {
        recorder->Vendor = drive->Vendor();
        recorder->Product = drive->Product();
        recorder->Revision = drive->Revision();
        recorder->IsRewritable = drive->WritesRewritable();
        recorder->MaxWriteSpeed = drive->MaxWriteSpeed();
    } else if (IsStdioAddress(address)) {
        return nullptr;
    }
    if (IsStdioAddress(address)) {
        // An image file has neither a mount of its own nor a hardware link, so its address serves
        // as both drive and identity.
        recorder->Drive = address;
        recorder->UniqueId = address;
    } else {
        const std::string point = MountPointOf(address, mounts);
        recorder->Drive = point.empty() ? address : point;
        recorder->UniqueId = DeviceIdentity(address);
    }
    return recorder;
}

}  // namespace

// Receiver of the burner's posted events. Qt delivers them in the thread the object was created
// in, which is the one that constructed the TXPBurn; this is how calls from the burn thread end up
// as events on the owner's thread.
class TXPBurn::Window : public QObject {
public:
    explicit Window(TXPBurn* owner) : owner_(owner) {}

    bool event(QEvent* e) override {
        if (e->type() != kBurnEventType) return QObject::event(e);
        const auto* b = static_cast<BurnEvent*>(e);
        // A fault in an event handler must not unwind through the event loop: it is reported and
        // that one event is dropped.
        try {
            owner_->Dispatch(b->msg, b->wParam, b->lParam);
        } catch (const std::exception& ex) {
            qWarning("Disc burner: %s", ex.what());
        }
        return true;
    }

    QFileSystemWatcher watcher;

private:
    TXPBurn* owner_;
};

// If the libraries fail to load, the component still exists, but with an empty recorder list, no
// watch on the devices and the reason in the error text.
TXPBurn::TXPBurn(TComponent* AOwner) : TComponent(AOwner), window_(std::make_unique<Window>(this)) {
    std::string error;
    if (!InitBurnLibraries(error)) {
        lastErrorText_ = "No XP/Vista Compatible CDR API present" + error;
        return;
    }
    // Finding no recorder is not final: the watch starts anyway, so one plugged in later is
    // noticed. The list comes first because it fills devicesSeen_, which the watch compares
    // against.
    if (!EnumerateRecorders()) lastErrorText_ = "No XP/Vista compatible CD-ROM writers found on this system";
    WatchRecorderDevices();
}

// The order matters: the burn thread posts to window_, so it must be joined before the window
// goes. A completion still queued at that point is discarded with the window, and OnBurnComplete
// is not raised for it.
TXPBurn::~TXPBurn() {
    cancel_.store(true);
    if (thread_.joinable()) thread_.join();
    window_.reset();
}

// Returns a copy made under the lock, because the burn thread writes the same string through
// SetLastErrorText.
std::string TXPBurn::LastErrorText() const {
    std::lock_guard lock(errorMutex_);
    return lastErrorText_;
}

HRESULT TXPBurn::LastErrorCode() const {
    std::lock_guard lock(errorMutex_);
    return lastErrorCode_;
}

void TXPBurn::SetLastErrorText(const std::string& text) {
    std::lock_guard lock(errorMutex_);
    lastErrorText_ = text;
}

bool TXPBurn::CheckResult(HRESULT code) {
    if (Succeeded(code)) return true;
    const std::string text = HResultText(code);
    {
        // The members are set directly, since SetLastErrorText would lock the same non-recursive
        // mutex again. They are stored before the throw, so a handler that reads LastErrorText
        // finds the text of the exception.
        std::lock_guard lock(errorMutex_);
        lastErrorText_ = text;
        if (code != 0) lastErrorCode_ = code;
    }
    throw EBurnException(text);
}

std::string TXPBurn::JolietVolumeName() const {
    std::lock_guard lock(volumeMutex_);
    return jolietVolumeName_;
}

void TXPBurn::SetJolietVolumeName(const std::string& name) {
    std::lock_guard lock(volumeMutex_);
    jolietVolumeName_ = name;
}

void TXPBurn::AddFile(const std::string& SourceFile, const std::string& DiscPath) {
    // The last "/" must exist and have a name after it. "/Photos/Name.jpg" passes, "Name.jpg" has
    // no slash, and in "/Photos/" the slash at 7 is the last of 8 characters, so both of these are
    // refused.
    const auto slash = DiscPath.find_last_of('/');
    if (SourceFile.empty() || DiscPath.empty() || slash == std::string::npos ||
        slash + 1 == DiscPath.size()) {
        SetLastErrorText(kAddFileEmpty);
        throw EBurnException(kAddFileEmpty);
    }
    if (!core::FileExists(SourceFile)) {
        const std::string text = "File: " + SourceFile + " must exist to be burned to a CD";
        SetLastErrorText(text);
        throw EBurnException(text);
    }
    // Leading slashes are dropped, so "/Photos/Name.jpg" is kept as "Photos/Name.jpg". A character
    // other than "/" is certain to be found, because the check above refused paths that end in
    // one.
    const auto first = DiscPath.find_first_not_of('/');
    fileList_.push_back({DiscPath.substr(first), SourceFile, 0});
}

bool TXPBurn::EnumerateRecorders() {
    // The active recorder is remembered by its path and the pointer set to null before the list is
    // cleared, so it never points at an entry that is gone. The path is looked up again once the
    // list is rebuilt.
    const std::string keep = active_.Recorder ? active_.Recorder->Path : std::string();
    active_.Recorder = nullptr;
    recorders_.Clear();
    const std::vector<os::MountEntry> mounts = os::ReadMountTable();
    // devicesSeen_ keeps the real devices only. Image files are added to the copy, otherwise the
    // comparison in WatchRecorderDevices would always find a difference.
    devicesSeen_ = ListRecorderDevices();
    std::vector<std::string> addresses = devicesSeen_;
    if (const char* image = std::getenv(kStdioDriveVariable); image && *image)
        addresses.push_back(std::string(kStdioPrefix) + image);
    // An image already named by the environment variable is not listed a second time.
    for (const std::string& image : imageFiles_)
        if (std::find(addresses.begin(), addresses.end(), kStdioPrefix + image) == addresses.end())
            addresses.push_back(kStdioPrefix + image);
    for (const std::string& address : addresses)
        if (auto recorder = DescribeRecorder(this, address, mounts)) recorders_.Add(std::move(recorder));
    active_.Recorder = recorders_.FindByPath(keep);
    if (!active_.Recorder && recorders_.Count() > 0) active_.Recorder = recorders_.Items(0);
    return recorders_.Count() > 0;
}

// Refused during a burn, because it rebuilds the recorder list and changes the active recorder.
bool TXPBurn::AddImageFileRecorder(const std::string& imageFile) {
    if (imageFile.empty() || Burning()) return false;
    // The name must be in imageFiles_ before the rebuild, since EnumerateRecorders takes the image
    // drives from there.
    if (std::find(imageFiles_.begin(), imageFiles_.end(), imageFile) == imageFiles_.end())
        imageFiles_.push_back(imageFile);
    EnumerateRecorders();
    TRecorder* added = recorders_.FindByPath(kStdioPrefix + imageFile);
    if (!added) {
        // The image did not open as a drive, so its name is removed again and later rebuilds do
        // not try it. The recorder active before stays active if it is still listed.
        imageFiles_.erase(std::remove(imageFiles_.begin(), imageFiles_.end(), imageFile), imageFiles_.end());
        return false;
    }
    active_.Recorder = added;
    return true;
}

void TXPBurn::WatchRecorderDevices() {
    window_->watcher.addPath(QStringLiteral("/dev"));
    // Any change in /dev fires this signal, so the device list is compared first and unrelated
    // nodes cause no event. The rebuild itself waits for the posted message. Using the window as
    // context ends the connection when the window is destroyed.
    QObject::connect(&window_->watcher, &QFileSystemWatcher::directoryChanged, window_.get(), [this] {
        if (ListRecorderDevices() != devicesSeen_) PostEvent(WM_BURN_RECORDER_CHANGE);
    });
}

void TXPBurn::RecorderDevicesChanged() {
    EnumerateRecorders();
    if (OnRecorderChange) OnRecorderChange();
}

QObject* TXPBurn::WndHandle() const {
    return window_.get();
}

// May be called from any thread while window_ exists. Qt takes ownership of the event and deletes
// it after delivery, and events posted with equal priority arrive in the order they were posted.
void TXPBurn::PostEvent(UINT msg, WPARAM wParam, LPARAM lParam) {
    QCoreApplication::postEvent(window_.get(), new BurnEvent(msg, wParam, lParam));
}

void TXPBurn::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int w = static_cast<int>(wParam), l = static_cast<int>(lParam);
    switch (msg) {
        case WM_BURN_RECORDER_CHANGE:
            // The list is rebuilt here, on the owner's thread, so nothing reads it meanwhile.
            RecorderDevicesChanged();
            break;
        case WM_BURN_ADD_PROGRESS:
            if (OnAddProgress) OnAddProgress(w, l);
            break;
        case WM_BURN_BLOCK_PROGRESS:
            if (OnBlockProgress) OnBlockProgress(w, l);
            break;
        case WM_BURN_TRACK_PROGRESS:
            if (OnTrackProgress) OnTrackProgress(w, l);
            break;
        case WM_BURN_PREPARING:
            if (OnPreparingBurn) OnPreparingBurn(w);
            break;
        case WM_BURN_CLOSING:
            if (OnClosingDisc) OnClosingDisc(w);
            break;
        case WM_BURN_COMPLETE:
            // Posting this message is the burn thread's last act, so the join is short. The
            // pending flag is cleared before the handler runs, which lets OnBurnComplete start the
            // next burn; otherwise Burn would throw.
            if (thread_.joinable()) thread_.join();
            completionPending_.store(false);
            if (OnBurnComplete) OnBurnComplete(static_cast<HRESULT>(wParam));
            break;
        case WM_BURN_ERASE_COMPLETE:
            if (OnEraseComplete) OnEraseComplete(static_cast<HRESULT>(wParam));
            break;
        default:
            break;
    }
}

void TXPBurn::NotifyEraseComplete(HRESULT status, const std::string& reason) {
    // The text is set before the event is posted, so an OnEraseComplete handler can already read
    // it.
    SetLastErrorText(HResultText(status) + (reason.empty() ? "" : "\r" + reason));
    // Going through uint32 keeps the sign bit from spreading into a wider WPARAM. Dispatch casts
    // the value back to the same HRESULT.
    PostEvent(WM_BURN_ERASE_COMPLETE, static_cast<WPARAM>(static_cast<std::uint32_t>(status)));
}

void TXPBurn::Burn(bool Simulate, bool EjectAfterBurn) {
    // Two flags are needed: burning_ drops as soon as the work ends, while completionPending_
    // stays set until the owner's thread has received the completion. A new burn has to wait for
    // both.
    if (burning_.load() || completionPending_.load()) throw EBurnException(HResultText(IMAPI_E_ALREADYOPEN));
    // Assigning to a std::thread that is still joinable terminates the program, so an ended one is
    // joined first.
    if (thread_.joinable()) thread_.join();
    active_.Simulate = Simulate;
    active_.EjectAfterBurn = EjectAfterBurn;
    // The job is a copy of all that the burn needs. The owner may edit the file list, and the
    // recorder list may be rebuilt, without touching the running burn.
    TBurnJob job;
    job.files = fileList_;
    job.simulate = Simulate;
    job.ejectAfterBurn = EjectAfterBurn;
    if (active_.Recorder) {
        job.address = active_.Recorder->Path;
        job.maxWriteSpeed = active_.Recorder->MaxWriteSpeed;
    }
    job.volumeName = !active_.VolumeName.empty() ? active_.VolumeName : JolietVolumeName();
    // Both flags are set before the thread starts. Set afterwards, they could overwrite the
    // clearing done by a burn that ends at once.
    burning_.store(true);
    completionPending_.store(true);
    thread_ = std::thread([this, job = std::move(job)] {
        // Without an active recorder the address is empty; the thread then skips the burn and
        // reports this code through the same completion as any other end.
        HRESULT status = IMAPI_E_NOACTIVERECORDER;
        std::string error = HResultText(status);
        if (!job.address.empty()) status = TBurnThread::Execute(*this, job, error);
        BurnThreadEnded(status);
        (void)error;
        if (status != S_OK) SetLastErrorText(HResultText(status) + (error.empty() ? "" : "\r" + error));
        PostEvent(WM_BURN_COMPLETE, static_cast<WPARAM>(static_cast<std::uint32_t>(status)));
    });
}

// Runs on the burn thread. With burning_ cleared, later calls to SetCancel store false, and
// clearing cancel_ keeps an old request from stopping the next burn.
void TXPBurn::BurnThreadEnded(HRESULT status) {
    burning_.store(false);
    cancel_.store(false);
    if (status == S_OK) SetLastErrorText(HResultText(status));
}

// Call it on the owner's thread, as it delivers the window's events itself and handlers run inside
// it. A timeout only stops the waiting; the burn goes on. A handler that starts another burn
// prolongs the wait.
bool TXPBurn::WaitForBurnEnd(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (burning_.load() || completionPending_.load()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::sendPostedEvents(window_.get());
        // The other events of the thread get a turn too, limited to about 10 ms a pass so that the
        // deadline is checked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace publishing
