// bitmap_graphic.cpp — the shared part of the bitmap-holding picture classes.
#include "formats/raster/bitmap_graphic.h"

#include "platform/vcl/graphics/canvas.h"

namespace formats {

// Holds a picture as one owned bitmap that is created on demand. Assign and LoadDecoded finish a
// separate bitmap before they swap it in, so an exception on the way leaves the held picture as it
// was. Changed() follows once the new state is in place.
TOLVARO_DEFINE_ABSTRACT_GRAPHIC_CLASS(TBitmapHoldingGraphic, TGraphic)

TBitmap& TBitmapHoldingGraphic::EnsureBitmap() {
    if (!bitmap_) {
        bitmap_ = std::make_unique<TBitmap>();
        bitmap_->SetPixelFormat(pf24bit);
    }
    return *bitmap_;
}

void TBitmapHoldingGraphic::Assign(const TGraphic* source) {
    const TBitmap* from = nullptr;
    // ClassType() is the class of this very object, so a source of a sibling format fails the test
    // and ends in TGraphic::Assign.
    if (source && source->ClassType()->InheritsFrom(ClassType())) {
        if (source == this) return;
        from = static_cast<const TBitmapHoldingGraphic*>(source)->bitmap_.get();
        if (!from) {
            bitmap_.reset();
            Changed();
            return;
        }
    } else if (const auto* bmp = dynamic_cast<const TBitmap*>(source)) {
        from = bmp;
    } else {
        TGraphic::Assign(source);
        return;
    }
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(from);
    bitmap_ = std::move(copy);
    Changed();
}

void TBitmapHoldingGraphic::SetWidth(int width) {
    EnsureBitmap().SetWidth(width);
    Changed();
}

void TBitmapHoldingGraphic::SetHeight(int height) {
    EnsureBitmap().SetHeight(height);
    Changed();
}

void TBitmapHoldingGraphic::LoadDecoded(const std::function<bool(TBitmap&)>& decode,
                                        const char* failureText) {
    auto decoded = std::make_unique<TBitmap>();
    bool read = false;
    try {
        decoded->SetPixelFormat(pf24bit);
        decoded->SetSize(1, 1);
        decoded->SetPixelColor(0, 0, clGray);
        read = decode(*decoded);
    } catch (const std::exception&) {
        read = false;
    }
    // Reached both when the decoder answers false and when it raises a std::exception, whose own
    // text is dropped in favour of `failureText`.
    if (!read) throw EInvalidGraphic(failureText);
    bitmap_ = std::move(decoded);
    Changed();
}

void TBitmapHoldingGraphic::Draw(TCanvas& canvas, const TRect& rect) {
    if (bitmap_ && !bitmap_->Empty()) canvas.StretchDraw(rect, bitmap_.get());
}

}  // namespace formats
