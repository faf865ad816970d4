// saved_apply.h — an editor's saved settings record applied to a picture without showing the
// editor: the editor's window is made hidden, loaded with the record and the picture, made to
// carry its work out on the whole picture, and freed. The batch adjustments use them for every
// file after the first, the print layout to rebuild a slot's picture from its file.
//
// Each routine works on its own copy of the record and changes the picture in place. A record
// that asks for nothing leaves the picture untouched. A failure is told to the user once (the
// too-large message, or the editor's own); the routine then answers false and the picture holds
// whatever the editor had done so far, so the caller must not keep it as a result.
#pragma once

#include <functional>
#include <string>

#include "editing/colour/colour_settings.h"
#include "editing/crop/rotate_rules.h"
#include "editing/geometry/resize_settings.h"
#include "editing/geometry/shear_settings.h"
#include "editing/overlays/overlay_record.h"
#include "editing/sharpen/sharpen_settings.h"

class TPicture;
namespace controls {
class TxpStatusBar;
}

namespace editing {

// A status bar of the caller (may be nullptr): while a routine works, an empty first panel shows
// the routine's text ("Color Adjusting the photo..." ...); a panel with text of its own is left alone.
using TApplyStatusBar = controls::TxpStatusBar;

bool ApplyColorAdjustment(TPicture& picture, const TColorSettings& settings, TApplyStatusBar* status);
// The set's relative overlays are rescaled to this picture; `response` gets what the render
// reports (it is left as it was when the set holds no overlay).
bool ApplyTextOverlay(const std::string& startFolder, const std::string& fileName, TPicture& picture,
                      TApplyStatusBar* status, TAdjustTextResponse& response, const TAAdjustText& set);
bool ApplyRotation(TPicture& picture, const TRotateSettings& settings, TApplyStatusBar* status);
bool ApplySharpening(TPicture& picture, const TSharpenSettings& settings, TApplyStatusBar* status);
bool ApplyZoomResize(TPicture& picture, const TResizeSettings& settings, TApplyStatusBar* status);
bool ApplyShearEffects(TPicture& picture, const TShearSettings& settings, TApplyStatusBar* status);

// How many hidden editor windows the routines have made in this run (tests check that a record
// asking for nothing makes none where the routine says so).
int HiddenEditorWindowsMade();
// Called with the editor's class name when a routine starts its work on the picture (its status
// text shown); tests read the status there, or raise to make the editor fail. Empty in the program.
extern std::function<void(const std::string& editor)> HiddenEditorFaultSeam;

}  // namespace editing
