// canvas.h — TCanvas, the drawing surface of a bitmap or of a widget during its paint
// event, with the system's rectangle rules, raster copy modes and DrawText layout.
//
// Rules kept from the system: Right and Bottom edges are exclusive (FillRect(0,0,10,10)
// fills 10 x 10 pixels); Rectangle draws its outline inside the rectangle with the pen
// and fills the inside with the brush; LineTo leaves out the last pixel. Fills, frames,
// one-pixel lines and copies are exact (no anti-aliasing). Stretched copies pick source
// pixels nearest-neighbour: destination column dx (0-based) takes source column
// floor((2 * dx + 1) * srcWidth / (2 * dstWidth)), i.e. the source pixel under the
// destination pixel's centre; rows alike. A negative destination width or height
// mirrors the copy.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/graphics/font.h"
#include "platform/vcl/graphics/geometry.h"
#include "platform/vcl/graphics/graphic.h"

class QImage;
class QPainter;
class QPaintDevice;
class TBitmap;

// Raster operations of CopyRect / BitBlt (the system's ternary codes).
using TCopyMode = std::uint32_t;
inline constexpr TCopyMode cmBlackness = 0x00000042;
inline constexpr TCopyMode cmDstInvert = 0x00550009;
inline constexpr TCopyMode cmMergeCopy = 0x00C000CA;
inline constexpr TCopyMode cmMergePaint = 0x00BB0226;
inline constexpr TCopyMode cmNotSrcCopy = 0x00330008;
inline constexpr TCopyMode cmNotSrcErase = 0x001100A6;
inline constexpr TCopyMode cmPatCopy = 0x00F00021;
inline constexpr TCopyMode cmPatInvert = 0x005A0049;
inline constexpr TCopyMode cmPatPaint = 0x00FB0A09;
inline constexpr TCopyMode cmSrcAnd = 0x008800C6;
inline constexpr TCopyMode cmSrcCopy = 0x00CC0020;
inline constexpr TCopyMode cmSrcErase = 0x00440328;
inline constexpr TCopyMode cmSrcInvert = 0x00660046;
inline constexpr TCopyMode cmSrcPaint = 0x00EE0086;
inline constexpr TCopyMode cmWhiteness = 0x00FF0062;
inline constexpr TCopyMode SRCCOPY = cmSrcCopy;
inline constexpr TCopyMode SRCAND = cmSrcAnd;
inline constexpr TCopyMode SRCPAINT = cmSrcPaint;
inline constexpr TCopyMode SRCINVERT = cmSrcInvert;
inline constexpr TCopyMode NOTSRCCOPY = cmNotSrcCopy;
inline constexpr TCopyMode MERGECOPY = cmMergeCopy;
inline constexpr TCopyMode PATCOPY = cmPatCopy;
inline constexpr TCopyMode BLACKNESS = cmBlackness;
inline constexpr TCopyMode WHITENESS = cmWhiteness;
inline constexpr TCopyMode DSTINVERT = cmDstInvert;

// Stretch modes: COLORONCOLOR (and BLACKONWHITE / WHITEONBLACK, treated alike) is the exact
// nearest-neighbour copy; HALFTONE uses Qt's smooth scaling.
enum TStretchBltMode { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

// DrawText flags.
inline constexpr unsigned DT_TOP = 0x0000;
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_EXPANDTABS = 0x0040;
inline constexpr unsigned DT_TABSTOP = 0x0080;
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_EXTERNALLEADING = 0x0200;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;
inline constexpr unsigned DT_INTERNAL = 0x1000;
inline constexpr unsigned DT_EDITCONTROL = 0x2000;
inline constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;
inline constexpr unsigned DT_MODIFYSTRING = 0x10000;
inline constexpr unsigned DT_RTLREADING = 0x20000;
inline constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;
inline constexpr unsigned DT_NOFULLWIDTHCHARBREAK = 0x80000;
inline constexpr unsigned DT_HIDEPREFIX = 0x100000;
inline constexpr unsigned DT_PREFIXONLY = 0x200000;

// Background mode of text output (SetBkMode): OPAQUE paints the text cell with the brush
// colour, TRANSPARENT leaves it. A clear brush (bsClear) always means TRANSPARENT.
enum TBkMode { TRANSPARENT = 1, OPAQUE = 2 };

enum TFillStyle { fsSurface, fsBorder };

class TCanvas {
public:
    // A canvas without a surface: drawing raises EInvalidOperation "Canvas does not allow
    // drawing" until a painter or device is attached.
    TCanvas();
    // The canvas of a bitmap (TBitmap::Canvas makes it): drawing lands in the bitmap's bytes.
    explicit TCanvas(TBitmap& bitmap);
    // A canvas over a painter that is active now (a widget's paint event). The painter is
    // not owned; Detach before it ends.
    explicit TCanvas(QPainter* painter);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Surfaces other than a bitmap: an active painter (not owned), or a paint device on
    // which each drawing operation opens its own painter (an image, a pixmap, a widget
    // inside its paint event). Detach returns to no surface.
    void AttachPainter(QPainter* painter);
    void AttachDevice(QPaintDevice* device);
    void Detach();
    bool HandleAllocated() const;
    // The bitmap this canvas draws into, or nullptr.
    TBitmap* TargetBitmap() const { return bitmap_; }

