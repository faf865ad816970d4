// auto_adjust_test.cpp — the automatic contrast and brightness driver over scripted readings:
// the over-exposed picture that backs off once without change, a marked share above 30 ending
// the contrast loop, black clipping lifting the brightness, and a failing step that still
// restores the window.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "editing/colour/auto_adjust.h"

namespace editing {
namespace {

// Sliders as the editor's (contrast 0..160, brightness -100..100); the readings come from a
// model of the picture at the current values.
struct FakeSteps : TAutoAdjustSteps {
    int contrast = 57, brightness = 13;
    std::function<TAutoAdjustReading(int c, int b)> model;
    std::vector<std::pair<int, int>> calls;  // (contrast, brightness) of every render
    int failAt = -1;
    bool begun = false, finished = false;

    void Begin() override {
        begun = true;
        contrast = 40, brightness = 0;
    }
    int Contrast() const override { return contrast; }
    int Brightness() const override { return brightness; }
    int ContrastMax() const override { return 160; }
    int BrightnessMin() const override { return -100; }
    int BrightnessMax() const override { return 100; }
    TAutoAdjustReading SetContrast(int v) override {
        contrast = std::clamp(v, 0, 160);
        return Read();
    }
    TAutoAdjustReading SetBrightness(int v) override {
        brightness = std::clamp(v, -100, 100);
        return Read();
    }
    void Finish() override { finished = true; }
    TAutoAdjustReading Read() {
        if (static_cast<int>(calls.size()) == failAt) throw std::runtime_error("render failed");
        calls.emplace_back(contrast, brightness);
        return model(contrast, brightness);
    }
};

TEST(AutoAdjust, OverExposedPictureBacksOffOnceWithoutChange) {
    FakeSteps s;
    // Both ends clip from the start; the white point sits at 255 while the black point falls
    // with the brightness, so the balance walks back to 0.
    s.model = [](int, int b) {
        TAutoAdjustReading r;
        r.BlackPoint = b > 0 ? 10 : 0;
        r.WhitePointDistance = 0;
        r.UnderExposed = r.OverExposed = 5;
        r.Marked = 45;
        return r;
    };
    RunAutoAdjust(s);
    ASSERT_TRUE(s.begun && s.finished);
    // Up once, down once (the balance), contrast up and back (both clip), then one back-off
    // round that sets contrast 40 and brightness 0 again.
    const std::vector<std::pair<int, int>> want = {{40, 1}, {40, 0}, {41, 0}, {40, 0}, {40, 0}, {40, 0}};
    EXPECT_EQ(s.calls, want);
    EXPECT_EQ(s.contrast, 40);
    EXPECT_EQ(s.brightness, 0);
}

TEST(AutoAdjust, MarkedShareAbove30EndsTheContrastLoop) {
    FakeSteps s;
    s.model = [](int c, int) {
        TAutoAdjustReading r;
        r.BlackPoint = r.WhitePointDistance = 20;
        r.Marked = c - 40;  // never clips, but more and more is marked
        return r;
    };
    RunAutoAdjust(s);
    int highest = 0;
    for (auto [c, b] : s.calls) highest = std::max(highest, c);
    EXPECT_EQ(highest, 71);  // the first contrast with more than 30 % marked
    // Backing off: 71 - 31/20 each round until fewer than 10 % are marked.
    EXPECT_LT(s.contrast, 50);
    EXPECT_GE(s.contrast, 48);
    EXPECT_TRUE(s.finished);
}

TEST(AutoAdjust, BlackClippingLiftsTheBrightnessAndStopsWhenWhiteFollows) {
    FakeSteps s;
    s.model = [](int c, int b) {
        TAutoAdjustReading r;
        r.BlackPoint = r.WhitePointDistance = 10;
        r.UnderExposed = c >= 50 && b < 5 ? 1 : 0;
        r.OverExposed = c >= 50 && b >= 8 ? 1 : 0;
        r.Marked = 0;
        return r;
    };
    RunAutoAdjust(s);
    // At contrast 50 black clips: brightness climbs to 5, then contrast rises again until both
    // clip at once... which never happens here, so the loop meets white clipping at brightness
    // 8 first and walks back.
    EXPECT_TRUE(s.finished);
    bool sawBrightnessFive = false;
    for (auto [c, b] : s.calls) sawBrightnessFive = sawBrightnessFive || (c >= 50 && b == 5);
    EXPECT_TRUE(sawBrightnessFive);
    EXPECT_GE(s.contrast, 50);
}

TEST(AutoAdjust, AFailingStepStillFinishes) {
    FakeSteps s;
    s.model = [](int, int) { return TAutoAdjustReading{}; };
    s.failAt = 3;
    EXPECT_THROW(RunAutoAdjust(s), std::runtime_error);
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.calls.size(), 3u);
}

}  // namespace
}  // namespace editing
