// edge_boundaries.cpp — the line passes and the smoothing of the edge-distance map.
#include "editing/regions/edge_boundaries.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include <sys/mman.h>

namespace editing {

namespace {

enum PixelClass : std::uint8_t { pcOutside = 0, pcInside = 1, pcOutline = 2 };

// A large scratch array of the calculation, every entry written before it is read (so left
// uncleared). Its memory comes straight from the system in huge pages where the system allows
// it: a 24-megapixel mask needs a few hundred megabytes of these, and touching them page by page
// for the first time costs more than the passes themselves.
template <class T>
class TScratch {
public:
    explicit TScratch(std::size_t n) : bytes_(std::max<std::size_t>(1, n * sizeof(T))) {
        void* m = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) throw std::bad_alloc();
        madvise(m, bytes_, MADV_HUGEPAGE);
        data_ = static_cast<T*>(m);
    }
    ~TScratch() { munmap(data_, bytes_); }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* get() { return data_; }

private:
    std::size_t bytes_;
    T* data_ = nullptr;
};
using TPixelKinds = TScratch<std::uint8_t>;

// Blocked transposition of a rows x columns array (row-major) into columns x rows.
template <class T>
void Transpose(const T* from, T* to, int rows, int columns) {
    constexpr int kBlock = 64;
    for (int r0 = 0; r0 < rows; r0 += kBlock)
        for (int c0 = 0; c0 < columns; c0 += kBlock) {
            const int r1 = std::min(rows, r0 + kBlock), c1 = std::min(columns, c0 + kBlock);
            for (int r = r0; r < r1; ++r)
                for (int c = c0; c < c1; ++c)
                    to[std::size_t(c) * rows + r] = from[std::size_t(r) * columns + c];
        }
}

// to[r][c] := min(to[r][c], from[c][r]) for the rows x columns array `to`, blockwise.
void MinTransposed(const std::int32_t* from, std::int32_t* to, int columns, int rows) {
    constexpr int kBlock = 64;
    for (int c0 = 0; c0 < columns; c0 += kBlock)
        for (int r0 = 0; r0 < rows; r0 += kBlock) {
            const int c1 = std::min(columns, c0 + kBlock), r1 = std::min(rows, r0 + kBlock);
            for (int c = c0; c < c1; ++c)
                for (int r = r0; r < r1; ++r) {
                    std::int32_t& m = to[std::size_t(r) * columns + c];
                    m = std::min(m, from[std::size_t(c) * rows + r]);
                }
        }
}

struct Pass {
    int W, H;
    const TPixelKinds& kinds;
    TFCache& map;
    const TEdgeCallbacks& cb;
    bool aborted = false;
    bool firstStore = true;  // the map's cells hold no value yet: they count as 30000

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
        firstStore = false;
        return true;
    }

    // Columns left to right (right) or right to left; one counter per row. The columns are
    // walked in the column-major copies (kindsT, mapT: column x at x H), so each is read in
    // order; each is walked twice: down (visit, then the forward relaxation) and up (the
    // backward relaxation, then the store), which keeps the order of the updates.
    bool Columns(bool rightward, bool relax, bool keepMinimum, int progressBase, bool quarter,
                 const std::uint8_t* kindsT, std::int32_t* mapT) {
        std::vector<std::int32_t> L(H, -1);
        for (int k = 0; k < W; ++k) {
            const int x = rightward ? k : W - 1 - k;
            const int j = rightward ? x : W - x;
            const int percent = quarter ? (j * 50 / W) / 4 + progressBase : j * 50 / W;
            if (!Report(percent)) return false;
            const std::uint8_t* kind = kindsT + std::size_t(x) * H;
            for (int y = 0; y < H; ++y) {
                Visit(L[y], kind[y]);
                if (relax && y > 0 && L[y] == -1) L[y] = L[y - 1] + 100;
            }
            std::int32_t* m = mapT + std::size_t(x) * H;
            for (int y = H - 1; y >= 0; --y) {
                if (relax && y < H - 1 && L[y + 1] < L[y]) L[y] = L[y + 1] + 100;
                m[y] = kind[y] != pcInside ? 0 : keepMinimum ? std::min(m[y], L[y]) : L[y];
            }
        }
        return true;
    }

    void Store(int y, const std::int32_t* L, bool keepMinimum) {
        std::int32_t* row = &At(0, y);
        const std::uint8_t* kind = &kinds[std::size_t(y) * W];
        for (int x = 0; x < W; ++x) {
            if (kind[x] == pcInside)
                row[x] = keepMinimum ? std::min(firstStore ? kEdgeUnreached : row[x], L[x]) : L[x];
            else
                row[x] = 0;
        }
    }

