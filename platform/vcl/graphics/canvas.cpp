// canvas.cpp — TCanvas: drawing surfaces (a bitmap's own bytes, a painter, a device),
// exact fills, frames, lines and raster copies, shapes and text through QPainter.
#include "platform/vcl/graphics/canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas_surface.h"

namespace {

// The system's ternary raster operation on 24-bit colours: bit i of the code is the
// result for pattern/source/destination bits (i & 4, i & 2, i & 1).
std::uint32_t Rop3(TCopyMode rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    const unsigned code = (rop >> 16) & 0xFF;
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (((code >> i) & 1) == 0) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

// TColor ($00BBGGRR) <-> 0xRRGGBB for the raster arithmetic (any consistent order works).
inline std::uint32_t Packed(TColor c) {
    return static_cast<std::uint32_t>(c) & 0xFFFFFF;
}

// The part of a painter's logical coordinates that can reach its device: the device's rectangle
// through the inverse of the painter's transform, within its clip. Anything outside it is never
// drawn, so drawing code walks only this much of a shape whatever coordinates it was given.
QRect VisibleArea(const QPainter& p) {
    const QPaintDevice* dev = p.device();
    if (!dev) return {};
    QRect area(0, 0, dev->width(), dev->height());
    bool invertible = false;
    const QTransform back = p.combinedTransform().inverted(&invertible);
    if (!invertible) return {};
    area = back.mapRect(area).adjusted(-1, -1, 1, 1);
    if (p.hasClipping()) area &= p.clipBoundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    return area;
}

// The pixels of a line from (x1, y1) towards (x2, y2), the end pixel left out, stepping
// along the major axis as the system's line drawing does; only those inside `visible` are
// produced, and only the steps whose major-axis position lies inside it are walked, so a line
// with far-away ends costs no more than one across the visible area. The arithmetic is 64-bit:
// the ends may be any int.
std::vector<QPoint> LinePixels(int x1, int y1, int x2, int y2, const QRect& visible) {
    std::vector<QPoint> pts;
    if (visible.isEmpty()) return pts;
    const std::int64_t dx = std::abs(std::int64_t(x2) - x1), dy = std::abs(std::int64_t(y2) - y1);
    const std::int64_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const std::int64_t n = std::max(dx, dy);
    const bool xMajor = dx >= dy;
    // The steps i in [0, n) whose major-axis position start + step * i lies in [lo, hi].
    const std::int64_t start = xMajor ? x1 : y1, step = xMajor ? sx : sy;
    const std::int64_t lo = xMajor ? visible.left() : visible.top();
    const std::int64_t hi = xMajor ? visible.right() : visible.bottom();
    std::int64_t first = step > 0 ? lo - start : start - hi;
    std::int64_t last = step > 0 ? hi - start : start - lo;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, n - 1);
    if (first > last) return pts;
    pts.reserve(static_cast<std::size_t>(last - first + 1));
    // The minor-axis offset of step i, rounded to the nearest pixel, halves toward the start. The
    // product 2 * i * delta reaches 2^65 for ends at both limits of int: it is taken in 128 bits.
    const auto minorOffset = [](std::int64_t i, std::int64_t major, std::int64_t minor) {
        return static_cast<std::int64_t>((__int128(2) * i * minor + major - 1) / (__int128(2) * major));
    };
    for (std::int64_t i = first; i <= last; ++i) {
        std::int64_t x, y;
        if (xMajor) {
            x = x1 + sx * i;
            y = y1 + sy * minorOffset(i, dx, dy);
        } else {
            x = x1 + sx * minorOffset(i, dy, dx);
            y = y1 + sy * i;
        }
        if (x < visible.left() || x > visible.right() || y < visible.top() || y > visible.bottom()) continue;
        pts.emplace_back(static_cast<int>(x), static_cast<int>(y));
    }
    return pts;
}

Qt::PenStyle QtPenStyle(TPenStyle s) {
    switch (s) {
        case psDash:
            return Qt::DashLine;
        case psDot:
            return Qt::DotLine;
        case psDashDot:
            return Qt::DashDotLine;
        case psDashDotDot:
            return Qt::DashDotDotLine;
        case psClear:
            return Qt::NoPen;
        default:
            return Qt::SolidLine;
    }
}

QBrush QtBrush(const TBrush& b) {
    Qt::BrushStyle pattern = Qt::SolidPattern;
    switch (b.Style()) {
        case bsClear:
            return QBrush(Qt::NoBrush);
        case bsHorizontal:
            pattern = Qt::HorPattern;
            break;
        case bsVertical:
            pattern = Qt::VerPattern;
            break;
        case bsFDiagonal:
            pattern = Qt::BDiagPattern;
            break;
        case bsBDiagonal:
            pattern = Qt::FDiagPattern;
            break;
        case bsCross:
            pattern = Qt::CrossPattern;
            break;
        case bsDiagCross:
            pattern = Qt::DiagCrossPattern;
            break;
        default:
            break;
    }
    return QBrush(ToQColor(b.Color()), pattern);
}

QPen QtPen(const TPen& p) {
    if (p.Style() == psClear) return QPen(Qt::NoPen);
    QPen pen(ToQColor(p.Color()));
    pen.setWidth(p.Width() <= 1 ? 0 : p.Width());
    pen.setStyle(QtPenStyle(p.Style()));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Composition mode of a raster operation for a painter surface; nullopt when the painter
// cannot do it.
std::optional<QPainter::CompositionMode> QtRasterOp(TCopyMode rop) {
    switch (rop) {
        case cmSrcCopy:
            return QPainter::CompositionMode_Source;
        case cmSrcAnd:
            return QPainter::RasterOp_SourceAndDestination;
        case cmSrcPaint:
            return QPainter::RasterOp_SourceOrDestination;
        case cmSrcInvert:
            return QPainter::RasterOp_SourceXorDestination;
        case cmNotSrcCopy:
            return QPainter::RasterOp_NotSource;
        case cmSrcErase:
            return QPainter::RasterOp_SourceAndNotDestination;
        case cmNotSrcErase:
            return QPainter::RasterOp_NotSourceAndNotDestination;
        case cmMergePaint:
            return QPainter::RasterOp_NotSourceOrDestination;
        case cmDstInvert:
            return QPainter::RasterOp_NotDestination;
        default:
            return std::nullopt;
    }
}

// Source coordinate for destination offset i (0-based) of a run of `dst` pixels
// sampling `src` pixels: the source pixel under the destination pixel's centre.
inline int SampleIndex(int i, int src, int dst) {
    return static_cast<int>(((2 * static_cast<std::int64_t>(i) + 1) * src) /
                            (2 * static_cast<std::int64_t>(dst)));
}

}  // namespace

// ---------------------------------------------------------------------------

TCanvas::TCanvas() = default;

TCanvas::TCanvas(TBitmap& bitmap) : bitmap_(&bitmap) {}

TCanvas::TCanvas(QPainter* painter) : painter_(painter) {}

TCanvas::~TCanvas() = default;

void TCanvas::AttachPainter(QPainter* painter) {
    Detach();
    painter_ = painter;
}

void TCanvas::AttachDevice(QPaintDevice* device) {
    Detach();
    device_ = device;
}

void TCanvas::Detach() {
    if (bitmap_ != nullptr) return;  // a bitmap's canvas stays with its bitmap
    painter_ = nullptr;
    device_ = nullptr;
}

bool TCanvas::HandleAllocated() const {
    return bitmap_ != nullptr || painter_ != nullptr || device_ != nullptr;
}

TRect TCanvas::ClipRect() const {
    TRect whole;
    if (bitmap_ != nullptr)
        whole = Rect(0, 0, bitmap_->Width(), bitmap_->Height());
    else if (device_ != nullptr)
        whole = Rect(0, 0, device_->width(), device_->height());
    else if (painter_ != nullptr && painter_->device() != nullptr)
        whole = Rect(0, 0, painter_->device()->width(), painter_->device()->height());
    if (!clipSet_) return whole;
    TRect r;
    IntersectRect(r, whole, clip_);
    return r;
}

void TCanvas::SetClipRect(const TRect& r) {
    clip_ = r;
    clipSet_ = true;
}

void TCanvas::ResetClip() {
    clipSet_ = false;
}

// ---------------------------------------------------------------------------
// Shapes

void TCanvas::FillRect(const TRect& r) {
    CanvasSurface s(*this);
    if (!s.painter() || brush_.Style() == bsClear || r.IsEmpty()) return;
    s.painter()->fillRect(ToQRect(r), QtBrush(brush_));
}

void TCanvas::FrameRect(const TRect& r) {
    CanvasSurface s(*this);
    if (!s.painter() || r.IsEmpty()) return;
    QPainter& p = *s.painter();
    const QColor c = ToQColor(brush_.Color());
    p.fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    p.fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TCanvas::DrawFocusRect(const TRect& r) {
    // A bitmap's pixels are inverted directly; other surfaces through the painter's XOR.
    CanvasSurface s(*this, bitmap_ == nullptr);
    if (!s.active() || r.IsEmpty()) return;
    // Every other pixel of the frame, going round from the top-left corner, inverted.
    std::vector<QPoint> ring;
    for (int x = r.Left; x < r.Right; ++x) ring.emplace_back(x, r.Top);
    for (int y = r.Top + 1; y < r.Bottom; ++y) ring.emplace_back(r.Right - 1, y);
    if (r.Height() > 1)
        for (int x = r.Right - 2; x >= r.Left; --x) ring.emplace_back(x, r.Bottom - 1);
    if (r.Width() > 1)
        for (int y = r.Bottom - 2; y > r.Top; --y) ring.emplace_back(r.Left, y);
    QPolygon pts;
    for (std::size_t i = 0; i < ring.size(); i += 2) pts << ring[i];
    if (QImage* img = s.image()) {
        for (const QPoint& p : pts) {
            if (!img->rect().contains(p) || (clipSet_ && !clip_.Contains(FromQPoint(p)))) continue;
            const QRgb c = img->pixel(p);
            img->setPixel(p, qRgba(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c), qAlpha(c)));
        }
        return;
    }
    if (!s.painter()) return;
    QPainter& p = *s.painter();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 0));
    p.drawPoints(pts);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    CanvasSurface s(*this);
    if (!s.painter()) return;
    QPainter& p = *s.painter();
    const TRect r = NormalizedRect(Rect(x1, y1, x2, y2));
    if (r.IsEmpty()) return;
    if (pen_.Style() == psClear) {
        // Without a pen the fill covers one pixel less on the right and at the bottom.
        if (brush_.Style() != bsClear)
            p.fillRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), QtBrush(brush_));
        return;
    }
    const int w = std::max(1, pen_.Width());
    if (brush_.Style() != bsClear && r.Width() > 2 * w && r.Height() > 2 * w)
        p.fillRect(QRect(r.Left + w, r.Top + w, r.Width() - 2 * w, r.Height() - 2 * w), QtBrush(brush_));
    if (pen_.Style() == psSolid || pen_.Style() == psInsideFrame) {
        const QColor c = ToQColor(pen_.Color());
        const int tw = std::min(w, r.Width()), th = std::min(w, r.Height());
        p.fillRect(QRect(r.Left, r.Top, r.Width(), th), c);
        p.fillRect(QRect(r.Left, r.Bottom - th, r.Width(), th), c);
        p.fillRect(QRect(r.Left, r.Top, tw, r.Height()), c);
        p.fillRect(QRect(r.Right - tw, r.Top, tw, r.Height()), c);
    } else {
        p.setPen(QtPen(pen_));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    }
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    CanvasSurface s(*this);
    if (!s.painter()) return;
    const TRect r = NormalizedRect(Rect(x1, y1, x2, y2));
    if (r.IsEmpty()) return;
    QPainter& p = *s.painter();
    p.setPen(QtPen(pen_));
    p.setBrush(QtBrush(brush_));
    p.drawRoundedRect(QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1), cornerWidth / 2.0,
                      cornerHeight / 2.0);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    CanvasSurface s(*this);
    if (!s.painter()) return;
    const TRect r = NormalizedRect(Rect(x1, y1, x2, y2));
    if (r.IsEmpty()) return;
    QPainter& p = *s.painter();
    p.setPen(QtPen(pen_));
    p.setBrush(QtBrush(brush_));
    p.drawEllipse(QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
}

