// tool_slots.cpp — the editing windows' slots.
#include "mainwindow/model/tool_slots.h"

namespace mainwindow {

// One function-local static of each slot struct, built at its first call, is shared by reference
// between whoever fills and whoever calls.
EditingToolSlots& EditingTools() {
    static EditingToolSlots slots;
    return slots;
}

FileToolWindowSlots& FileToolWindows() {
    static FileToolWindowSlots slots;
    return slots;
}

DuplicateFinderToolSlots& DuplicateFinderTools() {
    static DuplicateFinderToolSlots slots;
    return slots;
}

}  // namespace mainwindow
