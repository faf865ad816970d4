// rotate_image.cpp — bilinear turning, the alignment grid and the rotated picture control.
#include "controls/view/rotate_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "controls/view/zoom_geometry.h"

namespace controls {

namespace {

// Brings the angle into 0 <= a < 360.
double NormalizedAngle(double a) {
    // A NaN or infinite angle counts as 0, so the sine, cosine and rounded sizes computed from it
    // stay finite.
    if (!std::isfinite(a)) return 0;
    a = std::fmod(a, 360.0);
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here; 630 is already 270.
    if (a < 0) a += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360.0, which would break the upper
    // bound.
    if (a >= 360.0) a -= 360.0;
    return a;
}

}  // namespace

TSize RotatedSize(int w, int h, double angleDegrees) {
    const double r = NormalizedAngle(angleDegrees) * std::numbers::pi / 180.0;
    const double s = std::sin(r), c = std::cos(r);
    // With sine and cosine of equal sign both products add up. 200 x 100 at 30 degrees gives 173.2
    // + 50 = 223 wide and 100 + 86.6 = 187 high.
    if (s * c >= 0) return {RoundHalfEven(std::fabs(w * c + h * s)), RoundHalfEven(std::fabs(w * s + h * c))};
    // With opposite signs the subtraction makes the magnitudes add: 200 x 100 at 135 degrees gives
    // |-141.4 - 70.7| = 212.
    return {RoundHalfEven(std::fabs(w * c - h * s)), RoundHalfEven(std::fabs(w * s - h * c))};
}

int UniqueSquareSide(int w, int h) {
    // The side is the diagonal of the picture with one extra pixel on every edge: 200 x 100 gives
    // the root of 202² + 102², which is 226.
    const double a = w + 2.0, b = h + 2.0;
    return RoundHalfEven(std::sqrt(a * a + b * b));
}

std::vector<int> GridLines(int length, int gridBase, int gridMod) {
    std::vector<int> lines;
    if (gridMod < 1) return lines;  // no spacing, no grid (rather than a division by zero)
    // The index is never negative, so a base outside 0 to gridMod - 1 matches nothing and gives no
    // lines. Length 50, base 5 and spacing 20 give 5, 25 and 45.
    for (int i = 0; i < length; ++i)
        if (i % gridMod == gridBase) lines.push_back(i);
    return lines;
}

std::unique_ptr<TBitmap> RotateBitmapBilinear(TBitmap& source, TColor background, double angleDegrees) {
    // The sampling below steps three bytes per pixel, so the caller's bitmap itself is converted
    // first.
    if (source.PixelFormat() != pf24bit) source.SetPixelFormat(pf24bit);
    const int w = source.Width(), h = source.Height();
    const double r = NormalizedAngle(angleDegrees) * std::numbers::pi / 180.0;
    const double s = std::sin(r), c = std::cos(r);
    const TSize size = RotatedSize(w, h, angleDegrees);
    auto result = std::make_unique<TBitmap>(size.cx, size.cy, pf24bit);
    // System colours such as clBtnFace must be resolved to real channel values before they are
    // split into bytes.
    const TColor bg = ColorToRGB(background);
    const std::uint8_t bgB = static_cast<std::uint8_t>(GetBValue(bg));
    const std::uint8_t bgG = static_cast<std::uint8_t>(GetGValue(bg));
    const std::uint8_t bgR = static_cast<std::uint8_t>(GetRValue(bg));
    const int rw = size.cx, rh = size.cy;
    if (rw <= 0 || rh <= 0) return result;

    // Both pictures turn about their exact geometric centres. (Integer centres shift a
    // quarter or half turn by one pixel, dropping an edge row of the picture and leaving a
    // line of background on the other side.)
    const double rcx = (rw - 1) / 2.0, rcy = (rh - 1) / 2.0;
    const double scx = (w - 1) / 2.0, scy = (h - 1) / 2.0;

    // The rows are gathered once; the loop reads them directly.
    std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(std::max(h, 0)));
    for (int y = 0; y < h; ++y) rows[static_cast<std::size_t>(y)] = source.ScanLine(y);
    const std::uint8_t bgPixel[3] = {bgB, bgG, bgR};
    // A neighbour outside the source reads as background, which is what makes the picture's edges
    // fade into it.
    auto pixelAt = [&](int x, int y) -> const std::uint8_t* {
        if (x < 0 || y < 0 || x >= w || y >= h) return bgPixel;
        return rows[static_cast<std::size_t>(y)] + 3 * x;
    };

