// drawtext_test.cpp — DrawText's layout measured with Liberation Sans: word wrapping,
// prefixes, tabs, alignment and ellipses.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/drawtext_quality.h"
#include "tests/harness/fixtures.h"

using namespace testing_support;

namespace {

// The fixture gives each test a bitmap canvas with one known font at 10 points. Expected sizes are
// measured with Qt from that same font, so the tests compare layouts with each other and seldom
// need fixed pixel numbers.
class DrawTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test's body from running, so the body can rely on the
        // font being there.
        if (!FontInstalled("Liberation Sans")) GTEST_SKIP() << "Liberation Sans is not installed";
        bitmap_.SetSize(300, 200);
        canvas().Font().SetName("Liberation Sans");
        canvas().Font().SetSize(10);
    }
    TCanvas& canvas() { return bitmap_.Canvas(); }
    // The width follows the canvas font at the time of the call, so it must be asked for after any
    // change of font or size.
    int W(const char* s) {
        return QFontMetrics(canvas().Font().ToQFont()).horizontalAdvance(QString::fromUtf8(s));
    }
    int LineHeight() { return QFontMetrics(canvas().Font().ToQFont()).height(); }
    // The box starts with no height at (10, 20). With DT_CALCRECT DrawText changes the rectangle
    // to the size needed and draws nothing; the origin away from zero shows whether left and top
    // are kept.
    TRect Calc(const std::string& text, int width, unsigned flags) {
        TRect r(10, 20, 10 + width, 20);
        DrawText(canvas(), text, r, flags | DT_CALCRECT);
        return r;
    }
    TBitmap bitmap_;
};

}  // namespace

TEST_F(DrawTextTest, FontHeightFollowsPoints) {
    // 10 * 96 / 72 is 13.3, rounded to 13. The minus sign means the height of the characters, not
    // of the whole line cell.
    EXPECT_EQ(canvas().Font().Height(), -13);  // 10 pt at 96 pixels per inch
    EXPECT_EQ(canvas().Font().ToQFont().pixelSize(), 13);
}

TEST_F(DrawTextTest, WordBreakWrapsBetweenWords) {
    const int wTwo = W("alpha beta");
    // Two pixels more than "alpha beta" let these words share a line but leave no room for
    // "gamma".
    TRect r = Calc("alpha beta gamma", wTwo + 2, DT_WORDBREAK);
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    // The measured width shrinks to the widest line; neither the box's spare pixels nor the blank
    // at the break count.
    EXPECT_EQ(r.Width(), std::max(wTwo, W("gamma")));
    EXPECT_EQ(r.Height(), 2 * LineHeight());
    // Wide enough for all: one line as wide as the text.
    r = Calc("alpha beta gamma", 1000, DT_WORDBREAK);
    EXPECT_EQ(r.Width(), W("alpha beta gamma"));
    EXPECT_EQ(r.Height(), LineHeight());
}

TEST_F(DrawTextTest, LongWordIsBrokenAndLineBreaksCount) {
    // A word wider than the box widens the measured rectangle; an edit control breaks it.
    TRect r = Calc("ab abcdefghijklmnop cd", W("abcd"), DT_WORDBREAK);
    // The long word is not split but gets a line of its own between "ab" and "cd", hence three
    // lines and a width beyond the box.
    EXPECT_EQ(r.Width(), W("abcdefghijklmnop"));
    EXPECT_EQ(r.Height(), 3 * LineHeight());
    r = Calc("abcdefghijklmnop", W("abcd"), DT_WORDBREAK | DT_EDITCONTROL);
    EXPECT_LE(r.Width(), W("abcd"));
    EXPECT_GE(r.Height(), 4 * LineHeight());
    // "\r\n" counts as one break, not two, and breaks count even without DT_WORDBREAK.
    r = Calc("one\r\ntwo\nthree", 1000, 0);
    EXPECT_EQ(r.Height(), 3 * LineHeight());
    EXPECT_EQ(r.Width(), W("three"));
    // DT_SINGLELINE takes the same kind of break as no break at all, so the height stays one line.
    r = Calc("one\r\ntwo", 1000, DT_SINGLELINE);
    EXPECT_EQ(r.Height(), LineHeight());
}

TEST_F(DrawTextTest, ALongPathWrapsAfterItsSlashes) {
    // The path keeps its form: no blanks are added; it breaks after the last slash that fits.
    TRect r = Calc("Folder:/root/k7-work/f107/photos/", W("Folder:/root/k7-"), DT_WORDBREAK);
    EXPECT_EQ(r.Height(), 3 * LineHeight());  // "Folder:/root/", "k7-work/f107/", "photos/"
    EXPECT_LE(r.Width(), W("Folder:/root/k7-"));
    r = Calc("C:\\photos\\2006\\summer.jpg", W("C:\\photos\\20"), DT_WORDBREAK);
    // Backslashes are break points too. If only blanks were, this path would stay on one line.
    EXPECT_EQ(r.Height(), 3 * LineHeight());  // "C:\\photos\\", "2006\\", "summer.jpg"
    // Wide enough: one line.
    r = Calc("Folder:/root/k7-work/f107/photos/", 1000, DT_WORDBREAK);
    EXPECT_EQ(r.Height(), LineHeight());
}

