// folder_tree_images.cpp — the folder tree's state images, drawn once at creation.
#include "browser/tree/folder_tree_images.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/vcl/forms/imglist.h"

namespace browser {

namespace {

// Paints the folder tree's small state icons in code, so no image files are needed. A table gives
// each icon a shape, a colour and two optional marks; Draw paints one entry, and
// MakeFolderTreeImages adds the results to an image list in table order. A position in the table
// is therefore the image index that the tree uses.
enum class Shape { None, Drive, Folder, OpenFolder, Disc, Chip, Screen, Page, Globe, Box, Arrows };

struct Look {
    Shape shape;
    QColor colour;
    bool crossed;   // unavailable
    bool question;  // not checked
};

// The order must match the kImage constants in folder_tree_rules.h: kImageFolderClosed is 8, so
// the closed folder stands at index 8. Inserting or removing an entry shifts the images after it.
const Look kLooks[16] = {
    {Shape::None, Qt::transparent, false, false},       // 0: never shown
    {Shape::Drive, QColor(80, 160, 80), false, false},  // 1 removable
    {Shape::Drive, QColor(120, 120, 120), false, false},
    {Shape::Drive, QColor(60, 110, 200), false, false},
    {Shape::Drive, QColor(60, 110, 200), true, false},
    {Shape::Chip, QColor(60, 140, 60), false, false},
    {Shape::Disc, QColor(190, 190, 210), false, false},
    {Shape::Drive, QColor(120, 120, 120), true, false},
    {Shape::Folder, QColor(230, 190, 70), false, false},  // 8 closed
    {Shape::OpenFolder, QColor(240, 205, 90), false, false},
    {Shape::Folder, QColor(230, 190, 70), false, true},  // 10 unchecked
    {Shape::Screen, QColor(70, 130, 180), false, false},
    {Shape::Page, QColor(250, 250, 250), false, false},
    {Shape::Globe, QColor(70, 150, 220), false, false},
    {Shape::Box, QColor(150, 150, 170), false, false},
    {Shape::Arrows, QColor(40, 160, 60), false, false},
};

// Paints the shape first and the marks last, so that the cross or question mark lies on top. Many
// coordinates end in .5 because a one-pixel line centred there covers whole pixels and stays sharp
// under antialiasing.
QImage Draw(const Look& look) {
    QImage img(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it must be cleared before painting; this also leaves
    // the area around the shape transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(look.colour);
    switch (look.shape) {
        case Shape::None:
            break;
        case Shape::Drive:
            p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
            p.setBrush(QColor(90, 220, 90));
            p.drawRect(QRectF(11.5, 8, 1.5, 1.5));
            break;
        case Shape::Folder:
            p.drawRect(QRectF(1.5, 4.5, 13, 9));
            p.drawRect(QRectF(1.5, 2.5, 5, 2));
            break;
        case Shape::OpenFolder: {
            p.drawRect(QRectF(1.5, 3.5, 11, 10));
            // The slanted front is painted over the back rectangle, which makes the folder look
            // open.
            QPainterPath flap;
            flap.moveTo(3.5, 7.5);
            flap.lineTo(15.5, 7.5);
            flap.lineTo(13.5, 13.5);
            flap.lineTo(1.5, 13.5);
            flap.closeSubpath();
            p.drawPath(flap);
            break;
        }
        case Shape::Disc:
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(6, 6, 4, 4));
            break;
        case Shape::Chip:
            p.drawRect(QRectF(3.5, 3.5, 9, 9));
            // i takes 4, 7 and 10, giving three pins above the chip and three below.
            for (int i = 4; i <= 11; i += 3) {
                p.drawLine(QPointF(i, 1), QPointF(i, 3.5));
                p.drawLine(QPointF(i, 12.5), QPointF(i, 15));
            }
            break;
        case Shape::Screen:
            p.drawRect(QRectF(1.5, 2.5, 13, 9));
            p.drawLine(QPointF(8, 11.5), QPointF(8, 14));
            p.drawLine(QPointF(4, 14.5), QPointF(12, 14.5));
            break;
        case Shape::Page:
            p.drawRect(QRectF(3.5, 1.5, 9, 13));
            for (int y = 5; y <= 11; y += 3) p.drawLine(QPointF(5, y), QPointF(11, y));
            break;
        case Shape::Globe:
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
            p.drawEllipse(QRectF(5, 1.5, 6, 13));
            break;
        case Shape::Box:
            p.drawRect(QRectF(3.5, 1.5, 9, 13));
            p.drawLine(QPointF(5, 4.5), QPointF(11, 4.5));
            p.drawLine(QPointF(5, 7.5), QPointF(11, 7.5));
            break;
        case Shape::Arrows:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(look.colour, 2));
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // The arc starts at 30 degrees and runs 300, leaving a 60-degree gap on the right,
            // beside the short line drawn next.
            p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 300 * 16);
            p.drawLine(QPointF(13, 3), QPointF(13, 7));
            break;
    }
    if (look.crossed) {
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
    }
    if (look.question) {
        p.setPen(QColor(200, 160, 0));
        QFont f = p.font();
        f.setBold(true);
        // A size in pixels, not points, keeps the mark fitting the 16-pixel image at any screen
        // resolution.
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(QColor(160, 120, 0));
        p.drawText(QRectF(0, 3, 16, 12), Qt::AlignCenter, "?");
    }
    return img;
}

}  // namespace

TImageList* MakeFolderTreeImages(TComponent* owner) {
    auto* list = new TImageList(owner);  // owned by `owner`
    list->SetSize(16, 16);
    // Entry 0 is added too, though it is blank: without it the other images would each move down
    // by one.
    for (const Look& look : kLooks) list->AddImage(Draw(look));
    return list;
}

}  // namespace browser
