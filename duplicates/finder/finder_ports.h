// finder_ports.h — what the finder's search logic shows and asks while it runs, as slots the finder
// window fills (tests fill them with recording fakes): the progress window of each phase, its
// status, bar, cancel flag and message turns, the tick counter, and the question dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "duplicates/finder/search_options.h"
#include "platform/os/mounts.h"

namespace duplicates {

struct TFinderProgress {
    // A phase's progress window: shown with its caption and button caption (the cancel flag cleared).
    std::function<void(const std::string& caption, const std::string& button)> Show;
    std::function<void()> Hide;
    // The button's caption in a given point size (0: the window's own).
    std::function<void(const std::string& caption, int pointSize)> SetButtonCaption;
    std::function<void(const std::string& text)> SetStatus;
    // The text shortened to the status panel's width. Unset: the text as it is.
    std::function<std::string(const std::string& text)> FitStatus;
    std::function<void(std::int64_t done, std::int64_t total)> SetProgress;
    // A turn of the window's messages (where the cancel button's click gets through).
    std::function<void()> ProcessMessages;
    // The cancel flag of the progress window, read in every loop. nullptr: never set.
    const bool* CancelFlag = nullptr;
    // Milliseconds of the tick counter. Unset: GetTickCount.
    std::function<std::uint32_t()> Ticks;

    bool Cancelled() const { return CancelFlag && *CancelFlag; }
    std::uint32_t Now() const;
    void Status(const std::string& text) const {
        if (SetStatus) SetStatus(text);
    }
    void Pump() const {
        if (ProcessMessages) ProcessMessages();
    }
};

// Where the scopes find their drives, folders and file systems. Unset members ask the system.
struct TFinderSystem {
    std::function<std::vector<os::Drive>()> Drives;
    std::function<std::vector<os::MountEntry>()> Mounts;
    std::function<std::string()> DocumentsFolder;
    std::function<bool(const std::string& path)> DriveNotReady;
    std::function<bool(const std::string& folder)> FolderExists;
};

// A status text at most every 150 ms.
class TStatusThrottle {
public:
    explicit TStatusThrottle(const TFinderProgress& progress) : progress_(progress) {}
    // True (and the clock restarted) when the last text is 150 ms old.
    bool Due();

private:
    const TFinderProgress& progress_;
    std::uint32_t last_ = 0;
    bool first_ = true;
};

}  // namespace duplicates
