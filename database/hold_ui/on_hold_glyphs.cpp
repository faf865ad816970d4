// on_hold_glyphs.cpp — the tool-button glyphs, drawn without smoothing so that the transparent
// colour stays exact at the edges.
#include "database/hold_ui/on_hold_glyphs.h"

#include <QImage>
#include <QPainter>

#include "platform/vcl/graphics/bitmap.h"

namespace database {

namespace {

// Must stay equal to clOlive, the colour OnHoldGlyph declares transparent; with any other value
// the background would show as a solid square. A glyph detail drawn in this colour would vanish.
const QColor kTransparent(128, 128, 0);  // clOlive
const QColor kInk(0, 0, 0);
const QColor kTick(0, 140, 0);
const QColor kSelection(0, 0, 200);

// A check box at (x, y), 9 pixels square: ticked, empty or half (the flip).
void DrawBox(QPainter& p, int x, int y, int state) {
    p.setPen(kInk);
    p.setBrush(Qt::white);
    // A one-pixel outline adds one pixel to the given size, so 8 covers 9 pixels: a box at 2 spans
    // 2 to 10.
    p.drawRect(x, y, 8, 8);
    p.setBrush(Qt::NoBrush);
    if (state == 1) {
        p.setPen(QPen(kTick, 2));
        p.drawLine(x + 2, y + 4, x + 4, y + 6);
        p.drawLine(x + 4, y + 6, x + 7, y + 2);
    } else if (state == 2) {
        p.fillRect(x + 2, y + 2, 3, 5, kTick);
    }
}

// Two boxes: the state of the front one after the command, the back one before.
void DrawTags(QPainter& p, int front, bool selectedOnly) {
    if (selectedOnly) {
        p.setPen(QPen(kSelection, 1, Qt::DotLine));
        // Covers pixels 0 to 15, the full edge of the 16-pixel image, and so frames both boxes.
        p.drawRect(0, 0, 15, 15);
    }
    DrawBox(p, 2, 2, front == 2 ? 0 : front);
    // Drawn second, so its white fill covers the part of the first box that it overlaps, pixels 6
    // to 10 both ways. For a flip (2) the first box is empty and this one ticked; otherwise both
    // show the same state.
    DrawBox(p, 6, 6, front == 2 ? 1 : front);
}

void DrawPage(QPainter& p, int x, int y) {
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawRect(x, y, 7, 9);
    p.drawLine(x + 2, y + 3, x + 5, y + 3);
    p.drawLine(x + 2, y + 5, x + 5, y + 5);
    p.setBrush(Qt::NoBrush);
}

void Draw(QPainter& p, TOnHoldGlyph glyph) {
    switch (glyph) {
        case TOnHoldGlyph::TagsOn:
            DrawTags(p, 1, false);
            break;
        case TOnHoldGlyph::TagsFlip:
            DrawTags(p, 2, false);
            break;
        case TOnHoldGlyph::TagsOff:
            DrawTags(p, 0, false);
            break;
        case TOnHoldGlyph::CheckSel:
            DrawTags(p, 1, true);
            break;
        case TOnHoldGlyph::FlipSel:
            DrawTags(p, 2, true);
            break;
        case TOnHoldGlyph::UnCheckSel:
            DrawTags(p, 0, true);
            break;
        case TOnHoldGlyph::Delete:
            p.setPen(QPen(QColor(200, 0, 0), 3));
            p.drawLine(3, 3, 12, 12);
            p.drawLine(12, 3, 3, 12);
            break;
        case TOnHoldGlyph::Print:
            p.setPen(kInk);
            p.setBrush(Qt::white);
            // The order makes the layers: the paper first, then the grey body over its lower edge,
            // then the printed sheet over the body.
            p.drawRect(4, 1, 7, 5);
            p.setBrush(QColor(160, 160, 160));
            p.drawRect(1, 6, 13, 5);
            p.setBrush(Qt::white);
            p.drawRect(4, 10, 7, 4);
            p.fillRect(11, 8, 2, 1, QColor(0, 200, 0));
            break;
        case TOnHoldGlyph::Copy:
            DrawPage(p, 1, 1);
            DrawPage(p, 7, 5);
            break;
        case TOnHoldGlyph::Move:
            DrawPage(p, 1, 1);
            p.setPen(QPen(QColor(0, 0, 200), 2));
            p.drawLine(7, 11, 13, 11);
            p.drawLine(11, 8, 14, 11);
            p.drawLine(11, 14, 14, 11);
            break;
        case TOnHoldGlyph::Database:
            p.setPen(kInk);
            // Drawn from the bottom up, so that each higher disc covers the top of the one
            // beneath. The lowest ellipse starts at row 9, and the middle disc's side, rows 7 to
            // 10, hides its upper part.
            for (int y : {10, 6, 2}) {
                p.setBrush(QColor(0, 150, 150));
                p.drawRect(2, y + 1, 11, 3);
                p.setBrush(QColor(0, 220, 220));
                p.drawEllipse(2, y - 1, 11, 3);
            }
            break;
    }
}

}  // namespace

std::unique_ptr<TBitmap> OnHoldGlyph(TOnHoldGlyph glyph) {
    // This format carries no alpha, so transparency rests on the key colour alone. A new QImage
    // has undefined pixels, which makes the fill necessary.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(kTransparent);
    {
        // The inner block ends the painter before the image is read; painting must be finished by
        // then.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        Draw(p, glyph);
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->fromQImage(image);
    bitmap->SetTransparentColor(clOlive);
    bitmap->SetTransparent(true);
    return bitmap;
}

}  // namespace database
