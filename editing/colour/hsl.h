// hsl.h — red, green and blue on the colour engine's x10 scale (0..2550 a channel) to and from
// hue, saturation and lightness (each a fraction 0..1; hue 1 is one full turn).
#pragma once

namespace editing {

// Inputs outside 0..2550 are converted by the same formulas.
void RGBToHSL(int R, int G, int B, double& H, double& S, double& L);
// Results rounded half to even on the x10 scale.
void HSLToRGB(double H, double S, double L, int& R, int& G, int& B);

}  // namespace editing
