// bitmap.cpp — TBitmap: the pixel buffer, its formats and conversions, palettes,
// transparency, copying, and the Qt image boundary.
#include "platform/vcl/graphics/bitmap.h"

#include <sys/mman.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "platform/vcl/graphics/bmp_codec.h"
#include "platform/vcl/graphics/canvas.h"

// Holds pixels as rows padded to four bytes, top row first, with colours stored blue, green, red
// or as palette indexes. The anonymous helpers read and write one pixel in a given format, and
// format changes, monochrome conversion and pixel access go through them. Loading and converting
// build a separate bitmap and then move its buffer in, so width, height, format, stride and buffer
// have to change together. Large buffers come from huge-page mappings, of which one freed mapping
// is kept for reuse. Operations that replace the picture end in Changed().
TOLVARO_DEFINE_GRAPHIC_CLASS(TBitmap, TGraphic)

namespace {

// Copies the top bits into the low ones so the full range is reached: 31 gives 248 | 7 = 255 and
// 16 gives 128 | 4 = 132. A plain shift would turn white into 248.
inline std::uint8_t Expand5(unsigned v) {
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}
// Same widening for six bits: 63 gives 252 | 3 = 255 and 32 gives 128 | 2 = 130.
inline std::uint8_t Expand6(unsigned v) {
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// Also the test for an indexed format: 0 means the pixels hold colours themselves.
int PaletteCapacity(TPixelFormat f) {
    switch (f) {
        case pf1bit:
            return 2;
        case pf4bit:
            return 16;
        case pf8bit:
            return 256;
        default:
            return 0;
    }
}

bool IsPaletted(TPixelFormat f) {
    return PaletteCapacity(f) > 0;
}

// Nearest palette entry by squared RGB distance, the lowest index winning ties; the
// answers are cached since a conversion asks for few distinct colours.
class NearestColor {
public:
    // Keeps a reference, not a copy, so the palette must outlive this object and stay unchanged
    // while cached answers are in use.
    explicit NearestColor(const TPalette& palette) : palette_(palette) {}
    int operator()(TColor c) {
        // Drops the top byte so that colours differing only there share one cache entry.
        c &= 0xFFFFFF;
        auto it = cache_.find(c);
        if (it != cache_.end()) return it->second;
        // An empty palette leaves the loop unentered and yields index 0.
        int best = 0;
        long bestDist = -1;
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            const long dr = GetRValue(c) - GetRValue(palette_[i]);
            const long dg = GetGValue(c) - GetGValue(palette_[i]);
            const long db = GetBValue(c) - GetBValue(palette_[i]);
            const long d = dr * dr + dg * dg + db * db;
            if (bestDist < 0 || d < bestDist) {
                bestDist = d;
                best = static_cast<int>(i);
                if (d == 0) break;
            }
        }
        cache_.emplace(c, best);
        return best;
    }

private:
    const TPalette& palette_;
    std::unordered_map<TColor, int> cache_;
};

// Leftmost pixels sit in the highest bits. At one bit, x = 10 reads byte 1 shifted right by 5; at
// four bits, even x is the high half of the byte and odd x the low half. There is no range check
// on x.
int GetIndex(const std::uint8_t* row, int x, TPixelFormat f) {
    switch (f) {
        case pf1bit:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case pf4bit:
            return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        default:
            return row[x];
    }
}

// Mirror of GetIndex. Below eight bits the byte is read, changed and written back so the
// neighbouring pixels in it survive; for x = 10 at one bit only mask 0x20 of byte 1 changes. An
// index too large for the format loses its upper bits.
void SetIndex(std::uint8_t* row, int x, TPixelFormat f, int index) {
    switch (f) {
        case pf1bit: {
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
            if (index & 1)
                row[x >> 3] |= bit;
            else
                row[x >> 3] &= static_cast<std::uint8_t>(~bit);
            break;
        }
        case pf4bit:
            if (x & 1)
                row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F));
            else
                row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
            break;
        default:
            row[x] = static_cast<std::uint8_t>(index);
            break;
    }
}

TColor GetRGB(const std::uint8_t* row, int x, TPixelFormat f, const TPalette& palette) {
    switch (f) {
        case pf1bit:
        case pf4bit:
        case pf8bit: {
            const int i = GetIndex(row, x, f);
            // A palette may be shorter than the format allows, so an index beyond its end reads as
            // black instead of running past the table.
            return i < static_cast<int>(palette.size()) ? palette[i] : clBlack;
        }
        case pf15bit: {
            // Sixteen-bit pixels are stored low byte first and assembled by hand, which does not
            // depend on the machine's byte order or on alignment.
            const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            return RGB(Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31));
        }
        case pf16bit: {
            const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            return RGB(Expand5((v >> 11) & 31), Expand6((v >> 5) & 63), Expand5(v & 31));
        }
        case pf24bit:
            return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        case pf32bit:
            return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        default:
            return clBlack;
    }
}

