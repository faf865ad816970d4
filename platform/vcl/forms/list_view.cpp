// list_view.cpp — TListView over a QListView. The item geometry is our own grid (Grid below):
// every rectangle, hit test, scroll range and key move is computed from the item count, the
// cell size and the control's size, so it is exact and the same whether the control is shown
// or not. QListView's own layout is never run; the model holds only the count.
#include "platform/vcl/forms/comctrls.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>
#include <exception>
#include <utility>
#include <vector>

namespace {

// C++ division rounds toward zero, which would put pixels just left of the origin into column 0.
// This rounds down instead: for -1 / 58 the quotient 0 has a remainder and the signs differ, so
// the result is -1. b must not be zero; the grid keeps its cell sizes at 1 or more.
int FloorDiv(int a, int b) {
    int q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

// Pins values outside int's range to the nearest limit instead of letting them wrap. Offsets in a
// very long list are computed in 64 bits and come through here before they reach rectangles or
// scroll bars.
int ToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Rows as inclusive spans [first, last], sorted and disjoint.
using Spans = std::vector<std::pair<int, int>>;

// Sorts the spans and merges those that overlap or touch, which Subtract and the first-row lookups
// rely on. For example {5,7}, {1,3}, {4,4} becomes {1,3}, {4,4}, {5,7} after sorting; 4 follows 3
// directly, giving {1,4}, and 5 follows 4, giving {1,7}.
Spans Normalized(Spans s) {
    std::sort(s.begin(), s.end());
    Spans out;
    for (const auto& [a, b] : s) {
        // Widened to 64 bits so that adding 1 to a span ending at INT_MAX cannot overflow.
        if (!out.empty() && static_cast<long long>(a) <= static_cast<long long>(out.back().second) + 1)
            out.back().second = std::max(out.back().second, b);
        else
            out.push_back({a, b});
    }
    return out;
}

// Reduces a Qt selection to rows. Qt may hold it as many ranges in no particular order, so the
// result is normalized before anything is compared or counted.
Spans SpansOf(const QItemSelection& selection) {
    Spans s;
    for (const QItemSelectionRange& r : selection)
        if (r.isValid()) s.push_back({r.top(), r.bottom()});
    return Normalized(std::move(s));
}

Spans Unite(const Spans& a, const Spans& b) {
    Spans s = a;
    s.insert(s.end(), b.begin(), b.end());
    return Normalized(std::move(s));
}

// Cuts b's rows out of a; both must already be normalized, as the scan only moves forward. For
// {0,9} minus {3,4} and {8,12}: the first cut leaves {0,2} and moves from to 5, the second leaves
// {5,7} and moves from to 13, which is past 9, so nothing more is added.
Spans Subtract(const Spans& a, const Spans& b) {
    Spans out;
    std::size_t j = 0;
    for (const auto& [lo, hi] : a) {
        while (j < b.size() && b[j].second < lo) ++j;
        long long from = lo;
        // k walks ahead while j stays put, because one span of b can reach into the next span of a
        // as well and must be seen again there.
        for (std::size_t k = j; k < b.size() && b[k].first <= hi; ++k) {
            if (b[k].first > from) out.push_back({static_cast<int>(from), b[k].first - 1});
            from = std::max<long long>(from, static_cast<long long>(b[k].second) + 1);
        }
        if (from <= hi) out.push_back({static_cast<int>(from), hi});
    }
    return out;
}

// Spans are inclusive, hence the + 1: {3,3} is one row. The difference is widened to 64 bits
// before it is added up.
long long CountOf(const Spans& s) {
    long long n = 0;
    for (const auto& [a, b] : s) n += static_cast<long long>(b) - a + 1;
    return n;
}

int FirstOf(const Spans& s) {
    return s.empty() ? -1 : s.front().first;
}

// The part of an item's cell that a display code names (any coordinates).
TRect PartOfCell(const TRect& cell, bool icons, TSize icon, TDisplayCode code) {
    if (!icons) {
        // The one-a-line styles have no icon, so its rectangle has no width but keeps the row's
        // left edge and height.
        if (code == drIcon) return Rect(cell.Left, cell.Top, cell.Left, cell.Bottom);
        return cell;
    }
    // Centres the icon in the cell: in a 58 pixel wide cell a 32 pixel icon starts 13 pixels in.
    const TRect iconRect = Bounds(cell.Left + (cell.Width() - icon.cx) / 2, cell.Top, icon.cx, icon.cy);
    // The label takes what the icon leaves below it. With an icon as tall as the cell or taller,
    // the min keeps the top from passing the bottom, so the label is empty rather than inverted.
    const TRect label = Rect(cell.Left, std::min(cell.Top + icon.cy, cell.Bottom), cell.Right, cell.Bottom);
    switch (code) {
        case drIcon:
            return iconRect;
        case drLabel:
            return label;
        case drSelectBounds: {
            // Without room for a label the selection bounds are the icon alone.
            if (label.IsEmpty()) return iconRect;
            TRect u;
            UnionRect(u, iconRect, label);
            return u;
        }
        case drBounds:
        default:
            return cell;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The grid the items lie on, in view coordinates. Items follow each other along rows
// (rowMajor: iaTop, and the one-a-line styles) or down columns (iaLeft).

struct TListView::Grid {
    // cellW, cellH and perLine start at 1, and Fit never sets them lower, because they are used as
    // divisors throughout.
    int count = 0;
    int cellW = 1;
    int cellH = 1;
    bool icons = true;
    bool rowMajor = true;
    int perLine = 1;  // items in one row (rowMajor) or one column
    int lines = 0;    // rows (rowMajor) or columns in use
    int clientW = 0;
    int clientH = 0;
    bool vbar = false;
    bool hbar = false;
    // Kept in 64 bits, since item count times cell size can exceed an int; callers narrow the
    // result with ToInt.
    long long contentW = 0;
    long long contentH = 0;

    // A rectangle of cells, all of them holding items.
    struct Block {
        // Both ends are included, columns c0 to c1 and rows r0 to r1.
        int c0, c1, r0, r1;
    };

    // A single line that is not full counts just its items: three items with room for five give
    // three columns, so the content is no wider than needed.
    int Cols() const { return rowMajor ? std::min(count, perLine) : lines; }
    int Rows() const { return rowMajor ? lines : std::min(count, perLine); }
    TPoint CellOf(int index) const {
        // With perLine 3, item 7 lies at column 1, row 2 when items run along rows, and at column
        // 2, row 1 when they run down columns.
        return rowMajor ? TPoint(index % perLine, index / perLine) : TPoint(index / perLine, index % perLine);
    }
    int LineOf(int index) const { return index / perLine; }
    // The reverse of CellOf, giving -1 for a cell that holds no item, so hit tests and key moves
    // can pass any position.
    int IndexAt(int col, int row) const {
        if (col < 0 || row < 0) return -1;
        long long i;
        if (rowMajor) {
            // Without this check a column past the end of a row would name an item of the next
            // row: with perLine 3, column 3 of row 0 would give item 3.
            if (col >= perLine) return -1;
            i = static_cast<long long>(row) * perLine + col;
        } else {
            if (row >= perLine) return -1;
            i = static_cast<long long>(col) * perLine + row;
        }
        // Rejects the empty cells after the last item and the lines below it.
        return i < count ? static_cast<int>(i) : -1;
    }
    TRect Cell(int index) const {
        const TPoint c = CellOf(index);
        // Multiplied in 64 bits first, then pinned to int, so far items of a huge list do not get
        // wrapped coordinates.
        return Bounds(ToInt(static_cast<long long>(c.X) * cellW), ToInt(static_cast<long long>(c.Y) * cellH),
                      cellW, cellH);
    }
    // The cells holding items: the full lines, then the last, partial one.
    int Blocks(Block out[2]) const {
        if (count == 0) return 0;
        // Splits the grid into at most two full rectangles, so callers can clip against them
        // without testing single cells. Seven items with perLine 3 in row order give columns 0 to
        // 2 of rows 0 to 1, then column 0 of row 2.
        const int full = count / perLine;
        const int rest = count % perLine;
        int n = 0;
        if (rowMajor) {
            if (full > 0) out[n++] = {0, perLine - 1, 0, full - 1};
            if (rest > 0) out[n++] = {0, rest - 1, full, full};
        } else {
            if (full > 0) out[n++] = {0, full - 1, 0, perLine - 1};
            if (rest > 0) out[n++] = {full, full, 0, rest - 1};
        }
        return n;
    }
    // The cell columns and rows a view rectangle (inclusive pixel edges) touches.
    Block CellsOf(int left, int top, int right, int bottom) const {
        // The result may name negative cells or cells beyond the items; callers intersect it with
        // the blocks before using it.
        return {FloorDiv(left, cellW), FloorDiv(right, cellW), FloorDiv(top, cellH), FloorDiv(bottom, cellH)};
    }
    static bool Intersect(const Block& a, const Block& b, Block& out) {
        // out is written even when nothing overlaps, so it is meaningful only if the function
        // returns true.
        out = {std::max(a.c0, b.c0), std::min(a.c1, b.c1), std::max(a.r0, b.r0), std::min(a.r1, b.r1)};
        return out.c0 <= out.c1 && out.r0 <= out.r1;
    }
    // The items whose cells meet the view rectangle, in index order.
    template <class F>
    void ForEachIn(const Block& area, F&& f) const {
        // The blocks come in index order and the inner loop runs along a line, so f sees ascending
        // indexes. The paint code depends on this when it takes the first and last row it
        // collected.
        Block blocks[2];
        const int n = Blocks(blocks);
        for (int b = 0; b < n; ++b) {
            Block x;
            if (!Intersect(blocks[b], area, x)) continue;
            if (rowMajor) {
                for (int r = x.r0; r <= x.r1; ++r)
                    for (int c = x.c0; c <= x.c1; ++c) f(IndexAt(c, r));
            } else {
                for (int c = x.c0; c <= x.c1; ++c)
                    for (int r = x.r0; r <= x.r1; ++r) f(IndexAt(c, r));
            }
        }
    }
    // Lays `count` items out in a control whose area without scroll bars is `full`.
    void Fit(int count, bool icons, bool rowMajor, TSize spacing, int lineHeight, QSize full, int vbarWidth,
             int hbarHeight);
    // The lowest and highest index among the items whose cells meet the area, or (-1, -1).
    std::pair<int, int> SpanIn(const Block& area) const {
        int first = -1, last = -1;
        Block blocks[2];
        const int n = Blocks(blocks);
        for (int b = 0; b < n; ++b) {
            Block x;
            if (!Intersect(blocks[b], area, x)) continue;
            // Indexes grow with both column and row, so the opposite corners of the overlap hold
            // its lowest and highest item. Items between the two may still lie outside the area.
            const int lo = IndexAt(x.c0, x.r0);
            const int hi = IndexAt(x.c1, x.r1);
            if (first < 0 || lo < first) first = lo;
            last = std::max(last, hi);
        }
        return {first, last};
    }
};

// A scroll bar is shown when the items do not fit without it, and only then (the view's
// policies follow the result), so Qt's viewport ends up exactly the client size found here.
void TListView::Grid::Fit(int count, bool icons, bool rowMajor, TSize spacing, int lineHeight, QSize full,
                          int vbarWidth, int hbarHeight) {
    // The parameters hide members of the same names, so the members are written through g.
    Grid& g = *this;
    g.count = std::max(0, count);
    g.icons = icons;
    // The one-a-line styles run downward whatever the arrangement says: with one item per row, row
    // order gives exactly that.
    g.rowMajor = !icons || rowMajor;
    // Computes the layout for one trial client size; the loop below repeats it as scroll bars take
    // away room.
    auto fit = [&](int cw, int ch) {
        g.clientW = std::max(0, cw);
        g.clientH = std::max(0, ch);
        if (!icons) {
            g.cellW = std::max(1, g.clientW);
            g.cellH = std::max(1, lineHeight);
            g.perLine = 1;
        } else {
            g.cellW = std::max(1, spacing.cx);
            g.cellH = std::max(1, spacing.cy);
            // Counts the whole cells that fit, but at least one, so a control narrower than a cell
            // still gets a line and later divisions stay valid.
            g.perLine = g.rowMajor ? std::max(1, g.clientW / g.cellW) : std::max(1, g.clientH / g.cellH);
        }
        // Rounds up to whole lines: seven items at three a line give 6 / 3 + 1 = 3. Zero items are
        // handled apart because the formula would give one line for them.
        g.lines = g.count == 0 ? 0 : (g.count - 1) / g.perLine + 1;
        // One item a line: the lines are as wide as the client area, never wider.
        g.contentW = !icons ? (g.count > 0 ? g.clientW : 0) : static_cast<long long>(g.Cols()) * g.cellW;
        g.contentH = static_cast<long long>(g.Rows()) * g.cellH;
    };
    // Adding one bar can make the other necessary, so the layout is tried again until neither
    // changes. Bars are never taken away within the loop, which means it ends after three passes
    // at most. Ten rows of 18 pixels in a height of 100 need 180, so the second pass adds the
    // vertical bar and narrows the rows with it.
    bool v = false, h = false;
    for (;;) {
        fit(full.width() - (v ? vbarWidth : 0), full.height() - (h ? hbarHeight : 0));
        // A smaller client area never lets the items need less room, so bars only get added.
        const bool nv = v || g.contentH > g.clientH;
        const bool nh = h || g.contentW > g.clientW;
        if (nv == v && nh == h) break;
        v = nv;
        h = nh;
    }
    g.vbar = v;
    g.hbar = h;
}

// ---------------------------------------------------------------------------
// The model: only a count. Captions and check states come from OnData when Qt asks.

class TListView::Model : public QAbstractListModel {
public:
    explicit Model(TListView& owner) : owner_(owner) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The list is flat, so any valid parent has no children.
        return parent.isValid() ? 0 : count_;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Stale or invalid indexes get an empty value without asking OnData.
        if (!index.isValid() || index.row() >= count_) return {};
        // The check role is answered only while check boxes are on; otherwise Qt sees an item
        // without a check state.
        const bool check = role == Qt::CheckStateRole && owner_.checkBoxes_;
        if (role != Qt::DisplayRole && role != Qt::EditRole && !check) return {};
        // Nothing is cached: every query builds a temporary item and has FillItem ask the owner
        // for it, so a change in the owner's data shows at the next query.
        TListItem item(&owner_, index.row());
        owner_.FillItem(item);
        if (check) return static_cast<int>(item.Checked ? Qt::Checked : Qt::Unchecked);
        return QString::fromStdString(item.Caption);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        // Qt opens an editor only on items flagged editable, so this flag works together with the
        // edit triggers set in SetReadOnly.
        if (!owner_.readOnly_) f |= Qt::ItemIsEditable;
        return f;
    }

    int Count() const { return count_; }
    // Rows come and go at the end; the selection model keeps what lies before.
    void SetCount(int n) {
        // Qt needs the begin call before the count changes and the end call after it, with the
        // affected rows inclusive: going from 5 to 3 removes rows 3 to 4. Setting the same count
        // sends no signal.
        if (n < count_) {
            beginRemoveRows(QModelIndex(), n, count_ - 1);
            count_ = n;
            endRemoveRows();
        } else if (n > count_) {
            beginInsertRows(QModelIndex(), count_, n - 1);
            count_ = n;
            endInsertRows();
        }
    }

private:
    TListView& owner_;
    int count_ = 0;
};

// ---------------------------------------------------------------------------
// The selection model asks OnChanging before it changes anything.

class TListView::SelectionModel : public QItemSelectionModel {
public:
    SelectionModel(TListView& owner, QAbstractItemModel* model) : QItemSelectionModel(model), owner_(owner) {}

    using QItemSelectionModel::select;
    // Both mouse and program changes arrive here, including Qt's single-index overload, which
    // wraps its index in a selection. The outcome is worked out in advance so that OnChanging can
    // refuse it while nothing has changed yet. quiet_ skips the question.
    void select(const QItemSelection& items, QItemSelectionModel::SelectionFlags command) override {
        if (command != NoUpdate && owner_.OnChanging && !owner_.quiet_) {
            // What the command will make of the selection (a drag's Current part is replaced
            // together with a Clear, which this handles exactly).
            const Spans before = SpansOf(selection());
            const Spans given = SpansOf(items);
            Spans after = (command & Clear) ? Spans{} : before;
            // Toggle keeps the rows found in just one of the two sets: with {1,3} selected and
            // {3,5} given, the result is {1,2} and {4,5}.
            if (command & Select)
                after = Unite(after, given);
            else if (command & Deselect)
                after = Subtract(after, given);
            else if (command & Toggle)
                after = Unite(Subtract(after, given), Subtract(given, after));
            // Rows that go and rows that come are asked about separately, and either refusal drops
            // the whole command. Replacing row 2 by row 4 asks about losing 2, then about gaining
            // 4; if 4 is refused, 2 stays selected.
            const Spans lost = Subtract(before, after);
            const Spans gained = Subtract(after, before);
            if (!owner_.AllowChange(FirstOf(lost), CountOf(lost))) return;
            if (!owner_.AllowChange(FirstOf(gained), CountOf(gained))) return;
        }
        QItemSelectionModel::select(items, command);
    }
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
        // A refused focus also drops the selection command that came with it, since the base class
        // is never called. Setting the index that is already current is not asked about.
        if (index != currentIndex() && !AllowFocus(index)) return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }
    void clearCurrentIndex() override {
        if (currentIndex().isValid() && !AllowFocus(QModelIndex())) return;
        QItemSelectionModel::clearCurrentIndex();
    }

private:
    // The item that gains the focus names the change; without one, the item that loses it.
    bool AllowFocus(const QModelIndex& next) {
        if (!owner_.OnChanging || owner_.quiet_) return true;
        // Moving from row 2 to row 5 reports 5, while clearing the focus reports 2. With neither,
        // the row is -1 and the change passes unasked.
        const int row = next.isValid() ? next.row() : currentIndex().row();
        return row < 0 || owner_.AllowChange(row, 1);
    }
    TListView& owner_;
};

// ---------------------------------------------------------------------------
// The Qt view: QListView's properties and input handling, our geometry and painting.

class TListView::View : public QListView {
public:
    // Sets fixed properties of the view only; owner_ is still null here, so Qt calls made during
    // construction find the overrides idle.
    explicit View(QWidget* parent) : QListView(parent) {
        setFrameShape(QFrame::NoFrame);  // the viewport is the control's client area
        setViewMode(QListView::ListMode);
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setLayoutMode(QListView::SinglePass);
        setUniformItemSizes(true);
        setSelectionRectVisible(true);  // drags from empty space select (we draw the band)
        // Per-pixel scrolling makes the scroll bar values pixel offsets, which is what the grid
        // arithmetic and ViewOrigin take them for.
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Scrolling happens when the program asks or the keyboard moves the focus, never by
        // itself after a click.
        setAutoScroll(false);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::SingleSelection);
        viewport()->setMouseTracking(true);
    }

    TListView* Owner() const { return owner_; }
    // Until Attach (the control is still being built) and after Detach (it is going) the view
    // does nothing of its own.
    void Attach(TListView& owner) { owner_ = &owner; }
    void Detach() { owner_ = nullptr; }

    void Relayout() {
        // Scroll bars are brought up to date first, so the repaint uses their new ranges and
        // offsets.
        updateGeometries();
        viewport()->update();
    }
    void UpdateRect(const QRect& r) { viewport()->update(r); }

    // ---- Geometry ----
    QRect visualRect(const QModelIndex& index) const override {
        // ItemRect already subtracts the scroll position, giving the viewport coordinates Qt
        // expects here.
        if (!owner_ || !index.isValid()) return {};
        return ToQRect(owner_->ItemRect(index.row(), drBounds));
    }
    QModelIndex indexAt(const QPoint& p) const override {
        if (!owner_) return {};
        const int row = owner_->GetItemAt(p.x(), p.y());
        return row < 0 ? QModelIndex() : model()->index(row, 0);
    }
    void scrollTo(const QModelIndex& index, ScrollHint hint) override {
        if (!owner_ || !index.isValid()) return;
        // Making an item visible may scroll on both axes, and MakeVisible has that logic. The
        // other hints place the item along the scrolling direction alone.
        if (hint == EnsureVisible) {
            owner_->MakeVisible(index.row(), false);
            return;
        }
        const Grid g = owner_->Layout();
        const TRect r = g.Cell(index.row());
        // Returns the scroll value for the wanted placing. To centre a cell from 100 to 118 in an
        // extent of 60: 100 - (60 - 18) / 2 = 79, leaving 21 pixels on each side. The scroll bar
        // itself limits values outside its range.
        auto place = [hint](int lo, int hi, int extent) {
            if (hint == PositionAtTop) return lo;
            if (hint == PositionAtBottom) return hi - extent;
            return lo - (extent - (hi - lo)) / 2;
        };
        if (g.rowMajor)
            verticalScrollBar()->setValue(place(r.Top, r.Bottom, g.clientH));
        else
            horizontalScrollBar()->setValue(place(r.Left, r.Right, g.clientW));
    }
    // Goes past QListView to the base class, which calls our updateGeometries, so item positions
    // keep coming from the grid alone.
    void doItemsLayout() override { QAbstractItemView::doItemsLayout(); }
    // Owner-data lists have no text search of their own.
    void keyboardSearch(const QString&) override {}

protected:
    int horizontalOffset() const override { return horizontalScrollBar()->value(); }
    int verticalOffset() const override { return verticalScrollBar()->value(); }
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    QSize viewportSizeHint() const override {
        if (!owner_) return {};
        const Grid g = owner_->Layout();
        return QSize(ToInt(g.contentW), ToInt(g.contentH));
    }

    void updateGeometries() override {
        // Changing a scroll bar policy can resize the viewport, and the resize event leads back
        // here; the flag stops that inner call while the outer one is still setting up.
        if (!owner_ || inGeometry_) return;
        inGeometry_ = true;
        const Grid g = owner_->Layout();
        // The grid has already decided which bars are needed. Forcing them on or off keeps Qt from
        // deciding by itself and ending with a viewport of another size.
        setVerticalScrollBarPolicy(g.vbar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(g.hbar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        QScrollBar* h = horizontalScrollBar();
        // The range is what does not fit: content of 500 pixels in a client of 200 scrolls from 0
        // to 300. Content that fits gives 0, never a negative range.
        h->setRange(0, ToInt(std::max(0LL, g.contentW - g.clientW)));
        h->setPageStep(std::max(1, g.clientW));
        h->setSingleStep(std::max(1, g.cellW / 3));
        QScrollBar* v = verticalScrollBar();
        v->setRange(0, ToInt(std::max(0LL, g.contentH - g.clientH)));
        v->setPageStep(std::max(1, g.clientH));
        v->setSingleStep(std::max(1, g.cellH / 3));
        inGeometry_ = false;
        // Runs last because the base class places open editors by the geometry just set.
        QAbstractItemView::updateGeometries();
    }
    // Passes over QListView's handler, which has a layout of its own; the base class handler leads
    // to updateGeometries.
    void resizeEvent(QResizeEvent* e) override { QAbstractItemView::resizeEvent(e); }
    void scrollContentsBy(int dx, int dy) override {
        // Areas still waiting for a repaint have to move with the pixels, so they are shifted
        // before the viewport's contents are scrolled.
        scrollDirtyRegion(dx, dy);
        viewport()->scroll(dx, dy);
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers) override {
        if (!owner_) return {};
        const Grid g = owner_->Layout();
        if (g.count == 0) return {};
        const int current = currentIndex().isValid() ? currentIndex().row() : -1;
        // With no current item, whichever cursor key is pressed goes to the first one.
        if (current < 0) return model()->index(0, 0);
        const TPoint c = g.CellOf(current);
        int next = current;
        // Moves by cells and stays put if the target holds no item, so arrow keys stop at the
        // edges instead of wrapping to the next line.
        auto step = [&](int dc, int dr) {
            const int i = g.IndexAt(c.X + dc, c.Y + dr);
            if (i >= 0) next = i;
        };
        // A page: the lines a client area shows, along the direction the view scrolls.
        auto page = [&](int sign) {
            const int lines =
                g.rowMajor ? std::max(1, g.clientH / g.cellH) : std::max(1, g.clientW / g.cellW);
            const int line = std::clamp(g.LineOf(current) + sign * lines, 0, g.lines - 1);
            const int pos = current % g.perLine;
            next = std::min(g.count - 1, line * g.perLine + pos);
        };
        switch (action) {
            case MoveLeft:
                // In the one-a-line styles there is nothing beside an item, so left and right
                // leave the focus where it is.
                if (g.icons) step(-1, 0);
                break;
            case MoveRight:
                if (g.icons) step(1, 0);
                break;
            case MoveUp:
                step(0, -1);
                break;
            case MoveDown:
                step(0, 1);
                break;
            case MoveHome:
                next = 0;
                break;
            case MoveEnd:
                next = g.count - 1;
                break;
            case MovePageUp:
                page(-1);
                break;
            case MovePageDown:
                page(1);
                break;
            case MoveNext:
                next = std::min(g.count - 1, current + 1);
                break;
            case MovePrevious:
                next = std::max(0, current - 1);
                break;
        }
        return model()->index(next, 0);
    }

    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override {
        if (!owner_) return;
        const Grid g = owner_->Layout();
        const QPoint o(horizontalOffset(), verticalOffset());
        // A band dragged up or to the left has its edges swapped, so they are ordered here and
        // then shifted from the viewport into grid coordinates.
        const int x0 = std::min(rect.left(), rect.right()) + o.x();
        const int x1 = std::max(rect.left(), rect.right()) + o.x();
        const int y0 = std::min(rect.top(), rect.bottom()) + o.y();
        const int y1 = std::max(rect.top(), rect.bottom()) + o.y();
        // Only the part inside the items' area counts (the rest is the empty space around).
        Spans spans;
        const Grid::Block area = g.CellsOf(std::max(0, x0), std::max(0, y0), x1, y1);
        // A rectangle that lies wholly left of or above the grid selects nothing. Without this
        // test, raising its start to 0 would leave an area whose end comes before its start.
        if (x1 >= 0 && y1 >= 0) {
            Grid::Block blocks[2];
            const int n = g.Blocks(blocks);
            for (int b = 0; b < n; ++b) {
                Grid::Block x;
                if (!Grid::Intersect(blocks[b], area, x)) continue;
                // Each grid line crossed gives one run of consecutive indexes. Normalized later
                // joins runs that touch, so a band over full lines ends up as a single range.
                if (g.rowMajor)
                    for (int r = x.r0; r <= x.r1; ++r)
                        spans.push_back({g.IndexAt(x.c0, r), g.IndexAt(x.c1, r)});
                else
                    for (int c = x.c0; c <= x.c1; ++c)
                        spans.push_back({g.IndexAt(c, x.r0), g.IndexAt(c, x.r1)});
            }
        }
        QItemSelection selection;
        for (const auto& [a, b] : Normalized(std::move(spans)))
            selection.append(QItemSelectionRange(model()->index(a, 0), model()->index(b, 0)));
        // This goes through our SelectionModel, so OnChanging can refuse a band selection too. An
        // empty selection is passed on as well, since the command may still clear.
        selectionModel()->select(selection, command);
    }

    QRegion visualRegionForSelection(const QItemSelection& selection) const override {
        if (!owner_) return {};
        const Grid g = owner_->Layout();
        const QPoint o(horizontalOffset(), verticalOffset());
        const QRect client(0, 0, g.clientW, g.clientH);
        QRegion region;
        for (const auto& [a, b] : SpansOf(selection)) {
            // Rows past the present count have no cell, so a span starting there is skipped and a
            // longer one is cut at the last item.
            if (a >= g.count) continue;
            const int last = std::min(b, g.count - 1);
            TRect r;
            // On one line the two end cells bound the span exactly. Over several lines the area
            // covers the full width, or height for columns, which may include cells that are not
            // selected; for a repaint region that costs only extra drawing.
            if (g.LineOf(a) == g.LineOf(last)) {
                UnionRect(r, g.Cell(a), g.Cell(last));
            } else if (g.rowMajor) {
                r = Rect(0, g.Cell(a).Top, ToInt(g.contentW), g.Cell(last).Bottom);
            } else {
                r = Rect(g.Cell(a).Left, 0, g.Cell(last).Right, ToInt(g.contentH));
            }
            // Cells are in grid coordinates; subtracting the offset brings them into the viewport,
            // and the clipping drops what is scrolled out.
            region += ToQRect(r).translated(-o).intersected(client);
        }
        return region;
    }

    // ---- Input ----
    void mousePressEvent(QMouseEvent* e) override {
        if (!owner_) return;
        const QPoint p = e->position().toPoint();
        // What the press hit is noted before Qt handles it, because the move and release handlers
        // decide from it between an owner's drag and a band.
        pressPos_ = p;
        pressOnItem_ = indexAt(p).isValid();
        dragged_ = false;
        // The band's start is held in grid coordinates, so it stays on the same spot of the
        // content when the view scrolls during the drag.
        bandStart_ = p + QPoint(horizontalOffset(), verticalOffset());
        // A click on empty space clears the selection, with one selection or many.
        if (!pressOnItem_ && e->button() == Qt::LeftButton &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
            owner_->ClearSelection();
        QAbstractItemView::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!owner_) return;
        const QPoint p = e->position().toPoint();
        if ((e->buttons() & Qt::LeftButton) && pressOnItem_) {
            // A press on an item begins a drag (the owner's), never a band selection.
            if ((p - pressPos_).manhattanLength() >= QApplication::startDragDistance()) dragged_ = true;
            // Returning before the base class sees the move keeps Qt from starting a selection
            // drag or extending the selection over other items. dragged_ is set only after the
            // system's drag distance, so a slight shake remains a click.
            return;
        }
        QAbstractItemView::mouseMoveEvent(e);
        if (state() == DragSelectingState) {
            // The state is read after the base class has run, as that is where a press on empty
            // space turns into a drag selection. The whole viewport is repainted to erase the
            // band's previous outline.
            bandEnd_ = p + QPoint(horizontalOffset(), verticalOffset());
            viewport()->update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!owner_) return;
        // Read before the base class handles the release, since that ends the drag state and the
        // band would then be left on screen.
        const bool band = state() == DragSelectingState;
        const bool dragged = dragged_;
        pressOnItem_ = false;
        dragged_ = false;
        // The end of a drag that began on an item is no click: the selection stays.
        if (!dragged) QAbstractItemView::mouseReleaseEvent(e);
        if (band) viewport()->update();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!owner_) return;
        const QModelIndex before = currentIndex();
        QAbstractItemView::keyPressEvent(e);
        const QModelIndex after = currentIndex();
        // Automatic scrolling is off, so a focus moved by the keyboard has to be brought into view
        // here. Keys that leave the focus alone do not scroll.
        if (after.isValid() && after != before) owner_->MakeVisible(after.row(), false);
    }

    // ---- Painting ----
    void paintEvent(QPaintEvent* e) override {
        if (!owner_) return;
        TListView& lv = *owner_;
        QPainter painter(viewport());
        const Grid g = lv.Layout();
        const QPoint o(horizontalOffset(), verticalOffset());
        TCanvas& canvas = lv.Canvas();
        // Limits what handlers draw through the canvas to the area being repainted. It is reset at
        // the end of this method, because the canvas lives on after the event.
        canvas.SetClipRect(FromQRect(e->rect()));
        bool defaultDraw = true;
        if (lv.OnCustomDraw) {
            // The save and restore pair keeps pens, brushes and transforms set by the handler from
            // affecting the items painted afterwards.
            painter.save();
            canvas.AttachPainter(&painter);
            canvas.Font().Assign(lv.Font());
            canvas.Brush().SetColor(lv.Color());
            canvas.Brush().SetStyle(bsSolid);
            // An exception must not travel through Qt's event handling, so a failing handler is
            // logged and painting goes on with whatever defaultDraw holds by then.
            try {
                lv.OnCustomDraw(&lv, lv.ClientRect(), defaultDraw);
            } catch (const std::exception& x) {
                qWarning("list view background: %s", x.what());
            }
            canvas.Detach();
            painter.restore();
        }
        if (defaultDraw) {
            // The exposed area is moved from the viewport into grid coordinates, so only the items
            // it touches are looked up, however long the list is.
            const QRect r = e->rect().translated(o);
            std::vector<int> rows;
            g.ForEachIn(g.CellsOf(r.left(), r.top(), r.right(), r.bottom()),
                        [&](int i) { rows.push_back(i); });
            // The hint comes before any item is painted, so an owner can load the whole range at
            // once instead of row by row in OnData. The range runs from lowest to highest row and
            // may include rows that are not painted.
            if (!rows.empty() && lv.OnDataHint) lv.OnDataHint(&lv, rows.front(), rows.back());
            QStyleOptionViewItem base;
            initViewItemOption(&base);
            const int current = currentIndex().isValid() ? currentIndex().row() : -1;
            for (int row : rows) {
                // Each item starts from a fresh copy, so the selected or focused state of one does
                // not carry over to the next.
                QStyleOptionViewItem option = base;
                const QModelIndex index = model()->index(row, 0);
                option.rect = ToQRect(g.Cell(row)).translated(-o);
                if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
                if (row == current && hasFocus()) option.state |= QStyle::State_HasFocus;
                painter.save();
                // Caught for each item, so one that fails leaves the others painted and its
                // painter state is still restored below.
                try {
                    itemDelegate()->paint(&painter, option, index);
                } catch (const std::exception& x) {
                    qWarning("list view item %d: %s", row, x.what());
                }
                painter.restore();
            }
        }
        if (state() == DragSelectingState && selectionMode() != SingleSelection) {
            // Both band corners are kept in grid coordinates and brought into the viewport now;
            // normalized orders them when the drag runs up or left.
            const QRect band = QRect(bandStart_ - o, bandEnd_ - o).normalized();
            QColor fill = ToQColor(clHighlight);
            painter.setPen(fill);
            fill.setAlpha(60);
            painter.setBrush(fill);
            // drawRect puts its outline one pixel beyond the width and height, hence the shrink by
            // one to stay within the band.
            painter.drawRect(band.adjusted(0, 0, -1, -1));
        }
        canvas.ResetClip();
    }

private:
    TListView* owner_ = nullptr;
    bool inGeometry_ = false;
    bool pressOnItem_ = false;
    bool dragged_ = false;
    QPoint pressPos_;
    QPoint bandStart_;
    QPoint bandEnd_;
};

// ---------------------------------------------------------------------------
// The delegate paints one item: OnCustomDrawItem on the control's canvas, then (unless the
// handler declined it) the control's own look of the item; and edits captions.

class TListView::Delegate : public QStyledItemDelegate {
public:
    // The view is the parent and frees the delegate, so view_ stays valid for as long as the
    // delegate is used.
    explicit Delegate(View& view) : QStyledItemDelegate(&view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TListView* lv = view_.Owner();
        // After Detach the owner is gone, so every method here checks for it before doing
        // anything.
        if (!lv) return;
        TListItem item(lv, index.row());
        // The item is filled once, and the handler and the default drawing share it.
        // OnCustomDrawItem therefore sees the same caption and check state that DrawItem paints.
        lv->FillItem(item);
        TCustomDrawState state = 0;
        if (option.state & QStyle::State_Selected) state |= cdsSelected;
        if (option.state & QStyle::State_HasFocus) state |= cdsFocused;
        // A check mark reported by the owner counts only while check boxes are shown.
        if (lv->checkBoxes_ && item.Checked) state |= cdsChecked;
        if (!(option.state & QStyle::State_Enabled)) state |= cdsDisabled;
        bool defaultDraw = true;
        if (lv->OnCustomDrawItem) {
            TCanvas& c = lv->Canvas();
            // The handler may change the painter freely; restoring it gives DrawItem the state it
            // expects.
            painter->save();
            c.AttachPainter(painter);
            c.Font().Assign(lv->Font());
            c.Brush().SetColor(lv->Color());
            c.Brush().SetStyle(bsSolid);
            lv->OnCustomDrawItem(lv, item, state, defaultDraw);
            c.Detach();
            painter->restore();
        }
        // The handler runs first and may clear defaultDraw to take over the item completely. If it
        // leaves the flag set, the normal look is painted over what it drew.
        if (defaultDraw) DrawItem(*lv, *painter, option, item, state);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        TListView* lv = view_.Owner();
        if (!lv) return {};
        return ToQSize(lv->ItemRect(index.row(), drBounds).Size());
    }
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
        return false;  // the owner keeps the check states
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        TListView* lv = view_.Owner();
        // Returning no editor is how a delegate tells Qt that the edit does not begin; a refusal
        // from OnEditing below uses the same way.
        if (!lv || lv->readOnly_) return nullptr;
        TListItem item(lv, index.row());
        lv->FillItem(item);
        bool allow = true;
        if (lv->OnEditing) lv->OnEditing(lv, item, allow);
        if (!allow) return nullptr;
        auto* edit = new QLineEdit(parent);  // owned by the view, which ends the edit
        edit->setFrame(true);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        TListView* lv = view_.Owner();
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!lv || !edit) return;
        TListItem item(lv, index.row());
        lv->FillItem(item);
        // The caption is fetched anew from the owner, because the model has no text of its own to
        // offer.
        edit->setText(QString::fromStdString(item.Caption));
        edit->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        TListView* lv = view_.Owner();
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!lv || !edit) return;
        TListItem item(lv, index.row());
        lv->FillItem(item);
        std::string text = edit->text().toStdString();
        // The new text is handed to the owner and not to the model, which cannot store it. Without
        // an OnEdited handler the edit has no effect, and the old caption is shown again.
        if (lv->OnEdited) lv->OnEdited(lv, item, text);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem&,
                              const QModelIndex& index) const override {
        TListView* lv = view_.Owner();
        if (!lv) return;
        QRect r = ToQRect(lv->ItemRect(index.row(), drLabel));
        const int h = editor->sizeHint().height();
        // The label area can be lower than a line edit needs, so the editor grows downward to its
        // preferred height.
        if (r.height() < h) r.setHeight(h);
        editor->setGeometry(r);
    }

