// raster_desktop.cpp — the raster helpers that reach the widget layer: bit depths and colour
// reduction of an image control, and the desktop's file icons (Qt Widgets' icon provider).
// Declared with their plain neighbours in raster_rows.h and colour_reduction.h.
#include "formats/desktop/raster_desktop.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <exception>

#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/graphics/canvas.h"

namespace formats {

// Hands an image control's picture to the overloads that work on a picture, and draws the
// desktop's icon for a file into a 24-bit bitmap. The icon path fills the target with the key
// colour, paints the icon over the same colour on a Qt canvas, copies the canvas across, then
// folds near-key pixels into the exact key and derives the optional mask from them. Target and
// mask belong to the caller and are written in place. When no icon can be drawn the target is left
// as a plain key-coloured square and the result is false.
void GetImageBitsPerPixel(TImage& image, std::uint16_t& bits) {
    GetImageBitsPerPixel(image.Picture(), bits);
}

void ReduceColors(const TReduceOptions& options, TImage& source, TBitmap& destination, bool& done,
                  PaletteTable& palette6) {
    ReduceColors(options, source.Picture(), destination, done, palette6);
}

namespace {

// Runs before the drawing and again as the fallback, so a partly copied icon does not stay in the
// target after a failure.
void PrepareIconBitmap(TBitmap& bitmap, int size, bool transparent) {
    bitmap.SetTransparent(transparent);
    bitmap.SetTransparentMode(tmFixed);
    bitmap.SetTransparentColor(kIconKeyColour);
    bitmap.Assign(nullptr);
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(size, size);
    bitmap.Canvas().Brush().SetColor(kIconKeyColour);
    bitmap.Canvas().FillRect(Rect(0, 0, size, size));
    // Repeated so that the settings hold after the bitmap was emptied and resized, whatever those
    // steps left of them.
    bitmap.SetTransparent(transparent);
    bitmap.SetTransparentMode(tmFixed);
    bitmap.SetTransparentColor(kIconKeyColour);
}

}  // namespace

bool GetFileIconBitmap(const std::string& fileName, TBitmap& target, TBitmap* mask, bool large,
                       TColor& keyColour, bool transparent) {
    // Set before anything can fail, so the caller has the key even when the result is false.
    keyColour = kIconKeyColour;
    // The desktop's icon sizes: 32 for large icons, 16 for small ones.
    const int size = large ? 32 : 16;
    bool drawn = false;
    try {
        PrepareIconBitmap(target, size, transparent);
        // An empty name is looked up as "!", a relative file name, and normally ends in the
        // fallback.
        const std::string name = fileName.empty() ? std::string("!") : fileName;
        // Pixmaps and the widget icon provider need a running QApplication; without one the cast
        // gives null and the fallback is used.
        const bool haveGui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        // The limit counts the bytes of the UTF-8 name, not its characters.
        if (name.size() <= 260 && haveGui) {
            const QFileInfo info(QString::fromStdString(name));
            if (info.exists()) {
                QFileIconProvider provider;
                const QIcon icon = provider.icon(info);
                if (!icon.isNull()) {
                    // Small icons are drawn at the large size and stretched down, as the system does.
                    const QImage big = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
                    if (!big.isNull()) {
                        QImage canvas(size, size, QImage::Format_RGB32);
                        // The icon's alpha is blended over this colour: clear pixels keep the
                        // exact key, soft edges become a mixture of icon and key.
                        canvas.fill(QColor(0x10, 0x84, 0x20));
                        QPainter p(&canvas);
                        p.drawImage(QRect(0, 0, size, size), big);
                        p.end();
                        for (int y = 0; y < size; ++y) {
                            std::uint8_t* row = target.ScanLine(y);
                            const auto* src = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
                            for (int x = 0; x < size; ++x) {
                                // The 24-bit rows hold blue, green, red, so pixel x starts at byte
                                // 3 * x.
                                row[3 * x] = static_cast<std::uint8_t>(qBlue(src[x]));
                                row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(src[x]));
                                row[3 * x + 2] = static_cast<std::uint8_t>(qRed(src[x]));
                            }
                        }
                        drawn = true;
                    }
                }
            }
        }
    } catch (const std::exception&) {
        drawn = false;
    }
    try {
        if (drawn) {
            for (int y = 0; y < size; ++y) {
                std::uint8_t* row = target.ScanLine(y);
                for (int x = 0; x < size; ++x) {
                    std::uint8_t* p = row + 3 * x;
                    const TColor c = RGB(p[2], p[1], p[0]);
                    // The mask below compares bytes exactly, so a near-key pixel has to become the
                    // exact key to count as background.
                    if (c == kIconKeyColour || c == kIconNearKeyColour) {
                        p[0] = 0x20;
                        p[1] = 0x84;
                        p[2] = 0x10;
                    }
                }
            }
            target.Changed();
        } else {
            PrepareIconBitmap(target, size, transparent);
        }
        if (mask != nullptr && target.PixelFormat() == pf24bit) {
            mask->Assign(nullptr);
            mask->SetPixelFormat(pf24bit);
            mask->SetSize(target.Width(), target.Height());
            for (int y = 0; y < target.Height(); ++y) {
                const std::uint8_t* t = target.ScanLine(y);
                std::uint8_t* m = mask->ScanLine(y);
                for (int x = 0; x < target.Width(); ++x) {
                    const bool key = t[3 * x] == 0x20 && t[3 * x + 1] == 0x84 && t[3 * x + 2] == 0x10;
                    // White marks background and black marks the icon; an icon pixel that has the
                    // key colour counts as background too.
                    m[3 * x] = m[3 * x + 1] = m[3 * x + 2] = key ? 255 : 0;
                }
            }
            mask->Changed();
        }
    } catch (const std::exception&) {
        // A failure in this second stage gives false even when the icon had been drawn.
        return false;
    }
    return drawn;
}

}  // namespace formats