void TCanvas::Polygon(const TPoint* points, int count) {
    CanvasSurface s(*this);
    if (!s.painter() || points == nullptr || count < 2) return;
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << ToQPoint(points[i]);
    QPainter& p = *s.painter();
    p.setPen(QtPen(pen_));
    p.setBrush(QtBrush(brush_));
    p.drawPolygon(poly, Qt::OddEvenFill);
}

void TCanvas::Polyline(const TPoint* points, int count) {
    CanvasSurface s(*this);
    if (!s.painter() || points == nullptr || count < 2) return;
    QPainter& p = *s.painter();
    if (pen_.Style() == psClear) return;
    if (pen_.Width() <= 1 && pen_.Style() == psSolid) {
        QPolygon pts;
        const QRect visible = VisibleArea(p);
        for (int i = 1; i < count; ++i)
            for (const QPoint& q :
                 LinePixels(points[i - 1].X, points[i - 1].Y, points[i].X, points[i].Y, visible))
                pts << q;
        p.setPen(QPen(ToQColor(pen_.Color()), 0));
        p.drawPoints(pts);
    } else {
        QPolygon poly;
        for (int i = 0; i < count; ++i) poly << ToQPoint(points[i]);
        p.setPen(QtPen(pen_));
        p.drawPolyline(poly);
    }
    penPos_ = points[count - 1];
}

