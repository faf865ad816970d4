// scan_region.cpp — run lists per row and their set operations, rasterising and painting.
#include "editing/regions/scan_region.h"

#include <algorithm>
#include <cmath>

namespace editing {

namespace {

// Row() returns a reference, so rows outside the region need an empty list that outlives the call.
const std::vector<TRun> kNoRuns;

// Merges sorted runs that touch or overlap.
void Normalise(std::vector<TRun>& runs) {
    // The sweep looks only at the last run kept, which is enough once runs are ordered by left
    // edge. Compaction happens in place: `out` never passes the run being read, so nothing unread
    // is overwritten.
    std::sort(runs.begin(), runs.end(), [](const TRun& a, const TRun& b) { return a.left < b.left; });
    std::size_t out = 0;
    for (const TRun& r : runs) {
        if (r.right <= r.left) continue;
        // `<=` joins runs that merely touch, as right is exclusive: [0,3), [3,5), [4,9) become
        // [0,9). Frame() and operator== depend on this, since a seam inside a row would look like
        // an edge or a difference.
        if (out > 0 && r.left <= runs[out - 1].right)
            runs[out - 1].right = std::max(runs[out - 1].right, r.right);
        else
            runs[out++] = r;
    }
    runs.resize(out);
}

// The boolean combination of two sorted run lists, by sweeping their edges.
template <class Op>
std::vector<TRun> CombineRuns(const std::vector<TRun>& a, const std::vector<TRun>& b, Op op) {
    // Between two neighbouring edges, membership in both lists is constant, so testing each
    // interval's left end decides all of it. For a = [0,10), b = [4,6) and "a and not b", the
    // edges 0, 4, 6, 10 give [0,4) and [6,10).
    std::vector<int> edges;
    edges.reserve(2 * (a.size() + b.size()));
    for (const TRun& r : a) edges.insert(edges.end(), {r.left, r.right});
    for (const TRun& r : b) edges.insert(edges.end(), {r.left, r.right});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<TRun> out;
    std::size_t ia = 0, ib = 0;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const int x = edges[e];
        while (ia < a.size() && a[ia].right <= x) ++ia;
        while (ib < b.size() && b[ib].right <= x) ++ib;
        const bool inA = ia < a.size() && a[ia].left <= x;
        const bool inB = ib < b.size() && b[ib].left <= x;
        if (!op(inA, inB)) continue;
        // Accepted intervals that adjoin are joined, so the result has no touching runs and needs
        // no Normalise().
        if (!out.empty() && out.back().right == x)
            out.back().right = edges[e + 1];
        else
            out.push_back({x, edges[e + 1]});
    }
    return out;
}

// Three bytes per pixel, with no bounds check: x and y must already be clipped to the bitmap.
std::uint8_t* Pixel(TBitmap& b, int x, int y) {
    return b.ScanLine(y) + 3 * x;
}

// Calls f(x, y) for every pixel of the region inside the bitmap.
template <class F>
void ForEachPixel(const TBitmap& bitmap, const TScanRegion& region, F f) {
    const int y0 = std::max(region.Top(), 0),
              y1 = std::min(region.Top() + region.RowCount(), bitmap.Height());
    for (int y = y0; y < y1; ++y)
        for (const TRun& r : region.Row(y)) {
            const int x0 = std::max(r.left, 0), x1 = std::min(r.right, bitmap.Width());
            for (int x = x0; x < x1; ++x) f(x, y);
        }
}

}  // namespace

TScanRegion TScanRegion::Rectangle(const TRect& r) {
    TScanRegion s;
    if (r.Right <= r.Left || r.Bottom <= r.Top) return s;
    s.top_ = r.Top;
    s.rows_.assign(r.Bottom - r.Top, std::vector<TRun>{{r.Left, r.Right}});
    return s;
}

