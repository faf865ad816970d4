// region_geometry.h — a drawn region of the colour editor as plain state: its masks (inside
// black, outside white, the last column and row always outside), its outline region in display
// space and its edge map; turning a finished outline into masks, adding and subtracting,
// selecting the entire picture, scaling masks, the view / display / picture conversions, and
// TRegionStuff, the record that hands a region to the colour pass.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editing/regions/edge_boundaries.h"
#include "editing/regions/scan_region.h"

namespace editing {

// ---- Conversions ----------------------------------------------------------------------------------

// The region scale z: the zoom scale when the zoom step is below 100% and the scale at most
// 1.001, else 1 (a value below 0.00001 counts as 1). Picture = display / z.
double RegionZoomFor(bool stepBelowFull, double zoomScale);
// View and display points for the zoom view's scale S: unchanged up to S = 1.1.
TPoint ViewToDisplay(TPoint p, double S);
TPoint DisplayToView(TPoint p, double S);
// A mouse movement of d view pixels in display units.
int ViewDeltaToDisplay(int d, double S);
TRect PictureToDisplay(const TRect& r, double z);
TRect DisplayToPicture(const TRect& r, double z);

// ---- Masks ----------------------------------------------------------------------------------------

// The dark pixels of each row (any channel below 128) as runs; a row's last pixel never joins.
TScanRegion MaskToRegion(const TBitmap& mask);
void PaintRegionBlack(const TScanRegion& region, TBitmap& mask);

// The copy scaler in mask mode: draws `source` into `target` (already sized and white) so that
// dark pixels win. Box for "GENERIC"; otherwise B-Spline when enlarging and the area-average
// reducer when reducing. Equal sizes copy.
using TMaskScaler = std::function<bool(const TBitmap& source, TBitmap& target)>;
bool CopyScaleMask(const TBitmap& source, TBitmap& target, const std::string& filterName);

// What the editor's view and copy window tell the region routines.
struct TRegionView {
    double z = 1;           // region scale
    double viewScale = 1;   // the zoom view's scale S
    double copyPercent = 100;  // copy size (100 unless the kind is 2)
    std::string filterName = "GENERIC";
    TMaskScaler scaler;  // empty: CopyScaleMask with filterName
};

enum TScaleMaskMode : int { smDisplayToPicture = 0, smPictureToDisplay = 1, smNoZoom = 2 };
// Scales by the copy size and the mode's zoom factor; false (target untouched) when the scaled
// mask would have no extent.
bool ScaleMask(const TBitmap& source, TBitmap& target, TScaleMaskMode mode, const TRegionView& view);

// Drops the middle point of every right angle whose shorter leg is below 3 pixels.
std::vector<TPoint> RemoveStaircaseCorners(const std::vector<TPoint>& points);

// ---- The region state -----------------------------------------------------------------------------

enum TRegionKind : int { rkFullImage = 0, rkAdjust = 1, rkCopy = 2 };
enum TDrawMode : int { dmNew = 0, dmAdd = 1, dmSubtract = 2 };

struct TRegionState {
    int RegionKind = rkFullImage;
    std::optional<TScanRegion> RegionHandle;  // display space
    TBitmap FullMask;
    TBitmap SizedMask;
    TFCache EdgeMap;
    int RegionPixelCount = 0;
    TRect MaskBox;
    TRect RegionBox;
    int FeatherWidth = 0;  // 0..300
    TBlendDirection BlendDirection = bdAllEdges;
    bool ReverseRegion = false;
    bool FlashOutline = true;
    bool FloodFill = false;
    TColor FloodFillColor = RGB(0, 255, 0);
    int DrawMode = dmNew;
    int OutlineShown = 0;
    int CopyMoves = 0;
    // Copy settings (the copy window's).
    int MainStrength = 0, CopyStrength = 100;
    bool Transparent = false, FadeOut = false;
    TColor TransparentColor = 0;
    int ColorTolerance = 80, ShadeTolerance = 80;
    // The pictures the pass reads (owned by the editor).
    const TBitmap* CopySource = nullptr;
    const TBitmap* PreviewSource = nullptr;
    const TBitmap* CopyPicture = nullptr;
    const TBitmap* CopyOriginal = nullptr;
    TEdgeCallbacks edgeCallbacks;
};

enum class TOutlineShape { Polygon, Circle };
// A finished outline (display space, closed by repeating the first point; a circle's first two
// points are opposite corners) becomes the region, by the state's draw mode. False when the
// shape is too small: the previous region is removed.
bool FinishOutline(TRegionState& s, std::vector<TPoint> outline, TOutlineShape shape,
                   const TRegionView& view);
// The whole picture (width x height) plus `border` pixels on every side as the region.
void SelectEntireImage(TRegionState& s, int width, int height, int border, const TRegionView& view);
void ClearRegion(TRegionState& s);
bool IsInRegion(const TRegionState& s, int x, int y);
TRect GetRegionBox(const TRegionState& s);

// ---- The record for the colour pass ---------------------------------------------------------------

struct TRegionStuff {
    int RegionKind = 0;
    const TScanRegion* RegionHandle = nullptr;  // none drawn
    TRect MaskRect;
    TRect RegionBox;
    const TBitmap* MaskBitmap = nullptr;
    int MaskWidth = 0;
    int MaskHeight = 0;
    const TFCache* EdgeMap = nullptr;
    int FeatherWidth = 0;
    bool ReverseRegion = false;
    const TBitmap* SourcePicture = nullptr;
    const TBitmap* SourcePreview = nullptr;
    const TBitmap* CopyPicture = nullptr;
    const TBitmap* CopyOriginal = nullptr;
    int MainStrength = 0;
    int CopyStrength = 100;
    double ScaleX = 1.0, ScaleY = 1.0;
    int RegionPixelCount = 0;
    bool FloodFill = false;
    TColor FloodFillColor = 0;
    bool Transparent = false;
    bool FadeOut = false;
    TColor TransparentColor = 0;
    int ColorTolerance = 80, ShadeTolerance = 80;
    int ToleranceMin = 1, ToleranceMax = 80;
};

struct TRegionStuffView {
    bool fullSizePreview = true;
    bool zoomBelowFull = false;
    double zoomScale = 1;
    double z = 1;
    int fullWidth = 0, fullHeight = 0;        // the full-size source
    int previewWidth = 0, previewHeight = 0;  // the preview source
};
TRegionStuff GetRegionStuff(const TRegionState& s, const TRegionStuffView& view);

}  // namespace editing
