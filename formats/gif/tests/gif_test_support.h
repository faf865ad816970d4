// gif_test_support.h — helpers of the GIF tests: GIF files built byte by byte (with raw code
// streams where a test needs damage), a writer of LZW codes, PPM/PAM files and reference
// frames from ImageMagick.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/gif/gif_lzw.h"
#include "platform/vcl/graphics/bitmap.h"

namespace giftest {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Codes written least significant bit first at the sizes given.
class CodeWriter {
public:
    void Put(int code, int size);
    std::vector<std::uint8_t> Bytes() const;

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

struct Control {
    int disposal = 0;
    int delay = 0;
    int transparentIndex = -1;
    bool userInput = false;
};

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indices;  // encoded with the library's encoder…
    std::vector<std::uint8_t> rawData;  // …unless raw LZW bytes are given
    int minCodeSize = 0;                // 0: from the table size
    bool interlaced = false;            // indices must then be in interlaced row order
    std::optional<Control> control;
    std::vector<Rgb> localTable;
    bool terminator = true;
};

struct GifFile {
    int width = 0, height = 0;
    std::vector<Rgb> globalTable;  // 2^k entries
    bool gif89 = true;
    std::vector<Frame> frames;
    std::string comment;
    bool trailer = true;
};

std::vector<std::uint8_t> BuildGif(const GifFile& file);
// Splits bytes into data sub-blocks (block size at most `blockSize`) with a terminator.
std::vector<std::uint8_t> SubBlocks(const std::vector<std::uint8_t>& data, int blockSize = 255,
                                    bool terminator = true);

// Pixels of a bitmap as RGB (any format).
std::vector<Rgb> PixelsOf(const TBitmap& bitmap);

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    std::vector<std::uint8_t> alpha;  // 255 when the file has none
};
// Reads a binary PPM (P6) or PAM (P7, RGB or RGB_ALPHA) file.
bool ReadNetpbm(const std::string& path, Image& image);
void WritePpm(const std::string& path, int width, int height, const std::vector<Rgb>& pixels);

// The frames of an animation composed by ImageMagick (empty when it is not there or failed).
std::vector<Image> ReferenceFrames(const std::string& gifPath, const std::string& folder);

}  // namespace giftest
