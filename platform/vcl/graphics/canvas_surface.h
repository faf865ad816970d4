// canvas_surface.h — the canvas's access to its surface during one drawing operation
// (used inside the graphics library only).
#pragma once

#include <QImage>
#include <QPainter>
#include <optional>
#include <unordered_map>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"

// One drawing operation's access to the canvas's surface. For a bitmap the painter works
// on a QImage over the bitmap's own bytes (24, 32, 15 and 16 bits); a paletted bitmap is
// drawn through a 32-bit copy whose changed pixels go back as their nearest palette
// entries. The operation's end fires the canvas's OnChange.
class CanvasSurface {
public:
    explicit CanvasSurface(TCanvas& canvas, bool needPainter = true) : canvas_(canvas) {
        if (canvas.bitmap_ != nullptr) {
            TBitmap& b = *canvas.bitmap_;
            if (b.Empty()) return;
            switch (b.PixelFormat()) {
                case pf24bit:
                    image_ = QImage(b.Bits(), b.Width(), b.Height(), b.BytesPerLine(), QImage::Format_BGR888);
                    break;
                case pf32bit:
                    image_ = QImage(b.Bits(), b.Width(), b.Height(), b.BytesPerLine(),
                                    b.AlphaFormat() == afDefined         ? QImage::Format_ARGB32
                                    : b.AlphaFormat() == afPremultiplied ? QImage::Format_ARGB32_Premultiplied
                                                                         : QImage::Format_RGB32);
                    break;
                case pf16bit:
                    image_ = QImage(b.Bits(), b.Width(), b.Height(), b.BytesPerLine(), QImage::Format_RGB16);
                    break;
                case pf15bit:
                    image_ = QImage(b.Bits(), b.Width(), b.Height(), b.BytesPerLine(), QImage::Format_RGB555);
                    break;
                default:
                    before_ = b.toQImage();
                    image_ = before_.copy();
                    paletted_ = true;
                    break;
            }
            if (needPainter) {
                owned_.emplace(&image_);
                painter_ = &*owned_;
            }
        } else if (canvas.painter_ != nullptr) {
            painter_ = canvas.painter_;
            painter_->save();
            restore_ = true;
        } else if (canvas.device_ != nullptr) {
            if (needPainter) {
                owned_.emplace(canvas.device_);
                painter_ = &*owned_;
            }
        } else {
            throw EInvalidOperation("Canvas does not allow drawing");
        }
        if (painter_ != nullptr) {
            painter_->setRenderHint(QPainter::Antialiasing, false);
            painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
            if (canvas.clipSet_) painter_->setClipRect(ToQRect(canvas.clip_), Qt::IntersectClip);
        }
    }

    ~CanvasSurface() {
        if (restore_) painter_->restore();
        if (owned_) owned_->end();
        if (paletted_) {
            TBitmap& b = *canvas_.bitmap_;
            const TPalette palette = b.Palette();
            std::unordered_map<QRgb, int> cache;
            for (int y = 0; y < image_.height(); ++y) {
                const auto* now = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
                const auto* was = reinterpret_cast<const QRgb*>(before_.constScanLine(y));
                for (int x = 0; x < image_.width(); ++x) {
                    if (now[x] == was[x]) continue;
                    auto it = cache.find(now[x]);
                    if (it == cache.end())
                        it = cache
                                 .emplace(now[x],
                                          NearestPaletteIndex(
                                              palette, RGB(qRed(now[x]), qGreen(now[x]), qBlue(now[x]))))
                                 .first;
                    b.SetPixelIndex(x, y, it->second);
                }
            }
        }
        if (active() && canvas_.OnChange) canvas_.OnChange();
    }

    bool active() const { return painter_ != nullptr || canvas_.bitmap_ != nullptr; }
    QPainter* painter() const { return painter_; }
    // The pixels when the surface is an image that can be read (a bitmap, an image device).
    QImage* image() {
        if (!image_.isNull()) return &image_;
        return nullptr;
    }

private:
    TCanvas& canvas_;
    QPainter* painter_ = nullptr;
    std::optional<QPainter> owned_;
    QImage image_;
    QImage before_;
    bool paletted_ = false;
    bool restore_ = false;
};
