// cleanup_sets.cpp — set records, protected folders, set building and TSetsData.
#include "duplicates/cleanup/cleanup_sets.h"

#include <algorithm>

#include "core/base/path_helpers.h"
#include "platform/vcl/base/byte_io.h"
#include "platform/vcl/base/exceptions.h"

namespace duplicates {

// ---- The set record ----

std::array<std::uint8_t, kSetRecordSize> EncodeSetRecord(const TSetType& set) {
    // The fields take 37 bytes in a fixed order without padding. DecodeSetRecord reads the same
    // order and widths, so a change here needs the same change there.
    std::array<std::uint8_t, kSetRecordSize> bytes{};
    ByteWriter w(bytes.data(), bytes.size());
    w.I32(set.Number);
    w.I32(set.FileCount);
    w.I32(set.FirstIndex);
    // The 64-bit size goes out as two halves, low half first: 5,000,000,000 becomes 705,032,704
    // and then 1.
    w.U32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(set.Size)));
    w.U32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(set.Size) >> 32));
    w.U8(set.Done);
    w.I32(set.KeepIndex);
    w.U32(set.Mark);
    w.I32(set.SameFolderSets);
    w.I32(set.Cluster);
    return bytes;
}

TSetType DecodeSetRecord(const std::array<std::uint8_t, kSetRecordSize>& bytes) {
    ByteReader r(bytes.data(), bytes.size());
    TSetType set;
    set.Number = r.I32();
    set.FileCount = r.I32();
    set.FirstIndex = r.I32();
    // Separate statements fix the order of the two reads, which a single expression would leave
    // open. The halves are held in 64 bits so that the shift by 32 below is defined.
    const std::uint64_t low = r.U32();
    const std::uint64_t high = r.U32();
    set.Size = static_cast<std::int64_t>(low | (high << 32));
    set.Done = r.U8();
    set.KeepIndex = r.I32();
    set.Mark = r.U32();
    set.SameFolderSets = r.I32();
    set.Cluster = r.I32();
    return set;
}

// ---- Protected folders ----

bool IsProtectedPath(const TProtectedList& list, const std::string& path) {
    const std::string folder = core::SafeExtractFilePath(path);
    for (const TProtectedItem& p : list) {
        // Every text starts with an empty prefix, so an empty entry with subfolders would protect
        // all files.
        if (p.Folder.empty()) continue;
        // The prefix test compares plain text: "/a/b/" leaves "/a/bc/" alone, while "/a/b" without
        // the final slash would take it in.
        if (p.Kind == TProtectKind::ThisFolder ? folder == p.Folder : folder.starts_with(p.Folder))
            return true;
    }
    return false;
}

// An entry equal to `folder` is passed over, so a folder already in the list does not count as
// covered by itself. Entries for a single folder cannot cover another.
bool IsCoveredByParent(const TProtectedList& list, const std::string& folder) {
    for (const TProtectedItem& p : list)
        if (p.Kind == TProtectKind::WithSubFolders && !p.Folder.empty() && folder != p.Folder &&
            folder.starts_with(p.Folder))
            return true;
    return false;
}

// ---- Building the sets ----

namespace {

std::vector<std::string> SetFolders(const std::vector<std::string>& files, const TSetType& set) {
    std::vector<std::string> folders;
    for (int i = 0; i < set.FileCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(set.FirstIndex + i);
        // Indexes beyond the list are skipped, so the result can be shorter than FileCount.
        if (at < files.size()) folders.push_back(core::SafeExtractFilePath(files[at]));
    }
    return folders;
}

// Every folder of `head` is found in `other`, each occurrence used once.
bool HoldsEveryFolder(const std::vector<std::string>& head, std::vector<std::string> other) {
    for (const std::string& f : head) {
        auto it = std::find(other.begin(), other.end(), f);
        if (it == other.end()) return false;
        // Using up each match makes repeated folders count: {A, A} is not held by {A, B}. The list
        // is a copy, so the caller's stays whole.
        other.erase(it);
    }
    return true;
}

}  // namespace

