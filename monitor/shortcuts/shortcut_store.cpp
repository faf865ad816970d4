// shortcut_store.cpp — the shortcut store and its operations.
#include "monitor/shortcuts/shortcut_store.h"

#include <algorithm>

#include "core/base/change_entries.h"
#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/datetime.h"
#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/base/sysutils.h"

namespace monitor {

namespace {

// Keeps the shortcut entries sorted by link path, so that IndexOf can use a binary search; code
// that rewrites a path sorts again afterwards, and a new entry goes in at its sorted place. New
// data enters through AddReplace_RAW, which decides by date and by the processing mark what may be
// replaced. A repair cycle runs between GetLists, which copies the entries and marks them, and
// SetLists, which merges the results and clears the marks. Entries a cycle leaves dirty wait until
// FlushPending can write them to their files.
bool ByLink(const TMonShortCuts::Entry& a, const TMonShortCuts::Entry& b) {
    return a.link < b.link;
}

bool StartsWith(const std::string& text, const std::string& head) {
    return text.size() >= head.size() && text.compare(0, head.size(), head) == 0;
}

bool EndsInSlash(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

}  // namespace

void GetLInkInfo(const std::string& link, std::string& target, std::int32_t& date) {
    std::string path = link;
    // The copy in path may be turned into the target, while link keeps naming the shortcut for the
    // date read below. A failed resolve and an empty target both end as kNotThere.
    target = core::ResolveIfShortcut(path, core::kResolveReadOnly) && !path.empty() ? path : kNotThere;
    std::int64_t size = 0;
    int attr = 0;
    core::GetFileSizeDateAttr(link, size, date, attr, 0);
}

void ShortcutLists::Clear() {
    links.clear();
    targets.clear();
    dates.clear();
    dirty.clear();
}

void ShortcutLists::Add(const std::string& link, const std::string& target, std::int32_t date, bool isDirty) {
    links.push_back(link);
    targets.push_back(target);
    dates.push_back(date);
    dirty.push_back(isDirty ? 1 : 0);
}

void TMonShortCuts::Sort() {
    // Stable, so entries with the same link keep their order and IndexOf goes on finding the same
    // one of them.
    std::stable_sort(entries_.begin(), entries_.end(), ByLink);
}

std::string TMonShortCuts::GetLNK(int i) const {
    return InRange(i) ? entries_[static_cast<std::size_t>(i)].link : std::string();
}

void TMonShortCuts::SetLNK(int i, const std::string& path) {
    if (!InRange(i)) return;
    entries_[static_cast<std::size_t>(i)].link = path;
    // The entry may move, so after this call index i can name a different one.
    Sort();
}

std::string TMonShortCuts::GetReal(int i) const {
    return InRange(i) ? entries_[static_cast<std::size_t>(i)].target : std::string();
}

std::string TMonShortCuts::GetDate(int i) const {
    if (!InRange(i)) return {};
    const std::int32_t date = entries_[static_cast<std::size_t>(i)].date;
    try {
        return DateTimeToStr(FileDateToDateTime(date));
    } catch (const Exception&) {
        return "FileDate=" + std::to_string(date) + ", DateTime=0, Current=" + DateTimeToStr(Now());
    }
}

std::int32_t TMonShortCuts::GetDateWord(int i) const {
    return InRange(i) ? entries_[static_cast<std::size_t>(i)].date : 0;
}

bool TMonShortCuts::GetDirty(int i) const {
    return InRange(i) && entries_[static_cast<std::size_t>(i)].dirty;
}

bool TMonShortCuts::GetProcessing(int i) const {
    return InRange(i) && entries_[static_cast<std::size_t>(i)].processing;
}

void TMonShortCuts::DeleteSC(int i) {
    // Later entries move down by one, so indexes above i that a caller still holds are off by one.
    if (InRange(i)) entries_.erase(entries_.begin() + i);
}

void TMonShortCuts::RemoveAll(const std::string& root, const std::vector<std::string>& nested) {
    if (root.empty()) return;
    std::erase_if(entries_, [&](const Entry& e) {
        if (!StartsWith(e.link, root)) return false;
        // A link under a longer root inside this one stays. The length test skips root itself when
        // the caller passes the full list of roots, as otherwise nothing would be dropped.
        for (const auto& other : nested)
            if (other.size() > root.size() && StartsWith(other, root) && StartsWith(e.link, other))
                return false;
        return true;
    });
}

int TMonShortCuts::IndexOf(const std::string& link) const {
    Entry key;
    key.link = link;
    // Needs the sorted order. lower_bound gives the first entry not less than the key, which may
    // be a different link, hence the comparison after it.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key, ByLink);
    if (it == entries_.end() || it->link != link) return -1;
    return static_cast<int>(it - entries_.begin());
}

void TMonShortCuts::AddReplace_RAW(const std::string& link, bool dirty, bool onlyWhileProcessing,
                                   std::int32_t date, const std::string& target) {
    const std::int32_t storedDate = target == kNotThere ? 0 : date;
    const int i = IndexOf(link);
    if (i >= 0) {
        Entry& e = entries_[static_cast<std::size_t>(i)];
        // Set before the date test and apart from it: an older date leaves the target alone but
        // can still change the mark.
        if (!onlyWhileProcessing || e.processing) e.dirty = dirty;
        // An equal date replaces too. A date of -1 counts as the largest unsigned number, so a
        // link reported missing replaces any stored date.
        if (NotOlder(date, e.date)) {
            e.target = target;
            e.date = storedDate;
        }
        return;
    }
    // The entry was dropped while the cycle ran, and its result must not bring it back.
    if (onlyWhileProcessing) return;
    Entry e;
    e.link = link;
    e.target = target;
    e.date = storedDate;
    e.dirty = dirty;
    Entry key;
    key.link = link;
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), key, ByLink), std::move(e));
}

