// button_glyphs.cpp — the glyph drawings. Each one is drawn with antialiasing in a 16 x 16 space
// from a few shared shapes (pages, pictures, folders, arrows), so that related commands look
// related and every command still has a picture of its own.
#include "core/ui/button_glyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace core {

namespace {

using Draw = void (*)(QPainter&);

// The colours the drawings share.
const QColor kInk(40, 40, 48);
const QColor kPaper(252, 252, 248);
const QColor kPaperLine(150, 150, 160);
const QColor kBlue(40, 100, 200);
const QColor kDarkBlue(20, 50, 120);
const QColor kGreen(40, 150, 50);
const QColor kDarkGreen(20, 90, 30);
const QColor kRed(205, 30, 30);
const QColor kFolder(236, 184, 56);
const QColor kFolderFront(252, 214, 104);
const QColor kFolderEdge(150, 105, 20);
const QColor kGrey(170, 172, 182);
const QColor kDarkGrey(90, 92, 104);

QPen Pen(const QColor& colour, double width = 1.0) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Sets brush and pen but draws nothing; the shapes drawn next use them until they are changed. An
// invalid edge colour means no outline. Qt::transparent is a valid colour and gives a transparent
// pen, so callers that want no pen at all set Qt::NoPen afterwards.
void Fill(QPainter& p, const QColor& fill, const QColor& edge, double width = 1.0) {
    p.setBrush(fill);
    p.setPen(edge.isValid() ? Pen(edge, width) : Qt::NoPen);
}

// Brush and pen stay set after the call, because it works through Fill. Code that draws lines
// after a polygon must choose its pen again if it wants another colour or width.
void Polygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& fill, const QColor& edge) {
    Fill(p, fill, edge);
    QPolygonF polygon;
    for (const QPointF& point : points) polygon << point;
    p.drawPolygon(polygon);
}

// A filled triangle whose tip is at `tip`, pointing along `direction`.
void ArrowHead(QPainter& p, QPointF tip, QPointF direction, double size, const QColor& colour) {
    const double length = std::hypot(direction.x(), direction.y());
    // A zero direction has no unit vector, and the division below would give unusable coordinates,
    // so nothing is drawn.
    if (length == 0) return;
    const QPointF d = direction / length, n(-d.y(), d.x());
    // The base lies `size` behind the tip and reaches 0.75 of `size` to either side. For tip
    // (15.5, 3.5), direction (1, 0) and size 2.6 the base is at x 12.9, with corners at y 5.45 and
    // 1.55.
    const QPointF base = tip - d * size;
    Polygon(p, {tip, base + n * size * 0.75, base - n * size * 0.75}, colour, colour);
}

// A straight arrow from `from` to the tip at `to`.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, double width = 2.0,
           double head = 4.0) {
    // The two points must differ, as the line below divides by their distance.
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    p.setPen(Pen(colour, width));
    // The shaft ends inside the head, short of the tip, or its round, thick end would show beside
    // the point. In MovePage the tip is at x 15.5 and the head is 4.5 long, so the shaft stops at
    // 15.5 - 3.6 = 11.9.
    p.drawLine(from, to - d / length * head * 0.8);
    ArrowHead(p, to, d, head, colour);
}

// An arc of a circle (angles in degrees, counter-clockwise from three o'clock, as Qt counts them)
// with an arrow head where it ends.
void ArcArrow(QPainter& p, QPointF centre, double radius, double start, double span, const QColor& colour,
              double width = 1.8, double head = 3.8) {
    const QRectF box(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
    QPainterPath path;
    path.arcMoveTo(box, start);
    // Leave room for the head.
    const double trim = head * 0.6 / radius * 180.0 / std::numbers::pi;
    // The trim shortens the arc towards its start, whichever way it runs; for a negative span that
    // means adding it. The span has to be larger than the trim, or the arc would turn round.
    path.arcTo(box, start, span > 0 ? span - trim : span + trim);
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(colour, width));
    p.drawPath(path);
    const double end = (start + span) * std::numbers::pi / 180.0;
    // Qt counts angles counter-clockwise while y grows downwards on the image, hence the minus
    // sign before the sine.
    const QPointF tip = centre + QPointF(std::cos(end), -std::sin(end)) * radius;
    // This is the direction of travel for growing angles: at 90 degrees, the top of the circle, it
    // is (-1, 0), to the left. A negative span travels the other way, so the vector is turned
    // round.
    QPointF tangent(-std::sin(end), -std::cos(end));
    if (span < 0) tangent = -tangent;
    // The head is pushed 0.35 of its length past the end of the span. Its base then lies 0.65
    // heads before the end, just behind the point where the trimmed arc stops, so that no gap
    // shows.
    ArrowHead(p, tip + tangent * head * 0.35, tangent, head, colour);
}

// A sheet of paper with a folded corner and `lines` lines of text.
void Page(QPainter& p, QRectF r, int lines = 3) {
    // The fold follows the shorter side, so it stays square on any sheet: 2.4 units on a page of 8
    // x 10.
    const double fold = std::min(r.width(), r.height()) * 0.3;
    Polygon(p,
            {r.topLeft(),
             {r.right() - fold, r.top()},
             {r.right(), r.top() + fold},
             r.bottomRight(),
             r.bottomLeft()},
            kPaper, kInk);
    Polygon(p, {{r.right() - fold, r.top()}, {r.right() - fold, r.top() + fold}, {r.right(), r.top() + fold}},
            QColor(220, 220, 226), kInk);
    p.setPen(Pen(kPaperLine, 1.0));
    for (int i = 0; i < lines; ++i) {
        const double y = r.top() + fold + 1.5 + i * 2.2;
        // Lines that would come too close to the lower edge are left out, so `lines` is an upper
        // limit. The 8 x 10 page with its top at 1.5 has lines at 5.4, 7.6 and 9.8, all above the
        // limit of 10.
        if (y > r.bottom() - 1.5) break;
        p.drawLine(QPointF(r.left() + 1.8, y), QPointF(r.right() - 1.8, y));
    }
}

