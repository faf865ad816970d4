// region_copy.cpp — copy sizes, the copy scaler, capture, mirror and flip, and the region
// clipboard.
#include "editing/regions/region_copy.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "editing/geometry/resize_settings.h"
#include "formats/raster/picture_drawing.h"
#include "formats/raster/resampling.h"

namespace editing {

namespace {

// Under the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Sets the format before the rows are filled, because the fill counts three bytes a pixel. One
// byte value serves for every channel, so the result is a grey, white (0xFF) or black (0).
void Blank(TBitmap& b, int w, int h, std::uint8_t value) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y) std::memset(b.ScanLine(y), value, 3 * std::size_t(w));
}

bool HighQualityScale(const TBitmap& source, TBitmap& target, int w, int h) {
    Blank(target, w, h, 0xFF);
    // The source is const and may have another pixel format, so a 24-bit copy is what gets scaled.
    TBitmap work;
    work.Assign(&source);
    work.SetPixelFormat(pf24bit);
    try {
        return formats::SmoothDrawPicture(true, false, &target, work, nullptr, TRect(0, 0, w, h),
                                          formats::kDrawSmoothAlways) == 0;
    } catch (...) {  // too large to scale: the caller shows the message
        return false;
    }
}

}  // namespace

// ---- Sizes ----------------------------------------------------------------------------------------

double CopySizePercent(int value, bool copyKind) {
    // Both branches meet at 100 for value 0. At the slider's ends, -500 gives v = -5 and 100 / 6 =
    // 16.67 percent, while 300 gives v = 3 and 400 percent.
    if (!copyKind) return 100;
    const double v = value / 100.0;
    if (v < 0.0001) return 100 / (std::fabs(v) + 1);
    return (v + 1) * 100;
}

std::string CopySizeLabel(double percent) {
    char text[32];
    // The width of 6 pads short numbers on the left, so 16.67 gets a leading space and lines up
    // with 100.00.
    std::snprintf(text, sizeof text, "%6.2f", percent);
    return std::string("Size ") + text + "%";
}

// ---- The copy scaler ------------------------------------------------------------------------------

const std::array<const char*, 8> CopyResizeItems = {
    kEnlargeFilterItems[0], kEnlargeFilterItems[1], kEnlargeFilterItems[2], kEnlargeFilterItems[3],
    kEnlargeFilterItems[4], kEnlargeFilterItems[5], kEnlargeFilterItems[6], kEnlargeFilterItems[7],
};

int CopyFilterNumber(int index, bool maskMode) {
    // An index outside the list falls back to the box filter, so the item lookup below sees 1 to
    // 7.
    if (index == kCopyFilterGeneric || index < 0 || index >= 8) return 1;
    // The resize window's enlargement filters, but GENERIC is the box here.
    return maskMode ? 5 : ResampleFilterOfItem(index);
}

// CopyScaleMask compares with the exact text "GENERIC", so the spelling must stay the same in both
// places.
std::string CopyMaskFilterName(int index) {
    return index == kCopyFilterGeneric ? "GENERIC" : "B-Spline";
}

TCopyGauge::TCopyGauge(TShow show, TClock clock) : show_(std::move(show)), clock_(std::move(clock)) {
    // The clock starts at construction, so the gauge has to be created right before the scaling it
    // measures. Now() reads clock_, which the initialiser list has already filled.
    start_ = Now();
}

TCopyGauge::~TCopyGauge() {
    // A scaling that finished before the gauge appeared sends no closing call either.
    if (shown_ && show_) show_(false, 0);
}

