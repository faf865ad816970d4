// make_samples.cpp — writes the sample folder the viewer opens when the user has no
// pictures folder: pictures of every format the program writes, made by its own writers
// (a JPEG turned by EXIF orientation 6, an animated GIF, a PNG with a transparent colour),
// a sub-folder, two text comments and a short voice memo.
//   make_samples <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/exif/exif_writer.h"
#include "formats/gif/gif_graphic.h"
#include "formats/jpeg/jpeg_image.h"
#include "formats/pcx/pcx_graphic.h"
#include "formats/pic/pic_graphic.h"
#include "formats/png/png_object.h"
#include "formats/tga/tga_graphic.h"
#include "platform/vcl/graphics/bitmap.h"

namespace {

// A picture of its own: a diagonal gradient in one hue with a ring and a bar in others.
std::unique_ptr<TBitmap> MakePicture(int width, int height, int seed) {
    auto picture = std::make_unique<TBitmap>(width, height, pf24bit);
    TBitmap& bitmap = *picture;
    const double hue = seed * 0.61803398875;
    auto channel = [&](double phase, double t) {
        return static_cast<std::uint8_t>(127.5 + 127.5 * std::sin(6.2831853 * (hue + phase) + 3.0 * t));
    };
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const double t = (double(x) / width + double(y) / height) / 2.0;
            const double dx = x - width * 0.6, dy = y - height * 0.45;
            const double r = std::sqrt(dx * dx + dy * dy) / std::min(width, height);
            const bool ring = r > 0.22 && r < 0.30;
            const bool bar = y > height * 0.78 && y < height * 0.86 && x > width * 0.1 && x < width * 0.9;
            std::uint8_t b = channel(0.0, t), g = channel(0.33, t), red = channel(0.66, t);
            if (ring) b = 255 - b, g = 255 - g, red = 255 - red;
            if (bar) b = g = red = static_cast<std::uint8_t>(40 + (seed * 37) % 180);
            row[3 * x] = b;
            row[3 * x + 1] = g;
            row[3 * x + 2] = red;
        }
    }
    return picture;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A GIF file of several frames: the frames are written by the GIF writer one by one, then
// their image blocks are joined behind one header with a looping extension and a delay.
bool WriteAnimatedGif(const std::string& path, const std::vector<std::string>& frameFiles) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < frameFiles.size(); ++i) {
        const std::vector<std::uint8_t> gif = ReadFile(frameFiles[i]);
        if (gif.size() < 14 || gif[0] != 'G') return false;
        std::size_t pos = 13;
        if (gif[10] & 0x80) pos += 3u << ((gif[10] & 7) + 1);
        if (i == 0) {
            out.assign(gif.begin(), gif.begin() + static_cast<long>(pos));
            const std::uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                                         'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
            out.insert(out.end(), std::begin(loop), std::end(loop));
        }
        // Skip extensions up to the image descriptor.
        while (pos < gif.size() && gif[pos] == 0x21) {
            pos += 2;
            while (pos < gif.size() && gif[pos] != 0) pos += gif[pos] + 1u;
            ++pos;
        }
        if (pos >= gif.size() || gif[pos] != 0x2C) return false;
        const std::uint8_t delay[] = {0x21, 0xF9, 0x04, 0x00, 50, 0x00, 0x00, 0x00};  // half a second
        out.insert(out.end(), std::begin(delay), std::end(delay));
        // The image descriptor, a local colour table when the frame's colours differ from the
        // first frame's (frames after the first carry theirs locally), and the data blocks.
        std::vector<std::uint8_t> descriptor(gif.begin() + static_cast<long>(pos),
                                             gif.begin() + static_cast<long>(pos) + 10);
        std::size_t p = pos + 10;
        std::vector<std::uint8_t> table;
        if (i > 0 && (gif[10] & 0x80)) {
            table.assign(gif.begin() + 13, gif.begin() + 13 + (3 << ((gif[10] & 7) + 1)));
            descriptor[9] = static_cast<std::uint8_t>((descriptor[9] & 0x40) | 0x80 | (gif[10] & 7));
        }
        if (descriptor[9] & 0x80 && table.empty()) {
            const std::size_t n = 3u << ((gif[pos + 9] & 7) + 1);
            table.assign(gif.begin() + static_cast<long>(p), gif.begin() + static_cast<long>(p + n));
            p += n;
        }
        out.insert(out.end(), descriptor.begin(), descriptor.end());
        out.insert(out.end(), table.begin(), table.end());
        const std::size_t dataStart = p;
        ++p;  // minimum code size
        while (p < gif.size() && gif[p] != 0) p += gif[p] + 1u;
        if (p >= gif.size()) return false;
        out.insert(out.end(), gif.begin() + static_cast<long>(dataStart),
                   gif.begin() + static_cast<long>(p) + 1);
    }
    out.push_back(0x3B);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<long>(out.size()));
    return true;
}