TScanRegion TScanRegion::Polygon(const std::vector<TPoint>& points) {
    TScanRegion s;
    if (points.size() < 3) return s;
    int minY = points[0].Y, maxY = points[0].Y;
    for (const TPoint& p : points) minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    std::vector<double> crossings;
    for (int y = minY; y < maxY; ++y) {
        // Vertices have whole coordinates, so a row centre at y + 0.5 never hits one, and
        // horizontal edges, including the zero-length edge of a repeated first point, never count
        // as crossings.
        const double cy = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TPoint a = points[i], b = points[(i + 1) % points.size()];
            if ((a.Y <= cy) == (b.Y <= cy)) continue;  // the edge does not cross this row's centre
            crossings.push_back(a.X + (cy - a.Y) * (b.X - a.X) / static_cast<double>(b.Y - a.Y));
        }
        // A closed outline crosses a row centre an even number of times, so the sorted crossings
        // pair up as entry and exit, which gives the even-odd filling.
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Pixels whose centre x + 0.5 lies in [from, to).
            const int left = static_cast<int>(std::ceil(crossings[i] - 0.5));
            // The same rounding on both sides lets polygons that share an edge meet without gap or
            // overlap. Crossings 0.5 and 2.5 give [0,2): the pixel centred on 0.5 is in, the one
            // centred on 2.5 is out.
            const int right = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
            s.AddRun(y, left, right);
        }
    }
    return s;
}

TScanRegion TScanRegion::Ellipse(const TRect& r) {
    TScanRegion s;
    const double a = (r.Right - r.Left) / 2.0, b = (r.Bottom - r.Top) / 2.0;
    if (a <= 0 || b <= 0) return s;
    const double cx = r.Left + a, cy = r.Top + b;
    for (int y = r.Top; y < r.Bottom; ++y) {
        const double dy = (y + 0.5 - cy) / b;
        const double q = 1 - dy * dy;
        if (q < 0) continue;
        // Half the ellipse's width at this row's centre. In a 4 x 4 box the first row has dy =
        // -0.75 and half about 1.32, giving the run [1,3); the second has half about 1.94 and
        // fills [0,4).
        const double half = a * std::sqrt(q);
        const int left = static_cast<int>(std::ceil(cx - half - 0.5));
        const int right = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
        // Near the tips of a narrow ellipse the run can be empty; AddRun() drops it, so the region
        // then starts at the first row that has pixels.
        s.AddRun(y, std::max(left, r.Left), std::min(right, r.Right));
    }
    return s;
}

const std::vector<TRun>& TScanRegion::Row(int y) const {
    if (y < top_ || y >= top_ + RowCount()) return kNoRuns;
    return rows_[y - top_];
}

TRect TScanRegion::Bounds() const {
    if (rows_.empty()) return TRect(0, 0, 0, 0);
    // Relies on a non-empty region having a run in its first row, which AddRun() and Trim()
    // maintain. Rows in between may be empty.
    int left = rows_.front().front().left, right = rows_.front().front().right;
    for (const auto& row : rows_)
        if (!row.empty()) left = std::min(left, row.front().left), right = std::max(right, row.back().right);
    return TRect(left, top_, right, top_ + RowCount());
}

bool TScanRegion::Contains(int x, int y) const {
    for (const TRun& r : Row(y))
        if (x >= r.left && x < r.right) return true;
    return false;
}

std::int64_t TScanRegion::PixelCount() const {
    std::int64_t n = 0;
    for (const auto& row : rows_)
        for (const TRun& r : row) n += r.right - r.left;
    return n;
}

void TScanRegion::Offset(int dx, int dy) {
    // Rows are stored relative to top_, so a vertical move leaves the runs alone.
    top_ += dy;
    if (dx == 0) return;
    for (auto& row : rows_)
        for (TRun& r : row) r.left += dx, r.right += dx;
}

void TScanRegion::AddRun(int y, int left, int right) {
    // Returning before any row is created keeps empty runs from adding blank rows at the top or
    // bottom.
    if (right <= left) return;
    if (rows_.empty()) {
        top_ = y;
        rows_.emplace_back();
    } else if (y < top_) {
        rows_.insert(rows_.begin(), top_ - y, {});
        top_ = y;
    } else if (y >= top_ + RowCount()) {
        // Skipped rows become empty ones: with rows 5 and 6 present, a run in row 9 grows the list
        // to five rows, 7 and 8 blank.
        rows_.resize(y - top_ + 1);
    }
    auto& row = rows_[y - top_];
    if (row.empty() || left > row.back().right)
        row.push_back({left, right});
    else if (left == row.back().right)
        row.back().right = std::max(row.back().right, right);
    else {
        // The run starts before the end of the last one, so it may overlap or precede several;
        // only this case pays for a sort.
        row.push_back({left, right});
        Normalise(row);
    }
}

