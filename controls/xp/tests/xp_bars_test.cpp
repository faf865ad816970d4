// xp_bars_test.cpp — the status bar's blended panels, the slider's range and dragging, the
// vertical and mouse-transparent labels, and the tab and page controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include "controls/xp/xp_panel.h"
#include "controls/xp/xp_slider_labels.h"
#include "controls/xp/xp_status_bar.h"
#include "controls/xp/xp_tabs.h"
#include "platform/vcl/forms/forms.h"

using namespace controls;

namespace {

// Turns a grabbed pixel into a TColor, so that it compares directly with RGB() values and the cl
// constants that the controls take as properties.
TColor Pixel(const QImage& img, int x, int y) {
    return FromQColor(img.pixelColor(x, y));
}

// The bar is painted off screen with grab() and checked at its gradient's two ends, first with
// ends derived from Color and then with ends given outright. Each grab is a snapshot, so a
// property set afterwards needs a new one.
TEST(XpStatusBar, PanelsShowTheBlendedFace) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 100);
    auto* bar = NewControl<TxpStatusBar>(&form, &form, "SB", 0, 0, 300, 20);
    bar->SetColor(RGB(100, 150, 200));
    bar->Panels().Add()->SetWidth(100);
    // No width is set here on purpose: the later check on the right edge shows that the last panel
    // is stretched whatever its own width says.
    bar->Panels().Add()->SetText("");
    EXPECT_EQ(bar->Panels().Count(), 2);
    const QImage img = bar->grab().toImage();
    const GradientEnds e = bar->FaceEnds();
    // The third argument selects the rounding that the status bar uses for the dark end. Without
    // it some colours come out one step darker per channel and the comparison could fail.
    EXPECT_EQ(e.start, BlendedFaceEnds(RGB(100, 150, 200), 7, true).start);
    const TRect r = bar->PanelRect(0);
    // Bottom is exclusive, so the last painted row is Bottom - 1. Five pixels in from the left
    // keeps the sample off the panel's edge.
    EXPECT_EQ(Pixel(img, r.Left + 5, r.Bottom - 1), e.start) << "fdBottomToTop: the start at the bottom";
    EXPECT_EQ(Pixel(img, r.Left + 5, r.Top), e.end);
    const TRect last = bar->PanelRect(1);
    // The bar is 300 wide and the panel ends at 299, so one column stays free at the right.
    EXPECT_EQ(last.Right, 299) << "the last panel takes the rest of the bar";
    // Given blend colours take the place of the ends worked out from Color, and they appear
    // unmixed in the outermost rows.
    bar->SetBlendColorStart(clRed);
    bar->SetBlendColorEnd(clBlue);
    const QImage given = bar->grab().toImage();
    EXPECT_EQ(Pixel(given, r.Left + 5, r.Bottom - 1), clRed);
    EXPECT_EQ(Pixel(given, r.Left + 5, r.Top), clBlue);
}

// The rightmost column of the panel that holds text ink (darker than the face).
int RightmostInk(TxpStatusBar* bar) {
    // Columns are searched from right to left, so the first dark pixel found lies in the rightmost
    // inked column. The caller must give the bar a pale colour, or the gradient itself could fall
    // below the limit of 80.
    const QImage img = bar->grab().toImage();
    const TRect r = bar->PanelRect(0);
    for (int x = r.Right - 1; x >= r.Left; --x)
        for (int y = r.Top; y < r.Bottom; ++y)
            if (img.pixelColor(x, y).lightness() < 80) return x;
    // -1 stands for a panel without ink. It can't be mistaken for a column, since those start at
    // the panel's Left.
    return -1;
}

TEST(XpStatusBar, AmpersandsShowAsTheyStand) {
    TForm form(nullptr);
    auto* bar = NewControl<TxpStatusBar>(&form, &form, "SB", 0, 0, 400, 20);
    // HSL lightness is the mean of the largest and smallest channel, here (255 + 225) / 2 = 240,
    // far from the limit of 80 that RightmostInk uses for ink.
    bar->SetColor(RGB(255, 255, 225));
    bar->Panels().Add()->SetWidth(400);
    // As an accelerator text "&&&&&&&&" would draw four of them, like "&&&&" drawn plain.
    bar->Panels()[0]->SetText("&&&&");
    const int four = RightmostInk(bar);
    bar->Panels()[0]->SetText("&&&&&&&&");
    const int eight = RightmostInk(bar);
    // Stops the test if nothing was drawn: with -1 from RightmostInk the next comparison would
    // pass for nearly any text.
    ASSERT_GT(four, 0);
    EXPECT_GT(eight, four + 8);
}

