// outline_drawing.cpp — the drawn outline's points, sub-modes and commits.
#include "editing/regions/outline_drawing.h"

#include <cstdlib>

namespace editing {

// A value outside the three named cases, freehand included, gets the default text.
std::string SubModeStatusText(int subMode) {
    switch (subMode) {
        case sdCircle:
            return "ALT-S for a straight line, ALT-V for a Horizontal/Vertical Line...";
        case sdStraight:
            return "ALT-S COMPLETES the line, ALT-V for Horizontal/Vertical Line, ALT-F FINISHES Line mode, "
                   "ALT-C for CIRCLES, ...";
        case sdLevel:
            return "ALT-V COMPLETES the line, ALT-S for a Straight Line, ALT-F FINISHES Line mode, ALT-C for "
                   "CIRCLES, ...";
        default:
            return "ALT-C for CIRCLES, ALT-S for a straight line, ALT-V for a Horizontal/Vertical Line...";
    }
}

void TOutlineDrawing::Start(TPoint display) {
    subMode_ = sdFreehand;
    points_.assign(1, display);
}

// Equal distances go to the horizontal: from (10,10), a point at (14,14) becomes (14,10).
TPoint TOutlineDrawing::SnapLevel(TPoint current, TPoint last) {
    if (std::abs(current.X - last.X) < std::abs(current.Y - last.Y)) return TPoint(last.X, current.Y);
    return TPoint(current.X, last.Y);
}

// The step compares with the last stored point, so it must run before the push. After (10,10), a
// point at (14,10) is stored as (15,10); an axis that did not change stays as it is, and the first
// point goes in untouched.
void TOutlineDrawing::Append(TPoint p) {
    if (!points_.empty()) {
        const TPoint prev = points_.back();
        if (p.X != prev.X) p.X += p.X > prev.X ? 1 : -1;
        if (p.Y != prev.Y) p.Y += p.Y > prev.Y ? 1 : -1;
    }
    points_.push_back(p);
}

TOutlineSketch TOutlineDrawing::Move(TPoint display) {
    TOutlineSketch sketch;
    if (points_.empty()) return sketch;
    if (subMode_ == sdLevel) display = SnapLevel(display, points_.back());
    // A circle needs just its anchor, so points left over from an earlier line are cut away here.
    // The sketch takes the anchor and the cursor as the two corners.
    if (subMode_ == sdCircle) {
        sketch.ellipse = true;
        sketch.points = {points_.front(), display};
        points_.resize(1);
        return sketch;
    }
    Append(display);
    sketch.points = points_;
    // The sketch already holds its copy with the trial point. Taking that point off again keeps
    // the committed outline unchanged until Commit runs.
    if (subMode_ != sdFreehand) points_.pop_back();
    return sketch;
}

void TOutlineDrawing::Commit(TPoint display) {
    if (subMode_ == sdLevel && !points_.empty()) display = SnapLevel(display, points_.back());
    Append(display);
}

bool TOutlineDrawing::AltKey(char key, TPoint display, std::optional<TPoint>& cursorTo) {
    cursorTo.reset();
    if (points_.empty()) return false;
    const int keyMode = key == 'C' ? sdCircle : key == 'S' ? sdStraight : key == 'V' ? sdLevel : -1;
    // From freehand, a mode key just switches the mode: no point is added, and the last freehand
    // point becomes the start of the line or the anchor's successor.
    if (subMode_ == sdFreehand) {
        if (keyMode < 0) return false;
        subMode_ = keyMode;
        return true;
    }
    if (keyMode < 0 && key != 'F') return false;
    if (subMode_ == sdCircle) {
        points_.resize(1);
    } else {
        Commit(display);
        cursorTo = points_.back();
        if (key == 'C' && points_.size() > 2) points_.resize(2);
        if (key == 'F') subMode_ = sdFreehand;
    }
    // A committed end point is stored a second time, as the start of the next piece; leaving a
    // circle stores the cursor position instead.
    points_.push_back(cursorTo ? *cursorTo : display);
    if (key != 'F') subMode_ = keyMode;
    return true;
}

std::optional<std::vector<TPoint>> TOutlineDrawing::Finish(TPoint display) {
    if (points_.empty()) return std::nullopt;
    // A pending straight line is committed through the F key, which also returns the mode to
    // freehand, so three points are needed below.
    if (subMode_ == sdStraight) {
        std::optional<TPoint> ignored;
        AltKey('F', display, ignored);
    }
    points_.push_back(display);
    const std::size_t needed = subMode_ == sdCircle ? 2 : 3;
    if (points_.size() < needed) return std::nullopt;
    std::vector<TPoint> outline = points_;
    // The closing point comes last, so for a circle the first two entries are still its two
    // corners. points_ keeps the release point until Start or Clear.
    outline.push_back(points_.front());
    return outline;
}

}  // namespace editing