// Mirror of GetRGB. Indexed formats store the nearest palette entry, or index 0 when no matcher is
// given; the colour must already be a plain RGB value.
void SetRGB(std::uint8_t* row, int x, TPixelFormat f, TColor c, NearestColor* nearest) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    switch (f) {
        case pf1bit:
        case pf4bit:
        case pf8bit:
            SetIndex(row, x, f, nearest ? (*nearest)(c) : 0);
            break;
        case pf15bit: {
            const unsigned v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            row[2 * x] = static_cast<std::uint8_t>(v);
            row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
            break;
        }
        case pf16bit: {
            // Red 255, green 128, blue 0 become 31, 32, 0 and pack to 0xFC00, stored as bytes 00
            // FC. The low bits of each channel are lost.
            const unsigned v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            row[2 * x] = static_cast<std::uint8_t>(v);
            row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
            break;
        }
        case pf24bit:
            row[3 * x] = static_cast<std::uint8_t>(b);
            row[3 * x + 1] = static_cast<std::uint8_t>(g);
            row[3 * x + 2] = static_cast<std::uint8_t>(r);
            break;
        // Only three bytes are written; the fourth keeps whatever it held.
        case pf32bit:
            row[4 * x] = static_cast<std::uint8_t>(b);
            row[4 * x + 1] = static_cast<std::uint8_t>(g);
            row[4 * x + 2] = static_cast<std::uint8_t>(r);
            break;
        default:
            break;
    }
}

}  // namespace

// Gives storage size, so 15-bit pixels count as 16. pfDevice is treated as 24 bits, and a format
// not listed gives 0, which leads to a zero stride.
int BitsPerPixelOf(TPixelFormat format) {
    switch (format) {
        case pf1bit:
            return 1;
        case pf4bit:
            return 4;
        case pf8bit:
            return 8;
        case pf15bit:
        case pf16bit:
            return 16;
        case pfDevice:
        case pf24bit:
            return 24;
        case pf32bit:
            return 32;
        default:
            return 0;
    }
}

