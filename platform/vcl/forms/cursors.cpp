// cursors.cpp — the screen's cursor table.
#include "platform/vcl/forms/cursors.h"

#include <map>

namespace {

// Keeps one process-wide map from cursor number to Qt cursor, built on the first call, so that
// registering works even during another file's static initialisation.
std::map<TCursor, QCursor>& Table() {
    static std::map<TCursor, QCursor> table;
    return table;
}

}  // namespace

void SetScreenCursor(TCursor id, const QCursor& cursor) {
    Table()[id] = cursor;
}

bool HasScreenCursor(TCursor id) {
    return Table().count(id) != 0;
}

QCursor QtCursorOf(TCursor id) {
    const auto it = Table().find(id);
    return it != Table().end() ? it->second : QCursor(QtCursorShape(id));
}
