// cool_track_bar_geometry.h — the arithmetic of the XP track bar, free of widgets: the
// value/pixel mapping along the track, the arrow triangles and their 7 x 7 hit probe, and
// the thumb skins (a grey ball drawn here, tinted by luma, with the hot dimple).
#pragma once

#include <QRegion>
#include <array>
#include <memory>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/graphics/geometry.h"

namespace controls {

enum TCoolTBOrientation { trHorizontal, trVertical };
enum TCoolTBSize { trsLarge, trsMedium1, trsMedium2, trsSmall };

// The track as the mapping sees it. The track is cut into one band per value between the
// margins, less the thumb's extent.
struct CoolTrackGeometry {
    int length = 100;  // Width (horizontal) or Height (vertical)
    int marginLT = 10;
    int marginRB = 10;
    int thumbExtent = 25;  // the thumb's width (horizontal) or height (vertical)
    int min = 0;
    int max = 50;

    // Pixels per value step. A track too short for margins and thumb gives 0 or less: then
    // every value sits at marginLT and every pixel maps to min.
    double BandSize() const;
    int PosToPixel(int value) const;
    int PixelToPos(int pixel) const;
    // The thumb's leading edge for a value: the middle of the value's band.
    int ThumbLead(int value) const;
    // The tick's centre line for a value.
    int TickCentre(int value) const;
};

// The three corners of each arrow: the first points to the start, the second to the end.
struct ArrowCorners {
    std::array<TPoint, 3> first;
    std::array<TPoint, 3> second;
};
ArrowCorners CoolArrowCorners(TCoolTBOrientation orientation, int width, int height, int thumbWidth,
                              int thumbHeight, int marginLT, int marginRB);
QRegion ArrowRegion(const std::array<TPoint, 3>& corners);

enum class ArrowHitResult { None, First, Second };
// Probes the 7 x 7 square around (x, y) row by row, left to right, the first arrow before
// the second at each point; the first point inside an arrow decides.
ArrowHitResult ProbeArrows(const QRegion& first, const QRegion& second, int x, int y);

// The skin size of a thumb size: 33 x 32, 25 x 24, 19 x 18, 13 x 13.
TSize CoolThumbSkinSize(TCoolTBSize size);
// The grey ball on black, lit from the upper left; the bottom-left pixel and the rightmost
// column are background. With `dimple` the hot look's sunken ring is drawn into it.
std::unique_ptr<TBitmap> CoolThumbSkin(TCoolTBSize size, bool dimple);
// Every pixel that differs from the bottom-left (background) one becomes its luma times the
// tint's channels / 255; a result equal to the background gets the background's red moved
// by one, so the ball never turns into background.
void TintThumbBitmap(TBitmap& bitmap, TColor tint);
// The thumb colour under the mouse: the lightness raised by 100 (at most 255).
TColor CoolHotButtonColor(TColor color);

}  // namespace controls