// Rounds a row up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8
// units, so 32 bytes. Working in 64 bits keeps wide rows from overflowing.
std::int64_t BytesPerScanLine(int width, int bitsPerPixel) {
    return ((static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

TPalette DefaultPalette(int bitsPerPixel) {
    static const TPalette kStandard16 = {clBlack, clMaroon,  clGreen, clOlive, clNavy, clPurple,
                                         clTeal,  clSilver,  clGray,  clRed,   clLime, clYellow,
                                         clBlue,  clFuchsia, clAqua,  clWhite};
    switch (bitsPerPixel) {
        case 1:
            return {clBlack, clWhite};
        case 4:
            return kStandard16;
        case 8: {
            // The 256 entries are 16 standard colours, a 6 x 6 x 6 cube and 24 greys. A cube
            // colour sits at 16 + 36r + 6g + b with channel steps of 51, so r = 5, g = 0, b = 0 is
            // entry 196; the greys run from 8 to 238 in steps of 10.
            TPalette p = kStandard16;
            for (int r = 0; r < 6; ++r)
                for (int g = 0; g < 6; ++g)
                    for (int b = 0; b < 6; ++b) p.push_back(RGB(r * 51, g * 51, b * 51));
            for (int i = 0; i < 24; ++i) p.push_back(RGB(8 + 10 * i, 8 + 10 * i, 8 + 10 * i));
            return p;
        }
        default:
            return {};
    }
}

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Rounds up to a multiple of 2 MiB, so 3 MiB becomes 4 MiB. The mask works only because kHugePage
// is a power of two. Allocation and release both derive the mapped size here and must be given the
// same byte count.
std::size_t LargeMappingBytes(std::size_t bytes) {
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// The last large buffer freed is kept for the next one of the same mapped size, as the C
// library keeps freed heap memory: a viewer decodes picture after picture of one camera's
// size, and a fresh mapping costs the kernel's clearing of every page on first touch. One
// buffer at most, and none above kMaxKeptBytes, so little memory stays held.
constexpr std::size_t kMaxKeptBytes = std::size_t(160) << 20;
struct KeptBuffer {
    std::mutex lock;
    void* buffer = nullptr;
    std::size_t size = 0;  // mapped bytes
};
KeptBuffer& Kept() {
    static KeptBuffer kept;
    return kept;
}

// Hands over the kept buffer only on an exact size match and clears the slot under the lock, so
// two threads cannot receive the same memory. The size left behind means nothing while the pointer
// is null.
void* TakeKeptBuffer(std::size_t size) {
    KeptBuffer& k = Kept();
    std::lock_guard guard(k.lock);
    if (!k.buffer || k.size != size) return nullptr;
    return std::exchange(k.buffer, nullptr);
}

void* MapLargeBuffer(std::size_t size) {
    // Mapped one huge page larger than needed, then trimmed to a huge-page boundary, so the
    // whole buffer can be backed by huge pages.
    void* mapped =
        ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* base = static_cast<std::uint8_t*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(base);
    // Distance to the next 2 MiB boundary, 0 when already aligned. With an address 0x50000 past a
    // boundary, lead is 0x1B0000 and the tail to cut is 0x50000; with an aligned address, the
    // whole extra huge page is cut from the tail.
    const std::size_t lead = (kHugePage - (address & (kHugePage - 1))) & (kHugePage - 1);
    if (lead) ::munmap(base, lead);
    if (kHugePage - lead) ::munmap(base + lead + size, kHugePage - lead);
#ifdef MADV_HUGEPAGE
    ::madvise(base + lead, size, MADV_HUGEPAGE);  // a hint: without huge pages it is plain memory
#endif
    return base + lead;
}
}  // namespace

// A new mapping is zero-filled, but a reused one still holds its previous contents, so callers
// must not count on cleared memory. Throws std::bad_alloc when the mapping fails.
void* AllocateLargePixelBuffer(std::size_t bytes) {
    const std::size_t size = LargeMappingBytes(bytes);
    if (void* kept = TakeKeptBuffer(size)) return kept;
    return MapLargeBuffer(size);
}

// The byte count must be the one used for allocation, since the size to unmap is computed from it.
// Null is ignored.
void FreeLargePixelBuffer(void* buffer, std::size_t bytes) noexcept {
    if (!buffer) return;
    const std::size_t size = LargeMappingBytes(bytes);
    void* unmap = buffer;
    std::size_t unmapSize = size;
    if (size <= kMaxKeptBytes) {
        KeptBuffer& k = Kept();
        std::lock_guard guard(k.lock);
        // The buffer just freed takes the slot and the one kept before comes out to be unmapped.
        // With an empty slot a null comes out and nothing is unmapped; a buffer above the limit
        // skips this and is unmapped itself.
        unmap = std::exchange(k.buffer, buffer);
        unmapSize = std::exchange(k.size, size);
    }
    // Done after the lock is released, so other threads do not wait for the kernel call.
    if (unmap) ::munmap(unmap, unmapSize);
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format) {
    if (format == pfDevice || format == pfCustom) format = pf24bit;
    // Reallocate does not touch the palette, so an indexed bitmap gets its standard one here.
    if (IsPaletted(format)) palette_ = DefaultPalette(BitsPerPixelOf(format));
    Reallocate(width, height, format, false);
}

TBitmap::~TBitmap() = default;

// Builds a zeroed buffer for the new shape and, on request, copies the overlapping top-left part
// of the old picture. Pixels are kept only when the format stays the same. Negative sizes count as
// 0, and neither the palette nor change notification is handled here.
void TBitmap::Reallocate(int width, int height, TPixelFormat format, bool keepPixels) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int bits = BitsPerPixelOf(format);
    // Both factors are widened first, so the product cannot wrap around and slip under the limit.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxBitmapPixels)
        throw EOutOfResources("Not enough storage is available to process this command.");
    const std::int64_t stride = BytesPerScanLine(width, bits);
    PixelBuffer pixels(static_cast<std::size_t>(stride * height), 0);
    if (keepPixels && format == format_ && !pixels_.empty() && !pixels.empty()) {
        const int rows = std::min(height, height_);
        // Rounds up to whole bytes, so 10 one-bit pixels copy 2 bytes and the last two are not
        // lost.
        const std::size_t bytes =
            static_cast<std::size_t>((static_cast<std::int64_t>(std::min(width, width_)) * bits + 7) / 8);
        for (int y = 0; y < rows; ++y)
            std::memcpy(pixels.data() + y * stride, pixels_.data() + static_cast<std::size_t>(y) * stride_,
                        bytes);
    }
    // The members change only after the copy, which still needs the old stride and size; an
    // exception before this point leaves them as they were.
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    format_ = format;
    stride_ = static_cast<int>(stride);
}

// Sets up a new shape with the standard palette of its format, dropping the old picture. With
// clear false the bytes are left unset, and the caller must write every one, row padding included,
// before the pixels are read. No change notification is sent.
void TBitmap::Allocate(int width, int height, TPixelFormat format, bool clear) {
    if (format == pfDevice || format == pfCustom) format = pf24bit;
    palette_ = IsPaletted(format) ? DefaultPalette(BitsPerPixelOf(format)) : TPalette{};
    if (clear) {
        Reallocate(width, height, format, false);
        return;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxBitmapPixels)
        throw EOutOfResources("Not enough storage is available to process this command.");
    const std::int64_t stride = BytesPerScanLine(width, BitsPerPixelOf(format));
    pixels_ = PixelBuffer(static_cast<std::size_t>(stride * height));  // bytes left unset
    width_ = width;
    height_ = height;
    format_ = format;
    stride_ = static_cast<int>(stride);
}

void TBitmap::SetWidth(int width) {
    SetSize(width, height_);
}

void TBitmap::SetHeight(int height) {
    SetSize(width_, height);
}

// Keeps the top-left part of the picture; rows and columns added at the bottom and right hold zero
// bytes, which in an indexed format means palette entry 0.
void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    Reallocate(width, height, format_, true);
    Changed();
}

// Converts each pixel into a temporary bitmap and takes over its buffer. pfCustom and the current
// format are ignored without notification.
void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == pfDevice) format = pf24bit;
    if (format == pfCustom || format == format_) return;
    const TPixelFormat old = format_;
    TPalette newPalette;
    if (IsPaletted(format)) {
        // A deeper colour table keeps the old entries (and so every index); otherwise the
        // standard table of the new depth, each pixel taking its nearest entry.
        if (IsPaletted(old) && static_cast<int>(palette_.size()) <= PaletteCapacity(format))
            newPalette = palette_;
        else
            newPalette = DefaultPalette(BitsPerPixelOf(format));
    }
    TBitmap converted;
    converted.Reallocate(width_, height_, format, false);
    // With the same palette on both sides indexes are copied directly, as in going from 4 to 8
    // bits. Matching by colour instead would merge duplicate palette entries into the lowest
    // index.
    const bool keepIndexes = IsPaletted(old) && IsPaletted(format) && newPalette == palette_;
    NearestColor nearest(newPalette);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* src = ScanLine(y);
        std::uint8_t* dst = converted.ScanLine(y);
        if (old == pf32bit && format == pf24bit) {
            // Both formats begin with blue, green, red, so three bytes are copied and the fourth
            // is dropped.
            for (int x = 0; x < width_; ++x) std::memcpy(dst + 3 * x, src + 4 * x, 3);
        } else if (old == pf24bit && format == pf32bit) {
            for (int x = 0; x < width_; ++x) {
                std::memcpy(dst + 4 * x, src + 3 * x, 3);
                dst[4 * x + 3] = 0;
            }
        } else if (keepIndexes) {
            for (int x = 0; x < width_; ++x) SetIndex(dst, x, format, GetIndex(src, x, old));
        } else {
            for (int x = 0; x < width_; ++x) SetRGB(dst, x, format, GetRGB(src, x, old, palette_), &nearest);
        }
    }
    pixels_ = std::move(converted.pixels_);
    stride_ = converted.stride_;
    format_ = format;
    // The old palette is replaced only now because the loop reads source colours through it.
    palette_ = std::move(newPalette);
    Changed();
}

