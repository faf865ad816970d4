// folder_scan.h — the folder popup's scan of one folder: the counts and sizes of its sub-folders,
// files, pictures and movies and the sorted list of its pictures and movies, read on a worker
// thread (TThreadFolder) that hands the popup deep copies and tells it by posted messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace filetools {

// The popup's messages from its worker and its own draw requests.
inline constexpr unsigned kFolderScanDone = 0x401;
inline constexpr unsigned kFolderScanPartial = 0x402;
inline constexpr unsigned kFolderDrawThumbnail = 0x403;
// A partial result is handed over once, at the first entry after this many at which the list
// holds at least kPartialMinFiles paths.
inline constexpr int kPartialAfterEntries = 2000;
inline constexpr std::size_t kPartialMinFiles = 4;

struct TFolderCounts {
    std::int32_t folders = 0, files = 0, pictures = 0, movies = 0;
    std::uint64_t totalSize = 0, pictureSize = 0, movieSize = 0;
    bool operator==(const TFolderCounts&) const = default;
};

// What a scan found: the counters and the full paths of the pictures and movies (shortcuts
// replaced by their targets).
struct TFolderScanResult {
    TFolderCounts counts;
    std::vector<std::string> files;
};

struct TFolderScanHooks {
    // Whether the drive of the folder answers; empty: core::IsDriveNotReady.
    std::function<bool(const std::string& path)> isDriveNotReady;
    // The number of mounted shares of a server ("//server"), asking `stopped` between shares.
    // Empty: none.
    std::function<int(const std::string& server, const std::function<bool()>& stopped)> countServerShares;
    // The partial result, handed over once while the scan goes on.
    std::function<void(const TFolderScanResult& partial)> onPartial;
};

// At least 3 characters beginning with two slashes or two backslashes.
bool IsNetworkPath(const std::string& path);

// Reads the folder (a path ending in "/") into `result`: names beginning with "." are skipped,
// a ".lnk" shortcut counts with its own size and lists its target. Ends quietly at any error and
// at `terminated`, with what was found; the list is sorted without regard to ASCII case.
void ScanFolder(const std::string& path, const std::atomic<bool>& terminated, const TFolderScanHooks& hooks,
                TFolderScanResult& result);

// The worker of one scan. It starts at once; the popup takes each result with TakeResult when its
// message (kFolderScanPartial, kFolderScanDone) arrives, on its own thread. The destructor
// terminates the worker and waits for it.
class TThreadFolder {
public:
    // `post` sends a message to the popup; it is called on the worker thread and must be safe there.
    TThreadFolder(std::string path, std::function<void(unsigned message)> post, TFolderScanHooks hooks = {});
    ~TThreadFolder();
    TThreadFolder(const TThreadFolder&) = delete;
    TThreadFolder& operator=(const TThreadFolder&) = delete;

    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // The worker has ended (also after Terminate).
    bool Finished() const { return finished_; }
    void WaitFor();
    // A copy of the last list and counters handed over (partial or final).
    TFolderScanResult TakeResult();

private:
    void Execute();
    void HandOver(const TFolderScanResult& result);

    std::string path_;
    std::function<void(unsigned)> post_;
    TFolderScanHooks hooks_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    TFolderScanResult handed_;
    std::thread thread_;
};

}  // namespace filetools
