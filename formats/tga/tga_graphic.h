// tga_graphic.h — Truevision TGA (Targa) pictures: TTGAGraphics, the codec that reads the
// 18-byte header (also on its own, for callers that only want a file's size and depth),
// the colour map and raw or run-length pixels in any of the four orientations, and writes
// uncompressed 8-bit colour-mapped or 24-bit files; and TTGAGraphic, the picture class
// registered for ".tga" and ".targa".
//
// The codec keeps its palette in the 8-bit scale of the file's colour map. Every size
// in the header is checked against the pixel cap and against what the file can hold before
// anything is allocated.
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
inline constexpr int kTgaColourMapped = 1;  // type 1, 8 bits with a 256-entry map
inline constexpr int kTgaTrueColour = 2;    // type 2, 24 bits

inline constexpr std::size_t kTgaHeaderSize = 18;
// The image ID our files carry: 35 characters and $1A.
inline constexpr const char* kTgaImageId = "VexorView produced this TARGA file!\x1A";
inline constexpr std::size_t kTgaImageIdSize = 36;

// The codec. (A plain object: it is never held by a picture or the registry.)
class TTGAGraphics {
public:
    TTGAGraphics() = default;

    // Reads the header at the reader's position, skips the image ID and loads the colour
    // map into the palette table. On a short header, a bad type or depth, or a colour map
    // that passes the end of the file: `ok` false and `errorText` "Invalid TGA file!" (cut to
    // `maxLength` characters); `ok` is never set to true.
    void ReadHeader(TFastFileIO& reader, bool& ok, std::string& errorText, int maxLength,
                    std::uint16_t& width, std::uint16_t& height, std::int32_t& depth, bool& runLength);
    // Decodes the file into `target`. False when it could not: `target` is then 1 x 1 at
    // 8 bits per pixel and ErrorText says why.
    bool ReadTGA(const std::string& fileName, TBitmap& target);
    // Writes `bitmap` as a new file of the kind (kind 1 needs a paletted bitmap). The file is
    // replaced atomically. Raises EWriteError "Stream write error" when it cannot be written,
    // EInvalidGraphic for a bitmap the kind cannot hold.
    void WriteTGA(const std::string& fileName, const TBitmap& bitmap, int kind);

    PaletteTable Palette{};
    std::uint8_t IdLength = 0;
    std::uint8_t MapType = 0;
    std::uint8_t ImageType = 0;
    std::uint16_t FirstEntry = 0;
    std::uint16_t MapLength = 0;
    std::uint8_t EntrySize = 0;
    std::uint16_t XOrigin = 0;
    std::uint16_t YOrigin = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t Depth = 0;
    std::uint8_t Descriptor = 0;  // bit 5: first row is the top; bit 4: rows run right to left
    std::string ErrorText;
};

// The size and depth of a TGA file from its header alone; false when it is not one.
bool ReadTgaHeaderInfo(const std::string& fileName, std::uint16_t& width, std::uint16_t& height,
                       std::int32_t& depth);

// The picture class: holds the decoded picture as a bitmap (24-bit when made by sizing).
class TTGAGraphic : public TBitmapHoldingGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TTGAGraphic)

    TTGAGraphic();
    ~TTGAGraphic() override;

    // Only a name ending ".tga" or ".targa" (any case) is read; another leaves the picture as
    // it was. A file that cannot be decoded raises EInvalidGraphic "Cannot load a TGA File"
    // and leaves the picture as it was.
    void LoadFromFile(const std::string& fileName) override;
    // Nothing without a picture. Paletted bitmaps are written colour-mapped, the others as
    // 24-bit files. Failures raise EInvalidGraphic "Cannot save a TGA File" and leave an
    // existing file as it was.
    void SaveToFile(const std::string& fileName) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

    const TTGAGraphics& Codec() const { return codec_; }

private:
    TTGAGraphics codec_;
};

// The picture classes of this library, for the loader's RegisterPictureFormats.
std::vector<TGraphicClass> TgaPictureClasses();

}  // namespace formats