// The expected picture comes from the bar itself: the text is shortened by hand until it fits with
// its dots, set as a plain text, and the two grabs are compared whole. Size, colour and font stay
// the same between them, so a difference can come only from the text.
TEST(XpStatusBar, ATextWiderThanItsPanelEndsInAnEllipsis) {
    TForm form(nullptr);
    auto* bar = NewControl<TxpStatusBar>(&form, &form, "SB", 0, 0, 160, 20);
    bar->SetColor(RGB(255, 255, 225));
    bar->Panels().Add()->SetWidth(160);
    const std::string text = "DBL-Click alternates between these viewing modes: Zoom Mode, Resize-To-Fit";
    bar->Panels()[0]->SetText(text);
    const QImage shown = bar->grab().toImage();
    // The longest beginning that fits with "..." after it, drawn as a text of its own.
    const QFontMetrics metrics(bar->font());
    // The text has two pixels less than the panel's width. The loop must use the same room as the
    // bar's painting, or it would cut at another letter.
    const int room = bar->PanelRect(0).Width() - 2;
    std::string cut = text;
    // Drops one character a turn and measures with the dots included. Removing single bytes is
    // fine because the text is plain ASCII.
    while (!cut.empty() && metrics.horizontalAdvance(QString::fromStdString(cut + "...")) > room)
        cut.pop_back();
    // Proves that something was really cut; a font narrow enough to fit the whole text would leave
    // nothing to test.
    ASSERT_LT(cut.size(), text.size());
    bar->Panels()[0]->SetText(cut + "...");
    EXPECT_EQ(shown, bar->grab().toImage());
}

TEST(XpStatusBar, DisabledBarIsFlatAndRangesAreKept) {
    TForm form(nullptr);
    auto* bar = NewControl<TxpStatusBar>(&form, &form, "SB", 0, 0, 300, 20);
    bar->SetColor(RGB(100, 150, 200));
    bar->Panels().Add()->SetWidth(100);
    bar->SetEnabled(false);
    const QImage img = bar->grab().toImage();
    const TRect r = bar->PanelRect(0);
    // The top and bottom rows are both compared with the same colour, which rules out a gradient
    // between them.
    EXPECT_EQ(Pixel(img, r.Left + 50, r.Top), RGB(100, 150, 200)) << "dcSelf: the bar's own colour, flat";
    EXPECT_EQ(Pixel(img, r.Left + 50, r.Bottom - 1), RGB(100, 150, 200));
    // Values outside 0 to 100 go to the nearest end and are not refused: 150 becomes 100 and -3
    // becomes 0.
    bar->SetBlendPercent(150);
    EXPECT_EQ(bar->BlendPercent(), 100);
    bar->SetBlendPercent(-3);
    EXPECT_EQ(bar->BlendPercent(), 0);
    TStatusPanels copy(nullptr);
    TStatusPanel* p = copy.Add();
    p->SetStyle(psText);
    p->SetText("x");
    // Assigning panels carries their texts over but not the style: psText goes in and psOwnerDraw
    // comes out.
    bar->SetPanels(copy);
    EXPECT_EQ(bar->Panels()[0]->Style(), psOwnerDraw);
    EXPECT_EQ(bar->Panels()[0]->Text(), "x");
    // Windows size panels to their texts with the bar's canvas, before any paint.
    bar->Font().SetSize(20);
    // The canvas must already measure with the new size 20 font here, though the bar has not been
    // painted since the change.
    EXPECT_EQ(bar->Canvas().TextWidth("Wide text"),
              QFontMetrics(bar->Font().ToQFont()).horizontalAdvance(QStringLiteral("Wide text")));
}

