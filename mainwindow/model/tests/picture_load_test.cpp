// picture_load_test.cpp — dominant colour, progress throttling, the zoom values a placeholder
// puts aside, quarter turns, load options and comment fitting.
#include <gtest/gtest.h>

#include <vector>

#include "mainwindow/model/picture_load.h"

namespace mainwindow {
namespace {

// A picture of rows of blue, green, red bytes, filled by `colourAt(x, y)`.
struct Picture {
    int width, height;
    std::vector<std::uint8_t> bytes;
    template <class F>
    Picture(int w, int h, F colourAt) : width(w), height(h), bytes(static_cast<std::size_t>(w * h * 3)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const RgbColour c = colourAt(x, y);
                std::uint8_t* p = &bytes[static_cast<std::size_t>((y * w + x) * 3)];
                p[0] = static_cast<std::uint8_t>(c.b);
                p[1] = static_cast<std::uint8_t>(c.g);
                p[2] = static_cast<std::uint8_t>(c.r);
            }
    }
    RgbColour Dominant() const { return FindDominantColour(bytes.data(), width, height, width * 3); }
};

TEST(DominantColour, GreysBlacksAndWhitesGiveTheNeutralTint) {
    const Picture greys(64, 16, [](int x, int) { return RgbColour{x * 4, x * 4, x * 4}; });
    EXPECT_EQ(greys.Dominant(), (RgbColour{128, 128, 128}));
    const Picture empty(0, 0, [](int, int) { return RgbColour{}; });
    EXPECT_EQ(empty.Dominant(), (RgbColour{128, 128, 128}));
}

TEST(DominantColour, TheLargestColouredBinsWinOverGreys) {
    // Three quarters grey, one quarter a strong blue: the blue is the tint, at its bin's value.
    const Picture p(40, 40, [](int x, int) {
        return x < 30 ? RgbColour{120, 120, 120} : RgbColour{20, 60, 200};
    });
    EXPECT_EQ(p.Dominant(), (RgbColour{16, 56, 200}));
}

TEST(DominantColour, BinsAreAveragedByTheirCounts) {
    // Red three times as often as green: the average leans three to one.
    const Picture p(40, 10, [](int x, int) { return x < 30 ? RgbColour{200, 0, 0} : RgbColour{0, 200, 0}; });
    EXPECT_EQ(p.Dominant(), (RgbColour{150, 50, 0}));
}

TEST(LoadProgress, ShownOnlyAfterTheDelayAndAtMostEveryInterval) {
    LoadProgressThrottle t;
    EXPECT_FALSE(t.Accept(0, 0));
    EXPECT_FALSE(t.Accept(1, 1000));  // before 1.5 s
    EXPECT_FALSE(t.Accept(1, 1500));  // the first accepted report of the run only starts the clock
    EXPECT_FALSE(t.Accept(1, 1550));  // within 100 ms of it
    EXPECT_TRUE(t.Accept(1, 1600));
    EXPECT_FALSE(t.Accept(1, 1699));
    EXPECT_TRUE(t.Accept(1, 1700));
    EXPECT_TRUE(t.Accept(2, 1701));  // the end always hides the gauge
    // A new load waits its 1.5 s again.
    EXPECT_FALSE(t.Accept(0, 5000));
    EXPECT_FALSE(t.Accept(1, 6000));
    EXPECT_TRUE(t.Accept(1, 6500));
}

TEST(PlaceholderZoom, ZoomReturnsWithTheNextRealPicture) {
    PlaceholderZoomMemory m;
    // Zoom was on, enlarge off; the placeholder forced zoom off and enlarge on.
    EXPECT_FALSE(m.AfterLoad(true, {true, false}, {false, true}).zoom);
    EXPECT_TRUE(m.Pending());
    // A second placeholder keeps the first values aside.
    m.AfterLoad(true, {false, true}, {false, true});
    const auto restore = m.AfterLoad(false, {false, true}, {false, true});
    EXPECT_EQ(restore.zoom, true);
    EXPECT_EQ(restore.enlarge, false);
    EXPECT_FALSE(m.Pending());
    // Nothing to give back afterwards.
    const auto again = m.AfterLoad(false, {true, false}, {true, false});
    EXPECT_FALSE(again.zoom.has_value());
    EXPECT_FALSE(again.enlarge.has_value());
}

TEST(PlaceholderZoom, UnchangedValuesAreNotPutAside) {
    PlaceholderZoomMemory m;
    m.AfterLoad(true, {false, true}, {false, true});
    EXPECT_FALSE(m.Pending());
}

TEST(QuarterTurns, ModuloFourWithTheSignKept) {
    const std::pair<int, int> cases[] = {{0, 0},  {1, 1},   {2, 2},   {3, -1}, {4, 0},  {5, 1},
                                         {7, -1}, {-1, -1}, {-2, -2}, {-3, 1}, {-4, 0}, {-7, 1}};
    for (const auto& [rotation, turns] : cases) EXPECT_EQ(NormaliseQuarterTurns(rotation), turns) << rotation;
}

TEST(LoadOptions, MenuChoicesBecomeTheCacheBytes) {
    const auto o = BuildLoadOptions({2, 1, true});
    EXPECT_EQ(o.pcdLevel, 2);
    EXPECT_EQ(o.rawMode, 1);
    EXPECT_EQ(o.forceRawVariant, 1);
    const auto d = BuildLoadOptions({});
    EXPECT_EQ(d.pcdLevel, 4);
    EXPECT_EQ(d.rawMode, 0);
    EXPECT_EQ(d.forceRawVariant, 0);
}

TEST(CommentText, TrailingLineBreaksGo) {
    EXPECT_EQ(TrimTrailingLineBreaks("Beach\r\n\r\n"), "Beach");
    EXPECT_EQ(TrimTrailingLineBreaks("a\r\nb\r\n"), "a\r\nb");
    EXPECT_EQ(TrimTrailingLineBreaks("\r\n"), "\r\n");  // two characters are kept
    EXPECT_EQ(TrimTrailingLineBreaks("Beach\n"), "Beach\n");
}

TEST(CommentFit, FontFirstThenHeightUpToTheSizeClass) {
    // Text fits at font step 2 and 120 pixels only.
    const auto overflows = [](int font, int height) { return font < 2 || height < 120; };
    EXPECT_EQ(ChooseCommentFit(2, overflows).fontStep, 2);
    EXPECT_EQ(ChooseCommentFit(2, overflows).height, 120);
    EXPECT_EQ(ChooseCommentFit(0, overflows).height, 75);  // a small window stays at 75
    const auto never = [](int, int) { return true; };
    EXPECT_EQ(ChooseCommentFit(2, never).height, 200);
    const auto fits = [](int, int) { return false; };
    EXPECT_EQ(ChooseCommentFit(2, fits).fontStep, 0);
    EXPECT_EQ(ChooseCommentFit(2, fits).height, 75);
}

}  // namespace
}  // namespace mainwindow
