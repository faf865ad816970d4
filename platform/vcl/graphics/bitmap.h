// bitmap.h — TBitmap, a picture held in our own pixel buffer with the class library's
// row layout, plus the BMP file reading and writing it loads and saves with.
//
// Layout: ScanLine(0) is the top row; each row is padded to a multiple of 4 bytes
// (BytesPerLine = ((Width * bits + 31) / 32) * 4). Pixels by format:
//   pf1bit, pf4bit  palette indexes, most significant bits first
//   pf8bit          one palette index a byte
//   pf15bit         16-bit little-endian 0RRRRRGGGGGBBBBB
//   pf16bit         16-bit little-endian RRRRRGGGGGGBBBBB
//   pf24bit         blue, green, red
//   pf32bit         blue, green, red, alpha (or unused, see AlphaFormat)
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/graphics/graphic.h"

class QImage;

// pfDevice is accepted when set and becomes pf24bit (the depth of every screen we run
// on); a bitmap never reports it. pfCustom is never set by this class: BMP files with
// unusual bit fields are read into pf24bit or pf32bit.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };
enum TBitmapHandleType { bmDIB, bmDDB };
// How the fourth byte of a pf32bit pixel is used when drawing and at the Qt boundary.
enum TAlphaFormat { afIgnored, afDefined, afPremultiplied };

// The most pixels a bitmap may hold; larger sizes raise EOutOfResources.
inline constexpr std::uint64_t kMaxBitmapPixels = std::uint64_t(1) << 28;

// Bits per pixel of a format (0 for pfCustom); row stride of a width at that depth.
int BitsPerPixelOf(TPixelFormat format);
// Whole bytes a pixel: 0 for the 1- and 4-bit formats.
inline int BytesPerPixelOf(TPixelFormat format) {
    return BitsPerPixelOf(format) / 8;
}
std::int64_t BytesPerScanLine(int width, int bitsPerPixel);

// The colour tables a bitmap gets when it becomes paletted without a palette of its own:
// 2 entries black and white; the 16 standard colours (black, maroon, green, olive, navy,
// purple, teal, silver, gray, red, lime, yellow, blue, fuchsia, aqua, white); for 8 bits
// those 16, a 6x6x6 colour cube (levels 0, 51 … 255) and 24 greys (8, 18 … 238).
TPalette DefaultPalette(int bitsPerPixel);

// The entry of `palette` nearest to `color` (squared RGB distance, lowest index on ties).
int NearestPaletteIndex(const TPalette& palette, TColor color);

// Pixel buffers of kLargePixelBufferBytes or more are mapped on their own and asked to be
// backed by huge pages: a 24-megapixel picture then costs a few dozen page faults instead of
// some eighteen thousand, which is most of the time of making, copying or loading one.
// AllocateLargePixelBuffer raises std::bad_alloc when there is no memory.
inline constexpr std::size_t kLargePixelBufferBytes = std::size_t(4) << 20;
void* AllocateLargePixelBuffer(std::size_t bytes);
void FreeLargePixelBuffer(void* buffer, std::size_t bytes) noexcept;

class TBitmap : public TGraphic {
public:
    TOLVARO_GRAPHIC_CLASS(TBitmap)

    TBitmap();
    // A bitmap of the size and format, every byte zero (black, or palette entry 0).
    TBitmap(int width, int height, TPixelFormat format = pf24bit);
    ~TBitmap() override;

    // Size. A negative value counts as 0; width or height 0 is a valid empty bitmap.
    // Resizing keeps the pixels of the common top-left area; new pixels are zero.
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetWidth(int width) override;
    void SetHeight(int height) override;
    void SetSize(int width, int height);
    bool Empty() const override { return width_ == 0 || height_ == 0; }

    // Changing the format converts the pixels: to a deeper format exactly, to a paletted
    // one through the nearest colour of the (default) palette.
    TPixelFormat PixelFormat() const { return format_; }
    void SetPixelFormat(TPixelFormat format);
    int BitsPerPixel() const { return BitsPerPixelOf(format_); }
    int BytesPerLine() const { return stride_; }

    // Row y (0 = top). Raises EInvalidGraphicOperation "Scan line index out of range".
    std::uint8_t* ScanLine(int y);
    const std::uint8_t* ScanLine(int y) const;
    // The whole buffer, BytesPerLine() * Height() bytes, top row first.
    std::uint8_t* Bits() { return pixels_.data(); }
    const std::uint8_t* Bits() const { return pixels_.data(); }

    // The colour table of a paletted bitmap (2, 16 or 256 entries, or fewer when set so);
    // empty for the other formats. Setting it on a paletted bitmap keeps the indexes.
    TPalette Palette() const override;
    void SetPalette(const TPalette& palette) override;

