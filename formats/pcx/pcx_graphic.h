// pcx_graphic.h — PC Paintbrush (ZSoft PCX) pictures: TPCXGraphics, the codec that reads a
// file into a bitmap and writes a bitmap as one of four kinds of file, and TPCXGraphic, the
// picture class registered for ".pcx".
//
// The codec keeps its palette in the 8-bit scale of the file. Files are
// read through TFastFileIO; every size in the header is checked against the pixel cap and
// against what the file can hold before anything is allocated.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/raster/bitmap_graphic.h"
#include "formats/raster/fast_file.h"
#include "formats/raster/raster_rows.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/graphic.h"

namespace formats {

// Writer kinds.
inline constexpr int kPcxMonochrome = 1;  // 1 bit, 1 plane
inline constexpr int kPcx16Colours = 2;   // 1 bit, 4 planes
inline constexpr int kPcx256Colours = 3;  // 8 bits, 1 plane, palette at the end
inline constexpr int kPcxTrueColour = 4;  // 8 bits, 3 planes (red, green, blue)

inline constexpr std::size_t kPcxHeaderSize = 128;

// The codec. (A plain object: it is never held by a picture or the registry.)
class TPCXGraphics {
public:
    TPCXGraphics() = default;

    // Reads the 128-byte header at the reader's position into the fields below and the
    // 16-colour palette into entries 0..15 (the palette table is zeroed first). On failure
    // `ok` becomes false and `errorText` says why; `ok` is never set to true.
    void ReadHeader(TFastFileIO& reader, bool& ok, std::string& errorText, std::uint16_t& bitsPerPixel);
    // Decodes the file into `target`. False when it could not: `target` is then 1 x 1 at
    // 8 bits per pixel and ErrorText says why.
    bool ReadPCX(const std::string& fileName, TBitmap& target);
    // Writes `bitmap` as a new file of the kind (1..4; kinds 1 to 3 need a paletted bitmap).
    // The file is replaced atomically. Raises EWriteError "Stream write error" when it
    // cannot be written, EInvalidGraphic for a bitmap the kind cannot hold.
    void WritePCX(const std::string& fileName, const TBitmap& bitmap, int kind);

    std::uint16_t Version = 0;
    std::uint16_t Encoding = 0;
    std::uint16_t BitsPerPixel = 0;  // per plane
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::string ErrorText;
    std::uint8_t Planes = 0;
    std::uint16_t BytesPerLine = 0;  // per plane
    PaletteTable Palette{};
};

// The picture class: holds the decoded picture as a bitmap (24-bit when made by sizing).
class TPCXGraphic : public TBitmapHoldingGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TPCXGraphic)

    TPCXGraphic();
    ~TPCXGraphic() override;

    // Only a name ending ".pcx" (any case) is read; another leaves the picture as it was.
    // A file that cannot be decoded raises EInvalidGraphic "Cannot load a PCX File" and
    // leaves the picture as it was.
    void LoadFromFile(const std::string& fileName) override;
    // Nothing without a picture. The kind follows the bitmap: 1 bit monochrome, 4 bits
    // 16 colours, 8 bits 256 colours, deeper ones 24-bit. Failures raise EInvalidGraphic
    // "Cannot save a PCX File" and leave an existing file as it was.
    void SaveToFile(const std::string& fileName) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

    // The codec of the last load or save (its ErrorText tells why a load failed).
    const TPCXGraphics& Codec() const { return codec_; }

private:
    TPCXGraphics codec_;
};

// The picture classes of this library, for the loader's RegisterPictureFormats.
std::vector<TGraphicClass> PcxPictureClasses();

}  // namespace formats
