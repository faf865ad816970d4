// tool_slots.cpp — the editing windows' slots.
#include "mainwindow/model/tool_slots.h"

namespace mainwindow {

EditingToolSlots& EditingTools() {
    static EditingToolSlots slots;
    return slots;
}

EditorToolSlots& EditorTools() {
    static EditorToolSlots slots;
    return slots;
}

}  // namespace mainwindow