    // Works backwards from each result pixel to the source point it shows, so the result has no
    // holes.
    for (int y = rh - 1; y >= 0; --y) {
        std::uint8_t* out = result->ScanLine(y);
        const double dy = y - rcy;
        for (int x = rw - 1; x >= 0; --x) {
            std::uint8_t* px = out + 3 * x;
            const double dx = x - rcx;
            // Turns the offset from the result's centre back into the source. For 20 x 10 at 90
            // degrees, result pixel (0, 0) has the offset (-4.5, -9.5) and lands on source (19,
            // 0).
            const double sx = dx * c - dy * s + scx;
            const double sy = dx * s + dy * c + scy;
            // Neighbours from the floor of the point, so that a point just left of (or
            // above) the first pixel blends that pixel with the background.
            const double fx0 = std::floor(sx), fy0 = std::floor(sy);
            // Column or row -1 is still sampled because its next neighbour is pixel 0. Further out
            // all four neighbours would be background.
            if (fx0 < -1 || fx0 >= w || fy0 < -1 || fy0 >= h) {
                px[0] = bgB, px[1] = bgG, px[2] = bgR;
                continue;
            }
            const int ix = static_cast<int>(fx0), iy = static_cast<int>(fy0);
            const float wx1 = static_cast<float>(sx - fx0), wy1 = static_cast<float>(sy - fy0);
            const float wx0 = 1.0f - wx1, wy0 = 1.0f - wy1;
            const std::uint8_t* p00 = pixelAt(ix, iy);
            const std::uint8_t* p10 = pixelAt(ix + 1, iy);
            const std::uint8_t* p01 = pixelAt(ix, iy + 1);
            const std::uint8_t* p11 = pixelAt(ix + 1, iy + 1);
            // The four weights sum to 1. A point 0.25 to the right and 0.5 down weighs 0.375,
            // 0.125, 0.375 and 0.125.
            const float w00 = wx0 * wy0, w10 = wx1 * wy0, w01 = wx0 * wy1, w11 = wx1 * wy1;
            for (int k = 0; k < 3; ++k) {
                const float v = w00 * p00[k] + w10 * p10[k] + w01 * p01[k] + w11 * p11[k];
                // The clamp keeps a float rounding error from wrapping the byte round.
                px[k] = static_cast<std::uint8_t>(std::clamp(RoundHalfEven(v), 0, 255));
            }
        }
    }
    result->Changed();
    return result;
}

std::unique_ptr<TBitmap> RotateBitmapWithGrid(TBitmap& bitmap, TColor color, bool grid, int gridBaseY,
                                              int gridBaseX, int gridMod, double angleDegrees) {
    if (bitmap.PixelFormat() != pf24bit) bitmap.SetPixelFormat(pf24bit);
    auto turned = RotateBitmapBilinear(bitmap, ColorToRGB(color), angleDegrees);
    // The grid is laid on after the turn, so its lines stay level and upright at any angle.
    if (!grid) return turned;
    const int w = turned->Width(), h = turned->Height();
    auto setRow = [&](int y, std::uint8_t v) {
        // The caller also passes y + 1, which equals h when a grid line falls on the last row.
        if (y < 0 || y >= h) return;
        std::uint8_t* row = turned->ScanLine(y);
        std::fill(row, row + 3 * w, v);
    };
    auto setColumn = [&](int x, std::uint8_t v) {
        if (x < 0 || x >= w) return;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* px = turned->ScanLine(y) + 3 * x;
            px[0] = px[1] = px[2] = v;
        }
    };
    for (int y : GridLines(h, gridBaseY, gridMod)) {
        setRow(y, 0);
        setRow(y + 1, 255);
    }
    // Columns come second and overwrite the rows where they cross.
    for (int x : GridLines(w, gridBaseX, gridMod)) {
        setColumn(x, 0);
        setColumn(x + 1, 255);
    }
    turned->Changed();
    return turned;
}

// ---------------------------------------------------------------------------
// TRotateImage

TRotateImage::TRotateImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    // Picture() hands out the picture itself, so changes made through it reach the rebuild by this
    // callback.
    picture_.OnChange = [this](TPicture*) { PictureChanged(); };
    picture_.OnProgress = [this](TGraphic* sender, TProgressStage stage, std::uint8_t percent, bool redrawNow,
                                 const TRect& r, const std::string& msg) {
        if (redrawNow && incrementalDisplay_) repaint();
        if (OnProgress) OnProgress(sender, stage, percent, redrawNow, r, msg);
    };
    InitSize(105, 105);
}

TRotateImage::~TRotateImage() = default;

void TRotateImage::SetPicture(const TPicture* picture) {
    // No rebuild is called here; that is left to the OnChange hook set in the constructor.
    picture_.Assign(picture);
}

void TRotateImage::SetAngle(double degrees) {
    // An unchanged value returns early and spares a full turn of the picture, as in the setters
    // below. The raw degrees are compared, so going from 0 to 360 does rebuild.
    if (degrees == angle_) return;
    angle_ = degrees;
    PictureChanged();
}

void TRotateImage::SetCenter(bool v) {
    if (v == center_) return;
    center_ = v;
    PictureChanged();
}

void TRotateImage::SetStretch(bool v) {
    if (v == stretch_) return;
    stretch_ = v;
    PictureChanged();
}

void TRotateImage::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    PictureChanged();
}

void TRotateImage::SetUniqueSize(bool v) {
    if (v == uniqueSize_) return;
    uniqueSize_ = v;
    PictureChanged();
}

