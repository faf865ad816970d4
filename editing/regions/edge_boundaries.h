// edge_boundaries.h — the edge-distance map of a region mask: for every inside pixel its
// distance from the region's outline in hundredths of a pixel (100 a pixel step), found by line
// passes in the chosen blend direction and smoothed five times. The colour pass turns it into
// the soft weight of the region's edge.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editing/regions/scan_region.h"

namespace editing {

// One value per mask pixel, row by row; allocated with (width + 1) x (height + 1) entries, of
// which the first width x height are meaningful.
using TFCache = std::vector<std::int32_t>;

enum TBlendDirection : int {
    bdAllEdges = 0,
    bdFromTop = 1,
    bdFromRight = 2,
    bdFromBottom = 3,
    bdFromLeft = 4,
};

inline constexpr std::int32_t kEdgeUnreached = 30000;

struct TEdgeCallbacks {
    // The status text at the start ("Calculating Edge Boundries...").
    std::function<void(const std::string& text)> status;
    std::function<void(int percent)> progress;
    // Asked at every progress report; true stops the calculation at once.
    std::function<bool()> abort;
    // The busy cursor on (true) and off (false).
    std::function<void(bool busy)> busyCursor;
};

struct TEdgeResult {
    bool aborted = false;
    int pixelCount = 0;  // the inside pixels counted by the last smoothing pass
};

// Fills `map` for `mask` (24-bit, inside dark) and its region `region` in mask coordinates.
// The outline (the region's 1 x 1 frame) is framed on the mask while the map is made and in
// black afterwards; its pixels and the mask's last column are never inside. A stop leaves the
// map as far as it got. `smoothingPasses` is 5 but for tests that look at the map before it.
TEdgeResult CalculateEdgeBoundaries(const TScanRegion& region, TBitmap& mask, TBlendDirection direction,
                                    TFCache& map, const TEdgeCallbacks& callbacks = {},
                                    int smoothingPasses = 5);

}  // namespace editing