// A short voice memo: half a second of a falling tone, 8 kHz, 16-bit mono PCM.
void WriteWav(const std::string& path) {
    const std::uint32_t rate = 8000, count = rate / 2;
    std::vector<std::uint8_t> b;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(v & 0xFF);
        b.push_back(v >> 8);
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    u32(36 + count * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(count * 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        const double f = 880.0 - 440.0 * i / count;
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(6.2831853 * f * i / rate))));
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

// The bitmap-holding writers (GIF, PCX, PIC, TGA) take the bitmap as theirs.
void Save(formats::TBitmapHoldingGraphic& g, const std::unique_ptr<TBitmap>& bitmap, const std::string& path) {
    g.EnsureBitmap().Assign(bitmap.get());
    g.SaveToFile(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples <folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string folder = fs::path(argv[1]).string() + "/";
    const std::string sub = folder + "More Samples/";
    fs::create_directories(sub);
    try {
        int seed = 1;
        for (int i = 1; i <= 6; ++i) {
            auto b = MakePicture(640 + 40 * i, 480 - 20 * i, seed++);
            formats::TJPEGImage jpeg;
            jpeg.Assign(b.get());
            jpeg.SaveToFile(folder + "Sample" + std::to_string(i) + ".jpg");
        }
        // A picture taken with the camera on its side: stored turned, with orientation 6.
        formats::WriteJpegWithNewExif(folder + "Sample6.jpg", folder + "Sample6.jpg", 6);
        for (int i = 1; i <= 4; ++i)
            MakePicture(500 + 30 * i, 375, seed++)
                ->SaveToFile(folder + "Bitmap" + std::to_string(i) + ".bmp");
        for (int i = 1; i <= 4; ++i) {
            auto b = MakePicture(480, 360 + 20 * i, seed++);
            if (i == 1) {
                // A transparent colour: the bar becomes see-through.
                b->SetTransparentColor(b->PixelColor(b->Width() / 2, b->Height() * 82 / 100));
                b->SetTransparent(true);
            }
            formats::TPNGObject png;
            png.Assign(b.get());
            png.SaveToFile(
                folder + (i == 1 ? std::string("Transparent.png") : "Drawing" + std::to_string(i) + ".png"));
        }
        std::vector<std::string> frames;
        for (int i = 1; i <= 4; ++i) {
            formats::TGIFGraphic gif;
            const std::string name = folder + "Colors" + std::to_string(i) + ".gif";
            Save(gif, MakePicture(320, 240, seed++), name);
            frames.push_back(name);
        }
        WriteAnimatedGif(folder + "Animated.gif", frames);
        for (int i = 1; i <= 3; ++i) {
            formats::TPCXGraphic pcx;
            Save(pcx, MakePicture(400, 300, seed++), folder + "Paint" + std::to_string(i) + ".pcx");
            formats::TPICGraphic pic;
            Save(pic, MakePicture(400, 300, seed++), folder + "Picture" + std::to_string(i) + ".pic");
            formats::TTGAGraphic tga;
            Save(tga, MakePicture(400, 300, seed++), folder + "Targa" + std::to_string(i) + ".tga");
        }
        for (int i = 1; i <= 4; ++i) {
            formats::TJPEGImage jpeg;
            auto b = MakePicture(800, 600, seed++);
            jpeg.Assign(b.get());
            jpeg.SaveToFile(sub + "Photo" + std::to_string(i) + ".jpg");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_samples: %s\n", e.what());
        return 1;
    }
    std::ofstream(folder + "Sample1.txt")
        << "A gradient in warm colours with a ring.\r\nThe first sample photo.\r\n";
    std::ofstream(folder + "Sample2.txt") << "Comments live in a text file beside the photo.\r\n";
    WriteWav(folder + "Sample1.wav");
    return 0;
}