// A small landscape photo: sky, sun, a green hill, a dark frame.
void Picture(QPainter& p, QRectF r) {
    // The saved state is put back before the frame is drawn. The clip that keeps sun and hill
    // inside the photo would otherwise cut off the outer half of the frame line.
    p.save();
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(80, 150, 235));
    sky.setColorAt(1, QColor(190, 225, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(r);
    p.setClipRect(r);
    p.setBrush(QColor(255, 210, 40));
    // The sun's size comes from the shorter side and is used for both radii, so it stays round in
    // wide and in tall pictures. The hill is given in fractions of the rectangle and stretches
    // with it.
    const double s = std::min(r.width(), r.height());
    p.drawEllipse(QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.3), s * 0.16, s * 0.16);
    QPainterPath hill;
    hill.moveTo(r.left(), r.bottom());
    hill.lineTo(r.left(), r.top() + r.height() * 0.62);
    hill.quadTo(QPointF(r.left() + r.width() * 0.35, r.top() + r.height() * 0.35),
                QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.68));
    hill.lineTo(r.right(), r.top() + r.height() * 0.6);
    hill.lineTo(r.right(), r.bottom());
    hill.closeSubpath();
    p.setBrush(QColor(60, 160, 60));
    p.drawPath(hill);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kInk, 1.0));
    p.drawRect(r);
}

void FolderClosed(QPainter& p) {
    Polygon(p, {{1, 3}, {6, 3}, {7.5, 4.5}, {15, 4.5}, {15, 13.5}, {1, 13.5}}, kFolder, kFolderEdge);
    Fill(p, kFolderFront, kFolderEdge);
    p.drawRect(QRectF(1, 6, 14, 7.5));
}

void FolderOpen(QPainter& p) {
    // The back is drawn first and the slanted front over it. The front's lower edge is moved left
    // of its upper one, which makes the folder look tipped open.
    Polygon(p, {{1, 2.5}, {6, 2.5}, {7.5, 4}, {14, 4}, {14, 13.5}, {1, 13.5}}, kFolder, kFolderEdge);
    Polygon(p, {{3.5, 7}, {15.5, 7}, {13, 13.5}, {0.5, 13.5}}, kFolderFront, kFolderEdge);
}

// The body of a clipboard (brown board, metal clip, paper sheet).
void Clipboard(QPainter& p) {
    // Board, sheet and clip are painted from back to front, each covering part of the one before.
    // The callers then add their own mark on top.
    Fill(p, QColor(180, 120, 60), QColor(110, 70, 30));
    p.drawRoundedRect(QRectF(2, 2, 11, 13), 1.2, 1.2);
    Fill(p, kPaper, QColor(110, 70, 30));
    p.drawRect(QRectF(3.5, 4, 8, 9.5));
    Fill(p, kGrey, kDarkGrey);
    p.drawRoundedRect(QRectF(5, 1, 5, 3), 1, 1);
}

// Two check boxes, the back one and the front one ticked or empty.
void CheckBoxes(QPainter& p, bool backTicked, bool frontTicked) {
    const auto box = [&](QRectF r, bool ticked) {
        Fill(p, Qt::white, kDarkGrey);
        p.drawRect(r);
        if (!ticked) return;
        p.setPen(Pen(kGreen, 1.8));
        // The tick is placed relative to its box. In an 8 x 8 box it runs from (1.5, 4) down to
        // about (3.4, 6.2) and up to (6.8, 1.5), measured from the top left corner.
        p.drawPolyline(QPolygonF({r.topLeft() + QPointF(1.5, r.height() * 0.5),
                                  r.topLeft() + QPointF(r.width() * 0.42, r.height() - 1.8),
                                  r.topLeft() + QPointF(r.width() - 1.2, 1.5)}));
    };
    // The back box must come first: the two overlap between 6.5 and 9.5, and the white fill of the
    // front box hides that corner.
    box(QRectF(1.5, 1.5, 8, 8), backTicked);
    box(QRectF(6.5, 6.5, 8, 8), frontTicked);
}

// A tone applied to the pixels of a picture drawn in its own layer.
void TonedPicture(QPainter& p, const std::function<QRgb(QRgb)>& tone) {
    // The picture gets a layer of its own so that the tone changes its pixels and nothing already
    // painted on `p`. The format is not premultiplied, so the colour of a half-transparent edge
    // pixel can be read as it is.
    QImage layer(kButtonGlyphSize, kButtonGlyphSize, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    {
        // The inner painter lives in this block only and has finished with the layer before the
        // loop below reads and writes its pixels.
        QPainter q(&layer);
        q.setRenderHint(QPainter::Antialiasing);
        Picture(q, QRectF(1.5, 2.5, 13, 11));
    }
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb c = layer.pixel(x, y);
            // Only the colour bits are taken from the tone; the alpha comes from the old pixel.
            // The tones build their result with qRgb, which is fully opaque, so without this the
            // smooth edges of the picture would turn hard.
            if (qAlpha(c) != 0) layer.setPixel(x, y, (tone(c) & 0xFFFFFFu) | (c & 0xFF000000u));
        }
    p.drawImage(0, 0, layer);
}

// A monitor with its stand.
void Monitor(QPainter& p) {
    Fill(p, kDarkGrey, kInk);
    p.drawRect(QRectF(2, 12, 12, 2));
    // The neck reaches up to 10.5 and the case drawn afterwards down to 11.5, so the case hides
    // the joint.
    p.drawRect(QRectF(6.5, 10.5, 3, 2));
    Fill(p, QColor(60, 62, 72), kInk);
    p.drawRoundedRect(QRectF(0.5, 1.5, 15, 10), 1, 1);
    Fill(p, QColor(120, 180, 240), Qt::transparent);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(2, 3, 12, 7));
}

// The notes database: a stack of disks (a cylinder).
void Cylinder(QPainter& p, const QColor& body, const QColor& edge) {
    Fill(p, body, edge);
    QPainterPath path;
    path.moveTo(2, 3.5);
    path.lineTo(2, 12.5);
    // The arc starts at nine o'clock and runs 180 degrees counter-clockwise through the bottom,
    // ending at (14, 12.5). That joins both sides of the cylinder without a jump.
    path.arcTo(QRectF(2, 10.5, 12, 4), 180, 180);
    path.lineTo(14, 3.5);
    path.closeSubpath();
    p.drawPath(path);
    // The lighter ellipse is painted after the body and covers the straight line that closes the
    // path at y 3.5, leaving a round rim.
    p.setBrush(body.lighter(130));
    p.drawEllipse(QRectF(2, 1.5, 12, 4));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, hence the factor 16, unlike arcTo above, which
    // takes whole degrees. Only the lower half is drawn, as the front edge of a disk.
    p.drawArc(QRectF(2, 5, 12, 4), 180 * 16, 180 * 16);
    p.drawArc(QRectF(2, 7.8, 12, 4), 180 * 16, 180 * 16);
}

