// contact_window_rules.cpp — the contact-sheet window's preview geometry, hit test, reordering
// and deferred requests.
#include "publishing/contact/contact_window_rules.h"

#include <algorithm>
#include <cmath>

#include "core/base/text_helpers.h"

namespace publishing {

namespace {
// Works out the preview from a finished ContactLayout without drawing. FitContactPreview gives the
// frame and scales, ContactPreviewCells turns them into one rectangle per cell position, and
// ContactCellAt searches that list, so an index in it must stay equal to the cell position. The
// entry found there can be moved with MoveContactEntry. ContactRequests stands apart from the
// geometry: it counts running jobs and holds back recounts and refreshes until they end.
int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace

ContactPreviewFrame FitContactPreview(const ContactLayout& l, int panelWidth, int panelHeight) {
    ContactPreviewFrame f;
    panelWidth = std::max(panelWidth, 1);
    panelHeight = std::max(panelHeight, 1);
    // The width in row units gives the page its physical proportions when the two resolutions
    // differ.
    const double pageW = std::max(l.PageWidthInRowUnits, 1);
    const double pageH = std::max(l.PageHeight, 1);
    int w = panelWidth, h = panelHeight;
    // The side that fills the panel is kept and the other follows. A 4960 x 7015 page in a 400 x
    // 400 panel keeps the height and gets a width of 283.
    if (pageW / pageH > static_cast<double>(panelWidth) / panelHeight)
        h = std::max(1, Round(panelWidth * pageH / pageW));
    else
        w = std::max(1, Round(panelHeight * pageW / pageH));
    const int left = (panelWidth - w) / 2, top = (panelHeight - h) / 2;
    f.Rect = TRect(left, top, left + w, top + h);
    // Divides by the rounded size, so that the page edge falls on the frame edge.
    f.ScaleX = pageW / w;
    f.ScaleY = pageH / h;
    return f;
}

int ContactRowsPerPage(const ContactLayout& l) {
    const int R = std::max(l.RowHeight, 1);
    // Room left for row starts after the first. With 7015 - 1119 - 300 = 5596, 5596 / 1119 + 1
    // gives 6 rows. Negative room still means one row, as the page flow places a first row
    // regardless.
    const int room = l.PageHeight - R - l.HeaderHeight;
    return room < 0 ? 1 : room / R + 1;
}

int ContactCellsPerPage(const ContactLayout& l) {
    return ContactRowsPerPage(l) * std::max(l.Columns, 1);
}

std::vector<TRect> ContactPreviewCells(const ContactLayout& l, const ContactPreviewFrame& f, int startPage,
                                       bool allPositions) {
    const int rows = ContactRowsPerPage(l), columns = std::max(l.Columns, 1);
    // Sized for the full page, so unfilled positions keep an empty rectangle and later indexes do
    // not shift.
    std::vector<TRect> cells(static_cast<std::size_t>(rows * columns));
    const bool lastPage = startPage >= l.Pages;
    const int filled = allPositions || !lastPage ? rows * columns : std::max(l.CellsOnLastPage, 0);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int position = row * columns + column;
            if (position >= filled || (l.Pages == 0 && !allPositions)) continue;
            // Cell width and gap must both be in row units here, since ScaleX is derived from
            // PageWidthInRowUnits.
            cells[static_cast<std::size_t>(position)] = ContactCellRect({.column = column,
                                                                         .row = row,
                                                                         .scaleY = f.ScaleY,
                                                                         .scaleX = f.ScaleX,
                                                                         .headerHeight = l.HeaderHeight,
                                                                         .gapInRowUnits = l.GapInRowUnits,
                                                                         .pictureHeight = l.PictureHeight,
                                                                         .rowHeight = l.RowHeight,
                                                                         .cellWidth = l.CellWidth});
        }
    return cells;
}

bool ContactCellAt(const std::vector<TRect>& cellRects, int x, int y, const ContactPageOrder& page,
                   ContactHit& hit) {
    const int startPage = page.startPage, cellsPerPage = page.cellsPerPage;
    const std::vector<int>& order = page.order;
    const std::vector<bool>& tagged = page.tagged;
    const bool taggedOnly = page.taggedOnly;
    // Reset first, so a false return leaves -1 in the fields instead of an earlier hit.
    hit = {};
    int position = -1;
    for (std::size_t i = 0; i < cellRects.size(); ++i) {
        const TRect& r = cellRects[i];
        // The edges count as inside, so an empty rectangle could otherwise match a point on its
        // corner.
        if (r.Width() <= 0 || r.Height() <= 0) continue;
        if (x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom) {
            position = static_cast<int>(i);
            break;
        }
    }
    if (position < 0) return false;
    // Widened before multiplying so that a large page number cannot overflow int. Page 2 with 18
    // cells a page and position 4 gives 22.
    const long long wanted = static_cast<long long>(std::max(startPage, 1) - 1) * cellsPerPage + position;
    int at = -1;
    if (!taggedOnly) {
        if (wanted < static_cast<long long>(order.size())) at = static_cast<int>(wanted);
    } else {
        long long seen = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int entry = order[i];
            if (entry < 0 || entry >= static_cast<int>(tagged.size()) || !tagged[entry]) continue;
            // `seen` counts tagged entries only. With order 9, 8, 3, 2, 1 and 9, 3 and 1 tagged, a
            // wanted value of 1 stops at index 2, entry 3.
            if (seen++ == wanted) {
                at = static_cast<int>(i);
                break;
            }
        }
    }
    if (at < 0) return false;
    hit.CellPosition = position;
    hit.OrderPosition = at;
    hit.Entry = order[static_cast<std::size_t>(at)];
    return true;
}

