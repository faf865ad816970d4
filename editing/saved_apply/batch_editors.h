// batch_editors.h — the editor windows as the batch adjustments show them on the first file:
// each is shown modally on the working picture, changes it when the user accepts, and hands the
// accepted settings back as the record the later files get. A window closed any other way leaves
// a record that asks for nothing.
#pragma once

#include <string>

#include "editing/colour/colour_settings.h"
#include "editing/crop/rotate_rules.h"
#include "editing/geometry/resize_settings.h"
#include "editing/geometry/shear_settings.h"
#include "editing/overlays/overlay_record.h"
#include "editing/sharpen/sharpen_settings.h"

class TPicture;

namespace editing {

// Each answers false when the step failed on this picture (the user was told); the picture may
// then be half made.

// "Color Adjustments" on the whole image only: "Accept " copies its result onto the picture.
bool EditColourForBatch(TPicture& picture, TColorSettings& record);
// "Rotate by ANY Angle": "Apply" turns the picture; any other close gives angle 0.
bool EditRotationForBatch(TPicture& picture, TRotateSettings& record);
// "Sharpening / Smoothing Effects": "&Accept" filters the picture; any other close switches the
// record's adjustments off.
bool EditSharpeningForBatch(TPicture& picture, TSharpenSettings& record);
// "Select ZOOMing options" in batch mode (one "Dimension:" for the longest side, 640 to start);
// OK resizes the picture with the settings read back.
bool EditResizeForBatch(TPicture& picture, TResizeSettings& record);
// "Text & Image Overlays" in batch mode on the file of `fileName` in `folder`, started from the
// run's set; OK draws them onto the picture and reads the set and the reply back.
bool EditOverlaysForBatch(TPicture& picture, const std::string& folder, const std::string& fileName,
                          TAAdjustText& set, TAdjustTextResponse& reply);
// The 3D / shear window: "Apply" renders into the picture; OK reads the settings back.
bool EditShearForBatch(TPicture& picture, TShearSettings& record);

}  // namespace editing
