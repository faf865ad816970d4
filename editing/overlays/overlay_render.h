// overlay_render.h — drawing text and image overlays onto a picture: the text with margins,
// justification, direction, outline and a stepped 3-D shadow on its box, or a scaled logo with
// its background replaced or keyed out; then the box merged into the picture through the
// strength table, the transparency key and the edge feather. Also the macros of overlay texts
// and the red bar that marks text which does not fit its box.
//
// Text antialiasing follows each overlay's Smoothing for that drawing only: nothing here
// touches a desktop-wide setting.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editing/overlays/overlay_record.h"
#include "platform/vcl/graphics/bitmap.h"

namespace editing {

// ---- Strengths and feathering ----

// Entry [u * 256 + o]: clamp((2 M u + 2 O o) div 100), M and O the two strength sliders (0..50).
using TStrengthTable = std::array<std::uint8_t, 256 * 256>;
TStrengthTable BuildStrengthTable(int strengthMain, int strengthOverlay);

inline constexpr int kFeatherItemCount = 16;
// The feather list's items, "NO Feathering" first.
extern const char* const kFeatherNames[kFeatherItemCount];
// Edge weights of one pixel: size of the box, position in it, feather width; 1 inside.
double FeatherFactorX(int featherIndex, int width, int x, int featherWidth);
double FeatherFactorY(int featherIndex, int height, int y, int featherHeight);

// ---- Shadow ----

// The offsets (from the box) of the d + 1 shadow copies in drawing order, then the text's.
struct TShadowPlan {
    std::vector<TPoint> shadows;
    TPoint text;
};
TShadowPlan PlanShadow(int shadowDirectionIndex, int depth);

// ---- Overflow ----

enum class TBoxSide { Left, Top, Right, Bottom };
// The side of the bar for text direction 0..2 and an overflow across (horizontal) or down.
TBoxSide OverflowBarSide(int directionIndex, bool horizontal);
// The bar: 5 pixels inside the box along that side.
TRect OverflowBar(const TRect& box, TBoxSide side);
struct TOverflow {
    bool horizontal = false;
    bool vertical = false;
};
// The test of one drawing: `measured` is the laid-out text, box the (turned) box size, cWidth
// the C spacing of "e", descent the font's descent.
TOverflow TestOverflow(int overflowMode, const TRect& measured, int boxWidth, int boxHeight, int cWidth,
                       int descent);

// ---- Macros ----

struct TNotesFields {
    std::string Category, Keywords, Notes;
};
struct TMacroSources {
    // The lines of the photo's text comment.
    std::function<std::vector<std::string>()> TextComment;
    // The photo's notes record: true when one was read (also a damaged one).
    std::function<bool(TNotesFields& fields)> NotesRecord;
};
// "<TextComments>", "<DBCategory>", "<DBKeywords>" and "<DBNotes>" (any case) replaced by their
// texts. Each macro of `text` is replaced once; inserted text is never scanned again, so a
// comment or notes field that holds a macro cannot make the expansion run without end. A source
// that fails ends the expansion with the text reached so far.
std::string ExpandMacros(const std::string& text, const TMacroSources& sources);

// ---- Rendering ----

struct TOverlayRenderServices {
    // The logo file as found (empty when it cannot be found).
    std::function<std::string(const std::string& storedPath)> ResolveLogo;
    // Loads a logo at its own size, 24-bit; false when it cannot be loaded.
    std::function<bool(const std::string& file, TBitmap& logo)> LoadLogo;
    TMacroSources Macros;
    // Text did not fit: the overflow hint.
    std::function<void()> OnOverflow;
    // A quarter turn failed (the text is then drawn unturned).
    std::function<void()> ShowImageTooLargeError;
    // "Processing overlay #n" and "Ready...".
    std::function<void(const std::string& text)> Status;
    // Each drawing of the text: its rectangle in the (turned) box and its colour.
    std::function<void(const TRect& rect, TColor colour)> OnTextDrawn;
};

struct TOverlayRenderFlags {
    bool Overflowed = false;
    bool BoxOutside = false;
};

// Draws one overlay of `set` onto the 24-bit picture `result`. Raises on a failed bitmap operation.
void RenderOverlay(TBitmap& result, const TAdjustText& overlay, const TAAdjustText& set,
                   const TOverlayRenderServices& services, TOverlayRenderFlags& flags);

// all: `result` becomes a copy of `base` with every overlay drawn in order (Overflowed cleared
// first). Otherwise the current overlay's box is restored from `base`, the other overlays that
// intersect it are drawn again, and the current one over them.
void RenderOverlaySet(const TBitmap& base, TBitmap& result, const TAAdjustText& set, int current, bool all,
                      const TOverlayRenderServices& services, TOverlayRenderFlags& flags);

}  // namespace editing