// Rows are contiguous from the top, stride_ bytes apart. The pointer is good only until the buffer
// is replaced, for example by a resize or format change. Writing through it does not call
// Changed().
std::uint8_t* TBitmap::ScanLine(int y) {
    if (y < 0 || y >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
    return pixels_.data() + static_cast<std::size_t>(y) * stride_;
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
    return pixels_.data() + static_cast<std::size_t>(y) * stride_;
}

TPalette TBitmap::Palette() const {
    return IsPaletted(format_) ? palette_ : TPalette{};
}

// Replaces the colours but not the pixel indexes, so the picture is recoloured. Entries beyond the
// format's capacity are cut off and a shorter table is accepted. Bitmaps without a palette ignore
// the call.
void TBitmap::SetPalette(const TPalette& palette) {
    if (!IsPaletted(format_)) return;
    TPalette p = palette;
    if (static_cast<int>(p.size()) > PaletteCapacity(format_)) p.resize(PaletteCapacity(format_));
    // Normalised before the comparison, so a table differing only in the top byte does not count
    // as a change.
    for (TColor& c : p) c &= 0xFFFFFF;
    if (p == palette_) return;
    palette_ = std::move(p);
    Changed();
}

// Points outside the bitmap give clNone rather than an exception.
TColor TBitmap::PixelColor(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
    return GetRGB(ScanLine(y), x, format_, palette_);
}

// On an indexed bitmap the nearest palette entry is stored, so reading back may give another
// colour. The matcher is built anew for each call and its cache does not carry over, which makes
// this costly for filling large areas.
void TBitmap::SetPixelColor(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    NearestColor nearest(palette_);
    SetRGB(ScanLine(y), x, format_, ColorToRGB(color), &nearest);
}

// Returns 0 both for entry 0 and for a point outside or a bitmap without a palette, so the caller
// has to tell these apart.
int TBitmap::PixelIndex(int x, int y) const {
    if (!IsPaletted(format_) || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return GetIndex(ScanLine(y), x, format_);
}

void TBitmap::SetPixelIndex(int x, int y, int index) {
    if (!IsPaletted(format_) || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    SetIndex(ScanLine(y), x, format_, index);
}

int NearestPaletteIndex(const TPalette& palette, TColor color) {
    return NearestColor(palette)(color);
}

// A fixed colour wins; otherwise the bottom-left pixel decides, so the answer can change as the
// picture is drawn on. An empty bitmap gives clDefault.
TColor TBitmap::TransparentColor() const {
    if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return transparentColor_;
    if (Empty()) return clDefault;
    return PixelColor(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
    if (color == transparentColor_) return;
    transparentColor_ = color;
    // The mode follows the colour: clDefault goes back to the automatic rule and any other value
    // fixes it.
    transparentMode_ = color == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
    if (mode == transparentMode_) return;
    if (mode == tmAuto) {
        transparentColor_ = clDefault;
        transparentMode_ = tmAuto;
    } else {
        // Fixing the mode keeps the colour the automatic rule gives now.
        const TColor c = TransparentColor();
        transparentMode_ = tmFixed;
        // On an empty bitmap this is clDefault, and TransparentColor() then goes on using the
        // bottom-left pixel even though the mode is fixed.
        transparentColor_ = c;
    }
    Changed();
}

// Turning it off converts to 24 bits; the colours lost when it was turned on do not come back.
void TBitmap::SetMonochrome(bool value) {
    if (value == Monochrome()) return;
    if (value) {
        // Monochrome means black on white whatever the palette was: each pixel goes to the
        // nearer of the two by its luma.
        TBitmap bw(width_, height_, pf1bit);
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* src = ScanLine(y);
            std::uint8_t* dst = bw.ScanLine(y);
            for (int x = 0; x < width_; ++x) {
                const TColor c = GetRGB(src, x, format_, palette_);
                // The weights add up to 256, so the shift by 8 keeps the result within 0 to 255.
                // Pure red gives 76 and becomes black; pure green gives 150 and becomes white.
                const int luma = (77 * GetRValue(c) + 151 * GetGValue(c) + 28 * GetBValue(c)) >> 8;
                SetIndex(dst, x, pf1bit, luma >= 128 ? 1 : 0);
            }
        }
        pixels_ = std::move(bw.pixels_);
        stride_ = bw.stride_;
        format_ = pf1bit;
        // Index 0 is black and index 1 white in this palette, matching the values written above.
        // It is installed after the loop, which reads the source through the old one.
        palette_ = bw.palette_;
        Changed();
    } else {
        SetPixelFormat(pf24bit);
    }
}

// The canvas is made on first use and the same one is returned afterwards. Its change event leads
// to this bitmap's Changed(), so drawing on it reports a change.
TCanvas& TBitmap::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(*this);
        canvas_->OnChange = [this] { Changed(); };
    }
    return *canvas_;
}

void TBitmap::Changed() {
    TGraphic::Changed();
}

// Null empties the bitmap, another bitmap is copied with its palette, transparency and alpha
// settings, and any other graphic is first asked to convert itself. If that raises EConvertError
// the graphic is drawn onto a white 24-bit bitmap; other exceptions reach the caller.
void TBitmap::Assign(const TGraphic* source) {
    if (source == this) return;
    if (source == nullptr) {
        palette_.clear();
        Reallocate(0, 0, pf24bit, false);
        Changed();
        return;
    }
    if (const auto* b = dynamic_cast<const TBitmap*>(source)) {
        width_ = b->width_;
        height_ = b->height_;
        format_ = b->format_;
        stride_ = b->stride_;
        if (b != this) {
            // One copy of the bytes into a buffer of the right size (kept when it already is):
            // copying the buffer as a vector would construct its bytes one by one.
            if (pixels_.size() != b->pixels_.size()) pixels_ = PixelBuffer(b->pixels_.size());
            if (!pixels_.empty()) std::memcpy(pixels_.data(), b->pixels_.data(), pixels_.size());
        }
        palette_ = b->palette_;
        transparent_ = b->transparent_;
        transparentColor_ = b->transparentColor_;
        transparentMode_ = b->transparentMode_;
        handleType_ = b->handleType_;
        alphaFormat_ = b->alphaFormat_;
        Changed();
        return;
    }
    try {
        TGraphic::Assign(source);  // the source's own conversion, when it has one
        return;
    } catch (const EConvertError&) {
    }
    palette_.clear();
    Reallocate(source->Width(), source->Height(), pf24bit, false);
    // Three 0xFF bytes are white, so whatever the source leaves undrawn stays white instead of the
    // black of a zeroed buffer.
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0xFF});
    if (!Empty()) {
        TCanvas& c = Canvas();
        c.Draw(0, 0, const_cast<TGraphic*>(source));
    }
    Changed();
}