void TRotateImage::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    PictureChanged();
}

void TRotateImage::SetGrid(bool v) {
    if (v == grid_) return;
    grid_ = v;
    PictureChanged();
}

void TRotateImage::SetGridMod(int v) {
    if (v == gridMod_) return;
    // Values below 1 are accepted and simply leave the grid without lines.
    gridMod_ = v;
    PictureChanged();
}

void TRotateImage::SetGridBaseX(int v) {
    if (v == gridBaseX_) return;
    gridBaseX_ = v;
    PictureChanged();
}

void TRotateImage::SetGridBaseY(int v) {
    if (v == gridBaseY_) return;
    gridBaseY_ = v;
    PictureChanged();
}

void TRotateImage::SetColor(TColor color) {
    color_ = color;
    PictureChanged();
}

void TRotateImage::BuildRotated() {
    const int w = picture_.Width(), h = picture_.Height();
    TGraphic* g = picture_.Graphic();
    if (w < 1 || h < 1 || !g) {
        displayed_.SetSize(0, 0);
        return;
    }
    TBitmap temp(w, h, pf24bit);
    temp.Canvas().Brush().SetColor(color_);
    temp.Canvas().Brush().SetStyle(bsSolid);
    // The colour goes down first so that it shows through wherever the graphic leaves pixels
    // undrawn.
    temp.Canvas().FillRect(Rect(0, 0, w, h));
    temp.Canvas().Draw(0, 0, g);
    auto turned = RotateBitmapWithGrid(temp, color_, grid_, gridBaseY_, gridBaseX_, gridMod_, angle_);
    if (uniqueSize_) {
        const int side = UniqueSquareSide(w, h);
        displayed_.SetSize(0, 0);
        displayed_.SetPixelFormat(pf24bit);
        displayed_.SetSize(side, side);
        TCanvas& dc = displayed_.Canvas();
        dc.Brush().SetColor(color_);
        dc.Brush().SetStyle(bsSolid);
        dc.FillRect(Rect(0, 0, side, side));
        displayed_.SetTransparent(transparent_);
        int x = 0, y = 0;
        // At angle 0 a 200 x 100 picture in its 226 square lands at (13, 63). Stretching ignores
        // centring and keeps the top left corner.
        if (center_ && !stretch_) {
            x = (side - turned->Width()) / 2;
            y = (side - turned->Height()) / 2;
        }
        dc.Draw(x, y, turned.get());
    } else {
        displayed_.Assign(turned.get());
        displayed_.SetTransparent(transparent_);
    }
}

void TRotateImage::PictureChanged() {
    TGraphic* g = picture_.Graphic();
    bool opaque = false;
    if (g) {
        // Set only when it differs, since a setter that reports a change would come back here
        // through OnChange.
        if (g->Transparent() != transparent_) g->SetTransparent(transparent_);
        opaque = !g->Transparent();
    }
    try {
        BuildRotated();
    } catch (const std::exception&) {
        // A picture too large to turn (the turned bounds exceed what a bitmap may hold)
        // shows nothing rather than failing the change that caused it.
        displayed_.SetSize(0, 0);
    }
    // A bitmap smaller than the control leaves a border uncovered, so what lies behind must still
    // be painted.
    if (g && opaque && !stretch_ && (displayed_.Width() < Width() || displayed_.Height() < Height()))
        opaque = false;
    // Opaque: the control covers every pixel, so nothing behind it is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    // An empty picture keeps the control's present size instead of shrinking it to nothing.
    if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0) {
        int nw = Width(), nh = Height();
        CanAutoSize(nw, nh);
        SetBounds(Left(), Top(), nw, nh);
    }
    // A change that arrives while Paint is drawing must not ask for yet another paint.
    if (!drawing_) update();
}

TRect TRotateImage::DestRect() const {
    if (stretch_) return Rect(0, 0, Width(), Height());
    const int bw = displayed_.Width(), bh = displayed_.Height();
    // A bitmap larger than the control gets a negative offset and is cropped on both sides.
    if (center_) return Bounds((Width() - bw) / 2, (Height() - bh) / 2, bw, bh);
    return Rect(0, 0, bw, bh);
}

bool TRotateImage::CanAutoSize(int& newWidth, int& newHeight) const {
    const TAlign a = Align();
    // An aligned control follows the bitmap only along its free direction: alLeft takes the width
    // and leaves the height alone.
    if (a == alNone || a == alLeft || a == alRight) newWidth = displayed_.Width();
    if (a == alNone || a == alTop || a == alBottom) newHeight = displayed_.Height();
    return true;
}

void TRotateImage::Paint() {
    if (!displayed_.Empty()) {
        drawing_ = true;
        Canvas().StretchDraw(DestRect(), &displayed_);
        drawing_ = false;
    }
    // The handler runs last, even with no picture, so its drawing lies on top.
    if (OnPaint) OnPaint(this);
}

}  // namespace controls
