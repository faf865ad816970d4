// auto_adjust.cpp — the automatic contrast and brightness driver.
#include "editing/colour/auto_adjust.h"

#include <cmath>

namespace editing {

namespace {

// Tunes two sliders by feedback: each slider move renders and leaves its reading in r_, and the
// next decision is taken from that reading. Run balances brightness first, then raises contrast
// while brightness makes up for clipping, then walks both sliders back towards neutral. The phases
// share r_, so their order matters. RunAutoAdjust wraps the run between Begin and Finish.
class Driver {
public:
    explicit Driver(TAutoAdjustSteps& s) : s_(s) {}

    void Run() {
        BalanceBrightness();
        RaiseContrast();
        BackOff();
    }

private:
    bool BrightAtMax() const { return s_.Brightness() >= s_.BrightnessMax(); }
    bool BrightAtMin() const { return s_.Brightness() <= s_.BrightnessMin(); }
    bool ContrastAtMax() const { return s_.Contrast() >= s_.ContrastMax(); }
    void BrightUp() { r_ = s_.SetBrightness(s_.Brightness() + 1); }
    void BrightDown() { r_ = s_.SetBrightness(s_.Brightness() - 1); }
    void ContrastUp() { r_ = s_.SetContrast(s_.Contrast() + 1); }
    void ContrastDown() { r_ = s_.SetContrast(s_.Contrast() - 1); }

    void BalanceBrightness() {
        // This first move also fills r_, which holds only zeros until a slider has been set.
        BrightUp();
        if (r_.WhitePointDistance < r_.BlackPoint) {
            while (r_.WhitePointDistance < r_.BlackPoint && !BrightAtMin()) BrightDown();
        } else {
            do BrightUp();
            while (r_.BlackPoint < r_.WhitePointDistance && !BrightAtMax());
        }
    }

    // One round per contrast step; a round that neither clips goes straight to the test at
    // its end, like every other round that does not leave early.
    void RaiseContrast() {
        do {
            ContrastUp();
            const bool black = BlackClips(r_), white = WhiteClips(r_);
            if (!black && !white && !ContrastAtMax()) continue;
            if (ContrastAtMax() || (black && white)) {
                // Reaching the maximum, or clipping at both ends, takes back the last contrast
                // step, since brightness can't cure both ends at once.
                ContrastDown();
                return;
            }
            if (BlackClips(r_)) {
                while (BlackClips(r_) && !WhiteClips(r_) && !BrightAtMax()) BrightUp();
                // The loop may have gone one step too far and clipped white, so that step is
                // undone.
                if (WhiteClips(r_)) BrightDown();
                if (BlackClips(r_) || BrightAtMax()) return;
            }
            if (WhiteClips(r_)) {
                while (WhiteClips(r_) && !BlackClips(r_) && !BrightAtMin()) BrightDown();
                if (BlackClips(r_)) BrightUp();
                if (WhiteClips(r_) || BrightAtMin()) return;
            }
        } while (!(r_.Marked > 30));
    }

    void BackOff() {
        double c = s_.Contrast(), b = s_.Brightness();
        // A twentieth of the way to neutral per round: contrast 60 and brightness 10 give steps of
        // 1 and 0.5. The fractions build up in c and b, and only the slider gets rounded values.
        const double dc = (c - 40) / 20, db = b / 20;
        do {
            c -= dc;
            r_ = s_.SetContrast(static_cast<int>(std::nearbyint(c)));
            if (r_.Marked < 10) return;
            b -= db;
            r_ = s_.SetBrightness(static_cast<int>(std::nearbyint(b)));
        } while (r_.Marked > 10 && (std::fabs(c - 40) > 0.01 || std::fabs(b) > 0.01));
    }

    TAutoAdjustSteps& s_;
    TAutoAdjustReading r_;
};

}  // namespace

void RunAutoAdjust(TAutoAdjustSteps& steps) {
    steps.Begin();
    try {
        Driver(steps).Run();
    } catch (...) {
        // Ends the steps for the caller's window, then hands the failure on.
        steps.Finish();
        throw;
    }
    // Outside the try block, so a failure in Finish itself doesn't call it a second time.
    steps.Finish();
}

}  // namespace editing
