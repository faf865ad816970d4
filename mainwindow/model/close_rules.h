// close_rules.h — the decisions of closing the main window that need no window: whether a close
// is refused for now, and the window's part of the settings record.
#pragma once

namespace mainwindow {

// A close is refused while the start-up runs or a file is being shown; it is turned into a
// stop request (and, during a show, comes again when the show ends).
inline bool CloseRefusedNow(bool startupInProgress, int showBusy) {
    return startupInProgress || showBusy > 0;
}
// The window's fields of [General]: style 1 maximised, 2 otherwise, with the window's size.
struct ClosingWindowRecord {
    int windowStyle = 2;
    int width = 0;
    int height = 0;
    bool operator==(const ClosingWindowRecord&) const = default;
};
inline ClosingWindowRecord WindowRecordForClose(bool maximised, int width, int height) {
    return {maximised ? 1 : 2, width, height};
}

}  // namespace mainwindow