// Adds up the bytes of all folder names, so the order of the files does not matter. "/a/b/" and
// "/b/a/" give the same sum, which is why equal sums are only a first filter and the folders are
// compared as well.
std::uint32_t FolderChecksum(const std::vector<std::string>& files, const TSetType& set) {
    std::uint32_t sum = 0;
    for (const std::string& folder : SetFolders(files, set))
        for (unsigned char c : folder) sum += c;
    return sum;
}

// Works in passes: cut the file list into sets, gather sets with the same folders into clusters,
// sort the clusters, then number the sets anew. Missing group or size entries count as 0.
TSetTypeArray BuildSetArray(const std::vector<std::string>& files, const std::vector<int>& groups,
                            const std::vector<std::int64_t>& sizes) {
    TSetTypeArray sets;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int group = i < groups.size() ? groups[i] : 0;
        const int previous = i > 0 && i - 1 < groups.size() ? groups[i - 1] : 0;
        // A set begins wherever the group number changes, so the files of one group must stand
        // together: groups 1, 1, 2, 1 give three sets.
        if (i == 0 || group != previous) {
            TSetType s;
            s.Number = static_cast<std::int32_t>(sets.size()) + 1;
            s.FileCount = 1;
            s.FirstIndex = static_cast<std::int32_t>(i);
            s.Size = i < sizes.size() ? sizes[i] : 0;
            sets.push_back(s);
        } else {
            ++sets.back().FileCount;
        }
    }
    // Mark is borrowed for the checksum while the clusters are built and set back to 0 at the end.
    for (TSetType& s : sets) s.Mark = FolderChecksum(files, s);

    // Clusters: the first remaining set heads one; every remaining set with its checksum and
    // its folders joins it.
    std::vector<bool> placed(sets.size(), false);
    int cluster = 0;
    for (std::size_t head = 0; head < sets.size(); ++head) {
        if (placed[head]) continue;
        const std::vector<std::string> headFolders = SetFolders(files, sets[head]);
        std::vector<std::size_t> members{head};
        placed[head] = true;
        for (std::size_t j = head + 1; j < sets.size(); ++j)
            if (!placed[j] && sets[j].Mark == sets[head].Mark &&
                HoldsEveryFolder(headFolders, SetFolders(files, sets[j]))) {
                members.push_back(j);
                placed[j] = true;
            }
        for (std::size_t m : members) {
            // Counts the other sets of the cluster: three sets sharing their folders get 2 each, a
            // set on its own gets 0.
            sets[m].SameFolderSets = static_cast<std::int32_t>(members.size()) - 1;
            sets[m].Cluster = cluster;
        }
        ++cluster;
    }

    // The largest key (other members, then cluster number) first; a cluster keeps its sets in
    // their report order.
    std::stable_sort(sets.begin(), sets.end(), [](const TSetType& a, const TSetType& b) {
        // With cluster 0 of one set and clusters 1 and 2 of three sets each, the order becomes 2,
        // 1, 0.
        if (a.SameFolderSets != b.SameFolderSets) return a.SameFolderSets > b.SameFolderSets;
        return a.Cluster > b.Cluster;
    });
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // The numbers given while cutting followed the report; these follow the sorted order.
        sets[i].Number = static_cast<std::int32_t>(i) + 1;
        sets[i].Mark = 0;  // from here on the applied mark
    }
    return sets;
}

// ---- TSetsData ----

TSetsData::TSetsData(std::vector<std::string>& files) : files_(files) {}

void TSetsData::BuildSets(const std::vector<int>& groups, const std::vector<std::int64_t>& sizes,
                          const TProtectedList& protectedList) {
    protected_ = protectedList;
    sets_ = BuildSetArray(files_, groups, sizes);
    // No set is current after building, and OnShowSet is not called; one of the Show methods has
    // to follow.
    current_ = 0;
}

// Positions count from 0 here and in PutSet, while the marking and showing methods count from 1.
// The returned set is a copy.
TSetType TSetsData::GetSet(int position) const {
    if (position < 0 || position >= SetCount())
        throw EListError("List index out of bounds (" + std::to_string(position) + ")");
    return sets_[static_cast<std::size_t>(position)];
}

void TSetsData::PutSet(int position, const TSetType& set) {
    if (position < 0 || position >= SetCount())
        throw EListError("List index out of bounds (" + std::to_string(position) + ")");
    sets_[static_cast<std::size_t>(position)] = set;
}