// A round badge with a sign in white.
void Badge(QPainter& p, const QColor& colour) {
    // The light spot sits above and to the left of the middle, which makes the disc look domed.
    // The sign itself is not drawn here; the glyph adds it after the call.
    QRadialGradient shade(QPointF(6, 5), 9);
    shade.setColorAt(0, colour.lighter(150));
    shade.setColorAt(1, colour);
    p.setBrush(shade);
    p.setPen(Pen(colour.darker(150), 1.0));
    p.drawEllipse(QPointF(8, 8), 7, 7);
}

// ---- The glyphs ----

void BrowseFolder(QPainter& p) {
    FolderOpen(p);
}

void SaveDisk(QPainter& p) {
    Fill(p, QColor(50, 90, 180), kDarkBlue);
    p.drawPolygon(QPolygonF(
        {QPointF(1.5, 1.5), QPointF(13, 1.5), QPointF(14.5, 3), QPointF(14.5, 14.5), QPointF(1.5, 14.5)}));
    Fill(p, kPaper, kDarkBlue);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setPen(Pen(kPaperLine, 1.0));
    p.drawLine(QPointF(5.5, 3.2), QPointF(10.5, 3.2));
    Fill(p, QColor(200, 205, 215), kDarkBlue);
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    Fill(p, kDarkBlue, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(6, 10.5, 1.8, 3));
}

void DeleteBin(QPainter& p) {
    Fill(p, QColor(205, 208, 218), kDarkGrey);
    p.drawPolygon(
        QPolygonF({QPointF(3.5, 4.5), QPointF(12.5, 4.5), QPointF(11.5, 14.5), QPointF(4.5, 14.5)}));
    p.setPen(Pen(kDarkGrey, 1.0));
    for (double x : {6.2, 8.0, 9.8}) p.drawLine(QPointF(x, 6.5), QPointF(x, 12.8));
    // The lid is painted last, over the upper edge of the bin, and the handle sits on it without a
    // fill.
    Fill(p, kGrey, kDarkGrey);
    p.drawRect(QRectF(2, 3, 12, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 1.2, 4, 1.8));
}

void RenameField(QPainter& p) {
    Fill(p, Qt::white, kDarkGrey);
    p.drawRect(QRectF(0.5, 4.5, 15, 7));
    p.setPen(Pen(kInk, 1.6));
    p.drawLine(QPointF(2.5, 8), QPointF(5, 8));
    p.drawLine(QPointF(6.5, 8), QPointF(9, 8));
    p.setPen(Pen(kBlue, 1.2));
    // The cursor runs from 2.5 to 13.5, beyond the field's 4.5 to 11.5, so it stands out from the
    // box at a small size.
    p.drawLine(QPointF(11.5, 2.5), QPointF(11.5, 13.5));
    p.drawLine(QPointF(10, 2.5), QPointF(13, 2.5));
    p.drawLine(QPointF(10, 13.5), QPointF(13, 13.5));
}

void CopyPages(QPainter& p) {
    // The back page goes first; the opaque paper of the second one covers the part where they
    // overlap.
    Page(p, QRectF(1.5, 1.5, 8, 10));
    Page(p, QRectF(6.5, 4.5, 8, 10));
}

void MovePage(QPainter& p) {
    Page(p, QRectF(1.5, 1.5, 8, 12));
    Arrow(p, QPointF(6, 9.5), QPointF(15.5, 9.5), kGreen, 2.2, 4.5);
}

void RevertUndo(QPainter& p) {
    Picture(p, QRectF(5.5, 7.5, 9, 7));
    // The arc runs from 20 to 170 degrees over the top, counter-clockwise, so the head points down
    // on the left side, as on a usual undo sign.
    ArcArrow(p, QPointF(7.5, 8), 5, 20, 150, QColor(230, 120, 20), 2.0, 4.0);
}

void FilterFunnel(QPainter& p) {
    Polygon(p, {{1.5, 2}, {14.5, 2}, {9.5, 8}, {9.5, 13.5}, {6.5, 15}, {6.5, 8}}, QColor(90, 150, 225),
            kDarkBlue);
    p.setPen(Pen(Qt::white, 1.0));
    p.drawLine(QPointF(3.5, 3.2), QPointF(12.5, 3.2));
}

void HomeHouse(QPainter& p) {
    Fill(p, QColor(245, 235, 210), QColor(120, 90, 50));
    p.drawRect(QRectF(3, 7.5, 10, 7));
    Fill(p, QColor(130, 80, 40), QColor(90, 50, 20));
    p.drawRect(QRectF(7, 10, 2.6, 4.5));
    // The roof comes last because it overlaps the top of the walls and has to hide their upper
    // edge.
    Polygon(p, {{0.8, 8.2}, {8, 1.5}, {15.2, 8.2}}, kRed, QColor(130, 20, 20));
}

void RefreshArrows(QPainter& p) {
    // The two arcs are 180 degrees apart, so the sign looks the same upside down. They cover 100
    // to 250 and 280 to 430 degrees, which leaves a gap of 30 degrees after each for the arrow
    // head.
    ArcArrow(p, QPointF(8, 8), 5.5, 100, 150, kGreen);
    ArcArrow(p, QPointF(8, 8), 5.5, 280, 150, kGreen);
}

void ScannerBed(QPainter& p) {
    Fill(p, QColor(190, 192, 200), kDarkGrey);
    p.drawRoundedRect(QRectF(1, 6.5, 14, 6.5), 1, 1);
    Polygon(p, {{1.5, 4}, {14.5, 4}, {15, 6.5}, {1, 6.5}}, QColor(110, 112, 124), kDarkGrey);
    Fill(p, QColor(160, 210, 240), Qt::transparent);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(2.5, 8, 11, 2.5));
    p.setPen(Pen(QColor(40, 220, 60), 1.2));
    p.drawLine(QPointF(6, 8), QPointF(6, 10.5));
    Fill(p, QColor(40, 200, 60), Qt::transparent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12.5, 11.8), 0.8, 0.8);
}

