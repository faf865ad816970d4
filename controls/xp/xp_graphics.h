// xp_graphics.h — the colour and painting routines of the XP-look controls: blending, the
// banded gradient, one-pixel frame rings, the disabled-colour rule, plain and embossed text,
// glyph placement and drawing in the four button states, HSL conversion, shape regions, and
// the glyph holder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QRegion>

#include "core/base/bitmap_helpers.h"
#include "platform/vcl/forms/controls.h"
#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/canvas.h"

class TImageList;

namespace controls {

enum TFillDirection { fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft };
enum TBmpLayout { lyLeft, lyTop, lyRight, lyBottom, lyCenter };
enum TDisabledColor { dcSelf, dcSpecific, dcParent, dcSystem };

// Button states of the glyph painter.
inline constexpr int kGlyphNormal = 1;
inline constexpr int kGlyphDisabled = 2;
inline constexpr int kGlyphPressed = 3;
inline constexpr int kGlyphHot = 4;

// The background glyphs are composed on before they are drawn transparently.
inline constexpr TColor GlyphKeyColor = RGB(193, 193, 193);

// ---- Colour ----

using core::BlendColors;  // the one mixing rule of the program
using core::Luma;
constexpr int ClampByte(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}
// Round to nearest, halves to even.
int RoundEven(double v);
// The system's MulDiv: a * b / c in 64 bits, rounded to nearest (halves away from zero).
int MulDiv(int a, int b, int c);

// The face colour of a disabled control by its DisabledColor kind; an opaque control keeps
// its own colour when keepOwnWhenOpaque is set. An unknown kind gives white.
TColor DisabledFaceRGB(bool keepOwnWhenOpaque, bool transparent, int kind, TColor color, TColor parentColor,
                       TColor faceColor);
// clNone and clDefault become the image list's "none" and "default" values.
TColor ToImageListColor(TColor color);
inline constexpr TColor CLR_NONE = static_cast<TColor>(0xFFFFFFFFu);
inline constexpr TColor CLR_DEFAULT = static_cast<TColor>(0xFF000000u);

// HSL with all three in 0..1, and the integer forms (hue 0..254, saturation and light 0..255).
void RGBToHSL(TColor color, double& h, double& s, double& l);
TColor HSLToRGB(double h, double s, double l);
void RGBToHSLInt(TColor color, int& h, int& s, int& l);
TColor HSLToRGBInt(int h, int s, int l);

// The two gradient ends a blended face (panel, status bar) derives from its colour: the
// darker start and the lighter end, each pushed percent / 2 towards black and white. The
// panel truncates the dark end's channels, the status bar rounds them (roundDark).
struct GradientEnds {
    TColor start;
    TColor end;
};
GradientEnds BlendedFaceEnds(TColor color, int percent, bool roundDark = false);
// Bevel shades of a gradient face: gray = false takes them from the darker and lighter end.
struct BevelShades {
    TColor shadow;
    TColor highlight;
};
BevelShades PanelBevelColors(const GradientEnds& ends, bool gray);

// ---- Gradient ----

struct GradientBand {
    TRect rect;
    TColor color;
};
// The bands FillGradient paints: `steps` bands (0 = one a pixel) laid from the top (left)
// edge, band 0 in FromColor for top-to-bottom and left-to-right, in ToColor otherwise.
std::vector<GradientBand> GradientBands(const TRect& r, TColor fromColor, TColor toColor,
                                        TFillDirection direction, int steps);
// Paints the bands with the canvas's brush; with a clip whose four edges are all non-zero,
// bands wholly outside it are skipped. The brush is left as it was.
void FillGradient(TCanvas& canvas, const TRect& r, TColor fromColor, TColor toColor, TFillDirection direction,
                  int steps, const TRect* clip);
inline void FillGradientRect(TCanvas& canvas, const TRect& r, TColor fromColor, TColor toColor,
                             TFillDirection direction, int steps = 0) {
    FillGradient(canvas, r, fromColor, toColor, direction, steps, nullptr);
}
inline void FillGradientClipped(TCanvas& canvas, const TRect& r, TColor fromColor, TColor toColor,
                                TFillDirection direction, int steps, const TRect& clip) {
    FillGradient(canvas, r, fromColor, toColor, direction, steps, &clip);
}

// ---- Frames ----

// One one-pixel ring along the edges of r: top and left in topLeft, then right and bottom in
// bottomRight (so the top-right and bottom-left corners are bottomRight). The brush is left
// solid in bottomRight.
void FrameRing(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight);

// ---- Text ----

// Plain: once in the canvas font's colour. Embossed: a light copy one pixel right and down,
// then the text in a dark shade of `color`.
struct TXPTextRequest {
    std::string text;
    TRect bounds;
    TColor color = clBtnFace;  // the face colour the embossed shades are made from
    bool embossed = false;
    unsigned format = 0;  // DT_ flags
};
void DrawXPText(TCanvas& canvas, const TXPTextRequest& request);
inline void DrawXPText(TCanvas& canvas, const std::string& text, int x, int y, int width, int height,
                       TColor color, bool embossed, unsigned format) {
    DrawXPText(canvas, {.text = text,
                        .bounds = Rect(x, y, x + width, y + height),
                        .color = color,
                        .embossed = embossed,
                        .format = format});
}
// Single-line size of a text (the accelerator "&" removed as DrawText does).
TSize CalcTextSize(TCanvas& canvas, const std::string& text, unsigned flags);
int TextWidthOf(TCanvas& canvas, const std::string& text);
// The height of the text as one line (its CalcTextSize height).
int TextHeightOf(TCanvas& canvas, const std::string& text);
// The keyboard modifiers and mouse buttons held at the moment of the call.
TShiftState GetShiftStateNow();
// The primary button is held now (ssLeft in GetShiftStateNow).
bool IsLeftButtonDown();
// The height of the caption measured in (20, 0, width, height).
int CaptionHeight(TCanvas& canvas, const std::string& text, int width, int height);
// DrawText into r moved by (dx, dy) with flags | DT_VCENTER | DT_SINGLELINE (+ DT_CENTER).
void DrawCaptionInRect(TCanvas& canvas, const std::string& text, TRect r, bool centered, unsigned flags,
                       int dx, int dy);
// The letter after a single "&" of a caption, upper-cased, or 0.
char AcceleratorOf(const std::string& caption);

// ---- Glyphs ----

// The glyph strip of a button: Number equally wide images (normal, disabled, pressed, hot).
class TDsGlyph {
public:
    TDsGlyph();
    ~TDsGlyph();
    TBitmap& Glyph() { return *glyph_; }
    const TBitmap& Glyph() const { return *glyph_; }
    // Copies the bitmap; nullptr empties the strip.
    void SetGlyph(const TBitmap* bitmap);
    TBmpLayout Layout() const { return layout_; }
    void SetLayout(TBmpLayout layout);
    int Number() const { return number_; }
    // Kept in 1..4.
    void SetNumber(int number);

