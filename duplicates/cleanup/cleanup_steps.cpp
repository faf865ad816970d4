// cleanup_steps.cpp — moving sets between the lists, the automatic keep choice and the labels.
#include "duplicates/cleanup/cleanup_steps.h"

#include <algorithm>

#include "platform/vcl/base/sysutils.h"

namespace duplicates {

// Moves clean-up sets between an un-cleaned and a to-be-cleaned list and builds the texts shown
// for them. A caller marks or unmarks sets in one list, then both lists are merged and split again
// by the Done field, so a set's place always follows from its mark. RevertSets takes this path
// itself: it clears marks first and then hands over to MoveDoneSets. The automatic keep choice
// returns an index and marks nothing.
std::string CleanupSizeText(std::int64_t kb) {
    // The quotient is rounded, not cut: 10000 / 1024 is 9.77 and shows as "10 MB". Trim drops the
    // padding of the minimum width 2, as in "0 KB".
    if (kb >= 10000) return Trim(Format("%2.0n", static_cast<double>(kb) / 1024.0) + " MB");
    return Trim(Format("%2.0n", static_cast<double>(kb)) + " KB");
}

void MoveDoneSets(TSetsData& unclean, TSetsData& clean, bool fromClean, int movedNumber) {
    // Copy both lists before either is replaced, because the rebuilt lists are filled from this
    // merged copy.
    TSetTypeArray all = unclean.Sets();
    all.insert(all.end(), clean.Sets().begin(), clean.Sets().end());
    std::sort(all.begin(), all.end(),
              [](const TSetType& a, const TSetType& b) { return a.Number < b.Number; });
    TSetTypeArray done, notDone;
    for (const TSetType& s : all) (s.Done ? done : notDone).push_back(s);
    ++unclean.Busy;
    ++clean.Busy;
    unclean.ReplaceSets(notDone);
    clean.ReplaceSets(done);
    TSetsData& source = fromClean ? clean : unclean;
    TSetsData& target = fromClean ? unclean : clean;
    int next = 0;
    // The source is in number order by now, so the first higher number is the nearest one. Numbers
    // start at 1, which leaves 0 free to mean that none was found.
    for (const TSetType& s : source.Sets())
        if (s.Number > movedNumber) {
            next = s.Number;
            break;
        }
    --unclean.Busy;
    --clean.Busy;
    if (next > 0)
        source.ShowSetByNumber(next);
    else
        source.ShowFirstSet();
    target.ShowSetByNumber(movedNumber);
}

int AutoCleanKeepIndex(const TSetsData& sets) {
    const TSetType* s = sets.CurrentSet();
    if (!s || s->FileCount <= 1) return -1;
    const std::vector<std::string> files = sets.SetFiles(*s);
    int keep = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (sets.IsProtectedPath(files[i])) {
            keep = static_cast<int>(i);
            break;
        }
    // With every file protected, nothing would be removed, so the result is -1.
    return sets.CanCleanCurrentSet(keep) ? keep : -1;
}

void RevertSets(TSetsData& unclean, TSetsData& clean, bool all) {
    const TSetType* current = clean.CurrentSet();
    if (!current) return;
    // Take the number now, since the move replaces the records that current points into.
    const int moved = current->Number;
    if (all) {
        for (int i = 1; i <= clean.SetCount(); ++i) clean.UnmarkSet(i);
    } else {
        clean.UnmarkSet(clean.Current());
    }
    MoveDoneSets(unclean, clean, true, moved);
}

std::string UncleanSetLabel(const TSetsData& unclean) {
    return "Set " + std::to_string(unclean.Current()) + " of " + std::to_string(unclean.SetCount());
}

std::string CleanSetLabel(const TSetsData& clean) {
    int kept = 0, removable = 0;
    clean.KeepAndRemoveCounts(kept, removable);
    return "Set " + std::to_string(clean.Current()) + " of " + std::to_string(clean.SetCount()) +
           "      [Keep:" + std::to_string(kept) + ", Remove:" + std::to_string(removable) +
           ", Saves:" + CleanupSizeText(clean.RecoverableKB()) + "]";
}

std::string CleanupButtonCaption(const TSetsData& unclean) {
    return "&Cleanup Set #" + std::to_string(unclean.Current());
}

std::string FilesToBeRemovedText(const TSetsData& clean) {
    return "Files To-Be-Removed: " + std::to_string(clean.RemovableTotal());
}

std::string SpaceToBeRecoveredText(const TSetsData& clean) {
    return "Space To-Be-Recovered: " + CleanupSizeText(clean.RecoverableTotalKB());
}

}  // namespace duplicates
