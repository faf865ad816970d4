// paint_program_graphics.h — readers of two layered paint-program formats: Photoshop
// files (the merged image after the layer section, in every colour mode) and Paint Shop
// Pro files (the first usable raster layer).
#pragma once

#include <cstdint>

#include "formats/extended/extended_graphic.h"

namespace formats {

class TPSDGraphic : public TGraphicExGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TPSDGraphic)

    // More than 26 bytes, "8BPS" in any case and version 1.
    bool CanLoadStream(TStream& Stream) override;
    // The 26-byte header, the three section lengths and the compression word; True when
    // the signature is exactly "8BPS".
    bool ReadImageProperties(TStream& Stream, int ImageIndex) override;
    // Bitmap, grey, duotone and indexed images load through a palette (1 or 8 bits a
    // pixel); RGB, CMYK and Lab as 24-bit, RGB with a fourth channel as 32-bit with
    // alpha. 16-bit channels are narrowed to 8 bits.
    void LoadFromStream(TStream& Stream) override;
};

class TPSPGraphic : public TGraphicExGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TPSPGraphic)

    // More than 36 bytes, "Paint Shop Pro Image File" in any case, major version 3 or later.
    bool CanLoadStream(TStream& Stream) override;
    // The file header and the general image attributes.
    bool ReadImageProperties(TStream& Stream, int ImageIndex) override;
    // 1, 4 and 8-bit layers through the file's palette (or grey), 24-bit layers as 24-bit,
    // or 32-bit with alpha when the layer has a transparency channel.
    void LoadFromStream(TStream& Stream) override;

private:
    std::uint16_t fileCompression_ = 0;
};

}  // namespace formats