void BurnDisc(QPainter& p) {
    // The first and the last colour stop are equal. A conical gradient meets itself at the start
    // angle, here 30 degrees, and different colours would show there as a hard line.
    QConicalGradient shine(QPointF(7.5, 7.5), 30);
    shine.setColorAt(0.0, QColor(230, 230, 240));
    shine.setColorAt(0.2, QColor(170, 210, 250));
    shine.setColorAt(0.4, QColor(250, 240, 170));
    shine.setColorAt(0.6, QColor(230, 180, 230));
    shine.setColorAt(0.8, QColor(190, 240, 200));
    shine.setColorAt(1.0, QColor(230, 230, 240));
    p.setBrush(shine);
    p.setPen(Pen(kDarkGrey, 1.0));
    p.drawEllipse(QPointF(7.5, 7.5), 6.8, 6.8);
    Fill(p, Qt::white, kDarkGrey);
    p.drawEllipse(QPointF(7.5, 7.5), 1.6, 1.6);
    // The flame of the burner.
    QPainterPath flame;
    // The three curves end where the first one began, so the outline is closed without a closing
    // line.
    flame.moveTo(12.5, 15.5);
    flame.cubicTo(9.5, 15.5, 9.5, 12, 11.5, 9.5);
    flame.cubicTo(11.5, 11.5, 12.5, 11.5, 13, 10.5);
    flame.cubicTo(14, 12, 16, 13.5, 12.5, 15.5);
    p.setBrush(QColor(250, 120, 20));
    p.setPen(Pen(QColor(190, 40, 0), 0.8));
    p.drawPath(flame);
}

void DuplicatePictures(QPainter& p) {
    Picture(p, QRectF(0.5, 1.5, 9, 7));
    Picture(p, QRectF(6.5, 7.5, 9, 7));
    // The equals sign uses the lower left corner, which the two pictures placed along the diagonal
    // leave free.
    p.setPen(Pen(kRed, 1.4));
    p.drawLine(QPointF(1.5, 11), QPointF(4.5, 11));
    p.drawLine(QPointF(1.5, 13.5), QPointF(4.5, 13.5));
}

void QuiltMosaic(QPainter& p) {
    static const QColor colours[] = {
        {220, 60, 60},   {250, 200, 60}, {60, 160, 220},  {90, 190, 90},   {170, 90, 200}, {250, 140, 50},
        {60, 200, 190},  {230, 90, 150}, {120, 120, 230}, {200, 220, 70},  {240, 110, 90}, {80, 140, 90},
        {250, 230, 140}, {90, 90, 160},  {200, 150, 110}, {110, 210, 240},
    };
    p.setPen(Pen(Qt::white, 0.6));
    for (int i = 0; i < 16; ++i) {
        p.setBrush(colours[i]);
        // The remainder gives the column and the quotient the row. Tile 6 is in column 2 of row 1,
        // at (8, 4.5). Four tiles of 3.5 make 14, the size of the frame drawn afterwards.
        p.drawRect(QRectF(1 + (i % 4) * 3.5, 1 + (i / 4) * 3.5, 3.5, 3.5));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kInk, 1.0));
    p.drawRect(QRectF(1, 1, 14, 14));
}

void WebGlobe(QPainter& p) {
    QRadialGradient sea(QPointF(6, 5.5), 9);
    sea.setColorAt(0, QColor(150, 205, 250));
    sea.setColorAt(1, QColor(40, 110, 200));
    p.setBrush(sea);
    p.setPen(Pen(kDarkBlue, 1.0));
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.setBrush(QColor(70, 170, 70));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(5.5, 6), 2.3, 1.8);
    p.drawEllipse(QPointF(10.5, 10.5), 2.2, 2.6);
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(QColor(230, 240, 255), 0.8));
    // A narrow ellipse of the globe's full height passes for two curved meridians; the straight
    // lines are the equator and the middle meridian.
    p.drawEllipse(QPointF(8, 8), 3, 7);
    p.drawLine(QPointF(1, 8), QPointF(15, 8));
    p.drawLine(QPointF(8, 1), QPointF(8, 15));
}

void PuzzlePiece(QPainter& p) {
    QPainterPath piece;
    piece.addRect(QRectF(2, 5, 9, 9));
    QPainterPath knobs;
    knobs.addEllipse(QPointF(6.5, 3.5), 2.2, 2.2);
    knobs.addEllipse(QPointF(12.5, 9.5), 2.2, 2.2);
    QPainterPath hole;
    hole.addEllipse(QPointF(6.5, 14.2), 1.9, 1.9);
    // Body, knobs and hole are joined into one path before drawing, so a single outline runs round
    // the piece. Drawn one by one, each shape would show its edge inside the others. The area of
    // the hole stays transparent.
    const QPainterPath shape = piece.united(knobs).subtracted(hole);
    p.setBrush(QColor(100, 180, 60));
    p.setPen(Pen(kDarkGreen, 1.0));
    p.drawPath(shape);
}

void PropertiesSheet(QPainter& p) {
    Fill(p, kPaper, kInk);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    Fill(p, kBlue, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(1.5, 1.5, 13, 3));
    for (int i = 0; i < 3; ++i) {
        const double y = 6.5 + i * 2.7;
        p.setPen(Pen(kBlue, 1.4));
        p.drawLine(QPointF(3.5, y), QPointF(5.5, y));
        p.setPen(Pen(kPaperLine, 1.4));
        p.drawLine(QPointF(7, y), QPointF(12.5, y));
    }
}

void ExitDoor(QPainter& p) {
    Fill(p, QColor(235, 235, 235), kDarkGrey);
    p.drawRect(QRectF(1.5, 1.5, 8, 13));
    Polygon(p, {{1.5, 1.5}, {6.5, 3}, {6.5, 15.5}, {1.5, 14.5}}, QColor(160, 100, 50), QColor(100, 60, 20));
    Fill(p, QColor(250, 220, 80), Qt::transparent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(5.3, 9), 0.7, 0.7);
    Arrow(p, QPointF(8, 8), QPointF(15.5, 8), kRed, 2.0, 4.2);
}

void RotateFlipMenu(QPainter& p) {
    p.save();
    // The origin is moved to the middle of the picture first, so that it turns about its own
    // centre and stays in place. A negative angle turns it counter-clockwise on the image.
    p.translate(8, 7);
    p.rotate(-18);
    Picture(p, QRectF(-4.5, -3.5, 9, 7));
    // Restoring the state here keeps the arc below from being moved and tilted as well.
    p.restore();
    ArcArrow(p, QPointF(8, 7), 6.5, 200, 140, kBlue, 1.6, 3.4);
}

void RotateRight(QPainter& p) {
    Picture(p, QRectF(1.5, 5.5, 7, 9));
    // A negative span runs clockwise: from 150 degrees over the top to 25, with the head pointing
    // down on the right.
    ArcArrow(p, QPointF(9, 9), 5.5, 150, -125, kBlue);
}

void RotateLeft(QPainter& p) {
    Picture(p, QRectF(7.5, 5.5, 7, 9));
    // This mirrors RotateRight about the middle line x = 8. The centre moves from 9 to 7, and the
    // angles 150 to 25 become 30 to 155. A change to one of the two should be made in the other.
    ArcArrow(p, QPointF(7, 9), 5.5, 30, 125, kBlue);
}

