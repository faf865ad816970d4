// metafile.cpp — reading and playing Windows metafiles and enhanced metafiles.
//
// Coordinates go through two steps: the metafile's own mapping (map mode, window and
// viewport origins and extents, as its records set them) takes logical units to the
// picture's device units; those are then scaled so that the picture's box fills the
// rectangle it is drawn into.
#include "platform/vcl/graphics/metafile.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/bmp_codec.h"
#include "platform/vcl/graphics/canvas.h"

namespace {

// Checks Windows metafiles and enhanced metafiles on loading, keeps their bytes unchanged, and
// replays their records on a canvas each time the picture is drawn. LoadFromBytes works out the
// format, the picture's box, its pixel size and the offset of the first record; the play methods
// rely on these and do not check them again. Draw sets the canvas's own tools aside and hands over
// to PlayWmf or PlayEmf. These walk the records, keep a table of created objects, and drive a
// Player, which holds the drawing state and turns logical coordinates into canvas pixels. The
// counters of played and skipped records start again with each drawing.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kWmfHeaderSize = 18;
constexpr std::size_t kEmfHeaderMin = 88;
// Bounds the memory that a long run of SaveDC records can take.
constexpr std::size_t kMaxSavedStates = 1024;
constexpr std::size_t kMaxObjects = 65536;
constexpr double kScreenDpi = 96.0;

// Bounded little-endian reads of one record's bytes: a read past the end gives 0 and marks
// the reader, so a handler checks `ok` once at the end.
struct Bytes {
    const std::uint8_t* p = nullptr;
    std::size_t n = 0;
    // Mutable so that the const readers can clear it. Once cleared it stays so for this reader,
    // but each record gets a reader of its own, so one short record does not affect the next.
    mutable bool ok = true;

    std::uint8_t U8(std::size_t at) const {
        // The comma expression clears the flag and then returns 0.
        if (at + 1 > n) return ok = false, 0;
        return p[at];
    }
    std::uint16_t U16(std::size_t at) const {
        if (at + 2 > n) return ok = false, 0;
        return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
    }
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const {
        if (at + 4 > n) return ok = false, 0;
        return std::uint32_t(p[at]) | (std::uint32_t(p[at + 1]) << 8) | (std::uint32_t(p[at + 2]) << 16) |
               (std::uint32_t(p[at + 3]) << 24);
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    // Tests a range without touching `ok`. Comparing count with n - at, after at <= n is known,
    // avoids the overflow that at + count could have with sizes taken from the file.
    bool Has(std::size_t at, std::size_t count) const { return at <= n && count <= n - at; }
};

// Keeps the three colour bytes and drops the top byte, which is not part of the colour value.
TColor ColorRef(std::uint32_t c) {
    return static_cast<TColor>(c & 0xFFFFFF);
}

// Map modes.
enum : int {
    MM_TEXT = 1,
    MM_LOMETRIC,
    MM_HIMETRIC,
    MM_LOENGLISH,
    MM_HIENGLISH,
    MM_TWIPS,
    MM_ISOTROPIC,
    MM_ANISOTROPIC
};

// Device pixels (at the screen's 96 dots per inch) of one logical unit of a fixed map mode.
double FixedModeScale(int mode) {
    switch (mode) {
        // Each divisor is the number of logical units in an inch: 254 tenths of a millimetre, or
        // 1440 twips. So 1440 units in MM_TWIPS come to 96 pixels.
        case MM_LOMETRIC:
            return kScreenDpi / 254.0;
        case MM_HIMETRIC:
            return kScreenDpi / 2540.0;
        case MM_LOENGLISH:
            return kScreenDpi / 100.0;
        case MM_HIENGLISH:
            return kScreenDpi / 1000.0;
        case MM_TWIPS:
            return kScreenDpi / 1440.0;
        default:
            return 1.0;
    }
}

// The width is in logical units and is scaled when the pen is applied, where anything below one
// pixel becomes one pixel.
struct PenSpec {
    int style = 0;  // PS_SOLID
    int width = 0;
    TColor color = clBlack;
};
// The hatch number counts only when the style is 2.
struct BrushSpec {
    int style = 0;  // BS_SOLID
    TColor color = clWhite;
    int hatch = 0;
};
// The height is in logical units. Text drops its sign and takes 0 as 12 units.
struct FontSpec {
    int height = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    std::string face;
};

// One entry of the object table.
struct GdiObject {
    // None marks an object that occupies a slot but cannot be drawn with; selecting it changes
    // nothing.
    enum Kind { None, Pen, Brush, Font } kind = None;
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
};

// The drawing state that SaveDC and RestoreDC copy as a whole. The selected pen, brush and font
// are held by value, so deleting or replacing an object in the table does not disturb what is
// already selected.
struct DcState {
    int mapMode = MM_TEXT;
    // The extents count only in the isotropic and anisotropic modes; the origins count in every
    // mode.
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
    TColor textColor = clBlack;
    TColor bkColor = clWhite;
    int bkMode = 2;  // OPAQUE
    int textAlign = 0;
    // Kept in logical units, so a change of mapping between MoveTo and LineTo also moves the start
    // of the line.
    double curX = 0, curY = 0;  // logical
};

// Carries out drawing operations for both record formats. The play loops write the state `s`
// directly for the simple setting records and call the methods for the rest.
class Player {
public:
    Player(TCanvas& canvas, const TRect& dest, double baseX, double baseY, double picW, double picH)
        : canvas_(canvas), dest_(dest), baseX_(baseX), baseY_(baseY) {
        // Canvas pixels per device unit of the picture: a box 200 units wide drawn into 100 pixels
        // gives 0.5. An empty box falls back to 1 rather than dividing by zero.
        scaleX_ = picW > 0 ? dest.Width() / picW : 1.0;
        scaleY_ = picH > 0 ? dest.Height() / picH : 1.0;
        canvas_.Pen().SetColor(clBlack);
        canvas_.Pen().SetWidth(1);
        canvas_.Pen().SetStyle(psSolid);
        canvas_.Brush().SetColor(clWhite);
        canvas_.Brush().SetStyle(bsSolid);
    }

    DcState s;
    std::vector<GdiObject> objects;

