// wire_batch.cpp — the editors of a batch adjustment run: the six settings records of the run,
// the editor windows shown on its first file, and the same records applied with the windows
// hidden to every later file.
#include <memory>

#include "editing/saved_apply/batch_editors.h"
#include "editing/saved_apply/saved_apply.h"
#include "mainwindow/app/wiring/wiring.h"
#include "mainwindow/model/tool_slots.h"
#include "platform/vcl/graphics/graphic.h"

namespace app {

namespace {

using filetools::TBatchStep;

// Carries the settings of a batch run from its first file to the later ones. EditFirst hands the
// window of one step that step's record, and ApplySaved later passes the same record to the
// matching apply function, so the two switches have to pair each step with the same member.
// NothingToDo reads all the records to tell whether the run would change anything. WireBatch only
// puts the factory into its slot; the editors themselves are built when the slot is called.
class EditingBatchEditors final : public mainwindow::TBatchEditors {
public:
    // Nothing in this class checks that EditFirst ran for a step before ApplySaved does, so every
    // record gets its starting values here.
    EditingBatchEditors() {
        editing::InitColorSettings(colour_);
        editing::InitRotateSettings(rotate_);
        editing::InitSharpenSettings(sharpen_);
        editing::InitResizeSettings(resize_);
        editing::ResetOverlaySet(overlays_);
        editing::InitShearSettings(shear_);
    }

    mainwindow::TBatchStepResult EditFirst(TBatchStep step, TPicture& picture,
                                           const mainwindow::TBatchFile& file) override {
        // For bsNone the result goes back just as it was constructed, and no record is touched.
        mainwindow::TBatchStepResult result;
        switch (step) {
            case TBatchStep::bsColor:
                result.Done = editing::EditColourForBatch(picture, colour_);
                break;
            case TBatchStep::bsRotation:
                result.Done = editing::EditRotationForBatch(picture, rotate_);
                break;
            case TBatchStep::bsSharpen:
                result.Done = editing::EditSharpeningForBatch(picture, sharpen_);
                break;
            case TBatchStep::bsResize:
                result.Done = editing::EditResizeForBatch(picture, resize_);
                break;
            // Only this step needs the file's folder and resolved name, and only it fills Reply.
            // The reply is copied whatever Done says, so a caller can read it after a refused edit
            // too.
            case TBatchStep::bsOverlays: {
                editing::TAdjustTextResponse reply;
                result.Done =
                    editing::EditOverlaysForBatch(picture, file.Folder, file.Resolved, overlays_, reply);
                result.Reply = ReplyOf(reply);
                break;
            }
            case TBatchStep::bsEffects:
                result.Done = editing::EditShearForBatch(picture, shear_);
                break;
            case TBatchStep::bsNone:
                break;
        }
        return result;
    }

    mainwindow::TBatchStepResult ApplySaved(TBatchStep step, TPicture& picture,
                                            const mainwindow::TBatchFile& file) override {
        mainwindow::TBatchStepResult result;
        switch (step) {
            case TBatchStep::bsColor:
                result.Done = editing::ApplyColorAdjustment(picture, colour_, nullptr);
                break;
            case TBatchStep::bsRotation:
                result.Done = editing::ApplyRotation(picture, rotate_, nullptr);
                break;
            case TBatchStep::bsSharpen:
                result.Done = editing::ApplySharpening(picture, sharpen_, nullptr);
                break;
            case TBatchStep::bsResize:
                result.Done = editing::ApplyZoomResize(picture, resize_, nullptr);
                break;
            case TBatchStep::bsOverlays: {
                editing::TAdjustTextResponse reply;
                // The arguments stand in another order than in EditOverlaysForBatch: folder and
                // name come before the picture, and the overlays come last, after the reply.
                result.Done =
                    editing::ApplyTextOverlay(file.Folder, file.Resolved, picture, nullptr, reply, overlays_);
                result.Reply = ReplyOf(reply);
                break;
            }
            case TBatchStep::bsEffects:
                result.Done = editing::ApplyShearEffects(picture, shear_, nullptr);
                break;
            case TBatchStep::bsNone:
                break;
        }
        return result;
    }

    // Every record has to be neutral for a true answer. Rotation is judged by its angle alone: an
    // angle of 90 with all else at its defaults gives false, while other rotation settings at
    // angle 0 don't count.
    bool NothingToDo() const override {
        return editing::IsDefaultColorSettings(colour_) && rotate_.Angle == 0 &&
               editing::IsSharpenSettingsOff(sharpen_) && editing::IsResizeSettingsEmpty(resize_) &&
               overlays_.Overlays.empty() && editing::IsDefaultShearSettings(shear_);
    }

private:
    // The three values are matched by position, so their order must follow the members of
    // TBatchOverlayReply.
    static mainwindow::TBatchOverlayReply ReplyOf(const editing::TAdjustTextResponse& r) {
        return {r.Overflowed, r.ImageDistorted, r.BoxOutside};
    }

    editing::TColorSettings colour_;
    editing::TRotateSettings rotate_;
    editing::TSharpenSettings sharpen_;
    editing::TResizeSettings resize_;
    editing::TAAdjustText overlays_;
    editing::TShearSettings shear_;
};

}  // namespace

// Each call gives the caller sole ownership of a new object with fresh records, so two runs never
// share settings.
std::unique_ptr<mainwindow::TBatchEditors> MakeBatchEditors() {
    return std::make_unique<EditingBatchEditors>();
}

void WireBatch(TProgram&) {
    mainwindow::EditingTools().StartBatchEditors = MakeBatchEditors;
}

// Editors already handed out belong to their callers and outlive the emptied slot.
void UnwireBatch(TProgram&) {
    mainwindow::EditingTools().StartBatchEditors = nullptr;
}

}  // namespace app
