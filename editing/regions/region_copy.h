// region_copy.h — the copied (cloned) pixels of a copy region as plain logic: the copy size
// slider's percent and label, the enlargement filters of the copy scaler, scaling the copy to its
// size, capturing it from the picture, mirroring and flipping it with its mask, the program's own
// region clipboard (the copy and its mask as two bitmaps in one stream), and where a pasted copy
// is laid.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/base/streams.h"
#include "platform/vcl/graphics/bitmap.h"

namespace editing {

// The copy size slider's range and its percent: 100 outside the copy kind; else with
// v = value / 100: 100 / (|v| + 1) when v < 0.0001, else (v + 1) x 100.
inline constexpr int kCopySizeMin = -500, kCopySizeMax = 300;
double CopySizePercent(int value, bool copyKind = true);
// "Size " + the percent in six characters with two decimals + "%".
std::string CopySizeLabel(double percent);

// The enlargement methods of the copy window, in list order, and the resampler filter number
// (1 Box, 2 Bell, 3 Hermite, 4 Lanczos3, 5 B-Spline, 6 Mitchell, 7 Reed, 8 Triangle) each uses
// for the picture and for the mask.
inline constexpr int kCopyFilterGeneric = 0, kCopyFilterReed = 1;
extern const std::array<const char*, 8> CopyResizeItems;
int CopyFilterNumber(int index, bool maskMode);
// The name the mask scaler of the region routines takes for a method.
std::string CopyMaskFilterName(int index);

// Reports the copy scaler's progress once it has run longer than 250 ms: `show` true with the
// percent while it shows, then false once when the scaling ends.
class TCopyGauge {
public:
    using TClock = std::function<std::int64_t()>;  // milliseconds
    using TShow = std::function<void(bool show, int percent)>;
    TCopyGauge(TShow show, TClock clock = {});
    ~TCopyGauge();
    void Progress(int percent);
    bool Shown() const { return shown_; }

private:
    std::int64_t Now() const;
    TShow show_;
    TClock clock_;
    std::int64_t start_ = 0;
    bool shown_ = false;
};

// The copy scaler (normal mode): `source` into `target` of width x height. Enlarging (the target
// wider or higher) uses the resampler with the method's filter, reporting its percent; otherwise
// the high-quality scaler. False when it failed (too large): `target` may be partly written.
bool CopyScalePicture(const TBitmap& source, TBitmap& target, int width, int height, int filterIndex,
                      const std::function<void(int percent)>& progress = {});

// CopyOriginal at `percent` into CopyPicture; below 100 % zoom (z < 1) also at display scale
// with the high-quality scaler. False when the size is 0 (nothing done) or scaling failed.
bool ScaleCopy(const TBitmap& original, TBitmap& picture, double percent, double z, int filterIndex,
               const std::function<void(int percent)>& progress = {});

// The copy of a region: (box width + 1) x (box height + 1), white, with the pixels of `source`
// under `box` (picture space) copied in; parts of the box outside the picture stay white.
bool CaptureCopy(const TBitmap& source, const TRect& box, TBitmap& copy);

// Mirror and flip of a copy: the picture whole, the mask without its last column (mirror) or
// last row (flip), which always stays outside.
void MirrorPicture(TBitmap& picture);
void FlipPicture(TBitmap& picture);
void MirrorMask(TBitmap& mask);
void FlipMask(TBitmap& mask);

// The program's own region clipboard, for the whole run: the copy, then its mask.
TMemoryStream& RegionClipboard();
// Writes the two bitmaps from position 0 (the stream holds nothing else afterwards).
void WriteRegionCopy(TStream& stream, TBitmap& picture, TBitmap& mask);
// Reads the copy (and, when `mask` is given, its mask) from position 0, both made 24-bit. False
// when the stream holds no such pair; the bitmaps are then as they were.
bool ReadRegionCopy(TStream& stream, TBitmap& picture, TBitmap* mask);
// The standard paste's pair: the picture and an all-black (all inside) mask of its size.
void WriteRectangleCopy(TStream& stream, const TBitmap& picture);

// Where a loaded or pasted copy is laid: the top-left of the visible area, from the view's scroll
// positions and the zoom view's scale s.
TPoint PastedCopyOrigin(int horizontalScroll, int verticalScroll, double s);

}  // namespace editing
