// overlay_editor_rules.cpp — the overlay editor's placement, caption, alignment and view rules.
#include "editing/overlays/overlay_editor_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/vcl/base/sysutils.h"

namespace editing {

namespace {

// Works out where overlay boxes go and what the overlay editor says about them, in functions that
// keep no state and touch no control. AddedOverlay derives the next overlay from the current one.
// The alignment functions give a strip along one side of the picture, the edge left free to resize
// and the refusal messages. The logo functions share one convention, width as Right - Left but
// height as Bottom - Top + 1, so they have to change together.
constexpr int kNewBoxWidth = 195, kNewBoxHeight = 40, kAddStep = 32;

// Trims only the right and bottom edges, so the caller has to settle the left and top first.
TRect LimitToPicture(TRect r, int W, int H) {
    r.Right = std::min(r.Right, W);
    r.Bottom = std::min(r.Bottom, H);
    return r;
}

// Indexed by alignment and naming the edge opposite the aligned side: entry 1 belongs to the
// bottom alignment and says Top, in step with AlignmentResizeEdge.
const char* const kEdgeNames[5] = {"", "Top", "Bottom", "Right", "Left"};

}  // namespace

TAdjustText AddedOverlay(const TAdjustText* current, int n, int W, int H, bool batchMode) {
    TAdjustText o;
    if (!current) {
        NewOverlayDefaults(o, batchMode, W, H);
        return o;
    }
    o = *current;
    o.SText = o.UseLogo ? "" : std::to_string(n) + "-Sample Text";
    int left = o.TextRect.Left + kAddStep, top = o.TextRect.Top + kAddStep;
    // The room test uses the text box size for images too. On a picture 400 wide, a current Left
    // of 180 gives 212, and 212 + 195 = 407 is too far, so the copy starts at 0. A wider image is
    // then cut by LimitToPicture.
    if (left + kNewBoxWidth > W) left = 0;
    if (top + kNewBoxHeight > H) top = 0;
    const int w = o.UseLogo ? o.TextRect.Width() : kNewBoxWidth;
    const int h = o.UseLogo ? o.TextRect.Height() : kNewBoxHeight;
    o.TextRect = LimitToPicture(TRect(left, top, left + w, top + h), W, H);
    return o;
}

std::string OverlayTabCaption(int n, const TAdjustText& overlay) {
    if (overlay.UseLogo) return std::to_string(n) + ". Image";
    std::string text = overlay.SText.substr(0, 99);
    // Spaces count as below 33 too, so tab 1 with " Sample Text" reads "1..Sample.Text". The
    // unsigned cast keeps bytes above 127 from turning negative and becoming dots.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 33) c = '.';
    return std::to_string(n) + "." + text;
}

std::string FreshTextTabCaption(int n) {
    return "Text #" + std::to_string(n);
}

std::optional<TAlignedBox> QuickAlignment(int location, const TRect& box, int W, int H) {
    // A height of 300 gives a strip of 30, 100 gives 16 and 1000 gives 48.
    const int a = std::clamp(H / 10, 16, 48), b = std::clamp(W / 10, 16, 48);
    switch (location) {
        case kLocationBottom: {
            // Choosing the same alignment again must not undo a thickness the user has set by
            // dragging the free edge.
            const bool kept = box.Left == 0 && box.Right == W && box.Bottom == H;
            return TAlignedBox{{0, kept ? box.Top : H - a, W, H}, 0};
        }
        case kLocationTop: {
            const bool kept = box.Left == 0 && box.Right == W && box.Top == 0;
            return TAlignedBox{{0, 0, W, kept ? box.Bottom : a}, 0};
        }
        case kLocationLeft: {
            const bool kept = box.Left == 0 && box.Top == 0 && box.Bottom == H;
            return TAlignedBox{{0, 0, kept ? box.Right : b, H}, 1};
        }
        case kLocationRight: {
            const bool kept = box.Right == W && box.Top == 0 && box.Bottom == H;
            return TAlignedBox{{kept ? box.Left : W - b, 0, W, H}, 2};
        }
        default:
            return std::nullopt;
    }
}

int AlignmentResizeEdge(int location) {
    switch (location) {
        case kLocationBottom:
            return 2;  // top
        case kLocationTop:
            return 4;  // bottom
        case kLocationLeft:
            return 3;  // right
        case kLocationRight:
            return 1;  // left
        default:
            return 0;
    }
}

std::string AlignmentDragRefusal(int location) {
    return std::string(
               "You can NOT DRAG the overlay around when you have your overlay alignment set to anything "
               "other than ") +
           kLocationNames[0] + ". Your current alignment is " + kLocationNames[std::clamp(location, 0, 4)] +
           ".";
}

std::string AlignmentEdgeRefusal(int location) {
    const int l = std::clamp(location, 0, 4);
    return std::string("You are resizing the WRONG EDGE. You can only resize the ") + kEdgeNames[l] +
           " edge. Your current alignment is " + kLocationNames[l] + ". The alignment of " +
           kLocationNames[0] + " is the only alignment that you can resize any edge.";
}

int OverlayTabWidth(int w, int current) {
    // The strip less 4 pixels is shared by more tabs as it widens: 400 gives 99 for four tabs, 401
    // gives 79 for five.
    if (w <= 400) return (w - 4) / 4;
    if (w <= 600) return (w - 4) / 5;
    if (w <= 800) return (w - 4) / 6;
    if (w <= 1000) return (w - 4) / 7;
    if (w <= 2000) return (w - 4) / 8;
    return current;
}

std::optional<TPoint> ScrollBoxIntoView(const TRect& box, TPoint scroll, int clientWidth, int clientHeight) {
    const TRect view(scroll.X, scroll.Y, scroll.X + clientWidth, scroll.Y + clientHeight);
    const int visibleW = std::max(0, std::min(box.Right, view.Right) - std::max(box.Left, view.Left));
    const int visibleH = std::max(0, std::min(box.Bottom, view.Bottom) - std::max(box.Top, view.Top));
    // Multiplying by 3 avoids the rounding of an integer division: a box 300 wide stays put with
    // 100 pixels visible and scrolls with 99.
    if (visibleW * 3 < box.Width() || visibleH * 3 < box.Height()) return TPoint{box.Left, box.Top};
    return std::nullopt;
}

TRect MoveBoxInside(const TRect& box, int W, int H) {
    TRect r = box;
    if (r.Right > W) {
        // The left edge moves by the same amount as the right, keeping the width: 50..150 in a
        // picture 120 wide becomes 20..120. A box wider than the picture gets a negative left
        // here, which the clip below turns into 0..W.
        r.Left -= r.Right - W;
        r.Right = W;
    }
    if (r.Bottom > H) {
        r.Top -= r.Bottom - H;
        r.Bottom = H;
    }
    r.Left = std::max(0, r.Left);
    r.Top = std::max(0, r.Top);
    return r;
}

TSize FitWithoutEnlarging(int w, int h, int W, int H) {
    if (w <= 0 || h <= 0) return {0, 0};
    if (w <= W && h <= H) return {w, h};
    // The tighter side decides: 800 x 300 into 400 x 300 gives min(0.5, 1) and so 400 x 150. The
    // results below are at least 1, so a very thin logo doesn't vanish.
    const double s = std::min(double(W) / w, double(H) / h);
    return {std::max(1, static_cast<int>(std::trunc(w * s))),
            std::max(1, static_cast<int>(std::trunc(h * s)))};
}

TLogoBox LogoBoxAt100(const TRect& box, int logoWidth, int logoHeight, int W, int H) {
    TLogoBox r;
    if (logoWidth > W || logoHeight > H) {
        const TSize fit = FitWithoutEnlarging(logoWidth, logoHeight, W, H);
        r.box = TRect(0, 0, fit.cx, fit.cy - 1);
        r.reduced = true;
        return r;
    }
    r.box = TRect(box.Left, box.Top, box.Left + logoWidth, box.Top + logoHeight - 1);
    return r;
}

bool LogoBoxResizable(const TRect& box, int logoWidth, int logoHeight, bool logoChosen) {
    if (!logoChosen) return false;
    // Exactly undoes LogoBoxAt100: a 640 x 480 logo at 10,20 has the box 10,20,650,499, and 499 -
    // 20 + 1 is 480 again.
    return !(box.Right - box.Left == logoWidth && box.Bottom - box.Top + 1 == logoHeight);
}

std::string LogoWidthPercent(const TRect& box, int logoWidth) {
    if (logoWidth <= 0) return {};
    return "Width:" + Format("%f", (box.Right - box.Left) * 100.0 / logoWidth) + "%";
}

std::string LogoHeightPercent(const TRect& box, int logoHeight) {
    if (logoHeight <= 0) return {};
    return "Height:" + Format("%f", (box.Bottom - box.Top + 1) * 100.0 / logoHeight) + "%";
}

TStrengthSliders StrengthSlidersOf(const TAdjustText& o) {
    TStrengthSliders s;
    s.main = std::clamp(o.OpaqueV, 0, kStrengthMax);
    s.overlay = std::clamp(o.OpaqueV2, 0, kStrengthMax);
    // Compared after clamping, so the fresh defaults of 0 and 100 become 0 and 50 and load linked.
    s.linked = s.main + s.overlay == kStrengthMax;
    return s;
}

}  // namespace editing
