// synthetic_photo.h — the photo-like test picture of the picture benchmarks (gradients with a
// fine pattern, so that filters and scalers have edges to work on), and writing it as a PPM file
// for the outside programs they are measured against.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/jpeg/jpeg_image.h"
#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"

namespace bench_support {

inline std::unique_ptr<TBitmap> SyntheticPhoto(int w, int h) {
    auto b = std::make_unique<TBitmap>(w, h, pf24bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = b->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<std::uint8_t>((x * 255) / w);
            row[3 * x + 1] = static_cast<std::uint8_t>((y * 255) / h);
            row[3 * x + 2] = static_cast<std::uint8_t>(((x ^ y) & 0x3F) * 4);
        }
    }
    return b;
}

// A 24-bit picture as a binary PPM (RGB; the bitmap's rows are BGR).
inline void WritePpm(const TBitmap& b, const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << b.Width() << " " << b.Height() << "\n255\n";
    std::vector<char> row(static_cast<std::size_t>(b.Width()) * 3);
    for (int y = 0; y < b.Height(); ++y) {
        const std::uint8_t* s = b.ScanLine(y);
        for (int x = 0; x < b.Width(); ++x) {
            row[3 * x] = static_cast<char>(s[3 * x + 2]);
            row[3 * x + 1] = static_cast<char>(s[3 * x + 1]);
            row[3 * x + 2] = static_cast<char>(s[3 * x]);
        }
        f.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

// A picture saved as a JPEG file of the given quality, as a camera's photo would lie on disk.
inline void WriteJpegFile(const TBitmap& b, const std::string& path, int quality) {
    formats::TJPEGImage jpeg;
    jpeg.Assign(&b);
    jpeg.SetCompressionQuality(quality);
    TFileStream out(path, fmCreate);
    jpeg.SaveToStream(out);
}

}  // namespace bench_support
