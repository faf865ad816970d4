// xp_graphics.cpp — colour rules, gradients, text, glyphs and regions of the XP-look controls.
#include "controls/xp/xp_graphics.h"

#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "platform/vcl/forms/imglist.h"

namespace controls {

// Works out colours, gradient bands, text sizes, glyph positions and regions for the XP-look
// controls, and paints with the results. Calculation is kept apart from drawing: FillGradient
// paints what GradientBands returns, and CalcGlyphLayout yields a position of the kind DrawXPGlyph
// takes. The bitmap code shares one convention, that the bottom-left pixel holds the background
// colour, so steps that recolour a glyph must keep that pixel distinct from the shape. TDsGlyph is
// the one holder of state here and reports changes through OnGlyphChange. Rounding to whole
// numbers goes through RoundEven in the colour and band formulas, where halves go to the even
// neighbour in the default mode: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

namespace {

void FillBitmap(TBitmap& b, TColor color) {
    TCanvas& c = b.Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(color);
    c.FillRect(Rect(0, 0, b.Width(), b.Height()));
}

// An empty bitmap has no pixel to read, so clNone stands for "no background".
TColor BottomLeft(const TBitmap& b) {
    return b.Empty() ? clNone : b.PixelColor(0, b.Height() - 1);
}

// Draws `source` onto `dest` at (x, y), its bottom-left colour left out.
void DrawTransparent(TBitmap& dest, int x, int y, TBitmap& source) {
    source.SetTransparentMode(tmAuto);
    source.SetTransparent(true);
    dest.Canvas().Draw(x, y, &source);
    // The flag is switched on for this one draw only; left on, later draws of the same bitmap
    // would drop its background too.
    source.SetTransparent(false);
}

}  // namespace

// Rounds halves away from zero, unlike RoundEven: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4. The
// product is formed in 64 bits so it cannot overflow on the way, and a zero divisor yields -1.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    std::int64_t n = a, d = c;
    // Moving the sign to the numerator leaves d positive, so the half added or subtracted below
    // depends on the sign of p alone.
    if (d < 0) n = -n, d = -d;
    const std::int64_t p = n * b;
    const std::int64_t r = p >= 0 ? (p + d / 2) / d : (p - d / 2) / d;
    return static_cast<int>(r);
}

TColor DisabledFaceRGB(bool keepOwnWhenOpaque, bool transparent, int kind, TColor color, TColor parentColor,
                       TColor faceColor) {
    // The control's own colour goes back exactly as given here, without ColorToRGB, so it may
    // still be a system colour. The cases below return plain RGB values, with white for an unknown
    // kind.
    if (keepOwnWhenOpaque && !transparent) return color;
    switch (kind) {
        case dcSelf:
            return ColorToRGB(color);
        case dcSpecific:
            return ColorToRGB(faceColor);
        case dcParent:
            return ColorToRGB(parentColor);
        case dcSystem:
            return ColorToRGB(clBtnFace);
        default:
            return clWhite;
    }
}

TColor ToImageListColor(TColor color) {
    // The two special values must be caught before ColorToRGB, because they stand for a behaviour
    // of the image list and not for a colour.
    if (color == clNone) return CLR_NONE;
    if (color == clDefault) return CLR_DEFAULT;
    return ColorToRGB(color);
}

// All three results lie between 0 and 1. Pure green gives l = 0.5, s = 1 and h = (0 + 2) / 6, a
// third of the circle.
void RGBToHSL(TColor color, double& h, double& s, double& l) {
    const TColor c = ColorToRGB(color);
    const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    l = (mx + mn) / 2;
    // Greys have no hue. Leaving here also avoids dividing by zero, both by d and, for black or
    // white, in the saturation formula.
    if (mx == mn) {
        h = s = 0;
        return;
    }
    const double d = mx - mn;
    s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (mx == r)
        h = (g - b) / d;
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h /= 6;
    // Reds that lean to blue come out negative: (255, 0, 128) gives about -0.08, which wraps to
    // 0.92.
    if (h < 0) h += 1;
}

