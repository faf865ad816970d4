// tiff_graphic.h — TTIFFGraphic, the TIFF reader: strips and tiles, contiguous and
// separate sample planes, every compression of the decoders, 1 to 16 bits a sample,
// and any page of a multi-page file.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/extended/extended_graphic.h"

namespace formats {

class TTIFFGraphic : public TGraphicExGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TTIFFGraphic)

    // True for "II" or "MM", 42 and a first directory inside the stream.
    bool CanLoadStream(TStream& Stream) override;
    // Reads the header and the directory of page ImageIndex (0 first), from the stream base.
    bool ReadImageProperties(TStream& Stream, int ImageIndex) override;
    // Loads the first page.
    void LoadFromStream(TStream& Stream) override;
    // Loads page ImageIndex; a page that does not exist raises the invalid-format error.
    void LoadPage(TStream& Stream, int ImageIndex);
    // The number of pages (directories) of the file at the stream's position; the chain
    // ends at a directory already seen or one outside the file.
    static int PageCount(TStream& Stream);

    struct Entry {
        std::uint16_t tag = 0;
        std::uint16_t type = 0;
        std::uint32_t count = 0;
        std::uint8_t value[4] = {};  // the value field as stored in the file
    };

private:
    struct Layout;
    void LoadPixels(Layout& layout);

    std::vector<Entry> entries_;  // of the directory last read, sorted by tag
    std::int64_t fileSize_ = 0;   // bytes from the stream base to the end
    std::uint16_t sampleFormat_ = 1;
    bool mixedBits_ = false;
    bool associatedAlpha_ = false;
};

}  // namespace formats
