// sharpen_filter_test.cpp — the sharpen and smooth filter: the worked numbers of its tables
// (the weight from 42 to 83, a difference of 10 gaining 13, smoothing's defaults blending 75 %,
// no sensitivity, equal smoothing), the soften passes of each edge contrast, a small picture
// filtered at edge contrast 1 and 2 against bytes worked out by hand, clamping, the record's
// defaults, and a failure half way leaving the picture as it was.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "editing/sharpen/sharpen_filter.h"

namespace editing {
namespace {

// 4 x 3 grey: 60 everywhere but 140 and 100 in the middle row.
std::unique_ptr<TBitmap> Fixture() {
    static const int v[3][4] = {{60, 60, 60, 60}, {60, 140, 100, 60}, {60, 60, 60, 60}};
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            std::fill_n(b->ScanLine(y) + 3 * x, 3, static_cast<std::uint8_t>(v[y][x]));
    return b;
}

using Grid = std::array<std::array<int, 4>, 3>;
Grid Read(const TBitmap& b) {
    Grid g{};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::uint8_t* p = b.ScanLine(y) + 3 * x;
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
            g[y][x] = p[0];
        }
    return g;
}

TSharpenSettings On(int e, bool smoothing, int sensitivity, int strength) {
    TSharpenSettings s;
    s.AdjustmentsOn = 1;
    s.EdgeContrast = e;
    s.UseSmoothing = smoothing;
    s.Sensitivity = sensitivity;
    s.Strength = strength;
    return s;
}

TEST(SharpenTables, TheWorkedNumbers) {
    const TSharpenTables d = BuildSharpenTables(25, 60, 12, 40, false);
    EXPECT_EQ(d.W1[255 + 0], 42);
    EXPECT_EQ(d.W1[255 + 255], 83);
    EXPECT_EQ(d.W1[255 - 255], 83);
    EXPECT_EQ(d.W1[255 + 10], 43);
    EXPECT_EQ(d.T[255 + 10], 13);
    EXPECT_EQ(d.T[255 - 10], -13);
    EXPECT_EQ(d.T[255], 0);
    // Smoothing's defaults (strength 30, sensitivity 30): 75 % toward the blur at no difference,
    // nothing above 60.
    const TSharpenTables s = BuildSharpenTables(30, 60, 30, 40, false);
    EXPECT_EQ(s.K[0], 25);
    EXPECT_EQ(s.K[30], 62);
    EXPECT_EQ(s.K[60], 100);
    EXPECT_EQ(s.K[61], 100);
    // No sensitivity smooths nothing; equal smoothing at full strength takes the blur whole.
    EXPECT_EQ(BuildSharpenTables(0, 60, 12, 40, false).K[0], 100);
    const TSharpenTables e = BuildSharpenTables(25, 60, 40, 40, true);
    EXPECT_EQ(e.K[0], 0);
    EXPECT_EQ(e.K[200], 0);
}

TEST(SharpenTables, SoftenPassesOfEachEdgeContrast) {
    const int passes[] = {1, 2, 3, 4, 6, 8, 10, 15};
    for (int e = 1; e <= 8; ++e) {
        EXPECT_EQ(SoftenPlanFor(e).passes, passes[e - 1]) << e;
        EXPECT_EQ(SoftenPlanFor(e).strength, e == 1 ? 1 : 0) << e;
    }
}

TEST(SharpenFilter, SmallPictureAtEdgeContrastOneAndTwo) {
    struct Case {
        int e;
        bool smoothing;
        Grid want;
    };
    // Blurred copies worked out by hand from the soften rule: at E 1 the middle row reads 71 110
    // 76 66 (140 jumps 60 and moves half way), at E 2 every row 79 77 75 70.
    const Case cases[] = {
        {1, false, Grid{{{46, 44, 44, 52}, {46, 182, 133, 52}, {46, 44, 44, 52}}}},
        {2, false, Grid{{{34, 38, 40, 47}, {34, 238, 134, 47}, {34, 38, 40, 47}}}},
        {1, true, Grid{{{66, 67, 67, 64}, {66, 128, 89, 64}, {66, 67, 67, 64}}}},
        {2, true, Grid{{{69, 69, 68, 66}, {69, 140, 89, 66}, {69, 69, 68, 66}}}},
    };
    for (const Case& c : cases) {
        auto picture = Fixture();
        const TSharpenSettings s = c.smoothing ? On(c.e, true, 30, 30) : On(c.e, false, 25, 12);
        ASSERT_TRUE(SharpenPicture(*picture, s));
        EXPECT_EQ(Read(*picture), c.want) << "E " << c.e << (c.smoothing ? " smoothing" : " sharpen");
    }
}

TEST(SharpenFilter, FlatAreasStayAndStrongSharpeningClamps) {
    auto flat = std::make_unique<TBitmap>();
    flat->SetPixelFormat(pf24bit);
    flat->SetSize(5, 5);
    for (int y = 0; y < 5; ++y) std::fill_n(flat->ScanLine(y), 15, 77);
    ASSERT_TRUE(SharpenPicture(*flat, On(8, false, 60, 40)));
    ASSERT_TRUE(SharpenPicture(*flat, On(3, true, 30, 30)));
    for (int y = 0; y < 5; ++y)
        for (int i = 0; i < 15; ++i) EXPECT_EQ(flat->ScanLine(y)[i], 77);

    auto picture = Fixture();
    ASSERT_TRUE(SharpenPicture(*picture, On(2, false, 60, 40)));
    const Grid g = Read(*picture);
    EXPECT_EQ(g[1][1], 255);
    EXPECT_EQ(g[0][0], 0);
}

TEST(SharpenFilter, AFailureHalfWayLeavesThePictureAsItWas) {
    auto picture = Fixture();
    int rows = 0;
    const bool ok = SharpenPicture(*picture, On(1, false, 25, 12), [&rows](int done) {
        rows = done;
        if (done == 2) throw std::bad_alloc();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(Read(*picture), (Grid{{{60, 60, 60, 60}, {60, 140, 100, 60}, {60, 60, 60, 60}}}));
    // Run to its end it reports every row.
    ASSERT_TRUE(SharpenPicture(*picture, On(1, false, 25, 12), [&rows](int done) { rows = done; }));
    EXPECT_EQ(rows, 3);
}

TEST(SharpenFilter, OffChangesNothingAndTheRecordStartsOff) {
    TSharpenSettings s;
    s.Strength = 30;
    InitSharpenSettings(s);
    EXPECT_EQ(s, TSharpenSettings{});
    EXPECT_TRUE(IsSharpenSettingsOff(s));
    EXPECT_EQ(s.EdgeContrast, 1);
    EXPECT_EQ(s.Sensitivity, 25);
    EXPECT_EQ(s.Strength, 12);
    auto picture = Fixture();
    ASSERT_TRUE(SharpenPicture(*picture, s));
    EXPECT_EQ(Read(*picture)[1][1], 140);
    EXPECT_FALSE(IsSharpenSettingsOff(PreviousSharpenSettings));
    EXPECT_EQ(PreviousSharpenSettings.Strength, 12);
}

}  // namespace
}  // namespace editing