TColor HSLToRGB(double h, double s, double l) {
    if (s == 0) {
        const int v = ClampByte(RoundEven(255 * l));
        return RGB(v, v, v);
    }
    // m2 is the highest and m1 the lowest channel value; each channel then lies on a ramp or a
    // level between them, depending on its distance from the hue.
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    // Red and blue read the same curve a third of a turn to either side of green. For h between 0
    // and 1 the shifted value leaves that range by less than one turn, so a single correction is
    // enough. The curve climbs for a sixth, stays at m2 up to a half, falls until two thirds and
    // then rests at m1.
    auto channel = [&](double hue) {
        if (hue < 0) hue += 1;
        if (hue > 1) hue -= 1;
        double v;
        if (6 * hue < 1)
            v = m1 + (m2 - m1) * hue * 6;
        else if (2 * hue < 1)
            v = m2;
        else if (3 * hue < 2)
            v = m1 + (m2 - m1) * (2.0 / 3 - hue) * 6;
        else
            v = m1;
        return ClampByte(RoundEven(255 * v));
    };
    return RGB(channel(h + 1.0 / 3), channel(h), channel(h - 1.0 / 3));
}

// Hue is scaled to 254 but saturation and lightness to 255, and HSLToRGBInt must divide by the
// same numbers. The round trip is close, not exact: pure green becomes 85, 255, 128 and returns as
// (1, 255, 3).
void RGBToHSLInt(TColor color, int& h, int& s, int& l) {
    double fh, fs, fl;
    RGBToHSL(color, fh, fs, fl);
    h = RoundEven(fh * 254);
    s = RoundEven(fs * 255);
    l = RoundEven(fl * 255);
}

TColor HSLToRGBInt(int h, int s, int l) {
    return HSLToRGB(h / 254.0, s / 255.0, l / 255.0);
}

GradientEnds BlendedFaceEnds(TColor color, int percent, bool roundDark) {
    const TColor c = ColorToRGB(color);
    // The factor in percent: 10 gives k = 140, so a channel of 100 becomes 140 in the light colour
    // and 71 in the dark one. Light channels above 255 are clamped, so 200 ends at 255 and not at
    // 280.
    const int k = percent * 4 + 100;
    auto light = [k](int v) { return ClampByte(k * v / 100); };
    auto dark = [k, roundDark](int v) {
        const double q = static_cast<double>(v) / k * 100;
        // roundDark decides between rounding and cutting off: 200 at k = 140 is 142.86, which
        // gives 143 or 142.
        return ClampByte(roundDark ? RoundEven(q) : static_cast<int>(q));
    };
    const TColor l = RGB(light(GetRValue(c)), light(GetGValue(c)), light(GetBValue(c)));
    const TColor d = RGB(dark(GetRValue(c)), dark(GetGValue(c)), dark(GetBValue(c)));
    // Both ends are pushed further apart by half the percentage, in whole numbers, so 5 adds a
    // blend of 2. The dark colour is the start of the gradient and the light one its end.
    return {BlendColors(d, clBlack, percent / 2), BlendColors(l, clWhite, percent / 2)};
}

BevelShades PanelBevelColors(const GradientEnds& ends, bool gray) {
    if (gray) return {BlendColors(clSilver, clBlack, 35), BlendColors(clSilver, clWhite, 45)};
    const TColor s = ColorToRGB(ends.start), e = ColorToRGB(ends.end);
    // Sorting by brightness makes the result independent of the gradient's direction, so the first
    // shade is derived from the darker end. When both are equally bright, the start counts as the
    // darker one.
    const bool startDarker =
        Luma(GetRValue(s), GetGValue(s), GetBValue(s)) <= Luma(GetRValue(e), GetGValue(e), GetBValue(e));
    const TColor darker = startDarker ? s : e, lighter = startDarker ? e : s;
    return {BlendColors(darker, clBlack, 20), BlendColors(lighter, clWhite, 30)};
}

