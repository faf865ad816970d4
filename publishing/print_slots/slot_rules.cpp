// slot_rules.cpp — the slots' decisions: drop question, shove, propagation, drag start,
// dropped names, hints and kept settings.
#include "publishing/print_slots/slot_rules.h"

#include <cstdlib>

#include "core/base/drive_guard.h"
#include "core/base/shell_links.h"
#include "core/services/file_kinds.h"
#include "platform/vcl/base/sysutils.h"

namespace publishing {

// Holds the decisions behind drops, shoves and drags as functions that keep no state and touch no
// control, so they can be tested without a window. Slot numbers start at 1, and 0 as a shove's
// source means a photo from outside. ChooseDroppedPhoto alone reaches the file system, through the
// given checks or the program's own.
bool DropAsksShove(const SlotDropFacts& d) {
    return d.askShove && d.slotFilled && (d.fromSlot || !d.isLastSlot);
}

std::vector<SlotCopy> ShoveCopies(int source, int target, int slotCount) {
    std::vector<SlotCopy> copies;
    if (target < 1 || target > slotCount) return copies;
    if (source >= 1 && source <= slotCount) {
        // The order lets each photo be read before its slot is overwritten: 2 onto 5 runs 3 to 2,
        // 4 to 3, 5 to 4. Equal slots give no copies.
        if (target >= source) {
            for (int k = source; k <= target - 1; ++k) copies.push_back({k + 1, k});
        } else {
            for (int k = source - 1; k >= target; --k) copies.push_back({k, k + 1});
        }
    } else {
        // Runs from the back for the same reason; the last slot's photo is overwritten.
        for (int k = slotCount - 1; k >= target; --k) copies.push_back({k, k + 1});
    }
    return copies;
}

std::vector<int> PropagationTargets(const std::vector<bool>& filled, int target, bool propagate) {
    std::vector<int> targets;
    if (!propagate || filled.size() < 2) return targets;
    for (std::size_t i = 0; i < filled.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        if (slot != target && !filled[i]) targets.push_back(slot);
    }
    return targets;
}

bool SlotDragStarts(int startX, int startY, int x, int y) {
    if (startX == -1 && startY == -1) return false;
    // Each axis counts alone: 19 across and 19 down starts nothing.
    return std::abs(x - startX) >= kSlotDragThreshold || std::abs(y - startY) >= kSlotDragThreshold;
}

std::optional<std::string> ChooseDroppedPhoto(const std::vector<std::string>& names,
                                              const DroppedFileChecks& checks) {
    std::optional<std::string> chosen;
    // A copy, because resolving a shortcut rewrites the name in place.
    for (std::string name : names) {
        if (checks.ResolveShortcut) {
            checks.ResolveShortcut(name);
        } else {
            core::ResolveIfShortcut(name, 1);
        }
        const bool folder = checks.IsFolder ? checks.IsFolder(name) : core::DirectoryExists(name);
        const bool exists = checks.Exists ? checks.Exists(name) : core::DoesFileExist(name);
        if (exists && !folder) chosen = name;
    }
    if (!chosen) return std::nullopt;
    // Tested on the last candidate alone: a.jpg followed by notes.txt yields nothing, not a.jpg.
    const bool still =
        checks.IsStillPicture ? checks.IsStillPicture(*chosen) : core::IsStillPictureFile(*chosen);
    if (!still) return std::nullopt;
    return chosen;
}

std::string EmptySlotHint(int slotNumber) {
    return "Drag/Drop a file for photo #" + std::to_string(slotNumber);
}

std::string FilledSlotHint(const std::string& fileName) {
    return ExtractFileName(fileName) +
           "\n1) Click to adjust in the CROPPING panel\n2) Drag to another photo slot on this template\n3) "
           "Right-Click to remove photo from template";
}

int RestoredSlotCount(std::size_t kept, int slotCount) {
    // Must precede the cast, which would turn -1 into a huge count.
    if (slotCount < 0) return 0;
    return static_cast<int>(std::min<std::size_t>(kept, static_cast<std::size_t>(slotCount)));
}

}  // namespace publishing