    // Pixel colour as an RGB TColor, whatever the format (outside the bitmap: clNone / ignored).
    TColor PixelColor(int x, int y) const;
    void SetPixelColor(int x, int y, TColor color);

    // Palette index of a paletted bitmap's pixel (0 outside or for other formats).
    int PixelIndex(int x, int y) const;
    void SetPixelIndex(int x, int y, int index);

    // Transparency: with tmAuto the transparent colour is the bottom-left pixel's colour
    // (clDefault for an empty bitmap); setting a colour other than clDefault chooses tmFixed.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode);

    // A monochrome bitmap is a pf1bit one; setting it on converts to black and white.
    bool Monochrome() const { return format_ == pf1bit; }
    void SetMonochrome(bool value);
    TBitmapHandleType HandleType() const { return handleType_; }
    void SetHandleType(TBitmapHandleType type) { handleType_ = type; }
    TAlphaFormat AlphaFormat() const { return alphaFormat_; }
    void SetAlphaFormat(TAlphaFormat format) { alphaFormat_ = format; }
    // The system keeps device resources we do not have: these do nothing.
    void Dormant() {}
    void FreeImage() {}
    void ReleaseHandle() {}

    // The canvas that draws into this bitmap's own bytes (made on first use).
    TCanvas& Canvas();
    bool HasCanvas() const { return canvas_ != nullptr; }

    // A deep copy of a bitmap (pixels, format, palette, transparency); any other graphic
    // is drawn on a 24-bit bitmap of its size filled white; nullptr gives an empty bitmap.
    void Assign(const TGraphic* source) override;

    // BMP files (see bmp_codec.h). Loading replaces everything and fires OnChange.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    // The clipboard's image: a copy of the bitmap (CF_BITMAP or CF_DIB).
    void LoadFromClipboardFormat(TClipboardFormat format, const TBitmap& data,
                                 const TPalette& palette) override;
    void SaveToClipboardFormat(TClipboardFormat& format, TBitmap& data, TPalette& palette) override;

    // Qt boundary. toQImage copies the pixels: Format_RGB32 (Format_ARGB32 or
    // Format_ARGB32_Premultiplied for pf32bit with alpha), Format_Indexed8 never.
    // fromQImage makes a pf32bit bitmap with afDefined when the image has an alpha
    // channel, else a pf24bit one.
    QImage toQImage() const;
    void fromQImage(const QImage& image);

    // Tell the bitmap (and its OnChange listeners) that its pixels were changed through
    // ScanLine; the canvas calls it after each drawing operation.
    void Changed() override;

protected:
    void Draw(TCanvas& canvas, const TRect& rect) override;
    void AssignTo(TGraphic& dest) const override;
    // As the sized constructor; without `clear` the pixel bytes are left unset, for a decoder
    // that writes every one of them.
    void Allocate(int width, int height, TPixelFormat format, bool clear);

private:
    // Pixel bytes that are left unset when the buffer is made without a fill value, for
    // decoders that write every byte themselves.
    template <typename T>
    struct OverwriteAllocator : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = OverwriteAllocator<U>;
        };
        using std::allocator<T>::allocator;
        // Large buffers are mapped on their own (see AllocateLargePixelBuffer).
        T* allocate(std::size_t n) {
            if (n * sizeof(T) >= kLargePixelBufferBytes)
                return static_cast<T*>(AllocateLargePixelBuffer(n * sizeof(T)));
            return std::allocator<T>::allocate(n);
        }
        void deallocate(T* p, std::size_t n) noexcept {
            if (n * sizeof(T) >= kLargePixelBufferBytes)
                FreeLargePixelBuffer(p, n * sizeof(T));
            else
                std::allocator<T>::deallocate(p, n);
        }
        template <typename U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    using PixelBuffer = std::vector<std::uint8_t, OverwriteAllocator<std::uint8_t>>;

    friend std::size_t DecodeDib(const std::uint8_t*, std::size_t, std::size_t, bool, TBitmap&);

    void Reallocate(int width, int height, TPixelFormat format, bool keepPixels);
    // The plain bitmap files (see bitmap.cpp) read straight into the rows; false (the stream
    // back at `start`) for any other file.
    bool LoadPlainBmpFile(TStream& stream, std::int64_t start, std::int64_t remaining);
    // Assign from a bitmap that is not needed afterwards: its pixels and palette are taken.
    void AssignTaken(TBitmap& source);

    int width_ = 0;
    int height_ = 0;
    TPixelFormat format_ = pf24bit;
    int stride_ = 0;
    PixelBuffer pixels_;
    TPalette palette_;
    TColor transparentColor_ = clDefault;
    TTransparentMode transparentMode_ = tmAuto;
    TBitmapHandleType handleType_ = bmDIB;
    TAlphaFormat alphaFormat_ = afIgnored;
    std::unique_ptr<TCanvas> canvas_;
};