// An unknown set number is ignored. The keep index is stored as given, so the caller answers for
// its range.
void TSetsData::MarkSetDone(int set, int keepIndex) {
    if (!InRange(set)) return;
    TSetType& s = sets_[static_cast<std::size_t>(set - 1)];
    s.Done = 1;
    s.KeepIndex = keepIndex;
}

void TSetsData::UnmarkSet(int set) {
    if (!InRange(set)) return;
    TSetType& s = sets_[static_cast<std::size_t>(set - 1)];
    s.Done = 0;
    // -1 equals no file index, so no row shows as kept.
    s.KeepIndex = -1;
}

int TSetsData::CountNotDone() const {
    return SetCount() - CountDone();
}

int TSetsData::CountDone() const {
    return static_cast<int>(
        std::count_if(sets_.begin(), sets_.end(), [](const TSetType& s) { return s.Done != 0; }));
}

bool TSetsData::AllSetsHaveTwoFiles() const {
    // Sets with three or more files pass too, and an empty list gives true.
    return std::all_of(sets_.begin(), sets_.end(), [](const TSetType& s) { return s.FileCount > 1; });
}

const TSetType* TSetsData::CurrentSet() const {
    // The pointer leads into the set list itself and must not be held across calls that rebuild,
    // replace or shrink that list.
    return InRange(current_) ? &sets_[static_cast<std::size_t>(current_ - 1)] : nullptr;
}

std::vector<std::string> TSetsData::SetFiles(const TSetType& set) const {
    std::vector<std::string> out;
    for (int i = 0; i < set.FileCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(set.FirstIndex + i);
        // Entries outside the file list are dropped, so callers loop over the returned size and
        // not over FileCount.
        if (set.FirstIndex >= 0 && at < files_.size()) out.push_back(files_[at]);
    }
    return out;
}

std::vector<TSetRow> TSetsData::CurrentRows() const {
    std::vector<TSetRow> rows;
    const TSetType* s = CurrentSet();
    if (!s) return rows;
    const std::vector<std::string> files = SetFiles(*s);
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The kept flag stands apart from State, whose protected and done bits can be set
        // together.
        TSetRow r{files[i], 0, static_cast<int>(i) == s->KeepIndex};
        if (IsProtectedPath(files[i])) r.State |= kRowProtected;
        if (s->Done) r.State |= kRowDone;
        rows.push_back(std::move(r));
    }
    return rows;
}

void TSetsData::KeepAndRemoveCounts(const TSetType& set, int& kept, int& removable) const {
    const std::vector<std::string> files = SetFiles(set);
    kept = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (static_cast<int>(i) == set.KeepIndex || IsProtectedPath(files[i])) ++kept;
    removable = static_cast<int>(files.size()) - kept;
}

void TSetsData::KeepAndRemoveCounts(int& kept, int& removable) const {
    kept = removable = 0;
    if (const TSetType* s = CurrentSet()) KeepAndRemoveCounts(*s, kept, removable);
}

int TSetsData::RemovableTotal() const {
    int total = 0;
    for (const TSetType& s : sets_) {
        int kept = 0, removable = 0;
        KeepAndRemoveCounts(s, kept, removable);
        total += removable;
    }
    return total;
}

std::int64_t TSetsData::RecoverableKB() const {
    const TSetType* s = CurrentSet();
    if (!s) return 0;
    int kept = 0, removable = 0;
    KeepAndRemoveCounts(*s, kept, removable);
    // Multiplying before dividing keeps the fractions: three files of 1500 bytes give 4 KB, where
    // dividing first would give 3.
    return s->Size * removable / 1024;
}

std::int64_t TSetsData::RecoverableTotalKB() const {
    std::int64_t total = 0;
    for (const TSetType& s : sets_) {
        int kept = 0, removable = 0;
        KeepAndRemoveCounts(s, kept, removable);
        // Each set is rounded down by itself, so the total equals the sum of the values shown per
        // set; two sets with 600 bytes each add 0.
        total += s.Size * removable / 1024;
    }
    return total;
}