    // Logical units to canvas pixels.
    double DevX(double x) const {
        double d;
        // With a window extent of 1000 and a viewport extent of 200, both origins 0, x = 500 gives
        // d = 100. In a picture scaled by 0.5 and drawn from Left = 10, that lands on pixel 60. A
        // window extent of 0 is taken as 1 to avoid a division by zero.
        if (s.mapMode == MM_ANISOTROPIC || s.mapMode == MM_ISOTROPIC)
            d = (x - s.winOrgX) * s.vpExtX / (s.winExtX != 0 ? s.winExtX : 1) + s.vpOrgX;
        else
            d = (x - s.winOrgX) * FixedModeScale(s.mapMode) + s.vpOrgX;
        // baseX_ is the left edge of the picture's box in device units, so that edge falls on the
        // left edge of the destination.
        return dest_.Left + (d - baseX_) * scaleX_;
    }
    double DevY(double y) const {
        // Differs from DevX in the sign for the fixed metric and English modes: y = 254 in
        // MM_LOMETRIC, with both origins 0, gives d = -96.
        double d;
        if (s.mapMode == MM_ANISOTROPIC || s.mapMode == MM_ISOTROPIC)
            d = (y - s.winOrgY) * s.vpExtY / (s.winExtY != 0 ? s.winExtY : 1) + s.vpOrgY;
        else if (s.mapMode == MM_TEXT)
            d = y - s.winOrgY + s.vpOrgY;
        else
            d = -(y - s.winOrgY) * FixedModeScale(s.mapMode) + s.vpOrgY;  // y grows upwards
        return dest_.Top + (d - baseY_) * scaleY_;
    }
    TPoint Pt(double x, double y) const { return {Round(DevX(x)), Round(DevY(y))}; }
    // A length along x or y in canvas pixels.
    double LenX(double v) const { return std::fabs(DevX(v) - DevX(0)); }
    // Taking the difference of two mapped points cancels the origins and leaves just the scale;
    // fabs drops the direction, which an inverted axis would make negative.
    double LenY(double v) const { return std::fabs(DevY(v) - DevY(0)); }

    // The limit of one thousand million leaves room for arithmetic: the difference of two such
    // coordinates is at most 2000000000, which still fits in a 32-bit int.
    static int Clamped(std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, -1000000000, 1000000000));
    }

    static int Round(double v) {
        // Written as a negation so that NaN, which fails every comparison, is caught here too.
        // Without these two limits lround could be given a value its result type or int cannot
        // hold.
        if (!(v > -1e9)) return -1000000000;
        if (v > 1e9) return 1000000000;
        return static_cast<int>(std::lround(v));
    }

    void SaveDC() {
        // Beyond the limit the state is not stored, and the records go on playing.
        if (saved_.size() < kMaxSavedStates) saved_.push_back(s);
    }
    void RestoreDC(int which) {
        if (saved_.empty()) return;
        // Negative: relative to the latest; positive: the n-th saved state.
        std::size_t keep;
        if (which < 0) {
            // Widened before the sign is changed, because the most negative int has no positive
            // counterpart in int. With three states saved, -1 gives keep = 2, the latest one.
            const std::size_t back = static_cast<std::size_t>(-static_cast<long long>(which));
            if (back > saved_.size()) return;
            keep = saved_.size() - back;
        } else {
            // Positive numbers count from 1, so 1 means saved_[0]. Zero or a number beyond the
            // stack leaves the state alone.
            if (which == 0 || static_cast<std::size_t>(which) > saved_.size()) return;
            keep = static_cast<std::size_t>(which) - 1;
        }
        // The state is copied out before the resize, which discards the restored entry and those
        // saved after it.
        s = saved_[keep];
        saved_.resize(keep);
    }

    // Copies the object's settings into the state. The canvas is not touched here; the drawing
    // methods apply them when they need them.
    void Select(const GdiObject& o) {
        switch (o.kind) {
            case GdiObject::Pen:
                s.pen = o.pen;
                break;
            case GdiObject::Brush:
                s.brush = o.brush;
                break;
            case GdiObject::Font:
                s.font = o.font;
                break;
            case GdiObject::None:
                break;
        }
    }

    // The canvas's pen and brush from the state (fill: whether the shape is filled).
    void ApplyPenBrush(bool fill) {
        TPen& pen = canvas_.Pen();
        // Indexed by the pen style number, 0 to 6; the order must stay as it is.
        static const TPenStyle kStyles[] = {psSolid,      psDash,  psDot,        psDashDot,
                                            psDashDotDot, psClear, psInsideFrame};
        // The low four bits hold the line style. The higher bits, which extended pens use for
        // type, end caps and joins, are ignored: 0x00010001 gives style 1, a dashed line.
        const int st = s.pen.style & 0x0F;
        pen.SetStyle(st >= 0 && st <= 6 ? kStyles[st] : psSolid);
        pen.SetColor(s.pen.color);
        // The width is measured along x. A width of 0, or one that scales to less than half a
        // pixel, still draws one pixel wide.
        pen.SetWidth(std::max(1, Round(LenX(s.pen.width))));
        TBrush& brush = canvas_.Brush();
        // Lines and open figures must not be filled, and a null brush fills nothing; both clear
        // the brush and leave its colour alone.
        if (!fill || s.brush.style == 1) {  // BS_NULL
            brush.SetStyle(bsClear);
            return;
        }
        static const TBrushStyle kHatches[] = {bsHorizontal, bsVertical, bsFDiagonal,
                                               bsBDiagonal,  bsCross,    bsDiagCross};
        brush.SetColor(s.brush.color);
        // Style 2 is a hatched brush. Other styles, and a hatch number outside the table, fall
        // back to a solid fill in the brush's colour.
        brush.SetStyle(s.brush.style == 2 && s.brush.hatch >= 0 && s.brush.hatch <= 5
                           ? kHatches[s.brush.hatch]
                           : bsSolid);
    }

    void Rectangle(double l, double t, double r, double b, bool ellipse) {
        ApplyPenBrush(true);
        const TPoint a = Pt(l, t), c = Pt(r, b);
        // Mapping can swap the corners, for example where y grows upwards, so they are put in
        // order before they reach the canvas.
        const int x1 = std::min(a.X, c.X), x2 = std::max(a.X, c.X), y1 = std::min(a.Y, c.Y),
                  y2 = std::max(a.Y, c.Y);
        if (ellipse)
            canvas_.Ellipse(x1, y1, x2, y2);
        else
            canvas_.Rectangle(x1, y1, x2, y2);
    }

    // The corner sizes w and h are lengths, so they are scaled with LenX and LenY instead of being
    // mapped as points.
    void RoundRect(double l, double t, double r, double b, double w, double h) {
        ApplyPenBrush(true);
        const TPoint a = Pt(l, t), c = Pt(r, b);
        canvas_.RoundRect(std::min(a.X, c.X), std::min(a.Y, c.Y), std::max(a.X, c.X), std::max(a.Y, c.Y),
                          Round(LenX(w)), Round(LenY(h)));
    }

    // Expects points already in canvas pixels, as Pt returns them. Fewer than two points draw
    // nothing; a closed figure is also filled.
    void Poly(const std::vector<TPoint>& pts, bool closed) {
        if (pts.size() < 2) return;
        ApplyPenBrush(closed);
        if (closed)
            canvas_.Polygon(pts.data(), static_cast<int>(pts.size()));
        else
            canvas_.Polyline(pts.data(), static_cast<int>(pts.size()));
    }

    void LineTo(double x, double y) {
        ApplyPenBrush(false);
        const TPoint a = Pt(s.curX, s.curY), b = Pt(x, y);
        // The canvas is moved to the start for each line, because MoveTo records change only the
        // logical position in the state.
        canvas_.MoveTo(a.X, a.Y);
        canvas_.LineTo(b.X, b.Y);
        s.curX = x;
        s.curY = y;
    }

