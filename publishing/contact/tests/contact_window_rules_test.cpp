// contact_window_rules_test.cpp — the contact-sheet window's plain rules: the preview frame and
// its cells, the hit test with and without tagged files, moving entries in the order, when a
// count resets the preview, and requests that wait while a run is busy.
#include <gtest/gtest.h>

#include "publishing/contact/contact_window_rules.h"

namespace publishing {
namespace {

// A4 at 600 dots per inch, 6 rows of landscape cells: 3 columns, 18 cells a page.
ContactLayout A4Layout(int files) {
    ContactLayout l = ComputeContactLayout(4960, 7015, 600, 600, ContactLayoutOptions{});
    PlanContactPages(l, DefaultContactOrder(files), std::vector<bool>(files, false), false, 1, 999999);
    return l;
}

TEST(ContactPreview, FitsThePageAspectCentredInThePanel) {
    const ContactLayout l = A4Layout(40);
    // A wide panel: the height fills it.
    ContactPreviewFrame f = FitContactPreview(l, 600, 400);
    EXPECT_EQ(f.Rect.Height(), 400);
    EXPECT_EQ(f.Rect.Width(), 283);  // 400 x 4960 / 7015
    EXPECT_EQ(f.Rect.Left, (600 - 283) / 2);
    EXPECT_DOUBLE_EQ(f.ScaleY, 7015.0 / 400);
    EXPECT_DOUBLE_EQ(f.ScaleX, 4960.0 / 283);
    // A tall panel: the width fills it.
    f = FitContactPreview(l, 200, 900);
    EXPECT_EQ(f.Rect.Width(), 200);
    EXPECT_EQ(f.Rect.Top, (900 - f.Rect.Height()) / 2);
}

TEST(ContactPreview, CellsOfFullAndLastPages) {
    const ContactLayout l = A4Layout(40);  // pages of 18, 18 and 4
    ASSERT_EQ(l.Pages, 3);
    EXPECT_EQ(ContactRowsPerPage(l), 6);
    EXPECT_EQ(ContactCellsPerPage(l), 18);
    const ContactPreviewFrame f = FitContactPreview(l, 496, 701);
    auto filled = [](const std::vector<TRect>& cells) {
        int n = 0;
        for (const TRect& r : cells) n += r.Width() > 0;
        return n;
    };
    EXPECT_EQ(filled(ContactPreviewCells(l, f, 1, false)), 18);
    EXPECT_EQ(filled(ContactPreviewCells(l, f, 3, false)), 4);
    EXPECT_EQ(filled(ContactPreviewCells(l, f, 3, true)), 18);
    // Cells run row by row below the header band.
    const std::vector<TRect> cells = ContactPreviewCells(l, f, 1, false);
    EXPECT_LT(cells[0].Left, cells[1].Left);
    EXPECT_EQ(cells[0].Top, cells[1].Top);
    EXPECT_GT(cells[3].Top, cells[0].Bottom);
    EXPECT_GE(cells[0].Top, static_cast<int>(300 / f.ScaleY));
}

TEST(ContactHitTest, SixRowsThreeColumnsFromPageTwoStartsAtEighteen) {
    const ContactLayout l = A4Layout(40);
    const ContactPreviewFrame f = FitContactPreview(l, 496, 701);
    const std::vector<TRect> cells = ContactPreviewCells(l, f, 2, false);
    const std::vector<int> order = DefaultContactOrder(40);
    const std::vector<bool> noTags;
    ContactHit hit;
    ASSERT_TRUE(ContactCellAt(cells, cells[0].Left, cells[0].Top, {2, 18, order, noTags, false}, hit));
    EXPECT_EQ(hit.CellPosition, 0);
    EXPECT_EQ(hit.OrderPosition, 18);
    EXPECT_EQ(hit.Entry, 18);
    // The edges belong to the cell; the gap between cells to none.
    ASSERT_TRUE(ContactCellAt(cells, cells[4].Right, cells[4].Bottom, {2, 18, order, noTags, false}, hit));
    EXPECT_EQ(hit.OrderPosition, 22);
    EXPECT_FALSE(ContactCellAt(cells, cells[0].Right + 1, cells[0].Top, {2, 18, order, noTags, false}, hit));
    EXPECT_FALSE(ContactCellAt(cells, 0, 0, {2, 18, order, noTags, false}, hit));
}

TEST(ContactHitTest, TaggedOnlyWalksTheCheckedEntriesOfTheOrder) {
    // Entries 1, 3, 4 and 6 are tagged; the order puts 6 first.
    const std::vector<bool> tagged = {false, true, false, true, true, false, true};
    const std::vector<int> order = {6, 0, 1, 2, 3, 4, 5};
    const std::vector<TRect> cells = {TRect(0, 0, 10, 10), TRect(20, 0, 30, 10), TRect(40, 0, 50, 10)};
    struct Case {
        int x, startPage, orderPosition, entry;
    };
    const Case cases[] = {
        {5, 1, 0, 6},   // the first tagged entry of the order
        {25, 1, 2, 1},  // the second: entry 1 at place 2
        {45, 1, 4, 3},  // the third: entry 3 at place 4
        {5, 2, 5, 4},   // page 2 of three cells: the fourth tagged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x + 100 * c.startPage);
        ContactHit hit;
        ASSERT_TRUE(ContactCellAt(cells, c.x, 5, {c.startPage, 3, order, tagged, true}, hit));
        EXPECT_EQ(hit.OrderPosition, c.orderPosition);
        EXPECT_EQ(hit.Entry, c.entry);
    }
    ContactHit hit;
    EXPECT_FALSE(ContactCellAt(cells, 25, 5, {2, 3, order, tagged, true}, hit));  // no fifth tagged entry
}

TEST(ContactOrder, MovingAnEntryShiftsTheOnesBetween) {
    struct Case {
        int from, to;
        std::vector<int> after;
    };
    const Case cases[] = {
        {0, 2, {1, 2, 0, 3}},  // the first onto the third
        {3, 1, {0, 3, 1, 2}},
        {2, 2, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int> order = {0, 1, 2, 3};
        EXPECT_TRUE(MoveContactEntry(order, c.from, c.to));
        EXPECT_EQ(order, c.after);
    }
    std::vector<int> order = {0, 1};
    EXPECT_FALSE(MoveContactEntry(order, 0, 2));
    EXPECT_FALSE(MoveContactEntry(order, -1, 0));
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

TEST(ContactPreview, ACountResetsThePreviewOnlyWhenTheCellsChange) {
    const ContactLayout a = A4Layout(40);
    EXPECT_FALSE(ContactLayoutChanged(a, A4Layout(40)));
    EXPECT_FALSE(ContactLayoutChanged(a, A4Layout(22)));  // still 4 on the last page
    EXPECT_TRUE(ContactLayoutChanged(a, A4Layout(41)));
    ContactLayoutOptions square;
    square.Shape = ContactShape::Square;
    EXPECT_TRUE(ContactLayoutChanged(a, ComputeContactLayout(4960, 7015, 600, 600, square)));
}

TEST(ContactStartPage, ClampedToThePages) {
    EXPECT_EQ(ClampContactStartPage(0, 3), 1);
    EXPECT_EQ(ClampContactStartPage(7, 3), 3);
    EXPECT_EQ(ClampContactStartPage(2, 3), 2);
    EXPECT_EQ(ClampContactStartPage(5, 0), 1);
}

TEST(ContactRequests, WaitWhileARunIsBusyAndAreServedOnce) {
    ContactRequests r;
    EXPECT_TRUE(r.RefreshNow());
    r.BeginRun();
    EXPECT_FALSE(r.RefreshNow());
    EXPECT_FALSE(r.RecountNow());
    EXPECT_FALSE(r.RecountNow());
    EXPECT_FALSE(r.TakeDue().Refresh);  // still busy
    r.EndRun();
    const ContactRequests::Due due = r.TakeDue();
    EXPECT_TRUE(due.Recount);
    EXPECT_TRUE(due.Refresh);
    EXPECT_FALSE(r.AnyDue());
}

TEST(ContactHint, NamesTheFileInProperCase) {
    const std::string hint = ContactCellHint("beach day.jpg");
    EXPECT_EQ(hint.rfind("Beach Day.", 0), 0u) << hint;
    EXPECT_NE(hint.find("\r\rYou can drag these files around to reposition them.\r\r"), std::string::npos);
}

}  // namespace
}  // namespace publishing
