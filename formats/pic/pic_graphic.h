// pic_graphic.h — PC Paint (Pictor) PIC pictures: TPICGraphics, the codec that reads a file
// into a bitmap (block-wise run-length data, lines from the bottom up, bit planes for
// 16-colour pictures, EGA or VGA palettes) and writes a bitmap as one of three kinds of
// file; and TPICGraphic, the picture class registered for ".pic".
//
// The codec keeps its palette in the 6-bit scale (0..63) of the raster routines. Every size
// in the header is checked against the pixel cap and against what the file can hold before
// anything is allocated, and decoded lines beyond the picture are never placed.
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
inline constexpr int kPicMonochrome = 1;  // 1 bit, no palette
inline constexpr int kPic16Colours = 2;   // 4 planes of 1 bit, 16 EGA codes
inline constexpr int kPic256Colours = 3;  // 8 bits, 768 palette bytes

inline constexpr std::size_t kPicHeaderSize = 17;
inline constexpr std::uint16_t kPicMagic = 0x1234;
// The most unpacked bytes the writer puts in one block.
inline constexpr std::size_t kPicBlockLimit = 8191;

// The EGA colour code of a 6-bit palette entry: per channel 47 or more sets both bits,
// 30 to 46 the two-thirds bit, 13 to 29 the one-third bit.
std::uint8_t EgaCodeOf(const RGBTriple& entry6);

// The codec. (A plain object: it is never held by a picture or the registry.)
class TPICGraphics {
public:
    TPICGraphics() = default;

    // Reads the header and palette at the reader's position (the palette table is zeroed
    // first). On failure `ok` becomes false and `errorText` says why; `ok` is never set true.
    void ReadHeader(TFastFileIO& reader, bool& ok, std::uint16_t& bitsPerPixel, std::string& errorText);
    // Decodes the file into `target`. False when it could not: `target` is then 1 x 1 at
    // 8 bits per pixel and ErrorText says why.
    bool ReadPIC(const std::string& fileName, TBitmap& target);
    // Writes `bitmap` (1, 4 or 8 bits per pixel) as a new file of the kind (1..3). The file
    // is replaced atomically. Raises EWriteError "Stream write error" when it cannot be
    // written, EInvalidGraphic for a bitmap the kind cannot hold.
    void WritePIC(const std::string& fileName, const TBitmap& bitmap, int kind);

    PaletteTable Palette{};
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t PlaneInfo = 0;  // high nibble planes - 1, low nibble bits per plane
    std::uint8_t Marker = 0;
    std::uint8_t VideoMode = 0;
    std::uint16_t PaletteType = 0;
    std::uint16_t PaletteSize = 0;
    std::uint32_t BytesPerLine = 0;
    std::string ErrorText;
};

// The picture class: holds the decoded picture as a bitmap (24-bit when made by sizing).
class TPICGraphic : public TBitmapHoldingGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TPICGraphic)

    TPICGraphic();
    ~TPICGraphic() override;

    // Only a name ending ".pic" (any case) is read; another leaves the picture as it was.
    // A file that cannot be decoded raises EInvalidGraphic "Cannot load a PIC File" and
    // leaves the picture as it was.
    void LoadFromFile(const std::string& fileName) override;
    // Nothing without a picture. 1-bit pictures are written monochrome; 4- and 8-bit ones
    // with 256 colours; deeper ones are first reduced to 256 colours. Failures raise
    // EInvalidGraphic "Cannot save a PIC File" and leave an existing file as it was.
    void SaveToFile(const std::string& fileName) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

    const TPICGraphics& Codec() const { return codec_; }

private:
    TPICGraphics codec_;
};

// The picture classes of this library, for the loader's RegisterPictureFormats.
std::vector<TGraphicClass> PicPictureClasses();

}  // namespace formats