// Moves the pixels and palette instead of copying them. The source is left 0 by 0 but keeps its
// format and transparency settings, and only this bitmap reports a change. The self test is needed
// because the source is emptied at the end.
void TBitmap::AssignTaken(TBitmap& source) {
    if (&source == this) return;
    width_ = source.width_;
    height_ = source.height_;
    format_ = source.format_;
    stride_ = source.stride_;
    pixels_ = std::move(source.pixels_);
    palette_ = std::move(source.palette_);
    transparent_ = source.transparent_;
    transparentColor_ = source.transparentColor_;
    transparentMode_ = source.transparentMode_;
    handleType_ = source.handleType_;
    alphaFormat_ = source.alphaFormat_;
    // The size must go to zero along with the buffer; otherwise ScanLine on the source would
    // accept rows that no longer exist.
    source.width_ = source.height_ = source.stride_ = 0;
    source.pixels_ = PixelBuffer();
    source.palette_.clear();
    Changed();
}

void TBitmap::AssignTo(TGraphic& dest) const {
    if (auto* b = dynamic_cast<TBitmap*>(&dest)) {
        b->Assign(this);
        return;
    }
    TGraphic::AssignTo(dest);
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
    if (Empty()) return;
    // Per-pixel alpha goes through a QImage. Other bitmaps are stretched using the canvas's copy
    // mode, with the single transparent colour if there is one.
    if (format_ == pf32bit && alphaFormat_ != afIgnored) {
        canvas.DrawImage(rect, toQImage());
        return;
    }
    canvas.StretchBitmap(rect, *this, Rect(0, 0, width_, height_), canvas.CopyMode(), Transparent(),
                         Transparent() ? TransparentColor() : clNone);
}

