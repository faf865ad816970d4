// slot_edits.cpp — the slot's five editor records through the hook table.
#include "publishing/print_slots/slot_edits.h"

namespace publishing {

// Holds the shared hook table and runs the slot records through it. Copying, resetting and
// applying all look up the hooks at the time of the call, so the table must be filled before
// records are made.
SlotEditServices SlotEditHooks;

namespace {

EditRecord CopyRecord(SlotEditor e, const EditRecord& record) {
    const SlotEditorHooks& hooks = SlotEditHooks[e];
    // An empty record is returned as it is, so a Copy hook is never called without a value.
    if (!record.has_value() || !hooks.Copy) return record;
    return hooks.Copy(record);
}

}  // namespace

SlotEditRecords::SlotEditRecords(const SlotEditRecords& other) {
    for (int i = 0; i < kSlotEditorCount; ++i)
        records_[i] = CopyRecord(static_cast<SlotEditor>(i), other.records_[i]);
}

SlotEditRecords& SlotEditRecords::operator=(const SlotEditRecords& other) {
    if (this != &other) {
        // Copying into a temporary first leaves this object's records untouched if a Copy hook
        // throws.
        SlotEditRecords copy(other);
        records_ = std::move(copy.records_);
    }
    return *this;
}

void SlotEditRecords::Reset() {
    for (int i = 0; i < kSlotEditorCount; ++i) {
        const SlotEditorHooks& hooks = SlotEditHooks.Editors[i];
        records_[i] = hooks.Init ? hooks.Init() : EditRecord{};
    }
}

SlotEditRecords DefaultSlotEdits() {
    SlotEditRecords r;
    r.Reset();
    return r;
}

void ApplySlotEdits(const SlotEditRecords& edits, TPicture& picture, const EditApplyContext& context) {
    for (int i = 0; i < kSlotEditorCount; ++i) {
        const auto e = static_cast<SlotEditor>(i);
        const SlotEditorHooks& hooks = SlotEditHooks[e];
        // Each edit works on the previous one's result; an exception stops the loop with the
        // earlier edits already in the picture.
        if (hooks.Apply) hooks.Apply(edits[e], picture, context);
    }
}

}  // namespace publishing
