// effects.cpp — the nine special effects: the twist, three ripples, the emboss and four drop
// shadows. Each starts from a copy of the source of the same size.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "editing/geometry/transform_render.h"

namespace editing {

namespace {

int Round(double v) {
    // nearbyint follows the current rounding mode, by default halves to the even neighbour: 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}

void Report(const TRenderContext& c, int percent) {
    if (c.progress) c.progress(std::clamp(percent, 0, 100));
}

// A coordinate of the twist brought back into 0..size-1.
float WrapCoordinate(float v, int size) {
    // Counts back from the far edge and drops the fraction. With size 100, -0.5 becomes 99 and
    // -3.2 becomes 96.
    if (v < 0) return static_cast<float>(size - ((-static_cast<int>(v)) % size) - 1);
    // Past the last pixel the count starts again at 0: with size 100, 100.7 becomes 0, while 99.5
    // becomes 99.
    if (v > size - 1) return static_cast<float>(static_cast<int>(v) % size);
    return v;
}

void Twist(const TEffectInput& in, TBitmap& source, TBitmap& dest) {
    const int W = source.Width(), H = source.Height();
    // The amount is mirrored within its range, so a larger amount gives a smaller k and, as the
    // angle grows with d / k, a stronger twist.
    const float k = static_cast<float>(Round((kEffectAmountMax + kEffectAmountMin - in.amount) / 3.0));
    const float cx = (W - 1) / 2.0f, cy = (H - 1) / 2.0f;
    const float px = cx + W * in.adjust1 / 100.0f, py = cy + H * in.adjust2 / 100.0f;
    constexpr float kPi = std::numbers::pi_v<float>;
    const auto sourceOf = [&](int col, int row, float& sx, float& sy) {
        // Width and height are both scaled to 1000 units, so the twist is an ellipse in a picture
        // that is not square.
        const float u = 1000 * (col - cx) / W, v = 1000 * (row - cy) / H;
        const float d = std::sqrt(u * u + v * v);
        if (d == 0) {
            sx = px, sy = py;
            return;
        }
        float theta;
        if (u == 0)
            theta = v >= 0 ? kPi / 2 : -kPi / 2;
        else
            theta = std::atan(v / u) + (u < 0 ? kPi : 0);
        // The turn grows with the distance from the centre: at d = 500 and k = 100 it is 5
        // radians, beside a fixed quarter turn.
        const float e = theta - d / k + kPi / 2;
        sx = px + W * d * std::cos(e) / 1000;
        sy = py + H * d * std::sin(e) / 1000;
    };
    const TRowTable src = RowsOf(source);
    for (int row = 0; row < H; ++row) {
        std::uint8_t* line = dest.ScanLine(row);
        for (int col = 0; col < W; ++col) {
            float sx, sy, nx, ny;
            sourceOf(col, row, sx, sy);
            // The source point of the diagonal neighbour tells how far the source moves per target
            // pixel. That distance is the area to average, limited to 5 pixels each way.
            sourceOf(col + 1, row + 1, nx, ny);
            sx = WrapCoordinate(sx, W), sy = WrapCoordinate(sy, H);
            const float bx = std::min(std::fabs(nx - sx), 5.0f), by = std::min(std::fabs(ny - sy), 5.0f);
            std::uint8_t* p = line + 3 * col;
            AreaSample({.wrap = true,
                        .width = W,
                        .height = H,
                        .x = sx - 0.5f,
                        .y = sy - 0.5f,
                        .boxW = bx,
                        .boxH = by},
                       src, p);
        }
    }
}

void Ripple(const TRenderContext& c, const TEffectInput& in, double scale, TBitmap& dest) {
    const int W = dest.Width(), H = dest.Height();
    // The amount is in full-size terms: 150 shifts by up to 10 pixels at scale 1, but by 2 on a
    // preview a quarter as wide.
    const int a = Round(in.amount / scale / 15);
    const int b = std::max(0, std::min(H / 2, a));
    std::vector<int> offset(static_cast<std::size_t>(W), 0);
    if (in.index == kEffectRippleRandom) {
        // Column 0 stays unshifted. The random function must answer within 0 to b, or the copy
        // below would write past the last row.
        for (int x = 1; x < W; ++x)
            offset[static_cast<std::size_t>(x)] = (b > 0 && in.random) ? in.random(b) : 0;
    } else if (in.index == kEffectRippleTooth) {
        // For b = 3 the offsets run 0 1 2 3 0 1 and so on; b + 1 also avoids a division by zero
        // when b is 0.
        for (int x = 0; x < W; ++x) offset[static_cast<std::size_t>(x)] = x % (b + 1);
    } else if (b > 0) {
        // Up from 0 to b and down again.
        for (int x = 0; x < W; ++x) {
            // For b = 3 the period is 6 and the offsets are 0 1 2 3 2 1.
            const int t = x % (2 * b);
            offset[static_cast<std::size_t>(x)] = t <= b ? t : 2 * b - t;
        }
    }
    // Works in place from the bottom up, so a row is read before pixels from above overwrite it.
    // Starting at H - b - 1 keeps n + o at H - 1 or less. The top pixels of a shifted column keep
    // their old values.
    for (int n = H - b - 1; n >= 0; --n) {
        const std::uint8_t* from = dest.ScanLine(n);
        for (int x = 0; x < W; ++x) {
            const int o = offset[static_cast<std::size_t>(x)];
            if (o == 0) continue;
            std::uint8_t* to = dest.ScanLine(n + o) + 3 * x;
            to[0] = from[3 * x], to[1] = from[3 * x + 1], to[2] = from[3 * x + 2];
        }
        Report(c, Round(100 * (1 - (n + 1.0) / H)));
    }
}

void Emboss(const TEffectInput& in, TBitmap& dest) {
    const int W = dest.Width(), H = dest.Height();
    // g is the share, in percent, of the inverted neighbour. With g = 10 and both pixels at 100
    // the result is (90 * 100 + 10 * 155) / 100 = 105. From 0 to 100 it cannot leave the byte
    // range.
    const int g = Round((in.amount / 12) / 2.0);
    // Both pixels of the mix are read from this copy, because dest is overwritten on the way.
    // Greying the copy is therefore enough to make the result grey.
    TBitmap copy;
    copy.Assign(&dest);
    if (in.embossGray) {
        for (int y = 0; y < H; ++y) {
            std::uint8_t* p = copy.ScanLine(y);
            for (int x = 0; x < W; ++x, p += 3) {
                // The weights add up to 120, so a pixel that is already grey keeps its value.
                const std::uint8_t grey = ClampByte((20 * p[0] + 60 * p[1] + 40 * p[2]) / 120);
                p[0] = p[1] = p[2] = grey;
            }
        }
    }
    const TRowTable rows = RowsOf(copy);
    for (int y = 0; y < H; ++y) {
        std::uint8_t* d = dest.ScanLine(y);
        const std::uint8_t* here = rows[static_cast<std::size_t>(y)];
        // Neighbours beyond the border are replaced by the nearest edge row or column.
        const std::uint8_t* there = rows[static_cast<std::size_t>(std::clamp(y + in.adjust2, 0, H - 1))];
        for (int x = 0; x < W; ++x) {
            const int ox = std::clamp(x + in.adjust1, 0, W - 1);
            for (int ch = 0; ch < 3; ++ch)
                d[3 * x + ch] = static_cast<std::uint8_t>(
                    ((100 - g) * here[3 * x + ch] + g * (255 - there[3 * ox + ch])) / 100);
        }
    }
}

void Shadow(const TRenderContext& c, const TEffectInput& in, double scale, TBitmap& dest) {
    const int W = dest.Width(), H = dest.Height();
    int a = Round(in.amount / scale / 100);
    // With a = 1 the offset is 0, so a pixel is compared with itself and nothing changes.
    if (a == 0) a = 1;
    const bool up = in.index == kEffectShadowUpLeft || in.index == kEffectShadowUpRight;
    const bool left = in.index == kEffectShadowDownLeft || in.index == kEffectShadowUpLeft;
    // q lies a - 1 pixels away, opposite to the shadow's direction.
    const int dx = left ? a - 1 : -(a - 1), dy = up ? a - 1 : -(a - 1);
    TBitmap copy;
    copy.Assign(&dest);
    // Rows and columns run away from the shadow, so every q is still the picture as it was.
    for (int i = 0; i < H; ++i) {
        const int r = up ? i : H - 1 - i;
        const int qr = r + dy;
        if (qr >= 0 && qr < H) {
            std::uint8_t* line = copy.ScanLine(r);
            const std::uint8_t* qline = copy.ScanLine(qr);
            for (int j = 0; j < W; ++j) {
                const int col = left ? j : W - 1 - j;
                const int qc = col + dx;
                if (qc < 0 || qc >= W) continue;
                std::uint8_t* p = line + 3 * col;
                const std::uint8_t* q = qline + 3 * qc;
                // The first byte alone decides. A darker q replaces p one step brighter: 40, 50,
                // 60 becomes 41, 51, 61. The clamp keeps a 255 from wrapping to 0.
                if (q[0] < p[0]) {
                    p[0] = ClampByte(q[0] + 1), p[1] = ClampByte(q[1] + 1), p[2] = ClampByte(q[2] + 1);
                }
            }
        }
        Report(c, Round(100.0 * (i + 1) / H));
    }
    dest.Assign(&copy);
}

}  // namespace

void RenderEffects(const TRenderContext& c, const TEffectInput& in, TBitmap& source, TBitmap& dest) {
    dest.Assign(&source);
    // The effects step through the rows three bytes at a time, so the target has to be 24-bit.
    dest.SetPixelFormat(pf24bit);
    if (dest.Empty()) return;
    // Tells how much wider the full picture is than this one, 8 for a 4000-pixel picture previewed
    // at 500. The empty check above must come first, as it guards this division.
    const double scale =
        c.fullQuality || c.fullWidth <= 0 ? 1.0 : static_cast<double>(c.fullWidth) / dest.Width();
    switch (in.index) {
        case kEffectTwist:
            // The twist reads from source; the other effects work on the copy already in dest.
            Twist(in, source, dest);
            break;
        case kEffectRippleRandom:
        case kEffectRippleTooth:
        case kEffectRippleTriangle:
            Ripple(c, in, scale, dest);
            break;
        case kEffectEmboss:
            Emboss(in, dest);
            break;
        case kEffectShadowDownLeft:
        case kEffectShadowDownRight:
        case kEffectShadowUpLeft:
        case kEffectShadowUpRight:
            Shadow(c, in, scale, dest);
            break;
        // An unknown index leaves the plain copy of the source.
        default:
            break;
    }
    // The pixels were written directly through row pointers, so the bitmap is told of the change
    // afterwards.
    dest.Changed();
}

}  // namespace editing
