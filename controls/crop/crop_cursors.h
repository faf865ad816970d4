// crop_cursors.h — the two hand cursors of the crop control, crCropHandOpen ($4101) and
// crCropHandClosed ($4102), drawn here and registered by number, and a helper that gives a
// widget a cursor by its class-library number whether it is one of these or a standard one.
#pragma once

#include <QCursor>

#include "platform/vcl/forms/controls.h"

class QWidget;

namespace controls {

inline constexpr TCursor crCropHandOpen = 0x4101;
inline constexpr TCursor crCropHandClosed = 0x4102;

// Registers both cursors (every new crop control calls it; a second call changes nothing).
void RegisterCropCursors();
// The registered cursor of that number; nullptr for a number not registered here.
const QCursor* FindCropCursor(TCursor cursor);
// Sets the widget's cursor: a registered crop cursor, or the standard shape of the number.
void ApplyCursor(QWidget* widget, TCursor cursor);

}  // namespace controls
