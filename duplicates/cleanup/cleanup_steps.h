// cleanup_steps.h — the steps of the exact-duplicate clean-up that work on both lists of sets:
// moving sets between the un-cleaned and the to-be-cleaned list, the automatic choice of the file
// to keep, reverting, and the texts of the labels.
#pragma once

#include <cstdint>
#include <string>

#include "duplicates/cleanup/cleanup_sets.h"

namespace duplicates {

// "12 KB", "1,234 KB", "10 MB": a value of 10,000 KB or more in MB (value div 1024), with
// thousands separators.
std::string CleanupSizeText(std::int64_t kb);

// Merges both lists and rebuilds them in number order: done sets to the to-be-cleaned list, the
// others to the un-cleaned list. The list the sets came from (`fromClean`) then shows its first set
// numbered above `movedNumber` (else its first set); the other list shows the moved set.
void MoveDoneSets(TSetsData& unclean, TSetsData& clean, bool fromClean, int movedNumber);

// The file auto clean keeps in the current set of `sets`: the first file in a protected folder,
// else the first file; -1 when the set cannot be cleaned (or has one file or fewer).
int AutoCleanKeepIndex(const TSetsData& sets);

// Unmarks the current to-be-cleaned set (single) or every one, and moves them back.
void RevertSets(TSetsData& unclean, TSetsData& clean, bool all);

// The labels over the two lists and the totals under the to-be-cleaned list.
std::string UncleanSetLabel(const TSetsData& unclean);
std::string CleanSetLabel(const TSetsData& clean);
std::string CleanupButtonCaption(const TSetsData& unclean);
std::string FilesToBeRemovedText(const TSetsData& clean);
std::string SpaceToBeRecoveredText(const TSetsData& clean);

}  // namespace duplicates
