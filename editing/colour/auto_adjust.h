// auto_adjust.h — "Auto Adjust" (automatic contrast and brightness) as a driver over a small
// step interface: the window sets one slider, renders the small preview with clip marks and
// hands back what the histogram and the marks read; the driver balances the brightness, raises
// the contrast until the picture clips, and backs off while too much of it is marked.
#pragma once

namespace editing {

// What one render reads: the black point, the white point's distance from 255, the under- and
// over-exposed shares and the marked share, all in percent of the pixels.
struct TAutoAdjustReading {
    int BlackPoint = 0;
    int WhitePointDistance = 0;
    double UnderExposed = 0;
    double OverExposed = 0;
    double Marked = 0;
};

// The window's side. SetContrast and SetBrightness move their slider (clamped to its range),
// render and read.
class TAutoAdjustSteps {
public:
    virtual ~TAutoAdjustSteps() = default;
    // Contrast 40, brightness 0, gamma 9, the tone strengths 0; the full-size preview off and
    // the window disabled (both remembered).
    virtual void Begin() = 0;
    virtual int Contrast() const = 0;
    virtual int Brightness() const = 0;
    virtual int ContrastMax() const = 0;
    virtual int BrightnessMin() const = 0;
    virtual int BrightnessMax() const = 0;
    virtual TAutoAdjustReading SetContrast(int value) = 0;
    virtual TAutoAdjustReading SetBrightness(int value) = 0;
    // The last render without marks and the remembered states back; runs also after a failure.
    virtual void Finish() = 0;
};

// Runs the whole adjustment. A failure inside a step ends the steps; Finish still runs and the
// failure is passed on.
void RunAutoAdjust(TAutoAdjustSteps& steps);

// White clipping (over-exposed above 0.04 %) and black clipping (under-exposed above 0.04 %).
inline bool WhiteClips(const TAutoAdjustReading& r) {
    return r.OverExposed > 0.04;
}
inline bool BlackClips(const TAutoAdjustReading& r) {
    return r.UnderExposed > 0.04;
}

}  // namespace editing