private:
    // The control's own look: the icon, a check box, the caption (highlighted when selected,
    // unless the selection is hidden) and the focus frame around the caption.
    static void DrawItem(TListView& lv, QPainter& p, const QStyleOptionViewItem& option,
                         const TListItem& item, TCustomDrawState state) {
        const bool icons = lv.viewStyle_ == vsIcon;
        const TRect cell = FromQRect(option.rect);
        const TSize iconSize = lv.IconSize();
        const TRect icon = PartOfCell(cell, icons, iconSize, drIcon);
        TRect label = PartOfCell(cell, icons, iconSize, drLabel);
        TImageList* images = lv.largeImages_;
        // The image index comes from the owner's data, so an index outside the list, or a missing
        // list, leaves the icon space empty.
        if (icons && images && item.ImageIndex >= 0 && item.ImageIndex < images->Count())
            p.drawImage(QPoint(icon.Left, icon.Top), images->Image(item.ImageIndex));
        if (lv.checkBoxes_) {
            constexpr int kBox = 11;
            // With icons the box sits at the bottom of the icon area, so below a 32 pixel icon its
            // top is at 32 - 11 = 21; the max holds it inside the cell when the icon is lower than
            // the box. On a line it is centred: (18 - 11) / 2 = 3 pixels down in an 18 pixel row.
            const QRect box = icons ? QRect(cell.Left + 2, std::max(cell.Top, icon.Bottom - kBox), kBox, kBox)
                                    : QRect(cell.Left + 2, cell.Top + (cell.Height() - kBox) / 2, kBox, kBox);
            // QRect's right is the last pixel inside. For a cell at 0 the box covers 2 to 12, so
            // the label begins at 16.
            if (!icons) label.Left = box.right() + 4;
            p.fillRect(box, Qt::white);
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(0, 0, -1, -1));
            if (item.Checked) {
                const QPoint tick[] = {box.topLeft() + QPoint(2, 5), box.topLeft() + QPoint(4, 7),
                                       box.topLeft() + QPoint(8, 3)};
                p.drawPolyline(tick, 3);
            }
        }
        // Without a caption there is nothing to highlight or frame, so selection and focus do not
        // show on such an item.
        if (item.Caption.empty() || label.IsEmpty()) return;
        const QFont font = lv.Font().ToQFont();
        const QFontMetrics fm(font);
        p.setFont(font);
        const QRect area = ToQRect(label).adjusted(2, 1, -2, 0);
        if (area.width() <= 0 || area.height() <= 0) return;
        QString text = QString::fromStdString(item.Caption);
        int flags = icons ? (Qt::AlignHCenter | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignVCenter);
        // Only icon labels can wrap; in the other cases the text stays on one line and is
        // shortened with an ellipsis to the width available.
        if (icons && lv.wrapText_) {
            flags |= Qt::TextWordWrap;
        } else {
            flags |= Qt::TextSingleLine;
            text = fm.elidedText(text, Qt::ElideRight, area.width());
        }
        // The highlight hugs the text actually drawn instead of filling the label, with one extra
        // pixel at either side. Clipping it to the area keeps a long wrapped caption from spilling
        // into the cell below.
        const QRect used = fm.boundingRect(area, flags, text).intersected(area).adjusted(-1, 0, 1, 0);
        // hideSelection_ hides the highlight only while the view lacks the keyboard focus; the
        // selection itself is unchanged.
        const bool shown = (state & cdsSelected) && (!lv.hideSelection_ || lv.view_->hasFocus());
        p.save();
        // Intersecting, not replacing, keeps the clip already on the painter and also cuts wrapped
        // lines that do not fit.
        p.setClipRect(area.adjusted(-1, 0, 1, 0), Qt::IntersectClip);
        if (shown) {
            p.fillRect(used, ToQColor(clHighlight));
            p.setPen(ToQColor(clHighlightText));
        } else {
            p.setPen(ToQColor(lv.Font().Color()));
        }
        p.drawText(area, flags, text);
        if (state & cdsFocused) {
            p.setPen(QPen(shown ? ToQColor(clHighlightText) : ToQColor(lv.Font().Color()), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(used.adjusted(0, 0, -1, -1));
        }
        p.restore();
    }

    View& view_;
};