void ShearPicture(QPainter& p) {
    const QPolygonF shape({QPointF(5, 2.5), QPointF(15.5, 2.5), QPointF(11, 13.5), QPointF(0.5, 13.5)});
    p.save();
    // The photo is drawn upright and only clipped to the slanted shape. The outline follows after
    // the restore, as the clip would cut away half of its width.
    QPainterPath clip;
    clip.addPolygon(shape);
    p.setClipPath(clip);
    Picture(p, QRectF(0.5, 2.5, 15, 11));
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kInk, 1.0));
    p.drawPolygon(shape);
}

void CropMarks(QPainter& p) {
    Picture(p, QRectF(4.5, 4.5, 7, 7));
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kInk, 1.8));
    // The two angles cross at (4, 4) and (12, 12) and overshoot by 3 units, like the marks of a
    // trimming tool. They lie just outside the picture, which fills 4.5 to 11.5.
    p.drawPolyline(QPolygonF({QPointF(4, 1), QPointF(4, 12), QPointF(15, 12)}));
    p.drawPolyline(QPolygonF({QPointF(1, 4), QPointF(12, 4), QPointF(12, 15)}));
}

void ColourCircles(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // An alpha of 200 lets the circles below show through, so the overlaps take mixed colours. The
    // order counts: the blue one, painted last, is the strongest where all three meet.
    p.setBrush(QColor(230, 40, 40, 200));
    p.drawEllipse(QPointF(8, 5.3), 4.3, 4.3);
    p.setBrush(QColor(40, 190, 40, 200));
    p.drawEllipse(QPointF(5.2, 10.3), 4.3, 4.3);
    p.setBrush(QColor(40, 80, 230, 200));
    p.drawEllipse(QPointF(10.8, 10.3), 4.3, 4.3);
}

void GrayPicture(QPainter& p) {
    TonedPicture(p, [](QRgb c) {
        const int g = qGray(c);
        return qRgb(g, g, g);
    });
}

void SepiaPicture(QPainter& p) {
    TonedPicture(p, [](QRgb c) {
        const int g = qGray(c);
        // The limits are needed because qRgb keeps just the low eight bits of each part. A grey of
        // 230 would give red 270, which would wrap to 14; limited, the pixel becomes (255, 245,
        // 200). A grey of 100 gives (140, 115, 70).
        return qRgb(std::min(255, g + 40), std::min(255, g + 15), std::max(0, g - 30));
    });
}

void NegativePicture(QPainter& p) {
    // Each part stays between 0 and 255 when subtracted from 255, so no limits are needed here.
    TonedPicture(p, [](QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); });
}

void SharpenTriangle(QPainter& p) {
    // The left half sharp and dark, the right half soft.
    const QPolygonF shape({QPointF(8, 1.5), QPointF(15, 14.5), QPointF(1, 14.5)});
    // The gradient begins at the middle line x = 8 and covers the whole triangle at first. The
    // dark half painted next hides its left side, so the change at the middle is sharp.
    QLinearGradient soft(QPointF(8, 0), QPointF(15, 0));
    soft.setColorAt(0, QColor(60, 60, 70));
    soft.setColorAt(1, QColor(220, 220, 230));
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    p.drawPolygon(shape);
    p.setBrush(QColor(30, 30, 40));
    p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(8, 14.5), QPointF(1, 14.5)}));
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kInk, 1.0));
    p.drawPolygon(shape);
}

void ResizeFrames(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    // The pen is built directly because the Pen helper makes solid lines only.
    p.setPen(QPen(kDarkGrey, 1.0, Qt::DashLine));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    Picture(p, QRectF(1.5, 9.5, 5, 5));
    Arrow(p, QPointF(6.5, 9.5), QPointF(14, 2), kBlue, 1.8, 4.2);
}

void TextBox(QPainter& p) {
    Fill(p, QColor(255, 250, 200), QColor(220, 150, 30));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kDarkBlue, 2.0));
    p.drawPolyline(QPolygonF({QPointF(4.2, 12.8), QPointF(8, 3.2), QPointF(11.8, 12.8)}));
    // The bar of the A ends on its two legs: at y 9.4 the left leg is at about x 5.5 and the right
    // one at about 10.5.
    p.drawLine(QPointF(5.6, 9.4), QPointF(10.4, 9.4));
}

void RedEye(QPainter& p) {
    QPainterPath eye;
    eye.moveTo(0.8, 8);
    // A control point pulls the curve but does not lie on it. With the ends at y 8 and the control
    // at 0.5, the lid peaks at 4.25, so the iris of radius 3.2, from 4.8 to 11.2, fits inside the
    // eye.
    eye.quadTo(8, 0.5, 15.2, 8);
    eye.quadTo(8, 15.5, 0.8, 8);
    p.setBrush(Qt::white);
    p.setPen(Pen(kInk, 1.0));
    p.drawPath(eye);
    p.setBrush(QColor(225, 20, 20));
    p.setPen(Pen(QColor(130, 0, 0), 0.8));
    p.drawEllipse(QPointF(8, 8), 3.2, 3.2);
    p.setBrush(QColor(60, 0, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8, 8), 1.3, 1.3);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(9.2, 6.8), 0.7, 0.7);
}

void BatchStack(QPainter& p) {
    Fill(p, kPaper, kDarkGrey);
    // Two blank sheets are painted from back to front, each further left and lower than the last,
    // and the picture on top continues the row.
    p.drawRect(QRectF(5.5, 0.5, 10, 8));
    p.drawRect(QRectF(3, 3.5, 10, 8));
    Picture(p, QRectF(0.5, 6.5, 10, 8));
}

void EditPencil(QPainter& p) {
    p.save();
    // The pencil is drawn upright around the origin, with its tip at (0, 7.5), and the transform
    // puts it in place. The turn of 45 degrees brings the tip to about (2.7, 13.3), at the lower
    // left.
    p.translate(8, 8);
    p.rotate(45);
    Fill(p, QColor(250, 200, 40), QColor(150, 100, 10));
    p.drawRect(QRectF(-2, -6, 4, 9));
    Fill(p, QColor(240, 150, 160), QColor(150, 80, 90));
    p.drawRect(QRectF(-2, -8, 4, 2));
    Polygon(p, {{-2, 3}, {2, 3}, {0, 7.5}}, QColor(245, 220, 180), QColor(150, 100, 10));
    // The lead uses the same tip as the wooden cone and must be drawn after it to be seen.
    Polygon(p, {{-0.7, 6}, {0.7, 6}, {0, 7.5}}, kInk, kInk);
    p.restore();
}

