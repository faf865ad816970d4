// comctrls_test.cpp — the owner-data list view: lazy item data, the cell grid of both
// arrangements, hit tests and nearest items, selection and focus with their events,
// scrolling, painting of visible items only, and window re-creation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/forms/comctrls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/imglist.h"

namespace {

// Drives a TListView through its own interface and through the Qt view behind it, and checks that
// both agree. Most tests build a Grid, which puts a list with fixed cells on a form and supplies
// captions through OnData while counting the calls. Geometry and programmed selection are tested
// without showing the form; painting, mouse and keyboard tests call Show first. Expected positions
// follow from the 100 x 80 cell and the four columns or three rows that the Grid's size allows.
constexpr int kCellW = 100;
constexpr int kCellH = 80;

// The size hint is available before the view is shown, so the Grid can size itself for a bar that
// has not appeared yet. Reading it keeps the tests independent of the style's bar width.
int BarWidth(TListView* list) {
    return list->QtView()->verticalScrollBar()->sizeHint().width();
}
int BarHeight(TListView* list) {
    return list->QtView()->horizontalScrollBar()->sizeHint().height();
}

// A list of 100 x 80 cells on a form. iaTop: 4 columns (with or without a vertical bar),
// 3 whole rows shown; iaLeft: 3 rows (with or without a horizontal bar), 4 whole columns shown.
struct Grid {
    // The list is created with a placeholder size because the bar measurement needs an existing
    // view. For iaTop the size is 410 plus the bar by 250: the 10 spare pixels are too few for a
    // fifth column, but show a strip of a fourth row.
    explicit Grid(TIconArrangement a, int count) {
        list = NewControl<TListView>(&form, &form, "LV", 0, 0, 10, 10);
        const int w = 4 * kCellW + 10 + (a == iaTop ? BarWidth(list) : 0);
        const int h = 3 * kCellH + 10 + (a == iaLeft ? BarHeight(list) : 0);
        form.SetClientSize(w, h);
        list->SetBounds(0, 0, w, h);
        list->SetArrangement(a);
        list->SetIconSpacing(kCellW, kCellH);
        // The handler keeps a pointer to this Grid, so a Grid must stay where it was built. It is
        // installed before the count is set, which lets a test prove that setting the count asks
        // for nothing.
        list->OnData = [this](TObject*, TListItem& item) {
            ++dataCalls;
            item.Caption = "item " + std::to_string(item.Index());
        };
        list->SetItemCount(count);
        form.AfterConstruction();
    }
    // Waits for the window to be exposed, so that later clicks and grabs meet a shown view. It
    // returns void because gtest's ASSERT macros need a function without a result.
    void Show() {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QWidget* Viewport() const { return list->QtView()->viewport(); }
    // Item rectangles are in client coordinates and follow the scroll position, so the centre can
    // be handed directly to a mouse event on the viewport.
    QPoint CentreOf(int index) const { return ToQRect(list->ItemRect(index, drBounds)).center(); }

    TForm form{nullptr};
    TListView* list = nullptr;
    int dataCalls = 0;
};

// ---- Owner data ----

TEST(ListViewData, ItemsAreAskedForOnlyWhenNeeded) {
    Grid g(iaTop, 100000);
    EXPECT_EQ(g.list->ItemCount(), 100000);
    EXPECT_EQ(g.list->QtView()->model()->rowCount(), 100000);
    EXPECT_EQ(g.dataCalls, 0) << "setting the count stores and asks nothing";

    TListItem item = g.list->Item(76543);
    EXPECT_EQ(item.Index(), 76543);
    EXPECT_EQ(item.Caption, "item 76543");
    EXPECT_EQ(g.dataCalls, 1);
    for (int outside : {-1, 100000}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(g.list->Item(outside).Index(), -1);
    }
    EXPECT_EQ(g.dataCalls, 1) << "no item outside the list reaches OnData";

    QAbstractItemModel* m = g.list->QtView()->model();
    EXPECT_EQ(m->data(m->index(12, 0), Qt::DisplayRole).toString(), "item 12");
    EXPECT_FALSE(m->data(m->index(12, 0), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(m->data(m->index(12, 0), Qt::CheckStateRole).isValid()) << "no check boxes";
    EXPECT_EQ(g.dataCalls, 2) << "only the caption asked OnData";

    g.list->SetCheckBoxes(true);
    // This handler replaces the Grid's and counts nothing, so dataCalls stays at 2 through the
    // check state queries and the painting caused by Show.
    g.list->OnData = [](TObject*, TListItem& i) { i.Checked = i.Index() % 2 == 1; };
    EXPECT_EQ(m->data(m->index(3, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(m->data(m->index(4, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    g.Show();
    // Starting again from 0 with a counting handler leaves only the calls made by the grab below.
    // The upper limit is four columns times three whole rows and the strip of a fourth.
    g.dataCalls = 0;
    g.list->OnData = [&](TObject*, TListItem&) { ++g.dataCalls; };
    (void)g.list->grab();
    EXPECT_GT(g.dataCalls, 0);
    EXPECT_LE(g.dataCalls, 16) << "a paint asks only the items it shows (4 x 4 partly visible)";
}

// ---- Geometry ----

struct PointCase {
    TIconArrangement arrangement;
    int x, y;
    int item;  // -1: no item there
    const char* what;
};

TEST(ListViewGeometry, HitTestsFollowTheGrid) {
    // In iaTop the index is row * 4 + column: (150, 170) lies in row 2, column 1, giving 9. In
    // iaLeft it is column * 3 + row, so the same point gives 1 * 3 + 2 = 5. Row 2, column 2 in
    // iaTop would be item 10, which a list of ten does not have.
    const PointCase cases[] = {
        {iaTop, 0, 0, 0, "origin"},
        {iaTop, 99, 79, 0, "last pixel of the first cell"},
        {iaTop, 100, 80, 5, "first pixel of the next row's second cell"},
        {iaTop, 399, 10, 3, "last column"},
        {iaTop, 405, 10, -1, "right of the last column"},
        {iaTop, 150, 170, 9, "last item"},
        {iaTop, 250, 170, -1, "after the last item, in its row"},
        {iaTop, -1, 10, -1, "left of the client area"},
        {iaLeft, 0, 0, 0, "origin"},
        {iaLeft, 10, 85, 1, "down the first column"},
        {iaLeft, 150, 170, 5, "second column, third row"},
        {iaLeft, 310, 10, 9, "last item, alone in its column"},
        {iaLeft, 310, 90, -1, "below the last item"},
        {iaLeft, 10, 245, -1, "below the last row"},
    };
    // Each arrangement needs its own Grid, since the size and the room for a bar depend on it; the
    // inner loop skips the cases of the other one.
    for (TIconArrangement a : {iaTop, iaLeft}) {
        Grid g(a, 10);
        for (const PointCase& c : cases) {
            if (c.arrangement != a) continue;
            SCOPED_TRACE(c.what);
            EXPECT_EQ(g.list->GetItemAt(c.x, c.y), c.item);
        }
    }
}

TEST(ListViewGeometry, RectanglesArePartsOfTheCell) {
    Grid g(iaTop, 10);
    TImageList images(nullptr);
    images.SetSize(40, 30);
    g.list->SetLargeImages(&images);
    EXPECT_EQ(g.list->IconSpacing(), TSize(kCellW, kCellH));
    // Item 5: column 1, row 1.
    EXPECT_EQ(g.list->ItemRect(5, drBounds), Rect(100, 80, 200, 160));
    // The cell starts at x = 100 and the icon is 40 wide, so (100 - 40) / 2 = 30 pixels stay free
    // on each side. The label takes the full cell width below the icon, from y = 110.
    EXPECT_EQ(g.list->ItemRect(5, drIcon), Rect(130, 80, 170, 110)) << "icon centred at the top";
    EXPECT_EQ(g.list->ItemRect(5, drLabel), Rect(100, 110, 200, 160));
    EXPECT_EQ(g.list->ItemRect(5, drSelectBounds), Rect(100, 80, 200, 160));
    EXPECT_EQ(g.list->ItemPosition(5), TPoint(100, 80));
    EXPECT_EQ(g.list->Item(5).DisplayRect(drIcon), g.list->ItemRect(5, drIcon));
    EXPECT_EQ(g.list->ItemRect(10, drBounds), TRect()) << "beyond the list";

    Grid left(iaLeft, 10);
    EXPECT_EQ(left.list->ItemRect(5, drBounds), Rect(100, 160, 200, 240)) << "column 1, row 2";
    EXPECT_EQ(left.list->ItemRect(9, drBounds), Rect(300, 0, 400, 80));
}

TEST(ListViewGeometry, LayoutIsTheSameHiddenAndShown) {
    // 50 items in 4 columns need 13 rows, or 1040 pixels, against a client height of 250. The bar
    // must already be subtracted while the form is hidden, or positions computed before Show would
    // differ from those on screen.
    Grid g(iaTop, 50);  // 13 rows: a vertical scroll bar
    const TRect before = g.list->ItemRect(17, drBounds);
    EXPECT_EQ(g.list->ClientWidth(), g.list->Width() - BarWidth(g.list));
    EXPECT_EQ(g.list->ClientHeight(), g.list->Height());
    g.Show();
    EXPECT_EQ(g.list->ItemRect(17, drBounds), before);
    EXPECT_EQ(g.Viewport()->width(), g.list->ClientWidth()) << "Qt's viewport is the computed client area";
    EXPECT_EQ(g.Viewport()->height(), g.list->ClientHeight());
    EXPECT_EQ(g.list->QtView()->verticalScrollBar()->maximum(), 13 * kCellH - g.list->ClientHeight());

    // Four items fill one row of 80 pixels, so the bar goes and its width returns to the client
    // area.
    g.list->SetItemCount(4);
    EXPECT_EQ(g.list->ClientWidth(), g.list->Width()) << "no bar when everything fits";
}

TEST(ListViewGeometry, DefaultSpacingFollowsIconsAndFont) {
    Grid g(iaTop, 3);
    TImageList images(nullptr);
    images.SetSize(40, 30);
    g.list->SetLargeImages(&images);
    // The line height is measured from the list's own font, so the expected spacing holds whatever
    // font the machine supplies.
    const int line = QFontMetrics(g.list->Font().ToQFont()).height();
    g.list->ResetIconSpacing();
    EXPECT_EQ(g.list->IconSpacing(), TSize(66, 46 + line));
    EXPECT_EQ(g.list->ItemRect(1, drBounds), Rect(66, 0, 132, 46 + line));
    g.list->SetIconSpacing(0, 50);
    EXPECT_EQ(g.list->IconSpacing(), TSize(66, 50)) << "a value below 1 keeps that direction's default";
}

// Rows here span the client width. The point x = 300 would be in column 3 of the icon grid, but in
// this style it hits item 1, because only the vertical position decides.
TEST(ListViewGeometry, OtherStylesShowOneItemALine) {
    Grid g(iaTop, 5);
    g.list->SetViewStyle(vsReport);
    const TRect r0 = g.list->ItemRect(0, drBounds);
    const TRect r1 = g.list->ItemRect(1, drBounds);
    EXPECT_EQ(r0.Left, 0);
    EXPECT_EQ(r0.Width(), g.list->ClientWidth());
    EXPECT_EQ(r1.Top, r0.Bottom);
    EXPECT_EQ(g.list->GetItemAt(300, r1.Top + 1), 1);
}

struct NearestCase {
    int x, y;
    TSearchDirection direction;
    int item;
    const char* what;
};

TEST(ListViewGeometry, NearestItemInADirection) {
    Grid g(iaTop, 10);  // rows: 0-3, 4-7, 8-9
    // For (250, 170) item 6 ends at y = 160, 10 pixels away, while item 9 ends at x = 200, 50
    // pixels away, so 6 wins. With sdBelow from (250, 100) only row 2 starts lower, and item 9 is
    // nearer than item 8.
    const NearestCase cases[] = {
        {150, 100, sdAll, 5, "inside an item"},
        {405, 100, sdAll, 7, "right of the last column"},
        {250, 170, sdAll, 6, "after the last item: the item above is closer than the one left"},
        {250, 100, sdLeft, 5, "boxes that end left of the point"},
        {200, 100, sdLeft, 5, "a box ending at the point counts as left of it"},
        {250, 100, sdRight, 7, "boxes that start right of the point"},
        {250, 100, sdAbove, 2, "the row above"},
        {250, 100, sdBelow, 9, "the partial last row"},
        {50, 200, sdBelow, -1, "nothing below the last row"},
        {50, 10, sdLeft, -1, "nothing left of the first column"},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(g.list->GetNearestItem(TPoint(c.x, c.y), c.direction), c.item);
    }
    // Without items even sdAll, which otherwise finds the closest box from outside the grid, has
    // nothing to return.
    g.list->SetItemCount(0);
    EXPECT_EQ(g.list->GetNearestItem(TPoint(10, 10), sdAll), -1);
}

// ---- Scrolling ----

TEST(ListViewScroll, ScrollMakeVisibleAndTheViewOrigin) {
    Grid g(iaTop, 100);  // 25 rows, 2000 pixels
    g.Show();
    const int h = g.list->ClientHeight();
    EXPECT_EQ(g.list->TopItem(), 0);
    // The value counts items, not rows: 250 / 80 gives 3 whole rows, times 4 columns.
    EXPECT_EQ(g.list->VisibleRowCount(), 12);

    // The list scrolls only as far as needed, so row 10 ends at the bottom edge. With a client
    // height of 250 the origin becomes 880 - 250 = 630.
    g.list->MakeVisible(40, false);  // row 10: 800..880
    EXPECT_EQ(g.list->ViewOrigin(), TPoint(0, 880 - h));
    EXPECT_TRUE(g.list->IsItemVisible(40, false));
    EXPECT_EQ(g.list->ItemRect(40, drBounds).Bottom, h) << "client coordinates follow the origin";
    EXPECT_EQ(g.list->ItemPosition(40), TPoint(0, 800)) << "view coordinates do not";
    EXPECT_EQ(g.list->GetItemAt(10, h - 1), 40);
    // The top item may be cut off: 630 / 80 is 7, so row 7, covering 560 to 640, is the top row
    // and its first item is 28.
    EXPECT_EQ(g.list->TopItem(), 4 * ((880 - h) / kCellH));

    g.list->MakeVisible(40, true);
    EXPECT_EQ(g.list->ViewOrigin().Y, 880 - h) << "already visible: no move";
    // A negative step moves the view up. At origin 600 the view ends at 850, which cuts row 10
    // (800 to 880) and separates the partial from the full visibility test.
    g.list->Scroll(0, -30);
    EXPECT_EQ(g.list->ViewOrigin().Y, 850 - h);
    EXPECT_TRUE(g.list->IsItemVisible(40, true));
    EXPECT_FALSE(g.list->IsItemVisible(40, false));
    g.list->MakeVisible(40, true);
    EXPECT_EQ(g.list->ViewOrigin().Y, 850 - h) << "partly visible is enough with partialOK";
    g.list->MakeVisible(2, false);
    EXPECT_EQ(g.list->ViewOrigin().Y, 0) << "an item above comes to the top";

    g.list->Scroll(5, -100000);
    EXPECT_EQ(g.list->ViewOrigin(), TPoint(0, 0)) << "clamped, and nothing to scroll sideways";
    // The largest origin is the content height less the client height, 2000 - 250 = 1750. That
    // puts row 21 at the top, so the top item is 84.
    g.list->Scroll(0, 100000);
    EXPECT_EQ(g.list->ViewOrigin().Y, 2000 - h);
    EXPECT_EQ(g.list->TopItem(), 4 * ((2000 - h) / kCellH));

    // The same rules turned sideways: 30 items in 3 rows make 10 columns. At width 410 the origin
    // is 590, which lies in column 5, so the top item is 3 * 5 = 15.
    Grid left(iaLeft, 30);  // 10 columns, 1000 pixels
    left.Show();
    left.list->MakeVisible(29, false);
    EXPECT_EQ(left.list->ViewOrigin(), TPoint(1000 - left.list->ClientWidth(), 0));
    EXPECT_EQ(left.list->TopItem(), 3 * ((1000 - left.list->ClientWidth()) / kCellW));
}

// ---- Selection and focus ----

struct SelectEvent {
    int index;  // -1: several items
    bool selected;
    // The comparison lets whole event lists be checked with one EXPECT_EQ, which covers their
    // number and order as well as their content.
    bool operator==(const SelectEvent&) const = default;
};

// Stores the list's selection events in order, turning a null item, which stands for a change of
// several items, into index -1. The handler keeps a pointer to the recorder, so the recorder must
// not be moved or copied in its place.
struct Recorder {
    explicit Recorder(TListView* list) {
        list->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
            events.push_back({item ? item->Index() : -1, selected});
        };
    }
    // Hands over the events and leaves the store empty, so each check sees only what happened
    // since the previous one.
    std::vector<SelectEvent> Take() { return std::exchange(events, {}); }
    std::vector<SelectEvent> events;
};

using Events = std::vector<SelectEvent>;

TEST(ListViewSelection, ProgramChangesFireOnSelectItem) {
    Grid g(iaTop, 10);
    Recorder rec(g.list);
    g.list->SetMultiSelect(true);
    g.list->SetItemSelected(3, true);
    g.list->SetItemSelected(7, true);
    EXPECT_EQ(rec.Take(), (Events{{3, true}, {7, true}}));
    // Three calls without effect: item 3 is already selected, item 4 is already unselected, and
    // index 10 is one past the end.
    g.list->SetItemSelected(3, true);
    g.list->SetItemSelected(4, false);
    g.list->SetItemSelected(10, true);
    EXPECT_TRUE(rec.Take().empty()) << "no change, no event; outside the list ignored";
    EXPECT_EQ(g.list->SelCount(), 2);
    EXPECT_EQ(g.list->SelectedIndex(), 3);
    EXPECT_EQ(g.list->NextSelected(3), 7);
    EXPECT_EQ(g.list->NextSelected(7), -1);
    EXPECT_TRUE(g.list->Item(7).Selected());

    g.list->ClearSelection();
    EXPECT_EQ(rec.Take(), (Events{{-1, false}})) << "two items at once";
    g.list->SelectAll();
    EXPECT_EQ(g.list->SelCount(), 10);
    EXPECT_EQ(rec.Take(), (Events{{-1, true}}));
    // A change of one item is reported with its index again, even after a change of all. The
    // search after 4 then skips 5 and finds 6.
    g.list->SetItemSelected(5, false);
    EXPECT_EQ(rec.Take(), (Events{{5, false}}));
    EXPECT_EQ(g.list->NextSelected(4), 6);

    g.list->ClearSelection();
    g.list->SetMultiSelect(false);
    // Drops whatever the clearing and the change of mode reported, so that the next check starts
    // from an empty record.
    rec.Take();
    g.list->SelectAll();
    EXPECT_EQ(g.list->SelCount(), 0) << "single selection has no SelectAll";
    g.list->SetItemSelected(2, true);
    g.list->SetItemSelected(4, true);
    // Selecting 4 replaces 2, and the item losing the selection is reported before the one gaining
    // it.
    EXPECT_EQ(rec.Take(), (Events{{2, true}, {2, false}, {4, true}}));
    EXPECT_EQ(g.list->SelCount(), 1);
}

// Focus and selection are separate states: moving the focus selects nothing and fires no
// OnSelectItem. Taking the focus from the focused item leaves the list with none, shown as -1.
TEST(ListViewSelection, FocusIsApartFromSelection) {
    Grid g(iaTop, 10);
    Recorder rec(g.list);
    EXPECT_EQ(g.list->ItemFocused(), -1);
    g.list->SetItemFocused(6);
    EXPECT_EQ(g.list->ItemFocused(), 6);
    EXPECT_TRUE(g.list->Item(6).Focused());
    EXPECT_FALSE(g.list->ItemSelected(6));
    g.list->SetItemFocused(42);
    EXPECT_EQ(g.list->ItemFocused(), 6) << "outside the list ignored";
    g.list->Item(6).SetFocused(false);
    EXPECT_EQ(g.list->ItemFocused(), -1);
    EXPECT_TRUE(rec.Take().empty());
}

TEST(ListViewSelection, OnChangingNamesTheItemAndCanRefuse) {
    Grid g(iaTop, 10);
    g.list->SetMultiSelect(true);
    std::vector<int> asked;
    bool allow = false;
    // The handler is asked before the change takes effect, for selection and for focus alike.
    // While allow is false both requests are still recorded, but neither state changes.
    g.list->OnChanging = [&](TObject*, TListItem* item, TItemChange change, bool& allowChange) {
        EXPECT_EQ(change, ctState);
        asked.push_back(item ? item->Index() : -1);
        allowChange = allow;
    };
    g.list->SetItemSelected(1, true);
    g.list->SetItemFocused(2);
    EXPECT_FALSE(g.list->ItemSelected(1));
    EXPECT_EQ(g.list->ItemFocused(), -1);
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));

    allow = true;
    asked.clear();
    g.list->SetItemSelected(1, true);
    g.list->SetItemSelected(1, true);
    g.list->SelectAll();
    // The first call asks about item 1, the repeated call asks nothing, and SelectAll asks once
    // with a null item for all the rest.
    EXPECT_EQ(asked, (std::vector<int>{1, -1})) << "nothing asked for a change that changes nothing";
    EXPECT_EQ(g.list->SelCount(), 10);
}

TEST(ListViewSelection, ClicksSelectAndEmptySpaceClears) {
    Grid g(iaTop, 10);
    g.list->SetMultiSelect(true);
    Recorder rec(g.list);
    g.Show();
    // A plain click sets both selection and focus. The Ctrl click that follows adds item 1 without
    // dropping item 6, which is why only two events are recorded.
    QTest::mouseClick(g.Viewport(), Qt::LeftButton, {}, g.CentreOf(6));
    EXPECT_EQ(g.list->SelectedIndex(), 6);
    EXPECT_EQ(g.list->ItemFocused(), 6);
    QTest::mouseClick(g.Viewport(), Qt::LeftButton, Qt::ControlModifier, g.CentreOf(1));
    EXPECT_EQ(g.list->SelCount(), 2);
    EXPECT_EQ(rec.Take(), (Events{{6, true}, {1, true}}));
    QTest::mouseClick(g.Viewport(), Qt::LeftButton, {}, QPoint(250, 170));  // after the last item
    EXPECT_EQ(g.list->SelCount(), 0);
    EXPECT_EQ(rec.Take(), (Events{{-1, false}}));

    g.list->SetMultiSelect(false);
    QTest::mouseClick(g.Viewport(), Qt::LeftButton, {}, g.CentreOf(2));
    QTest::mouseClick(g.Viewport(), Qt::LeftButton, {}, QPoint(405, 10));  // right of the last column
    EXPECT_EQ(g.list->SelCount(), 0) << "also with one selection";
}

TEST(ListViewSelection, ADragFromAnItemKeepsTheSelection) {
    Grid g(iaTop, 10);
    g.list->SetMultiSelect(true);
    g.list->SetItemSelected(1, true);
    g.list->SetItemSelected(2, true);
    g.Show();
    QWidget* vp = g.Viewport();
    // The press lands on an item that is already selected, which starts a drag of the selection
    // instead of a band. The release over empty space must not count as a click there, since that
    // would clear both items.
    QTest::mousePress(vp, Qt::LeftButton, {}, g.CentreOf(1));
    QTest::mouseMove(vp, g.CentreOf(5));
    QTest::mouseMove(vp, QPoint(250, 170));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(250, 170));
    EXPECT_EQ(g.list->SelCount(), 2) << "no band selection and no clearing at the drop";
    EXPECT_TRUE(g.list->ItemSelected(1));
    EXPECT_TRUE(g.list->ItemSelected(2));

    // From empty space the drag selects the items its band touches.
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(250, 170));
    QTest::mouseMove(vp, QPoint(200, 140));
    QTest::mouseMove(vp, QPoint(150, 120));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(150, 120));
    std::vector<int> selected;
    for (int i = g.list->SelectedIndex(); i >= 0; i = g.list->NextSelected(i)) selected.push_back(i);
    // The band runs from x = 150 to 250 and from y = 120 to 170, touching columns 1 and 2 of rows
    // 1 and 2. That gives 5, 6 and 9, as there is no item 10. The earlier selection of 1 and 2 is
    // replaced.
    EXPECT_EQ(selected, (std::vector<int>{5, 6, 9}));
}

TEST(ListViewSelection, ShrinkingDropsSelectionAndFocusBeyond) {
    Grid g(iaTop, 10);
    g.list->SetMultiSelect(true);
    for (int i : {2, 8, 9}) g.list->SetItemSelected(i, true);
    g.list->SetItemFocused(9);
    // Attached after the setup, so the events of the three selections and the focus change are not
    // in the record.
    Recorder rec(g.list);
    g.list->SetItemCount(5);
    EXPECT_EQ(g.list->SelCount(), 1);
    EXPECT_TRUE(g.list->ItemSelected(2));
    EXPECT_EQ(g.list->ItemFocused(), -1);
    // Growing back shows that the state of 8 and 9 was really dropped and not just out of range:
    // the new items at those places start unselected.
    g.list->SetItemCount(10);
    EXPECT_FALSE(g.list->ItemSelected(8));
    EXPECT_FALSE(g.list->ItemSelected(9));
    EXPECT_TRUE(rec.Take().empty()) << "count changes fire no selection events";

    // One selection: removing the focused item selects no other in its place.
    g.list->SetMultiSelect(false);
    g.list->ClearSelection();
    g.list->SetItemSelected(9, true);
    g.list->SetItemFocused(9);
    g.list->SetItemCount(6);
    EXPECT_EQ(g.list->SelCount(), 0);
    EXPECT_EQ(g.list->ItemFocused(), -1);
}

struct KeyCase {
    TIconArrangement arrangement;
    int from;
    Qt::Key key;
    int to;
};

TEST(ListViewSelection, ArrowKeysMoveOnTheGrid) {
    // Keys move by cells and stay put where there is no target. In iaTop, Right on 7 does not wrap
    // to the next row, and Down on 6 would need item 10. In iaLeft, Right adds 3, so 4 goes to 7,
    // while 8 would need item 11.
    const KeyCase cases[] = {
        {iaTop, 5, Qt::Key_Right, 6},  {iaTop, 5, Qt::Key_Down, 9},   {iaTop, 5, Qt::Key_Up, 1},
        {iaTop, 7, Qt::Key_Right, 7},  {iaTop, 6, Qt::Key_Down, 6},   {iaTop, 5, Qt::Key_End, 9},
        {iaLeft, 4, Qt::Key_Down, 5},  {iaLeft, 4, Qt::Key_Right, 7}, {iaLeft, 4, Qt::Key_Left, 1},
        {iaLeft, 8, Qt::Key_Right, 8}, {iaLeft, 4, Qt::Key_Home, 0},
    };
    for (TIconArrangement a : {iaTop, iaLeft}) {
        Grid g(a, 10);
        g.Show();
        g.list->SetFocus();
        for (const KeyCase& c : cases) {
            if (c.arrangement != a) continue;
            SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
            g.list->SetItemFocused(c.from);
            QTest::keyClick(g.list->QtView(), c.key);
            EXPECT_EQ(g.list->ItemFocused(), c.to);
            // SetItemFocused moves only the focus, so after a key without a target the selection
            // may still be that of an earlier case; it is compared only when the key moved.
            if (c.to != c.from) {
                EXPECT_EQ(g.list->SelectedIndex(), c.to) << "the selection follows";
            }
        }
    }
}

// End jumps from row 0 to item 99 in row 24, far below the first view, and the row must come fully
// into sight.
TEST(ListViewSelection, KeyboardFocusScrollsIntoView) {
    Grid g(iaTop, 100);
    g.Show();
    g.list->SetFocus();
    g.list->SetItemFocused(0);
    QTest::keyClick(g.list->QtView(), Qt::Key_End);
    EXPECT_EQ(g.list->ItemFocused(), 99);
    EXPECT_TRUE(g.list->IsItemVisible(99, false));
}

// ---- Painting ----

TEST(ListViewPaint, OnlyVisibleItemsArePaintedAndHinted) {
    Grid g(iaTop, 100000);
    g.Show();
    // The origin becomes 840, and the view of 250 pixels ends at 1090. Rows 10 (800 to 880) and 13
    // (1040 to 1120) are cut, so the four rows hold items 40 to 55.
    g.list->Scroll(0, 10 * kCellH + 40);  // rows 10 (half) to 13 (partly)
    std::set<int> drawn;
    std::vector<std::pair<int, int>> hints;
    int backgrounds = 0;
    // The handlers are set after Show and Scroll, so the counts below belong to the grab alone.
    // The empty set of drawn items proves that this event comes first.
    g.list->OnCustomDraw = [&](TListView* sender, const TRect& r, bool&) {
        EXPECT_EQ(sender, g.list);
        EXPECT_EQ(r, g.list->ClientRect());
        EXPECT_TRUE(drawn.empty()) << "the background comes before the items";
        ++backgrounds;
    };
    g.list->OnDataHint = [&](TObject*, int first, int last) { hints.push_back({first, last}); };
    g.list->OnCustomDrawItem = [&](TListView*, TListItem& item, TCustomDrawState, bool&) {
        drawn.insert(item.Index());
        EXPECT_EQ(item.Caption, "item " + std::to_string(item.Index())) << "filled by OnData";
    };
    (void)g.list->grab();
    std::set<int> visible;
    // The limit of 200 spares a walk through 100000 items; the visible ones end at 55, well below
    // it.
    for (int i = 0; i < g.list->ItemCount() && i < 200; ++i)
        if (g.list->IsItemVisible(i, true)) visible.insert(i);
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(drawn, visible);
    EXPECT_EQ(visible.size(), 16u) << "rows 10 to 13";
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], std::make_pair(40, 55));
    EXPECT_EQ(g.list->TopItem(), 40);

    drawn.clear();
    g.list->OnCustomDraw = [](TListView*, const TRect&, bool& defaultDraw) { defaultDraw = false; };
    (void)g.list->grab();
    EXPECT_TRUE(drawn.empty()) << "DefaultDraw false in OnCustomDraw skips the items";
}

TEST(ListViewPaint, ItemsDrawOnTheCanvasAtTheirCells) {
    Grid g(iaTop, 10);
    // Keeps the selection highlighted whether or not the list has the focus, which the search for
    // the highlight colour below depends on.
    g.list->SetHideSelection(false);
    g.list->SetItemSelected(4, true);
    g.Show();
    g.list->OnCustomDrawItem = [&](TListView* sender, TListItem& item, TCustomDrawState state,
                                   bool& defaultDraw) {
        EXPECT_EQ(bool(state & cdsSelected), item.Index() == 4);
        if (item.Index() == 1) {
            sender->Canvas().Brush().SetColor(clRed);
            sender->Canvas().FillRect(item.DisplayRect(drBounds));
            defaultDraw = false;
        }
    };
    const QImage img = g.Viewport()->grab().toImage();
    // Masking off the alpha byte leaves plain RGB for comparison. The image is of the viewport, so
    // its pixels use the same coordinates as the item rectangles.
    const auto rgb = [&](QPoint p) { return img.pixel(p) & 0xFFFFFF; };
    // Item 1 covers x from 100 to 200 and y from 0 to 80. Two probes lie just inside opposite
    // corners, and the third, at x = 201, is already in item 2.
    EXPECT_EQ(rgb(QPoint(101, 1)), 0xFF0000u) << "item 1's own drawing fills its cell";
    EXPECT_EQ(rgb(QPoint(198, 78)), 0xFF0000u);
    EXPECT_NE(rgb(QPoint(201, 1)), 0xFF0000u) << "and nothing beyond it";
    // Item 4's caption is drawn on the highlight colour (the default drawing).
    const QRect label = ToQRect(g.list->ItemRect(4, drLabel));
    const QRgb highlight = ToQColor(clHighlight).rgb() & 0xFFFFFF;
    // One matching pixel is enough, because the caption's glyphs may cover any given point and the
    // highlight need not fill the whole label.
    bool found = false;
    for (int y = label.top(); y <= label.bottom() && !found; ++y)
        for (int x = label.left(); x <= label.right() && !found; ++x) found = rgb(QPoint(x, y)) == highlight;
    EXPECT_TRUE(found);
}

// ---- Labels ----

TEST(ListViewEdit, CaptionsAreEditedThroughTheOwner) {
    Grid g(iaTop, 10);
    std::string edited;
    bool allow = false;
    int asked = 0;
    // Counts the requests separately from their outcome, which lets the test tell a list that
    // never asked (read-only) from one that asked and was refused.
    g.list->OnEditing = [&](TObject*, TListItem& item, bool& allowEdit) {
        ++asked;
        EXPECT_EQ(item.Index(), 3);
        allowEdit = allow;
    };
    g.list->OnEdited = [&](TObject*, TListItem& item, std::string& s) {
        EXPECT_EQ(item.Index(), 3);
        edited = s;
    };
    g.Show();
    g.list->SetFocus();
    g.list->SetItemFocused(3);
    g.list->SetReadOnly(true);
    QTest::keyClick(g.list->QtView(), Qt::Key_F2);
    EXPECT_EQ(asked, 0) << "read-only lists never edit";

    g.list->SetReadOnly(false);
    QTest::keyClick(g.list->QtView(), Qt::Key_F2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "refused";

    allow = true;
    QTest::keyClick(g.list->QtView(), Qt::Key_F2);
    // An open editor shows itself as a focused QLineEdit, so the focus widget tells whether
    // editing really began.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "item 3");
    // The typed text replaces the old caption instead of being added to it: the result is
    // "renamed", not "item 3renamed".
    QTest::keyClicks(edit, "renamed");
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor commits through a queued call
    EXPECT_EQ(edited, "renamed");

    // The list may go while an editor is open.
    QTest::keyClick(g.list->QtView(), Qt::Key_F2);
    // The test ends with this editor open, so the destruction of the Grid is part of what is being
    // tried.
    EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
}

// ---- Window re-creation ----

class SavingList : public TListView {
public:
    using TListView::TListView;
    // Records the order of the window steps and the item count after the base has destroyed its
    // window.
    std::vector<std::string> steps;
    int saved = 0;

protected:
    // The count must be saved before the base call, which sets it to 0; afterwards there would be
    // nothing left to restore.
    void DestroyWnd() override {
        steps.push_back(Creating() ? "destroy while creating" : "destroy");
        saved = ItemCount();
        TListView::DestroyWnd();
        steps.push_back("count " + std::to_string(ItemCount()));
    }
    // The base creates the window first, and only then is the saved count put back, so that it
    // applies to the new window.
    void CreateWnd() override {
        TListView::CreateWnd();
        steps.push_back(Creating() ? "create" : "create outside");
        SetItemCount(saved);
    }
};

TEST(ListViewWindow, RecreateWndRunsBothStepsInOrder) {
    TForm form(nullptr);
    auto* list = NewControl<SavingList>(&form, &form, "LV", 0, 0, 300, 200);
    list->SetItemCount(12);
    list->SetItemSelected(3, true);
    list->RecreateWnd();
    // Creating() is false during the destroy step, true in CreateWnd after the base call, and
    // false again once RecreateWnd returns. The middle entry shows the base emptying the list
    // before the new window is made.
    EXPECT_EQ(list->steps, (std::vector<std::string>{"destroy", "count 0", "create"}));
    EXPECT_FALSE(list->Creating());
    EXPECT_EQ(list->ItemCount(), 12) << "the derived list restored its count";
    EXPECT_EQ(list->SelCount(), 0) << "the base steps keep no selection";

    // The plain list has no override to save the count, so its five items are lost; this shows
    // that the restored 12 above came from the derived class.
    TListView plain(nullptr);
    plain.SetItemCount(5);
    plain.RecreateWnd();
    EXPECT_EQ(plain.ItemCount(), 0) << "the items go with the window";
}

}  // namespace
