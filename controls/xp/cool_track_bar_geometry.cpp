// cool_track_bar_geometry.cpp — value/pixel mapping, arrows and thumb skins of the XP track bar.
#include "controls/xp/cool_track_bar_geometry.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <cstdlib>

#include "controls/xp/xp_graphics.h"

namespace controls {

// ---- mapping ----

double CoolTrackGeometry::BandSize() const {
    // One band for each value from min to max inclusive, hence the + 1; with min equal to max
    // there is a single band. The defaults give (100 - 10 - 10 - 25) / 51, about 1.08 pixels.
    return static_cast<double>(length - marginLT - marginRB - thumbExtent) / (max - min + 1);
}

int CoolTrackGeometry::PosToPixel(int value) const {
    const double band = BandSize();
    if (band <= 0) return marginLT;
    return RoundEven((value - min) * band + marginLT);
}

// Inverts ThumbLead rather than PosToPixel. The result is not clamped: a pixel left of the margin
// can give a value below min, so the caller has to limit it.
int CoolTrackGeometry::PixelToPos(int pixel) const {
    const double band = BandSize();
    if (band <= 0) return min;
    // Half a band in whole pixels, taken from two rounded band starts. With 10-pixel bands, half
    // is |10 - 20| / 2 = 5, and pixel 45, the thumb lead of value 3, gives (45 - 10 - 5) / 10 = 3.
    const int half = std::abs(PosToPixel(min) - PosToPixel(min + 1)) / 2;
    return RoundEven((pixel - marginLT - half) / band + min);
}

int CoolTrackGeometry::ThumbLead(int value) const {
    const double band = BandSize();
    // Without this return a negative band would pull the thumb back in front of the margin by half
    // a band.
    if (band <= 0) return marginLT;
    return RoundEven(PosToPixel(value) + band / 2);
}

int CoolTrackGeometry::TickCentre(int value) const {
    // A negative band counts as 0 here, so on a track that is too short the ticks gather at half a
    // thumb past marginLT.
    const double band = std::max(0.0, BandSize());
    // Adds half the thumb to the thumb's lead, so that the tick runs through the thumb's middle.
    // In the 10-pixel example value 3 gives 12 + 40 + 5 = 57, the centre of a thumb covering 45 to
    // 69. The first division is a whole-number one: 25 gives 12, 24 gives 11.
    return RoundEven((thumbExtent - 1) / 2 + PosToPixel(value) + band / 2);
}

// ---- arrows ----

ArrowCorners CoolArrowCorners(TCoolTBOrientation orientation, int width, int height, int thumbWidth,
                              int thumbHeight, int marginLT, int marginRB) {
    // Half the arrow's base. The tip lies as far from the base as the base is half long, so the
    // tip is a right angle. Horizontal arrows take their size from the thumb's height, vertical
    // ones from its width.
    const int h = (thumbHeight - 1) / 2;
    const int w = (thumbWidth - 1) / 2;
    const int cy = height / 2;
    const int cx = width / 2;
    // The base stands 4 pixels outside the margin, clear of the track. A small margin can put the
    // tip at a negative coordinate: margin 10 and thumb height 24 give a = 6 and a tip at 6 - 11 =
    // -5.
    const int a = marginLT - 4;
    if (orientation == trHorizontal) {
        const int b = width - marginRB + 4;
        // The order is fixed for both arrows and both orientations: two base corners, then the
        // tip. DrawArrows relies on it to choose the light and dark sides.
        return {{Point(a, cy - h), Point(a, cy + h), Point(a - h, cy)},
                {Point(b, cy - h), Point(b, cy + h), Point(b + h, cy)}};
    }
    const int b = height - marginRB + 4;
    return {{Point(cx - w, a), Point(cx + w, a), Point(cx, a - w)},
            {Point(cx - w, b), Point(cx + w, b), Point(cx, b + w)}};
}

// Closes the three corners into a filled region for painting and hit testing. A triangle does not
// cross itself, so the fill rule makes no difference.
QRegion ArrowRegion(const std::array<TPoint, 3>& corners) {
    QPolygon polygon;
    for (const TPoint& p : corners) polygon << QPoint(p.X, p.Y);
    return QRegion(polygon, Qt::OddEvenFill);
}

ArrowHitResult ProbeArrows(const QRegion& first, const QRegion& second, int x, int y) {
    // A point up to 3 pixels away from an arrow on either axis still hits it. Near both arrows the
    // scan order decides, not the distance.
    for (int py = y - 3; py <= y + 3; ++py)
        for (int px = x - 3; px <= x + 3; ++px) {
            if (first.contains(QPoint(px, py))) return ArrowHitResult::First;
            if (second.contains(QPoint(px, py))) return ArrowHitResult::Second;
        }
    return ArrowHitResult::None;
}

// ---- skins ----

TSize CoolThumbSkinSize(TCoolTBSize size) {
    switch (size) {
        case trsLarge:
            return {33, 32};
        case trsMedium1:
            return {25, 24};
        case trsMedium2:
            return {19, 18};
        // Takes trsSmall and also any value outside the enum, so there is a usable size in every
        // case.
        default:
            return {13, 13};
    }
}

namespace {

// The ray angle of a point seen from the box centre, in degrees, counter-clockwise from east.
double RayAngle(double cx, double cy, int x, int y) {
    // Pixel y grows downwards, so it is negated to get the counter-clockwise angles that drawArc
    // expects. The result lies between -180 and 180.
    return std::atan2(-(y - cy), x - cx) * 180.0 / M_PI;
}

void DrawDimple(QImage& img, int w, int h) {
    // The dimple's box is inset by a quarter of the skin on each side. For 25 x 24 that gives a =
    // 6, b = 19, c = 6 and d = 18.
    const int a = RoundEven(static_cast<float>(w) / 4);
    const int b = RoundEven(w - static_cast<float>(w) / 4);
    const int c = RoundEven(static_cast<float>(h) / 4);
    const int d = RoundEven(h - static_cast<float>(h) / 4);
    QPainter p(&img);
    const QRect box(a, c, b - a - 1, d - c - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawEllipse(box);
    const double cx = (a + b) / 2.0, cy = (c + d) / 2.0;
    struct ArcPart {
        TPoint from, to;
        int grey;
    };
    // Each arc runs counter-clockwise between the rays through two box corners. Dark greys lie at
    // the upper left and light ones at the lower right, the reverse of a ball lit from the upper
    // left, which makes the dimple look sunken. Later arcs paint over earlier ones, so their order
    // matters.
    const ArcPart arcs[] = {{Point(b, c), Point(a, d), 0x58}, {Point(a, d), Point(b, c), 0xFE},
                            {Point(a, c), Point(a, d), 0x58}, {Point(b, c), Point(a, c), 0xA8},
                            {Point(b, d), Point(b, c), 0xF0}, {Point(a, d), Point(b, d), 0xA8}};
    p.setBrush(Qt::NoBrush);
    for (const ArcPart& arc : arcs) {
        const double start = RayAngle(cx, cy, arc.from.X, arc.from.Y);
        // The difference can be negative where the arc crosses 180 degrees; full turns are added
        // until the sweep is positive. From the upper left at about 137 to the lower left at about
        // -137 the difference is -274, which becomes 86.
        double span = RayAngle(cx, cy, arc.to.X, arc.to.Y) - start;
        while (span <= 0) span += 360;
        p.setPen(QPen(QColor(arc.grey, arc.grey, arc.grey), 1));
        // Qt counts arc angles in sixteenths of a degree.
        p.drawArc(box, static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16)));
    }
}

}  // namespace

