// hook_census.h — HookCensus(): every service slot of the program, whether it is filled now, and
// for an empty one the reason it is empty on purpose. A slot that is neither filled nor has a
// reason is a road that ends in nothing; the census test fails on it.
#pragma once

#include <string>
#include <vector>

namespace app {

struct HookSlot {
    std::string name;  // "PhotoDatabaseHooks.OpenNotesDatabase" …
    bool filled = false;
    std::string reason;  // why it is empty (kept when it is filled later)
};

// Every slot, in the order of the wiring.
std::vector<HookSlot> HookCensus();
// The names of the slots that are neither filled nor empty with a reason.
std::vector<std::string> UnaccountedSlots(const std::vector<HookSlot>& census);
// The census entry of one slot; a slot the census does not know gives an empty name.
HookSlot FindSlot(const std::vector<HookSlot>& census, const std::string& name);

// The wiring records why it leaves a slot empty (a later part of the program fills it, or the
// run mode does without it); a later note for the same slot replaces the earlier one.
void NoteEmptySlot(const std::string& name, const std::string& reason);
void ForgetEmptySlotNotes();

}  // namespace app
