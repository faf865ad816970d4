// edge_boundaries.cpp — the line passes and the smoothing of the edge-distance map.
#include "editing/regions/edge_boundaries.h"

#include <algorithm>
#include <cmath>

namespace editing {

namespace {

enum PixelClass : std::uint8_t { pcOutside = 0, pcInside = 1, pcOutline = 2 };

struct Pass {
    int W, H;
    const std::vector<std::uint8_t>& kinds;
    TFCache& map;
    const TEdgeCallbacks& cb;
    bool aborted = false;

    std::uint8_t Kind(int x, int y) const { return kinds[std::size_t(y) * W + x]; }
    std::int32_t& At(int x, int y) { return map[std::size_t(y) * W + x]; }

    // False when the caller's abort control stopped the work.
    bool Report(int percent) {
        if (cb.progress) cb.progress(percent);
        if (cb.abort && cb.abort()) {
            aborted = true;
            return false;
        }
        return true;
    }

    static void Visit(std::int32_t& L, std::uint8_t kind) {
        if (kind == pcOutline)
            L = 100;
        else if (L != -1)
            L += 100;
    }

    // Rows top to bottom (down) or bottom to top; one counter per column.
    bool Rows(bool down, std::int32_t start, bool relax, bool keepMinimum, int progressBase, bool quarter) {
        std::vector<std::int32_t> L(W, start);
        for (int k = 0; k < H; ++k) {
            const int y = down ? k : H - 1 - k;
            const int j = down ? y : H - y;
            const int percent = quarter ? (j * 50 / H) / 4 + progressBase : j * 50 / H;
            if (!Report(percent)) return false;
            for (int x = 0; x < W; ++x) Visit(L[x], Kind(x, y));
            if (relax) {
                for (int x = 1; x < W; ++x)
                    if (L[x - 1] > 0 && L[x - 1] < L[x]) L[x] = L[x - 1] + 100;
                for (int x = W - 2; x >= 0; --x)
                    if (L[x + 1] > 0 && L[x + 1] < L[x]) L[x] = L[x + 1] + 100;
            }
            Store(y, L.data(), keepMinimum);
        }
        return true;
    }

    // Columns left to right (right) or right to left; one counter per row.
    bool Columns(bool rightward, bool relax, bool keepMinimum, int progressBase, bool quarter) {
        std::vector<std::int32_t> L(H, -1);
        for (int k = 0; k < W; ++k) {
            const int x = rightward ? k : W - 1 - k;
            const int j = rightward ? x : W - x;
            const int percent = quarter ? (j * 50 / W) / 4 + progressBase : j * 50 / W;
            if (!Report(percent)) return false;
            for (int y = 0; y < H; ++y) Visit(L[y], Kind(x, y));
            if (relax) {
                for (int y = 1; y < H; ++y)
                    if (L[y] == -1) L[y] = L[y - 1] + 100;
                for (int y = H - 2; y >= 0; --y)
                    if (L[y + 1] < L[y]) L[y] = L[y + 1] + 100;
            }
            for (int y = 0; y < H; ++y) {
                std::int32_t& m = At(x, y);
                if (Kind(x, y) == pcInside)
                    m = keepMinimum ? std::min(m, L[y]) : L[y];
                else
                    m = 0;
            }
        }
        return true;
    }

    void Store(int y, const std::int32_t* L, bool keepMinimum) {
        std::int32_t* row = &At(0, y);
        const std::uint8_t* kind = &kinds[std::size_t(y) * W];
        for (int x = 0; x < W; ++x) {
            if (kind[x] == pcInside)
                row[x] = keepMinimum ? std::min(row[x], L[x]) : L[x];
            else
                row[x] = 0;
        }
    }

