// rotation_orientation.h — what turning, flipping or mirroring whole files asks for, as EXIF
// Orientation values. A request is a quarter turn (none, left, right) and a manipulation (none,
// flip top to bottom, mirror left to right, both); the flip or mirror is applied to the picture
// as it is seen first and the quarter turn after it, which is the order the orientation table of
// the rotate-files command stands for (rotate right with flip gives 5, with mirror 7).
//
// The new Orientation of a photo is the request composed with the orientation it has now, so a
// photo tagged 6 (shown turned right) and turned right again is tagged 3, not 6 once more.
#pragma once

#include <cstdint>

namespace mainwindow {

enum class QuarterTurn : std::uint8_t { None = 0, Left = 1, Right = 2 };
// Manipulation codes of the rotate-files options.
inline constexpr int kManipulationNone = 0;
inline constexpr int kManipulationFlip = 1;
inline constexpr int kManipulationMirror = 2;
inline constexpr int kManipulationBoth = 3;

struct RotationRequest {
    QuarterTurn turn = QuarterTurn::None;
    int manipulation = kManipulationNone;
    // True when the request changes nothing (the options window refuses it).
    bool Empty() const { return turn == QuarterTurn::None && (manipulation & 3) == 0; }
};

// The Orientation the table gives for a photo shown as stored (orientation 1); 1 for an empty request.
int OrientationForRequest(const RotationRequest& request);
// The Orientation after the request for a photo whose present Orientation is `present` (values
// outside 1..8 count as 1).
int ComposeOrientation(int present, const RotationRequest& request);

// The transform of an Orientation as a 2 x 2 integer matrix on (x right, y down) coordinates,
// from the stored picture to the one shown: {a, b, c, d} maps (x, y) to (a x + b y, c x + d y).
struct OrientationMatrix {
    int a = 1, b = 0, c = 0, d = 1;
    bool operator==(const OrientationMatrix&) const = default;
};
OrientationMatrix MatrixOfOrientation(int orientation);
// The Orientation of a matrix (1 for one that is none of the eight).
int OrientationOfMatrix(const OrientationMatrix& m);

}  // namespace mainwindow
