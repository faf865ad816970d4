// list_cursors.h — the seven cursors of the thumbnail lists, drawn at start and added to the
// screen's cursor table: the list shows the open hand over a thumbnail and the check mark over a
// check box; the others are for the windows that own lists.
#pragma once

#include "platform/vcl/forms/controls.h"

namespace browser {

inline constexpr TCursor crLVCHandOpen = 16385;
inline constexpr TCursor crLVCHandClosed = 16386;
inline constexpr TCursor crLVCCheck = 16387;
inline constexpr TCursor crLVCMagnify = 16388;
inline constexpr TCursor crLVCNextPrev = 16389;
inline constexpr TCursor crLVCNotes = 16390;
inline constexpr TCursor crLVCTack = 16391;

// Adds the seven cursors to the screen's table (once; later calls do nothing).
void LoadListCursors();

}  // namespace browser