    // round(sum / divisor), halves to even, for the non-negative sums of the map.
    static std::int32_t RoundedMean(std::int64_t sum, int divisor) {
        if (divisor == 0) return 0;
        if (sum < 0) return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(sum) / divisor));
        std::int64_t q = sum / divisor;
        const std::int64_t twice = 2 * (sum % divisor);
        if (twice > divisor || (twice == divisor && (q & 1))) ++q;
        return static_cast<std::int32_t>(q);
    }

    // One 3 x 3 mean over the map (cells beyond the mask count as 0); answers the inside count.
    int Smooth(bool fromTop) {
        // Rows are padded by one cell on each side so the block needs no bounds checks.
        std::vector<std::int32_t> above(W + 2, 0), current(W + 2, 0), below(W + 2, 0), columnSums(W + 2, 0);
        std::copy_n(map.begin(), W, current.begin() + 1);
        int count = 0;
        for (int y = 0; y < H; ++y) {
            if (y + 1 < H)
                std::copy_n(map.begin() + std::size_t(y + 1) * W, W, below.begin() + 1);
            else
                std::fill(below.begin(), below.end(), 0);
            std::int32_t* out = &At(0, y);
            const std::uint8_t* kind = &kinds[std::size_t(y) * W];
            const std::int32_t *a = above.data() + 1, *c = current.data() + 1, *b = below.data() + 1;
            if (!fromTop) {
                // Sums of three rows per column first; values are 0..30000, so the sums fit.
                for (int x = -1; x <= W; ++x) columnSums[x + 1] = a[x] + c[x] + b[x];
                const std::int32_t* cs = columnSums.data() + 1;
                for (int x = 0; x < W; ++x) {
                    const std::int32_t sum = cs[x - 1] + cs[x] + cs[x + 1];
                    const bool inside = kind[x] == pcInside;
                    // round(sum / 9): an odd divisor has no halves.
                    out[x] = inside && sum >= 0 ? (2 * sum + 9) / 18 : inside ? RoundedMean(sum, 9) : 0;
                    count += inside;
                }
            } else {
                for (int x = 0; x < W; ++x) {
                    if (kind[x] != pcInside) {
                        out[x] = 0;
                        continue;
                    }
                    const std::int64_t sum = std::int64_t(a[x - 1]) + a[x] + a[x + 1] + c[x - 1] + c[x] +
                                             c[x + 1] + b[x - 1] + b[x] + b[x + 1];
                    // "From top" leaves out the cells that carry no distance yet.
                    const int divisor =
                        9 - ((c[x] <= 0) + (c[x + 1] <= 0) + (b[x - 1] <= 0) + (b[x] <= 0) + (b[x + 1] <= 0));
                    out[x] = RoundedMean(sum, divisor);
                    ++count;
                }
            }
            std::swap(above, current);
            std::swap(current, below);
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
    // Every one of the first W x H entries is written by the first line pass; the rest keep the
    // starting value.
    const std::size_t cells = std::size_t(W) * H, entries = (std::size_t(W) + 1) * (std::size_t(H) + 1);
    map.resize(entries);
    std::fill(map.begin() + cells, map.end(), kEdgeUnreached);

    // The outline is framed on the mask in (128, 64, 128): those pixels are the outline, and a
    // pixel whose blue byte is below 128 is inside (the last column never is).
    const TScanRegion frame = region.Frame();
    FillRegion(mask, frame, RGB(128, 64, 128));
    TPixelKinds kinds(cells);
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* row = mask.ScanLine(y);
        std::uint8_t* kind = &kinds[std::size_t(y) * W];
        for (int x = 0; x < W; ++x) {
            const std::uint8_t* p = row + 3 * x;
            kind[x] = p[0] == 128 && p[1] == 64 ? pcOutline : p[0] < 128 && x + 1 < W ? pcInside : pcOutside;
        }
    }

    Pass pass{W, H, kinds, map, cb};
    bool ok = W > 0 && H > 0;
    if (ok) {
        switch (direction) {
            case bdFromTop:
                ok = pass.Rows(true, kEdgeUnreached, false, false, 0, false);
                break;
            case bdFromBottom:
                ok = pass.Rows(false, -1, false, false, 0, false);
                break;
            case bdFromRight:
            case bdFromLeft: {
                TScratch<std::uint8_t> kindsT(cells);
                TScratch<std::int32_t> mapT(cells);
                Transpose(kinds.data(), kindsT.get(), H, W);
                ok = pass.Columns(direction == bdFromLeft, false, false, 0, false, kindsT.get(), mapT.get());
                if (ok) Transpose(mapT.get(), map.data(), W, H);
                break;
            }
            default: {
                ok = pass.Rows(true, -1, true, true, 0, true) && pass.Rows(false, -1, true, true, 12, true);
                if (!ok) break;
                // The column passes keep the smaller value: of their own two in the column-major
                // copy of the map, then of the row passes' when the copy is turned back.
                TScratch<std::uint8_t> kindsT(cells);
                TScratch<std::int32_t> mapT(cells);
                Transpose(kinds.data(), kindsT.get(), H, W);
                ok = pass.Columns(true, true, false, 24, true, kindsT.get(), mapT.get()) &&
                     pass.Columns(false, true, true, 36, true, kindsT.get(), mapT.get());
                if (ok) MinTransposed(mapT.get(), map.data(), W, H);
                break;
            }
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
