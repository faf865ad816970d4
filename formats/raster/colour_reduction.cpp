// colour_reduction.cpp — palette choice, the JPEG library's quantiser and the serpentine
// error-diffusion mapping.
#include "formats/raster/colour_reduction.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "formats/raster/picture_drawing.h"
#include "platform/vcl/base/exceptions.h"
#include "platform/vcl/graphics/canvas.h"

namespace formats {

namespace {

// Reduces a picture to a palette of at most 256 colours and maps its pixels onto it, with or
// without error diffusion. ReduceColors leads the way: it finds how many colours the source uses,
// draws it to 24 bits, picks a fixed, gathered, exact or quantised palette and hands both to
// DitherToPalette. The quantiser belongs to the JPEG library, so the pixels are compressed to
// memory and the decompressor is started just to obtain its colour map. Bitmap rows hold blue,
// green, red, while palette entries name red first, so the order turns where the two meet.
constexpr int kErrorRange = 800;

// Weighted squares indexed by the absolute channel difference, so a distance costs three lookups
// and two additions.
struct Weights {
    int r[257], g[257], b[257];
};

Weights DistanceWeights(int count) {
    // Two colours, or 32 and more, weigh red, green and blue 3:6:1; the counts between use 3:4:2.
    const bool wide = count == 2 || count >= 32;
    const int kr = 3, kg = wide ? 6 : 4, kb = wide ? 1 : 2;
    Weights w{};
    for (int d = 0; d <= 256; ++d) {
        w.r[d] = kr * d * d;
        w.g[d] = kg * d * d;
        w.b[d] = kb * d * d;
    }
    return w;
}

int Nearest(const PaletteTable& palette, int count, int red, int green, int blue, const Weights& w) {
    // The largest possible distance is (3 + 6 + 1) * 255 * 255 = 650250, so the first entry always
    // beats this start value. Equal distances keep the lower index, and a count of 0 answers 0.
    int best = 16777215, bestIndex = 0;
    const int n = count < 0 ? 0 : count > 256 ? 256 : count;
    for (int i = 0; i < n; ++i) {
        const RGBTriple& e = palette[static_cast<std::size_t>(i)];
        // The differences index the tables unchecked, so the wanted colour must already lie in
        // 0..255 in each channel.
        const int d =
            w.r[std::abs(e.Red - red)] + w.g[std::abs(e.Green - green)] + w.b[std::abs(e.Blue - blue)];
        if (d < best) {
            best = d;
            bestIndex = i;
            if (d == 0) break;
        }
    }
    return bestIndex;
}

// E(0..800) for a colour count.
std::vector<int> ErrorLimitTable(int count) {
    // The table bounds how much collected error may move a pixel. Two colours stop at 128; four
    // take two thirds, so 300 becomes 200.
    std::vector<int> e(kErrorRange + 1, 0);
    if (count == 2) {
        for (int i = 0; i <= kErrorRange; ++i) e[static_cast<std::size_t>(i)] = std::min(i, 128);
        return e;
    }
    if (count == 4) {
        for (int i = 0; i <= kErrorRange; ++i) e[static_cast<std::size_t>(i)] = static_cast<int>(i / 1.5);
        return e;
    }
    int value = 0;
    // Small errors pass whole and larger ones are flattened more and more: E(8) = 8, E(16) = 13,
    // E(48) = 29, E(128) = 49 and E(800) = 145.
    if (count >= 32) {
        // Each entry is taken before the increment at its own index.
        for (int i = 0; i <= kErrorRange; ++i) {
            e[static_cast<std::size_t>(i)] = value;
            bool step;
            if (i < 8)
                step = true;
            else if (i < 16)
                step = i % 3 != 0;
            else if (i < 48)
                step = i % 2 == 0;
            else if (i < 128)
                step = i % 4 == 0;
            else
                step = i % 7 == 0;
            if (step) ++value;
        }
        return e;
    }
    // Here the increment comes before the entry is stored. With 8 colours E(258) = 258 and from
    // there one index in four adds 1. With 16 colours E(127) = 127, E(256) = 213, and then each
    // index adds 1 again.
    for (int i = 1; i <= kErrorRange; ++i) {
        bool step;
        if (count == 8) {
            step = i <= 258 || (i >= 260 && i % 4 == 0);
        } else {
            step = i < 128 || (i <= 256 ? i % 3 != 0 : true);
        }
        if (step) ++value;
        e[static_cast<std::size_t>(i)] = value;
    }
    return e;
}

inline int ClampByte(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

constexpr RGBTriple kStandard8Bit[16] = {
    {0, 0, 0},     {130, 0, 0},     {0, 130, 0},     {130, 130, 0},   {0, 0, 130}, {130, 0, 130},
    {0, 130, 130}, {130, 130, 130}, {190, 190, 190}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// ---- The JPEG library's quantiser ----
// (Callbacks have internal linkage: extern "C" would give two modules one symbol.)

struct JpegErrorJump {
    // `pub` must stay the first member: JpegErrorExit gets a pointer to it and casts that back to
    // the whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) {
    // The library does not expect error_exit to return, so control goes back to the setjmp of the
    // running function, which then cleans up and answers false.
    std::longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, 1);
}

void JpegQuietMessage(j_common_ptr) {}

// The error manager of both functions below: errors jump back, messages are dropped.
jpeg_error_mgr* QuietErrors(JpegErrorJump& jerr) {
    // jpeg_std_error fills in all handlers, so the two replacements must come after it.
    jpeg_error_mgr* err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = JpegErrorExit;
    jerr.pub.output_message = JpegQuietMessage;
    return err;
}

// Only plain data lives in these two functions: the library leaves them by longjmp on errors.
bool CompressToMemory(const TBitmap& source, int quality, JSAMPLE* rgb, unsigned char** buffer,
                      unsigned long* size) {
    jpeg_compress_struct c;
    JpegErrorJump jerr;
    c.err = QuietErrors(jerr);
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    // With a null buffer the library allocates the memory itself and stores pointer and size
    // through these arguments; the caller frees it.
    jpeg_mem_dest(&c, buffer, size);
    c.image_width = static_cast<JDIMENSION>(source.Width());
    c.image_height = static_cast<JDIMENSION>(source.Height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        const std::uint8_t* s = source.ScanLine(static_cast<int>(c.next_scanline));
        JSAMPLE* d = rgb;
        for (int x = 0; x < source.Width(); ++x) {
            // Turns a row from blue, green, red into the red, green, blue order announced by
            // JCS_RGB.
            d[3 * x] = s[3 * x + 2];
            d[3 * x + 1] = s[3 * x + 1];
            d[3 * x + 2] = s[3 * x];
        }
        JSAMPROW row = d;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

bool QuantiseFromMemory(const unsigned char* data, unsigned long size, int count, PaletteTable& palette) {
    jpeg_decompress_struct d;
    JpegErrorJump jerr;
    d.err = QuietErrors(jerr);
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&d);
        return false;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data, size);
    jpeg_read_header(&d, TRUE);
    // These settings belong between jpeg_read_header, which sets the defaults, and
    // jpeg_start_decompress, which acts on them.
    d.out_color_space = JCS_RGB;
    d.quantize_colors = TRUE;
    d.two_pass_quantize = TRUE;
    d.dither_mode = JDITHER_FS;
    d.desired_number_of_colors = count;
    // The two-pass quantiser's first pass runs here and leaves the chosen colour map.
    jpeg_start_decompress(&d);
    const int n = std::min(d.actual_number_of_colors, 256);
    for (int i = 0; i < n; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (d.out_color_components >= 3)
            palette[index] = {d.colormap[0][i], d.colormap[1][i], d.colormap[2][i]};
        else
            palette[index] = {d.colormap[0][i], d.colormap[0][i], d.colormap[0][i]};
    }
    // No scan line was read, and jpeg_finish_decompress would raise an error for that; aborting
    // drops the rest of the picture.
    jpeg_abort_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

// nullptr means that the picture holds another kind of graphic; the callers then use
// picture.Bitmap().
const TBitmap* HeldBitmapOf(TPicture& picture) {
    const TGraphic* g = picture.Graphic();
    if (g != nullptr && g->InheritsFrom(GraphicClassOf<TBitmap>())) return static_cast<const TBitmap*>(g);
    return nullptr;
}

bool IsJpegPicture(const TPicture& picture) {
    const TGraphic* g = picture.Graphic();
    if (g == nullptr) return false;
    // Goes up the parent classes and compares names, so classes derived from TJPEGImage count as
    // well.
    for (TGraphicClass c = g->ClassType(); c != nullptr; c = c->parent)
        if (std::strcmp(c->name, "TJPEGImage") == 0) return true;
    return false;
}

}  // namespace

int FindNearestColor(const PaletteTable& palette, int count, int red, int green, int blue) {
    return Nearest(palette, count, red, green, blue, DistanceWeights(count));
}

int DitherErrorLimit(int count, int i) {
    const std::vector<int> e = ErrorLimitTable(count);
    const int a = std::min(std::abs(i), kErrorRange);
    // The limit is symmetric, and beyond 800 the last entry holds: for two colours, -300 gives
    // -128.
    return i < 0 ? -e[static_cast<std::size_t>(a)] : e[static_cast<std::size_t>(a)];
}

PaletteTable StandardPalette8Bit(int colours) {
    PaletteTable p{};
    if (colours == 8) {
        p[0] = kStandard8Bit[0];
        // Black is followed by entries 9 to 15, so the eight-colour set skips the darker shades
        // and the light gray.
        for (int i = 1; i < 8; ++i) p[static_cast<std::size_t>(i)] = kStandard8Bit[8 + i];
    } else {
        for (int i = 0; i < 16; ++i) p[static_cast<std::size_t>(i)] = kStandard8Bit[i];
    }
    return p;
}

// `palette` is input and output: the standard colours may be added to it. Each pixel gets the
// error left by its neighbours, is matched through a cache, and passes its own error on. Progress
// reports end in 0 at the start, 1 during the rows and 2 at the end.
void DitherToPalette(const TDitherRequest& request, TBitmap& destination, PaletteTable& palette) {
    const TBitmap& source = *request.source;
    const bool appendStandard = request.appendStandard;
    const int scale = request.scale;
    const bool dither = request.dither;
    const std::uint16_t count = request.count;
    const TDitherProgress& progress = request.progress;
    const bool report = request.showProgress && static_cast<bool>(progress);
    if (report) progress(0, 0, 0);
    const Weights weights = DistanceWeights(count);

    int n = count;
    // With 236 colours the sixteen standard ones go to 236..251 and the count becomes 256; entries
    // 252..255 stay as the caller left them, yet take part in the matching.
    if (appendStandard && n > 200 && n < 237) {
        for (int i = 0; i < 16; ++i) palette[static_cast<std::size_t>(n + i)] = kStandard8Bit[i];
        n = 256;
    }
    n = std::max(1, std::min(n, 256));

    // A source in another format is read through a 24-bit copy.
    std::unique_ptr<TBitmap> copy;
    const TBitmap* src = &source;
    if (source.PixelFormat() != pf24bit) {
        copy = std::make_unique<TBitmap>();
        copy->Assign(&source);
        copy->SetPixelFormat(pf24bit);
        src = copy.get();
    }
    const int w = src->Width(), h = src->Height();

    destination.Assign(nullptr);
    destination.SetPixelFormat(pf8bit);
    TPalette destPalette(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const RGBTriple& e = palette[static_cast<std::size_t>(i)];
        destPalette[static_cast<std::size_t>(i)] = RGB(e.Red, e.Green, e.Blue);
    }
    destination.SetPalette(destPalette);
    destination.Canvas().Brush().SetColor(clBlack);
    destination.Canvas().SetCopyMode(cmSrcCopy);
    destination.SetSize(w, h);

    // Working tables.
    std::vector<std::int16_t> errors(static_cast<std::size_t>(3 * w + 20), 0);
    std::uint8_t six[256];
    for (int i = 0; i < 256; ++i) six[i] = Scale8To6(i);
    // Holds the chosen index for each cell of six bits a channel, -1 until it is needed. The first
    // colour that falls into a cell decides for all later ones in it.
    std::vector<std::int16_t> cache(64 * 64 * 64, -1);
    const std::vector<int> limit = ErrorLimitTable(n);
    // Shifted by kErrorRange so that negative errors can index it: error -800 is at 0 and error 0
    // at 800.
    int errorLimit[2 * kErrorRange + 1];
    for (int i = -kErrorRange; i <= kErrorRange; ++i)
        errorLimit[i + kErrorRange] =
            i < 0 ? -limit[static_cast<std::size_t>(-i)] : limit[static_cast<std::size_t>(i)];
    std::uint8_t level[256];
    // A scale of 128 leaves the samples as they are; 64 halves them, so 100 becomes 50.
    for (int i = 0; i < 256; ++i) level[i] = static_cast<std::uint8_t>(ClampByte((i * scale) / 128));
    const bool rescaleHue = n >= 3 && n <= 15;
    const bool errorFromClamped = n >= 3 && n <= 16;

    for (int y = 0; y < h; ++y) {
        if (report && y % 20 == 0) progress(static_cast<int>(std::int64_t(y) * 100 / h), 0, 1);
        const std::uint8_t* in = src->ScanLine(y);
        std::uint8_t* out = destination.ScanLine(y);
        // Even rows run right to left, odd rows left to right. Slot s of the error row
        // belongs to column s - 1; a pixel reads its own column's slot (one step ahead) and
        // writes the slot it stands on, the column before it in walking order.
        const bool rightToLeft = y % 2 == 0;
        const int dir = rightToLeft ? -1 : 1;
        int x = rightToLeft ? w - 1 : 0;
        int slot = rightToLeft ? w + 1 : 0;
        int carried[3] = {0, 0, 0}, a[3] = {0, 0, 0}, c[3] = {0, 0, 0};
        for (int k = 0; k < w; ++k, x += dir, slot += dir) {
            const std::uint8_t* p = in + 3 * x;
            int v[3], vc[3];
            for (int ch = 0; ch < 3; ++ch) {
                if (dither) {
                    // Errors are stored in sixteenths, and the 8 rounds before the shift: a
                    // carried 70 with an empty slot gives 78 >> 4 = 4. The clamp below keeps the
                    // index inside errorLimit.
                    int e = (errors[static_cast<std::size_t>(3 * (slot + dir) + ch)] + carried[ch] + 8) >> 4;
                    e = e < -kErrorRange ? -kErrorRange : e > kErrorRange ? kErrorRange : e;
                    v[ch] = errorLimit[e + kErrorRange] + level[p[ch]];
                } else {
                    v[ch] = level[p[ch]];
                }
            }
            if (dither && rescaleHue) {
                const int m = std::max(v[0], std::max(v[1], v[2]));
                // Scales the three channels together, so that clamping does not shift the hue:
                // 510, 200, 100 becomes 255, 100, 50.
                if (m > 255) {
                    const double f = m / 255.0;
                    for (int ch = 0; ch < 3; ++ch) v[ch] = static_cast<int>(v[ch] / f);
                }
            }
            for (int ch = 0; ch < 3; ++ch) vc[ch] = ClampByte(v[ch]);
            std::int16_t& cell =
                cache[static_cast<std::size_t>((six[vc[0]] * 64 + six[vc[1]]) * 64 + six[vc[2]])];
            // Channel 0 is blue, hence the reversed order for Nearest. The cell key above puts
            // blue first, which is fine as long as reading and filling share it.
            if (cell < 0) cell = static_cast<std::int16_t>(Nearest(palette, n, vc[2], vc[1], vc[0], weights));
            const int index = cell;
            out[x] = static_cast<std::uint8_t>(index);
            if (dither) {
                const RGBTriple& e = palette[static_cast<std::size_t>(index)];
                const int entry[3] = {e.Blue, e.Green, e.Red};
                for (int ch = 0; ch < 3; ++ch) {
                    // For 3 to 16 colours the part cut off by the clamp is dropped: a value of 280
                    // matched to 255 passes on 0 instead of 25.
                    const int err = (errorFromClamped ? vc[ch] : v[ch]) - entry[ch];
                    // An error of 16 gives 112 to the next pixel and, in the row below, 48 to the
                    // column before, 80 to its own and 16 to the one after. `a` and `c` hold the
                    // last two back until their slots have been read, so the row above is not
                    // overwritten too early.
                    errors[static_cast<std::size_t>(3 * slot + ch)] =
                        static_cast<std::int16_t>(a[ch] + 3 * err);
                    a[ch] = c[ch] + 5 * err;
                    c[ch] = err;
                    carried[ch] = 7 * err;
                }
            }
        }
        // The loop leaves `slot` on the last column walked, whose sum still waits in `a`; without
        // this the next row would read an old value there.
        if (dither)
            for (int ch = 0; ch < 3; ++ch)
                errors[static_cast<std::size_t>(3 * slot + ch)] = static_cast<std::int16_t>(a[ch]);
    }
    destination.Changed();
    if (report) progress(100, 0, 2);
}

// Succeeds when the distinct colours, compared at six bits a channel, fit into `count`. Shades
// that fall into one cell count once, and on failure `palette` is left untouched. The rows are
// read as three bytes a pixel, so the source must be 24-bit.
bool TryExactPalette(const TBitmap& source24, PaletteTable& palette, int count, bool reserveStandard) {
    std::vector<std::uint8_t> present(64 * 64 * 64, 0), reserved;
    for (int y = 0; y < source24.Height(); ++y) {
        const std::uint8_t* row = source24.ScanLine(y);
        for (int x = 0; x < source24.Width(); ++x) {
            const std::uint8_t* p = row + 3 * x;
            present[static_cast<std::size_t>((Scale8To6(p[2]) * 64 + Scale8To6(p[1])) * 64 +
                                             Scale8To6(p[0]))] = 1;
        }
    }
    // The standard colours are left out of the count, since DitherToPalette can append them
    // itself.
    if (reserveStandard) {
        reserved.assign(64 * 64 * 64, 0);
        for (const RGBTriple& e : kStandard8Bit)
            reserved[static_cast<std::size_t>((Scale8To6(e.Red) * 64 + Scale8To6(e.Green)) * 64 +
                                              Scale8To6(e.Blue))] = 1;
    }
    PaletteTable found{};
    int number = 0;
    // The cell number is red * 4096 + green * 64 + blue, so the entries come out sorted by red,
    // then green, then blue. `number` goes on past 256 while `found` is full, which keeps the
    // comparison with `count` right.
    for (std::size_t cell = 0; cell < present.size(); ++cell) {
        if (!present[cell] || (reserveStandard && reserved[cell])) continue;
        if (number < 256)
            found[static_cast<std::size_t>(number)] = {Scale6To8(static_cast<int>(cell >> 12)),
                                                       Scale6To8(static_cast<int>((cell >> 6) & 63)),
                                                       Scale6To8(static_cast<int>(cell & 63))};
        ++number;
    }
    if (number > count) return false;
    for (int i = 0; i < number; ++i)
        palette[static_cast<std::size_t>(i)] = found[static_cast<std::size_t>(i)];
    return true;
}

// Returns how many indexes occur, while `top` becomes the highest one plus 1. Pixels with indexes
// 0, 5 and 9 give 3 and a `top` of 10; an empty bitmap gives 0 and 1.
int CountUsedColors8(TPicture& source, int& top) {
    if (IsJpegPicture(source)) {
        top = 256;
        return 256;
    }
    const TBitmap* held = HeldBitmapOf(source);
    const TBitmap& bitmap = held != nullptr ? *held : source.Bitmap();
    bool used[256] = {};
    const int bytes = std::min(bitmap.Width(), bitmap.BytesPerLine());
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bytes; ++x) used[row[x]] = true;
    }
    int number = 0, highest = 0;
    for (int i = 0; i < 256; ++i)
        if (used[i]) {
            ++number;
            highest = i;
        }
    top = std::max(highest + 1, 1);
    return number;
}

void GatherUsedColors8(TPicture& source, PaletteTable& palette) {
    const TBitmap* held = HeldBitmapOf(source);
    const TBitmap& bitmap = held != nullptr ? *held : source.Bitmap();
    bool used[256] = {};
    const int bytes = std::min(bitmap.Width(), bitmap.BytesPerLine());
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bytes; ++x) used[row[x]] = true;
    }
    PaletteTable entries{};
    PaletteToRGBTriples(bitmap.Palette(), entries, 256);
    // Packs the used entries without gaps in index order: indexes 0, 5 and 9 land at 0, 1 and 2.
    // Entries after them keep their value.
    int next = 0;
    for (int i = 0; i < 256; ++i)
        if (used[i]) palette[static_cast<std::size_t>(next++)] = entries[static_cast<std::size_t>(i)];
}

