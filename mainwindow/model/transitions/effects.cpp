// effects.cpp — step counts, waits and drawing of the 24 transition effects.
//
// Step i of the slides, stretches, zooms, slide rules and shoves runs from 0 to 20; all
// divisions are whole-number divisions toward zero.
#include "mainwindow/model/transitions/effects.h"

#include <algorithm>
#include <array>
#include <memory>
#include <random>

namespace transitions {

namespace {

// Turns an effect number and an area size into a plan of numbered steps that bring the next frame
// onto the area. The constructor derives the step count and the piece sizes; Timing and Draw only
// read them, picking the effect's family by the same tests on the number. A step builds on what
// the area already holds, so steps go in order from 0. Many sizes are a quotient plus 1, which
// keeps them above zero and lets the pieces reach past the edge, where CopyBox and StretchInto cut
// them.
constexpr std::array<std::string_view, kEffectCount> kNames = {
    "None",
    "Fade",
    "Wipe Down",
    "Wipe Up",
    "Wipe Right",
    "Wipe Left",
    "Fizzle",
    "Slide Down",
    "Slide Up",
    "Slide Right",
    "Slide Left",
    "Stretch Down",
    "Stretch Up",
    "Stretch Right",
    "Stretch Left",
    "Zoom In",
    "Zoom Out",
    "SlideRule Horizontal",
    "SlideRule Vertical",
    "Fizzled Grid",
    "Shove Down",
    "Shove Up",
    "Shove Right",
    "Shove Left",
    "Blend",
};

constexpr int kFadePasses = 6;  // blend steps k = 2 .. 7
constexpr int kFizzleBlocksAWait = 200;
constexpr int kMovingSteps = 21;  // i = 0 .. 20
constexpr int kSlideRuleBands = 150;

bool Is(int number, Effect e) {
    return number == static_cast<int>(e);
}
bool Between(int number, Effect first, Effect last) {
    return number >= static_cast<int>(first) && number <= static_cast<int>(last);
}

}  // namespace

std::string_view EffectName(int number) {
    if (number < 0 || number >= kEffectCount) return {};
    return kNames[static_cast<std::size_t>(number)];
}

std::vector<std::string_view> EffectNames() {
    return {kNames.begin(), kNames.end()};
}

UniformSource MakeUniformSource() {
    // The engine is shared because std::function copies its target: copies of the source go on
    // with one sequence instead of each repeating it.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    // An n below 1 is treated as 1 and yields 0, since the distribution needs an upper bound not
    // below its lower one.
    return [engine](int n) { return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(*engine); };
}

int RoundHalfEven(long long n, long long d) {
    long long q = n / d, r = n % d;
    // A tie moves up only from an odd quotient: 5 / 2 has q = 2 and stays 2, while 7 / 2 has q = 3
    // and becomes 4.
    if (2 * r > d || (2 * r == d && (q % 2) != 0)) ++q;
    return static_cast<int>(q);
}

EffectPlan::EffectPlan(int effect, int width, int height, const BlendTable* blend,
                       const UniformSource& random)
    : effect_(effect), w_(width), h_(height), blend_(blend) {
    // Leaving here keeps steps_ at 0, so Timing and Draw return before they use the zero sizes,
    // pieces_ as a divisor among them.
    if (w_ <= 0 || h_ <= 0 || effect_ < 1 || effect_ >= kEffectCount) return;
    const int e = effect_;
    if (Is(e, Effect::Fade)) {
        // At most three parts a pass: 100 rows give strips of 34, 3 parts and 18 steps; a single
        // row gives 1 part and 6 steps.
        strip_ = h_ / 3 + 1;
        pieces_ = (h_ - 1) / strip_ + 1;  // rows y with y mod s = 0
        steps_ = kFadePasses * pieces_;
    } else if (Between(e, Effect::WipeDown, Effect::WipeUp)) {
        // A height of 480 gives strips of 16 and 31 pieces. The last strip then starts at row 480,
        // outside the area, so its step waits but draws nothing.
        strip_ = h_ / 32 + 1;
        pieces_ = h_ / strip_ + 1;
        steps_ = pieces_;
    } else if (Between(e, Effect::WipeRight, Effect::WipeLeft)) {
        strip_ = w_ / 32 + 1;
        pieces_ = w_ / strip_ + 1;
        steps_ = pieces_;
    } else if (Is(e, Effect::Fizzle)) {
        // Blocks are square and sized by the height alone: 640 x 480 gives a side of 8, 81
        // columns, 61 rows, 4941 blocks and 25 steps.
        block_ = h_ / 64 + 1;
        columns_ = w_ / block_ + 1;
        rows_ = h_ / block_ + 1;
        const int count = rows_ * columns_;
        std::vector<int> left(static_cast<std::size_t>(count));
        for (int m = 0; m < count; ++m) left[static_cast<std::size_t>(m)] = m;
        fizzleOrder_.reserve(left.size());
        while (!left.empty()) {
            const int n = static_cast<int>(left.size());
            // The clamp keeps the index valid whatever the source returns; without a source
            // position 0 is taken each time, which gives a fixed order.
            const int pos = std::clamp(random ? random(n) : 0, 0, n - 1);
            fizzleOrder_.push_back(left[static_cast<std::size_t>(pos)]);
            // The last entry fills the gap, so each block number is drawn exactly once and a
            // removal costs the same however many are left.
            left[static_cast<std::size_t>(pos)] = left.back();
            left.pop_back();
        }
        steps_ = (count + kFizzleBlocksAWait - 1) / kFizzleBlocksAWait;
    } else if (Between(e, Effect::SlideDown, Effect::StretchLeft) ||
               Between(e, Effect::ShoveDown, Effect::ShoveLeft)) {
        const bool vertical = Is(e, Effect::SlideDown) || Is(e, Effect::SlideUp) ||
                              Is(e, Effect::StretchDown) || Is(e, Effect::StretchUp) ||
                              Is(e, Effect::ShoveDown) || Is(e, Effect::ShoveUp);
        // Twenty shifts pass the far edge by 1 to 20 pixels: a height of 480 gives 25 a step and
        // 500 at step 20. Slides and shoves therefore end slightly displaced, and the exact next
        // frame has to follow.
        shift_ = (vertical ? h_ : w_) / 20 + 1;
        steps_ = kMovingSteps;
    } else if (Between(e, Effect::ZoomIn, Effect::ZoomOut)) {
        // The shift is a fortieth because a zoom moves two opposite edges at once, each covering
        // half the extent in 20 steps.
        shiftX_ = w_ / 40 + 1;
        shiftY_ = h_ / 40 + 1;
        steps_ = kMovingSteps;
    } else if (Is(e, Effect::SlideRuleHorizontal)) {
        shift_ = w_ / 20 + 1;
        // The bands together are always higher than the area: 480 rows give bands of 4, 600 rows
        // in all, and those below the edge are cut away.
        band_ = h_ / kSlideRuleBands + 1;
        steps_ = kMovingSteps;
    } else if (Is(e, Effect::SlideRuleVertical)) {
        shift_ = h_ / 20 + 1;
        band_ = w_ / kSlideRuleBands + 1;
        steps_ = kMovingSteps;
    } else if (Is(e, Effect::FizzledGrid) || Is(e, Effect::Blend)) {
        // The grid has 100 cells and 9 steps, the Blend 9 larger cells and 3 steps. The steps stop
        // one part short, so no step draws a full cell.
        rows_ = Is(e, Effect::FizzledGrid) ? 10 : 3;
        columns_ = Is(e, Effect::FizzledGrid) ? 10 : 3;
        parts_ = Is(e, Effect::FizzledGrid) ? 10 : 4;
        cellW_ = w_ / columns_ + 1;
        cellH_ = h_ / rows_ + 1;
        steps_ = parts_ - 1;
    }
}

StepTiming EffectPlan::Timing(int step) const {
    if (step < 0 || step >= steps_) return {0, 0, false};
    const int e = effect_;
    // Only the last part of a pass is presented; with 3 parts those are steps 2, 5, 8 and so on.
    if (Is(e, Effect::Fade)) return {25, 0, step % pieces_ == pieces_ - 1};
    if (Between(e, Effect::WipeDown, Effect::WipeLeft)) return {20, 0, true};
    if (Is(e, Effect::Fizzle)) return {25, 0, true};
    if (Between(e, Effect::SlideRuleHorizontal, Effect::SlideRuleVertical)) return {0, 30, true};
    if (Is(e, Effect::FizzledGrid) || Is(e, Effect::Blend)) return {0, 50, true};
    return {0, 25, true};
}

int EffectPlan::WaitCount() const {
    int waits = 0;
    for (int i = 0; i < steps_; ++i) {
        const StepTiming t = Timing(i);
        // Each comparison adds 0 or 1, so this counts waits and not milliseconds. Timing gives
        // every valid step exactly one wait, which makes the result equal to StepCount.
        waits += (t.waitBeforeMs > 0) + (t.waitAfterMs > 0);
    }
    return waits;
}

void EffectPlan::Draw(int step, const EffectFrames& frames, PixelView area) const {
    if (step < 0 || step >= steps_) return;
    const int e = effect_;
    // The closing else serves the shoves alone: the other families are tested before it, and
    // numbers outside 1 .. 24 have no steps.
    if (Is(e, Effect::Fade))
        DrawFade(step, frames, area);
    else if (Between(e, Effect::WipeDown, Effect::WipeLeft))
        DrawWipe(step, frames, area);
    else if (Is(e, Effect::Fizzle))
        DrawFizzle(step, frames, area);
    else if (Between(e, Effect::SlideDown, Effect::StretchLeft))
        DrawSlideOrStretch(step, frames, area);
    else if (Between(e, Effect::ZoomIn, Effect::ZoomOut))
        DrawZoom(step, frames, area);
    else if (Between(e, Effect::SlideRuleHorizontal, Effect::SlideRuleVertical))
        DrawSlideRule(step, frames, area);
    else if (Is(e, Effect::FizzledGrid) || Is(e, Effect::Blend))
        DrawGrid(step, frames, area);
    else
        DrawShove(step, frames, area);
}

// Fade: six passes k = 2 .. 7 blend the area toward the next frame in place, a part of
// s rows after each wait: area byte := BlendTable[k][next byte][area byte].
void EffectPlan::DrawFade(int step, const EffectFrames& frames, PixelView area) const {
    if (blend_ == nullptr) return;
    // With 3 parts a pass, step 7 is pass 2, part 1, and uses table step 4.
    const int pass = step / pieces_, part = step % pieces_;
    // Each pass mixes into the result of the one before, so the old share shrinks as 0.8 x 0.7 x
    // 0.6 x 0.5 x 0.4 x 0.3, to about 2 percent, leaving rounding aside. Repeating or skipping a
    // step changes the outcome.
    const std::uint8_t* table = blend_->Step(pass + 2);
    const int y0 = part * strip_, y1 = std::min(h_, y0 + strip_);
    // The loops are limited by the plan's size and the next frame but not by the area, which must
    // be at least as large as the plan.
    const std::size_t bytes = static_cast<std::size_t>(std::min(w_, frames.next.width)) * 3;
    for (int y = y0; y < y1 && y < frames.next.height; ++y) {
        std::uint8_t* out = area.Row(y);
        const std::uint8_t* in = frames.next.Row(y);
        for (std::size_t i = 0; i < bytes; ++i) out[i] = table[(static_cast<unsigned>(in[i]) << 8) | out[i]];
    }
}

// Wipes: strip j of c rows (or columns) copied from the next frame, in order.
void EffectPlan::DrawWipe(int step, const EffectFrames& frames, PixelView area) const {
    const int e = effect_;
    const bool forward = Is(e, Effect::WipeDown) || Is(e, Effect::WipeRight);
    // Wipe Up and Wipe Left take the strips from the last to the first: with 31 strips, step 0
    // draws strip 30.
    const int j = forward ? step : pieces_ - 1 - step;
    const int from = j * strip_;
    if (Between(e, Effect::WipeDown, Effect::WipeUp))
        CopyBox(area, 0, from, frames.next, {0, from, w_, strip_});
    else
        CopyBox(area, from, 0, frames.next, {from, 0, strip_, h_});
}

// Fizzle: up to 200 blocks of b x b a step, in the order drawn when the plan was made.
void EffectPlan::DrawFizzle(int step, const EffectFrames& frames, PixelView area) const {
    const std::size_t first = static_cast<std::size_t>(step) * kFizzleBlocksAWait;
    const std::size_t last = std::min(fizzleOrder_.size(), first + kFizzleBlocksAWait);
    for (std::size_t k = first; k < last; ++k) {
        const int m = fizzleOrder_[k];
        // Block numbers run row by row: with 81 columns and a side of 8, block 100 is column 19,
        // row 1, at x = 152, y = 8.
        const int x = (m % columns_) * block_, y = (m / columns_) * block_;
        CopyBox(area, x, y, frames.next, {x, y, block_, block_});
    }
}

// Slides place the whole next frame, stretches scale it into a growing rectangle.
void EffectPlan::DrawSlideOrStretch(int step, const EffectFrames& frames, PixelView area) const {
    // At step 0 this is 0: slides then lie wholly outside the area and stretches have no size, so
    // nothing changes yet.
    const int d = step * shift_;
    const ConstPixelView& next = frames.next;
    switch (static_cast<Effect>(effect_)) {
        case Effect::SlideDown:
            // The negative position is cut by CopyBox: with a height of 480 and d = 100 the frame
            // starts at -380, and its bottom 100 rows appear at the top.
            CopyBox(area, 0, d - h_, next, {0, 0, w_, h_});
            break;
        case Effect::SlideUp:
            CopyBox(area, 0, h_ - d, next, {0, 0, w_, h_});
            break;
        case Effect::SlideRight:
            CopyBox(area, d - w_, 0, next, {0, 0, w_, h_});
            break;
        case Effect::SlideLeft:
            CopyBox(area, w_ - d, 0, next, {0, 0, w_, h_});
            break;
        case Effect::StretchDown:
            StretchInto(area, {0, 0, w_, d}, next);
            break;
        case Effect::StretchUp:
            // The lower edge stays at h_ while the upper one climbs; at step 20 it lies above the
            // area and StretchInto cuts it.
            StretchInto(area, {0, h_ - d, w_, d}, next);
            break;
        case Effect::StretchRight:
            StretchInto(area, {0, 0, d, h_}, next);
            break;
        case Effect::StretchLeft:
            StretchInto(area, {w_ - d, 0, d, h_}, next);
            break;
        default:
            break;
    }
}

// Zoom In grows the next frame from the centre; Zoom Out shrinks the old frame into the
// centre over the whole next frame.
void EffectPlan::DrawZoom(int step, const EffectFrames& frames, PixelView area) const {
    const int i = step, sx = shiftX_, sy = shiftY_;
    if (Is(effect_, Effect::ZoomIn)) {
        // A width of 640 gives sx = 17: step 10 fills x = 170 to 510, and step 20 starts at 0 with
        // a width of 680.
        StretchInto(area, {(20 - i) * sx, (20 - i) * sy, 2 * i * sx, 2 * i * sy}, frames.next);
        return;
    }
    // The whole next frame goes first, which wipes out the larger old picture of the step before;
    // the shrunken one is then laid on top.
    CopyBox(area, 0, 0, frames.next, {0, 0, w_, h_});
    // Near the end the size can fall below zero, 640 - 2 x 19 x 17 = -6, and StretchInto then
    // draws nothing.
    StretchInto(area, {i * sx, i * sy, w_ - 2 * i * sx, h_ - 2 * i * sy}, frames.old);
}

// Slide rules: 150 bands of the next frame; even bands come in from one side, odd bands
// from the other.
void EffectPlan::DrawSlideRule(int step, const EffectFrames& frames, PixelView area) const {
    const int d = step * shift_, b = band_;
    const bool horizontal = Is(effect_, Effect::SlideRuleHorizontal);
    for (int j = 0; j < kSlideRuleBands / 2; ++j) {
        const int even = 2 * j * b, odd = (2 * j + 1) * b;
        if (horizontal) {
            // The even band is placed whole and shows its right end first; the odd band enters
            // from the right with its first d columns.
            CopyBox(area, d - w_, even, frames.next, {0, even, w_, b});
            CopyBox(area, w_ - d, odd, frames.next, {0, odd, d, b});
        } else {
            CopyBox(area, even, d - h_, frames.next, {even, 0, b, h_});
            CopyBox(area, odd, h_ - d, frames.next, {odd, 0, b, d});
        }
    }
}

// Grid: in every cell a centred rectangle of t / P of the cell, t = 1 .. P - 1.
void EffectPlan::DrawGrid(int step, const EffectFrames& frames, PixelView area) const {
    const int t = step + 1, p = parts_;
    // Products are formed in 64 bits. For a cell of 65 and P = 10, t = 1 gives an offset of 585 /
    // 20, rounded to 29, and a size of 6.5, rounded to 6.
    const int offX = RoundHalfEven(static_cast<long long>(p - t) * cellW_, 2LL * p);
    const int offY = RoundHalfEven(static_cast<long long>(p - t) * cellH_, 2LL * p);
    const int sizeX = RoundHalfEven(static_cast<long long>(t) * cellW_, p);
    const int sizeY = RoundHalfEven(static_cast<long long>(t) * cellH_, p);
    for (int c = 0; c < rows_ * columns_; ++c) {
        // Source and destination positions are the same, so pixels appear where they finally
        // belong and larger rectangles simply cover smaller ones.
        const int x = (c % columns_) * cellW_ + offX, y = (c / columns_) * cellH_ + offY;
        CopyBox(area, x, y, frames.next, {x, y, sizeX, sizeY});
    }
}

// Shoves: what is left of the old frame pushed by i x s, then the next frame entering.
void EffectPlan::DrawShove(int step, const EffectFrames& frames, PixelView area) const {
    const int d = step * shift_;
    const ConstPixelView &old = frames.old, &next = frames.next;
    switch (static_cast<Effect>(effect_)) {
        case Effect::ShoveDown:
            // The remainder is read from the old frame because earlier steps have overwritten the
            // area. Once d reaches h_ no rows are left and CopyBox returns at once.
            CopyBox(area, 0, d, old, {0, 0, w_, h_ - d});
            CopyBox(area, 0, d - h_, next, {0, 0, w_, h_});
            break;
        case Effect::ShoveUp:
            // Here the part leaving first is skipped at the source, which starts at d, while the
            // destination stays at the edge.
            CopyBox(area, 0, 0, old, {0, d, w_, h_ - d});
            CopyBox(area, 0, h_ - d, next, {0, 0, w_, h_});
            break;
        case Effect::ShoveRight:
            CopyBox(area, d, 0, old, {0, 0, w_ - d, h_});
            CopyBox(area, d - w_, 0, next, {0, 0, w_, h_});
            break;
        case Effect::ShoveLeft:
            CopyBox(area, 0, 0, old, {d, 0, w_ - d, h_});
            CopyBox(area, w_ - d, 0, next, {0, 0, w_, h_});
            break;
        default:
            break;
    }
}

}  // namespace transitions