std::unique_ptr<TBitmap> CoolThumbSkin(TCoolTBSize size, bool dimple) {
    const TSize s = CoolThumbSkinSize(size);
    const int w = s.cx, h = s.cy;
    QImage img(w, h, QImage::Format_RGB32);
    // Black serves as the background that TintThumbBitmap later recognises by the bottom-left
    // pixel.
    img.fill(Qt::black);
    // The ball fills the box less the rightmost column.
    const double rx = (w - 1) / 2.0, ry = h / 2.0;
    const double lx = -0.5, ly = -0.5, lz = 0.7071;  // light from the upper left, in front
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w - 1; ++x) {
            // The pixel centre is scaled so that the ball has radius 1; nz is then the height of
            // the sphere's surface there, and (nx, ny, nz) its normal.
            const double nx = (x + 0.5 - rx) / rx, ny = (y + 0.5 - ry) / ry;
            const double r2 = nx * nx + ny * ny;
            // Outside the ball the black background stays, and the square root below never gets a
            // negative argument.
            if (r2 > 1.0) continue;
            const double nz = std::sqrt(1.0 - r2);
            // Four fifths directed light plus one fifth ambient. At the centre of the ball this is
            // 0.7071 * 0.8 + 0.2, about 0.77, which gives level 11 and grey 138 + 113 * 11 / 15 =
            // 220.
            const double light = std::clamp((nx * lx + ny * ly + nz * lz) * 0.8 + 0.2, 0.0, 1.0);
            const int level = static_cast<int>(std::lround(light * 15));  // 16 greys
            // The darkest grey is 138, so no shaded pixel can equal the black background.
            const int grey = 138 + (251 - 138) * level / 15;
            img.setPixel(x, y, qRgb(grey, grey, grey));
        }
    if (dimple) DrawDimple(img, w, h);
    // Cleared after the dimple, so the background pixels are black whatever was drawn before.
    for (int y = 0; y < h; ++y) img.setPixel(w - 1, y, qRgb(0, 0, 0));
    img.setPixel(0, h - 1, qRgb(0, 0, 0));
    auto bitmap = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            bitmap->SetPixelColor(x, y, RGB(qRed(c), qGreen(c), qBlue(c)));
        }
    return bitmap;
}

