// overlay_record.cpp — copying, clearing, fresh defaults and the rescale of overlay sets.
#include "editing/overlays/overlay_record.h"

#include <algorithm>
#include <cmath>

namespace editing {

// Copies, clears and fills overlay sets, rescales them to another picture size and finds the
// overlay under a point. The base size ties these together: it says which picture size the boxes
// were laid out on, RescaleOverlaySet divides by it and then replaces it. The copy returns early
// when both arguments are the same set, because clearing the target would otherwise empty the
// source.
void CopyOverlaySet(const TAAdjustText& Source, TAAdjustText& Target) {
    if (&Source == &Target) return;
    ClearOverlaySet(Target);
    Target.Overlays = Source.Overlays;
    Target.BaseWidth = Source.BaseWidth;
    Target.BaseHeight = Source.BaseHeight;
}

void ClearOverlaySet(TAAdjustText& Set) {
    Set.Overlays.clear();
    Set.Overlays.shrink_to_fit();
}

void ResetOverlaySet(TAAdjustText& Set) {
    ClearOverlaySet(Set);
}

void NewOverlayDefaults(TAdjustText& o, bool batchMode, int pictureWidth, int pictureHeight) {
    // Resets the whole record first, so fields not named below, such as the shadow and outline
    // ones, get their struct defaults.
    o = TAdjustText{};
    o.UseLogo = false;
    o.LogoFile.clear();
    o.LogoBackColor = 0x808000;
    o.LogoUseTrans = true;
    o.LogoWidth = o.LogoHeight = 2;
    o.TextRect = TRect(0, 0, 195, 40);
    if (pictureWidth > 0) o.TextRect.Right = std::min(o.TextRect.Right, pictureWidth);
    if (pictureHeight > 0) o.TextRect.Bottom = std::min(o.TextRect.Bottom, pictureHeight);
    o.SText = " Sample Text";
    o.FontName = "Arial";
    o.FontSize = 20;
    o.FontSizeRelative = 1.0;
    o.FontCharSet = 1;
    o.FontColor = 0xFFFFFF;
    o.FontColorBack = 0x808000;
    o.FontStyle = 0;
    o.OpaqueV = 0;
    o.OpaqueV2 = 100;
    o.Relative = batchMode;
}

bool RescaleOverlaySet(TAAdjustText& Set, int FirstIndex, int W, int H) {
    const int BW = Set.BaseWidth, BH = Set.BaseHeight;
    if (BW == 0 || BH == 0 || W <= 0 || H <= 0) return false;
    bool distorted = false;
    // Old size over new, so coordinates are divided: from 1600 wide to 800, sx is 2 and 100..300
    // becomes 50..150.
    const double sx = double(BW) / W, sy = double(BH) / H;
    for (std::size_t i = std::size_t(std::max(0, FirstIndex)); i < Set.Overlays.size(); ++i) {
        TAdjustText& o = Set.Overlays[i];
        if (!o.Relative) continue;
        if (o.FontSizeRelative > 0)
            o.FontSize = static_cast<std::int32_t>(std::trunc(o.FontSize / o.FontSizeRelative));
        // The font follows the axis with the larger ratio, so it shrinks with the side that
        // shrinks most and grows with the one that grows least.
        o.FontSizeRelative = std::max(sx, sy);
        TRect& r = o.TextRect;
        // Taken before r, a reference into the set, is overwritten; the aspect test needs the old
        // size.
        const double w = r.Right - r.Left;
        const double h = r.Bottom == r.Top ? 1 : r.Bottom - r.Top;
        r.Left = static_cast<int>(std::trunc(r.Left / sx));
        r.Top = static_cast<int>(std::trunc(r.Top / sy));
        r.Bottom = static_cast<int>(std::nearbyint(r.Bottom / sy));
        r.Right = static_cast<int>(std::nearbyint(r.Right / sx));
        const double w2 = r.Right - r.Left;
        const double h2 = r.Bottom == r.Top ? 1 : r.Bottom - r.Top;
        // A logo box of 200 x 100 that becomes 100 x 100 gives t = 2 / 1 = 2, which counts as
        // distorted.
        const double t = (w / h) / (w2 / h2);
        if (o.UseLogo && (t <= 0.9 || t >= 1.1)) distorted = true;
        o.FontSize = static_cast<std::int32_t>(std::trunc(o.FontSize / o.FontSizeRelative));
        o.FontSizeRelative = 1.0;
    }
    Set.BaseWidth = W;
    Set.BaseHeight = H;
    return distorted;
}

int OverlayAt(const TAAdjustText& Set, int x, int y) {
    // Where boxes overlap, the one drawn earliest is found.
    for (std::size_t i = 0; i < Set.Overlays.size(); ++i) {
        const TRect& r = Set.Overlays[i].TextRect;
        if (x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace editing
