// imglist.cpp — images cut, masked, stored as ARGB and drawn through the canvas.
#include "platform/vcl/forms/imglist.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "platform/vcl/graphics/bitmap.h"

// Keeps equally sized ARGB images and hands them out by index for drawing, as icons or as bitmaps.
// Bitmaps come in through Add or AddMasked, which clear the transparent pixels and cut the strip
// with Piece. The edits made in this code end in Changed, which calls OnChange first and then the
// listeners. Colour keys are compared without their alpha byte, and a match becomes 0, fully
// clear. A new image size empties the list, so the size has to be set before images are added.
QImage TransparentImage(const TBitmap& bitmap, TColor transparent) {
    QImage img = bitmap.toQImage().convertToFormat(QImage::Format_ARGB32);
    if (transparent == clNone) return img;
    const QRgb key = ToQColor(transparent).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
    }
    return img;
}

// Grey runs from 128 for black to 255 for white (128 + 255 / 2), so a disabled glyph is never
// darker than mid grey. Alpha is kept, and fully clear pixels are skipped.
QImage DisabledLook(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int a = qAlpha(row[x]);
            if (a == 0) continue;
            // Light grey, a little darker where the glyph is dark.
            const int g = 128 + qGray(row[x]) / 2;
            row[x] = qRgba(g, g, g, a);
        }
    }
    return out;
}

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

TImageList::~TImageList() {
    // The listeners are moved out first, so a callback that calls RemoveListener does not disturb
    // the loop.
    const auto listeners = std::move(listeners_);
    listeners_.clear();
    for (const auto& [id, listener] : listeners)
        if (listener) listener(this, true);
}

int TImageList::AddListener(TImageListListener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    // The id handed out is the one just stored; the counter then moves on, so a removed listener's
    // id is not given to the next one.
    return nextListener_++;
}

void TImageList::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void TImageList::Changed() {
    if (OnChange) OnChange(this);
    // The loop runs over a copy, so a listener removed during the round is still called in that
    // round.
    const auto listeners = listeners_;  // a listener may remove itself
    for (const auto& [id, listener] : listeners)
        if (listener) listener(this, false);
}

void TImageList::SetWidth(int w) {
    SetSize(w, height_);
}
void TImageList::SetHeight(int h) {
    SetSize(width_, h);
}

void TImageList::SetSize(int w, int h) {
    // A size of at least 1 also keeps the divisions by width_ in AddImage and AddMasked from
    // dividing by zero.
    w = std::max(1, w);
    h = std::max(1, h);
    // Setting the same size again keeps the images and tells nobody.
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    images_.clear();
    Changed();
}

QImage TImageList::Piece(const QImage& source, int x) const {
    QImage piece(width_, height_, QImage::Format_ARGB32);
    piece.fill(Qt::transparent);
    QPainter p(&piece);
    // Source mode copies pixels with their alpha instead of blending them onto the clear
    // background.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // A source smaller than the list's size fills the top-left part and the rest stays clear; rows
    // below height_ are cut off.
    p.drawImage(0, 0, source, x, 0, std::min(width_, source.width() - x), std::min(height_, source.height()));
    return piece;
}

int TImageList::AddImage(const QImage& image) {
    if (image.isNull() || image.width() <= 0) return -1;
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    const int first = Count();
    // With width_ 16, a 40 pixel strip gives two images and its last 8 columns are dropped, while
    // a 10 pixel one still gives one image. The whole strip raises a single change.
    const int pieces = std::max(1, src.width() / width_);
    for (int i = 0; i < pieces; ++i) images_.push_back(Piece(src, i * width_));
    Changed();
    return first;
}

int TImageList::Add(const TBitmap* image, const TBitmap* mask) {
    if (!image || image->Empty()) return -1;
    QImage img = image->toQImage().convertToFormat(QImage::Format_ARGB32);
    if (mask && !mask->Empty()) {
        const QImage m = mask->toQImage().convertToFormat(QImage::Format_RGB32);
        // The mask is applied before the strip is cut, so it has to be laid out like the whole
        // strip. Pixels outside a smaller mask stay as they are.
        for (int y = 0; y < img.height() && y < m.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            auto* mrow = reinterpret_cast<const QRgb*>(m.constScanLine(y));
            for (int x = 0; x < img.width() && x < m.width(); ++x)
                if ((mrow[x] & 0xFFFFFF) == 0xFFFFFF) row[x] = 0;
        }
    }
    return AddImage(img);
}