// ---------------------------------------------------------------------------
// Gradient

std::vector<GradientBand> GradientBands(const TRect& r, TColor fromColor, TColor toColor,
                                        TFillDirection direction, int steps) {
    std::vector<GradientBand> bands;
    if (r.IsEmpty()) return bands;
    const TColor from = ColorToRGB(fromColor), to = ColorToRGB(toColor);
    const bool vertical = direction == fdTopToBottom || direction == fdBottomToTop;
    const bool fromFirst = direction == fdTopToBottom || direction == fdLeftToRight;
    // Bands are built from the top or left in every case; the two reversed directions only swap
    // the colours.
    const TColor s = fromFirst ? from : to, o = fromFirst ? to : from;
    const int extent = vertical ? r.Height() : r.Width();
    // Zero or a negative count asks for the finest gradient, one band for each pixel along the
    // direction.
    if (steps <= 0) steps = extent;
    // Bands thinner than a pixel would overlap: one band a pixel at most.
    steps = std::min(steps, extent);
    // One band has no run of colours, and steps - 1 would be a zero divisor below. It takes the
    // from colour, whatever the direction.
    if (steps == 1) {
        bands.push_back({r, from});
        return bands;
    }
    const double bandSize = static_cast<double>(extent) / steps;
    const int dr = GetRValue(o) - GetRValue(s), dg = GetGValue(o) - GetGValue(s),
              db = GetBValue(o) - GetBValue(s);
    bands.reserve(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        // The end of a band and the start of the next come from the same product, so rounding
        // leaves neither gap nor overlap. Extent 10 in 4 steps gives the edges 0, 2, 5, 8 and 10.
        const int a = RoundEven(i * bandSize), b = RoundEven((i + 1) * bandSize);
        // Dividing by steps - 1 makes the first band exactly s and the last exactly o. From 220 to
        // 255 in 14 steps, the second band is 220 + 35 / 13, rounded to 223.
        const TColor c = RGB((GetRValue(s) + MulDiv(i, dr, steps - 1)) & 0xFF,
                             (GetGValue(s) + MulDiv(i, dg, steps - 1)) & 0xFF,
                             (GetBValue(s) + MulDiv(i, db, steps - 1)) & 0xFF);
        const TRect band = vertical ? Rect(r.Left, r.Top + a, r.Right, r.Top + b)
                                    : Rect(r.Left + a, r.Top, r.Left + b, r.Bottom);
        bands.push_back({band, c});
    }
    return bands;
}

void FillGradient(TCanvas& canvas, const TRect& r, TColor fromColor, TColor toColor, TFillDirection direction,
                  int steps, const TRect* clip) {
    const auto bands = GradientBands(r, fromColor, toColor, direction, steps);
    if (bands.empty()) return;
    // Only the brush is put back at the end; the pen stays solid and in copy mode for the caller.
    TBrush keep;
    keep.Assign(canvas.Brush());
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetMode(pmCopy);
    canvas.Brush().SetStyle(bsSolid);
    const bool vertical = direction == fdTopToBottom || direction == fdBottomToTop;
    // The clip counts only when all four of its edges are nonzero; otherwise the whole gradient is
    // painted.
    const bool useClip = clip && clip->Left != 0 && clip->Top != 0 && clip->Right != 0 && clip->Bottom != 0;
    for (const auto& band : bands) {
        if (useClip) {
            const int start = vertical ? band.rect.Top : band.rect.Left;
            const int end = vertical ? band.rect.Bottom : band.rect.Right;
            // Bands are dropped whole, not cut, and only along the gradient's direction: a band
            // from 8 to 12 with a clip ending at 10 is left out entirely.
            if (start < (vertical ? clip->Top : clip->Left) || end > (vertical ? clip->Bottom : clip->Right))
                continue;
        }
        if (canvas.Brush().Color() != band.color) canvas.Brush().SetColor(band.color);
        canvas.FillRect(band.rect);
    }
    canvas.Brush().Assign(keep);
}