    void Text(double x, double y, const std::string& text, const TRect* opaqueRect) {
        TFont& f = canvas_.Font();
        f.SetName(s.font.face.empty() ? std::string("Liberation Sans") : s.font.face);
        // Positive and negative heights give the same size. The result is at least one pixel, so
        // strongly reduced text still has a valid font height.
        const int px = std::max(1, Round(LenY(std::abs(s.font.height) != 0 ? std::abs(s.font.height) : 12)));
        f.SetHeight(-px);
        TFontStyles style = 0;
        // The canvas font knows only bold or not, so weights from 600 upwards count as bold.
        if (s.font.weight >= 600) style |= fsBold;
        if (s.font.italic) style |= fsItalic;
        if (s.font.underline) style |= fsUnderline;
        if (s.font.strikeOut) style |= fsStrikeOut;
        f.SetStyle(style);
        f.SetColor(s.textColor);
        // The background rectangle is filled first, so that the text lands on top of it. Its
        // coordinates are already canvas pixels.
        if (opaqueRect) {
            canvas_.Brush().SetStyle(bsSolid);
            canvas_.Brush().SetColor(s.bkColor);
            canvas_.FillRect(*opaqueRect);
        }
        // TA_UPDATECP (1) draws at the current position.
        if (s.textAlign & 1) {
            x = s.curX;
            y = s.curY;
        }
        TPoint p = Pt(x, y);
        // Measured after the font is set, since the alignment below depends on the width in that
        // font.
        const int width = canvas_.TextWidth(text);
        // These two bits choose the horizontal alignment: 0 leaves x as the left edge, 2 makes it
        // the right edge, 6 the centre.
        switch (s.textAlign & 6) {
            case 2:
                p.X -= width;
                break;  // TA_RIGHT
            case 6:
                p.X -= width / 2;
                break;  // TA_CENTER
            default:
                break;
        }
        const QFontMetrics metrics(f.ToQFont());
        // TA_BASELINE (24) contains the bit of TA_BOTTOM (8), so it must be tested first.
        // Otherwise baseline text would be raised by the full height instead of the ascent.
        if ((s.textAlign & 24) == 24)
            p.Y -= metrics.ascent();  // TA_BASELINE
        else if (s.textAlign & 8)
            p.Y -= metrics.height();  // TA_BOTTOM
        canvas_.Brush().SetColor(s.bkColor);
        canvas_.Brush().SetStyle(bsSolid);
        // Mode 1 is transparent; any other recorded value is treated as opaque and paints bkColor
        // behind the text.
        canvas_.SetBkMode(s.bkMode == 1 ? TRANSPARENT : OPAQUE);
        canvas_.TextOut(p.X, p.Y, text);
    }

    // A DIB (header at data[0], bits at bitsOffset, 0: after the colour table) drawn from
    // its source rectangle (bottom-up DIB coordinates, as the blits give them) into the
    // logical destination rectangle.
    void Blit(const std::uint8_t* data, std::size_t size, std::size_t bitsOffset, int xSrc, int ySrc,
              int wSrc, int hSrc, double xDst, double yDst, double wDst, double hDst, std::uint32_t rop,
              bool bottomUpSource) {
        TBitmap bitmap;
        // A DIB that cannot be decoded draws nothing, and the rest of the picture still plays.
        try {
            DecodeDib(data, size, bitsOffset, false, bitmap);
        } catch (const std::exception&) {
            return;
        }
        if (bitmap.Empty()) return;
        // The source rectangle is counted from the bottom row of a bottom-up DIB.
        const bool bottomUp =
            bottomUpSource && size >= 12 &&
            static_cast<std::int32_t>(data[8] | (data[9] << 8) | (data[10] << 16) | (data[11] << 24)) > 0;
        // The record's integers may be anything: the sums are taken in 64 bits and held to the
        // range the canvas coordinates keep (as Round does for the destination).
        const std::int64_t top = bottomUp ? std::int64_t(bitmap.Height()) - ySrc - hSrc : ySrc;
        // For a bottom-up DIB 100 rows high, ySrc = 10 and hSrc = 20 give top = 100 - 10 - 20 =
        // 70, so rows 70 to 90 counted from the top are drawn.
        const TRect src(Clamped(xSrc), Clamped(top), Clamped(std::int64_t(xSrc) + wSrc), Clamped(top + hSrc));
        const TPoint a = Pt(xDst, yDst), b = Pt(xDst + wDst, yDst + hDst);
        // The corners are passed on as mapped, without the sorting that Rectangle and PatBlt do. A
        // raster operation of 0 is replaced by a plain copy.
        canvas_.StretchBitmap(TRect(a.X, a.Y, b.X, b.Y), bitmap, src, rop == 0 ? cmSrcCopy : rop);
    }

