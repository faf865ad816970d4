// adjust_order.h — the order of the twelve colour steps as a list of named items, and the move
// that a drop of one item onto another makes.
#pragma once

#include <string>
#include <vector>

#include "editing/colour/colour_settings.h"

namespace editing {

struct TOrderItem {
    std::string name;
    int id = 0;
    bool operator==(const TOrderItem&) const = default;
};

// The step names tagged with their ids, in id order.
std::vector<TOrderItem> DefaultOrderItems();

// Moves item `from` onto the item `onto`: upward it takes the target's place and the items
// from the target down shift one down; downward it lands just above the target and the items
// between shift one up; onto itself nothing changes. Indexes outside the list change nothing.
template <class T>
void MoveDroppedItem(std::vector<T>& items, int from, int onto) {
    const int n = static_cast<int>(items.size());
    if (from < 0 || onto < 0 || from >= n || onto >= n || from == onto) return;
    T moved = items[from];
    if (onto < from) {
        for (int i = from; i > onto; --i) items[i] = items[i - 1];
        items[onto] = moved;
    } else {
        for (int i = from; i < onto - 1; ++i) items[i] = items[i + 1];
        items[onto - 1] = moved;
    }
}

// The ids of the items in list order (the first twelve; missing ones keep the default).
TStepOrder StepOrderOf(const std::vector<TOrderItem>& items);

}  // namespace editing
