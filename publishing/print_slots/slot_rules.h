// slot_rules.h — what the slots of the paper template decide without a window: when a drop
// asks "Drop or Shove...", which photos a shove moves, which empty slots a dropped photo
// fills, when a mouse move starts a drag, which of several dropped names is taken, the
// slots' hints, and the settings kept over a rebuild of the template.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "publishing/print_slots/panel_info.h"

namespace publishing {

// The drop question.
inline constexpr char kDropShoveCaption[] = "Drop or Shove...";
inline constexpr char kDropShoveText[] =
    "You can have the photo dropped onto the selected panel, OR you can have it SHOVE all the photos down "
    "AND THEN do the drop. SHOVING is handy if you just want to reposition your photos on the template.";
inline constexpr char kDropShoveQuestion[] = "Do you want to SHOVE then drop photo?";
inline constexpr char kShoveButton[] = "Shove and Drop";
inline constexpr char kDropButton[] = "Drop";

// True when a drop onto a slot asks whether to shove: only when asked for, onto a filled slot,
// and when the photo comes from another slot or the slot is not the last one.
struct SlotDropFacts {
    bool askShove = false;    // the drop may ask at all
    bool slotFilled = false;  // the target slot holds a photo
    bool fromSlot = false;    // the photo comes from another slot
    bool isLastSlot = false;  // the target is the template's last slot
};
bool DropAsksShove(const SlotDropFacts& drop);

// One CopySlot of a shove, slot numbers from 1.
struct SlotCopy {
    int From = 0, To = 0;
    bool operator==(const SlotCopy&) const = default;
};
// The copies of a shove onto slot `target`, in the order they run: from slot `source`
// (0: from outside the template) among `slotCount` slots.
std::vector<SlotCopy> ShoveCopies(int source, int target, int slotCount);

// The empty slots other than `target` that a dropped photo fills when "Allow dropped photos
// to fill empty spots" is checked; `filled[i]` tells whether slot i + 1 holds a photo.
std::vector<int> PropagationTargets(const std::vector<bool>& filled, int target, bool propagate);

// A drag between slots starts once the mouse is this far from where it went down.
inline constexpr int kSlotDragThreshold = 20;
// True when a move from (startX, startY) to (x, y) starts a drag; no start point (-1, -1):
// never.
bool SlotDragStarts(int startX, int startY, int x, int y);

// What a drop from another program needs of the file system; each may stay empty to use the
// program's own (shortcut resolution, the drive-guarded file test, the folder test, the still
// picture test).
struct DroppedFileChecks {
    std::function<bool(std::string& path)> ResolveShortcut;
    std::function<bool(const std::string& path)> Exists;
    std::function<bool(const std::string& path)> IsFolder;
    std::function<bool(const std::string& path)> IsStillPicture;
};
// The file of a drop: of all names (shortcuts resolved), the last existing one that is not a
// folder; none when it is missing or not a still picture (the caller beeps).
std::optional<std::string> ChooseDroppedPhoto(const std::vector<std::string>& names,
                                              const DroppedFileChecks& checks = {});

// Hints of a slot.
std::string EmptySlotHint(int slotNumber);
std::string FilledSlotHint(const std::string& fileName);
// The pop-up item of a filled slot.
inline constexpr char kRemoveSlotPhotoItem[] =
    "<<Click Here to:>> Remove the photo from this slot in the template. (The photo file is not removed "
    "from your system)";
inline constexpr char kFitLegendPerfect[] = "Green Border: Photo will fit PERFECTLY";
inline constexpr char kFitLegendMargins[] = "Red Border: Photo will have white margins";
// Novice hint 6, shown when an empty slot is clicked.
inline constexpr int kEmptySlotHintNumber = 6;
inline constexpr char kEmptySlotNoviceHint[] =
    "Please DRAG/DROP photo onto this photo spot and then click on it again.";

// The settings of a filled slot kept over a rebuild of the template (SaveSlotSettings).
struct KeptSlot {
    std::string FileName;
    TPanelInfo Info;
};
// The slot numbers that get a kept photo back, in order: the first min(kept, slots).
int RestoredSlotCount(std::size_t kept, int slotCount);

}  // namespace publishing