TEST_F(DrawTextTest, PrefixesAndTabs) {
    // A single '&' marks the next letter and takes no width, "&&" stands for one visible '&', and
    // DT_NOPREFIX leaves both as plain text.
    EXPECT_EQ(Calc("&Open", 1000, DT_SINGLELINE).Width(), W("Open"));
    EXPECT_EQ(Calc("A&&B", 1000, DT_SINGLELINE).Width(), W("A&B"));
    EXPECT_EQ(Calc("&Open", 1000, DT_SINGLELINE | DT_NOPREFIX).Width(), W("&Open"));
    // Tab stops are eight average characters apart. "a" is narrower than that, so "b" starts at
    // the first stop whatever the width of "a".
    const int tab = 8 * QFontMetrics(canvas().Font().ToQFont()).averageCharWidth();
    EXPECT_EQ(Calc("a\tb", 1000, DT_SINGLELINE | DT_EXPANDTABS).Width(), tab + W("b"));
}

TEST_F(DrawTextTest, EmptyTextMeasuresNothingWide) {
    const TRect r = Calc("", 100, DT_WORDBREAK);
    // Wrapped empty text has no lines and so no height, while DT_SINGLELINE still reports one
    // line.
    EXPECT_EQ(r.Width(), 0);
    EXPECT_EQ(r.Height(), 0);
    EXPECT_EQ(Calc("", 100, DT_SINGLELINE).Height(), LineHeight());
}

TEST_F(DrawTextTest, EllipsisFitsTheLine) {
    const int width = W("Hello wor");
    TRect r = Calc("Hello world, this is long", width, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(r.Width(), width);
    // The middle of the path gives way and the file name stays: the result may not be narrower
    // than ".../img.jpg".
    r = Calc("/home/user/pictures/holiday/img.jpg", W("/home/...img.jpg") + 1,
             DT_SINGLELINE | DT_PATH_ELLIPSIS);
    EXPECT_LE(r.Width(), W("/home/...img.jpg") + 1);
    EXPECT_GE(r.Width(), W(".../img.jpg"));
}

TEST_F(DrawTextTest, AlignmentPlacesTheInk) {
    bitmap_.SetSize(100, 20);
    canvas().Brush().SetColor(clWhite);
    canvas().FillRect(Rect(0, 0, 100, 20));
    // The white ground is painted first; then the brush is cleared so that the text adds no
    // background. Each pixel that is not white is therefore ink.
    canvas().Brush().SetStyle(bsClear);
    canvas().Font().SetColor(clBlack);
    TRect r(0, 0, 100, 20);
    DrawText(canvas(), "II", r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    int leftmost = 100, rightmost = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            if (bitmap_.PixelColor(x, y) != clWhite) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    // Right-aligned ink starts near 100 minus the text's width, with one pixel allowed for the
    // glyph's edge, and must not pass the last column, 99.
    EXPECT_GE(leftmost, 100 - W("II") - 1);
    EXPECT_LE(rightmost, 99);
}

// The quality is the drawing's own: without anti-aliasing only the two colours appear, with it
// the glyph edges blend; the layout is the same either way.
TEST_F(DrawTextTest, TheQualityOfOneDrawingDecidesTheAntialiasing) {
    canvas().Font().SetSize(18);
    canvas().Font().SetColor(clBlack);
    canvas().Brush().SetStyle(bsClear);
    int blends[2] = {0, 0};
    TRect measured[2];
    for (int i = 0; i < 2; ++i) {
        // Each round wipes the bitmap, or the second would count the first one's glyphs too. The
        // brush has to be solid for the wipe and clear again for the text.
        canvas().Brush().SetColor(clWhite);
        canvas().Brush().SetStyle(bsSolid);
        canvas().FillRect(TRect(0, 0, 300, 200));
        canvas().Brush().SetStyle(bsClear);
        TRect r(0, 0, 300, 200);
        const TTextQuality q = i == 0 ? TTextQuality::NonAntialiased : TTextQuality::Antialiased;
        DrawTextQuality(canvas(), "Smooth round edges", r, DT_WORDBREAK, q);
        measured[i] = TRect(0, 0, 300, 200);
        DrawTextQuality(canvas(), "Smooth round edges", measured[i], DT_WORDBREAK | DT_CALCRECT, q);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) {
                const TColor c = bitmap_.PixelColor(x, y);
                // With black text on white, any third colour is a blended edge pixel.
                if (c != clBlack && c != clWhite) ++blends[i];
            }
    }
    EXPECT_EQ(blends[0], 0);
    EXPECT_GT(blends[1], 0);
    EXPECT_EQ(measured[0], measured[1]);
}
