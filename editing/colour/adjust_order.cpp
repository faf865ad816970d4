// adjust_order.cpp — the step-order items.
#include "editing/colour/adjust_order.h"

namespace editing {

// Turns the step table into name-and-id items and turns such a list back into a plain order, where
// only ids count and names play no part.
std::vector<TOrderItem> DefaultOrderItems() {
    std::vector<TOrderItem> items;
    for (int id = 0; id < kColorStepCount; ++id) items.push_back({AdjustmentStepNames[id], id});
    return items;
}

TStepOrder StepOrderOf(const std::vector<TOrderItem>& items) {
    TStepOrder order = DefaultStepOrder();
    for (std::size_t i = 0; i < items.size() && i < order.size(); ++i) order[i] = items[i].id;
    return order;
}

}  // namespace editing
