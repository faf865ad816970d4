// imglist.h — TImageList: a list of equally sized images (with transparency) that
// buttons, menus and owner-drawn lists draw by index.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QImage>

#include "platform/vcl/forms/controls.h"

class TBitmap;
class QIcon;
class QPixmap;

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    // Tells every listener that the list goes.
    ~TImageList() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changing the size empties the list, as in the class library.
    void SetWidth(int w);
    void SetHeight(int h);
    void SetSize(int w, int h);
    int Count() const { return static_cast<int>(images_.size()); }

    // Adds the bitmap cut into Width-wide pieces (a strip adds several images); the
    // mask (may be null) marks transparent pixels white. Returns the first new index,
    // -1 for an empty bitmap.
    int Add(const TBitmap* image, const TBitmap* mask = nullptr);
    // The same with every pixel of `maskColor` transparent (clDefault: the colour of
    // each piece's bottom-left pixel).
    int AddMasked(const TBitmap* image, TColor maskColor);
    int AddImage(const QImage& image);
    void Replace(int index, const TBitmap* image, const TBitmap* mask = nullptr);
    void Delete(int index);
    void Clear() { images_.clear(); }
    void Move(int from, int to);

    // Paints image `index` with its top-left at (x, y); disabled images are greyed.
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;
    // Copies image `index` into `bitmap` (Width x Height, 24-bit, BkColor behind it,
    // clFuchsia when BkColor is clNone).
    void GetBitmap(int index, TBitmap* bitmap) const;

    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor c) { bkColor_ = c; }
    TColor BlendColor() const { return blendColor_; }
    void SetBlendColor(TColor c) { blendColor_ = c; }
    bool Masked() const { return masked_; }
    void SetMasked(bool v) { masked_ = v; }

    // Qt boundary: the image as it is stored (ARGB), and greyed for disabled buttons.
    const QImage& Image(int index) const;
    QImage DisabledImage(int index) const;
    QIcon Icon(int index) const;

    TNotifyEvent OnChange;

    // The change links of the class library: every listener hears of each change (destroyed
    // false) and of the list's destruction (destroyed true, once, after which it is dropped).
    using TImageListListener = std::function<void(TImageList* list, bool destroyed)>;
    int AddListener(TImageListListener listener);
    void RemoveListener(int id);

private:
    void Changed();
    std::vector<std::pair<int, TImageListListener>> listeners_;
    int nextListener_ = 1;
    QImage Piece(const QImage& source, int x) const;
    int width_ = 16;
    int height_ = 16;
    TColor bkColor_ = clNone;
    TColor blendColor_ = clNone;
    bool masked_ = true;
    std::vector<QImage> images_;
};

// A bitmap's pixels as ARGB with `transparent` (an RGB colour, or clNone) made clear.
QImage TransparentImage(const TBitmap& bitmap, TColor transparent);
// The greyed look of a disabled glyph.
QImage DisabledLook(const QImage& image);