// ---------------------------------------------------------------------------
// Frames

void FrameRing(TCanvas& c, const TRect& r, TColor topLeft, TColor bottomRight) {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(topLeft);
    c.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
    c.FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
    // The second colour is painted last and so takes the two corners where the colours meet, top
    // right and bottom left.
    c.Brush().SetColor(bottomRight);
    c.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    c.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}

// ---------------------------------------------------------------------------
// Text

void DrawXPText(TCanvas& canvas, const TXPTextRequest& request) {
    const std::string& text = request.text;
    const TColor color = request.color;
    const unsigned format = request.format;
    const bool embossed = request.embossed;
    // A copy, because DrawText takes a rectangle it may change while the request must stay as it
    // is.
    TRect r = request.bounds;
    const TBkMode mode = canvas.BkMode();
    // The background has to be transparent, or the second pass of embossed text would paint over
    // the first.
    canvas.SetBkMode(TRANSPARENT);
    if (embossed) {
        const TColor keep = canvas.Font().Color();
        canvas.Font().SetColor(BlendColors(color, clWhite, 60));
        // The light copy goes one pixel down and right and must be drawn first, so that the dark
        // text lies on top and the light one shows only as an edge.
        TRect shifted = r;
        OffsetRect(shifted, 1, 1);
        DrawText(canvas, text, shifted, format);
        canvas.Font().SetColor(BlendColors(color, clBlack, 50));
        DrawText(canvas, text, r, format);
        canvas.Font().SetColor(keep);
    } else {
        DrawText(canvas, text, r, format);
    }
    canvas.SetBkMode(mode);
}

TSize CalcTextSize(TCanvas& canvas, const std::string& text, unsigned flags) {
    TRect r = Rect(0, 0, 0, 0);
    // DT_CALCRECT only measures: nothing is painted, and the empty rectangle grows to the size of
    // the single line.
    DrawText(canvas, text, r, flags | DT_CALCRECT | DT_SINGLELINE);
    return {r.Width(), r.Height()};
}

int TextWidthOf(TCanvas& canvas, const std::string& text) {
    return CalcTextSize(canvas, text, 0).cx;
}

int TextHeightOf(TCanvas& canvas, const std::string& text) {
    return CalcTextSize(canvas, text, 0).cy;
}

TShiftState GetShiftStateNow() {
    // The modifiers are asked from the system at the moment of the call, while the mouse buttons
    // are those Qt knows from the events it has received.
    return ShiftStateFromQt(QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons());
}

bool IsLeftButtonDown() {
    return (GetShiftStateNow() & ssLeft) != 0;
}

int CaptionHeight(TCanvas& canvas, const std::string& text, int width, int height) {
    TRect r = Rect(20, 0, width, height);
    // An empty caption is measured as a space, so callers still get the height of one line and can
    // centre the text or a focus frame by it.
    DrawText(canvas, text.empty() ? std::string(" ") : text, r, DT_CALCRECT | DT_SINGLELINE);
    return r.Height();
}

// The rectangle is moved as a whole and the text is then centred vertically in it, so dy shifts
// the centre line and dx the left edge without changing the width.
void DrawCaptionInRect(TCanvas& canvas, const std::string& text, TRect r, bool centered, unsigned flags,
                       int dx, int dy) {
    OffsetRect(r, dx, dy);
    unsigned f = flags | DT_VCENTER | DT_SINGLELINE;
    if (centered) f |= DT_CENTER;
    DrawText(canvas, text, r, f);
}

// Returns the upper-case letter after the first single '&', or 0 when there is none. "Save &&
// E&xit" gives 'X', and an '&' at the very end marks nothing.
char AcceleratorOf(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            // Skips both characters of the pair; otherwise the second '&' would be read as a
            // marker for the letter behind it.
            ++i;
            continue;
        }
        // toupper is defined only for values of unsigned char and EOF, so a negative char has to
        // be converted first.
        return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Glyph holder