namespace {

// The rows of bitmap files are moved in pieces of about this size.
constexpr std::size_t kRowChunkBytes = std::size_t(1) << 20;

// A file of the plain layout this class writes (and most programs do): the 14-byte file
// header, a BITMAPINFOHEADER, uncompressed 24 or 32 bits, no colour table, the pixels right
// behind, all there. Such a file is read straight into the rows; any other goes through the
// full reader.
struct PlainBmpFile {
    int width = 0, height = 0;  // height as its absolute value
    bool topDown = false;
    TPixelFormat format = pf24bit;
    std::int64_t stride = 0;
};

// The caller must supply at least 54 readable bytes. The fields checked are the pixel offset (54 =
// 14 + 40), header size, dimensions, bit depth, compression and colour count. The result in plain
// is meaningful only when this returns true.
bool IsPlainBmpFile(const std::uint8_t* b, std::int64_t remaining, PlainBmpFile& plain) {
    auto u16 = [b](int at) { return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8)); };
    auto u32 = [u16](int at) { return u16(at) | (u16(at + 2) << 16); };
    if (b[0] != 'B' || b[1] != 'M' || u32(10) != 54 || u32(14) != 40) return false;
    const auto width = static_cast<std::int32_t>(u32(18));
    const auto height = static_cast<std::int32_t>(u32(22));
    const std::uint32_t bits = u16(28);
    // INT32_MIN is refused because its absolute value does not fit the int height. A negative
    // height is otherwise valid and means the rows run top-down.
    if (width <= 0 || height == 0 || height == INT32_MIN || (bits != 24 && bits != 32) || u32(30) != 0 ||
        u32(46) != 0)
        return false;
    const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(rows) > kMaxBitmapPixels) return false;
    plain.width = width;
    plain.height = static_cast<int>(rows);
    plain.topDown = height < 0;
    plain.format = bits == 24 ? pf24bit : pf32bit;
    plain.stride = BytesPerScanLine(width, static_cast<int>(bits));
    // Every row must be present: a 10 by 2 picture at 24 bits has 32-byte rows and needs 64 bytes
    // after the headers, so 118 in all.
    return plain.stride * rows <= remaining - 54;
}

}  // namespace

