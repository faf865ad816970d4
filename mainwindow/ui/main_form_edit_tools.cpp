// main_form_edit_tools.cpp — the editing windows opened on the shown picture: crop, free rotation,
// red-eye removal, the colour adjustments, sharpening and the text and image overlays. Each runs through its
// slot (filled by the editing subsystem at start-up); an accepted edit changes the loaded picture in memory,
// records its edit kind and redraws.
#include <cstdlib>

#include "core/base/bitmap_helpers.h"
#include "core/desktop/display_metrics.h"
#include "core/files/edit_kinds.h"
#include "core/ui/question_dialog.h"
#include "mainwindow/model/tool_slots.h"
#include "mainwindow/ui/main_form.h"
#include "platform/vcl/forms/extctrls.h"

namespace mainwindow {

namespace {
constexpr std::uint8_t kEditAngle = 8, kEditCropping = 10, kEditRedEye = 11;
constexpr std::uint8_t kEditColor = 7, kEditSharpness = 9, kEditOverlay = 12;
// The smallest picture the overlay window takes, in both directions.
constexpr int kMinimumOverlaySide = 30;
}  // namespace

void TFZarnell1::RegisterEditingToolCommands() {
    const EditingToolSlots& tools = EditingTools();
    if (tools.CropPicture) Commands.Register(Command::Crop, [this] { MCropClick(); });
    if (tools.RotatePictureByAnyAngle)
        Commands.Register(Command::RotateByAnyAngle, [this] { Rotatesmallincrements1Click(); });
    if (tools.RemoveRedEye) Commands.Register(Command::RedEye, [this] { RedEyeGreenEyeReduction1Click(); });
    if (tools.AdjustColours) Commands.Register(Command::AdjustColors, [this] { SBAdjustColorsClick(); });
    if (tools.SharpenPicture) Commands.Register(Command::Sharpen, [this] { SBSharpClick(); });
    if (tools.AddOverlays)
        Commands.Register({
            {Command::TextBoxes, [this] { SBTextClick(); }},
            {Command::ImageOverlays, [this] { SBTextClick(); }},
        });
    if (tools.AdjustRawSettings)
        Commands.Register(Command::RawAdjustments, [this] { MRAWImageAdjustmentsClick(); });
}

void TFZarnell1::MCropClick() {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    const auto& crop = EditingTools().CropPicture;
    if (!crop || !picture.Graphic() || picture.Width() == 0) return;
    if (!crop(picture, Viewer.CurrentFile)) return;
    EditKinds.SetEditFlag(kEditCropping, true);
    RedrawTurnedPicture(true);
}

void TFZarnell1::Rotatesmallincrements1Click() {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    const auto& rotate = EditingTools().RotatePictureByAnyAngle;
    if (!rotate || !picture.Graphic() || picture.Width() == 0) return;
    int angle = 0;
    // A window closed with its turn applied marks the picture by that angle (back to 0 clears the
    // mark); a cancelled window leaves an earlier turn's mark in place, so the question before
    // leaving an edited picture still comes.
    if (rotate(picture, EditKinds.Angle != 0, angle)) EditKinds.SetEditFlag(kEditAngle, angle != 0);
    RedrawTurnedPicture(true);
}

void TFZarnell1::RedEyeGreenEyeReduction1Click() {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    const auto& fix = EditingTools().RemoveRedEye;
    if (!fix || !picture.Graphic() || picture.Width() == 0) return;
    if (!fix(picture, Viewer.CurrentFile)) return;
    EditKinds.SetEditFlag(kEditRedEye, true);
    RedrawTurnedPicture(true);
}

void TFZarnell1::SBAdjustColorsClick() {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    const auto& adjust = EditingTools().AdjustColours;
    if (!adjust || !picture.Graphic() || picture.Width() == 0) return;
    if (!core::ConvertPictureTo24Bit(picture)) {
        core::ShowImageTooLargeError();
        return;
    }
    if (!adjust(picture, Startup.CurrentFolder, EditKinds.Color != 0)) return;
    EditKinds.SetEditFlag(kEditColor, true);
    RedrawTurnedPicture(true);
}

void TFZarnell1::SBSharpClick() {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    const auto& sharpen = EditingTools().SharpenPicture;
    if (!sharpen || !picture.Graphic() || picture.Width() == 0) return;
    if (!sharpen(picture, EditKinds.Sharpness != 0)) return;
    EditKinds.SetEditFlag(kEditSharpness, true);
    RedrawTurnedPicture(true);
}

void TFZarnell1::SBTextClick() {
    PauseShow();
    TPicture& picture = ImageSourceLoaded->Picture();
    const auto& overlay = EditingTools().AddOverlays;
    if (!overlay || !picture.Graphic() || picture.Graphic()->Empty()) return;
    if (std::abs(picture.Width()) < kMinimumOverlaySide || std::abs(picture.Height()) < kMinimumOverlaySide) {
        core::AskMessageDlg("You can NOT add overlays to an image that has dimensions less than 30 by 30.",
                            core::mtWarning, core::mbOK);
        return;
    }
    if (!overlay(picture, Startup.CurrentFolder, Viewer.CurrentFile)) return;
    EditKinds.SetEditFlag(kEditOverlay, true);
    RedrawTurnedPicture(true);
}

}  // namespace mainwindow
