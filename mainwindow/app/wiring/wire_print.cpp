// wire_print.cpp — the five editor records of the print slots: each record's defaults and
// copy, and the edits that apply a record to a picture in place through the editor's window
// kept hidden. Sharpening and overlays have no editor yet, so their slots stay empty (their
// records stay empty and apply nothing). The contact sheets' movie tests wait for the player.
#include "editing/colour/colour_settings.h"
#include "editing/crop/rotate_rules.h"
#include "editing/crop_ui/rotate_window.h"
#include "editing/geometry/shear_settings.h"
#include "editing/geometry_ui/shear_window.h"
#include "mainwindow/app/wiring/hook_census.h"
#include "mainwindow/app/wiring/wiring.h"
#include "platform/vcl/graphics/graphic.h"
#include "publishing/contact_output/contact_sheets.h"
#include "publishing/print_slots/slot_edits.h"

namespace app {

namespace {

template <class T, void (*Init)(T&)>
publishing::EditRecord DefaultRecord() {
    T record{};
    Init(record);
    return record;
}

// A record the editor does not know (made before the editor was wired) counts as the defaults.
template <class T>
const T* RecordOf(const publishing::EditRecord& record) {
    return std::any_cast<T>(&record);
}

}  // namespace

void WirePrintSlots(TProgram&) {
    using publishing::SlotEditor;
    auto& hooks = publishing::SlotEditHooks;
    hooks[SlotEditor::Color].Init = DefaultRecord<editing::TColorSettings, editing::InitColorSettings>;
    hooks[SlotEditor::Rotate].Init = DefaultRecord<editing::TRotateSettings, editing::InitRotateSettings>;
    hooks[SlotEditor::Shear].Init = DefaultRecord<editing::TShearSettings, editing::InitShearSettings>;
    hooks[SlotEditor::Rotate].Apply = [](const publishing::EditRecord& record, TPicture& picture,
                                         const publishing::EditApplyContext&) {
        const auto* settings = RecordOf<editing::TRotateSettings>(record);
        if (!settings || editing::IsRotateSettingsEmpty(*settings)) return;
        editing::TFZarnellRotate2 hidden(nullptr);
        hidden.SetPicture(picture);
        hidden.ApplySettings(*settings);
        hidden.ApplyToPicture();
    };
    hooks[SlotEditor::Shear].Apply = [](const publishing::EditRecord& record, TPicture& picture,
                                        const publishing::EditApplyContext&) {
        const auto* settings = RecordOf<editing::TShearSettings>(record);
        if (!settings || editing::IsDefaultShearSettings(*settings)) return;
        editing::TFZarnellShear hidden(nullptr);
        hidden.SetPicture(picture);
        hidden.ApplySettings(*settings);
        hidden.SetEnlargeAllowed(false);
        if (!hidden.ApplyToPicture()) throw EInvalidGraphic("The effect could not be applied");
    };
    // The records are plain values: a value copy is a deep copy.
    for (const char* editor : {"Color", "Rotate", "Shear"})
        NoteEmptySlot(std::string("SlotEditHooks.") + editor + ".Copy", "the record is a plain value");
    NoteEmptySlot("SlotEditHooks.Color.Apply",
                  "filled once the colour editor applies a record without its window");
    for (const char* slot : {"Init", "Copy", "Apply"}) {
        NoteEmptySlot(std::string("SlotEditHooks.Sharpen.") + slot,
                      "filled by the sharpen and smooth editor");
        NoteEmptySlot(std::string("SlotEditHooks.Overlays.") + slot,
                      "filled by the text and image overlay editor");
    }
    for (const char* slot : {"ContactMovieHooks.MovieNeedsThumbnail", "ContactMovieHooks.CanPlayMovieFile"})
        NoteEmptySlot(slot, "filled by the movie player's thumbnail tests");
}

void UnwirePrintSlots(TProgram&) {
    publishing::SlotEditHooks = {};
}

}  // namespace app