int TImageList::AddMasked(const TBitmap* image, TColor maskColor) {
    if (!image || image->Empty()) return -1;
    // A given colour, clNone included, holds for the whole strip, so it can be cleared before
    // cutting. With clDefault the key differs from piece to piece, so the cutting is done here.
    if (maskColor != clDefault) return AddImage(TransparentImage(*image, maskColor));
    // Each piece's own bottom-left pixel names its transparent colour.
    const QImage src = image->toQImage().convertToFormat(QImage::Format_ARGB32);
    const int first = Count();
    const int pieces = std::max(1, src.width() / width_);
    for (int i = 0; i < pieces; ++i) {
        QImage piece = Piece(src, i * width_);
        // The key is read from the source's last row at the piece's left edge: with width_ 16, the
        // third piece takes it from x = 32.
        const QRgb key = src.pixel(std::min(src.width() - 1, i * width_), src.height() - 1) & 0xFFFFFF;
        for (int y = 0; y < piece.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(piece.scanLine(y));
            for (int x = 0; x < piece.width(); ++x)
                if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
        }
        images_.push_back(piece);
    }
    Changed();
    return first;
}

void TImageList::Replace(int index, const TBitmap* image, const TBitmap* mask) {
    if (index < 0 || index >= Count()) throw EInvalidOperation("Invalid ImageList index");
    // A scratch list of the same size does the masking and cutting, so Replace follows the rules
    // of Add. It has no listeners, so the one notice comes from this list. Of a strip, the first
    // piece is used; an empty bitmap leaves the old image in place.
    TImageList scratch(nullptr);
    scratch.SetSize(width_, height_);
    if (scratch.Add(image, mask) < 0) return;
    images_[static_cast<std::size_t>(index)] = scratch.images_.front();
    Changed();
}

void TImageList::Delete(int index) {
    if (index < 0 || index >= Count()) throw EInvalidOperation("Invalid ImageList index");
    images_.erase(images_.begin() + index);
    Changed();
}

// The target index counts after the removal: moving 0 to 2 in A, B, C gives B, C, A. That is why
// Count() itself is not a valid target.
void TImageList::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count())
        throw EInvalidOperation("Invalid ImageList index");
    QImage img = images_[static_cast<std::size_t>(from)];
    images_.erase(images_.begin() + from);
    images_.insert(images_.begin() + to, img);
    Changed();
}

// The reference points into the list's storage, so it must not be kept across a change of the
// list.
const QImage& TImageList::Image(int index) const {
    if (index < 0 || index >= Count()) throw EInvalidOperation("Invalid ImageList index");
    return images_[static_cast<std::size_t>(index)];
}

QImage TImageList::DisabledImage(int index) const {
    return DisabledLook(Image(index));
}

// The icon carries its own greyed pixmap for the disabled state. A bad index throws from Image.
QIcon TImageList::Icon(int index) const {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(Image(index)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(DisabledImage(index)), QIcon::Disabled);
    return icon;
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
    // An index outside the list draws nothing, unlike Image, which throws; callers can pass -1 for
    // "no image".
    if (index < 0 || index >= Count()) return;
    canvas.DrawImage(Bounds(x, y, width_, height_), enabled ? Image(index) : DisabledImage(index));
}

void TImageList::GetBitmap(int index, TBitmap* bitmap) const {
    if (!bitmap || index < 0 || index >= Count()) return;
    QImage out(width_, height_, QImage::Format_RGB32);
    out.fill(ToQColor(bkColor_ == clNone ? clFuchsia : bkColor_));
    QPainter p(&out);
    p.drawImage(0, 0, Image(index));
    // The painter is ended before the image is read, so that it no longer holds the image as its
    // paint device.
    p.end();
    bitmap->fromQImage(out);
    bitmap->SetPixelFormat(pf24bit);
}
