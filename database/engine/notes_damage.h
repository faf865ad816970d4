// notes_damage.h — what an open finds wrong with the pair of database files, and how that is
// said to the user.
//
// An open looks at the whole index (every entry must name a record of the data file, once, and
// the header entry must be there) and at the records of the data file that no entry names: a
// live one whose key the index lacks was left out of an index that is older than the data file.
// Records a rename or move retired are deleted and unindexed by design; they are never damage.
// A partial record behind the last whole one, when no index entry needs it, is the remains of an
// append cut short by a crash and is written over by the next append: no damage either.
#pragma once

#include <cstdint>
#include <string>

namespace database {

struct TNotesDamage {
    // The data file ends before records the index names: it was cut short.
    bool DataCut = false;
    // The index holds entries that cannot be record numbers of this data file (negative,
    // repeated, the header entry missing, or a size that is not whole entries).
    bool IndexUnreadable = false;
    // Live records of the data file that the index does not know: the index is an older one.
    bool IndexStale = false;

    std::int32_t DataRecords = 0;       // whole records of the data file, header included
    std::int32_t IndexEntries = 0;      // entries of the index, header included
    std::int32_t CutAtRecord = 0;       // DataCut: the first record number the data file lacks
    std::int64_t PartialBytes = 0;      // bytes of a record cut in the middle at the end
    std::int32_t EntriesPastEnd = 0;    // DataCut: entries naming records beyond the end
    std::int32_t BadEntries = 0;        // IndexUnreadable: entries that name no record
    std::int32_t MissingFromIndex = 0;  // IndexStale: live records the index lacks

    bool Damaged() const { return DataCut || IndexUnreadable || IndexStale; }
    // Records that a fix cannot read back: those the index named beyond a cut (gone with the
    // cut part, a record cut in the middle among them).
    std::int32_t UnreadableRecords() const { return DataCut ? EntriesPastEnd : 0; }
};

// What is wrong, in the user's words, one sentence a finding; `name` is the base name of the
// files ("QX_Database"). Empty for a sound database.
std::string DescribeNotesDamage(const TNotesDamage& damage, const std::string& name);

}  // namespace database
