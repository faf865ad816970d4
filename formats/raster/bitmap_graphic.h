// bitmap_graphic.h — the base of the picture classes that hold their picture as one bitmap
// (GIF, PCX, PIC, TGA): size, palette, drawing and copying are kept here once.
#pragma once

#include <functional>
#include <memory>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace formats {

class TBitmapHoldingGraphic : public TGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TBitmapHoldingGraphic)

    // A source of this class (or one derived from it), or a TBitmap, is copied exactly; an
    // empty source empties this one. Other sources go to TGraphic::Assign.
    void Assign(const TGraphic* source) override;

    bool Empty() const override { return bitmap_ == nullptr; }
    int Width() const override { return bitmap_ ? bitmap_->Width() : 0; }
    int Height() const override { return bitmap_ ? bitmap_->Height() : 0; }
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    TPalette Palette() const override { return bitmap_ ? bitmap_->Palette() : TPalette{}; }

    // The held picture, or nullptr.
    TBitmap* Bitmap() const { return bitmap_.get(); }
    // The held picture, made empty and 24-bit on first use.
    TBitmap& EnsureBitmap();

protected:
    void Draw(TCanvas& canvas, const TRect& rect) override;
    // Decodes into a fresh 24-bit bitmap (1 x 1 grey until the decoder fills it) that replaces
    // the held one only when `decode` answers true; otherwise (also when it raises) raises
    // EInvalidGraphic(failureText) and the picture stays as it was.
    void LoadDecoded(const std::function<bool(TBitmap&)>& decode, const char* failureText);

    std::unique_ptr<TBitmap> bitmap_;
};

}  // namespace formats