void CopyToClipboard(QPainter& p) {
    Clipboard(p);
    p.setPen(Pen(kPaperLine, 1.0));
    p.drawLine(QPointF(5, 6.5), QPointF(9, 6.5));
    // The arrow starts at x 15.5, outside the board, whose right edge is at 13, and points
    // inwards. It thus shows something going onto the clipboard.
    Arrow(p, QPointF(15.5, 10), QPointF(6.5, 10), kBlue, 2.0, 4.0);
}

void PasteFromClipboard(QPainter& p) {
    Clipboard(p);
    Picture(p, QRectF(6.5, 7.5, 9, 7));
}

void CheckAll(QPainter& p) {
    CheckBoxes(p, true, true);
}

void FlipChecks(QPainter& p) {
    CheckBoxes(p, true, false);
    p.setPen(Pen(kBlue, 1.2));
    ArrowHead(p, QPointF(15.5, 3.5), QPointF(1, 0), 2.6, kBlue);
    // The line runs slightly into the head, whose base is at x 12.9, so no gap appears between
    // them. The lower arrow is built in the same way towards the left.
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
    ArrowHead(p, QPointF(1, 12.5), QPointF(-1, 0), 2.6, kBlue);
    p.drawLine(QPointF(3, 12.5), QPointF(5.5, 12.5));
}

void UncheckAll(QPainter& p) {
    CheckBoxes(p, false, false);
}

void Microphone(QPainter& p) {
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kDarkGrey, 1.4));
    // The lower half of this ellipse forms the cradle, and its lowest point (8, 11.5) is where the
    // stem begins. The body is painted later and covers the inside of the cradle.
    p.drawArc(QRectF(3.5, 3.5, 9, 8), 180 * 16, 180 * 16);
    p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
    p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
    QLinearGradient metal(QPointF(5.5, 0), QPointF(10.5, 0));
    metal.setColorAt(0, QColor(120, 120, 130));
    metal.setColorAt(0.5, QColor(220, 220, 230));
    metal.setColorAt(1, QColor(100, 100, 110));
    p.setBrush(metal);
    p.setPen(Pen(kInk, 1.0));
    p.drawRoundedRect(QRectF(5.5, 1, 5, 9), 2.5, 2.5);
    p.setPen(Pen(kDarkGrey, 0.7));
    for (double y : {3.5, 5.5, 7.5}) p.drawLine(QPointF(6.3, y), QPointF(9.7, y));
}

void SpeechBubble(QPainter& p) {
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1, 1.5, 14, 9.5), 2.5, 2.5);
    QPainterPath tail;
    tail.moveTo(3.5, 10);
    tail.lineTo(2.5, 15);
    tail.lineTo(8, 10);
    tail.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(Pen(kBlue, 1.0));
    // Uniting bubble and tail removes the line between them, so the outline runs round both as one
    // shape.
    p.drawPath(bubble.united(tail));
    p.setPen(Pen(kPaperLine, 1.2));
    // The last of the three text lines, at 8.4, stops at x 9 like the end of a paragraph; the
    // other two reach 12.5.
    for (double y : {4.2, 6.3, 8.4}) p.drawLine(QPointF(3.5, y), QPointF(y > 8 ? 9 : 12.5, y));
}

void OnHoldBox(QPainter& p) {
    Picture(p, QRectF(3.5, 1.5, 9, 8));
    // The box is painted over the lower part of the picture, which then seems to stand in it. Of
    // the picture, the part above y 5.5 stays visible.
    Polygon(p, {{1, 7.5}, {15, 7.5}, {13.5, 15}, {2.5, 15}}, QColor(200, 150, 90), QColor(120, 80, 30));
    Polygon(p, {{1, 7.5}, {3.5, 5.5}, {12.5, 5.5}, {15, 7.5}}, QColor(170, 120, 60), QColor(120, 80, 30));
    p.setPen(Pen(QColor(120, 80, 30), 1.0));
    p.drawLine(QPointF(5.5, 10.5), QPointF(10.5, 10.5));
}

void ZoomGlass(QPainter& p) {
    p.setPen(Pen(QColor(110, 70, 30), 3.0));
    // The handle goes first, so that the lens covers its round inner end. The rim crosses the
    // diagonal at about (10, 10), where the handle begins.
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    QRadialGradient lens(QPointF(5.5, 5), 5);
    lens.setColorAt(0, QColor(235, 248, 255));
    lens.setColorAt(1, QColor(150, 200, 235));
    p.setBrush(lens);
    p.setPen(Pen(kInk, 1.4));
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
}

void PlayTriangle(QPainter& p) {
    Polygon(p, {{4, 2}, {13.5, 8}, {4, 14}}, QColor(60, 180, 60), kDarkGreen);
}

void PauseBars(QPainter& p) {
    Fill(p, kBlue, kDarkBlue);
    p.drawRect(QRectF(3.5, 2.5, 3.2, 11));
    p.drawRect(QRectF(9.3, 2.5, 3.2, 11));
}

void BackOne(QPainter& p) {
    Fill(p, kBlue, kDarkBlue);
    p.drawRect(QRectF(2.5, 3, 2, 10));
    // The shapes mirror those of ForwardOne about x = 8, so the two buttons match as a pair.
    Polygon(p, {{13.5, 3}, {5.5, 8}, {13.5, 13}}, kBlue, kDarkBlue);
}

void ForwardOne(QPainter& p) {
    Polygon(p, {{2.5, 3}, {10.5, 8}, {2.5, 13}}, kBlue, kDarkBlue);
    Fill(p, kBlue, kDarkBlue);
    p.drawRect(QRectF(11.5, 3, 2, 10));
}

void PlayLists(QPainter& p) {
    p.setPen(Pen(kInk, 1.6));
    for (double y : {3.5, 7.5, 11.5}) {
        p.drawLine(QPointF(1, y), QPointF(2, y));
        p.drawLine(QPointF(3.5, y), QPointF(8.5, y));
    }
    Polygon(p, {{10, 4.5}, {15.5, 8}, {10, 11.5}}, QColor(60, 180, 60), kDarkGreen);
}

void Printer(QPainter& p) {
    Fill(p, kPaper, kDarkGrey);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    // The body is painted between the two sheets: it hides the lower end of the paper going in,
    // and the printed sheet then lies over the body.
    Fill(p, QColor(190, 192, 200), kDarkGrey);
    p.drawRoundedRect(QRectF(1, 6, 14, 6.5), 1.2, 1.2);
    Fill(p, kPaper, kDarkGrey);
    p.drawRect(QRectF(4, 10, 8, 5));
    p.setPen(Pen(kPaperLine, 1.0));
    p.drawLine(QPointF(5.5, 12), QPointF(10.5, 12));
    p.drawLine(QPointF(5.5, 13.7), QPointF(9, 13.7));
    Fill(p, QColor(40, 200, 60), Qt::transparent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12.8, 8), 0.8, 0.8);
}

