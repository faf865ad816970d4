// rotation_orientation.cpp — the eight orientations as matrices and their composition.
#include "mainwindow/model/rotation_orientation.h"

namespace mainwindow {

namespace {

OrientationMatrix Multiply(const OrientationMatrix& p, const OrientationMatrix& q) {
    // p after q.
    return {p.a * q.a + p.b * q.c, p.a * q.b + p.b * q.d, p.c * q.a + p.d * q.c, p.c * q.b + p.d * q.d};
}

constexpr OrientationMatrix kRight{0, -1, 1, 0};  // a quarter turn clockwise (y points down)
constexpr OrientationMatrix kLeft{0, 1, -1, 0};
constexpr OrientationMatrix kFlip{1, 0, 0, -1};
constexpr OrientationMatrix kMirror{-1, 0, 0, 1};

// Each factor goes in on the left, so it acts after what m already holds, and m starts as the
// identity. Flip with a right turn is kRight times kFlip = {0, 1, 1, 0}, orientation 5.
OrientationMatrix MatrixOfRequest(const RotationRequest& r) {
    OrientationMatrix m;
    if (r.manipulation & kManipulationFlip) m = Multiply(kFlip, m);
    if (r.manipulation & kManipulationMirror) m = Multiply(kMirror, m);
    if (r.turn == QuarterTurn::Right) m = Multiply(kRight, m);
    if (r.turn == QuarterTurn::Left) m = Multiply(kLeft, m);
    return m;
}

}  // namespace

OrientationMatrix MatrixOfOrientation(int orientation) {
    switch (orientation) {
        case 2:
            return kMirror;
        case 3:
            return {-1, 0, 0, -1};
        case 4:
            return kFlip;
        case 5:
            return {0, 1, 1, 0};  // transpose
        case 6:
            return kRight;
        case 7:
            return {0, -1, -1, 0};  // transverse
        case 8:
            return kLeft;
        default:
            return {};
    }
}

// The eight matrices all differ, so the first match is the only one. Their products stay among the
// eight, so the final 1 is only for a matrix built some other way.
int OrientationOfMatrix(const OrientationMatrix& m) {
    for (int o = 1; o <= 8; ++o)
        if (MatrixOfOrientation(o) == m) return o;
    return 1;
}

int OrientationForRequest(const RotationRequest& request) {
    return ComposeOrientation(1, request);
}

// The request stands on the left because it acts after the present orientation. Present 6 with a
// flip gives {0, -1, -1, 0}, which is 7; the other order would give 5.
int ComposeOrientation(int present, const RotationRequest& request) {
    return OrientationOfMatrix(Multiply(MatrixOfRequest(request), MatrixOfOrientation(present)));
}

}  // namespace mainwindow