TDsGlyph::TDsGlyph() : glyph_(std::make_unique<TBitmap>()) {}

TDsGlyph::~TDsGlyph() {
    OnGlyphChange = nullptr;
}

// A null pointer means "no glyph" and is stored as a fresh empty bitmap, so glyph_ can be used
// without a null check. The change is reported in both cases.
void TDsGlyph::SetGlyph(const TBitmap* bitmap) {
    if (bitmap)
        CopyBitmap(*bitmap, *glyph_);
    else
        glyph_ = std::make_unique<TBitmap>();
    GlyphChanged();
}

void TDsGlyph::SetLayout(TBmpLayout layout) {
    if (layout == layout_) return;
    layout_ = layout;
    GlyphChanged();
}

void TDsGlyph::SetNumber(int number) {
    if (number == number_) return;
    // The count of pictures in the strip is held to 1 to 4, so 0 is stored as 1 and 9 as 4.
    number_ = std::clamp(number, 1, 4);
    GlyphChanged();
}

void TDsGlyph::GlyphChanged() {
    if (OnGlyphChange) OnGlyphChange(this);
}

// ---------------------------------------------------------------------------
// Glyph layout and drawing

namespace {
// Both layout and drawing ask this first, so an image list with a chosen index takes precedence
// over a glyph bitmap; -1 means that no image is chosen.
bool ImagesInUse(const TImageList* images, int imageIndex) {
    return images != nullptr && imageIndex != -1;
}
}  // namespace

