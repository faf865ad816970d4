// slot_edits.h — the five editor settings records every print slot carries (colour, free
// rotation, sharpening, overlays, perspective and effects) and the one hook table through
// which the print code makes, copies and applies them. The records belong to the editors;
// here each is an opaque value, so the slots and the print job work the same with the real
// editors and with recording fakes.
#pragma once

#include <any>
#include <array>
#include <functional>
#include <string>

class TPicture;

namespace publishing {

// The fixed edit order, for the preview and for printing.
enum class SlotEditor : int { Color = 0, Rotate, Sharpen, Overlays, Shear };
inline constexpr int kSlotEditorCount = 5;

// One editor's settings record, held by value (TColorSettings, TRotateSettings, ...). An
// empty record is one at its defaults that nobody has made yet: applying it changes nothing.
using EditRecord = std::any;

// What an edit reports to and reads from its caller.
struct EditApplyContext {
    std::string Folder;                              // the photo's folder, with "/" at the end
    std::string FileName;                            // the photo's file
    std::function<void(const std::string&)> Status;  // the status text of the edit, may be empty
};

// One editor's part of the table. Every slot may stay empty; its default is given beside it.
struct SlotEditorHooks {
    // A record at its defaults (InitColorSettings, ResetOverlaySet ...); empty: an empty record.
    std::function<EditRecord()> Init;
    // A deep copy (CopyOverlaySet); empty: a value copy of the record.
    std::function<EditRecord(const EditRecord&)> Copy;
    // Applies the record to the picture in place (ApplyColorAdjustment ...); records at their
    // defaults change nothing. Empty: nothing is applied. May raise; the caller reports it.
    std::function<void(const EditRecord&, TPicture&, const EditApplyContext&)> Apply;
};
struct SlotEditServices {
    std::array<SlotEditorHooks, kSlotEditorCount> Editors;
    SlotEditorHooks& operator[](SlotEditor e) { return Editors[static_cast<int>(e)]; }
};
// Filled by the program body's wiring; tests fill it with fakes.
extern SlotEditServices SlotEditHooks;

// The five records of one slot. Copying copies each record deeply through the table.
class SlotEditRecords {
public:
    SlotEditRecords() = default;
    SlotEditRecords(const SlotEditRecords& other);
    SlotEditRecords& operator=(const SlotEditRecords& other);
    SlotEditRecords(SlotEditRecords&&) noexcept = default;
    SlotEditRecords& operator=(SlotEditRecords&&) noexcept = default;

    EditRecord& operator[](SlotEditor e) { return records_[static_cast<int>(e)]; }
    const EditRecord& operator[](SlotEditor e) const { return records_[static_cast<int>(e)]; }

    // Every record to its defaults (InitColorSettings ... InitShearSettings).
    void Reset();

    // The record as its editor's type; nullptr when it holds another type or nothing.
    template <class T>
    T* As(SlotEditor e) {
        return std::any_cast<T>(&(*this)[e]);
    }
    template <class T>
    const T* As(SlotEditor e) const {
        return std::any_cast<T>(&(*this)[e]);
    }

private:
    std::array<EditRecord, kSlotEditorCount> records_;
};

// Five records at their defaults.
SlotEditRecords DefaultSlotEdits();

// The fixed edit order on a picture: colour, rotation, sharpening, overlays (with the photo's
// folder and file name), shear.
void ApplySlotEdits(const SlotEditRecords& edits, TPicture& picture, const EditApplyContext& context);

}  // namespace publishing
