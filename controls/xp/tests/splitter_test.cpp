// splitter_test.cpp — the splitter's grip geometry, dots and arrowheads, the hover colours
// of an active splitter, resizing the pane beside it, and a picture of a split window.
#include "controls/xp/splitter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "controls/xp/xp_graphics.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/forms.h"

using namespace controls;

namespace {

// The grip takes a third of the bar's length in whole pixels, 368 / 3 = 122, and is centred on the
// middle 184: top 184 - 61 = 123, bottom 245. The small handle halves it to 61, starting at 184 -
// 30 = 154.
TEST(SplitterGripRules, UprightBarGrip) {
    const SplitterGrip g = SplitterGripFor(8, 368, true, false);
    EXPECT_EQ(g.length, 122);
    EXPECT_EQ(g.rect, Rect(0, 184 - 61, 8, 184 - 61 + 122));
    EXPECT_EQ(g.line, 3);
    EXPECT_EQ(g.margin, 20);
    EXPECT_TRUE(g.arrows);
    const SplitterGrip s = SplitterGripFor(8, 368, true, true);
    EXPECT_EQ(s.length, 61);
    EXPECT_EQ(s.rect.Top, 184 - 30);
}

// For a lying bar the roles of x and y swap: 300 / 3 = 100 pixels, from 150 - 50 = 100 to 200, and
// line is now a y coordinate.
TEST(SplitterGripRules, LyingBarGrip) {
    const SplitterGrip g = SplitterGripFor(300, 8, false, false);
    EXPECT_EQ(g.length, 100);
    EXPECT_EQ(g.rect, Rect(100, 0, 200, 8));
    EXPECT_EQ(g.line, 3);
}

TEST(SplitterGripRules, ShortGripsLoseArrowsThenDots) {
    struct Case {
        int height;
        bool arrows, dots;
    };
    // Grip length = height div 3.
    const Case cases[] = {
        {75, true, true}, {74, false, true}, {66, false, true}, {65, false, false}, {63, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const SplitterGrip g = SplitterGripFor(8, c.height, true, false);
        EXPECT_EQ(!SplitterArrowSegments(g).empty(), c.arrows);
        EXPECT_EQ(!SplitterGripDots(g).empty(), c.dots);
    }
}

// The dots repeat in threes, so the nine positions 11..19 give three white and three black ones. A
// black dot sits one pixel right and one down from its position, like a shadow: position 12 is
// drawn in row 13.
TEST(SplitterGripRules, DotsAlternateWhiteBlackGap) {
    const SplitterGrip g = SplitterGripFor(8, 90, true, false);  // L 30, margin 10
    const auto dots = SplitterGripDots(g);
    // Positions 11..19: k 0..8 → white, black, gap, ...
    ASSERT_EQ(dots.size(), 6u);
    EXPECT_EQ(dots[0].at, Point(g.line, g.rect.Top + 11));
    EXPECT_EQ(dots[0].color, clWhite);
    EXPECT_EQ(dots[1].at, Point(g.line + 1, g.rect.Top + 13));
    EXPECT_EQ(dots[1].color, clBlack);
    EXPECT_EQ(dots[2].at, Point(g.line, g.rect.Top + 14));
}

// Six segments make two arrowheads of three lines each. Segments include both ends, hence the + 1
// when a length is taken, and the one-pixel tip has equal ends.
TEST(SplitterGripRules, ArrowheadsAreFiveThreeOne) {
    const SplitterGrip g = SplitterGripFor(8, 368, true, false);
    const auto seg = SplitterArrowSegments(g);
    ASSERT_EQ(seg.size(), 6u);
    EXPECT_EQ(seg[0].from, Point(g.line, g.rect.Top + g.margin - 2));
    EXPECT_EQ(seg[0].to.Y - seg[0].from.Y + 1, 5);
    EXPECT_EQ(seg[1].to.Y - seg[1].from.Y + 1, 3);
    EXPECT_EQ(seg[2].from, seg[2].to);
    EXPECT_EQ(seg[2].from.X, g.line + 2);
    EXPECT_EQ(seg[3].from.Y, g.rect.Bottom - g.margin + 6);
}

// A window split into pane, splitter and remainder. The form owns the three controls, so the raw
// pointers are valid only as long as this struct lives.
struct SplitForm {
    TForm form{nullptr};
    TPanel* left;
    TMySplitter* bar;
    TPanel* rest;
    SplitForm() {
        form.SetBounds(100, 100, 400, 368);
        left = NewControl<TPanel>(&form, &form, "Tree", 0, 0, 120, 368);
        left->SetAlign(alLeft);
        bar = NewControl<TMySplitter>(&form, &form, "Bar", 120, 0, 8, 368);
        // The splitter has the same alignment as the pane and starts at 120, where the pane ends.
        // ResizedControl depends on both: it looks for the sibling on that side which touches the
        // bar.
        bar->SetAlign(alLeft);
        // The four colours differ, so a sampled pixel tells which part was painted there.
        bar->SetColor(clGreen);
        bar->SetColorMouseOver(clLime);
        bar->SetColorHandle(clSilver);
        bar->SetColorHandleBright(0xE0E0E0);
        bar->SetResizeStyle(rsUpdate);
        rest = NewControl<TPanel>(&form, &form, "Thumbs", 128, 0, 272, 368);
        rest->SetAlign(alClient);
        form.Show();
        QApplication::setActiveWindow(&form);
    }
};

// MoveBy goes through the same limits as a drag. 120 + 40 gives 160; moving by -500 would give
// -340 and stops at the minimum of 30.
TEST(Splitter, ResizesThePaneOnItsSide) {
    SplitForm f;
    ASSERT_EQ(f.bar->ResizedControl(), f.left);
    int moved = 0;
    f.bar->OnMoved = [&](TObject*) { ++moved; };
    f.bar->MoveBy(40);
    EXPECT_EQ(f.left->Width(), 160);
    EXPECT_EQ(f.bar->Left(), 160);
    f.bar->MoveBy(-500);
    EXPECT_EQ(f.left->Width(), f.bar->MinSize());
    f.bar->OnCanResize = [](TObject*, int&, bool& accept) { accept = false; };
    f.bar->MoveBy(20);
    EXPECT_EQ(f.left->Width(), f.bar->MinSize());
    // The two accepted moves count, the limited one included; the refused one changes nothing and
    // does not fire OnMoved.
    EXPECT_EQ(moved, 2);
}

// The hover colour needs both the mouse over the bar and an enabled form.
TEST(Splitter, HoverColourOnlyWhileActive) {
    SplitForm f;
    QEnterEvent e(QPointF(4, 20), QPointF(4, 20), QPointF(124, 120));
    QApplication::sendEvent(f.bar, &e);
    EXPECT_TRUE(f.bar->MouseOver());
    QImage img = f.bar->grab().toImage();
    // (3, 5) is well above the grip, which starts at row 123, so it shows the bare bar.
    EXPECT_EQ(FromQColor(img.pixelColor(3, 5)), clLime);
    img.save("/tmp/splitter_hover.png");
    // The test sends no leave event, so the change back to clGreen comes from the form being
    // disabled, which makes Active false.
    f.form.SetEnabled(false);  // behind a modal dialog
    img = f.bar->grab().toImage();
    EXPECT_EQ(FromQColor(img.pixelColor(3, 5)), clGreen);
}

// Compares the painted bar with the same plain functions the paint code is meant to follow.
TEST(Splitter, PictureOfAGrip) {
    SplitForm f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form));
    f.form.grab().toImage().save("/tmp/splitter.png");
    const QImage img = f.bar->grab().toImage();
    // Must use the bar's real size, 8 x 368 upright with the normal handle, or the expected places
    // shift against the picture.
    const SplitterGrip g = SplitterGripFor(8, 368, true, false);
    EXPECT_EQ(FromQColor(img.pixelColor(3, 5)), clGreen);
    EXPECT_EQ(FromQColor(img.pixelColor(0, 5)), clGreen);  // outer frame: bar colour top-left
    EXPECT_EQ(FromQColor(img.pixelColor(7, 5)), clBlack);  // and black bottom-right
    // Row Top + 3 lies within the margin of 20 and column 5 is off the dotted line, so neither a
    // dot nor an arrowhead covers the handle colour here.
    EXPECT_EQ(FromQColor(img.pixelColor(5, g.rect.Top + 3)), clSilver);
    // The arrowheads are drawn over the first and last dots; the middle ones stay.
    for (const GripDot& d : SplitterGripDots(g)) {
        // Skips 20 + 8 rows at either end of the grip, which leaves the rows 152..216.
        if (d.at.Y > g.rect.Top + g.margin + 8 && d.at.Y < g.rect.Bottom - g.margin - 8) {
            EXPECT_EQ(FromQColor(img.pixelColor(d.at.X, d.at.Y)), d.color);
        }
    }
}

}  // namespace