// BaseX is where the marker's tip stands at the lowest position. The marker is 15 wide with its
// tip 7 pixels in, so Left = BaseX + Position - 7: position 0 gives 48 - 7 = 41 and position 255
// gives 48 + 255 - 7 = 296.
TEST(XpSlider, RangeAndPosition) {
    TForm form(nullptr);
    auto* s = NewControl<TxpSlider>(&form, &form, "S", 41, 10, 15, 7);
    s->SetMin(0);
    s->SetMax(255);
    s->SetBaseX(48);
    int done = 0;
    s->OnPositionDone = [&](TObject*) { ++done; };
    s->SetPosition(0);
    EXPECT_EQ(s->Left(), 41);
    s->SetPosition(255);
    EXPECT_EQ(s->Left(), 296);
    EXPECT_EQ(s->Position(), 255);
    s->SetPosition(400);
    EXPECT_EQ(s->Position(), 255) << "kept at the nearest end";
    s->SetPosition(-9);
    EXPECT_EQ(s->Position(), 0);
    // Four calls to SetPosition give four reports, among them the first, which left the marker at
    // 41. DragTo differs: it reports only a real move.
    EXPECT_EQ(done, 4) << "fired even when nothing moved";
    // Dragging follows the cursor; OnPosition can hold the marker.
    s->DragTo(100);
    // DragTo takes the wished Left, not a position. Left 100 stands for position 100 + 7 - 48 =
    // 59.
    EXPECT_EQ(s->Left(), 100);
    EXPECT_EQ(done, 5);
    s->DragTo(100);
    EXPECT_EQ(done, 5) << "no report when the position stays";
    s->OnPosition = [](TObject*, int base, int newPos, int realPos, bool& accept) {
        EXPECT_EQ(base, 48);
        EXPECT_EQ(realPos, 296) << "clamped to the range";
        EXPECT_EQ(newPos, 255);
        // Refusing leaves the marker where it was, at 100, although the handler has been shown the
        // clamped target of 296.
        accept = false;
    };
    s->DragTo(1000);
    EXPECT_EQ(s->Left(), 100);
}

// Turning the marker swaps its 15 by 7 size, and the tip moves with it: (7, 0) pointing up, (0, 7)
// pointing left, (7, 6) pointing down. The black outline is sampled at the tip and the fill at (7,
// 3).
TEST(XpSlider, MarkerTurnsAndRecolours) {
    TxpSlider s(nullptr);
    EXPECT_EQ(s.Width(), 15);
    EXPECT_EQ(s.Height(), 7);
    EXPECT_EQ(s.Picture().PixelColor(7, 0), clBlack) << "tip in the middle of the top row";
    EXPECT_EQ(s.Picture().PixelColor(7, 3), clLime);
    s.SetColor(clRed);
    EXPECT_EQ(s.Picture().PixelColor(7, 3), clRed);
    s.SetDirection(sdUpDownLeft);
    EXPECT_EQ(s.Width(), 7);
    EXPECT_EQ(s.Height(), 15);
    EXPECT_EQ(s.Picture().PixelColor(0, 7), clBlack) << "tip pointing left";
    s.SetDirection(sdLeftRightDown);
    EXPECT_EQ(s.Picture().PixelColor(7, 6), clBlack) << "tip pointing down";
    s.SetColorHover(clRed);
    s.DragTo(0);
    EXPECT_EQ(s.Picture().PixelColor(7, 3), clRed) << "a hover colour equal to Color shows no change";
}

// The slider uses the mouse for its own dragging, so a whole press, move and release must pass
// without OnMouseDown. Hover lasts from the press to the release.
TEST(XpSlider, PressesFireNoMouseEvents) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 100);
    auto* s = NewControl<TxpSlider>(&form, &form, "S", 41, 10, 15, 7);
    s->SetMax(255);
    s->SetBaseX(48);
    int downs = 0;
    s->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    form.Show();
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(7, 3));
    EXPECT_TRUE(s->Hover());
    QTest::mouseMove(s, QPoint(27, 3));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(27, 3));
    EXPECT_EQ(downs, 0);
    EXPECT_FALSE(s->Hover());
}