void TScanRegion::Trim() {
    std::size_t first = 0;
    while (first < rows_.size() && rows_[first].empty()) ++first;
    std::size_t last = rows_.size();
    while (last > first && rows_[last - 1].empty()) --last;
    if (first == last) {
        rows_.clear();
        top_ = 0;
        return;
    }
    // The tail goes first, because erasing the front would shift the index `last`.
    rows_.erase(rows_.begin() + last, rows_.end());
    rows_.erase(rows_.begin(), rows_.begin() + first);
    top_ += static_cast<int>(first);
}

template <class Op>
TScanRegion TScanRegion::Combine(const TScanRegion& other, Op op) const {
    TScanRegion out;
    if (Empty() && other.Empty()) return out;
    // An empty operand's top_ is ignored, as it would stretch the row range for nothing.
    const int top = Empty() ? other.top_ : other.Empty() ? top_ : std::min(top_, other.top_);
    const int bottom = std::max(Empty() ? other.top_ : top_ + RowCount(),
                                other.Empty() ? top_ + RowCount() : other.top_ + other.RowCount());
    out.top_ = top;
    out.rows_.resize(bottom - top);
    for (int y = top; y < bottom; ++y) out.rows_[y - top] = CombineRuns(Row(y), other.Row(y), op);
    // Subtracting or intersecting can blank the outer rows, which Bounds() does not expect.
    out.Trim();
    return out;
}

TScanRegion TScanRegion::United(const TScanRegion& other) const {
    return Combine(other, [](bool a, bool b) { return a || b; });
}

TScanRegion TScanRegion::Subtracted(const TScanRegion& other) const {
    return Combine(other, [](bool a, bool b) { return a && !b; });
}

TScanRegion TScanRegion::Intersected(const TScanRegion& other) const {
    return Combine(other, [](bool a, bool b) { return a && b; });
}

TScanRegion TScanRegion::Frame() const {
    // The interior: pixels whose left, right, upper and lower neighbours are all in the region.
    TScanRegion interior;
    interior.top_ = top_;
    interior.rows_.resize(rows_.size());
    for (int i = 0; i < RowCount(); ++i) {
        // Runs in a row never touch, so the end pixels of each have an outside neighbour: [2,7)
        // shrinks to [3,6), and runs of one or two pixels have no interior.
        std::vector<TRun> shrunk;
        for (const TRun& r : rows_[i])
            if (r.right - r.left > 2) shrunk.push_back({r.left + 1, r.right - 1});
        // The first and last rows lack a neighbour above or below, so they stay wholly in the
        // frame. A 4 x 4 rectangle has a 2 x 2 interior and a 12-pixel frame.
        if (i == 0 || i + 1 == RowCount()) continue;
        const auto both = CombineRuns(rows_[i - 1], rows_[i + 1], [](bool a, bool b) { return a && b; });
        interior.rows_[i] = CombineRuns(shrunk, both, [](bool a, bool b) { return a && b; });
    }
    interior.Trim();
    return Subtracted(interior);
}

void FillRegion(TBitmap& bitmap, const TScanRegion& region, TColor color) {
    const TColor c = ColorToRGB(color);
    const std::uint8_t b = GetBValue(c), g = GetGValue(c), r = GetRValue(c);
    const int y0 = std::max(region.Top(), 0),
              y1 = std::min(region.Top() + region.RowCount(), bitmap.Height());
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (const TRun& run : region.Row(y)) {
            const int x0 = std::max(run.left, 0), x1 = std::min(run.right, bitmap.Width());
            // 24-bit rows store blue, green, red in that order.
            for (int x = x0; x < x1; ++x) row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
        }
    }
}

void FrameRegion(TBitmap& bitmap, const TScanRegion& region, TColor color) {
    FillRegion(bitmap, region.Frame(), color);
}

void InvertFrameRegion(TBitmap& bitmap, const TScanRegion& region) {
    // Disjoint runs visit each frame pixel once; a second visit would undo the inversion.
    ForEachPixel(bitmap, region.Frame(), [&](int x, int y) {
        std::uint8_t* p = Pixel(bitmap, x, y);
        p[0] ^= 0xFF, p[1] ^= 0xFF, p[2] ^= 0xFF;
    });
}

}  // namespace editing