    // Fills a rectangle without a source image. Black, white and the current brush are the
    // operations handled; others draw nothing.
    void PatBlt(double x, double y, double w, double h, std::uint32_t rop) {
        const TPoint a = Pt(x, y), b = Pt(x + w, y + h);
        const TRect r(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
        if (rop == cmBlackness || rop == cmWhiteness) {
            canvas_.Brush().SetStyle(bsSolid);
            canvas_.Brush().SetColor(rop == cmBlackness ? clBlack : clWhite);
        } else if (rop == cmPatCopy) {
            ApplyPenBrush(true);
            // A null brush leaves the canvas brush clear, so there is nothing to fill with.
            if (canvas_.Brush().Style() == bsClear) return;
        } else {
            return;
        }
        canvas_.FillRect(r);
    }

private:
    TCanvas& canvas_;
    TRect dest_;
    double baseX_, baseY_;
    double scaleX_ = 1, scaleY_ = 1;
    // The oldest state comes first, which is what RestoreDC's positive numbers count on.
    std::vector<DcState> saved_;
};

// Latin-1 bytes of a metafile text to UTF-8.
std::string Latin1ToUtf8(const std::uint8_t* p, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // Text ends at the first zero byte, which also cuts off the unused rest of a fixed-length
        // face name.
        if (p[i] == 0) break;
        const unsigned c = p[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Codes from 0x80 take two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Reads up to chars * 2 bytes without a bounds check of its own; callers test the range with
// Bytes::Has first. Text ends at the first zero unit.
std::string Utf16ToUtf8(const std::uint8_t* p, std::size_t chars) {
    std::u16string s;
    for (std::size_t i = 0; i < chars; ++i) {
        const char16_t c = static_cast<char16_t>(p[i * 2] | (p[i * 2 + 1] << 8));
        if (c == 0) break;
        s += c;
    }
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

// WMF object creation: the object takes the lowest free slot.
void AddObject(std::vector<std::optional<GdiObject>>& table, const GdiObject& o) {
    // Later records refer to objects by slot number, so the order of filling must match the one
    // the file was written with. When the table is full the object is dropped.
    for (auto& slot : table)
        if (!slot) {
            slot = o;
            return;
        }
}

}  // namespace

// ---------------------------------------------------------------------------

TOLVARO_DEFINE_GRAPHIC_CLASS(TMetafile, TGraphic)

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

// Reads from the stream's current position until Read returns nothing more, so the stream's size
// is not needed beforehand.
void TMetafile::LoadFromStream(TStream& stream) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const std::int32_t n = stream.Read(chunk, sizeof chunk);
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    LoadFromBytes(bytes.data(), bytes.size());
}

// Everything is worked out in local variables and stored at the very end, so rejected data leaves
// the previous picture untouched.
void TMetafile::LoadFromBytes(const std::uint8_t* data, std::size_t size) {
    const Bytes b{data, size};
    const auto invalid = [] { throw EInvalidGraphic("Invalid metafile"); };
    bool enhanced = false, placeable = false;
    TRect frame;
    std::size_t records = 0;
    int width = 0, height = 0;

    // An enhanced metafile starts with a header record of type 1 and has its signature at offset
    // 40. A plain metafile of type 1 is not mistaken for it: its first two words, 1 and 9, read
    // together as 0x00090001.
    if (b.Has(0, kEmfHeaderMin) && b.U32(0) == 1 && b.U32(40) == kEmfSignature) {
        enhanced = true;
        const std::uint32_t headerSize = b.U32(4);
        // The records are taken to start right after the header, so its stated size must lie
        // within the data.
        if (headerSize < kEmfHeaderMin || headerSize > size) invalid();
        // The bounds are inclusive device pixels of the picture.
        frame = TRect(b.I32(8), b.I32(12), b.I32(16), b.I32(20));
        // The edges are inclusive: Left = 0 and Right = 99 make 100 pixels. The sum is taken in 64
        // bits because the file may hold any 32-bit values.
        const long long w = static_cast<long long>(frame.Right) - frame.Left + 1;
        const long long h = static_cast<long long>(frame.Bottom) - frame.Top + 1;
        if (w <= 0 || h <= 0 || w > 1000000 || h > 1000000) invalid();
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        records = headerSize;
    } else {
        std::size_t at = 0;
        // A placeable metafile has 22 extra bytes in front of the usual header, holding the box
        // and the number of units per inch.
        if (b.Has(0, kPlaceableSize) && b.U32(0) == kPlaceableKey) {
            placeable = true;
            frame = TRect(b.I16(6), b.I16(8), b.I16(10), b.I16(12));
            const int inch = b.U16(14);
            // The edges may be stored in either order, so only the distance between them counts.
            const long long w = std::llabs(static_cast<long long>(frame.Right) - frame.Left);
            const long long h = std::llabs(static_cast<long long>(frame.Bottom) - frame.Top);
            if (inch == 0 || w == 0 || h == 0) invalid();
            // Converts units to pixels at 96 per inch: 2880 units at 1440 per inch are 192 pixels.
            // A tiny picture still gets one pixel.
            width = std::max(1, static_cast<int>(std::lround(w * kScreenDpi / inch)));
            height = std::max(1, static_cast<int>(std::lround(h * kScreenDpi / inch)));
            at = kPlaceableSize;
        }
        if (!b.Has(at, kWmfHeaderSize)) invalid();
        // The header is 9 words long, which are the 18 bytes of kWmfHeaderSize; another length or
        // version is rejected.
        const std::uint16_t type = b.U16(at), headerWords = b.U16(at + 2), version = b.U16(at + 4);
        if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
            invalid();
        records = at + kWmfHeaderSize;
        if (!placeable) {
            // A plain metafile's size is its window: the first SetWindowOrg and SetWindowExt.
            TPoint org;
            std::size_t p = records;
            bool haveExt = false;
            while (b.Has(p, 6)) {
                // Record sizes are stored in 16-bit words, header included, hence the doubling. It
                // is done in 64 bits because the stored size may use all 32.
                const std::uint64_t bytes = std::uint64_t(b.U32(p)) * 2;
                const std::uint16_t fn = b.U16(p + 4);
                // A record below 6 bytes could not hold its own header, and one of size 0 would
                // keep the loop in place for good.
                if (bytes < 6 || bytes > size - p || fn == 0) break;
                // The parameters are stored y first. Ten bytes are the 6-byte header and the two
                // words read here.
                if (fn == 0x020B && bytes >= 10) org = TPoint(b.I16(p + 8), b.I16(p + 6));
                // The first extent ends the search, so only an origin set before it counts for the
                // box.
                if (fn == 0x020C && bytes >= 10) {
                    const int ey = b.I16(p + 6), ex = b.I16(p + 8);
                    // Negative extents are allowed and leave the edges swapped. The width and
                    // height below take the absolute values, while PlayWmf uses the signs to set
                    // up its mapping.
                    frame = TRect(org.X, org.Y, org.X + ex, org.Y + ey);
                    haveExt = true;
                    break;
                }
                p += static_cast<std::size_t>(bytes);
            }
            if (!haveExt || frame.Width() == 0 || frame.Height() == 0) invalid();
            width = std::abs(frame.Width());
            height = std::abs(frame.Height());
        }
    }
    // From here on nothing is rejected, and the members are replaced together because they all
    // describe the same data.
    data_.assign(data, data + size);
    enhanced_ = enhanced;
    placeable_ = placeable;
    frame_ = frame;
    records_ = records;
    width_ = width;
    height_ = height;
    Changed();
}

// Writes the bytes as they were loaded; a size set through SetWidth or SetHeight does not change
// them.
void TMetafile::SaveToStream(TStream& stream) {
    if (!data_.empty()) stream.WriteBuffer(data_.data(), static_cast<std::int32_t>(data_.size()));
}

// Fits the picture into the given bounds and keeps its proportions. It is never enlarged, and a
// bound of 0 or less means no limit.
TPoint TMetafile::DrawnSize(int maxWidth, int maxHeight) const {
    const std::int64_t w = std::abs(width_), h = std::abs(height_);
    if ((w <= maxWidth && h <= maxHeight) || maxWidth <= 0 || maxHeight <= 0 || w == 0 || h == 0)
        return TPoint(static_cast<int>(w), static_cast<int>(h));
    // The smaller of the two scales, each side at least one pixel.
    if (w * maxHeight >= h * maxWidth)
        return TPoint(maxWidth, static_cast<int>(std::max<std::int64_t>(1, (h * maxWidth + w / 2) / w)));
    // Adding half the divisor rounds to the nearest pixel: 300x400 within 200x200 gives a width of
    // (300 * 200 + 200) / 400 = 150 and a height of 200.
    return TPoint(static_cast<int>(std::max<std::int64_t>(1, (w * maxHeight + h / 2) / h)), maxHeight);
}

// A bitmap receives the picture rendered at its own size, reduced if either side exceeds
// kMetafileBitmapBound. Other kinds of graphic go to the base class.
void TMetafile::AssignTo(TGraphic& dest) const {
    auto* bitmap = dynamic_cast<TBitmap*>(&dest);
    if (!bitmap) {
        TGraphic::AssignTo(dest);
        return;
    }
    DrawInto(*bitmap, kMetafileBitmapBound, kMetafileBitmapBound);
}

void TMetafile::DrawInto(TBitmap& bitmap, int maxWidth, int maxHeight) const {
    const TPoint size = DrawnSize(maxWidth, maxHeight);
    // The bitmap is emptied before its palette and format change, so no old pixels are left to
    // carry over; the new size is set last.
    bitmap.SetSize(0, 0);
    bitmap.SetPalette({});
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(size.X, size.Y);
    if (size.X > 0 && size.Y > 0) {
        TCanvas& c = bitmap.Canvas();
        // Records need not cover the whole box, so the ground is painted white first.
        c.Brush().SetColor(clWhite);
        c.FillRect(TRect(0, 0, size.X, size.Y));
        // Drawing is not const, since Draw updates the counters of played and skipped records; the
        // picture's data is not changed.
        c.StretchDraw(TRect(0, 0, size.X, size.Y), const_cast<TMetafile*>(this));
    }
}

// Copies the data together with the values derived from it, so nothing has to be parsed again. The
// counters are left out, as they describe this object's last drawing.
void TMetafile::Assign(const TGraphic* source) {
    if (const auto* m = dynamic_cast<const TMetafile*>(source)) {
        if (m == this) return;
        data_ = m->data_;
        enhanced_ = m->enhanced_;
        placeable_ = m->placeable_;
        frame_ = m->frame_;
        records_ = m->records_;
        width_ = m->width_;
        height_ = m->height_;
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

// Changes the reported size only. Playing scales from frame_ to the rectangle given, so the
// records do not notice. Negative values become 0.
void TMetafile::SetWidth(int width) {
    if (width == width_) return;
    width_ = std::max(0, width);
    Changed();
}

void TMetafile::SetHeight(int height) {
    if (height == height_) return;
    height_ = std::max(0, height);
    Changed();
}

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) {
    // Reset before the early return, so that an empty picture or rectangle leaves both counters at
    // 0.
    played_ = skipped_ = 0;
    if (data_.empty() || rect.IsEmpty()) return;
    // The records' pens, brushes and fonts are the picture's own: the canvas gets its back.
    TPen pen;
    TBrush brush;
    TFont font;
    pen.Assign(canvas.Pen());
    brush.Assign(canvas.Brush());
    font.Assign(canvas.Font());
    const TBkMode bkMode = canvas.BkMode();
    try {
        if (enhanced_)
            PlayEmf(canvas, rect);
        else
            PlayWmf(canvas, rect);
    } catch (...) {
        // Restores the canvas's tools and hands the failure on to the caller.
        canvas.Pen().Assign(pen);
        canvas.Brush().Assign(brush);
        canvas.Font().Assign(font);
        canvas.SetBkMode(bkMode);
        // Rethrows the original exception, type included.
        throw;
    }
    canvas.Pen().Assign(pen);
    canvas.Brush().Assign(brush);
    canvas.Font().Assign(font);
    canvas.SetBkMode(bkMode);
}

// ---------------------------------------------------------------------------
// Windows metafile records

void TMetafile::PlayWmf(TCanvas& canvas, const TRect& rect) {
    const Bytes file{data_.data(), data_.size()};
    // The picture's device space is its box, 0..width x 0..height; the records' logical
    // units reach it through the window (the box, unless the records set another).
    Player pl(canvas, rect, 0, 0, frame_.Width() != 0 ? std::abs(frame_.Width()) : 1,
              frame_.Height() != 0 ? std::abs(frame_.Height()) : 1);
    // The window starts as the box and the viewport as its size without sign, so the box covers
    // the destination exactly. With a frame from 0 to -500 in y, y = -250 gives -250 * 500 / -500
    // = 250, halfway down.
    pl.s.mapMode = MM_ANISOTROPIC;
    pl.s.winOrgX = frame_.Left;
    pl.s.winOrgY = frame_.Top;
    pl.s.winExtX = frame_.Width();
    pl.s.winExtY = frame_.Height();
    pl.s.vpExtX = std::abs(frame_.Width());
    pl.s.vpExtY = std::abs(frame_.Height());
    const std::size_t headerAt = placeable_ ? kPlaceableSize : 0;
    // The header states how many objects exist at once. The table keeps this size, and an empty
    // optional is a free slot.
    const std::size_t objectCount = std::min<std::size_t>(file.U16(headerAt + 10), kMaxObjects);
    std::vector<std::optional<GdiObject>> table(objectCount);

    std::size_t p = records_;
    while (file.Has(p, 6)) {
        const std::uint64_t bytes = std::uint64_t(file.U32(p)) * 2;
        const std::uint16_t fn = file.U16(p + 4);
        // A record must hold its own header and fit in the file; anything else ends the picture.
        if (bytes < 6 || bytes > data_.size() - p) break;
        if (fn == 0x0000) break;  // end of file
        const Bytes r{data_.data() + p + 6, static_cast<std::size_t>(bytes) - 6};
        // Moved on before the record is handled, so a handler may break at any point and the loop
        // still goes on with the next record.
        p += static_cast<std::size_t>(bytes);
        // Cleared for records that are not handled or whose contents do not fit; these add to
        // skipped_.
        bool known = true;
        switch (fn) {
            case 0x0201:
                pl.s.bkColor = ColorRef(r.U32(0));
                break;  // SetBkColor
            case 0x0102:
                pl.s.bkMode = r.U16(0);
                break;  // SetBkMode
            case 0x0103:
                pl.s.mapMode = r.U16(0);
                break;  // SetMapMode
            case 0x0209:
                pl.s.textColor = ColorRef(r.U32(0));
                break;  // SetTextColor
            case 0x012E:
                pl.s.textAlign = r.U16(0);
                break;  // SetTextAlign
            case 0x020B:
                // Metafile records store their parameters in reverse order of the drawing call's
                // arguments, so y comes before x here and in most records below.
                pl.s.winOrgY = r.I16(0), pl.s.winOrgX = r.I16(2);
                break;  // SetWindowOrg
            case 0x020C:
                pl.s.winExtY = r.I16(0), pl.s.winExtX = r.I16(2);
                break;  // SetWindowExt
            case 0x020D:
                pl.s.vpOrgY = r.I16(0), pl.s.vpOrgX = r.I16(2);
                break;  // SetViewportOrg
            case 0x020E:
                pl.s.vpExtY = r.I16(0), pl.s.vpExtX = r.I16(2);
                break;  // SetViewportExt
            case 0x001E:
                pl.SaveDC();
                break;
            case 0x0127:
                pl.RestoreDC(r.I16(0));
                break;
            case 0x0214:
                pl.s.curY = r.I16(0), pl.s.curX = r.I16(2);
                break;      // MoveTo
            case 0x0213: {  // LineTo
                const int y = r.I16(0), x = r.I16(2);
                // A short record yields zeros for the missing values; testing `ok` first keeps a
                // false line from being drawn.
                if (r.ok) pl.LineTo(x, y);
                break;
            }
            case 0x02FA: {  // CreatePenIndirect
                GdiObject o;
                o.kind = GdiObject::Pen;
                o.pen.style = r.U16(0);
                // The width is stored as a point. Its y half at offset 4 is not read, which is why
                // the colour starts at 6.
                o.pen.width = r.I16(2);
                o.pen.color = ColorRef(r.U32(6));
                if (r.ok) AddObject(table, o);
                break;
            }
            case 0x02FC: {  // CreateBrushIndirect
                GdiObject o;
                o.kind = GdiObject::Brush;
                o.brush.style = r.U16(0);
                o.brush.color = ColorRef(r.U32(2));
                o.brush.hatch = r.U16(6);
                if (r.ok) AddObject(table, o);
                break;
            }
            case 0x02FB: {  // CreateFontIndirect
                GdiObject o;
                o.kind = GdiObject::Font;
                o.font.height = r.I16(0);
                o.font.weight = r.I16(8);
                o.font.italic = r.U8(10) != 0;
                o.font.underline = r.U8(11) != 0;
                o.font.strikeOut = r.U8(12) != 0;
                // The face name follows 18 bytes of fixed fields and is at most 32 bytes long.
                // Without it the name stays empty and Text uses its default.
                if (r.n > 18) o.font.face = Latin1ToUtf8(r.p + 18, std::min<std::size_t>(r.n - 18, 32));
                if (r.ok) AddObject(table, o);
                break;
            }
            // Objects we do not draw with still take their slot in the table.
            case 0x00F7:  // CreatePalette
            case 0x01F9:  // CreatePatternBrush
            case 0x0142:  // DibCreatePatternBrush
            case 0x06FF:  // CreateRegion
                AddObject(table, GdiObject{});
                break;
            case 0x012D: {  // SelectObject
                const std::size_t i = r.U16(0);
                // One record type selects every kind of object; the kind stored in the table
                // decides which part of the state changes. Empty slots are ignored.
                if (r.ok && i < table.size() && table[i]) pl.Select(*table[i]);
                break;
            }
            case 0x01F0: {  // DeleteObject
                const std::size_t i = r.U16(0);
                // The freed slot is the one AddObject may hand out next, which the numbering in
                // the file depends on.
                if (r.ok && i < table.size()) table[i].reset();
                break;
            }
            case 0x041B:    // Rectangle
            case 0x0418: {  // Ellipse
                const int b = r.I16(0), rt = r.I16(2), t = r.I16(4), l = r.I16(6);
                if (r.ok) pl.Rectangle(l, t, rt, b, fn == 0x0418);
                break;
            }
            case 0x061C: {  // RoundRect
                const int h = r.I16(0), w = r.I16(2), b = r.I16(4), rt = r.I16(6), t = r.I16(8),
                          l = r.I16(10);
                if (r.ok) pl.RoundRect(l, t, rt, b, w, h);
                break;
            }
            case 0x0324:    // Polygon
            case 0x0325: {  // Polyline
                const int count = r.I16(0);
                // The range is checked before memory is reserved, so the count cannot ask for more
                // points than the record holds.
                if (!r.ok || count < 0 || !r.Has(2, std::size_t(count) * 4)) {
                    known = false;
                    break;
                }
                std::vector<TPoint> pts;
                pts.reserve(std::size_t(count));
                // Points in a list are stored x first, unlike the single parameters of other
                // records.
                for (int i = 0; i < count; ++i) pts.push_back(pl.Pt(r.I16(2 + i * 4), r.I16(4 + i * 4)));
                pl.Poly(pts, fn == 0x0324);
                break;
            }
            case 0x0538: {  // PolyPolygon
                const int polys = r.U16(0);
                // The point lists follow the table of counts: with two polygons they start at 2 +
                // 4 = 6.
                std::size_t at = 2 + std::size_t(polys) * 2;
                if (!r.Has(2, std::size_t(polys) * 2)) {
                    known = false;
                    break;
                }
                for (int k = 0; k < polys; ++k) {
                    const std::size_t count = r.U16(2 + std::size_t(k) * 2);
                    // This ends the loop over the polygons; those already drawn stay, and the
                    // record still counts as played.
                    if (!r.Has(at, count * 4)) break;
                    std::vector<TPoint> pts;
                    for (std::size_t i = 0; i < count; ++i)
                        pts.push_back(pl.Pt(r.I16(at + i * 4), r.I16(at + i * 4 + 2)));
                    at += count * 4;
                    pl.Poly(pts, true);
                }
                break;
            }
            case 0x0521: {  // TextOut
                const int count = r.I16(0);
                // The string is padded to an even length and the position follows it: a count of 5
                // takes 6 bytes, so y is at offset 8 and x at 10.
                const std::size_t padded = (std::size_t(std::max(count, 0)) + 1) & ~std::size_t(1);
                if (count <= 0 || !r.Has(2, padded + 4)) {
                    // An empty text has nothing to draw and still counts as played; a negative
                    // count or a short record does not.
                    known = count == 0;
                    break;
                }
                const int y = r.I16(2 + padded), x = r.I16(4 + padded);
                pl.Text(x, y, Latin1ToUtf8(r.p + 2, std::size_t(count)), nullptr);
                break;
            }
            case 0x0A32: {  // ExtTextOut
                const int y = r.I16(0), x = r.I16(2), count = r.I16(4);
                const std::uint16_t options = r.U16(6);
                std::size_t at = 8;
                std::optional<TRect> opaque;
                // The rectangle takes 8 bytes whenever either option is set, which moves the text
                // from offset 8 to 16. It is filled only for the opaque option.
                if (options & 0x0006) {  // ETO_OPAQUE or ETO_CLIPPED: a rectangle follows
                    const int l = r.I16(8), t = r.I16(10), rt = r.I16(12), b = r.I16(14);
                    if ((options & 0x0002) && r.ok) {
                        const TPoint a = pl.Pt(l, t), c = pl.Pt(rt, b);
                        opaque = NormalizedRect(TRect(a, c));
                    }
                    at += 8;
                }
                // A count of 0 is accepted, because such a record may serve just to fill its
                // rectangle.
                if (!r.ok || count < 0 || !r.Has(at, std::size_t(count))) {
                    known = false;
                    break;
                }
                pl.Text(x, y, Latin1ToUtf8(r.p + at, std::size_t(count)), opaque ? &*opaque : nullptr);
                break;
            }
            case 0x0F43: {  // StretchDIBits
                const std::uint32_t rop = r.U32(0);
                const int hSrc = r.I16(6), wSrc = r.I16(8), ySrc = r.I16(10), xSrc = r.I16(12);
                const int hDst = r.I16(14), wDst = r.I16(16), yDst = r.I16(18), xDst = r.I16(20);
                // The DIB starts after 22 bytes of parameters and runs to the end of the record.
                if (!r.ok || r.n <= 22) {
                    known = false;
                    break;
                }
                pl.Blit(r.p + 22, r.n - 22, 0, xSrc, ySrc, wSrc, hSrc, xDst, yDst, wDst, hDst, rop, true);
                break;
            }
            // The blits from a device context: with a DIB their source rows count from the top;
            // the short form without one (a reserved word among its fields) fills with the brush.
            case 0x0B41: {  // DibStretchBlt
                const std::uint32_t rop = r.U32(0);
                // The high byte of the function number gives the length of the form without a DIB:
                // for 0x0B41 that is 11 + 3 = 14 words. In this form a reserved word at offset 12
                // pushes the destination fields two bytes further than in the form with a DIB.
                if (bytes / 2 == (fn >> 8) + 3u) {
                    const int hDst = r.I16(14), wDst = r.I16(16), yDst = r.I16(18), xDst = r.I16(20);
                    if (r.ok) pl.PatBlt(xDst, yDst, wDst, hDst, rop);
                    break;
                }
                const int hSrc = r.I16(4), wSrc = r.I16(6), ySrc = r.I16(8), xSrc = r.I16(10);
                const int hDst = r.I16(12), wDst = r.I16(14), yDst = r.I16(16), xDst = r.I16(18);
                if (!r.ok || r.n <= 20) {
                    known = false;
                    break;
                }
                pl.Blit(r.p + 20, r.n - 20, 0, xSrc, ySrc, wSrc, hSrc, xDst, yDst, wDst, hDst, rop, false);
                break;
            }
            case 0x0940: {  // DibBitBlt
                const std::uint32_t rop = r.U32(0);
                // As above: 9 + 3 = 12 words mark the form without a DIB, whose reserved word is
                // at offset 8.
                if (bytes / 2 == (fn >> 8) + 3u) {
                    const int h = r.I16(10), w = r.I16(12), yDst = r.I16(14), xDst = r.I16(16);
                    if (r.ok) pl.PatBlt(xDst, yDst, w, h, rop);
                    break;
                }
                const int ySrc = r.I16(4), xSrc = r.I16(6), h = r.I16(8), w = r.I16(10), yDst = r.I16(12),
                          xDst = r.I16(14);
                if (!r.ok || r.n <= 16) {
                    known = false;
                    break;
                }
                // This record has a single size, which serves for both the source and the
                // destination.
                pl.Blit(r.p + 16, r.n - 16, 0, xSrc, ySrc, w, h, xDst, yDst, w, h, rop, false);
                break;
            }
            case 0x061D: {  // PatBlt
                const std::uint32_t rop = r.U32(0);
                const int h = r.I16(4), w = r.I16(6), y = r.I16(8), x = r.I16(10);
                if (r.ok) pl.PatBlt(x, y, w, h, rop);
                break;
            }
            default:
                known = false;
                break;
        }
        // Both conditions are needed: a handled record may still have been too short for the
        // values read from it.
        if (known && r.ok)
            ++played_;
        else
            ++skipped_;
    }
}

// ---------------------------------------------------------------------------
// Enhanced metafile records

void TMetafile::PlayEmf(TCanvas& canvas, const TRect& rect) {
    const Bytes file{data_.data(), data_.size()};
    // The box edges are inclusive, hence the added 1, taken in double so that it cannot overflow.
    // The state keeps its defaults, so logical units are device pixels until a record sets another
    // mapping.
    Player pl(canvas, rect, frame_.Left, frame_.Top, double(frame_.Right) - frame_.Left + 1,
              double(frame_.Bottom) - frame_.Top + 1);
    const std::size_t handles = std::min<std::size_t>(file.U16(56), kMaxObjects);
    std::vector<std::optional<GdiObject>> table(handles);

    // Predefined objects are not in the file's table. They are numbered with the top bit set,
    // which is masked off here; numbers beyond the null pen give no object and leave the selection
    // as it is.
    const auto stock = [](std::uint32_t index) -> std::optional<GdiObject> {
        GdiObject o;
        switch (index & 0x7FFFFFFF) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4: {  // white, light grey, grey, dark grey, black brushes
                static const TColor kColors[] = {clWhite, RGB(192, 192, 192), RGB(128, 128, 128),
                                                 RGB(64, 64, 64), clBlack};
                o.kind = GdiObject::Brush;
                o.brush.color = kColors[index & 7];
                return o;
            }
            case 5:
                o.kind = GdiObject::Brush, o.brush.style = 1;
                return o;  // null brush
            case 6:
                o.kind = GdiObject::Pen, o.pen.color = clWhite;
                return o;
            case 7:
                o.kind = GdiObject::Pen, o.pen.color = clBlack;
                return o;
            case 8:
                o.kind = GdiObject::Pen, o.pen.style = 5;
                return o;  // null pen
            default:
                return std::nullopt;
        }
    };
    // Enhanced metafiles name the slot themselves, so an object goes to its stated index and
    // replaces what was there. An index outside the table is dropped.
    const auto store = [&](std::uint32_t index, const GdiObject& o) {
        if (index < table.size()) table[index] = o;
    };
    // Points of the polygon and polyline records: 32-bit pairs, or 16-bit for the "16" forms.
    const auto points = [&](const Bytes& r, std::size_t at, std::size_t count, bool small,
                            std::vector<TPoint>& out) {
        const std::size_t each = small ? 4 : 8;
        // The range is checked before the points are reserved. On failure `out` is left alone and
        // the caller gives up on the record.
        if (count > r.n || !r.Has(at, count * each)) return false;
        out.clear();
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t q = at + i * each;
            // The points are mapped with the state in force at this record and reach Poly as
            // canvas pixels.
            out.push_back(small ? pl.Pt(r.I16(q), r.I16(q + 2)) : pl.Pt(r.I32(q), r.I32(q + 4)));
        }
        return true;
    };

    std::size_t p = records_;
    std::vector<TPoint> pts;
    while (file.Has(p, 8)) {
        const std::uint32_t type = file.U32(p);
        const std::uint32_t bytes = file.U32(p + 4);
        // The size is in bytes here and includes the 8 bytes of type and size; a smaller value
        // could stop the loop from advancing.
        if (bytes < 8 || bytes > data_.size() - p) break;
        const Bytes r{data_.data() + p, bytes};  // offsets in the records count from their start
        p += bytes;
        if (type == 14) break;  // EOF
        bool known = true;
        switch (type) {
            case 9:
                // Parameters come in natural order here, x first, and start at offset 8 after the
                // type and size.
                pl.s.winExtX = r.I32(8), pl.s.winExtY = r.I32(12);
                break;  // SetWindowExtEx
            case 10:
                pl.s.winOrgX = r.I32(8), pl.s.winOrgY = r.I32(12);
                break;  // SetWindowOrgEx
            case 11:
                pl.s.vpExtX = r.I32(8), pl.s.vpExtY = r.I32(12);
                break;  // SetViewportExtEx
            case 12:
                pl.s.vpOrgX = r.I32(8), pl.s.vpOrgY = r.I32(12);
                break;  // SetViewportOrgEx
            case 17:
                pl.s.mapMode = static_cast<int>(r.U32(8));
                break;
            case 18:
                pl.s.bkMode = static_cast<int>(r.U32(8));
                break;
            case 22:
                pl.s.textAlign = static_cast<int>(r.U32(8));
                break;
            case 24:
                pl.s.textColor = ColorRef(r.U32(8));
                break;
            case 25:
                pl.s.bkColor = ColorRef(r.U32(8));
                break;
            case 27:
                pl.s.curX = r.I32(8), pl.s.curY = r.I32(12);
                break;  // MoveToEx
            case 54: {  // LineTo
                const int x = r.I32(8), y = r.I32(12);
                if (r.ok) pl.LineTo(x, y);
                break;
            }
            case 33:
                pl.SaveDC();
                break;
            case 34:
                pl.RestoreDC(r.I32(8));
                break;
            case 38: {  // CreatePen
                GdiObject o;
                o.kind = GdiObject::Pen;
                o.pen.style = static_cast<int>(r.U32(12));
                // The width is a point, of which only x is read; its y at offset 20 is passed
                // over.
                o.pen.width = r.I32(16);
                o.pen.color = ColorRef(r.U32(24));
                if (r.ok) store(r.U32(8), o);
                break;
            }
            case 95: {  // ExtCreatePen
                GdiObject o;
                o.kind = GdiObject::Pen;
                // The style also carries flags for type, caps and joins; ApplyPenBrush keeps just
                // the low four bits.
                o.pen.style = static_cast<int>(r.U32(28));
                o.pen.width = static_cast<int>(r.U32(32));
                o.pen.color = ColorRef(r.U32(40));
                if (r.U32(36) == 1) o.pen.style = 5;  // a hollow brush draws nothing
                if (r.ok) store(r.U32(8), o);
                break;
            }
            case 39: {  // CreateBrushIndirect
                GdiObject o;
                o.kind = GdiObject::Brush;
                o.brush.style = static_cast<int>(r.U32(12));
                o.brush.color = ColorRef(r.U32(16));
                o.brush.hatch = static_cast<int>(r.U32(20));
                if (r.ok) store(r.U32(8), o);
                break;
            }
            case 82: {  // ExtCreateFontIndirectW
                GdiObject o;
                o.kind = GdiObject::Font;
                o.font.height = r.I32(12);
                o.font.weight = r.I32(28);
                o.font.italic = r.U8(32) != 0;
                o.font.underline = r.U8(33) != 0;
                o.font.strikeOut = r.U8(34) != 0;
                // The name has 32 units of two bytes. If the record is too short for it, the name
                // stays empty and `ok` is unaffected, so the font is still stored.
                if (r.Has(40, 64)) o.font.face = Utf16ToUtf8(r.p + 40, 32);
                if (r.ok) store(r.U32(8), o);
                break;
            }
            case 37: {  // SelectObject
                const std::uint32_t i = r.U32(8);
                if (!r.ok) break;
                // The top bit marks a predefined object; without it the number is an index into
                // the table.
                if (i & 0x80000000u) {
                    if (auto o = stock(i)) pl.Select(*o);
                } else if (i < table.size() && table[i]) {
                    pl.Select(*table[i]);
                }
                break;
            }
            case 40: {  // DeleteObject
                const std::uint32_t i = r.U32(8);
                if (r.ok && i < table.size()) table[i].reset();
                break;
            }
            case 42:    // Ellipse
            case 43: {  // Rectangle
                const int l = r.I32(8), t = r.I32(12), rt = r.I32(16), b = r.I32(20);
                if (r.ok) pl.Rectangle(l, t, rt, b, type == 42);
                break;
            }
            case 44: {  // RoundRect
                const int l = r.I32(8), t = r.I32(12), rt = r.I32(16), b = r.I32(20), w = r.I32(24),
                          h = r.I32(28);
                if (r.ok) pl.RoundRect(l, t, rt, b, w, h);
                break;
            }
            case 3:
            case 4:
            case 86:
            case 87: {  // Polygon, Polyline and their 16-bit forms
                // The bounding rectangle at offsets 8 to 23 is not used; the count follows it and
                // the points start at 28.
                const std::size_t count = r.U32(24);
                if (!r.ok || !points(r, 28, count, type >= 86, pts)) {
                    known = false;
                    break;
                }
                pl.Poly(pts, type == 3 || type == 86);
                break;
            }
            case 8:
            case 91: {  // PolyPolygon and its 16-bit form
                const std::size_t polys = r.U32(24);
                const std::size_t total = r.U32(28);
                const bool small = type == 91;
                if (!r.ok || polys > r.n / 4 || !r.Has(32, polys * 4)) {
                    known = false;
                    break;
                }
                // The counts start at 32 and the points come after them: with two polygons at 32 +
                // 8 = 40.
                std::size_t at = 32 + polys * 4, used = 0;
                for (std::size_t k = 0; k < polys; ++k) {
                    const std::size_t count = r.U32(32 + k * 4);
                    // The counts together may not exceed the stated total. A polygon that breaks
                    // this or runs past the record ends the loop, and those before it stay drawn.
                    if (count > total - std::min(used, total) || !points(r, at, count, small, pts)) break;
                    used += count;
                    at += count * (small ? 4 : 8);
                    pl.Poly(pts, true);
                }
                break;
            }
            case 84: {  // ExtTextOutW
                const int x = r.I32(36), y = r.I32(40);
                // The string's offset counts from the start of the record, as `r` does, and its
                // length is in 16-bit units, hence chars * 2 below.
                const std::size_t chars = r.U32(44), offString = r.U32(48);
                const std::uint32_t options = r.U32(52);
                if (!r.ok || chars > r.n || !r.Has(offString, chars * 2)) {
                    known = false;
                    break;
                }
                std::optional<TRect> opaque;
                if (options & 0x0002) {
                    const TPoint a = pl.Pt(r.I32(56), r.I32(60)), c = pl.Pt(r.I32(64), r.I32(68));
                    opaque = NormalizedRect(TRect(a, c));
                }
                pl.Text(x, y, Utf16ToUtf8(r.p + offString, chars), opaque ? &*opaque : nullptr);
                break;
            }
            case 81: {  // StretchDIBits
                const int xDst = r.I32(24), yDst = r.I32(28), xSrc = r.I32(32), ySrc = r.I32(36);
                const int wSrc = r.I32(40), hSrc = r.I32(44);
                const std::size_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56),
                                  cbBits = r.U32(60);
                const std::uint32_t rop = r.U32(68);
                const int wDst = r.I32(72), hDst = r.I32(76);
                // The bits must not lie before the header: Blit is given their distance from the
                // header, and the unsigned subtraction would wrap.
                if (!r.ok || cbBmi == 0 || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits) ||
                    offBits < offBmi) {
                    known = false;
                    break;
                }
                // The DIB is handed over from its header to the end of the record. A header at 80
                // and bits at 120 give a bits offset of 40.
                pl.Blit(r.p + offBmi, r.n - offBmi, offBits - offBmi, xSrc, ySrc, wSrc, hSrc, xDst, yDst,
                        wDst, hDst, rop, true);
                break;
            }
            case 76:    // BitBlt
            case 77: {  // StretchBlt
                const int xDst = r.I32(24), yDst = r.I32(28), wDst = r.I32(32), hDst = r.I32(36);
                const std::uint32_t rop = r.U32(40);
                const int xSrc = r.I32(44), ySrc = r.I32(48);
                const std::size_t offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92),
                                  cbBits = r.U32(96);
                // BitBlt has no source size, so the destination's is used. The fields at 100 and
                // 104 are read for StretchBlt alone, since a BitBlt record may end at 100 and the
                // read would clear `ok`.
                const int wSrc = type == 77 ? r.I32(100) : wDst, hSrc = type == 77 ? r.I32(104) : hDst;
                if (!r.ok) {
                    known = false;
                } else if (cbBmi == 0) {
                    // Without a bitmap header there is no source, and the record is a plain fill.
                    pl.PatBlt(xDst, yDst, wDst, hDst, rop);
                } else if (!r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits) || offBits < offBmi) {
                    known = false;
                } else {
                    // The source of these blits is a device context: its rows count from the top.
                    pl.Blit(r.p + offBmi, r.n - offBmi, offBits - offBmi, xSrc, ySrc, wSrc, hSrc, xDst, yDst,
                            wDst, hDst, rop, false);
                }
                break;
            }
            default:
                known = type == 1;
                break;  // a second header is harmless
        }
        if (known && r.ok)
            ++played_;
        else
            ++skipped_;
    }
}