    // One 3 x 3 mean over the map (cells beyond the mask count as 0); answers the inside count.
    int Smooth(bool fromTop) {
        std::vector<std::int32_t> above(W, 0), current(map.begin(), map.begin() + W), below(W, 0);
        int count = 0;
        for (int y = 0; y < H; ++y) {
            if (y + 1 < H)
                std::copy_n(map.begin() + std::size_t(y + 1) * W, W, below.begin());
            else
                std::fill(below.begin(), below.end(), 0);
            std::int32_t* out = &At(0, y);
            const std::uint8_t* kind = &kinds[std::size_t(y) * W];
            for (int x = 0; x < W; ++x) {
                if (kind[x] != pcInside) {
                    out[x] = 0;
                    continue;
                }
                auto cell = [&](const std::vector<std::int32_t>& row, int cx) -> std::int64_t {
                    return cx < 0 || cx >= W ? 0 : row[cx];
                };
                std::int64_t sum = 0;
                for (int dx = -1; dx <= 1; ++dx)
                    sum += cell(above, x + dx) + cell(current, x + dx) + cell(below, x + dx);
                int divisor = 9;
                if (fromTop) {
                    // "From top" leaves out the cells that carry no distance yet.
                    for (std::int64_t v : {cell(current, x), cell(current, x + 1), cell(below, x - 1),
                                           cell(below, x), cell(below, x + 1)})
                        if (v <= 0) --divisor;
                }
                out[x] = divisor == 0
                             ? 0
                             : static_cast<std::int32_t>(std::nearbyint(static_cast<double>(sum) / divisor));
                ++count;
            }
            std::swap(above, current);
            std::swap(current, below);
            // `current` now holds the old values of row y + 1 (copied into `below` above).
        }
        return count;
    }
};

}  // namespace

TEdgeResult CalculateEdgeBoundaries(const TScanRegion& region, TBitmap& mask, TBlendDirection direction,
                                    TFCache& map, const TEdgeCallbacks& cb, int smoothingPasses) {
    TEdgeResult result;
    if (cb.status) cb.status("Calculating Edge Boundries...");
    if (cb.progress) cb.progress(0);
    if (cb.busyCursor) cb.busyCursor(true);
    const int W = mask.Width(), H = mask.Height();
    map.assign((std::size_t(W) + 1) * (std::size_t(H) + 1), kEdgeUnreached);

    // The outline is framed on the mask in (128, 64, 128): those pixels are the outline, and a
    // pixel whose blue byte is below 128 is inside (the last column never is).
    const TScanRegion frame = region.Frame();
    FillRegion(mask, frame, RGB(128, 64, 128));
    std::vector<std::uint8_t> kinds(std::size_t(W) * H, pcOutside);
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* row = mask.ScanLine(y);
        std::uint8_t* kind = &kinds[std::size_t(y) * W];
        for (int x = 0; x + 1 < W; ++x) {
            const std::uint8_t* p = row + 3 * x;
            if (p[0] == 128 && p[1] == 64)
                kind[x] = pcOutline;
            else if (p[0] < 128)
                kind[x] = pcInside;
        }
        if (W > 0) {
            const std::uint8_t* p = row + 3 * (W - 1);
            if (p[0] == 128 && p[1] == 64) kind[W - 1] = pcOutline;
        }
    }

    Pass pass{W, H, kinds, map, cb};
    bool ok = W > 0 && H > 0;
    if (ok) {
        switch (direction) {
            case bdFromTop:
                ok = pass.Rows(true, kEdgeUnreached, false, false, 0, false);
                break;
            case bdFromRight:
                ok = pass.Columns(false, false, false, 0, false);
                break;
            case bdFromBottom:
                ok = pass.Rows(false, -1, false, false, 0, false);
                break;
            case bdFromLeft:
                ok = pass.Columns(true, false, false, 0, false);
                break;
            default:
                ok = pass.Rows(true, -1, true, true, 0, true) && pass.Rows(false, -1, true, true, 12, true) &&
                     pass.Columns(true, true, true, 24, true) && pass.Columns(false, true, true, 36, true);
                break;
        }
        for (int i = 0; ok && i < smoothingPasses; ++i) {
            result.pixelCount = pass.Smooth(direction == bdFromTop);
            ok = pass.Report(60 + 10 * i);
        }
    }
    result.aborted = pass.aborted;

    FillRegion(mask, frame, clBlack);
    if (cb.progress) cb.progress(0);
    if (cb.busyCursor) cb.busyCursor(false);
    return result;
}

}  // namespace editing
