// cool_track_bar_test.cpp — the XP track bar: setters and their events, the value/pixel
// mapping (short tracks included), arrows and their probe, the auto-repeat driven by hand,
// track presses, dragging, end-zone hints, skins and tints, and the painted ticks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <functional>

#include "controls/xp/cool_track_bar.h"
#include "platform/vcl/forms/forms.h"

using namespace controls;

namespace {

// Returns the plain RGB value a grabbed image holds, so system colours such as clBtnFace must go
// through ColorToRGB before they are compared with it.
TColor Pixel(const QImage& img, int x, int y) {
    return FromQColor(img.pixelColor(x, y));
}

// A built form holding one bar at (0, 0); the pointer and the primary button are scripted.
class TrackBarTest : public testing::Test {
protected:
    // The bar is created with the form as owner and parent, and AfterConstruction ends the
    // building phase. Without that call the position events stay suppressed, and the tests that
    // count them would see 0.
    TrackBarTest() {
        form.SetBounds(0, 0, 300, 300);
        bar = NewControl<TxpCoolTrackBar>(&form, &form, "Bar", 0, 0, 100, 40);
        form.AfterConstruction();
        bar->ctbOnPosition = [this](TObject* s) {
            EXPECT_EQ(s, bar);
            ++events;
        };
        // Both probes read the fixture's fields when the bar calls them, so a test moves the
        // pointer or presses the button just by assigning cursor or buttonDown. The cursor is kept
        // in the bar's client coordinates and turned into screen ones here.
        bar->CursorPos = [this] { return bar->ClientToScreen(cursor); };
        bar->PrimaryButtonDown = [this] { return buttonDown; };
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test body would
    // still run on after a window that was not exposed.
    void Show() {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Delivers the enter event synchronously at the scripted cursor, so cursor has to be set
    // first. The global point repeats the client numbers; the real screen position comes from
    // CursorPos.
    void Enter() {
        QEnterEvent e(QPointF(cursor.X, cursor.Y), QPointF(cursor.X, cursor.Y), QPointF(cursor.X, cursor.Y));
        QApplication::sendEvent(bar, &e);
    }
    TForm form{nullptr};
    TxpCoolTrackBar* bar = nullptr;
    // Counts ctbOnPosition calls since the fixture was built. Setting a start value counts too, so
    // a test resets it before the part it measures.
    int events = 0;
    TPoint cursor{50, 20};
    bool buttonDown = false;
};

// Pins the values a new bar starts with; the pixel numbers in the other tests build on the margins
// of 10, the range 0..50 and the 25 x 24 thumb.
TEST_F(TrackBarTest, Defaults) {
    EXPECT_EQ(bar->ctbMin(), 0);
    EXPECT_EQ(bar->ctbMax(), 50);
    EXPECT_EQ(bar->ctbPosition(), 25);
    EXPECT_EQ(bar->ctbFrequency(), 5);
    EXPECT_EQ(bar->ctbMarginLT(), 10);
    EXPECT_EQ(bar->ctbMarginRB(), 10);
    EXPECT_EQ(bar->ctbTickLength(), 8);
    EXPECT_TRUE(bar->ctbBorder());
    EXPECT_TRUE(bar->ctbShowHandles());
    EXPECT_EQ(bar->ctbOrientation(), trHorizontal);
    EXPECT_EQ(bar->ctbSize(), trsMedium1);
    EXPECT_EQ(bar->ctbColorButton(), clWhite);
    EXPECT_EQ(bar->ctbColorHandles(), clSilver);
    EXPECT_EQ(bar->Color(), clBtnFace);
    EXPECT_EQ(bar->Thumb()->Width(), 25);
    EXPECT_EQ(bar->Thumb()->Height(), 24);
    // A bar without owner or given bounds shows its own default size: 24 for the thumb plus 2 x 8
    // for the ticks gives 40.
    TxpCoolTrackBar loose(nullptr);
    EXPECT_EQ(loose.Width(), 100);
    EXPECT_EQ(loose.Height(), 40) << "thumb height and two tick lengths";
    // The thumb sits in the middle of value 25's band, centred across the track.
    EXPECT_EQ(bar->Thumb()->Left(), 38);
    // The thumb is 24 high but is centred as if it were 23: 17 / 2 = 8 in whole pixels.
    EXPECT_EQ(bar->Thumb()->Top(), (40 - 23) / 2);
}

// Runs each setter on a fresh bar, then checks the whole state and the number of events. Minimum,
// maximum and position must stay ordered, so moving one limit past the others drags them along.
TEST_F(TrackBarTest, SettersClampAndFireTheirEvents) {
    struct Case {
        const char* what;
        std::function<void(TxpCoolTrackBar&)> set;
        // Expected state after the call; events is the number of ctbOnPosition calls, which need
        // not equal the number of values changed.
        int min, max, position, events;
    };
    // Min 60 on the default 0..50 at 25 changes three values yet gives two events. Min 5 gives one
    // although the position stays 25, and so do orientation and size, so the event does not prove
    // that the position moved. Setting 80 stores 50, hence the following 50 is no change and stays
    // silent.
    const Case cases[] = {
        {"min 60 pulls max and position", [](auto& b) { b.SetctbMin(60); }, 60, 60, 60, 2},
        {"max 10 pulls the position", [](auto& b) { b.SetctbMax(10); }, 0, 10, 10, 2},
        {"max -5 pulls min and position", [](auto& b) { b.SetctbMax(-5); }, -5, -5, -5, 2},
        {"min 5 keeps the position", [](auto& b) { b.SetctbMin(5); }, 5, 50, 25, 1},
        {"position 80 is limited", [](auto& b) { b.SetctbPosition(80); }, 0, 50, 50, 1},
        {"position 80, then 50 again", [](auto& b) { b.SetctbPosition(80), b.SetctbPosition(50); }, 0, 50, 50,
         1},
        {"the same position", [](auto& b) { b.SetctbPosition(25); }, 0, 50, 25, 0},
        {"position -3", [](auto& b) { b.SetctbPosition(-3); }, 0, 50, 0, 1},
        {"orientation", [](auto& b) { b.SetctbOrientation(trVertical); }, 0, 50, 25, 1},
        {"size", [](auto& b) { b.SetctbSize(trsLarge); }, 0, 50, 25, 1},
        {"frequency 0", [](auto& b) { b.SetctbFrequency(0); }, 0, 50, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This bar belongs to no form, so no building phase holds its events back and they count
        // from the first call.
        TxpCoolTrackBar b(nullptr);
        int n = 0;
        // Replaces the real button state, so the result does not depend on the mouse of the
        // machine running the test.
        b.PrimaryButtonDown = [] { return false; };
        b.ctbOnPosition = [&](TObject*) { ++n; };
        c.set(b);
        EXPECT_EQ(b.ctbMin(), c.min);
        EXPECT_EQ(b.ctbMax(), c.max);
        EXPECT_EQ(b.ctbPosition(), c.position);
        EXPECT_EQ(n, c.events);
    }
    struct Limit {
        std::function<void(TxpCoolTrackBar&, int)> set;
        std::function<int(const TxpCoolTrackBar&)> get;
        int in, out;
    };
    // Tick length is held to 2..64 and the left margin to 2..100. Frequency differs: -3 ends as 5
    // and not as the nearest legal number. As 5 is also what a fresh bar holds, the row does not
    // tell a refused value from one replaced by the default.
    const Limit limits[] = {
        {[](auto& b, int v) { b.SetctbFrequency(v); }, [](auto& b) { return b.ctbFrequency(); }, -3, 5},
        {[](auto& b, int v) { b.SetctbFrequency(v); }, [](auto& b) { return b.ctbFrequency(); }, 7, 7},
        {[](auto& b, int v) { b.SetctbTickLength(v); }, [](auto& b) { return b.ctbTickLength(); }, 1, 2},
        {[](auto& b, int v) { b.SetctbTickLength(v); }, [](auto& b) { return b.ctbTickLength(); }, 100, 64},
        {[](auto& b, int v) { b.SetctbMarginLT(v); }, [](auto& b) { return b.ctbMarginLT(); }, 0, 2},
        {[](auto& b, int v) { b.SetctbMarginLT(v); }, [](auto& b) { return b.ctbMarginLT(); }, 150, 100},
        {[](auto& b, int v) { b.SetctbMarginRB(v); }, [](auto& b) { return b.ctbMarginRB(); }, 1, 2},
    };
    for (const Limit& l : limits) {
        TxpCoolTrackBar b(nullptr);
        l.set(b, l.in);
        EXPECT_EQ(l.get(b), l.out) << l.in;
    }
}

// Until the owning form's AfterConstruction has run, a setter stores its value but tells nobody;
// handlers therefore do not run against a half-built form.
TEST_F(TrackBarTest, NoPositionEventWhileTheFormIsBuilt) {
    TForm building(nullptr);
    auto* b = NewControl<TxpCoolTrackBar>(&building, &building, "B", 0, 0, 100, 40);
    int n = 0;
    b->ctbOnPosition = [&](TObject*) { ++n; };
    b->SetctbPosition(40);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(b->ctbPosition(), 40) << "the value is still set";
    building.AfterConstruction();
    b->SetctbPosition(41);
    EXPECT_EQ(n, 1);
}

// Checks the mapping without a widget. The pixels to share out are length - both margins - thumb,
// and each of the max - min + 1 values gets an equal band of them.
TEST(CoolTrackGeometryTable, ValuePixelValue) {
    struct Case {
        int length, thumb, min, max;
        int value, pixel, lead;  // PosToPixel(value), ThumbLead(value)
        int probe, probeValue;   // PixelToPos(probe)
    };
    // For 100 px this leaves 100 - 20 - 25 = 55 pixels for 51 values, a band of about 1.08. Value
    // 25 starts at 10 + 25 x 1.08 = 37, and the thumb's lead lies half a band on, at 38. Pixel 38
    // maps back to 26, so lead and PixelToPos are not exact inverses. Probe 0 on the 300 px track
    // gives -1: the result is not clamped to the range, and callers have to deal with that.
    const Case cases[] = {
        {100, 25, 0, 50, 25, 37, 38, 38, 26},
        {100, 25, 0, 50, 50, 64, 65, 64, 50},
        {100, 25, 0, 50, 0, 10, 11, 58, 45},
        {300, 25, 0, 10, 5, 126, 138, 138, 5},
        {300, 25, 0, 10, 10, 242, 254, 0, -1},
        {200, 24, 100, 200, 150, 87, 88, 88, 150},
        // Too short for both margins and the thumb: band 0, then negative.
        {45, 25, 0, 50, 25, 10, 10, 30, 0},
        {30, 25, -5, 5, 5, 10, 10, 200, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.length << " px, " << c.min << ".." << c.max << ", value " << c.value);
        // The two tens are the margins, equal to the bar's defaults, so the first rows describe
        // the bar of the fixture.
        CoolTrackGeometry g{c.length, 10, 10, c.thumb, c.min, c.max};
        EXPECT_EQ(g.PosToPixel(c.value), c.pixel);
        EXPECT_EQ(g.ThumbLead(c.value), c.lead);
        EXPECT_EQ(g.PixelToPos(c.probe), c.probeValue);
    }
}

// At width 40 the band works out from 40 - 20 - 25 = -5 pixels. Setting the position by value
// still has to work, while a move by pixels has no band to divide by and falls back to the
// minimum.
TEST_F(TrackBarTest, ShortTrackKeepsTheThumbAtTheMarginAndStillSteps) {
    bar->SetWidth(40);
    EXPECT_LE(bar->FBandSize(), 0);
    bar->SetctbPosition(30);
    EXPECT_EQ(bar->ctbPosition(), 30);
    EXPECT_EQ(bar->Thumb()->Left(), 10);
    bar->MoveThumbBy(7, 0, true);
    EXPECT_EQ(bar->ctbPosition(), 0) << "every pixel maps to the minimum";
}

// Corners 0 and 1 are the ends of an arrow's base and corner 2 is its tip. The probe accepts
// points a few pixels outside the triangle, which makes small arrows easier to hit.
TEST(CoolArrows, CornersAndProbeNearTheTips) {
    // The base spans 9..31 around the centre 20, a half height of 11, and the tip lies the same 11
    // px further out: 6 - 11 = -5. The tips at -5 and 105 are thus outside the 100 px client area.
    const ArrowCorners h = CoolArrowCorners(trHorizontal, 100, 40, 25, 24, 10, 10);
    EXPECT_EQ(h.first[0], Point(6, 9));
    EXPECT_EQ(h.first[1], Point(6, 31));
    EXPECT_EQ(h.first[2], Point(-5, 20));
    EXPECT_EQ(h.second[2], Point(105, 20));
    // The vertical bar is sized by the thumb's 25 px side, so the half width is 12 here and the
    // tip is at 6 - 12 = -6.
    const ArrowCorners v = CoolArrowCorners(trVertical, 40, 100, 25, 24, 10, 10);
    EXPECT_EQ(v.first[0], Point(8, 6));
    EXPECT_EQ(v.first[2], Point(20, -6));
    EXPECT_EQ(v.second[1], Point(32, 94));

    const QRegion first = ArrowRegion(h.first), second = ArrowRegion(h.second);
    struct Case {
        int x, y;
        ArrowHitResult want;
    };
    // Each pair of neighbours marks where the reach ends: 8 hits and 9 misses at the first arrow,
    // whose base is at 6; 91 hits and 90 misses at the second, whose base is at 94.
    const Case cases[] = {
        {3, 20, ArrowHitResult::First}, {8, 20, ArrowHitResult::First},   // 3 px right of the base
        {9, 20, ArrowHitResult::None},  {-7, 20, ArrowHitResult::First},  // around the tip
        {-9, 20, ArrowHitResult::None}, {8, 12, ArrowHitResult::First},   // near the top corner
        {10, 12, ArrowHitResult::None}, {50, 20, ArrowHitResult::None},   {91, 20, ArrowHitResult::Second},
        {90, 20, ArrowHitResult::None}, {96, 28, ArrowHitResult::Second}, {90, 28, ArrowHitResult::None},
    };
    for (const Case& c : cases) EXPECT_EQ(ProbeArrows(first, second, c.x, c.y), c.want) << c.x << "," << c.y;
    // Both within reach: the probe's first row decides, and the first arrow wins on a point.
    const QRegion a = ArrowRegion({Point(0, 0), Point(0, 10), Point(-5, 5)});
    // Point (1, 5) lies in the gap between the bases at 0 and 2, within reach of both regions, so
    // only the order of the tests can decide.
    const QRegion b = ArrowRegion({Point(2, 0), Point(2, 10), Point(7, 5)});
    EXPECT_EQ(ProbeArrows(a, b, 1, 5), ArrowHitResult::First);
}

// Drives the auto-repeat by calling RepeatTick directly. No event loop runs between these calls,
// so the 750 ms timer does not add steps of its own.
TEST_F(TrackBarTest, HeldArrowRepeatsAfterTheFirstIntervalToTheRangeEnd) {
    Show();
    bar->SetctbPosition(5);
    // Setting the start value 5 fired an event itself; from here only the steps of the arrow
    // count.
    events = 0;
    cursor = Point(3, 20);  // on the first arrow
    Enter();
    ASSERT_TRUE(bar->Hot());
    buttonDown = true;
    bar->TrackMouseDown(mbLeft, ssLeft, cursor.X, cursor.Y);
    EXPECT_EQ(bar->ctbPosition(), 4) << "one step at once";
    ASSERT_NE(bar->RepeatTimer(), nullptr);
    EXPECT_TRUE(bar->RepeatTimer()->Enabled());
    EXPECT_EQ(bar->RepeatTimer()->Interval(), 750u);
    // The first tick serves as the delay before repeating: it changes the interval from 750 to 50
    // and leaves the value, so a short click makes exactly one step.
    bar->RepeatTick();
    EXPECT_EQ(bar->ctbPosition(), 4) << "the first tick only shortens the interval";
    EXPECT_EQ(bar->RepeatTimer()->Interval(), 50u);
    for (int want : {3, 2, 1, 0}) {
        bar->RepeatTick();
        EXPECT_EQ(bar->ctbPosition(), want);
    }
    EXPECT_FALSE(bar->RepeatTimer()->Enabled()) << "stopped at the minimum";
    // One event for the press (5 to 4) and four for the ticks down to 0; the tick that only
    // changed the interval adds none.
    EXPECT_EQ(events, 5);
    buttonDown = false;
    bar->TrackMouseUp(mbLeft, 0, cursor.X, cursor.Y);
    // Reaching the minimum only disabled the timer; releasing the button is what removes it, so
    // both states have to be handled by code that asks for RepeatTimer.
    EXPECT_EQ(bar->RepeatTimer(), nullptr);
    EXPECT_FALSE(bar->Pressed());

    // The second arrow rises, and a release in between ends the repeat.
    cursor = Point(97, 20);
    buttonDown = true;
    bar->TrackMouseDown(mbLeft, ssLeft, cursor.X, cursor.Y);
    EXPECT_EQ(bar->ctbPosition(), 1);
    bar->RepeatTick();
    bar->RepeatTick();
    EXPECT_EQ(bar->ctbPosition(), 2);
    // The scripted buttonDown is still true, so the empty shift state of this move is what tells
    // the bar that the button is up.
    bar->TrackMouseMove(0, cursor.X, cursor.Y);  // the button went up elsewhere
    EXPECT_EQ(bar->RepeatTimer(), nullptr);
}

// A press on the track moves the thumb's centre under the pointer: the new left edge is x minus
// half the thumb, 25 / 2 = 12. The scripted cursor stays at (50, 20), clear of both arrows, so the
// ticks find nothing to step.
TEST_F(TrackBarTest, PressOnTheGrooveCentresTheThumbAndDragsInSteps) {
    Show();
    Enter();
    buttonDown = true;
    bar->TrackMouseDown(mbLeft, ssLeft, 70, 20);
    EXPECT_EQ(bar->ctbPosition(), 45) << "left 38 + (70 - 38 - 12) = 58 maps to 45";
    EXPECT_EQ(bar->Thumb()->Left(), bar->Geometry().ThumbLead(45));
    EXPECT_TRUE(bar->Pressed());
    EXPECT_NE(bar->RepeatTimer(), nullptr) << "the repeat starts, though it steps only on an arrow";
    bar->RepeatTick();
    bar->RepeatTick();
    EXPECT_EQ(bar->ctbPosition(), 45);
    bar->TrackMouseUp(mbLeft, 0, 70, 20);
    buttonDown = false;

    // A press far outside the range leaves the value alone.
    bar->SetctbPosition(25);
    // The thumb would have to start at 12 - 12 = 0, ahead of the margin at 10. A press that maps
    // outside the range is ignored, whereas a drag past an end is limited to that end.
    bar->TrackMouseDown(mbLeft, ssLeft, 12, 35);
    EXPECT_EQ(bar->ctbPosition(), 25);
    bar->TrackMouseUp(mbLeft, 0, 12, 35);

    // Dragging: the grip point stays fixed in the thumb; past the end the value stops at the max.
    bar->ThumbMouseDown(5, 5);
    EXPECT_EQ(bar->DragStart(), Point(5, 5));
    // Thumb coordinates: the pointer went from 5 to 15, so the thumb's left edge moves 10 px on
    // from 38.
    bar->ThumbMouseMove(ssLeft, 5 + 10, 5);
    EXPECT_EQ(bar->ctbPosition(), bar->Geometry().PixelToPos(38 + 10));
    bar->ThumbMouseMove(ssLeft, 500, 5);
    EXPECT_EQ(bar->ctbPosition(), 50);
    bar->ThumbMouseMove(ssLeft, -900, 5);
    EXPECT_EQ(bar->ctbPosition(), 0);
    bar->ThumbMouseUp();
    // (-1, -1) stands for no drag in progress; a grip point inside the thumb has no negative
    // coordinates.
    EXPECT_EQ(bar->DragStart(), Point(-1, -1));
}

// Sends Qt mouse events to the thumb widget, which checks the wiring that the direct ThumbMouse
// calls bypass.
TEST_F(TrackBarTest, RealMouseOnTheThumbDrags) {
    Show();
    QWidget* thumb = bar->Thumb();
    QTest::mousePress(thumb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(bar->DragStart(), Point(5, 5));
    QTest::mouseMove(thumb, QPoint(5 + 20, 5));
    EXPECT_GT(bar->ctbPosition(), 25) << "the thumb follows the pointer";
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, QPoint(25, 5));
    EXPECT_EQ(bar->DragStart(), Point(-1, -1));
}

// The bar swaps its Hint as the pointer moves: the end zones are as wide as the margins and show
// their own texts, the part between shows the hint set by the user.
TEST_F(TrackBarTest, EndZonesShowTheirHints) {
    bar->SetHint("Strength");
    bar->ctbHintLeftButton = "Click for fine adjustment (less)";
    bar->ctbHintRightButton = "Click for fine adjustment (more)";
    struct Case {
        int x;
        const char* hint;
    };
    // With margins of 10 on 100 px, 5 and 95 lie in the end zones. 10 already belongs to the
    // track, so the left zone ends at 9.
    const Case cases[] = {{5, "Click for fine adjustment (less)"},
                          {50, "Strength"},
                          {95, "Click for fine adjustment (more)"},
                          {10, "Strength"}};
    for (const Case& c : cases) {
        bar->TrackMouseMove(0, c.x, 20);
        EXPECT_EQ(bar->Hint(), c.hint) << c.x;
    }
    // The user's text is kept apart from the Hint being shown; otherwise the first visit to an end
    // zone would have lost it.
    EXPECT_EQ(bar->TrackHint(), "Strength");
    bar->SetctbOrientation(trVertical);
    bar->SetBounds(0, 0, 40, 100);
    // On a vertical bar y decides, and the top zone uses the left button's text.
    bar->TrackMouseMove(0, 20, 3);
    EXPECT_EQ(bar->Hint(), "Click for fine adjustment (less)");
}

TEST_F(TrackBarTest, VerticalFirstArrowIsAtTheTopAndLowers) {
    Show();
    bar->SetBounds(0, 0, 40, 100);
    bar->SetctbOrientation(trVertical);
    EXPECT_EQ(bar->Thumb()->Left(), (40 - 24) / 2);
    EXPECT_EQ(bar->Thumb()->Top(), bar->Geometry().ThumbLead(25));
    cursor = Point(20, 3);
    Enter();
    buttonDown = true;
    bar->TrackMouseDown(mbLeft, ssLeft, cursor.X, cursor.Y);
    EXPECT_EQ(bar->ctbPosition(), 24);
    bar->TrackMouseUp(mbLeft, 0, cursor.X, cursor.Y);
    bar->SetctbSize(trsSmall);
    EXPECT_EQ(bar->Thumb()->Width(), 13);
    // Centring uses the width less one: (40 - 12) / 2 = 14, where the full 13 would give 27 / 2 =
    // 13.
    EXPECT_EQ(bar->Thumb()->Left(), (40 - 12) / 2) << "a smaller thumb is centred again";
}

// Tinting takes a pixel's luma as its brightness and scales the tint by it. Pixels equal to the
// lower left one are background and must stay so, and no ball pixel may end up with that colour,
// or the mask would get a hole.
TEST(CoolThumbSkin, TintByLumaNeverMakesBackground) {
    TBitmap b(3, 2, pf24bit);
    b.SetPixelColor(0, 1, clBlack);  // the key
    b.SetPixelColor(0, 0, RGB(200, 200, 200));
    b.SetPixelColor(1, 0, RGB(255, 0, 0));  // luma 76
    b.SetPixelColor(2, 0, RGB(10, 10, 10));
    b.SetPixelColor(1, 1, clBlack);
    b.SetPixelColor(2, 1, RGB(100, 100, 100));
    TintThumbBitmap(b, RGB(255, 128, 0));
    // 200 x 255 / 255 = 200, 200 x 128 / 255 = 100 and 200 x 0 = 0, rounded down.
    EXPECT_EQ(b.PixelColor(0, 0), RGB(200, 100, 0));
    EXPECT_EQ(b.PixelColor(1, 0), RGB(76, 38, 0));
    EXPECT_EQ(b.PixelColor(1, 1), clBlack) << "background stays";
    // In a bitmap one row high the lower left pixel is (0, 0), so black is the key here.
    TBitmap dark(2, 1, pf24bit);
    dark.SetPixelColor(0, 0, clBlack);
    dark.SetPixelColor(1, 0, RGB(90, 90, 90));
    TintThumbBitmap(dark, clBlack);
    EXPECT_EQ(dark.PixelColor(1, 0), RGB(1, 0, 0)) << "a ball pixel turned black gets red + 1";
    TBitmap grey(2, 1, pf24bit);
    grey.SetPixelColor(0, 0, RGB(100, 100, 100));
    // One step of blue keeps this pixel apart from the key (100, 100, 100). Its luma is 100, so a
    // white tint would make it equal to the key; raising red to 101 prevents that.
    grey.SetPixelColor(1, 0, RGB(100, 100, 100 + 1));
    TintThumbBitmap(grey, clWhite);
    EXPECT_EQ(grey.PixelColor(1, 0), RGB(101, 100, 100)) << "any background colour, not only black";
}

// Each skin keeps its lower left pixel and its whole rightmost column black, since the background
// key is read from the former and the thumb's mask relies on it.
TEST(CoolThumbSkin, SizesBackgroundAndGreys) {
    for (TCoolTBSize s : {trsLarge, trsMedium1, trsMedium2, trsSmall}) {
        const auto skin = CoolThumbSkin(s, false);
        const TSize want = CoolThumbSkinSize(s);
        ASSERT_EQ(skin->Width(), want.cx);
        ASSERT_EQ(skin->Height(), want.cy);
        EXPECT_EQ(skin->PixelColor(0, want.cy - 1), clBlack);
        for (int y = 0; y < want.cy; ++y) EXPECT_EQ(skin->PixelColor(want.cx - 1, y), clBlack);
        const TColor mid = skin->PixelColor(want.cx / 2, want.cy / 2);
        EXPECT_GE(GetRValue(mid), 138);
        EXPECT_LE(GetRValue(mid), 251);
        // Lit from the upper left.
        EXPECT_GT(GetRValue(skin->PixelColor(want.cx / 3, want.cy / 3)),
                  GetRValue(skin->PixelColor(want.cx * 2 / 3, want.cy * 2 / 3)));
    }
}

TEST_F(TrackBarTest, ThumbIsShapedTintedHotAndDisabled) {
    const QRegion mask = bar->Thumb()->mask();
    EXPECT_TRUE(mask.contains(QPoint(12, 12)));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(24, 12))) << "the rightmost column is background";
    bar->SetctbColorButton(RGB(0, 0, 255));
    // The skin is grey, so a pure blue tint leaves red at 0 and passes the grey level on as blue.
    // (8, 8) lies a third of the way in, on the lit side.
    const TColor plain = bar->ThumbSkin().PixelColor(8, 8);
    EXPECT_EQ(GetRValue(plain), 0);
    EXPECT_GT(GetBValue(plain), 100);
    Enter();
    EXPECT_TRUE(bar->Hot());
    EXPECT_EQ(bar->ctbColorButton(), RGB(0, 0, 255)) << "the hot colour is not stored";
    // Red was 0 in the plain tint, so a value above 0 shows that the hover colour was applied to
    // the skin without changing the stored property.
    const TColor hot = bar->ThumbSkin().PixelColor(8, 8);
    EXPECT_GT(GetRValue(hot), 0) << "lighter: the lightness rose by 100";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_FALSE(bar->Hot());
    EXPECT_EQ(bar->ThumbSkin().PixelColor(8, 8), plain);

    bar->SetEnabled(false);
    const TColor face = bar->GetDisabledFace();
    EXPECT_EQ(bar->LightColor(), BlendColors(face, clBlack, 10));
    EXPECT_EQ(bar->DarkColor(), BlendColors(face, clBlack, 50));
    // A disabled bar takes its tint from the disabled face, not from ctbColorButton, which is
    // still blue here.
    const TColor tint = BlendColors(face, clBlack, 10);
    const TColor grey = CoolThumbSkin(trsMedium1, false)->PixelColor(8, 8);
    EXPECT_EQ(bar->ThumbSkin().PixelColor(8, 8),
              RGB(GetRValue(grey) * GetRValue(tint) / 255, GetGValue(grey) * GetGValue(tint) / 255,
                  GetBValue(grey) * GetBValue(tint) / 255));
    bar->SetEnabled(true);
    EXPECT_EQ(bar->LightColor(), clWhite);
}

TEST_F(TrackBarTest, PaintsTicksGrooveAndBorder) {
    // Moves the pointer off the bar, so that the picture shows the colours of the idle state.
    cursor = Point(-100, -100);
    const QImage img = bar->grab().toImage();
    // A tick is a pair of lines, light on the left and dark on the right of its centre, with the
    // face showing between them.
    const int c = bar->Geometry().TickCentre(0);
    const int y = 20 + 4 + 2;
    EXPECT_EQ(Pixel(img, c - 1, y), clWhite);
    EXPECT_EQ(Pixel(img, c + 1, y), clBlack);
    EXPECT_EQ(Pixel(img, c, y), ColorToRGB(clBtnFace));
    EXPECT_EQ(Pixel(img, 0, 0), ColorToRGB(clBtnHighlight)) << "the bump border";
    EXPECT_EQ(Pixel(img, 0 + 1, 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Pixel(img, 3, 20), BlendColors(clSilver, clBlack, 15)) << "the first arrow's fill";
}

}  // namespace