// ---------------------------------------------------------------------------
// TListItem

bool TListItem::Selected() const {
    // A TListItem passes such calls on to its list view by index, so they act on the live control.
    // Without an owner it reports false or empty values, and ItemSelected rejects an index of -1.
    return owner_ && owner_->ItemSelected(index_);
}
void TListItem::SetSelected(bool v) {
    if (owner_) owner_->SetItemSelected(index_, v);
}
bool TListItem::Focused() const {
    // ItemFocused returns -1 when nothing is focused, so without the index test an item with index
    // -1 would count as focused.
    return owner_ && index_ >= 0 && owner_->ItemFocused() == index_;
}
void TListItem::SetFocused(bool v) {
    if (!owner_ || index_ < 0) return;
    // Clearing acts only if this item holds the focus, so it cannot take the focus away from
    // another one.
    if (v)
        owner_->SetItemFocused(index_);
    else if (Focused())
        owner_->SetItemFocused(-1);
}
TRect TListItem::DisplayRect(TDisplayCode code) const {
    return owner_ ? owner_->ItemRect(index_, code) : TRect{};
}
TPoint TListItem::Position() const {
    return owner_ ? owner_->ItemPosition(index_) : TPoint{};
}
void TListItem::MakeVisible(bool partialOK) {
    if (owner_) owner_->MakeVisible(index_, partialOK);
}
void TListItem::Update() {
    if (owner_) owner_->UpdateItems(index_, index_);
}

