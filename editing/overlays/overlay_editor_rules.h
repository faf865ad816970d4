// overlay_editor_rules.h — the arithmetic of the overlay editor, free of widgets: where "Add
// Overlay" puts its copy, the tab captions and their renumbering, the quick alignments and the
// edges they leave to resize, the tab strip's tab width, scrolling a box into view, moving
// boxes inside a picture, the logo box at 100 % and its percentages, and the linked strengths.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editing/overlays/overlay_record.h"

namespace editing {

// ---- Overlay list ----

// The overlay "Add Overlay" makes as tab number n (1-based) on a W x H picture: a copy of
// `current` moved 32 pixels right and down (a coordinate that would leave no room for a 195 x 40
// box restarts at 0), a text box 195 x 40 with the text n + "-Sample Text", an image box keeping
// its size with no text; limited to the picture. Without a current overlay, the fresh defaults.
TAdjustText AddedOverlay(const TAdjustText* current, int n, int W, int H, bool batchMode);

// "n. Image" for an image, else n + "." + the first 99 characters of the text (characters below
// 33 shown as ".").
std::string OverlayTabCaption(int n, const TAdjustText& overlay);
// The caption of a freshly added text tab.
std::string FreshTextTabCaption(int n);

// ---- Quick alignment ----

enum TOverlayLocation { kLocationNone = 0, kLocationBottom, kLocationTop, kLocationLeft, kLocationRight };
inline constexpr const char* kLocationNames[5] = {"No special alignment", "Align On Bottom Side",
                                                  "Align On Top Side", "Align On Left Side",
                                                  "Align On Right Side"};
struct TAlignedBox {
    TRect box;
    int direction = 0;  // 0 horizontal, 1 vertical up, 2 vertical down
};
// The strip of the side: a tenth of the picture's height (bottom, top) or width (left, right),
// 16..48 pixels; a box already touching the side's three edges keeps its thickness.
std::optional<TAlignedBox> QuickAlignment(int location, const TRect& box, int W, int H);
// The one edge that may be resized under an alignment (TICOverEdge numbers: 1 left, 2 top,
// 3 right, 4 bottom); 0 when any edge may be.
int AlignmentResizeEdge(int location);
std::string AlignmentDragRefusal(int location);
std::string AlignmentEdgeRefusal(int location);

// ---- Views ----

// The tab width for a strip w pixels wide; `current` above 2000.
int OverlayTabWidth(int stripWidth, int current);
// The scroll position that shows the box's top-left corner at the view's, when less than a third
// of the box's width or height is visible in the view (scroll position and client size).
std::optional<TPoint> ScrollBoxIntoView(const TRect& box, TPoint scroll, int clientWidth, int clientHeight);
// Each box moved left and up just enough to lie inside W x H, clipped at 0.
TRect MoveBoxInside(const TRect& box, int W, int H);

// ---- Logos ----

// w x h fitted into W x H keeping the aspect, never enlarged.
TSize FitWithoutEnlarging(int w, int h, int W, int H);
struct TLogoBox {
    TRect box;
    bool reduced = false;  // the logo did not fit and was reduced
};
// "Set Image Crop Box 100%": the logo's own size at the box's top-left (right = left + w, bottom
// = top + h - 1); a logo larger than the picture is fitted and placed at 0,0.
TLogoBox LogoBoxAt100(const TRect& box, int logoWidth, int logoHeight, int W, int H);
// Whether "Set Image Crop Box 100%" has anything to do.
bool LogoBoxResizable(const TRect& box, int logoWidth, int logoHeight, bool logoChosen);
// "Width:" and "Height:" with the box in percent of the logo; empty without a logo size.
std::string LogoWidthPercent(const TRect& box, int logoWidth);
std::string LogoHeightPercent(const TRect& box, int logoHeight);

// ---- Strengths ----

inline constexpr int kStrengthMax = 50;
// The two slider positions of a record, and whether they load linked (adding up to 50).
struct TStrengthSliders {
    int main = 0, overlay = kStrengthMax;
    bool linked = false;
};
TStrengthSliders StrengthSlidersOf(const TAdjustText& overlay);

}  // namespace editing
