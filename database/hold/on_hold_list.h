// on_hold_list.h — the rules of the "Photos On Hold" list that need no window: when an addition
// shows the progress meter, how the dates and sizes of the files to add are gathered, the tag
// count text, the three tag changes, and the tagged files an operation works on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace database {

// Additions of more files than this show the progress meter.
inline constexpr std::size_t kOnHoldMeterThreshold = 1000;
// An addition handles pending messages every so many files.
inline constexpr std::size_t kOnHoldPumpEvery = 50;

inline bool OnHoldShowsMeter(std::size_t fileCount) {
    return fileCount > kOnHoldMeterThreshold;
}

// Looks up one file's last-write DOS date/time and size; false when the file is not found.
using TFileFactsLookup =
    std::function<bool(const std::string& file, std::int32_t& dosDate, std::int64_t& size)>;

// The dates and sizes of `files`, in file order (0 and 0 where the lookup fails). Before file i
// is looked up, `progress` gets (i + 1) * 100 / count; `pump` runs for every i that is a multiple
// of kOnHoldPumpEvery. Either may be empty.
void GatherFileFacts(const std::vector<std::string>& files, const TFileFactsLookup& lookup,
                     const std::function<void(int percent)>& progress, const std::function<void()>& pump,
                     std::vector<std::int32_t>& dates, std::vector<std::int64_t>& sizes);

// Panel 0 of the status bar for `count` tagged thumbnails.
std::string OnHoldTagCountText(int count);

enum class TTagChange { Set, Flip, Clear };
inline bool ApplyTagChange(bool checked, TTagChange change) {
    switch (change) {
        case TTagChange::Set:
            return true;
        case TTagChange::Clear:
            return false;
        case TTagChange::Flip:
            break;
    }
    return !checked;
}

// One item of the list as the collection of tagged files sees it.
struct TOnHoldItem {
    std::string Name;
    bool Checked = false;
    std::int64_t Size = 0;
    std::int32_t Date = 0;
};

// Tagged files with their sizes and dates at the same positions.
struct TOnHoldFiles {
    std::vector<std::string> Names;
    std::vector<std::int64_t> Sizes;
    std::vector<std::int32_t> Dates;
    bool Empty() const { return Names.empty(); }
    std::size_t Count() const { return Names.size(); }
};

// The checked items, sorted by name (letter case ignored first, then exact) with an exactly
// repeated name taken once. Names that differ only in letter case are different files here and
// both stay. With `resolve` set, each name is first passed through it (a shortcut becomes its
// target).
TOnHoldFiles CollectTaggedFiles(const std::vector<TOnHoldItem>& items,
                                const std::function<void(std::string& name)>& resolve = {});

}  // namespace database
