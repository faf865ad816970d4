// effects.h — the 24 transition effects, numbered 0 ("None") to 24 ("Blend") in the order
// of the options window's effect list, each as a plan of steps over two frames.
//
// An effect runs over a picture area W x H. The old frame is what the area shows when it
// starts; the next frame is the work bitmap already composed (ComposeFrame, runner.h).
// Step n draws its pieces onto the area as the step before left it, so drawing steps
// 0 .. n in turn onto a copy of the old frame gives the frame shown after step n. Every
// piece is cut at the edges of the area. The runner (runner.h) puts the exact next frame
// in place after the last step.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "mainwindow/model/transitions/blend_table.h"
#include "mainwindow/model/transitions/frame.h"

namespace transitions {

enum class Effect : int {
    None = 0,
    Fade,
    WipeDown,
    WipeUp,
    WipeRight,
    WipeLeft,
    Fizzle,
    SlideDown,
    SlideUp,
    SlideRight,
    SlideLeft,
    StretchDown,
    StretchUp,
    StretchRight,
    StretchLeft,
    ZoomIn,
    ZoomOut,
    SlideRuleHorizontal,
    SlideRuleVertical,
    FizzledGrid,
    ShoveDown,
    ShoveUp,
    ShoveRight,
    ShoveLeft,
    Blend,
};

inline constexpr int kEffectCount = 25;

// "None", "Fade", "Wipe Down" … "Blend"; "" for a number outside 0 .. 24.
std::string_view EffectName(int number);
// All 25 names in number order (the items of the effect list).
std::vector<std::string_view> EffectNames();

// A uniform whole number in 0 .. n - 1 (n >= 1). The Fizzle draws its blocks with it.
using UniformSource = std::function<int(int n)>;
// A generator seeded from the system, for the program.
UniformSource MakeUniformSource();

// What happens around one step: a wait before it is drawn, a wait after, and whether the
// area is shown after it (the Fade blends a pass in three parts and shows the pass once).
struct StepTiming {
    int waitBeforeMs = 0;
    int waitAfterMs = 0;
    bool present = true;
    bool operator==(const StepTiming&) const = default;
};

// The frames an effect draws from, both W x H. `old` must not be the area itself: effects
// that push or shrink the old frame read it while the area is drawn over.
struct EffectFrames {
    ConstPixelView old;
    ConstPixelView next;
};

// One run of one effect over an area. Effect 0 and numbers outside 1 .. 24 have no steps.
class EffectPlan {
public:
    // `blend` is read by the Fade (which draws nothing without it); `random` by the Fizzle,
    // which draws its block order here.
    EffectPlan(int effect, int width, int height, const BlendTable* blend, const UniformSource& random);

    int Number() const { return effect_; }
    int StepCount() const { return steps_; }
    StepTiming Timing(int step) const;
    // Draws step `step` onto `area` (W x H, holding the frame after the step before).
    void Draw(int step, const EffectFrames& frames, PixelView area) const;

    // The sum of all waits a complete run makes (not counting the runner's closing 1 ms).
    int WaitCount() const;
    // The Fizzle's block order (block numbers in drawing order); empty for other effects.
    const std::vector<int>& FizzleOrder() const { return fizzleOrder_; }

private:
    void DrawFade(int step, const EffectFrames& frames, PixelView area) const;
    void DrawWipe(int step, const EffectFrames& frames, PixelView area) const;
    void DrawFizzle(int step, const EffectFrames& frames, PixelView area) const;
    void DrawSlideOrStretch(int step, const EffectFrames& frames, PixelView area) const;
    void DrawZoom(int step, const EffectFrames& frames, PixelView area) const;
    void DrawSlideRule(int step, const EffectFrames& frames, PixelView area) const;
    void DrawGrid(int step, const EffectFrames& frames, PixelView area) const;
    void DrawShove(int step, const EffectFrames& frames, PixelView area) const;

    int effect_;
    int w_;
    int h_;
    const BlendTable* blend_;
    int steps_ = 0;
    // Parameters by family (see effects.cpp).
    int strip_ = 0;    // wipes: strip size c; fade: rows between waits s
    int pieces_ = 0;   // wipes: number of strips n; fade: waits a pass
    int block_ = 0;    // fizzle: block side b
    int columns_ = 0;  // fizzle and grid
    int rows_ = 0;     // fizzle and grid
    int shift_ = 0;    // slides, stretches, slide rules, shoves: s
    int shiftX_ = 0;   // zooms: sx
    int shiftY_ = 0;   // zooms: sy
    int band_ = 0;     // slide rules: band size b
    int parts_ = 0;    // grid: P
    int cellW_ = 0;    // grid: cw
    int cellH_ = 0;    // grid: ch
    std::vector<int> fizzleOrder_;
};

// Round n / d to the nearest whole number, halves to the even neighbour (n >= 0, d > 0).
int RoundHalfEven(long long n, long long d);

}  // namespace transitions
