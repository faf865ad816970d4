// gif_bench.cpp — speed of the GIF reader against giflib on files made at run time in a
// temporary folder: one large still picture (4000 x 3000, 256 colours, photo-like noise)
// and a long animation (200 frames of 640 x 480 with offsets and disposals). Each side
// decodes the same file into indices (still) or composes every frame on a 24-bit screen
// (animation).
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/gif/gif_lzw.h"
#include "formats/gif/gif_reader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as GIF stores its 16-bit numbers: 4000 (0x0FA0) becomes A0 0F. Values must lie
// in 0 to 65535.
void Word(Bytes& out, int v) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t(v >> 8));
}

// Appends one complete frame: graphic control extension, image descriptor, then the LZW data.
// `indices` must hold w * h colour indices row by row, since the decoder expects exactly that
// many.
void AppendImage(Bytes& out, int left, int top, int w, int h, const Bytes& indices, int disposal) {
    // The disposal method sits from bit 2 up, so method 3 is stored as 12. Bit 0 stays clear: no
    // index is transparent, and every pixel of a frame overwrites the screen.
    out.insert(out.end(), {0x21, 0xF9, 4, std::uint8_t(disposal << 2), 4, 0, 0, 0});
    out.push_back(0x2C);
    Word(out, left);
    Word(out, top);
    Word(out, w);
    Word(out, h);
    // No local colour table and no interlacing, so the frame uses the global table from Header.
    out.push_back(0);
    // The LZW minimum code size; it must equal the 8 given to encoder.Begin, or readers would take
    // the codes at the wrong width.
    out.push_back(8);
    Bytes data;
    formats::GifLzwEncoder encoder;
    // Each piece the encoder hands over becomes one GIF sub-block, a length byte followed by that
    // many bytes, so n must fit in a byte.
    encoder.Begin(8, [&](const std::uint8_t* b, int n) {
        data.push_back(std::uint8_t(n));
        data.insert(data.end(), b, b + n);
        return true;
    });
    encoder.Add(indices.data(), indices.size());
    encoder.Finish();
    out.insert(out.end(), data.begin(), data.end());
    // The empty sub-block ends the image data; without it a reader would take the next frame's
    // bytes as more data.
    out.push_back(0);
}

Bytes Header(int w, int h) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    Word(out, w);
    Word(out, h);
    // 0xF7 announces a global table of 256 colours, so exactly 768 bytes of table must follow. The
    // zeros are the background index and the aspect ratio.
    out.insert(out.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i)
        out.insert(out.end(), {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3)});
    return out;
}

