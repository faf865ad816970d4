// libjpeg_reference.h — the reference JPEG reader of the decode measures: libjpeg alone reading
// the file through stdio into one buffer that holds the whole picture.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// libjpeg needs size_t and FILE declared first.
#include <jpeglib.h>

namespace bench_support {

// The picture as RGB, three bytes a pixel, with its width and height; false when it is not a
// JPEG file libjpeg can read.
inline bool ReadWithLibjpeg(const std::string& path, std::vector<unsigned char>& pixels, int& width,
                            int& height) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jerr.error_exit = [](j_common_ptr) { throw std::runtime_error("libjpeg cannot read the file"); };
    bool ok = false;
    try {
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, f);
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        width = static_cast<int>(cinfo.output_width);
        height = static_cast<int>(cinfo.output_height);
        const std::size_t stride = static_cast<std::size_t>(width) * 3;
        pixels.resize(stride * static_cast<std::size_t>(height));
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        ok = true;
    } catch (const std::exception&) {
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return ok;
}

}  // namespace bench_support