GlyphPlacement CalcGlyphLayout(TCanvas& canvas, const TGlyphLayoutRequest& request) {
    const TBitmap* glyph = request.glyph;
    TBmpLayout layout = request.layout;
    int numGlyphs = request.numGlyphs;
    const unsigned flags = request.flags;
    int spacing = request.spacing;
    int margin = request.margin;
    const std::string& caption = request.caption;
    const TPoint offset = request.offset;
    const TRect& client = request.client;
    const int imageIndex = request.imageIndex;
    const TImageList* images = request.images;
    // Right-aligned text mirrors the button, so the glyph changes sides; the layouts above, below
    // and centred are unaffected.
    if (flags & DT_RIGHT) {
        if (layout == lyLeft)
            layout = lyRight;
        else if (layout == lyRight)
            layout = lyLeft;
    }
    const TPoint clientSize(client.Width(), client.Height());
    // A glyph bitmap holds its states side by side, so 64 pixels with 4 pictures count as 16. With
    // neither image nor glyph the size stays 0.
    TPoint glyphSize;
    if (ImagesInUse(images, imageIndex))
        glyphSize = TPoint(images->Width(), images->Height());
    else if (glyph && glyph->Width() > 0)
        glyphSize = TPoint(glyph->Width() / std::max(1, numGlyphs), glyph->Height());
    TRect textBounds;
    TPoint textSize;
    if (!caption.empty()) {
        // The client width is the limit for measuring, and the height of 0 is replaced by the
        // measured one.
        textBounds = Rect(0, 0, client.Width(), 0);
        DrawText(canvas, caption, textBounds, flags | DT_CALCRECT);
        textSize = TPoint(textBounds.Width(), textBounds.Height());
    }
    TPoint glyphPos, textPos;
    const bool horizontal = layout == lyLeft || layout == lyRight;
    // First the axis across the layout is centred; the margin and spacing below handle the other
    // one. The + 1 rounds up, so 13 in 20 starts at 4.
    if (horizontal) {
        glyphPos.Y = (clientSize.Y - glyphSize.Y + 1) / 2;
        textPos.Y = (clientSize.Y - textSize.Y + 1) / 2;
    } else {
        glyphPos.X = (clientSize.X - glyphSize.X + 1) / 2;
        textPos.X = (clientSize.X - textSize.X + 1) / 2;
    }
    // With only one part there is nothing to keep apart. This has to come before the automatic
    // cases, so that a spacing of -1 is gone and a lone part is centred by the margin alone.
    if (textSize.X == 0 || glyphSize.X == 0) spacing = 0;
    const int cs = horizontal ? clientSize.X : clientSize.Y;
    const int gs = horizontal ? glyphSize.X : glyphSize.Y;
    const int ts = horizontal ? textSize.X : textSize.Y;
    // -1 means "work it out". Take a client of 100, glyph 16 and text 40: both automatic give 15
    // and 15; a fixed spacing of 4 gives a margin of 20; a fixed margin of 10 gives a spacing of
    // 17, which centres the text in the room left over.
    if (margin == -1 && spacing == -1) {
        margin = (cs - (gs + ts) + 1) / 3;
        spacing = margin;
    } else if (margin == -1) {
        margin = (cs - (gs + spacing + ts) + 1) / 2;
    } else if (spacing == -1) {
        spacing = (cs - (margin + gs) - ts) / 2;
    }
    switch (layout) {
        case lyLeft:
            glyphPos.X = margin;
            // With a margin of 20, glyph 16 and spacing 4, the text starts at 40 and a width of 40
            // ends it at 80, as far from the right edge as the glyph is from the left.
            textPos.X = margin + glyphSize.X + spacing;
            break;
        case lyRight:
            glyphPos.X = clientSize.X - margin - glyphSize.X;
            textPos.X = glyphPos.X - spacing - textSize.X;
            break;
        case lyTop:
            glyphPos.Y = margin;
            textPos.Y = margin + glyphSize.Y + spacing;
            break;
        case lyBottom:
            glyphPos.Y = clientSize.Y - margin - glyphSize.Y;
            textPos.Y = glyphPos.Y - spacing - textSize.Y;
            break;
        // X was centred for both parts above, so the text lies over the glyph here and neither
        // margin nor spacing plays a part.
        case lyCenter:
            glyphPos.Y = (clientSize.Y - glyphSize.Y + 1) / 2;
            textPos.Y = (clientSize.Y - textSize.Y + 1) / 2;
            break;
    }
    GlyphPlacement out;
    // Up to here positions were relative to the client area; its origin and the caller's offset
    // are added once, at the end.
    out.glyphPos = TPoint(glyphPos.X + client.Left + offset.X, glyphPos.Y + client.Top + offset.Y);
    out.textBounds = textBounds;
    OffsetRect(out.textBounds, client.Left + textPos.X + offset.X, client.Top + textPos.Y + offset.Y);
    return out;
}