void TintThumbBitmap(TBitmap& bitmap, TColor tint) {
    if (bitmap.Empty()) return;
    const int w = bitmap.Width(), h = bitmap.Height();
    // Converted before any pixel is read, so that key and results are compared in the same format.
    bitmap.SetPixelFormat(pf24bit);
    const TColor key = bitmap.PixelColor(0, h - 1);
    const int keyRed = GetRValue(key);
    // Red is the low byte of a TColor, so only that byte is replaced. A black key gives red 1; a
    // key with red 255 steps down to 254, since one more would overflow the byte.
    const TColor alternate = (key & ~0xFF) | (keyRed == 255 ? keyRed - 1 : keyRed + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor c = bitmap.PixelColor(x, y);
            // Skipping the background keeps the key colour intact for whoever uses the bitmap's
            // bottom-left pixel as its transparent colour.
            if (c == key) continue;
            const int l = Luma(GetRValue(c), GetGValue(c), GetBValue(c));
            // The tint's channels are read directly, so a system colour must be resolved before
            // the call. Luma 200 with a tint channel of 128 gives 200 * 128 / 255 = 100.
            TColor out = RGB(l * GetRValue(tint) / 255, l * GetGValue(tint) / 255, l * GetBValue(tint) / 255);
            if (out == key) out = alternate;
            bitmap.SetPixelColor(x, y, out);
        }
    bitmap.Changed();
}

TColor CoolHotButtonColor(TColor color) {
    int h = 0, s = 0, l = 0;
    RGBToHSLInt(ColorToRGB(color), h, s, l);
    // The cap keeps bright colours in range: lightness 120 becomes 220, while 200 would become 300
    // and stops at 255.
    return HSLToRGBInt(h, s, std::min(255, l + 100));
}

}  // namespace controls
