// effects_test.cpp — the special effects on small fixtures: the twist's quarter turn at the
// centre, ripples that cannot move, the emboss arithmetic in grey, drop shadows that compare a
// pixel with itself and one that repeats a dark pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "editing/geometry/tests/geometry_test_pictures.h"
#include "editing/geometry/transform_render.h"

namespace editing {
namespace {

using testing::Bgr;
using testing::MakePicture;
using testing::PixelAt;

TEffectInput Effect(int index, int amount, int adjust1 = 0, int adjust2 = 0, bool gray = true) {
    TEffectInput in;
    in.index = index, in.amount = amount, in.adjust1 = adjust1, in.adjust2 = adjust2, in.embossGray = gray;
    return in;
}

std::unique_ptr<TBitmap> Noise(int w, int h) {
    return MakePicture(w, h, [](int x, int y) {
        const int v = (x * 37 + y * 91 + x * y * 13) & 255;
        return Bgr{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v),
                   static_cast<std::uint8_t>((v * 3) & 255)};
    });
}

TEST(Effects, TwistTurnsTheMiddleByAQuarter) {
    // Horizontal bands: around the middle the value grows by 10 a row. Turned a quarter, it
    // grows along the row instead.
    auto source = MakePicture(201, 201, [](int, int y) {
        const auto v = static_cast<std::uint8_t>(std::clamp(10 * (y - 90), 0, 255));
        return Bgr{v, v, v};
    });
    for (int amount : {50, 500, 1200}) {
        SCOPED_TRACE(amount);
        TBitmap dest;
        RenderEffects({}, Effect(kEffectTwist, amount), *source, dest);
        const int right = PixelAt(dest, 101, 100).r, left = PixelAt(dest, 99, 100).r;
        const int below = PixelAt(dest, 100, 101).r, above = PixelAt(dest, 100, 99).r;
        EXPECT_GE(std::abs(right - left), 12);
        EXPECT_LE(std::abs(below - above), 8);
    }
}

TEST(Effects, RipplesThatCannotMoveChangeNothing) {
    auto flat = Noise(12, 1);  // b = min(H div 2, a) = 0
    auto wide = Noise(12, 40);
    struct Case {
        const char* what;
        TBitmap* source;
        int index, amount, fullWidth;
    } const cases[] = {
        {"tooth, one row", flat.get(), kEffectRippleTooth, 1200, 0},
        {"triangle, one row", flat.get(), kEffectRippleTriangle, 1200, 0},
        {"random, one row", flat.get(), kEffectRippleRandom, 1200, 0},
        {"tooth, amount rounding to 0 on a large photo", wide.get(), kEffectRippleTooth, 100, 12 * 100},
        {"triangle, amount rounding to 0", wide.get(), kEffectRippleTriangle, 100, 12 * 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRenderContext context;
        context.fullWidth = c.fullWidth;
        TEffectInput in = Effect(c.index, c.amount);
        in.random = [](int n) { return n - 1; };
        TBitmap dest;
        RenderEffects(context, in, *c.source, dest);
        EXPECT_TRUE(testing::SameBytes(dest, *c.source));
    }
}

TEST(Effects, ToothRippleMovesColumnsDownByTheirCounter) {
    auto source = Noise(6, 20);
    TBitmap dest;
    // a = round(60 / 15) = 4: offsets 0 1 2 3 4 0.
    RenderEffects({}, Effect(kEffectRippleTooth, 60), *source, dest);
    for (int x = 0; x < 6; ++x) {
        const int o = x % 5;
        EXPECT_EQ(PixelAt(dest, x, 10 + o), PixelAt(*source, x, 10)) << x;
    }
}

TEST(Effects, RandomRippleTakesItsOffsetsFromTheGenerator) {
    auto source = Noise(4, 20);
    TBitmap dest;
    int calls = 0;
    TEffectInput in = Effect(kEffectRippleRandom, 60);
    in.random = [&](int n) {
        EXPECT_EQ(n, 4);
        ++calls;
        return 2;
    };
    RenderEffects({}, in, *source, dest);
    EXPECT_EQ(calls, 3);  // column 0 stays at offset 0
    EXPECT_EQ(PixelAt(dest, 0, 5), PixelAt(*source, 0, 5));
    EXPECT_EQ(PixelAt(dest, 3, 7), PixelAt(*source, 3, 5));
}

TEST(Effects, EmbossInGreyOnAThreeByThree) {
    // Grey pixels stay their value in grey; (B 60, G 0, R 0) is grey (20 x 60) div 120 = 10.
    auto source = MakePicture(3, 3, [](int x, int) {
        if (x == 0) return Bgr{0, 0, 0};
        if (x == 1) return Bgr{120, 120, 120};
        return Bgr{60, 0, 0};
    });
    TBitmap dest;
    // g = round((600 div 12) / 2) = 25 percent of the inverted neighbour one to the right.
    RenderEffects({}, Effect(kEffectEmboss, 600, 1, 0, true), *source, dest);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(PixelAt(dest, 0, y), (Bgr{33, 33, 33}));     // (75 x 0 + 25 x 135) div 100
        EXPECT_EQ(PixelAt(dest, 1, y), (Bgr{151, 151, 151}));  // (75 x 120 + 25 x 245) div 100
        EXPECT_EQ(PixelAt(dest, 2, y), (Bgr{68, 68, 68}));     // the offset clamped onto itself
    }
}

TEST(Effects, ShadowsOfAmountOneCompareAPixelWithItself) {
    auto source = Noise(9, 7);
    for (int index :
         {kEffectShadowDownLeft, kEffectShadowDownRight, kEffectShadowUpLeft, kEffectShadowUpRight})
        for (int amount : {50, 100, 149}) {
            SCOPED_TRACE(::testing::PrintToString(index) + " " + ::testing::PrintToString(amount));
            TBitmap dest;
            RenderEffects({}, Effect(index, amount), *source, dest);
            EXPECT_TRUE(testing::SameBytes(dest, *source));
        }
}

TEST(Effects, ShadowRepeatsADarkPixelOneStepLighter) {
    auto source = MakePicture(5, 5, [](int x, int y) {
        return x == 2 && y == 2 ? Bgr{0, 0, 0} : Bgr{255, 255, 255};
    });
    struct Case {
        int index, x, y;
    } const cases[] = {{kEffectShadowDownRight, 4, 4},
                       {kEffectShadowDownLeft, 0, 4},
                       {kEffectShadowUpRight, 4, 0},
                       {kEffectShadowUpLeft, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        TBitmap dest;
        RenderEffects({}, Effect(c.index, 300), *source, dest);  // a = 3: q lies 2 away
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                Bgr expected{255, 255, 255};
                if (x == 2 && y == 2) expected = {0, 0, 0};
                if (x == c.x && y == c.y) expected = {1, 1, 1};
                EXPECT_EQ(PixelAt(dest, x, y), expected) << x << "," << y;
            }
    }
}

TEST(Effects, AnUnknownIndexGivesThePlainCopy) {
    auto source = Noise(5, 4);
    TBitmap dest;
    RenderEffects({}, Effect(9, 500), *source, dest);
    EXPECT_TRUE(testing::SameBytes(dest, *source));
}

}  // namespace
}  // namespace editing