void TMonShortCuts::AddReplace(const std::string& link, const std::string& target, std::int32_t date) {
    AddReplace_RAW(link, false, false, date, target);
}

void TMonShortCuts::UpdateReplace(const std::string& link, bool dirty, std::int32_t date,
                                  const std::string& target) {
    AddReplace_RAW(link, dirty, true, date, target);
}

void TMonShortCuts::GetLists(ShortcutLists& lists) {
    lists.Clear();
    for (auto& e : entries_) {
        lists.Add(e.link, e.target, e.date, e.dirty);
        // The mark stays until SetLists and tells entries of this cycle from those added later.
        e.processing = true;
    }
}

void TMonShortCuts::SetLists(const ShortcutLists& lists) {
    // Targets and dates must be as long as links; only dirty may be shorter, and a missing mark
    // counts as not dirty.
    for (std::size_t i = 0; i < lists.Count(); ++i)
        UpdateReplace(lists.links[i], i < lists.dirty.size() && lists.dirty[i] != 0, lists.dates[i],
                      lists.targets[i]);
    // Cleared only after the loop, because UpdateReplace reads the mark to decide whether dirty
    // may change.
    for (auto& e : entries_) e.processing = false;
}

std::vector<std::string> TMonShortCuts::SCNOTTHERE() const {
    std::vector<std::string> links;
    for (const auto& e : entries_)
        if (e.target == kNotThere) links.push_back(e.link);
    return links;
}

void TMonShortCuts::Fix_SCNOTTHERE() {
    // Walks a separate list of paths, since AddReplace changes the entries. Unreadable links are
    // stored with date 0, so whatever date is read now counts as not older and replaces them.
    for (const auto& link : SCNOTTHERE()) {
        std::string target;
        std::int32_t date = 0;
        GetLInkInfo(link, target, date);
        AddReplace(link, target, date);
    }
}

void TMonShortCuts::RenameShortCuts(const std::vector<std::string>& journalLines) {
    bool changed = false;
    for (const auto& line : journalLines) {
        std::int32_t stamp = -1;
        std::string oldPath, newPath;
        if (!core::ParseStampedChangeEntry(line, stamp, oldPath, newPath) || stamp == -1) continue;
        const bool folder = EndsInSlash(oldPath);
        // Lines apply in journal order to paths already changed, so a move from A to B followed by
        // one from B to C ends at C.
        for (auto& e : entries_) {
            if (e.link.empty() || e.link[0] != oldPath[0]) continue;
            if (folder && StartsWith(e.link, oldPath)) {
                // With "/l/sub/" moved to "/m/sub2/", the link "/l/sub/a.lnk" loses its first 7
                // characters and becomes "/m/sub2/a.lnk".
                e.link = newPath + e.link.substr(oldPath.size());
                changed = true;
            } else if (!folder && e.link == oldPath) {
                e.link = newPath;
                changed = true;
            }
        }
    }
    // One sort after all lines is enough, as the loop above does not search by order; IndexOf
    // would fail without it.
    if (changed) Sort();
}

void TMonShortCuts::FlushPending() {
    for (auto& e : entries_) {
        // A link whose file is still missing keeps its mark, so a later call tries it again.
        if (!e.dirty || !core::FileExists(e.link)) continue;
        if (core::RetargetShortcut(e.link, std::string(), e.target, false)) {
            // Set after the retarget, so that the file ends with the stored date and not the time
            // of the rewrite.
            core::SetFileDateByName(e.link, e.date);
            e.dirty = false;
        }
    }
}

std::vector<std::string> DescribeShortcutsUnder(const TMonShortCuts& store, const std::string& root) {
    std::vector<std::string> lines;
    if (root.empty()) return lines;
    // The added slash keeps "/media/u/CARD" from also listing links under "/media/u/CARD2".
    const std::string under = os::WithSlash(root);
    for (int i = 0; i < store.Count(); ++i) {
        const std::string link = store.GetLNK(i);
        if (link.compare(0, under.size(), under) != 0) continue;
        lines.push_back("LNK=" + link);
        lines.push_back("Real=" + store.GetReal(i));
        lines.push_back("Date=" + store.GetDate(i));
    }
    return lines;
}

}  // namespace monitor
