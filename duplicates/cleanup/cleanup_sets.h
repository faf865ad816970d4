// cleanup_sets.h — the sets of identical files that the exact-duplicate clean-up works on: the
// 37-byte set record, the protected folders, the building and ordering of the sets from the
// exact search's result lists, and TSetsData, one list of sets (the un-cleaned or the
// to-be-cleaned ones) with its current set, its counts and its navigation.
//
// Paths are compared exactly, as the file system compares them; protected folders end in "/", so
// a folder and its sub-folders are matched at component boundaries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace duplicates {

// ---- The set record ----

inline constexpr std::size_t kSetRecordSize = 37;

struct TSetType {
    std::int32_t Number = 0;      // 1-based, in display order
    std::int32_t FileCount = 0;   // files in the set
    std::int32_t FirstIndex = 0;  // index of the set's first file in the file list
    std::int64_t Size = 0;        // bytes of one file of the set (the first file's size)
    std::uint8_t Done = 0;        // 1 when marked for cleaning
    std::int32_t KeepIndex = -1;  // index within the set of the file to keep, -1 none
    // While the sets are ordered: the folder checksum; afterwards the applied mark (1 when Apply
    // processed the set).
    std::uint32_t Mark = 0;
    std::int32_t SameFolderSets = 0;  // other sets with the same folders
    std::int32_t Cluster = 0;         // cluster number of the ordering
    bool operator==(const TSetType&) const = default;
};
using TSetTypeArray = std::vector<TSetType>;

// The record as laid out: little-endian, packed, fields at 0, 4, 8, 12, 20, 21, 25, 29 and 33.
std::array<std::uint8_t, kSetRecordSize> EncodeSetRecord(const TSetType& set);
TSetType DecodeSetRecord(const std::array<std::uint8_t, kSetRecordSize>& bytes);

// ---- Protected folders ----

enum class TProtectKind : std::uint8_t {
    ThisFolder = 0,      // grayed in the list: the folder itself
    WithSubFolders = 1,  // checked: the folder and all its sub-folders
};
struct TProtectedItem {
    std::string Folder;  // ends in "/"
    TProtectKind Kind = TProtectKind::ThisFolder;
};
using TProtectedList = std::vector<TProtectedItem>;

// The folder of `path` equals a protected folder of kind 0, or lies in (or is) one of kind 1.
bool IsProtectedPath(const TProtectedList& list, const std::string& path);
// A folder shown in the protected-folder list is covered by a protected parent folder (kind 1).
bool IsCoveredByParent(const TProtectedList& list, const std::string& folder);

// ---- Building the sets ----

// The sum of the byte values of the folder paths of the set's files.
std::uint32_t FolderChecksum(const std::vector<std::string>& files, const TSetType& set);
// Makes the sets from the result lists (consecutive files of one group number form a set) and
// orders them: sets that share their folders with many others first, the sets of one cluster
// together (in their report order), numbered 1, 2, 3 ... in that order. `groups` and `sizes` run
// parallel to `files`; a shorter list counts as group 0 and size 0 for the files it lacks.
TSetTypeArray BuildSetArray(const std::vector<std::string>& files, const std::vector<int>& groups,
                            const std::vector<std::int64_t>& sizes);

// ---- One list of sets ----

// State bits of a row of the current set.
inline constexpr int kRowProtected = 1;
inline constexpr int kRowDone = 2;

struct TSetRow {
    std::string Path;
    int State = 0;      // kRowProtected, kRowDone
    bool Keep = false;  // the file to keep
};

class TSetsData {
public:
    // The list of full paths the sets index (the window's result list; Apply writes the shortcut
    // paths into it). It must outlive this object.
    explicit TSetsData(std::vector<std::string>& files);

    // While above 0 the list's selection events are not handled (the list is being refilled).
    int Busy = 0;
    // Called whenever the current set changed and the list must be refilled.
    std::function<void()> OnShowSet;

    void BuildSets(const std::vector<int>& groups, const std::vector<std::int64_t>& sizes,
                   const TProtectedList& protectedList);
    void SetProtectedList(const TProtectedList& list) { protected_ = list; }
    const TProtectedList& ProtectedList() const { return protected_; }
    bool IsProtectedPath(const std::string& path) const {
        return duplicates::IsProtectedPath(protected_, path);
    }

    // Record access by 0-based position; outside the array raises EListError
    // "List index out of bounds (%d)".
    TSetType GetSet(int position) const;
    void PutSet(int position, const TSetType& set);
    const TSetTypeArray& Sets() const { return sets_; }
    int SetCount() const { return static_cast<int>(sets_.size()); }
    // Sets named by their 1-based position in this list.
    void MarkSetDone(int set, int keepIndex);
    void UnmarkSet(int set);
    int CountNotDone() const;
    int CountDone() const;
    // False when any set has one file or fewer.
    bool AllSetsHaveTwoFiles() const;

    // The current set: 1-based position, 0 when the list is empty.
    int Current() const { return current_; }
    const TSetType* CurrentSet() const;
    std::vector<std::string> SetFiles(const TSetType& set) const;
    std::vector<std::string>& Files() { return files_; }
    const std::vector<std::string>& Files() const { return files_; }
    // The rows of the current set, in order.
    std::vector<TSetRow> CurrentRows() const;

    // Kept: the keep file and every file in a protected folder; removable: the others.
    void KeepAndRemoveCounts(int& kept, int& removable) const;
    void KeepAndRemoveCounts(const TSetType& set, int& kept, int& removable) const;
    int RemovableTotal() const;
    std::int64_t RecoverableKB() const;
    std::int64_t RecoverableTotalKB() const;
    // False when the selected file (index in the current set) and the protected files are all the
    // files of the set.
    bool CanCleanCurrentSet(int selected) const;
    // With the selected file kept, more than one file stays.
    bool KeepsMoreThanOne(int selected) const;
    // The "Automatic-Learning": the sets not done, with as many files and exactly the current
    // set's folders, each once; none when two files of the current set share a folder. Mode 0
    // counts them, mode 1 marks them done keeping the file in the selected file's folder.
    int FindSimilarSets(int mode, int selected);

    // Navigation; each refills the list (OnShowSet). False when there is nothing to go to.
    bool ShowFirstSet();
    bool ShowLastSet();
    bool ShowPreviousSet();
    bool ShowNextSet();
    bool ShowSetAt(int position);
    // The set with that number (TSetType::Number); the first set when there is none.
    bool ShowSetByNumber(int number);

    void ReplaceSets(const TSetTypeArray& sets);
    // Keeps the sets whose applied mark is 0, then shows the first.
    void RemoveAppliedSets();

private:
    void Show(int position);
    bool InRange(int set) const { return set >= 1 && set <= SetCount(); }

    std::vector<std::string>& files_;
    TSetTypeArray sets_;
    TProtectedList protected_;
    int current_ = 0;
};

}  // namespace duplicates