// ---------------------------------------------------------------------------
// TListView

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner) {
    // The model comes first because Layout reads its count, and the calls below lead to Layout as
    // soon as the view is attached.
    model_ = std::make_unique<Model>(*this);
    auto* view = new View(this);  // a Qt child of the control
    view_ = view;
    view->Attach(*this);
    view->setModel(model_.get());
    // setModel made Qt create a selection model. It is replaced by ours, which asks OnChanging,
    // and since the view does not free the replaced one, that is done here.
    QItemSelectionModel* made = view->selectionModel();
    selection_ = std::make_unique<SelectionModel>(*this, model_.get());
    view->setSelectionModel(selection_.get());
    if (made) made->deleteLater();
    // One change in the selection can produce two notices, first for the rows lost and then for
    // those gained. An empty side has a count of 0, which NotifySelected ignores.
    QObject::connect(selection_.get(), &QItemSelectionModel::selectionChanged, this,
                     [this](const QItemSelection& selected, const QItemSelection& deselected) {
                         const Spans lost = SpansOf(deselected);
                         const Spans gained = SpansOf(selected);
                         NotifySelected(FirstOf(lost), CountOf(lost), false);
                         NotifySelected(FirstOf(gained), CountOf(gained), true);
                     });
    view->setItemDelegate(new Delegate(*view));
    SetInnerWidget(view);
    SetTabStop(true);
    SetColor(clWindow);
    InitSize(250, 150);
    // Applies the initial arrangement to Qt's flow and wrapping properties, which the constructor
    // has not set until now.
    SetArrangement(arrangement_);
    Relayout();
}

