// difference_picture.cpp — the difference picture, the brightness test and the size matching.
#include "mainwindow/previews/difference_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "formats/raster/picture_drawing.h"

namespace mainwindow {

// Compares pictures byte by byte and prepares them for that comparison. MakeDifferencePicture
// sends each colour byte of the main picture through DifferenceByte, which holds the arithmetic
// and the clamping. MatchComparedSizes can bring both pictures to one size beforehand, so that no
// part lies outside the reference. No state is kept between calls; results go into the caller's
// bitmaps.
int DifferenceByte(int m, int r, int sensitivity, DifferenceKind kind) {
    int v = 0;
    switch (kind) {
        case DifferenceKind::All:
            // Integer division drops toward zero, so differences of 1 and -1 at sensitivity 1 both
            // land on the neutral 127.
            v = ((m - r) * sensitivity) / 2 + 127;
            break;
        case DifferenceKind::Minus:
            v = (m - r) * sensitivity;
            break;
        case DifferenceKind::Plus:
            v = (r - m) * sensitivity;
            break;
    }
    // Without the clamp the caller's cast to a byte would wrap: (200 - 100) x 5 = 500 would be
    // stored as 244.
    return std::clamp(v, 0, 255);
}

bool MakeDifferencePicture(const TBitmap& main, const TBitmap* reference, DifferenceReference with,
                           DifferenceKind kind, int sensitivity, TBitmap& result) {
    // Both format checks come before `result` is touched, so a refused call leaves it as it was.
    if (main.PixelFormat() != pf24bit) return false;
    if (with == DifferenceReference::Picture && (!reference || reference->PixelFormat() != pf24bit))
        return false;
    const int w = main.Width(), h = main.Height();
    result.SetPixelFormat(pf24bit);
    result.SetSize(w, h);
    const int fixed = with == DifferenceReference::White ? 255 : 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* m = main.ScanLine(y);
        std::uint8_t* out = result.ScanLine(y);
        const bool refRow = with == DifferenceReference::Picture && y < reference->Height();
        const std::uint8_t* r = refRow ? reference->ScanLine(y) : nullptr;
        // Rows below the reference get 0 bytes here, which keeps the null `r` from being read.
        const int refBytes = refRow ? reference->Width() * 3 : 0;
        for (int i = 0; i < w * 3; ++i) {
            const int rv = with == DifferenceReference::Picture ? (i < refBytes ? r[i] : 0) : fixed;
            out[i] = static_cast<std::uint8_t>(DifferenceByte(m[i], rv, sensitivity, kind));
        }
    }
    return true;
}

bool IsBrightPicture(const TBitmap& picture) {
    const int w = picture.Width(), h = picture.Height();
    if (w <= 0 || h <= 0) return false;
    const int sw = w <= 1000 ? w : 500, sh = h <= 1000 ? h : 500;
    TBitmap copy;
    const TBitmap* source = &picture;
    if (picture.PixelFormat() != pf24bit) {
        // The loop below reads three bytes per pixel, so other formats are converted in a copy and
        // the caller's picture stays unchanged.
        copy.Assign(&picture);
        copy.SetPixelFormat(pf24bit);
        source = &copy;
    }
    double sums[3] = {0, 0, 0};
    for (int y = 0; y < sh; ++y) {
        const std::uint8_t* row = source->ScanLine(y);
        for (int x = 0; x < sw; ++x)
            for (int c = 0; c < 3; ++c) sums[c] += row[x * 3 + c];
    }
    const double count = static_cast<double>(sw) * sh;
    double total = 0;
    for (double s : sums) total += std::nearbyint(s / count);
    // Rounded means 127, 127, 128 average 127.33 and are not bright; 127, 128, 128 average 127.67,
    // round to 128 and are.
    return std::nearbyint(total / 3) > 127;
}

bool MatchComparedSizes(TBitmap& main, TBitmap& comparing, bool& ok) {
    // Width alone decides; at equal widths `comparing` is the one redrawn, whatever the heights.
    const bool mainResized = comparing.Width() > main.Width();
    TBitmap& target = mainResized ? main : comparing;
    const TBitmap& model = mainResized ? comparing : main;
    ok = true;
    if (target.Width() == model.Width() && target.Height() == model.Height()) return mainResized;
    TBitmap source;
    source.Assign(&target);
    TBitmap drawn;
    drawn.SetPixelFormat(pf24bit);
    drawn.SetSize(model.Width(), model.Height());
    const std::uint8_t rc =
        formats::SmoothDrawPicture(true, false, &drawn, source, nullptr,
                                   TRect(0, 0, model.Width(), model.Height()), formats::kDrawSmoothAlways);
    // The target is not written until after this check, so a failed drawing leaves both pictures
    // intact.
    if (rc != 0 || drawn.Width() != model.Width() || drawn.Height() != model.Height()) {
        ok = false;
        return mainResized;
    }
    target.Assign(&drawn);
    target.SetPixelFormat(pf24bit);
    return mainResized;
}

}  // namespace mainwindow