// Reads from the current position. The plain layout is tried first and, when it does not fit, puts
// the stream back so the full reader starts from the same place. The upper limit exists because
// ReadBuffer is given a 32-bit count.
void TBitmap::LoadFromStream(TStream& stream) {
    const std::int64_t start = stream.Position();
    const std::int64_t remaining = stream.Size() - start;
    if (remaining < 14 || remaining > 0x7FFFFFFF) throw EInvalidGraphic(kBitmapNotValid);
    if (remaining >= 54 && LoadPlainBmpFile(stream, start, remaining)) return;
    // Every byte is read over, so the buffer is not cleared first.
    const auto size = static_cast<std::size_t>(remaining);
    const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    stream.ReadBuffer(bytes.get(), static_cast<std::int32_t>(remaining));
    if (bytes[0] != 'B' || bytes[1] != 'M') throw EInvalidGraphic(kBitmapNotValid);
    // The file's own size field says where a bitmap inside a longer stream ends, and the
    // stream is left there. The pixels are read from all the bytes there are, since many
    // writers get that field wrong; one that cannot be right (too small, past the end)
    // leaves the stream at its end.
    const std::uint32_t declared =
        bytes[2] | (bytes[3] << 8) | (bytes[4] << 16) | (std::uint32_t(bytes[5]) << 24);
    // 26 bytes is a file header plus the smallest info header accepted. With 1000 bytes remaining,
    // a declared 500 leaves the stream at start + 500, while 20 or 2000 leaves it at start + 1000.
    const std::int64_t total = (declared >= 14 + 12 && declared <= remaining) ? declared : remaining;
    // Decoding into a separate bitmap means a damaged file that throws leaves the present picture
    // as it was.
    TBitmap decoded;
    DecodeBmpFile(bytes.get(), size, decoded);
    width_ = decoded.width_;
    height_ = decoded.height_;
    format_ = decoded.format_;
    stride_ = decoded.stride_;
    pixels_ = std::move(decoded.pixels_);
    palette_ = std::move(decoded.palette_);
    alphaFormat_ = afIgnored;
    stream.SetPosition(start + total);
    Changed();
}

// Returns false with the stream back at start when the layout is not plain. On success it has
// replaced the picture, placed the stream and reported the change, so the caller has nothing left
// to do. The caller must have checked that 54 bytes remain.
bool TBitmap::LoadPlainBmpFile(TStream& stream, std::int64_t start, std::int64_t remaining) {
    std::uint8_t head[54];
    stream.ReadBuffer(head, sizeof head);
    PlainBmpFile plain;
    if (!IsPlainBmpFile(head, remaining, plain)) {
        stream.SetPosition(start);
        return false;
    }
    // The rows go into uncleared pixels: every byte of them is read over, padding included.
    TBitmap decoded;
    decoded.Allocate(plain.width, plain.height, plain.format, false);
    const auto stride = static_cast<std::size_t>(plain.stride);
    // At least one row, even when a row alone exceeds the chunk size. A 1280-pixel row at 24 bits
    // is 3840 bytes, giving 273 rows per chunk. The stride is not 0 because the width was checked
    // to be positive.
    const int perChunk = static_cast<int>(std::max<std::size_t>(1, kRowChunkBytes / stride));
    std::vector<std::uint8_t> chunk;
    for (int row = 0; row < plain.height; row += perChunk) {
        const int n = std::min(perChunk, plain.height - row);
        if (plain.topDown) {
            // File and memory rows share order and stride here, so one read fills n rows in place.
            stream.ReadBuffer(decoded.ScanLine(row), static_cast<std::int32_t>(stride * n));
            continue;
        }
        // Bottom-up: file row r is bitmap row height - 1 - r.
        chunk.resize(stride * static_cast<std::size_t>(n));
        stream.ReadBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size()));
        for (int i = 0; i < n; ++i)
            std::memcpy(decoded.ScanLine(plain.height - 1 - (row + i)), chunk.data() + stride * i, stride);
    }
    width_ = decoded.width_;
    height_ = decoded.height_;
    format_ = decoded.format_;
    stride_ = decoded.stride_;
    pixels_ = std::move(decoded.pixels_);
    palette_.clear();
    alphaFormat_ = afIgnored;
    // As the full reader: the file's own size, when it can be right, says where it ends.
    const std::uint32_t declared =
        head[2] | (head[3] << 8) | (head[4] << 16) | (std::uint32_t(head[5]) << 24);
    stream.SetPosition(start + ((declared >= 14 + 12 && declared <= remaining) ? declared : remaining));
    Changed();
    return true;
}

