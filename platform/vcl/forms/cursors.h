// cursors.h — the screen's cursor table: cursor numbers a program adds (its own cursors, such as
// the thumbnail list's hands and check mark) mapped to Qt cursors. A number without an entry is
// one of the class library's own cursors (QtCursorShape).
#pragma once

#include <QCursor>

#include "platform/vcl/forms/controls.h"

// Adds or replaces the cursor of a number.
void SetScreenCursor(TCursor id, const QCursor& cursor);
// Whether the table holds the number.
bool HasScreenCursor(TCursor id);
// The cursor shown for a number: the table's entry, else the class library's shape.
QCursor QtCursorOf(TCursor id);
