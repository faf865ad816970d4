// gif_graphic.h — TGIFGraphic, the picture class registered for ".gif": loads the first
// image of a file and saves a single-image GIF87a after reducing the picture to the chosen
// number of colours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/raster/bitmap_graphic.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace formats {

// Colour-count codes (2, 4, 8, 8 standard, 16, 16 standard, 32, 64, 128, 236, 256).
inline constexpr std::int32_t gcColors2 = 1;
inline constexpr std::int32_t gcColors256 = 11;

class TGIFGraphic : public TBitmapHoldingGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TGIFGraphic)

    TGIFGraphic();
    ~TGIFGraphic() override;

    // A TGIFGraphic source: a copy of its bitmap (an empty source empties this one) and of
    // its colour settings. A plain TBitmap is not taken here (TGraphic::Assign decides).
    void Assign(const TGraphic* source) override;

    // The first image composed on the logical screen, 8 bits per pixel. A missing file, a
    // file that is no GIF or a decode that raised: EInvalidGraphic "Cannot load a GIF File",
    // and the picture stays as it was.
    void LoadFromFile(const std::string& fileName) override;
    void LoadFromStream(TStream& stream) override;
    // Nothing without a picture. Failures raise EInvalidGraphic "Cannot save a GIF File".
    void SaveToFile(const std::string& fileName) override;
    void SaveToStream(TStream& stream) override;
    void LoadFromClipboardFormat(TClipboardFormat format, const TBitmap& data,
                                 const TPalette& palette) override;
    void SaveToClipboardFormat(TClipboardFormat& format, TBitmap& data, TPalette& palette) override;

    static void ColorCountToCode(std::int32_t colourCount, bool standardPalette, std::int32_t& code);
    // The colour count of the graphic's code (1 for an invalid code).
    std::int32_t CodeToColorCount(bool& mode236, bool& standardPalette) const;
    // Reduces the bitmap to the code's colours (8 bits per pixel). An invalid code raises
    // EInvalidGraphic "Specify Number of colors gcColors2..gcColors256 for a TGIFGraphic";
    // a reduction that fails leaves the picture as it was.
    void ReduceColors(std::int32_t code, bool dither, std::int32_t levelScale);

    bool Dither = true;
    std::int32_t ColourCode = gcColors256;
    std::int32_t LevelScale = 128;

private:
    void SaveGif(TStream& stream);
};

// The picture classes of this library, for the loader's RegisterPictureFormats.
std::vector<TGraphicClass> GifPictureClasses();

}  // namespace formats