    std::function<void(TDsGlyph*)> OnGlyphChange;

private:
    void GlyphChanged();
    std::unique_ptr<TBitmap> glyph_;
    TBmpLayout layout_ = lyLeft;
    int number_ = 1;
};

struct GlyphPlacement {
    TRect textBounds;
    TPoint glyphPos;
};
// Places glyph and caption in `client`; `offset` is the press offset. DT_RIGHT in flags
// (right-to-left reading) swaps lyLeft and lyRight.
// The glyph is the image list's imageIndex when the list has it, else the strip `glyph` of
// numGlyphs states; `canvas` measures the caption.
struct TGlyphLayoutRequest {
    const TBitmap* glyph = nullptr;
    TBmpLayout layout = lyLeft;
    int numGlyphs = 1;
    unsigned flags = 0;
    int spacing = 4;
    int margin = -1;  // -1: glyph and caption centred together
    std::string caption;
    TPoint offset;
    TRect client;
    int imageIndex = -1;
    const TImageList* images = nullptr;
};
GlyphPlacement CalcGlyphLayout(TCanvas& canvas, const TGlyphLayoutRequest& request);
inline GlyphPlacement CalcGlyphLayout(const TBitmap* glyph, TBmpLayout layout, int numGlyphs, unsigned flags,
                                      int spacing, int margin, const std::string& caption, TPoint offset,
                                      const TRect& client, TCanvas& canvas, int imageIndex,
                                      const TImageList* images) {
    return CalcGlyphLayout(canvas, {.glyph = glyph,
                                    .layout = layout,
                                    .numGlyphs = numGlyphs,
                                    .flags = flags,
                                    .spacing = spacing,
                                    .margin = margin,
                                    .caption = caption,
                                    .offset = offset,
                                    .client = client,
                                    .imageIndex = imageIndex,
                                    .images = images});
}
// Draws the glyph of `state` (1..4) at pos: the strip's own image, or a disabled two-tone
// or lightened hot version made from the normal one.
struct TGlyphDrawRequest {
    TPoint pos;
    int state = 1;
    TColor faceColor = clBtnFace;
    TRect client;
    const TImageList* images = nullptr;
    int imageIndexHot = -1;
    int imageIndex = -1;
    int numGlyphs = 1;
    const TBitmap* glyph = nullptr;
};
void DrawXPGlyph(TCanvas& canvas, const TGlyphDrawRequest& request);
inline void DrawXPGlyph(TCanvas& canvas, TPoint pos, int state, TColor faceColor, const TRect& client,
                        const TImageList* images, int imageIndexHot, int imageIndex, int numGlyphs,
                        const TBitmap* glyph) {
    DrawXPGlyph(canvas, {.pos = pos,
                         .state = state,
                         .faceColor = faceColor,
                         .client = client,
                         .images = images,
                         .imageIndexHot = imageIndexHot,
                         .imageIndex = imageIndex,
                         .numGlyphs = numGlyphs,
                         .glyph = glyph});
}
// The glyph in two shades of faceColor over a lighter copy shifted one pixel.
void MakeDisabledGlyph(TBitmap& bitmap, TBitmap& work, TColor faceColor);
// Every pixel that differs from the bitmap's bottom-left one goes half way to white.
void LightenGlyph(TBitmap& bitmap);
// 24-bit pixels other than key become light (luma >= 129) or dark.
void MapTwoTone(TBitmap& bitmap, TColor key, TColor light, TColor dark);
// Block means of `big` (factor big height / small height) into `r` of `small`; both 24-bit.
void ShrinkBitmap(const TBitmap& big, TBitmap& small, const TRect& r);
void CopyBitmap(const TBitmap& source, TBitmap& dest);
// The same block mean over all four bytes of premultiplied 32-bit bitmaps: a shape drawn
// large on a clear bitmap and shrunk this way blends over any background as the shape
// drawn large over that background and shrunk would.
void ShrinkBitmapPremultiplied(const TBitmap& big, TBitmap& small);
// A clear 32-bit bitmap with premultiplied alpha (drawn blended onto a canvas).
void MakeClearBitmap(TBitmap& bitmap, int width, int height);

// Runs of pixels differing from the bottom-left one, row by row; a run that reaches the
// last column stops one short of it (draw the shape one pixel smaller than the bitmap).
QRegion RegionFromBitmap(const TBitmap& bitmap);

}  // namespace controls