bool QuantisePalette(const TBitmap& source24, int count, int quality, PaletteTable& palette) {
    if (source24.Width() < 1 || source24.Height() < 1 || source24.PixelFormat() != pf24bit) return false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The row buffer lives here and not in CompressToMemory, where a longjmp would skip its
    // destructor.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(source24.Width()) * 3);
    const bool compressed = CompressToMemory(source24, quality, row.data(), &buffer, &size);
    bool ok = false;
    // The two-pass quantiser refuses fewer than 8 colours, so smaller counts ask for 8 and the
    // caller takes the first entries it needs.
    if (compressed) ok = QuantiseFromMemory(buffer, size, std::max(8, std::min(count, 256)), palette);
    std::free(buffer);
    return ok;
}

void ReduceColors(const TReduceOptions& options, TPicture& source, TBitmap& destination, bool& done,
                  PaletteTable& palette6) {
    done = false;
    std::uint16_t bits = 24;
    GetImageBitsPerPixel(source, bits);
    // Stands for formats without a small palette; the number is far above any usual colour count,
    // so they go on to the reduction.
    int top = 16000, used = 16000;
    if (bits == 1) {
        top = used = 2;
    } else if (bits == 4) {
        top = used = 16;
    } else if (bits == 8) {
        used = CountUsedColors8(source, top);
    }
    int count = options.colours;
    if (options.mode236) count = 236;
    // The source already fits: a 4-bit picture with 256 colours wanted leaves here, with `done`
    // false and `destination` untouched. A wanted standard palette goes on regardless.
    if (count >= top && !options.standardPalette) return;

    const TGraphic* graphic = source.Graphic();
    if (graphic == nullptr) return;
    TBitmap copy;
    DrawPictureTo24Bit(*const_cast<TGraphic*>(graphic), copy);

    if (options.startNotice) options.startNotice(options.showProgress);
    PaletteTable palette{};
    // From 236 up the quantiser is asked for a full 256 outside the 236 mode, and only the first
    // `count` entries are used below.
    const int quantiserCount = count >= 236 ? (options.mode236 ? 236 : 256) : count;

    // Entry 0 stays black from the zeroed table. An 8-bit source with 3 used colours, indexes up
    // to 9 and a count of 8 reaches GatherUsedColors8, which needs no quantiser. The exact palette
    // is tried before the quantiser, which is the last resort.
    if (count == 2) {
        palette[1] = {255, 255, 255};
    } else if (count == 4) {
        palette[1] = {255, 255, 0};
        palette[2] = {0, 255, 255};
        palette[3] = {255, 0, 255};
    } else if ((count == 8 || count == 16) && options.standardPalette) {
        palette = StandardPalette8Bit(count);
    } else if (count > used) {
        GatherUsedColors8(source, palette);
    } else if (!TryExactPalette(copy, palette, count, options.mode236)) {
        PaletteTable chosen{};
        // A second try at lower quality follows when the first fails; only two failures in a row
        // raise.
        if (!QuantisePalette(copy, quantiserCount, 95, chosen) &&
            !QuantisePalette(copy, quantiserCount, 60, chosen))
            throw EInvalidGraphic("JPEG error: the colour quantiser failed");
        for (int i = 0; i < std::min(count, 256); ++i)
            palette[static_cast<std::size_t>(i)] = chosen[static_cast<std::size_t>(i)];
    }

    DitherToPalette({.source = &copy,
                     .appendStandard = true,
                     .showProgress = options.showProgress,
                     .standardPalette = options.standardPalette,
                     .scale = options.scale,
                     .dither = options.dither,
                     .count = static_cast<std::uint16_t>(count),
                     .progress = options.progress},
                    destination, palette);
    // DitherToPalette has updated `palette` by now, so the six-bit result includes any standard
    // colours it appended.
    for (std::size_t i = 0; i < 256; ++i)
        palette6[i] = {Scale8To6(palette[i].Red), Scale8To6(palette[i].Green), Scale8To6(palette[i].Blue)};
    done = true;
}

void DitherBitmapTo256(TBitmap& bitmap, PaletteTable& palette6) {
    TPicture temp;
    CopyBitmapExact(&bitmap, temp.Bitmap());
    TReduceOptions options;
    options.colours = 256;
    options.dither = true;
    // 128 is the neutral scale, so brightness does not change.
    options.scale = 128;
    TBitmap result;
    bool done = false;
    ReduceColors(options, temp, result, done, palette6);
    // A bitmap of 8 bits or fewer already fits 256 colours; ReduceColors then leaves `done` false,
    // and both `bitmap` and `palette6` stay as they were.
    if (done) CopyBitmapExact(&result, bitmap);
}

}  // namespace formats
