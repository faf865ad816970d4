// contact_window_rules.h — what the contact-sheet window decides without drawing: where the
// previewed page sits in its panel and its scale, the cells of the previewed page, the hit test
// from a preview point to an entry of the order, moving an entry inside the order, when a new
// count resets the preview, the cell hint, the starting-page clamp, and the requests that wait
// while a run is busy.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/graphics/geometry.h"
#include "publishing/contact/contact_layout.h"

namespace publishing {

// The previewed page: the largest rectangle of the page's aspect (page width in row units x
// page height) inside the panel, centred, and page pixels per preview pixel (x in row units).
struct ContactPreviewFrame {
    TRect Rect;
    double ScaleX = 1, ScaleY = 1;
};
ContactPreviewFrame FitContactPreview(const ContactLayout& layout, int panelWidth, int panelHeight);

// The rows the page flow puts on a page (the rows asked for, or more when the cells were shrunk
// to fit across), and the cells of a page.
int ContactRowsPerPage(const ContactLayout& layout);
int ContactCellsPerPage(const ContactLayout& layout);

// The preview rectangle of every cell position of the page `startPage` (row by row), empty for
// the positions that hold no file: on the last page only the cells it fills are given, unless
// allPositions.
std::vector<TRect> ContactPreviewCells(const ContactLayout& layout, const ContactPreviewFrame& frame,
                                       int startPage, bool allPositions);

// The cell under a preview point.
struct ContactHit {
    int CellPosition = -1;   // on the previewed page, from 0
    int OrderPosition = -1;  // index into the order
    int Entry = -1;          // index into the file list
};
// The cell whose rectangle holds the point (edges included). Its order position is
// (startPage - 1) x cellsPerPage + the cell position; with taggedOnly the order is walked
// counting only the tagged entries, and the order position is that entry's place in the order.
// False outside every cell and past the end of the order.
struct ContactPageOrder {
    int startPage = 1;
    int cellsPerPage = 0;
    const std::vector<int>& order;
    const std::vector<bool>& tagged;
    bool taggedOnly = false;
};
bool ContactCellAt(const std::vector<TRect>& cellRects, int x, int y, const ContactPageOrder& page,
                   ContactHit& hit);

// Moves the order's entry at `from` to `to`, the entries between shifting one place towards the
// gap. False (nothing changed) when either lies outside the order.
bool MoveContactEntry(std::vector<int>& order, int from, int to);

// True when a new count asks for a fresh preview: the cells per page, the cells on the last
// page, the page size, the maximum rows, the cell width, row height or picture height changed.
bool ContactLayoutChanged(const ContactLayout& before, const ContactLayout& after);

// The hint over a cell of the preview: the file name in proper case and what may be done.
std::string ContactCellHint(const std::string& fileName);

// The starting page within 1 .. pages (1 when there are none).
int ClampContactStartPage(int value, int pages);

// The requests a contact-sheet window gets while a run (count, preview, print or save) is busy
// wait here until the run ends; its timer serves them then, the recount first.
class ContactRequests {
public:
    bool Busy() const { return busy_ > 0; }
    void BeginRun() { ++busy_; }
    void EndRun() {
        if (busy_ > 0) --busy_;
    }
    // True when the request may run now; otherwise it is marked due.
    bool RecountNow();
    bool RefreshNow();
    bool AnyDue() const { return recountDue_ || refreshDue_; }
    // The timer's tick: nothing while still busy; otherwise the due requests, cleared.
    struct Due {
        bool Recount = false, Refresh = false;
    };
    Due TakeDue();

private:
    int busy_ = 0;
    bool recountDue_ = false, refreshDue_ = false;
};

}  // namespace publishing
