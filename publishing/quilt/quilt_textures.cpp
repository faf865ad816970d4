// quilt_textures.cpp — the generated texture pictures. Every pattern is a function of the pixel
// position and a fixed seed (an integer hash for grain, smoothed value noise for fibres), so the
// pictures are the same on every build.
#include "publishing/quilt/quilt_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "formats/jpeg/jpeg_image.h"
#include "platform/os/file_queries.h"
#include "platform/os/path_tools.h"

namespace publishing {

namespace {

struct TShade {
    int r, g, b;
};

// A hash of the position in 0..1.
double Grain(int x, int y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

// Value noise on a lattice of `cell` pixels, smoothly interpolated and wrapping at `side`.
double Noise(int x, int y, int cell, int side, std::uint32_t seed) {
    const int cells = std::max(1, side / cell);
    const int cx = x / cell, cy = y / cell;
    const double fx = double(x % cell) / cell, fy = double(y % cell) / cell;
    auto at = [&](int i, int j) { return Grain(i % cells, j % cells, seed); };
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * sx;
    const double bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * sx;
    return top + (bottom - top) * sy;
}

std::uint8_t Channel(double v) {
    return std::uint8_t(std::clamp(int(std::lround(v)), 0, 255));
}

// The tone of a pixel (0 dark .. 1 light) laid over a base colour.
using TPattern = std::function<double(int x, int y, int side)>;

double CanvasTone(int x, int y, int side) {
    // Fine threads both ways with a coarse irregular grain.
    const double warp = 0.5 + 0.5 * std::sin(x * 2.0943951);  // period 3
    const double weft = 0.5 + 0.5 * std::sin(y * 2.0943951);
    const double slub = Noise(x, y, 8, side, 11);
    return 0.45 + 0.2 * (warp * 0.5 + weft * 0.5) + 0.25 * slub + 0.1 * Grain(x, y, 12);
}

double BrickTone(int x, int y, int side) {
    const int brickH = side / 8, brickW = side / 4;
    const int course = y / brickH;
    const int shifted = x + (course % 2) * (brickW / 2);
    const bool mortar = y % brickH < 3 || shifted % brickW < 3;
    if (mortar) return 0.85 + 0.1 * Grain(x, y, 21);
    const double brick = Grain(shifted / brickW, course, 22);  // each brick its own shade
    return 0.3 + 0.25 * brick + 0.15 * Noise(x, y, 4, side, 23) + 0.05 * Grain(x, y, 24);
}

double PaperTone(int x, int y, int side) {
    const double fibres = Noise(x, y / 4 + x / 16, 16, side, 31);
    return 0.78 + 0.12 * fibres + 0.08 * Noise(x, y, 32, side, 32) + 0.04 * Grain(x, y, 33);
}

double WeaveTone(int x, int y, int side) {
    // A basket weave of strands 16 pixels wide: the strand on top alternates every block.
    const int strand = 16;
    const bool horizontalOnTop = ((x / strand) + (y / strand)) % 2 == 0;
    const int across = horizontalOnTop ? y % strand : x % strand;
    const int along = horizontalOnTop ? x : y;
    const double rounded = std::sin(3.14159265 * (across + 0.5) / strand);  // light in the middle
    const double threads = 0.5 + 0.5 * std::sin(along * 1.5707963);
    return 0.2 + 0.55 * rounded + 0.1 * threads + 0.1 * Noise(x, y, 8, side, 41);
}

double StuccoTone(int x, int y, int side) {
    const double blobs = Noise(x, y, 6, side, 51) * 0.6 + Noise(x, y, 24, side, 52) * 0.4;
    const double ridge = blobs > 0.62 ? 0.15 : 0.0;  // the trowel's raised edges
    return 0.5 + 0.35 * blobs + ridge + 0.05 * Grain(x, y, 53);
}

struct TTextureSpec {
    const char* name;
    TShade base;
    TPattern tone;
};

const std::vector<TTextureSpec>& Specs() {
    static const std::vector<TTextureSpec> specs = {
        {"Canvas", {215, 205, 185}, CanvasTone}, {"Brick", {190, 110, 80}, BrickTone},
        {"Paper", {240, 235, 222}, PaperTone},   {"Weave", {200, 170, 120}, WeaveTone},
        {"Stucco", {225, 220, 210}, StuccoTone},
    };
    return specs;
}

}  // namespace

std::vector<std::string> QuiltTextureNames() {
    std::vector<std::string> names;
    for (const TTextureSpec& spec : Specs()) names.emplace_back(spec.name);
    return names;
}

std::unique_ptr<TBitmap> MakeQuiltTexture(const std::string& name, int side) {
    const auto it =
        std::find_if(Specs().begin(), Specs().end(), [&](const TTextureSpec& s) { return name == s.name; });
    if (it == Specs().end() || side <= 0) return nullptr;
    auto bitmap = std::make_unique<TBitmap>(side, side, pf24bit);
    for (int y = 0; y < side; ++y) {
        std::uint8_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < side; ++x) {
            const double tone = std::clamp(it->tone(x, y, side), 0.0, 1.2);
            row[3 * x] = Channel(it->base.b * tone);
            row[3 * x + 1] = Channel(it->base.g * tone);
            row[3 * x + 2] = Channel(it->base.r * tone);
        }
    }
    return bitmap;
}

int WriteQuiltTextures(const std::string& folder) {
    const std::string base = os::WithSlash(folder);
    if (!os::ForceDirectories(base)) return 0;
    int written = 0;
    for (const std::string& name : QuiltTextureNames()) {
        const auto picture = MakeQuiltTexture(name);
        const std::vector<std::uint8_t> bytes = formats::EncodeJpegBytes(*picture, 90);
        FILE* f = std::fopen((base + name + ".jpg").c_str(), "wb");
        if (!f) continue;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) == 0 && ok) ++written;
    }
    return written;
}

}  // namespace publishing