// One unprotected file besides the selected one is enough.
bool TSetsData::CanCleanCurrentSet(int selected) const {
    const TSetType* s = CurrentSet();
    if (!s) return false;
    const std::vector<std::string> files = SetFiles(*s);
    for (std::size_t i = 0; i < files.size(); ++i)
        if (static_cast<int>(i) != selected && !IsProtectedPath(files[i])) return true;
    return false;
}

bool TSetsData::KeepsMoreThanOne(int selected) const {
    const TSetType* s = CurrentSet();
    if (!s) return false;
    // The choice is tried on a copy, so asking does not change the stored set.
    TSetType keep = *s;
    keep.KeepIndex = selected;
    int kept = 0, removable = 0;
    KeepAndRemoveCounts(keep, kept, removable);
    return kept > 1;
}

// Finds undecided sets whose files lie in exactly the same folders as the current set, in whatever
// order. Mode 1 also marks them as done, keeping the file in the folder of the selected one; other
// modes only count.
int TSetsData::FindSimilarSets(int mode, int selected) {
    const TSetType* s = CurrentSet();
    if (!s || selected < 0 || selected >= s->FileCount) return 0;
    std::vector<std::string> folders = SetFolders(files_, *s);
    const std::string keepFolder = folders[static_cast<std::size_t>(selected)];
    std::vector<std::string> sorted = folders;
    std::sort(sorted.begin(), sorted.end());
    // With two files in one folder, the folder would no longer tell which file to keep, so nothing
    // is matched.
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return 0;
    const int self = current_ - 1;
    int found = 0;
    for (int i = 0; i < SetCount(); ++i) {
        TSetType& other = sets_[static_cast<std::size_t>(i)];
        if (i == self || other.Done || other.FileCount != s->FileCount) continue;
        std::vector<std::string> otherFolders = SetFolders(files_, other);
        std::vector<std::string> otherSorted = otherFolders;
        std::sort(otherSorted.begin(), otherSorted.end());
        if (otherSorted != sorted) continue;
        ++found;
        if (mode == 1) {
            other.Done = 1;
            // Searches the unsorted list because KeepIndex is a position within the set: keeping
            // "/x/" in a set with folders "/y/", "/x/" gives 1. Equal sorted lists guarantee a
            // hit.
            other.KeepIndex = static_cast<std::int32_t>(
                std::find(otherFolders.begin(), otherFolders.end(), keepFolder) - otherFolders.begin());
        }
    }
    return found;
}

void TSetsData::Show(int position) {
    // Stored before the callback runs, so a handler that asks for CurrentSet gets the new one.
    current_ = position;
    if (OnShowSet) OnShowSet();
}

bool TSetsData::ShowFirstSet() {
    return ShowSetAt(1);
}

bool TSetsData::ShowLastSet() {
    // With no sets this asks for position 0, which is out of range and ends in Show(0).
    return ShowSetAt(SetCount());
}

bool TSetsData::ShowPreviousSet() {
    // The guard keeps the first set on display; without it ShowSetAt(0) would clear the current
    // set.
    return current_ > 1 && ShowSetAt(current_ - 1);
}

bool TSetsData::ShowNextSet() {
    return current_ < SetCount() && ShowSetAt(current_ + 1);
}

bool TSetsData::ShowSetAt(int position) {
    if (!InRange(position)) {
        // 0 stands for no current set, and the callback still runs so that the display can empty
        // itself.
        Show(0);
        return false;
    }
    Show(position);
    return true;
}

bool TSetsData::ShowSetByNumber(int number) {
    for (int i = 0; i < SetCount(); ++i)
        if (sets_[static_cast<std::size_t>(i)].Number == number) return ShowSetAt(i + 1);
    // A number that is no longer there falls back to the first set.
    return ShowFirstSet();
}

void TSetsData::ReplaceSets(const TSetTypeArray& sets) {
    sets_ = sets;
    // The position is kept where it still exists, though it may now mean another set. OnShowSet is
    // not called here.
    if (!InRange(current_)) current_ = sets_.empty() ? 0 : 1;
}

void TSetsData::RemoveAppliedSets() {
    // Only set records go; the file list stays as it is, so FirstIndex of the remaining sets still
    // points to the right files.
    std::erase_if(sets_, [](const TSetType& s) { return s.Mark != 0; });
    ShowFirstSet();
}

}  // namespace duplicates
