// shortcut_store.h — TMonShortCuts, the monitor's store of every shortcut file found under its
// roots: the link's path, its target and the link's own date (lstat), with the two marks the
// repair cycle uses (processing while a cycle holds a copy, dirty when a repaired link could not
// be saved because its file was missing).
//
// Paths and targets keep their spelling and compare exactly, as the file system compares them.
// A link that cannot be read is stored with the target kNotThere and date 0 and read again by
// every Fix_SCNOTTHERE.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace monitor {

inline constexpr const char* kNotThere = "?:\\SCNOTTHERE";

// The link's target (read, never resolved) or kNotThere, and the link file's own DOS date
// (-1 when it is missing).
void GetLInkInfo(const std::string& link, std::string& target, std::int32_t& date);

// Three (four) parallel lists: a copy of the store for one repair cycle. dirty is the "object"
// of each link line.
struct ShortcutLists {
    std::vector<std::string> links;
    std::vector<std::string> targets;
    std::vector<std::int32_t> dates;
    std::vector<char> dirty;
    std::size_t Count() const { return links.size(); }
    void Clear();
    void Add(const std::string& link, const std::string& target, std::int32_t date, bool isDirty = false);
};

// DOS dates compare as the unsigned numbers they are (year in the high bits).
inline bool NotOlder(std::int32_t date, std::int32_t than) {
    return static_cast<std::uint32_t>(date) >= static_cast<std::uint32_t>(than);
}

class TMonShortCuts {
public:
    struct Entry {
        std::string link;
        std::string target;
        std::int32_t date = 0;
        bool processing = false;
        bool dirty = false;
    };

    void Clear() { entries_.clear(); }
    int Count() const { return static_cast<int>(entries_.size()); }
    // Indexes out of range give empty results (and change nothing).
    std::string GetLNK(int i) const;
    void SetLNK(int i, const std::string& path);
    std::string GetReal(int i) const;
    // The date as text; a date that is no valid DOS date gives
    // "FileDate=" + number + ", DateTime=" + value + ", Current=" + value.
    std::string GetDate(int i) const;
    std::int32_t GetDateWord(int i) const;
    bool GetDirty(int i) const;
    bool GetProcessing(int i) const;
    void DeleteSC(int i);
    // Drops every shortcut under `root` (ending in "/") that does not lie under one of the longer
    // roots in `nested` (another drive mounted inside this one).
    void RemoveAll(const std::string& root, const std::vector<std::string>& nested = {});
    // The index of the first entry of `link`, or -1.
    int IndexOf(const std::string& link) const;

    // Stored: unless onlyWhileProcessing and the entry is not being processed, its dirty mark
    // becomes `dirty`; when date is not older than the stored one, target and date are replaced
    // (date 0 for kNotThere). Not stored: added unless onlyWhileProcessing.
    void AddReplace_RAW(const std::string& link, bool dirty, bool onlyWhileProcessing, std::int32_t date,
                        const std::string& target);
    void AddReplace(const std::string& link, const std::string& target, std::int32_t date);
    void UpdateReplace(const std::string& link, bool dirty, std::int32_t date, const std::string& target);

    // A copy for a repair cycle; every entry is marked processing.
    void GetLists(ShortcutLists& lists);
    // The cycle's results: UpdateReplace per line, then no entry is processing any more. Entries
    // that came during the cycle are not overwritten, those dropped during it do not come back.
    void SetLists(const ShortcutLists& lists);
    // The links whose target could not be read.
    std::vector<std::string> SCNOTTHERE() const;
    // Reads those links again.
    void Fix_SCNOTTHERE();
    // Shortcut files that were moved themselves: for every stamped journal line with two parts,
    // a stored path below a moved folder (Old ends in "/") or equal to a moved file follows it.
    void RenameShortCuts(const std::vector<std::string>& journalLines);
    // At the end: every dirty link whose file exists again gets its stored target and date.
    void FlushPending();

    const std::vector<Entry>& Entries() const { return entries_; }

private:
    void Sort();
    bool InRange(int i) const { return i >= 0 && i < Count(); }
    std::vector<Entry> entries_;  // sorted by link (byte order); duplicates kept
};

// "Show SC" of the debug page: for every stored shortcut that lies under `root` (a folder, its
// final "/" added), the lines "LNK=" + path, "Real=" + target and "Date=" + date text. An empty
// root names no drive and lists nothing.
std::vector<std::string> DescribeShortcutsUnder(const TMonShortCuts& store, const std::string& root);

}  // namespace monitor