TListView::~TListView() {
    // Taking the view apart can still change selection and focus. Silencing notices and dropping
    // the handlers first keeps the owner from being called about a control that is going away.
    quiet_ = true;
    OnData = nullptr;
    OnDataHint = nullptr;
    OnCustomDraw = nullptr;
    OnCustomDrawItem = nullptr;
    OnSelectItem = nullptr;
    OnChanging = nullptr;
    OnEditing = nullptr;
    OnEdited = nullptr;
    // The view outlives this object by a little (the base class frees it): it stops calling
    // back, and lets go of the model and the selection model (closing an open editor).
    QView()->Detach();
    view_->setModel(nullptr);
}

TListView::View* TListView::QView() const {
    return static_cast<View*>(view_);
}

// ---- Items ----

int TListView::ItemCount() const {
    return model_->Count();
}

void TListView::SetItemCount(int count) {
    count = std::max(0, count);
    const int old = model_->Count();
    if (count < old) {
        // Focus and selection are taken off the vanishing rows before the model drops them. Left
        // to itself, Qt would move the focus to a remaining row. quiet_ keeps OnChanging from
        // refusing and OnSelectItem from reporting rows about to go. Going from 10 to 6 deselects
        // rows 6 to 9.
        const bool wasQuiet = quiet_;
        quiet_ = true;
        if (ItemFocused() >= count) selection_->clearCurrentIndex();
        selection_->select(QItemSelection(model_->index(count, 0), model_->index(old - 1, 0)),
                           QItemSelectionModel::Deselect);
        model_->SetCount(count);
        // Puts back the earlier value instead of false, so a caller that was already quiet stays
        // so.
        quiet_ = wasQuiet;
    } else {
        model_->SetCount(count);
    }
    Relayout();
}