void ContactSheet(QPainter& p) {
    Fill(p, kPaper, kInk);
    p.drawRect(QRectF(1.5, 0.5, 13, 15));
    static const QColor thumbs[] = {{80, 150, 235}, {60, 160, 60},   {230, 120, 40},
                                    {200, 80, 160}, {80, 150, 235},  {250, 200, 50},
                                    {60, 160, 60},  {120, 100, 220}, {80, 150, 235}};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        p.setBrush(thumbs[i]);
        // Picture 5 is in column 2 of row 1, at (10, 6.5). The last one ends at (12.8, 14.2),
        // inside the edges of the page.
        p.drawRect(QRectF(3 + (i % 3) * 3.5, 2 + (i / 3) * 4.5, 2.8, 3.2));
    }
}

void OptionsGear(QPainter& p) {
    QPainterPath gear;
    constexpr int teeth = 8;
    // Four points make a tooth, so the eight teeth give 32 corners. For the first tooth the angles
    // are about -5.6, 5.6, 16.9 and 28.1 degrees and the radii 5.4, 7.3, 7.3 and 5.4: up one
    // flank, across the top and down again.
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: two points out, two points in.
        const double a = (i / 4 + (i % 4) * 0.25 - 0.125) * 2 * std::numbers::pi / teeth;
        const double r = (i % 4 == 1 || i % 4 == 2) ? 7.3 : 5.4;
        const QPointF point(8 + r * std::cos(a), 8 + r * std::sin(a));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 2.2, 2.2);
    p.setBrush(QColor(130, 140, 165));
    p.setPen(Pen(QColor(50, 55, 75), 1.0));
    // The hole is taken out of the path instead of being painted over, so the button's own
    // background shows through it.
    p.drawPath(gear.subtracted(hole));
}

void HelpQuestion(QPainter& p) {
    Badge(p, kBlue);
    QPainterPath mark;
    mark.moveTo(5.6, 6.2);
    mark.cubicTo(5.6, 2.8, 10.6, 2.8, 10.6, 6);
    mark.cubicTo(10.6, 8, 8, 8, 8, 10);
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(Qt::white, 1.9));
    p.drawPath(mark);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8, 12.4), 1.1, 1.1);
}

void AboutInfo(QPainter& p) {
    Badge(p, QColor(20, 150, 140));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8, 4.6), 1.2, 1.2);
    p.drawRect(QRectF(6.9, 6.8, 2.2, 5.8));
    p.drawRect(QRectF(6, 11.5, 4, 1.2));
}

void SortBars(QPainter& p) {
    Fill(p, QColor(90, 150, 225), kDarkBlue);
    // The bars are 2.5, 5 and 7.5 wide. The longest ends at x 9, which leaves room for the arrow
    // at 12.5.
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(1.5, 2 + i * 4.5, 2.5 + i * 2.5, 2.5));
    Arrow(p, QPointF(12.5, 1.5), QPointF(12.5, 15), kRed, 1.8, 4.0);
}

void PreviewWindow(QPainter& p) {
    Fill(p, QColor(235, 235, 240), kInk);
    p.drawRect(QRectF(0.5, 1.5, 15, 13));
    Fill(p, kBlue, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(1, 2, 14, 2.5));
    Picture(p, QRectF(1.8, 6, 5.6, 7));
    Picture(p, QRectF(8.6, 6, 5.6, 7));
}

void FullScreenStart(QPainter& p) {
    Monitor(p);
    Polygon(p, {{6, 4}, {11, 6.5}, {6, 9}}, QColor(60, 200, 60), kDarkGreen);
}

void FullScreenStop(QPainter& p) {
    Monitor(p);
    Fill(p, kRed, QColor(120, 10, 10));
    p.drawRect(QRectF(5.5, 4, 5, 4.5));
}

void DatabaseOn(QPainter& p) {
    Cylinder(p, QColor(240, 180, 50), QColor(150, 100, 10));
}

void DatabaseOff(QPainter& p) {
    Cylinder(p, QColor(200, 200, 205), kDarkGrey);
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(kRed, 2.0));
    p.drawEllipse(QPointF(10.5, 10.5), 4.2, 4.2);
    // The stroke ends about 4.1 units from the centre on both sides, so it meets the ring of
    // radius 4.2 without sticking out.
    p.drawLine(QPointF(7.6, 13.4), QPointF(13.4, 7.6));
}

void FavouriteFolder(QPainter& p) {
    FolderClosed(p);
}

void FavouriteStar(QPainter& p) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 == 0 ? 7.3 : 3.0;
        // Even points are the tips and odd ones the notches, 36 degrees apart, starting at the
        // top. The centre is at y 8.6 because the lower tips reach down only about 5.9 units,
        // while the upper one rises 7.3; the star then fills 1.3 to about 14.5.
        star << QPointF(8 + r * std::cos(a), 8.6 + r * std::sin(a));
    }
    p.setBrush(QColor(255, 210, 40));
    p.setPen(Pen(QColor(200, 120, 0), 1.0));
    p.drawPolygon(star);
}

void RotateAnyAngle(QPainter& p) {
    p.setPen(Pen(kInk, 1.6));
    p.drawLine(QPointF(1.5, 14), QPointF(15, 14));
    p.drawLine(QPointF(1.5, 14), QPointF(12, 3.5));
    // The arc is centred on the corner of the angle. It spans 40 degrees, and its head, pushed a
    // little further, reaches the sloping line at 45.
    ArcArrow(p, QPointF(1.5, 14), 9, 0, 40, kBlue, 1.6, 3.6);
}

void FlipTopToBottom(QPainter& p) {
    Polygon(p, {{8, 1}, {14, 6.5}, {2, 6.5}}, kBlue, kDarkBlue);
    // The paler triangle is the exact reflection of the upper one about the dashed line y = 8: 1
    // to 6.5 becomes 9.5 to 15.
    Polygon(p, {{2, 9.5}, {14, 9.5}, {8, 15}}, QColor(190, 215, 250), kDarkBlue);
    p.setPen(QPen(kRed, 1.0, Qt::DashLine));
    p.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
}

