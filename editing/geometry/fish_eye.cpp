// fish_eye.cpp — the fish-eye and pin-cushion warp: the mapping, the probes along the middle lines
// or the diagonals, the search for the zoom at which the picture just fills the output, the roll,
// the warp itself and the automatic crop.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/base/size_fitting.h"
#include "editing/geometry/transform_render.h"

namespace editing {

namespace {

// Warps a picture by walking over the output points and asking, for each one, which source point
// it shows. RenderFishEye hands the bitmaps to RunFishEye, which turns the amount into a strength,
// searches the zoom with probes from Warp, shifts the centre for the roll, then samples and
// optionally crops. FishEyeMap serves both probes and drawing, so the zoom found by the one fits
// the other. The order matters: the roll offsets need the zoom, and the crop needs the extent
// gathered during the walk. A preview may repeat the steps without bitmaps, just for the size
// label.
int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Starts inside out, so the first hit sets every bound through min and max. A minimum still at
// INT_MAX means that no probed point met the source.
struct Probe {
    int minCol = INT_MAX, maxCol = -INT_MAX, minRow = INT_MAX, maxRow = -INT_MAX;
    bool Hit() const { return minCol != INT_MAX && minRow != INT_MAX; }
};

struct Warp {
    int W = 0, H = 0;
    double S = 0;
    bool reverse = false, autoCrop = false;

    // Both far edges are inclusive: with W = 800 an x of 799 is a hit and 799.5 is not. A point
    // without a mapping counts as outside.
    bool Inside(const std::optional<TFishEyePoint>& p) const {
        return p && p->x >= 0 && p->x <= W - 1 && p->y >= 0 && p->y <= H - 1;
    }

