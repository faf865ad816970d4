// hsl.cpp — the HSL conversion of the hue step and the colour picker.
#include "editing/colour/hsl.h"

#include <algorithm>
#include <cmath>

namespace editing {

namespace {

constexpr double kScale = 2550.0;

// Reads one channel off a trapezoid over the hue circle: up from m1 to m2, flat, down again, then
// flat at m1. Callers shift a hue of 0..1 by at most a third, so a single turn of correction is
// enough.
double HueToChannel(double m1, double m2, double h) {
    if (h < 0)
        h += 1;
    else if (h > 1)
        h -= 1;
    if (6 * h < 1) return m1 + (m2 - m1) * 6 * h;
    if (2 * h < 1) return m2;
    if (3 * h < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
    return m1;
}

int ToScale(double v) {
    return static_cast<int>(std::nearbyint(v * kScale));
}

}  // namespace

void RGBToHSL(int R, int G, int B, double& H, double& S, double& L) {
    const double r = R / kScale, g = G / kScale, b = B / kScale;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    L = (mx + mn) / 2;
    // Greys have no spread, and d = 0 would divide by zero below.
    if (mx == mn) {
        H = 0;
        S = 0;
        return;
    }
    const double d = mx - mn;
    S = L >= 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    if (r == mx)
        H = (g - b) / d;
    else if (g == mx)
        H = 2 + (b - r) / d;
    else
        H = 4 + (r - g) / d;
    // H counts sixths of a turn here and is negative when red is largest and blue exceeds green,
    // hence the wrap.
    H /= 6;
    if (H < 0) H += 1;
}

void HSLToRGB(double H, double S, double L, int& R, int& G, int& B) {
    if (S == 0) {
        R = G = B = ToScale(L);
        return;
    }
    // m2 is the highest channel and m1 the lowest, with L as their mean: L = 0.5 and S = 1 give 1
    // and 0.
    const double m2 = L > 0.5 ? L + S - L * S : L * (1 + S);
    const double m1 = 2 * L - m2;
    R = ToScale(HueToChannel(m1, m2, H + 1.0 / 3.0));
    G = ToScale(HueToChannel(m1, m2, H));
    B = ToScale(HueToChannel(m1, m2, H - 1.0 / 3.0));
}

}  // namespace editing
