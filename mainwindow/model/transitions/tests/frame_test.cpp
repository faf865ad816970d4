// frame_test.cpp — clipped copies and the nearest-neighbour stretch of the frames.
#include <gtest/gtest.h>

#include <random>

#include "mainwindow/model/transitions/bitmap_view.h"
#include "mainwindow/model/transitions/frame.h"
#include "mainwindow/model/transitions/runner.h"
#include "mainwindow/model/transitions/tests/frames.h"
#include "platform/vcl/graphics/canvas.h"

namespace transitions {
namespace {

using testing::GuardedFrame;
using testing::PixelAt;

struct CopyCase {
    int dx, dy;
    Box src;
    int drawnFirstX, drawnFirstY, drawnW, drawnH;  // the destination pixels that change
};

TEST(CopyBox, CutsAtTheEdgesOfBothFrames) {
    const CopyCase kCases[] = {
        {0, 0, {0, 0, 10, 8}, 0, 0, 10, 8},   // whole frame
        {-3, 2, {0, 0, 10, 8}, 0, 2, 7, 6},   // past the left and the bottom edge
        {4, -5, {0, 0, 10, 8}, 4, 0, 6, 3},   // past the top and the right edge
        {0, 5, {0, 5, 10, 19}, 0, 5, 10, 3},  // a strip reaching 16 rows past the bottom
        {2, 2, {-2, -1, 5, 5}, 4, 3, 3, 4},   // source partly before the frame
        {0, 0, {8, 6, 5, 5}, 0, 0, 2, 2},     // source partly after the frame
        {0, 0, {0, 0, 0, 5}, 0, 0, 0, 0},     // empty rectangle
        {11, 0, {0, 0, 10, 8}, 0, 0, 0, 0},   // wholly outside
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy << " src " << c.src.x << "," << c.src.y);
        GuardedFrame to(10, 8), from(10, 8);
        to.Fill(testing::OldPattern);
        from.Fill(testing::NextPattern);
        const Frame old(to.View());
        CopyBox(to.View(), c.dx, c.dy, from.View(), c.src);
        EXPECT_TRUE(to.GuardsIntact());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool drawn = x >= c.drawnFirstX && x < c.drawnFirstX + c.drawnW && y >= c.drawnFirstY &&
                                   y < c.drawnFirstY + c.drawnH;
                const std::uint32_t got = PixelAt(to.View(), x, y);
                // Drawn pixels come from the source pixel under them; the others stay.
                if (drawn)
                    ASSERT_EQ(got, PixelAt(from.View(), x - c.dx + c.src.x, y - c.dy + c.src.y))
                        << x << "," << y;
                else
                    ASSERT_EQ(got, PixelAt(old.View(), x, y)) << x << "," << y;
            }
    }
}

// The stretch must give the very pixels the canvas gives, so the form can mix both.
TEST(StretchInto, MatchesTheCanvasNearestNeighbourStretch) {
    const Box kDests[] = {{0, 0, 23, 17},  {-5, -4, 40, 30}, {3, 2, 7, 5},
                          {-30, 4, 45, 3}, {10, 10, 1, 1},   {0, 0, 12, 9}};
    std::mt19937 rng(7);
    TBitmap src(12, 9, pf24bit);
    for (int y = 0; y < 9; ++y)
        for (int i = 0; i < 12 * 3; ++i) src.ScanLine(y)[i] = static_cast<std::uint8_t>(rng());
    for (const Box& d : kDests) {
        SCOPED_TRACE(::testing::Message() << d.x << "," << d.y << " " << d.width << "x" << d.height);
        TBitmap expected(20, 15, pf24bit), got(20, 15, pf24bit);
        expected.Canvas().SetStretchBltMode(COLORONCOLOR);
        expected.Canvas().StretchDraw(TRect(d.x, d.y, d.x + d.width, d.y + d.height), &src);
        StretchInto(ViewOf(got), d, ViewOf(static_cast<const TBitmap&>(src)));
        EXPECT_TRUE(SamePixels(ViewOf(static_cast<const TBitmap&>(expected)),
                               ViewOf(static_cast<const TBitmap&>(got))));
    }
}

TEST(StretchInto, WritesNothingOutsideTheFrame) {
    GuardedFrame to(9, 6), from(4, 3);
    from.Fill(testing::NextPattern);
    StretchInto(to.View(), {-20, -20, 60, 50}, from.View());
    EXPECT_TRUE(to.GuardsIntact());
    StretchInto(to.View(), {2, 2, 0, 10}, from.View());  // zero width: nothing
    EXPECT_TRUE(to.GuardsIntact());
}

TEST(Frame, CopiesAViewAndRefusesHugeSizes) {
    GuardedFrame g(5, 3);
    g.Fill(testing::OldPattern);
    Frame f(g.View());
    EXPECT_TRUE(SamePixels(f.View(), g.View()));
    EXPECT_EQ(f.View().stride, 16);  // 15 bytes padded to 4
    EXPECT_THROW(Frame(1 << 15, 1 << 14), std::length_error);
}

// The main window runs the effects straight on its bitmaps (rows padded to 4 bytes).
TEST(BitmapView, EffectsRunOnTheBitmapsOfTheView) {
    TBitmap image(33, 17, pf24bit), work(33, 17, pf24bit);
    for (int y = 0; y < 17; ++y)
        for (int i = 0; i < 33 * 3; ++i) work.ScanLine(y)[i] = static_cast<std::uint8_t>(i + y);
    testing::RecordingHost host;
    const BlendTable table;
    for (int effect : {1, 6, 16, 22}) {
        image.Canvas().Brush().SetColor(clRed);
        image.Canvas().FillRect(TRect(0, 0, 33, 17));
        EXPECT_EQ(RunTransition({effect, ViewOf(image), ViewOf(static_cast<const TBitmap&>(work)), &table,
                                 MakeUniformSource()},
                                host),
                  TransitionResult::Completed);
        EXPECT_TRUE(SamePixels(ViewOf(static_cast<const TBitmap&>(image)),
                               ViewOf(static_cast<const TBitmap&>(work))));
    }
}

TEST(BitmapView, RefusesOtherFormats) {
    TBitmap b(4, 4, pf32bit);
    EXPECT_THROW(ViewOf(b), std::invalid_argument);
}

}  // namespace
}  // namespace transitions