    TBrush& Brush() { return brush_; }
    TPen& Pen() { return pen_; }
    TFont& Font() { return font_; }
    const TBrush& Brush() const { return brush_; }
    const TPen& Pen() const { return pen_; }
    const TFont& Font() const { return font_; }

    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }
    TStretchBltMode StretchBltMode() const { return stretchMode_; }
    void SetStretchBltMode(TStretchBltMode mode) { stretchMode_ = mode; }
    TBkMode BkMode() const { return bkMode_; }
    void SetBkMode(TBkMode mode) { bkMode_ = mode; }

    // Clipping: every drawing operation is limited to ClipRect (the whole surface, or
    // the rectangle set here intersected with it). ResetClip removes the narrowing.
    TRect ClipRect() const;
    void SetClipRect(const TRect& r);
    void ResetClip();

    // Shapes.
    void FillRect(const TRect& r);       // with the brush
    void FrameRect(const TRect& r);      // a one-pixel frame in the brush colour
    void DrawFocusRect(const TRect& r);  // a dotted frame, inverting what is under it
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void Polygon(const TPoint* points, int count);
    void Polyline(const TPoint* points, int count);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint p) { penPos_ = p; }

    // Single pixels (RGB TColor; clNone outside the surface or for a surface that cannot be read).
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    // Graphics. Draw paints at its own size; StretchDraw scales into the rectangle.
    void Draw(int x, int y, TGraphic* graphic);
    void StretchDraw(const TRect& r, TGraphic* graphic);
    // Copies `src` of `source` onto `dest` with CopyMode, stretching when sizes differ.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& src);
    // Paints a Qt image (its alpha blended) scaled into `dest` (nearest-neighbour under
    // COLORONCOLOR); picture classes that keep a QImage draw with it.
    void DrawImage(const TRect& dest, const QImage& image);
    // The bitmap's `src` rectangle onto `dest` with a raster operation; `transparent`
    // skips source pixels of colour `transparentColor`. Used by TBitmap::Draw and CopyRect.
    void StretchBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& src, TCopyMode rop,
                       bool transparent = false, TColor transparentColor = clNone);

    // Text: the top-left of the text cell at (x, y); the cell is painted with the brush
    // colour unless the brush is clear or the background mode is TRANSPARENT.
    void TextOut(int x, int y, const std::string& text);
    // The same, clipped to `r`.
    void TextRect(const TRect& r, int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    TSize TextExtent(const std::string& text) const;

    // Unused locking of the system (one thread draws here).
    void Lock() {}
    void Unlock() {}

    // Fired after each drawing operation (a bitmap's canvas marks its bitmap changed).
    std::function<void()> OnChange;

private:
    friend class CanvasSurface;
    friend int DrawText(TCanvas& canvas, const std::string& text, TRect& rect, unsigned flags);
    TBitmap* bitmap_ = nullptr;
    QPainter* painter_ = nullptr;
    QPaintDevice* device_ = nullptr;
    TBrush brush_;
    TPen pen_;
    TFont font_;
    TCopyMode copyMode_ = cmSrcCopy;
    TStretchBltMode stretchMode_ = COLORONCOLOR;
    TBkMode bkMode_ = OPAQUE;
    TPoint penPos_;
    bool clipSet_ = false;
    TRect clip_;
};

// The system's DrawText: lays `text` out in `rect` by `flags` (see the DT_ constants) with
// the canvas font, and draws it unless DT_CALCRECT is given. With DT_CALCRECT the rect's
// Right and Bottom are set to fit the text (its width is kept with DT_WORDBREAK when a
// line fits). "&x" underlines x and "&&" gives "&" unless DT_NOPREFIX. Tabs expand to
// 8 average character widths with DT_EXPANDTABS. Answers the height of the text.
int DrawText(TCanvas& canvas, const std::string& text, TRect& rect, unsigned flags);

// Copies between canvases as the system's blits do (a thin form over CopyRect): the source
// rectangle stretched into the destination one with the copy mode, the canvas's own mode kept.
//   StretchBlt(dest, source, {.dest = Bounds(0, 0, w, h), .source = Bounds(sx, sy, sw, sh)})
struct TBlitRequest {
    TRect dest;
    TRect source;  // BitBlt takes only its top-left corner: the size is the destination's
    TCopyMode rop = cmSrcCopy;
};
void BitBlt(TCanvas& dest, TCanvas& source, const TBlitRequest& request);
void StretchBlt(TCanvas& dest, TCanvas& source, const TBlitRequest& request);
// The system's argument order.
inline void BitBlt(TCanvas& dest, int x, int y, int width, int height, TCanvas& source, int sx, int sy,
                   TCopyMode rop) {
    BitBlt(dest, source,
           {.dest = Bounds(x, y, width, height), .source = Bounds(sx, sy, width, height), .rop = rop});
}
inline void StretchBlt(TCanvas& dest, int x, int y, int width, int height, TCanvas& source, int sx, int sy,
                       int sw, int sh, TCopyMode rop) {
    StretchBlt(dest, source,
               {.dest = Bounds(x, y, width, height), .source = Bounds(sx, sy, sw, sh), .rop = rop});
}
