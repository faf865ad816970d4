// jpeg_test_support.h — reference pictures for the JPEG tests: netpbm output of the
// reference tools read back, and bitmaps flattened to RGB for comparing.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/graphics/bitmap.h"
#include "tests/harness/fixtures.h"

namespace jpeg_test {

struct Rgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // red, green, blue per pixel
    bool operator==(const Rgb&) const = default;
};

// A binary PPM (P6) or PGM (P5) with maxval 255; grey becomes equal channels.
inline Rgb ParsePnm(const std::string& bytes) {
    Rgb out;
    std::size_t at = 0;
    auto token = [&]() {
        while (at < bytes.size()) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            } else if (isspace(static_cast<unsigned char>(bytes[at]))) {
                ++at;
            } else {
                break;
            }
        }
        std::string t;
        while (at < bytes.size() && !isspace(static_cast<unsigned char>(bytes[at]))) t += bytes[at++];
        return t;
    };
    const std::string magic = token();
    out.width = std::stoi(token());
    out.height = std::stoi(token());
    token();  // maxval
    ++at;     // the single blank before the pixels
    const bool gray = magic == "P5";
    const std::size_t n = std::size_t(out.width) * out.height;
    out.pixels.resize(n * 3);
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            out.pixels[i * 3 + c] = static_cast<std::uint8_t>(bytes.at(at + (gray ? i : i * 3 + c)));
    return out;
}

// The reference tool's picture of `file` (djpeg with `args`, or ImageMagick to PPM).
inline Rgb Djpeg(const std::string& file, std::vector<std::string> args = {}) {
    args.push_back(file);
    const auto r = testing_support::RunTool("djpeg", args);
    return ParsePnm(r.out);
}

inline Rgb FromBitmap(const TBitmap& b) {
    Rgb out;
    out.width = b.Width();
    out.height = b.Height();
    out.pixels.reserve(std::size_t(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const TColor c = b.PixelColor(x, y);
            out.pixels.push_back(static_cast<std::uint8_t>(GetRValue(c)));
            out.pixels.push_back(static_cast<std::uint8_t>(GetGValue(c)));
            out.pixels.push_back(static_cast<std::uint8_t>(GetBValue(c)));
        }
    return out;
}

inline bool ToolsPresent() {
    return testing_support::ToolAvailable("djpeg") &&
           testing_support::ToolAvailable(testing_support::kImageMagick) &&
           testing_support::ToolAvailable("exiftool");
}

// A JPEG made by ImageMagick from a generated picture.
inline std::string MakeJpeg(const testing_support::TempDir& dir, const std::string& name,
                            std::vector<std::string> args) {
    const std::string path = dir / name;
    args.push_back(path);
    const auto r = testing_support::RunTool(testing_support::kImageMagick, args);
    if (r.exitCode != 0) ADD_FAILURE() << r.err;
    return path;
}

}  // namespace jpeg_test