bool MoveContactEntry(std::vector<int>& order, int from, int to) {
    const int n = static_cast<int>(order.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return false;
    // Moving 1 to 3 turns 0 1 2 3 4 into 0 2 3 1 4; moving 3 to 1 gives 0 3 1 2 4. Equal positions
    // change nothing but still return true.
    if (from < to)
        std::rotate(order.begin() + from, order.begin() + from + 1, order.begin() + to + 1);
    else if (from > to)
        std::rotate(order.begin() + to, order.begin() + from, order.begin() + from + 1);
    return true;
}

bool ContactLayoutChanged(const ContactLayout& a, const ContactLayout& b) {
    // Columns and header height count only through the cells per page they lead to.
    return ContactCellsPerPage(a) != ContactCellsPerPage(b) || a.CellsOnLastPage != b.CellsOnLastPage ||
           a.PageWidth != b.PageWidth || a.PageHeight != b.PageHeight || a.MaxRows != b.MaxRows ||
           a.CellWidth != b.CellWidth || a.RowHeight != b.RowHeight || a.PictureHeight != b.PictureHeight;
}

std::string ContactCellHint(const std::string& fileName) {
    return core::ProperCase(fileName) +
           "\r\rYou can drag these files around to reposition them.\r\rNOTE: You can drop onto OTHER "
           "programs like the File Explorer or Outlook etc...\r\rHINT: You can also Double-Click them to "
           "open up a separate preview window.";
}

int ClampContactStartPage(int value, int pages) {
    // The upper bound is raised to 1 because std::clamp requires it not to lie below the lower
    // one.
    return std::clamp(value, 1, std::max(pages, 1));
}

bool ContactRequests::RecountNow() {
    if (!Busy()) return true;
    // A flag, not a counter: several requests during one run are served by a single recount.
    recountDue_ = true;
    return false;
}

bool ContactRequests::RefreshNow() {
    if (!Busy()) return true;
    refreshDue_ = true;
    return false;
}

ContactRequests::Due ContactRequests::TakeDue() {
    Due due;
    // While a run is still busy the marks stay set for a later tick.
    if (Busy()) return due;
    due.Recount = recountDue_;
    due.Refresh = refreshDue_;
    recountDue_ = refreshDue_ = false;
    return due;
}

}  // namespace publishing