// Composes the picture in a bitmap of its own, applies the disabled or hot effect there, and only
// then draws it transparently on the canvas. With neither an image nor a glyph it does nothing.
void DrawXPGlyph(TCanvas& canvas, const TGlyphDrawRequest& request) {
    const TPoint pos = request.pos;
    const int state = request.state;
    const TColor faceColor = request.faceColor;
    const TRect& client = request.client;
    const TImageList* images = request.images;
    const int imageIndexHot = request.imageIndexHot;
    const int imageIndex = request.imageIndex;
    int numGlyphs = request.numGlyphs;
    const TBitmap* glyph = request.glyph;
    const bool list = ImagesInUse(images, imageIndex);
    numGlyphs = std::max(1, numGlyphs);
    int w = 16, h = 16;
    if (list) {
        w = images->Width();
        h = images->Height();
    } else if (glyph && !glyph->Empty()) {
        w = glyph->Width() / numGlyphs;
        h = glyph->Height();
    } else {
        return;  // nothing to show
    }
    if (w < 1 || h < 1) return;
    TRect meet;
    // Saves all the bitmap work when the picture lies wholly outside the client area.
    if (!IntersectRect(meet, Bounds(pos.X, pos.Y, w, h), client)) return;
    // States count from 1 and pictures from 0. A state the strip has no picture for falls back to
    // the first: with 2 pictures, state 2 uses index 1 and state 3 index 0.
    int index = state >= 1 && state <= 4 ? state - 1 : 0;
    if (state > numGlyphs) index = 0;
    try {
        TBitmap work(w, h, pf24bit);
        // The key colour fills whatever the transparent picture leaves open, so the background can
        // be told from the shape afterwards.
        FillBitmap(work, GlyphKeyColor);
        if (list) {
            const int which = state == kGlyphHot && imageIndexHot != -1 ? imageIndexHot : imageIndex;
            images->Draw(work.Canvas(), 0, 0, which);
        } else {
            TBitmap piece(w, h, pf24bit);
            piece.Canvas().CopyRect(Rect(0, 0, w, h), const_cast<TBitmap*>(glyph)->Canvas(),
                                    Bounds(index * w, 0, w, h));
            DrawTransparent(work, 0, 0, piece);
        }
        // The disabled look is computed only where no picture for it is supplied, that is, for a
        // single picture or an image list. Likewise the hot look is computed only below 4 pictures
        // and without a hot image.
        if (state == kGlyphDisabled && (numGlyphs == 1 || list)) {
            TBitmap scratch;
            MakeDisabledGlyph(work, scratch, faceColor);
        } else if (state == kGlyphHot && numGlyphs < 4 && imageIndexHot == -1) {
            LightenGlyph(work);
        }
        // The effects may have changed the background, so it is read again from the result. The
        // copy is needed because work is filled over before the picture is put back, on white for
        // the disabled state.
        TBitmap copy;
        CopyBitmap(work, copy);
        const TColor bg = BottomLeft(copy);
        FillBitmap(work, state == kGlyphDisabled ? clWhite : bg);
        DrawTransparent(work, 0, 0, copy);
        work.SetTransparentMode(tmAuto);
        work.SetTransparent(true);
        canvas.Draw(pos.X, pos.Y, &work);
    } catch (const std::exception&) {
        // A glyph that cannot be composed is left out; the button still works.
    }
}

void MakeDisabledGlyph(TBitmap& bitmap, TBitmap& work, TColor faceColor) {
    core::MakeDisabledBitmap(bitmap, work, faceColor);
}

void LightenGlyph(TBitmap& bitmap) {
    if (bitmap.Empty()) return;
    // Read before the loop and left untouched by it, so the background keeps its colour and the
    // glyph can still be drawn transparently.
    const TColor key = BottomLeft(bitmap);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = bitmap.PixelColor(x, y);
            if (c != key) bitmap.SetPixelColor(x, y, BlendColors(c, clWhite, 50));
        }
    bitmap.Changed();
}

void MapTwoTone(TBitmap& bitmap, TColor key, TColor light, TColor dark) {
    switch (bitmap.PixelFormat()) {
        case pf1bit:
        case pf4bit:
        case pfDevice:
        case pfCustom:
            bitmap.SetPixelFormat(pf8bit);
            break;
        default:
            break;
    }
    // Only 24-bit bitmaps reach the recolouring; any other format leaves here with its colours not
    // mapped.
    if (bitmap.PixelFormat() != pf24bit) return;
    core::TwoToneBitmap(bitmap, key, light, dark);
}

