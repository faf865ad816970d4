// print_crop_editors.cpp — the crop panel's five editor buttons and Save: the working picture
// rebuilt from the slot's file, the edits before the editor, the editor's window, the edits
// after it, and the cropped area saved as a new "_Crop" file with its notes record.
#include "publishing/print_layout_ui/print_crop_editors.h"

#include <exception>

#include "controls/crop/image_crop.h"
#include "core/desktop/display_metrics.h"
#include "core/ui/tool_window_guard.h"
#include "database/engine/shared_notes_database.h"
#include "editing/colour/colour_settings.h"
#include "editing/colour_editor/colour_adjust_form.h"
#include "editing/crop/rotate_rules.h"
#include "editing/crop_ui/rotate_window.h"
#include "editing/geometry/shear_settings.h"
#include "editing/geometry_ui/shear_window.h"
#include "editing/overlays/overlay_record.h"
#include "editing/overlays_ui/overlay_window.h"
#include "editing/sharpen/sharpen_settings.h"
#include "editing/sharpen_ui/sharpen_window.h"
#include "filetools/save_ui/save_window.h"
#include "platform/vcl/base/sysutils.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/stdctrls.h"
#include "publishing/print_slots_ui/drop_panel.h"

namespace publishing {

namespace {

// The record as its editor's type: a record nobody made yet starts at the editor's defaults.
template <class T>
T& RecordAs(EditRecord& record, void (*init)(T&)) {
    // The pointer form of any_cast gives null both for an empty record and for one holding another
    // type, so either case is replaced by the editor's defaults.
    if (T* held = std::any_cast<T>(&record)) return *held;
    T fresh{};
    init(fresh);
    record = fresh;
    // Assigning to the record stores a copy of fresh, so the reference has to come from a second
    // cast. It points into the record itself: whatever an editor writes through it is at once the
    // slot's setting, and it must not be used after the record is assigned again.
    return *std::any_cast<T>(&record);
}

// One editor window over the panel's reference; the window is freed with this object.
template <class Form>
class EditorWindow : public PrintCropEditor {
public:
    // Holds a reference to the caller's pointer, not a copy of it, so the pointer's owner
    // (PrintCropWindows for windows opened here) must outlive this object.
    explicit EditorWindow(Form*& ref) : ref_(ref) {}
    ~EditorWindow() override {
        delete ref_;  // the window's reference goes back to nullptr
        ref_ = nullptr;
    }
    // A second copy would delete the same form again, so the class cannot be copied.
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

protected:
    Form& form() { return *ref_; }

private:
    Form*& ref_;
};

class ColourWindow : public EditorWindow<editing::TFColorAdjust> {
public:
    using EditorWindow::EditorWindow;
    // Nothing reaches the picture until the end of the run. After a cancel the untouched record is
    // applied to the form again, so the copy below carries the colours the slot had before the
    // window opened, not the abandoned changes.
    CropEditorOutcome Run(TPicture& picture, EditRecord& record, const EditApplyContext& context) override {
        auto& settings = RecordAs<editing::TColorSettings>(record, editing::InitColorSettings);
        auto& f = form();
        f.SetWholeImageOnly();
        f.LoadImage(picture.Bitmap(), 0, context.Folder);
        f.ApplySettings(settings);
        CropEditorOutcome outcome = CropEditorOutcome::Cancelled;
        if (f.ShowModal() == mrOk) {
            f.GetSettings(settings);
            outcome = CropEditorOutcome::Ok;
        } else {
            f.ApplySettings(settings);
            f.RefreshFullPreview();
        }
        f.RememberSettings();
        // With default settings there is nothing to apply and the picture stays exactly as it came
        // in.
        if (!f.HasDefaultSettings()) f.CopyResultTo(picture.Bitmap());
        return outcome;
    }
};

// The settings editors' modal run: OK takes the window's settings into the slot's record (the
// window's own button already changed the picture); otherwise the record's settings are applied
// to the picture as they stand.
template <class Form, class Settings>
CropEditorOutcome RunSettingsEditor(Form& f, Settings& settings) {
    // Settings refers into the slot's record and is written only on OK, which is why the cancel
    // path can still read the opening values from it.
    if (f.ShowModal() == mrOk) {
        f.GetSettings(settings);
        return CropEditorOutcome::Ok;
    }
    f.ApplySettings(settings);
    f.ApplyToPicture();
    return CropEditorOutcome::Cancelled;
}

class RotateWindow : public EditorWindow<editing::TFZarnellRotate2> {
public:
    using EditorWindow::EditorWindow;
    CropEditorOutcome Run(TPicture& picture, EditRecord& record, const EditApplyContext&) override {
        auto& settings = RecordAs<editing::TRotateSettings>(record, editing::InitRotateSettings);
        auto& f = form();
        // RunSettingsEditor is given no picture, so the form must receive it here, before the
        // modal run; that is how both the window's own button and ApplyToPicture reach it.
        f.SetPicture(picture);
        f.ApplySettings(settings);
        const CropEditorOutcome outcome = RunSettingsEditor(f, settings);
        // Runs after either outcome. By then a cancelled form has the record's settings back, so
        // the abandoned ones are not what it is asked to remember.
        f.RememberSettings();
        return outcome;
    }
};

class SharpenWindow : public EditorWindow<editing::TFZarnellSharp> {
public:
    using EditorWindow::EditorWindow;
    CropEditorOutcome Run(TPicture& picture, EditRecord& record, const EditApplyContext&) override {
        auto& settings = RecordAs<editing::TSharpenSettings>(record, editing::InitSharpenSettings);
        auto& f = form();
        f.SetPicture(picture);
        f.ApplySettings(settings);
        f.EnableAdjustments();
        const CropEditorOutcome outcome = RunSettingsEditor(f, settings);
        f.RememberSettings();
        return outcome;
    }
};

class OverlayWindow : public EditorWindow<editing::TFZarnellText> {
public:
    using EditorWindow::EditorWindow;
    CropEditorOutcome Run(TPicture& picture, EditRecord& record, const EditApplyContext& context) override {
        // The record is made before the size check, so a picture that is too small still leaves a
        // default overlay set in the slot, while the picture itself goes on to the later edits
        // unchanged.
        auto& set = RecordAs<editing::TAAdjustText>(record, editing::ResetOverlaySet);
        auto& f = form();
        // A picture under the window's smallest size gets no overlays.
        if (!f.PrepareImage(context.Folder, context.FileName, picture)) return CropEditorOutcome::Cancelled;
        f.LoadOverlays(set, 0);
        f.UseLoadedOverlays();
        f.ShowNoTextOption();
        if (f.ShowModal() == mrOk) {
            f.GetOverlays(set);  // "Accept" drew them onto the picture
            return CropEditorOutcome::Ok;
        }
        // Cancel loads the slot's own overlay set over the edited one, draws it and copies the
        // result, so the picture keeps the overlays it had before the window opened.
        f.LoadOverlays(set, 0);
        f.RenderOverlays(true, false);
        f.CopyResultTo(picture);
        return CropEditorOutcome::Cancelled;
    }
};

class ShearWindow : public EditorWindow<editing::TFZarnellShear> {
public:
    using EditorWindow::EditorWindow;
    // Follows the same course as the rotate and sharpen windows, but without a RememberSettings
    // call at the end.
    CropEditorOutcome Run(TPicture& picture, EditRecord& record, const EditApplyContext&) override {
        auto& settings = RecordAs<editing::TShearSettings>(record, editing::InitShearSettings);
        auto& f = form();
        f.SetPicture(picture);
        f.ApplySettings(settings);
        f.SetEnlargeAllowed(false);
        f.UpdatePreview();
        return RunSettingsEditor(f, settings);
    }
};

template <class Window, class Form>
std::unique_ptr<PrintCropEditor> Open(const char* formClass, Form*& ref) {
    // A false return means no window object is made, and EditorClick then stops without editing or
    // cropping. On success the returned object takes over the form and frees it.
    if (!core::CreateToolWindowOnce(formClass, ref)) return nullptr;
    return std::make_unique<Window>(ref);
}

// The edits that run before and after each editor, in the fixed order.
struct EditorSteps {
    // The chosen editor appears in neither list, because its own window applies its record between
    // the two.
    std::vector<SlotEditor> before, after;
};
EditorSteps StepsOf(SlotEditor editor) {
    using E = SlotEditor;
    // The order is colour, rotate, sharpen, overlays, shear, split at the chosen editor: Sharpen
    // gets colour and rotate before it, overlays and shear after. Color is the exception, since
    // rotate runs ahead of its window although it otherwise follows colour.
    switch (editor) {
        case E::Color:
            return {{E::Rotate}, {E::Sharpen, E::Overlays, E::Shear}};
        case E::Rotate:
            return {{E::Color}, {E::Sharpen, E::Overlays, E::Shear}};
        case E::Sharpen:
            return {{E::Color, E::Rotate}, {E::Overlays, E::Shear}};
        case E::Overlays:
            return {{E::Color, E::Rotate, E::Sharpen}, {E::Shear}};
        case E::Shear:
            return {{E::Color, E::Rotate, E::Sharpen, E::Overlays}, {}};
    }
    return {};
}

void ApplyOne(SlotEditor editor, const SlotEditRecords& edits, TPicture& picture,
              const EditApplyContext& context) {
    // An editor whose hook is empty is skipped. The record is passed on as it stands, even when no
    // editor has filled it yet, so a hook must cope with an empty one.
    if (const auto& apply = SlotEditHooks[editor].Apply) apply(edits[editor], picture, context);
}

}  // namespace

// The caller owns the result, and destroying it frees the form and clears its entry in windows. A
// value outside the five editors gives nullptr, the same answer as a window that could not be
// opened.
std::unique_ptr<PrintCropEditor> OpenPrintCropEditor(PrintCropWindows& windows, SlotEditor editor) {
    switch (editor) {
        case SlotEditor::Color:
            return Open<ColourWindow>("TFColorAdjust", windows.Color);
        case SlotEditor::Rotate:
            return Open<RotateWindow>("TFZarnellRotate2", windows.Rotate);
        case SlotEditor::Sharpen:
            return Open<SharpenWindow>("TFZarnellSharp", windows.Sharpen);
        case SlotEditor::Overlays:
            return Open<OverlayWindow>("TFZarnellText", windows.Overlays);
        case SlotEditor::Shear:
            return Open<ShearWindow>("TFZarnellShear", windows.Shear);
    }
    return nullptr;
}

void CopyPrintCropNotes(const std::string& from, const std::string& to) {
    // The same use object goes to both the open and the release, so the copy has to stay between
    // those two calls.
    database::TNotesDatabaseUse use;
    database::OpenNotesDatabase(use);
    std::string error;
    std::uint16_t result = 0;
    database::CopyNotesRecordOver(database::SharedNotesDatabase(), from, to, error, result);
    database::ReleaseNotesDatabase(use);
}

void ClearAutoAdjust(EditRecord& record) {
    // Only this one field is reset; the other colour settings stay. An empty record or one of
    // another type is left alone.
    if (auto* settings = std::any_cast<editing::TColorSettings>(&record)) settings->AutoLevels = 0;
}

// ---- The panel's editor buttons ----

std::string TPrintCropPanel::EditorFolder(const std::string& file) const {
    // The port's folder wins; without a port, or when it answers with an empty string, the photo's
    // own folder is used. For /photos/a.jpg that gives /photos/, with a single delimiter at the
    // end.
    std::string folder = ports_.CurrentFolder ? ports_.CurrentFolder() : std::string();
    if (folder.empty()) folder = ExtractFilePath(file);
    return IncludeTrailingPathDelimiter(folder);
}

void TPrintCropPanel::EditorClick(SlotEditor editor) {
    TDropPanel* slot = Selected();
    if (!slot) return;
    // A set port replaces the built-in windows completely: if it returns null, there is no
    // fallback to OpenPrintCropEditor.
    std::unique_ptr<PrintCropEditor> window =
        ports_.OpenEditor ? ports_.OpenEditor(editor) : OpenPrintCropEditor(*windows_, editor);
    if (!window) return;
    // RunEditor reports no result and catches standard exceptions itself, so the crop is applied
    // to the slots after OK, cancel and failure alike.
    RunEditor(*slot, editor, *window);
    window.reset();  // the editor window is freed before the crop goes into the slots
    ApplyCropToSlots();
}

void TPrintCropPanel::RunEditor(TDropPanel& slot, SlotEditor editor, PrintCropEditor& window) {
    try {
        // The photo again from its file, mirrored and flipped as the check boxes say.
        if (!LoadSlotPhoto(slot, working_, CBFlip->Checked(), CBMirror->Checked())) return;
        const EditApplyContext context{EditorFolder(slot.FileName), slot.FileName, {}};
        const EditorSteps steps = StepsOf(editor);
        // The stored records are replayed on the freshly loaded photo, so the editor opens on the
        // picture as it stands at its own step and edits do not pile up from one click to the
        // next.
        for (SlotEditor e : steps.before) ApplyOne(e, edits_, working_, context);
        const CropEditorOutcome outcome = window.Run(working_, edits_[editor], context);
        // After OK, rotate, sharpen and shear show their result at once with the crop's aspect
        // applied again. Colour instead drops its automatic levels from the record; the picture
        // already has the window's result, so only later uses of the record see the change.
        // Overlays need neither.
        if (outcome == CropEditorOutcome::Ok) {
            if (editor == SlotEditor::Color)
                ClearAutoAdjust(edits_[editor]);
            else if (editor != SlotEditor::Overlays)
                ShowWorkingPicture(true);
        }
        // These run after a cancel too: the editor has then put its old settings back on the
        // picture, and without the later steps the panel would show it half edited.
        for (SlotEditor e : steps.after) ApplyOne(e, edits_, working_, context);
        // The final picture is loaded without touching the aspect, so an aspect applied after OK
        // is not applied a second time.
        ShowWorkingPicture(false);
    } catch (const std::exception&) {
        // An editor or picture failure leaves the panel as it is; the crop still goes on.
    }
}

void TPrintCropPanel::ShowWorkingPicture(bool reapplyAspect) {
    ImageCrop1->LoadPicture(working_, false);
    if (reapplyAspect) ImageCrop1->ApplyAspect();
}

// ---- Save ----

void TPrintCropPanel::SaveClick() {
    TDropPanel* slot = Selected();
    if (!slot) return;
    try {
        TPicture cropped;
        // The area is cut from working_, the picture the editors work on, into a separate picture,
        // so the saved file carries the edits and the slot's own file is not read again here.
        ImageCrop1->CopyCropArea(working_.Bitmap(), cropped.Bitmap());
        std::string saved;
        const bool written =
            ports_.RunSave
                ? ports_.RunSave(cropped, slot->FileName, kCropSaveSuffix, saved, page_.ExifBlock)
                : filetools::RunSaveImageWindow(dynamic_cast<TForm*>(Owner()), cropped, 0, page_.ExifBlock,
                                                saved, kCropSaveSuffix, slot->FileName);
        // Both a refused save and an empty name end the click here, leaving lastSavedFile_ at its
        // earlier value and copying no notes.
        if (!written || saved.empty()) return;
        // Set before the notes are copied, so if that copy throws, the new file's name is still
        // kept, though the thumbnails are not refreshed.
        lastSavedFile_ = saved;
        if (ports_.CopyNotes)
            ports_.CopyNotes(slot->FileName, saved);
        else
            CopyPrintCropNotes(slot->FileName, saved);
        if (ports_.RefreshThumbnails) ports_.RefreshThumbnails();
    } catch (const std::exception&) {
        // Reached by a standard exception from any step above, be it the crop, the save window,
        // the notes or the refresh; the user gets the same image error for each.
        if (ports_.ShowImageError)
            ports_.ShowImageError();
        else
            core::ShowImageTooLargeError();
    }
}

}  // namespace publishing
