// outline_drawing.h — the outline the user draws on the colour editor's view, as plain state:
// freehand points, circles anchored at the first point, straight and horizontal / vertical
// lines that stay a rubber band until committed, the ALT-key commits and the closing of the
// outline on release. Points are display-space pixels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/graphics/geometry.h"

namespace editing {

enum TDrawSubMode : int { sdFreehand = 0, sdCircle = 1, sdStraight = 2, sdLevel = 3 };

// The status-bar text of a sub-mode.
std::string SubModeStatusText(int subMode);

// What the view shows after a move: a polyline, or the ellipse inscribed in the rectangle of
// two corners.
struct TOutlineSketch {
    bool ellipse = false;
    std::vector<TPoint> points;
};

class TOutlineDrawing {
public:
    void Start(TPoint display);
    void Clear() { points_.clear(), subMode_ = sdFreehand; }

    // A horizontal / vertical line snaps to the vertical through `last` when the point moved
    // less across than down, else to the horizontal.
    static TPoint SnapLevel(TPoint current, TPoint last);

    // The move step: the point is added (freehand keeps it; lines and circles show it as a
    // rubber band only). Returns what to draw.
    TOutlineSketch Move(TPoint display);

    // ALT with `key` ('C', 'S', 'V' or 'F') while drawing, the cursor at `display`. True when
    // the key was used; `cursorTo` then tells where the mouse cursor goes, when anywhere.
    bool AltKey(char key, TPoint display, std::optional<TPoint>& cursorTo);

    // The release at `display`: the outline closed by its first point, or nothing when too few
    // points make it (more than 2 with the release point, more than 1 for a circle).
    std::optional<std::vector<TPoint>> Finish(TPoint display);

    int SubMode() const { return subMode_; }
    void SetSubMode(int m) { subMode_ = m; }
    const std::vector<TPoint>& Points() const { return points_; }

private:
    // Appends `p`, one pixel further from the previous point along each axis it differs in.
    void Append(TPoint p);
    void Commit(TPoint display);

    std::vector<TPoint> points_;
    int subMode_ = sdFreehand;
};

}  // namespace editing
