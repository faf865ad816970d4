// small_format_graphics.h — four small readers on the extended picture base: SGI image
// files (run-length and verbatim, 8 and 16 bits), the portable bitmap, grey map and pixel
// map files (ASCII and binary), Dr. Halo CUT files with their ".pal" palette, and
// Encapsulated PostScript files shown through their TIFF preview.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "formats/extended/extended_graphic.h"
#include "formats/extended/tiff_graphic.h"

namespace formats {

class TSGIGraphic : public TGraphicExGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TSGIGraphic)

    // More than 512 bytes, magic 474, 1 or 2 bytes a channel, dimension 1 to 3.
    bool CanLoadStream(TStream& Stream) override;
    // Reads the 512-byte header; True when the magic is 474.
    bool ReadImageProperties(TStream& Stream, int ImageIndex) override;
    // Three channels load as 24-bit, four as 32-bit with alpha, any other count shows its
    // first channel in grey. 16-bit samples are narrowed to 8 bits.
    void LoadFromStream(TStream& Stream) override;
};

class TPPMGraphic : public TGraphicExGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TPPMGraphic)

    // More than 10 bytes, "P" and a digit 1 to 6.
    bool CanLoadStream(TStream& Stream) override;
    // Reads the magic line and the numbers after it (width, height, maximum value).
    bool ReadImageProperties(TStream& Stream, int ImageIndex) override;
    // P1 and P4 load as 1-bit black on white, P2 and P5 as 8-bit grey, P3 and P6 as
    // 24-bit; samples with a maximum value other than 255 (also 16-bit ones) are scaled
    // to 0..255. Data that ends early raises "Stream read error in PPM file.".
    void LoadFromStream(TStream& Stream) override;

    // The maximum sample value the last header read found (1 for P1 and P4).
    std::uint32_t MaxValue() const { return maxValue_; }

private:
    bool NextByte(std::uint8_t& byte);  // false at the end of the data
    std::uint8_t ReadByte();            // raises at the end
    void ReadRaw(std::uint8_t* dest, std::size_t count);
    std::uint32_t ReadNumber();
    int ReadBit();  // one P1 pixel: a single digit
    std::uint64_t BytesLeft();

    std::array<std::uint8_t, 4096> buffer_{};
    std::size_t bufferPos_ = 0;
    std::size_t bufferLength_ = 0;
    std::string pending_;  // what followed the magic on its own line
    std::size_t pendingPos_ = 0;
    TStream* source_ = nullptr;
    int kind_ = 0;
    std::uint32_t maxValue_ = 0;
};

class TCUTGraphic : public TGraphicExGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TCUTGraphic)

    // The format has no signature.
    bool CanLoadStream(TStream& Stream) override;
    // Remembers the palette file beside the picture, then loads.
    void LoadFromFile(const std::string& FileName) override;
    // Width and height; always True.
    bool ReadImageProperties(TStream& Stream, int ImageIndex) override;
    // 8 bits a pixel through the palette file's colours, or a grey ramp without one.
    void LoadFromStream(TStream& Stream) override;

    const std::string& PaletteFileName() const { return paletteFile_; }
    // For loads from a stream: the palette file to use (empty for none).
    void SetPaletteFileName(const std::string& name) { paletteFile_ = name; }

private:
    TPalette ReadPaletteFile() const;
    std::string paletteFile_;
};

class TEPSGraphic : public TTIFFGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TEPSGraphic)

    // More than 30 bytes, the binary header's magic and a TIFF preview.
    bool CanLoadStream(TStream& Stream) override;
    // The TIFF preview; the PostScript part is not shown.
    void LoadFromStream(TStream& Stream) override;
};

}  // namespace formats
