// region_geometry.cpp — masks, outlines, scaling and the record of a region.
#include "editing/regions/region_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editing/colour/line_raster.h"
#include "formats/raster/picture_drawing.h"
#include "formats/raster/resampling.h"

namespace editing {

namespace {

int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

void WhiteMask(TBitmap& mask, int width, int height) {
    mask.SetPixelFormat(pf24bit);
    mask.SetSize(width, height);
    for (int y = 0; y < height; ++y) std::fill_n(mask.ScanLine(y), 3 * std::size_t(width), 0xFF);
}

// The target is resized and whitened before the copy, so `from` and `to` must be different
// bitmaps: with the same one, the mask would be wiped before it is read. Three bytes a pixel are
// read, so `from` has to be 24-bit.
void CopyMask(const TBitmap& from, TBitmap& to) {
    WhiteMask(to, from.Width(), from.Height());
    for (int y = 0; y < from.Height(); ++y)
        std::copy_n(from.ScanLine(y), 3 * std::size_t(from.Width()), to.ScanLine(y));
}

// Every pixel with a channel below 128 becomes black, the rest white.
void Threshold(TBitmap& mask) {
    for (int y = 0; y < mask.Height(); ++y) {
        std::uint8_t* p = mask.ScanLine(y);
        for (int x = 0; x < mask.Width(); ++x, p += 3) {
            const std::uint8_t v = (p[0] < 128 || p[1] < 128 || p[2] < 128) ? 0 : 0xFF;
            p[0] = p[1] = p[2] = v;
        }
    }
}

}  // namespace

// ---- Conversions ----------------------------------------------------------------------------------

double RegionZoomFor(bool stepBelowFull, double zoomScale) {
    // The zoom counts only for a step below full size; otherwise regions are kept at picture
    // scale. A value near zero becomes 1 because callers divide by the result.
    const double z = stepBelowFull && zoomScale <= 1.001 ? zoomScale : 1.0;
    return z < 0.00001 ? 1.0 : z;
}

TPoint ViewToDisplay(TPoint p, double S) {
    if (S <= 1.1) return p;
    // Undoes DisplayToView, which aims at the middle of an enlarged pixel. With S = 4, display 2
    // maps to view 4 x 2 + 2 = 10, and view 10 maps back to (10 - 2) / 4 = 2. Up to 1.1 both
    // functions leave the point alone, so the two limits must stay equal.
    return {Round((p.X - S / 2) / S), Round((p.Y - S / 2) / S)};
}

TPoint DisplayToView(TPoint p, double S) {
    if (S <= 1.1) return p;
    return {Round(S * p.X + S / 2), Round(S * p.Y + S / 2)};
}

int ViewDeltaToDisplay(int d, double S) {
    // A distance has no half-pixel offset, as it would cancel out between the two ends. S must not
    // be zero.
    return Round(d / S);
}

TRect PictureToDisplay(const TRect& r, double z) {
    // Each edge is rounded by itself, so boxes of equal width can come out different. At z = 0.5,
    // edges 1 and 4 become 0 and 2, while 3 and 6 become 2 and 3.
    return TRect(Round(r.Left * z), Round(r.Top * z), Round(r.Right * z), Round(r.Bottom * z));
}

TRect DisplayToPicture(const TRect& r, double z) {
    return TRect(Round(r.Left / z), Round(r.Top / z), Round(r.Right / z), Round(r.Bottom / z));
}

// ---- Masks ----------------------------------------------------------------------------------------

TScanRegion MaskToRegion(const TBitmap& mask) {
    TScanRegion region;
    const int W = mask.Width();
    for (int y = 0; y < mask.Height(); ++y) {
        const std::uint8_t* row = mask.ScanLine(y);
        auto dark = [row](int x) {
            const std::uint8_t* p = row + 3 * x;
            return p[0] < 128 || p[1] < 128 || p[2] < 128;
        };
        int x = 0;
        while (x < W - 1) {
            while (x < W - 1 && !dark(x)) ++x;
            if (x >= W - 1) break;
            const int start = x;
            while (x < W - 1 && dark(x)) ++x;
            // The end is exclusive: dark pixels 2, 3 and 4 are added as the run from 2 to 5.
            region.AddRun(y, start, x);
        }
    }
    return region;
}

void PaintRegionBlack(const TScanRegion& region, TBitmap& mask) {
    // Pixels outside the region keep their colour, so anything already drawn on the mask stays
    // inside.
    FillRegion(mask, region, clBlack);
}

bool CopyScaleMask(const TBitmap& source, TBitmap& target, const std::string& filterName) {
    // The target's own size sets the scale, so the caller must size it first. Its content matters
    // as well: outside the same-size case, the result is merged into it, and ScaleMask therefore
    // passes a white one.
    const int tw = target.Width(), th = target.Height();
    if (tw <= 0 || th <= 0 || source.Width() <= 0 || source.Height() <= 0) return false;
    if (tw == source.Width() && th == source.Height()) {
        CopyMask(source, target);
        return true;
    }
    TBitmap work;
    work.Assign(&source);
    TBitmap scaled;
    scaled.SetPixelFormat(pf24bit);
    scaled.SetSize(tw, th);
    const bool enlarging = tw > source.Width() || th > source.Height();
    try {
        // GENERIC takes the box filter for reducing too. Any other name means B-Spline when a side
        // grows, and the smooth drawing when neither does.
        if (filterName == "GENERIC" || enlarging) {
            const formats::TResampleFilter& f =
                *formats::ResampleFilterByNumber(filterName == "GENERIC" ? 1 : 5);  // Box or B-Spline
            formats::Resample(work, scaled, "", {}, tw, th, f.Filter, f.Support);
        } else if (formats::SmoothDrawPicture(true, false, &scaled, work, nullptr, TRect(0, 0, tw, th),
                                              formats::kDrawSmoothReduce) != 0) {
            return false;
        }
    } catch (...) {  // a failed scaling leaves the target as it was: the caller keeps its masks
        return false;
    }
    // Dark pixels win: a pixel that took any darkness from the mask is inside.
    for (int y = 0; y < th; ++y) {
        const std::uint8_t* from = scaled.ScanLine(y);
        std::uint8_t* to = target.ScanLine(y);
        // The scaled mask is merged into the target channel by channel, which can darken it but
        // not lighten it.
        for (int x = 0; x < 3 * tw; ++x) to[x] = std::min(to[x], from[x]);
    }
    // Scaling leaves greys along the edge, and the mask has to be two-valued again: 127 turns
    // black, 128 turns white.
    Threshold(target);
    return true;
}

bool ScaleMask(const TBitmap& source, TBitmap& target, TScaleMaskMode mode, const TRegionView& view) {
    const int w = source.Width(), h = source.Height();
    // Size is counted without the blank last column and row, which are added back as + 1 after the
    // zoom. Scaling them along would make that edge wider or lose it.
    const int a = std::max(0, Round(view.copyPercent * (w - 1) / 100.0));
    const int b = std::max(0, Round(view.copyPercent * (h - 1) / 100.0));
    // A size that rounds to nothing ends here with the target untouched, so callers can fall back
    // on a mask they already have.
    if (a == 0 || b == 0) return false;
    // f is a divisor, so going to display space uses 1 / z. For a mask 101 wide at 50 percent and
    // z = 0.5, a = 50 and f = 2, and tw = 50 / 2 + 1 = 26.
    const double f = mode == smDisplayToPicture ? view.z : mode == smPictureToDisplay ? 1 / view.z : 1.0;
    const int tw = Round(a / f) + 1, th = Round(b / f) + 1;
    // A supplied scaler runs even when the size does not change. Without one the mask is copied,
    // unless source and target are the same bitmap, which CopyMask could not handle.
    if (tw == w && th == h && !view.scaler) {
        if (&target != &source) CopyMask(source, target);
        return true;
    }
    // Scaling into a local bitmap leaves the target unchanged on failure and lets it be the source
    // as well.
    TBitmap scaled;
    WhiteMask(scaled, tw, th);
    const bool ok =
        view.scaler ? view.scaler(source, scaled) : CopyScaleMask(source, scaled, view.filterName);
    if (!ok) return false;
    CopyMask(scaled, target);
    return true;
}

// Drops the middle point of a right-angled corner when its shorter leg is under 3 pixels, turning
// small steps into slanted lines. For (0,0), (2,0), (2,5) the legs are 2 and 5, so (2,0) goes. The
// first and last points stay, and a closed outline remains closed.
std::vector<TPoint> RemoveStaircaseCorners(const std::vector<TPoint>& points) {
    std::vector<TPoint> out;
    std::vector<bool> dropped(points.size(), false);
    std::size_t i = 0;
    while (i + 2 < points.size()) {
        const TPoint p0 = points[i], p1 = points[i + 1], p2 = points[i + 2];
        const bool cornerA = p1.X == p0.X && p1.Y == p2.Y;  // down (or up), then across
        const bool cornerB = p1.Y == p0.Y && p1.X == p2.X;  // across, then down (or up)
        int shorter = 0;
        if (cornerA) shorter = std::min(std::abs(p1.Y - p0.Y), std::abs(p1.X - p2.X));
        if (cornerB) shorter = std::min(std::abs(p1.X - p0.X), std::abs(p1.Y - p2.Y));
        // A repeated point would pass as a corner with a leg of length 0, so it is excluded and
        // kept.
        if ((cornerA || cornerB) && shorter < 3 && !(p1 == p0) && !(p1 == p2)) {
            dropped[i + 1] = true;
            // Because p2 starts the next test, two neighbouring points are not dropped together,
            // which limits how far the outline can move.
            i += 2;  // the next corner is looked for from p2 on
        } else {
            ++i;
        }
    }
    for (std::size_t k = 0; k < points.size(); ++k)
        if (!dropped[k]) out.push_back(points[k]);
    return out;
}

// ---- The region state -----------------------------------------------------------------------------

namespace {

// Steps shared by a drawn outline and the entire picture: masks, edge map and the display region.
void SettleRegion(TRegionState& s, TScanRegion region, int left, int top, const TRegionView& view) {
    PaintRegionBlack(region, s.FullMask);
    TRegionView noCopy = view;
    TBitmap sized;
    // When scaling gives nothing, the mask as painted serves as the sized one, so SizedMask is
    // filled either way.
    if (ScaleMask(s.FullMask, sized, smNoZoom, noCopy)) {
        CopyMask(sized, s.SizedMask);
    } else {
        CopyMask(s.FullMask, s.SizedMask);
    }
    CopyMask(s.SizedMask, s.FullMask);
    // The region is read back from the mask and replaces the one passed in. Outline pixels that
    // were drawn straight onto the mask become part of it this way.
    region = MaskToRegion(s.SizedMask);
    s.MaskBox = region.Bounds();
    s.RegionPixelCount =
        CalculateEdgeBoundaries(region, s.FullMask, s.BlendDirection, s.EdgeMap, s.edgeCallbacks).pixelCount;
    TBitmap display;
    TScanRegion shown =
        ScaleMask(s.FullMask, display, smPictureToDisplay, view) ? MaskToRegion(display) : region;
    // The mask starts at its own (0,0), so the region has to be moved to where the shape lies in
    // the picture, scaled to the display.
    shown.Offset(Round(left * view.z), Round(top * view.z));
    s.RegionHandle = std::move(shown);
    // The box is worked back from the display region, so it carries that region's rounding and may
    // differ slightly from the outline's exact bounds.
    s.RegionBox = DisplayToPicture(s.RegionHandle->Bounds(), view.z);
}

}  // namespace

// Drops the region and what was computed from it. Settings such as the draw mode, feather width
// and strengths stay for the next outline.
void ClearRegion(TRegionState& s) {
    s.RegionHandle.reset();
    s.FullMask.SetSize(0, 0);
    s.SizedMask.SetSize(0, 0);
    s.EdgeMap.clear();
    s.RegionPixelCount = 0;
    s.MaskBox = s.RegionBox = TRect(0, 0, 0, 0);
}

bool FinishOutline(TRegionState& s, std::vector<TPoint> outline, TOutlineShape shape,
                   const TRegionView& view) {
    // Corners are judged in display pixels, so this has to come before the division by the zoom.
    // On an enlarged view the outline is kept as drawn.
    if (shape == TOutlineShape::Polygon && view.viewScale <= 1.1) outline = RemoveStaircaseCorners(outline);
    for (TPoint& p : outline) p = {Round(p.X / view.z), Round(p.Y / view.z)};
    if (outline.empty() || (shape == TOutlineShape::Circle && outline.size() < 2)) {
        ClearRegion(s);
        return false;
    }
    int left, top, width, height;
    if (shape == TOutlineShape::Circle) {
        left = std::min(outline[0].X, outline[1].X);
        top = std::min(outline[0].Y, outline[1].Y);
        // Both corners belong to the circle, hence + 1. The polygon below adds 2: one for its
        // inclusive last pixel and one for the blank column or row. Points from x = 10 to 20 give
        // a width of 12, fill columns 0 to 10 and leave 11 empty.
        width = std::abs(outline[1].X - outline[0].X) + 1;
        height = std::abs(outline[1].Y - outline[0].Y) + 1;
    } else {
        int maxX = outline[0].X, maxY = outline[0].Y;
        left = outline[0].X, top = outline[0].Y;
        for (const TPoint& p : outline) {
            left = std::min(left, p.X), top = std::min(top, p.Y);
            maxX = std::max(maxX, p.X), maxY = std::max(maxY, p.Y);
        }
        width = maxX - left + 2;
        height = maxY - top + 2;
    }
    // This can stop just a circle, when its corners share a column or row; a polygon is at least 2
    // each way.
    if (width < 2 || height < 2) {
        ClearRegion(s);
        return false;
    }
    WhiteMask(s.FullMask, width, height);
    TScanRegion shape_;
    if (shape == TOutlineShape::Circle) {
        shape_ = TScanRegion::Ellipse(TRect(0, 0, width, height));
    } else {
        std::vector<TPoint> moved;
        for (const TPoint& p : outline) moved.push_back({p.X - left, p.Y - top});
        // The outline is drawn onto the mask besides being filled as a polygon, so its own pixels
        // count as inside and a shape too thin to have an interior still leaves a region.
        TLineSurface lines(width, height);
        for (std::size_t i = 0; i + 1 < moved.size(); ++i)
            lines.Line(moved[i].X, moved[i].Y, moved[i + 1].X, moved[i + 1].Y);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (lines.At(x, y)) std::fill_n(s.FullMask.ScanLine(y) + 3 * x, 3, 0);
        shape_ = TScanRegion::Polygon(moved);
    }

    // With no earlier region to combine with, the new shape stands alone in either mode.
    if ((s.DrawMode == dmAdd || s.DrawMode == dmSubtract) && s.RegionHandle && !s.SizedMask.Empty()) {
        TScanRegion old = MaskToRegion(s.SizedMask);
        const TRect oldBox = s.RegionHandle->Bounds();
        const TRect oldMaskBox = old.Bounds();
        old.Offset(oldBox.Left - oldMaskBox.Left, oldBox.Top - oldMaskBox.Top);
        PaintRegionBlack(shape_, s.FullMask);
        // Reading the shape back from the mask takes in the outline pixels drawn above, which the
        // polygon by itself may lack.
        TScanRegion added = MaskToRegion(s.FullMask);
        added.Offset(left, top);
        TScanRegion combined = s.DrawMode == dmAdd ? added.United(old) : old.Subtracted(added);
        // Subtracting can use up the whole region, and an empty one has no box to build a mask
        // from.
        if (combined.Empty()) {
            ClearRegion(s);
            return false;
        }
        const TRect box = combined.Bounds();
        left = box.Left;
        top = box.Top;
        // The combined shape may reach beyond both old masks, so a new mask is made from its box,
        // again with one blank column and row. Moving the shape to (0,0) must wait until left and
        // top are taken.
        WhiteMask(s.FullMask, box.Width() + 1, box.Height() + 1);
        combined.Offset(-box.Left, -box.Top);
        shape_ = std::move(combined);
    }
    SettleRegion(s, std::move(shape_), left, top, view);
    return true;
}

void SelectEntireImage(TRegionState& s, int width, int height, int border, const TRegionView& view) {
    s.MainStrength = 0;
    s.CopyStrength = 100;
    s.FlashOutline = true;
    s.FeatherWidth = 0;
    TRegionView full = view;
    // The copy size must not shrink or enlarge a selection of the whole picture, so a changed copy
    // of the view is used for the scaling.
    full.copyPercent = 100;
    // The border widens the area on each side: a width of 100 with border 10 gives W = 120, a mask
    // 121 wide, and after the shift below a box from -10 to 110.
    const int W = width + 2 * border, H = height + 2 * border;
    WhiteMask(s.FullMask, W + 1, H + 1);
    const TScanRegion all = TScanRegion::Rectangle(TRect(0, 0, W, H));
    PaintRegionBlack(all, s.FullMask);
    // SizedMask is taken before the edge calculation, which draws on FullMask.
    CopyMask(s.FullMask, s.SizedMask);
    s.MaskBox = all.Bounds();  // the region of the copy is the rectangle painted
    s.RegionPixelCount =
        CalculateEdgeBoundaries(all, s.FullMask, s.BlendDirection, s.EdgeMap, s.edgeCallbacks).pixelCount;
    TScanRegion picture = all;
    picture.Offset(-border, -border);
    // Below 100% the display region is placed by the picture-space box times z.
    s.RegionBox = picture.Bounds();
    TScanRegion shown = all;  // at 100% the display mask is the mask itself
    if (view.z != 1 || view.scaler) {
        TBitmap display;
        if (ScaleMask(s.FullMask, display, smPictureToDisplay, full)) shown = MaskToRegion(display);
    }
    // With a border, the box starts at a negative position, and the display region moves left and
    // up by that amount times z.
    shown.Offset(Round(s.RegionBox.Left * view.z), Round(s.RegionBox.Top * view.z));
    s.RegionHandle = std::move(shown);
}

// The point is in display space, like RegionHandle; without a region the answer is false.
bool IsInRegion(const TRegionState& s, int x, int y) {
    return s.RegionHandle && s.RegionHandle->Contains(x, y);
}

TRect GetRegionBox(const TRegionState& s) {
    if ((s.RegionKind == rkAdjust || s.RegionKind == rkCopy) && s.RegionHandle)
        return s.RegionHandle->Bounds();
    return TRect(0, 0, 0, 0);
}

// Gathers the region's state for the colour pass. The handle, SizedMask and EdgeMap are passed as
// pointers into `s`, so the result must not outlive it or be used after the region is cleared or
// rebuilt.
TRegionStuff GetRegionStuff(const TRegionState& s, const TRegionStuffView& view) {
    TRegionStuff r;
    r.RegionKind = s.RegionKind;
    r.RegionHandle = s.RegionHandle ? &*s.RegionHandle : nullptr;
    r.MaskBitmap = &s.SizedMask;
    r.MaskWidth = s.SizedMask.Width();
    r.MaskHeight = std::abs(s.SizedMask.Height());
    r.EdgeMap = &s.EdgeMap;
    r.FeatherWidth = s.FeatherWidth;
    r.ReverseRegion = s.ReverseRegion;
    r.SourcePicture = s.CopySource;
    r.SourcePreview = s.PreviewSource;
    r.CopyPicture = s.CopyPicture;
    r.CopyOriginal = s.CopyOriginal;
    r.MainStrength = s.MainStrength;
    r.CopyStrength = s.CopyStrength;
    r.RegionPixelCount = s.RegionPixelCount;
    r.FloodFill = s.FloodFill && (s.RegionKind == rkAdjust || s.RegionKind == rkCopy);
    r.FloodFillColor = ColorToRGB(s.FloodFillColor);
    r.Transparent = s.Transparent;
    r.FadeOut = s.FadeOut;
    r.TransparentColor = s.TransparentColor;
    r.ColorTolerance = s.ColorTolerance;
    r.ShadeTolerance = s.ShadeTolerance;
    TRect B = s.RegionHandle ? s.RegionHandle->Bounds() : TRect(0, 0, 0, 0);
    if (view.fullSizePreview) {
        if (view.zoomBelowFull) r.ScaleX = r.ScaleY = view.zoomScale;
    } else {
        // A reduced preview is handled as a full image, with the scales telling how its pixels
        // relate to the picture. This also rules out the copy adjustment at the end.
        r.RegionKind = rkFullImage;
        if (view.fullWidth > 0 && view.fullHeight > 0 && view.previewWidth > 0 && view.previewHeight > 0) {
            r.ScaleX = static_cast<double>(view.previewWidth) / view.fullWidth;
            r.ScaleY = static_cast<double>(view.previewHeight) / view.fullHeight;
        }
        // RegionBox is in picture space and is cut down to whole preview pixels. With a preview
        // 200 wide for a picture of 1000, ScaleX is 0.2, and a left edge of 103 becomes 20.
        B = TRect(static_cast<int>(s.RegionBox.Left * r.ScaleX), static_cast<int>(s.RegionBox.Top * r.ScaleY),
                  static_cast<int>(s.RegionBox.Right * r.ScaleX),
                  static_cast<int>(s.RegionBox.Bottom * r.ScaleY));
    }
    // The kind has to be settled by now, since a full image gets an empty box even when a region
    // exists.
    r.RegionBox =
        r.RegionHandle && r.RegionKind != rkFullImage ? r.RegionHandle->Bounds() : TRect(0, 0, 0, 0);
    r.MaskRect = s.MaskBox;
    // MaskRect keeps the size of MaskBox and moves to B's corner, taken back to picture scale. In
    // the case above, 20 / 0.2 puts the left edge at 100, not 103, because of the cut.
    OffsetRect(r.MaskRect, Round(B.Left / r.ScaleX) - s.MaskBox.Left,
               Round(B.Top / r.ScaleY) - s.MaskBox.Top);
    // For a copy, the box comes from the mask's place in the picture, so it replaces the display
    // region's bounds. An empty box stays empty, which keeps a missing region recognisable.
    if (r.RegionKind == rkCopy && !r.RegionBox.IsEmpty()) r.RegionBox = PictureToDisplay(r.MaskRect, view.z);
    return r;
}

}  // namespace editing
