// list_contents.cpp — the content operations of a thumbnail list that need no window.
#include "browser/list/list_contents.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <unordered_set>

#include "core/base/change_entries.h"
#include "platform/vcl/base/sysutils.h"

namespace browser {

namespace {

// Rearranges names, companion numbers and records so that position k holds former index from[k].
void Rearrange(TclvListItems& items, const std::vector<int>& from) {
    // The old entries are copied out before the list is emptied, because from[] refers to the
    // positions they have now.
    TStringList names;
    std::vector<std::intptr_t> kinds;
    std::vector<TclvFileData> data;
    kinds.reserve(from.size());
    data.reserve(from.size());
    for (int f : from) {
        names.Add(items.Names[f]);
        const auto i = static_cast<std::size_t>(f);
        // Kinds may be shorter than the names; a missing number becomes 0, so afterwards it has
        // one entry per record.
        kinds.push_back(i < items.Kinds.size() ? items.Kinds[i] : 0);
        data.push_back(items.Data[i]);
    }
    // Sorting is switched off so that Add appends in the order of from[], keeping names in step
    // with Kinds and Data.
    items.Names.SetSorted(false);
    items.Names.Clear();
    for (int k = 0; k < names.Count(); ++k) items.Names.Add(names[k]);
    items.Kinds = std::move(kinds);
    items.Data = std::move(data);
}

}  // namespace

TclvRemoveResult RemoveEntries(TclvListItems& items, const TclvRemoveRequest& request) {
    TclvRemoveResult result;
    const int count = items.Names.Count();
    if (!items.Consistent()) return result;
    // Which data indexes go, decided before anything moves (a data index names a record as it is
    // now: resolving it while records shift down would hit the wrong one).
    std::vector<bool> gone(static_cast<std::size_t>(count), false);
    // Names match exactly, case included, and every record bearing a listed name goes. A record
    // hit by both name and index is marked once, so it is counted once.
    const std::unordered_set<std::string> names(request.Names.begin(), request.Names.end());
    for (int d = 0; d < count && !names.empty(); ++d)
        if (names.count(items.Names[d])) gone[static_cast<std::size_t>(d)] = true;
    for (int d : request.DataIndexes)
        if (d >= 0 && d < count) gone[static_cast<std::size_t>(d)] = true;

    // The selection to restore is the lowest of the previous one and the removed display
    // positions. With 3 selected and positions 1 and 3 removed it becomes 1, the item that moved
    // up into the gap.
    int keep = request.PreviousSelected;
    std::vector<int> newIndex(static_cast<std::size_t>(count), -1);
    std::vector<int> survivors;
    for (int d = 0; d < count; ++d)
        if (!gone[static_cast<std::size_t>(d)]) {
            newIndex[static_cast<std::size_t>(d)] = static_cast<int>(survivors.size());
            survivors.push_back(d);
        }
    // Order holds data indexes, so survivors are renumbered. If record 1 of four goes, newIndex is
    // {0, -1, 1, 2} and the order {3, 1, 0, 2} becomes {2, 0, 1}.
    std::vector<std::int32_t> order;
    order.reserve(survivors.size());
    for (int i = 0; i < items.Count(); ++i) {
        const int d = items.Order[static_cast<std::size_t>(i)];
        if (gone[static_cast<std::size_t>(d)]) {
            ++result.Removed;
            keep = std::min(keep, i);
        } else {
            order.push_back(newIndex[static_cast<std::size_t>(d)]);
        }
    }
    if (result.Removed > 0) {
        Rearrange(items, survivors);
        items.Order = std::move(order);
    }
    const int left = items.Count();
    // A position past the end falls back to the last item, which gives -1 when the list is now
    // empty.
    result.Select = keep < left ? keep : left - 1;
    if (result.Select < -1) result.Select = -1;
    return result;
}

bool ApplyChangeEntries(TclvListItems& items, const std::vector<std::string>& entries,
                        const TclvRenameOptions& options) {
    items.Names.SetSorted(false);
    bool changed = false;
    // Entries are applied last to first, so a rename can feed an entry that stands earlier: {b to
    // c, a to b} turns a into c.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        std::string oldName, newName;
        int kind = -1;
        core::ParseChangeEntry(*e, oldName, newName, kind);
        if (kind != 0 || oldName.empty() || newName.empty()) continue;
        for (int d = 0; d < items.Names.Count(); ++d) {
            if (items.Names[d] != oldName) continue;
            // Set on a match, before the folder test, so the result is true even if SameFolderOnly
            // leaves the name as it was.
            changed = true;
            if (!options.SameFolderOnly || ExtractFilePath(oldName) == ExtractFilePath(newName))
                items.Names.Put(d, newName);
            break;
        }
    }
    if (options.ReSort) {
        int none = -1;
        ResortNamesKeepData(items, none);
    }
    items.Names.SetSorted(false);
    return changed;
}