void MirrorLeftToRight(QPainter& p) {
    Polygon(p, {{1, 8}, {6.5, 2}, {6.5, 14}}, kBlue, kDarkBlue);
    Polygon(p, {{9.5, 2}, {15, 8}, {9.5, 14}}, QColor(190, 215, 250), kDarkBlue);
    p.setPen(QPen(kRed, 1.0, Qt::DashLine));
    p.drawLine(QPointF(8, 0.5), QPointF(8, 15.5));
}

void CancelCross(QPainter& p) {
    p.setPen(QPen(QColor(200, 0, 0), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

// Ties the public entry, a number and a description, to the function that draws it. A draw
// function gets a painter on a transparent image with antialiasing on, and may leave brush and pen
// as it likes, since the painter serves for one glyph.
struct Glyph {
    ButtonGlyphEntry entry;
    Draw draw;
};

// The numbers are the ones the designed menus, buttons and windows refer to.
const Glyph kGlyphs[] = {
    {{1, "an open folder (browse)"}, BrowseFolder},
    {{2, "a floppy disk (save)"}, SaveDisk},
    {{3, "a waste bin (delete)"}, DeleteBin},
    {{4, "a text field with a cursor (rename)"}, RenameField},
    {{5, "two pages (copy)"}, CopyPages},
    {{6, "a page and an arrow (move)"}, MovePage},
    {{7, "a picture under a turning-back arrow (revert)"}, RevertUndo},
    {{8, "a funnel (filter)"}, FilterFunnel},
    {{9, "a house (home folder)"}, HomeHouse},
    {{10, "two circling arrows (refresh)"}, RefreshArrows},
    {{11, "a flatbed scanner"}, ScannerBed},
    {{12, "a disc and a flame (burn CD)"}, BurnDisc},
    {{13, "two pictures and an equals sign (duplicates)"}, DuplicatePictures},
    {{14, "a mosaic of tiles (photo quilt)"}, QuiltMosaic},
    {{15, "a globe (web pages)"}, WebGlobe},
    {{16, "a puzzle piece"}, PuzzlePiece},
    {{17, "a sheet of fields (properties)"}, PropertiesSheet},
    {{18, "a door and an arrow out (exit)"}, ExitDoor},
    {{19, "a tilted picture and an arc (rotate, flip, mirror)"}, RotateFlipMenu},
    {{20, "a picture and a clockwise arrow (rotate right)"}, RotateRight},
    {{21, "a picture and an anticlockwise arrow (rotate left)"}, RotateLeft},
    {{22, "a slanted picture (perspective, shear)"}, ShearPicture},
    {{23, "crop marks around a picture"}, CropMarks},
    {{24, "three colour circles (adjust colours)"}, ColourCircles},
    {{25, "a grey picture (gray scale)"}, GrayPicture},
    {{26, "a brown picture (sepia)"}, SepiaPicture},
    {{27, "an inverted picture (negative)"}, NegativePicture},
    {{28, "a triangle half sharp, half soft (sharpen, smooth)"}, SharpenTriangle},
    {{29, "a small picture growing into a frame (resize)"}, ResizeFrames},
    {{30, "a letter A in a box (text boxes)"}, TextBox},
    {{31, "an eye with a red pupil (red eye)"}, RedEye},
    {{32, "a stack of pictures (batch)"}, BatchStack},
    {{33, "a pencil (editors)"}, EditPencil},
    {{34, "a clipboard and an arrow in (copy to clipboard)"}, CopyToClipboard},
    {{35, "a clipboard and a picture (paste)"}, PasteFromClipboard},
    {{36, "two ticked boxes (check all)"}, CheckAll},
    {{37, "a ticked and an empty box with arrows (flip checks)"}, FlipChecks},
    {{38, "two empty boxes (uncheck all)"}, UncheckAll},
    {{39, "a microphone (voice memo)"}, Microphone},
    {{40, "a speech bubble (text comment)"}, SpeechBubble},
    {{41, "a picture in a box (on hold)"}, OnHoldBox},
    {{42, "a magnifying glass (zoom)"}, ZoomGlass},
    {{43, "a play triangle"}, PlayTriangle},
    {{44, "two pause bars"}, PauseBars},
    {{45, "a bar and a triangle to the left (back one)"}, BackOne},
    {{46, "a triangle and a bar to the right (forward one)"}, ForwardOne},
    {{47, "a list and a play triangle (play lists)"}, PlayLists},
    {{48, "a printer"}, Printer},
    {{49, "a page of small pictures (contact sheets)"}, ContactSheet},
    {{50, "a gear wheel (options)"}, OptionsGear},
    {{51, "a question mark in a blue circle (help)"}, HelpQuestion},
    {{52, "a letter i in a green circle (about)"}, AboutInfo},
    {{53, "growing bars and a down arrow (sort)"}, SortBars},
    {{54, "a window with two pictures (preview)"}, PreviewWindow},
    {{55, "an angle and an arc (rotate by any angle)"}, RotateAnyAngle},
    {{56, "a triangle over its reflection (flip top to bottom)"}, FlipTopToBottom},
    {{57, "a triangle beside its reflection (mirror left to right)"}, MirrorLeftToRight},
    {{60, "a screen with a play triangle (start full screen show)"}, FullScreenStart},
    {{61, "a screen with a stop square (stop full screen show)"}, FullScreenStop},
    {{81, "a golden cylinder (database on)"}, DatabaseOn},
    {{93, "a closed folder (favourites folder)"}, FavouriteFolder},
    {{94, "a star (favourite)"}, FavouriteStar},
    {{96, "a grey cylinder struck through (database off)"}, DatabaseOff},
    {{102, "a red cross (cancel)"}, CancelCross},
};

}  // namespace

// The entries are copied out of the private table once, on the first call, in table order. The
// vector is static because the returned span only points into it; a local one would leave callers
// with a dangling view.
std::span<const ButtonGlyphEntry> DrawnButtonGlyphs() {
    static const auto entries = [] {
        std::vector<ButtonGlyphEntry> out;
        for (const Glyph& g : kGlyphs) out.push_back(g.entry);
        return out;
    }();
    return entries;
}

QImage ButtonGlyph(int index) {
    QImage image(kButtonGlyphSize, kButtonGlyphSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The numbers have gaps, for example between 61 and 81, so they cannot serve as table
    // positions and the table is searched. If a number were entered twice, the first row would
    // win.
    const auto glyph = std::find_if(std::begin(kGlyphs), std::end(kGlyphs),
                                    [index](const Glyph& g) { return g.entry.index == index; });
    // An unknown number gives a fully transparent image of the normal size, not a null one, so
    // callers can draw it without a special case.
    if (glyph == std::end(kGlyphs)) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    glyph->draw(p);
    return image;
}

}  // namespace core
