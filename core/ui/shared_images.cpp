// shared_images.cpp — the shared glyph set, tool-bar lists and marble texture.
#include "core/ui/shared_images.h"

#include <QImage>
#include <cmath>

#include "core/base/bitmap_helpers.h"
#include "core/desktop/form_helpers.h"
#include "core/ui/button_glyphs.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/forms/imglist.h"
#include "platform/vcl/graphics/bitmap.h"

namespace core {

// Fills the shared image lists and computes the marble background when the form is constructed.
// The glyph list comes first, because the disabled list is derived from it; one marble texture
// goes into three hidden images. The constructor does not set this pointer, so whoever creates the
// form has to.
TFZarnellU4* FZarnellU4 = nullptr;

namespace {

// A soft grey marble: smooth value noise from a fixed seed, so every run looks the same.
QImage MarbleTexture() {
    constexpr int w = 73, h = 65;
    QImage image(w, h, QImage::Format_RGB32);
    // Unsigned arithmetic wraps by definition, so a grid point gives the same value from 0 to 1 on
    // every run.
    auto hash = [](int x, int y) {
        std::uint32_t v =
            static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
        v = (v ^ (v >> 13)) * 1274126177u;
        return static_cast<double>((v ^ (v >> 16)) & 0xFFFF) / 65535.0;
    };
    // Blends the values of the four grid points around the position, so neighbouring pixels change
    // smoothly.
    auto noise = [&](double x, double y) {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        const double a = hash(x0, y0), b = hash(x0 + 1, y0), c = hash(x0, y0 + 1), d = hash(x0 + 1, y0 + 1);
        const double top = a + (b - a) * fx, bottom = c + (d - c) * fx;
        return top + (bottom - top) * fy;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The weights add up to 1, so n stays within 0 to 1; so does vein, which puts g
            // between 190 and 230.
            const double n = noise(x / 9.0, y / 9.0) * 0.6 + noise(x / 4.0, y / 4.0) * 0.4;
            const double vein = 0.5 + 0.5 * std::sin((x + y) / 7.0 + n * 6.0);
            const int g = 190 + static_cast<int>(40 * vein);
            image.setPixel(x, y, qRgb(g, g, std::min(255, g + 8)));
        }
    return image;
}

TImage* HiddenMarble(TForm* form, const char* name, const QImage& texture) {
    auto* image = NewControl<TImage>(form, form, name, 0, 0, 73, 65);
    image->SetVisible(false);
    image->Picture().Bitmap().fromQImage(texture);
    return image;
}

}  // namespace

TFZarnellU4::TFZarnellU4(TComponent* AOwner) : TForm(AOwner) {
    SetName("FZarnellU4");
    SetCaption("FZarnellU4");
    SetColor(clWindow);

    ImageList1 = new TImageList(this);  // owned by the form
    ImageList1->SetSize(kButtonGlyphSize, kButtonGlyphSize);
    // The position in the list is the index that layouts use, so the glyphs are added in order and
    // none may be skipped.
    for (int i = 0; i < kButtonGlyphCount; ++i) ImageList1->AddImage(ButtonGlyph(i));
    ImageListDisabled = new TImageList(this);
    MakeDisabledImageList(*ImageList1, *ImageListDisabled);
    // The two tool-bar lists get a size and colours here but no images.
    ImageListNormal = new TImageList(this);
    ImageListNormal->SetSize(24, 24);
    ImageListNormal->SetBkColor(clRed);
    ImageListHot = new TImageList(this);
    ImageListHot->SetSize(24, 24);
    ImageListHot->SetBlendColor(clRed);
    ImageListHot->SetBkColor(clTeal);

    const QImage marble = MarbleTexture();
    ImageMarble = HiddenMarble(this, "ImageMarble", marble);
    MarbleColorized = HiddenMarble(this, "MarbleColorized", marble);
    ImageMarbleOrig = HiddenMarble(this, "ImageMarbleOrig", marble);
}

}  // namespace core
