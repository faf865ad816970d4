// list_cursors.cpp — the thumbnail lists' cursors, drawn as 32 x 32 pictures.
#include "browser/list/list_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "platform/vcl/forms/cursors.h"

namespace browser {

namespace {

// Paints the list cursors with QPainter onto transparent 32 x 32 pixmaps and enters them in the
// screen's cursor table. LoadListCursors hands Drawn a hot spot and a painting callback; Drawn
// sets a black pen and white brush first, so a callback changes just what differs. The painter is
// ended before the pixmap becomes a cursor, since a pixmap should not be used while it is still
// being painted on.
QCursor Drawn(int hotX, int hotY, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    draw(p);
    p.end();
    return QCursor(pixmap, hotX, hotY);
}

// The four fingers stand side by side from x = 8 to 24, the outer two starting 3 pixels lower.
// Open, the tops are at 4 and 7; closed, at 12 and 15. The palm is painted after them and covers
// their lower ends.
void Hand(QPainter& p, bool open) {
    const int fingerTop = open ? 4 : 12;
    for (int f = 0; f < 4; ++f)
        p.drawRoundedRect(QRectF(8 + f * 4, fingerTop + (f == 0 || f == 3 ? 3 : 0), 4, 14), 2, 2);
    p.drawRoundedRect(QRectF(8, 15, 16, 12), 4, 4);
    if (open) p.drawRoundedRect(QRectF(3, 14, 6, 4), 2, 2);  // the thumb
}

}  // namespace

void LoadListCursors() {
    // The first cursor stands for the whole set, so it must stay part of this one registration.
    if (HasScreenCursor(crLVCHandOpen)) return;
    SetScreenCursor(crLVCHandOpen, Drawn(15, 12, [](QPainter& p) { Hand(p, true); }));
    SetScreenCursor(crLVCHandClosed, Drawn(15, 16, [](QPainter& p) { Hand(p, false); }));
    SetScreenCursor(crLVCCheck, Drawn(4, 16, [](QPainter& p) {
                        // The wide white stroke goes under the black one and leaves a light rim of
                        // about 1.25 pixels, which keeps the tick visible on dark pictures.
                        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                        const QPointF tick[3] = {{4, 16}, {11, 24}, {27, 6}};
                        p.drawPolyline(tick, 3);
                        p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                        p.drawPolyline(tick, 3);
                    }));
    SetScreenCursor(crLVCMagnify, Drawn(12, 12, [](QPainter& p) {
                        p.drawEllipse(QPointF(12, 12), 8, 8);
                        p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
                        p.drawLine(QPointF(18, 18), QPointF(28, 28));
                    }));
    SetScreenCursor(crLVCNextPrev, Drawn(16, 16, [](QPainter& p) {
                        const QPointF left[3] = {{2, 16}, {12, 8}, {12, 24}};
                        const QPointF right[3] = {{30, 16}, {20, 8}, {20, 24}};
                        p.setBrush(Qt::black);
                        p.drawPolygon(left, 3);
                        p.drawPolygon(right, 3);
                    }));
    SetScreenCursor(crLVCNotes, Drawn(4, 4, [](QPainter& p) {
                        p.drawRect(QRectF(5, 3, 20, 26));
                        // Gives three text lines, at y = 9, 14 and 19.
                        for (int y = 9; y <= 23; y += 5) p.drawLine(QPointF(9, y), QPointF(21, y));
                    }));
    SetScreenCursor(crLVCTack, Drawn(6, 27, [](QPainter& p) {
                        p.setBrush(QColor(200, 30, 30));
                        p.drawEllipse(QPointF(20, 10), 7, 7);
                        p.setPen(QPen(Qt::black, 2));
                        p.drawLine(QPointF(15, 15), QPointF(6, 27));
                    }));
}

}  // namespace browser