bool RenameFolderPrefix(TclvListItems& items, const std::string& OldFolder, const std::string& NewFolder) {
    if (OldFolder.empty()) return false;
    // The trailing delimiter keeps a sibling with the same beginning out: renaming "pic" must not
    // touch "pictures".
    const std::string from = IncludeTrailingPathDelimiter(OldFolder);
    const std::string to = IncludeTrailingPathDelimiter(NewFolder);
    const std::string fromBare = from.substr(0, from.size() - 1);
    const std::string toBare = to.substr(0, to.size() - 1);
    items.Names.SetSorted(false);
    bool changed = false;
    for (int d = 0; d < items.Names.Count(); ++d) {
        const std::string name = items.Names[d];
        if (name.compare(0, from.size(), from) == 0) {
            items.Names.Put(d, to + name.substr(from.size()));
            // The folder's own entry has no trailing delimiter and needs its own comparison. The
            // empty check covers a root folder, whose bare form is empty.
            changed = true;
        } else if (name == fromBare && !fromBare.empty()) {
            items.Names.Put(d, toBare);
            changed = true;
        }
    }
    int none = -1;
    ResortNamesKeepData(items, none);
    return changed;
}

// Sorts a copy of the names, each tagged with its old index, then applies the resulting
// permutation to names, kinds and data alike. For {c, a, b} from is {1, 2, 0}, and a PositionOf of
// 0 becomes 2. A negative PositionOf asks for nothing and stays unchanged.
void ResortNamesKeepData(TclvListItems& items, int& PositionOf) {
    const int n = items.Names.Count();
    if (n != static_cast<int>(items.Data.size())) return;
    TStringList sorted;
    for (int d = 0; d < n; ++d) {
        const int line = sorted.Add(items.Names[d]);
        sorted.PutTag(line, d);
    }
    sorted.Sort();  // stable, without regard to case
    std::vector<int> from(static_cast<std::size_t>(n));
    // The requested index is saved because PositionOf is overwritten inside the loop and would
    // otherwise be compared with later entries.
    const int asked = PositionOf;
    for (int k = 0; k < n; ++k) {
        from[static_cast<std::size_t>(k)] = static_cast<int>(sorted.Tags(k));
        if (asked >= 0 && from[static_cast<std::size_t>(k)] == asked) PositionOf = k;
    }
    Rearrange(items, from);
}

// Target is a gap counted before the move, so it may equal the size, meaning the end. In {A, B, C,
// D}, moving position 1 to gap 3 gives {A, C, B, D} and returns 2. Step tells the caller how to
// shift Target for the next item; a rejected move returns -1 and leaves order and Step alone.
int MoveDisplayItem(std::vector<std::int32_t>& order, int Target, int Position, int& Step) {
    const int n = static_cast<int>(order.size());
    if (Position < 0 || Position >= n || Target < 0 || Target > n) return -1;
    const std::int32_t entry = order[static_cast<std::size_t>(Position)];
    if (Position < Target) {
        order.insert(order.begin() + Target, entry);
        order.erase(order.begin() + Position);
        Step = -1;
        return Target - 1;
    }
    order.erase(order.begin() + Position);
    order.insert(order.begin() + Target, entry);
    Step = 1;
    return Target;
}

// Positions must be ascending, since the binary search splits them at Target. The items end up
// side by side in their former relative order.
std::vector<int> MoveDisplayItems(std::vector<std::int32_t>& order, int Target,
                                  const std::vector<int>& Positions) {
    std::vector<int> places;
    if (Positions.empty()) return places;
    int t = Target;
    int step = 0;
    auto move = [&](int p) {
        const int place = MoveDisplayItem(order, t, p, step);
        if (place >= 0) places.push_back(place);
        t += step;
    };
    // Working outwards from Target keeps the positions still to be moved valid: items below it go
    // from the highest down, items at or above it from the lowest up.
    const auto firstAfter = std::lower_bound(Positions.begin(), Positions.end(), Target);
    if (firstAfter == Positions.begin()) {
        for (int p : Positions) move(p);
    } else if (firstAfter == Positions.end()) {
        for (auto p = Positions.rbegin(); p != Positions.rend(); ++p) move(*p);
    } else {
        int moved = 0;
        for (auto p = std::make_reverse_iterator(firstAfter); p != Positions.rend(); ++p) {
            move(*p);
            ++moved;
        }
        // The first loop lowered t once per item; adding that back returns to the original gap.
        // With Target 3 and Positions {1, 4}, the items land at 2 and 3.
        t += moved;
        for (auto p = firstAfter; p != Positions.end(); ++p) move(*p);
    }
    std::sort(places.begin(), places.end());
    return places;
}

int AutoScrollSpeed(int C, int E) {
    if (C >= 0 && C <= E) return 0;
    const int d = C < 0 ? C : C - E;
    const int a = std::abs(d);
    // Three per unit for the first 10 units outside 0..E, then half a unit each; both formulas
    // meet at 30. A distance of 30 gives 40, and 4 below zero gives -12.
    const int speed = a <= 10 ? 3 * a : 30 + (a - 10) / 2;
    return d < 0 ? -speed : speed;
}

bool DragThresholdPassed(int startX, int startY, int x, int y) {
    // A start of (-1, -1) means no drag is pending. Otherwise reaching the threshold on one axis
    // is enough.
    if (startX == -1 && startY == -1) return false;
    return std::abs(x - startX) >= kDragThreshold || std::abs(y - startY) >= kDragThreshold;
}

}  // namespace browser
