// wire_print.cpp — the five editor records of the print slots: each record's defaults and
// copy, and the edits that apply a record to a picture in place through the editor's window
// kept hidden (the slot previews, the print layout's crop panel and its print job all apply
// them). The contact sheets' movie tests wait for the player.
#include "editing/colour/colour_settings.h"
#include "editing/crop/rotate_rules.h"
#include "editing/crop_ui/rotate_window.h"
#include "editing/geometry/shear_settings.h"
#include "editing/geometry_ui/shear_window.h"
#include "editing/overlays/overlay_record.h"
#include "editing/saved_apply/saved_apply.h"
#include "editing/sharpen/sharpen_settings.h"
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

// A saved-settings routine as a slot edit: a record asking for nothing is skipped; the routine
// tells the user of a failure, and the raise lets the caller stop.
template <class T, bool (*IsOff)(const T&), bool (*Apply)(TPicture&, const T&, editing::TApplyStatusBar*)>
void ApplySaved(const publishing::EditRecord& record, TPicture& picture,
                const publishing::EditApplyContext&) {
    const T* settings = RecordOf<T>(record);
    if (!settings || IsOff(*settings)) return;
    if (!Apply(picture, *settings, nullptr)) throw EInvalidGraphic("The edit could not be applied");
}

}  // namespace

void WirePrintSlots(TProgram&) {
    using publishing::SlotEditor;
    auto& hooks = publishing::SlotEditHooks;
    hooks[SlotEditor::Color].Init = DefaultRecord<editing::TColorSettings, editing::InitColorSettings>;
    hooks[SlotEditor::Rotate].Init = DefaultRecord<editing::TRotateSettings, editing::InitRotateSettings>;
    hooks[SlotEditor::Shear].Init = DefaultRecord<editing::TShearSettings, editing::InitShearSettings>;
    hooks[SlotEditor::Sharpen].Init = DefaultRecord<editing::TSharpenSettings, editing::InitSharpenSettings>;
    hooks[SlotEditor::Overlays].Init = DefaultRecord<editing::TAAdjustText, editing::ResetOverlaySet>;
    hooks[SlotEditor::Color].Apply =
        ApplySaved<editing::TColorSettings, editing::IsDefaultColorSettings, editing::ApplyColorAdjustment>;
    hooks[SlotEditor::Sharpen].Apply =
        ApplySaved<editing::TSharpenSettings, editing::IsSharpenSettingsOff, editing::ApplySharpening>;
    hooks[SlotEditor::Overlays].Apply = [](const publishing::EditRecord& record, TPicture& picture,
                                           const publishing::EditApplyContext& context) {
        const auto* set = RecordOf<editing::TAAdjustText>(record);
        if (!set || set->Overlays.empty()) return;
        editing::TAdjustTextResponse response;
        if (!editing::ApplyTextOverlay(context.Folder, context.FileName, picture, nullptr, response, *set))
            throw EInvalidGraphic("The overlays could not be applied");
    };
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
    for (const char* editor : {"Color", "Rotate", "Sharpen", "Overlays", "Shear"})
        NoteEmptySlot(std::string("SlotEditHooks.") + editor + ".Copy", "the record is a plain value");
    for (const char* slot : {"ContactMovieHooks.MovieNeedsThumbnail", "ContactMovieHooks.CanPlayMovieFile"})
        NoteEmptySlot(slot, "filled by the movie player's thumbnail tests");
}

void UnwirePrintSlots(TProgram&) {
    publishing::SlotEditHooks = {};
}

}  // namespace app
