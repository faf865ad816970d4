// tone_curve.cpp — building the tone curve from its ranges.
#include "editing/colour/tone_curve.h"

#include <cmath>

namespace editing {

namespace {

// Turns two grey ranges and their strengths into a 256-entry curve by drawing it and reading the
// pixels back. BuildToneCurve derives both ranges, lists control points from the brightest end
// down, draws them as a rounded polyline and takes one output from each column. Columns without a
// pixel are then filled from the range ends or their neighbours. ToneControlPoints and
// ToneMidValue use the derived ranges, so PrepareToneRanges must run after an input changes.
TToneRange MakeRange(double first, double last, double strength) {
    TToneRange r;
    r.first = first;
    r.last = last;
    r.strength = strength;
    r.width = last - first;
    r.midpoint = last - r.width / 2;
    // With strengths within -15..15 and a divisor of 18, the shift stays below half the width, so
    // midOutput remains between first and last.
    r.displacement = (r.midpoint - first) * strength / r.divisor;
    r.midOutput = r.midpoint - r.displacement;
    return r;
}

bool InsideRange(const TToneRange& r, double x) {
    // The width test keeps an empty range away from the division in RangeShape.
    return r.first <= x && x <= r.last && r.width != 0;
}

int RangeShape(const TToneRange& r, double x) {
    // g runs from -1 at first through 0 at the midpoint to 1 at last. Both ends map to themselves,
    // so the shape joins the identity outside the range.
    const double g = (x - r.midpoint) / (r.width / 2);
    if (x >= r.midpoint) return static_cast<int>(std::nearbyint((1 - g) * r.midOutput + r.last * g));
    return static_cast<int>(std::nearbyint(std::fabs(g) * r.first + r.midOutput * (g + 1)));
}

}  // namespace

std::array<std::int32_t, 256> IdentityToneCurve() {
    std::array<std::int32_t, 256> c{};
    for (int i = 0; i < 256; ++i) c[i] = i;
    return c;
}

void InitToneCurve(TToneCurve& t) {
    t.Surface.Reset(kToneSurfaceSize, kToneSurfaceSize);
    t.Curve = IdentityToneCurve();
}

void FreeToneCurve(TToneCurve& t) {
    t.Surface.Free();
}

void PrepareToneRanges(TToneCurve& t) {
    // An end at 0 or 255 is pushed far out, which puts the midpoint outside 0..255: 150..655 has
    // it at 402.5. Only one straight half of the shape then crosses the visible levels.
    t.Shadow = MakeRange(t.ShadowFirst == 0 ? -400 : t.ShadowFirst, t.ShadowLast, t.ShadowStrength);
    // Negated, so that a positive strength gives a negative displacement and raises the midpoint.
    t.Highlight = MakeRange(t.HighlightFirst, t.HighlightLast == 255 ? 655 : t.HighlightLast,
                            -static_cast<double>(t.HighlightStrength));
}

int ToneMidValue(const TToneCurve& t, double x) {
    if (InsideRange(t.Shadow, x)) return RangeShape(t.Shadow, x);
    if (InsideRange(t.Highlight, x)) return RangeShape(t.Highlight, x);
    return static_cast<int>(std::nearbyint(x));
}

std::vector<TRealPoint> ToneControlPoints(const TToneCurve& t) {
    std::vector<TRealPoint> p{{355, 355}, {354, 354}};
    if (t.HighlightLast != 255) p.push_back({256, 256});
    if (t.HighlightStrength != 0) {
        const TToneRange& h = t.Highlight;
        p.push_back({h.last, h.last});
        p.push_back({h.midpoint, static_cast<double>(ToneMidValue(t, h.midpoint))});
        p.push_back({h.first, h.first});
    }
    if (t.ShadowStrength != 0) {
        const TToneRange& s = t.Shadow;
        p.push_back({s.last, s.last});
        p.push_back({s.midpoint, static_cast<double>(ToneMidValue(t, s.midpoint))});
        p.push_back({s.first, s.first});
    }
    if (t.ShadowFirst != 0) p.push_back({-1, -1});
    p.push_back({-100, -100});
    p.push_back({355, -100});
    return p;
}

void BuildToneCurve(TToneCurve& t) {
    PrepareToneRanges(t);
    if (t.Surface.Empty()) t.Surface.Reset(kToneSurfaceSize, kToneSurfaceSize);
    // Pixels of an earlier build would otherwise be read back as part of this curve.
    t.Surface.Clear();
    std::vector<TRealPoint> points = ToneControlPoints(t);
    // Shifts inputs by 100 and flips outputs, as rows count downwards: (-100, -100) becomes (0,
    // 455) and (355, 355) becomes (455, 0).
    for (TRealPoint& p : points) p = {p.x + 100, 355 - p.y};
    DrawRoundedPolyline(t.Surface, points, 0.5, 30);

    // The lowest white pixel of each column decides.
    for (int j = 0; j < 256; ++j) {
        t.Curve[j] = kToneUnset;
        // Later hits overwrite earlier ones, so the largest row wins. Row 455 is left out because
        // the closing point and (-100, -100) both lie on it. Outputs therefore span -99..355,
        // clear of kToneUnset.
        for (int k = 0; k <= 454; ++k)
            if (t.Surface.At(j + 100, k)) t.Curve[j] = 355 - k;
    }

    // Fills go into a separate array, so the searches below see only levels that were really
    // drawn.
    std::array<std::int32_t, 256> filled = IdentityToneCurve();
    for (int j = 0; j < 256; ++j) {
        if (t.Curve[j] != kToneUnset) {
            filled[j] = t.Curve[j];
            continue;
        }
        // With no drawn level below, the pair (-1, -1) stands in as a point on the identity.
        int idx = -1, a = -1;
        for (int b = j - 1; b >= 0; --b)
            if (t.Curve[b] != kToneUnset) {
                idx = b;
                a = t.Curve[b];
                break;
            }
        int i = 256;
        for (int u = j + 1; u < 256; ++u)
            if (t.Curve[u] != kToneUnset) {
                i = u;
                break;
            }
        if (t.HighlightLast == 255 && a > 253)
            filled[j] = 255;
        else if (t.ShadowFirst == 0)
            filled[j] = 0;
        else if (i != 256) {
            // Linear between the drawn neighbours: with idx -1, a -1 and level 2 drawn as 2, level
            // 0 gets 2/3 · -1 + 1/3 · 2 = 0. With no neighbour above, the identity value stays.
            const double x = static_cast<double>(j - idx) / (i - idx);
            filled[j] = static_cast<std::int32_t>(std::nearbyint((1 - x) * a + x * t.Curve[i]));
        }
    }
    t.Curve = filled;
}

bool SameToneSettings(const TToneCurve& t, const TToneCurve& copy) {
    // Only the copy's flag counts; t.Valid is not looked at.
    return copy.Valid && t.ShadowFirst == copy.ShadowFirst && t.ShadowLast == copy.ShadowLast &&
           t.HighlightFirst == copy.HighlightFirst && t.HighlightLast == copy.HighlightLast &&
           t.ShadowStrength == copy.ShadowStrength && t.HighlightStrength == copy.HighlightStrength;
}

void RememberToneCurve(const TToneCurve& t, TToneCurve& copy) {
    copy.ShadowFirst = t.ShadowFirst;
    copy.ShadowLast = t.ShadowLast;
    copy.HighlightFirst = t.HighlightFirst;
    copy.HighlightLast = t.HighlightLast;
    copy.ShadowStrength = t.ShadowStrength;
    copy.HighlightStrength = t.HighlightStrength;
    // The surface is not copied: a remembered curve needs only its levels, inputs and ranges.
    copy.Curve = t.Curve;
    copy.Shadow = t.Shadow;
    copy.Highlight = t.Highlight;
    copy.Valid = true;
}

}  // namespace editing