void TCanvas::MoveTo(int x, int y) {
    penPos_ = TPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
    const TPoint pts[2] = {penPos_, TPoint(x, y)};
    Polyline(pts, 2);
    penPos_ = TPoint(x, y);
}

TColor TCanvas::Pixels(int x, int y) const {
    if (bitmap_ != nullptr) return bitmap_->PixelColor(x, y);
    const QPaintDevice* dev = device_ ? device_ : (painter_ ? painter_->device() : nullptr);
    if (dev != nullptr && dev->devType() == QInternal::Image) {
        const auto* img = static_cast<const QImage*>(dev);
        if (!img->rect().contains(x, y)) return clNone;
        return FromQColor(img->pixelColor(x, y));
    }
    return clNone;
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    if (clipSet_ && !clip_.Contains(TPoint(x, y))) return;
    if (bitmap_ != nullptr) {
        if (x < 0 || y < 0 || x >= bitmap_->Width() || y >= bitmap_->Height()) return;
        bitmap_->SetPixelColor(x, y, color);
        if (OnChange) OnChange();
        return;
    }
    CanvasSurface s(*this);
    if (s.painter()) s.painter()->fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

// ---------------------------------------------------------------------------
// Graphics and copies

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    if (graphic == nullptr || graphic->Empty()) return;
    graphic->Draw(*this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
    if (graphic == nullptr || graphic->Empty()) return;
    graphic->Draw(*this, r);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& src) {
    if (source.bitmap_ != nullptr) {
        if (source.bitmap_ == bitmap_) {
            // Copying within one bitmap: read from a snapshot so overlapping areas stay right.
            TBitmap snapshot;
            snapshot.Assign(source.bitmap_);
            StretchBitmap(dest, snapshot, src, copyMode_);
        } else {
            StretchBitmap(dest, *source.bitmap_, src, copyMode_);
        }
        return;
    }
    const QPaintDevice* dev =
        source.device_ ? source.device_ : (source.painter_ ? source.painter_->device() : nullptr);
    if (dev != nullptr && dev->devType() == QInternal::Image) {
        TBitmap copy;
        copy.fromQImage(*static_cast<const QImage*>(dev));
        StretchBitmap(dest, copy, src, copyMode_);
    }
    // Other surfaces (a widget on screen) cannot be read back: nothing is copied.
}

void TCanvas::StretchBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& src, TCopyMode rop,
                            bool transparent, TColor transparentColor) {
    // Sizes from outside (a metafile's record) may be any int: a rectangle wider or taller than an
    // int can count is never drawn, rather than overflowing the arithmetic below.
    const auto span = [](int from, int to) { return std::int64_t(to) - from; };
    const auto fits = [](std::int64_t v) { return v >= -INT_MAX && v <= INT_MAX; };
    if (!fits(span(dest.Left, dest.Right)) || !fits(span(dest.Top, dest.Bottom)) ||
        !fits(span(src.Left, src.Right)) || !fits(span(src.Top, src.Bottom)))
        return;
    const int dw = dest.Width(), dh = dest.Height();
    const int sw = src.Width(), sh = src.Height();
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    // A negative destination (or source) size mirrors the copy.
    const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    const TRect d = NormalizedRect(dest), sr = NormalizedRect(src);
    const int adw = d.Width(), adh = d.Height(), asw = sr.Width(), ash = sr.Height();
    const TColor key = transparent ? ColorToRGB(transparentColor) : clNone;
    const std::uint32_t pattern = Packed(ColorToRGB(brush_.Color()));
    const bool stretched = adw != asw || adh != ash;

    if (stretchMode_ == HALFTONE && stretched && !transparent && rop == cmSrcCopy) {
        QImage img = bitmap.toQImage().copy(ToQRect(sr)).mirrored(mirrorX, mirrorY);
        CanvasSurface s(*this);
        if (!s.painter()) return;
        s.painter()->setRenderHint(QPainter::SmoothPixmapTransform, true);
        s.painter()->drawImage(ToQRect(d), img);
        return;
    }

    // The part of the destination that can show: only its columns and rows are sampled, so the
    // tables stay the size of the surface whatever size the destination claims.
    TRect vis;
    if (bitmap_ != nullptr) {
        TRect area = Rect(0, 0, bitmap_->Width(), bitmap_->Height());
        if (clipSet_) IntersectRect(area, area, clip_);
        if (!IntersectRect(vis, area, d)) return;
    } else {
        CanvasSurface probe(*this);
        if (!probe.painter()) return;
        const QRect v = VisibleArea(*probe.painter());
        if (!IntersectRect(vis, Rect(v.left(), v.top(), v.right() + 1, v.bottom() + 1), d)) return;
    }
    // Column and row of the source for each visible destination column and row (-1: outside the
    // source); index 0 is vis.Left (vis.Top).
    std::vector<int> cols(static_cast<std::size_t>(vis.Width())),
        rows(static_cast<std::size_t>(vis.Height()));
    for (int x = vis.Left; x < vis.Right; ++x) {
        const int i = x - d.Left;
        const int sx = sr.Left + SampleIndex(mirrorX ? adw - 1 - i : i, asw, adw);
        cols[x - vis.Left] = (sx >= 0 && sx < bitmap.Width()) ? sx : -1;
    }
    for (int y = vis.Top; y < vis.Bottom; ++y) {
        const int j = y - d.Top;
        const int sy = sr.Top + SampleIndex(mirrorY ? adh - 1 - j : j, ash, adh);
        rows[y - vis.Top] = (sy >= 0 && sy < bitmap.Height()) ? sy : -1;
    }

    if (bitmap_ != nullptr) {
        // Straight into the bitmap's bytes.
        TBitmap& target = *bitmap_;
        const TRect todo = vis;
        const TPixelFormat tf = target.PixelFormat(), sf = bitmap.PixelFormat();
        const bool fast = rop == cmSrcCopy && !transparent && (tf == pf24bit || tf == pf32bit) &&
                          (sf == pf24bit || sf == pf32bit);
        const TPalette targetPalette = target.Palette();
        std::unordered_map<TColor, int> nearest;
        // An unstretched, unmirrored copy between bitmaps of one depth moves whole runs of
        // bytes (the pixels the loop below would copy one by one).
        const bool runs = fast && tf == sf && !stretched && !mirrorX;
        const int shift = d.Left - sr.Left;  // destination column of source column 0
        const int runLeft = std::max(todo.Left, shift),
                  runRight = std::min(todo.Right, shift + bitmap.Width());
        for (int y = todo.Top; y < todo.Bottom; ++y) {
            const int sy = rows[y - vis.Top];
            if (sy < 0) continue;
            std::uint8_t* drow = target.ScanLine(y);
            const std::uint8_t* srow = bitmap.ScanLine(sy);
            if (runs) {
                const int pixel = tf == pf24bit ? 3 : 4;
                if (runRight > runLeft)
                    std::memcpy(drow + static_cast<std::size_t>(pixel) * runLeft,
                                srow + static_cast<std::size_t>(pixel) * (runLeft - shift),
                                static_cast<std::size_t>(pixel) * (runRight - runLeft));
                continue;
            }
            for (int x = todo.Left; x < todo.Right; ++x) {
                const int sx = cols[x - vis.Left];
                if (sx < 0) continue;
                if (fast) {
                    const int sb = sf == pf24bit ? 3 : 4, db = tf == pf24bit ? 3 : 4;
                    drow[db * x] = srow[sb * sx];
                    drow[db * x + 1] = srow[sb * sx + 1];
                    drow[db * x + 2] = srow[sb * sx + 2];
                    if (db == 4) drow[db * x + 3] = sb == 4 ? srow[sb * sx + 3] : 0;
                    continue;
                }
                const TColor sc = bitmap.PixelColor(sx, sy);
                if (transparent && sc == key) continue;
                TColor out = sc;
                if (rop != cmSrcCopy)
                    out =
                        static_cast<TColor>(Rop3(rop, pattern, Packed(sc), Packed(target.PixelColor(x, y))));
                if (!targetPalette.empty()) {
                    auto it = nearest.find(out);
                    if (it == nearest.end())
                        it = nearest.emplace(out, NearestPaletteIndex(targetPalette, out)).first;
                    target.SetPixelIndex(x, y, it->second);
                } else {
                    target.SetPixelColor(x, y, out);
                }
            }
        }
        if (OnChange) OnChange();
        return;
    }

    // A painter surface: the sampled block as an image, composed by the raster operation. A
    // plain copy that covers the whole block is an opaque image, which the painter blits row by
    // row; a block with holes, or one composed by another operation, carries alpha and is
    // blended.
    const int bw = vis.Width(), bh = vis.Height();
    const bool opaque = rop == cmSrcCopy && !transparent &&
                        std::find(cols.begin(), cols.end(), -1) == cols.end() &&
                        std::find(rows.begin(), rows.end(), -1) == rows.end();
    QImage block(bw, bh, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (!opaque) block.fill(Qt::transparent);
    for (int j = 0; j < bh; ++j) {
        if (rows[j] < 0) continue;
        auto* line = reinterpret_cast<QRgb*>(block.scanLine(j));
        const TPixelFormat sf = bitmap.PixelFormat();
        if ((sf == pf24bit || sf == pf32bit) && !transparent) {
            // The common case of showing a photo: straight from the rows.
            const std::uint8_t* srow = bitmap.ScanLine(rows[j]);
            const int sb = sf == pf24bit ? 3 : 4;
            if (opaque && !stretched && !mirrorX) {
                // Unscaled: the columns follow one another from the first.
                const std::uint8_t* px = srow + std::size_t(sb) * std::size_t(cols[0]);
                for (int i = 0; i < bw; ++i, px += sb)
                    line[i] = 0xFF000000u | px[2] << 16 | px[1] << 8 | px[0];
                continue;
            }
            for (int i = 0; i < bw; ++i) {
                if (cols[i] < 0) continue;
                const std::uint8_t* px = srow + sb * cols[i];
                line[i] = qRgb(px[2], px[1], px[0]);
            }
            continue;
        }
        for (int i = 0; i < bw; ++i) {
            if (cols[i] < 0) continue;
            const TColor c = bitmap.PixelColor(cols[i], rows[j]);
            if (transparent && c == key) continue;
            line[i] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    CanvasSurface s(*this);
    if (!s.painter()) return;
    QPainter& p = *s.painter();
    if (rop == cmBlackness || rop == cmWhiteness) {
        p.fillRect(ToQRect(d), rop == cmBlackness ? Qt::black : Qt::white);
        return;
    }
    if (rop == cmSrcCopy || transparent) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else if (auto mode = QtRasterOp(rop)) {
        p.setCompositionMode(*mode);
    }
    p.drawImage(vis.Left, vis.Top, block);
}

void TCanvas::DrawImage(const TRect& dest, const QImage& image) {
    if (image.isNull() || dest.Width() == 0 || dest.Height() == 0) return;
    const TRect d = NormalizedRect(dest);
    const bool mirrorX = dest.Width() < 0, mirrorY = dest.Height() < 0;
    QImage src = image.convertToFormat(QImage::Format_ARGB32);
    QImage scaled;
    if (stretchMode_ == HALFTONE) {
        scaled = src.scaled(d.Width(), d.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .mirrored(mirrorX, mirrorY);
    } else {
        scaled = QImage(d.Width(), d.Height(), QImage::Format_ARGB32);
        for (int j = 0; j < d.Height(); ++j) {
            const int sy = SampleIndex(mirrorY ? d.Height() - 1 - j : j, src.height(), d.Height());
            const auto* sl = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
            auto* dl = reinterpret_cast<QRgb*>(scaled.scanLine(j));
            for (int i = 0; i < d.Width(); ++i)
                dl[i] = sl[SampleIndex(mirrorX ? d.Width() - 1 - i : i, src.width(), d.Width())];
        }
    }
    CanvasSurface s(*this);
    if (!s.painter()) return;
    s.painter()->setCompositionMode(QPainter::CompositionMode_SourceOver);
    s.painter()->drawImage(d.Left, d.Top, scaled);
}

// ---------------------------------------------------------------------------
// Text

void TCanvas::TextOut(int x, int y, const std::string& text) {
    const QString t = QString::fromStdString(text);
    const QFont f = font_.ToQFont();
    const QFontMetrics fm(f);
    const int w = fm.horizontalAdvance(t);
    {
        CanvasSurface s(*this);
        if (s.painter()) {
            QPainter& p = *s.painter();
            if (brush_.Style() != bsClear && bkMode_ == OPAQUE)
                p.fillRect(QRect(x, y, w, fm.height()), ToQColor(brush_.Color()));
            p.setFont(f);
            p.setPen(ToQColor(font_.Color()));
            p.drawText(x, y + fm.ascent(), t);
        }
    }
    penPos_ = TPoint(x + w, y);
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
    const QString t = QString::fromStdString(text);
    const QFont f = font_.ToQFont();
    const QFontMetrics fm(f);
    CanvasSurface s(*this);
    if (!s.painter()) return;
    QPainter& p = *s.painter();
    p.setClipRect(ToQRect(r), Qt::IntersectClip);
    if (brush_.Style() != bsClear && bkMode_ == OPAQUE) p.fillRect(ToQRect(r), ToQColor(brush_.Color()));
    p.setFont(f);
    p.setPen(ToQColor(font_.Color()));
    p.drawText(x, y + fm.ascent(), t);
}

int TCanvas::TextWidth(const std::string& text) const {
    return TextExtent(text).cx;
}

int TCanvas::TextHeight(const std::string& text) const {
    return TextExtent(text).cy;
}

TSize TCanvas::TextExtent(const std::string& text) const {
    const QFontMetrics fm(font_.ToQFont());
    return TSize(fm.horizontalAdvance(QString::fromStdString(text)), fm.height());
}

// ---------------------------------------------------------------------------

void BitBlt(TCanvas& dest, TCanvas& source, const TBlitRequest& request) {
    const TRect& d = request.dest;
    StretchBlt(dest, source,
               {.dest = d,
                .source = Bounds(request.source.Left, request.source.Top, d.Right - d.Left, d.Bottom - d.Top),
                .rop = request.rop});
}

void StretchBlt(TCanvas& dest, TCanvas& source, const TBlitRequest& request) {
    const TCopyMode old = dest.CopyMode();
    dest.SetCopyMode(request.rop);
    dest.CopyRect(request.dest, source, request.source);
    dest.SetCopyMode(old);
}
