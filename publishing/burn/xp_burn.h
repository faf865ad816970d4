// xp_burn.h — TXPBurn, the disc burner: lists the recorders, keeps the list of files for the
// disc, burns them on a worker thread (TBurnThread) as a new disc or as a new session on a disc
// that holds files, erases and ejects discs, and raises the burn's progress as events on the
// thread that created it, in the order the work reports them.
//
// The events travel as the messages 1025 to 1032 to a hidden object of the owner's thread. The
// recorder list is rebuilt on the owner's thread when a recorder device comes or goes (a watch on
// /dev), just before OnRecorderChange.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/vcl/base/components.h"
#include "platform/vcl/base/message_numbers.h"
#include "publishing/burn/recorder.h"
#include "publishing/disc/storage_tree.h"

class QObject;

namespace publishing {

using TNotifyPnPActivity = std::function<void()>;
using TNotifyCDProgress = std::function<void(int nCompletedSteps, int nTotalSteps)>;
using TNotifyEstimatedTime = std::function<void(int nEstimatedSeconds)>;
using TNotifyCompletionStatus = std::function<void(HRESULT status)>;

inline constexpr UINT WM_BURN_RECORDER_CHANGE = 1025;
inline constexpr UINT WM_BURN_ADD_PROGRESS = 1026;
inline constexpr UINT WM_BURN_BLOCK_PROGRESS = 1027;
inline constexpr UINT WM_BURN_TRACK_PROGRESS = 1028;
inline constexpr UINT WM_BURN_PREPARING = 1029;
inline constexpr UINT WM_BURN_CLOSING = 1030;
inline constexpr UINT WM_BURN_COMPLETE = 1031;
inline constexpr UINT WM_BURN_ERASE_COMPLETE = 1032;

// The formats offered: 1 the data (Joliet) disc; the audio format is never offered here.
inline constexpr std::uint32_t kFormatJoliet = 1;
inline constexpr std::uint32_t kFormatRedbook = 2;

// What tests put in the recorder's place: asked by the burn thread before it opens the recorder;
// a failure code ends the burn with that code (S_OK goes on as usual).
struct TBurnSeams {
    std::function<HRESULT()> beforeBurn;
    // Told of every eject (a file-backed drive has no tray to show it).
    std::function<void(const std::string& path)> ejected;
};

class TXPBurn : public TComponent {
public:
    explicit TXPBurn(TComponent* AOwner);
    // Cancels a running burn and waits for its thread.
    ~TXPBurn() override;
    std::string ClassName() const override { return "TXPBurn"; }

    TNotifyPnPActivity OnRecorderChange;
    TNotifyCDProgress OnAddProgress;
    TNotifyCDProgress OnBlockProgress;
    TNotifyCDProgress OnTrackProgress;
    TNotifyEstimatedTime OnPreparingBurn;
    TNotifyEstimatedTime OnClosingDisc;
    TNotifyCompletionStatus OnBurnComplete;
    TNotifyCompletionStatus OnEraseComplete;

    std::string LastErrorText() const;
    HRESULT LastErrorCode() const;
    void SetLastErrorText(const std::string& text);

    bool Cancel() const { return cancel_.load(); }
    // True only while a burn runs; a request outside a burn leaves the flag false.
    void SetCancel(bool value) { cancel_.store(value && burning_.load()); }
    bool Burning() const { return burning_.load(); }
    std::uint32_t SupportedFormats() const { return supportedFormats_; }

    // The files for the disc, each a disc path (relative to the disc's root, "/" between folders)
    // and the file on the computer; kept as two fields, so every name survives.
    const std::vector<TBurnFileLine>& FileList() const { return fileList_; }
    // Adds one file: `DiscPath` from the disc's root ("/Photos/Name.jpg"). Raises EBurnException
    // "Neither argument to AddFile may be empty strings" for an empty argument or a disc path
    // without a folder part, and "File: " + SourceFile + " must exist to be burned to a CD" for a
    // missing source; LastErrorText is then the same text.
    void AddFile(const std::string& SourceFile, const std::string& DiscPath);
    void ClearFiles() { fileList_.clear(); }

    TDataRecorders& DataRecorders() { return recorders_; }
    TActiveDataRecorder& ActiveRecorder() { return active_; }
    // Rebuilds the recorder list; true when at least one recorder was found. The active recorder
    // stays when it is still listed, else it becomes the first (or none).
    bool EnumerateRecorders();
    // Adds a disc image file as a drive ("stdio:" + the file; a missing or empty file is a blank
    // disc) and makes it the active recorder; it stays listed for this burner's life. False when
    // the file cannot be used as a drive.
    bool AddImageFileRecorder(const std::string& imageFile);

    // Starts the burn of the file list with the active recorder and returns at once; its end
    // comes through OnBurnComplete, exactly once, also when the burn fails to start.
    void Burn(bool Simulate, bool EjectAfterBurn);
    // Runs the owner's queued events until no burn runs and its completion was raised, or
    // `timeoutMs` passed; true when it ended.
    bool WaitForBurnEnd(int timeoutMs);

    // A succeeded code answers true; a failed one sets LastErrorCode and LastErrorText and raises
    // EBurnException with the text.
    bool CheckResult(HRESULT code);

    // The volume name the recorders' SetVolumeName gave; applied to the next disc.
    std::string JolietVolumeName() const;
    void SetJolietVolumeName(const std::string& name);

    // The hidden object of the owner's thread that the work posts to.
    QObject* WndHandle() const;
    // Posts one event message (1025 to 1032) to the owner's thread.
    void PostEvent(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // The message handler of the hidden object: raises the event of `msg`.
    void Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    // The completion of an erase: LastErrorText := HResultText(status) (and the reason of a
    // failure on its own line), then OnEraseComplete.
    void NotifyEraseComplete(HRESULT status, const std::string& reason = {});
    // Rebuilds the list and raises OnRecorderChange (what a change of the recorder devices does).
    void RecorderDevicesChanged();

    TBurnSeams& Seams() { return seams_; }

private:
    class Window;
    friend class TBurnThread;
    void WatchRecorderDevices();
    void BurnThreadEnded(HRESULT status);

    std::unique_ptr<Window> window_;
    mutable std::mutex errorMutex_;
    std::string lastErrorText_;
    HRESULT lastErrorCode_ = S_OK;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> burning_{false};
    std::atomic<bool> completionPending_{false};
    std::uint32_t supportedFormats_ = kFormatJoliet;
    std::vector<TBurnFileLine> fileList_;
    TDataRecorders recorders_;
    TActiveDataRecorder active_;
    mutable std::mutex volumeMutex_;
    std::string jolietVolumeName_;
    std::vector<std::string> devicesSeen_;
    std::vector<std::string> imageFiles_;  // the disc image files the user named as drives
    std::thread thread_;
    TBurnSeams seams_;
};

}  // namespace publishing