// Equal arguments give equal pixels, so every run decodes the same pictures.
Bytes Picture(int w, int h, std::uint32_t seed) {
    Bytes px(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Slow gradients and a coarse XOR pattern plus noise of 0 to 3. At x = 32, y = 24 the
            // sum is 2 + 2 + (4 ^ 2) = 10, so the index is 10 to 13.
            px[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                std::uint8_t((x / 16 + y / 12 + ((x / 7) ^ (y / 11)) + ((seed >> 29) & 3)) & 0xFF);
        }
    return px;
}

struct Files {
    std::string folder, still, movie;
    Files() {
        // The process id keeps runs going on at the same time out of each other's folder.
        folder =
            (std::filesystem::temp_directory_path() / ("gif_bench_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
        still = folder + "/still.gif";
        movie = folder + "/movie.gif";
        Bytes a = Header(4000, 3000);
        AppendImage(a, 0, 0, 4000, 3000, Picture(4000, 3000, 1), 0);
        a.push_back(0x3B);
        Write(still, a);
        Bytes m = Header(640, 480);
        // The first frame fills the screen and stays (disposal 1), giving later frames something
        // to cover and restore.
        AppendImage(m, 0, 0, 640, 480, Picture(640, 480, 2), 1);
        for (int f = 1; f < 200; ++f) {
            // w is 200 to 499 and h 150 to 399, so both moduli below are positive and the frame
            // stays inside the screen. Frame 10 is 270 x 380 at (130, 70) with disposal 2; the
            // disposals cycle through 1, 2 and 3.
            const int w = 200 + (f * 37) % 300, h = 150 + (f * 23) % 250;
            AppendImage(m, (f * 13) % (640 - w), (f * 7) % (480 - h), w, h, Picture(w, h, std::uint32_t(f)),
                        1 + f % 3);
        }
        m.push_back(0x3B);
        Write(movie, m);
    }
    ~Files() { std::filesystem::remove_all(folder); }
    static void Write(const std::string& path, const Bytes& b) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
};

// Built on the first call, which each benchmark makes before its timed loop, so making the files
// is not measured. The folder goes when the static is destroyed at normal exit.
const Files& TheFiles() {
    static Files files;
    return files;
}

void BM_Ours_LargeStill(benchmark::State& state) {
    const auto& files = TheFiles();
    for (auto _ : state) {
        formats::TGifGraphics reader;
        TBitmap bitmap;
        reader.DecodeStill(files.still, bitmap);
        benchmark::DoNotOptimize(bitmap.ScanLine(0));
    }
}
BENCHMARK(BM_Ours_LargeStill)->Unit(benchmark::kMillisecond);

void BM_Giflib_LargeStill(benchmark::State& state) {
    const auto& files = TheFiles();
    for (auto _ : state) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(files.still.c_str(), &error);
        DGifSlurp(gif);
        // Read before the close, which frees the saved images.
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
}
BENCHMARK(BM_Giflib_LargeStill)->Unit(benchmark::kMillisecond);

void BM_Ours_ManyFrames(benchmark::State& state) {
    const auto& files = TheFiles();
    for (auto _ : state) {
        formats::TGifGraphics reader;
        reader.OnKeepFormat = [](bool& keep) { keep = false; };
        TBitmap screen;
        reader.SetMode(formats::kGifMovie);
        reader.SetFileName(files.movie);
        reader.SetTarget(&screen);
        reader.BeginDecode();
        bool first = true, finished = false;
        // Declared outside the loop because ProcessImage and DisposePreviousFrame work on the same
        // frame rectangle and stepping value from one frame to the next.
        std::uint16_t l = 0, t = 0, w = 0, h = 0;
        std::uint8_t stepping = 0, pending = formats::kGifNoImagePending;
        int frames = 0;
        while (reader.ProcessImage(first, finished, l, t, w, h, stepping, pending)) {
            reader.DisposePreviousFrame(l, t, w, h, stepping);
            reader.DisposePreviousFrame(l, t, w, h, stepping);
            ++frames;
        }
        std::string damage;
        reader.FinishDecode(damage);
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_Ours_ManyFrames)->Unit(benchmark::kMillisecond);

// giflib reads the frames; the screen is composed here as a player would, with the
// frames' disposals, into 24-bit pixels.
void BM_Giflib_ManyFrames(benchmark::State& state) {
    const auto& files = TheFiles();
    for (auto _ : state) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(files.movie.c_str(), &error);
        DGifSlurp(gif);
        const int sw = gif->SWidth, sh = gif->SHeight;
        // Rows are packed without padding, three bytes a pixel, starting black. `saved` keeps its
        // capacity between frames.
        std::vector<std::uint8_t> screen(std::size_t(sw) * sh * 3, 0), saved;
        const ColorMapObject* map = gif->SColorMap;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& im = gif->SavedImages[i];
            // Zeroed, so a frame without a control block counts as having no disposal.
            GraphicsControlBlock gcb{};
            DGifSavedExtensionToGCB(gif, i, &gcb);
            const GifImageDesc& d = im.ImageDesc;
            // The area must be copied before the frame is drawn over it; it is put back after
            // drawing.
            if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
                saved.resize(std::size_t(d.Width) * d.Height * 3);
                for (int y = 0; y < d.Height; ++y)
                    std::memcpy(&saved[std::size_t(y) * d.Width * 3],
                                &screen[(std::size_t(d.Top + y) * sw + d.Left) * 3],
                                std::size_t(d.Width) * 3);
            }
            const ColorMapObject* cm = d.ColorMap ? d.ColorMap : map;
            for (int y = 0; y < d.Height; ++y) {
                // No clipping is done: the frame must lie within the screen. For frame 10 at (130,
                // 70) the first row starts at byte (70 * 640 + 130) * 3 = 134790.
                std::uint8_t* out = &screen[(std::size_t(d.Top + y) * sw + d.Left) * 3];
                const GifByteType* in = im.RasterBits + std::size_t(y) * d.Width;
                for (int x = 0; x < d.Width; ++x, out += 3) {
                    const GifColorType& c = cm->Colors[in[x]];
                    out[0] = c.Blue;
                    out[1] = c.Green;
                    out[2] = c.Red;
                }
            }
            // Disposal is applied straight after drawing, so the next frame starts from the
            // disposed screen.
            if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
                for (int y = 0; y < d.Height; ++y)
                    std::memset(&screen[(std::size_t(d.Top + y) * sw + d.Left) * 3], 0,
                                std::size_t(d.Width) * 3);
            } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
                for (int y = 0; y < d.Height; ++y)
                    std::memcpy(&screen[(std::size_t(d.Top + y) * sw + d.Left) * 3],
                                &saved[std::size_t(y) * d.Width * 3], std::size_t(d.Width) * 3);
            }
        }
        benchmark::DoNotOptimize(screen.data());
        DGifCloseFile(gif, &error);
    }
}
BENCHMARK(BM_Giflib_ManyFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