TEST(XpVertLabel, LinesAreCentredAcrossAndAlong) {
    TxpVertLabel l(nullptr);
    EXPECT_EQ(l.Width(), 13);
    EXPECT_EQ(l.Height(), 75);
    l.SetAutoSize(true);
    // Asking for AutoSize has no effect on this label; the property still reads false.
    EXPECT_FALSE(l.AutoSize());
    l.SetBounds(0, 0, 60, 100);
    l.SetCaption("one\ntwo\nsix");
    l.SetLayout(tlCenter);
    l.SetAlignment(taCenter);
    const auto places = l.PlaceLines();
    ASSERT_EQ(places.size(), 3u);
    const int h = QFontMetrics(l.Font().ToQFont()).height();
    // Reading upwards each line's cell lies right of its x: the middle one spans the centre line.
    EXPECT_LE(places[1].x, 30);
    EXPECT_GE(places[1].x + h, 30);
    // Reading upwards, lines follow one another to the right, one font height apart.
    EXPECT_EQ(places[1].x - places[0].x, h);
    l.SetTopDown(true);
    const auto down = l.PlaceLines();
    // Reading downwards the first line is the rightmost and its x is the cell's right edge. With h
    // = 14 the three lines take 42 of 60 pixels, so the first x is 60 - 9 = 51 and the second 37.
    EXPECT_EQ(down[0].x, 60 - (60 - 3 * h) / 2);
    EXPECT_EQ(down[0].x - down[1].x, h);
}

TEST(XpTransLabel, ClicksReachThePanelUnderIt) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* panel = NewControl<TxpPanel>(&form, &form, "P", 0, 0, 200, 100);
    auto* label = NewControl<TxpTransLabel>(&form, panel, "L", 10, 10, 50, 20);
    label->SetCaption("1");
    form.Show();
    // The point lies inside the label's bounds, 10 to 60 across and 10 to 30 down. childAt gives
    // null when it finds no child there, which leaves the mouse to the panel.
    EXPECT_EQ(panel->childAt(20, 20), nullptr) << "the label is not hit";
}

TEST(XpTabs, ActiveTabShowsTheOrangeLineAndSwitches) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* tabs = NewControl<TxpTabControl>(&form, &form, "T", 0, 0, 300, 150);
    tabs->SetColor(RGB(200, 200, 220));
    tabs->Tabs().Add("First");
    tabs->Tabs().Add("Second");
    // Nobody set an index: adding the first tab made it the active one, and adding the second did
    // not change that.
    EXPECT_EQ(tabs->TabIndex(), 0);
    int changes = 0;
    tabs->OnChange = [&](TObject*) { ++changes; };
    form.Show();
    QImage img = tabs->grab().toImage();
    const TRect active = tabs->TabRect(0);
    EXPECT_EQ(Pixel(img, active.Left + 3, active.Top + 2), RGB(255, 128, 0));
    EXPECT_EQ(Pixel(img, active.Left + 3, active.Top + 3), RGB(255, 128, 0));
    const TRect inactive = tabs->TabRect(1);
    EXPECT_EQ(Pixel(img, inactive.Left + 3, inactive.Top), clWhite) << "gradient from white at the top";
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(inactive.Left + 5, inactive.Top + 5));
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(changes, 1);
    // Installed after the first switch, so that the earlier click runs without a veto and this one
    // alone is refused.
    tabs->OnChanging = [](TObject*, bool& allow) { allow = false; };
    // Asked for again because `active` was measured before the switch, while this tab was still
    // the active one.
    const TRect first = tabs->TabRect(0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(first.Left + 5, first.Top + 5));
    EXPECT_EQ(tabs->TabIndex(), 1) << "OnChanging refused";
}

TEST(XpTabs, PageControlShowsTheActivePage) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* pc = NewControl<TxpPageControl>(&form, &form, "PC", 0, 0, 300, 150);
    auto* a = new TTabSheet(&form);  // owned by the form
    a->SetCaption("A");
    // SetPageControl is what adds the sheet to the tabs; ownership stays with the form. The first
    // sheet added becomes the active page.
    a->SetPageControl(pc);
    auto* b = new TTabSheet(&form);
    b->SetCaption("B");
    b->SetPageControl(pc);
    form.Show();
    EXPECT_EQ(pc->ActivePage(), a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(a->BoundsRect(), pc->DisplayRect());
    pc->SetActivePageIndex(1);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
    b->SetTabVisible(false);
    // TabCount and TabText count the tabs that are shown, not the pages, so hiding B's tab leaves
    // one tab at index 0.
    EXPECT_EQ(pc->TabCount(), 1);
    EXPECT_EQ(pc->TabText(0), "A");
}

}  // namespace