    Probe Run(double cx, double cy, double k) const {
        Probe p;
        const auto note = [&](int x, int y) {
            if (!Inside(FishEyeMap(x, y, cx, cy, k, S))) return;
            p.minCol = std::min(p.minCol, x), p.maxCol = std::max(p.maxCol, x);
            p.minRow = std::min(p.minRow, y), p.maxRow = std::max(p.maxRow, y);
        };
        // A rolled centre can lie right of or below the middle, so these lines are followed past
        // the far edge, to twice the picture's size.
        if (!reverse || autoCrop) {
            for (int x = 0; x < 2 * W; ++x) note(x, H / 2);
            for (int y = 0; y < 2 * H; ++y) note(W / 2, y);
        } else {
            // One step per column keeps both diagonals within rows 0 to H - 1. A picture one pixel
            // wide would divide by zero here, hence the slope of 0.
            const double slope = W > 1 ? static_cast<double>(H - 1) / (W - 1) : 0;
            for (int i = 0; i < W; ++i) note(i, Round(i * slope));
            for (int j = 0; j < W; ++j) note(j, Round((H - 1) - j * slope));
        }
        return p;
    }
};

}  // namespace

// Scales the offset from the centre by k, then replaces its length r by h = (s / 2) * t / (1 - t)
// with t = r / s, keeping the direction. With s = 100 and k = 1, r = 25 gives t = 0.25 and h =
// 16.7, and r = 50 gives h = 50. With s = -100, r = 50 gives t = -0.5 and h = 16.7, and h stays
// below 50 however far out the point lies.
std::optional<TFishEyePoint> FishEyeMap(double x, double y, double cx, double cy, double k, double s) {
    const double dx = (x - cx) * k, dy = (y - cy) * k;
    const double r = std::sqrt(dx * dx + dy * dy);
    // The centre maps to itself; the return at the end would divide by r.
    if (r == 0) return TFishEyePoint{cx, cy};
    // At t = 1 the formula has its pole. Past it, a positive s makes h negative and the later test
    // drops the point, so such a warp shows source only where r < s.
    if (s == 0 || r / s == 1) return std::nullopt;
    const double t = r / s;
    const double h = (s / 2) * (1 / (1 - t) - 1);
    if (h <= 0) return std::nullopt;
    return TFishEyePoint{cx + dx * h / r, cy + dy * h / r};
}

// The sign selects the direction of the warp in FishEyeMap. On 800 x 600, amount 100 gives 1 * 600
// = 600; in reverse, amount 300 gives 30 * 0.2 * 0.2 = 1.2, so -720.
double FishEyeStrength(int amount, bool reverse, int width, int height) {
    const double a = amount;
    const double v = reverse ? (a / 10) * (a / 1500) * (a / 1500) : a / 100;
    const double s = v * std::min(width, height);
    return reverse ? -s : s;
}

// Falls along a fourth-root curve from 1.5 at amount 1 to 1 at amount 1000. The reverse curve
// would start at 2.1, so the cap holds it at 1.5 for small amounts.
double FishEyeEnlargeFactor(int amount, bool reverse) {
    const double a = 1 - (std::pow(static_cast<double>(amount), 0.25) - 1) / (std::pow(1000.0, 0.25) - 1);
    return std::min(reverse ? 1 + 1.1 * a : 1 + 0.5 * a, 1.5);
}

namespace {

// One run of the warp over a W x H source. With `source` and `dest` it draws; without them it only
// finds the size the drawing would have (the automatic crop's extent), by the same steps.
struct FishEyeRun {
    TFishEyeResult result;
    int width = 0, height = 0;  // the output's size
};

FishEyeRun RunFishEye(const TRenderContext& c, const TFishEyeInput& in, int sourceW, int sourceH,
                      TBitmap* source, TBitmap* dest) {
    FishEyeRun run;
    TFishEyeResult& result = run.result;
    Warp warp;
    warp.W = sourceW, warp.H = sourceH;
    warp.reverse = in.reverse, warp.autoCrop = in.autoCrop;
    warp.S = FishEyeStrength(in.amount, in.reverse, warp.W, warp.H);
    const int W = warp.W, H = warp.H;
    const double b = FishEyeEnlargeFactor(in.amount, in.reverse);

    int destW = W, destH = H;
    double U = 1;
    if (!c.fullQuality) {
        std::uint32_t fw = 0, fh = 0;
        core::FitSizeKeepAspect(static_cast<std::uint32_t>(W), static_cast<std::uint32_t>(H),
                                static_cast<std::uint32_t>(c.boxWidth),
                                static_cast<std::uint32_t>(c.boxHeight), fw, fh);
        destW = static_cast<int>(fw), destH = static_cast<int>(fh);
    } else if (c.allowEnlarge) {
        destW = Round(W * b), destH = Round(H * b);
        U = b;
    }
    if (dest) {
        MakeFilledDestination(*dest, destW, destH, c.background);
        // The bounds checks below must match the bitmap really written to, so its own size is read
        // back.
        destW = dest->Width(), destH = dest->Height();
    }

    // The zoom at which the visible picture just reaches the first output row or column.
    double k = 1000, step = 500;
    Probe last;
    // Bisection: raising k moves the first hit inwards, lowering it moves the hit outwards. The
    // step halves from 500 and falls under the limit after 30 rounds, which ends the search even
    // if no probe meets a break condition.
    for (;;) {
        last = warp.Run(W / 2.0, H / 2.0, k);
        bool shrink;
        if (in.reverse && in.autoCrop) {
            if ((last.minCol > 0 || last.minRow > 0) && last.minCol < 2 && last.minRow < 2) break;
            // A probe without hits means that k is far too large, so it counts as a reason to
            // shrink.
            shrink = last.minCol > 1 || last.minRow > 1 || last.minCol == INT_MAX || last.minRow == INT_MAX;
        } else {
            if (last.minCol > 0 && last.minRow > 0 && (last.minCol < 2 || last.minRow < 2)) break;
            shrink = (last.minCol > 1 && last.minRow > 1) || last.minCol == INT_MAX || last.minRow == INT_MAX;
        }
        k = shrink ? k - step : k + step;
        step /= 2;
        if (step < 0.0000005) break;
    }
    if (c.renderMode == 1)
        result.zoomPosition = std::clamp(Round(100 * k), 1, 5000);
    else
        k = in.zoomPosition / 100.0;

    // The roll moves the warp's centre; the offsets keep the picture's edge where it was.
    int offX = 0, offY = 0;
    if (!in.reverse) {
        // The probes scan from 0 upwards, so the roll is measured by its absolute value and its
        // sign is put back on the offset. A roll of 50 with W = 800 puts the centre at 200 + 400 =
        // 600.
        const Probe px = warp.Run(std::abs(in.rollX) * W / 200.0 + W / 2.0, H / 2.0, k);
        const Probe py = warp.Run(W / 2.0, std::abs(in.rollY) * H / 200.0 + H / 2.0, k);
        // A probe that meets no source point gives no offset.
        if (px.minCol != INT_MAX && last.minCol != INT_MAX)
            offX = (px.minCol - last.minCol) * (in.rollX >= 0 ? 1 : -1);
        if (py.minRow != INT_MAX && last.minRow != INT_MAX)
            offY = (py.minRow - last.minRow) * (in.rollY >= 0 ? 1 : -1);
    }
    const double cx = W * in.rollX / 200.0 + W / 2.0, cy = H * in.rollY / 200.0 + H / 2.0;

    const TRowTable src = source ? RowsOf(*source) : TRowTable{};
    // Step between output points in unenlarged coordinates: U = 1.25 gives 0.8, so each step
    // advances one destination pixel.
    const double w = 1 / U;
    const double boxLimit = c.fullQuality ? 70 : 20;
    int minCol = INT_MAX, maxCol = -INT_MAX, minRow = INT_MAX, maxRow = -INT_MAX;
    const double lastRow = Round(1.3 * H) - 1, lastCol = Round(1.3 * W) - 1;
    // The start is a whole number of steps before 0, which keeps 0 on the grid: H = 600 and w =
    // 0.8 give 250 steps, so -200. The margins on both sides leave points for the roll offsets to
    // shift into view.
    const double firstRow = -Round((H / 3) / w) * w, firstCol = -Round((W / 3) / w) * w;
    for (double yo = firstRow; yo <= lastRow; yo += w) {
        const int drow = Round((yo - offY) * U);
        if (drow >= 0 && drow < destH) {
            std::uint8_t* line = dest ? dest->ScanLine(drow) : nullptr;
            for (double xo = firstCol; xo <= lastCol; xo += w) {
                const auto m = FishEyeMap(xo, yo, cx, cy, k, warp.S);
                if (!m || !warp.Inside(m)) continue;
                const int dcol = Round(U * (xo - offX));
                if (dcol < 0 || dcol >= destW) continue;
                if (line) {
                    double bx = 1, by = 1;
                    // The sampling box is the distance to the source point of the next output
                    // point, so strongly squeezed areas are averaged over more pixels. Without a
                    // mapped neighbour it stays 1 x 1.
                    if (const auto n = FishEyeMap(xo + w, yo + w, cx, cy, k, warp.S)) {
                        bx = std::min(std::fabs(n->x - m->x), boxLimit);
                        by = std::min(std::fabs(n->y - m->y), boxLimit);
                    }
                    std::uint8_t* p = line + 3 * dcol;
                    AreaSample({.width = W,
                                .height = H,
                                .x = static_cast<float>(m->x - 0.5),
                                .y = static_cast<float>(m->y - 0.5),
                                .boxW = static_cast<float>(bx),
                                .boxH = static_cast<float>(by)},
                               src, p);
                }
                minCol = std::min(minCol, dcol), maxCol = std::max(maxCol, dcol);
                minRow = std::min(minRow, drow), maxRow = std::max(maxRow, drow);
            }
        }
        // The walk starts before row 0 and ends past row H, so the raw percentage leaves 0..100
        // and has to be clamped.
        if (c.progress && dest) c.progress(std::clamp(Round(100 * (yo + 1) / H), 0, 100));
    }

    run.width = destW, run.height = destH;
    double cw = 1, ch = 1;
    if (in.autoCrop && !in.reverse && minCol != INT_MAX) {
        const int cropW = maxCol - minCol + 1, cropH = maxRow - minRow + 1;
        if (dest) {
            // Rows move up and left within the same bitmap. Going top down, a row is read before
            // it can be overwritten, and memmove copes with the overlap when minRow is 0. The size
            // may shrink only after the move.
            for (int y = 0; y < cropH; ++y)
                std::memmove(dest->ScanLine(y), dest->ScanLine(minRow + y) + 3 * minCol,
                             static_cast<std::size_t>(3 * cropW));
            dest->SetWidth(cropW);
            dest->SetHeight(cropH);
        }
        // Ratio of uncropped to cropped size, used to scale the label: 1000 cut to 800 gives 1.25,
        // so a full width of 3000 is announced as 2400.
        cw = static_cast<double>(destW) / cropW;
        ch = static_cast<double>(destH) / cropH;
        run.width = cropW, run.height = cropH;
    }
    double fullW = c.fullWidth > 0 ? c.fullWidth : W, fullH = c.fullHeight > 0 ? c.fullHeight : H;
    if (c.allowEnlarge) fullW *= b, fullH *= b;
    result.sizeLabel = "Final Image Dimension: " + std::to_string(Round(fullW / cw)) + " x " +
                       std::to_string(Round(fullH / ch));
    if (dest) dest->Changed();
    return run;
}

}  // namespace

TFishEyeResult RenderFishEye(const TRenderContext& c, const TFishEyeInput& in, TBitmap& source,
                             TBitmap& dest) {
    FishEyeRun run = RunFishEye(c, in, source.Width(), source.Height(), &source, &dest);
    // A preview of a larger picture announces the size the apply will give: the same steps on
    // the full-size picture, measured without drawing (the crop's extent does not scale exactly).
    if (!c.fullQuality && c.fullWidth > 0 && c.fullHeight > 0) {
        TRenderContext full = c;
        full.fullQuality = true;
        full.progress = nullptr;
        full.fullWidth = full.fullHeight = 0;
        const FishEyeRun measured = RunFishEye(full, in, c.fullWidth, c.fullHeight, nullptr, nullptr);
        run.result.sizeLabel = "Final Image Dimension: " + std::to_string(measured.width) + " x " +
                               std::to_string(measured.height);
    }
    return run.result;
}

}  // namespace editing
