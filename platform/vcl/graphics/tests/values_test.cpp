// values_test.cpp — colours (system colours from the palette), font sizes and heights,
// and the rectangle helpers.
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include "platform/vcl/graphics/color.h"
#include "platform/vcl/graphics/font.h"
#include "platform/vcl/graphics/geometry.h"

// Checks the value types of the graphics layer: colours against the Qt palette, fonts and brushes
// through their setters, and rectangles through the helper functions. Expected system colours are
// read from the running application's palette, so the test does not depend on a particular desktop
// theme. The rectangle test carries one variable through its last steps, so their order matters.
TEST(Colors, SystemColoursComeFromThePalette) {
    const QColor base = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(ColorToRGB(clWindow), RGB(base.red(), base.green(), base.blue()));
    const QColor hl = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(ColorToRGB(clHighlight), RGB(hl.red(), hl.green(), hl.blue()));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(0x02123456), 0x123456);  // the high byte is not part of the colour
    EXPECT_EQ(ColorToRGB(clNone), clBlack);
    EXPECT_EQ(ColorToRGB(clSystemColor | 200), clBlack);  // no such system colour
    EXPECT_EQ(FromQColor(ToQColor(RGB(1, 2, 3))), RGB(1, 2, 3));
    EXPECT_EQ(ToQColor(clBlue), QColor(0, 0, 255));
}

TEST(Fonts, SizeAndHeightConvertAtNinetySixPixelsPerInch) {
    struct Case {
        int size, height;
    };
    // Height is minus size * 96 / 72, rounded: 8 gives 10.67, so -11, and 10 gives 13.33, so -13.
    // The way back rounds as well: 11 * 72 / 96 is 8.25, so 8.
    const Case cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {24, -32}};
    for (const Case& c : cases) {
        TFont f;
        f.SetSize(c.size);
        EXPECT_EQ(f.Height(), c.height) << c.size;
        TFont g;
        g.SetHeight(c.height);
        EXPECT_EQ(g.Size(), c.size) << c.height;
    }
    TFont f;
    EXPECT_EQ(f.Name(), "Liberation Sans");
    EXPECT_EQ(f.Size(), 8);
    int changes = 0;
    f.OnChange = [&] { ++changes; };
    f.SetSize(8);  // unchanged: no event
    f.SetStyle(fsBold | fsItalic);
    // One event for the style change; setting the size it already had added none.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(f.ToQFont().bold());
}

TEST(Brushes, AColourMakesAClearBrushSolid) {
    TBrush b;
    b.SetStyle(bsClear);
    b.SetColor(clRed);
    EXPECT_EQ(b.Style(), bsSolid);
}

TEST(Rects, HelpersFollowTheSystem) {
    TRect r;
    EXPECT_TRUE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
    EXPECT_EQ(r, Rect(5, 5, 10, 10));
    EXPECT_FALSE(IntersectRect(r, Rect(0, 0, 5, 5), Rect(5, 0, 10, 5)));  // touching edges share no pixel
    // A failed intersection clears the result instead of leaving the earlier (5, 5, 10, 10) in it.
    EXPECT_EQ(r, TRect());
    EXPECT_TRUE(UnionRect(r, Rect(0, 0, 0, 0), Rect(2, 2, 4, 4)));  // an empty one adds nothing
    EXPECT_EQ(r, Rect(2, 2, 4, 4));
    EXPECT_TRUE(UnionRect(r, Rect(0, 0, 1, 1), Rect(2, 2, 4, 4)));
    EXPECT_EQ(r, Rect(0, 0, 4, 4));
    EXPECT_TRUE(PtInRect(Rect(0, 0, 2, 2), Point(1, 1)));
    EXPECT_FALSE(PtInRect(Rect(0, 0, 2, 2), Point(2, 1)));
    // The right edge, 1, lies left of the left edge, 3; an inverted rectangle counts as empty.
    EXPECT_TRUE(IsRectEmpty(Rect(3, 0, 1, 5)));
    // Takes left, top, width and height, so the far corner is (1 + 3, 2 + 4).
    r = Bounds(1, 2, 3, 4);
    EXPECT_EQ(r, Rect(1, 2, 4, 6));
    OffsetRect(r, -1, 1);
    EXPECT_EQ(r, Rect(0, 3, 3, 7));
    // A positive amount moves both edges outwards and a negative one inwards: x goes from 0..3 to
    // -1..4, y from 3..7 to 4..6.
    InflateRect(r, 1, -1);
    EXPECT_EQ(r, Rect(-1, 4, 4, 6));
    // QRect's right() and bottom() are one less than left plus width and top plus height, so a
    // conversion that copied them directly would lose a pixel here.
    EXPECT_EQ(FromQRect(ToQRect(r)), r);
}