// Each target pixel is the mean of a block of f by f source pixels, where f comes from the heights
// alone and serves both axes: 200 rows onto 100 give blocks of 2 by 2. Only the part of the target
// inside r is written.
void ShrinkBitmap(const TBitmap& big, TBitmap& small, const TRect& r) {
    if (small.Height() == 0 || big.PixelFormat() != pf24bit || small.PixelFormat() != pf24bit) return;
    const int f = big.Height() / small.Height();
    if (f < 1) return;
    const int x0 = std::max(0, r.Left), y0 = std::max(0, r.Top);
    // The source width divided by f is a limit too, so that a narrow source is not read past the
    // end of its rows.
    const int x1 = std::min({r.Right, small.Width(), big.Width() / f});
    const int y1 = std::min(r.Bottom, small.Height());
    std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(big.Height()));
    for (int y = 0; y < big.Height(); ++y) rows[static_cast<std::size_t>(y)] = big.ScanLine(y);
    const int area = f * f;
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* out = small.ScanLine(y);
        for (int x = x0; x < x1; ++x) {
            int sum[3] = {0, 0, 0};
            for (int j = 0; j < f; ++j) {
                const std::uint8_t* p =
                    rows[static_cast<std::size_t>(y * f + j)] + static_cast<std::size_t>(x) * f * 3;
                for (int i = 0; i < f; ++i)
                    for (int c = 0; c < 3; ++c) sum[c] += p[i * 3 + c];
            }
            // The division cuts off: 255, 255, 255 and 0 sum to 765 and give 191.
            for (int c = 0; c < 3; ++c) out[x * 3 + c] = static_cast<std::uint8_t>(sum[c] / area);
        }
    }
    small.Changed();
}

// Averaging colour and alpha alike is right only for premultiplied pixels, where a clear pixel
// adds nothing to the colour. Two opaque white and two clear pixels give 127 in all four channels,
// a half-covered white edge without a dark fringe.
void ShrinkBitmapPremultiplied(const TBitmap& big, TBitmap& small) {
    if (small.Empty() || big.PixelFormat() != pf32bit || small.PixelFormat() != pf32bit) return;
    const int f = big.Height() / small.Height();
    // Every target pixel needs a full block, so a source too narrow for that leaves the target as
    // it was.
    if (f < 1 || big.Width() < small.Width() * f) return;
    const int area = f * f;
    for (int y = 0; y < small.Height(); ++y) {
        std::uint8_t* out = small.ScanLine(y);
        for (int x = 0; x < small.Width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < f; ++j) {
                const std::uint8_t* p = big.ScanLine(y * f + j) + static_cast<std::size_t>(x) * f * 4;
                for (int i = 0; i < f; ++i)
                    for (int c = 0; c < 4; ++c) sum[c] += p[i * 4 + c];
            }
            for (int c = 0; c < 4; ++c) out[x * 4 + c] = static_cast<std::uint8_t>(sum[c] / area);
        }
    }
    small.Changed();
}

void MakeClearBitmap(TBitmap& bitmap, int width, int height) {
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetAlphaFormat(afPremultiplied);
    // Going through size 0 forces new pixels; a bitmap that already had the wanted size could
    // otherwise keep its old picture.
    bitmap.SetSize(0, 0);
    bitmap.SetSize(std::max(0, width), std::max(0, height));  // new pixels are zero: clear
}

void CopyBitmap(const TBitmap& source, TBitmap& dest) {
    dest.Assign(&source);
}

// Builds the shape row by row from runs of pixels that differ from the bottom-left colour, each
// run adding a rectangle one pixel high. An empty bitmap gives an empty region.
QRegion RegionFromBitmap(const TBitmap& bitmap) {
    QRegion region;
    if (bitmap.Empty()) return region;
    const int w = bitmap.Width(), h = bitmap.Height();
    const TColor bg = BottomLeft(bitmap);
    for (int y = 0; y < h; ++y) {
        int start = -1;
        for (int x = 0; x < w; ++x) {
            const bool shape = bitmap.PixelColor(x, y) != bg;
            if (shape && start < 0) start = x;
            if (!shape && start >= 0) {
                // x is the first background pixel after the run, so x - start is its length: a
                // shape on pixels 3 to 6 closes at x = 7 with a width of 4. Resetting start lets
                // the row hold further runs with holes between them.
                region += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
        if (start >= 0 && w - 1 > start) region += QRect(start, y, w - 1 - start, 1);
    }
    return region;
}

}  // namespace controls