std::int64_t TCopyGauge::Now() const {
    if (clock_) return clock_();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TCopyGauge::Progress(int percent) {
    // Once set, shown_ stays set, so later reports pass without looking at the time. Exactly 250
    // ms is still too early; 251 is enough.
    if (!shown_ && Now() - start_ > 250) shown_ = true;
    if (shown_ && show_) show_(true, percent);
}

bool CopyScalePicture(const TBitmap& source, TBitmap& target, int width, int height, int filterIndex,
                      const std::function<void(int percent)>& progress) {
    if (width <= 0 || height <= 0 || source.Width() <= 0 || source.Height() <= 0) return false;
    if (width == source.Width() && height == source.Height()) {
        target.Assign(&source);
        target.SetPixelFormat(pf24bit);
        return true;
    }
    // One larger side is enough to count as enlarging: 100 x 100 to 120 x 50 goes through the
    // resampler, although its height shrinks.
    if (width > source.Width() || height > source.Height()) {
        const formats::TResampleFilter& f =
            *formats::ResampleFilterByNumber(CopyFilterNumber(filterIndex, false));
        TBitmap work;
        work.Assign(&source);
        work.SetPixelFormat(pf24bit);
        Blank(target, width, height, 0xFF);
        try {
            formats::Resample(
                work, target, "",
                [&](bool, int percent, int, int, bool&) {
                    if (progress) progress(percent);
                },
                width, height, f.Filter, f.Support);
            return true;
        } catch (...) {  // too large to enlarge: the caller shows the message
            return false;
        }
    }
    return HighQualityScale(source, target, width, height);
}

bool ScaleCopy(const TBitmap& original, TBitmap& picture, double percent, double z, int filterIndex,
               const std::function<void(int percent)>& progress) {
    const int w = Round(original.Width() * percent / 100), h = Round(original.Height() * percent / 100);
    if (w <= 0 || h <= 0) return false;
    // An unusable zoom counts as full size. This also keeps the display size below from being
    // worked out with zero or a negative factor.
    if (z < 0.00001 || z > 1.001) z = 1;
    if (z >= 0.999999) return CopyScalePicture(original, picture, w, h, filterIndex, progress);
    // Percent and zoom are applied in one scaling from the original, so quality is not lost twice.
    // An original 200 wide at 150 percent gives w = 300, and z = 0.5 makes the picture 150 wide.
    // The lower limit of 1 keeps a tiny copy from vanishing; filterIndex and progress play no part
    // on this path.
    const int dw = std::max(1, Round(w * z)), dh = std::max(1, Round(h * z));
    return HighQualityScale(original, picture, dw, dh);
}

bool CaptureCopy(const TBitmap& source, const TRect& box, TBitmap& copy) {
    // The sums are made in 64 bits so that extreme box edges cannot overflow. The extra column and
    // row match the mask layout, whose last column stays outside the region.
    const std::int64_t w = std::int64_t(box.Right) - box.Left + 1, h = std::int64_t(box.Bottom) - box.Top + 1;
    if (w <= 0 || h <= 0 || w * h > (std::int64_t(1) << 28)) return false;
    try {
        Blank(copy, int(w), int(h), 0xFF);
    } catch (...) {  // out of memory: the caller shows the message
        return false;
    }
    // The clipped range is half open in picture space, and subtracting box.Left turns it into copy
    // columns. With Left = -5 and Right = 20, picture column 0 lands in copy column 5, and the
    // five columns before it stay white.
    const int x0 = std::max(0, box.Left), x1 = std::min(source.Width(), box.Right);
    for (int sy = std::max(0, box.Top); sy < std::min(source.Height(), box.Bottom); ++sy)
        if (x1 > x0)
            std::memcpy(copy.ScanLine(sy - box.Top) + 3 * std::size_t(x0 - box.Left),
                        source.ScanLine(sy) + 3 * std::size_t(x0), 3 * std::size_t(x1 - x0));
    return true;
}

// ---- Mirror and flip ------------------------------------------------------------------------------

namespace {

// Swaps whole pixels from both ends inwards within the first `count` columns; columns from `count`
// on are not touched. The bitmap must be 24-bit already, since three bytes are moved for each
// pixel.
void ReverseColumns(TBitmap& b, int count) {
    for (int y = 0; y < b.Height(); ++y) {
        std::uint8_t* row = b.ScanLine(y);
        for (int i = 0, j = count - 1; i < j; ++i, --j)
            std::swap_ranges(row + 3 * i, row + 3 * i + 3, row + 3 * j);
    }
}

// Works like ReverseColumns but on whole rows, swapping pixel bytes in place without a spare row.
void ReverseRows(TBitmap& b, int count) {
    const std::size_t bytes = 3 * std::size_t(b.Width());
    for (int i = 0, j = count - 1; i < j; ++i, --j)
        std::swap_ranges(b.ScanLine(i), b.ScanLine(i) + bytes, b.ScanLine(j));
}

}  // namespace

void MirrorPicture(TBitmap& picture) {
    picture.SetPixelFormat(pf24bit);
    ReverseColumns(picture, picture.Width());
}

void FlipPicture(TBitmap& picture) {
    picture.SetPixelFormat(pf24bit);
    ReverseRows(picture, picture.Height());
}

void MirrorMask(TBitmap& mask) {
    mask.SetPixelFormat(pf24bit);
    // The last column is the mask's blank edge. Reversing it too would bring it to the front and
    // push the shape one pixel to the right.
    ReverseColumns(mask, mask.Width() - 1);
}

void FlipMask(TBitmap& mask) {
    mask.SetPixelFormat(pf24bit);
    ReverseRows(mask, mask.Height() - 1);
}

// ---- The region clipboard -------------------------------------------------------------------------

TMemoryStream& RegionClipboard() {
    // The stream is created at the first call and shared by every caller, its position included.
    // That is why WriteRegionCopy and ReadRegionCopy both go to position 0 first.
    static TMemoryStream clipboard;
    return clipboard;
}

void WriteRegionCopy(TStream& stream, TBitmap& picture, TBitmap& mask) {
    // Emptying the stream first matters when the new pair is shorter than the old one, as the old
    // tail would otherwise remain behind it.
    stream.SetSize(0);
    stream.SetPosition(0);
    // The picture goes first and the mask follows directly; ReadRegionCopy relies on this order
    // and has no other mark between them.
    picture.SaveToStream(stream);
    mask.SaveToStream(stream);
}

bool ReadRegionCopy(TStream& stream, TBitmap& picture, TBitmap* mask) {
    try {
        stream.SetPosition(0);
        // Loading goes into local bitmaps, and the caller's are assigned after both have passed
        // the size test. A stream that ends after the picture therefore changes nothing when a
        // mask was asked for.
        TBitmap p, m;
        p.LoadFromStream(stream);
        if (mask) m.LoadFromStream(stream);
        if (p.Width() == 0 || p.Height() == 0 || (mask && (m.Width() == 0 || m.Height() == 0))) return false;
        p.SetPixelFormat(pf24bit);
        picture.Assign(&p);
        if (mask) {
            m.SetPixelFormat(pf24bit);
            mask->Assign(&m);
        }
        return true;
    } catch (...) {  // an empty clipboard or a damaged pair: nothing to paste
        return false;
    }
}

void WriteRectangleCopy(TStream& stream, const TBitmap& picture) {
    TBitmap copy, mask;
    // WriteRegionCopy takes bitmaps it may change, so the const picture is copied, which also lets
    // the pair be stored as 24-bit.
    copy.Assign(&picture);
    copy.SetPixelFormat(pf24bit);
    Blank(mask, copy.Width(), copy.Height(), 0);
    WriteRegionCopy(stream, copy, mask);
}

TPoint PastedCopyOrigin(int horizontalScroll, int verticalScroll, double s) {
    // A scale near zero counts as 1, which keeps the divisions below finite.
    if (s < 0.00001) s = 1;
    // The visible corner is scroll / s, but cut towards zero as a distance from 50, so fractions
    // move towards 50. With s = 2, a scroll of 200 gives 50 - (-50) = 100, and 201 also gives 100;
    // with s = 4, a scroll of 121 is 30.25 and gives 50 - 19 = 31.
    return {50 - static_cast<int>(std::trunc(50 - horizontalScroll / s)),
            50 - static_cast<int>(std::trunc(50 - verticalScroll / s))};
}

}  // namespace editing