TListItem TListView::Item(int index) {
    // An index outside the list gives an item with index -1, for which FillItem does not ask
    // OnData, so callers get an unfilled item and not an error.
    TListItem item(this, index >= 0 && index < ItemCount() ? index : -1);
    FillItem(item);
    return item;
}

void TListView::FillItem(TListItem& item) {
    if (OnData && item.Index() >= 0) OnData(this, item);
}

void TListView::BeginUpdate() {
    // Calls may nest: only the outermost pair switches the view's painting off and on.
    if (updating_++ == 0) view_->setUpdatesEnabled(false);
}

void TListView::EndUpdate() {
    // A call without a matching BeginUpdate is ignored, so the counter cannot go below zero.
    if (updating_ == 0) return;
    if (--updating_ == 0) {
        view_->setUpdatesEnabled(true);
        Relayout();
    }
}

bool TListView::Updating() const {
    return updating_ > 0;
}

// ---- Look ----

TViewStyle TListView::ViewStyle() const {
    return viewStyle_;
}
void TListView::SetViewStyle(TViewStyle v) {
    viewStyle_ = v;
    // The view style decides flow and wrapping too, so it goes through SetArrangement, which also
    // lays the view out again.
    SetArrangement(arrangement_);
}
bool TListView::OwnerData() const {
    return ownerData_;
}
void TListView::SetOwnerData(bool v) {
    ownerData_ = v;
}
bool TListView::OwnerDraw() const {
    return ownerDraw_;
}
void TListView::SetOwnerDraw(bool v) {
    ownerDraw_ = v;
}
bool TListView::ReadOnly() const {
    return readOnly_;
}
void TListView::SetReadOnly(bool v) {
    readOnly_ = v;
    // When editing is allowed, it starts with the platform's edit key or a click on an item
    // already selected.
    view_->setEditTriggers(v ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}
bool TListView::MultiSelect() const {
    return multiSelect_;
}
void TListView::SetMultiSelect(bool v) {
    multiSelect_ = v;
    view_->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}
bool TListView::HideSelection() const {
    return hideSelection_;
}
void TListView::SetHideSelection(bool v) {
    hideSelection_ = v;
    view_->viewport()->update();
}
bool TListView::CheckBoxes() const {
    return checkBoxes_;
}
void TListView::SetCheckBoxes(bool v) {
    checkBoxes_ = v;
    view_->viewport()->update();
}
TIconArrangement TListView::Arrangement() const {
    return arrangement_;
}
void TListView::SetArrangement(TIconArrangement a) {
    arrangement_ = a;
    // Qt's own properties tell the same story as the grid.
    const bool icons = viewStyle_ == vsIcon;
    view_->setFlow(icons && a == iaTop ? QListView::LeftToRight : QListView::TopToBottom);
    view_->setWrapping(icons);
    Relayout();
}
bool TListView::AutoArrange() const {
    return autoArrange_;
}
void TListView::SetAutoArrange(bool v) {
    autoArrange_ = v;
}
bool TListView::WrapText() const {
    return wrapText_;
}
void TListView::SetWrapText(bool v) {
    wrapText_ = v;
    view_->viewport()->update();
}
TImageList* TListView::LargeImages() const {
    return largeImages_;
}
void TListView::SetLargeImages(TImageList* images) {
    largeImages_ = images;
    Relayout();
}

TSize TListView::IconSize() const {
    // Without an image list a 32 by 32 icon is assumed, so cells keep a sensible size.
    return largeImages_ ? TSize(largeImages_->Width(), largeImages_->Height()) : TSize(32, 32);
}

int TListView::LineHeight() const {
    return QFontMetrics(Font().ToQFont()).height();
}

TSize TListView::IconSpacing() const {
    const TSize icon = IconSize();
    // Each direction falls back separately when it is not set. With a 32 pixel icon and a 15 pixel
    // line, the default cell is 32 + 26 = 58 wide and 32 + 16 + 15 = 63 high.
    return {spacing_.cx > 0 ? spacing_.cx : icon.cx + 26,
            spacing_.cy > 0 ? spacing_.cy : icon.cy + 16 + LineHeight()};
}

void TListView::SetIconSpacing(int cx, int cy) {
    // Zero or a negative value means the default for that direction and is stored as -1.
    spacing_ = {cx > 0 ? cx : -1, cy > 0 ? cy : -1};
    Relayout();
}

void TListView::ResetIconSpacing() {
    spacing_ = {-1, -1};
    Relayout();
}

void TListView::FontChanged() {
    TWinControl::FontChanged();
    // The default icon spacing and the line height both depend on the font, so the grid changes
    // with it. The check covers calls made while there is no view.
    if (view_) Relayout();
}

void TListView::SizeChanged() {
    TWinControl::SizeChanged();
    if (view_) Relayout();
}

void TListView::Relayout() {
    const QSize grid = viewStyle_ == vsIcon ? ToQSize(IconSpacing()) : QSize();
    // Setting the grid size makes Qt schedule a layout, so it is done only when the value differs.
    // An empty size switches Qt's grid off for the one-a-line styles.
    if (view_->gridSize() != grid) view_->setGridSize(grid);
    QView()->Relayout();
}

TListView::Grid TListView::Layout() const {
    // Built anew on each call from the current count, style, font and size, so there is no stored
    // layout that could become outdated. Within one operation, take a single Grid and reuse it.
    Grid g;
    const bool icons = viewStyle_ == vsIcon;
    // A line is at least 18 pixels high: a 13 pixel font gives max(13, 16) + 2.
    const int lineHeight = std::max(LineHeight(), 16) + 2;
    // The area is taken without scroll bars, as Fit subtracts them itself. Using the viewport's
    // size would make the result depend on the bars shown by the layout before.
    g.Fit(model_->Count(), icons, arrangement_ == iaTop, IconSpacing(), lineHeight,
          view_->contentsRect().size(), view_->verticalScrollBar()->sizeHint().width(),
          view_->horizontalScrollBar()->sizeHint().height());
    return g;
}

int TListView::ClientWidth() const {
    return view_ ? Layout().clientW : TWinControl::ClientWidth();
}

int TListView::ClientHeight() const {
    return view_ ? Layout().clientH : TWinControl::ClientHeight();
}

// ---- Selection and focus ----

bool TListView::AllowChange(int index, long long count) {
    // Allowed without asking when nothing changes, while the control is quiet, or when there is no
    // handler.
    if (count == 0 || quiet_ || !OnChanging) return true;
    bool allow = true;
    // A change to one item names it; a change to several is asked about once with a null item.
    // Handlers must therefore be ready for null.
    if (count == 1) {
        TListItem item(this, index);
        FillItem(item);
        OnChanging(this, &item, ctState, allow);
    } else {
        OnChanging(this, nullptr, ctState, allow);
    }
    return allow;
}

void TListView::NotifySelected(int index, long long count, bool selected) {
    // Follows the same pattern as AllowChange: the item itself for one row, a null item for
    // several, and silence while quiet_ is set.
    if (count == 0 || quiet_ || !OnSelectItem) return;
    if (count == 1) {
        TListItem item(this, index);
        FillItem(item);
        OnSelectItem(this, &item, selected);
    } else {
        OnSelectItem(this, nullptr, selected);
    }
}

int TListView::SelCount() const {
    return ToInt(CountOf(SpansOf(selection_->selection())));
}

bool TListView::ItemSelected(int index) const {
    if (index < 0 || index >= ItemCount()) return false;
    return selection_->isSelected(model_->index(index, 0));
}

void TListView::SetItemSelected(int index, bool v) {
    if (index < 0 || index >= ItemCount()) return;
    const QModelIndex i = model_->index(index, 0);
    // With single selection the new item replaces the old one, which makes OnChanging ask about
    // both. Either way the request can be refused, so the item may not be selected afterwards.
    if (!v)
        selection_->select(i, QItemSelectionModel::Deselect);
    else
        selection_->select(i,
                           multiSelect_ ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
}

void TListView::ClearSelection() {
    if (!selection_->hasSelection()) return;
    // A single Clear command, so OnChanging is asked once about the whole selection and not row by
    // row.
    selection_->select(QItemSelection(), QItemSelectionModel::Clear);
}

void TListView::SelectAll() {
    if (!multiSelect_ || ItemCount() == 0) return;
    selection_->select(QItemSelection(model_->index(0, 0), model_->index(ItemCount() - 1, 0)),
                       QItemSelectionModel::Select);
}

int TListView::SelectedIndex() const {
    return NextSelected(-1);
}

int TListView::NextSelected(int after) const {
    // Spans are sorted, so the first one ending after the given index holds the answer. With {2,4}
    // and {8,8} selected, 3 leads to max(2, 4) = 4, then 4 leads to 8, and 8 to -1. Starting from
    // -1 gives the first selected item.
    for (const auto& [lo, hi] : SpansOf(selection_->selection()))
        if (hi > after) return std::max(lo, after + 1);
    return -1;
}

int TListView::ItemFocused() const {
    const QModelIndex i = selection_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TListView::SetItemFocused(int index) {
    // -1 removes the focus; any other index outside the list is ignored and leaves the focus as it
    // was.
    if (index == -1) {
        selection_->clearCurrentIndex();
        return;
    }
    if (index < 0 || index >= ItemCount()) return;
    // NoUpdate moves the focus without touching the selection. The selection model can still
    // refuse the move through OnChanging.
    selection_->setCurrentIndex(model_->index(index, 0), QItemSelectionModel::NoUpdate);
}

// ---- Geometry ----

TRect TListView::ItemRectIn(const Grid& g, int index, TDisplayCode code) const {
    // The result is in grid coordinates; callers that need the place on screen subtract the scroll
    // position, as ItemRect does.
    return PartOfCell(g.Cell(index), g.icons, IconSize(), code);
}

TRect TListView::ItemRect(int index, TDisplayCode code) const {
    if (index < 0 || index >= ItemCount()) return {};
    TRect r = ItemRectIn(Layout(), index, code);
    const TPoint o = ViewOrigin();
    OffsetRect(r, -o.X, -o.Y);
    return r;
}

TPoint TListView::ItemPosition(int index) const {
    if (index < 0 || index >= ItemCount()) return {};
    // Not corrected for scrolling, unlike ItemRect, so an item's position stays the same while the
    // view scrolls.
    return Layout().Cell(index).TopLeft();
}

int TListView::GetItemAt(int x, int y) const {
    const Grid g = Layout();
    // Points outside the client area hit nothing, even if an item scrolled out of view has its
    // cell there.
    if (x < 0 || y < 0 || x >= g.clientW || y >= g.clientH) return -1;
    const TPoint o = ViewOrigin();
    // With the view scrolled 50 pixels to the right and cells 58 wide, x = 100 falls in column 150
    // / 58 = 2.
    return g.IndexAt(FloorDiv(x + o.X, g.cellW), FloorDiv(y + o.Y, g.cellH));
}

int TListView::GetNearestItem(TPoint point, TSearchDirection direction) const {
    const Grid g = Layout();
    const TPoint o = ViewOrigin();
    const long long px = static_cast<long long>(point.X) + o.X;
    const long long py = static_cast<long long>(point.Y) + o.Y;
    const int pc = FloorDiv(ToInt(px), g.cellW);
    const int pr = FloorDiv(ToInt(py), g.cellH);
    // The cells wholly on the asked side of the point.
    Grid::Block side{INT_MIN, INT_MAX, INT_MIN, INT_MAX};
    // Narrows the open block on one side. For a grid X of 150 and cells 58 wide the point is in
    // column 2, so sdLeft allows columns up to 1, whose right edge is at 116. sdAll leaves every
    // cell in, including the one under the point.
    switch (direction) {
        case sdLeft:  // cells that end at or left of X: (c + 1) * cellW <= X
            side.c1 = pc - 1;
            break;
        case sdRight:
            side.c0 = pc + 1;
            break;
        case sdAbove:
            side.r1 = pr - 1;
            break;
        case sdBelow:
            side.r0 = pr + 1;
            break;
        case sdAll:
            break;
    }
    int best = -1;
    long long bestDistance = 0;
    Grid::Block blocks[2];
    const int n = g.Blocks(blocks);
    for (int b = 0; b < n; ++b) {
        Grid::Block x;
        if (!Grid::Intersect(blocks[b], side, x)) continue;
        // In a grid of equal cells the nearest one of a block is found by clamping the point's own
        // column and row to it. That leaves at most two candidates, one for each block, however
        // many items there are.
        const int c = std::clamp(pc, x.c0, x.c1);
        const int r = std::clamp(pr, x.r0, x.r1);
        const int index = g.IndexAt(c, r);
        const TRect cell = g.Cell(index);
        // The distance in pixels to the nearest pixel of the cell, 0 inside it. hi is exclusive,
        // so for a cell from 0 to 58 the point 60 is 60 - 58 + 1 = 3 away from pixel 57.
        auto gap = [](long long p, int lo, int hi) -> long long {
            if (p < lo) return lo - p;
            if (p >= hi) return p - hi + 1;
            return 0;
        };
        const long long dx = gap(px, cell.Left, cell.Right);
        const long long dy = gap(py, cell.Top, cell.Bottom);
        const long long d = dx * dx + dy * dy;
        // On equal distances the lower index wins. If neither block has a cell on the asked side,
        // best stays -1.
        if (best < 0 || d < bestDistance || (d == bestDistance && index < best)) {
            best = index;
            bestDistance = d;
        }
    }
    return best;
}

int TListView::TopItem() const {
    const Grid g = Layout();
    if (g.clientW <= 0 || g.clientH <= 0) return -1;
    const TPoint o = ViewOrigin();
    // The right and bottom edges are inclusive pixels, hence the - 1; without it the cell just
    // beyond the client area would count as shown. The result is -1 if no item is in view.
    return g.SpanIn(g.CellsOf(o.X, o.Y, o.X + g.clientW - 1, o.Y + g.clientH - 1)).first;
}

int TListView::VisibleRowCount() const {
    const Grid g = Layout();
    if (!g.icons) return std::max(1, g.clientH / g.cellH);
    // Counts whole cells that fit, not items present: a client of 200 by 150 with cells of 58 by
    // 63 gives 3 * 2 = 6, even in an empty list.
    return std::max(1, g.clientW / g.cellW) * std::max(1, g.clientH / g.cellH);
}

void TListView::Scroll(int dx, int dy) {
    QScrollBar* h = view_->horizontalScrollBar();
    QScrollBar* v = view_->verticalScrollBar();
    // Added in 64 bits so a large step cannot overflow; the scroll bar then limits the value to
    // its range.
    h->setValue(ToInt(static_cast<long long>(h->value()) + dx));
    v->setValue(ToInt(static_cast<long long>(v->value()) + dy));
}

TPoint TListView::ViewOrigin() const {
    return {view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value()};
}

void TListView::MakeVisible(int index, bool partialOK) {
    if (index < 0 || index >= ItemCount()) return;
    const Grid g = Layout();
    const TRect r = g.Cell(index);
    const TPoint o = ViewOrigin();
    if (partialOK) {
        TRect shown;
        // With partialOK, an item showing even in part is left where it is.
        if (IntersectRect(shown, r, Bounds(o.X, o.Y, g.clientW, g.clientH))) return;
    }
    // Scrolls as little as possible on one axis. A cell that starts before the view, or is larger
    // than it, is aligned at its start; one that ends beyond it is aligned at its end; otherwise
    // the position stays. A cell from 180 to 198 with origin 0 and extent 100 gives 198 - 100 =
    // 98.
    auto axis = [](int lo, int hi, int origin, int extent) {
        if (lo < origin || hi - lo > extent) return lo;
        if (hi > origin + extent) return hi - extent;
        return origin;
    };
    view_->horizontalScrollBar()->setValue(axis(r.Left, r.Right, o.X, g.clientW));
    view_->verticalScrollBar()->setValue(axis(r.Top, r.Bottom, o.Y, g.clientH));
}

void TListView::UpdateItems(int first, int last) {
    const Grid g = Layout();
    // Trims the range to existing items, so callers may pass too wide a range; an empty one
    // repaints nothing.
    first = std::max(first, 0);
    last = std::min(last, g.count - 1);
    if (first > last) return;
    TRect r;
    // Items on one line are covered exactly by the union of the end cells. Over several lines the
    // full width or height is repainted, because the range wraps from the end of one line to the
    // start of the next.
    if (g.LineOf(first) == g.LineOf(last))
        UnionRect(r, g.Cell(first), g.Cell(last));
    else if (g.rowMajor)
        r = Rect(0, g.Cell(first).Top, ToInt(g.contentW), g.Cell(last).Bottom);
    else
        r = Rect(g.Cell(first).Left, 0, g.Cell(last).Right, ToInt(g.contentH));
    const TPoint o = ViewOrigin();
    OffsetRect(r, -o.X, -o.Y);
    // Clipped to the client area, so items scrolled out of view cause no painting.
    QView()->UpdateRect(ToQRect(r).intersected(QRect(0, 0, g.clientW, g.clientH)));
}

bool TListView::IsItemVisible(int index, bool partialOK) const {
    if (index < 0 || index >= ItemCount()) return false;
    const TRect r = ItemRect(index, drBounds);
    const TRect client = Rect(0, 0, ClientWidth(), ClientHeight());
    if (partialOK) {
        TRect shown;
        return IntersectRect(shown, r, client);
    }
    // ItemRect is relative to the client area, so the cell is fully visible when it starts at 0 or
    // later and ends within the client on both axes.
    return r.Left >= 0 && r.Top >= 0 && r.Right <= client.Right && r.Bottom <= client.Bottom;
}

// ---- Window re-creation ----

void TListView::RecreateWnd() {
    // The old items go before the flag is raised, so creating_ is set only while CreateWnd runs.
    DestroyWnd();
    creating_ = true;
    try {
        CreateWnd();
    } catch (...) {
        // Resets the re-creation flag and hands the failure on to the caller.
        creating_ = false;
        throw;
    }
    creating_ = false;
}

void TListView::CreateWnd() {}

void TListView::DestroyWnd() {
    // Dropping the rows through SetItemCount also removes their selection and focus without
    // calling OnChanging or OnSelectItem. CreateWnd above adds none back, so the list stays empty
    // until a count is set again.
    SetItemCount(0);
}