// Writes at the stream's current position. Rows are reversed because the file starts with the
// bottom one: in a bitmap 5 rows high, the first row written is row 4.
void TBitmap::SaveToStream(TStream& stream) {
    // The headers, then the rows bottom-up in pieces: no copy of the whole file is made.
    const std::vector<std::uint8_t> head = EncodeBmpHeaders(*this);
    const auto stride = static_cast<std::size_t>(stride_);
    // Checked before the first write, so a bitmap that is too large leaves nothing in the stream.
    if (head.size() + stride * static_cast<std::size_t>(height_) > 0x7FFFFFFF)
        throw EInvalidGraphic("Bitmap is too large to save");
    stream.WriteBuffer(head.data(), static_cast<std::int32_t>(head.size()));
    // A bitmap without width has only headers to write; going on would divide by zero below.
    if (stride == 0) return;
    const int perChunk = static_cast<int>(std::max<std::size_t>(1, kRowChunkBytes / stride));
    std::vector<std::uint8_t> chunk;
    for (int row = 0; row < height_; row += perChunk) {
        const int n = std::min(perChunk, height_ - row);
        chunk.resize(stride * static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            std::memcpy(chunk.data() + stride * i, ScanLine(height_ - 1 - (row + i)), stride);
        stream.WriteBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size()));
    }
}

// The separate palette argument is not used, since Assign copies the one inside data.
void TBitmap::LoadFromClipboardFormat(TClipboardFormat format, const TBitmap& data, const TPalette&) {
    if (format != CF_BITMAP && format != CF_DIB) throw EInvalidGraphic("Unsupported clipboard format");
    Assign(&data);
}

// The format is CF_BITMAP whatever the pixel format. The palette handed back is empty unless the
// bitmap is indexed.
void TBitmap::SaveToClipboardFormat(TClipboardFormat& format, TBitmap& data, TPalette& palette) {
    format = CF_BITMAP;
    data.Assign(this);
    palette = Palette();
}

// Builds an independent image, so later changes to the bitmap do not show in it. Only 32-bit
// pixels with defined or premultiplied alpha carry transparency over; all others come out opaque,
// and an empty bitmap gives a null image.
QImage TBitmap::toQImage() const {
    if (Empty()) return QImage();
    QImage::Format f = QImage::Format_RGB32;
    if (format_ == pf32bit && alphaFormat_ == afDefined) f = QImage::Format_ARGB32;
    if (format_ == pf32bit && alphaFormat_ == afPremultiplied) f = QImage::Format_ARGB32_Premultiplied;
    QImage img(width_, height_, f);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* src = ScanLine(y);
        auto* dst = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        if (format_ == pf32bit) {
            for (int x = 0; x < width_; ++x) {
                // With alpha ignored the fourth byte may hold anything, zero included, so full
                // opacity is put in its place.
                const std::uint32_t a = f == QImage::Format_RGB32 ? 0xFFu : src[4 * x + 3];
                // Qt's 32-bit formats are whole words, not byte sequences: the bytes 10 20 30 40
                // in hex become 0x40302010.
                dst[x] = (a << 24) | (std::uint32_t(src[4 * x + 2]) << 16) |
                         (std::uint32_t(src[4 * x + 1]) << 8) | src[4 * x];
            }
        } else if (format_ == pf24bit) {
            for (int x = 0; x < width_; ++x)
                dst[x] = 0xFF000000u | (std::uint32_t(src[3 * x + 2]) << 16) |
                         (std::uint32_t(src[3 * x + 1]) << 8) | src[3 * x];
        } else {
            // Remaining formats, indexed and 15 or 16 bits, are decoded pixel by pixel.
            for (int x = 0; x < width_; ++x) {
                const TColor c = GetRGB(src, x, format_, palette_);
                dst[x] = 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) |
                         (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
            }
        }
    }
    return img;
}

// An image with an alpha channel becomes 32 bits with alpha not multiplied in; any other becomes
// 24 bits. A null image empties the bitmap. The old palette goes first, since neither resulting
// format uses one.
void TBitmap::fromQImage(const QImage& image) {
    palette_.clear();
    if (image.isNull()) {
        Reallocate(0, 0, pf24bit, false);
        Changed();
        return;
    }
    if (image.hasAlphaChannel()) {
        const QImage src = image.convertToFormat(QImage::Format_ARGB32);
        Reallocate(src.width(), src.height(), pf32bit, false);
        for (int y = 0; y < height_; ++y)
            std::memcpy(ScanLine(y), src.constScanLine(y), static_cast<std::size_t>(width_) * 4);
        alphaFormat_ = afDefined;
    } else {
        // BGR888 has the same byte order as a 24-bit row, so rows can be copied whole. Only width
        // times 3 bytes are taken, leaving the zeroed padding and not relying on equal strides.
        const QImage src = image.convertToFormat(QImage::Format_BGR888);
        Reallocate(src.width(), src.height(), pf24bit, false);
        for (int y = 0; y < height_; ++y)
            std::memcpy(ScanLine(y), src.constScanLine(y), static_cast<std::size_t>(width_) * 3);
        alphaFormat_ = afIgnored;
    }
    Changed();
}
